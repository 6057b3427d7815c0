// The computation group's group-wide settings, its Load and its Save.
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/MeasureCalcCommandRows.h"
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

// The position in this table is the value held in Sampling and SavedSampling, from 0 for AUTO to 3
// for CLKC, so reordering the rows would change the meaning of kept settings.
const groups::Token kSamplingTokens[] = {
    {"AUTO", "Auto"}, {"CLKA", "Clock A"}, {"CLKB", "Clock B"}, {"CLKC", "Clock C"}};
const groups::Token kSQFormulaTokens[] = {{"TYPE1"}, {"TYPE2"}, {"TYPE3"}};

// ---- Delta --------------------------------------------------------------

// The sum groups the element count has: A from 2, B from 4, C from 6.
int SumGroupCount(const CEquipment& eq, const M&) {
  // The highest threshold is tested first. Five elements give 2 (groups A and B), three give 1,
  // and a single element gives 0.
  const int n = eq.GetElementNum(false);
  return n >= 6 ? 3 : n >= 4 ? 2 : n >= 2 ? 1 : 0;
}

// Read back only when every sum group was sent.
void DeltaSigmaBack(const Ctx& c, M& r, int) {
  // With four elements the count is 2, so nothing is queried and the record keeps the modes that
  // were just sent.
  if (SumGroupCount(c.eq, r) < 3) return;
  r.QueryDeltaSigmaMode(c.eq, c.id);
}

QString DeltaSigmaCommand(const Ctx& c, M& r, int index) { return shared::DeltaSigmaCommand(c, r, index); }

// ---- Efficiency ---------------------------------------------------------

// The choice lists follow the element count and the motor option, which
// the instrument may have changed since the last read.
int ParseEta(const Ctx& c, M& r, int entry, const QString& reply) {
  // The list has to be rebuilt before the parse, because the reply's token is turned into a
  // position in it. A list left from another element count would give a position that names a
  // different item.
  r.EfficiencyItemList = BuildEfficiencyItemList(c.eq.GetElementNum(false), c.eq.IsMotorEnable());
  shared::ParseEta(r, entry, reply, r.EfficiencyItemList);
  return 0;
}

// Works on the list as it was last built by a query or by LoadSetup and does not rebuild it, so
// the stored positions and the list they refer to stay a matching pair. Before either has run the
// list is empty and has no position to send.
QString EtaCommand(const Ctx&, M& r, int index) { return shared::EtaCommand(r, index, r.EfficiencyItemList); }

int ParseUdef(const Ctx& c, M& r, int entry, const QString& reply) {
  // Same order as in ParseEta, but this list starts with NONE and has no UDEF entries, so its
  // positions are not interchangeable with those of EfficiencyItemList beyond the shared P,
  // sum-group and PM rows.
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
  // The element count goes along because the meaning of a frequency position depends on how many
  // elements there are; ParseFrequency passes the same count.
  return shared::FrequencyCommand(r, index, c.eq.GetElementNum(false));
}

// ---- SQ formula ---------------------------------------------------------

int ParseSQFormula(const Ctx& c, M& r, int, const QString& reply) {
  // The token list is first fitted to the equipment's options. SQFormulaCommand fits it in the
  // same way, so a position read here names the same formula when it is sent back.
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

// This row is built for CMeasureCalc itself, so its callers pass the object without a cast to a
// base record.
const Setting<M> kPcIec = models::SharedPcIecRow<M>();

// The corrected-power parameters, sent and read only within the limits they take
// (the block holds them to the same).
const Setting<records::PcParamRecord>& PcParamRow() {
  // The row is built once, on the first call, from a copy, so narrowing its field leaves the
  // shared kPcParam as it is. Save keeps the address of the returned row, which is why it has to
  // be a static object.
  static const Setting<records::PcParamRecord> s = [] {
    Setting<records::PcParamRecord> own = kPcParam;
    // kPcParamLimits is the fallback for a shared row that names no limits; the range is then 0 to
    // 9.9999.
    const blockfield::Limits l = blockfield::LimitsOf(kPcParam, 0, kPcParamLimits);
    own.fields[0] = groups::Limited(own.fields[0], l.low, l.high);
    return own;
  }();
  return s;
}

// A failed send of the phase is reported under the PC set's name.
const Setting<Rec>& PhaseRow() {
  // Only the name used for a failed send differs from the shared row, and the change is made on a
  // copy so that kPhase keeps its own name.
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
    .fields = {groups::ChoiceField<M>(groups::Member<&M::Sampling>, kSamplingTokens, "Sampling")},
    .setError = "::Error",
    .readBack = SamplingBack};

// Joins the parse and command functions above into rows for the settings that depend on the
// instrument's lists or options. The single queries and sets, Load and Save all use these same
// rows, so a change to one of the functions reaches every one of them.
const models::MeasureCalcCommandRows<M> kMeasureRows =
    models::FormulaMeasureCalcCommandRows<M>({.eta = {ParseEta, EtaCommand},
                                              .udef = {ParseUdef, UdefCommand},
                                              .frequencyItem = {ParseFrequency, FrequencyCommand},
                                              .sqFormula = {ParseSQFormula, SQFormulaCommand}});

// A numbered set that takes only its numbers, never "all".
void CheckSetNumber(const char* name, int number, int max) {
  // With a maximum of 3, both 0 and 4 throw, although 0 is a valid number for the matching query.
  if (number < 1 || number > max) groups::Throw(name, "::Parameter Error");
}

}  // namespace

// ---- The group's own pairs ------------------------------------------------

int CMeasureCalc::QueryAverageType(CEquipment& eq, int id) {
  // The averaging rows describe the AveragingRecord base, so the object is passed as that base.
  // The casts to Rec further down serve the rows of the general computation record in the same
  // way.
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
  // The reply is fetched before any field is touched, so a failed exchange leaves both clocks as
  // they were.
  const QString reply = groups::Ask(eq, id, QStringLiteral(":MEAS:SAMP?"), QStringLiteral("QuerySampling::Error"));
  // A clock of no list names no entry: the query fails and both copies
  // keep their clock.
  const int k = groups::ParseReply(QStringLiteral("QuerySampling::Error"),
                                   [&] { return groups::ReplyToken(reply, kSamplingTokens); });
  // The old live clock must be taken before the next line overwrites it, since the choice of the
  // kept value depends on it.
  const int before = Sampling;
  Sampling = k;
  // Equipment that is not a CEqQX7300 gives a null pointer and is treated as having no automatic
  // update rate.
  const auto* model = dynamic_cast<const CEqQX7300*>(&eq);
  // This reads the rate group's stored value and sends no query, so the result is only as current
  // as that group's last load or set.
  const bool autoRate = model != nullptr && model->Rate.UpdateRateAutoOnOff != 0;
  // Under the automatic rate, a SetSampling with the live clock at 0 sends AUTO. If the instrument
  // answers CLKC, k is 3: the live clock becomes 3 and the kept one stays 0, so the user's choice
  // of AUTO is not lost. With a fixed rate both become 3.
  SavedSampling = autoRate && before == 0 ? 0 : k;
  return 0;
}

int CMeasureCalc::QueryDeltaSigmaMode(CEquipment& eq, int id) {
  // The count limits which groups are asked; with two elements it is 1, so only group A is
  // queried.
  return shared::QueryDeltaSigmaMode(eq, id, *this, SumGroupCount(eq, *this));
}

int CMeasureCalc::SetDeltaSigmaMode(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kDeltaSigma); }
int CMeasureCalc::QueryEfficiencyEta(CEquipment& eq, int id, int number) {
  return groups::Query(Ctx(eq, id), *this, kMeasureRows.eta, number);
}
int CMeasureCalc::SetEfficiencyEta(CEquipment& eq, int id, int number) {
  return groups::Set(Ctx(eq, id), *this, kMeasureRows.eta, number);
}
int CMeasureCalc::QueryEfficiencyUdef(CEquipment& eq, int id, int number) {
  return groups::Query(Ctx(eq, id), *this, kMeasureRows.udef, number);
}
int CMeasureCalc::SetEfficiencyUdef(CEquipment& eq, int id, int number) {
  return groups::Set(Ctx(eq, id), *this, kMeasureRows.udef, number);
}
int CMeasureCalc::QueryFrequencyItem(CEquipment& eq, int id, int number) {
  return groups::Query(Ctx(eq, id), *this, kMeasureRows.frequencyItem, number);
}
int CMeasureCalc::SetFrequencyItem(CEquipment& eq, int id, int number) {
  // The option is tested before the number, so on equipment without these items even a number out
  // of range returns 0 and does not throw.
  if (!shared::HasFrequencyItems(eq)) return 0;
  CheckSetNumber("SetFrequencyItem", number, 3);
  return groups::Set(Ctx(eq, id), *this, kMeasureRows.frequencyItem, number);
}
int CMeasureCalc::QueryPcIec(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kPcIec); }
int CMeasureCalc::SetPcIec(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kPcIec); }
int CMeasureCalc::QueryPhase(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), static_cast<Rec&>(*this), PhaseRow());
}
int CMeasureCalc::SetPhase(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), static_cast<Rec&>(*this), PhaseRow());
}
// The read-back may change both Sampling and SavedSampling, so the live value after this call can
// differ from the one that was sent.
int CMeasureCalc::SetSampling(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kSamplingSet); }
int CMeasureCalc::QuerySFormula(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), static_cast<Rec&>(*this), kSFormula);
}
int CMeasureCalc::SetSFormula(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), static_cast<Rec&>(*this), kSFormula);
}
int CMeasureCalc::QuerySQFormula(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kMeasureRows.sqFormula);
}
int CMeasureCalc::SetSQFormula(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kMeasureRows.sqFormula);
}
int CMeasureCalc::QuerySynchronize(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), static_cast<Rec&>(*this), kSynchronize);
}
int CMeasureCalc::SetSynchronize(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), static_cast<Rec&>(*this), kSynchronize);
}

// ---- Load and Save --------------------------------------------------------

int CMeasureCalc::Load(CEquipment& eq, int id) {
  // Reads the whole group from the instrument, one setting after another. The record is filled as
  // the replies arrive, so an exception part-way skips the remaining queries and leaves the
  // earlier fields already updated.
  const Ctx c(eq, id);
  // These references are views of this same object, not copies. Each gives the shared rows and
  // functions the base record they work on.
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
    // Each parsed reply also rebuilds the choice list, so after a load the lists are ready for
    // EtaCommand and UdefCommand.
    for (int n = 1; n <= 4; ++n) groups::Query(c, *this, kMeasureRows.eta, n);
    for (int n = 1; n <= 2; ++n) groups::Query(c, *this, kMeasureRows.udef, n);
    // Ten query calls for each of the eight events make eighty in all. The event number starts at
    // 1 here, while the Events array counts from 0.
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
    for (int n = 1; n <= 3; ++n) groups::Query(c, *this, kMeasureRows.frequencyItem, n);
    // Four rows for each of the twenty functions add another eighty queries.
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
    // The sampling clock has no plain row query here because one reply sets two fields. The live
    // value from before the load still decides whether the kept clock stays at AUTO.
    QuerySampling(eq, id);
    groups::Query(c, calc, kSFormula);
    groups::Query(c, *this, kMeasureRows.sqFormula);
    groups::Query(c, calc, kSynchronize);
  });
}

int CMeasureCalc::Save(CEquipment& eq, int id, int part, int index, int mask) {
  using Step = groups::SaveStep<CMeasureCalc>;
  // Steps with this marker act on the number the caller passed as index; steps with a plain number
  // always address that entry, and 0 is used for settings that have no number.
  constexpr int kIndex = groups::kSaveIndex;
  constexpr auto bit = [](int n) { return 1u << n; };
  // Each part's steps, the mask bits that select them, in the order they
  // are sent; kIndex: the Save's index.
  static const Step delta[] = {{bit(11), &kDeltaMode, 0}, {bit(4) | bit(7) | bit(10), &kDeltaSigma, 0}};
  // Bits 3 to 13 belong to the formulas and bits 15 to 23 to the user-defined items. Bits 5, 8,
  // 11, 14 and 19 are in neither step and select nothing in this part.
  static const Step efficiency[] = {
      {bit(3) | bit(4) | bit(6) | bit(7) | bit(9) | bit(10) | bit(12) | bit(13), &kMeasureRows.eta, kIndex},
      {bit(15) | bit(16) | bit(17) | bit(18) | bit(20) | bit(21) | bit(22) | bit(23), &kMeasureRows.udef, kIndex}};
  // Each bit carries its own item number, so a mask of 0x0A addresses items 1 and 3 whatever index
  // the caller gives.
  static const Step frequency[] = {{bit(1), &kMeasureRows.frequencyItem, 1},
                                   {bit(2), &kMeasureRows.frequencyItem, 2},
                                   {bit(3), &kMeasureRows.frequencyItem, 3}};
  // The table order, not the bit order, is the order of sending: the expression goes out before
  // the name, and the state (bit 1) only after both.
  static const Step functions[] = {{bit(2), &kFunctionExpression, kIndex},
                                   {bit(3), &kFunctionName, kIndex},
                                   {bit(1), &kFunctionState, kIndex},
                                   {bit(4), &kFunctionUnit, kIndex}};
  // One row serves both corrected-power parameters: bit 5 sends number 1 and bit 6 number 2, so
  // 0x60 addresses both. The steps hold addresses, so every row named in these tables has to
  // outlive the call.
  static const Step others[] = {{bit(8), &kMaxHold, 0},     {bit(4), &kPcIec, 0},
                                {bit(5), &PcParamRow(), 1}, {bit(6), &PcParamRow(), 2},
                                {bit(3), &PhaseRow(), 0},   {bit(7), &kSamplingSet, 0},
                                {bit(1), &kSFormula, 0},    {bit(2), &kMeasureRows.sqFormula, 0}};
  // The count goes first although it has the highest bit; a mask of 0x0E addresses all three
  // settings.
  static const Step averaging[] = {{bit(3), &kAveCount, 0}, {bit(1), &kAveState, 0}, {bit(2), &kAveType, 0}};
  // Bits 1 to 5 each stand in two steps. Bit 1, for example, belongs to both the condition item
  // and the state, and bit 5 to both the limit and the type.
  static const Step events[] = {{0x3FFE00u, &kEventCondition, kIndex},  // bits 9 to 21
                                {bit(8), &kEventInverse, kIndex},
                                {bit(1) | bit(2) | bit(3), &kEventItem, kIndex},
                                {bit(4) | bit(5) | bit(6) | bit(7), &kEventLimit, kIndex},
                                {bit(5), &kEventType, kIndex},
                                {bit(4), &kEventFlabel, kIndex},
                                {bit(2), &kEventName, kIndex},
                                {bit(1), &kEventState, kIndex},
                                {bit(3), &kEventTlabel, kIndex}};
  return groups::Guard(CMeasureCalc::kClassName, "Save", groups::Post::Yes, [&] {
    // The order of the tables in the braces matches the part numbers, from 1 for delta to 7 for
    // events, so a table must not be moved or inserted without changing the callers' part values.
    // Synchronization is in none of the tables and is reached through the other part values.
    records::measurecalc::SaveCalcGroup<CMeasureCalc>(
        Ctx(eq, id), *this, {delta, efficiency, frequency, functions, others, averaging, events}, part, index,
        static_cast<unsigned>(mask), CMeasureCalc::kClassName);
  });
}

}  // namespace qx7300

// The synchronized-measurement role: kept in the computation group and
// sent to the instrument at once.
void CEqQX7300::SetSyncMeasure(int role) {
  // The role must be stored first, because SetSynchronize takes no value and sends what the record
  // holds.
  MeasureCalc.Synchronize = role;
  MeasureCalc.SetSynchronize(*this, DeviceId);
}
