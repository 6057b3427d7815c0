/*
 * Moves an instrument's input settings (crest factor, range linkage, wiring, NULL, motor inputs,
 * filter modes) between this record, the instrument and a settings file. A query parses the reply
 * and changes its field only once the reply is accepted. A setter normally sends the field, reads
 * it back, and then rereads whatever else the change may have moved. Failures travel as exceptions
 * from the small helpers up to Load and Save, which run their steps inside groups::Guard and
 * answer an int. Settings of a single element live in the Element array, whose objects have their
 * own load and file methods.
 */
#include "models/qx9600/CInput.h"

#include <QStringList>

#include <limits>

#include "base/CQxException.h"
#include "core/IniFields.h"
#include "instrument/CEquipment.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/GroupCommands.h"

namespace qx9600 {

namespace {

using groupio::Ask;
using groupio::Cmd;
using groupio::RowToken;
using groupio::Send;
using groups::Arg;

[[noreturn]] void FailOperation(const char* name, const char* suffix) { groups::Throw(name, suffix); }

// The row number is the stored value, so the order of these tables is part of the record: in
// kOnOff 1 means ON, but in kTargetStates 0 means ON, 1 HOLD and 2 OFF. Moving a row would change
// the meaning of numbers already kept in settings files.
const groups::Token kOnOff[] = {{"OFF"}, {"ON"}};
const groups::Token kTargetModes[] = {{"ALL"}, {"SEL"}};
const groups::Token kTargetStates[] = {{"ON"}, {"HOLD"}, {"OFF"}};
const groups::Token kMtrConfigs[] = {
    {"SING,PULS", "Single(Pulse)"}, {"SING,ANAL", "Single(Analog)"}, {"DOUB", "Double"}, {"AUX", "Auxiliary"}};
const groups::Token kLineFilterTypes[] = {{"BUTT", "Butterworth"}, {"BESS", "Bessel"}};
// Row k here and row k of kWiringUnitSize describe the same unit, so both tables change together.
// The row is the code kept in WiringElement, and the size is how many elements the unit takes:
// code 3, P3W4, takes 3.
constexpr const char* kWiringTokens[] = {"P1W2", "P1W3", "P3W3", "P3W4", "V3A3"};
constexpr int kWiringUnitSize[] = {1, 2, 2, 3, 3};

// "OFF" or "0" is off, "ON" or "1" on, as the instrument writes them; any
// other reply names no state and fails the query with `failure` (the switch
// stays).
int ExactSwitch(const QString& reply, const char* failure) {
  return groups::ParseReply(QString::fromLatin1(failure),
                            [&] { return groups::ReplyExactOnOff(reply, groups::Around::Kept); });
}

// Motors 1 and 2 need the first motor option, 3 and 4 both.
bool MotorPresent(const CEquipment& eq, int motor) {
  return motor <= 2 ? eq.IsMotorEnable() : eq.IsMotorEnable() && eq.IsMotorEnable2();
}
// AUX channels 1 to 4 need the AUX option, 5 to 8 both AUX options.
bool AuxPresent(const CEquipment& eq, int channel) {
  return channel <= 4 ? eq.IsAuxEnable() : eq.IsAuxEnable() && eq.IsAuxEnable2();
}
// Accepts 1 to max and throws for the rest. It has to run before Slot, which does no check of its
// own.
void CheckRange(int index, int max, const char* name) {
  if (index < 1 || index > max) FailOperation(name, "::Parameter Error");
}

// The number must be at least 1: 0 would become -1 and wrap to the largest std::size_t.
std::size_t Slot(int number) { return static_cast<std::size_t>(number - 1); }

// Whether NULL is in effect on an input: 0 or 1; any other reply fails the
// query and the condition stays as it was.
int NullCondition(CEquipment& eq, int id, const QString& command, const char* error) {
  const QString reply = Ask(eq, id, command, error);
  return groups::ParseReply(QString::fromLatin1(error), [&] { return groups::ReplyIntIn(reply, 0, 1); });
}

// The model's wiring combinations of its element count.
QStringList WiringTableOf(const CEquipment& eq) {
  // An instrument of another class gives an empty list. QueryWiring then finds no match and
  // throws, and SetWiring refuses whatever index it holds.
  const auto* model = dynamic_cast<const CEqQX9600*>(&eq);
  return model != nullptr ? model->WiringTable() : QStringList();
}

}  // namespace

CInput::CInput() {
  // Element numbers run from 1 to 7, one above the array index.
  for (int e = 0; e < kElements; ++e) Element[static_cast<std::size_t>(e)].Element = e + 1;
}

// Codes 0 to 4 have a token. Other codes give nullptr, which the caller must test before using the
// text.
const char* CInput::WiringToken(int code) {
  return code >= 0 && code < static_cast<int>(std::size(kWiringTokens)) ? kWiringTokens[code] : nullptr;
}

// ---- Crest factor, range linkage, wiring ----------------------------------------

int CInput::QueryCrestFactor(CEquipment& eq, int id) {
  const QString reply = Ask(eq, id, QStringLiteral(":INP:CFAC?"), "QueryCrestFactor::Error");
  // One reply fills two fields: A6 is crest factor 6 with ExpandMode set. The comparison is exact,
  // letter case included, and comes first because A6 is not among the numeric rows below.
  if (reply == QLatin1String("A6")) {
    CrestFactor = 6;
    ExpandMode = true;
  } else {
    // 3 or 6: any other reply (nothing, a word, another number) names no
    // crest factor; the query fails and the record keeps its own.
    static constexpr groups::Token kCrestFactors[] = {{"3"}, {"6"}};
    const int row = groups::ParseReply(QStringLiteral("QueryCrestFactor::Error"),
                                       [&] { return groups::ReplyNumericToken(reply, kCrestFactors); });
    CrestFactor = row == 0 ? 3 : 6;
    ExpandMode = false;
  }
  return 0;
}

int CInput::SetCrestFactor(CEquipment& eq, int id) {
  // The check comes before the send, so a value other than 3 or 6 never reaches the instrument.
  if (CrestFactor != 3 && CrestFactor != 6)
    groups::ThrowValue("SetCrestFactor", QStringLiteral("CrestFactor"), QString::number(CrestFactor));
  // ExpandMode counts only with crest factor 6: with the flag the command is A6, without it 6.
  // With crest factor 3 the flag is ignored, and the read back clears it once the instrument
  // answers 3.
  const QString command =
      CrestFactor == 6 && ExpandMode ? QStringLiteral(":INP:CFAC A6") : Cmd(":INP:CFAC %d", {CrestFactor});
  Send(eq, id, command, "SetCrestFactor::SendData Error");
  QueryCrestFactor(eq, id);
  // The range groups depend on the crest factor.
  for (int e = 1; e <= eq.GetElementNum(false) && e <= kElements; ++e) {
    CInputElement& el = Element[Slot(e)];
    // The same ten range reads stand in RereadElements, so a range setting added to one list
    // belongs in the other too.
    el.QueryVoltageRange(eq, id);
    el.QueryVoltageRangeAuto(eq, id);
    el.QueryCurrentRange(eq, id);
    el.QueryCurrentRangeAuto(eq, id);
    el.QueryVoltageEnable(eq, id);
    el.QueryVoltageJump(eq, id);
    el.QueryCurrentEnable(eq, id);
    el.QueryCurrentJump(eq, id);
    el.QueryExSensorEnable(eq, id);
    el.QueryExSensorJump(eq, id);
  }
  return 0;
}

int CInput::QueryRangeLinkage(CEquipment& eq, int id) {
  // Linkage needs at least two elements. With fewer, nothing is asked, RangeLinkage keeps its
  // value and the answer is still 0.
  if (eq.GetElementNum(false) < 2) return 0;
  const QString reply = Ask(eq, id, QStringLiteral(":INP:RLIN?"), "QueryRangeLinkage::Error");
  RangeLinkage = groups::ParseReply(QStringLiteral("QueryRangeLinkage::Error"), [&] { return groups::ReplySwitch(reply); });
  return 0;
}

int CInput::SetRangeLinkage(CEquipment& eq, int id) {
  if (eq.GetElementNum(false) < 2) return 0;
  if (RangeLinkage != 0 && RangeLinkage != 1)
    groups::ThrowValue("SetRangeLinkage", QStringLiteral("RangeLinkage"), QString::number(RangeLinkage));
  Send(eq, id, Cmd(":INP:RLIN %d", {RangeLinkage}), "SetRangeLinkage::SendData Error");
  QueryRangeLinkage(eq, id);
  // RangeLinkage is by now the value read back, so this test follows what the instrument reports
  // and not what was requested.
  if (RangeLinkage == 1 && PreviousRangeLinkage == 0) RereadElements(eq, id);
  return 0;
}

int CInput::QueryWiring(CEquipment& eq, int id) {
  // A single element leaves nothing to choose, so no query is sent: the unit codes become 0, which
  // is P1W2, and the table index becomes 0.
  if (eq.GetElementNum(false) == 1) {
    WiringElement.fill(0);
    Wiring = 0;
    return 0;
  }
  const QString reply = Ask(eq, id, QStringLiteral(":INP:WIR?"), "QueryWiring::Error");
  // This has to run before the next line, which takes a copy of the list as it stands at that
  // moment.
  eq.CreateWiringTable();
  const QStringList table = WiringTableOf(eq);
  // The whole reply must equal one table entry, letter case aside, and that entry's index becomes
  // Wiring. The search ends at the first match; -1 stands for no match.
  qsizetype wiring = -1;
  for (qsizetype k = 0; k < table.size() && wiring < 0; ++k)
    if (reply.compare(table[k], Qt::CaseInsensitive) == 0) wiring = k;
  // A wiring of no entry of the element count's table (nothing, a unit of
  // no wiring, one that leaves elements out) names none: the query fails
  // and the record keeps its wiring and its elements' units.
  if (wiring < 0) groups::Throw("QueryWiring", "::Error");
  // The new codes are collected in a copy, because an unknown unit throws halfway through the loop
  // and WiringElement must not be left holding half of a new wiring.
  auto units = WiringElement;
  const QStringList parts = reply.split(QLatin1Char(','));
  qsizetype next = 0;
  int e = 1;
  // Each unit spreads its code over the elements it takes. P1W2,P3W3,P3W4 gives element 1 code 0,
  // elements 2 and 3 code 2 and elements 4 to 6 code 3. Element 7 has no unit left and gets 0, the
  // same number that stands for P1W2.
  while (e <= kElements) {
    if (next >= parts.size()) {
      units[Slot(e)] = 0;  // no unit left
      ++e;
      continue;
    }
    const QString& unit = parts[next++];
    int code = -1;
    for (int k = 0; k < static_cast<int>(std::size(kWiringTokens)); ++k)
      if (unit.compare(QLatin1String(kWiringTokens[k]), Qt::CaseInsensitive) == 0) code = k;
    if (code < 0) groups::Throw("QueryWiring", "::Error");
    // The test on e stops a unit at the last slot: a P3W4 that began at element 6 would fill 6 and
    // 7 and not write past the array.
    for (int k = 0; k < kWiringUnitSize[code] && e <= kElements; ++k, ++e) units[Slot(e)] = code;
  }
  // Index and unit codes change together, after the last place that can throw, so they describe
  // the same wiring.
  Wiring = static_cast<int>(wiring);
  WiringElement = units;
  return 0;
}

int CInput::SetWiring(CEquipment& eq, int id) {
  // Wiring is an index into the table as it stands; this method does not build it. Within this
  // class QueryWiring does, so a query has to come before the first set unless the table was made
  // elsewhere.
  const QStringList table = WiringTableOf(eq);
  if (Wiring < 0 || Wiring >= table.size())
    groups::ThrowValue("SetWiring", QStringLiteral("Wiring"), QString::number(Wiring));
  Send(eq, id, Cmd(":INP:WIR %s", {table[Wiring]}), "SetWiring::SendData Error");
  // The read back comes first, so the record holds the wiring the instrument reports before the
  // hook and the element reads run. The hook is optional and is passed over when null.
  QueryWiring(eq, id);
  if (couplings.deltaSigmaMode != nullptr) couplings.deltaSigmaMode(eq, id);
  RereadElements(eq, id);
  return 0;
}

// Reads back, element by element, the settings that a new wiring or newly linked ranges may have
// changed. The loop ends at kElements even if the instrument counts more, because Element has no
// further slots. An exception from one read leaves the later elements unread.
void CInput::RereadElements(CEquipment& eq, int id) {
  for (int e = 1; e <= eq.GetElementNum(false) && e <= kElements; ++e) {
    CInputElement& el = Element[Slot(e)];
    el.QueryTerminal(eq, id);
    el.QueryVoltageRange(eq, id);
    el.QueryVoltageRangeAuto(eq, id);
    el.QueryCurrentRange(eq, id);
    el.QueryCurrentRangeAuto(eq, id);
    el.QueryVoltageEnable(eq, id);
    el.QueryVoltageJump(eq, id);
    el.QueryCurrentEnable(eq, id);
    el.QueryCurrentJump(eq, id);
    el.QueryExSensorEnable(eq, id);
    el.QueryExSensorJump(eq, id);
    el.QuerySynchronize(eq, id);
    el.QueryLineFilter(eq, id);
    el.QueryAAFilter(eq, id);
    el.QueryDLFilterHarm(eq, id);
    el.QueryDLFilterNorm(eq, id);
    el.QueryFreqFilter(eq, id);
    el.QueryHPFilter(eq, id);
    el.QueryLPFilter(eq, id);
    el.QuerySyncRectifierVoltage(eq, id);
    el.QuerySyncRectifierCurrent(eq, id);
    el.QuerySyncLevelVoltage(eq, id);
    el.QuerySyncLevelCurrent(eq, id);
    el.QueryHPFilterFreq2(eq, id);
    el.QueryLevelVoltageFreq2(eq, id);
    el.QueryLevelCurrentFreq2(eq, id);
    // The harmonic group is kept for each element, so the hook runs inside the loop with the
    // element's number.
    if (couplings.harmonicsConfig != nullptr) couplings.harmonicsConfig(eq, id, e);
  }
}

// ---- NULL function ---------------------------------------------------------------

int CInput::QueryNull(CEquipment& eq, int id, bool throwOnFailure) {
  // The flag chooses how a failure is told. With it, a failed query or an unknown reply throws;
  // without it, the caller gets a nonzero result, either the query's own code or 1 for an unknown
  // reply. Null stays as it was in both cases.
  QString reply;
  const int result = eq.Query(id, QStringLiteral(":INP:NULL:STAT?"), reply);
  if (result != 0 && throwOnFailure) FailOperation("QueryNull", "::Error");
  // No reply is no state: the NULL state stays as it was.
  if (result != 0) return result;
  if (!throwOnFailure) {
    // A reply that names no state leaves the state as it was.
    try {
      Null = groups::ReplyExactOnOff(reply, groups::Around::Kept);
    } catch (const groups::ReplyRangeError&) {
      // The query itself succeeded, so result is 0 here and returning it would report success for
      // a reply that named no state.
      return 1;
    }
    return result;
  }
  Null = ExactSwitch(reply, "QueryNull::Error");
  return result;
}

int CInput::SetNull(CEquipment& eq, int id) {
  Send(eq, id, Cmd(":INP:NULL:STAT %s", {RowToken(kOnOff, Null, "SetNull", "Null")}), "SetScaling::SendData Error");
  // Throwing is switched on because the returned value is not looked at: a failed read back
  // reaches the caller as an exception.
  QueryNull(eq, id, true);
  return 0;
}

int CInput::QueryNullTargetMode(CEquipment& eq, int id) {
  NullTargetMode = groups::ReplyToken(Ask(eq, id, QStringLiteral(":INP:NULL:TARG:MODE?"), "QueryNullTargetMode::Error"),
                                      kTargetModes);
  return 0;
}

int CInput::SetNullTargetMode(CEquipment& eq, int id) {
  Send(eq, id,
       Cmd(":INP:NULL:TARG:MODE %s", {RowToken(kTargetModes, NullTargetMode, "SetNullTargetMode", "NullTargetMode")}),
       "SetNullTargetMode::SendData Error");
  return QueryNullTargetMode(eq, id);
}

int CInput::QueryNullTargetSpeed(CEquipment& eq, int id) {
  // This overload asks without a motor number and fills the single NullTargetSpeed; the overload
  // with a number fills NullTargetSpeedMotor.
  if (!eq.IsMotorEnable()) return 0;
  NullTargetSpeed = groups::ReplyToken(
      Ask(eq, id, QStringLiteral(":INP:NULL:TARG:SPE?"), "QueryNullTargetSpeed::Error"), kTargetStates);
  return 0;
}

int CInput::QueryNullTargetTorque(CEquipment& eq, int id) {
  if (!eq.IsMotorEnable()) return 0;
  NullTargetTorque = groups::ReplyToken(
      Ask(eq, id, QStringLiteral(":INP:NULL:TARG:TORQ?"), "QueryNullTargetTorque::Error"), kTargetStates);
  return 0;
}

int CInput::QueryNullTargetSpeed(CEquipment& eq, int id, int motor) {
  // The number is checked before the option. Motor 5 therefore throws on every instrument, while
  // motor 3 without the second motor option answers 0 and keeps its stored state.
  CheckRange(motor, 4, "QueryNullTargetSpeed");
  if (!MotorPresent(eq, motor)) return 0;
  NullTargetSpeedMotor[Slot(motor)] = groups::ReplyToken(
      Ask(eq, id, Cmd(":INP:NULL:TARG:SPE%d?", {motor}), "QueryNullTargetSpeed::Error"), kTargetStates);
  return 0;
}

int CInput::QueryNullTargetTorque(CEquipment& eq, int id, int motor) {
  CheckRange(motor, 4, "QueryNullTargetTorque");
  if (!MotorPresent(eq, motor)) return 0;
  NullTargetTorqueMotor[Slot(motor)] = groups::ReplyToken(
      Ask(eq, id, Cmd(":INP:NULL:TARG:TORQ%d?", {motor}), "QueryNullTargetTorque::Error"), kTargetStates);
  return 0;
}

int CInput::QueryNullTargetAux(CEquipment& eq, int id, int channel) {
  CheckRange(channel, 8, "QueryNullTargetAux");
  // A channel whose option is missing is no failure: nothing is asked and the answer is 0. Loops
  // over all eight channels depend on this.
  if (!AuxPresent(eq, channel)) return 0;
  NullTargetAux[Slot(channel)] = groups::ReplyToken(
      Ask(eq, id, Cmd(":INP:NULL:TARG:AUX%d?", {channel}), "QueryNullTargetAux::Error"), kTargetStates);
  return 0;
}

int CInput::SetNullTargetAux(CEquipment& eq, int id, int channel) {
  CheckRange(channel, 8, "SetNullTargetAux");
  if (!AuxPresent(eq, channel)) return 0;
  // The token comes from this channel's own slot: state 1 on channel 5 sends :INP:NULL:TARG:AUX5
  // HOLD, and the query then reads channel 5 back.
  const char* token = RowToken(kTargetStates, NullTargetAux[Slot(channel)], "SetNullTargetAux", "NullTargetAux");
  Send(eq, id, Cmd(":INP:NULL:TARG:AUX%d %s", {channel, token}), "SetNullTargetAux::SendData Error");
  return QueryNullTargetAux(eq, id, channel);
}

namespace {

// The NULL target of an element's voltage ("U") or current ("I") input.
struct ElementTarget {
  // The names go into the error texts, so a failure in the shared functions below still names the
  // public method that was called.
  const char* queryName;
  const char* setName;
  const char* field;
  const char* query;   // with the element
  const char* set;     // with the element and the token
  const char* setAll;  // with element 1's token, for every element
};
// All six members are plain text pointers, so a swapped pair would still compile. The values must
// follow the order of the struct's fields.
constexpr ElementTarget kVoltageTarget{"QueryNullTargetVoltage", "SetNullTargetVoltage",  "NullTargetVoltage",
                                       ":INP:NULL:TARG:U%d?",    ":INP:NULL:TARG:U%d %s", ":INP:NULL:TARG:UALL %s"};
constexpr ElementTarget kCurrentTarget{"QueryNullTargetCurrent", "SetNullTargetCurrent",  "NullTargetCurrent",
                                       ":INP:NULL:TARG:I%d?",    ":INP:NULL:TARG:I%d %s", ":INP:NULL:TARG:IALL %s"};

// Capped at 7, so an element number that passes the range check also fits the state arrays.
int ElementCount(const CEquipment& eq) { return std::min(eq.GetElementNum(false), CInput::kElements); }

void QueryTarget(CEquipment& eq, int id, const ElementTarget& t, std::array<int, CInput::kElements>& states,
                 int element) {
  // The upper limit follows the instrument: with four elements, element 5 throws although the
  // array has a slot for it.
  CheckRange(element, ElementCount(eq), t.queryName);
  const QString failure = QString::fromLatin1(t.queryName) + QStringLiteral("::Error");
  states[Slot(element)] = groups::ReplyToken(groups::Ask(eq, id, Cmd(t.query, {element}), failure), kTargetStates);
}

// Element 0 sends element 1's state to every element and reads nothing back.
void SetTarget(CEquipment& eq, int id, const ElementTarget& t, std::array<int, CInput::kElements>& states,
               int element) {
  if (element != 0) CheckRange(element, ElementCount(eq), t.setName);
  // Element 0 has no slot, so it is mapped to element 1 before the array is indexed.
  const char* token = RowToken(kTargetStates, states[Slot(element == 0 ? 1 : element)], t.setName, t.field);
  const QString failure = QString::fromLatin1(t.setName) + QStringLiteral("::SendData Error");
  // The stored states of elements 2 to 7 are not changed on this path. A caller that needs them up
  // to date has to query each element afterwards.
  if (element == 0) {
    groups::Send(eq, id, Cmd(t.setAll, {token}), failure);
    return;
  }
  groups::Send(eq, id, Cmd(t.set, {element, token}), failure);
  QueryTarget(eq, id, t, states, element);
}

}  // namespace

int CInput::QueryNullTargetVoltage(CEquipment& eq, int id, int element) {
  // The command set and the state array must be of the same kind, or voltage states would land in
  // the current array.
  QueryTarget(eq, id, kVoltageTarget, NullTargetVoltage, element);
  return 0;
}
// Element 0 is accepted here as "every element", unlike in the query, whose range check starts at
// 1.
int CInput::SetNullTargetVoltage(CEquipment& eq, int id, int element) {
  SetTarget(eq, id, kVoltageTarget, NullTargetVoltage, element);
  return 0;
}
int CInput::QueryNullTargetCurrent(CEquipment& eq, int id, int element) {
  QueryTarget(eq, id, kCurrentTarget, NullTargetCurrent, element);
  return 0;
}
int CInput::SetNullTargetCurrent(CEquipment& eq, int id, int element) {
  SetTarget(eq, id, kCurrentTarget, NullTargetCurrent, element);
  return 0;
}

int CInput::QueryNullConditionSpeed(CEquipment& eq, int id, int motor) {
  CheckRange(motor, 4, "QueryNullConditionSpeed");
  if (!MotorPresent(eq, motor)) return 0;
  NullConditionSpeed[Slot(motor)] =
      NullCondition(eq, id, Cmd(":INP:NULL:COND:SPE%d?", {motor}), "QueryNullConditionSpeed::Error");
  return 0;
}

int CInput::QueryNullConditionTorque(CEquipment& eq, int id, int motor) {
  // This test comes before the range check, so without the first motor option the call answers 0
  // whatever the motor number is.
  if (!eq.IsMotorEnable()) return 0;
  CheckRange(motor, 4, "QueryNullConditionTorque");
  if (!MotorPresent(eq, motor)) return 0;
  NullConditionTorque[Slot(motor)] =
      NullCondition(eq, id, Cmd(":INP:NULL:COND:TORQ%d?", {motor}), "QueryNullConditionTorque::Error");
  return 0;
}

int CInput::QueryNullConditionAux(CEquipment& eq, int id, int channel) {
  CheckRange(channel, 8, "QueryNullConditionAux");
  if (!AuxPresent(eq, channel)) return 0;
  NullConditionAux[Slot(channel)] =
      NullCondition(eq, id, Cmd(":INP:NULL:COND:AUX%d?", {channel}), "QueryNullConditionAux::Error");
  return 0;
}

int CInput::QueryNullConditionVoltage(CEquipment& eq, int id, int element) {
  CheckRange(element, std::min(eq.GetElementNum(false), kElements), "QueryNullConditionVoltage");
  // The reply is parsed before the assignment takes place, so a failed query leaves this slot
  // alone.
  NullConditionVoltage[Slot(element)] =
      NullCondition(eq, id, Cmd(":INP:NULL:COND:U%d?", {element}), "QueryNullConditionVoltage::Error");
  return 0;
}

int CInput::QueryNullConditionCurrent(CEquipment& eq, int id, int element) {
  CheckRange(element, std::min(eq.GetElementNum(false), kElements), "QueryNullConditionCurrent");
  NullConditionCurrent[Slot(element)] =
      NullCondition(eq, id, Cmd(":INP:NULL:COND:I%d?", {element}), "QueryNullConditionCurrent::Error");
  return 0;
}

// The instrument's error text for this query is the current target's.
int CInput::QueryPeakOver(CEquipment& eq, int id) {
  const char* error = "QueryNullTargetCurrent::Error";
  const QString reply = Ask(eq, id, QStringLiteral(":INP:POV?"), error);
  // Peak-over information is a set of flags: a whole number, never below 0.
  PeakOver = groups::ParseReply(QString::fromLatin1(error),
                                [&] { return groups::ReplyIntIn(reply, 0, std::numeric_limits<int>::max()); });
  return 0;
}

// ---- Motor inputs and filter modes ----------------------------------------------

int CInput::QueryMtrConfig(CEquipment& eq, int id, int pair) {
  CheckRange(pair, 2, "QueryMtrConfig");
  // Pair 1 is motors 1 and 2, pair 2 motors 3 and 4, and 2 * pair - 1 is the first of the two.
  // Pair 2 thus tests motor 3 and needs both motor options.
  if (!MotorPresent(eq, 2 * pair - 1)) return 0;
  MtrConfig[Slot(pair)] =
      groups::ReplyToken(Ask(eq, id, Cmd(":INP:MTR%1d:CONF?", {pair}), "QueryMtrConfig::Error"), kMtrConfigs);
  return 0;
}

int CInput::SetMtrConfig(CEquipment& eq, int id, int pair) {
  CheckRange(pair, 2, "SetMtrConfig");
  if (!MotorPresent(eq, 2 * pair - 1)) return 0;
  const char* token = RowToken(kMtrConfigs, MtrConfig[Slot(pair)], "SetMtrConfig", "MtrConfig");
  Send(eq, id, Cmd(":INP:MTR%1d:CONF %s", {pair, token}), "SetMtrConfig::SendData Error");
  QueryMtrConfig(eq, id, pair);
  // Called after the read back, so MtrConfig already holds the configuration the instrument
  // reports. A null hook is passed over.
  if (couplings.motorConfig != nullptr) couplings.motorConfig(eq, id, pair);
  // The NULL targets and conditions of all motors and AUX channels are reread, not just those of
  // this pair. The loops can run to 4 and 8 on any instrument because the queries themselves pass
  // over inputs whose option is missing.
  for (int m = 1; m <= 4; ++m) {
    QueryNullTargetSpeed(eq, id, m);
    QueryNullTargetTorque(eq, id, m);
    QueryNullConditionSpeed(eq, id, m);
    QueryNullConditionTorque(eq, id, m);
  }
  for (int a = 1; a <= 8; ++a) {
    QueryNullTargetAux(eq, id, a);
    QueryNullConditionAux(eq, id, a);
  }
  return 0;
}

int CInput::QueryLineFilterAdvanced(CEquipment& eq, int id) {
  LineFilterAdvance = ExactSwitch(Ask(eq, id, QStringLiteral(":INP:FILT:LINE:ADV?"), "QueryLineFilterAdvanced::Error"),
                                  "QueryLineFilterAdvanced::Error");
  return 0;
}

int CInput::SetLineFilterAdvanced(CEquipment& eq, int id) {
  Send(
      eq, id,
      Cmd(":INP:FILT:LINE:ADV %s", {RowToken(kOnOff, LineFilterAdvance, "SetLineFilterAdvanced", "LineFilterAdvance")}),
      "SetLineFilterAdvanced::SendData Error");
  QueryLineFilterAdvanced(eq, id);
  for (int e = 1; e <= eq.GetElementNum(false) && e <= kElements; ++e) {
    CInputElement& el = Element[Slot(e)];
    // These four filter reads also stand in RereadElements. A line filter setting that depends on
    // the advanced mode has to be added in both places.
    el.QueryLineFilter(eq, id);
    el.QueryAAFilter(eq, id);
    el.QueryDLFilterHarm(eq, id);
    el.QueryDLFilterNorm(eq, id);
  }
  return 0;
}

int CInput::QueryLineFilterType(CEquipment& eq, int id) {
  LineFilterType = groups::ReplyToken(Ask(eq, id, QStringLiteral(":INP:FILT:LINE:TYPE?"), "QueryLineFilterType::Error"),
                                      kLineFilterTypes);
  return 0;
}

int CInput::SetLineFilterType(CEquipment& eq, int id) {
  Send(eq, id,
       Cmd(":INP:FILT:LINE:TYPE %s",
           {RowToken(kLineFilterTypes, LineFilterType, "SetLineFilterType", "LineFilterType")}),
       "SetLineFilterType::SendData Error");
  // The type is read back alone; unlike the two advanced switches, it causes no reread of the
  // elements.
  return QueryLineFilterType(eq, id);
}

int CInput::QueryFreqFilterAdvanced(CEquipment& eq, int id) {
  FreqFilterAdvance = ExactSwitch(Ask(eq, id, QStringLiteral(":INP:FILT:FREQ:ADV?"), "QueryFreqFilterAdvanced::Error"),
                                  "QueryFreqFilterAdvanced::Error");
  return 0;
}

int CInput::SetFreqFilterAdvanced(CEquipment& eq, int id) {
  Send(
      eq, id,
      Cmd(":INP:FILT:FREQ:ADV %s", {RowToken(kOnOff, FreqFilterAdvance, "SetFreqFilterAdvanced", "FreqFilterAdvance")}),
      "SetFreqFilterAdvanced::SendData Error");
  QueryFreqFilterAdvanced(eq, id);
  for (int e = 1; e <= eq.GetElementNum(false) && e <= kElements; ++e) {
    CInputElement& el = Element[Slot(e)];
    // The same ten reads close the list in RereadElements, in the same order, so a new frequency
    // filter setting belongs in both.
    el.QueryFreqFilter(eq, id);
    el.QueryHPFilter(eq, id);
    el.QueryLPFilter(eq, id);
    el.QuerySyncRectifierVoltage(eq, id);
    el.QuerySyncRectifierCurrent(eq, id);
    el.QuerySyncLevelVoltage(eq, id);
    el.QuerySyncLevelCurrent(eq, id);
    el.QueryHPFilterFreq2(eq, id);
    el.QueryLevelVoltageFreq2(eq, id);
    el.QueryLevelCurrentFreq2(eq, id);
  }
  return 0;
}

// ---- Load and save ---------------------------------------------------------------

int CInput::Load(CEquipment& eq, int id) {
  // The synchronization sources follow the element count and the motor
  // options: rebuilt first, whatever the reads below do.
  if (auto* model = dynamic_cast<CEqQX9600*>(&eq)) model->SyncSourceList.Rebuild(eq);
  // The first read that throws leaves the lambda, so the reads after it are not made and their
  // fields keep earlier values. The outcome is kept in result and the elements are still loaded
  // below.
  const int result = groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    QueryCrestFactor(eq, id);
    QueryRangeLinkage(eq, id);
    QueryNull(eq, id, true);
    QueryWiring(eq, id);  // a unit outside the wiring tokens is no failure of the Load
    QueryNullTargetMode(eq, id);
    // No option test is needed here, since the queries return at once for a motor that is not
    // present.
    for (int m = 1; m <= 4; ++m) {
      QueryNullTargetSpeed(eq, id, m);
      QueryNullTargetTorque(eq, id, m);
    }
    for (int a = 1; a <= 4; ++a) QueryNullTargetAux(eq, id, a);
    for (int e = 1; e <= eq.GetElementNum(false) && e <= kElements; ++e) {
      QueryNullTargetVoltage(eq, id, e);
      QueryNullTargetCurrent(eq, id, e);
    }
    QueryPeakOver(eq, id);
    // Pair 2 is tried only with the second motor option. Pair 1 is always passed on, and
    // QueryMtrConfig returns without asking if the first option is missing.
    for (int p = 1; p <= (eq.IsMotorEnable2() ? 2 : 1); ++p) QueryMtrConfig(eq, id, p);
    QueryLineFilterAdvanced(eq, id);
    QueryLineFilterType(eq, id);
    QueryFreqFilterAdvanced(eq, id);
  });
  // Each element reports its own failure and the others are still read,
  // but the group's load answers the first failure: the connect never
  // counts a setting it could not read as read.
  int failed = result;
  for (int e = 1; e <= eq.GetElementNum(false) && e <= kElements; ++e) {
    const int element = Element[Slot(e)].Load(eq, id);
    // The first nonzero result is kept: with 0 from the group reads and 0, 5, 3 from the elements
    // the answer is 5. A failure of the group reads takes precedence over the elements' results.
    if (failed == 0) failed = element;
  }
  return failed;
}

int CInput::Save(CEquipment& eq, int id, int part, int mask) {
  const auto bits = static_cast<unsigned>(mask);
  // Part 0 selects every block, another number just its own. The blocks reuse the same bits: 0x4
  // is the wiring in block 2 and motor pair 1 in block 4, so part 0 with mask 0x4 sends both.
  const auto in = [part](int block) { return part == 0 || part == block; };
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    // A value with no place here (from a file or another instrument) is
    // left out with a warning; the instrument's value is read back.
    const auto step = [&](auto set, auto readBack) {
      // Only a ValueError is caught, so one unusable value costs one step and the next ones still
      // run. Another exception leaves the lambda and ends the save.
      try {
        set();
      } catch (const groups::ValueError& e) {
        groups::LogSkipped(kClassName, "Save", e);
        // Without this read the record would keep the refused value, and a later write to the
        // settings file would store it.
        readBack();
      }
    };
    if (in(1) && (bits & 0x2)) step([&] { SetCrestFactor(eq, id); }, [&] { QueryCrestFactor(eq, id); });
    if (in(2) && (bits & 0x400)) step([&] { SetRangeLinkage(eq, id); }, [&] { QueryRangeLinkage(eq, id); });
    // 0x36C joins 0x200, 0x100, 0x40, 0x20, 0x8 and 0x4. Any one of these bits sends the complete
    // wiring, and several together still send it once.
    if (in(2) && (bits & 0x36C)) step([&] { SetWiring(eq, id); }, [&] { QueryWiring(eq, id); });
    if (in(4) && (bits & 0x4)) step([&] { SetMtrConfig(eq, id, 1); }, [&] { QueryMtrConfig(eq, id, 1); });
    if (in(4) && (bits & 0x20)) step([&] { SetMtrConfig(eq, id, 2); }, [&] { QueryMtrConfig(eq, id, 2); });
    if (in(5) && (bits & 0x8)) step([&] { SetLineFilterAdvanced(eq, id); }, [&] { QueryLineFilterAdvanced(eq, id); });
    if (in(5) && (bits & 0x10)) step([&] { SetLineFilterType(eq, id); }, [&] { QueryLineFilterType(eq, id); });
    if (in(5) && (bits & 0x100)) step([&] { SetFreqFilterAdvanced(eq, id); }, [&] { QueryFreqFilterAdvanced(eq, id); });
  });
}

// ---- Settings file -----------------------------------------------------------------

namespace {

// One key list serves both directions: IO is the field writer or the field reader, and the fields
// are passed as they are so that the reader can fill them. Renaming a key changes both sides at
// once, and files written under the old name no longer supply that field.
template <class IO>
void GroupKeys(IO& io, CInput& g) {
  io.Int("CrestFactor", g.CrestFactor, 3);
  // ExpandMode passes through a local int: the writer gets 0 or 1, and after a read any nonzero
  // number counts as true.
  int expand = g.ExpandMode ? 1 : 0;
  io.Int("ExpandMode", expand, 0);
  g.ExpandMode = expand != 0;
  io.Int("Independent", g.Independent, 0);
  io.Int("Null", g.Null, 0);
  // All seven elements have a key whatever the instrument's element count, so the set of keys does
  // not depend on the instrument.
  for (int e = 1; e <= CInput::kElements; ++e) io.Int({"WiringElement", e}, g.WiringElement[Slot(e)], 0);
  io.Int("Wiring", g.Wiring, 0);
  io.Int("NullTargetMode", g.NullTargetMode, 0);
  io.Int("NullTargetSpeed", g.NullTargetSpeed, 0);
  io.Int("NullTargetTorque", g.NullTargetTorque, 0);
  for (int a = 1; a <= 2; ++a) io.Int({"NullTargetAux", a}, g.NullTargetAux[Slot(a)], 0);
  for (int e = 1; e <= CInput::kElements; ++e) io.Int({"NullTargetVoltage", e}, g.NullTargetVoltage[Slot(e)], 0);
  for (int e = 1; e <= CInput::kElements; ++e) io.Int({"NullTargetCurrent", e}, g.NullTargetCurrent[Slot(e)], 0);
  io.Int("PeakOver", g.PeakOver, 0);
  io.Int("LineFilterAdvance", g.LineFilterAdvance, 0);
  io.Int("LineFilterType", g.LineFilterType, 0);
  io.Int("FreqFilterAdvance", g.FreqFilterAdvance, 0);
  io.Int("RangeLinkage", g.RangeLinkage, 1);
  for (int p = 1; p <= 2; ++p) io.Int({"MtrConfig", p}, g.MtrConfig[Slot(p)], 0);
}

}  // namespace

void CInput::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CInput", true, "", file, section, map, [&](inifields::FieldWriter& io) {
    // The elements write through their own writer; all seven, whatever the
    // instrument's element count.
    for (CInputElement& el : Element) el.EquipmentToFile(eq, file, section, map);
    // Runs after the loop above, so the elements' own writers are finished before the group's keys
    // go through io.
    GroupKeys(io, *this);
  });
}

void CInput::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  // Fills this object's group fields and sends nothing; the instrument parameter is not used, and
  // the Element records are not read by this call. A value that does not fit the instrument shows
  // up later, when a setter called by Save refuses it.
  groups::FromFile("CInput", true, "", file, section, [&](inifields::FieldReader& io) { GroupKeys(io, *this); });
}

}  // namespace qx9600
