// The computation group's group-wide settings, its Load and its Save.
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/MeasureCalcRows.h"
#include "models/common/MeasureCalcSettings.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/CMeasureCalc.h"

namespace qx7300 {

namespace {

using groups::Ctx;
using groups::Setting;
using A = records::AveragingRecord;
using M = CMeasureCalc;
using Rec = records::MeasureCalcRecord;
namespace shared = records::measurecalc;

const groups::Token kPcTokens[] = {{"1976", "IEC76-1(1976)"}, {"1993", "IEC76-1(1993)"}};
const groups::Token kSamplingTokens[] = {
    {"AUTO", "Auto"}, {"CLKA", "Clock A"}, {"CLKB", "Clock B"}, {"CLKC", "Clock C"}};
const groups::Token kSQFormulaTokens[] = {{"TYPE1"}, {"TYPE2"}, {"TYPE3"}};

// ---- Delta --------------------------------------------------------------

// The sum groups the element count has: A from 2, B from 4, C from 6.
int SumGroupCount(const CEquipment& eq, const M&) {
  const int n = eq.GetElementNum(false);
  return n >= 6 ? 3 : n >= 4 ? 2 : n >= 2 ? 1 : 0;
}

// Read back only when every sum group was sent.
void DeltaSigmaBack(const Ctx& c, M& r, int) {
  if (SumGroupCount(c.eq, r) < 3) return;
  r.QueryDeltaSigmaMode(c.eq, c.id);
}

QString DeltaSigmaCommand(const Ctx& c, M& r, int index) { return shared::DeltaSigmaCommand(c, r, index); }

// ---- Efficiency ---------------------------------------------------------

// The choice lists follow the element count and the motor option, which
// the instrument may have changed since the last read.
int ParseEta(const Ctx& c, M& r, int entry, const QString& reply) {
  r.EfficiencyItemList = BuildEfficiencyItemList(c.eq.GetElementNum(false), c.eq.IsMotorEnable());
  shared::ParseEta(r, entry, reply, r.EfficiencyItemList);
  return 0;
}

QString EtaCommand(const Ctx&, M& r, int index) { return shared::EtaCommand(r, index, r.EfficiencyItemList); }

int ParseUdef(const Ctx& c, M& r, int entry, const QString& reply) {
  r.UdefItemList = BuildUdefItemList(c.eq.GetElementNum(false), c.eq.IsMotorEnable());
  shared::ParseUdef(r, entry, reply, r.UdefItemList);
  return 0;
}

QString UdefCommand(const Ctx&, M& r, int index) { return shared::UdefCommand(r, index, r.UdefItemList); }

// ---- Frequency ----------------------------------------------------------

// Every one of the twelve slots takes part, the empty ones too.
int ParseFrequency(const Ctx& c, M& r, int entry, const QString& reply) {
  shared::ParseFrequency(r, entry, reply, c.eq.GetElementNum(false), 12);
  return 0;
}

QString FrequencyCommand(const Ctx& c, M& r, int index) {
  return shared::FrequencyCommand(r, index, c.eq.GetElementNum(false));
}

// ---- SQ formula ---------------------------------------------------------

int ParseSQFormula(const Ctx& c, M& r, int, const QString& reply) {
  r.SQFormula = groups::ReplyToken(reply, shared::SQFormulaTokens(c.eq, kSQFormulaTokens));
  return 0;
}

QString SQFormulaCommand(const Ctx& c, M& r, int) {
  return shared::SQFormulaCommand(r, shared::SQFormulaTokens(c.eq, kSQFormulaTokens));
}

// ---- Sampling -----------------------------------------------------------

void SamplingBack(const Ctx& c, M& r, int) { r.QuerySampling(c.eq, c.id); }

}  // namespace

namespace {

// The shared rows this group's Load and Save walk.
using records::measurecalc::rows::kAveCount;
using records::measurecalc::rows::kAveState;
using records::measurecalc::rows::kAveType;
using records::measurecalc::rows::kDeltaMode;
using records::measurecalc::rows::kEventCondition;
using records::measurecalc::rows::kEventFlabel;
using records::measurecalc::rows::kEventInverse;
using records::measurecalc::rows::kEventItem;
using records::measurecalc::rows::kEventLimit;
using records::measurecalc::rows::kEventName;
using records::measurecalc::rows::kEventState;
using records::measurecalc::rows::kEventTlabel;
using records::measurecalc::rows::kEventType;
using records::measurecalc::rows::kFunctionExpression;
using records::measurecalc::rows::kFunctionName;
using records::measurecalc::rows::kFunctionState;
using records::measurecalc::rows::kFunctionUnit;
using records::measurecalc::rows::kMaxHold;
using records::measurecalc::rows::kPcParam;
using records::measurecalc::rows::kPhase;
using records::measurecalc::rows::kSFormula;
using records::measurecalc::rows::kSynchronize;

// The set of the three sum groups' delta modes (its query is the group's
// QueryDeltaSigmaMode).
const Setting<M> kDeltaSigma{.queryName = "QueryDeltaSigmaMode",
                             .setName = "SetDeltaSigmaMode",
                             .index = {.maxOf = SumGroupCount},
                             .gate = shared::HasDelta,
                             .command = DeltaSigmaCommand,
                             .readBack = DeltaSigmaBack};

const Setting<M> kEta{.queryName = "QueryEfficiencyEta",
                      .setName = "SetEfficiencyEta",
                      .query = ":MEAS:EFF:ETA%d?",
                      .index = {.max = 4},
                      .setError = "::Error",
                      .parse = ParseEta,
                      .command = EtaCommand};

const Setting<M> kUdef{.queryName = "QueryEfficiencyUdef",
                       .setName = "SetEfficiencyUdef",
                       .query = ":MEAS:EFF:UDEF%d?",
                       .index = {.max = 2},
                       .setError = "::Error",
                       .parse = ParseUdef,
                       .command = UdefCommand};

const Setting<M> kFrequency{.queryName = "QueryFrequencyItem",
                            .setName = "SetFrequencyItem",
                            .query = ":MEAS:FREQ:ITEM%d?",
                            .index = {.max = 3},
                            .gate = shared::HasFrequencyItems,
                            .setError = "::Error",
                            .parse = ParseFrequency,
                            .command = FrequencyCommand};

const Setting<M> kPcIec{
    .queryName = "QueryPcIec",
    .setName = "SetPcIec",
    .query = ":MEAS:PC:IEC?",
    .set = ":MEAS:PC:IEC %s",
    .fields = {groups::ChoiceField<M>([](M& r, int) -> int& { return r.PcIec; }, kPcTokens, "PcIec")},
    .setError = "::Error"};

// A failed send of the phase is reported under the PC set's name.
const Setting<Rec>& PhaseRow() {
  static const Setting<Rec> s = [] {
    Setting<Rec> own = kPhase;
    own.sendName = "SetPcIec";
    return own;
  }();
  return s;
}

// The set of the live sampling clock (its query is the group's
// QuerySampling).
const Setting<M> kSamplingSet{
    .queryName = "QuerySampling",
    .setName = "SetSampling",
    .set = ":MEAS:SAMP %s",
    .fields = {groups::ChoiceField<M>([](M& r, int) -> int& { return r.Sampling; }, kSamplingTokens, "Sampling")},
    .setError = "::Error",
    .readBack = SamplingBack};

const Setting<M> kSQFormula{.queryName = "QuerySQFormula",
                            .setName = "SetSQFormula",
                            .query = ":MEAS:SQF?",
                            .setError = "::Error",
                            .parse = ParseSQFormula,
                            .command = SQFormulaCommand};

// A numbered set that takes only its numbers, never "all".
void CheckSetNumber(const char* name, int number, int max) {
  if (number < 1 || number > max) groups::Throw(name, "::Parameter Error");
}

}  // namespace

// ---- The group's own pairs ------------------------------------------------

int CMeasureCalc::QueryAverageType(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), static_cast<A&>(*this), kAveType);
}
int CMeasureCalc::SetAverageType(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), static_cast<A&>(*this), kAveType);
}
int CMeasureCalc::QueryDeltaMode(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), static_cast<Rec&>(*this), kDeltaMode);
}
int CMeasureCalc::SetDeltaMode(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), static_cast<Rec&>(*this), kDeltaMode);
}
// The re-reads other groups make after their own sets.
int CMeasureCalc::QuerySampling(CEquipment& eq, int id) {
  const QString reply = groups::Ask(eq, id, QStringLiteral(":MEAS:SAMP?"), QStringLiteral("QuerySampling::Error"));
  const int before = Sampling;
  Sampling = 0;
  for (int k = 0; k < static_cast<int>(std::size(kSamplingTokens)); ++k) {
    if (reply.compare(QLatin1String(kSamplingTokens[k].token), Qt::CaseInsensitive) != 0) continue;
    Sampling = k;
    const auto* model = dynamic_cast<const CEqQX7300*>(&eq);
    const bool autoRate = model != nullptr && model->Rate.UpdateRateAutoOnOff != 0;
    SavedSampling = autoRate && before == 0 ? 0 : k;
    break;
  }
  return 0;
}

int CMeasureCalc::QueryDeltaSigmaMode(CEquipment& eq, int id) {
  return shared::QueryDeltaSigmaMode(eq, id, *this, SumGroupCount(eq, *this));
}

int CMeasureCalc::SetDeltaSigmaMode(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kDeltaSigma); }
int CMeasureCalc::QueryEfficiencyEta(CEquipment& eq, int id, int number) {
  return groups::Query(Ctx(eq, id), *this, kEta, number);
}
int CMeasureCalc::SetEfficiencyEta(CEquipment& eq, int id, int number) {
  return groups::Set(Ctx(eq, id), *this, kEta, number);
}
int CMeasureCalc::QueryEfficiencyUdef(CEquipment& eq, int id, int number) {
  return groups::Query(Ctx(eq, id), *this, kUdef, number);
}
int CMeasureCalc::SetEfficiencyUdef(CEquipment& eq, int id, int number) {
  return groups::Set(Ctx(eq, id), *this, kUdef, number);
}
int CMeasureCalc::QueryFrequencyItem(CEquipment& eq, int id, int number) {
  return groups::Query(Ctx(eq, id), *this, kFrequency, number);
}
int CMeasureCalc::SetFrequencyItem(CEquipment& eq, int id, int number) {
  if (!shared::HasFrequencyItems(eq)) return 0;
  CheckSetNumber("SetFrequencyItem", number, 3);
  return groups::Set(Ctx(eq, id), *this, kFrequency, number);
}
int CMeasureCalc::QueryPcIec(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kPcIec); }
int CMeasureCalc::SetPcIec(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kPcIec); }
int CMeasureCalc::QueryPhase(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), static_cast<Rec&>(*this), PhaseRow());
}
int CMeasureCalc::SetPhase(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), static_cast<Rec&>(*this), PhaseRow());
}
int CMeasureCalc::SetSampling(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kSamplingSet); }
int CMeasureCalc::QuerySFormula(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), static_cast<Rec&>(*this), kSFormula);
}
int CMeasureCalc::SetSFormula(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), static_cast<Rec&>(*this), kSFormula);
}
int CMeasureCalc::QuerySQFormula(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kSQFormula); }
int CMeasureCalc::SetSQFormula(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kSQFormula); }
int CMeasureCalc::QuerySynchronize(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), static_cast<Rec&>(*this), kSynchronize);
}
int CMeasureCalc::SetSynchronize(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), static_cast<Rec&>(*this), kSynchronize);
}

// ---- Load and Save --------------------------------------------------------

int CMeasureCalc::Load(CEquipment& eq, int id) {
  const Ctx c(eq, id);
  A& ave = *this;
  Rec& calc = *this;
  records::EventsRecord& events = *this;
  records::FunctionsRecord& functions = *this;
  return groups::Guard(CMeasureCalc::kClassName, "Load", groups::Post::Yes, [&] {
    groups::Query(c, ave, kAveState);
    groups::Query(c, ave, kAveType);
    groups::Query(c, ave, kAveCount);
    groups::Query(c, calc, kDeltaMode);
    QueryDeltaSigmaMode(eq, id);
    for (int n = 1; n <= 4; ++n) groups::Query(c, *this, kEta, n);
    for (int n = 1; n <= 2; ++n) groups::Query(c, *this, kUdef, n);
    for (int n = 1; n <= records::EventsRecord::kEventCount; ++n) {
      records::measurecalc::QueryEventExpressionType(eq, id, events, n);
      records::measurecalc::QueryEventExpressionCondition(eq, id, events, n);
      records::measurecalc::QueryEventExpressionInverse(eq, id, events, n);
      records::measurecalc::QueryEventExpressionItem(eq, id, events, n);
      records::measurecalc::QueryEventExpressionLimit(eq, id, events, n);
      records::measurecalc::QueryEventExpressionString(eq, id, events, n);
      records::measurecalc::QueryEventFlabel(eq, id, events, n);
      records::measurecalc::QueryEventName(eq, id, events, n);
      records::measurecalc::QueryEventState(eq, id, events, n);
      records::measurecalc::QueryEventTlabel(eq, id, events, n);
    }
    for (int n = 1; n <= 3; ++n) groups::Query(c, *this, kFrequency, n);
    for (int n = 1; n <= records::FunctionsRecord::kFunctionCount; ++n) {
      groups::Query(c, functions, kFunctionExpression, n);
      groups::Query(c, functions, kFunctionName, n);
      groups::Query(c, functions, kFunctionState, n);
      groups::Query(c, functions, kFunctionUnit, n);
    }
    groups::Query(c, static_cast<records::MaxHoldRecord&>(*this), kMaxHold);
    groups::Query(c, *this, kPcIec);
    groups::Query(c, static_cast<records::PcParamRecord&>(*this), kPcParam, 1);
    groups::Query(c, static_cast<records::PcParamRecord&>(*this), kPcParam, 2);
    groups::Query(c, calc, PhaseRow());
    QuerySampling(eq, id);
    groups::Query(c, calc, kSFormula);
    groups::Query(c, *this, kSQFormula);
    groups::Query(c, calc, kSynchronize);
  });
}

int CMeasureCalc::Save(CEquipment& eq, int id, int part, int index, int mask) {
  const Ctx c(eq, id);
  A& ave = *this;
  Rec& calc = *this;
  records::MaxHoldRecord& maxHold = *this;
  records::PcParamRecord& pc = *this;
  records::EventsRecord& events = *this;
  records::FunctionsRecord& functions = *this;
  const auto bits = static_cast<unsigned>(mask);
  const auto any = [bits](unsigned selected) { return (bits & selected) != 0; };
  constexpr auto bit = [](int n) { return 1u << n; };
  // A value with no place on this instrument is skipped with a warning.
  const auto set = [&]<class R>(R& r, const Setting<R>& row, int i = 0) {
    groups::Set(c, r, row, i, CMeasureCalc::kClassName);
  };
  return groups::Guard(CMeasureCalc::kClassName, "Save", groups::Post::Yes, [&] {
    switch (part) {
      case 0: {
        set(calc, kDeltaMode);
        set(*this, kDeltaSigma);
        set(*this, kEta, index);
        set(*this, kUdef, index);
        for (int n = 1; n <= 3; ++n) set(*this, kFrequency, n);
        set(functions, kFunctionExpression, index);
        set(functions, kFunctionName, index);
        set(functions, kFunctionState, index);
        set(functions, kFunctionUnit, index);
        set(maxHold, kMaxHold);
        set(*this, kPcIec);
        set(pc, kPcParam, 1);
        set(pc, kPcParam, 2);
        set(calc, PhaseRow());
        set(*this, kSamplingSet);
        set(calc, kSFormula);
        set(*this, kSQFormula);
        set(ave, kAveState);
        // The type's read-back reads the instrument's count; the record's
        // count is the one to send.
        const int count = AveCount;
        set(ave, kAveType);
        AveCount = count;
        set(ave, kAveCount);
        set(calc, kSynchronize);
        set(events, kEventCondition, index);
        set(events, kEventInverse, index);
        set(events, kEventItem, index);
        set(events, kEventLimit, index);
        set(events, kEventType, index);
        set(events, kEventFlabel, index);
        set(events, kEventName, index);
        set(events, kEventState, index);
        set(events, kEventTlabel, index);
        break;
      }
      case 1:
        if (any(bit(11))) set(calc, kDeltaMode);
        if (any(bit(4) | bit(7) | bit(10))) set(*this, kDeltaSigma);
        break;
      case 2:
        if (any(bit(3) | bit(4) | bit(6) | bit(7) | bit(9) | bit(10) | bit(12) | bit(13))) set(*this, kEta, index);
        if (any(bit(15) | bit(16) | bit(17) | bit(18) | bit(20) | bit(21) | bit(22) | bit(23)))
          set(*this, kUdef, index);
        break;
      case 3:
        for (int n = 1; n <= 3; ++n)
          if (any(bit(n))) set(*this, kFrequency, n);
        break;
      case 4:
        if (any(bit(2))) set(functions, kFunctionExpression, index);
        if (any(bit(3))) set(functions, kFunctionName, index);
        if (any(bit(1))) set(functions, kFunctionState, index);
        if (any(bit(4))) set(functions, kFunctionUnit, index);
        break;
      case 5:
        if (any(bit(8))) set(maxHold, kMaxHold);
        if (any(bit(4))) set(*this, kPcIec);
        if (any(bit(5))) set(pc, kPcParam, 1);
        if (any(bit(6))) set(pc, kPcParam, 2);
        if (any(bit(3))) set(calc, PhaseRow());
        if (any(bit(7))) set(*this, kSamplingSet);
        if (any(bit(1))) set(calc, kSFormula);
        if (any(bit(2))) set(*this, kSQFormula);
        break;
      case 6:
        if (any(bit(3))) set(ave, kAveCount);
        if (any(bit(1))) set(ave, kAveState);
        if (any(bit(2))) set(ave, kAveType);
        break;
      case 7:
        if (any(0x3FFE00u)) set(events, kEventCondition, index);  // bits 9 to 21
        if (any(bit(8))) set(events, kEventInverse, index);
        if (any(bit(1) | bit(2) | bit(3))) set(events, kEventItem, index);
        if (any(bit(4) | bit(5) | bit(6) | bit(7))) set(events, kEventLimit, index);
        if (any(bit(5))) set(events, kEventType, index);
        if (any(bit(4))) set(events, kEventFlabel, index);
        if (any(bit(2))) set(events, kEventName, index);
        if (any(bit(1))) set(events, kEventState, index);
        if (any(bit(3))) set(events, kEventTlabel, index);
        break;
      default: set(calc, kSynchronize); break;
    }
  });
}

}  // namespace qx7300

// The synchronized-measurement role: kept in the computation group and
// sent to the instrument at once.
void CEqQX7300::SetSyncMeasure(int role) {
  MeasureCalc.Synchronize = role;
  MeasureCalc.SetSynchronize(*this, DeviceId);
}
