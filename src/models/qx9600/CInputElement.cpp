/*
 * Reads and writes the settings of one input element over the instrument's text commands, with the
 * record's fields as the state between calls. A query asks, decodes the reply and stores it. A
 * setter checks its field, sends it and then runs the matching query, so the field ends with what
 * the instrument reports, and related settings are re-read too. Many fields hold a row of a token
 * table or a position in a sorted choice list, which has no meaning without that table or list.
 * Module decides how Terminal is decoded, and Terminal decides how a current range is looked up,
 * so they have to be read in that order.
 */
#include "models/qx9600/CInputElement.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "base/CQxException.h"
#include "instrument/CEquipment.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/RangeLookup.h"
#include "models/common/SettingLimits.h"
#include "models/qx9600/CSyncSource.h"
#include "models/qx9600/GroupCommands.h"

namespace qx9600 {

namespace {

using groups::Arg;
using J = records::InputJumpRecord;
using groupio::Ask;
using groupio::Cmd;
using groupio::RowToken;
using groupio::Send;

[[noreturn]] void FailText(const char* text) { throw CQxException(QString::fromLatin1(text)); }

// A ratio or scaling factor the instrument takes, else a ValueError.
void CheckRatio(const char* setName, const char* field, double value) {
  groups::CheckReal(setName, field, value, models::limits::kRatioLow, models::limits::kRatioHigh);
}
// A level in percent the instrument takes, else a ValueError.
void CheckLevel(const char* setName, const char* field, double value) {
  groups::CheckReal(setName, field, value, models::limits::kLevelPercentLow, models::limits::kLevelPercentHigh);
}

// An element number outside 1 to 7 throws the operation's text.
void CheckSeven(int element, const char* text) {
  // Element numbers count from 1, so 0 and 8 both throw. Code that needs an index from 0 subtracts
  // 1 itself, as the current range lookups do.
  if (element < 1 || element > CInputElement::kMaxElement) FailText(text);
}
// An element number outside 1 to the instrument's element count.
void CheckCount(const CEquipment& eq, int element, const char* text) {
  // The limit here is the connected instrument's own element count, so a number that passes
  // CheckSeven can still be refused, for example 5 on an instrument that reports four elements.
  if (element < 1 || element > eq.GetElementNum(false)) FailText(text);
}

// The token of an on/off switch; a value that is neither has no token.
QString OnOffToken(const char* setName, const char* field, int value) {
  // The value is checked before the token exists, so a state such as 2 throws and the calling
  // setter sends nothing.
  if (value != 0 && value != 1) groups::ThrowValue(setName, QString::fromLatin1(field), QString::number(value));
  return value == 1 ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// A switch the instrument spells "ON"/"OFF" (or 1/0) exactly; a reply that
// names no state fails the query with `failure` and the switch stays.
int AskExactOnOff(CEquipment& eq, int id, const QString& command, const char* failure) {
  const QString text = QString::fromLatin1(failure);
  const QString reply = Ask(eq, id, command, failure);
  // The result is returned and not stored here. When parsing throws, the caller's assignment does
  // not happen, which is how the switch keeps its former state.
  return groups::ParseReply(text, [&] { return groups::ReplyExactOnOff(reply, groups::Around::Kept); });
}

// A real the instrument reported; a reply that is no finite number has no
// place in a sorted choice list, so the query fails.
double FiniteReal(const QString& reply, const char* failure) {
  // The choice lists are std::set<double>, ordered by less-than, and a NaN compares false with
  // everything and would break that order. The range error is turned into the query's own failure
  // text, so the caller reports it like a failed exchange.
  try {
    return groups::ReplyFinite(reply);
  } catch (const groups::ReplyRangeError&) {
    FailText(failure);
  }
  return 0.0;
}

// Set iterators cannot be subtracted, so the distance is walked from the start. The position holds
// for this list in its present state: a value inserted further down moves the later ones up by
// one.
int PositionIn(const std::set<double>& list, std::set<double>::const_iterator at) {
  return static_cast<int>(std::distance(list.begin(), at));
}

// A filter reply: "OFF" exactly is position 0 and 0.0 with the list kept;
// anything else is hertz, added in kilohertz to the fixed choices.
void FilterReply(const QString& reply, const char* failure, const std::set<double>& fixed, std::set<double>& list,
                 int& position, double& value) {
  // The comparison is exact and case-sensitive. Any other text has to parse as a number, and if it
  // does not, FiniteReal throws before the list, position or value has been touched.
  if (reply == QLatin1String("OFF")) {
    position = 0;
    value = 0.0;
    // A list not made yet (a filter that is off from the connection on)
    // starts from the fixed choices, whose first is off: the panel offers
    // them and shows OFF instead of an empty box.
    if (list.empty()) list = fixed;
    return;
  }
  // The value stays in hertz while the list is in kilohertz. With the frequency choices, a reply
  // of 500 stores 500.0 and finds 0.5 at position 3. A reply of 300 inserts 0.3 between 0.2 and
  // 0.5, so it takes position 3 and 0.5 moves to 4.
  value = FiniteReal(reply, failure);
  // Starting again from the fixed choices drops a value added by an earlier reply, so the list
  // holds at most one extra entry. The insert returns the existing entry when the value is already
  // there, and no duplicate appears.
  list = fixed;
  position = PositionIn(list, list.insert(value / 1000.0).first);
}

// A level reply: a non-zero level rebuilds the list around it; 0.0 keeps
// the list and takes 0.0's position in it (none while it is empty).
void LevelReply(double v, const std::set<double>& fixed, std::set<double>& list, int& position, double& value) {
  // Levels go into the list as they are, without a change of unit. With the fixed level choices,
  // 25.0 lands between 10.0 and 50.0 at position 13; a following 0.0 keeps that longer list and
  // selects position 7.
  value = v;
  // A list not made yet (the first read of a connection) starts from the
  // fixed choices, so that 0 has its place in it too.
  if (v != 0.0 || list.empty()) {
    list = fixed;
    position = PositionIn(list, list.insert(v).first);
    return;
  }
  // The place of 0.0 has to be searched for, because the kept list may hold an extra negative
  // level. It is 7 in the fixed choices, but after an inserted -25.0 it is 8.
  const auto at = list.find(0.0);
  if (at != list.end()) position = PositionIn(list, at);
}

// ---- Token tables ---------------------------------------------------------

const groups::Token kTerminalDirect[] = {{"DIR"}, {"SENS"}};
// The same word has a different row in the two terminal tables: "SENS" is row 1 in the direct
// table and row 0 here. A Terminal value therefore means nothing without the Module it was read
// under.
const groups::Token kTerminalSensor[] = {{"SENS"}, {"PROB"}};  // module 531903
// SensorPreset is a row of this table on elements without the current sensor module, and a row of
// kSensorTypes on elements with it.
const groups::Token kShuntPresets[] = {
    {"OTHERS", "Others"}, {"SHUNT20", "Shunt20"}, {"SHUNT10", "Shunt10"}, {"SHUNT5", "Shunt5"}};
// One selectable sensor type: the preset word sent to the instrument, a text for it, and the
// resistance sent after the preset. The resistance is empty for the named types, where it is
// neither sent nor compared.
struct SensorType {
  const char* token;
  const char* text;
  const char* resistance;
};
// The row number is what SensorPreset stores, so the order matters. The last four rows share the
// word "CUST" and differ in their resistance, which is why they have to stay together at the end,
// from kFirstCustomSensor on.
constexpr SensorType kSensorTypes[] = {{"KS65", "KS65", ""},
                                       {"KS250", "KS250", ""},
                                       {"KS1250", "KS1250", ""},
                                       {"KS1250A", "KS1250A", ""},
                                       {"KS2500A", "KS2500A", ""},
                                       {"CUST", "1\u03a9", "1.0E+00"},
                                       {"CUST", "1.5\u03a9", "1.5E+00"},
                                       {"CUST", "5\u03a9", "5.0E+00"},
                                       {"CUST", "10\u03a9", "10.0E+00"}};
constexpr int kSensorTypeRows = 9;
// Rows from this one on need the resistance as well as the preset word. It has to move along when
// a named type is added to or removed from kSensorTypes.
constexpr int kFirstCustomSensor = 5;
// CtPreset is a row of this table. It repeats the named sensor types, but its last row is "OTHERS"
// where kSensorTypes goes on with the custom resistances, so rows from 5 on do not correspond.
const groups::Token kCtPresets[] = {{"KS65"}, {"KS250"}, {"KS1250"}, {"KS1250A"}, {"KS2500A"}, {"OTHERS", "Others"}};
const groups::Token kProbPresets[] = {{"CUST", "Custom"}};
const groups::Token kExSensorDisplay[] = {{"DIR"}, {"MEAS"}};
// SyncSourceFilter is a row of this table, and the first text of the row is what the command
// carries: row 3 sends "400.0E+00". The choices are fixed, so replies add no entries as they do
// for the other filters.
const groups::Token kSyncSourceFilters[] = {{"OFF", "OFF"},
                                            {"100.0E+00", "100Hz"},
                                            {"200.0E+00", "200Hz"},
                                            {"400.0E+00", "400Hz"},
                                            {"800.0E+00", "800Hz"},
                                            {"1.6000E+03", "1.6kHz"},
                                            {"3.2000E+03", "3.2kHz"},
                                            {"6.4000E+03", "6.4kHz"},
                                            {"12.8000E+03", "12.8kHz"},
                                            {"25.6000E+03", "25.6kHz"}};

// Module has to be known before a terminal is decoded or sent, since it selects the table here.
groups::Tokens TerminalTokens(int module) {
  if (module == kModuleCS) return kTerminalSensor;
  return kTerminalDirect;
}

// The shared jump queries, on elements 1 to 7.
const groups::Setting<J>& JumpRow(records::inputelement::JumpRow row) {
  // The settings are built once, on the first call, as copies of the shared ones with the highest
  // index set to this class's element limit; the shared definitions stay as they are. The entries
  // must stand in the order of the JumpRow values, because the row is used directly as the array
  // index.
  static const groups::Setting<J> rows[] = {
      [] {
        groups::Setting<J> s = records::inputelement::JumpSetting(records::inputelement::kVoltageJumpRow);
        s.index.max = CInputElement::kMaxElement;
        return s;
      }(),
      [] {
        groups::Setting<J> s = records::inputelement::JumpSetting(records::inputelement::kCurrentJumpRow);
        s.index.max = CInputElement::kMaxElement;
        return s;
      }(),
      [] {
        groups::Setting<J> s = records::inputelement::JumpSetting(records::inputelement::kExSensorJumpRow);
        s.index.max = CInputElement::kMaxElement;
        return s;
      }()};
  return rows[row];
}

// The command of a jump: "OFF" for -1, else a row with a token. The end
// row has no token: a jump to it (or beyond) throws the "Index Error" text.
QString JumpCommand(const char* tmpl, const char* indexError, const char* field, int row, bool voltage, int element) {
  // Off has to be tested first, as -1 would otherwise fail the range check below. The row count is
  // the first value refused: with N rows, 0 to N-1 have a command and N throws.
  if (row == -1) return Cmd(tmpl, {element, "OFF"});
  const int rows = voltage ? kVoltageRows : kCurrentRows;
  if (row < 0 || row >= rows)
    throw groups::ValueError(QString::fromLatin1(indexError), QString::fromLatin1(field), QString::number(row));
  return Cmd(tmpl, {element, voltage ? VoltageRow(row).command : CurrentRow(row).command});
}

}  // namespace

// Cut-off choices in kilohertz, with 0.0 standing for off at position 0. The set is shared and
// constant; a filter that needs an extra value adds it to its own copy.
const std::set<double>& CInputElement::FrequencyChoices() {
  static const std::set<double> s = {0.0, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0};
  return s;
}
// The frequency choices plus 1000 kHz. The addition sorts last, at position 11, so the positions 0
// to 10 mean the same frequency in both sets.
const std::set<double>& CInputElement::LineChoices() {
  static const std::set<double> s = [] {
    std::set<double> line = FrequencyChoices();
    line.insert(1000.0);
    return line;
  }();
  return s;
}
// These also reach below 0.1 kHz, so positions differ from the frequency choices: 100 Hz, stored
// as 0.1, is position 4 here and position 1 there.
const std::set<double>& CInputElement::HighPassChoices() {
  static const std::set<double> s = {0.0, 0.0001, 0.001, 0.01, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0};
  return s;
}
// The set sorts itself whatever the order written here: -100.0 is position 0, 0.0 is position 7
// and 100.0 is position 14.
const std::set<double>& CInputElement::LevelChoices() {
  static const std::set<double> s = {0.0, -100.0, -50.0, -10.0, -5.0, -1.0, -0.5, -0.1,
                                     0.1, 0.5,    1.0,   5.0,   10.0, 50.0, 100.0};
  return s;
}

// ---- Module, terminal, ranges -------------------------------------------------

int CInputElement::QueryModule(CEquipment& eq, int id) {
  // This has to run before the terminal and sensor queries, because Module selects the terminal
  // table and the sensor branches below.
  CheckSeven(Element, "QueryModule::Element Num Error");
  const char* error = "QueryModule::Error";
  const QString reply = Ask(eq, id, Cmd(":INP:MODU? %d", {Element}), error);
  // A module code is a whole number; a garbled reply keeps the module known.
  Module = groups::ParseReply(QString::fromLatin1(error), [&] { return groups::ReplyNumber(reply); });
  return 0;
}

// Decodes with the table of the module stored now. If Module changes afterwards, Terminal has to
// be read again before it is used for a range.
int CInputElement::QueryTerminal(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryTerminal::Element Num Error");
  const QString reply = Ask(eq, id, Cmd(":INP:CURR:TERM:ELEM%d?", {Element}), "QueryTerminal::Error");
  Terminal = groups::ReplyToken(reply, TerminalTokens(Module));
  return 0;
}

// A new terminal puts other ranges and sensor settings in force, so they are read again here.
// Terminal comes first because the current range lookup takes it as an argument. The sensor
// queries return at once on an element without the sensor module, so they can be called without a
// test.
int CInputElement::SetTerminal(CEquipment& eq, int id) {
  const char* token = RowToken(TerminalTokens(Module), Terminal, "SetTerminal", "Terminal");
  Send(eq, id, Cmd(":INP:CURR:TERM:ELEM%1d %s", {Element, token}), ":INP:CURR:TERM Error");
  QueryTerminal(eq, id);
  QuerySCTType(eq, id);
  QuerySensorProbPreset(eq, id);
  QuerySensorVoltageRate(eq, id);
  // Scaling and the CT ratio are re-read for the sensor module alone, as SetSCTType also does
  // after a change of sensor type.
  if (IsCurrentSensorModule()) {
    QueryScaling(eq, id);
    QueryCtRatio(eq, id);
  }
  QueryCurrentRange(eq, id);
  QueryCurrentRangeAuto(eq, id);
  QueryCurrentEnable(eq, id);
  QueryCurrentJump(eq, id);
  QueryExSensorEnable(eq, id);
  QueryExSensorJump(eq, id);
  return 0;
}

int CInputElement::QueryVoltageRangeAuto(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryVoltageRangeAuto::Element Num Error");
  VoltageRangeAuto = AskExactOnOff(eq, id, Cmd(":INP:VOLT:AUTO:ELEM%1d?", {Element}), "QueryVoltageRangeAuto::Error");
  return 0;
}

// The token is built before the exchange, so an invalid switch value throws with nothing sent.
int CInputElement::SetVoltageRangeAuto(CEquipment& eq, int id) {
  const QString token = OnOffToken("SetVoltageRangeAuto", "VoltageRangeAuto", VoltageRangeAuto);
  Send(eq, id, Cmd(":INP:VOLT:AUTO:ELEM%1d %s", {Element, token}), "SetVoltageRangeAuto::SendData Error");
  return QueryVoltageRangeAuto(eq, id);
}

int CInputElement::QueryCurrentRangeAuto(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryCurrentRangeAuto::Element Num Error");
  CurrentRangeAuto = AskExactOnOff(eq, id, Cmd(":INP:CURR:AUTO:ELEM%1d?", {Element}), "QueryCurrentRangeAuto::Error");
  return 0;
}

int CInputElement::SetCurrentRangeAuto(CEquipment& eq, int id) {
  const QString token = OnOffToken("SetCurrentRangeAuto", "CurrentRangeAuto", CurrentRangeAuto);
  Send(eq, id, Cmd(":INP:CURR:AUTO:ELEM%1d %s", {Element, token}), "SetCurrentRangeAuto::SendData Error");
  return QueryCurrentRangeAuto(eq, id);
}

// Each entry of an enabled-range list names a range the element has (for
// the crest factor the instrument holds): the voltage ranges, the element's
// direct current ranges or its external-sensor ranges. A list naming any
// other has no place on the instrument and is not sent.
void CInputElement::CheckEnableList(const CEquipment& eq, EnableKind kind, const QStringList& list,
                                    const char* setName) const {
  // The element is checked before Element - 1 is used as an index in the range lookup below.
  CheckSeven(Element, "SetEnable::Element Num Error");
  std::vector<RangeEntry> ranges;
  std::vector<int> indexes;
  if (kind == EnableKind::Voltage)
    eq.GetVoltageRangeList(ranges, indexes);
  else
    eq.GetElementCurrentRangeList(Element - 1, ranges, indexes, kind == EnableKind::ExSensor);
  // The name in the error is the setter's name without its first three letters: "SetVoltageEnable"
  // reports the field "VoltageEnable". A setter that calls this therefore has to pass a name that
  // starts with "Set".
  if (!records::EnableListFits(ranges, list))
    groups::ThrowValue(setName, QString::fromLatin1(setName).mid(3), list.join(QLatin1Char(',')));
}

// Enabled-range lists: "ALL" (exactly) is every range, the empty list.
// An empty reply also stands for no restriction: one empty range would be
// sent back as a configuration the instrument refuses.
int CInputElement::QueryVoltageEnable(CEquipment& eq, int id) {
  const QString reply = Ask(eq, id, Cmd(":INP:VOLT:CONF:ELEM%1d?", {Element}), "QueryVoltageEnable Error");
  VoltageEnable = groups::ParseReply(QStringLiteral("QueryVoltageEnable Error"),
                                     [&] { return records::EnableListFromReply(reply); });
  return 0;
}
int CInputElement::SetVoltageEnable(CEquipment& eq, int id) {
  // The list is compared with the ranges before anything is sent, so a refused list leaves the
  // instrument's configuration as it was.
  CheckEnableList(eq, EnableKind::Voltage, VoltageEnable, "SetVoltageEnable");
  Send(eq, id, Cmd(":INP:VOLT:CONF:ELEM%1d %s", {Element, records::EnableListText(VoltageEnable)}),
       "SetVoltageEnable Error");
  return QueryVoltageEnable(eq, id);
}
int CInputElement::QueryCurrentEnable(CEquipment& eq, int id) {
  const QString reply = Ask(eq, id, Cmd(":INP:CURR:CONF:ELEM%1d?", {Element}), "QueryCurrentEnable Error");
  CurrentEnable = groups::ParseReply(QStringLiteral("QueryCurrentEnable Error"),
                                     [&] { return records::EnableListFromReply(reply); });
  return 0;
}
int CInputElement::SetCurrentEnable(CEquipment& eq, int id) {
  CheckEnableList(eq, EnableKind::Current, CurrentEnable, "SetCurrentEnable");
  Send(eq, id, Cmd(":INP:CURR:CONF:ELEM%1d %s", {Element, records::EnableListText(CurrentEnable)}),
       "SetCurrentEnable Error");
  return QueryCurrentEnable(eq, id);
}
int CInputElement::QueryExSensorEnable(CEquipment& eq, int id) {
  // Without the external sensor option nothing is asked, the list keeps its contents and the call
  // still answers 0. That lets SetTerminal call this on an instrument of either kind.
  if (!eq.IsOptionEX()) return 0;
  const QString reply = Ask(eq, id, Cmd(":INP:CURR:EXTS:CONF:ELEM%1d?", {Element}), "QueryExSensorEnable Error");
  ExSensorEnable = groups::ParseReply(QStringLiteral("QueryExSensorEnable Error"),
                                      [&] { return records::EnableListFromReply(reply); });
  return 0;
}
int CInputElement::SetExSensorEnable(CEquipment& eq, int id) {
  if (!eq.IsOptionEX()) return 0;
  CheckEnableList(eq, EnableKind::ExSensor, ExSensorEnable, "SetExSensorEnable");
  Send(eq, id, Cmd(":INP:CURR:EXTS:CONF:ELEM%1d %s", {Element, records::EnableListText(ExSensorEnable)}),
       "SetExSensorEnable Error");
  return QueryExSensorEnable(eq, id);
}

int CInputElement::QueryVoltageRange(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryVoltageRange::Element Num Error");
  const QString reply = Ask(eq, id, Cmd(":INP:VOLT:RANG:ELEM%1d?", {Element}), "QueryVoltageRange::Error");
  // The row is settled in a local first, so a reply that names no range leaves both fields as they
  // were. The value is taken from the table row and not from the reply, which keeps the two in
  // step.
  const int row = groups::ReplyRangeRow(eq.GetVoltageRangeByName(reply));
  VoltageRange = row;
  VoltageRangeValue = static_cast<double>(VoltageRow(row).value);
  return 0;
}

int CInputElement::SetVoltageRange(CEquipment& eq, int id) {
  // The bounds are tested first so that VoltageRow is not called with a row outside the table. A
  // row inside the table is still refused when it does not fit the crest factor held for the
  // instrument.
  if (VoltageRange < 0 || VoltageRange >= kVoltageRows ||
      !models::RangeFitsCrest(VoltageRangeTable(), VoltageRow(VoltageRange), eq.GetCrestFactor()))
    groups::ThrowValue("SetVoltageRange", QStringLiteral("VoltageRange"), QString::number(VoltageRange));
  Send(eq, id, Cmd(":INP:VOLT:RANG:ELEM%1d %s", {Element, VoltageRow(VoltageRange).command}),
       "SetVoltageRange::SendData Error");
  // The auto switch is read back along with the range, so both fields show the instrument's state
  // after the command.
  QueryVoltageRangeAuto(eq, id);
  return QueryVoltageRange(eq, id);
}

// The reply may carry the input's mode word ("EXT,100.0E-03"); the row is
// looked up among the ranges the element's own terminal selects.
int CInputElement::QueryCurrentRange(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryCurrentRange::Element Num Error");
  const QString reply = Ask(eq, id, Cmd(":INP:CURR:RANG:ELEM%1d?", {Element}), "QueryCurrentRange::Error");
  // With "EXT,100.0E-03" the comma is at index 3, the text becomes "100.0E-03" and the value 0.1.
  // A reply without a comma gives -1 and is used whole.
  const qsizetype comma = reply.indexOf(QLatin1Char(','));
  const QString text = comma >= 0 ? reply.mid(comma + 1) : reply;
  bool external = false;
  // Terminal takes part in the lookup, so it has to be current when this runs. Row and value both
  // go to locals first: if either the lookup or the number fails, CurrentRange and
  // CurrentRangeValue keep their old, matching pair.
  const int row = groups::ReplyRangeRow(eq.GetCurrentRangeByName(text, &external, Terminal, Element - 1));
  const double value = groups::ReplyFinite(text);
  CurrentRange = row;
  CurrentRangeValue = value;
  return 0;
}

int CInputElement::SetCurrentRange(CEquipment& eq, int id) {
  // As for the voltage range, the bounds come before the row is read, and the crest factor then
  // limits which rows are accepted.
  if (CurrentRange < 0 || CurrentRange >= kCurrentRows ||
      !models::RangeFitsCrest(CurrentRangeTable(), CurrentRow(CurrentRange), eq.GetCrestFactor()))
    groups::ThrowValue("SetCurrentRange", QStringLiteral("CurrentRange"), QString::number(CurrentRange));
  const QString token = CurrentRow(CurrentRange).command;
  // Terminal row 0 sends the bare range on both kinds of module. Any other row needs a mode word
  // in front: PROB on the current sensor module and EXT elsewhere. QueryCurrentRange strips such a
  // word from the reply.
  const char* tmpl = Terminal == 0             ? ":INP:CURR:RANG:ELEM%1d %s"
                     : IsCurrentSensorModule() ? ":INP:CURR:RANG:ELEM%1d PROB,%s"
                                               : ":INP:CURR:RANG:ELEM%1d EXT,%s";
  Send(eq, id, Cmd(tmpl, {Element, token}), "SetCurrentRange::SendData Error");
  QueryCurrentRangeAuto(eq, id);
  return QueryCurrentRange(eq, id);
}

// The shared query stores its result in this record; the setting passed along supplies the command
// and the permitted element numbers.
int CInputElement::QueryVoltageJump(CEquipment& eq, int id) {
  return groups::Query<J>(groups::Ctx(eq, id), *this, JumpRow(records::inputelement::kVoltageJumpRow), Element);
}
int CInputElement::QueryCurrentJump(CEquipment& eq, int id) {
  return groups::Query<J>(groups::Ctx(eq, id), *this, JumpRow(records::inputelement::kCurrentJumpRow), Element);
}
int CInputElement::QueryExSensorJump(CEquipment& eq, int id) {
  return groups::Query<J>(groups::Ctx(eq, id), *this, JumpRow(records::inputelement::kExSensorJumpRow), Element);
}

// The command text is built before the exchange starts, so a row without a token throws with
// nothing sent. The range is re-read after the jump, so that the two fields are up to date
// together.
int CInputElement::SetVoltageJump(CEquipment& eq, int id) {
  Send(eq, id,
       JumpCommand(":INP:VOLT:POJ:ELEM%1d %s", "SetVoltageJump Index Error", "VoltageJump", VoltageJump, true, Element),
       "SetVoltageJump Error");
  QueryVoltageJump(eq, id);
  return QueryVoltageRange(eq, id);
}
int CInputElement::SetCurrentJump(CEquipment& eq, int id) {
  Send(
      eq, id,
      JumpCommand(":INP:CURR:POJ:ELEM%1d %s", "SetCurrentJump Index Error", "CurrentJump", CurrentJump, false, Element),
      "SetCurrentJump Error");
  QueryCurrentJump(eq, id);
  return QueryCurrentRange(eq, id);
}
int CInputElement::SetExSensorJump(CEquipment& eq, int id) {
  // Without the option the field is not even checked: the call answers 0 and nothing is sent.
  if (!eq.IsOptionEX()) return 0;
  Send(eq, id,
       JumpCommand(":INP:CURR:EXTS:POJ:ELEM%1d %s", "SetExSensorJump Index Error", "ExSensorJump", ExSensorJump, false,
                   Element),
       "SetExSensorJump Error");
  QueryExSensorJump(eq, id);
  return QueryCurrentRange(eq, id);
}

// ---- Sensors and presets ---------------------------------------------------

int CInputElement::QueryCurrentSensorRatio(CEquipment& eq, int id) {
  // CurrentSensorRatio serves two settings. This pair uses it for the sensor ratio and skips the
  // current sensor module; QuerySensorVoltageRate fills the same field for that module. The
  // opposite conditions keep the two from overwriting each other on one element.
  if (IsCurrentSensorModule() || !eq.IsOptionEX()) return 0;
  CheckSeven(Element, "QueryCurrentSensorRatio::Element Num Error");
  CurrentSensorRatio =
      groups::ReplyFinite(Ask(eq, id, Cmd(":INP:CURR:SRAT:ELEM%1d?", {Element}), "QueryCurrentSensorRatio::Error"));
  return 0;
}

int CInputElement::SetCurrentSensorRatio(CEquipment& eq, int id) {
  if (IsCurrentSensorModule() || !eq.IsOptionEX()) return 0;
  CheckRatio("SetScaling", "CurrentSensorRatio", CurrentSensorRatio);
  Send(eq, id, Cmd(":INP:CURR:SRAT:ELEM%1d %.4lf", {Element, CurrentSensorRatio}), "SetScaling::SendData Error");
  return QueryCurrentSensorRatio(eq, id);
}

int CInputElement::QuerySensorPreset(CEquipment& eq, int id) {
  // SensorPreset belongs to QuerySCTType on the current sensor module, where it counts rows of
  // another table, so this query leaves it alone there.
  if (IsCurrentSensorModule()) return 0;
  CheckSeven(Element, "QuerySensorPreset::Element Num Error");
  SensorPreset = groups::ReplyToken(Ask(eq, id, Cmd(":INP:CURR:SPRE:ELEM%1d?", {Element}), "QuerySensorPreset::Error"),
                                    kShuntPresets);
  return 0;
}

int CInputElement::SetSensorPreset(CEquipment& eq, int id) {
  if (IsCurrentSensorModule()) return 0;
  CheckSeven(Element, "SetSensorPreset::Element Num Error");
  const char* token = RowToken(kShuntPresets, SensorPreset, "SetSensorPreset", "SensorPreset");
  Send(eq, id, Cmd(":INP:CURR:SPRE:ELEM%1d %s", {Element, token}), "SetSensorPreset::SendData Error");
  // The preset is followed by the ratio, the terminal and the current range. The terminal has to
  // come before the range, because the range is looked up with it.
  QuerySensorPreset(eq, id);
  QueryCurrentSensorRatio(eq, id);
  QueryTerminal(eq, id);
  return QueryCurrentRange(eq, id);
}

// The command carries no element number, so this is one setting of the instrument, and the record
// just holds a copy of the answer.
int CInputElement::QueryExSensorDisplay(CEquipment& eq, int id) {
  if (!eq.IsOptionEX()) return 0;
  ExSensorDisplay = groups::ReplyToken(
      Ask(eq, id, QStringLiteral(":INP:CURR:EXTS:DISP?"), "QueryExSensorDisplay::Error"), kExSensorDisplay);
  return 0;
}

int CInputElement::QuerySCTType(CEquipment& eq, int id) {
  CheckSeven(Element, "QuerySCTType::Element Num Error");
  if (!IsCurrentSensorModule()) return 0;
  // Preset and resistance are asked separately, and both are needed to tell the custom rows apart.
  // The resistance is asked for named types too, but the search ignores it there.
  const QString preset = Ask(eq, id, Cmd(":INP:CURR:CT:PRES:ELEM%1d?", {Element}), "QuerySCTType Preset::Error");
  SensorPreset = 0;
  const QString resistance = Ask(eq, id, Cmd(":INP:CURR:CT:RES:ELEM%1d?", {Element}), "QuerySCTType Resistance::Error");
  // For "CUST" with "5.0E+00", rows 0 to 4 fail on the word, rows 5 and 6 on the resistance, and
  // row 7 is taken. The resistance is compared as text without regard to case, so another spelling
  // of the same number does not match. When no row matches, SensorPreset stays 0.
  for (int row = 0; row < kSensorTypeRows; ++row) {
    const SensorType& t = kSensorTypes[row];
    if (preset.compare(QLatin1String(t.token), Qt::CaseInsensitive) != 0) continue;
    if (row >= kFirstCustomSensor && resistance.compare(QLatin1String(t.resistance), Qt::CaseInsensitive) != 0)
      continue;
    SensorPreset = row;
    break;
  }
  // The sensor type chooses the element's current range group.
  QueryCurrentEnable(eq, id);
  QueryCurrentJump(eq, id);
  return QueryCurrentRange(eq, id);
}

int CInputElement::SetSCTType(CEquipment& eq, int id) {
  CheckSeven(Element, "SetSCTType::Element Num Error");
  if (!IsCurrentSensorModule()) return 0;
  // The row is checked before the terminal may be switched, so an invalid sensor type changes
  // nothing on the instrument.
  if (SensorPreset < 0 || SensorPreset >= kSensorTypeRows)
    groups::ThrowValue("SetSCTType", QStringLiteral("SensorPreset"), QString::number(SensorPreset));
  // The reference points into the constant table, so the type to send stays the same whatever the
  // following queries store in the record.
  const SensorType& type = kSensorTypes[SensorPreset];
  // On this module a sensor type goes with terminal row 0, "SENS". If the probe terminal is
  // selected, the terminal is switched and read back before the type is sent.
  if (Terminal != 0) {
    Terminal = 0;
    Send(eq, id, Cmd(":INP:CURR:TERM:ELEM%1d %s", {Element, "SENS"}), ":INP:CURR:TERM Error");
    QueryTerminal(eq, id);
  }
  Send(eq, id, Cmd(":INP:CURR:CT:PRES:ELEM%1d %s", {Element, type.token}), "SetSCTType::SendData Error");
  // The four custom rows send the same word, so the resistance has to follow to select one. Row 6
  // sends "CUST" and then "1.5E+00"; row 2 sends "KS1250" alone.
  if (SensorPreset >= kFirstCustomSensor)
    Send(eq, id, Cmd(":INP:CURR:CT:RES:ELEM%1d %s", {Element, type.resistance}), "SetSCTType::SendData Error");
  // This re-reads the enabled ranges, the jump and the current range as well, so they are not
  // repeated here; the probe, scaling and CT settings follow separately.
  QuerySCTType(eq, id);
  QuerySensorProbPreset(eq, id);
  QuerySensorVoltageRate(eq, id);
  QueryScaling(eq, id);
  return QueryCtRatio(eq, id);
}

int CInputElement::QuerySensorVoltageRate(CEquipment& eq, int id) {
  if (!IsCurrentSensorModule()) return 0;
  CheckSeven(Element, "QuerySensorVoltageRate Element Num Error");
  CurrentSensorRatio =
      groups::ReplyFinite(Ask(eq, id, Cmd(":INP:CURR:PROB:RATE:ELEM%1d?", {Element}), "QuerySensorVoltageRate Error"));
  return 0;
}

int CInputElement::SetSensorVoltageRate(CEquipment& eq, int id) {
  // The rate can be set while the probe terminal, row 1, is selected. On terminal row 0 or another
  // module the call answers 0 without sending, and the ratio in the record stays unsent.
  if (!IsCurrentSensorModule() || Terminal != 1) return 0;
  CheckRatio("SetSensorVoltageRate", "CurrentSensorRatio", CurrentSensorRatio);
  Send(eq, id, Cmd(":INP:CURR:PROB:RATE:ELEM%1d %.4lf", {Element, CurrentSensorRatio}), "SetSensorVoltageRate Error");
  QuerySensorProbPreset(eq, id);
  return QuerySensorVoltageRate(eq, id);
}

// The probe has one preset: whatever the reply, the row is 0.
int CInputElement::QuerySensorProbPreset(CEquipment& eq, int id) {
  if (!IsCurrentSensorModule()) return 0;
  CheckSeven(Element, "QuerySensorProbPreset Element Num Error");
  // The answer is discarded, but the question is still asked so that a failed exchange is reported
  // under this query's error text.
  Ask(eq, id, Cmd(":INP:CURR:PROB:PRES:ELEM%1d?", {Element}), "QuerySensorProbPreset Error");
  ProbPreset = 0;
  return 0;
}

int CInputElement::SetSensorProbPreset(CEquipment& eq, int id) {
  if (!IsCurrentSensorModule() || Terminal != 1) return 0;
  const char* token = RowToken(kProbPresets, ProbPreset, "SetSensorProbPreset", "ProbPreset");
  Send(eq, id, Cmd(":INP:CURR:PROB:PRES:ELEM%1d %s", {Element, token}), "SetSensorProbPreset Error");
  QuerySensorProbPreset(eq, id);
  return QuerySensorVoltageRate(eq, id);
}

int CInputElement::QueryCtPreset(CEquipment& eq, int id) {
  // The CT preset is limited to the elements the instrument has, while the CT ratio and scaling
  // queries below accept any number from 1 to 7.
  CheckCount(eq, Element, "QueryCtPreset::Element Num Error");
  CtPreset =
      groups::ReplyToken(Ask(eq, id, Cmd(":INP:SCAL:CTPR:ELEM%1d?", {Element}), "QueryCtPreset::Error"), kCtPresets);
  return 0;
}

int CInputElement::SetCtPreset(CEquipment& eq, int id) {
  CheckCount(eq, Element, "SetCtPreset::Element Num Error");
  const char* token = RowToken(kCtPresets, CtPreset, "SetCtPreset", "CtPreset");
  Send(eq, id, Cmd(":INP:SCAL:CTPR:ELEM%1d %s", {Element, token}), "SetCtPreset::SendData Error");
  // The ratio and the scaling switch are re-read after the preset, so the record shows what the
  // instrument holds for them once the preset is in force.
  QueryCtPreset(eq, id);
  QueryCtRatio(eq, id);
  return QueryScaling(eq, id);
}

// ---- Filters and frequency measurement --------------------------------------

int CInputElement::QueryLineFilter(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryLineFilter::Element Num Error");
  FilterReply(Ask(eq, id, Cmd(":INP:FILT:LINE:ELEM%1d?", {Element}), "QueryLineFilter::Error"),
              "QueryLineFilter::Error", LineChoices(), LineFilterList, LineFilter, LineFilterValue);
  return 0;
}

int CInputElement::SetLineFilter(CEquipment& eq, int id) {
  // A cut-off is a positive frequency.
  if (LineFilter != 0)
    groups::CheckReal("SetLineFilter", "LineFilterValue", LineFilterValue, std::numeric_limits<double>::min(),
                      kCutOffHighest);
  // The position just decides between off and on; the frequency sent is LineFilterValue, in hertz.
  // A caller who picks another list entry has to set the value too: for the 0.5 entry that is
  // 500.0, sent as 5.000000e+02.
  const QString command = LineFilter == 0 ? Cmd(":INP:FILT:LINE:ELEM%1d OFF", {Element})
                                          : Cmd(":INP:FILT:LINE:ELEM%1d %e", {Element, LineFilterValue});
  Send(eq, id, command, "SetLineFilter::SendData Error");
  return QueryLineFilter(eq, id);
}

int CInputElement::QueryFreqFilter(CEquipment& eq, int id) {
  CheckCount(eq, Element, "QueryFreqFilter::Element Num Error");
  FilterReply(Ask(eq, id, Cmd(":INP:FILT:FREQ:ELEM%1d?", {Element}), "QueryFreqFilter::Error"),
              "QueryFreqFilter::Error", FrequencyChoices(), FreqFilterList, FreqFilter, FreqFilterValue);
  return 0;
}

int CInputElement::SetFreqFilter(CEquipment& eq, int id) {
  // The lower limit is the smallest positive normal double, so 0.0 and negative values are refused
  // while the filter is on. With position 0 the value is not looked at and OFF is sent.
  if (FreqFilter != 0)
    groups::CheckReal("SetFreqFilter", "FreqFilterValue", FreqFilterValue, std::numeric_limits<double>::min(),
                      kCutOffHighest);
  const QString command = FreqFilter == 0 ? Cmd(":INP:FILT:FREQ:ELEM%1d OFF", {Element})
                                          : Cmd(":INP:FILT:FREQ:ELEM%1d %e", {Element, FreqFilterValue});
  Send(eq, id, command, "SetFreqFilter::SendData Error");
  return QueryFreqFilter(eq, id);
}

// Stores into the same list, position and value as QueryFreqFilter, though it asks with a
// different command. Whichever of the two ran last determines what those fields hold.
int CInputElement::QueryLPFilter(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryLPFilter::Element Num Error");
  FilterReply(Ask(eq, id, Cmd(":INP:FILT:FREQ:LPF:ELEM%1d?", {Element}), "QueryLPFilter::Error"),
              "QueryLPFilter::Error", FrequencyChoices(), FreqFilterList, FreqFilter, FreqFilterValue);
  return 0;
}

// Here HPFilterIndex is the position and HPFilter the cut-off in hertz, unlike the line and
// frequency filters, where the plain name is the position and the name ending in Value is in
// hertz.
int CInputElement::QueryHPFilter(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryHPFilter::Element Num Error");
  FilterReply(Ask(eq, id, Cmd(":INP:FILT:FREQ:HPF:ELEM%1d?", {Element}), "QueryHPFilter::Error"),
              "QueryHPFilter::Error", HighPassChoices(), HPFilterList, HPFilterIndex, HPFilter);
  return 0;
}

// The normal and harmonic variants each have a list of their own, so a value inserted for one does
// not shift the positions of the other.
int CInputElement::QueryDLFilterNorm(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryDLFilterNorm::Element Num Error");
  FilterReply(Ask(eq, id, Cmd(":INP:FILT:LINE:DLF:NORM:ELEM%1d?", {Element}), "QueryDLFilterNorm::Error"),
              "QueryDLFilterNorm::Error", FrequencyChoices(), DLFilterNormList, DLFilterNormIndex, DLFilterNorm);
  return 0;
}

int CInputElement::QueryDLFilterHarm(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryDLFilterHarm::Element Num Error");
  FilterReply(Ask(eq, id, Cmd(":INP:FILT:LINE:DLF:HARM:ELEM%1d?", {Element}), "QueryDLFilterHarm::Error"),
              "QueryDLFilterHarm::Error", FrequencyChoices(), DLFilterHarmList, DLFilterHarmIndex, DLFilterHarm);
  return 0;
}

int CInputElement::QueryHPFilterFreq2(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryHPFilterFreq2::Element Num Error");
  FilterReply(Ask(eq, id, Cmd(":INP:FREQ2:HPF:ELEM%1d?", {Element}), "QueryHPFilterFreq2::Error"),
              "QueryHPFilterFreq2::Error", HighPassChoices(), HPFilterFreq2List, HPFilterFreq2Index, HPFilterFreq2);
  return 0;
}

int CInputElement::QueryLevelVoltageFreq2(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryLevelVoltageFreq2::Element Num Error");
  const char* failure = "QueryLevelVoltageFreq2::Error";
  // The nested calls run from the inside out: the exchange, then the check for a finite number,
  // then the update of list, position and value. A failure in the first two leaves the record
  // unchanged.
  LevelReply(FiniteReal(Ask(eq, id, Cmd(":INP:FREQ2:LEV:VOLT:ELEM%1d?", {Element}), failure), failure), LevelChoices(),
             LevelVoltageFreq2List, LevelVoltageFreq2Index, LevelVoltageFreq2);
  return 0;
}

int CInputElement::QueryLevelCurrentFreq2(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryLevelCurrentFreq2::Element Num Error");
  const char* failure = "QueryLevelCurrentFreq2::Error";
  LevelReply(FiniteReal(Ask(eq, id, Cmd(":INP:FREQ2:LEV:CURR:ELEM%1d?", {Element}), failure), failure), LevelChoices(),
             LevelCurrentFreq2List, LevelCurrentFreq2Index, LevelCurrentFreq2);
  return 0;
}

int CInputElement::QueryAAFilter(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryLineFilter::Element Num Error");
  AAFilter = AskExactOnOff(eq, id, Cmd(":INP:FILT:LINE:AAF:ELEM%1d?", {Element}), "QueryAAFilter::Error");
  return 0;
}

int CInputElement::QueryFreqFilterA(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryFreqFilterA::Element Num Error");
  SyncSourceFilter = groups::ReplyToken(
      Ask(eq, id, Cmd(":INP:FILT:FAUT:ELEM%1d?", {Element}), "QueryFreqFilterA::Error"), kSyncSourceFilters);
  return 0;
}

// The row is turned back into its token before sending, so a row outside the table fails before
// the exchange.
int CInputElement::SetFreqFilterA(CEquipment& eq, int id) {
  CheckSeven(Element, "SetFreqFilterA::Element Num Error");
  const char* token = RowToken(kSyncSourceFilters, SyncSourceFilter, "SetFreqFilterA", "SyncSourceFilter");
  Send(eq, id, Cmd(":INP:FILT:FAUT:ELEM%1d %s", {Element, token}), "SetFreqFilterA::SendData Error");
  return QueryFreqFilterA(eq, id);
}

// ---- Scaling and synchronization ---------------------------------------------

int CInputElement::QueryScaling(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryScaling::Element Num Error");
  const QString reply = Ask(eq, id, Cmd(":INP:SCAL:STAT:ELEM%1d?", {Element}), "QueryScaling::Error");
  Scaling = groups::ParseReply(QStringLiteral("QueryScaling::Error"), [&] { return groups::ReplySwitch(reply); });
  return 0;
}
int CInputElement::SetScaling(CEquipment& eq, int id) {
  // The word's 0x20 (a CT preset applies) is the program's own: the
  // instrument's switch is its lowest bit, and no other bit has a meaning.
  groups::CheckInt("SetScaling", "Scaling", Scaling & ~0x20, 0, 1);
  // A Scaling of 0x21 passes the check as 1 and sends 1, and 0x20 sends 0, while 0x02 is refused.
  // The query that follows overwrites the whole word, not just its lowest bit.
  Send(eq, id, Cmd(":INP:SCAL:STAT:ELEM%1d %d", {Element, Scaling & 1}), "SetScaling::SendData Error");
  return QueryScaling(eq, id);
}
int CInputElement::QueryPtRatio(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryPtRatio::Element Num Error");
  PtRatio = groups::ReplyFinite(Ask(eq, id, Cmd(":INP:SCAL:PT:ELEM%1d?", {Element}), "QueryPtRatio::Error"));
  return 0;
}
int CInputElement::SetPtRatio(CEquipment& eq, int id) {
  CheckRatio("SetPtRatio", "PtRatio", PtRatio);
  // The command carries four decimals, so 1.23456 goes out as 1.2346. The query afterwards
  // replaces the field with the instrument's number, so the extra digits need not survive.
  Send(eq, id, Cmd(":INP:SCAL:PT:ELEM%1d %.4lf", {Element, PtRatio}), "SetPtRatio::SendData Error");
  return QueryPtRatio(eq, id);
}
int CInputElement::QueryCtRatio(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryCtRatio::Element Num Error");
  CtRatio = groups::ReplyFinite(Ask(eq, id, Cmd(":INP:SCAL:CT:ELEM%1d?", {Element}), "QueryCtRatio::Error"));
  return 0;
}
int CInputElement::SetCtRatio(CEquipment& eq, int id) {
  CheckRatio("SetCtRatio", "CtRatio", CtRatio);
  Send(eq, id, Cmd(":INP:SCAL:CT:ELEM%1d %.4lf", {Element, CtRatio}), "SetCtRatio::SendData Error");
  return QueryCtRatio(eq, id);
}
int CInputElement::QueryScalingFactor(CEquipment& eq, int id) {
  CheckSeven(Element, "QueryScalingFactor::Element Num Error");
  ScalingFactor =
      groups::ReplyFinite(Ask(eq, id, Cmd(":INP:SCAL:SFAC:ELEM%1d?", {Element}), "QueryScalingFactor::Error"));
  return 0;
}
int CInputElement::SetScalingFactor(CEquipment& eq, int id) {
  CheckRatio("SetScalingFactor", "ScalingFactor", ScalingFactor);
  Send(eq, id, Cmd(":INP:SCAL:SFAC:ELEM%1d %.4lf", {Element, ScalingFactor}), "SetScalingFactor::SendData Error");
  return QueryScalingFactor(eq, id);
}

int CInputElement::QuerySynchronize(CEquipment& eq, int id) {
  const QString reply = Ask(eq, id, Cmd(":INP:SYNC:ELEM%1d?", {Element}), "QuerySynchronize::Error");
  // The position counts in the source list obtained for this instrument, and SetSynchronize uses
  // the same list to get the token back. A stored number should therefore not be carried over to
  // an instrument with a different list.
  Synchronize =
      groups::ParseReply(QStringLiteral("QuerySynchronize::Error"), [&] { return SyncSourcesOf(eq).Match(reply); });
  return 0;
}

int CInputElement::SetSynchronize(CEquipment& eq, int id) {
  const QString token = SyncSourcesOf(eq).Token(Synchronize);
  // An empty token means that the number names no source in this instrument's list. It has to be
  // caught here, or the command would go out without its argument.
  if (token.isEmpty())
    groups::ThrowValue("SetSynchronize", QStringLiteral("Synchronize"), QString::number(Synchronize));
  Send(eq, id, Cmd(":INP:SYNC:ELEM%1d %s", {Element, token}), "SetSynchronize::SendData Error");
  return QuerySynchronize(eq, id);
}

int CInputElement::QuerySyncRectifierVoltage(CEquipment& eq, int id) {
  CheckSeven(Element, "QuerySyncRectifierVoltage::Element Num Error");
  VoltageSyncSource =
      AskExactOnOff(eq, id, Cmd(":INP:SYNC:RECT:VOLT:ELEM%1d?", {Element}), "QuerySyncRectifierVoltage::Error");
  return 0;
}
int CInputElement::SetSyncRectifierVoltage(CEquipment& eq, int id) {
  CheckSeven(Element, "SetSyncRectifierVoltage::Element Num Error");
  const QString token = OnOffToken("SetSyncRectifierVoltage", "VoltageSyncSource", VoltageSyncSource);
  Send(eq, id, Cmd(":INP:SYNC:RECT:VOLT:ELEM%1d %s", {Element, token}), "SetSyncRectifierVoltage::SendData Error");
  // The level is read again after the rectifier switch, so that the stored level matches the
  // instrument's state under the new setting. The current variant does the same with its own
  // level.
  QuerySyncRectifierVoltage(eq, id);
  return QuerySyncLevelVoltage(eq, id);
}
int CInputElement::QuerySyncRectifierCurrent(CEquipment& eq, int id) {
  CheckSeven(Element, "QuerySyncRectifierCurrent::Element Num Error");
  CurrentSyncSource =
      AskExactOnOff(eq, id, Cmd(":INP:SYNC:RECT:CURR:ELEM%1d?", {Element}), "QuerySyncRectifierCurrent::Error");
  return 0;
}
int CInputElement::SetSyncRectifierCurrent(CEquipment& eq, int id) {
  CheckSeven(Element, "SetSyncRectifierCurrent::Element Num Error");
  const QString token = OnOffToken("SetSyncRectifierCurrent", "CurrentSyncSource", CurrentSyncSource);
  Send(eq, id, Cmd(":INP:SYNC:RECT:CURR:ELEM%1d %s", {Element, token}), "SetSyncRectifierCurrent::SendData Error");
  QuerySyncRectifierCurrent(eq, id);
  return QuerySyncLevelCurrent(eq, id);
}

namespace {
// The external-sensor rectifier exists only on the QX7300E series' kind.
constexpr int kExtRectifierKind = modelkind::QX7300E;
}  // namespace

int CInputElement::QuerySyncRectifierExtSensor(CEquipment& eq, int id) {
  // The kind is tested before the element number, so on another kind even an invalid Element
  // answers 0 and does not throw. On the right kind the element check still comes before the
  // option test.
  if (eq.GetEquipmentKind() != kExtRectifierKind) return 0;
  CheckSeven(Element, "QuerySyncRectifierExtSensor::Element Num Error");
  if (!eq.IsOptionEX()) return 0;
  SensorSyncSource =
      AskExactOnOff(eq, id, Cmd(":INP:SYNC:RECT:EXTS:ELEM%1d?", {Element}), "QuerySyncRectifierExtSensor::Error");
  return 0;
}
int CInputElement::SetSyncRectifierExtSensor(CEquipment& eq, int id) {
  if (eq.GetEquipmentKind() != kExtRectifierKind) return 0;
  CheckSeven(Element, "SetSyncRectifierExtSensor::Element Num Error");
  if (!eq.IsOptionEX()) return 0;
  const QString token = OnOffToken("SetSyncRectifierExtSensor", "SensorSyncSource", SensorSyncSource);
  Send(eq, id, Cmd(":INP:SYNC:RECT:EXTS:ELEM%1d %s", {Element, token}), "SetSyncRectifierExtSensor::SendData Error");
  return QuerySyncRectifierExtSensor(eq, id);
}

// LevelVoltage is the position in LevelVoltageList, and VoltageSyncSourceLevel is the level itself
// in percent. The setter sends the level, not the position.
int CInputElement::QuerySyncLevelVoltage(CEquipment& eq, int id) {
  CheckSeven(Element, "QuerySyncLevelVoltage::Element Num Error");
  const char* failure = "QuerySyncLevelVoltage::Error";
  LevelReply(FiniteReal(Ask(eq, id, Cmd(":INP:SYNC:LEV:VOLT:ELEM%1d?", {Element}), failure), failure), LevelChoices(),
             LevelVoltageList, LevelVoltage, VoltageSyncSourceLevel);
  return 0;
}
int CInputElement::QuerySyncLevelCurrent(CEquipment& eq, int id) {
  CheckSeven(Element, "QuerySyncLevelCurrent::Element Num Error");
  const char* failure = "QuerySyncLevelCurrent::Error";
  LevelReply(FiniteReal(Ask(eq, id, Cmd(":INP:SYNC:LEV:CURR:ELEM%1d?", {Element}), failure), failure), LevelChoices(),
             LevelCurrentList, LevelCurrent, CurrentSyncSourceLevel);
  return 0;
}

namespace {
// A positive level with more decimals than the command carries survives the
// read-back while the instrument keeps it rounded; any other level is the
// instrument's.
void KeepLevel(double sent, double& level) {
  // A sent 12.34 goes out as 12.3 and comes back as 12.3; both print "12.3", so 12.34 is put back.
  // For a sent -12.34 read back as -12.3, "12.3" differs from "-12.3" and the instrument's value
  // stays. Comparing the printed texts applies the same rounding as the command.
  if (QString::asprintf("%.1f", std::fabs(sent)) == QString::asprintf("%.1f", level)) level = sent;
}
}  // namespace

int CInputElement::SetSyncLevelVoltage(CEquipment& eq, int id) {
  CheckSeven(Element, "SetSyncLevelVoltage::Element Num Error");
  // The level is copied before the exchange because the query overwrites the field, and KeepLevel
  // needs the number that was sent. When KeepLevel restores it, the list and position still belong
  // to the rounded level, so 12.34 is shown at the entry 12.3.
  const double level = VoltageSyncSourceLevel;
  CheckLevel("SetSyncLevelVoltage", "VoltageSyncSourceLevel", level);
  Send(eq, id, Cmd(":INP:SYNC:LEV:VOLT:ELEM%1d %.1f", {Element, level}), "SetSyncLevelVoltage::SendData Error");
  QuerySyncLevelVoltage(eq, id);
  KeepLevel(level, VoltageSyncSourceLevel);
  return 0;
}
int CInputElement::SetSyncLevelCurrent(CEquipment& eq, int id) {
  CheckSeven(Element, "SetSyncLevelCurrent::Element Num Error");
  // The copy is needed for the same reason as in the voltage setter: after the query the field
  // holds the instrument's rounded answer.
  const double level = CurrentSyncSourceLevel;
  CheckLevel("SetSyncLevelCurrent", "CurrentSyncSourceLevel", level);
  Send(eq, id, Cmd(":INP:SYNC:LEV:CURR:ELEM%1d %.1f", {Element, level}), "SetSyncLevelCurrent::SendData Error");
  QuerySyncLevelCurrent(eq, id);
  KeepLevel(level, CurrentSyncSourceLevel);
  return 0;
}
int CInputElement::QuerySyncLevelExtSensor(CEquipment& eq, int id) {
  CheckSeven(Element, "QuerySyncLevelExtSensor::Element Num Error");
  if (!eq.IsOptionEX()) return 0;
  // This level has no choice list or position, so the number is stored directly, without
  // LevelReply.
  SensorSyncSourceLevel =
      groups::ReplyFinite(Ask(eq, id, Cmd(":INP:SYNC:LEV:EXTS:ELEM%1d?", {Element}), "QuerySyncLevelExtSensor::Error"));
  return 0;
}
int CInputElement::SetSyncLevelExtSensor(CEquipment& eq, int id) {
  CheckSeven(Element, "SetSyncLevelExtSensor::Element Num Error");
  // The option alone decides here; unlike the external sensor rectifier, the level does not depend
  // on the instrument's kind.
  if (!eq.IsOptionEX()) return 0;
  const double level = SensorSyncSourceLevel;
  CheckLevel("SetSyncLevelExtSensor", "SensorSyncSourceLevel", level);
  Send(eq, id, Cmd(":INP:SYNC:LEV:EXTS:ELEM%1d %.1f", {Element, level}), "SetSyncLevelExtSensor::SendData Error");
  QuerySyncLevelExtSensor(eq, id);
  KeepLevel(level, SensorSyncSourceLevel);
  return 0;
}

}  // namespace qx9600
