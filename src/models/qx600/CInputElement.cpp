/*
 * Reads, sends and stores the settings of one input element. A setting is described by a row in
 * kShared, which says how its command is built, how its reply is parsed and what is read back
 * after a set; the Query and Set methods hand that row to the common walkers with the element's
 * number. Load runs the queries in sequence, Save sends the parts its mask selects, and one field
 * list serves both directions of the settings file. The record's Terminal is shared state: the
 * current range lookup and command depend on it, so it has to be read or checked before them.
 */
#include "models/qx600/CInputElement.h"

#include "core/IniFields.h"
#include "framework/Numbers.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/InputElementRows.h"
#include "models/common/RangeLookup.h"
#include "models/common/SettingLimits.h"
#include "models/qx600/RangeTables.h"

namespace qx600 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

// A field stores the row's position here, so the order is part of the settings file format and of
// the code: FreqFilterCommand tests for row 1, the 500 Hz filter.
constexpr Token kLineFilters[] = {{"OFF", "OFF"}, {"500.0E+00", "500Hz"}, {"5.5E+03", "5.5kHz"}};
constexpr Token kZeroCross[] = {{"OFF"}, {"500.0E+00"}};
// The element count's synchronization sources; cells after "NONE" are empty.
constexpr Token kSync[3][9] = {
    {{"U1"}, {"I1"}, {"EXT", "Ext Clk"}, {"NONE", "None"}, {""}, {""}, {""}, {""}, {""}},
    {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"EXT", "Ext Clk"}, {"NONE", "None"}, {""}, {""}, {""}},
    {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}, {"EXT", "Ext Clk"}, {"NONE", "None"}, {""}}};

const groups::Index<CInputElement> kElement{.max = 3, .all = false, .element = true};

// Turns the element count into a row of kSync and clamps it, so an odd count cannot index outside
// the table: 0 gives block 0, 2 gives block 1, 5 gives block 2.
int SyncBlock(const CEquipment& eq) {
  const int n = eq.GetElementNum(false);
  return (n < 1 ? 1 : n > 3 ? 3 : n) - 1;
}

// Both conversions run before either field is assigned, so a reply that throws in one of them
// leaves the old row and value together.
int ParseVoltage(const Ctx& c, CInputElement& r, int, const QString& reply) {
  const int row = groups::ReplyRangeRow(c.eq.GetVoltageRangeByName(reply.trimmed()));
  r.VoltageRangeValue = groups::ReplyFinite(reply);
  r.VoltageRange = row;
  return 0;
}

// A sensor reply carries a prefix, so what follows the first comma is looked up: "EXT,2.5" gives
// "2.5", while a reply without a comma is used whole. The lookup also takes Terminal, which must
// therefore be current, and the element as an index from 0.
int ParseCurrent(const Ctx& c, CInputElement& r, int, const QString& reply) {
  const qsizetype comma = reply.indexOf(QLatin1Char(','));
  const QString text = (comma >= 0 ? reply.mid(comma + 1) : reply).trimmed();
  bool external = false;
  const int row = groups::ReplyRangeRow(c.eq.GetCurrentRangeByName(text, &external, r.Terminal, r.Element - 1));
  r.CurrentRangeValue = groups::ReplyFinite(text);
  r.CurrentRange = row;
  return 0;
}

// A range row is sent by its token; AUTO and end rows are no range.
const RangeEntry* RangeRow(const std::vector<RangeEntry>& table, int row) {
  // The row may come from a settings file, so its bounds are tested before the table is indexed;
  // callers treat the null result as a refused value.
  if (row < 0 || row >= int(table.size())) return nullptr;
  const RangeEntry& e = table[std::size_t(row)];
  return e.groupFlags == 0 || (e.groupFlags & kGroupAuto) ? nullptr : &e;
}

// The row must be a real range and fit the present crest factor, otherwise the set is refused and
// VoltageRangeValue stays as it was. Once accepted, the value follows the row, since the read-back
// after this command covers the auto switch and not the range.
QString VoltageCommand(const Ctx& c, CInputElement& r, int index) {
  const RangeEntry* row = RangeRow(VoltageRangeTable(), r.VoltageRange);
  if (row == nullptr || !models::RangeFitsCrest(VoltageRangeTable(), *row, c.eq.GetCrestFactor()))
    groups::ThrowValue("SetVoltageRange", QStringLiteral("VoltageRange"), QString::number(r.VoltageRange));
  r.VoltageRangeValue = row->value;
  return QString::asprintf(":INP:VOLT:RANG:ELEM%d ", index) + row->command;
}

QString CurrentCommand(const Ctx& c, CInputElement& r, int index) {
  // Called for its check, not its result: it throws unless Terminal is 0 or 1, so the comparison
  // with 1 below really separates sensor from direct.
  r.GetCurrentType(c.eq);
  const RangeEntry* row = RangeRow(CurrentRangeTable(), r.CurrentRange);
  // The sensor rows go out on a sensor terminal only, the direct rows on a
  // direct one.
  const bool sensorRow = row != nullptr && (row->groupFlags & kGroupSensor) != 0;
  // The row's kind and the terminal must agree. A direct row with Terminal 1 compares false with
  // true and is refused, as is a sensor row with Terminal 0.
  if (row == nullptr || sensorRow != (r.Terminal == 1) ||
      !models::RangeFitsCrest(CurrentRangeTable(), *row, c.eq.GetCrestFactor()))
    groups::ThrowValue("SetCurrentRange", QStringLiteral("CurrentRange"), QString::number(r.CurrentRange));
  return QString::asprintf(":INP:CURR:RANG:ELEM%d ", index) + (sensorRow ? QStringLiteral("EXT,") : QString()) +
         row->command;
}

// The stored row depends on the element count: "EXT" is row 2 with one element, 4 with two and 6
// with three. The same number can thus name another source on another instrument.
int ParseSync(const Ctx& c, CInputElement& r, int, const QString& reply) {
  r.Synchronize = groups::ReplyToken(reply, kSync[SyncBlock(c.eq)]);
  return 0;
}

QString SyncCommand(const Ctx& c, CInputElement& r, int index) {
  // The padding cells are refused as well as rows outside the table: on a one-element instrument
  // row 3 is "NONE", and row 4 is an empty cell that throws.
  const char* token = groups::TokenAt(kSync[SyncBlock(c.eq)], r.Synchronize);
  if (token == nullptr || *token == '\0')
    groups::ThrowValue("SetSynchronize", QStringLiteral("Synchronize"), QString::number(r.Synchronize));
  return QString::asprintf(":INP:SYNC:ELEM%d ", index) + QLatin1String(token);
}

// The 500 Hz line filter switches the frequency filter on by itself.
QString FreqFilterCommand(const Ctx&, CInputElement& r, int index) {
  // An empty command stands for nothing to send. With any other line filter, a FreqFilter value
  // other than 1 goes out as OFF.
  if (r.LineFilter == 1) return {};
  return QString::asprintf(":INP:FILT:FREQ:ELEM%d %s", index, r.FreqFilter == 1 ? "ON" : "OFF");
}

// A ratio the instrument does not take is refused before sending, with
// the instrument's own text for it.
void CheckSensorRatio(const Ctx&, CInputElement& r, int) {
  // Written as a negated "inside the limits" test so that NaN is refused too: its comparisons are
  // false, and a plain "outside" test would let it through.
  if (!(r.CurrentSensorRatio >= models::limits::kRatioLow && r.CurrentSensorRatio <= models::limits::kRatioHigh))
    throw groups::ValueError(QStringLiteral("SetScaling::Element Num Error"), QStringLiteral("CurrentSensorRatio"),
                             QString::number(r.CurrentSensorRatio));
}

bool HasEX(const CEquipment& eq) { return eq.IsOptionEX(); }

// These hooks run after a successful set and overwrite the record's field with the instrument's
// answer. Save has to keep the caller's value aside because of them.
void RereadFreq(const Ctx& c, CInputElement& r, int) { r.QueryFreqFilter(c.eq, c.id); }
void RereadVoltageAuto(const Ctx& c, CInputElement& r, int) { r.QueryVoltageRangeAuto(c.eq, c.id); }
void RereadCurrentAuto(const Ctx& c, CInputElement& r, int) { r.QueryCurrentRangeAuto(c.eq, c.id); }

// The rows the other families share, with this family's own: the line
// filter reads the frequency filter back, the frequency filter is sent
// only beside a line filter other than 500 Hz, the sensor ratio needs the
// EX option and is checked before it is sent, a range reads its auto
// switch back.
models::InputElementRows<CInputElement> ElementRows() {
  // Starts from the shared rows and replaces just the parts that differ; a row not touched below,
  // such as scaling or ptRatio, keeps its shared behaviour.
  models::InputElementRows<CInputElement> rows =
      models::SharedInputElementRows<CInputElement>(kElement, kLineFilters, true);
  rows.lineFilter.after = RereadFreq;
  rows.freqFilter.command = FreqFilterCommand;
  rows.zeroCrossFilter.fields = {
      groups::ChoiceField<CInputElement>(groups::Member<&CInputElement::ZeroCrossFilter>, kZeroCross, "", true)};
  rows.sensorRatio.gate = HasEX;
  rows.sensorRatio.check = CheckSensorRatio;
  rows.voltageRange.parse = ParseVoltage;
  rows.voltageRange.command = VoltageCommand;
  rows.voltageRange.after = RereadVoltageAuto;
  rows.currentRange.parse = ParseCurrent;
  rows.currentRange.command = CurrentCommand;
  rows.currentRange.after = RereadCurrentAuto;
  rows.synchronize.parse = ParseSync;
  rows.synchronize.command = SyncCommand;
  return rows;
}
// Built during static initialization, which follows the order of definition within a source file,
// so kElement and the token tables it uses must stay above it.
const models::InputElementRows<CInputElement> kShared = ElementRows();

// One list for reading and writing keeps keys and defaults the same both ways. The element number
// is part of the key, so three elements can share a section.
template <class IO>
void ElementIniFields(IO& io, CInputElement& r, bool writing) {
  const int n = r.Element;
  // Written but not read back: the number is fixed at construction and forms the keys, so a file
  // must not change it.
  if (writing) io.Int(inifields::Key("Element", n), r.Element, n);
  io.Int(inifields::Key("Terminal", n), r.Terminal, 0);
  io.Int(inifields::Key("Module", n), r.Module, 40);
  io.Int(inifields::Key("LineFilter", n), r.LineFilter, 0);
  io.Int(inifields::Key("FreqFilter", n), r.FreqFilter, 0);
  io.Int(inifields::Key("ZeroCrossFilter", n), r.ZeroCrossFilter, 0);
  io.Int(inifields::Key("VoltageRange", n), r.VoltageRange, 0);
  io.Real(inifields::Key("VoltageRangeValue", n), r.VoltageRangeValue, "0.0", "%f");
  io.Int(inifields::Key("VoltageRangeAuto", n), r.VoltageRangeAuto, 0);
  io.Int(inifields::Key("VoltageMRange", n), r.VoltageMRange, 0);
  io.Real(inifields::Key("VoltageMRangeValue", n), r.VoltageMRangeValue, "0.0", "%f");
  io.Int(inifields::Key("CurrentRange", n), r.CurrentRange, 0);
  io.Real(inifields::Key("CurrentRangeValue", n), r.CurrentRangeValue, "0.0", "%f");
  io.Int(inifields::Key("CurrentRangeAuto", n), r.CurrentRangeAuto, 0);
  io.Int(inifields::Key("CurrentMRange", n), r.CurrentMRange, 0);
  io.Real(inifields::Key("CurrentMRangeValue", n), r.CurrentMRangeValue, "0.0", "%f");
  io.Int(inifields::Key("Scaling", n), r.Scaling, 0);
  io.Real(inifields::Key("PtRatio", n), r.PtRatio, "1.0", "%f");
  io.Real(inifields::Key("CtRatio", n), r.CtRatio, "1.0", "%f");
  io.Real(inifields::Key("ScalingFactor", n), r.ScalingFactor, "1.0", "%f");
  io.Real(inifields::Key("CurrentSensorRatio", n), r.CurrentSensorRatio, "1.0", "%f");
  io.Int(inifields::Key("Synchronize", n), r.Synchronize, 0);
}

}  // namespace

// The element's own number is passed as the index, which ends up in commands such as
// ":INP:SYNC:ELEM2". SetTerminal is written out below instead, because it must re-read the current
// range too.
#define PE_QX600_ELEMENT_OP(Name, Row, Walker) \
  int CInputElement::Name(CEquipment& eq, int id) { return groups::Walker(Ctx(eq, id), *this, Row, Element); }
PE_QX600_ELEMENT_OP(QueryTerminal, kShared.terminal, Query)
PE_QX600_ELEMENT_OP(QueryModule, kShared.module, Query)
PE_QX600_ELEMENT_OP(QueryLineFilter, kShared.lineFilter, Query)
PE_QX600_ELEMENT_OP(SetLineFilter, kShared.lineFilter, Set)
PE_QX600_ELEMENT_OP(QueryFreqFilter, kShared.freqFilter, Query)
PE_QX600_ELEMENT_OP(SetFreqFilter, kShared.freqFilter, Set)
PE_QX600_ELEMENT_OP(QueryZeroCrossFilter, kShared.zeroCrossFilter, Query)
PE_QX600_ELEMENT_OP(QueryVoltageRange, kShared.voltageRange, Query)
PE_QX600_ELEMENT_OP(SetVoltageRange, kShared.voltageRange, Set)
PE_QX600_ELEMENT_OP(QueryVoltageRangeAuto, kShared.voltageRangeAuto, Query)
PE_QX600_ELEMENT_OP(SetVoltageRangeAuto, kShared.voltageRangeAuto, Set)
PE_QX600_ELEMENT_OP(QueryCurrentRange, kShared.currentRange, Query)
PE_QX600_ELEMENT_OP(SetCurrentRange, kShared.currentRange, Set)
PE_QX600_ELEMENT_OP(QueryCurrentRangeAuto, kShared.currentRangeAuto, Query)
PE_QX600_ELEMENT_OP(SetCurrentRangeAuto, kShared.currentRangeAuto, Set)
PE_QX600_ELEMENT_OP(QueryScaling, kShared.scaling, Query)
PE_QX600_ELEMENT_OP(SetScaling, kShared.scaling, Set)
PE_QX600_ELEMENT_OP(QueryPtRatio, kShared.ptRatio, Query)
PE_QX600_ELEMENT_OP(SetPtRatio, kShared.ptRatio, Set)
PE_QX600_ELEMENT_OP(QueryCtRatio, kShared.ctRatio, Query)
PE_QX600_ELEMENT_OP(SetCtRatio, kShared.ctRatio, Set)
PE_QX600_ELEMENT_OP(QueryScalingFactor, kShared.scalingFactor, Query)
PE_QX600_ELEMENT_OP(SetScalingFactor, kShared.scalingFactor, Set)
PE_QX600_ELEMENT_OP(QueryCurrentSensorRatio, kShared.sensorRatio, Query)
PE_QX600_ELEMENT_OP(SetCurrentSensorRatio, kShared.sensorRatio, Set)
PE_QX600_ELEMENT_OP(QuerySynchronize, kShared.synchronize, Query)
PE_QX600_ELEMENT_OP(SetSynchronize, kShared.synchronize, Set)
#undef PE_QX600_ELEMENT_OP

int CInputElement::SetTerminal(CEquipment& eq, int id) {
  if (Terminal != 0 && Terminal != 1)
    groups::ThrowValue("SetTerminal", QStringLiteral("Terminal"), QString::number(Terminal));
  groups::Send(eq, id, QString::asprintf(":INP:CURR:TERM:ELEM%d %s", Element, Terminal == 1 ? "SENS" : "DIR"),
               QStringLiteral(":INP:CURR:TERM Error"));
  // The terminal is read back first because the current range reply is looked up by it. The range
  // and its auto switch follow, since the old ones belonged to the previous terminal; the last
  // query's result is returned.
  QueryTerminal(eq, id);
  GetCurrentType(eq);
  QueryCurrentRange(eq, id);
  return QueryCurrentRangeAuto(eq, id);
}

int CInputElement::GetCurrentType(const CEquipment& eq) const {
  // A terminal from a file or another instrument: a refused value, no
  // failure of the instrument.
  if (Terminal != 0 && Terminal != 1)
    throw groups::ValueError(QStringLiteral("GetCurrentType::Terminal Error"), QStringLiteral("Terminal"),
                             QString::number(Terminal));
  // Crest factor 6 on a sensor terminal gives 2 + 1 = 3. Any crest factor other than 3 counts as
  // the second pair.
  return (eq.GetCrestFactor() == 3 ? 0 : 2) + Terminal;
}

// CInput calls this without terminal and synchronization after a crest factor change, and with
// them after a new wiring or on leaving independent mode. Exceptions are not caught here and reach
// the set that caused the re-read.
void CInputElement::RereadRanges(CEquipment& eq, int id, bool withTerminalAndSync) {
  if (withTerminalAndSync) QueryTerminal(eq, id);
  QueryVoltageRange(eq, id);
  QueryVoltageRangeAuto(eq, id);
  GetCurrentType(eq);
  QueryCurrentRange(eq, id);
  QueryCurrentRangeAuto(eq, id);
  if (withTerminalAndSync) QuerySynchronize(eq, id);
}

int CInputElement::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    // The terminal comes ahead of the current range, whose lookup uses it. A query that throws
    // skips the rest, and the fields already read keep their new values.
    QueryTerminal(eq, id);
    QueryModule(eq, id);
    QueryLineFilter(eq, id);
    QueryFreqFilter(eq, id);
    QueryZeroCrossFilter(eq, id);
    QueryVoltageRange(eq, id);
    QueryVoltageRangeAuto(eq, id);
    GetCurrentType(eq);
    QueryCurrentRange(eq, id);
    QueryCurrentRangeAuto(eq, id);
    QueryScaling(eq, id);
    QueryPtRatio(eq, id);
    QueryCtRatio(eq, id);
    QueryScalingFactor(eq, id);
    QueryCurrentSensorRatio(eq, id);
    QuerySynchronize(eq, id);
  });
}

// The mask bits are reused between parts, so they mean something only together with the selector.
// With part 0 one bit acts in several: 0x2 sends the line filter, the scaling switch and the
// synchronization source.
int CInputElement::Save(CEquipment& eq, int id, int part, int mask) {
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    const unsigned m = static_cast<unsigned>(mask);
    // Sends one row at a time rather than a whole list, so that values overwritten by a read-back
    // can be restored between two sends.
    const auto step = [&](unsigned bits, const Setting<CInputElement>& s) {
      if (m & bits) groups::SaveMasked<CInputElement>(c, *this, {{bits, &s}}, Element, m, kClassName);
    };
    if (part == 0 || part == 1) {
      // The line filter's read-back re-reads the frequency filter: the
      // caller's value goes out.
      const int freq = FreqFilter;
      step(0x2, kShared.lineFilter);
      FreqFilter = freq;
      step(0x4, kShared.freqFilter);
    }
    if (part == 0 || part == 2) {
      // Setting a range reads its auto switch back into the record. If the caller wants 1 and the
      // read-back gives 0, the saved copy is what still lets 1 go out.
      const int voltAuto = VoltageRangeAuto;
      const int currAuto = CurrentRangeAuto;
      // A terminal no instrument has (from a file or another instrument)
      // is skipped and read back before the current range, which depends
      // on it, is worked out; the rest of the element still goes out.
      if (Terminal != 0 && Terminal != 1) {
        groups::LogSkipped(kClassName, "Save",
                           groups::ValueError(QStringLiteral("SetTerminal::Parameter Error"), QStringLiteral("Terminal"),
                                              QString::number(Terminal)));
        QueryTerminal(eq, id);
      }
      step(0x80, kShared.voltageRange);
      // With part 2 the copy is not restored, so a range sent in the same call leaves its
      // read-back as the value the next step sends.
      if (part == 0) VoltageRangeAuto = voltAuto;
      step(0x40, kShared.voltageRangeAuto);
      // The range is checked against the record's Terminal, before the terminal itself is sent.
      // SetTerminal below then replaces CurrentRange with what the instrument reports.
      if (m & 0x10) {
        GetCurrentType(eq);
        step(0x10, kShared.currentRange);
      }
      if (m & 0x8) {
        // Just a refused value is logged and passed over here; another failure, such as a lost
        // reply, leaves the block and ends the save.
        try {
          SetTerminal(eq, id);
        } catch (const groups::ValueError& e) {
          groups::LogSkipped(kClassName, "Save", e);
        }
      }
      // Restored after both the range and the terminal steps, because each of them re-reads this
      // switch.
      if (part == 0) CurrentRangeAuto = currAuto;
      step(0x4, kShared.currentRangeAuto);
      step(0x2000, kShared.sensorRatio);
    }
    if (part == 0 || part == 3) {
      step(0x2, kShared.scaling);
      step(0x4, kShared.ptRatio);
      step(0x8, kShared.ctRatio);
      step(0x10, kShared.scalingFactor);
    }
    // The stored row is resolved against the connected instrument's own source block, so one from
    // a file for another element count may be refused.
    if (part == 0 || part == 4) step(0x2, kShared.synchronize);
  });
}

// With a map the writer is built on the map and the file name, without one on the file alone; the
// fields written are the same.
void CInputElement::EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) {
  const auto write = [&](inifields::FieldWriter& io) {
    io.Section(section);
    ElementIniFields(io, *this, true);
  };
  if (map != nullptr) {
    inifields::FieldWriter io(*map, file);
    write(io);
  } else {
    inifields::FieldWriter io(file);
    write(io);
  }
}

// Fills the record without sending anything to the instrument. Values are not checked against
// ranges or terminals here, which is why the commands and Save check them before use.
void CInputElement::FileToEquipment(const QString& file, const QString& section) {
  inifields::FieldReader io(file);
  const groups::GroupKeys keys(kClassName);
  io.Section(section);
  ElementIniFields(io, *this, false);
}

}  // namespace qx600
