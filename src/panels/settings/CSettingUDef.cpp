/*
 * Shows an instrument's user-defined functions (state, expression, name and unit) in a list and in
 * the parameter tree, and writes changes made in either. Edits from a list cell, a check box, the
 * calculator or the tree meet in SetData, which writes to the target instruments, rereads record_
 * and refreshes the tree rows. record_ holds the current target's functions and is what the list
 * is drawn from; columnFields_ translates list columns into fields, as an instrument may lack
 * some. Functions are counted from 0 in the record and list, but from 1 in LoadData and SetData,
 * where 0 stands for all of them. The calculator reports through a static callback, which finds
 * its panel in s_calculatorClient.
 */
#include "panels/settings/CSettingUDef.h"

#include <memory>

#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/ImageList.h"
#include "framework/ui/Static.h"
#include "instrument/CEquipment.h"
#include "panels/base/PanelHost.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "panels/settings/CCalculatorCtrlDlg.h"
#include "panels/base/ParameterTree.h"

// The header's check box over the list's first column: our bitmap 363
// (image 0 unchecked, image 1 checked). A click asks the panel to switch
// every function.
class CUDefHeaderCheck : public fw::Static {
 public:
  // Each image is 15 wide, the width OnInitDialog gives the control; magenta is the mask colour
  // that is drawn as transparent.
  CUDefHeaderCheck() { images_.Create(363, 15, 2, fw::RGB(255, 0, 255)); }
  QString GetClassName() const override { return QStringLiteral("CUDefHeaderCheck"); }
  void SetChecked(bool checked) {
    checked_ = checked;
    // Before the window exists only the flag is kept, so the panel can call this at any time.
    if (GetSafeHwnd()) SetBitmap(images_.GetImage(checked ? 1 : 0));
  }
  bool IsChecked() const { return checked_; }
  int ImageCount() const { return images_.GetImageCount(); }

 protected:
  void OnLButtonDown(fw::UINT, fw::POINT) override {
    // The box does not switch itself. The panel changes the functions and then sets the box from
    // the rows, so it shows the real states even when a write fails.
    if (fw::Wnd* parent = GetParent()) parent->PostMessage(fw::WM_LIST_HEADERCLICK, 0, 0);
  }

 private:
  fw::ImageList images_;
  bool checked_ = false;
};

namespace {

using fw::CtlKind;

const QString kUDefClassName = QStringLiteral("CSettingUDef");
// Limits the functions in the tree. With four items each, the item ids run from 1 to 80 and the
// group ids from 320 to 339, so the two ranges cannot meet.
constexpr int kMaxFunctions = 20;
constexpr int kFirstGroupId = 320;
constexpr int kMinExpressionWidth = 40;

const fw::DlgTemplate kUDef1574{
    CSettingUDef::kTemplateId,
    fw::WS_CHILD,
    200,
    274,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "User Define Function", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 260},
        {CSettingUDef::kList, CtlKind::List, fw::LVS_REPORT | fw::LVS_SINGLESEL | fw::LVS_SHOWSELALWAYS | fw::WS_BORDER,
         nullptr, 9, 20, 170, 240},
    }};

// Field of a tree item id (1 State, 2 Expression, 3 Name, 4 Unit) and its
// function index.
int FieldOfItem(int id) { return (id & 3) == 0 ? 4 : (id & 3); }
// Item 7 belongs to function index (7 - 1) >> 2 = 1, and its field is 7 & 3 = 3. Item 8 belongs to
// the same function: 8 & 3 is 0, which stands for field 4.
int FunctionOfItem(int id) { return (id - 1) >> 2; }
// The reverse of the two functions above: index 1 and field 3 give 4 * 1 + 3 = 7.
int UDefItemIndex(int functionIndex, int field) { return 4 * functionIndex + field; }
int GroupOf(int functionIndex) { return kFirstGroupId + functionIndex; }

// The language ids of the list column headers and their widths by field.
constexpr int kHeaderIds[5] = {0, 308, 311, 309, 310};
// Slot 0 is a filler so that the field numbers 1 to 4 can be used as indexes directly.
constexpr int kHeaderWidths[5] = {0, 90, 150, 60, 60};
// The tree's first label differs from the list's first title: the tree names the state, while the
// list's first column holds the function's name beside the check box.
constexpr int kTreeLabels[5] = {0, 307, 311, 309, 310};

// Bit n stands for field n, so field 3 is tested with 8, and bit 0 belongs to no field. The Mask
// of a record uses the same numbering.
bool HasField(std::uint32_t available, int field) { return (available & (1u << field)) != 0; }

QString ItemText(const UDefItem& item, int field) {
  switch (field) {
    // Any state other than 0 counts as on.
    case 1: return item.State != 0 ? QStringLiteral("ON") : QStringLiteral("OFF");
    case 2: return item.Expression;
    case 3: return item.Name;
    case 4: return item.Unit;
    default: return QString();
  }
}

// Asks for all fields of all functions. The record says afterwards, in Available and in the size
// of Items, what the instrument really has.
void ReadWhole(CEquipment& model, UDefParam& r) {
  r.Mask = 0xFFFFFFFFu;
  model.GetUDefParam(&r, 0, 0, 0);
}

// The tree rows every connected instrument needs: the functions of the
// instrument with the most, and the Name rows when any instrument has
// names; an instrument that lacks a row gets an empty cell.
struct TreeShape {
  int functions = 0;
  bool names = false;
};
TreeShape ShapeOf(const std::vector<UDefParam>& records) {
  TreeShape s;
  for (const UDefParam& r : records) {
    // Instruments with 8 and 20 functions give 20 rows; a larger number is cut to the limit the
    // item ids allow.
    s.functions = std::max(s.functions, static_cast<int>(std::min<size_t>(r.Items.size(), kMaxFunctions)));
    s.names = s.names || HasField(r.Available, 3);
  }
  return s;
}

// The panel that opened the calculator last; its list takes the results.
CSettingUDef* s_calculatorClient = nullptr;

}  // namespace

panelkit::InstanceSlots<CSettingUDef> CSettingUDef::s_instances;

CSettingUDef::CSettingUDef(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingUDefFunction;
  // Until the first read all fields count as present, so the list that UpdateCaptions builds
  // before it gets all four columns.
  record_.Available = 0xFFFFFFFFu;
  MapNotify(kList, fw::NM_CLICK, &CSettingUDef::OnClickList);
  MapNotify(kList, fw::LVN_COLUMNCLICK, &CSettingUDef::OnColumnClick);
}

CSettingUDef::~CSettingUDef() {
  // The calculator belongs to the host and can outlive this panel. Clearing the pointer makes a
  // later callback return at once instead of reaching a destroyed panel.
  if (s_calculatorClient == this) s_calculatorClient = nullptr;
}

CSettingBase::NotifyCallback CSettingUDef::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

void CSettingUDef::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  fw::DDX_Control(pDX, kList, list_);
}

// Sets the panel up in a fixed order: the record must be loaded before FitListToRows, which looks
// at the number of functions, and before BuildList, which takes its columns and rows from the
// record.
bool CSettingUDef::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  const int target = panelkit::CurrentTarget().equipment;
  CEquipment* model = panelkit::EquipmentAt(target);
  // The instrument decides how long an expression may be; without one the limit is 50.
  expressionLimit_ = model ? model->GetUserFunctionMax() : 50;
  // The header's check box sits over the list's first column title.
  headerCheck_ = std::make_unique<CUDefHeaderCheck>();
  if (panelkit::HasControl(*this, kList)) {
    const fw::RECT list = panelkit::ControlRect(*this, kList);
    // The box is a child of the panel, not of the list, so its place is worked out from the list's
    // rectangle: 4 from the left, 3 from the top, 15 by 15.
    headerCheck_->Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::SS_BITMAP,
                         fw::RECT{list.left + 4, list.top + 3, list.left + 19, list.top + 18}, this, kHeaderCheck);
  }
  UpdateCaptions();
  record_.Mask = 0xFFFFFFFFu;
  LoadData(&record_, target, 0, 0, false);
  FitListToRows();
  BuildList();
  RefreshList(-1, -1);
  return true;
}

fw::LRESULT CSettingUDef::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_RELOAD_SETTINGS: LoadTreeItems(2); return 1;
    case fw::WM_LISTEDIT_END:
    // The end of an edit in the list and a result from the calculator both carry the row in wParam
    // and the column in lParam, and so share one handler.
    case fw::WM_UDEF_EDIT_DONE: OnCommit(static_cast<int>(wParam), static_cast<int>(lParam)); return 1;
    case fw::WM_LIST_ITEMCLICK: OnStateClicked(static_cast<int>(wParam)); return 1;
    case fw::WM_LIST_HEADERCLICK: {
      fw::WaitCursor wait;
      // The new state is the opposite of what the box shows now. The box is then set again from
      // the rows and not simply turned over.
      SetAllStates(!HeaderChecked());
      SyncHeaderCheck();
      return 1;
    }
    default: return CSettingBase::WindowProc(message, wParam, lParam);
  }
}

void CSettingUDef::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingUDef::StartLoadData(int mode) {
  if (mode == 1) LoadTreeItems(1);
}

// ---- Record and tree ----

bool CSettingUDef::FormatTreeValue(int itemId, const UDefParam& record, int element, QString& out) {
  out.clear();
  // Valid items run from 1 to 80. Group rows start at 320, so they fall out here.
  if (itemId <= 0 || itemId > 4 * kMaxFunctions) return false;  // a function's group row has no value
  const int k = FunctionOfItem(itemId);
  // The functions belong to the whole instrument, so their text stands in the common column. An
  // element column, or a function this instrument does not have, gives an empty cell and still
  // counts as a value row.
  if (element == 0 && k < static_cast<int>(record.Items.size()))
    out = ItemText(record.Items[static_cast<size_t>(k)], FieldOfItem(itemId));
  return true;
}

// Reads an instrument's functions into the record. With field 0 everything is read and the tree is
// left alone; with a field, only that field is requested and the matching tree cells are updated.
// Function 0 means all functions, function 3 the one at index 2. Returns -1 when there is no
// instrument.
int CSettingUDef::LoadData(UDefParam* record, int equipment, int function, int field, bool highlight) {
  CEquipment* model = panelkit::EquipmentOrLog(equipment, kUDefClassName, QStringLiteral("LoadData"));
  if (!model) return -1;
  record->Mask = field != 0 ? (1u << field) : 0xFFFFFFFFu;
  model->GetUDefParam(record, 0, 0, 0);
  if (field == 0) return 0;
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  const int count = std::min(static_cast<int>(record->Items.size()), kMaxFunctions);
  for (int k = 0; k < count; ++k) {
    if (function != 0 && k != function - 1) continue;
    for (int f = 1; f <= 4; ++f) {
      if (f == 3 && !HasField(record->Available, 3)) continue;
      if (function != 0 && f != field) continue;
      // For all functions at once, field 1 touches the state cells alone; for the other fields
      // each cell of the function is updated.
      if (function == 0 && field == 1 && f != 1) continue;
      QString text;
      FormatTreeValue(UDefItemIndex(k, f), *record, 0, text);
      tree->UpdateItemValue(kSettingUDefFunction, GroupOf(k), UDefItemIndex(k, f), equipment, 0, text,
                            &panelkit::CellStyle(highlight), false);
    }
  }
  tree->SetRedraw(true);
  return 0;
}

// Lists the instruments a change would be written to, so that a text can be checked on all of them
// before the write. When the targets are not all instruments, it is the given one.
std::vector<int> CSettingUDef::InstrumentsOf(int equipment, bool fromTree) {
  return panelkit::TargetsOf(equipment, 0, fromTree).allTargets ? panelkit::InstrumentIndexes()
                                                                : std::vector<int>{equipment};
}

// Writes one field, or with field 0 all fields, of one function or of all. With fromTree the
// argument fieldOrItem is a tree item id, from which function and field are derived, and the value
// comes from the tree cell; otherwise it is the field and the record already holds the value.
// Returns 0 when written.
int CSettingUDef::SetData(UDefParam* record, int equipment, int function, int fieldOrItem, bool fromTree,
                          bool highlight) {
  int field = fieldOrItem;
  if (fromTree) {
    const int id = fieldOrItem;
    if (id <= 0 || id > 4 * kMaxFunctions) return panelkit::kEntryRefused;
    const int k = FunctionOfItem(id);
    field = FieldOfItem(id);
    QString text;
    if (!GetParameterTreeView()->GetItemValue(kSettingUDefFunction, GroupOf(k), id, equipment, 0, &text))
      return panelkit::kEntryRefused;
    if (k < static_cast<int>(record->Items.size())) {
      UDefItem& item = record->Items[static_cast<size_t>(k)];
      if (field == 1) {
        item.State = panelkit::TreeTextIsOn(text) ? 1 : 0;
      } else {
        rejected_ = false;
        const int kind = field == 2 ? 2 : field;
        // The typed text is checked on the edited instrument. Any answer other than valid puts the
        // stored text back into the cell and leaves the instrument as it was.
        if (CheckData(kind, text, k, QString(), true, {equipment}) != panelkit::kCheckValid) {
          // Remembers the refusal for QueryLeave, which then answers false once. The tree shows
          // the old text again, so the cell itself no longer gives a sign of it.
          rejected_ = true;
          GetParameterTreeView()->SetItemValue(kSettingUDefFunction, GroupOf(k), id, equipment, 0,
                                               ItemText(item, field));
          return panelkit::kEntryRefused;
        }
        if (field == 2) item.Expression = text;
        if (field == 3) item.Name = text;
        if (field == 4) item.Unit = text;
      }
    }
    // Items and tree rows count from 0, but the driver call below takes functions from 1, because
    // 0 means all.
    function = k + 1;
  }
  const int result = panelkit::WriteToInstruments(kUDefClassName, panelkit::TargetsOf(equipment, 0, fromTree),
                                                  [&](CEquipment& model, int, int) {
                                                    // The mask limits the write to the changed field: an
                                                    // expression, field 2, is sent with mask 4. It is
                                                    // set again for each instrument that gets the
                                                    // record.
                                                    record->Mask = field != 0 ? (1u << field) : 0xFFFFFFFFu;
                                                    return model.SetUDefParam(record, function, 0, 0);
                                                  });
  // After a failure neither record_ nor the tree rows are refreshed.
  if (result != 0) return result;
  // Rereads the current target, since the written record may be a scratch one of another
  // instrument. The list can then be redrawn from what the instrument really stores.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, highlight);
  // Function 0 is every function: every row is refreshed.
  RefreshTreeRows(highlight, function == 0 ? -1 : (1 << (function - 1)));
  return 0;
}

// Checks a new text by kind: 2 is an expression, which the instruments judge themselves; 3 and 4
// are name and unit, which are checked for their characters; other kinds are valid. With several
// instruments the expression must suit each one, and the first to refuse it ends the check.
int CSettingUDef::CheckData(int fieldKind, const QString& newText, int functionIndex, const QString& oldText,
                            bool showMessage, const std::vector<int>& instruments) {
  if (fieldKind == 2) {
    // Comparing first spares the instruments a question about text they already hold, which
    // matters in QueryLeave, where all rows are checked.
    if (newText == oldText) return panelkit::kCheckUnchanged;
    for (int index : instruments) {
      CEquipment* model = panelkit::EquipmentOrLog(index, kUDefClassName, QStringLiteral("_CheckData"));
      // A missing instrument counts as unchanged, not as refused: nothing is written and the
      // operator sees no message from here.
      if (!model) return panelkit::kCheckUnchanged;
      if (!model->CheckUserFunction(functionIndex, newText)) {
        if (showMessage) {
          // The calculator is closed before the message appears. CalculatorCallback therefore
          // posts its result instead of committing it directly, so the calculator is not closed
          // while it is still inside its own callback.
          CurrentPanelHost()->CloseCalc();
          ShowMessageBoxById(2015, fw::MB_ICONWARNING | fw::MB_TOPMOST);
        }
        return panelkit::kCheckRefused;
      }
    }
    return panelkit::kCheckValid;
  }
  if (fieldKind == 3 || fieldKind == 4) {
    for (int index : instruments)
      if (!panelkit::EquipmentOrLog(index, kUDefClassName, QStringLiteral("_CheckData")))
        return panelkit::kCheckUnchanged;
    // The character rule does not depend on the instrument, so one check is enough once all
    // instruments are known to exist.
    return panelkit::CheckCharacters(newText, oldText, showMessage);
  }
  return panelkit::kCheckValid;
}

void CSettingUDef::LoadTreeItems(int mode) {
  if (AddsTreeGroup(mode)) return;
  const panelkit::TreeLoad load(*this);
  if (TreeGroupItem()) {
    std::vector<int> indexes = panelkit::LeadingInstrumentIndexes();
    std::vector<UDefParam> records(indexes.size());
    // records[i] belongs to indexes[i]; the loops below rely on the two lists staying in step.
    for (size_t i = 0; i < indexes.size(); ++i) ReadWhole(*panelkit::EquipmentAt(indexes[i]), records[i]);
    const TreeShape shape = ShapeOf(records);
    ParameterTree* tree = GetParameterTreeView();
    for (int k = 0; k < shape.functions; ++k) {
      // The functions' names have consecutive text ids: 287 for the first and 287 + 19 = 306 for
      // the twentieth, just before the id of the state label. The group must be added before the
      // items that hang under it.
      tree->AddItem(kSettingUDefFunction, GroupOf(k), -1, GetLangText(3, 287 + k));
      for (int f = 1; f <= 4; ++f)
        if (f != 3 || shape.names)
          tree->AddItem(kSettingUDefFunction, UDefItemIndex(k, f), GroupOf(k), GetLangText(3, kTreeLabels[f]));
    }
    tree->SetRedraw(false);
    for (int k = 0; k < shape.functions; ++k) {
      for (int f = 1; f <= 4; ++f) {
        if (f == 3 && !shape.names) continue;
        QString text;
        for (size_t i = 0; i < indexes.size(); ++i) {
          QString cell;
          const UDefParam& r = records[i];
          if (f != 3 || HasField(r.Available, 3)) FormatTreeValue(UDefItemIndex(k, f), r, 0, cell);
          // A row's text covers all instruments side by side. Each adds its value and one
          // separator for each of its columns, the common one and one per element: with 4 elements
          // that is "ON" followed by 5 separators. An empty cell still gets its separators, as the
          // values of the following instruments would otherwise slide into the wrong columns.
          text += cell + QString(panelkit::EquipmentAt(indexes[i])->GetElementNum(false) + 1, kTreeCellSeparator);
        }
        tree->AppendItemColumn(kSettingUDefFunction, GroupOf(k), UDefItemIndex(k, f), text, false);
      }
    }
    tree->SetRedraw(true);
  }
  // The panel's own record is read again even when the tree has no group for this panel.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
}

// Reads the instruments again and updates their cells for the functions whose bits are set, bit 0
// being the first function. At most 20 functions are shown, so they fit into the int.
void CSettingUDef::RefreshTreeRows(bool highlight, int functionMask) {
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (int index : panelkit::LeadingInstrumentIndexes()) {
    UDefParam r;
    ReadWhole(*panelkit::EquipmentAt(index), r);
    const int count = std::min(static_cast<int>(r.Items.size()), kMaxFunctions);
    for (int k = 0; k < count; ++k) {
      // The mask is made unsigned so that -1 reads as all bits set.
      if (!(static_cast<unsigned>(functionMask) & (1u << k))) continue;
      for (int f = 1; f <= 4; ++f) {
        if (f == 3 && !HasField(r.Available, 3)) continue;
        QString text;
        FormatTreeValue(UDefItemIndex(k, f), r, 0, text);
        tree->UpdateItemValue(kSettingUDefFunction, GroupOf(k), UDefItemIndex(k, f), index, 0, text,
                              &panelkit::CellStyle(highlight), false);
      }
    }
  }
  tree->SetRedraw(true);
}

// ---- The list ----

int CSettingUDef::ColumnOfField(int field) const {
  // Gives -1 when the instrument lacks the field. Without names the columns hold fields 1, 2 and
  // 4, so field 4 is found at column 2 and not at 3.
  for (size_t c = 0; c < columnFields_.size(); ++c)
    if (columnFields_[c] == field) return static_cast<int>(c);
  return -1;
}

int CSettingUDef::FieldOfColumn(int column) const {
  // Outside the columns the answer is 0, which is no field. Handlers that accept fields from 2
  // upwards thus turn away bad columns and the state column with one test.
  return column >= 0 && column < static_cast<int>(columnFields_.size()) ? columnFields_[static_cast<size_t>(column)]
                                                                        : 0;
}

QString CSettingUDef::StoredText(int row, int field) const {
  if (row < 0 || row >= static_cast<int>(record_.Items.size())) return QString();
  return ItemText(record_.Items[static_cast<size_t>(row)], field);
}

// Builds columns and rows anew from record_ and the current language. Everything is removed first,
// so it can run again after a change of language or of the available fields.
void CSettingUDef::BuildList() {
  if (!list_.GetSafeHwnd()) return;
  list_.SetExtendedStyle(fw::LVS_EX_DOUBLEBUFFER | fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_CHECKBOXES |
                         fw::LVS_EX_GRIDLINES);
  list_.listKind = CListCtrlEx::kUserFunction;
  // Clicks and finished edits reach WindowProc as messages from the list, so the list has to know
  // its panel before the operator can use it.
  list_.notifyWnd = this;
  while (list_.GetColumnCount() > 0) list_.DeleteColumn(0);
  columnFields_.clear();
  for (int field = 1; field <= 4; ++field) {
    if (!HasField(record_.Available, field)) continue;
    // The first title leaves room for the header's check box.
    const QString title = (field == 1 ? QStringLiteral("     ") : QString()) + GetLangText(3, kHeaderIds[field]);
    list_.InsertColumn(static_cast<int>(columnFields_.size()), title, fw::LVCFMT_LEFT, kHeaderWidths[field]);
    // Recorded in the order of insertion, so the index in columnFields_ is the column's number in
    // the list.
    columnFields_.push_back(field);
  }
  list_.SetRedraw(false);
  list_.DeleteAllItems();
  const QString function = GetLangText(3, 308);
  for (int r = 0; r < static_cast<int>(record_.Items.size()); ++r) {
    list_.InsertItem(r, QStringLiteral("%1%2").arg(function).arg(r + 1));
    for (int c = 0; c < static_cast<int>(columnFields_.size()); ++c) RefreshListCellAt(r, c);
  }
  list_.SetRedraw(true);
  list_.AdjustColumnWidth(-1);
  // The Expression column gives way, so the list needs no horizontal bar.
  panelkit::FitColumnsInside(list_, ColumnOfField(2), kMinExpressionWidth);
  SyncHeaderCheck();
}

void CSettingUDef::RefreshListCellAt(int row, int column) {
  if (row < 0 || row >= static_cast<int>(record_.Items.size()) || row >= list_.GetItemCount()) return;
  const UDefItem& item = record_.Items[static_cast<size_t>(row)];
  const int field = FieldOfColumn(column);
  // The state is shown by the row's check box. The first column's text is the function's name with
  // its number and is set when the row is inserted, so it must not be overwritten here.
  if (field == 1)
    list_.SetCheck(row, item.State != 0);
  else if (field >= 2)
    list_.SetItemText(row, column, ItemText(item, field));
}

// A negative row redraws all cells and ignores the column. The header's box is set again each
// time, as any row may have changed its state.
void CSettingUDef::RefreshList(int row, int column) {
  if (!list_.GetSafeHwnd()) return;
  list_.SetRedraw(false);
  if (row < 0) {
    for (int r = 0; r < list_.GetItemCount(); ++r)
      for (int c = 0; c < static_cast<int>(columnFields_.size()); ++c) RefreshListCellAt(r, c);
  } else {
    RefreshListCellAt(row, column);
  }
  list_.SetRedraw(true);
  SyncHeaderCheck();
}

bool CSettingUDef::HeaderChecked() const { return headerCheck_ && headerCheck_->IsChecked(); }

void CSettingUDef::SyncHeaderCheck() {
  // The box is checked when no row is off; a list without rows therefore counts as checked.
  bool all = true;
  for (int r = 0; r < list_.GetItemCount(); ++r) all = all && list_.GetCheck(r);
  if (headerCheck_) headerCheck_->SetChecked(all);
}

void CSettingUDef::SetAllStates(bool on) {
  for (int r = 0; r < list_.GetItemCount() && r < static_cast<int>(record_.Items.size()); ++r) {
    list_.SetCheck(r, on);
    record_.Items[static_cast<size_t>(r)].State = on ? 1 : 0;
  }
  const int target = panelkit::CurrentTarget().equipment;
  // Function 0 with field 1 sends the states of all functions in a single write per instrument,
  // instead of one write per row.
  if (!panelkit::ApplyControlChange(this, kSettingUDefFunction, target, 1,
                                    [&] { return SetData(&record_, target, 0, 1, false, true); }))
    return;
  RefreshList(-1, -1);
}

void CSettingUDef::ReEditCell(int row, int column) {
  const int field = FieldOfColumn(column);
  // Editing is switched off first, so that leaving early for a column that cannot be edited does
  // not keep the permission of an earlier cell.
  list_.editColumns = 0;
  list_.editKind = 0;
  if (field == 2 && HasField(record_.Available, 2))
    list_.textLimit = expressionLimit_;
  else if ((field == 3 || field == 4) && HasField(record_.Available, field))
    list_.textLimit = kNameLimit;
  else
    return;
  // The bit is the column's position in the list, not the field number; the two differ.
  list_.editColumns = 1u << column;
  list_.EditCell(row, column);
}

// Shortens the panel for instruments with exactly 8 functions; others keep the template's height.
// A list 240 high gives 240 / 2 + 12 = 132, and the same amount is applied to the list and the
// frame. The cut starts from the present height, so a second call would cut again.
void CSettingUDef::FitListToRows() {
  if (record_.Items.size() != 8) return;
  if (!panelkit::HasControl(*this, kList)) return;
  const fw::RECT list = panelkit::ControlRect(*this, kList);
  const int d = (list.bottom - list.top) / 2 + 12;
  panelkit::MoveControls(*this, {kList}, 0, -d);
  panelkit::ShrinkFrame(*this, frame_, d);
}

void CSettingUDef::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  const QString title = GetLangText(3, kTitleKey);
  // Without a text in the current language, the strip keeps the title it has.
  if (!title.isEmpty()) SetDlgItemText(kPanelTitleStripId, title);
  // The column titles and the functions' names in the rows are language texts too, so the whole
  // list is built again.
  BuildList();
  ParameterTree* tree = GetParameterTreeView();
  tree->SetItemCaption(kSettingUDefFunction, -1, -1, title);
  const int count = std::min(static_cast<int>(record_.Items.size()), kMaxFunctions);
  for (int k = 0; k < count; ++k) {
    tree->SetItemCaption(kSettingUDefFunction, GroupOf(k), -1, GetLangText(3, 287 + k));
    for (int f = 1; f <= 4; ++f)
      if (f != 3 || HasField(record_.Available, 3))
        tree->SetItemCaption(kSettingUDefFunction, UDefItemIndex(k, f), GroupOf(k), GetLangText(3, kTreeLabels[f]));
  }
}

// ---- The operator ----

void CSettingUDef::OnClickList(fw::NMHDR* header, fw::LRESULT* result) {
  auto* click = reinterpret_cast<fw::NMITEMACTIVATE*>(header);
  const int row = click->iItem;
  const int column = click->iSubItem;
  if (row < 0 || row >= list_.GetItemCount() || column < 0 || column >= list_.GetColumnCount()) {
    *result = 1;
    return;
  }
  // Each click starts with editing switched off; the branches below allow it for the clicked
  // column when the instrument has that field.
  list_.editColumns = 0;
  list_.editKind = 0;
  const int field = FieldOfColumn(column);
  if (field == 2) {
    auto* calc = dynamic_cast<CCalculatorCtrlDlg*>(CurrentPanelHost()->Calculator());
    // The first click on an expression opens the calculator. Once it is visible, a click also
    // allows typing into the cell. In both cases the calculator is then given the row and its
    // present text.
    if (!calc || !calc->IsVisible()) {
      OpenCalculator();
    } else if (HasField(record_.Available, 2)) {
      list_.editColumns = 1u << column;
      list_.textLimit = expressionLimit_;
    }
    CurrentPanelHost()->ShowCalc(row, list_.GetItemText(row, 1));
  } else if ((field == 3 || field == 4) && HasField(record_.Available, field)) {
    list_.editColumns = 1u << column;
    list_.textLimit = kNameLimit;
  }
  *result = 0;
}

void CSettingUDef::OnColumnClick(fw::NMHDR* header, fw::LRESULT* result) {
  *result = 0;
  // A click on the first column's title does the same as a click on the box above it. The message
  // is posted, so the work starts after the list has finished its own notification.
  if (reinterpret_cast<fw::NMLISTVIEW*>(header)->iSubItem == 0) PostMessage(fw::WM_LIST_HEADERCLICK, 0, 0);
}

// Takes over a text the list already shows, typed or sent by the calculator. The text is checked
// against the stored one on all instruments it will go to, and enters record_ only when valid.
void CSettingUDef::OnCommit(int row, int column) {
  const int field = FieldOfColumn(column);
  if (field < 2 || row < 0 || row >= static_cast<int>(record_.Items.size())) return;
  const int target = panelkit::CurrentTarget().equipment;
  const QString text = list_.GetItemText(row, column);
  const int r = CheckData(field, text, row, StoredText(row, field), true, InstrumentsOf(target, false));
  if (r == panelkit::kCheckValid) {
    UDefItem& item = record_.Items[static_cast<size_t>(row)];
    if (field == 2) item.Expression = text;
    if (field == 3) item.Name = text;
    if (field == 4) item.Unit = text;
    if (!panelkit::ApplyControlChange(this, kSettingUDefFunction, target, field,
                                      [&] { return SetData(&record_, target, row + 1, field, false, true); }))
      return;
  }
  if (field == 2) RefreshList(row, column);  // a refused or unchanged text gives way to the stored one
  // Opens the refused cell for editing again, so the operator can correct the entry.
  if (r == panelkit::kCheckRefused) ReEditCell(row, column);
}

void CSettingUDef::OnStateClicked(int row) {
  SyncHeaderCheck();
  if (row < 0 || row >= static_cast<int>(record_.Items.size()) || row >= list_.GetItemCount()) return;
  // The list has already turned its check box over, so the box is the new value and the record
  // follows it. Only this function's state is then sent.
  record_.Items[static_cast<size_t>(row)].State = list_.GetCheck(row) ? 1 : 0;
  const int target = panelkit::CurrentTarget().equipment;
  panelkit::ApplyControlChange(this, kSettingUDefFunction, target, 1,
                               [&] { return SetData(&record_, target, row + 1, 1, false, true); });
}

// ---- The calculator ----

void CSettingUDef::OpenCalculator() {
  PanelHost* host = CurrentPanelHost();
  const int target = panelkit::CurrentTarget().equipment;
  // Set before the calculator is shown or given its callback, so that its results go to this panel
  // and not to the one that used it before.
  s_calculatorClient = this;
  auto* calc = dynamic_cast<CCalculatorCtrlDlg*>(host->Calculator());
  // A calculator is made for one instrument, so it is used again only while the target is the
  // same. Otherwise it is closed and a new one is made.
  if (calc && calc->Equipment() == target) {
    calc->ShowWindow(fw::SW_SHOW);
    calc->SetClientCallback(&CSettingUDef::CalculatorCallback);
    calc->SetMode(0);
    return;
  }
  if (calc) host->CloseCalc();
  auto made = std::make_unique<CCalculatorCtrlDlg>(target, host->HostWindow().GetSafeHwnd() ? &host->HostWindow() : nullptr);
  // If the window cannot be made, the dialog is destroyed here and the host does not receive it.
  if (!made->Create(CCalculatorCtrlDlg::kTemplateId, host->HostWindow().GetSafeHwnd() ? &host->HostWindow() : nullptr)) return;
  made->ShowWindow(fw::SW_SHOW);
  made->SetClientCallback(&CSettingUDef::CalculatorCallback);
  made->SetMode(0);
  // The host owns the calculator from here on. made is empty afterwards, so its settings have to
  // be complete before this line.
  host->SetCalculator(std::move(made));
}

// Operation 0 hands the row's expression to the calculator, operation 1 takes its result. The row
// is tested again on each call, because the list may have been rebuilt with fewer rows while the
// calculator was open.
void CSettingUDef::CalculatorCallback(int op, int row, QString& text) {
  CSettingUDef* panel = s_calculatorClient;
  if (!panel || !panel->list_.GetSafeHwnd() || row < 0 || row >= panel->list_.GetItemCount()) return;
  if (op == 0) {
    text = panel->list_.GetItemText(row, 1);
  } else if (op == 1) {
    panel->list_.SetItemText(row, 1, text);
    // The result takes the same way as a typed text: OnCommit checks it and writes it after this
    // callback has returned.
    panel->PostMessage(fw::WM_UDEF_EDIT_DONE, static_cast<fw::WPARAM>(row), 1);
  }
}

// ---- The host's and the tree's calls ----

void CSettingUDef::ApplyTreeEdit(int equipment, int, int, int itemId) {
  // The edited cell may belong to an instrument other than the target, so a scratch record is used
  // and record_ stays the target's. It is loaded whole, because SetData changes one item in it and
  // sends the record.
  UDefParam scratch;
  LoadData(&scratch, equipment, 0, 0, false);
  if (SetData(&scratch, equipment, 0, itemId, true, false) != 0) return;
  // Gives the same field number as FieldOfItem: item 8 leads to (7 & 3) + 1 = 4.
  const int field = ((itemId - 1) & 3) + 1;
  const int column = ColumnOfField(field);
  RefreshList(FunctionOfItem(itemId), column >= 0 ? column : field);
}

// Tells the tree how a cell is edited, with 0 for a cell that cannot be. States are switched,
// names and units are typed within the name limit, and expressions are typed within the
// instrument's limit or built with the calculator.
int CSettingUDef::GetControlEditMode(int equipment, int element, int, int itemId, ControlEditMode* mode) {
  UDefParam scratch;
  const int loaded = LoadData(&scratch, equipment, 0, 0, false);
  panelkit::LogEquipment(kUDefClassName, QStringLiteral("GetControlEditMode"), equipment, 0);
  CEquipment* targetModel = panelkit::EquipmentAt(panelkit::CurrentTarget().equipment);
  if (loaded != 0 || !targetModel || !mode || itemId <= 0 || itemId > 4 * kMaxFunctions) return 0;
  const int k = FunctionOfItem(itemId);
  // The tree has rows for the instrument with the most functions, so a cell can name a function
  // that this instrument does not have.
  if (k >= static_cast<int>(scratch.Items.size())) return 0;
  const UDefItem& item = scratch.Items[static_cast<size_t>(k)];
  const int columns = targetModel->GetElementNum(false) + 1;
  switch (FieldOfItem(itemId)) {
    case 1:
      mode->kind = kEditSwitch;
      mode->intValues = {0, 0, 1};
      return mode->kind;
    case 3:
    case 4:
      mode->kind = kEditColumnText;
      mode->choices = QStringList{ItemText(item, FieldOfItem(itemId))};
      mode->textLimit = kNameLimit;
      mode->editColumn = equipment * columns + 1;
      return mode->kind;
    case 2:
      mode->kind = kEditText;
      mode->choices = QStringList{item.Expression};
      mode->textLimit = expressionLimit_;
      // In the common column, asking for the edit mode also opens the calculator on this function;
      // the call is therefore not free of visible effects.
      if (element == 0) {
        OpenCalculator();
        CurrentPanelHost()->ShowCalc(k, list_.GetItemText(k, 1));
      }
      return mode->kind;
    default: return 0;
  }
}

bool CSettingUDef::QueryLeave() {
  // A refusal in the tree blocks leaving once. The flag is cleared at the same time, so the next
  // attempt goes on to the check of the list.
  if (rejected_) {
    rejected_ = false;
    return false;
  }
  const std::vector<int> instruments = InstrumentsOf(panelkit::CurrentTarget().equipment, false);
  for (int r = 0; r < list_.GetItemCount() && r < static_cast<int>(record_.Items.size()); ++r)
    for (int c = 0; c < static_cast<int>(columnFields_.size()); ++c) {
      const int field = FieldOfColumn(c);
      if (field < 2) continue;
      // Looks for text in the list that would be refused, without showing a message. Cells equal
      // to the stored text cannot hold up the panel.
      if (CheckData(field, list_.GetItemText(r, c), r, StoredText(r, field), false, instruments) ==
          panelkit::kCheckRefused)
        return false;
    }
  return true;
}

void CSettingUDef::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kUDefClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  // Loads the instrument it is given, which need not be the current target; SyncReLoadData below
  // loads the current target and uses the given one for the log alone.
  LoadData(&record_, equipment, 0, 0, false);
  RefreshList(-1, -1);
}

void CSettingUDef::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kUDefClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, highlight != 0);
  RefreshList(-1, -1);
  // The tree rows are refreshed in mode 1; in other modes the list alone is brought up to date.
  if (mode == 1) RefreshTreeRows(highlight != 0, -1);
}

void RegisterSettingUDef() {
  fw::RegisterDialogTemplate(kUDef1574);
  RegisterPanelFactory(kSettingUDefFunction, [] { return std::make_unique<CSettingUDef>(); });
}
