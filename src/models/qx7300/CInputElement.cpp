/*
 * Reads and sets one element's input settings through three carriers: remote commands,
 * settings-file keys and the setup-block image. Commands are described by Setting rows that
 * groups::Query and groups::Set run against the record, with parsers and command formers where a
 * setting needs a table look-up. Ranges, jumps and enable lists are held as table rows or command
 * texts and are checked against the lists the equipment object gives at that moment, so its crest
 * factor must already be current. Load and Save walk the rows in order, while SaveSetup and
 * LoadSetup translate between rows and list positions in the block.
 */
#include "models/qx7300/CInputElement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/IniFields.h"
#include "framework/Numbers.h"
#include "instrument/RangeEntry.h"
#include "models/common/ElementSaveSteps.h"
#include "models/common/GroupOps.h"
#include "models/common/GroupReply.h"
#include "models/common/InputElementRows.h"
#include "models/common/RangeLookup.h"
#include "models/common/SettingLimits.h"
#include "models/common/SetupBlock.h"
#include "models/common/SetupBlockOffsets.h"
#include "models/common/SpecialValues.h"
#include "models/qx7300/BlockLimits.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/Editions.h"
#include "models/qx7300/RangeTables.h"

namespace qx7300 {

namespace {

using J = records::InputJumpRecord;
using groups::Ctx;
using groups::Setting;

// A token's place in these tables is the value the record holds, so reordering or inserting an
// entry changes the meaning of stored files. FreqFilter also goes into the setup block as this
// same position.
const groups::Token kDisplayTokens[] = {{"DIR"}, {"MEAS"}};
const groups::Token kFreqFilterTokens[] = {{"OFF"}, {"100.0E+00"}, {"1.0E+03"}};
// SyncSourceFilter is a position both here and in kFreqFilterAHertz, so the two tables must stay
// entry for entry in step: position 5 is "1.6000E+03" here and 1600 there.
const groups::Token kFreqFilterATokens[] = {{"OFF", "OFF"},
                                            {"100.0E+00", "100Hz"},
                                            {"200.0E+00", "200Hz"},
                                            {"400.0E+00", "400Hz"},
                                            {"800.0E+00", "800Hz"},
                                            {"1.6000E+03", "1.6kHz"},
                                            {"3.2000E+03", "3.2kHz"},
                                            {"6.4000E+03", "6.4kHz"},
                                            {"12.8000E+03", "12.8kHz"},
                                            {"25.6000E+03", "25.6kHz"}};
// The frequencies of the AUTO-rate filter positions as the setup block holds them.
constexpr int kFreqFilterAHertz[] = {0, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600};

// Written as a plain function so that a table row can hold it as its gate; the same test is also
// called directly where more than one command depends on the option.
bool HasEX(const CEquipment& eq) { return eq.IsOptionEX(); }
bool IsER(const CEquipment& eq) { return qx7300::IsQX7300ER(eq.GetEquipmentKind()); }

// Every command carries the entry's element, passed as the walker's index:
// an element outside 1 to 6 throws "X::Element Num Error" before sending.
template <class Rec>
constexpr groups::Index<Rec> kElement{.max = 6, .all = false, .element = true};

// The synchronization sources of an element count n: "U1", "I1", ...,
// "Un", "In", "EXT", "NONE"; the other positions of the 15 have no token.
QString SyncToken(int n, int position) {
  // With n = 3 the positions 0 to 5 are U1, I1, U2, I2, U3, I3, then 6 is EXT, 7 is NONE, and 8
  // upwards give an empty text. EXT and NONE move with the element count, so a stored position
  // means a source only together with n.
  if (position < 0) return {};
  if (position < 2 * n) return QString::asprintf(position % 2 == 0 ? "U%d" : "I%d", position / 2 + 1);
  if (position == 2 * n) return QStringLiteral("EXT");
  if (position == 2 * n + 1) return QStringLiteral("NONE");
  return {};
}

// A range row with a command value (not the table's terminating row, not
// outside the table).
bool VoltageRowValid(int row) { return row >= 0 && row < kVoltageRows && !VoltageRow(row).command.isEmpty(); }
// The bounds are tested before the table is read, so -1 or a wild number from a file does not
// reach the row look-up.
bool CurrentRowValid(int row) { return row >= 0 && row < kCurrentRows && !CurrentRow(row).command.isEmpty(); }

// Takes the complete error text from the caller. It does not return, so callers can use the value
// right after their check without an else branch.
[[noreturn]] void ThrowIndex(const char* text, const char* field, int value) {
  throw groups::ValueError(QString::fromLatin1(text), QString::fromLatin1(field), QString::number(value));
}

// ---- Reply parsers and command formers of the table rows ------------------

// A range reply must name a range of the crest factor (and input) the
// instrument holds: the look-ups answer their first row for a name they
// lack, which would move the record to the lowest range. Such a reply fails
// the query and the record keeps its range.
int VoltageRowNamed(const CEquipment& eq, const QString& reply) {
  // The row's validity must be tested first, because the text comparison after it reads that row's
  // command. Throwing here, before a caller assigns anything, is what leaves the record as it was.
  const int row = eq.GetVoltageRangeByName(reply);
  if (!VoltageRowValid(row) || !models::RangeTextMatches(reply, VoltageRow(row).command))
    throw groups::ReplyRangeError();
  return row;
}

// The kind is 0 for a direct input range and 1 for a sensor range. Elements count from 1 in the
// record and from 0 in the look-up, hence element - 1. The external output is demanded by the call
// but not needed, as the caller already knows the kind.
int CurrentRowNamed(const CEquipment& eq, const QString& reply, int kind, int element) {
  bool external = false;
  const int row = eq.GetCurrentRangeByName(reply, &external, kind, element - 1);
  // Same double check as for the voltage: the row must carry a command, and that command must
  // agree with the reply's text.
  if (!CurrentRowValid(row) || !models::RangeTextMatches(reply, CurrentRow(row).command))
    throw groups::ReplyRangeError();
  return row;
}

// The value is taken from the range table and not from the reply, so the row and its value cannot
// disagree. Both are assigned after the look-up, which may throw.
int ParseVoltageRange(const Ctx& c, CInputElement& r, int, const QString& reply) {
  const int row = VoltageRowNamed(c.eq, reply);
  r.VoltageRange = row;
  r.VoltageRangeValue = static_cast<double>(VoltageRow(row).value);
  return 0;
}

// A row without a command text would produce a command with an empty argument, so it is refused
// before the text is formed.
QString VoltageRangeCommand(const Ctx&, CInputElement& r, int element) {
  if (!VoltageRowValid(r.VoltageRange))
    groups::ThrowValue("SetVoltageRange", QStringLiteral("VoltageRange"), QString::number(r.VoltageRange));
  return groups::FormatCommand(":INP:VOLT:RANG:ELEM%1d %s", {element, VoltageRow(r.VoltageRange).command});
}

// A reply such as "EXT,x" is cut after its first comma and x is looked up; a reply without a comma
// is taken whole. The cut does not set the terminal: the record's own Terminal chooses which
// ranges the name is searched in, so the terminal has to be read before the current range.
int ParseCurrentRange(const Ctx& c, CInputElement& r, int, const QString& reply) {
  const qsizetype comma = reply.indexOf(QLatin1Char(','));
  const QString text = comma >= 0 ? reply.mid(comma + 1) : reply;
  const int row = CurrentRowNamed(c.eq, text, r.Terminal, r.Element);
  // The number is converted before either field is assigned, so a reply that fails at this step
  // leaves the old row and the old value together.
  const double value = groups::ReplyFinite(text);
  r.CurrentRange = row;
  r.CurrentRangeValue = value;
  return 0;
}

// Terminal decides the form of the command: 0 sends the bare range and another value puts "EXT,"
// before it. The record's terminal should therefore be the one the row was chosen for.
QString CurrentRangeCommand(const Ctx&, CInputElement& r, int element) {
  if (!CurrentRowValid(r.CurrentRange))
    groups::ThrowValue("SetCurrentRange", QStringLiteral("CurrentRange"), QString::number(r.CurrentRange));
  return groups::FormatCommand(r.Terminal == 0 ? ":INP:CURR:RANG:ELEM%1d %s" : ":INP:CURR:RANG:ELEM%1d EXT,%s",
                               {element, CurrentRow(r.CurrentRange).command});
}

// The terminal is a position in kElementTerminals. A position with no token there is refused with
// the offending number in the error, and no command is formed.
QString TerminalCommand(const Ctx&, CInputElement& r, int element) {
  const char* token = groups::TokenAt(models::kElementTerminals, r.Terminal);
  if (token == nullptr) ThrowIndex("SetTerminal::Parameter Error", "Terminal", r.Terminal);
  return groups::FormatCommand(":INP:CURR:TERM:ELEM%1d %s", {element, token});
}

// The settings that follow the terminal, read back after it changed.
void AfterTerminal(const Ctx& c, CInputElement& r, int) {
  // The type itself is not used here. The call matters because it throws for a terminal other than
  // 0 or 1, which stops the read-backs below before the current range is looked up with that
  // terminal as its kind.
  r.GetCurrentType(c.eq);
  r.QueryCurrentRange(c.eq, c.id);
  r.QueryCurrentRangeAuto(c.eq, c.id);
  r.QueryCurrentEnable(c.eq, c.id);
  r.QueryCurrentJump(c.eq, c.id);
  r.QueryExSensorEnable(c.eq, c.id);
  r.QueryExSensorJump(c.eq, c.id);
}

// The member pointer is a template argument, so the three enable rows share one parser and each
// instance is still a plain function that a row can hold.
template <QStringList CInputElement::*List>
int ParseEnable(const Ctx&, CInputElement& r, int, const QString& reply) {
  r.*List = records::EnableListFromReply(reply);
  return 0;
}

// The ranges an element can use at present, in the order the equipment object lists them.
// Setup-block positions count along these lists, so their order matters as much as their content.
struct Lists {
  std::vector<RangeEntry> voltage, direct, sensor;
};

// Built afresh on each call, so a changed crest factor is followed without a cache to refresh. The
// voltage list is the same for the six elements, while the current lists take the element counted
// from 0. The indexes vector is an output the calls demand; it is overwritten and dropped.
Lists ListsOf(const CEquipment& eq, int element) {
  Lists l;
  std::vector<int> indexes;
  eq.GetVoltageRangeList(l.voltage, indexes);
  eq.GetElementCurrentRangeList(element - 1, l.direct, indexes, false);
  eq.GetElementCurrentRangeList(element - 1, l.sensor, indexes, true);
  return l;
}

// The set of an enable list: each entry a range the element has (for the
// crest factor the instrument holds), else the set's "::Parameter Error".
template <QStringList CInputElement::*List>
QString EnableCommand(const char* tmpl, const char* setName, const Ctx& c, CInputElement& r, int element) {
  // The list to check against follows from which member the template was given: voltage, direct
  // current, or otherwise the sensor ranges. A further enable list would fall into the last case
  // unless it gets its own branch.
  const Lists lists = ListsOf(c.eq, element);
  const std::vector<RangeEntry>& list = List == &CInputElement::VoltageEnable   ? lists.voltage
                                        : List == &CInputElement::CurrentEnable ? lists.direct
                                                                                : lists.sensor;
  // The field name in the error is the set's name without its first three letters:
  // "SetVoltageEnable" gives "VoltageEnable". A setName passed here must therefore begin with
  // "Set".
  if (!records::EnableListFits(list, r.*List))
    groups::ThrowValue(setName, QString::fromLatin1(setName).mid(3), (r.*List).join(QLatin1Char(',')));
  return groups::FormatCommand(tmpl, {element, records::EnableListText(r.*List)});
}

// The position (from 1) of a range row in a list; 0 when it is not there.
int PositionOf(const std::vector<RangeEntry>& list, int row) {
  // Counting from 1 leaves 0 free, both as "not found" here and as "off" in a block's jump word.
  // With list rows 4, 5, 6, row 5 gives 2 and row 9 gives 0. The argument is a row of the range
  // table, not a place in the list.
  for (std::size_t k = 0; k < list.size(); ++k)
    if (list[k].row == row) return static_cast<int>(k) + 1;
  return 0;
}

// A jump is off or a range of the list the instrument's crest factor and
// the element's module give (the sensor jump: the sensor ranges). A row of
// the other crest factor's list, or a number from a file, is no range the
// instrument would jump to: it is not sent, and the instrument keeps its
// own jump, as the setup block does.
enum class JumpList { Voltage, Direct, Sensor };
// Voltage and current rows come from different tables, so kind selects the validity test, the list
// and the command text together. Mixing them would send the text of an unrelated range.
QString JumpCommand(const Ctx& c, const char* tmpl, const char* indexError, const char* field, int row, JumpList kind,
                    int element) {
  // -1 is the record's code for an off jump. It has to be handled before the validity test, which
  // would refuse it as a row outside the table.
  if (row == -1) return groups::FormatCommand(tmpl, {element, "OFF"});
  const bool voltage = kind == JumpList::Voltage;
  // This test covers rows that do not exist in the table at all, and it spares building the lists
  // for them.
  if (!(voltage ? VoltageRowValid(row) : CurrentRowValid(row))) ThrowIndex(indexError, field, row);
  const Lists lists = ListsOf(c.eq, element);
  const std::vector<RangeEntry>& list = voltage                    ? lists.voltage
                                        : kind == JumpList::Direct ? lists.direct
                                                                   : lists.sensor;
  // A row can exist in the table and still belong to another crest factor or module, so being
  // present in the element's current list is a separate condition.
  if (PositionOf(list, row) == 0) ThrowIndex(indexError, field, row);
  return groups::FormatCommand(tmpl, {element, voltage ? VoltageRow(row).command : CurrentRow(row).command});
}

// A jump reply: "0" or "OFF" is off, any other a range of the element's
// lists; a reply that names none fails the query and the jump stays.
template <int J::*Field, int Kind>
int ParseJump(const Ctx& c, J& r, int, const QString& reply) {
  // Kind below 0 looks the reply up as a voltage range; 0 and 1 are handed on as the direct and
  // sensor kinds. A failed look-up throws before the assignment, so the former jump stays in the
  // field.
  if (reply == QLatin1String("0") || reply == QLatin1String("OFF")) {
    r.*Field = -1;
  } else {
    r.*Field = Kind < 0 ? VoltageRowNamed(c.eq, reply) : CurrentRowNamed(c.eq, reply, Kind, r.Element);
  }
  return 0;
}

// LineFilter is a place in LineFilterChoices, which holds cut-offs in kHz, while LineFilterValue
// holds the same cut-off in Hz. "OFF" sets both to zero and leaves the choices as they are.
int ParseLineFilter(const Ctx&, CInputElement& r, int, const QString& reply) {
  if (reply == QLatin1String("OFF")) {
    r.LineFilter = 0;
    r.LineFilterValue = 0.0;
    return 0;
  }
  // Starting again from the standard choices drops a non-standard value that an earlier reply had
  // inserted, which would otherwise shift the positions.
  r.LineFilterChoices = records::StandardLineFilterChoices();
  r.LineFilterValue = groups::ReplyFinite(reply);
  // The insert finds the value if it is already a choice and adds it if not, and returns its place
  // either way. A reply of 550 Hz is stored as 0.55; the distance from the start then becomes
  // LineFilter.
  const auto at = r.LineFilterChoices.insert(r.LineFilterValue / 1000.0).first;
  r.LineFilter = static_cast<int>(std::distance(r.LineFilterChoices.begin(), at));
  return 0;
}

// The line filter's cut-offs the instrument takes, in Hz: 100 Hz to 1 MHz.
constexpr double kLineCutOffLow = 100.0;
// These two limits serve both the command and SaveSetup, so a cut-off refused on one way is
// refused on the other.
constexpr double kLineCutOffHigh = 1e6;

// The off state is tested first because it goes with a value of 0.0, which the check against the
// 100 Hz limit would refuse.
QString LineFilterCommand(const Ctx&, CInputElement& r, int element) {
  if (r.LineFilter == 0) return groups::FormatCommand(":INP:FILT:LINE:ELEM%1d OFF", {element});
  groups::CheckReal("SetLineFilter", "LineFilterValue", r.LineFilterValue, kLineCutOffLow, kLineCutOffHigh);
  return groups::FormatCommand(":INP:FILT:LINE:ELEM%1d %e", {element, r.LineFilterValue});
}

// The sampling setting is read again after the line filter is set, so that the record follows the
// instrument. It belongs to the model class and not to the element, hence the cast; another kind
// of equipment object is passed over.
void AfterElementLineFilter(const Ctx& c, CInputElement&, int) {
  if (auto* model = dynamic_cast<CEqQX7300*>(&c.eq)) model->MeasureCalc.QuerySampling(c.eq, c.id);
}

// The names depend on how many elements the instrument has, so they are generated for its count
// and compared without regard to case. Empty tokens are skipped, or an empty reply would match the
// first unused position.
int ParseSynchronize(const Ctx& c, CInputElement& r, int, const QString& reply) {
  const int n = c.eq.GetElementNum(false);
  for (int k = 0; k < 15; ++k) {
    const QString token = SyncToken(n, k);
    if (!token.isEmpty() && reply.compare(token, Qt::CaseInsensitive) == 0) {
      r.Synchronize = k;
      return 0;
    }
  }
  // A source of no list (an element the instrument lacks) names no entry:
  // the query fails and the element keeps its source.
  const int k = groups::UnmatchedPosition(reply, 15);
  // The fallback position is accepted when it has a token for this element count. Throwing before
  // the assignment keeps the former source.
  if (SyncToken(n, k).isEmpty()) throw groups::ReplyRangeError();
  r.Synchronize = k;
  return 0;
}

// The position is checked against this instrument's own count. EXT is 12 on six elements; on three
// elements 12 has no token, since EXT is 6 there, and the set is refused.
QString SynchronizeCommand(const Ctx& c, CInputElement& r, int element) {
  const QString token = SyncToken(c.eq.GetElementNum(false), r.Synchronize);
  if (token.isEmpty())
    groups::ThrowValue("SetSynchronize", QStringLiteral("Synchronize"), QString::number(r.Synchronize));
  return groups::FormatCommand(":INP:SYNC:ELEM%1d %s", {element, token});
}

// ---- The table ------------------------------------------------------------

const Setting<CInputElement> kModule{
    .queryName = "QueryModule",
    .query = ":INP:MODU? %d",
    .fields = {groups::IntField<CInputElement>(groups::Member<&CInputElement::Module>)},
    .index = kElement<CInputElement>};

// The terminal row the other families share; an unknown terminal is
// refused with this family's own text, and a change re-reads what follows
// the terminal.
const Setting<CInputElement> kTerminal = [] {
  // The shared row is copied and two of its steps are replaced, so the query and its parser stay
  // those of the other families and their row is not altered.
  auto row = models::SharedTerminalRow<CInputElement>(kElement<CInputElement>);
  row.command = TerminalCommand;
  row.after = AfterTerminal;
  return row;
}();

// Uses a parser and a command former because the record holds a table row, which has to be turned
// into a range text and back. The after step reads the auto state, so that the record shows what
// the instrument holds once a range has been set.
const Setting<CInputElement> kVoltageRange{
    .queryName = "QueryVoltageRange",
    .setName = "SetVoltageRange",
    .query = ":INP:VOLT:RANG:ELEM%1d?",
    .index = kElement<CInputElement>,
    .parse = ParseVoltageRange,
    .command = VoltageRangeCommand,
    .after = [](const Ctx& c, CInputElement& r, int) { r.QueryVoltageRangeAuto(c.eq, c.id); }};

const Setting<CInputElement> kVoltageRangeAuto{
    .queryName = "QueryVoltageRangeAuto",
    .setName = "SetVoltageRangeAuto",
    .query = ":INP:VOLT:AUTO:ELEM%1d?",
    .set = ":INP:VOLT:AUTO:ELEM%1d %s",
    .fields = {groups::OnOffField<CInputElement>(groups::Member<&CInputElement::VoltageRangeAuto>)},
    .index = kElement<CInputElement>,
    .parse = groups::ParseExactOnOff<&CInputElement::VoltageRangeAuto, groups::Around::Kept>};

// An entry of this list must be a range command text of the element, not a row number. The command
// former compares the whole list with the present ranges before it builds one command for it.
const Setting<CInputElement> kVoltageEnable{.queryName = "QueryVoltageEnable",
                                            .setName = "SetVoltageEnable",
                                            .query = ":INP:VOLT:CONF:ELEM%1d?",
                                            .index = kElement<CInputElement>,
                                            .setError = " Error",
                                            .queryError = " Error",
                                            .parse = ParseEnable<&CInputElement::VoltageEnable>,
                                            .command = [](const Ctx& c, CInputElement& r, int e) {
                                              return EnableCommand<&CInputElement::VoltageEnable>(
                                                  ":INP:VOLT:CONF:ELEM%1d %s", "SetVoltageEnable", c, r, e);
                                            }};

// A shared jump row with this model's reply reader and set command (its
// range tables).
Setting<J> WithCommand(Setting<J> row, int (*parse)(const Ctx&, J&, int, const QString&),
                       QString (*command)(const Ctx&, J&, int)) {
  // The row comes in by value, so the replacements affect this copy and the shared row stays as it
  // is for its other users.
  row.parse = parse;
  row.command = command;
  return row;
}

// The parser's kind and the command's JumpList must name the same ranges: -1 goes with Voltage, 0
// with Direct and 1 with Sensor. If they differed, a jump read from the instrument would be
// refused when sent back.
const Setting<J> kVoltageJump = WithCommand(
    records::inputelement::JumpSetting(records::inputelement::kVoltageJumpRow), ParseJump<&J::VoltageJump, -1>,
    [](const Ctx& c, J& r, int e) {
      return JumpCommand(c, ":INP:VOLT:POJ:ELEM%1d %s", "SetVoltageJump Index Error", "VoltageJump", r.VoltageJump,
                         JumpList::Voltage, e);
    });

// Unlike the voltage range, this row depends on a second field: both its parser and its command
// read Terminal. The terminal therefore has to be in place before the row is queried or set.
const Setting<CInputElement> kCurrentRange{
    .queryName = "QueryCurrentRange",
    .setName = "SetCurrentRange",
    .query = ":INP:CURR:RANG:ELEM%1d?",
    .index = kElement<CInputElement>,
    .parse = ParseCurrentRange,
    .command = CurrentRangeCommand,
    .after = [](const Ctx& c, CInputElement& r, int) { r.QueryCurrentRangeAuto(c.eq, c.id); }};

const Setting<CInputElement> kCurrentRangeAuto{
    .queryName = "QueryCurrentRangeAuto",
    .setName = "SetCurrentRangeAuto",
    .query = ":INP:CURR:AUTO:ELEM%1d?",
    .set = ":INP:CURR:AUTO:ELEM%1d %s",
    .fields = {groups::OnOffField<CInputElement>(groups::Member<&CInputElement::CurrentRangeAuto>)},
    .index = kElement<CInputElement>,
    .parse = groups::ParseExactOnOff<&CInputElement::CurrentRangeAuto, groups::Around::Kept>};

const Setting<CInputElement> kCurrentEnable{.queryName = "QueryCurrentEnable",
                                            .setName = "SetCurrentEnable",
                                            .query = ":INP:CURR:CONF:ELEM%1d?",
                                            .index = kElement<CInputElement>,
                                            .setError = " Error",
                                            .queryError = " Error",
                                            .parse = ParseEnable<&CInputElement::CurrentEnable>,
                                            .command = [](const Ctx& c, CInputElement& r, int e) {
                                              return EnableCommand<&CInputElement::CurrentEnable>(
                                                  ":INP:CURR:CONF:ELEM%1d %s", "SetCurrentEnable", c, r, e);
                                            }};

// Kind 0 and JumpList::Direct keep this jump on the direct input ranges whatever the terminal is,
// as the sensor ranges have a jump of their own.
const Setting<J> kCurrentJump = WithCommand(
    records::inputelement::JumpSetting(records::inputelement::kCurrentJumpRow), ParseJump<&J::CurrentJump, 0>,
    [](const Ctx& c, J& r, int e) {
      return JumpCommand(c, ":INP:CURR:POJ:ELEM%1d %s", "SetCurrentJump Index Error", "CurrentJump", r.CurrentJump,
                         JumpList::Direct, e);
    });

const Setting<CInputElement> kExSensorEnable{.queryName = "QueryExSensorEnable",
                                             .setName = "SetExSensorEnable",
                                             .query = ":INP:CURR:EXTS:CONF:ELEM%1d?",
                                             .index = kElement<CInputElement>,
                                             .gate = HasEX,
                                             .setError = " Error",
                                             .queryError = " Error",
                                             .parse = ParseEnable<&CInputElement::ExSensorEnable>,
                                             .command = [](const Ctx& c, CInputElement& r, int e) {
                                               return EnableCommand<&CInputElement::ExSensorEnable>(
                                                   ":INP:CURR:EXTS:CONF:ELEM%1d %s", "SetExSensorEnable", c, r, e);
                                             }};

// Looks names up with kind 1 and checks rows against the sensor list. SetExSensorJump tests the EX
// option itself before it uses this row, because a second read-back there depends on the option
// too.
const Setting<J> kExSensorJump = WithCommand(
    records::inputelement::JumpSetting(records::inputelement::kExSensorJumpRow), ParseJump<&J::ExSensorJump, 1>,
    [](const Ctx& c, J& r, int e) {
      return JumpCommand(c, ":INP:CURR:EXTS:POJ:ELEM%1d %s", "SetExSensorJump Index Error", "ExSensorJump",
                         r.ExSensorJump, JumpList::Sensor, e);
    });

// Four decimals go out, which matches the setup block, where the ratio is held times 10000: 1.5 is
// sent as 1.5000 and stored there as 15000.
const Setting<CInputElement> kCurrentSensorRatio{
    .queryName = "QueryCurrentSensorRatio",
    .setName = "SetScaling",  // its send failure reads "SetScaling::SendData Error"
    .query = ":INP:CURR:SRAT:ELEM%1d?",
    .set = ":INP:CURR:SRAT:ELEM%1d %.4f",
    .fields = {groups::Limited(
        groups::RealField<CInputElement>(groups::Member<&CInputElement::CurrentSensorRatio>, "CurrentSensorRatio"),
        models::limits::kRatioLow, models::limits::kRatioHigh)},
    .index = kElement<CInputElement>,
    .gate = HasEX};

// The command has no element in it, so the row has no index and is queried without one. The
// setting is common to the instrument and each element entry keeps its own copy.
const Setting<CInputElement> kExSensorDisplay{
    .queryName = "QueryExSensorDisplay",
    .query = ":INP:CURR:EXTS:DISP?",
    .fields = {groups::ChoiceField<CInputElement>(groups::Member<&CInputElement::ExSensorDisplay>, kDisplayTokens)},
    .gate = HasEX};

const Setting<CInputElement> kElementLineFilter{.queryName = "QueryLineFilter",
                                                .setName = "SetLineFilter",
                                                .query = ":INP:FILT:LINE:ELEM%1d?",
                                                .index = kElement<CInputElement>,
                                                .parse = ParseLineFilter,
                                                .command = LineFilterCommand,
                                                .after = AfterElementLineFilter};

const Setting<CInputElement> kFreqFilter{
    .queryName = "QueryFreqFilter",
    .setName = "SetFreqFilter",
    .query = ":INP:FILT:FREQ:ELEM%1d?",
    .set = ":INP:FILT:FREQ:ELEM%1d %s",
    .fields = {groups::ChoiceField<CInputElement>(groups::Member<&CInputElement::FreqFilter>, kFreqFilterTokens,
                                                  "FreqFilter")},
    .index = kElement<CInputElement>};

// The value lives in SyncSourceFilter, not in FreqFilter: the two filters have different tables
// and a position in one is meaningless in the other. Save picks this row in place of kFreqFilter
// when the update rate is automatic.
const Setting<CInputElement> kFreqFilterA{
    .queryName = "QueryFreqFilterA",
    .setName = "SetFreqFilterA",
    .query = ":INP:FILT:FAUT:ELEM%1d?",
    .set = ":INP:FILT:FAUT:ELEM%1d %s",
    .fields = {groups::ChoiceField<CInputElement>(groups::Member<&CInputElement::SyncSourceFilter>, kFreqFilterATokens,
                                                  "SyncSourceFilter")},
    .index = kElement<CInputElement>,
    .gate = IsER};

const Setting<CInputElement> kScaling{
    .queryName = "QueryScaling",
    .setName = "SetScaling",
    .query = ":INP:SCAL:STAT:ELEM%1d?",
    .set = ":INP:SCAL:STAT:ELEM%1d %d",
    .fields = {groups::SwitchField<CInputElement>(groups::Member<&CInputElement::Scaling>)},
    .index = kElement<CInputElement>};

// Since the field is a template argument, the accessor lambda needs no capture. The limits are the
// same ones the setup block is checked against, so a ratio refused as a command is also left out
// of the block.
template <double CInputElement::*Field>
Setting<CInputElement> Ratio(const char* queryName, const char* setName, const char* query, const char* set) {
  return {.queryName = queryName,
          .setName = setName,
          .query = query,
          .set = set,
          .fields = {groups::Limited(
              groups::RealField<CInputElement>([](CInputElement& r, int) -> double& { return r.*Field; }, "Ratio"),
              models::limits::kRatioLow, models::limits::kRatioHigh)},
          .index = kElement<CInputElement>};
}

const Setting<CInputElement> kPtRatio =
    Ratio<&CInputElement::PtRatio>("QueryPtRatio", "SetPtRatio", ":INP:SCAL:PT:ELEM%1d?", ":INP:SCAL:PT:ELEM%1d %.4f");
const Setting<CInputElement> kCtRatio =
    Ratio<&CInputElement::CtRatio>("QueryCtRatio", "SetCtRatio", ":INP:SCAL:CT:ELEM%1d?", ":INP:SCAL:CT:ELEM%1d %.4f");
const Setting<CInputElement> kScalingFactor = Ratio<&CInputElement::ScalingFactor>(
    "QueryScalingFactor", "SetScalingFactor", ":INP:SCAL:SFAC:ELEM%1d?", ":INP:SCAL:SFAC:ELEM%1d %.4f");

const Setting<CInputElement> kElementSynchronize{.queryName = "QuerySynchronize",
                                                 .setName = "SetSynchronize",
                                                 .query = ":INP:SYNC:ELEM%1d?",
                                                 .index = kElement<CInputElement>,
                                                 .parse = ParseSynchronize,
                                                 .command = SynchronizeCommand};

// The rectifiers: the set reads the rectifier, then the level of its kind back.
template <int CInputElement::*Field>
Setting<CInputElement> Rectifier(const char* queryName, const char* setName, const char* query, const char* set,
                                 void (*after)(const Ctx&, CInputElement&, int), bool (*gate)(const CEquipment&)) {
  return {.queryName = queryName,
          .setName = setName,
          .query = query,
          .set = set,
          .fields = {groups::OnOffField<CInputElement>([](CInputElement& r, int) -> int& { return r.*Field; })},
          .index = kElement<CInputElement>,
          .gate = gate,
          .parse = groups::ParseExactOnOff<Field, groups::Around::Kept>,
          .after = after};
}

// The level read back goes into SyncLevelVoltage, the level in effect. VoltageSyncSourceLevel, the
// one written to files and blocks, is not changed by this step.
const Setting<CInputElement> kRectifierVoltage = Rectifier<&CInputElement::VoltageSyncSource>(
    "QuerySyncRectifierVoltage", "SetSyncRectifierVoltage", ":INP:SYNC:RECT:VOLT:ELEM%1d?",
    ":INP:SYNC:RECT:VOLT:ELEM%1d %s", [](const Ctx& c, CInputElement& r, int) { r.QuerySyncLevelVoltage(c.eq, c.id); },
    IsER);
const Setting<CInputElement> kRectifierCurrent = Rectifier<&CInputElement::CurrentSyncSource>(
    "QuerySyncRectifierCurrent", "SetSyncRectifierCurrent", ":INP:SYNC:RECT:CURR:ELEM%1d?",
    ":INP:SYNC:RECT:CURR:ELEM%1d %s", [](const Ctx& c, CInputElement& r, int) { r.QuerySyncLevelCurrent(c.eq, c.id); },
    IsER);
// The external sensor's gates come before and after the element check (ExSensorGate).
const Setting<CInputElement> kRectifierExtSensor = Rectifier<&CInputElement::SensorSyncSource>(
    "QuerySyncRectifierExtSensor", "SetSyncRectifierExtSensor", ":INP:SYNC:RECT:EXTS:ELEM%1d?",
    ":INP:SYNC:RECT:EXTS:ELEM%1d %s",
    [](const Ctx& c, CInputElement& r, int) { r.QuerySyncLevelExtSensor(c.eq, c.id); }, nullptr);

// One decimal is sent, which matches the block's tenths: a level of 12.5 goes out as 12.5 and is
// stored there as 125. A row built with a null gate relies on its callers to run ExSensorGate
// first.
template <double CInputElement::*Field>
Setting<CInputElement> Level(const char* queryName, const char* setName, const char* query, const char* set,
                             bool (*gate)(const CEquipment&)) {
  return {.queryName = queryName,
          .setName = setName,
          .query = query,
          .set = set,
          .fields = {groups::Limited(
              groups::RealField<CInputElement>([](CInputElement& r, int) -> double& { return r.*Field; }, "Level"),
              models::limits::kLevelPercentLow, models::limits::kLevelPercentHigh)},
          .index = kElement<CInputElement>,
          .gate = gate};
}

const Setting<CInputElement> kLevelVoltage =
    Level<&CInputElement::SyncLevelVoltage>("QuerySyncLevelVoltage", "SetSyncLevelVoltage",
                                            ":INP:SYNC:LEV:VOLT:ELEM%1d?", ":INP:SYNC:LEV:VOLT:ELEM%1d %.1f", IsER);
const Setting<CInputElement> kLevelCurrent =
    Level<&CInputElement::SyncLevelCurrent>("QuerySyncLevelCurrent", "SetSyncLevelCurrent",
                                            ":INP:SYNC:LEV:CURR:ELEM%1d?", ":INP:SYNC:LEV:CURR:ELEM%1d %.1f", IsER);
const Setting<CInputElement> kLevelExtSensor = Level<&CInputElement::SyncLevelExtSensor>(
    "QuerySyncLevelExtSensor", "SetSyncLevelExtSensor", ":INP:SYNC:LEV:EXTS:ELEM%1d?",
    ":INP:SYNC:LEV:EXTS:ELEM%1d %.1f", nullptr);

// The external sensor's synchronization settings: the kind gate, then the
// element check, then the EX option. False: nothing is to be sent.
bool ExSensorGate(const CEquipment& eq, const char* name, int element) {
  // The kind is tested before the element, so on another kind of instrument even a wrong element
  // number ends quietly with nothing sent and no error.
  if (!IsER(eq)) return false;
  // The unsigned cast lets one comparison cover both ends: element 0 becomes a very large number
  // and element 7 becomes 6, and both throw.
  if (static_cast<unsigned>(element - 1) >= 6u) groups::Throw(name, "::Element Num Error");
  return HasEX(eq);
}

// A level set: sends the level in effect, reads it back, and files the value
// sent.
int SetLevel(const Ctx& c, CInputElement& r, const Setting<CInputElement>& s, double CInputElement::*level,
             double CInputElement::*filed) {
  // A row that has its own gate is judged by that; a row with none belongs to the external sensor
  // and goes through ExSensorGate, which may also throw.
  if (s.gate != nullptr ? !s.gate(c.eq) : !ExSensorGate(c.eq, s.setName, r.Element)) return 0;
  // The value must be saved before the set, because the read-back writes into the same field. If
  // 12.5 is sent and 12.0 comes back, the level in effect becomes 12.0 and the filed level 12.5.
  // If the set throws, the filed level is not touched.
  const double sent = r.*level;
  groups::Set(c, r, s, r.Element);
  r.*filed = sent;
  return 0;
}

// Ties each row to its pair of fields, the level in effect and the filed level. Kind 0 is the
// voltage, 1 the current, and another value the external sensor.
int SetLevelOf(const Ctx& c, CInputElement& r, int kind) {
  switch (kind) {
    case 0:
      return SetLevel(c, r, kLevelVoltage, &CInputElement::SyncLevelVoltage, &CInputElement::VoltageSyncSourceLevel);
    case 1:
      return SetLevel(c, r, kLevelCurrent, &CInputElement::SyncLevelCurrent, &CInputElement::CurrentSyncSourceLevel);
    default:
      return SetLevel(c, r, kLevelExtSensor, &CInputElement::SyncLevelExtSensor, &CInputElement::SensorSyncSourceLevel);
  }
}

// The row has no gate of its own, so sending it without this test would bypass both the kind and
// the option check.
int SetRectifierExtSensor(const Ctx& c, CInputElement& r) {
  if (!ExSensorGate(c.eq, kRectifierExtSensor.setName, r.Element)) return 0;
  return groups::Set(c, r, kRectifierExtSensor, r.Element);
}

// ---- Settings-file keys ---------------------------------------------------

struct EnableForm {
  // Adapts an enable list to a single text value for the file, so that reading and writing share
  // one call in ElementIniFields.
  static void Read(const QString& text, QStringList& value) { value = records::EnableListFromText(text); }
  static QString Write(const QStringList& value) { return records::EnableListText(value); }
};

// The element's keys: each name followed by the element number.
template <class IO>
void ElementIniFields(IO& io, CInputElement& r) {
  // The same function reads and writes, so a key's name and default cannot drift apart between the
  // two directions. The number is copied first, as it is part of the key names.
  const int n = r.Element;
  // The element number is written but not read back: a number taken from a file could renumber the
  // entry and direct its later commands at another element.
  if constexpr (!IO::kReading) io.Int({"Element", n}, r.Element, 0);
  io.Int({"Terminal", n}, r.Terminal, 0);
  io.Int({"Module", n}, r.Module, 50);
  io.Int({"LineFilter", n}, r.LineFilter, 0);
  io.Int({"FreqFilter", n}, r.FreqFilter, 0);
  io.Int({"VoltageRange", n}, r.VoltageRange, 0);
  io.Real({"VoltageRangeValue", n}, r.VoltageRangeValue, "0.0", "%f");
  io.Int({"VoltageRangeAuto", n}, r.VoltageRangeAuto, 0);
  // The two MRange pairs travel through the file alone; no command row or block word used here
  // carries them.
  io.Int({"VoltageMRange", n}, r.VoltageMRange, 0);
  io.Real({"VoltageMRangeValue", n}, r.VoltageMRangeValue, "0.0", "%f");
  io.Int({"CurrentRange", n}, r.CurrentRange, 0);
  io.Real({"CurrentRangeValue", n}, r.CurrentRangeValue, "0.0", "%f");
  io.Int({"CurrentRangeAuto", n}, r.CurrentRangeAuto, 0);
  io.Int({"CurrentMRange", n}, r.CurrentMRange, 0);
  io.Real({"CurrentMRangeValue", n}, r.CurrentMRangeValue, "0.0", "%f");
  io.Int({"Scaling", n}, r.Scaling, 0);
  io.Real({"PtRatio", n}, r.PtRatio, "1.0", "%f");
  io.Real({"CtRatio", n}, r.CtRatio, "1.0", "%f");
  io.Real({"ScalingFactor", n}, r.ScalingFactor, "1.0", "%f");
  io.Real({"CurrentSensorRatio", n}, r.CurrentSensorRatio, "1.0", "%f");
  io.Int({"Synchronize", n}, r.Synchronize, 0);
  io.Int({"ExSensorJump", n}, r.ExSensorJump, 0);
  io.Int({"CurrentJump", n}, r.CurrentJump, 0);
  io.Int({"VoltageJump", n}, r.VoltageJump, 0);
  io.Int({"ExtSensor", n}, r.ExtSensor, 0);
  io.Real({"LineFilterValue", n}, r.LineFilterValue, "0.1", "%f");
  io.Int({"SyncSourceFilter", n}, r.SyncSourceFilter, 0);
  io.Int({"VoltageSyncSource", n}, r.VoltageSyncSource, 0);
  io.Int({"CurrentSyncSource", n}, r.CurrentSyncSource, 0);
  io.Int({"SensorSyncSource", n}, r.SensorSyncSource, 0);
  // The filed levels are stored and not the levels in effect, which is why FileToEquipment has to
  // copy them over after reading.
  io.Real({"VoltageSyncSourceLevel", n}, r.VoltageSyncSourceLevel, "0.0", "%f");
  io.Real({"CurrentSyncSourceLevel", n}, r.CurrentSyncSourceLevel, "0.0", "%f");
  io.Real({"SensorSyncSourceLevel", n}, r.SensorSyncSourceLevel, "0.0", "%f");
  io.template Value<EnableForm>({"CurrentEnable", n}, r.CurrentEnable, "");
  io.template Value<EnableForm>({"ExSensorEnable", n}, r.ExSensorEnable, "");
  io.template Value<EnableForm>({"VoltageEnable", n}, r.VoltageEnable, "");
}

// ---- Setup-block image ----------------------------------------------------

std::size_t VoltageRecord(int i) { return 208 + 128 * static_cast<std::size_t>(i); }
// Voltage and current records alternate in steps of 128 bytes, the current one 64 bytes after its
// voltage one. The index counts from 0: element 1 has them at 208 and 272, element 2 at 336 and
// 400.
std::size_t CurrentRecord(int i) { return 272 + 128 * static_cast<std::size_t>(i); }
// Byte offset of the larger record that holds the synchronization source, scaling, enable flags,
// jumps and levels. Index 0 gives 976 and index 1 gives 1272.
std::size_t ElementRecord(int i) { return 976 + 296 * static_cast<std::size_t>(i); }
constexpr std::size_t kExSensorDisplayWord = 74;
// A flag field is 31 words of two bytes, so 62 bytes. The three fields start 64 bytes apart, at
// 18, 82 and 146 of the element record, and more words than this would run into the next field.
constexpr int kFlagWords = 31;



// Writes the full field, so flags left over from a longer list become 0. With three ranges and
// only the second enabled the words are 0, 1, 0 and then 28 zeros. An empty enable list stands for
// no restriction and gives 1 for the listed ranges. A range beyond the 31st has no word.
void WriteFlags(groups::BlockWriter& io, std::size_t at, const std::vector<RangeEntry>& list,
                const QStringList& enabled) {
  const int count = std::min(static_cast<int>(list.size()), kFlagWords);
  for (int k = 0; k < kFlagWords; ++k) {
    const bool on = k < count && (enabled.isEmpty() || enabled.contains(list[static_cast<std::size_t>(k)].command));
    io.I16(at + 2 * static_cast<std::size_t>(k), on ? 1 : 0);
  }
}

// The reverse of WriteFlags: flag k belongs to entry k of the list, so the list must be the one
// for the crest factor and module the block goes with. Words past the end of the list are not
// looked at.
QStringList ReadFlags(const groups::BlockReader& io, std::size_t at, const std::vector<RangeEntry>& list) {
  const int count = std::min(static_cast<int>(list.size()), kFlagWords);
  QStringList enabled;
  bool all = true;
  for (int k = 0; k < count; ++k) {
    // Only the value 1 counts as on; another non-zero word leaves the range out.
    if (io.Word16(at + 2 * static_cast<std::size_t>(k)) == 1) {
      enabled.append(list[static_cast<std::size_t>(k)].command);
    } else {
      all = false;
    }
  }
  // When the listed ranges are all on, the result is the empty list, which WriteFlags turns back
  // into a 1 for each of them. A list without ranges gives an empty result as well.
  return all ? QStringList() : enabled;
}

// A jump is off (0) or a position in the list the instrument's crest factor
// and module give. A row of no position there (the other crest factor's, or
// a number from a file) names no range the instrument would jump to: it
// stays out, and the block keeps the instrument's own jump. Without a list
// (no sensor input) the jump is no setting of the instrument.
void WriteJump(groups::BlockWriter& io, std::size_t at, const std::vector<RangeEntry>& list, int row,
               const char* field) {
  if (list.empty()) return;
  if (row == -1) {
    io.I16(at, 0);
  } else if (const int position = PositionOf(list, row); position > 0) {
    io.I16(at, position);
  } else {
    // Logged and not thrown, so that one jump without a place does not keep the remaining words
    // from being written.
    groups::LogSkipped(CInputElement::kClassName, "SaveSetup",
                       groups::ValueError(QStringLiteral("SaveSetup::Parameter Error"), QString::fromLatin1(field),
                                          QString::number(row)));
  }
}

}  // namespace

// ---- Operations ---------------------------------------------------------------

#define PE_QUERY(Name, Setting) \
  int CInputElement::Name(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, Setting, Element); }
// Binds a method to its row and passes the record's own Element as the index. The query and set of
// one setting have to name the same row, since the row holds both the parser and the command.
#define PE_SET(Name, Setting) \
  int CInputElement::Name(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, Setting, Element); }

// These methods need nothing beyond their row. The ones with a gate outside the row, an unused
// extra argument, a second step or a row typed on the jump record are written out below.
PE_QUERY(QueryModule, kModule)
PE_QUERY(QueryTerminal, kTerminal)
PE_SET(SetTerminal, kTerminal)
PE_QUERY(QueryVoltageRange, kVoltageRange)
PE_SET(SetVoltageRange, kVoltageRange)
PE_QUERY(QueryVoltageRangeAuto, kVoltageRangeAuto)
PE_SET(SetVoltageRangeAuto, kVoltageRangeAuto)
PE_QUERY(QueryVoltageEnable, kVoltageEnable)
PE_SET(SetVoltageEnable, kVoltageEnable)
PE_QUERY(QueryCurrentRange, kCurrentRange)
PE_SET(SetCurrentRange, kCurrentRange)
PE_QUERY(QueryCurrentRangeAuto, kCurrentRangeAuto)
PE_SET(SetCurrentRangeAuto, kCurrentRangeAuto)
PE_QUERY(QueryCurrentEnable, kCurrentEnable)
PE_SET(SetCurrentEnable, kCurrentEnable)
PE_QUERY(QueryExSensorEnable, kExSensorEnable)
PE_SET(SetExSensorEnable, kExSensorEnable)
PE_QUERY(QueryCurrentSensorRatio, kCurrentSensorRatio)
PE_QUERY(QueryLineFilter, kElementLineFilter)
PE_SET(SetLineFilter, kElementLineFilter)
PE_QUERY(QueryFreqFilter, kFreqFilter)
PE_SET(SetFreqFilter, kFreqFilter)
PE_QUERY(QueryFreqFilterA, kFreqFilterA)
PE_SET(SetFreqFilterA, kFreqFilterA)
PE_QUERY(QueryScaling, kScaling)
PE_SET(SetScaling, kScaling)
PE_QUERY(QueryPtRatio, kPtRatio)
PE_QUERY(QueryCtRatio, kCtRatio)
PE_QUERY(QueryScalingFactor, kScalingFactor)
PE_QUERY(QuerySynchronize, kElementSynchronize)
PE_SET(SetSynchronize, kElementSynchronize)
PE_QUERY(QuerySyncRectifierVoltage, kRectifierVoltage)
PE_SET(SetSyncRectifierVoltage, kRectifierVoltage)
PE_QUERY(QuerySyncRectifierCurrent, kRectifierCurrent)
PE_SET(SetSyncRectifierCurrent, kRectifierCurrent)
PE_QUERY(QuerySyncLevelVoltage, kLevelVoltage)
PE_QUERY(QuerySyncLevelCurrent, kLevelCurrent)

#undef PE_QUERY
#undef PE_SET

int CInputElement::QueryVoltageJump(CEquipment& eq, int id) {
  // The jump rows are built for the record type J, which is shared with other code, so the element
  // is passed as that base. The parser still reaches the element number through it.
  return groups::Query(Ctx(eq, id), static_cast<J&>(*this), kVoltageJump, Element);
}
int CInputElement::QueryCurrentJump(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), static_cast<J&>(*this), kCurrentJump, Element);
}
int CInputElement::QueryExSensorJump(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), static_cast<J&>(*this), kExSensorJump, Element);
}
int CInputElement::SetVoltageJump(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), static_cast<J&>(*this), kVoltageJump, Element);
}
int CInputElement::SetCurrentJump(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), static_cast<J&>(*this), kCurrentJump, Element);
}
int CInputElement::SetExSensorJump(CEquipment& eq, int id) {
  // Tested here as well, because without the option the read-back of the current range below
  // should not run either.
  if (!HasEX(eq)) return 0;
  groups::Set(Ctx(eq, id), static_cast<J&>(*this), kExSensorJump, Element);
  // Setting the jump may move the range in use, so the range is read again and the status returned
  // is that of this query.
  return QueryCurrentRange(eq, id);
}
// The last argument is ignored; the element comes from the record. The same holds for the three
// ratio sets below.
int CInputElement::SetCurrentSensorRatio(CEquipment& eq, int id, int) {
  return groups::Set(Ctx(eq, id), *this, kCurrentSensorRatio, Element);
}
int CInputElement::QueryExSensorDisplay(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kExSensorDisplay);
}
int CInputElement::SetPtRatio(CEquipment& eq, int id, int) {
  return groups::Set(Ctx(eq, id), *this, kPtRatio, Element);
}
int CInputElement::SetCtRatio(CEquipment& eq, int id, int) {
  return groups::Set(Ctx(eq, id), *this, kCtRatio, Element);
}
int CInputElement::SetScalingFactor(CEquipment& eq, int id, int) {
  return groups::Set(Ctx(eq, id), *this, kScalingFactor, Element);
}
int CInputElement::QuerySyncRectifierExtSensor(CEquipment& eq, int id) {
  // The query's own name is passed so that a wrong element number is reported under the query and
  // not under the set.
  if (!ExSensorGate(eq, kRectifierExtSensor.queryName, Element)) return 0;
  return groups::Query(Ctx(eq, id), *this, kRectifierExtSensor, Element);
}
int CInputElement::SetSyncRectifierExtSensor(CEquipment& eq, int id) {
  return SetRectifierExtSensor(Ctx(eq, id), *this);
}
int CInputElement::QuerySyncLevelExtSensor(CEquipment& eq, int id) {
  if (!ExSensorGate(eq, kLevelExtSensor.queryName, Element)) return 0;
  return groups::Query(Ctx(eq, id), *this, kLevelExtSensor, Element);
}
int CInputElement::SetSyncLevelVoltage(CEquipment& eq, int id) { return SetLevelOf(Ctx(eq, id), *this, 0); }
int CInputElement::SetSyncLevelCurrent(CEquipment& eq, int id) { return SetLevelOf(Ctx(eq, id), *this, 1); }
int CInputElement::SetSyncLevelExtSensor(CEquipment& eq, int id) { return SetLevelOf(Ctx(eq, id), *this, 2); }

int CInputElement::GetCurrentType(const CEquipment& eq, int) const {
  // Crest factor 3 gives types 0 to 2 and another crest factor the same order shifted by 3. Direct
  // input on module 50 is 0 or 3, the sensor input 1 or 4, and direct input on another module 2 or
  // 5. With crest factor 6, module 50 and terminal 0 the sum is 0 + 3 = 3.
  const bool crest3 = eq.GetCrestFactor() == 3;
  if (Terminal == 0) return (Module == 50 ? 0 : 2) + (crest3 ? 0 : 3);
  if (Terminal == 1) return crest3 ? 1 : 4;
  // A terminal from a file or another instrument: a refused value, no
  // failure of the instrument.
  throw groups::ValueError(QStringLiteral("GetCurrentType::Terminal Error"), QStringLiteral("Terminal"),
                             QString::number(Terminal));
}

// The first query that throws ends the sequence: the fields read before it hold new values and the
// later ones keep their old ones.
int CInputElement::Load(CEquipment& eq, int id, int) {
  return groups::Guard(CInputElement::kClassName, "Load", groups::Post::Yes, [&] {
    QueryModule(eq, id);
    // The terminal has to come before the current range, whose reply is looked up among the direct
    // or the sensor ranges according to it.
    QueryTerminal(eq, id);
    QueryCurrentRangeAuto(eq, id);
    QueryCurrentEnable(eq, id);
    QueryExSensorEnable(eq, id);
    QueryExSensorJump(eq, id);
    QueryCurrentJump(eq, id);
    QueryCurrentRange(eq, id);
    QueryCurrentSensorRatio(eq, id);
    QueryFreqFilter(eq, id);
    QueryLineFilter(eq, id);
    QueryScaling(eq, id);
    QueryPtRatio(eq, id);
    QueryCtRatio(eq, id);
    QueryScalingFactor(eq, id);
    QuerySynchronize(eq, id);
    QueryVoltageRangeAuto(eq, id);
    QueryVoltageEnable(eq, id);
    QueryVoltageJump(eq, id);
    QueryVoltageRange(eq, id);
    QueryExSensorDisplay(eq, id);
    // From here on the settings depend on the instrument kind, through IsER in the row or through
    // ExSensorGate in the method.
    QueryFreqFilterA(eq, id);
    QuerySyncRectifierVoltage(eq, id);
    QuerySyncRectifierCurrent(eq, id);
    QuerySyncRectifierExtSensor(eq, id);
    QuerySyncLevelVoltage(eq, id);
    QuerySyncLevelCurrent(eq, id);
    QuerySyncLevelExtSensor(eq, id);
  });
}

// Part 0 runs the five blocks in order and parts 1 to 5 run one of them; another part returns 0
// with nothing sent. Within a block the mask bits choose the settings, so both part and mask have
// to agree. Part 1 with mask 0x4, for instance, sends the frequency filter and nothing else.
int CInputElement::Save(CEquipment& eq, int id, int part, unsigned mask) {
  if (part < 0 || part > 5) return 0;
  const Ctx c(eq, id);
  const auto* model = dynamic_cast<const CEqQX7300*>(&eq);
  // The update rate is a field of the model class. An equipment object of another class counts as
  // a fixed rate, which selects kFreqFilter below.
  const bool autoRate = model != nullptr && model->UpdateRateAuto != 0;
  auto runs = [&](int block) { return part == 0 || part == block; };
  auto on = [&](unsigned bits) { return (mask & bits) != 0; };
  // A value with no place in the instrument's lists (it came from a file or
  // another instrument) is skipped with a warning; the rest goes on.
  auto set = [&](const auto& s) { groups::Set(c, *this, s, Element, CInputElement::kClassName); };
  // The jump rows are typed on the base record, so they need this second form. Passing the class
  // name is what requests the skip with a warning, as in the one above.
  auto setJump = [&](const Setting<J>& s) {
    groups::Set(c, static_cast<J&>(*this), s, Element, CInputElement::kClassName);
  };
  // How each setting of the shared blocks goes out here: a jump reads the
  // range it moves back, the external sensor's settings need the EX option,
  // and the synchronization sets are the element's own.
  const auto send = [&](models::ElementSetting s) {
    using S = models::ElementSetting;
    // The shared save steps decide which settings go out and in what order; this switch decides
    // how. A new value of the enumeration needs a case here, or its step sends nothing.
    switch (s) {
      case S::VoltageRange: set(kVoltageRange); break;
      case S::VoltageRangeAuto: set(kVoltageRangeAuto); break;
      case S::CurrentRange: set(kCurrentRange); break;
      case S::CurrentRangeAuto: set(kCurrentRangeAuto); break;
      case S::SensorRatio: set(kCurrentSensorRatio); break;
      case S::VoltageEnable: set(kVoltageEnable); break;
      case S::VoltageJump:
        setJump(kVoltageJump);
        QueryVoltageRange(eq, id);
        break;
      case S::CurrentEnable: set(kCurrentEnable); break;
      case S::CurrentJump:
        setJump(kCurrentJump);
        QueryCurrentRange(eq, id);
        break;
      case S::ExSensorEnable:
        if (HasEX(eq)) set(kExSensorEnable);
        break;
      case S::ExSensorJump:
        if (HasEX(eq)) {
          setJump(kExSensorJump);
          QueryCurrentRange(eq, id);
        }
        break;
      case S::Terminal: set(kTerminal); break;
      // A step of the shared sequence with no command in this family, named so that it is passed
      // over on purpose.
      case S::Preset: break;
      case S::Scaling: set(kScaling); break;
      case S::PtRatio: set(kPtRatio); break;
      case S::CtRatio: set(kCtRatio); break;
      case S::ScalingFactor: set(kScalingFactor); break;
      case S::Synchronize: set(kElementSynchronize); break;
      // The synchronization sets go through the methods and not through set(), because a level set
      // also files the value it sent and the external sensor's rows carry no gate.
      case S::RectifierVoltage: SetSyncRectifierVoltage(eq, id); break;
      case S::RectifierCurrent: SetSyncRectifierCurrent(eq, id); break;
      case S::RectifierExtSensor: SetSyncRectifierExtSensor(eq, id); break;
      case S::LevelVoltage: SetSyncLevelVoltage(eq, id); break;
      case S::LevelCurrent: SetSyncLevelCurrent(eq, id); break;
    }
  };
  // Both synchronization blocks end with the external sensor's level.
  auto synchronization = [&](bool withSource) {
    models::SaveElementSync(mask, withSource, send);
    // The shared steps have no case for this level in the switch above, so it is sent here after
    // them, under its own mask bit.
    if (on(0x1000)) SetSyncLevelExtSensor(eq, id);
  };
  return groups::Guard(CInputElement::kClassName, "Save", groups::Post::Yes, [&] {
    if (runs(1)) {
      if (on(0x2)) set(kElementLineFilter);
      // The two filters share one mask bit, and the update rate decides which of them is meant.
      if (on(0x4)) set(autoRate ? kFreqFilterA : kFreqFilter);
    }
    if (runs(2)) models::SaveElementRanges(*this, part == 0, mask, send);
    if (runs(3)) models::SaveElementScaling(*this, mask, false, Scaling, CtRatio, send);
    if (runs(4)) synchronization(true);
    if (runs(5)) {
      // The same steps as in part 4, but with the flag for the synchronization source off.
      synchronization(false);
      if (on(0x2000)) set(kFreqFilterA);
    }
  });
}

void CInputElement::EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) {
  // With a map the writer works on the one the caller passed, otherwise on the file alone. Both
  // branches run the same field list, so the keys do not depend on the way chosen.
  if (map != nullptr) {
    inifields::FieldWriter io(*map, file);
    io.Section(section);
    ElementIniFields(io, *this);
  } else {
    inifields::FieldWriter io(file);
    io.Section(section);
    ElementIniFields(io, *this);
  }
}

void CInputElement::FileToEquipment(const QString& file, const QString& section) {
  inifields::FieldReader io(file, {.text = 8192});
  const groups::GroupKeys keys(kClassName);
  io.Section(section);
  ElementIniFields(io, *this);
  // Must follow the reading of the fields, as it uses the cut-off just read. A file with 550 Hz
  // adds 0.55 to the choices, so the list contains the value the record holds. LineFilter itself
  // stays as the file gave it.
  LineFilterChoices = records::StandardLineFilterChoices();
  LineFilterChoices.insert(LineFilterValue / 1000.0);
  // The level sets send the levels in effect: the filed levels become them,
  // so a save after the file load sends what the file holds.
  SyncLevelVoltage = VoltageSyncSourceLevel;
  SyncLevelCurrent = CurrentSyncSourceLevel;
  SyncLevelExtSensor = SensorSyncSourceLevel;
}

void CInputElement::SaveSetup(CEquipment& eq, std::span<std::uint8_t> block) const {
  const int i = Element - 1;
  // An element outside 1 to 6 has no record in the block. Without this return a negative index
  // would turn into a huge offset.
  if (i < 0 || i >= 6) return;
  // The positions written below count along these lists, so they are built from the equipment's
  // present state and not from anything stored in the record.
  const Lists lists = ListsOf(eq, Element);
  const std::size_t v = VoltageRecord(i), cr = CurrentRecord(i), e = ElementRecord(i);
  const int n = eq.GetElementNum(false);
  // Fields are written one by one into the caller's block. A word that is skipped keeps what the
  // block already contained, which is what the skip rules below rely on.
  groups::BlockWriter io(block);

  // A range has a word only as a row of the list the instrument's crest
  // factor and module give; another stays out (the instrument keeps its own).
  const auto range = [&](std::size_t at, const std::vector<RangeEntry>& list, int row, const char* field) {
    // The block stores a place in the list, not the table row: with list rows 3, 4, 5 the row 4 is
    // written as 2. Position 0 is no range, so it is not written.
    if (const int p = PositionOf(list, row); p > 0) {
      io.I16(at, p);
      return;
    }
    groups::LogSkipped(CInputElement::kClassName, "SaveSetup",
                       groups::ValueError(QStringLiteral("SaveSetup::Parameter Error"), QString::fromLatin1(field),
                                          QString::number(row)));
  };
  if (blockfield::Takes(CInputElement::kClassName, "VoltageRangeAuto", VoltageRangeAuto, blockfield::kSwitch))
    io.I16(v + 24, VoltageRangeAuto);
  range(v + 26, lists.voltage, VoltageRange, "VoltageRange");
  // A real the instrument does not take is skipped with its warning: the
  // block keeps the instrument's own word (and the line filter its state).
  const auto takes = [](const char* field, double value, double low, double high) {
    return groups::BlockTakes(CInputElement::kClassName, field, value, low, high);
  };
  const auto ratio = [&](const char* field, double value) {
    return takes(field, value, models::limits::kRatioLow, models::limits::kRatioHigh);
  };
  const auto level = [&](const char* field, double value) {
    return takes(field, value, models::limits::kLevelPercentLow, models::limits::kLevelPercentHigh);
  };

  if (LineFilter == 0) {
    io.I16(v + 32, 0);
    // The off state still puts 100 into the cut-off word, the lowest value the filter accepts.
    // LoadSetup does not read this word when the switch is 0.
    io.I32(v + 56, 100);
  } else if (takes("LineFilterValue", LineFilterValue, kLineCutOffLow, kLineCutOffHigh)) {
    io.I16(v + 32, 1);
    // The word holds whole hertz, so a fraction of the cut-off is dropped.
    io.I32(v + 56, models::TruncInt(LineFilterValue));
  }
  if (blockfield::Takes(CInputElement::kClassName, "FreqFilter", FreqFilter,
                        blockfield::Positions(std::size(kFreqFilterTokens))))
    io.I16(v + 34, FreqFilter);

  if (blockfield::Takes(CInputElement::kClassName, "Terminal", Terminal, blockfield::kSwitch)) io.I16(cr + 22, Terminal);
  if (blockfield::Takes(CInputElement::kClassName, "CurrentRangeAuto", CurrentRangeAuto, blockfield::kSwitch))
    io.I16(cr + 24, CurrentRangeAuto);
  // Direct and sensor ranges have separate words, and a row belongs to the list of the present
  // terminal. The word of the other input stays as it came, as the record holds nothing for it.
  if (Terminal == 0) {
    range(cr + 28, lists.direct, CurrentRange, "CurrentRange");
  } else if (Terminal == 1) {
    range(cr + 30, lists.sensor, CurrentRange, "CurrentRange");
  }
  // Without the external-sensor option the ratio is no setting of the
  // instrument (its word reads 0): the word stays as it came.
  if (eq.IsOptionEX() && ratio("CurrentSensorRatio", CurrentSensorRatio))
    io.I32(cr + 40, models::TruncInt(CurrentSensorRatio * 10000.0));

  // A count of n allows 2n + 2 positions. In the block EXT and NONE have the fixed codes 12 and
  // 13, whatever the count: on three elements 6 is written as 12 and 7 as 13, while 0 to 5 go
  // unchanged. On six elements the codes and the positions coincide.
  if (blockfield::Takes(CInputElement::kClassName, "Synchronize", Synchronize,
                        blockfield::Positions(2 * static_cast<std::size_t>(std::max(n, 0)) + 2)))
    io.I16(e, Synchronize == 2 * n ? 12 : Synchronize == 2 * n + 1 ? 13 : Synchronize);
  if (blockfield::Takes(CInputElement::kClassName, "Scaling", Scaling, blockfield::kSwitch)) io.I16(e + 2, Scaling);
  // Ratios are integers in steps of 0.0001, so 1.5 becomes 15000; digits beyond the fourth decimal
  // are cut off and not rounded.
  if (ratio("PtRatio", PtRatio)) io.I32(e + 4, models::TruncInt(PtRatio * 10000.0));
  if (ratio("CtRatio", CtRatio)) io.I32(e + 8, models::TruncInt(CtRatio * 10000.0));
  if (ratio("ScalingFactor", ScalingFactor)) io.I32(e + 12, models::TruncInt(ScalingFactor * 10000.0));
  // An enable list with an entry the element's ranges lack stays out.
  const auto flags = [&](std::size_t at, const std::vector<RangeEntry>& list, const QStringList& enabled,
                         const char* field) {
    // The whole list is judged at once. Writing only the entries that fit would enable a different
    // set of ranges than the record asks for.
    if (records::EnableListFits(list, enabled)) {
      WriteFlags(io, at, list, enabled);
      return;
    }
    groups::LogSkipped(CInputElement::kClassName, "SaveSetup",
                       groups::ValueError(QStringLiteral("SaveSetup::Parameter Error"), QString::fromLatin1(field),
                                          enabled.join(QLatin1Char(','))));
  };
  flags(e + 18, lists.voltage, VoltageEnable, "VoltageEnable");
  flags(e + 82, lists.direct, CurrentEnable, "CurrentEnable");
  flags(e + 146, lists.sensor, ExSensorEnable, "ExSensorEnable");
  // The jump words follow directly on the sensor flags, which start at 146 and take 62 bytes,
  // ending at 208.
  WriteJump(io, e + 208, lists.voltage, VoltageJump, "VoltageJump");
  WriteJump(io, e + 210, lists.direct, CurrentJump, "CurrentJump");
  // Without the external-sensor option its jump is no setting of the
  // instrument (the query is not asked): the word goes back as it came.
  if (eq.IsOptionEX()) WriteJump(io, e + 212, lists.sensor, ExSensorJump, "ExSensorJump");
  if (SyncSourceFilter >= 0 && SyncSourceFilter < static_cast<int>(std::size(kFreqFilterAHertz))) {
    // The block holds the frequency itself and not the position: position 5 is written as 1600.
    io.I32(e + 220, kFreqFilterAHertz[SyncSourceFilter]);
  } else {
    groups::LogSkipped(CInputElement::kClassName, "SaveSetup",
                       groups::ValueError(QStringLiteral("SaveSetup::Parameter Error"),
                                          QStringLiteral("SyncSourceFilter"), QString::number(SyncSourceFilter)));
  }
  // Levels are integers in tenths, so 12.5 becomes 125. The filed level is the one written, not
  // the level last read back.
  if (level("VoltageSyncSourceLevel", VoltageSyncSourceLevel))
    io.I32(e + 224, models::TruncInt(VoltageSyncSourceLevel * 10.0));
  if (level("CurrentSyncSourceLevel", CurrentSyncSourceLevel))
    io.I32(e + 228, models::TruncInt(CurrentSyncSourceLevel * 10.0));
  if (level("SensorSyncSourceLevel", SensorSyncSourceLevel))
    io.I32(e + 232, models::TruncInt(SensorSyncSourceLevel * 10.0));
}

void CInputElement::LoadSetup(CEquipment& eq, int id, std::span<const std::uint8_t> block,
                              const std::function<void()>& afterSync) {
  const int i = Element - 1;
  if (i < 0 || i >= 6) return;
  // The block does not supply the module, and the current range lists depend on it, so it is asked
  // for before the lists are built.
  QueryModule(eq, id);
  const Lists lists = ListsOf(eq, Element);
  const std::size_t v = VoltageRecord(i), cr = CurrentRecord(i), e = ElementRecord(i);
  const int n = eq.GetElementNum(false);
  const groups::BlockReader io(block);
  const char* cls = CInputElement::kClassName;

  // A word beyond what its command takes is no setting of the instrument:
  // the record keeps its own and the skip is logged.
  blockfield::I16(io, cls, cr + 22, Terminal, "Terminal", blockfield::kSwitch);
  blockfield::I16(io, cls, cr + 24, CurrentRangeAuto, "CurrentRangeAuto", blockfield::kSwitch);
  blockfield::I16(io, cls, v + 24, VoltageRangeAuto, "VoltageRangeAuto", blockfield::kSwitch);
  blockfield::I16(io, cls, v + 34, FreqFilter, "FreqFilter", blockfield::Positions(std::size(kFreqFilterTokens)));
  blockfield::I16(io, cls, e + 2, Scaling, "Scaling", blockfield::kSwitch);

  // The flags are turned into command texts through the current lists, so the same words give
  // other ranges under another crest factor.
  VoltageEnable = ReadFlags(io, e + 18, lists.voltage);
  CurrentEnable = ReadFlags(io, e + 82, lists.direct);
  ExSensorEnable = ReadFlags(io, e + 146, lists.sensor);

  // The block gives a list position, but the record holds a table row. The way from one to the
  // other is position, command text, then this look-up.
  const auto voltageRow = [&](const QString& command) { return eq.GetVoltageRangeByName(command); };
  const auto currentRow = [&](int kind) {
    // The kind is captured by value because it is a parameter of the outer lambda and would be
    // gone when the returned one is called.
    return [&eq, kind, this](const QString& command) {
      bool external = false;
      return eq.GetCurrentRangeByName(command, &external, kind, Element - 1);
    };
  };
  // Jumps: 0 is off; a position outside the list is off and flags the load.
  const auto readJump = [&](std::size_t at, const std::vector<RangeEntry>& list, auto lookup, int& field) {
    // With a list of ten ranges, 3 takes the third entry, index 2, while 12 turns the jump off and
    // flags the load. Off is -1 in the record and 0 in the block.
    const int p = io.Word16(at);
    if (p == 0) {
      field = -1;
    } else if (p >= 1 && p <= static_cast<int>(list.size())) {
      field = lookup(list[static_cast<std::size_t>(p - 1)].command);
    } else {
      field = -1;
      eq.SetLoadFlag(1);
    }
  };
  readJump(e + 208, lists.voltage, voltageRow, VoltageJump);
  readJump(e + 210, lists.direct, currentRow(0), CurrentJump);
  readJump(e + 212, lists.sensor, currentRow(1), ExSensorJump);

  // Ranges: a position outside the list (below 1 or beyond it) takes the
  // first entry and flags the load; an empty list leaves the fields.
  const auto readRange = [&](std::size_t at, const std::vector<RangeEntry>& list, auto lookup, int& row,
                             double& value) {
    // Without entries there is no first range to fall back on, so this test must come before the
    // position is corrected to 1.
    if (list.empty()) {
      eq.SetLoadFlag(1);
      return;
    }
    int p = io.Word16(at);
    if (p < 1 || p > static_cast<int>(list.size())) {
      p = 1;
      eq.SetLoadFlag(1);
    }
    const QString& command = list[static_cast<std::size_t>(p - 1)].command;
    row = lookup(command);
    value = fw::atof(command);  // a range list's own command text
  };
  readRange(v + 26, lists.voltage, voltageRow, VoltageRange, VoltageRangeValue);
  // Terminal was loaded from the block above, and if its word was refused it is the record's
  // former one. It decides which of the two range words is read; a value other than 0 or 1 leaves
  // the current range alone and flags the load.
  if (Terminal == 0) {
    readRange(cr + 28, lists.direct, currentRow(0), CurrentRange, CurrentRangeValue);
  } else if (Terminal == 1) {
    readRange(cr + 30, lists.sensor, currentRow(1), CurrentRange, CurrentRangeValue);
  } else {
    eq.SetLoadFlag(1);
  }

  LineFilterChoices = records::StandardLineFilterChoices();
  if (io.Word16(v + 32) == 0) {
    LineFilter = 0;
    LineFilterValue = 0.0;
  } else {
    // The cut-off word is read when the switch word is not zero. Its hertz value goes into the
    // choices in kHz, as for a query's reply, so the position and the list match.
    LineFilterValue = static_cast<double>(static_cast<std::int32_t>(io.Word32(v + 56)));
    const auto at = LineFilterChoices.insert(LineFilterValue / 1000.0).first;
    LineFilter = static_cast<int>(std::distance(LineFilterChoices.begin(), at));
  }

  // (Without the external-sensor option the word is no ratio: the record
  // keeps its own, which a settings file may have brought.)
  const auto ratio = [&](std::size_t at, double& value, const char* field) {
    // The reverse of the factor in SaveSetup: 15000 becomes 1.5. The cast to a signed type makes a
    // word with its top bit set negative and not a huge ratio, before the limits are applied.
    blockfield::Read(cls, field, static_cast<std::int32_t>(io.Word32(at)) / 10000.0, value,
                     {models::limits::kRatioLow, models::limits::kRatioHigh});
  };
  if (eq.IsOptionEX()) ratio(cr + 40, CurrentSensorRatio, "CurrentSensorRatio");
  ratio(e + 4, PtRatio, "PtRatio");
  ratio(e + 8, CtRatio, "CtRatio");
  ratio(e + 12, ScalingFactor, "ScalingFactor");
  const int sync = io.Word16(e);
  // The reverse of the coding in SaveSetup: on three elements 12 becomes 6 and 13 becomes 7. Other
  // words are taken as positions unchanged.
  Synchronize = sync == 12 ? 2 * n : sync == 13 ? 2 * n + 1 : sync;
  // One word for the whole instrument, read into whichever element is being loaded.
  io.I16(kExSensorDisplayWord, ExSensorDisplay);
  // With an automatic update rate the instrument is asked for the source, and its answer replaces
  // the one just taken from the block.
  if (io.Word16(records::setupoffset::kRateAuto) != 0) QuerySynchronize(eq, id);
  // The caller's step runs here, after the source is settled and before the filter, rectifiers and
  // levels. An empty function is skipped, as calling it would throw.
  if (afterSync) afterSync();

  // A zero switch word means off whatever frequency stands beside it.
  if (io.Word16(e + 218) == 0) {
    SyncSourceFilter = 0;
  } else {
    const int hertz = static_cast<std::int32_t>(io.Word32(e + 220));
    // Off is set first and stays if the frequency is not in the table. The entries differ, so at
    // most one matches: 1600 gives position 5.
    SyncSourceFilter = 0;
    for (int k = 0; k < static_cast<int>(std::size(kFreqFilterAHertz)); ++k)
      if (kFreqFilterAHertz[k] == hertz) SyncSourceFilter = k;
  }

  // The rectifiers are asked from the instrument and not taken from the block, so a failure here
  // leaves the levels below unloaded.
  QuerySyncRectifierVoltage(eq, id);
  QuerySyncRectifierCurrent(eq, id);
  QuerySyncRectifierExtSensor(eq, id);

  // Both copies of a level are set, the one in effect and the filed one, so a later set or file
  // write carries the block's level. A word of 125 gives 12.5.
  SyncLevelVoltage = VoltageSyncSourceLevel = static_cast<std::int32_t>(io.Word32(e + 224)) / 10.0;
  SyncLevelCurrent = CurrentSyncSourceLevel = static_cast<std::int32_t>(io.Word32(e + 228)) / 10.0;
  SyncLevelExtSensor = SensorSyncSourceLevel = static_cast<std::int32_t>(io.Word32(e + 232)) / 10.0;
}

}  // namespace qx7300
