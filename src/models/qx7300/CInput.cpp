/*
 * Moves one record of input settings (crest factor, independence, wiring and the NULL function)
 * between the instrument, a settings file and the binary setup block. Constant Setting rows
 * describe the commands, and the short member functions hand a row to the shared query and set
 * code; wiring, the NULL state and the all-elements targets have code of their own. Load fills the
 * record by queries, Save sends the parts its mask selects, and SaveSetup and LoadSetup translate
 * to and from 16-bit block words. A new crest factor or wiring affects the elements' own settings,
 * so their records are read again afterwards.
 */
#include "models/qx7300/CInput.h"

#include <algorithm>

#include "core/IniFields.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/InputRows.h"
#include "models/common/SetupBlock.h"
#include "models/qx7300/BlockLimits.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/Wiring.h"

namespace qx7300 {

namespace {

using groups::Ctx;
using groups::Setting;

// The position in the list is the stored number: ALL is 0 and SEL is 1. LoadSetup produces the
// same numbers, so the order must not change.
const groups::Token kTargetModeTokens[] = {{"ALL"}, {"SEL"}};
// Stored as 0, 1 and 2 in this order. TargetFromWord returns 2 for OFF and relies on it.
const groups::Token kTargetTokens[] = {{"ON"}, {"HOLD"}, {"OFF"}};

int ElementCount(const CEquipment& eq) { return eq.GetElementNum(false); }
bool SeveralElements(const CEquipment& eq) { return ElementCount(eq) > 1; }
// Equipment of another class gives a null cast and counts as having no option, so the rows gated
// by this stay closed for it.
bool HasMTR(const CEquipment& eq) {
  const auto* model = dynamic_cast<const CEqQX7300*>(&eq);
  return model != nullptr && model->OptionMTR != 0;
}
bool HasAUX(const CEquipment& eq) {
  const auto* model = dynamic_cast<const CEqQX7300*>(&eq);
  return model != nullptr && model->OptionAUX != 0;
}

// Callers number the AUX channels 1 and 2, while the row's field accessor gets the array position
// from 0.
const groups::Index<CInput> kAuxIndex{.max = 2, .all = false};
// The upper limit is worked out from the equipment at the time of the call, since the element
// count differs between instruments. Index 0 is not accepted as "all" here; SetAllTargets deals
// with it before the row is used.
const groups::Index<CInput> kElementIndex{.maxOf = [](const CEquipment& eq, const CInput&) { return ElementCount(eq); },
                                          .all = false};

// ---- Element re-reads after a set -------------------------------------------

void RangeReload(CEquipment& eq, int id, CInputElement& e) {
  // What the queries return is not looked at, so a status from one does not keep the later ones
  // from running; an exception still would.
  e.QueryVoltageRange(eq, id);
  e.QueryVoltageRangeAuto(eq, id);
  e.QueryCurrentRange(eq, id);
  e.QueryCurrentRangeAuto(eq, id);
  e.QueryVoltageEnable(eq, id);
  e.QueryVoltageJump(eq, id);
  e.QueryCurrentEnable(eq, id);
  e.QueryCurrentJump(eq, id);
  e.QueryExSensorEnable(eq, id);
  e.QueryExSensorJump(eq, id);
}

void ReloadRanges(CEquipment& eq, int id, CInput& r) {
  // The cap of 6 is the number of element entries this group works with, whatever count the
  // equipment reports.
  const int n = std::min(ElementCount(eq), 6);
  for (int e = 0; e < n; ++e) RangeReload(eq, id, r.Elements[static_cast<std::size_t>(e)]);
}

void ReloadElements(CEquipment& eq, int id, CInput& r) {
  const int n = std::min(ElementCount(eq), 6);
  for (int e = 0; e < n; ++e) {
    CInputElement& entry = r.Elements[static_cast<std::size_t>(e)];
    // Terminal, ranges and synchronization are all read again, because a new wiring or the end of
    // independent operation can change each of them.
    entry.QueryTerminal(eq, id);
    RangeReload(eq, id, entry);
    entry.QuerySynchronize(eq, id);
    // The harmonics group's assignment follows the wiring unit.
    if (auto* model = dynamic_cast<CEqQX7300*>(&eq)) model->Harmonics.QueryConfig(eq, id, e + 1);
  }
}

// ---- The table ------------------------------------------------------------

// The crest factors a reply names: 3 and 6 (position k is 3 (k + 1)).
const groups::Token kCrestTokens[] = {{"3"}, {"6"}};

// The wiring reply: the table position of the whole text, then the units'
// codes over the elements in turn. A text of no wiring the instrument has,
// or a unit of no list, fails the query before anything changes; elements
// after the last unit get code 0.
int ParseWiring(const Ctx& c, CInput& r, int, const QString& reply) {
  // The table has to exist before the search below, which compares the whole reply with each of
  // its texts.
  c.eq.CreateWiringTable();
  int wiring = -1;
  if (const auto* model = dynamic_cast<const CEqQX7300*>(&c.eq)) {
    // The search stops at the first match, because wiring is then no longer negative.
    for (qsizetype k = 0; k < model->WiringTable.size() && wiring < 0; ++k)
      if (model->WiringTable[k].compare(reply, Qt::CaseInsensitive) == 0) wiring = static_cast<int>(k);
  }
  if (wiring < 0) throw groups::ReplyRangeError();
  // The codes are built in a copy, so a throw further down leaves the record as it was.
  auto codes = r.WiringElement;
  std::size_t element = 0;
  for (const QString& token : reply.split(QLatin1Char(','))) {
    // An empty piece, such as the one after a trailing comma, ends the walk without an error; the
    // elements not reached get code 0.
    if (element >= codes.size() || token.isEmpty()) break;
    int code = -1;
    for (int k = 0; k < kWiringKinds; ++k)
      if (token.compare(WiringToken(k), Qt::CaseInsensitive) == 0) code = k;
    if (code < 0) throw groups::ReplyRangeError();
    // A unit writes its code into every element it covers. With a two-element unit of code a
    // followed by a one-element unit of code b, the codes become a, a, b and then zeros.
    for (int k = 0; k < WiringElements(code) && element < codes.size(); ++k) codes[element++] = code;
  }
  while (element < codes.size()) codes[element++] = 0;
  // Position and codes are stored together, after the last point that can throw, so they cannot
  // come from different replies.
  r.Wiring = wiring;
  r.WiringElement = codes;
  return 0;
}

// The input rows the other families share, with this family's own: its
// crest factor and independent setting have operations of their own names,
// a crest factor of 6 may be the expanded one ("A6"), and a change re-reads
// the elements' ranges.
const models::InputRows<CInput> kInputRows = [] {
  // Starts from a copy of the shared rows and replaces only what differs; whatever is not assigned
  // below keeps the shared behaviour.
  auto rows = models::SharedInputRows<CInput>();
  rows.crestFactor.queryName = "QueryCrestFactor";
  rows.crestFactor.setName = "SetCrestFactor";
  rows.crestFactor.parse = [](const Ctx&, CInput& r, int, const QString& reply) {
    // "A6", 3 or 6: any other reply fails the query and both fields keep
    // their values.
    const bool expanded = reply == QLatin1String("A6");
    // "3" is token 0 and gives 3 * (1 + 0) = 3; "6" is token 1 and gives 3 * (1 + 1) = 6. "A6" is
    // tested first because it is not in the token list.
    const int factor = expanded ? 6 : 3 * (1 + groups::ReplyNumericToken(reply, kCrestTokens));
    r.CrestFactor = factor;
    r.ExpandMode = expanded ? 1 : 0;
    return 0;
  };
  rows.crestFactor.command = [](const Ctx&, CInput& r, int) {
    // The instrument's crest factors are 3 and 6 only.
    if (!r.CrestFactorTaken())
      groups::ThrowValue("SetCrestFactor", QStringLiteral("CrestFactor"),
                         QStringLiteral("%1/%2").arg(r.CrestFactor).arg(r.ExpandMode));
    // Expansion is sent only together with 6. A factor of 3 with ExpandMode 1 passes the check
    // above but goes out as the plain 3.
    if (r.CrestFactor == 6 && r.ExpandMode == 1) return QStringLiteral(":INP:CFAC A6");
    return groups::FormatCommand(":INP:CFAC %d", {r.CrestFactor});
  };
  rows.crestFactor.after = [](const Ctx& c, CInput& r, int) { ReloadRanges(c.eq, c.id, r); };
  rows.independent.queryName = "QueryIndependent";
  rows.independent.setName = "SetIndependent";
  rows.independent.fields = {
      groups::Limited(groups::SwitchField<CInput>(groups::Member<&CInput::Independent>, "Independent"), 0, 1)};
  // With a single element there is no other element to be independent of, so the row is closed.
  rows.independent.gate = SeveralElements;
  rows.independent.after = [](const Ctx& c, CInput& r, int) {
    // Only the step from 1 to 0 reads the elements again; going from 0 to 1, or setting the same
    // value twice, reads nothing.
    if (r.Independent == 0 && r.PreviousIndependent == 1) ReloadElements(c.eq, c.id, r);
  };
  rows.wiring.parse = ParseWiring;
  return rows;
}();
// These are references into kInputRows, not copies, so the operations below use the rows with this
// family's changes in them.
const Setting<CInput>& kCrestFactor = kInputRows.crestFactor;
const Setting<CInput>& kIndependent = kInputRows.independent;
const Setting<CInput>& kWiring = kInputRows.wiring;

const Setting<CInput> kNullTargetMode{.queryName = "QueryNullTargetMode",
                                      .setName = "SetNullTargetMode",
                                      .query = ":INP:NULL:TARG:MODE?",
                                      .set = ":INP:NULL:TARG:MODE %s",
                                      .fields = {groups::ChoiceField<CInput>(groups::Member<&CInput::NullTargetMode>,
                                                                             kTargetModeTokens, "NullTargetMode")}};

// The row has no set command: the speed target is only read from the instrument, and only where
// the motor option is fitted.
const Setting<CInput> kNullTargetSpeed{
    .queryName = "QueryNullTargetSpeed",
    .query = ":INP:NULL:TARG:SPE?",
    .fields = {groups::ChoiceField<CInput>(groups::Member<&CInput::NullTargetSpeed>, kTargetTokens)},
    .gate = HasMTR};

const Setting<CInput> kNullTargetTorque{
    .queryName = "QueryNullTargetTorque",
    .query = ":INP:NULL:TARG:TORQ?",
    .fields = {groups::ChoiceField<CInput>(groups::Member<&CInput::NullTargetTorque>, kTargetTokens)},
    .gate = HasMTR};

// The set template takes the channel number first and the token second, so channel 2 with a stored
// 1 becomes ":INP:NULL:TARG:AUX2 HOLD".
const Setting<CInput> kNullTargetAux{
    .queryName = "QueryNullTargetAux",
    .setName = "SetNullTargetAux",
    .query = ":INP:NULL:TARG:AUX%d?",
    .set = ":INP:NULL:TARG:AUX%d %s",
    .fields = {groups::ChoiceField<CInput>(
        [](CInput& r, int k) -> int& { return r.NullTargetAux[static_cast<std::size_t>(k)]; }, kTargetTokens,
        "NullTargetAux")},
    .index = kAuxIndex,
    .gate = HasAUX};

// The accessor's k counts from 0 while the command's number counts from 1: element 3 is U3 on the
// wire and position 2 in the array.
const Setting<CInput> kNullTargetVoltage{
    .queryName = "QueryNullTargetVoltage",
    .setName = "SetNullTargetVoltage",
    .query = ":INP:NULL:TARG:U%d?",
    .set = ":INP:NULL:TARG:U%d %s",
    .fields = {groups::ChoiceField<CInput>(
        [](CInput& r, int k) -> int& { return r.NullTargetVoltage[static_cast<std::size_t>(k)]; }, kTargetTokens,
        "NullTargetVoltage")},
    .index = kElementIndex};

const Setting<CInput> kNullTargetCurrent{
    .queryName = "QueryNullTargetCurrent",
    .setName = "SetNullTargetCurrent",
    .query = ":INP:NULL:TARG:I%d?",
    .set = ":INP:NULL:TARG:I%d %s",
    .fields = {groups::ChoiceField<CInput>(
        [](CInput& r, int k) -> int& { return r.NullTargetCurrent[static_cast<std::size_t>(k)]; }, kTargetTokens,
        "NullTargetCurrent")},
    .index = kElementIndex};

// The condition rows are read-only numbers. They are neither in the settings file nor in the setup
// block, so LoadSetup fetches them with these queries.
const Setting<CInput> kNullConditionSpeed{
    .queryName = "QueryNullConditionSpeed",
    .query = ":INP:NULL:COND:SPE?",
    .fields = {groups::IntField<CInput>(groups::Member<&CInput::NullConditionSpeed>)},
    .gate = HasMTR};

const Setting<CInput> kNullConditionTorque{
    .queryName = "QueryNullConditionTorque",
    .query = ":INP:NULL:COND:TORQ?",
    .fields = {groups::IntField<CInput>(groups::Member<&CInput::NullConditionTorque>)},
    .gate = HasMTR};

const Setting<CInput> kNullConditionAux{.queryName = "QueryNullConditionAux",
                                        .query = ":INP:NULL:COND:AUX%d?",
                                        .fields = {groups::IntField<CInput>([](CInput& r, int k) -> int& {
                                          return r.NullConditionAux[static_cast<std::size_t>(k)];
                                        })},
                                        .index = kAuxIndex,
                                        .gate = HasAUX};

const Setting<CInput> kNullConditionVoltage{.queryName = "QueryNullConditionVoltage",
                                            .query = ":INP:NULL:COND:U%d?",
                                            .fields = {groups::IntField<CInput>([](CInput& r, int k) -> int& {
                                              return r.NullConditionVoltage[static_cast<std::size_t>(k)];
                                            })},
                                            .index = kElementIndex};

const Setting<CInput> kNullConditionCurrent{.queryName = "QueryNullConditionCurrent",
                                            .query = ":INP:NULL:COND:I%d?",
                                            .fields = {groups::IntField<CInput>([](CInput& r, int k) -> int& {
                                              return r.NullConditionCurrent[static_cast<std::size_t>(k)];
                                            })},
                                            .index = kElementIndex};

// Read-only as well, but unlike the conditions its value is kept in the settings file.
const Setting<CInput> kInputPeakOver{.queryName = "QueryPeakOver",
                                     .query = ":INP:POV?",
                                     .fields = {groups::IntField<CInput>(groups::Member<&CInput::PeakOver>)}};

// Index 0 of a NULL target set: element 1's target for every element, not
// read back.
int SetAllTargets(const Ctx& c, CInput& r, const Setting<CInput>& s, const char* tmpl, int element) {
  // Any element other than 0 takes the row's ordinary path, including its index check.
  if (element != 0) return groups::Set(c, r, s, element);
  // The row's only field at position 0 is element 1's target, which then goes out for all elements
  // in one command.
  const int target = s.fields.front().i(r, 0);
  // A stored number that has no token, for example 3, is refused here before anything is sent.
  const char* token = groups::TokenAt(kTargetTokens, target);
  if (token == nullptr)
    groups::ThrowValue(s.setName, QString::fromLatin1(s.fields.front().name), QString::number(target));
  groups::Send(c.eq, c.id, groups::FormatCommand(tmpl, {token}),
               QString::fromLatin1(s.setName) + QString::fromLatin1(s.setError));
  // The targets of elements 2 and up still hold their old numbers in the record; a caller that
  // needs them must query them.
  return 0;
}

// The wiring set; `skipFor`: (Save) a position outside the wiring table is
// skipped with a warning instead of throwing.
int SetWiringOf(const Ctx& c, CInput& r, const char* skipFor) {
  // The cast is to a reference, so equipment of another class throws std::bad_cast instead of
  // giving null.
  auto& model = dynamic_cast<CEqQX7300&>(c.eq);
  // An empty text means the stored position names no wiring, and there is nothing to send.
  const QString text = model.PresentWiring();
  if (text.isEmpty()) {
    const groups::ValueError e(QStringLiteral("SetWiring::Parameter Error"), QStringLiteral("Wiring"),
                               QString::number(r.Wiring));
    if (skipFor == nullptr) throw e;
    groups::LogSkipped(skipFor, "Save", e);
  } else {
    groups::Send(c.eq, c.id, groups::FormatCommand(":INP:WIR %s", {text}), QStringLiteral("SetWiring::SendData Error"));
  }
  // This runs after a skipped value too, so a position that was refused is replaced by the wiring
  // the instrument really has. The delta-sigma mode and the elements are read after it because
  // they depend on the wiring in force.
  r.QueryWiring(c.eq, c.id);
  model.MeasureCalc.QueryDeltaSigmaMode(c.eq, c.id);
  ReloadElements(c.eq, c.id, r);
  return 0;
}

// ---- Settings-file keys -----------------------------------------------------

template <class IO>
void InputIniFields(IO& io, CInput& r) {
  // ExpandMode is a single byte, so the number passes through an int. When reading, 0 and 1 are
  // kept and anything else, such as 2 or -1, becomes 0xFF, which CrestFactorTaken refuses as
  // greater than 1. When writing, the field is left alone.
  int expand = r.ExpandMode;
  io.Int("CrestFactor", r.CrestFactor, 3);
  io.Int("ExpandMode", expand, 0);
  // (A number beyond the byte stays one the crest-factor check refuses.)
  if constexpr (IO::kReading) r.ExpandMode = static_cast<unsigned char>(expand >= 0 && expand <= 1 ? expand : 0xFF);
  io.Int("Independent", r.Independent, 0);
  io.Int("Null", r.Null, 0);
  // The keys count elements from 1 and the array from 0. All six are handled whatever the
  // instrument has, since no equipment is at hand here.
  for (int e = 0; e < 6; ++e) io.Int({"WiringElement", e + 1}, r.WiringElement[static_cast<std::size_t>(e)], 0);
  io.Int("Wiring", r.Wiring, 0);
  io.Int("NullTargetMode", r.NullTargetMode, 0);
  io.Int("NullTargetSpeed", r.NullTargetSpeed, 0);
  io.Int("NullTargetTorque", r.NullTargetTorque, 0);
  for (int k = 0; k < 2; ++k) io.Int({"NullTargetAux", k + 1}, r.NullTargetAux[static_cast<std::size_t>(k)], 0);
  for (int e = 0; e < 6; ++e) io.Int({"NullTargetVoltage", e + 1}, r.NullTargetVoltage[static_cast<std::size_t>(e)], 0);
  for (int e = 0; e < 6; ++e) io.Int({"NullTargetCurrent", e + 1}, r.NullTargetCurrent[static_cast<std::size_t>(e)], 0);
  io.Int("PeakOver", r.PeakOver, 0);
}

// ---- Setup-block words ------------------------------------------------------

constexpr std::size_t kCrestWord = 0;
// These constants are byte offsets into the block; each value takes two bytes, hence the steps of
// 2 in the groups below.
constexpr std::size_t kExpandWord = 2;
constexpr std::size_t kWiringCodeWords = 4;  // + 2e: wiring code + 1
constexpr std::size_t kUnitBitWords = 16;    // + 2e: 1 << unit
constexpr std::size_t kUnitMarkWord = 28;
constexpr std::size_t kIndependentWord = 30;
// Six words, one per element, at offsets 40 to 50.
constexpr std::size_t kSigmaWords = 40;      // + 2e: sigma unit number from 1, 0 none
constexpr std::size_t kSigmaCodeWords = 64;  // + 2k: sigma unit k's code
constexpr std::size_t kNullWord = 39424;
constexpr std::size_t kNullModeWord = 39426;
// Six words for voltage at 39428 to 39438, followed directly by six for current at 39440 to 39450.
constexpr std::size_t kNullVoltageWords = 39428;
constexpr std::size_t kNullCurrentWords = 39440;
// Two words that serve either speed and torque or AUX 1 and 2, depending on the option fitted.
constexpr std::size_t kNullMotorAuxWords = 39452;

// Offset of the k-th word of a group, k from 0: Word(40, 3) is 40 + 2 * 3 = 46.
std::size_t Word(std::size_t base, int k) { return base + 2 * static_cast<std::size_t>(k); }

// A NULL target from its block word: w - 1, or "OFF" for 0.
int TargetFromWord(int w) { return w == 0 ? 2 : w - 1; }

}  // namespace

// ---- Operations ---------------------------------------------------------------

int CInput::QueryCrestFactor(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kCrestFactor); }
int CInput::SetCrestFactor(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kCrestFactor); }
int CInput::QueryIndependent(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kIndependent); }
int CInput::SetIndependent(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kIndependent); }

// With throwOnError false, a failed exchange returns its own status and an unreadable reply
// returns 1. With it true, both end in the same exception, which is what Load and SetNull ask for.
int CInput::QueryNull(CEquipment& eq, int id, bool throwOnError) {
  QString reply;
  const int status = eq.Query(id, QStringLiteral(":INP:NULL:STAT?"), reply);
  if (status != 0 && throwOnError) groups::Throw("QueryNull", "::Error");
  // No reply is no state: the NULL state stays as it was.
  if (status != 0) return status;
  // A reply that names no state leaves the state as it was.
  try {
    // The parse throws before the assignment takes place, so Null changes only on a readable
    // reply.
    Null = groups::ReplyExactOnOff(reply, groups::Around::Kept);
  } catch (const groups::ReplyRangeError&) {
    if (throwOnError) groups::Throw("QueryNull", "::Error");
    return 1;
  }
  return status;
}

int CInput::SetNull(CEquipment& eq, int id) {
  // Only a stored 1 switches NULL on; any other number sends OFF.
  groups::Send(eq, id, groups::FormatCommand(":INP:NULL:STAT %s", {Null == 1 ? "ON" : "OFF"}),
               QStringLiteral("SetNull::SendData Error"));
  // Reading back replaces the stored number with the instrument's state, and a read that fails
  // throws even though the command was sent.
  QueryNull(eq, id, true);
  return 0;
}

int CInput::QueryWiring(CEquipment& eq, int id) {
  // One element leaves no choice of wiring, so position 0 and code 0 are stored without asking the
  // instrument.
  if (ElementCount(eq) == 1) {
    WiringElement.fill(0);
    Wiring = 0;
    return 0;
  }
  return groups::Query(Ctx(eq, id), *this, kWiring);
}

// The null name selects throwing on a position without a wiring; Save passes the class name to get
// a logged skip instead.
int CInput::SetWiring(CEquipment& eq, int id) { return SetWiringOf(Ctx(eq, id), *this, nullptr); }

int CInput::QueryNullTargetMode(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kNullTargetMode); }
int CInput::SetNullTargetMode(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kNullTargetMode); }
int CInput::QueryNullTargetSpeed(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kNullTargetSpeed); }
int CInput::QueryNullTargetTorque(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kNullTargetTorque);
}
int CInput::QueryNullTargetAux(CEquipment& eq, int id, int index) {
  return groups::Query(Ctx(eq, id), *this, kNullTargetAux, index);
}
int CInput::SetNullTargetAux(CEquipment& eq, int id, int index) {
  return groups::Set(Ctx(eq, id), *this, kNullTargetAux, index);
}
int CInput::QueryNullTargetVoltage(CEquipment& eq, int id, int element) {
  return groups::Query(Ctx(eq, id), *this, kNullTargetVoltage, element);
}
// Element 0 sends the target of element 1 to all elements through UALL; 1 and up set a single
// element.
int CInput::SetNullTargetVoltage(CEquipment& eq, int id, int element) {
  return SetAllTargets(Ctx(eq, id), *this, kNullTargetVoltage, ":INP:NULL:TARG:UALL %s", element);
}
int CInput::QueryNullTargetCurrent(CEquipment& eq, int id, int element) {
  return groups::Query(Ctx(eq, id), *this, kNullTargetCurrent, element);
}
// Same rule as for voltage, with IALL for element 0.
int CInput::SetNullTargetCurrent(CEquipment& eq, int id, int element) {
  return SetAllTargets(Ctx(eq, id), *this, kNullTargetCurrent, ":INP:NULL:TARG:IALL %s", element);
}
int CInput::QueryNullConditionSpeed(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kNullConditionSpeed);
}
int CInput::QueryNullConditionTorque(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kNullConditionTorque);
}
int CInput::QueryNullConditionAux(CEquipment& eq, int id, int index) {
  return groups::Query(Ctx(eq, id), *this, kNullConditionAux, index);
}
int CInput::QueryNullConditionVoltage(CEquipment& eq, int id, int element) {
  return groups::Query(Ctx(eq, id), *this, kNullConditionVoltage, element);
}
int CInput::QueryNullConditionCurrent(CEquipment& eq, int id, int element) {
  return groups::Query(Ctx(eq, id), *this, kNullConditionCurrent, element);
}
int CInput::QueryPeakOver(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kInputPeakOver); }

int CInput::Load(CEquipment& eq, int id) {
  const int result = groups::Guard(CInput::kClassName, "Load", groups::Post::Yes, [&] {
    QueryCrestFactor(eq, id);
    QueryIndependent(eq, id);
    QueryNull(eq, id, true);
    QueryWiring(eq, id);
    QueryNullTargetMode(eq, id);
    // The motor and AUX queries need no option check here, because their rows carry gates.
    QueryNullTargetSpeed(eq, id);
    QueryNullTargetTorque(eq, id);
    QueryNullTargetAux(eq, id, 1);
    QueryNullTargetAux(eq, id, 2);
    for (int e = 1; e <= ElementCount(eq); ++e) {
      QueryNullTargetVoltage(eq, id, e);
      QueryNullTargetCurrent(eq, id, e);
    }
    QueryPeakOver(eq, id);
  });
  // A non-zero result from the group's own queries ends the load before any element is read.
  if (result != 0) return result;
  // Each entry reports its own failure; the later entries are not read.
  const int n = std::min(ElementCount(eq), 6);
  // The first element that fails ends the loop, and its own status is reported as 1.
  for (int e = 0; e < n; ++e)
    if (Elements[static_cast<std::size_t>(e)].Load(eq, id, n) != 0) return 1;
  return 0;
}

// The mask chooses what is sent: 0x402, for example, sends crest factor and independence but not
// the wiring. The NULL settings are not sent from here.
int CInput::Save(CEquipment& eq, int id, int mask) {
  const auto bits = static_cast<unsigned>(mask);
  const Ctx c(eq, id);
  return groups::Guard(CInput::kClassName, "Save", groups::Post::Yes, [&] {
    // The class name passed to each set takes the place of the nullptr that SetWiring uses, so a
    // refused value can be logged and skipped without stopping the later ones.
    if ((bits & 0x2) != 0) groups::Set(c, *this, kCrestFactor, 0, CInput::kClassName);
    if ((bits & 0x400) != 0) groups::Set(c, *this, kIndependent, 0, CInput::kClassName);
    // Any one of the bits 0x4, 0x8, 0x20, 0x40, 0x100 and 0x200 asks for the wiring. It goes last,
    // so the element re-read it triggers already sees the new crest factor and independence.
    if ((bits & 0x36c) != 0) SetWiringOf(c, *this, CInput::kClassName);
  });
}

// Both fields are judged together: 3/0 and 6/1 pass, while 5/0 fails on the factor and 6/255 on
// the expand mode.
bool CInput::CrestFactorTaken() const { return (CrestFactor == 3 || CrestFactor == 6) && ExpandMode <= 1; }

void CInput::KeepRefusedCrestFactor(const char* method, int instrumentCrest, int instrumentExpand) {
  if (CrestFactorTaken()) return;
  // The log entry has to come before the assignments below, which overwrite the refused numbers it
  // reports.
  groups::LogSkipped(CInput::kClassName, method,
                     groups::ValueError(QStringLiteral("%1::Parameter Error").arg(QLatin1String(method)),
                                        QStringLiteral("CrestFactor"),
                                        QStringLiteral("%1/%2").arg(CrestFactor).arg(ExpandMode)));
  CrestFactor = instrumentCrest;
  ExpandMode = static_cast<unsigned char>(instrumentExpand);
}

int CInput::SaveSetup(CEquipment& eq, int, std::span<std::uint8_t> block) {
  return groups::Guard(CInput::kClassName, "Save", groups::Post::No, [&] {
    // A crest factor the instrument refuses stays out of the block; the
    // ranges below then meet the instrument's own crest factor, and are
    // checked against its lists.
    {
      // The block still holds the instrument's own words at this point, so it can supply the
      // replacement values. This must stay ahead of the first write.
      const groups::BlockReader held(block);
      KeepRefusedCrestFactor("SaveSetup", held.Word16(kCrestWord) != 0 ? 6 : 3, held.Word16(kExpandWord) == 1 ? 1 : 0);
    }
    // Only the elements the instrument has: the words of the others keep
    // its own (their records hold no value it was asked to take).
    const int n = ElementCount(eq);
    // The elements follow the crest factor check because their ranges are judged against the
    // factor settled there.
    for (int e = 0; e < std::min(n, static_cast<int>(Elements.size())); ++e)
      Elements[static_cast<std::size_t>(e)].SaveSetup(eq, block);
    groups::BlockWriter io(block);
    // After the check above the factor is 3 or 6, stored as 0 or 1; LoadSetup reverses this.
    io.I16(kCrestWord, CrestFactor != 3 ? 1 : 0);
    io.I16(kExpandWord, ExpandMode != 0 ? 1 : 0);

    // A wiring code outside the five kinds (from a file) is not written and
    // counts as a unit of its own element.
    auto code = [&](int e) {
      const int c = WiringElement[static_cast<std::size_t>(e)];
      return c >= 0 && c < kWiringKinds ? c : 0;
    };
    // Only defined here and run further down, once wiringFits has judged the codes, so a refused
    // wiring leaves none of its words changed.
    const auto writeWiring = [&] {
      for (int e = 0; e < 6; ++e) {
        const int c = WiringElement[static_cast<std::size_t>(e)];
        if (c >= 0 && c < kWiringKinds) {
          // Words count from 1 where codes count from 0; LoadSetup takes the 1 off again.
          io.I16(Word(kWiringCodeWords, e), c + 1);
        } else {
          groups::LogSkipped(CInput::kClassName, "SaveSetup",
                             groups::ValueError(QStringLiteral("SaveSetup::Parameter Error"),
                                                QStringLiteral("WiringElement%1").arg(e + 1), QString::number(c)));
        }
      }
      // Sigma membership: the unit's number from 1 in each of its elements'
      // words; the walks stop at the sixth element.
      for (int e = 0, counter = 1; e < 6;) {
        const int c = code(e);
        // Code 0 is a single element outside any sigma unit: it gets 0 and uses up no number.
        if (c == 0) {
          io.I16(Word(kSigmaWords, e), 0);
          ++e;
          continue;
        }
        const int size = WiringElements(c);
        // If a two-element unit, a single element and a three-element unit follow each other, the
        // six words become 1 1 0 2 2 2.
        for (int k = 0; k < size && e + k < 6; ++k) io.I16(Word(kSigmaWords, e + k), counter);
        e += size;
        ++counter;
      }
      // Wiring units: one bit per unit in its elements' words, and each sigma
      // unit's code.
      for (int k = 0; k < 4; ++k) io.I16(Word(kSigmaCodeWords, k), 0);
      // Here e walks the elements, u numbers every unit including single ones, and k numbers sigma
      // units only. Two, one and three elements give the bits 1 1 2 4 4 4, while only the first
      // and last unit get a code word.
      for (int e = 0, u = 0, k = 0; e < 6;) {
        const int c = code(e);
        // Elements beyond the instrument's count are treated as units of one element, whatever
        // code the record holds for them.
        if (c != 0 && e < n) {
          const int size = WiringElements(c);
          for (int j = 0; j < size && e + j < 6; ++j) io.I16(Word(kUnitBitWords, e + j), 1 << u);
          // There are four code words, cleared just above so that no code of an earlier wiring
          // remains when there are fewer units now. A fifth sigma unit would get its bit but no
          // code.
          if (k < 4) io.I16(Word(kSigmaCodeWords, k), c + 1);
          e += size;
          ++u;
          ++k;
        } else {
          io.I16(Word(kUnitBitWords, e), 1 << u);
          ++e;
          ++u;
        }
      }
    };
    // The instrument reads each unit from the code of its first element: the
    // codes it will meet (the file's, or its own where the file's is none)
    // must make up a wiring of its elements. One that does not (a unit past
    // the last element) stays out whole; the instrument keeps its wiring.
    const bool wiringFits = [&] {
      // Without elements there is no wiring to compare, so the check passes.
      if (n <= 0) return true;
      const groups::BlockReader held(block);
      QStringList units;
      int e = 0;
      while (e < n) {
        const int c = WiringElement[static_cast<std::size_t>(e)];
        const int word = held.Word16(Word(kWiringCodeWords, e));
        // The record's code counts first, then the word already in the block less 1 (word 3 is
        // code 2), and code 0 when neither is in range. This mirrors writeWiring, which leaves the
        // block's word in place for a code out of range.
        const int met = c >= 0 && c < kWiringKinds ? c : word >= 1 && word <= kWiringKinds ? word - 1 : 0;
        units.append(WiringToken(met));
        // Steps over the whole unit, so the codes of its later elements are not looked at.
        e += WiringElements(met);
      }
      const QString wiring = units.join(QLatin1Char(','));
      // Two tests are needed: the units must end exactly at the last element, and their text must
      // be a known wiring. With three elements, a two-element unit starting at the third ends at
      // 4, not 3, and is refused.
      if (e == n && qx7300::BuildWiringTable(n).contains(wiring, Qt::CaseInsensitive)) return true;
      groups::LogSkipped(CInput::kClassName, "SaveSetup",
                         groups::ValueError(QStringLiteral("SaveSetup::Parameter Error"),
                                            QStringLiteral("WiringElement"), wiring));
      return false;
    }();
    if (wiringFits) writeWiring();
    // The block carries the element codes, not the wiring's position in the
    // instrument's table; a position a file brings that names no wiring of
    // the instrument is still a value it cannot take, refused as the
    // command's set refuses it.
    if (n > 0 && (Wiring < 0 || Wiring >= qx7300::BuildWiringTable(n).size()))
      groups::LogSkipped(CInput::kClassName, "SaveSetup",
                         groups::ValueError(QStringLiteral("SaveSetup::Parameter Error"), QStringLiteral("Wiring"),
                                            QString::number(Wiring)));
    // Written whether or not the wiring went into the block.
    io.I16(kUnitMarkWord, 1);
    // An independence switch that is neither off nor on (from a file) keeps
    // the instrument's own.
    if (groups::BlockTakes(CInput::kClassName, "Independent", Independent, 0, 1)) io.I16(kIndependentWord, Independent);
  });
}

// Fills the record from a setup block, but asks the instrument for the NULL conditions and the
// peak-over state, which are not taken from the block.
int CInput::LoadSetup(CEquipment& eq, int id, std::span<const std::uint8_t> block) {
  const groups::BlockReader io(block);
  const int n = std::min(ElementCount(eq), 6);
  CrestFactor = io.Word16(kCrestWord) != 0 ? 6 : 3;
  ExpandMode = io.Word16(kExpandWord) == 1 ? 1 : 0;
  for (int e = 1; e <= n; ++e) {
    const std::size_t k = static_cast<std::size_t>(e - 1);
    // The callback fills the per-element fields that this group keeps outside the element record.
    // It captures the loop's variables by reference, so it may only be used during this call.
    Elements[k].LoadSetup(eq, id, block, [&] {
      WiringElement[k] = io.Word16(Word(kWiringCodeWords, e - 1)) - 1;
      NullTargetVoltage[k] = TargetFromWord(io.Word16(Word(kNullVoltageWords, e - 1)));
      NullTargetCurrent[k] = TargetFromWord(io.Word16(Word(kNullCurrentWords, e - 1)));
      // The query takes the element number from 1, not the array position k.
      QueryNullConditionVoltage(eq, id, e);
      QueryNullConditionCurrent(eq, id, e);
    });
  }
  // A switch word neither off nor on is none: the record keeps its own.
  blockfield::I16(io, CInput::kClassName, kIndependentWord, Independent, "Independent", blockfield::kSwitch);
  // Handled like the independence switch above: a word other than 0 or 1 does not replace Null.
  blockfield::I16(io, CInput::kClassName, kNullWord, Null, "Null", blockfield::kSwitch);

  // The wiring text from the units' sigma numbers and codes.
  QString text;
  for (int e = 0; e < n; ++e) {
    const int sigma = io.Word16(Word(kSigmaWords, e));
    // Neighbours with the same sigma number other than 0 belong to one unit, which is named once
    // by its first element. Sigma words 1 1 0 0 give three names: one for the pair and one for
    // each single element.
    if (e > 0 && sigma != 0 && sigma == io.Word16(Word(kSigmaWords, e - 1))) continue;
    const int b = io.Word16(Word(kWiringCodeWords, e));
    if (!text.isEmpty()) text += QLatin1Char(',');
    if (b >= 1 && b <= kWiringKinds) {
      text += WiringToken(b - 1);
    } else {
      // An unknown code is named as code 0 so that the text stays complete, and the load flag
      // tells the caller that the block held something unexpected.
      text += WiringToken(0);
      eq.SetLoadFlag(1);
    }
  }
  eq.CreateWiringTable();
  // Position 0 stands if no table entry matches the text; ParseWiring, in contrast, fails on an
  // unknown wiring.
  Wiring = 0;
  if (const auto* model = dynamic_cast<const CEqQX7300*>(&eq)) {
    for (qsizetype k = 0; k < model->WiringTable.size(); ++k) {
      if (model->WiringTable[k].compare(text, Qt::CaseInsensitive) == 0) {
        Wiring = static_cast<int>(k);
        break;
      }
    }
  }

  // A word of 12 is read as ALL (0), any other as SEL (1).
  NullTargetMode = io.Word16(kNullModeWord) == 12 ? 0 : 1;
  // Both words are decoded once and then stored under whichever option the equipment has; without
  // the option, the matching fields keep their values.
  const int first = TargetFromWord(io.Word16(Word(kNullMotorAuxWords, 0)));
  const int second = TargetFromWord(io.Word16(Word(kNullMotorAuxWords, 1)));
  if (HasMTR(eq)) {
    NullTargetSpeed = first;
    NullTargetTorque = second;
  }
  if (HasAUX(eq)) {
    NullTargetAux[0] = first;
    NullTargetAux[1] = second;
  }
  // These queries rely on the gates of their rows, so they are called without checking the
  // options.
  QueryNullConditionSpeed(eq, id);
  QueryNullConditionTorque(eq, id);
  QueryNullConditionAux(eq, id, 1);
  QueryNullConditionAux(eq, id, 2);
  QueryPeakOver(eq, id);
  // The results of the queries above do not affect the return value.
  return 0;
}

void CInput::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CInput", true, "", file, section, map, [&](inifields::FieldWriter& io) {
    // Each element writes its own keys to the same section and map before the group's fields
    // follow.
    for (CInputElement& e : Elements) e.EquipmentToFile(file, section, map);
    InputIniFields(io, *this);
  });
}

void CInput::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  // Fills only the group's own fields: the elements are not read here, and nothing is sent to the
  // instrument. Numbers out of range stay in the record until Save or SaveSetup checks them.
  groups::FromFile("CInput", true, "", file, section, [&](inifields::FieldReader& io) { InputIniFields(io, *this); });
}

}  // namespace qx7300
