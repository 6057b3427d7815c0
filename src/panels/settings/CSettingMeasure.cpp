/*
 * Puts one instrument record of eight settings on show twice, as dialog controls and as rows of
 * the parameter tree, and writes edits from either side back to the instrument. The table built by
 * Rows() supplies the reading, writing and text of each row. Control handlers change record_ and
 * tree edits change a scratch copy; both then go through SetData, which writes, reads record_ back
 * and repaints the tree cells. Values reach the controls in two steps: UpdateControlValues and
 * FillComboBoxes set the dialog data, then UpdateData(false) shows it. One field number, 1 to 8,
 * serves as row id, mask bit and item selector throughout.
 */
#include "panels/settings/CSettingMeasure.h"

#include <algorithm>
#include <memory>

#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "measurement/NumberText.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"

namespace {

using panelkit::kEditStyle;
using panelkit::kListStyle;

using fw::CtlKind;
using panelkit::Row;

const QString kMeasureClassName = QStringLiteral("CSettingMeasure");

// WS_GROUP on the OFF button opens the radio group, so DDX_Radio counts OFF as 0 and ON as 1.
// OnClickedMaxHold hands that index straight to SetOnOffValue, so the two buttons must keep this
// order.
const fw::DlgTemplate kMeasure1579{
    CSettingMeasure::kTemplateId,
    fw::WS_CHILD,
    200,
    169,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Measure", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 8, 182, 155},
        {CSettingMeasure::kSFormulaLabel, CtlKind::Static, 0, "S Formula", 12, 22, 65, 8},
        {CSettingMeasure::kSFormulaList, CtlKind::ComboBox, kListStyle, nullptr, 87, 20, 70, 60},
        {CSettingMeasure::kSQFormulaLabel, CtlKind::Static, 0, "SQ Formula", 12, 39, 65, 8},
        {CSettingMeasure::kSQFormulaList, CtlKind::ComboBox, kListStyle, nullptr, 87, 37, 70, 60},
        {CSettingMeasure::kPhaseLabel, CtlKind::Static, 0, "Phase", 12, 56, 65, 8},
        {CSettingMeasure::kPhaseList, CtlKind::ComboBox, kListStyle, nullptr, 87, 54, 70, 60},
        {CSettingMeasure::kPcFormulaLabel, CtlKind::Static, 0, "PC", 12, 74, 65, 8},
        {CSettingMeasure::kPcFormulaList, CtlKind::ComboBox, kListStyle, nullptr, 87, 72, 70, 60},
        {CSettingMeasure::kP1Label, CtlKind::Static, 0, "P1", 27, 93, 41, 8},
        {CSettingMeasure::kP2Label, CtlKind::Static, 0, "P2", 28, 111, 41, 8},
        {CSettingMeasure::kP1Edit, CtlKind::Edit, kEditStyle, nullptr, 87, 90, 45, 14},
        {CSettingMeasure::kP2Edit, CtlKind::Edit, kEditStyle, nullptr, 87, 108, 45, 14},
        {CSettingMeasure::kSamplingList, CtlKind::ComboBox, kListStyle, nullptr, 87, 127, 70, 60},
        {CSettingMeasure::kSamplingLabel, CtlKind::Static, 0, "Sampling Frequency", 12, 126, 72, 16},
        {CSettingMeasure::kMaxHoldLabel, CtlKind::Static, 0, "MaxHold", 12, 145, 72, 8},
        {CSettingMeasure::kMaxHoldOff, CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "OFF", 87, 145, 32, 10},
        {CSettingMeasure::kMaxHoldOn, CtlKind::RadioButton, 0, "ON", 120, 145, 26, 10},
    }};

// The text ids 431 to 437 and 100 appear again in the label array of Rows(), which captions the
// tree. Change both together, or the dialog and the tree will name the same setting differently.
const std::vector<PanelCaptionRow> kMeasureCaptions = {
    {kPanelTitleStripId, 3, CSettingMeasure::kTitleKey},
    {CSettingMeasure::kSFormulaLabel, 3, 431},
    {CSettingMeasure::kSQFormulaLabel, 3, 432},
    {CSettingMeasure::kPhaseLabel, 3, 433},
    {CSettingMeasure::kPcFormulaLabel, 3, 434},
    {CSettingMeasure::kP1Label, 3, 435},
    {CSettingMeasure::kP2Label, 3, 436},
    {CSettingMeasure::kSamplingLabel, 3, 437},
    {CSettingMeasure::kMaxHoldLabel, 3, 100},
};

// The five lists in the order of the dialog data, with their fields.
struct ListField {
  int id;
  // Row number and mask bit of the setting, which differs from the position in the array: the last
  // list has index 4 but field 7.
  int field;
};
// lists_ and the index arrays in DoDataExchange and FillComboBoxes are walked in parallel with
// this array, so a reordering here has to be made in both of them as well.
constexpr ListField kMeasureLists[5] = {{CSettingMeasure::kSFormulaList, 1},
                                        {CSettingMeasure::kSQFormulaList, 2},
                                        {CSettingMeasure::kPhaseList, 3},
                                        {CSettingMeasure::kPcFormulaList, 4},
                                        {CSettingMeasure::kSamplingList, 7}};

// Rows 1, 4, 5, 6 and 7 follow the availability mask; 2, 3 and 8 are always
// there.
bool MeasureFollowsAvailability(int field) { return field == 1 || (field >= 4 && field <= 7); }

// Maps a field number to its item inside the given record. The pointer is into r, so it lives only
// as long as r does; numbers outside 1 to 8 give null.
ParamItem* MeasureItemOf(MeasureParam& r, int field) {
  switch (field) {
    case 1: return &r.SFormula;
    case 2: return &r.SQFormula;
    case 3: return &r.Phase;
    case 4: return &r.PcFormula;
    case 5: return &r.P1;
    case 6: return &r.P2;
    case 7: return &r.SamplingFrequency;
    case 8: return &r.MaxHold;
    default: return nullptr;
  }
}
// The cast only lets both overloads share one switch; the result is const again and nothing is
// written through it.
const ParamItem* MeasureItemOf(const MeasureParam& r, int field) {
  return MeasureItemOf(const_cast<MeasureParam&>(r), field);
}

// An item without choices yields the text of 0, so the edit fields still get a number to show.
QString CoefficientText(const ParamItem& item) {
  return FormatSignificant(10, item.Count() > 0 ? item.GetRealValue() : 0.0);
}

}  // namespace

panelkit::InstanceSlots<CSettingMeasure> CSettingMeasure::s_instances;

// Built once, on first use, and shared by all instances. The callbacks therefore capture nothing
// and take the instrument and record as arguments.
const panelkit::RowTable<MeasureParam>& CSettingMeasure::Rows() {
  static const panelkit::RowTable<MeasureParam> table = [] {
    panelkit::RowTable<MeasureParam> t;
    t.settingKey = kSettingMeasure;
    t.className = kMeasureClassName;
    const int labels[9] = {0, 431, 432, 433, 434, 435, 436, 437, 100};
    // Field numbers start at 1, so labels[0] is a filler and the row of field f sits at rows[f -
    // 1], which LoadTreeItems relies on.
    for (int f = 1; f <= 8; ++f) t.rows.push_back(Row<MeasureParam>{f, labels[f], -1});
    t.get = [](CEquipment& m, MeasureParam& r) { return m.GetMeasureParam(&r, 0, 0, 0); };
    t.set = [](CEquipment& m, MeasureParam& r) { return m.SetMeasureParam(&r, 0, 0, 0); };
    // Returns false only for an id that has no item. An empty text with true means a valid cell
    // with nothing in it.
    t.fieldText = [](int field, const MeasureParam& r, int element, QString& out) {
      out.clear();
      const ParamItem* item = MeasureItemOf(r, field);
      if (!item) return false;
      // These settings belong to the whole instrument, so only column 0 carries a value and the
      // element columns stay blank.
      if (element != 0 || item->kind == 0) return true;
      if (field == 5 || field == 6) {
        // When current points at no choice, RealAt gives null and the cell stays empty.
        if (const RealChoice* c = item->RealAt(item->current)) out = FormatSignificant(10, c->value);
      } else if (field == 8) {
        const IntChoice* c = item->IntAt(item->current);
        // Only a choice whose value is 1 reads as ON; a missing choice reads as OFF.
        out = c && c->value == 1 ? QStringLiteral("ON") : QStringLiteral("OFF");
      } else {
        out = item->CurrentText();
      }
      return true;
    };
    t.item = [](const MeasureParam& r, int field) -> const ParamItem* {
      // P1 and P2 cannot be edited while the Pc formula is not the first.
      if (Grey(field, r)) return nullptr;
      return MeasureItemOf(r, field);
    };
    return t;
  }();
  return table;
}

CSettingMeasure::CSettingMeasure(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingMeasure;
  // Sets every availability bit, so until a record has been loaded all rows count as present.
  record_.Available = -1;
  for (const ListField& l : kMeasureLists)
    MapCommandRange(l.id, l.id, fw::CBN_SELCHANGE, &CSettingMeasure::OnSelChangeCombo);
  MapCommand(kMaxHoldOff, fw::BN_CLICKED, &CSettingMeasure::OnClickedMaxHold);
  MapCommand(kMaxHoldOn, fw::BN_CLICKED, &CSettingMeasure::OnClickedMaxHold);
  // One handler serves both edits and tells them apart by id, taking anything other than kP1Edit
  // as P2. No other edit control may get an id between these two.
  MapCommandRange(kP1Edit, kP2Edit, fw::EN_KILLFOCUS, &CSettingMeasure::OnKillFocusP);
}

CSettingBase::NotifyCallback CSettingMeasure::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

// Runs in both directions: UpdateData(true) copies the controls into the members and
// UpdateData(false) copies them back. Members changed in code are lost if UpdateData(true) runs
// before they have been shown.
void CSettingMeasure::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  fw::DDX_Radio(pDX, kMaxHoldOff, MaxHoldIndex);
  fw::DDX_Control(pDX, kP1Edit, p1Edit_);
  fw::DDX_Text(pDX, kP1Edit, P1Text);
  fw::DDX_Control(pDX, kP2Edit, p2Edit_);
  fw::DDX_Text(pDX, kP2Edit, P2Text);
  int* indexes[5] = {&SFormulaIndex, &SQFormulaIndex, &PhaseIndex, &PcFormulaIndex, &SamplingIndex};
  for (int i = 0; i < 5; ++i) {
    fw::DDX_Control(pDX, kMeasureLists[i].id, lists_[i]);
    fw::DDX_CBIndex(pDX, kMeasureLists[i].id, *indexes[i]);
  }
}

bool CSettingMeasure::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  // The record must be loaded before the layout, because LayoutControls decides from the
  // availability bits which rows to close up.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  LayoutControls();
  UpdateCaptions();
  UpdateControlValues();
  // The lists need their entries before UpdateData(false) can select one by index.
  FillComboBoxes(-1);
  UpdateData(false);
  return true;
}

fw::LRESULT CSettingMeasure::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  // Handled here without reaching the base class; the result 1 tells the sender that the reload
  // was done.
  if (message == fw::WM_RELOAD_SETTINGS) {
    LoadTreeItems(2);
    return 1;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

void CSettingMeasure::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingMeasure::StartLoadData(int mode) {
  if (mode == 1) LoadTreeItems(1);
}

// ---- Record and tree ----

void CSettingMeasure::UpdateCell(int itemId, const MeasureParam& r, int equipment, bool highlight) {
  QString text;
  // An id without an item has no cell, so the tree is left alone.
  if (!Rows().fieldText(itemId, r, 0, text)) return;
  GetParameterTreeView()->UpdateItemValue(kSettingMeasure, -1, itemId, equipment, 0, text,
                                          &panelkit::CellStyle(highlight, Grey(itemId, r)), false);
}

// Reads the record from the instrument and, for each bit f set in treeMask, repaints the common
// cell of row f. A mask of 32 (1 << 5) repaints P1 only, and 0 reads without touching the tree.
// Returns -1 when the read fails, with no cell repainted.
int CSettingMeasure::LoadData(MeasureParam* record, int equipment, int field, int treeMask, bool highlight) {
  if (panelkit::LoadRecord(Rows(), *record, equipment, field, 0, false) != 0) return -1;
  if (treeMask == 0) return 0;
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (int f = 1; f <= 8; ++f) {
    if (!(treeMask & (1 << f))) continue;
    if (MeasureFollowsAvailability(f) && !Available(f)) continue;
    UpdateCell(f, *record, equipment, highlight);
  }
  tree->SetRedraw(true);
  return 0;
}

// Writes one field and then refreshes everything shown. From the tree, the new value is first
// taken from the edited cell into the record; from a control, the handler has already put it
// there. Returns 0 on success, kEntryRefused for an entry that cannot be taken, or the failing
// result of the write.
int CSettingMeasure::SetData(MeasureParam* record, int equipment, int field, bool fromTree, bool highlight) {
  UpdateData(true);
  int treeMask = 0;
  if (fromTree) {
    QString text;
    ParamItem* item = MeasureItemOf(*record, field);
    if (!item || !panelkit::ReadCell(Rows(), field, equipment, 0, &text)) return panelkit::kEntryRefused;
    if (field == 5 || field == 6) {
      pending_.Clear();
      // The typed text is turned into a number and formatted again, so the limit check and the
      // stored value both work on the same ten-digit form.
      const QString normal = FormatSignificant(10, fw::atof(text));
      // The empty old text keeps the comparison with the previous value from matching, so a tree
      // entry goes on to the limit check even when it repeats the current value.
      if (CheckInputValue(field, normal, QString()) != panelkit::kCheckValid) {
        QString old;
        Rows().fieldText(field, *record, 0, old);
        // The text from before the edit goes along, since the record has not been changed yet at
        // this point.
        panelkit::RefuseCell(Rows(), field, equipment, 0, old, pending_);
        return panelkit::kEntryRefused;
      }
      item->SetRealValue(fw::atof(normal));
    } else if (field == 8) {
      panelkit::SetOnOffValue(*item, panelkit::TreeTextIsOn(text) ? 1 : 0);
    } else {
      // The cell holds the text of a choice while the record holds its index, so the text is
      // looked up among the item's choices.
      item->current = panelkit::TreeTextChoice(*item, text);
    }
    treeMask = 1 << field;
    UpdateData(false);
  }
  // Nothing is reloaded or repainted when the write fails; the caller gets the result and decides.
  const int result = panelkit::WriteRecord(Rows(), *record, panelkit::TargetsOf(equipment, 0, fromTree), field);
  if (result != 0) return result;
  UpdateData(true);
  // Reads back from the current target, which may be another instrument than the one edited in the
  // tree, because record_ stands for the instrument the controls show.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, treeMask, highlight);
  // All rows are repainted, not just the edited one: a new Pc formula also changes whether P1 and
  // P2 are grey.
  UpdateTreeValues(highlight);
  UpdateData(false);
  return 0;
}

void CSettingMeasure::LoadTreeItems(int mode) {
  if (AddsTreeGroup(mode)) return;
  // Not used by name again, but it has to live until the end of the function; a temporary would
  // end at once.
  const panelkit::TreeLoad load(*this);
  ParameterTree* tree = GetParameterTreeView();
  // Every instrument's record decides its own cells, so a row one model
  // lacks stays empty for it only.
  std::vector<std::pair<int, MeasureParam>> records;
  for (int index : panelkit::LeadingInstrumentIndexes()) {
    MeasureParam r;
    r.Available = -1;
    panelkit::LoadRecord(Rows(), r, index, 0, 0, false);
    records.emplace_back(index, r);
  }
  // The branch has the target's rows and, beside other instruments, the
  // rows any of them has.
  const auto anyHas = [&](int f) {
    // With a single instrument the target's own availability, tested before this in the condition
    // below, settles the matter.
    if (records.size() < 2) return false;
    return std::any_of(records.begin(), records.end(), [f](const auto& r) { return ((r.second.Available >> f) & 1) != 0; });
  };
  if (TreeGroupItem()) {
    for (int f = 1; f <= 8; ++f)
      if (!MeasureFollowsAvailability(f) || Available(f) || anyHas(f))
        tree->AddItem(kSettingMeasure, f, -1, GetLangText(3, Rows().rows[f - 1].languageId));
  }
  tree->SetRedraw(false);
  for (int f = 1; f <= 8; ++f) {
    // Collects the cells of one row across all instruments, each followed by a separator. Two
    // instruments with 6 elements each give 2 * (6 + 1) = 14 cells.
    QString line;
    for (auto& [index, r] : records) {
      // One column more than there are elements, for the common column 0.
      const int columns = panelkit::EquipmentAt(index)->GetElementNum(false) + 1;
      for (int col = 0; col < columns; ++col) {
        QString text;
        if (!MeasureFollowsAvailability(f) || ((r.Available >> f) & 1)) Rows().fieldText(f, r, col, text);
        // The separator is added for empty cells too; leaving one out would shift the cells after
        // it into the wrong columns.
        line += text + kTreeCellSeparator;
        if (Grey(f, r)) tree->SetItemColor(kSettingMeasure, -1, f, index, col, &panelkit::kItemStyleGrey);
      }
    }
    tree->AppendItemColumn(kSettingMeasure, -1, f, line, false);
  }
  tree->SetRedraw(true);
  // The loop above filled separate records, so the panel's own record is read here before the
  // controls are refreshed from it. Mask 0 leaves the new tree cells alone.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  UpdateControlValues();
  FillComboBoxes(-1);
  UpdateData(false);
}

// Reads each instrument afresh and repaints its common cells. Rows that an instrument lacks are
// skipped, so their cells keep what they hold.
void CSettingMeasure::UpdateTreeValues(bool highlight) {
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (int index : panelkit::LeadingInstrumentIndexes()) {
    MeasureParam r;
    r.Available = -1;
    panelkit::LoadRecord(Rows(), r, index, 0, 0, false);
    for (int f = 1; f <= 8; ++f)
      if (!MeasureFollowsAvailability(f) || ((r.Available >> f) & 1)) UpdateCell(f, r, index, highlight);
  }
  tree->SetRedraw(true);
}

// Compares first and checks limits second, so an unchanged text is never refused. The field must
// have an item, since the pointer is used without a test; the callers pass 5 or 6.
int CSettingMeasure::CheckInputValue(int field, const QString& newText, const QString& oldText) {
  const ParamItem* item = MeasureItemOf(record_, field);
  if (newText == oldText) return panelkit::kCheckUnchanged;
  double value = 0, lower = 0, upper = 0;
  item->GetRealLimits(&value, &lower, &upper);
  // The formatter gives the limits the same ten-digit form as the values.
  return panelkit::CheckLimits(
      newText, oldText, lower, upper, [](double v) { return FormatSignificant(10, v); }, true);
}

// ---- Controls ----

void CSettingMeasure::FillComboBoxes(int mask) {
  int* indexes[5] = {&SFormulaIndex, &SQFormulaIndex, &PhaseIndex, &PcFormulaIndex, &SamplingIndex};
  for (int i = 0; i < 5; ++i) {
    // The mask is tested by field number, not by list position: the sampling list, i = 4, answers
    // to bit 7 (128). A mask of -1 refills all five lists.
    if (!(mask & (1 << kMeasureLists[i].field))) continue;
    const ParamItem* item = MeasureItemOf(record_, kMeasureLists[i].field);
    panelkit::FillCombo(lists_[i], *item);
    *indexes[i] = item->current;
  }
  if (mask & FieldBit(panel::measure::PcP1)) P1Text = CoefficientText(record_.P1);
  if (mask & FieldBit(panel::measure::PcP2)) P2Text = CoefficientText(record_.P2);
  // Runs whatever the mask, because a reload may have changed which rows exist or whether P1 and
  // P2 can be edited.
  ShowControls();
}

// Sets only the dialog data; the controls change at the next UpdateData(false).
void CSettingMeasure::UpdateControlValues() {
  SFormulaIndex = record_.SFormula.current;
  SQFormulaIndex = record_.SQFormula.current;
  PhaseIndex = record_.Phase.current;
  PcFormulaIndex = record_.PcFormula.current;
  SamplingIndex = record_.SamplingFrequency.current;
  // An empty item selects the OFF button.
  MaxHoldIndex = record_.MaxHold.Count() > 0 ? record_.MaxHold.GetFirstChoice() : 0;
  P1Text = CoefficientText(record_.P1);
  P2Text = CoefficientText(record_.P2);
}

void CSettingMeasure::ShowControls() {
  if (!GetSafeHwnd()) return;
  const std::pair<int, std::vector<int>> rows[] = {{1, {kSFormulaLabel, kSFormulaList}},
                                                   {2, {kSQFormulaLabel, kSQFormulaList}},
                                                   {3, {kPhaseLabel, kPhaseList}},
                                                   {4, {kPcFormulaLabel, kPcFormulaList}},
                                                   {5, {kP1Label, kP1Edit}},
                                                   {6, {kP2Label, kP2Edit}},
                                                   {7, {kSamplingLabel, kSamplingList}}};
  for (const auto& [field, ids] : rows) panelkit::ShowControls(*this, ids, Available(field));
  // The coefficients can be edited only with the first Pc formula, the same condition that greys
  // their tree cells.
  panelkit::EnableControls(*this, {kP1Edit, kP2Edit}, record_.PcFormula.current == 0);
}

// Closes the gaps of missing rows and shrinks the frame to match. The moves are relative to the
// present positions, so this belongs in OnInitDialog, once per dialog; a second run would shift
// the controls again.
void CSettingMeasure::LayoutControls() {
  if (!GetSafeHwnd()) return;
  auto rowHeight = [this](int id, int extra) {
    const fw::RECT r = panelkit::ControlRect(*this, id);
    return (r.bottom - r.top) + extra;
  };
  const std::pair<int, int> rows[] = {{1, kSFormulaList}, {2, kSQFormulaList}, {3, kPhaseList},   {4, kPcFormulaList},
                                      {5, kP1Edit},       {6, kP2Edit},        {7, kSamplingList}};
  int offset = 0;
  // Adds up the height and gap of each missing row, with a wider gap after P2. If rows 1 and 6 are
  // missing and each control is 20 high, the offset is (20 + 5) + (20 + 15) = 60.
  for (const auto& [field, control] : rows)
    if (!Available(field)) offset += rowHeight(control, field == 6 ? 15 : 5);
  if (!Available(1))
    panelkit::MoveControls(*this,
                           {kSQFormulaLabel, kSQFormulaList, kPhaseLabel, kPhaseList, kPcFormulaLabel, kPcFormulaList,
                            kP1Label, kP1Edit, kP2Label, kP2Edit, kSamplingLabel, kSamplingList},
                           -rowHeight(kSFormulaList, 5));
  if (offset == 0) return;
  panelkit::MoveControls(*this, {kMaxHoldLabel, kMaxHoldOff, kMaxHoldOn}, -offset);
  panelkit::ShrinkFrame(*this, frame_, offset);
}

void CSettingMeasure::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kMeasureCaptions);
  ParameterTree* tree = GetParameterTreeView();
  tree->SetItemCaption(kSettingMeasure, -1, -1, GetLangText(3, kTitleKey));
  for (const Row<MeasureParam>& row : Rows().rows)
    if (!MeasureFollowsAvailability(row.itemId) || Available(row.itemId))
      tree->SetItemCaption(kSettingMeasure, row.itemId, -1, GetLangText(3, row.languageId));
}

// ---- Handlers ----

void CSettingMeasure::OnSelChangeCombo(fw::UINT listId) {
  UpdateData(true);
  for (int i = 0; i < 5; ++i) {
    if (kMeasureLists[i].id != static_cast<int>(listId)) continue;
    const int field = kMeasureLists[i].field;
    ParamItem* item = MeasureItemOf(record_, field);
    const int chosen = lists_[i].GetCurSel();
    // Picking the entry that is already set sends nothing to the instrument.
    if (chosen == item->current) return;
    // Has to come before ApplyControlChange, since SetData writes whatever record_ holds at that
    // moment.
    item->current = chosen;
    const int target = panelkit::CurrentTarget().equipment;
    if (!panelkit::ApplyControlChange(this, kSettingMeasure, target, field,
                                      [&] { return SetData(&record_, target, field, false, true); }))
      return;
    // SetData has read the record back, so indexes and lists are rebuilt from what the instrument
    // reports rather than from the pick.
    UpdateControlValues();
    FillComboBoxes(-1);
    UpdateData(false);
    return;
  }
}

void CSettingMeasure::OnClickedMaxHold() {
  UpdateData(true);
  const int stored = record_.MaxHold.Count() > 0 ? record_.MaxHold.GetFirstChoice() : 0;
  // Both buttons lead here, so a click on the one already chosen ends without a write.
  if (stored == MaxHoldIndex) return;
  panelkit::SetOnOffValue(record_.MaxHold, MaxHoldIndex);
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::ApplyControlChange(this, kSettingMeasure, target, panel::measure::MaxHold,
                                    [&] { return SetData(&record_, target, panel::measure::MaxHold, false, true); }))
    return;
  UpdateData(false);
}

void CSettingMeasure::OnKillFocusP(fw::UINT id) {
  const int field = static_cast<int>(id) == kP1Edit ? 5 : 6;
  QString& text = field == 5 ? P1Text : P2Text;
  CFloatEdit& edit = field == 5 ? p1Edit_ : p2Edit_;
  // Must be a copy taken now: text refers to the member that UpdateData(true) overwrites with the
  // typed entry.
  const QString old = text;
  UpdateData(true);
  pending_.Clear();
  // Puts the entry in the same form as the old text, so that typing 1.50 over 1.5 counts as
  // unchanged.
  text = FormatSignificant(10, fw::atof(text));
  ParamItem* item = MeasureItemOf(record_, field);
  switch (CheckInputValue(field, text, old)) {
    case panelkit::kCheckValid: {
      item->SetRealValue(fw::atof(text));
      const int target = panelkit::CurrentTarget().equipment;
      if (!panelkit::ApplyControlChange(this, kSettingMeasure, target, field,
                                        [&] { return SetData(&record_, target, field, false, true); }))
        return;
      // item still points into record_, which SetData has reloaded, so this shows the value the
      // instrument reports.
      text = CoefficientText(*item);
      UpdateData(false);
      break;
    }
    case panelkit::kCheckUnchanged:
      text = CoefficientText(*item);
      UpdateData(false);
      break;
    default:
      // Marks the refused entry as pending, restores the stored value and returns the focus with
      // the text selected. Leaving the field again without typing then finds the text unchanged,
      // and the mark is cleared.
      pending_.Set();
      text = CoefficientText(*item);
      UpdateData(false);
      edit.SetSel(0, -1);
      edit.SetFocus();
      break;
  }
}

// ---- The host's and the tree's calls ----

void CSettingMeasure::ApplyTreeEdit(int equipment, int, int, int itemId) {
  UpdateData(true);
  MeasureParam scratch;
  scratch.Available = -1;
  // Works on the edited instrument's own record, as it need not be the one in record_. A refused
  // or failed edit then leaves record_ as it was.
  LoadData(&scratch, equipment, 0, 0, false);
  if (SetData(&scratch, equipment, itemId, true, false) != 0) return;
  UpdateControlValues();
  FillComboBoxes(-1);
  UpdateData(false);
}

int CSettingMeasure::GetControlEditMode(int equipment, int, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  MeasureParam scratch;
  scratch.Available = -1;
  const int loaded = LoadData(&scratch, equipment, 0, 0, false);
  panelkit::LogEquipment(kMeasureClassName, QStringLiteral("GetControlEditMode"), equipment, 0);
  // Without a record there is nothing to describe, so mode is left untouched and 0 is returned.
  if (loaded != 0) return 0;
  return panelkit::DescribeRow(Rows(), scratch, itemId, mode);
}

// Repaints the tree for all instruments, then reads the target again. Only the sampling list gets
// new entries, while the selected values of all controls are renewed.
int CSettingMeasure::ReloadPanel(int, int highlight) {
  UpdateTreeValues(highlight != 0);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, FieldBit(panel::measure::Sampling), highlight != 0);
  FillComboBoxes(FieldBit(panel::measure::Sampling));
  UpdateControlValues();
  UpdateData(false);
  return 0;
}

void CSettingMeasure::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kMeasureClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  UpdateData(true);
  // Shows the instrument named by the caller, whereas SyncReLoadData goes back to the current
  // target.
  LoadData(&record_, equipment, 0, 0, false);
  UpdateControlValues();
  FillComboBoxes(-1);
  UpdateData(false);
}

void CSettingMeasure::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kMeasureClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, highlight != 0);
  UpdateControlValues();
  FillComboBoxes(-1);
  // Only mode 1 repaints the tree; otherwise just the controls follow the new record.
  if (mode == 1) UpdateTreeValues(highlight != 0);
  UpdateData(false);
}

// Has to run before the panel is first created: the constructor passes only the template id, under
// which the layout is registered here. The factory makes a new panel on each call and hands its
// ownership to the caller.
void RegisterSettingMeasure() {
  fw::RegisterDialogTemplate(kMeasure1579);
  RegisterPanelFactory(kSettingMeasure, [] { return std::make_unique<CSettingMeasure>(); });
}
