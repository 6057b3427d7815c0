/*
 * Turns the instruments' display settings into rows and cells of the parameter tree, and tells
 * which record item a cell stands for. The item number is the key throughout: FieldOfItem splits
 * it into page, field and area, ItemOf finds the record item behind it, and ValueText, Visible and
 * Greyed decide how its cell looks. BuildRows makes the rows and their first cells; the refresh
 * functions later rewrite cells from records. A model also fixes how its rows are addressed, by
 * parent or by path, so the row list and the form of address have to come from the same
 * instrument.
 */
#include "panels/display/CSettingDisplayTree.h"

#include "base/AppServices.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"
#include "panels/base/SettingKey.h"
#include "panels/kit/PanelKit.h"
#include "panels/kit/PanelRows.h"
#include "panels/base/ParameterTree.h"

namespace displaytree {

namespace dn = panel::displaynumeric;
namespace dw = panel::displaywave;
namespace dt = panel::displaytrend;
namespace db = panel::displaybar;
namespace dv = panel::displayvector;

namespace {

constexpr int kDisplayTreeKey = kSettingDisplay;

// Parents stand before their children, because BuildRows adds rows in list order. Item 27, the
// trend page's Clear, is skipped, and so are 18, 23, 32, 33 and 37, which only the grouped list
// has.
const std::vector<TreeRow> kListA = {
    {2, 144, -1},  {3, 145, -1},  {4, 146, -1},  {5, 147, 4},   {6, 148, 4},   {7, 149, -1},
    {8, 150, 7},   {9, 151, 7},   {10, 153, 7},  {11, 154, 7},  {12, 155, 7},  {13, 156, 7},
    {14, 158, 7},  {15, 159, 7},  {16, 160, 7},  {17, 161, 7},  {24, 163, -1}, {25, 164, 24},
    {26, 165, 24}, {28, 169, 24}, {29, 170, 24}, {30, 171, 24}, {31, 172, 24}, {19, 175, -1},
    {20, 176, 19}, {21, 177, 19}, {22, 178, 19}, {34, 181, -1}, {35, 182, 34}, {36, 183, 34},
};

// Area 1's branch under item 2 comes first, then area 2's under item 3. An area 2 page row is its
// area 1 twin plus 34 with the same text id: 5 and 39 both carry 147. Items 44 to 47 are absent,
// as area 2 has no trigger rows.
const std::vector<TreeRow> kListB = {
    {2, 144, -1},  {4, 146, 2},   {5, 147, 4},   {6, 148, 4},   {7, 149, 2},   {18, 162, 7},  {8, 150, 7},
    {9, 151, 7},   {10, 153, 7},  {11, 154, 7},  {12, 155, 7},  {13, 156, 7},  {14, 158, 7},  {15, 159, 7},
    {16, 160, 7},  {17, 161, 7},  {24, 163, 2},  {32, 173, 24}, {25, 164, 24}, {33, 174, 24}, {26, 165, 24},
    {28, 169, 24}, {29, 170, 24}, {30, 171, 24}, {31, 172, 24}, {19, 175, 2},  {23, 179, 19}, {20, 176, 19},
    {21, 177, 19}, {22, 178, 19}, {34, 181, 2},  {37, 184, 34}, {35, 182, 34}, {36, 183, 34}, {3, 145, -1},
    {38, 146, 3},  {39, 147, 38}, {40, 148, 38}, {41, 149, 3},  {52, 162, 41}, {42, 150, 41}, {43, 151, 41},
    {48, 158, 41}, {49, 159, 41}, {50, 160, 41}, {51, 161, 41}, {58, 163, 3},  {66, 173, 58}, {59, 164, 58},
    {67, 174, 58}, {60, 165, 58}, {62, 169, 58}, {63, 170, 58}, {64, 171, 58}, {65, 172, 58}, {53, 175, 3},
    {57, 179, 53}, {54, 176, 53}, {55, 177, 53}, {56, 178, 53}, {68, 181, 3},  {71, 184, 68}, {69, 182, 68},
    {70, 183, 68},
};

// Returned by reference where there are no display rows, so callers can loop over it or search it
// without a null test.
const std::vector<TreeRow> kNoRows;

bool In(int item, int first, int last) { return item >= first && item <= last; }

// The rows of a page: its heading and the fields that have a row. The
// trend page's Clear and area 2's copy of the wave trigger have none.
struct PageRows {
  int page;
  int row;
  // Highest field number that FieldOfItem accepts for the page; field 0 is the heading.
  int lastField;
};
// The item ranges must not overlap, since FieldOfItem takes the first page that fits. Area 1 ends
// at 37, the vector page's third field, and area 2 starts at 38, the numeric heading plus 34.
constexpr PageRows kPageRows[] = {{kPageNumeric, kNumericRow, dn::Page},
                                  {kPageWave, kWaveRow, dw::Group},
                                  {kPageBar, kBarRow, db::Group},
                                  {kPageTrend, kTrendRow, dt::Numeric},
                                  {kPageVector, kVectorRow, dv::Group}};
// The trigger test is a range check, so the wave page's trigger fields have to stay numbered in
// one run from TriggerMode to TriggerLevel.
bool HasRow(int page, int field, int area) {
  if (page == kPageTrend && field == dt::Clear) return false;
  return !(page == kPageWave && area == 2 && field >= dw::TriggerMode && field <= dw::TriggerLevel);
}

// Whether an item is a page's row (its heading or a field's) in either
// area.
bool OnPage(int item, int pageRow, int lastField) {
  // Two ranges are tested because area 2's items lie 34 higher: the wave heading 7, for example,
  // is 41 there.
  return In(item, ItemAt(pageRow, 0), ItemAt(pageRow, lastField)) ||
         In(item, ItemAt(pageRow, 0, 2), ItemAt(pageRow, lastField, 2));
}
// Whether an item is one of a page field's rows (area 1's or area 2's).
bool IsField(int item, int pageRow, int field) {
  return item == ItemAt(pageRow, field) || item == ItemAt(pageRow, field, 2);
}
// The wave trigger's rows (area 1 only) from the first field given.
bool IsTriggerRow(int item, int firstField) {
  // Starting at TriggerSource leaves the mode's own row out, which is how Greyed can grey the rows
  // that depend on the mode without greying the mode.
  return In(item, ItemAt(kWaveRow, firstField), ItemAt(kWaveRow, dw::TriggerLevel));
}
constexpr int kLevelItem = ItemAt(kWaveRow, dw::TriggerLevel);

// Empties records for another instrument's read: no field of the last one
// stays behind, while the lists keep their room.
void Reset(DisplayRecords& r) {
  // A ParamItem added to one of the records has to be listed here too; otherwise it could carry
  // one model's choices into the next model's cells.
  for (ParamItem* i :
       {&r.display.Mode1,     &r.display.Mode1Kinds, &r.display.Mode2,     &r.display.Mode2Kinds, &r.numeric.Format1,
        &r.numeric.PageNo1,   &r.numeric.Format2,    &r.numeric.PageNo2,   &r.wave.Format1,       &r.wave.TimeDiv1,
        &r.wave.TriggerMode,  &r.wave.TriggerSource, &r.wave.TriggerSlope, &r.wave.TriggerLevel,  &r.wave.Interpolate1,
        &r.wave.Graticule1,   &r.wave.ScaleValue1,   &r.wave.WaveLabel1,   &r.wave.Format2,       &r.wave.TimeDiv2,
        &r.wave.Interpolate2, &r.wave.Graticule2,    &r.wave.ScaleValue2,  &r.wave.WaveLabel2,    &r.wave.Group1,
        &r.wave.Group2,       &r.trend.Format1,      &r.trend.TimeDiv1,    &r.trend.Interpolate1, &r.trend.Graticule1,
        &r.trend.ScaleValue1, &r.trend.WaveLabel1,   &r.trend.Format2,     &r.trend.TimeDiv2,     &r.trend.Interpolate2,
        &r.trend.Graticule2,  &r.trend.ScaleValue2,  &r.trend.WaveLabel2,  &r.trend.Group1,       &r.trend.Group2,
        &r.trend.Numeric1,    &r.trend.Numeric2,     &r.bar.Format1,       &r.bar.StartOrder1,    &r.bar.EndOrder1,
        &r.bar.Format2,       &r.bar.StartOrder2,    &r.bar.EndOrder2,     &r.bar.Group1,         &r.bar.Group2,
        &r.vector.Format1,    &r.vector.Numeric1,    &r.vector.Format2,    &r.vector.Numeric2,    &r.vector.Group1,
        &r.vector.Group2})
    i->Reset();
  // These plain numbers feed Visible and Greyed: a stale page bit would show bar or vector rows,
  // and a stale lock would grey the next model's trigger rows.
  r.display.PageBits = r.display.ModeIconSet = 0;
  r.wave.TriggerLock = r.wave.Available = r.trend.Available = r.bar.Available = r.vector.Available = 0;
}

// Everything of one instrument's display group: the modes and the pages.
void ReadAll(DisplayRecordRefs r, int equipment) {
  // Without an instrument the display record stays as it was, though the page reads below still
  // run. The mask gets all its bits set before each read, as Reset does not touch it.
  if (CEquipment* model = panelkit::EquipmentAt(equipment)) {
    r.display.Mask = -1;
    model->GetDisplayParam(&r.display, 0, 0, 0);
  }
  ReadPages(r, equipment);
}

// Where the rows are grouped per display area, every row is named by its
// path: the area's top row, then its page row.
ParameterTree::Path PathOf(const TreeRow& row) {
  ItemField f;
  // A field's row needs two steps, a heading or mode row one. In the grouped list item 39 is a
  // field of area 2 with parent 38, so its path is 3, 38. Heading 38 is no field, so its path is
  // just its parent, 3.
  if (FieldOfItem(row.item, &f) && f.page >= 0) return {f.area == 2 ? kMode2 : kMode1, row.parent};
  return {row.parent};
}

const TreeRow* FindRow(const std::vector<TreeRow>& rows, int item) {
  // The result points into one of the constant lists above, so it stays valid. Null means that the
  // model has no such row.
  for (const TreeRow& row : rows)
    if (row.item == item) return &row;
  return nullptr;
}

// The tree calls, plain or by path, and what the instrument's model says of
// its rows.
struct Cells {
  ParameterTree* tree = GetParameterTreeView();
  // Until Of has run, rows are addressed by parent alone and the trigger counts as present, so Of
  // has to come before any row is added, changed or tested with these values.
  bool paths = false;
  bool fixedVectorFormat = false;
  bool waveTrigger = true;

  // Takes the answers of the model at an instrument index.
  void Of(int equipment) {
    // RefreshAll repeats this call for each instrument, as two models may address the same row
    // differently.
    const DisplayAbilities& display = AbilitiesOf(panelkit::ModelKindAt(equipment)).display;
    paths = display.treeRowsPerArea;
    fixedVectorFormat = display.fixedVectorFormat;
    waveTrigger = display.waveTrigger;
  }

  void Add(const TreeRow& row) {
    const QString label = GetLangText(3, row.textId);
    if (paths)
      tree->AddItemPath(kDisplayTreeKey, row.item, PathOf(row), label);
    else
      tree->AddItem(kDisplayTreeKey, row.item, row.parent, label);
  }
  // The text carries the row's cells for all the instruments at once, divided by separators as
  // BuildRows joined them.
  void Append(const TreeRow& row, const QString& text) {
    if (paths)
      tree->AppendItemColumnPath(kDisplayTreeKey, PathOf(row), row.item, text, false);
    else
      tree->AppendItemColumn(kDisplayTreeKey, row.parent, row.item, text, false);
  }
  void Color(const TreeRow& row, int equipment, int element, const ItemStyle* style) {
    if (paths)
      tree->SetItemColorPath(kDisplayTreeKey, PathOf(row), row.item, equipment, element, style);
    else
      tree->SetItemColor(kDisplayTreeKey, row.parent, row.item, equipment, element, style);
  }
  // Column 0 is the common column, the one for which ValueText makes a text.
  void Update(const TreeRow& row, int equipment, const QString& text, const ItemStyle* style) {
    if (paths)
      tree->UpdateItemValuePath(kDisplayTreeKey, PathOf(row), row.item, equipment, 0, text, style, true);
    else
      tree->UpdateItemValue(kDisplayTreeKey, row.parent, row.item, equipment, 0, text, style, true);
  }
  void Caption(const TreeRow& row) {
    const QString label = GetLangText(3, row.textId);
    if (paths)
      tree->SetItemCaptionPath(kDisplayTreeKey, row.item, PathOf(row), label);
    else
      tree->SetItemCaption(kDisplayTreeKey, row.item, row.parent, label);
  }
};

// The style of a refreshed cell.
const ItemStyle* StyleOf(int item, const DisplayWaveParam& wave, bool fixedVectorFormat, bool highlight) {
  // Grey is tested first, so a greyed cell stays grey even when the refresh asks for a highlight.
  if (Greyed(item, wave, fixedVectorFormat)) return &panelkit::kItemStyleGrey;
  return &panelkit::CellStyle(highlight);
}

}  // namespace

// Field 0 asks for the whole record, in contrast to RefreshTimeDiv, which names the one field it
// wants.
void ReadPages(DisplayRecordRefs r, int equipment) {
  CSettingDisplayNumeric::LoadData(&r.numeric, equipment, 0, 0);
  CSettingDisplayWave::LoadData(&r.wave, equipment, 0, 0);
  CSettingDisplayTrend::LoadData(&r.trend, equipment, 0, 0);
  CSettingDisplayBar::LoadData(&r.bar, equipment, 0, 0);
  CSettingDisplayVector::LoadData(&r.vector, equipment, 0, 0);
}

// A page kind outside the five, such as the -1 that FieldOfItem gives for the mode rows, writes
// nothing and answers 0.
int WritePage(DisplayRecordRefs r, int page, int equipment, int area, int field, bool only) {
  switch (page) {
    case kPageNumeric: return CSettingDisplayNumeric::SetData(&r.numeric, equipment, area, field, 0, only);
    case kPageWave: return CSettingDisplayWave::SetData(&r.wave, equipment, area, field, 0, only);
    case kPageTrend: return CSettingDisplayTrend::SetData(&r.trend, equipment, area, field, 0, only);
    case kPageBar: return CSettingDisplayBar::SetData(&r.bar, equipment, area, field, 0, only);
    case kPageVector: return CSettingDisplayVector::SetData(&r.vector, equipment, area, field, 0, only);
    default: return 0;
  }
}

// Without tree rows the area flag does not matter. The lists live as long as the program, so the
// returned reference can be kept.
const std::vector<TreeRow>& RowList(bool treeRows, bool perArea) {
  if (!treeRows) return kNoRows;
  return perArea ? kListB : kListA;
}

// An index without an instrument gets the empty list, so a loop over it does nothing and a search
// in it finds no row.
const std::vector<TreeRow>& RowsOf(int equipment) {
  if (!panelkit::EquipmentAt(equipment)) return kNoRows;
  const DisplayAbilities& display = AbilitiesOf(panelkit::ModelKindAt(equipment)).display;
  return RowList(display.treeRows, display.treeRowsPerArea);
}

// Mode rows are handled first because they belong to no page: their field is the item number
// itself, 2 or 3, which ItemOf relies on. The out pointer may be null when only the answer is
// wanted.
bool FieldOfItem(int item, ItemField* out) {
  if (item == kMode1 || item == kMode2) {
    if (out) *out = {-1, item, item == kMode1 ? 1 : 2};
    return true;
  }
  for (int area : {1, 2})
    for (const PageRows& p : kPageRows) {
      // Subtracting a page's heading leaves the field number. Item 43 is past the end of area 1's
      // pages and of area 2's numeric page (43 - 38 = 5), but 43 - 41 = 2 makes it field 2 of area
      // 2's wave page.
      const int field = item - ItemAt(p.row, 0, area);
      // A heading gives 0 and is refused, which is why headings have no value. HasRow also turns
      // away fields that are numbered but have no row.
      if (field < 1 || field > p.lastField || !HasRow(p.page, field, area)) continue;
      if (out) *out = {p.page, field, area};
      return true;
    }
  return false;
}

// The pointer leads into the caller's records and lasts no longer than they do.
ParamItem* ItemOf(DisplayRecordRefs r, int item) {
  ItemField f;
  if (!FieldOfItem(item, &f)) return nullptr;
  switch (f.page) {
    case -1: return f.field == 2 ? &r.display.Mode1 : &r.display.Mode2;
    case kPageNumeric: return CSettingDisplayNumeric::Item(r.numeric, f.field, f.area);
    case kPageWave: return CSettingDisplayWave::Item(r.wave, f.field, f.area);
    case kPageTrend: return CSettingDisplayTrend::Item(r.trend, f.field, f.area);
    case kPageBar: return CSettingDisplayBar::Item(r.bar, f.field, f.area);
    case kPageVector: return CSettingDisplayVector::Item(r.vector, f.field, f.area);
    default: return nullptr;
  }
}

// False means that the row has no value at all. True with an empty text is a cell that exists but
// shows nothing, as for an item of kind 0.
bool ValueText(int item, DisplayRecordRefs records, int element, QString* out) {
  out->clear();
  const ParamItem* field = ItemOf(records, item);
  if (!field) return false;
  // Only the common column shows a value, so element columns are answered with an empty text here.
  if (element != 0) return true;
  // The trigger level is formatted by the wave page from its whole record instead of from the
  // item's own text.
  if (item == kLevelItem) {
    *out = CSettingDisplayWave::FormatTriggerLevel(records.wave);
  } else if (field->kind != 0) {
    *out = field->CurrentText();
  }
  return true;
}

// The first rule that fits an item decides, so their order matters. Rows that no rule names are
// shown.
bool Visible(int item, const DisplayParam& rule1, const DisplayParam& pages, const DisplayVectorParam& vector,
             bool waveTrigger, bool hideTrigger) {
  const bool bar = (pages.PageBits & (1 << kPageBar)) != 0;
  const bool vec = (pages.PageBits & (1 << kPageVector)) != 0;
  if (item == kMode2) return rule1.Mode2.Count() > 0;
  if (OnPage(item, kBarRow, db::Group)) return bar;
  // The format and numeric rows must be tested before the page-wide vector rule below: that rule
  // covers them too and would ignore their Available bits.
  if (IsField(item, kVectorRow, dv::Format)) return vec && (vector.Available & FieldBit(dv::Format));
  if (IsField(item, kVectorRow, dv::Numeric)) return vec && (vector.Available & FieldBit(dv::Numeric));
  if (OnPage(item, kVectorRow, dv::Group)) return vec;
  // Both conditions must hold, so a caller that passes hideTrigger as false, as ApplyCaptions
  // does, still gets the trigger rows.
  if (!waveTrigger && hideTrigger && IsTriggerRow(item, dw::TriggerMode)) return false;
  return true;
}

// The rules reach differently far: mode index 2 greys source, slope and level, the source Ext Clk
// greys the level alone, and the lock greys all four trigger rows.
bool Greyed(int item, const DisplayWaveParam& wave, bool fixedVectorFormat) {
  if (IsTriggerRow(item, dw::TriggerSource) && wave.TriggerMode.current == 2) return true;
  if (item == kLevelItem && wave.TriggerSource.CurrentText() == QLatin1String("Ext Clk")) return true;
  if (IsTriggerRow(item, dw::TriggerMode) && wave.TriggerLock != 0) return true;
  if (IsField(item, kVectorRow, dv::Format) && fixedVectorFormat) return true;
  return false;
}

// The target's list gives the rows for every instrument's columns. The work has two passes: each
// instrument is read once while its texts are collected per row, then the rows are added and their
// cells filled.
void BuildRows(const DisplayParam& own, int target) {
  const std::vector<TreeRow>& rows = RowsOf(target);
  Cells cells;
  cells.Of(target);
  // Each instrument's records are read once, into one set whose lists keep
  // their room; what a row needs of them is kept: its value and one
  // separator per column, and whether the instrument's cells are greyed.
  const std::vector<int> instruments = panelkit::LeadingInstrumentIndexes();
  // With no instruments there is no first record to judge the rows by, so no row is added.
  if (instruments.empty()) return;
  std::vector<QString> texts(rows.size());
  std::vector<std::vector<int>> greyed(rows.size());
  std::vector<int> elements;
  DisplayParam firstDisplay;
  DisplayVectorParam firstVector;
  DisplayRecords r;
  int lastKind = -1;
  for (int k : instruments) {
    // A model fills the same fields every time: only another model's read
    // needs an empty set.
    if (panelkit::ModelKindAt(k) != lastKind) Reset(r);
    lastKind = panelkit::ModelKindAt(k);
    ReadAll(DisplayRecordRefs::Of(r), k);
    // The first instrument's records are copied because r is overwritten by the next read.
    if (k == instruments.front()) {
      firstDisplay = r.display;
      firstVector = r.vector;
    }
    elements.push_back(panelkit::EquipmentAt(k)->GetElementNum(false));
    // One separator per column: an instrument with 3 elements has 4 columns, so its value is
    // followed by 4 separators and the next instrument's value starts in its own common column.
    const QString separators(elements.back() + 1, kTreeCellSeparator);
    for (size_t i = 0; i < rows.size(); ++i) {
      QString value;
      ValueText(rows[i].item, DisplayRecordRefs::Of(r), 0, &value);
      texts[i] += value;
      texts[i] += separators;
      if (Greyed(rows[i].item, r.wave, cells.fixedVectorFormat)) greyed[i].push_back(k);
    }
  }
  // Instrument 0's records decide which rows there are.
  for (const TreeRow& row : rows)
    if (Visible(row.item, own, own, firstVector, cells.waveTrigger, true)) cells.Add(row);
  // Redraw stays off while texts and colours go in, and has to be turned on again at the end.
  cells.tree->SetRedraw(false);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!Visible(rows[i].item, firstDisplay, firstDisplay, firstVector, cells.waveTrigger, true)) continue;
    cells.Append(rows[i], texts[i]);
    // The element counts were pushed in loop order but are read by instrument index, so the
    // indexes must run 0, 1, 2 without a gap. The column loop includes the last element because
    // column 0 is the common one.
    for (int k : greyed[i])
      for (int c = 0; c <= elements[static_cast<size_t>(k)]; ++c) cells.Color(rows[i], k, c, &panelkit::kItemStyleGrey);
  }
  cells.tree->SetRedraw(true);
}

// Numbers outside 0 to 71 are dropped, as std::bitset::set would throw on them.
ItemSet Items(std::initializer_list<int> items) {
  ItemSet set;
  for (int item : items)
    if (item >= 0 && item <= kLastItem) set.set(static_cast<size_t>(item));
  return set;
}

ItemSet TimeDivAndTriggerRows() {
  return Items({ItemAt(kWaveRow, dw::TimeDiv), ItemAt(kWaveRow, dw::TriggerMode), ItemAt(kWaveRow, dw::TriggerSource),
                ItemAt(kWaveRow, dw::TriggerSlope), ItemAt(kWaveRow, dw::TriggerLevel),
                ItemAt(kWaveRow, dw::TimeDiv, 2)});
}

// The switch holds fixed groups; other items fall through to the settings shared by two pages. An
// item that matches nothing gives the empty set, with which RefreshRows changes no cell.
ItemSet RowsMovedBy(int item) {
  switch (item) {
    case ItemAt(kNumericRow, dn::Format): return Items({item, ItemAt(kNumericRow, dn::Page)});
    case ItemAt(kNumericRow, dn::Format, 2): return Items({item, ItemAt(kNumericRow, dn::Page, 2)});
    case ItemAt(kWaveRow, dw::TriggerMode):
      return Items({item, ItemAt(kWaveRow, dw::TriggerSource), ItemAt(kWaveRow, dw::TriggerSlope),
                    ItemAt(kWaveRow, dw::TriggerLevel)});
    case ItemAt(kWaveRow, dw::TriggerLevel): return Items({item});
    default: break;
  }
  // The wave and trend pages' Interpolate, Graticule, Scale Value and Trace
  // Label are one setting per area.
  for (int area : {1, 2})
    for (int offset = 0; offset <= dw::TraceLabel - dw::Interpolate; ++offset) {
      // Both pages must number these four fields in the same order, since one offset finds the
      // pair: offset 0 in area 1 is wave item 14 and trend item 28, and an edit of either
      // refreshes both.
      const int wave = ItemAt(kWaveRow, dw::Interpolate + offset, area);
      const int trend = ItemAt(kTrendRow, dt::Interpolate + offset, area);
      if (item == wave || (area == 1 && item == trend)) return Items({wave, trend});
    }
  return {};
}

// Nothing is read from the instrument here, so the caller's records have to be up to date already.
void RefreshRows(DisplayRecordRefs records, const DisplayParam& own, int equipment, const ItemSet& items,
                 bool highlight) {
  Cells cells;
  cells.Of(equipment);
  for (const TreeRow& row : RowsOf(equipment)) {
    // The set ends at kLastItem and test throws beyond it, so a new row with a higher number needs
    // kLastItem raised.
    if (!items.test(static_cast<size_t>(row.item))) continue;
    if (!Visible(row.item, own, own, records.vector, cells.waveTrigger, true)) continue;
    QString text;
    if (!ValueText(row.item, records, 0, &text)) continue;
    cells.Update(row, equipment, text, StyleOf(row.item, records.wave, cells.fixedVectorFormat, highlight));
  }
  cells.tree->SetRedraw(true);
}

void RefreshAll(const DisplayParam& own, bool highlight) {
  Cells cells;
  cells.tree->SetRedraw(false);
  DisplayRecords r;  // one for all: lists that did not change are kept
  int lastKind = -1;
  for (int k : panelkit::LeadingInstrumentIndexes()) {
    if (panelkit::ModelKindAt(k) != lastKind) Reset(r);
    lastKind = panelkit::ModelKindAt(k);
    ReadAll(DisplayRecordRefs::Of(r), k);
    // Rows and form of address are taken from each instrument's own model, not from the target's.
    cells.Of(k);
    for (const TreeRow& row : RowsOf(k)) {
      // The panel's record decides area 2's mode row, but the page bits are the instrument's own,
      // so a bar or vector cell is updated only where that instrument has the page.
      if (!Visible(row.item, own, r.display, r.vector, cells.waveTrigger, true)) continue;
      QString text;
      if (!ValueText(row.item, DisplayRecordRefs::Of(r), 0, &text)) continue;
      cells.Update(row, k, text, StyleOf(row.item, r.wave, cells.fixedVectorFormat, highlight));
    }
  }
  cells.tree->SetRedraw(true);
}

void RefreshTimeDiv() {
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (int k : panelkit::LeadingInstrumentIndexes()) {
    // A new record for each instrument, so that no text is taken over from the one before; a cell
    // without text is skipped below.
    DisplayRecords r;
    CSettingDisplayWave::LoadData(&r.wave, k, 0, dw::TimeDiv);
    QString text;
    constexpr int kTimeDiv = ItemAt(kWaveRow, dw::TimeDiv);
    if (!ValueText(kTimeDiv, DisplayRecordRefs::Of(r), 0, &text) || text.isEmpty()) continue;
    // This is the path PathOf gives for the row: area 1's mode row, then the wave heading.
    if (AbilitiesOf(panelkit::ModelKindAt(k)).display.treeRowsPerArea)
      tree->UpdateItemValuePath(kDisplayTreeKey, {kMode1, kWaveRow}, kTimeDiv, k, 0, text, nullptr, true);
    else
      tree->UpdateItemValue(kDisplayTreeKey, kWaveRow, kTimeDiv, k, 0, text, nullptr, true);
  }
  tree->SetRedraw(true);
}

void ApplyCaptions(const DisplayParam& own) {
  Cells cells;
  // Item and parent -1 address the group itself, whose title is set even when the target has no
  // instrument.
  cells.tree->SetItemCaption(kDisplayTreeKey, -1, -1, GetLangText(3, kDisplayTitleKey));
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::EquipmentAt(target)) return;
  cells.Of(target);
  // Visible needs the vector page's Available bits, so they are read here for the target.
  DisplayVectorParam vector;
  CSettingDisplayVector::LoadData(&vector, target, 0, 0);
  for (const TreeRow& row : RowsOf(target))
    if (Visible(row.item, own, own, vector, cells.waveTrigger, false)) cells.Caption(row);
}

bool ReadCell(int equipment, int item, QString* text) {
  const TreeRow* row = FindRow(RowsOf(equipment), item);
  if (!row) return false;
  ParameterTree* tree = GetParameterTreeView();
  // The cell has to be addressed the way its row was added: by path in a grouped tree, by parent
  // otherwise.
  return AbilitiesOf(panelkit::ModelKindAt(equipment)).display.treeRowsPerArea
             ? tree->GetItemValuePath(kDisplayTreeKey, PathOf(*row), item, equipment, 0, text)
             : tree->GetItemValue(kDisplayTreeKey, row->parent, item, equipment, 0, text);
}

void ResetCell(int equipment, int item, const QString& text) {
  const TreeRow* row = FindRow(RowsOf(equipment), item);
  if (!row) return;
  ParameterTree* tree = GetParameterTreeView();
  if (AbilitiesOf(panelkit::ModelKindAt(equipment)).display.treeRowsPerArea)
    tree->SetItemValuePath(kDisplayTreeKey, PathOf(*row), item, equipment, 0, text);
  else
    tree->SetItemValue(kDisplayTreeKey, row->parent, item, equipment, 0, text);
}

// Answers 0 wherever the cell must not be edited. The trigger rules follow Greyed but are
// stricter: an empty mode or source list counts as off or external, so the cells that depend on it
// refuse as well.
int DescribeCell(DisplayRecordRefs records, int equipment, int item, ControlEditMode* mode) {
  if (!FindRow(RowsOf(equipment), item)) return 0;
  const DisplayWaveParam& wave = records.wave;
  const bool triggerOn = wave.TriggerMode.Count() > 0 && wave.TriggerMode.current != 2;
  const bool notExternal =
      wave.TriggerSource.Count() > 0 && wave.TriggerSource.CurrentText() != QLatin1String("Ext Clk");
  const bool unlocked = wave.TriggerLock == 0;
  if (item == ItemAt(kWaveRow, dw::TriggerMode) && !unlocked) return 0;
  // With the mode at index 2, source and slope refuse, while the mode row itself can still be
  // changed.
  if ((item == ItemAt(kWaveRow, dw::TriggerSource) || item == ItemAt(kWaveRow, dw::TriggerSlope)) &&
      !(triggerOn && unlocked))
    return 0;
  if (item == kLevelItem && !(triggerOn && notExternal && unlocked)) return 0;
  if (IsField(item, kVectorRow, dv::Format) && AbilitiesOf(panelkit::ModelKindAt(equipment)).display.fixedVectorFormat)
    return 0;
  // The display settings of area 2 offer the choices of area 1's.
  int source = item;
  // Within these ranges item 48 is described from item 14, for example. Other area 2 rows are
  // described from their own items.
  if (In(item, ItemAt(kWaveRow, dw::Interpolate, 2), ItemAt(kWaveRow, dw::TraceLabel, 2)) ||
      In(item, ItemAt(kTrendRow, dt::Interpolate, 2), ItemAt(kTrendRow, dt::TraceLabel, 2)))
    source = item - kArea2;
  const ParamItem* field = ItemOf(records, source);
  // A heading has no item and so no editor.
  if (!field) return 0;
  return panelkit::DescribeItem(*field, mode);
}

}  // namespace displaytree
