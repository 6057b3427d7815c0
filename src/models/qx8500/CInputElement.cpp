/*
 * Reads, sends and stores the input settings of one element: terminal, module, filters, ranges,
 * scaling, sync source and measurement modes. Each setting is a row of type Setting, taken from
 * the shared element rows or defined here, and the methods run it with the record's own Element as
 * index. Order matters around the terminal: current range replies are looked up by it and current
 * range commands are worded by it, so it is read before them. Setting a range also re-reads the
 * range and its auto switch, which Save has to allow for.
 */
#include "models/qx8500/CInputElement.h"

#include <algorithm>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/InputElementRows.h"
#include "models/common/RangeLookup.h"
#include "models/common/SettingLimits.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/GroupFrame.h"
#include "models/qx8500/RangeTables.h"

namespace qx8500 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

// The position in each table is the stored value, so LineFilter 2 stands for "5.5E+03". Inserting
// a token shifts the meaning of values already in files.
constexpr Token kLineFilters[] = {{"OFF"}, {"500.0E+00", "500Hz"}, {"5.5E+03", "5.5kHz"}, {"50.0E+03", "50kHz"}};
constexpr Token kZeroCross[] = {{"OFF"}, {"500.0E+00"}};
constexpr Token kModes[] = {{"RMS"}, {"MEAN"}, {"DC"}, {"RMEAN"}};

// Elements are numbered from 1 to 4, and no index stands for all of them at once.
constexpr groups::Index<CInputElement> kElement{.max = 4, .all = false, .element = true};

// The row and the number are both worked out before either field is written, so an exception from
// either conversion leaves the old row and value together.
int ParseVoltageRange(const Ctx& c, CInputElement& r, int, const QString& reply) {
  const QString text = reply.trimmed();
  const int row = groups::ReplyRangeRow(c.eq.GetVoltageRangeByName(text));
  r.VoltageRangeValue = groups::ReplyFinite(text);
  r.VoltageRange = row;
  return 0;
}

// An external input's reply may carry a prefix, so all up to the first comma is dropped:
// "EXT,10.0E+00" becomes "10.0E+00". The lookup also takes Terminal and a zero-based element
// number, so Terminal must already be current or the row may be sought among the wrong ranges.
int ParseCurrentRange(const Ctx& c, CInputElement& r, int, const QString& reply) {
  QString text = reply.trimmed();
  const qsizetype comma = text.indexOf(QLatin1Char(','));
  if (comma >= 0) text = text.mid(comma + 1);
  bool external = false;
  const int row = groups::ReplyRangeRow(c.eq.GetCurrentRangeByName(text, &external, r.Terminal, r.Element - 1));
  r.CurrentRangeValue = groups::ReplyFinite(text);
  r.CurrentRange = row;
  return 0;
}

// A row outside the table has no token: it is never sent.
QString VoltageRangeCommand(const Ctx& c, CInputElement& r, int) {
  const RangeEntry& row = VoltageRow(r.VoltageRange);
  // A row must have a command and also fit the crest factor in force. A range picked under one
  // crest factor may thus be refused after a change to the other, instead of being sent.
  if (row.command.isEmpty() || !models::RangeFitsCrest(VoltageRangeTable(), row, c.eq.GetCrestFactor()))
    groups::ThrowValue("SetVoltageRange", QStringLiteral("VoltageRange"), QString::number(r.VoltageRange));
  return QString::asprintf(":INP:VOLT:RANG:ELEM%d ", r.Element) + row.command;
}

QString CurrentRangeCommand(const Ctx& c, CInputElement& r, int) {
  const RangeEntry& row = CurrentRow(r.CurrentRange);
  if (row.command.isEmpty() || !models::RangeFitsCrest(CurrentRangeTable(), row, c.eq.GetCrestFactor()))
    groups::ThrowValue("SetCurrentRange", QStringLiteral("CurrentRange"), QString::number(r.CurrentRange));
  // Terminal 0 sends the plain form, other values add "EXT,". For element 2 with Terminal 1 the
  // text starts ":INP:CURR:RANG:ELEM2 EXT,", which is the prefix ParseCurrentRange strips from
  // replies.
  return QString::asprintf(r.Terminal == 0 ? ":INP:CURR:RANG:ELEM%d " : ":INP:CURR:RANG:ELEM%d EXT,", r.Element) +
         row.command;
}

// Sync sources have one token row per element count; the clamp keeps counts of 0 or above 4 inside
// the table.
int SyncRow(const CEquipment& eq) { return std::clamp(eq.GetElementNum(false), 1, 4) - 1; }

// The stored position belongs to the present element count's row, and SyncCommand must index that
// same row to get the same token back.
int ParseSync(const Ctx& c, CInputElement& r, int, const QString& reply) {
  r.Synchronize = groups::ReplyToken(reply.trimmed(), Filled(kSyncSourceRows[SyncRow(c.eq)]));
  return 0;
}

QString SyncCommand(const Ctx& c, CInputElement& r, int) {
  // A Synchronize value from a file may lie past this element count's tokens, either on an empty
  // cell or outside the row; both are refused before sending.
  const char* token = groups::TokenAt(kSyncSourceRows[SyncRow(c.eq)], r.Synchronize);
  if (token == nullptr || *token == '\0')
    groups::ThrowValue("SetSynchronize", QStringLiteral("Synchronize"), QString::number(r.Synchronize));
  return QString::asprintf(":INP:SYNC:ELEM%d %s", r.Element, token);
}

// Rows. Sets read back with their own query unless they say otherwise.
void ReadVoltageBack(const Ctx& c, CInputElement& r, int index);
// Both read-backs are declared ahead because ElementRows stores their addresses, while their
// bodies use kShared, which ElementRows builds.
void ReadCurrentBack(const Ctx& c, CInputElement& r, int index);
// The rows the other families share, with this family's own: a range is
// read back with its auto switch.
models::InputElementRows<CInputElement> ElementRows() {
  // The result is a copy, so the replacements below affect this family only; rows not touched keep
  // their shared behaviour.
  models::InputElementRows<CInputElement> rows =
      models::SharedInputElementRows<CInputElement>(kElement, kLineFilters, false);
  rows.zeroCrossFilter.fields = {
      groups::ChoiceField<CInputElement>(groups::Member<&CInputElement::ZeroCrossFilter>, kZeroCross)};
  rows.voltageRange.parse = ParseVoltageRange;
  rows.voltageRange.command = VoltageRangeCommand;
  rows.voltageRange.readBack = ReadVoltageBack;
  rows.currentRange.parse = ParseCurrentRange;
  rows.currentRange.command = CurrentRangeCommand;
  rows.currentRange.readBack = ReadCurrentBack;
  rows.synchronize.parse = ParseSync;
  rows.synchronize.command = SyncCommand;
  return rows;
}
const models::InputElementRows<CInputElement> kShared = ElementRows();
// The two mode rows are defined here and not in kShared, so code that walks the rows has to name
// them separately. Element 3 with CurrentMode 2 is sent as ":INP:CURR:MODE:ELEM3 DC".
const Setting<CInputElement> kCurrentMode{
    .queryName = "QueryCurrentMode",
    .setName = "SetCurrentMode",
    .query = ":INP:CURR:MODE:ELEM%d?",
    .set = ":INP:CURR:MODE:ELEM%d %s",
    .fields = {groups::ChoiceField<CInputElement>(groups::Member<&CInputElement::CurrentMode>, kModes, "CurrentMode")},
    .index = kElement};
const Setting<CInputElement> kVoltageMode{
    .queryName = "QueryVoltageMode",
    .setName = "SetVoltageMode",
    .query = ":INP:VOLT:MODE:ELEM%d?",
    .set = ":INP:VOLT:MODE:ELEM%d %s",
    .fields = {groups::ChoiceField<CInputElement>(groups::Member<&CInputElement::VoltageMode>, kModes, "VoltageMode")},
    .index = kElement};

// The table's value for the row just sent is stored first, so value and row agree even if the
// query then fails. A good reply overwrites both with what the instrument reports.
void ReadVoltageBack(const Ctx& c, CInputElement& r, int index) {
  r.VoltageRangeValue = VoltageRow(r.VoltageRange).value;
  groups::Query(c, r, kShared.voltageRange, index);
  groups::Query(c, r, kShared.voltageRangeAuto, index);
}

// Unlike the voltage side, no table value is put in first: CurrentRangeValue changes only when
// ParseCurrentRange accepts the reply.
void ReadCurrentBack(const Ctx& c, CInputElement& r, int index) {
  groups::Query(c, r, kShared.currentRange, index);
  groups::Query(c, r, kShared.currentRangeAuto, index);
}

template <class IO>
void ElementIniFields(IO& io, CInputElement& r) {
  // The element number is part of every key, which lets the four elements share one section. It
  // must be right before the call.
  const int n = r.Element;
  using inifields::Key;
  // The number is written but not read back: it identifies the record and picks its keys, so a
  // file must not change it.
  if constexpr (!IO::kReading) io.Int(Key("Element", n), r.Element, 0);
  io.Int(Key("Terminal", n), r.Terminal, 0);
  // The default of 30 matters: GetCurrentType treats module 30 apart from all others, so a file
  // without this key gives that module's type.
  io.Int(Key("Module", n), r.Module, 30);
  io.Int(Key("LineFilter", n), r.LineFilter, 0);
  io.Int(Key("FreqFilter", n), r.FreqFilter, 0);
  io.Int(Key("ZeroCrossFilter", n), r.ZeroCrossFilter, 0);
  io.Int(Key("VoltageRange", n), r.VoltageRange, 0);
  io.Real(Key("VoltageRangeValue", n), r.VoltageRangeValue, "0.0", "%f");
  io.Int(Key("VoltageRangeAuto", n), r.VoltageRangeAuto, 0);
  io.Int(Key("VoltageMRange", n), r.VoltageMRange, 0);
  io.Real(Key("VoltageMRangeValue", n), r.VoltageMRangeValue, "0.0", "%f");
  io.Int(Key("CurrentRange", n), r.CurrentRange, 0);
  io.Real(Key("CurrentRangeValue", n), r.CurrentRangeValue, "0.0", "%f");
  io.Int(Key("CurrentRangeAuto", n), r.CurrentRangeAuto, 0);
  io.Int(Key("CurrentMRange", n), r.CurrentMRange, 0);
  io.Real(Key("CurrentMRangeValue", n), r.CurrentMRangeValue, "0.0", "%f");
  io.Int(Key("Scaling", n), r.Scaling, 0);
  io.Real(Key("PtRatio", n), r.PtRatio, "1.0", "%f");
  io.Real(Key("CtRatio", n), r.CtRatio, "1.0", "%f");
  io.Real(Key("ScalingFactor", n), r.ScalingFactor, "1.0", "%f");
  io.Real(Key("CurrentSensorRatio", n), r.CurrentSensorRatio, "1.0", "%f");
  io.Int(Key("Synchronize", n), r.Synchronize, 0);
  io.Int(Key("CurrentMode", n), r.CurrentMode, 0);
  io.Int(Key("VoltageMode", n), r.VoltageMode, 0);
}

}  // namespace

int CInputElement::QueryTerminal(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kShared.terminal, Element);
}
int CInputElement::QueryModule(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kShared.module, Element);
}
int CInputElement::QueryVoltageRange(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kShared.voltageRange, Element);
}
// On return VoltageRange, VoltageRangeValue and VoltageRangeAuto may all differ from what the
// caller left, since ReadVoltageBack takes them from the instrument.
int CInputElement::SetVoltageRange(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kShared.voltageRange, Element);
}
int CInputElement::QueryVoltageRangeAuto(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kShared.voltageRangeAuto, Element);
}
int CInputElement::QueryCurrentRange(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kShared.currentRange, Element);
}
// Terminal decides the wording of the command, so it must match the instrument before this is
// called. The read-back may also change CurrentRangeAuto.
int CInputElement::SetCurrentRange(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kShared.currentRange, Element);
}
int CInputElement::QueryCurrentRangeAuto(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kShared.currentRangeAuto, Element);
}
int CInputElement::QuerySynchronize(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kShared.synchronize, Element);
}
int CInputElement::SetSynchronize(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kShared.synchronize, Element);
}

// Single settings.
int CInputElement::SetVoltageRangeAuto(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kShared.voltageRangeAuto, Element);
}
int CInputElement::SetCurrentRangeAuto(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kShared.currentRangeAuto, Element);
}
int CInputElement::SetLineFilter(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kShared.lineFilter, Element);
}
int CInputElement::SetFreqFilter(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kShared.freqFilter, Element);
}
int CInputElement::SetScaling(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kShared.scaling, Element);
}
int CInputElement::SetPtRatio(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kShared.ptRatio, Element);
}
int CInputElement::SetCtRatio(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kShared.ctRatio, Element);
}
int CInputElement::SetScalingFactor(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kShared.scalingFactor, Element);
}
int CInputElement::SetCurrentSensorRatio(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kShared.sensorRatio, Element);
}
// Element must be 1 to 4; a record with 0 or 5 fails before a command is formed.
int CInputElement::QueryCurrentMode(CEquipment& eq, int id) {
  // A bad element reports the automatic current range's text.
  if (Element < 1 || Element > kElement.max) groups::Throw("QueryCurrentRangeAuto", "::Element Num Error");
  return groups::Query(Ctx(eq, id), *this, kCurrentMode, Element);
}
int CInputElement::SetCurrentMode(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kCurrentMode, Element);
}
int CInputElement::QueryVoltageMode(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kVoltageMode, Element);
}
int CInputElement::SetVoltageMode(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kVoltageMode, Element);
}

// Gives 0 for the direct terminal with module 30, 2 for the direct terminal with another module
// and 1 for the external terminal, then adds 3 unless the crest factor is 3. Terminal 0 with
// module 30 and crest factor 6 gives 3; with another module it gives 5. Callers in this file drop
// the result and use the call as a terminal check.
int CInputElement::GetCurrentType(CEquipment& eq) const {
  // A terminal from a file or another instrument: a refused value, no
  // failure of the instrument.
  if (Terminal != 0 && Terminal != 1)
    throw groups::ValueError(QStringLiteral("GetCurrentType::Terminal Error"), QStringLiteral("Terminal"),
                             QString::number(Terminal));
  const int base = Terminal == 1 ? 1 : (Module == 30 ? 0 : 2);
  // The crest factor comes from the model's input record, not from a query, so that record must be
  // up to date.
  return Model(eq).Input.CrestFactor == 3 ? base : base + 3;
}

void CInputElement::RereadRanges(CEquipment& eq, int id) {
  const Ctx c(eq, id);
  groups::Query(c, *this, kShared.voltageRange, Element);
  groups::Query(c, *this, kShared.voltageRangeAuto, Element);
  // Called for its exception: a terminal other than 0 or 1 stops here, before the current range
  // lookup uses it. The voltage range is already refreshed by then.
  GetCurrentType(eq);
  groups::Query(c, *this, kShared.currentRange, Element);
  groups::Query(c, *this, kShared.currentRangeAuto, Element);
}

// The terminal is read first because RereadRanges checks it and looks up the current range by it.
// Module, filters and scaling are not re-read.
void CInputElement::RereadAll(CEquipment& eq, int id) {
  groups::Query(Ctx(eq, id), *this, kShared.terminal, Element);
  RereadRanges(eq, id);
  for (const Setting<CInputElement>* s : {&kCurrentMode, &kVoltageMode, &kShared.synchronize})
    groups::Query(Ctx(eq, id), *this, *s, Element);
}

int CInputElement::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    // Terminal and module come early because the type check and the current range lookup further
    // down rely on them.
    for (const Setting<CInputElement>* s :
         {&kShared.terminal, &kShared.module, &kShared.lineFilter, &kShared.freqFilter, &kShared.zeroCrossFilter,
          &kShared.voltageRange, &kShared.voltageRangeAuto})
      groups::Query(c, *this, *s, Element);
    // An unknown terminal ends the load here, so the current ranges, scaling, sync source and
    // modes keep their old values.
    GetCurrentType(eq);
    for (const Setting<CInputElement>* s :
         {&kShared.currentRange, &kShared.currentRangeAuto, &kShared.scaling, &kShared.ptRatio, &kShared.ctRatio,
          &kShared.scalingFactor, &kShared.sensorRatio, &kShared.synchronize, &kCurrentMode, &kVoltageMode})
      groups::Query(c, *this, *s, Element);
  });
}

// A terminal no instrument has (from a file or another instrument) is
// skipped and read back before the current ranges, which depend on it, are
// worked out; the rest of the element still goes out.
namespace {
void KeepTerminal(const Ctx& c, CInputElement& r) {
  // A valid terminal costs no traffic. Otherwise the error is logged instead of thrown and the
  // query replaces the value, so a terminal step later in the same Save sends the value just read
  // back.
  if (r.Terminal == 0 || r.Terminal == 1) return;
  groups::LogSkipped(CInputElement::kClassName, "Save",
                     groups::ValueError(QStringLiteral("SetTerminal::Parameter Error"), QStringLiteral("Terminal"),
                                        QString::number(r.Terminal)));
  groups::Query(c, r, kShared.terminal, r.Element);
}
}  // namespace

// The mask bits are reused between parts, so a bit has meaning only with its part. Mask 0x4 with
// kRanges sends the current auto switch alone; with kAll it sends the frequency filter, the
// current auto switch and the PT ratio.
int CInputElement::Save(CEquipment& eq, int id, int part, int mask) {
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    const auto m = static_cast<unsigned>(mask);
    const auto set = [&](unsigned bits, const Setting<CInputElement>& s) {
      if ((m & bits) != 0) groups::Set(c, *this, s, Element, kClassName);
    };
    const auto in = [part](int p) { return part == kAll || part == p; };
    if (in(kFilters)) {
      set(0x2, kShared.lineFilter);
      set(0x4, kShared.freqFilter);
    }
    if (in(kRanges)) {
      // A range's read-back may report auto ranging off: the auto settings
      // the caller asked for go out as they came.
      const int voltageAuto = VoltageRangeAuto;
      // Both copies are taken before the first command of this part, since each range set or
      // terminal change below can overwrite the fields.
      const int currentAuto = CurrentRangeAuto;
      KeepTerminal(c, *this);
      set(0x80, kShared.voltageRange);
      set(0x1000, kVoltageMode);
      // Take kAll with mask 0xC0 and auto on: the range goes out, its read-back may turn
      // VoltageRangeAuto to 0, and this puts the 1 back so that auto is sent as on. The auto
      // switch has to follow the range for this to hold.
      if ((m & 0x40) != 0 && part == kAll) VoltageRangeAuto = voltageAuto;
      set(0x40, kShared.voltageRangeAuto);
      // Checks the terminal before the range command is worded by it; an exception here leaves the
      // rest of the save unsent.
      if ((m & 0x10) != 0) GetCurrentType(eq);
      set(0x10, kShared.currentRange);
      // Range rows are looked up by terminal, so after a terminal change the stored row may no
      // longer apply. The range and its auto switch are therefore read again under the new
      // terminal.
      if ((m & 0x8) != 0) {
        groups::Set(c, *this, kShared.terminal, Element, kClassName);
        GetCurrentType(eq);
        groups::Query(c, *this, kShared.currentRange, Element);
        groups::Query(c, *this, kShared.currentRangeAuto, Element);
      }
      set(0x800, kCurrentMode);
      // Undoes the changes made to the auto switch by the range read-back and by the queries after
      // a terminal change, so the caller's choice is what goes out.
      if ((m & 0x4) != 0 && part == kAll) CurrentRangeAuto = currentAuto;
      set(0x4, kShared.currentRangeAuto);
      set(0x2000, kShared.sensorRatio);
    }
    if (in(kScaling)) {
      set(0x2, kShared.scaling);
      set(0x4, kShared.ptRatio);
      set(0x8, kShared.ctRatio);
      set(0x10, kShared.scalingFactor);
    }
    if (in(kSync)) set(0x2, kShared.synchronize);
  });
}

void CInputElement::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  const auto write = [&](inifields::FieldWriter& io) {
    io.Section(section);
    ElementIniFields(io, *this);
  };
  // With a map the fields go to the caller's map, otherwise to a writer on the file itself; the
  // shared lambda keeps the content the same in both cases.
  if (map != nullptr) {
    inifields::FieldWriter io(*map, file);
    write(io);
  } else {
    inifields::FieldWriter io(file);
    write(io);
  }
}

// Element must be set beforehand, as the CInput constructor does with 1 to 4, because it selects
// the keys. Nothing is sent and values are not range-checked here: a strange terminal is met later
// by KeepTerminal or GetCurrentType, and a range or sync position without a token is refused when
// its command is formed.
void CInputElement::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  inifields::FieldReader io(file);
  const groups::GroupKeys keys(kClassName);
  io.Section(section);
  ElementIniFields(io, *this);
}

}  // namespace qx8500
