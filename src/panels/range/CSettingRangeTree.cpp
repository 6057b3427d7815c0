/*
 * Builds the range panel's parameter tree from the connected instruments and keeps its cells in
 * step with them. LoadTreeItems decides the rows first: it notes what each instrument offers,
 * merges the voltage, current and external range lists into one row plan and then fills the cells.
 * Later refreshes through LoadData and LoadAllElementData write just to rows that LoadTreeItems
 * marked as existing, so it has to run before them. Data goes from the instrument into a view per
 * element, then through CellText and CellStyle into the tree. For an edit, GetControlEditMode
 * supplies the choices and ApplyTreeEdit sends the value and reloads the panels it touches.
 */
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/Menu.h"
#include "instrument/CEquipment.h"
#include "measurement/NumberText.h"
#include "models/common/NumericText.h"
#include "panels/base/SettingKey.h"
#include "panels/range/CSettingRange.h"
#include "panels/range/CSettingRangeShared.h"
#include "panels/range/RangeItemRows.h"

// The range panel's parameter tree: reading an element, the texts of the
// cells, loading the rows and the tree's edit calls.

namespace rangepanel {
namespace {

using rangetree::Block;
using rangetree::RefreshSet;

// UpdateCaptions applies this table through ApplyCaptionTable. Several controls may share one text
// number, as the voltage and current entries do with 261 and 262.
const std::vector<PanelCaptionRow> kRangeTreeCaptions = {
    {kPanelTitleStripId, 3, 256},
    {CSettingRange::kVoltageBand, 3, 257},
    {CSettingRange::kCurrentBand, 3, 258},
    {CSettingRange::kVoltageConfig, 3, 261},
    {CSettingRange::kCurrentConfig, 3, 261},
    {CSettingRange::kVoltageAutoLabel, 3, 262},
    {CSettingRange::kCurrentAutoLabel, 3, 262},
    {CSettingRange::kExtSensorLabel, 3, 263},
    {CSettingRange::kRatioLabel, 3, 135},
};

}  // namespace
}  // namespace rangepanel

// ---------------------------------------------------------------------------
// Reading one element
// ---------------------------------------------------------------------------

void CSettingRange::GetRangeData(RangeParam& record, CEquipment& model, int kind, int element) {
  // The caller sets record.Mask before this call, -1 for the whole record. The ranges have to be
  // read first, because record.Terminal chooses the current list below.
  rangepanel::GetRanges(model, &record, element);
  record.VoltageRows.clear();
  record.VoltageIndexes.clear();
  model.GetVoltageRangeList(record.VoltageRows, record.VoltageIndexes);
  // The subscript creates the map entry for this element, so a lookup after this call finds a list
  // even when nothing is read into it, as for element 0 of a model with lists per element.
  std::vector<RangeEntry>& rows = record.CurrentRows[element];
  std::vector<int>& indexes = record.CurrentIndexes[element];
  rows.clear();
  indexes.clear();
  if (rangepanel::ElementListInLoad(kind)) {
    // Element columns count from 1 and the model's elements from 0, so column 3 asks for element
    // 2. Column 0 is the common column and has no list of its own here.
    if (element >= 1) model.GetElementCurrentRangeList(element - 1, rows, indexes, record.Terminal != 0);
  } else {
    model.GetCurrentRangeList(rows, indexes, record.Terminal != 0);
  }
}

void CSettingRange::FillLists(RangeElementView& view, CEquipment& model, int kind, int element) {
  if (!rangepanel::HasConfig(kind)) return;
  std::vector<int> indexes;
  view.voltageRows.clear();
  view.directRows.clear();
  view.externalRows.clear();
  // The index lists are not needed here, so one scratch vector serves all the calls and is cleared
  // between them.
  model.GetVoltageRangeList(view.voltageRows, indexes);
  indexes.clear();
  // Both current lists are read whatever Terminal says, unlike in GetRangeData, which reads the
  // one in use. The configuration blocks show the direct and the external ranges side by side.
  if (rangepanel::RangesOf(kind).configurationPerElement) {
    if (element >= 1) {
      model.GetElementCurrentRangeList(element - 1, view.directRows, indexes, false);
      indexes.clear();
      model.GetElementCurrentRangeList(element - 1, view.externalRows, indexes, true);
    }
  } else {
    model.GetCurrentRangeList(view.directRows, indexes, false);
    indexes.clear();
    model.GetCurrentRangeList(view.externalRows, indexes, true);
  }
  // The masks combine the rows just read with the enable values in view.record, so the record has
  // to be filled before this method is called.
  view.voltageMask = rangepanel::MaskOf(view.voltageRows, view.record.VoltageEnable);
  view.directMask = rangepanel::MaskOf(view.directRows, view.record.CurrentEnable);
  view.externalMask = rangepanel::MaskOf(view.externalRows, view.record.ExSensorEnable);
}

RangeElementView CSettingRange::ReadElement(CEquipment& model, int kind, int element) {
  RangeElementView view;
  // -1 sets every bit, which asks for the complete record.
  view.record.Mask = -1;
  // The common column of the element models holds nothing of its own.
  if (element == 0 && !rangepanel::RangesOf(kind).commonColumnSettings) return view;
  // GetRangeData comes first because FillLists derives its masks from the enable values that it
  // puts into the record.
  GetRangeData(view.record, model, kind, element);
  FillLists(view, model, kind, element);
  return view;
}

RangeInstrumentView CSettingRange::ReadInstrument(int index) {
  RangeInstrumentView eq;
  eq.index = index;
  eq.model = panelkit::EquipmentAt(index);
  // Without an instrument the view carries its index and a null model, and nothing else is filled
  // in. A caller has to test eq.model before it reads elements.
  if (!eq.model) return eq;
  eq.kind = rangepanel::KindOf(index);
  eq.optionEX = eq.model->IsOptionEX();
  // 0 stands for crest factor 3 and 1 for any other, so crest factor 6 gives 1.
  eq.crestIndex = eq.model->GetCrestFactor() != 3 ? 1 : 0;
  eq.elementCount = eq.model->GetElementNum(false);
  eq.model->GetRangeTable(eq.voltageNames, eq.currentNames, eq.externalNames);
  // The loop stops at the first element with a sensor module; elementIndex counts from 0 here, not
  // from 1 as the tree columns do.
  for (int i = 0; i < eq.elementCount && !eq.hasSensorElement; ++i) eq.hasSensorElement = IsCurrentSensorElement(eq, i);
  return eq;
}

bool CSettingRange::IsCurrentSensorElement(const RangeInstrumentView& eq, int elementIndex) {
  return rangepanel::HoldsSensorModule(eq, elementIndex);
}

// ---------------------------------------------------------------------------
// Cell texts
// ---------------------------------------------------------------------------

bool CSettingRange::CellText(const RangeInstrumentView& eq, const RangeElementView& view, int item, int element,
                             QString& text, bool& isLabel) {
  // The result and the text say different things: false means there is no cell to write and
  // WriteCell leaves the tree alone, while true with an empty text writes a blank cell.
  text.clear();
  isLabel = false;
  // A row another instrument's model has: this one's cells stay blank.
  if (!OfferedTo(eq.index, item)) return true;
  // The range names come from eq and the element's values from view, so both must belong to the
  // same instrument.
  const rangerows::Column column = rangerows::ColumnOf(eq, view, element);
  if (const rangerows::ItemRow* row = rangerows::FindItem(item)) {
    // A table row without an offered test applies to every kind of model.
    if (row->offered && !row->offered(eq.kind)) return false;
    text = row->text(column);
    return true;
  }
  const rangerows::BlockRow* block = rangerows::FindBlock(item);
  return block && rangerows::BlockText(*block, column, item, text, isLabel);
}

ItemStyle CSettingRange::CellStyle(const RangeInstrumentView& eq, const RangeElementView& view, int item, int element,
                                   const QString& text, bool highlight) {
  // The text for no value is grey even when highlight is set, so a change to it is not shown in
  // the changed colour.
  ItemStyle style = text == rangepanel::kNone ? ItemStyle{1, fw::RGB(128, 128, 128), fw::RGB(255, 255, 255)}
                                              : (highlight ? kItemStyleChanged : kItemStylePlain);
  const ItemStyle grey{1, fw::RGB(128, 128, 128), fw::RGB(255, 255, 255)};
  const RangeParam& r = view.record;
  // These cells are greyed whatever their text is. Terminal and the sensor ratio follow the
  // conditions under which GetControlEditMode refuses them, and linkage needs at least two
  // elements to link.
  if ((item == panel::range::Terminal && !eq.optionEX) ||
      (item == panel::range::CurrentSensorRatio && (!eq.optionEX || r.Terminal == 0)) || item == panel::range::Preset ||
      (item == panel::range::RangeLinkage && eq.elementCount < 2))
    style = grey;
  // The test element >= 1 has to stay ahead of GetSensorIndex, which is called with element - 1
  // and would get -1 for the common column.
  if (rangetree::InSensorBlock(item) && rangepanel::RangesOf(eq.kind).currentSensorModules && element >= 1 && eq.model &&
      eq.model->GetSensorIndex(element - 1) == kSensorModuleCode && r.Terminal != 0)
    style = grey;
  return style;
}

bool CSettingRange::RowExists(int itemId) const {
  // An item that was not recorded counts as missing, so no refresh writes a cell before
  // LoadTreeItems has run or after it has found no instrument.
  auto it = s_rowExists.find(itemId);
  return it != s_rowExists.end() && it->second;
}

void CSettingRange::WriteCell(const RangeInstrumentView& eq, const RangeElementView& view, int item, int element,
                              bool highlight) {
  QString text;
  bool isLabel = false;
  if (!CellText(eq, view, item, element, text, isLabel)) return;
  ParameterTree* tree = GetParameterTreeView();
  // A label text names the row itself, so it goes to the row's label and not to an instrument's
  // column.
  if (isLabel) {
    tree->SetItemLabelPath(kSettingRange, rangetree::PathOf(item), item, text, false);
    return;
  }
  const ItemStyle style = CellStyle(eq, view, item, element, text, highlight);
  tree->UpdateItemValuePath(kSettingRange, rangetree::PathOf(item), item, eq.index, element, text, &style, false);
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

int CSettingRange::LoadData(RangeParam& record, int equipment, int element, int field, int showFlag, bool highlight) {
  panelkit::LogEquipment(rangepanel::kClass, QStringLiteral("LoadData"), equipment, element);
  CEquipment* model = rangepanel::ModelOrLog(equipment, QStringLiteral("LoadData"));
  if (!model) return -1;
  const int kind = rangepanel::KindOf(equipment);
  // Mask selects what is read from the instrument. An auto switch and its range are read as a
  // pair, since both cells are rewritten below, and the sensor ratio is read together with the
  // current range.
  switch (field) {
    case 0: record.Mask = -1; break;
    case panel::range::CurrentAuto:
    case panel::range::CurrentRange:
      record.Mask = FieldBit(panel::range::CurrentAuto) | FieldBit(panel::range::CurrentRange);
      break;
    case panel::range::VoltageAuto:
    case panel::range::VoltageRange:
      record.Mask = FieldBit(panel::range::VoltageAuto) | FieldBit(panel::range::VoltageRange);
      break;
    case panel::range::CurrentSensorRatio:
      record.Mask = FieldBit(panel::range::CurrentSensorRatio) | FieldBit(panel::range::CurrentRange);
      break;
    default: record.Mask = panelkit::FieldMask32(field); break;
  }
  GetRangeData(record, *model, kind, element);
  // The record goes into lists_ before FillLists, which takes the enable values for the masks from
  // it.
  lists_.record = record;
  FillLists(lists_, *model, kind, element);
  // The panel's own record_ stands for what the controls show. A caller that passes a local
  // record, as ApplyTreeEdit does, changes neither optionEX_ nor the controls.
  if (&record == &record_) optionEX_ = model->IsOptionEX();
  const panelkit::Target target = panelkit::CurrentTarget();
  const bool allElements = panelkit::IsAllElements();
  // CurrentElementIndex counts from 0 and element from 1, so index 2 is element 3.
  const bool isCurrent = element == CurrentElementIndex + 1;
  // With all elements targeted, the element the controls show stands for the target.
  const bool isTarget = equipment == target.equipment && (allElements ? isCurrent : element == target.element);
  if ((showFlag == 0 || (showFlag == 1 && isCurrent)) && isTarget && &record == &record_ && GetSafeHwnd()) {
    ShowReadouts();
    VoltageModeIndex = record.VoltageMode;
    CurrentModeIndex = record.CurrentMode;
    if (showFlag == 1 && isCurrent) {
      ShowRatioText();
      UpdateSensorControls();
      UpdateData(false);
    }
  }
  // Field 0 loads the record and the lists without touching the tree; callers that need fresh
  // cells run LoadAllElementData as well.
  if (field != 0) {
    RangeInstrumentView eq = ReadInstrument(equipment);
    RangeElementView view = lists_;
    view.record = record;
    ParameterTree* tree = GetParameterTreeView();
    tree->SetRedraw(false);
    // Switching auto range can move the range and choosing a range can switch auto off, so each of
    // the two brings the other's cell along. Any other field has no partner and gets 0, which the
    // loop skips.
    const int partner = field == panel::range::CurrentAuto    ? panel::range::CurrentRange
                        : field == panel::range::CurrentRange ? panel::range::CurrentAuto
                        : field == panel::range::VoltageAuto  ? panel::range::VoltageRange
                        : field == panel::range::VoltageRange ? panel::range::VoltageAuto
                                                              : 0;
    for (int item : {field, partner})
      if (item != 0 && RowExists(item)) WriteCell(eq, view, item, element, highlight);
    tree->SetRedraw(true);
  }
  return 0;
}

int CSettingRange::LoadAllElementData(bool highlight, const rangepanel::RefreshSet* items) {
  WriteAppLog(QString(), rangepanel::kClass, QStringLiteral("LoadAllElementData"), QString(), QString(), LogDebug);
  // lists_ belongs to the last single element loaded or clicked, so it is kept and put back once
  // the sweep over all the elements is done.
  const RangeElementView kept = lists_;
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  int autoFlags = 0;
  for (int index : panelkit::LeadingInstrumentIndexes()) {
    const RangeInstrumentView eq = ReadInstrument(index);
    int flags = 0;
    // Column 0 is the common column and the elements follow, so an instrument with 4 elements has
    // the columns 0 to 4.
    for (int element = 0; element <= eq.elementCount; ++element) {
      const RangeElementView view = ReadElement(*eq.model, eq.kind, element);
      // The common column is left out, so the flags come from real elements.
      if (element >= 1) flags |= rangepanel::AutoRangeBits(view.record);
      for (int t : rangetree::ItemsInOrder()) {
        // A null items set means every existing row; otherwise just the rows in the set are
        // rewritten.
        if ((items && !items->test(static_cast<std::size_t>(t))) || !RowExists(t)) continue;
        WriteCell(eq, view, t, element, highlight);
      }
    }
    // The auto-range worker follows the first instrument with any.
    if (autoFlags == 0) autoFlags = flags;
  }
  tree->SetRedraw(true);
  lists_ = kept;
  reloadAutoFlags_ = autoFlags;
  return 0;
}

int CSettingRange::LoadFieldWithDependents(RangeParam& record, int equipment, int element, int field, bool highlight) {
  if (!panelkit::EquipmentAt(equipment)) return -1;
  // The set holds the rows that go with this field. They are rewritten for all instruments and
  // elements first, and LoadData then reads the named element into the caller's record.
  const rangepanel::RefreshSet items = rangetree::RefreshSetOf(field);
  LoadAllElementData(highlight, &items);
  return LoadData(record, equipment, element, field, 0, highlight);
}

std::map<int, bool> CSettingRange::OfferedRows(const RangeInstrumentView& eq) {
  std::map<int, bool> out;
  if (!eq.model) return out;
  QStringList typeNames;
  const bool differ = eq.model->GetCurrentRangeText(typeNames);
  std::vector<int> types;
  eq.model->GetModuleTypeList(types);
  // One bit per module type present: types 0 and 2 give 1 + 4 = 5, so bit 1 is clear and the 5 A
  // block is off.
  int typeMask = 0;
  // The limits keep the shift inside a positive int; a code outside 0 to 30 adds no bit.
  for (int m : types)
    if (m >= 0 && m < 31) typeMask |= 1 << m;
  const int type0 = eq.model->GetModuleType(0);
  const int kind = eq.kind;
  // The counts use the lists at index 0, the ones for crest factor 3, so the number of rows stays
  // the same when the crest factor changes.
  const int nV = rangepanel::CountNames(eq.voltageNames, 0);
  const int nH = rangepanel::CountCurrentNames(eq.currentNames, 0, 0);
  const int n5 = rangepanel::CountCurrentNames(eq.currentNames, 1, 0);
  // The third group of current names is absent on some models and then counts as no ranges.
  const int nS = eq.currentNames.size() < 3 ? 0 : rangepanel::CountCurrentNames(eq.currentNames, 2, 0);
  const int nE = rangepanel::CountNames(eq.externalNames, 0);
  // With elements of different types a block is on if any element has its type. Otherwise the
  // first element's type speaks for all of them.
  auto groupOn = [&](int bit, int type) { return differ ? (typeMask & (1 << bit)) != 0 : type0 == type; };
  for (const rangetree::TreeRow& row : rangetree::Rows()) {
    const int t = row.itemId;
    if (t == 0) continue;
    bool exists = true;
    if ((t == panel::range::CurrentMode || t == panel::range::VoltageMode) && !rangepanel::HasModes(kind)) exists = false;
    // This test and the next compare item numbers, so they rely on the order of the ids:
    // everything from kConfiguration up is configuration, and everything from kExternalBlock up
    // needs the option.
    if (t >= rangetree::kConfiguration && !rangepanel::HasConfig(kind)) exists = false;
    if (t >= rangetree::kExternalBlock && !eq.optionEX) exists = false;
    const RangeAbilities& ranges = rangepanel::RangesOf(kind);
    if ((t == panel::range::Preset && !ranges.presetInTree) || (t == panel::range::CrestFactor && !ranges.crestFactor) ||
        (t == panel::range::RangeLinkage && !ranges.rangeLinkage))
      exists = false;
    const rangepanel::Block block = rangetree::BlockOf(t);
    // The jump rows belong to a block but stand for no single range, so the range counts do not
    // limit them.
    const bool rangeRow = block != rangepanel::Block::None && !rangetree::IsJumpRow(t);
    if (rangeRow) {
      // A block shows as many range rows as the model has ranges, up from
      // its lowest (last) row.
      if (block == rangepanel::Block::Voltage && !(t > rangetree::kVoltageLast - nV)) exists = false;
      // With nH at 4, the ids kHighCurrentLast - 3 to kHighCurrentLast stay and the lower ones go.
      // With nH at 0 no range row is left. The other blocks work the same way with their own
      // counts.
      if (block == rangepanel::Block::HighCurrent && !(t > rangetree::kHighCurrentLast - nH)) exists = false;
      if (block == rangepanel::Block::FiveAmp && !(t > rangetree::kFiveAmpLast - n5)) exists = false;
      if (block == rangepanel::Block::Sensor && !(t > rangetree::kSensorLast - nS)) exists = false;
      if (block == rangepanel::Block::External && !(t > rangetree::kExternalLast - nE)) exists = false;
    }
    // The current blocks by the input modules the elements have.
    const auto inBlock = [t](int group, int jump) { return t >= group && t <= jump; };
    // The span runs from the group row to the jump row, so a block without a fitting module
    // disappears with its heading and not just its ranges.
    if (inBlock(rangetree::kHighCurrentBlock, rangetree::kHighCurrentJumpRow) && !groupOn(0, 0)) exists = false;
    if (inBlock(rangetree::kFiveAmpBlock, rangetree::kFiveAmpJumpRow) &&
        (!groupOn(1, 1) || !rangepanel::RangesOf(kind).fiveAmpRangeRows))
      exists = false;
    if (inBlock(rangetree::kSensorBlock, rangetree::kSensorJumpRow) && !groupOn(2, 2)) exists = false;
    // Refused rows are stored as false rather than left out, because OfferedTo takes a missing
    // entry as offered.
    out[t] = exists;
  }
  return out;
}

bool CSettingRange::OfferedTo(int equipment, int item) {
  // The planned range rows say per instrument which range a row is.
  if (rangetree::PlannedRowOf(item)) return true;
  // An instrument or row without an entry counts as offered, the opposite of RowExists, which
  // takes a missing entry as absent.
  const auto rows = s_rowOffered.find(equipment);
  if (rows == s_rowOffered.end()) return true;
  const auto it = rows->second.find(item);
  return it == rows->second.end() || it->second;
}

namespace {

// The range a name stands for ("600V", "500mA", "Ext 50mV"), in volts or
// amperes; -1 for a name that names none.
double RangeValueOf(const QString& name) {
  // The match is not anchored, so a leading word such as "Ext " is passed over and the first
  // number in the name counts. One prefix letter may follow it: "600V" gives 600, "500mA" gives
  // 0.5 and "Ext 50mV" gives 0.05.
  static const QRegularExpression form(QStringLiteral("([0-9]+(?:\\.[0-9]*)?)\\s*([munk\u00B5]?)"));
  const QRegularExpressionMatch m = form.match(name);
  // The pattern takes no minus sign, so a readable name cannot give a negative value and -1 stays
  // free as the mark for no match.
  if (!m.hasMatch()) return -1.0;
  const QString prefix = m.captured(2);
  const double scale = prefix == u"m"                    ? 1e-3
                       : prefix == u"u" || prefix == u"\u00B5" ? 1e-6
                       : prefix == u"n"                  ? 1e-9
                       : prefix == u"k"                  ? 1e3
                                                         : 1.0;
  return m.captured(1).toDouble() * scale;
}

// The names of one configuration block's ranges of an instrument, from its
// lowest range (crest factor 3, as the rows are counted).
QStringList BlockNames(const RangeInstrumentView& eq, rangepanel::Block block) {
  // value() gives an empty list for a group the model does not have, and the planner then leaves
  // that instrument out of the block. The sensor block falls to the default, since its rows are
  // not planned.
  switch (block) {
    case rangepanel::Block::Voltage: return eq.voltageNames.value(0);
    case rangepanel::Block::HighCurrent: return eq.currentNames.value(0).value(0);
    case rangepanel::Block::FiveAmp: return eq.currentNames.value(1).value(0);
    case rangepanel::Block::External: return eq.externalNames.value(0);
    default: break;
  }
  return {};
}

// The row of each block that says whether an instrument has the block.
int BlockGroupRow(rangepanel::Block block) {
  switch (block) {
    case rangepanel::Block::Voltage: return rangetree::kVoltageBlock;
    case rangepanel::Block::HighCurrent: return rangetree::kHighCurrentBlock;
    case rangepanel::Block::FiveAmp: return rangetree::kFiveAmpBlock;
    case rangepanel::Block::External: return rangetree::kExternalBlock;
    default: break;
  }
  return 0;
}

// The range rows of the blocks for every connected instrument: one row per
// range any of them has, the lowest at the bottom; an instrument's column
// ticks only its own ranges. Where every instrument has the same list the
// rows are the table's.
std::vector<rangetree::PlannedRow> PlanRangeRows(const std::vector<RangeInstrumentView>& instruments,
                                                 const std::map<int, std::map<int, bool>>& offered, int target) {
  std::vector<rangetree::PlannedRow> plan;
  // The sensor block is missing on purpose: its rows stay those of the table, and LoadTreeItems
  // takes them from OfferedRows.
  for (rangepanel::Block block : {rangepanel::Block::Voltage, rangepanel::Block::HighCurrent,
                                  rangepanel::Block::FiveAmp, rangepanel::Block::External}) {
    struct Own {
      int index;
      QStringList names;
    };
    std::vector<Own> owners;
    for (const RangeInstrumentView& eq : instruments) {
      const auto rows = offered.find(eq.index);
      // An instrument takes part in a block when its group row is offered. The count test has to
      // come before at(), which throws for a missing key.
      if (rows == offered.end() || !rows->second.count(BlockGroupRow(block)) ||
          !rows->second.at(BlockGroupRow(block)))
        continue;
      const QStringList names = BlockNames(eq, block);
      if (!names.isEmpty()) owners.push_back({eq.index, names});
    }
    if (owners.empty()) continue;
    // The positions of the rows (from the lowest range) and per instrument
    // the list index each position stands for.
    std::vector<std::array<int, rangetree::kMaxInstruments>> positions;
    bool same = true;
    for (const Own& o : owners) same = same && o.names == owners.front().names;
    std::vector<double> values;
    // Values are compared only when the lists differ; equal lists line up by position without
    // reading the names.
    if (!same) {
      for (const Own& o : owners)
        for (const QString& name : o.names) {
          const double v = RangeValueOf(name);
          if (v < 0) same = true;  // a name without a range: laid out by position
          values.push_back(v);
        }
    }
    // By position, row p stands for each instrument's range number p. The longest list sets the
    // number of rows, and an instrument with a shorter list keeps -1 in the rows beyond its end.
    if (same) {
      qsizetype count = 0;
      for (const Own& o : owners) count = std::max(count, o.names.size());
      for (qsizetype p = 0; p < count; ++p) {
        // -1 marks an instrument without this range. The list needs one -1 for each of
        // kMaxInstruments, because an entry left out would become 0 and read as the instrument's
        // first range.
        std::array<int, rangetree::kMaxInstruments> at{-1, -1, -1, -1};
        // The instrument's index is used directly as the array position and is not checked, so it
        // has to be below kMaxInstruments.
        for (const Own& o : owners)
          if (p < o.names.size()) at[static_cast<std::size_t>(o.index)] = static_cast<int>(p);
        positions.push_back(at);
      }
    } else {
      // std::unique removes neighbours only, so the values are sorted first. Lists of 15, 30, 60 V
      // and 30, 60, 100 V merge to 15, 30, 60, 100, with the index pairs (0, -1), (1, 0), (2, 1)
      // and (-1, 2).
      std::sort(values.begin(), values.end());
      // The tolerance is relative, one millionth of the larger value. An exact comparison could
      // split one range into two rows, as 500 times 1e-3 and a plain 0.5 may differ in the last
      // bit.
      const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b)); };
      values.erase(std::unique(values.begin(), values.end(), near), values.end());
      for (double v : values) {
        std::array<int, rangetree::kMaxInstruments> at{-1, -1, -1, -1};
        for (const Own& o : owners)
          for (qsizetype i = 0; i < o.names.size(); ++i)
            if (near(RangeValueOf(o.names[i]), v)) at[static_cast<std::size_t>(o.index)] = static_cast<int>(i);
        positions.push_back(at);
      }
    }
    std::vector<rangetree::PlannedRow> rows;
    for (std::size_t p = 0; p < positions.size(); ++p) {
      rangetree::PlannedRow row;
      row.item = rangetree::PlannedItemId(block, static_cast<int>(p));
      // An id of 0 ends the block. Positions run from the lowest range up, so it is the highest
      // ranges that would get no row.
      if (row.item == 0) break;
      row.block = block;
      row.index = positions[p];
      // The target names the rows it has; the first instrument with the
      // range names the others.
      if (target >= 0 && target < rangetree::kMaxInstruments && row.index[static_cast<std::size_t>(target)] >= 0)
        row.owner = target;
      // The loop fills in an owner just where the target has not claimed the row, and it stops
      // changing it after the first instrument that has the range.
      for (const Own& o : owners)
        if (row.owner < 0 && row.index[static_cast<std::size_t>(o.index)] >= 0) row.owner = o.index;
      rows.push_back(row);
    }
    // The highest range at the top.
    plan.insert(plan.end(), rows.rbegin(), rows.rend());
  }
  return plan;
}

}  // namespace

void CSettingRange::LoadTreeItems(int mode) {
  // This return comes before the guard below is made, so a call that AddsTreeGroup handles does
  // not end with the guard's FinishLoad.
  if (AddsTreeGroup(mode)) return;
  // Every scheduled load ends with one FinishLoad, also when the target
  // has no instrument.
  panelkit::FinishLoadGuard finish(*this);
  const int target = panelkit::CurrentTarget().equipment;
  const RangeInstrumentView eq = ReadInstrument(target);
  // The row state and the plan are emptied before the model test. Without an instrument no row
  // counts as existing and later refreshes write nothing. An old plan would also make OfferedTo
  // accept its items.
  s_rowExists.clear();
  s_rowOffered.clear();
  rangetree::SetRangePlan({});
  if (!eq.model) return;
  fw::WaitCursor wait;
  optionEX_ = eq.optionEX;
  const int kind = eq.kind;
  // Every instrument's rows: the tree holds a row any of them has, and each
  // instrument's column shows only its own.
  std::vector<RangeInstrumentView> instruments;
  for (int index : panelkit::LeadingInstrumentIndexes()) {
    instruments.push_back(ReadInstrument(index));
    s_rowOffered[index] = OfferedRows(instruments.back());
  }
  // The plan reads every instrument's offered rows, so it is made after the loop above has
  // collected them all.
  rangetree::SetRangePlan(PlanRangeRows(instruments, s_rowOffered, target));
  for (const auto& [index, rows] : s_rowOffered)
    for (const auto& [t, offered] : rows) {
      // The voltage, high-current, 5 A and external range rows are the
      // plan's.
      const rangepanel::Block block = rangetree::BlockOf(t);
      // Their existence comes from the plan after this loop; taking them from the table as well
      // would add rows that the plan does not have.
      if (block != rangepanel::Block::None && block != rangepanel::Block::Sensor && !rangetree::IsJumpRow(t)) continue;
      // One instrument that offers the row is enough. emplace adds false just where there is no
      // entry yet, so with the answers false, true, false the row ends as true.
      if (offered)
        s_rowExists[t] = true;
      else
        s_rowExists.emplace(t, false);
    }
  // A planned row has at least one instrument with the range, so each one exists.
  for (const rangetree::PlannedRow& row : rangetree::RangePlan()) s_rowExists[row.item] = true;
  ParameterTree* tree = GetParameterTreeView();
  // Without the tree group there are no rows to fill, but the record and the controls are still
  // loaded at the end.
  if (TreeGroupItem()) {
    // Pass A: the rows, labelled.
    tree->SetRedraw(false);
    const QStringList sensorLabels = rangepanel::SensorLabels(eq, eq.crestIndex);
    for (int t : rangetree::ItemsInOrder()) {
      if (!RowExists(t)) continue;
      QString label;
      bool isLabel = false;
      const rangepanel::Block block = rangetree::BlockOf(t);
      if (block != rangepanel::Block::None && !rangetree::IsJumpRow(t)) {
        // A range row is named by the instrument that has the range: the
        // target where it does.
        const RangeInstrumentView* namer = &eq;
        // A planned row is named by its owner. A sensor row has no plan entry: the target names it
        // if it offers it, otherwise the first instrument that does, and the condition then stays
        // false for the rest.
        const rangetree::PlannedRow* planned = rangetree::PlannedRowOf(t);
        for (const RangeInstrumentView& e : instruments)
          if (planned ? e.index == planned->owner
                      : (!OfferedTo(namer->index, t) && OfferedTo(e.index, t) && s_rowOffered.count(e.index)))
            namer = &e;
        // An empty view is enough here, as the label comes from the instrument's range names and
        // not from an element's settings.
        RangeElementView none;
        // The common column of a model gives the row's label.
        CellText(*namer, none, t, rangepanel::RangesOf(namer->kind).rangesInCommonColumn ? 1 : 0, label, isLabel);
      } else if (t == rangetree::kHighCurrentBlock) {
        // The heading of this block depends on the model; UpdateCaptions makes the same choice,
        // and the two have to stay in step.
        label = GetLangText(3, rangepanel::ElementGroupText(kind));
      } else {
        label = GetLangText(3, rangetree::FindRow(t)->languageId);
      }
      tree->AddItemPath(kSettingRange, t, rangetree::PathOf(t), label);
    }
    tree->SetRedraw(true);
    // Pass B: every instrument's cells, each element read once.
    std::vector<std::vector<RangeElementView>> views;
    for (const RangeInstrumentView& e : instruments) {
      views.emplace_back();
      for (int element = 0; element <= e.elementCount; ++element)
        views.back().push_back(ReadElement(*e.model, e.kind, element));
    }
    tree->SetRedraw(false);
    for (int t : rangetree::ItemsInOrder()) {
      if (!RowExists(t)) continue;
      const ParameterTree::Path path = rangetree::PathOf(t);
      QString cells;
      for (std::size_t i = 0; i < instruments.size(); ++i) {
        const RangeInstrumentView& e = instruments[i];
        for (int element = 0; element <= e.elementCount; ++element) {
          const RangeElementView& view = views[i][static_cast<std::size_t>(element)];
          QString text;
          bool isLabel = false;
          // A cell with no text, or one whose text is a label, still takes its place in the string
          // as an empty part, which keeps the later columns aligned.
          if (!CellText(e, view, t, element, text, isLabel) || isLabel) text.clear();
          cells += text;
          // The separator goes between the cells and not after the last one. Instruments with 2
          // and 1 elements give 3 + 2 = 5 cells and 4 separators.
          if (i + 1 < instruments.size() || element < e.elementCount) cells += QChar(0x1F);
          // These are the items that CellStyle can grey by their number. An item added there has
          // to be added here too, or it loads without its grey.
          if ((t == panel::range::Terminal || t == panel::range::CurrentSensorRatio || t == panel::range::Preset || t == panel::range::RangeLinkage ||
               rangetree::InSensorBlock(t)) &&
              !text.isEmpty()) {
            const ItemStyle style = CellStyle(e, view, t, element, text, false);
            if (style.mode == 1) tree->SetItemColorPath(kSettingRange, path, t, e.index, element, &style);
          }
        }
      }
      tree->AppendItemColumnPath(kSettingRange, path, t, cells, false);
    }
    tree->SetRedraw(true);
  }
  // Field 0 loads the element the controls show into record_ and writes no cell, since the cells
  // were filled above.
  LoadData(record_, target, CurrentElementIndex + 1, 0, 0, false);
  UpdateData(false);
}

void CSettingRange::StartLoadData(int mode) {
  // Mode 1 builds the tree and mode 2 starts the auto-range watch; any other mode does nothing.
  if (mode == 1) {
    LoadTreeItems(1);
  } else if (mode == 2) {
    SetTimer(rangepanel::kAutoTimer, 5);
    UpdateAutoRangeItems();
    _CheckAutoRange();
  }
}

void CSettingRange::SyncLoadData(int equipment, int element, int field, int targetChanged) {
  panelkit::LogEquipment(rangepanel::kClass, QStringLiteral("SyncLoadData"), equipment, element);
  UpdateData(true);
  // _InitCurrentType may move CurrentElementIndex, so it has to run before the element to reload
  // is worked out from it.
  if (targetChanged == 1) _InitCurrentType();
  // A change names the element whose record it reloads (the one the
  // controls show, shared by both copies); a new target or a call for the
  // instrument (element 0) reloads that element as well.
  const int shown = targetChanged == 1 || element < 1 ? CurrentElementIndex + 1 : element;
  LoadData(record_, equipment, shown, field, 0, false);
  UpdateSensorControls();
  FillCombos();
  // The sensor fields move the ratio and the preset the controls show.
  if (field == 0 || field == panel::range::Terminal || field == panel::range::CurrentSensorRatio ||
      field == panel::range::Preset)
    ShowControlValues();
  UpdateData(false);
}

void CSettingRange::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(rangepanel::kClass, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  // The current target is reloaded, whatever instrument the call names; the arguments equipment
  // and element are just logged. The lists_ set here outlast the sweep below, which puts them
  // back.
  LoadData(record_, panelkit::CurrentTarget().equipment, CurrentElementIndex + 1, 0, 0, highlight != 0);
  if (mode == 0 || mode == 1) {
    LoadAllElementData(highlight != 0, nullptr);
    _CheckAutoRange();
  }
  FillCombos();
  ShowControlValues();
  UpdateData(false);
}

int CSettingRange::ReloadPanel(int field, int highlight) {
  // A change of Terminal affects the sensor settings as a whole and reloads every row. Any other
  // field is treated as a change of the current range and reloads just the rows tied to it.
  if (field == panel::range::Terminal)
    ReloadSensorSettings(highlight);
  else
    ReloadCurrentRange(highlight);
  return 0;
}

void CSettingRange::ReloadSensorSettings(int highlight) {
  // The null set rewrites every row, because Terminal decides which current list each element
  // uses.
  LoadAllElementData(highlight != 0, nullptr);
  const panelkit::Target target = panelkit::CurrentTarget();
  record_.Mask = -1;
  LoadData(record_, target.equipment, CurrentElementIndex + 1, 0, 0, highlight != 0);
  for (int field : {14, 3, 4, 13})
    panelkit::SyncSettingDialog(this, kSettingRange, target.equipment, field, highlight != 0);
  UpdateSensorControls();
  ShowControlValues();
  UpdateData(false);
}

void CSettingRange::ReloadCurrentRange(int highlight) {
  const rangepanel::RefreshSet items = rangetree::RefreshSetOf(panel::range::CurrentRange);
  LoadAllElementData(highlight != 0, &items);
  const panelkit::Target target = panelkit::CurrentTarget();
  LoadFieldWithDependents(record_, target.equipment, target.element, panel::range::CurrentRange, highlight != 0);
  panelkit::SyncSettingDialog(this, kSettingRange, target.equipment, panel::range::CurrentRange, false);
  UpdateData(false);
}

void CSettingRange::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  const int target = panelkit::CurrentTarget().equipment;
  // Without a target instrument just the base class's captions are updated, as the row texts below
  // depend on the model's kind.
  if (!panelkit::EquipmentAt(target)) return;
  panelkit::ApplyCaptionTable(*this, rangepanel::kRangeTreeCaptions);
  ParameterTree* tree = GetParameterTreeView();
  const QString title = GetLangText(3, kTitleKey);
  if (!title.isEmpty()) tree->SetItemCaption(kSettingRange, -1, -1, title);
  const int kind = rangepanel::KindOf(target);
  for (const rangetree::TreeRow& row : rangetree::Rows()) {
    const int t = row.itemId;
    if (t == 0) continue;
    // Range rows are named after their ranges, not from the language texts, so a change of
    // language leaves them as they are.
    if (rangetree::BlockOf(t) != rangepanel::Block::None && !rangetree::IsJumpRow(t)) continue;
    if (!rangepanel::RangesOf(kind).fiveAmpRangeRows &&
        (t == rangetree::kFiveAmpBlock || t == rangetree::kFiveAmpJumpRow))
      continue;
    const QString text =
        GetLangText(3, t == rangetree::kHighCurrentBlock ? rangepanel::ElementGroupText(kind) : row.languageId);
    // An empty text leaves the present caption in place instead of blanking the row.
    if (!text.isEmpty()) tree->SetItemCaptionPath(kSettingRange, t, rangetree::PathOf(t), text);
  }
}

void CSettingRange::_InitCurrentType() {
  const int target = panelkit::CurrentTarget().equipment;
  CEquipment* model = rangepanel::ModelOrLog(target, QStringLiteral("_InitCurrentType"));
  if (!model) return;
  QStringList names;
  const bool differ = model->GetCurrentRangeText(names);
  const int element = AppServices::Get().ActiveSettingTarget().second;
  bool shown = false;
  if (element == 0) {
    // The all-elements target: with elements of several types the operator
    // chooses the type whose element the controls show.
    if (differ) {
      // Types are listed in the order they first appear. Names of "30A", "5A", "30A" give the
      // choices "30A" and "5A"; choosing the second finds its first element at index 1.
      QStringList distinct;
      for (const QString& n : names)
        if (!distinct.contains(n)) distinct << n;
      if (elementTypeCombo_.GetSafeHwnd()) {
        elementTypeCombo_.SetRedraw(false);
        elementTypeCombo_.ResetContent();
        for (const QString& n : distinct) elementTypeCombo_.AddString(n);
        elementTypeCombo_.SetCurSel(SelectedElementType);
        elementTypeCombo_.SetRedraw(true);
        elementTypeCombo_.ShowWindow(fw::SW_SHOW);
        shown = true;
      }
      const QString chosen = rangepanel::NameAt(distinct, SelectedElementType);
      // indexOf gives -1 for a name that is not found, and max turns that into the first element.
      CurrentElementIndex = std::max(0, static_cast<int>(names.indexOf(chosen)));
    } else {
      CurrentElementIndex = 0;
    }
  } else {
    // The target counts elements from 1 and CurrentElementIndex from 0.
    CurrentElementIndex = element - 1;
  }
  // The combo box is hidden on each path that did not show it, so a choice of type from an earlier
  // target does not stay visible.
  if (!shown && elementTypeCombo_.GetSafeHwnd()) elementTypeCombo_.ShowWindow(fw::SW_HIDE);
}

// ---------------------------------------------------------------------------
// The tree's calls
// ---------------------------------------------------------------------------

void CSettingRange::ApplyTreeEdit(int equipment, int element, int, int itemId) {
  fw::WaitCursor wait;
  // Highlighting is off while the edit's own reloads run, and it comes back at the end if
  // _CheckAutoRange returns 0.
  highlight_ = false;
  UpdateData(true);
  // A local record keeps the edit apart from record_, so the edited element may differ from the
  // one the controls show. LoadData fills it completely before SetData works from it.
  RangeParam record;
  LoadData(record, equipment, element, 0, 1, false);
  const int result = SetData(record, equipment, element, itemId, true, false);
  if (!panelkit::SetResultGoesOn(result)) return;
  if (record.Mask & FieldBit(panel::range::CrestFactor)) {
    // A new crest factor changes every range list: every range panel
    // reloads.
    panelkit::ForEachPlacedPanel(kSettingRange,
                                 [&](CSettingBase& p) { p.SyncReLoadData(equipment, element, {kSettingRange}, 1, 0); });
  }
  if (itemId == panel::range::Terminal || itemId == panel::range::Preset) {
    const RangeInstrumentView eq = ReadInstrument(equipment);
    // Type 2 is the module type that OfferedRows ties to the sensor block. Elements of other types
    // do not reload the scaling panel's ratio.
    if (eq.hasSensorElement && eq.model->GetModuleType(element - 1) == 2)
      panelkit::ReloadPlacedPanels(kSettingScaling, panel::scaling::CTRatio, 0);
  }
  ShowControlValues();
  panelkit::ReloadPlacedPanels(kSettingSyncSrc, panel::syncsrc::SyncSource, 1);
  panelkit::ReloadPlacedPanels(kSettingUpdateRate, panel::updaterate::SignalSelect, 1);
  UpdateData(false);
  if (_CheckAutoRange() == 0) highlight_ = true;
}

int CSettingRange::GetControlEditMode(int equipment, int element, int, int itemId, ControlEditMode* mode) {
  panelkit::LogEquipment(rangepanel::kClass, QStringLiteral("GetControlEditMode"), equipment, element);
  CEquipment* model = rangepanel::ModelOrLog(equipment, QStringLiteral("GetControlEditMode"));
  // A result of 0 means the cell cannot be edited; otherwise the result is the kind of editor,
  // which is also stored in mode->kind.
  if (!model || !mode) return 0;
  const int kind = rangepanel::KindOf(equipment);
  RangeElementView view;
  view.record.Mask = -1;
  // The settings are read again on each click, so the choices follow the instrument's present
  // state and not the last load of the tree.
  GetRangeData(view.record, *model, kind, element);
  FillLists(view, *model, kind, element);
  lists_ = view;
  const RangeParam& r = view.record;
  const bool optionEX = model->IsOptionEX();
  auto list = [&](const QStringList& choices) {
    mode->choices = choices;
    mode->kind = kEditList;
    return kEditList;
  };
  // A mask of 5 takes rows 0 and 2. -2 is not used as a bit pattern but means every row, which the
  // jump rows need to list disabled ranges too.
  auto labels = [](const std::vector<RangeEntry>& rows, int mask, bool withOff) {
    QStringList out;
    if (withOff) out << QStringLiteral("OFF");
    for (std::size_t n = 0; n < rows.size(); ++n)
      if (mask == -2 || rangepanel::Bit(mask, static_cast<int>(n))) out << rows[n].label;
    return out;
  };
  auto onOff = [&]() {
    mode->kind = kEditSwitch;
    mode->intValues = {0, 0, 1};
    mode->choices = {QStringLiteral("OFF"), QStringLiteral("ON")};
    return kEditSwitch;
  };
  switch (itemId) {
    case panel::range::CurrentAuto:
    case panel::range::VoltageAuto: return onOff();
    case panel::range::Terminal: return optionEX ? onOff() : 0;
    case panel::range::CurrentRange: {
      // CurrentRows holds the list for the present Terminal setting, so the mask below has to be
      // the one for the same input, or its bits would stand for other ranges.
      auto it = r.CurrentRows.find(element);
      const std::vector<RangeEntry> rows = it == r.CurrentRows.end() ? std::vector<RangeEntry>{} : it->second;
      return list(labels(rows, r.Terminal == 1 ? view.externalMask : view.directMask, false));
    }
    case panel::range::VoltageRange: return list(labels(view.voltageRows, view.voltageMask, false));
    case panel::range::CurrentMode:
    case panel::range::VoltageMode: return list(rangerows::ModeNames(kind));
    case panel::range::CurrentSensorRatio: {
      const ParamItem& ratio = r.CurrentSensorRatio;
      // The ratio belongs to a single element with the external input on, so the common column
      // cannot edit it.
      if (element == 0 || !optionEX || r.Terminal != 1 || !panelkit::HasRealLimits(ratio)) return 0;
      double value = 0, lower = 0, upper = 0;
      ratio.GetRealLimits(&value, &lower, &upper);
      mode->kind = ratio.kind;
      // The value and both limits go through the same conversion, so the editor compares them in
      // the same unit.
      mode->realValues = {RatioToDisplay(equipment, element, value), RatioToDisplay(equipment, element, lower),
                          RatioToDisplay(equipment, element, upper)};
      return mode->kind;
    }
    case panel::range::CrestFactor: {
      mode->kind = r.CrestFactor.kind;
      // choices and intValues are filled in step, as an entry's position links its text to its
      // value. A missing choice is entered as 0 to keep that.
      for (int i = 0; i < r.CrestFactor.Count(); ++i) {
        const IntChoice* c = r.CrestFactor.IntAt(i);
        const int v = c ? c->value : 0;
        mode->choices << QString::number(v);
        mode->intValues.push_back(v);
      }
      // The extra entry "6A" carries the value 60, which keeps it distinct from a plain 6 in the
      // same list.
      if (r.ExpandModeAvailable) {
        mode->choices << QStringLiteral("6A");
        mode->intValues.push_back(60);
      }
      return mode->kind;
    }
    case panel::range::RangeLinkage:
      mode->kind = r.RangeLinkage.kind;
      for (int i = 0; i < r.RangeLinkage.Count(); ++i) mode->choices << r.RangeLinkage.GetChoiceText(i);
      return mode->kind;
    default: break;
  }
  const rangerows::BlockRow* block = rangerows::FindBlock(itemId);
  if (!block) return 0;
  // The table row names the view's list and its mask as member pointers, so one path serves all
  // the blocks.
  const std::vector<RangeEntry>& rows = view.*block->rows;
  // A jump row offers OFF and every range of the block, whether it is enabled or not.
  if (block->IsJump(itemId)) return list(labels(rows, -2, true));
  if (!rangepanel::IsValueColumn(kind, element)) return 0;
  // ModuleCode is indexed by the column number itself, with 0 for the common column. A column
  // outside 0 to 15 gets the code 0 instead of reading past the array.
  const int moduleCode = element >= 0 && element < 16 ? r.ModuleCode[static_cast<std::size_t>(element)] : 0;
  if (block->fitsInput && !block->fitsInput(model, moduleCode)) return 0;
  // A current sensor module on the external input has no sensor ranges.
  if (block->block == rangepanel::Block::Sensor && rangepanel::HoldsSensorModule(kind, model, element - 1) &&
      r.Terminal == 1)
    return 0;
  if (rangepanel::RangesOf(kind).guardedCurrentRange && itemId == 38) {
    ShowMessageBox(GetLangText(17, 1035), fw::MB_ICONEXCLAMATION, this);
    return 0;
  }
  // One planned row can stand for different list positions on different instruments, so the row is
  // turned into this instrument's own index. A row whose range it does not have is refused by the
  // range check below.
  const int index = rangetree::IndexFor(itemId, equipment, static_cast<int>(view.directRows.size()));
  const int mask = view.*block->mask;
  if (index < 0 || index >= static_cast<int>(rows.size())) return 0;
  // The click must leave at least one range of the list enabled.
  bool other = false;
  for (std::size_t n = 0; n < rows.size(); ++n)
    if (static_cast<int>(n) != index && rangepanel::Bit(mask, static_cast<int>(n))) other = true;
  // With a mask of 4, a click on range 2 is refused because it would clear the last bit, while a
  // click on range 1 goes on because it enables another.
  if (rangepanel::Bit(mask, index) && !other) return 0;
  mode->kind = 13;
  return 13;
}
