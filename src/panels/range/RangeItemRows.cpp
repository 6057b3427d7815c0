/*
 * Describes, as two tables, how each cell of the range tree gets its text and how a typed text
 * goes back into the record. Single settings are ItemRow entries with a text and a read function;
 * the lists of ranges are BlockRow entries that share BlockText and ReadBlock and differ only in
 * the members they point to. For display, ColumnOf gathers what is known about one element and the
 * row's text function reads from it. For input, a Typed goes in, the read function changes its
 * record or lists, and the caller learns which cells to redraw.
 */
#include "panels/range/RangeItemRows.h"

#include "measurement/NumberText.h"
#include "panels/base/SettingKey.h"
#include "panels/range/CSettingRangeShared.h"

namespace rangerows {

namespace rf = panel::range;
using rangetree::Block;

namespace {

// ---- Where an item's cell has a text ----

QString InValueColumn(const Column& c, const QString& text) { return c.value ? text : QString(); }
// Crest factor and range linkage show their text once, in the column of element 0, unlike the
// items that use InValueColumn.
bool CrestColumn(const Column& c) { return rangepanel::RangesOf(c.eq.kind).crestFactor && c.element == 0; }
bool LinkageColumn(const Column& c) { return rangepanel::RangesOf(c.eq.kind).rangeLinkage && c.element == 0; }
// The comparison is exact, so any text other than ON reads as off.
bool IsOn(const QString& text) { return text == QLatin1String("ON"); }

// ---- The items outside the blocks ----

QString SensorRatioText(const Column& c) {
  const ParamItem& ratio = c.view.record.CurrentSensorRatio;
  if (c.element == 0) return {};
  // A model without a sensor ratio leaves the record's item empty.
  if (ratio.kind == 0) return rangepanel::kNone;
  // A current-sensor input shows the ratio a thousandfold.
  return FormatSignificant(10, c.moduleType == 2 ? ratio.GetRealValue() * 1000.0 : ratio.GetRealValue());
}

// The typed ratio is checked against that cell's own element: its limits
// and, for a current-sensor input, the thousandfold display.
void ReadSensorRatio(Typed& t, const QString& text) {
  // The text is normalised to 10 significant digits before the check, so the value checked is the
  // value stored.
  const QString typed = FormatSignificant(10, panelkit::TreeTextNumber(text));
  const ParamItem& ratio = t.record.CurrentSensorRatio;
  int answer = panelkit::kCheckValid;
  // The record keeps the stored scale, so the limits are converted to the shown scale before they
  // are compared with the typed number.
  if (panelkit::HasRealLimits(ratio)) {
    double lower = 0, upper = 0;
    ratio.GetRealLimits(nullptr, &lower, &upper);
    answer = panelkit::CheckLimits(
        text.isEmpty() ? QString() : typed, QString(), rangepanel::RatioShown(t.equipment, t.element, lower),
        rangepanel::RatioShown(t.equipment, t.element, upper), [](double d) { return FormatSignificant(10, d); }, true);
  }
  if (answer == panelkit::kCheckValid) {
    t.pending.Clear();
    // Converts back from the shown scale. On a current-sensor input a typed 10 is stored as 0.01.
    t.record.CurrentSensorRatio.SetRealValue(
        rangepanel::RatioStored(t.equipment, t.element, panelkit::TreeTextNumber(typed)));
    return;
  }
  // Any answer but valid lands here. The cell gets the record's ratio back, and refused makes the
  // caller give up before anything is written.
  t.pending.Set();
  GetParameterTreeView()->SetItemValue(
      kSettingRange, 1, rf::CurrentSensorRatio, t.equipment, t.element,
      FormatSignificant(10, rangepanel::RatioShown(t.equipment, t.element, ratio.GetRealValue())));
  t.refused = true;
}

// Instruments with a sensor element keep two presets, and the module in the element's slot decides
// which one is shown. The slot index is element - 1, which is why element 0 returns first.
QString PresetText(const Column& c) {
  const RangeParam& r = c.view.record;
  if (c.element == 0) return {};
  if (c.eq.hasSensorElement)
    return rangepanel::CurrentChoice(rangepanel::HoldsSensorModule(c.eq, c.element - 1) ? r.ProbePreset
                                                                                         : r.SensorPreset);
  // A kind that has no preset for sensor inputs shows the none mark there instead of a choice that
  // does not apply.
  if (!rangepanel::RangesOf(c.eq.kind).sensorInputPreset && c.moduleType == 2) return rangepanel::kNone;
  return rangepanel::CurrentChoice(r.SensorPreset);
}

void ReadPreset(Typed& t, const QString& text) {
  if (t.element >= 1 && rangepanel::HoldsSensorModule(t.kind, panelkit::EquipmentAt(t.equipment), t.element - 1))
    t.record.ProbePreset.current = t.record.ProbePreset.FindText(text);
  t.record.SensorPreset.current = t.record.SensorPreset.FindText(text);
}

// Each element has its own list of current ranges. An element without one gives a blank cell, as
// does a column that holds no values.
QString CurrentRangeText(const Column& c) {
  const auto it = c.view.record.CurrentRows.find(c.element);
  return c.value && it != c.view.record.CurrentRows.end()
             ? rangepanel::LabelOf(it->second, c.view.record.CurrentRange)
             : QString();
}

// The position in ModeNames is the stored mode, so text and number must come from the same list:
// VMEAN is 1 for a kind with RMS, VMEAN, DC. An unknown text, or a kind without modes, leaves the
// mode alone.
void ReadMode(int& mode, const Typed& t, const QString& text) {
  const int index = static_cast<int>(ModeNames(t.kind).indexOf(text));
  if (index >= 0) mode = index;
}

// Each entry joins the item, its text function, its read function and the cells to redraw after a
// change. A trailing true asks for a redraw of everything, which is why those entries list no
// cells.
std::vector<ItemRow> BuildItems() {
  std::vector<int> terminalShows = {rf::Terminal, rf::CurrentRange, rf::CurrentSensorRatio};
  // Switching the terminal also affects the sensor block, so its rows up to and including the jump
  // row are added to the redraw list.
  for (int t = rangetree::kSensorFirst; t <= rangetree::kSensorJumpRow; ++t) terminalShows.push_back(t);
  return {
      {rf::CurrentAuto, nullptr,
       [](const Column& c) { return InValueColumn(c, rangepanel::OnOff(c.view.record.CurrentAuto)); },
       [](Typed& t, const QString& text) { t.record.CurrentAuto = IsOn(text); },
       {rf::CurrentAuto, rf::CurrentRange}},
      {rf::Terminal, nullptr,
       [](const Column& c) { return InValueColumn(c, rangepanel::OnOff(c.view.record.Terminal)); },
       [](Typed& t, const QString& text) { t.record.Terminal = IsOn(text); }, terminalShows},
      {rf::CurrentRange, nullptr, CurrentRangeText,
       [](Typed& t, const QString& text) {
         // The subscript creates an empty list for an element that has none; the lookup in it then
         // gives -1 and the range stays as it was.
         const int row = rangepanel::RowByLabel(t.record.CurrentRows[t.element], text);
         if (row != -1) t.record.CurrentRange = row;
       },
       {rf::CurrentRange, rf::CurrentAuto}},
      {rf::VoltageAuto, nullptr,
       [](const Column& c) { return InValueColumn(c, rangepanel::OnOff(c.view.record.VoltageAuto)); },
       [](Typed& t, const QString& text) { t.record.VoltageAuto = IsOn(text); },
       {rf::VoltageAuto, rf::VoltageRange}},
      {rf::VoltageRange, nullptr,
       [](const Column& c) {
         return InValueColumn(c, rangepanel::LabelOf(c.view.record.VoltageRows, c.view.record.VoltageRange));
       },
       [](Typed& t, const QString& text) {
         // A label that is not in the list gives -1, which must not overwrite the selected range.
         const int row = rangepanel::RowByLabel(t.record.VoltageRows, text);
         if (row != -1) t.record.VoltageRange = row;
       },
       {rf::VoltageRange, rf::VoltageAuto}},
      {rf::CurrentMode, rangepanel::HasModes,
       [](const Column& c) {
         return InValueColumn(c, rangepanel::NameAt(ModeNames(c.eq.kind), c.view.record.CurrentMode));
       },
       [](Typed& t, const QString& text) { ReadMode(t.record.CurrentMode, t, text); },
       {rf::CurrentMode, rf::VoltageMode}},
      {rf::VoltageMode, rangepanel::HasModes,
       [](const Column& c) {
         return InValueColumn(c, rangepanel::NameAt(ModeNames(c.eq.kind), c.view.record.VoltageMode));
       },
       [](Typed& t, const QString& text) { ReadMode(t.record.VoltageMode, t, text); },
       {rf::CurrentMode, rf::VoltageMode}},
      {rf::CurrentSensorRatio, nullptr, SensorRatioText, ReadSensorRatio,
       {rf::CurrentSensorRatio, rf::CurrentRange, rf::Preset}},
      {rf::Preset, nullptr, PresetText, ReadPreset, {rf::Preset, rf::CurrentSensorRatio, rf::Terminal, rf::CurrentRange}},
      {rf::CrestFactor, nullptr,
       [](const Column& c) { return CrestColumn(c) ? rangepanel::CrestText(c.view.record) : QString(); },
       [](Typed& t, const QString& text) { rangepanel::SetCrest(t.record, text); }, {}, true},
      {rf::RangeLinkage, nullptr,
       [](const Column& c) { return LinkageColumn(c) ? c.view.record.RangeLinkage.CurrentText() : QString(); },
       [](Typed& t, const QString& text) {
         t.record.RangeLinkage.current = t.record.RangeLinkage.FindText(text);
       },
       {}, true},
  };
}

// ---- The blocks ----

QStringList NamesIn(const QList<QStringList>& table, int crestIndex) {
  // An index past the end gives an empty list, so a model with fewer crest tables has no names
  // rather than a bad read. The lower end is not tested, so the index must not be negative.
  return crestIndex < table.size() ? table[crestIndex] : QStringList();
}
// The current names have one more level than the voltage names: the group comes first, 0 for the
// high-current block and 1 for the 5 A block, then the crest index.
QStringList CurrentNamesIn(const RangeInstrumentView& eq, int group, int crestIndex) {
  return group < eq.currentNames.size() ? NamesIn(eq.currentNames[group], crestIndex) : QStringList();
}
// The current blocks' ranges are the element's module's: the high-current
// module (code 50), the 5 A module (code 5), a current-sensor input.
bool HighCurrentInput(CEquipment*, int moduleCode) { return moduleCode == 50; }
bool FiveAmpInput(CEquipment*, int moduleCode) { return moduleCode == 5; }
// Goes by the model's converted module type instead of a fixed code, so without a model no input
// counts as a sensor.
bool SensorInput(CEquipment* model, int moduleCode) { return model && model->ConvertModuleType(moduleCode) == 2; }

// The high-current, 5 A and sensor blocks point to the same direct rows, mask, enable list and
// jump. Only the input test in the last member tells them apart, so an element shows its ranges in
// the block that fits its module. Voltage and external blocks have no test and apply to any
// module.
std::vector<BlockRow> BuildBlocks() {
  using V = RangeElementView;
  using R = RangeParam;
  // Most blocks count names from the bottom: the last row takes name 0 and the row three above it
  // name 3. The sensor block counts downward from item 62, so item 64 takes name 2.
  return {
      {Block::Voltage, rangetree::kVoltageJumpRow, rf::VoltageJump, rf::VoltageRange, &V::voltageRows, &V::voltageMask, &R::VoltageEnable,
       &R::VoltageJump, [](const RangeInstrumentView& eq, int cf) { return NamesIn(eq.voltageNames, cf); },
       [](int item) { return rangetree::kVoltageLast - item; }, nullptr},
      {Block::HighCurrent, rangetree::kHighCurrentJumpRow, rf::CurrentJump, rf::CurrentRange, &V::directRows, &V::directMask, &R::CurrentEnable,
       &R::CurrentJump, [](const RangeInstrumentView& eq, int cf) { return CurrentNamesIn(eq, 0, cf); },
       [](int item) { return rangetree::kHighCurrentLast - item; }, HighCurrentInput},
      {Block::FiveAmp, rangetree::kFiveAmpJumpRow, rf::CurrentJump, rf::CurrentRange, &V::directRows, &V::directMask, &R::CurrentEnable,
       &R::CurrentJump, [](const RangeInstrumentView& eq, int cf) { return CurrentNamesIn(eq, 1, cf); },
       [](int item) { return rangetree::kFiveAmpLast - item; }, FiveAmpInput},
      {Block::Sensor, rangetree::kSensorJumpRow, rf::CurrentJump, rf::CurrentRange, &V::directRows, &V::directMask, &R::CurrentEnable,
       &R::CurrentJump, rangepanel::SensorLabels, [](int item) { return item - 62; }, SensorInput},
      {Block::External, rangetree::kExternalJumpRow, rf::ExSensorJump, rf::CurrentRange, &V::externalRows, &V::externalMask,
       &R::ExSensorEnable, &R::ExSensorJump,
       [](const RangeInstrumentView& eq, int cf) { return NamesIn(eq.externalNames, cf); },
       [](int item) { return rangetree::kExternalLast - item; }, nullptr},
  };
}

}  // namespace

// Gathers the per-element facts the text functions rely on. Element 0 is accepted and has no
// module type.
Column ColumnOf(const RangeInstrumentView& eq, const RangeElementView& view, int element) {
  Column c{eq, view};
  c.element = element;
  c.value = rangepanel::IsValueColumn(eq.kind, element);
  // The record holds 16 module codes indexed by the element number itself, so an element outside 0
  // to 15 gets code 0.
  c.moduleCode = element >= 0 && element < 16 ? view.record.ModuleCode[static_cast<std::size_t>(element)] : 0;
  // The model counts slots from 0, hence element - 1. -1 means no type is known and matches none
  // of the sensor tests.
  c.moduleType = element >= 1 && eq.model ? eq.model->GetModuleType(element - 1) : -1;
  return c;
}

// Returns null for an item outside this table, which tells the caller to try FindBlock.
const ItemRow* FindItem(int item) {
  // Built on the first call and not changed afterwards, so the returned pointers stay valid.
  static const std::vector<ItemRow> rows = BuildItems();
  for (const ItemRow& row : rows)
    if (row.item == item) return &row;
  return nullptr;
}

// Any row of a block, its jump row included, leads to the same entry, because BlockOf maps the
// item to its block first.
const BlockRow* FindBlock(int item) {
  static const std::vector<BlockRow> blocks = BuildBlocks();
  const Block block = rangetree::BlockOf(item);
  for (const BlockRow& row : blocks)
    if (row.block == block) return &row;
  return nullptr;
}

// Fills a block cell and returns false only when another instrument owns the row's label, in which
// case the caller must keep the text already there. True with an untouched text means a blank
// cell, or a jump row whose label is set elsewhere.
bool BlockText(const BlockRow& b, const Column& c, int item, QString& text, bool& isLabel) {
  const bool jump = b.IsJump(item);
  const rangetree::PlannedRow* planned = rangetree::PlannedRowOf(item);
  // A planned row is shared by several instruments and holds a range index for each. -1 covers
  // three cases: no plan, an instrument number out of bounds, and a range this instrument lacks.
  const int own = planned && c.eq.index >= 0 && c.eq.index < rangetree::kMaxInstruments
                      ? planned->index[static_cast<std::size_t>(c.eq.index)]
                      : -1;
  if (!c.value) {
    // The label column names the range rows; the jump row's label is its own.
    if (jump) return true;
    // A row of several instruments' ranges is named by the instrument that
    // labels it, in its own names; the others leave the label alone.
    if (planned && c.eq.index != planned->owner) return false;
    isLabel = true;
    text = rangepanel::NameAt(b.names(c.eq, c.eq.crestIndex), planned ? own : b.nameIndex(item));
    return true;
  }
  // A range this instrument does not have: its cell stays blank.
  if (planned && own < 0) return true;
  // Tested before the rows are read, because the current blocks share one list and would otherwise
  // show another module's ranges as their own.
  if (b.fitsInput && !b.fitsInput(c.eq.model, c.moduleCode)) {
    text = rangepanel::kNone;
    return true;
  }
  const std::vector<RangeEntry>& rows = c.view.*b.rows;
  if (jump) {
    text = rangepanel::JumpText(rows, c.view.record.*b.jump);
    return true;
  }
  // Turns the tree item into a position in this instrument's list; a negative position means the
  // row has no range here and shows the none mark.
  const int index = rangetree::IndexFor(item, c.eq.index, static_cast<int>(c.view.directRows.size()));
  text = index < 0 ? rangepanel::kNone
                   : QString(rangepanel::Bit(c.view.*b.mask, index) ? rangepanel::kTicked : rangepanel::kUnticked);
  return true;
}

// Applies a typed jump or tick to a block, keeping one rule: the jump goes to an enabled range or
// is off. It works on the lists' mask and then rebuilds the record's enable list from it.
void ReadBlock(const BlockRow& b, Typed& t, int item, const QString& text, rangetree::RefreshSet& marks) {
  std::vector<RangeEntry>& rows = t.lists.*b.rows;
  int& mask = t.lists.*b.mask;
  int& jump = t.record.*b.jump;
  const int directCount = static_cast<int>(t.lists.directRows.size());
  if (b.IsJump(item)) {
    // A jump to a range that is not enabled enables it.
    jump = rangepanel::RowByLabel(rows, text);
    marks.set(static_cast<std::size_t>(item));
    // The jump is an entry's own number while the mask is ordered by position, so it is translated
    // first. With mask 5 and a jump to position 1, bit 1 is added and the mask becomes 7.
    const int pos = jump == -1 ? -1 : rangepanel::PositionOf(rows, jump);
    if (pos >= 0 && !rangepanel::Bit(mask, pos)) {
      rangepanel::SetBit(mask, pos, true);
      if (const int row = rangetree::RowFor(b.block, t.equipment, pos, directCount))
        marks.set(static_cast<std::size_t>(row));
    }
  } else {
    // Disabling the range the jump goes to takes the jump off.
    const int index = rangetree::IndexFor(item, t.equipment, directCount);
    // An item without a range in this list changes nothing, but its cells are still marked below,
    // so the typed text is replaced by the real state.
    if (index >= 0 && index < static_cast<int>(rows.size())) {
      if (text == QString(rangepanel::kTicked)) rangepanel::SetBit(mask, index, true);
      if (text == QString(rangepanel::kUnticked)) rangepanel::SetBit(mask, index, false);
      // With mask 7 and the jump at position 1, unticking that range leaves mask 5 and sets the
      // jump to -1. Unticking position 0 keeps the jump.
      if (jump != -1 && rangepanel::PositionOf(rows, jump) == index && !rangepanel::Bit(mask, index)) jump = -1;
    }
    for (int row : {item, b.jumpRow, b.rangeRow}) marks.set(static_cast<std::size_t>(row));
  }
  // The write uses the record's tokens, not the mask, so they are rebuilt after either branch;
  // skipping this would lose the tick.
  t.record.*b.enabled = rangepanel::TokensOf(rows, mask);
}

// The order matters because callers use the position as the stored mode. DC is 2 in both lists,
// but 1 is MEAN in one and VMEAN in the other. A kind without modes gets an empty list.
QStringList ModeNames(int kind) {
  switch (rangepanel::RangesOf(kind).modes) {
    case RangeModes::RmsMeanDcRmean:
      return {QStringLiteral("RMS"), QStringLiteral("MEAN"), QStringLiteral("DC"), QStringLiteral("RMEAN")};
    case RangeModes::RmsVmeanDc: return {QStringLiteral("RMS"), QStringLiteral("VMEAN"), QStringLiteral("DC")};
    case RangeModes::None: break;
  }
  return {};
}

}  // namespace rangerows
