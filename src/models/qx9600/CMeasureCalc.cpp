// The QX9600's computation group: its own commands, Load and Save.
#include "models/qx9600/CMeasureCalc.h"

#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/MeasureCalcCommandRows.h"
#include "models/common/MeasureCalcRows.h"
#include "models/common/MeasureCalcSettings.h"

namespace qx9600 {

namespace {

using groups::Ctx;
using groups::Setting;
using A = records::AveragingRecord;
using E = records::EventsRecord;
using F = records::FunctionsRecord;
using Rec = records::MeasureCalcRecord;
namespace shared = records::measurecalc;
namespace rows = records::measurecalc::rows;

// Used in two ways: the efficiency list builders answer a count above it with an empty list, while
// FrequencyElements clamps the count to it and carries on.
constexpr int kMaxElements = 7;

// The least element count that has each sum group.
constexpr int kSumGroupLeast[] = {2, 4, 7};
// The setting is stored as a position in this table, so reordering the rows would change the
// meaning of a number already stored.
const groups::Token kPcTokens[] = {{"TYPE1", "Type1"}, {"TYPE2", "Type2"}};
// Both the parser and the command builder hand this table to SQFormulaTokens, so a position taken
// from a reply leads back to the same token when it is sent.
const groups::Token kSQFormulaTokens[] = {{"TYPE1", "Type1"}, {"TYPE2", "Type2"}, {"TYPE3", "Type3"}};

// ---- Delta --------------------------------------------------------------

int SumGroupCount(const CEquipment& eq) {
  // Counts the thresholds that the element count reaches: 1 element gives 0 groups, 2 or 3 give 1,
  // 4 to 6 give 2, and 7 gives 3. The thresholds rise, so the result is also the highest group
  // number a delta set may address.
  const int n = eq.GetElementNum(false);
  int count = 0;
  for (int least : kSumGroupLeast) count += n >= least ? 1 : 0;
  return count;
}

// ---- Efficiency ---------------------------------------------------------

// The powers every efficiency list offers after its first entry.
EfficiencyChoices Powers(int n, bool motor1, bool motor2) {
  // The order of the entries matters, because a stored efficiency is a position in the finished
  // list. Four elements with the first motor option alone give P1 to P4, PA, PB, PM, PM2. An entry
  // added in the middle would move every position behind it.
  EfficiencyChoices list;
  for (int k = 1; k <= n; ++k) list.push_back({QStringLiteral("P%1").arg(k), QStringLiteral("P%1").arg(k), 0});
  if (n >= 2) list.push_back({QStringLiteral("PA"), QStringLiteral("PsigmaA"), 0});
  if (n >= 4) list.push_back({QStringLiteral("PB"), QStringLiteral("PsigmaB"), 0});
  // Group C appears here from six elements, while kSumGroupLeast asks for seven before a delta
  // command may address its group C. The two thresholds are separate, so SumGroupCount cannot
  // replace these tests.
  if (n >= 6) list.push_back({QStringLiteral("PC"), QStringLiteral("PsigmaC"), 0});
  // A motor option adds two powers at once, and both entries carry that option's flag, so whoever
  // holds the list can still tell which option an entry depends on.
  if (motor1) {
    list.push_back({QStringLiteral("PM"), QStringLiteral("Pm1"), kFlagMotor1});
    list.push_back({QStringLiteral("PM2"), QStringLiteral("Pm2"), kFlagMotor1});
  }
  if (motor2) {
    list.push_back({QStringLiteral("PM3"), QStringLiteral("Pm3"), kFlagMotor2});
    list.push_back({QStringLiteral("PM4"), QStringLiteral("Pm4"), kFlagMotor2});
  }
  return list;
}

// A reply rebuilds the list first; a command uses the list as last built.
int ParseEta(const Ctx& c, CMeasureCalc& r, int entry, const QString& reply) {
  // The reply's token is turned into a position in the list, so the list has to match the present
  // element count and motor options before the lookup. EfficiencyEtaList then hands over a copy,
  // taken after the rebuild has released the lock.
  r.RebuildEta(c.eq);
  shared::ParseEta(r, entry, reply, r.EfficiencyEtaList());
  return 0;
}

// Rebuilding here could move the entries under a position that was chosen from the earlier list.
// The list starts out empty, so a query, a rebuild or SetEfficiencyLists has to fill it before a
// stored position can lead to a token.
QString EtaCommand(const Ctx&, CMeasureCalc& r, int index) {
  return shared::EtaCommand(r, index, r.EfficiencyEtaList());
}

// Works as ParseEta does, but on the list of user-defined terms, whose first entry is NONE and
// which has no UDEF entries.
int ParseUdef(const Ctx& c, CMeasureCalc& r, int entry, const QString& reply) {
  r.RebuildUdef(c.eq);
  shared::ParseUdef(r, entry, reply, r.EfficiencyUdefList());
  return 0;
}

// Uses the term list as it stands, for the same reason as EtaCommand: the stored positions belong
// to the list they were chosen from.
QString UdefCommand(const Ctx&, CMeasureCalc& r, int index) {
  return shared::UdefCommand(r, index, r.EfficiencyUdefList());
}

// ---- Frequency ----------------------------------------------------------

constexpr int kFrequencySlots = 14;

// The slots of up to seven elements.
int FrequencyElements(const CEquipment& eq) { return std::min(eq.GetElementNum(false), kMaxElements); }

// The element count is clamped to seven, so an instrument reporting more cannot lead the parser
// past the 14 slots given beside it.
int ParseFrequency(const Ctx& c, CMeasureCalc& r, int entry, const QString& reply) {
  shared::ParseFrequency(r, entry, reply, FrequencyElements(c.eq), kFrequencySlots);
  return 0;
}

// Takes the same clamped element count as ParseFrequency, so both directions number the slots
// alike.
QString FrequencyCommand(const Ctx& c, CMeasureCalc& r, int index) {
  return shared::FrequencyCommand(r, index, FrequencyElements(c.eq));
}

// ---- SQ formula ---------------------------------------------------------

// Without the harmonics option the third formula has no token.
int ParseSQFormula(const Ctx& c, CMeasureCalc& r, int, const QString& reply) {
  // The table is cut to the instrument's options before the lookup, so a position is stored only
  // for a formula this instrument offers.
  r.SQFormula = groups::ReplyToken(reply, shared::SQFormulaTokens(c.eq, kSQFormulaTokens));
  return 0;
}

// Builds the token list anew from the instrument's options at the time of the call, just as the
// parser does; nothing is cached between the two.
QString SQFormulaCommand(const Ctx& c, CMeasureCalc& r, int) {
  return shared::SQFormulaCommand(r, shared::SQFormulaTokens(c.eq, kSQFormulaTokens));
}

// ---- Rows ---------------------------------------------------------------

QString DeltaSigmaCommand(const Ctx& c, CMeasureCalc& r, int index) { return shared::DeltaSigmaCommand(c, r, index); }

// Read back only when every sum group was sent.
void DeltaSigmaBack(const Ctx& c, CMeasureCalc& r, int) {
  // Three groups means seven elements. With two to six elements the set ends without a query, and
  // the record keeps the values that were sent rather than the instrument's answer.
  if (SumGroupCount(c.eq) == 3) r.QueryDeltaSigmaMode(c.eq, c.id);
}

// The row has no query text, because reading goes through shared::QueryDeltaSigmaMode with the
// group count. The upper index is a function of the instrument: four elements allow groups 1 and
// 2, seven allow 1 to 3.
const Setting<CMeasureCalc> kDeltaSigma{
    .queryName = "QueryDeltaSigmaMode",
    .setName = "SetDeltaSigmaMode",
    .index = {.maxOf = [](const CEquipment& eq, const CMeasureCalc&) { return SumGroupCount(eq); }},
    .gate = shared::HasDelta,
    .command = DeltaSigmaCommand,
    .readBack = DeltaSigmaBack};

// A failed send of the PC formula carries the name the instrument's
// formula had before (the settings file still calls it "PcIec").
const Setting<CMeasureCalc> kPcForm{
    .queryName = "QueryPcForm",
    .setName = "SetPcForm",
    .query = ":MEAS:PC:FORM?",
    .set = ":MEAS:PC:FORM %s",
    .fields = {groups::ChoiceField<CMeasureCalc>(groups::Member<&CMeasureCalc::PcIec>, kPcTokens, "PcIec")},
    .setError = "::Error",
    .sendName = "SetPcIec"};

// Pairs the parser and command builder of the settings that need this model's own lists or tokens.
// Save's step tables keep pointers to these rows, so the object has to stay in place for the life
// of the program.
const models::MeasureCalcCommandRows<CMeasureCalc> kMeasureRows =
    models::FormulaMeasureCalcCommandRows<CMeasureCalc>({.eta = {ParseEta, EtaCommand},
                                                         .udef = {ParseUdef, UdefCommand},
                                                         .frequencyItem = {ParseFrequency, FrequencyCommand},
                                                         .sqFormula = {ParseSQFormula, SQFormulaCommand}});

// ---- Events -------------------------------------------------------------

const Setting<E>& Condition();

// The condition of every event, whatever its type.
void QueryConditions(const Ctx& c, E& r, int event) { groups::Query(c, r, Condition(), event); }

// Runs after a condition was sent. The expression string is asked for as well, so that the stored
// text does not lag behind the condition just changed.
void ConditionBack(const Ctx& c, E& r, int event) {
  QueryConditions(c, r, event);
  shared::QueryEventExpressionString(c.eq, c.id, r, event);
}

// Event 1 has no other event before it to combine: nothing is sent for it.
QString ConditionCommand(const Ctx& c, E& r, int index) {
  if (index == 1) return {};
  // Calls the builder of the shared row, not that of Condition(). The latter is this very
  // function, and calling it would recurse without end.
  return rows::kEventCondition.command(c, r, index);
}

// Declared further up because the row and its read-back need each other: QueryConditions asks
// through this row, and the row's read-back calls QueryConditions. The shared row is copied once,
// on first use, and only the command and the read-back are replaced, so other users of the shared
// row are unaffected.
const Setting<E>& Condition() {
  static const Setting<E> s = [] {
    Setting<E> own = rows::kEventCondition;
    own.command = ConditionCommand;
    own.readBack = ConditionBack;
    return own;
  }();
  return s;
}

// A new type changes every part of the expression.
void TypeBack(const Ctx& c, E& r, int event) {
  // The reads follow the same sequence as the first six reads of an event in Load. They overwrite
  // the stored condition, inverse, item, limits and string, so values a caller still wants to send
  // must go out before the type.
  groups::Query(c, r, rows::kEventType, event);
  QueryConditions(c, r, event);
  groups::Query(c, r, rows::kEventInverse, event);
  groups::Query(c, r, rows::kEventItem, event);
  shared::QueryEventExpressionLimit(c.eq, c.id, r, event);
  shared::QueryEventExpressionString(c.eq, c.id, r, event);
}

// A copy of the shared type row with another read-back. Save keeps a pointer to it, which stays
// valid because the object is a function-local static.
const Setting<E>& Type() {
  static const Setting<E> s = [] {
    Setting<E> own = rows::kEventType;
    own.readBack = TypeBack;
    return own;
  }();
  return s;
}

}  // namespace

// ---- Lists --------------------------------------------------------------

EfficiencyChoices BuildEfficiencyEtaList(int elementCount, bool motor1, bool motor2) {
  if (elementCount < 1 || elementCount > kMaxElements) return {};
  // Positions depend on the options. Two elements without motors give OFF, P1, P2, PA, UDEF1,
  // UDEF2, so UDEF1 is position 4; with the first motor option PM and PM2 come before it and UDEF1
  // becomes position 6.
  EfficiencyChoices list{{QStringLiteral("OFF"), QStringLiteral("OFF"), 0}};
  // The temporary list returned by Powers lives until the loop ends, so its strings can be moved
  // out instead of copied.
  for (EfficiencyChoice& c : Powers(elementCount, motor1, motor2)) list.push_back(std::move(c));
  list.push_back({QStringLiteral("UDEF1"), QStringLiteral("Udef1"), 0});
  list.push_back({QStringLiteral("UDEF2"), QStringLiteral("Udef2"), 0});
  return list;
}

// The powers sit at the same positions as in the eta list, since both begin with a single extra
// entry. The lists differ in that first entry and in the UDEF entries at the end.
EfficiencyChoices BuildEfficiencyUdefList(int elementCount, bool motor1, bool motor2) {
  if (elementCount < 1 || elementCount > kMaxElements) return {};
  EfficiencyChoices list{{QStringLiteral("NONE"), QStringLiteral("None"), 0}};
  for (EfficiencyChoice& c : Powers(elementCount, motor1, motor2)) list.push_back(std::move(c));
  return list;
}

// Returns a copy made while the lock is held. A reference would outlive the lock and could change
// under the reader during a rebuild.
EfficiencyChoices CMeasureCalc::EfficiencyEtaList() const {
  std::lock_guard<std::mutex> lock(listMutex_);
  return etaList_;
}

// Locks for this list alone. A caller that takes both lists in two calls may see a rebuild happen
// between them.
EfficiencyChoices CMeasureCalc::EfficiencyUdefList() const {
  std::lock_guard<std::mutex> lock(listMutex_);
  return udefList_;
}

// Both lists change under one hold of the lock. The old contents end up in the parameters, which
// are destroyed after the lock has been released.
void CMeasureCalc::SetEfficiencyLists(EfficiencyChoices eta, EfficiencyChoices udef) {
  std::lock_guard<std::mutex> lock(listMutex_);
  etaList_.swap(eta);
  udefList_.swap(udef);
}

// The instrument is questioned and the new list built before the lock is taken, so a reader waits
// no longer than a swap. The old list leaves with the local variable, after the lock is gone.
void CMeasureCalc::RebuildEta(const CEquipment& eq) {
  EfficiencyChoices list = BuildEfficiencyEtaList(eq.GetElementNum(false), eq.IsMotorEnable(), eq.IsMotorEnable2());
  std::lock_guard<std::mutex> lock(listMutex_);
  etaList_.swap(list);
}

// Leaves the eta list alone: the two lists are rebuilt separately, by the query that needs them.
void CMeasureCalc::RebuildUdef(const CEquipment& eq) {
  EfficiencyChoices list = BuildEfficiencyUdefList(eq.GetElementNum(false), eq.IsMotorEnable(), eq.IsMotorEnable2());
  std::lock_guard<std::mutex> lock(listMutex_);
  udefList_.swap(list);
}

// ---- Operations ---------------------------------------------------------

int CMeasureCalc::QueryAverageType(CEquipment& eq, int id) {
  // The row is written for the averaging record, one of the bases of this class. The cast selects
  // that base, so the record type and the row type agree.
  return groups::Query(Ctx(eq, id), static_cast<A&>(*this), rows::kAveType);
}
int CMeasureCalc::SetAverageType(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), static_cast<A&>(*this), rows::kAveType);
}
int CMeasureCalc::QueryDeltaMode(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), static_cast<Rec&>(*this), rows::kDeltaMode);
}
int CMeasureCalc::SetDeltaMode(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), static_cast<Rec&>(*this), rows::kDeltaMode);
}

// Passes the number of groups the instrument has, so that groups beyond it can be settled without
// asking. With three elements the count is 1, and group A alone is queried.
int CMeasureCalc::QueryDeltaSigmaMode(CEquipment& eq, int id) {
  return shared::QueryDeltaSigmaMode(eq, id, *this, SumGroupCount(eq));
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
// Items 1 to 3 only: there is no form that sends all three.
int CMeasureCalc::SetFrequencyItem(CEquipment& eq, int id, int number) {
  // The gate comes before the range check: on an instrument without these items even a wrong
  // number returns 0 quietly, while on one that has them 0 or 4 throws.
  if (!shared::HasFrequencyItems(eq)) return 0;
  if (number < 1 || number > 3) groups::Throw("SetFrequencyItem", "::Parameter Error");
  return groups::Set(Ctx(eq, id), *this, kMeasureRows.frequencyItem, number);
}
int CMeasureCalc::QueryPcForm(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kPcForm); }
int CMeasureCalc::SetPcForm(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kPcForm); }
int CMeasureCalc::QueryPhase(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), static_cast<Rec&>(*this), rows::kPhase);
}
int CMeasureCalc::SetPhase(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), static_cast<Rec&>(*this), rows::kPhase);
}
int CMeasureCalc::QuerySFormula(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), static_cast<Rec&>(*this), rows::kSFormula);
}
int CMeasureCalc::SetSFormula(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), static_cast<Rec&>(*this), rows::kSFormula);
}
int CMeasureCalc::QuerySQFormula(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kMeasureRows.sqFormula);
}
int CMeasureCalc::SetSQFormula(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kMeasureRows.sqFormula);
}
int CMeasureCalc::QuerySynchronize(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), static_cast<Rec&>(*this), rows::kSynchronize);
}
int CMeasureCalc::SetSynchronize(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), static_cast<Rec&>(*this), rows::kSynchronize);
}

// Type() differs from the shared row in its read-back alone, so it makes a difference for the set
// below; the query asks the same thing as the shared row.
int CMeasureCalc::QueryEventExpressionType(CEquipment& eq, int id, int event) {
  return groups::Query(Ctx(eq, id), static_cast<E&>(*this), Type(), event);
}
int CMeasureCalc::SetEventExpressionType(CEquipment& eq, int id, int event) {
  return groups::Set(Ctx(eq, id), static_cast<E&>(*this), Type(), event);
}
int CMeasureCalc::QueryEventExpressionCondition(CEquipment& eq, int id, int event) {
  return groups::Query(Ctx(eq, id), static_cast<E&>(*this), Condition(), event);
}
int CMeasureCalc::SetEventExpressionCondition(CEquipment& eq, int id, int event) {
  return groups::Set(Ctx(eq, id), static_cast<E&>(*this), Condition(), event);
}

// ---- Load and Save --------------------------------------------------------

int CMeasureCalc::Load(CEquipment& eq, int id) {
  const Ctx c(eq, id);
  // These references name the bases that the shared rows are written for. All of them refer to
  // this one object, so every read below lands in the same record.
  A& ave = *this;
  Rec& calc = *this;
  E& events = *this;
  F& functions = *this;
  return groups::Guard(CMeasureCalc::kClassName, "Load", groups::Post::Yes, [&] {
    groups::Query(c, ave, rows::kAveState);
    groups::Query(c, ave, rows::kAveType);
    groups::Query(c, ave, rows::kAveCount);
    groups::Query(c, calc, rows::kDeltaMode);
    QueryDeltaSigmaMode(eq, id);
    // Each reply rebuilds the choice list before it is looked up, so the loads need no separate
    // step to prepare the lists.
    for (int n = 1; n <= 4; ++n) groups::Query(c, *this, kMeasureRows.eta, n);
    for (int n = 1; n <= 2; ++n) groups::Query(c, *this, kMeasureRows.udef, n);
    for (int n = 1; n <= E::kEventCount; ++n) {
      // Reads every event in full, including event 1's condition, although a set of that condition
      // sends nothing.
      groups::Query(c, events, Type(), n);
      groups::Query(c, events, Condition(), n);
      groups::Query(c, events, rows::kEventInverse, n);
      groups::Query(c, events, rows::kEventItem, n);
      shared::QueryEventExpressionLimit(eq, id, events, n);
      shared::QueryEventExpressionString(eq, id, events, n);
      groups::Query(c, events, rows::kEventFlabel, n);
      groups::Query(c, events, rows::kEventName, n);
      groups::Query(c, events, rows::kEventState, n);
      groups::Query(c, events, rows::kEventTlabel, n);
    }
    for (int n = 1; n <= 3; ++n) groups::Query(c, *this, kMeasureRows.frequencyItem, n);
    for (int n = 1; n <= F::kFunctionCount; ++n) {
      groups::Query(c, functions, rows::kFunctionExpression, n);
      groups::Query(c, functions, rows::kFunctionName, n);
      groups::Query(c, functions, rows::kFunctionState, n);
      groups::Query(c, functions, rows::kFunctionUnit, n);
    }
    groups::Query(c, static_cast<records::MaxHoldRecord&>(*this), rows::kMaxHold);
    groups::Query(c, *this, kPcForm);
    groups::Query(c, static_cast<records::PcParamRecord&>(*this), rows::kPcParam, 1);
    groups::Query(c, static_cast<records::PcParamRecord&>(*this), rows::kPcParam, 2);
    groups::Query(c, calc, rows::kPhase);
    groups::Query(c, calc, rows::kSFormula);
    groups::Query(c, *this, kMeasureRows.sqFormula);
    groups::Query(c, calc, rows::kSynchronize);
  });
}

int CMeasureCalc::Save(CEquipment& eq, int id, int area, int index, int mask) {
  using Step = groups::SaveStep<CMeasureCalc>;
  // Stands in a step for the index given to Save; a step with a plain number uses that number
  // whatever index was given.
  constexpr int kIndex = groups::kSaveIndex;
  constexpr auto bit = [](int n) { return 1u << n; };
  // Each area's steps, the mask bits that select them, in the order they
  // are sent; kIndex: the Save's index.
  static const Step delta[] = {{bit(11), &rows::kDeltaMode, 0}, {bit(4) | bit(7) | bit(10), &kDeltaSigma, 0}};
  // Several bits share one step because a formula goes out as a single command: any one of its
  // bits sends the whole formula.
  static const Step efficiency[] = {
      {bit(3) | bit(4) | bit(6) | bit(7) | bit(9) | bit(10) | bit(12) | bit(13), &kMeasureRows.eta, kIndex},
      {bit(15) | bit(16) | bit(17) | bit(18) | bit(20) | bit(21) | bit(22) | bit(23), &kMeasureRows.udef, kIndex}};
  // The item number is fixed in the step, so the mask alone decides which of the three items are
  // sent, and Save's index plays no part.
  static const Step frequency[] = {{bit(1), &kMeasureRows.frequencyItem, 1},
                                   {bit(2), &kMeasureRows.frequencyItem, 2},
                                   {bit(3), &kMeasureRows.frequencyItem, 3}};
  static const Step functions[] = {{bit(2), &rows::kFunctionExpression, kIndex},
                                   {bit(3), &rows::kFunctionName, kIndex},
                                   {bit(1), &rows::kFunctionState, kIndex},
                                   {bit(4), &rows::kFunctionUnit, kIndex}};
  static const Step others[] = {{bit(8), &rows::kMaxHold, 0},        {bit(4), &kPcForm, 0},
                                {bit(5), &rows::kPcParam, 1},        {bit(6), &rows::kPcParam, 2},
                                {bit(3), &rows::kPhase, 0},          {bit(1), &rows::kSFormula, 0},
                                {bit(2), &kMeasureRows.sqFormula, 0}};
  // The count goes out before the type. Setting the type reads the count back into the record, so
  // with the type first the caller's new count would be overwritten before it was sent.
  static const Step averaging[] = {
      {bit(3), &rows::kAveCount, 0}, {bit(1), &rows::kAveState, 0}, {bit(2), &rows::kAveType, 0}};
  // The type follows the condition, inverse, item and limit steps because its read-back overwrites
  // all of those in the record. Sent earlier, it would replace the caller's values with the
  // instrument's. For event 1 the condition step sends nothing.
  static const Step events[] = {{0x3FFE00u, &Condition(), kIndex},  // fields 9 to 21
                                {bit(8), &rows::kEventInverse, kIndex},
                                {bit(1) | bit(2) | bit(3), &rows::kEventItem, kIndex},
                                {bit(4) | bit(5) | bit(6) | bit(7), &rows::kEventLimit, kIndex},
                                {bit(5), &Type(), kIndex},
                                {bit(4), &rows::kEventFlabel, kIndex},
                                {bit(2), &rows::kEventName, kIndex},
                                {bit(1), &rows::kEventState, kIndex},
                                {bit(3), &rows::kEventTlabel, kIndex}};
  return groups::Guard(CMeasureCalc::kClassName, "Save", groups::Post::Yes, [&] {
    // The position of a table in this list is its area number, from delta as 1 to events as 7, so
    // the tables must not be reordered.
    records::measurecalc::SaveCalcGroup<CMeasureCalc>(
        Ctx(eq, id), *this, {delta, efficiency, frequency, functions, others, averaging, events}, area, index,
        static_cast<unsigned>(mask), CMeasureCalc::kClassName);
  });
}

}  // namespace qx9600
