// The computation group's group-wide settings, its Load and its Save.
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/CMeasureCalc.h"
#include "models/common/MeasureCalcRows.h"

namespace qx7300 {

namespace {

using groups::Ctx;
using groups::Setting;
using A = AveragingRecord;
using M = CMeasureCalc;

constexpr const char* kClass = CMeasureCalc::kClassName;

const groups::Token kDeltaModeTokens[] = {{"RMS"}, {"MEAN"}, {"DC"}, {"RMEAN"}, {"AC"}};
const groups::Token kSigmaModeTokens[] = {{"OFF", "---"},
                                          {"DIFF", "Difference"},
                                          {"P3W3_V3A3", "3P3W->3V3A"},
                                          {"ST_DT", "Star->Delta"},
                                          {"DT_ST", "Delta->Star"}};
const char* const kSumGroups[] = {"SIGMA", "SIGMB", "SIGMC"};
const groups::Token kPcTokens[] = {{"1976", "IEC76-1(1976)"}, {"1993", "IEC76-1(1993)"}};
const groups::Token kPhaseTokens[] = {{"180", "180 Lead/Lag"}, {"360", "360 degrees"}};
const groups::Token kSamplingTokens[] = {
    {"AUTO", "Auto"}, {"CLKA", "Clock A"}, {"CLKB", "Clock B"}, {"CLKC", "Clock C"}};
const groups::Token kSFormulaTokens[] = {{"RMS", "Urms*Irms"},
                                         {"MEAN", "Umean*Imean"},
                                         {"DC", "Udc*Idc"},
                                         {"MRMS", "Umean*Irms"},
                                         {"RMEAN", "Urmean*Irmean"}};
// The third formula needs the harmonics option.
const groups::Token kSQFormulaTokens[] = {{"TYPE1"}, {"TYPE2"}, {"TYPE3"}};
const groups::Token kSyncTokens[] = {{"MAST"}, {"SLAV"}};

groups::Tokens SQFormulaTokens(const CEquipment& eq) {
  return groups::Tokens(kSQFormulaTokens).first(eq.IsHarmonicsEnable() ? 3 : 2);
}

// ---- Delta --------------------------------------------------------------

bool HasDelta(const CEquipment& eq) { return eq.IsDeltaEnable() && eq.IsWiringPanelEnable(); }

// The sum groups the element count has: A from 2, B from 4, C from 6.
int SumGroupCount(const CEquipment& eq, const M&) {
  const int n = eq.GetElementNum(false);
  return n >= 6 ? 3 : n >= 4 ? 2 : n >= 2 ? 1 : 0;
}

QString DeltaSigmaCommand(const Ctx&, M& r, int index) {
  const int mode = r.DeltaModeSigma[static_cast<std::size_t>(index - 1)];
  const char* token = groups::TokenAt(kSigmaModeTokens, mode);
  if (token == nullptr)
    groups::ThrowValue("SetDeltaSigmaMode", QStringLiteral("DeltaModeSigma%1").arg(index - 1), QString::number(mode));
  return groups::FormatCommand(":MEAS:DM:%s %s", {kSumGroups[index - 1], token});
}

// Read back only when every sum group was sent.
void DeltaSigmaBack(const Ctx& c, M& r, int) {
  if (SumGroupCount(c.eq, r) < 3) return;
  r.QueryDeltaSigmaMode(c.eq, c.id);
}

// ---- Efficiency ---------------------------------------------------------

using ItemList = std::vector<CMeasureCalc::EfficiencyItem>;

// The position of the entry whose token is the text (case-blind); 0 when
// none is.
int ItemPosition(const ItemList& list, const QString& text) {
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (list[k].Token.compare(text, Qt::CaseInsensitive) == 0) return static_cast<int>(k);
  }
  return 0;
}

QString ItemToken(const char* name, const ItemList& list, int position, const QString& field) {
  if (position < 0 || static_cast<std::size_t>(position) >= list.size())
    groups::ThrowValue(name, field, QString::number(position));
  return list[static_cast<std::size_t>(position)].Token;
}

// The choice lists follow the element count and the motor option, which
// the instrument may have changed since the last read.
int ParseEta(const Ctx& c, M& r, int entry, const QString& reply) {
  r.EfficiencyItemList = BuildEfficiencyItemList(c.eq.GetElementNum(false), c.eq.IsMotorEnable());
  const QStringList parts = reply.split(QLatin1Char(','));
  auto& eta = r.EfficiencyEta[static_cast<std::size_t>(entry)];
  eta[0] = ItemPosition(r.EfficiencyItemList, parts.value(0));
  eta[1] = ItemPosition(r.EfficiencyItemList, parts.value(1, QStringLiteral("OFF")));
  return 0;
}

QString EtaCommand(const Ctx&, M& r, int index) {
  const auto& eta = r.EfficiencyEta[static_cast<std::size_t>(index - 1)];
  const QString numerator =
      ItemToken("SetEfficiencyEta", r.EfficiencyItemList, eta[0], QStringLiteral("EfficiencyEta0%1").arg(index));
  const QString denominator =
      ItemToken("SetEfficiencyEta", r.EfficiencyItemList, eta[1], QStringLiteral("EfficiencyEta1%1").arg(index));
  return groups::FormatCommand(":MEAS:EFF:ETA%d %s,%s", {index, numerator, denominator});
}

int ParseUdef(const Ctx& c, M& r, int entry, const QString& reply) {
  r.UdefItemList = BuildUdefItemList(c.eq.GetElementNum(false), c.eq.IsMotorEnable());
  const QStringList parts = reply.split(QLatin1Char(','));
  auto& items = r.EfficiencyUdef[static_cast<std::size_t>(entry)];
  for (std::size_t j = 0; j < items.size(); ++j)
    items[j] = ItemPosition(r.UdefItemList, parts.value(static_cast<qsizetype>(j), QStringLiteral("NONE")));
  return 0;
}

QString UdefCommand(const Ctx&, M& r, int index) {
  const auto& items = r.EfficiencyUdef[static_cast<std::size_t>(index - 1)];
  std::vector<groups::Arg> args{index};
  for (std::size_t j = 0; j < items.size(); ++j)
    args.emplace_back(ItemToken("SetEfficiencyUdef", r.UdefItemList, items[j],
                                QStringLiteral("EfficiencyUdef%1%2").arg(j + 1).arg(index)));
  return groups::FormatCommand(":MEAS:EFF:UDEF%d %s,%s,%s,%s", args);
}

// ---- Frequency ----------------------------------------------------------

bool HasFrequencyItems(const CEquipment& eq) { return !eq.IsAddFrequencyEnable(); }

constexpr int kFrequencySlots = 12;

// Slot k of the list: "U1", "I1", "U2", ... for the element count, empty
// beyond it.
QString FrequencyToken(const CEquipment& eq, int slot) {
  if (slot < 0 || slot >= 2 * eq.GetElementNum(false)) return {};
  return QStringLiteral("%1%2").arg(slot % 2 == 0 ? QLatin1Char('U') : QLatin1Char('I')).arg(slot / 2 + 1);
}

// Every one of the twelve slots takes part, the empty ones too.
int ParseFrequency(const Ctx& c, M& r, int entry, const QString& reply) {
  int& item = r.Frequency[static_cast<std::size_t>(entry)];
  item = 0;
  for (int slot = 0; slot < kFrequencySlots; ++slot) {
    if (FrequencyToken(c.eq, slot).compare(reply, Qt::CaseInsensitive) == 0) {
      item = slot;
      break;
    }
  }
  return 0;
}

QString FrequencyCommand(const Ctx& c, M& r, int index) {
  const int item = r.Frequency[static_cast<std::size_t>(index - 1)];
  const QString token = FrequencyToken(c.eq, item);
  if (token.isEmpty())
    groups::ThrowValue("SetFrequencyItem", QStringLiteral("Frequency%1").arg(index), QString::number(item));
  return groups::FormatCommand(":MEAS:FREQ:ITEM%d %s", {index, token});
}

// ---- SQ formula ---------------------------------------------------------

int ParseSQFormula(const Ctx& c, M& r, int, const QString& reply) {
  r.SQFormula = groups::ReplyToken(reply, SQFormulaTokens(c.eq));
  return 0;
}

QString SQFormulaCommand(const Ctx& c, M& r, int) {
  const char* token = groups::TokenAt(SQFormulaTokens(c.eq), r.SQFormula);
  if (token == nullptr) groups::ThrowValue("SetSQFormula", QStringLiteral("SQFormula"), QString::number(r.SQFormula));
  return groups::FormatCommand(":MEAS:SQF %s", {token});
}

// ---- Sampling -----------------------------------------------------------

void SamplingBack(const Ctx& c, M& r, int) {
  r.QuerySampling(c.eq, c.id);
}

}  // namespace

namespace {

using namespace measurecalc::rows;

const Setting<M> kDeltaMode{
    .queryName = "QueryDeltaMode",
    .setName = "SetDeltaMode",
    .query = ":MEAS:DM:MODE?",
    .set = ":MEAS:DM:MODE %s",
    .fields = {groups::ChoiceField<M>([](M& r, int) -> int& { return r.DeltaMode; }, kDeltaModeTokens, "DeltaMode")},
    .gate = HasDelta};

// The set of the three sum groups' delta modes (its query is the group's
// QueryDeltaSigmaMode).
const Setting<M> kDeltaSigma{.queryName = "QueryDeltaSigmaMode",
                             .setName = "SetDeltaSigmaMode",
                             .index = {.maxOf = SumGroupCount},
                             .gate = HasDelta,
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
                            .gate = HasFrequencyItems,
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
const Setting<M> kPhase{
    .queryName = "QueryPhase",
    .setName = "SetPhase",
    .query = ":MEAS:PHAS?",
    .set = ":MEAS:PHAS %s",
    .fields = {groups::ChoiceField<M>([](M& r, int) -> int& { return r.Phase; }, kPhaseTokens, "Phase")},
    .setError = "::Error",
    .sendName = "SetPcIec"};

// The set of the live sampling clock (its query is the group's
// QuerySampling).
const Setting<M> kSamplingSet{
    .queryName = "QuerySampling",
    .setName = "SetSampling",
    .set = ":MEAS:SAMP %s",
    .fields = {groups::ChoiceField<M>([](M& r, int) -> int& { return r.Sampling; }, kSamplingTokens, "Sampling")},
    .setError = "::Error",
    .readBack = SamplingBack};

const Setting<M> kSFormula{
    .queryName = "QuerySFormula",
    .setName = "SetSFormula",
    .query = ":MEAS:SFOR?",
    .set = ":MEAS:SFOR %s",
    .fields = {groups::ChoiceField<M>([](M& r, int) -> int& { return r.SFormula; }, kSFormulaTokens, "SFormula")},
    .setError = "::Error"};

const Setting<M> kSQFormula{.queryName = "QuerySQFormula",
                            .setName = "SetSQFormula",
                            .query = ":MEAS:SQF?",
                            .setError = "::Error",
                            .parse = ParseSQFormula,
                            .command = SQFormulaCommand};

const Setting<M> kSynchronize{
    .queryName = "QuerySynchronize",
    .setName = "SetSynchronize",
    .query = ":MEAS:SYNC?",
    .set = ":MEAS:SYNC %s",
    .fields = {groups::ChoiceField<M>([](M& r, int) -> int& { return r.Synchronize; }, kSyncTokens, "Synchronize")},
    .setError = "::Error"};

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
int CMeasureCalc::QueryDeltaMode(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kDeltaMode); }
int CMeasureCalc::SetDeltaMode(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kDeltaMode); }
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
  if (!HasDelta(eq)) return 0;
  const int reached = SumGroupCount(eq, *this);
  for (int g = 0; g < 3; ++g) {
    DeltaModeSigma[static_cast<std::size_t>(g)] = 0;
    if (g >= reached) continue;
    const QString reply = groups::Ask(eq, id, groups::FormatCommand(":MEAS:DM:%s?", {kSumGroups[g]}),
                                      QStringLiteral("QueryDeltaSigmaMode::Error"));
    DeltaModeSigma[static_cast<std::size_t>(g)] = groups::ReplyToken(reply, kSigmaModeTokens);
  }
  return 0;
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
  if (!HasFrequencyItems(eq)) return 0;
  CheckSetNumber("SetFrequencyItem", number, 3);
  return groups::Set(Ctx(eq, id), *this, kFrequency, number);
}
int CMeasureCalc::QueryPcIec(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kPcIec); }
int CMeasureCalc::SetPcIec(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kPcIec); }
int CMeasureCalc::QueryPhase(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kPhase); }
int CMeasureCalc::SetPhase(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kPhase); }
int CMeasureCalc::SetSampling(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kSamplingSet); }
int CMeasureCalc::QuerySFormula(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kSFormula); }
int CMeasureCalc::SetSFormula(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kSFormula); }
int CMeasureCalc::QuerySQFormula(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kSQFormula); }
int CMeasureCalc::SetSQFormula(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kSQFormula); }
int CMeasureCalc::QuerySynchronize(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kSynchronize); }
int CMeasureCalc::SetSynchronize(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kSynchronize); }

// ---- Load and Save --------------------------------------------------------

int CMeasureCalc::Load(CEquipment& eq, int id) {
  const Ctx c(eq, id);
  A& ave = *this;
  EventsRecord& events = *this;
  FunctionsRecord& functions = *this;
  return groups::Guard(kClass, "Load", groups::Post::Yes, [&] {
    groups::Query(c, ave, kAveState);
    groups::Query(c, ave, kAveType);
    groups::Query(c, ave, kAveCount);
    groups::Query(c, *this, kDeltaMode);
    QueryDeltaSigmaMode(eq, id);
    for (int n = 1; n <= 4; ++n) groups::Query(c, *this, kEta, n);
    for (int n = 1; n <= 2; ++n) groups::Query(c, *this, kUdef, n);
    for (int n = 1; n <= EventsRecord::kEventCount; ++n) {
      measurecalc::QueryEventExpressionType(eq, id, events, n);
      measurecalc::QueryEventExpressionCondition(eq, id, events, n);
      measurecalc::QueryEventExpressionInverse(eq, id, events, n);
      measurecalc::QueryEventExpressionItem(eq, id, events, n);
      measurecalc::QueryEventExpressionLimit(eq, id, events, n);
      measurecalc::QueryEventExpressionString(eq, id, events, n);
      measurecalc::QueryEventFlabel(eq, id, events, n);
      measurecalc::QueryEventName(eq, id, events, n);
      measurecalc::QueryEventState(eq, id, events, n);
      measurecalc::QueryEventTlabel(eq, id, events, n);
    }
    for (int n = 1; n <= 3; ++n) groups::Query(c, *this, kFrequency, n);
    for (int n = 1; n <= FunctionsRecord::kFunctionCount; ++n) {
      groups::Query(c, functions, kFunctionExpression, n);
      groups::Query(c, functions, kFunctionName, n);
      groups::Query(c, functions, kFunctionState, n);
      groups::Query(c, functions, kFunctionUnit, n);
    }
    groups::Query(c, static_cast<MaxHoldRecord&>(*this), kMaxHold);
    groups::Query(c, *this, kPcIec);
    groups::Query(c, static_cast<PcParamRecord&>(*this), kPcParam, 1);
    groups::Query(c, static_cast<PcParamRecord&>(*this), kPcParam, 2);
    groups::Query(c, *this, kPhase);
    QuerySampling(eq, id);
    groups::Query(c, *this, kSFormula);
    groups::Query(c, *this, kSQFormula);
    groups::Query(c, *this, kSynchronize);
  });
}

int CMeasureCalc::Save(CEquipment& eq, int id, int part, int index, int mask) {
  const Ctx c(eq, id);
  A& ave = *this;
  MaxHoldRecord& maxHold = *this;
  PcParamRecord& pc = *this;
  EventsRecord& events = *this;
  FunctionsRecord& functions = *this;
  const auto bits = static_cast<unsigned>(mask);
  const auto any = [bits](unsigned selected) { return (bits & selected) != 0; };
  constexpr auto bit = [](int n) { return 1u << n; };
  // A value with no place on this instrument is skipped with a warning.
  const auto set = [&]<class R>(R& r, const Setting<R>& row, int i = 0) { groups::Set(c, r, row, i, kClass); };
  return groups::Guard(kClass, "Save", groups::Post::Yes, [&] {
    switch (part) {
      case 0: {
        set(*this, kDeltaMode);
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
        set(*this, kPhase);
        set(*this, kSamplingSet);
        set(*this, kSFormula);
        set(*this, kSQFormula);
        set(ave, kAveState);
        // The type's read-back reads the instrument's count; the record's
        // count is the one to send.
        const int count = AveCount;
        set(ave, kAveType);
        AveCount = count;
        set(ave, kAveCount);
        set(*this, kSynchronize);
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
        if (any(bit(11))) set(*this, kDeltaMode);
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
        if (any(bit(3))) set(*this, kPhase);
        if (any(bit(7))) set(*this, kSamplingSet);
        if (any(bit(1))) set(*this, kSFormula);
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
      default: set(*this, kSynchronize); break;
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
