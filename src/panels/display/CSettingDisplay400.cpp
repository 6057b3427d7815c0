/*
 * Edits the display settings of an instrument, namely mode, function, element and order selections
 * A to D, and resolution, and mirrors them as rows in the parameter tree. record_ holds the
 * settings last read, Values holds the indexes exchanged with the controls, and Field and Applies
 * connect both to row numbers. A control change goes through ApplyControl and a tree edit through
 * ApplyTreeEdit; both end in SetData, which writes to the instruments, rereads the record and
 * refreshes the tree. Whenever the panel reloads, combos must be filled before UpdateData(false)
 * puts the selections into them.
 */
#include "panels/display/CSettingDisplay400.h"

#include <memory>

#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "panels/kit/PanelKit.h"
#include "panels/kit/PanelRows.h"
#include "panels/base/ParameterTree.h"

namespace {

using panelkit::TargetEquipment;

using fw::CtlKind;

const QString kDisplay400ClassName = QStringLiteral("CSettingDisplay400");
constexpr int kDisplay400Key = kSettingDisplay400;
constexpr fw::DWORD kDisplay400List = fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP;

// WS_GROUP decides which radio buttons belong together: Normal opens a group that the Function
// label closes, and High opens the second one. DoDataExchange depends on this, because DDX_Radio
// is given just the first button of each group. The letters A to D share id -1 since no code looks
// them up. A combo's height of 60 covers its dropped list, not just the closed box.
const fw::DlgTemplate kDisplay1613{
    CSettingDisplay400::kTemplateId,
    fw::WS_CHILD,
    200,
    138,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Display", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 125},
        {CSettingDisplay400::kSettingsLabel, CtlKind::Static, 0, "DisplaySettings", 12, 20, 52, 8},
        {CSettingDisplay400::kNormalRadio, CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "Normal", 65, 20, 45,
         10},
        {CSettingDisplay400::kHarmonicsRadio, CtlKind::RadioButton, 0, "Harmonics", 113, 20, 52, 10},
        {CSettingDisplay400::kFunctionLabel, CtlKind::Static, fw::WS_GROUP, "Function", 24, 35, 53, 8},
        {CSettingDisplay400::kElementLabel, CtlKind::Static, 0, "Element", 78, 35, 39, 8},
        {CSettingDisplay400::kOrderLabel, CtlKind::Static, 0, "Order", 118, 35, 35, 8},
        {-1, CtlKind::Static, 0, "A", 12, 49, 8, 8},
        {CSettingDisplay400::kFunctionA, CtlKind::ComboBox, kDisplay400List, nullptr, 24, 47, 50, 60},
        {CSettingDisplay400::kElementA, CtlKind::ComboBox, kDisplay400List, nullptr, 78, 47, 37, 60},
        {CSettingDisplay400::kOrderA, CtlKind::ComboBox, kDisplay400List, nullptr, 118, 47, 37, 60},
        {-1, CtlKind::Static, 0, "B", 12, 64, 8, 8},
        {CSettingDisplay400::kFunctionB, CtlKind::ComboBox, kDisplay400List, nullptr, 24, 63, 50, 60},
        {CSettingDisplay400::kElementB, CtlKind::ComboBox, kDisplay400List, nullptr, 78, 63, 37, 60},
        {-1, CtlKind::Static, 0, "C", 12, 80, 8, 8},
        {CSettingDisplay400::kFunctionC, CtlKind::ComboBox, kDisplay400List, nullptr, 24, 79, 50, 60},
        {CSettingDisplay400::kElementC, CtlKind::ComboBox, kDisplay400List, nullptr, 78, 79, 37, 60},
        {-1, CtlKind::Static, 0, "D", 12, 96, 8, 8},
        {CSettingDisplay400::kFunctionD, CtlKind::ComboBox, kDisplay400List, nullptr, 24, 95, 50, 60},
        {CSettingDisplay400::kElementD, CtlKind::ComboBox, kDisplay400List, nullptr, 78, 95, 37, 60},
        {CSettingDisplay400::kResolutionLabel, CtlKind::Static, 0, "Resolution", 12, 113, 46, 8},
        {CSettingDisplay400::kHighRadio, CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "High", 62, 113, 28, 10},
        {CSettingDisplay400::kLowRadio, CtlKind::RadioButton, 0, "Low", 96, 113, 31, 10},
    }};

// High, Low and the letters A to D are absent because their texts are the same in every language;
// GetItemValueText and SetData use the same fixed words.
const std::vector<PanelCaptionRow> kDisplay400Captions = {
    {kPanelTitleStripId, 3, CSettingDisplay400::kTitleKey},
    {CSettingDisplay400::kSettingsLabel, 3, 187},
    {CSettingDisplay400::kNormalRadio, 3, 188},
    {CSettingDisplay400::kHarmonicsRadio, 3, 189},
    {CSettingDisplay400::kFunctionLabel, 3, 190},
    {CSettingDisplay400::kElementLabel, 3, 191},
    {CSettingDisplay400::kOrderLabel, 3, 192},
    {CSettingDisplay400::kResolutionLabel, 3, 193},
};

namespace display400 = panel::display400;

// The tree rows: item (= field), label (group 3; 0: the item's letter),
// parent.
struct Display400Row {
  // Also the bit number of the row in a tree mask, so items have to stay below 32.
  int item;
  int textId;
  // -1 places the row directly under the panel's group; otherwise this is the item number of a
  // heading row.
  int parent;
  const char* letter;
};
// Items 2, 6, 9 and 12 are headings without a value. Each heading stands before its children,
// since LoadTreeItems adds the rows in this order. Just A has an order row, so its block has three
// children (3, 4, 5) where B has two (7, 8).
const std::vector<Display400Row> kDisplay400Rows = {
    {1, 187, -1, nullptr}, {2, 0, -1, "A"},      {3, 190, 2, nullptr},   {4, 191, 2, nullptr},   {5, 192, 2, nullptr},
    {6, 0, -1, "B"},       {7, 190, 6, nullptr}, {8, 191, 6, nullptr},   {9, 0, -1, "C"},        {10, 190, 9, nullptr},
    {11, 191, 9, nullptr}, {12, 0, -1, "D"},     {13, 190, 12, nullptr}, {14, 191, 12, nullptr}, {15, 193, -1, nullptr},
};

QString LabelOf(const Display400Row& row) {
  return row.letter ? QString::fromLatin1(row.letter) : GetLangText(3, row.textId);
}

// The combos in their fill order, with their fields.
struct ComboField {
  int id;
  int field;
};
// The position in this table is also the index into combos_, so DoDataExchange and FillCombos have
// to walk it in the same order. Adding a combo means changing the count of 9 here, in both loops
// and in the member array.
constexpr ComboField kDisplay400Combos[9] = {
    {CSettingDisplay400::kFunctionA, display400::FunctionA}, {CSettingDisplay400::kElementA, display400::ElementA},
    {CSettingDisplay400::kOrderA, display400::OrderA},       {CSettingDisplay400::kFunctionB, display400::FunctionB},
    {CSettingDisplay400::kElementB, display400::ElementB},   {CSettingDisplay400::kFunctionC, display400::FunctionC},
    {CSettingDisplay400::kElementC, display400::ElementC},   {CSettingDisplay400::kFunctionD, display400::FunctionD},
    {CSettingDisplay400::kElementD, display400::ElementD}};

// The tree rows a change of a field rewrites: the row and those whose
// applicability or value follows it.
unsigned Display400MaskOf(int field) {
  // Changing FunctionA, for example, returns the bits of rows 3, 4 and 5, because the new function
  // decides whether element and order still apply. A mode change takes in all function, element
  // and order rows but not the resolution. Headings and unknown fields give 0, which LoadData
  // takes as no tree update.
  switch (field) {
    case display400::DisplayMode:
      return FieldBit(display400::DisplayMode) | FieldBit(display400::FunctionA) | FieldBit(display400::ElementA) |
             FieldBit(display400::OrderA) | FieldBit(display400::FunctionB) | FieldBit(display400::ElementB) |
             FieldBit(display400::FunctionC) | FieldBit(display400::ElementC) | FieldBit(display400::FunctionD) |
             FieldBit(display400::ElementD);
    case display400::FunctionA:
      return FieldBit(display400::FunctionA) | FieldBit(display400::ElementA) | FieldBit(display400::OrderA);
    case display400::ElementA: return FieldBit(display400::ElementA);
    case display400::OrderA: return FieldBit(display400::OrderA);
    case display400::FunctionB: return FieldBit(display400::FunctionB) | FieldBit(display400::ElementB);
    case display400::ElementB: return FieldBit(display400::ElementB);
    case display400::FunctionC: return FieldBit(display400::FunctionC) | FieldBit(display400::ElementC);
    case display400::ElementC: return FieldBit(display400::ElementC);
    case display400::FunctionD: return FieldBit(display400::FunctionD) | FieldBit(display400::ElementD);
    case display400::ElementD: return FieldBit(display400::ElementD);
    case display400::Resolution: return FieldBit(display400::Resolution);
    default: return 0;
  }
}

bool IsFunctionField(int field) {
  return field == display400::FunctionA || field == display400::FunctionB || field == display400::FunctionC ||
         field == display400::FunctionD;
}
// Heading rows 2, 6, 9 and 12 are excluded; they carry no setting, and Field returns null for them
// as well.
bool HasValue(int row) { return row >= 1 && row <= 15 && row != 2 && row != 6 && row != 9 && row != 12; }

}  // namespace

// OnInitDialog enters a panel under its place and ClearInstance takes it out again.
panelkit::InstanceSlots<CSettingDisplay400> CSettingDisplay400::s_instances;

// Both buttons of a radio group share one handler, which reads the chosen index from Values
// instead of from the button id. The combos are mapped as ranges of a single id so that
// OnSelChange receives the id and can find the field in kDisplay400Combos.
CSettingDisplay400::CSettingDisplay400(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingDisplay400;
  MapCommand(kNormalRadio, fw::BN_CLICKED, &CSettingDisplay400::OnClickedDisplayMode);
  MapCommand(kHarmonicsRadio, fw::BN_CLICKED, &CSettingDisplay400::OnClickedDisplayMode);
  MapCommand(kHighRadio, fw::BN_CLICKED, &CSettingDisplay400::OnClickedResolution);
  MapCommand(kLowRadio, fw::BN_CLICKED, &CSettingDisplay400::OnClickedResolution);
  for (const ComboField& c : kDisplay400Combos)
    MapCommandRange(static_cast<fw::UINT>(c.id), static_cast<fw::UINT>(c.id), fw::CBN_SELCHANGE,
                    &CSettingDisplay400::OnSelChange);
}

CSettingBase::NotifyCallback CSettingDisplay400::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

void CSettingDisplay400::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  fw::DDX_Radio(pDX, kNormalRadio, Values[display400::DisplayMode]);
  // Each combo is attached to its member before its index is exchanged. Values is indexed by field
  // number, not by i, so it has unused entries at the heading numbers.
  for (size_t i = 0; i < 9; ++i) {
    fw::DDX_Control(pDX, kDisplay400Combos[i].id, combos_[i]);
    fw::DDX_CBIndex(pDX, kDisplay400Combos[i].id, Values[static_cast<size_t>(kDisplay400Combos[i].field)]);
  }
  fw::DDX_Radio(pDX, kHighRadio, Values[display400::Resolution]);
}

// Returns a pointer into r, valid as long as r lives. Heading rows and unknown numbers give null,
// which callers rely on when they loop over a whole number range or receive an item from the tree.
ParamItem* CSettingDisplay400::Field(Display400Param& r, int field) {
  switch (field) {
    case display400::DisplayMode: return &r.DisplayMode;
    case display400::FunctionA: return &r.FunctionA;
    case display400::ElementA: return &r.ElementA;
    case display400::OrderA: return &r.OrderA;
    case display400::FunctionB: return &r.FunctionB;
    case display400::ElementB: return &r.ElementB;
    case display400::FunctionC: return &r.FunctionC;
    case display400::ElementC: return &r.ElementC;
    case display400::FunctionD: return &r.FunctionD;
    case display400::ElementD: return &r.ElementD;
    case display400::Resolution: return &r.Resolution;
    default: return nullptr;
  }
}

const ParamItem* CSettingDisplay400::Field(const Display400Param& r, int field) {
  // The other overload merely takes an address and the result becomes const again, so nothing is
  // written through the cast.
  return Field(const_cast<Display400Param&>(r), field);
}

// Tells whether an element or order row has a meaning for the function chosen beside it. The
// function's flags hold one byte per dependant: the lowest for the element, the next for the
// order, and just the value 1 means yes. With flags 0x0001 the element applies, while the order
// does not, as 0x0001 >> 8 is 0. All other rows apply unconditionally.
bool CSettingDisplay400::Applies(const Display400Param& r, int row) {
  int function = 0, byte = 0;
  switch (row) {
    case display400::ElementA: function = display400::FunctionA; break;
    case display400::OrderA:
      function = display400::FunctionA;
      byte = 1;
      break;
    case display400::ElementB: function = display400::FunctionB; break;
    case display400::ElementC: function = display400::FunctionC; break;
    case display400::ElementD: function = display400::FunctionD; break;
    default: return true;
  }
  const ParamItem* item = Field(r, function);
  const FunctionChoice* chosen = item ? item->FunctionAt(item->current) : nullptr;
  // Without a valid function the dependants count as not applicable, so their combos are disabled
  // and their tree cells turn grey.
  if (!chosen) return false;  // no function to ask
  return ((chosen->row.flags >> (8 * byte)) & 0xFF) == 1;
}

QString CSettingDisplay400::GetModeText(const Display400Param& r) {
  // An index outside the choices of this instrument gives an empty text, even if it is 0 or 1.
  if (r.DisplayMode.current < 0 || r.DisplayMode.current >= r.DisplayMode.Count()) return QString();
  if (r.DisplayMode.current == 0) return GetLangText(3, 188);
  if (r.DisplayMode.current == 1) return GetLangText(3, 189);
  return QString();
}

// False means the row is a heading and its cell must be left alone. True with an empty text means
// the cell exists but has nothing to show: these settings belong to the whole instrument, so just
// element 0 carries a value, and a selection outside the choice list stays blank too.
bool CSettingDisplay400::GetItemValueText(int row, int element, const Display400Param& r, QString* text) {
  text->clear();
  if (!HasValue(row)) return false;
  if (element != 0) return true;
  const ParamItem* item = Field(r, row);
  if (!item || item->current < 0 || item->current >= item->Count()) return true;
  if (row == display400::DisplayMode) {
    *text = GetModeText(r);
  } else if (row == display400::Resolution) {
    *text = item->current == 0 ? QStringLiteral("High") : item->current == 1 ? QStringLiteral("Low") : QString();
  } else {
    *text = item->CurrentText();
  }
  return true;
}

bool CSettingDisplay400::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  UpdateCaptions();
  // The order matters from here on: the record is read first, Values and the combo lists are
  // derived from it, and UpdateData(false) selects the entries last, as an index cannot be
  // selected in an empty list.
  LoadData(&record_, TargetEquipment(), 0, 0, false);
  LoadControlValues();
  FillCombos();
  UpdateData(false);
  return true;
}

fw::LRESULT CSettingDisplay400::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  // The reload message rebuilds the tree rows and the controls with mode 2, whereas StartLoadData
  // acts on mode 1 alone.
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
  // Reads the settings into r and, for each row whose bit is set in treeMask, writes the cell of
  // element 0. Callers that need just the record pass 0 and leave the tree untouched. Returns -1
  // without changing r when the index holds no instrument.
  CEquipment* model = panelkit::EquipmentOrLog(equipment, kDisplay400ClassName, QStringLiteral("LoadData"));
  if (!model) return -1;
  r->Mask = panelkit::FieldMask32(field);
  model->GetDisplay400Param(r, 0, 0, 0);
  if (treeMask == 0) return 0;
  ParameterTree* tree = GetParameterTreeView();
  for (const Display400Row& row : kDisplay400Rows) {
    // Bit n stands for row n, so a mask of 0x38 selects rows 3, 4 and 5, the function, element and
    // order of A.
    if (!(treeMask & (1u << row.item))) continue;
    QString text;
    if (!GetItemValueText(row.item, 0, *r, &text)) continue;
    const ItemStyle* style = &panelkit::CellStyle(highlight);
    // Grey wins over the highlight: a row that does not apply keeps its text but is never shown as
    // freshly changed.
    if (!Applies(*r, row.item)) {
      tree->SetItemColor(kDisplay400Key, row.parent, row.item, equipment, 0, &panelkit::kItemStyleGrey);
      style = &panelkit::kItemStyleGrey;
    }
    tree->UpdateItemValue(kDisplay400Key, row.parent, row.item, equipment, 0, text, style, true);
  }
  return 0;
}

// Writes one field of r to the target instruments. From a control, r already holds the new choice;
// from the tree, the cell's text is first turned back into an index. Returns 0, kEntryRefused for
// something that is not a value cell, or the failure of the write. After a success it is record_
// that is reread, not r, so a caller's scratch record can be dropped.
int CSettingDisplay400::SetData(Display400Param* r, int equipment, int field, bool fromTree, bool highlight) {
  unsigned treeMask = 0;
  if (fromTree) {
    // The row is looked up for its parent, which the tree needs together with the item to find a
    // cell.
    const Display400Row* row = nullptr;
    for (const Display400Row& candidate : kDisplay400Rows)
      if (candidate.item == field) row = &candidate;
    QString text;
    ParamItem* item = Field(*r, field);
    if (!row || !item || !GetParameterTreeView()->GetItemValue(kDisplay400Key, row->parent, field, equipment, 0, &text))
      return panelkit::kEntryRefused;  // not a cell of this panel: nothing to write
    if (field == display400::DisplayMode) {
      // A mode text of another language leaves the mode as it was read.
      if (text == GetLangText(3, 188))
        item->current = 0;
      else if (text == GetLangText(3, 189))
        item->current = 1;
    } else if (field == display400::Resolution) {
      if (text == QLatin1String("High"))
        item->current = 0;
      else if (text == QLatin1String("Low"))
        item->current = 1;
    } else {
      item->current = panelkit::TreeTextChoice(*item, text);
    }
    treeMask = Display400MaskOf(field);
  }
  const int result = panelkit::WriteToInstruments(kDisplay400ClassName, panelkit::TargetsOf(equipment, 0, fromTree),
                                                  [&](CEquipment& model, int, int) {
                                                    // The mask is set again for each instrument, so
                                                    // every write starts from the same single field even
                                                    // though the call receives a modifiable record.
                                                    r->Mask = panelkit::FieldMask32(field);
                                                    return model.SetDisplay400Param(r, 0, 0, 0);
                                                  });
  // On failure neither record_ is reread nor the tree refreshed; the caller decides what happens
  // to the display.
  if (result != 0) return result;
  LoadData(&record_, TargetEquipment(), 0, treeMask, highlight);
  // The write may have reached several instruments, so the rows of all of them are read anew, not
  // just those of the target.
  RefreshTreeValues(highlight);
  return 0;
}

int CSettingDisplay400::LoadTreeItems(int mode) {
  if (AddsTreeGroup(mode)) return 0;
  // Being a named object, it lives until the function returns and so spans both the building of
  // the tree and the reload of the controls.
  const panelkit::TreeLoad load(*this);
  if (TreeGroupItem()) {
    ParameterTree* tree = GetParameterTreeView();
    for (const Display400Row& row : kDisplay400Rows) tree->AddItem(kDisplay400Key, row.item, row.parent, LabelOf(row));
    // All instruments are read once up front; the rows are then built from these copies instead of
    // asking each instrument again for every row.
    std::vector<Display400Param> records;
    std::vector<int> elements;
    for (int k : panelkit::LeadingInstrumentIndexes()) {
      records.emplace_back();
      LoadData(&records.back(), k, 0, 0, false);
      elements.push_back(panelkit::EquipmentAt(k)->GetElementNum(false));
    }
    for (const Display400Row& row : kDisplay400Rows) {
      QString text;
      for (size_t k = 0; k < records.size(); ++k) {
        QString value;
        GetItemValueText(row.item, 0, records[k], &value);
        // Each instrument gets one cell for the value plus one per element. With 3 elements the
        // value is followed by 4 separators, giving the value cell and three empty ones.
        text += value + QString(elements[k] + 1, kTreeCellSeparator);
      }
      tree->AppendItemColumn(kDisplay400Key, row.parent, row.item, text, true);
      // Every column of an instrument whose function does not take the row.
      for (size_t k = 0; k < records.size(); ++k)
        if (HasValue(row.item) && !Applies(records[k], row.item))
          for (int c = 0; c <= elements[k]; ++c)
            tree->SetItemColor(kDisplay400Key, row.parent, row.item, static_cast<int>(k), c, &panelkit::kItemStyleGrey);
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
    // A local record is used so that record_, which belongs to the target instrument, keeps its
    // content. 0xFFFE sets bits 1 to 15, that is every row; LoadData skips the headings by itself.
    Display400Param fresh;
    LoadData(&fresh, k, 0, 0xFFFE, highlight);
  }
}

// ---- Controls ----

void CSettingDisplay400::FillCombos() {
  // Lists come from record_, so it has to be loaded before. The enabled states are renewed along
  // with them because they depend on the same record.
  for (size_t i = 0; i < 9; ++i)
    if (const ParamItem* item = Field(record_, kDisplay400Combos[i].field)) panelkit::FillCombo(combos_[i], *item);
  UpdateControlStates();
}

void CSettingDisplay400::UpdateControlStates() {
  CEquipment* model = panelkit::EquipmentAt(TargetEquipment());
  // Without an instrument there is nothing to ask about harmonics, and without a window there are
  // no controls to enable.
  if (!model || !GetSafeHwnd()) return;
  if (fw::Wnd* radio = GetDlgItem(kHarmonicsRadio)) radio->EnableWindow(model->IsHarmonicsEnable());
  const std::pair<int, int> dependants[] = {{kElementA, display400::ElementA},
                                            {kOrderA, display400::OrderA},
                                            {kElementB, display400::ElementB},
                                            {kElementC, display400::ElementC},
                                            {kElementD, display400::ElementD}};
  for (const auto& [id, row] : dependants)
    if (fw::Wnd* combo = GetDlgItem(id)) combo->EnableWindow(Applies(record_, row));
}

void CSettingDisplay400::LoadControlValues() {
  // The range runs across the heading numbers too; Field returns null there and those entries of
  // Values stay as they are. Values must reach up to the Resolution index.
  for (int field = display400::DisplayMode; field <= display400::Resolution; ++field)
    if (const ParamItem* item = Field(record_, field)) Values[static_cast<size_t>(field)] = item->current;
}

void CSettingDisplay400::OnSelChange(fw::UINT id) {
  for (const ComboField& c : kDisplay400Combos)
    if (c.id == static_cast<int>(id)) ApplyControl(c.field);
}

void CSettingDisplay400::OnClickedDisplayMode() { ApplyControl(display400::DisplayMode); }
void CSettingDisplay400::OnClickedResolution() { ApplyControl(display400::Resolution); }

void CSettingDisplay400::ApplyControl(int field) {
  // Fetches all controls, but just the given field is compared and sent. Choosing the entry that
  // is already current ends here without any traffic to the instrument.
  UpdateData(true);
  ParamItem* item = Field(record_, field);
  const int value = Values[static_cast<size_t>(field)];
  if (!item || value == item->current) return;
  item->current = value;
  // The dependent list follows the new function before anything is sent.
  if (IsFunctionField(field)) UpdateControlStates();
  // The target is fixed once, so that the change and the write refer to the same instrument.
  const int target = TargetEquipment();
  if (!panelkit::ApplyControlChange(this, kDisplay400Key, target, field,
                                    [&] { return SetData(&record_, target, field, false, true); }))
    return;
  // SetData has reread record_ by now, so the controls take what the instrument reports, which may
  // differ from what was chosen.
  LoadControlValues();
  // The modes have their own function lists.
  if (field == display400::DisplayMode) FillCombos();
  UpdateData(false);
}

// ---- The host's and the tree's calls ----

void CSettingDisplay400::ApplyTreeEdit(int equipment, int, int, int itemId) {
  UpdateData(true);
  // The edited cell may belong to an instrument other than the target, so its settings are loaded
  // into a scratch record. The tree text is then matched against the choices of that instrument,
  // and record_ is not mixed with foreign values.
  Display400Param scratch;
  LoadData(&scratch, equipment, 0, 0, false);
  if (SetData(&scratch, equipment, itemId, true, false) != 0) return;
  FillCombos();
  LoadControlValues();
  UpdateData(false);
}

// Describes how a tree cell may be edited: the kind of its setting and the choices to offer.
// Returns 0 and leaves mode untouched if the instrument cannot be read, the row is a heading or
// the setting does not apply.
int CSettingDisplay400::GetControlEditMode(int equipment, int, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  Display400Param scratch;
  const int loaded = LoadData(&scratch, equipment, 0, 0, false);
  panelkit::LogEquipment(kDisplay400ClassName, QStringLiteral("GetControlEditMode"), equipment, 0);
  const ParamItem* item = Field(scratch, itemId);
  if (loaded != 0 || !mode || !item) return 0;
  // The cell's own instrument's function decides whether its element and
  // order apply.
  if (!Applies(scratch, itemId)) return 0;
  mode->kind = item->kind;
  if (itemId == display400::DisplayMode || itemId == display400::Resolution) {
    const QString names[2] = {itemId == display400::DisplayMode ? GetLangText(3, 188) : QStringLiteral("High"),
                              itemId == display400::DisplayMode ? GetLangText(3, 189) : QStringLiteral("Low")};
    // Choices and intValues grow in step, so entry i of one belongs to entry i of the other. An
    // instrument with more than two values gets empty names from the third on, and a missing value
    // is entered as 0.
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

void CSettingDisplay400::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kDisplay400ClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  UpdateData(true);
  // Shows the instrument named by the caller, whereas SyncReLoadData goes back to the target
  // instrument.
  LoadData(&record_, equipment, 0, 0, false);
  LoadControlValues();
  FillCombos();
  UpdateData(false);
}

void CSettingDisplay400::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kDisplay400ClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  LoadData(&record_, TargetEquipment(), 0, 0, false);
  FillCombos();
  LoadControlValues();
  // Just mode 1 rewrites the tree; with other modes the reload is limited to the panel's own
  // controls.
  if (mode == 1) RefreshTreeValues(highlight != 0);
  UpdateData(false);
}

void CSettingDisplay400::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kDisplay400Captions);
  ParameterTree* tree = GetParameterTreeView();
  tree->SetItemCaption(kDisplay400Key, -1, -1, GetLangText(3, kTitleKey));
  // Rows with a letter keep their caption in every language and are skipped.
  for (const Display400Row& row : kDisplay400Rows)
    if (!row.letter) tree->SetItemCaption(kDisplay400Key, row.item, row.parent, LabelOf(row));
  // The mode is the one value whose text follows the language.
  for (int k : panelkit::LeadingInstrumentIndexes()) {
    Display400Param fresh;
    LoadData(&fresh, k, 0, 0, false);
    // The mode row applies to every function, so the plain style is right without asking Applies;
    // it also replaces any highlight on that cell.
    tree->UpdateItemValue(kDisplay400Key, -1, 1, k, 0, GetModeText(fresh), &kItemStylePlain, true);
  }
}

// The template describes the dialog's controls, and the factory creates the panel under its
// setting key, without a parent and owned by whoever called the factory.
void RegisterSettingDisplay400() {
  fw::RegisterDialogTemplate(kDisplay1613);
  RegisterPanelFactory(kSettingDisplay400, [] { return std::make_unique<CSettingDisplay400>(); });
}
