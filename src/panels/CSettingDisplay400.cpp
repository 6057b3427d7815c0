/*
 * Shows and edits the display mode, the display items A to D and the resolution of an instrument,
 * in the panel's controls and in the parameter tree. LoadData reads an instrument into a
 * Display400Param; record_ holds the one the controls show, and Values carries its indexes to and
 * from the controls through UpdateData. A control change enters at ApplyControl, a tree edit at
 * ApplyTreeEdit; both send the value with SetData, which then re-reads record_ and rewrites the
 * tree. Applies decides from the chosen function whether an element or order cell is in use.
 */
#include "panels/CSettingDisplay400.h"

#include <memory>

#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "panels/PanelKit.h"
#include "panels/PanelRows.h"
#include "panels/ParameterTree.h"
#include "panels/SettingDialogTable.h"
#include "panels/SettingKey.h"

namespace {

using fw::CtlKind;
using P = CSettingDisplay400;

const QString kClassName = QStringLiteral("CSettingDisplay400");
constexpr int kKey = kSettingDisplay400;
constexpr fw::DWORD kList = fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP;

// The order of the radio buttons is the stored index: Normal 0 and Harmonics 1, High 0 and Low 1.
// WS_GROUP on the "Function" label ends the mode group, and WS_GROUP on High starts the next one,
// so the two pairs switch independently.
const fw::DlgTemplate kDisplay1613{
    P::kTemplateId,
    fw::WS_CHILD,
    200,
    138,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Display", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 125},
        {P::kSettingsLabel, CtlKind::Static, 0, "DisplaySettings", 12, 20, 52, 8},
        {P::kNormalRadio, CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "Normal", 65, 20, 45, 10},
        {P::kHarmonicsRadio, CtlKind::RadioButton, 0, "Harmonics", 113, 20, 52, 10},
        {P::kFunctionLabel, CtlKind::Static, fw::WS_GROUP, "Function", 24, 35, 48, 8},
        {P::kElementLabel, CtlKind::Static, 0, "Element", 78, 35, 35, 8},
        {P::kOrderLabel, CtlKind::Static, 0, "Order", 118, 35, 35, 8},
        {-1, CtlKind::Static, 0, "A", 12, 49, 8, 8},
        {P::kFunctionA, CtlKind::ComboBox, kList, nullptr, 24, 47, 50, 60},
        {P::kElementA, CtlKind::ComboBox, kList, nullptr, 78, 47, 37, 60},
        {P::kOrderA, CtlKind::ComboBox, kList, nullptr, 118, 47, 37, 60},
        {-1, CtlKind::Static, 0, "B", 12, 64, 8, 8},
        {P::kFunctionB, CtlKind::ComboBox, kList, nullptr, 24, 63, 50, 60},
        {P::kElementB, CtlKind::ComboBox, kList, nullptr, 78, 63, 37, 60},
        {-1, CtlKind::Static, 0, "C", 12, 80, 8, 8},
        {P::kFunctionC, CtlKind::ComboBox, kList, nullptr, 24, 79, 50, 60},
        {P::kElementC, CtlKind::ComboBox, kList, nullptr, 78, 79, 37, 60},
        {-1, CtlKind::Static, 0, "D", 12, 96, 8, 8},
        {P::kFunctionD, CtlKind::ComboBox, kList, nullptr, 24, 95, 50, 60},
        {P::kElementD, CtlKind::ComboBox, kList, nullptr, 78, 95, 37, 60},
        {P::kResolutionLabel, CtlKind::Static, 0, "Resolution", 12, 113, 46, 8},
        {P::kHighRadio, CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "High", 62, 113, 28, 10},
        {P::kLowRadio, CtlKind::RadioButton, 0, "Low", 96, 113, 31, 10},
    }};

const std::vector<PanelCaptionRow> kCaptions = {
    {kPanelTitleStripId, 3, P::kTitleKey}, {P::kSettingsLabel, 3, 187}, {P::kNormalRadio, 3, 188},
    {P::kHarmonicsRadio, 3, 189},          {P::kFunctionLabel, 3, 190}, {P::kElementLabel, 3, 191},
    {P::kOrderLabel, 3, 192},              {P::kResolutionLabel, 3, 193},
};

namespace f = panel::display400;

// The tree rows: item (= field), label (group 3; 0: the item's letter),
// parent.
struct Row {
  int item;
  int textId;
  int parent;
  const char* letter;
};
// Parents stand before their children, because LoadTreeItems adds the rows in this order. Row {5,
// 192, 2} is the order row under heading 2, the letter A. A new row also has to be covered by
// HasValue, MaskOf and the 0xFFFE mask of RefreshTreeValues.
const std::vector<Row> kRows = {
    {1, 187, -1, nullptr}, {2, 0, -1, "A"},  {3, 190, 2, nullptr},  {4, 191, 2, nullptr},  {5, 192, 2, nullptr},
    {6, 0, -1, "B"},       {7, 190, 6, nullptr}, {8, 191, 6, nullptr}, {9, 0, -1, "C"},   {10, 190, 9, nullptr},
    {11, 191, 9, nullptr}, {12, 0, -1, "D"}, {13, 190, 12, nullptr}, {14, 191, 12, nullptr}, {15, 193, -1, nullptr},
};

QString LabelOf(const Row& row) { return row.letter ? QString::fromLatin1(row.letter) : GetLangText(3, row.textId); }

// The combos in their fill order, with their fields.
struct ComboField {
  int id;
  int field;
};
constexpr ComboField kCombos[9] = {
    {P::kFunctionA, f::FunctionA}, {P::kElementA, f::ElementA},   {P::kOrderA, f::OrderA},
    {P::kFunctionB, f::FunctionB}, {P::kElementB, f::ElementB},   {P::kFunctionC, f::FunctionC},
    {P::kElementC, f::ElementC},   {P::kFunctionD, f::FunctionD}, {P::kElementD, f::ElementD}};

// The tree rows a change of a field rewrites: the row and those whose
// applicability or value follows it.
unsigned MaskOf(int field) {
  // A changed function takes its element row along, and for A the order row too, since Applies
  // reads the function for these. A changed mode rewrites the rows of all four items but leaves
  // the resolution alone.
  switch (field) {
    case f::DisplayMode:
      return FieldBit(f::DisplayMode) | FieldBit(f::FunctionA) | FieldBit(f::ElementA) | FieldBit(f::OrderA) |
             FieldBit(f::FunctionB) | FieldBit(f::ElementB) | FieldBit(f::FunctionC) | FieldBit(f::ElementC) |
             FieldBit(f::FunctionD) | FieldBit(f::ElementD);
    case f::FunctionA: return FieldBit(f::FunctionA) | FieldBit(f::ElementA) | FieldBit(f::OrderA);
    case f::ElementA: return FieldBit(f::ElementA);
    case f::OrderA: return FieldBit(f::OrderA);
    case f::FunctionB: return FieldBit(f::FunctionB) | FieldBit(f::ElementB);
    case f::ElementB: return FieldBit(f::ElementB);
    case f::FunctionC: return FieldBit(f::FunctionC) | FieldBit(f::ElementC);
    case f::ElementC: return FieldBit(f::ElementC);
    case f::FunctionD: return FieldBit(f::FunctionD) | FieldBit(f::ElementD);
    case f::ElementD: return FieldBit(f::ElementD);
    case f::Resolution: return FieldBit(f::Resolution);
    default: return 0;
  }
}

bool IsFunctionField(int field) {
  return field == f::FunctionA || field == f::FunctionB || field == f::FunctionC || field == f::FunctionD;
}
// Rows 2, 6, 9 and 12 are the headings A to D and carry no value of their own.
bool HasValue(int row) { return row >= 1 && row <= 15 && row != 2 && row != 6 && row != 9 && row != 12; }

int TargetEquipment() { return panelkit::CurrentTarget().equipment; }

}  // namespace

panelkit::InstanceSlots<CSettingDisplay400> CSettingDisplay400::s_instances;

CSettingDisplay400::CSettingDisplay400(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingDisplay400;
  MapCommand(kNormalRadio, fw::BN_CLICKED, &CSettingDisplay400::OnClickedDisplayMode);
  MapCommand(kHarmonicsRadio, fw::BN_CLICKED, &CSettingDisplay400::OnClickedDisplayMode);
  MapCommand(kHighRadio, fw::BN_CLICKED, &CSettingDisplay400::OnClickedResolution);
  MapCommand(kLowRadio, fw::BN_CLICKED, &CSettingDisplay400::OnClickedResolution);
  // Each combo is mapped as a range of one id, so that the single handler OnSelChange receives the
  // id and can look up the field in kCombos.
  for (const ComboField& c : kCombos)
    MapCommandRange(static_cast<fw::UINT>(c.id), static_cast<fw::UINT>(c.id), fw::CBN_SELCHANGE,
                    &CSettingDisplay400::OnSelChange);
}

CSettingBase::NotifyCallback CSettingDisplay400::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

void CSettingDisplay400::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  fw::DDX_Radio(pDX, kNormalRadio, Values[f::DisplayMode]);
  // The combo is bound to its object before its index is exchanged. combos_ follows the order of
  // kCombos, while Values is indexed by field number.
  for (size_t i = 0; i < 9; ++i) {
    fw::DDX_Control(pDX, kCombos[i].id, combos_[i]);
    fw::DDX_CBIndex(pDX, kCombos[i].id, Values[static_cast<size_t>(kCombos[i].field)]);
  }
  fw::DDX_Radio(pDX, kHighRadio, Values[f::Resolution]);
}

// Gives null for a number that is no field, such as the headings' row numbers; callers rely on
// this to skip such rows.
ParamItem* CSettingDisplay400::Field(Display400Param& r, int field) {
  switch (field) {
    case f::DisplayMode: return &r.DisplayMode;
    case f::FunctionA: return &r.FunctionA;
    case f::ElementA: return &r.ElementA;
    case f::OrderA: return &r.OrderA;
    case f::FunctionB: return &r.FunctionB;
    case f::ElementB: return &r.ElementB;
    case f::FunctionC: return &r.FunctionC;
    case f::ElementC: return &r.ElementC;
    case f::FunctionD: return &r.FunctionD;
    case f::ElementD: return &r.ElementD;
    case f::Resolution: return &r.Resolution;
    default: return nullptr;
  }
}

const ParamItem* CSettingDisplay400::Field(const Display400Param& r, int field) {
  // The cast only lets both overloads share one switch: the other overload just takes an address,
  // and the result is const again here.
  return Field(const_cast<Display400Param&>(r), field);
}

// The chosen function's flags hold one byte per dependent cell: the lowest for the element, the
// next for the order. The cell applies only when its byte is exactly 1. With flags 0x0001 the
// element of A applies and its order does not; with 0x0101 both do. Rows that depend on no
// function always apply, and an element or order without a valid function does not.
bool CSettingDisplay400::Applies(const Display400Param& r, int row) {
  int function = 0, byte = 0;
  switch (row) {
    case f::ElementA: function = f::FunctionA; break;
    case f::OrderA:
      function = f::FunctionA;
      byte = 1;
      break;
    case f::ElementB: function = f::FunctionB; break;
    case f::ElementC: function = f::FunctionC; break;
    case f::ElementD: function = f::FunctionD; break;
    default: return true;
  }
  const ParamItem* item = Field(r, function);
  const FunctionChoice* chosen = item ? item->FunctionAt(item->current) : nullptr;
  if (!chosen) return false;  // no function to ask
  return ((chosen->row.flags >> (8 * byte)) & 0xFF) == 1;
}

// SetData compares the tree text with the same two language entries, 188 and 189, to get the index
// back, so both places have to use the same pair.
QString CSettingDisplay400::GetModeText(const Display400Param& r) {
  if (r.DisplayMode.current < 0 || r.DisplayMode.current >= r.DisplayMode.Count()) return QString();
  if (r.DisplayMode.current == 0) return GetLangText(3, 188);
  if (r.DisplayMode.current == 1) return GetLangText(3, 189);
  return QString();
}

// The result tells whether the row can hold a value at all, not whether the text is filled: a
// heading gives false, while an element column above 0 or an index outside the choices gives true
// with an empty text.
bool CSettingDisplay400::GetItemValueText(int row, int element, const Display400Param& r, QString* text) {
  text->clear();
  if (!HasValue(row)) return false;
  if (element != 0) return true;
  const ParamItem* item = Field(r, row);
  if (!item || item->current < 0 || item->current >= item->Count()) return true;
  if (row == f::DisplayMode) {
    *text = GetModeText(r);
  } else if (row == f::Resolution) {
    *text = item->current == 0 ? QStringLiteral("High") : item->current == 1 ? QStringLiteral("Low") : QString();
  } else {
    *text = item->CurrentText();
  }
  return true;
}

bool CSettingDisplay400::OnInitDialog() {
  CSettingBase::OnInitDialog();
  // The slot receives a bare `this`, so ClearInstance has to empty it before the panel at that
  // place is gone.
  s_instances.Register(panelkit::PlaceOf(this), this);
  UpdateCaptions();
  LoadData(&record_, TargetEquipment(), 0, 0, false);
  // Values and the combo lists are both filled from record_, so these two steps may swap, but
  // UpdateData(false) has to follow them: an index can only be selected in a list that is already
  // filled.
  LoadControlValues();
  FillCombos();
  UpdateData(false);
  return true;
}

fw::LRESULT CSettingDisplay400::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  // The second stage of loading: StartLoadData(1) has only added the group node, and this message
  // brings in the rows and values. It is answered here and does not reach the base class.
  if (message == fw::WM_RELOAD_SETTINGS) {
    LoadTreeItems(2);
    return 1;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

void CSettingDisplay400::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingDisplay400::StartLoadData(int mode) {
  if (mode == 1) LoadTreeItems(1);
}

// ---- Record and tree ----

int CSettingDisplay400::LoadData(Display400Param* r, int equipment, int field, unsigned treeMask, bool highlight) {
  CEquipment* model = panelkit::EquipmentOrLog(equipment, kClassName, QStringLiteral("LoadData"));
  // Without an instrument *r stays untouched and the tree is not changed.
  if (!model) return -1;
  r->Mask = panelkit::FieldMask32(field);
  model->GetDisplay400Param(r, 0, 0, 0);
  // With an empty mask the call is a plain read into *r, which is how the scratch records and the
  // controls are loaded.
  if (treeMask == 0) return 0;
  ParameterTree* tree = GetParameterTreeView();
  for (const Row& row : kRows) {
    if (!(treeMask & (1u << row.item))) continue;
    QString text;
    // Headings are dropped here, so a mask may include their bits.
    if (!GetItemValueText(row.item, 0, *r, &text)) continue;
    const ItemStyle* style = &panelkit::CellStyle(highlight);
    // A cell that does not apply still gets its text, but in grey, and grey takes precedence over
    // the highlight.
    if (!Applies(*r, row.item)) {
      tree->SetItemColor(kKey, row.parent, row.item, equipment, 0, &panelkit::kItemStyleGrey);
      style = &panelkit::kItemStyleGrey;
    }
    tree->UpdateItemValue(kKey, row.parent, row.item, equipment, 0, text, style, true);
  }
  return 0;
}

// Writes one field of *r to the instruments. From the tree, the cell's text is first turned back
// into an index in *r; from a control, the caller has already set it. A nonzero result means that
// the write was refused or failed, and then neither record_ nor the tree is refreshed.
int CSettingDisplay400::SetData(Display400Param* r, int equipment, int field, bool fromTree, bool highlight) {
  unsigned treeMask = 0;
  if (fromTree) {
    const Row* row = nullptr;
    for (const Row& candidate : kRows)
      if (candidate.item == field) row = &candidate;
    QString text;
    ParamItem* item = Field(*r, field);
    if (!row || !item || !GetParameterTreeView()->GetItemValue(kKey, row->parent, field, equipment, 0, &text))
      return panelkit::kEntryRefused;  // not a cell of this panel: nothing to write
    if (field == f::DisplayMode) {
      // A mode text of another language leaves the mode as it was read.
      if (text == GetLangText(3, 188)) item->current = 0;
      else if (text == GetLangText(3, 189)) item->current = 1;
    } else if (field == f::Resolution) {
      // "High" and "Low" are not translated; they have to match the literals in GetItemValueText
      // and GetControlEditMode, or an edit of the cell would change nothing.
      if (text == QLatin1String("High")) item->current = 0;
      else if (text == QLatin1String("Low")) item->current = 1;
    } else {
      item->current = panelkit::TreeTextChoice(*item, text);
    }
    treeMask = MaskOf(field);
  }
  const int result = panelkit::WriteToInstruments(
      kClassName, panelkit::TargetsOf(equipment, 0, fromTree), [&](CEquipment& model, int, int) {
        // The mask is set anew before each instrument's write, so that every call carries the
        // edited field's mask.
        r->Mask = panelkit::FieldMask32(field);
        return model.SetDisplay400Param(r, 0, 0, 0);
      });
  if (result != 0) return result;
  // Reads back from the current target, which for a tree edit need not be the instrument just
  // written. When r is &record_, this replaces the values that were sent with those the instrument
  // reports.
  LoadData(&record_, TargetEquipment(), 0, treeMask, highlight);
  // The write can reach several instruments, so the rows of all of them are read again, not just
  // the target's.
  RefreshTreeValues(highlight);
  return 0;
}

// Mode 1 only adds the group node. Any other mode adds the rows and their values if that node
// exists, and reloads the controls in either case.
int CSettingDisplay400::LoadTreeItems(int mode) {
  if (mode == 1) {
    AddTreeGroup();
    return 0;
  }
  panelkit::FinishLoadGuard finish(*this);
  fw::WaitCursor wait;
  if (TreeGroupItem()) {
    ParameterTree* tree = GetParameterTreeView();
    for (const Row& row : kRows) tree->AddItem(kKey, row.item, row.parent, LabelOf(row));
    std::vector<Display400Param> records;
    std::vector<int> elements;
    // Both vectors are indexed by position, and the grey pass below uses that position as the
    // instrument index, so the listed indexes have to run 0, 1, 2 without a gap.
    for (int k : panelkit::LeadingInstrumentIndexes()) {
      records.emplace_back();
      LoadData(&records.back(), k, 0, 0, false);
      elements.push_back(panelkit::EquipmentAt(k)->GetElementNum(false));
    }
    for (const Row& row : kRows) {
      QString text;
      for (size_t k = 0; k < records.size(); ++k) {
        QString value;
        GetItemValueText(row.item, 0, records[k], &value);
        // An instrument takes one column for itself and one per element, and only the first holds
        // a value. With 3 elements the value is followed by 4 separators, which keeps the next
        // instrument's columns in line. Headings add just the separators.
        text += value + QString(elements[k] + 1, kTreeCellSeparator);
      }
      tree->AppendItemColumn(kKey, row.parent, row.item, text, true);
      // Every column of an instrument whose function does not take the row.
      for (size_t k = 0; k < records.size(); ++k)
        if (HasValue(row.item) && !Applies(records[k], row.item))
          for (int c = 0; c <= elements[k]; ++c)
            tree->SetItemColor(kKey, row.parent, row.item, static_cast<int>(k), c, &panelkit::kItemStyleGrey);
    }
  }
  LoadData(&record_, TargetEquipment(), 0, 0, false);
  LoadControlValues();
  FillCombos();
  UpdateData(false);
  return 0;
}

void CSettingDisplay400::RefreshTreeValues(bool highlight) {
  for (int k : panelkit::LeadingInstrumentIndexes()) {
    Display400Param fresh;
    // Mask 0xFFFE has bits 1 to 15 set, one for each row of kRows.
    LoadData(&fresh, k, 0, 0xFFFE, highlight);
  }
}

// ---- Controls ----

void CSettingDisplay400::FillCombos() {
  // Only the lists come from record_ here; the selections follow with the caller's
  // UpdateData(false). The enabled states are renewed as well, since they depend on the functions
  // in the same record.
  for (size_t i = 0; i < 9; ++i)
    if (const ParamItem* item = Field(record_, kCombos[i].field)) panelkit::FillCombo(combos_[i], *item);
  UpdateControlStates();
}

void CSettingDisplay400::UpdateControlStates() {
  CEquipment* model = panelkit::EquipmentAt(TargetEquipment());
  // Also leaves early while the panel has no window, as there are no controls to enable yet.
  if (!model || !GetSafeHwnd()) return;
  if (fw::Wnd* radio = GetDlgItem(kHarmonicsRadio)) radio->EnableWindow(model->IsHarmonicsEnable());
  const std::pair<int, int> dependants[] = {{kElementA, f::ElementA},
                                            {kOrderA, f::OrderA},
                                            {kElementB, f::ElementB},
                                            {kElementC, f::ElementC},
                                            {kElementD, f::ElementD}};
  for (const auto& [id, row] : dependants)
    if (fw::Wnd* combo = GetDlgItem(id)) combo->EnableWindow(Applies(record_, row));
}

void CSettingDisplay400::LoadControlValues() {
  // The loop passes over the heading numbers too; Field gives null for them and their entries in
  // Values stay as they were.
  for (int field = f::DisplayMode; field <= f::Resolution; ++field)
    if (const ParamItem* item = Field(record_, field)) Values[static_cast<size_t>(field)] = item->current;
}

void CSettingDisplay400::OnSelChange(fw::UINT id) {
  for (const ComboField& c : kCombos)
    if (c.id == static_cast<int>(id)) ApplyControl(c.field);
}

void CSettingDisplay400::OnClickedDisplayMode() { ApplyControl(f::DisplayMode); }
void CSettingDisplay400::OnClickedResolution() { ApplyControl(f::Resolution); }

void CSettingDisplay400::ApplyControl(int field) {
  UpdateData(true);
  ParamItem* item = Field(record_, field);
  const int value = Values[static_cast<size_t>(field)];
  // Picking the entry that is already set ends here, so nothing is sent to the instrument.
  if (!item || value == item->current) return;
  // SetData sends what *r holds, so the new index has to be in record_ before the call.
  item->current = value;
  // The dependent list follows the new function before anything is sent.
  if (IsFunctionField(field)) UpdateControlStates();
  const int target = TargetEquipment();
  if (SetData(&record_, target, field, false, true) != 0) return;
  // SetData has already rewritten the rows of all listed instruments; this pass reads the target
  // once more and highlights the rows that follow the field.
  LoadData(&record_, target, field, MaskOf(field), true);
  panelkit::SyncSettingDialog(this, kKey, target, field, true);
  LoadControlValues();
  // The modes have their own function lists.
  if (field == f::DisplayMode) FillCombos();
  UpdateData(false);
}

// ---- The host's and the tree's calls ----

void CSettingDisplay400::ApplyTreeEdit(int equipment, int, int, int itemId) {
  UpdateData(true);
  // The edited cell may belong to another instrument than the target, so its values go into a
  // record of their own and record_ is replaced only by the read-back inside SetData.
  Display400Param scratch;
  LoadData(&scratch, equipment, 0, 0, false);
  if (SetData(&scratch, equipment, itemId, true, false) != 0) return;
  FillCombos();
  LoadControlValues();
  UpdateData(false);
}

// Tells the tree how a cell is edited: the item's kind with its choices, or 0 for a cell that
// cannot be edited. That covers an instrument that could not be read, a heading, and an element or
// order the function does not use.
int CSettingDisplay400::GetControlEditMode(int equipment, int, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  Display400Param scratch;
  const int loaded = LoadData(&scratch, equipment, 0, 0, false);
  panelkit::LogEquipment(kClassName, QStringLiteral("GetControlEditMode"), equipment, 0);
  const ParamItem* item = Field(scratch, itemId);
  if (loaded != 0 || !mode || !item) return 0;
  // The cell's own instrument's function decides whether its element and
  // order apply.
  if (!Applies(scratch, itemId)) return 0;
  mode->kind = item->kind;
  if (itemId == f::DisplayMode || itemId == f::Resolution) {
    const QString names[2] = {itemId == f::DisplayMode ? GetLangText(3, 188) : QStringLiteral("High"),
                              itemId == f::DisplayMode ? GetLangText(3, 189) : QStringLiteral("Low")};
    // The names belong to the first two indexes; a further choice gets an empty text, so that
    // choices and intValues stay the same length and an index means the same in both.
    for (int i = 0; i < item->Count(); ++i) {
      mode->choices << (i < 2 ? names[i] : QString());
      const IntChoice* c = item->IntAt(i);
      mode->intValues.push_back(c ? c->value : 0);
    }
  } else {
    for (int i = 0; i < item->Count(); ++i) mode->choices << item->GetChoiceText(i);
  }
  return mode->kind;
}

// Loads the instrument it is given, unlike SyncReLoadData, which logs that number but reads the
// current target.
void CSettingDisplay400::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  UpdateData(true);
  LoadData(&record_, equipment, 0, 0, false);
  LoadControlValues();
  FillCombos();
  UpdateData(false);
}

void CSettingDisplay400::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  LoadData(&record_, TargetEquipment(), 0, 0, false);
  FillCombos();
  LoadControlValues();
  // The tree is rewritten only in mode 1; in other modes just the controls follow the instrument.
  if (mode == 1) RefreshTreeValues(highlight != 0);
  UpdateData(false);
}

void CSettingDisplay400::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kCaptions);
  ParameterTree* tree = GetParameterTreeView();
  tree->SetItemCaption(kKey, -1, -1, GetLangText(3, kTitleKey));
  // The letters A to D are the same in every language, so the headings are passed over.
  // SetItemCaption takes the item before its parent, the reverse of UpdateItemValue.
  for (const Row& row : kRows)
    if (!row.letter) tree->SetItemCaption(kKey, row.item, row.parent, LabelOf(row));
  // The mode is the one value whose text follows the language.
  for (int k : panelkit::LeadingInstrumentIndexes()) {
    // The modes are read afresh for each instrument, since record_ holds only one of them. Row 1
    // is the display mode.
    Display400Param fresh;
    LoadData(&fresh, k, 0, 0, false);
    tree->UpdateItemValue(kKey, -1, 1, k, 0, GetModeText(fresh), &kItemStylePlain, true);
  }
}

// Has to run before a panel is made, because the constructor names its template only by id.
void RegisterSettingDisplay400() {
  fw::RegisterDialogTemplate(kDisplay1613);
  RegisterPanelFactory(kSettingDisplay400, [] { return std::make_unique<CSettingDisplay400>(); });
}
