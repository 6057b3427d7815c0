/*
 * Edits the trend view's settings in a dialog with a few view-wide controls and a list holding one
 * row per trace. Opening copies the stored record into the controls and cells, using name lists
 * fetched from the first instrument to turn stored positions into text. Edits stay in the controls
 * and cells, and each change of function or element recomputes the element cell of its row. OK and
 * Apply share one write-back path, which turns the texts into positions again, stores them in the
 * record and passes the trend items to the instrument.
 */
#include "views/CTrendSetupDlg.h"

#include <algorithm>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "controls/SetupListText.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "framework/WindowHandles.h"
#include "framework/ui/ComboBox.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "views/ListIndex.h"
#include "views/TraceColorTable.h"
#include "views/TrendFunctionRuleTable.h"

namespace {

// Bits tested in a function's attributes: the first forces the element cell to dashes, the second
// is required for an order cell.
constexpr int kNoElement = 0x80000;
constexpr int kHasOrder = 0x100000;
constexpr int kMaxWindows = 6;
// One bit per list column: with eight columns this is (1 << 8) - 1 = 255.
constexpr int kTrendAllColumns = (1 << CTrendSetupDlg::ColCount) - 1;

// The captions here are what the user sees when setCaptions finds no language text for a control.
const fw::DlgTemplate kTrendDetail{
    CTrendSetupDlg::kTemplateId,
    fw::DS_MODALFRAME,
    430,
    236,
    "Trend Detail",
    {
        {CTrendSetupDlg::kAutoScale, fw::CtlKind::CheckBox, fw::WS_GROUP | fw::WS_TABSTOP, "Auto Scale", 7, 8, 62, 10},
        {CTrendSetupDlg::kScaleValue, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "Scale Value", 74, 8, 62, 10},
        {CTrendSetupDlg::kWindowsLabel, fw::CtlKind::Static, 0, "Windows", 146, 9, 40, 8},
        {CTrendSetupDlg::kWindows, fw::CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 188, 6, 36, 80},
        {CTrendSetupDlg::kGraticuleLabel, fw::CtlKind::Static, 0, "Graticule", 236, 9, 44, 8},
        {CTrendSetupDlg::kGraticule, fw::CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 282, 6, 40, 40},
        {CTrendSetupDlg::kList, fw::CtlKind::List, fw::LVS_REPORT | fw::LVS_SINGLESEL | fw::WS_BORDER | fw::WS_TABSTOP,
         nullptr, 7, 24, 416, 184},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_TABSTOP, "OK", 250, 215, 54, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 309, 215, 54, 14},
        {CTrendSetupDlg::kApply, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Apply", 368, 215, 54, 14},
    },
};

// Holds the open dialog. It is set in initializeList and cleared on destruction.
CTrendSetupDlg*& CurrentTrendDialog() {
  static CTrendSetupDlg* dialog = nullptr;
  return dialog;
}

void LogTrendSetup(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QStringLiteral("CTrendSetupDlg"), QString::fromLatin1(method), description, details, level);
}

// The model object of registry entry `index`, or null.
CEquipment* ModelAt(int index) {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(index, entry)) return nullptr;
  return entry.Equipment;
}

// Position of a cell's text in a name list: the "no element/order" text is
// 0, a text that is not in the list the list's length.
int Position(const QStringList& names, const QString& text) {
  if (text == CTrendSetupDlg::kNone) return 0;
  const int i = static_cast<int>(names.indexOf(text));
  return i < 0 ? static_cast<int>(names.size()) : i;
}

bool AllDigits(const QString& text) {
  // Needed because all_of is true for an empty range, which would make an empty cell count as a
  // number.
  if (text.isEmpty()) return false;
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

}  // namespace

const QString CTrendSetupDlg::kNone = QStringLiteral("---------");

const fw::DlgTemplate& CTrendSetupDlg::Template() { return kTrendDetail; }

CTrendSetupDlg* CTrendSetupDlg::Current() { return CurrentTrendDialog(); }

CTrendSetupDlg::CTrendSetupDlg(fw::Wnd* parent) : fw::Dialog(kTrendDetail, parent), parentView_(parent) {
  MapCommand(kAutoScale, fw::BN_CLICKED, &CTrendSetupDlg::onAutoScale);
  MapCommand(kWindows, fw::CBN_SELCHANGE, &CTrendSetupDlg::onWindows);
  MapCommand(kGraticule, fw::CBN_SELCHANGE, &CTrendSetupDlg::onLook);
  MapCommand(kScaleValue, fw::BN_CLICKED, &CTrendSetupDlg::onLook);
  MapCommand(kApply, fw::BN_CLICKED, &CTrendSetupDlg::onApply);
}

CTrendSetupDlg::~CTrendSetupDlg() {
  // The comparison keeps a dialog that is going away from clearing the entry of another one that
  // has registered since.
  if (CurrentTrendDialog() == this) CurrentTrendDialog() = nullptr;
}

void CTrendSetupDlg::OnDestroy() {
  // The callback captures this dialog, so it is dropped before the window is torn down.
  List.callback = nullptr;
  if (CurrentTrendDialog() == this) CurrentTrendDialog() = nullptr;
  fw::Dialog::OnDestroy();
}

// The pointer leads into the configuration itself, so writing through it changes the stored
// settings at once.
TrendViewSetting* CTrendSetupDlg::Setting() const {
  CConfigData* config = AppServices::Get().Config();
  if (!config) return nullptr;
  return isAnalyze ? &config->AnalyzeViews.Trend : &config->MeasureViews.Trend;
}

void CTrendSetupDlg::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kList, List);
  fw::DDX_Check(pDX, kAutoScale, autoScale);
  fw::DDX_CBIndex(pDX, kWindows, windows);
  fw::DDX_CBIndex(pDX, kGraticule, graticule);
  fw::DDX_Check(pDX, kScaleValue, scaleValue);
}

// The order matters. The captions supply the titles used for columns and trace names, getParam
// fills the cells that updateEnable examines, and setListSelectData installs the callback only
// after the rows are filled. The modified state is reset after all of that, so opening the dialog
// does not count as a change.
bool CTrendSetupDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  setCaptions();
  initializeList();
  getParam();
  updateEnable();
  setListSelectData();
  modified = 0;
  if (fw::Wnd* apply = GetDlgItem(kApply)) apply->EnableWindow(false);
  if (TrendViewSetting* s = Setting()) s->Changed = 0;
  List.AdjustColumnWidth(-1);
  updateHeaderCheck();
  return true;
}

void CTrendSetupDlg::setCaptions() {
  constexpr int kGroup = 4;
  const QString caption = GetLangText(kGroup, 711);
  if (!caption.isEmpty()) SetWindowText(caption);
  const struct {
    int control;
    int id;
  } labels[] = {{kAutoScale, 712}, {kScaleValue, 713}, {kWindowsLabel, 714}, {kGraticuleLabel, 715}};
  // An empty language text leaves the caption from the template in place.
  for (const auto& l : labels) {
    const QString text = GetLangText(kGroup, l.id);
    if (!text.isEmpty()) SetDlgItemText(l.control, text);
  }
  const int titleIds[ColCount] = {717, 718, 719, 720, 722, 723, 724, 725};
  // The English titles go in first, so a column without a language text keeps its own.
  titles_ = {QStringLiteral("Trace"),  QStringLiteral("Function"), QStringLiteral("Element"), QStringLiteral("Order"),
             QStringLiteral("Window"), QStringLiteral("Upper"),    QStringLiteral("Lower"),   QStringLiteral("Color")};
  for (int c = 0; c < ColCount; ++c) {
    const QString text = GetLangText(kGroup, titleIds[c]);
    if (!text.isEmpty()) titles_[c] = text;
  }
  const struct {
    int control;
    int id;
    const char* fallback;
  } buttons[] = {{fw::IDOK, 912, "OK"}, {fw::IDCANCEL, 913, "Cancel"}, {kApply, 914, "Apply"}};
  for (const auto& b : buttons) {
    const QString text = GetLangText(16, b.id);
    SetDlgItemText(b.control, text.isEmpty() ? QString::fromLatin1(b.fallback) : text);
  }
}

void CTrendSetupDlg::initializeList() {
  if (auto* combo = dynamic_cast<fw::ComboBox*>(GetDlgItem(kWindows))) {
    combo->ResetContent();
    // Entry 0 reads "1", so the combo index exchanged with windows is one less than the number of
    // windows.
    for (int i = 1; i <= kMaxWindows; ++i) combo->AddString(QString::number(i));
  }
  if (auto* combo = dynamic_cast<fw::ComboBox*>(GetDlgItem(kGraticule))) {
    combo->ResetContent();
    combo->AddString(QStringLiteral("OFF"));
    combo->AddString(QStringLiteral("ON"));
  }
  List.SetExtendedStyle(List.GetExtendedStyle() | fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_CHECKBOXES |
                        fw::LVS_EX_GRIDLINES);
  List.rememberingMode = 3;
  // One kind per column, in column order. Kinds 10, 11, 13, 8 and 7 are the keys under which
  // setListSelectData registers the choices for function, element, order, window and colour, so
  // both places must change together.
  List.columnKinds = {1, 10, 11, 13, 8, 4, 5, 7};
  List.numericColumns = (1u << ColUpper) | (1u << ColLower);
  for (int c = 0; c < ColCount; ++c) List.InsertColumn(c, titles_[c], fw::LVCFMT_RIGHT, 10);
  CurrentTrendDialog() = this;
}

// The old lists are cleared before the model is looked up, so without a model they stay empty and
// every range check against them fails. Reloading also invalidates pointers obtained from
// rowFunction.
CEquipment* CTrendSetupDlg::loadLists(const char* method) {
  functions_.clear();
  elementNames_.clear();
  orderNames_.clear();
  availableMap_.clear();
  availableIds_.clear();
  CEquipment* model = ModelAt(0);
  if (!model) {
    LogTrendSetup(method, QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return nullptr;
  }
  model->GetFunctionList(functions_, 32, 1);
  model->GetElementSigmaNameList(elementNames_, true);
  model->GetOrderNameList(orderNames_, true);
  // availableIds_ is indexed with positions from functions_, so the two must keep the same order.
  model->GetAvailableFunctionList(availableMap_, availableIds_);
  return model;
}

void CTrendSetupDlg::getParam() {
  TrendViewSetting* s = Setting();
  if (s) {
    // Members the combos can show: a damaged record opens with the nearest.
    autoScale = s->AutoRange != 0 ? 1 : 0;
    // The stored value is an index: 9 becomes 5, which shows six windows.
    windows = std::clamp(s->Windows, 0, kMaxWindows - 1);
    graticule = s->Graticule == 1 ? 1 : 0;
    scaleValue = s->YScale != 0 ? 1 : 0;
  }
  List.DeleteAllItems();
  // Without a record or a model the list stays empty, and later loops over its rows do nothing.
  CEquipment* model = s ? loadLists("getParam") : nullptr;
  if (model) {
    for (int n = 0; n < kTrendTraces; ++n) {
      List.InsertItem(n, QStringLiteral("%1%2").arg(titles_[ColTrace]).arg(n + 1));
      List.SetItemData(n, kTrendAllColumns);
      // A record from another model or a damaged file may hold positions
      // outside the lists: such a cell stays empty (an element shows "1")
      // and the record keeps its value unless the cell is edited.
      const int function = s->Function[n];
      const QString name =
          InRange(functions_, function) ? functions_[static_cast<std::size_t>(function)].name : QString();
      // The function's position goes along with its name; rowFunction and setParam get it back
      // through RememberedChoice.
      List.SetCell(n, ColFunction, name, function);
      QString element = QStringLiteral("1");
      if (model->IsElementValid(s->Element[n], true)) {
        const int i = model->GetElementIndex(s->Element[n]);
        if (InRange(elementNames_, i)) element = elementNames_[i];
      }
      List.SetCell(n, ColElement, element, -1);
      List.SetCell(n, ColOrder, InRange(orderNames_, s->Order[n]) ? orderNames_[s->Order[n]] : QString(), -1);
      // Windows are stored from 0 and shown from 1: a stored 2 reads "3", while a stored 6 gives
      // an empty cell.
      const int window = s->Window[n];
      List.SetCell(n, ColWindow, window >= 0 && window < kMaxWindows ? QString::number(window + 1) : QString(), -1);
      List.SetCell(n, ColUpper, FormatValueByWidth(QString(), false, s->Upper[n], 11), -1);
      List.SetCell(n, ColLower, FormatValueByWidth(QString(), false, s->Lower[n], 11), -1);
      List.SetCell(n, ColColor, QString::number(s->Color[n]), -1);
      List.SetCheck(n, s->Trace[n] != 0);
    }
  }
  List.AdjustColumnWidth(-1);
  // Must run before updateEnable, which starts by reading the controls back and would otherwise
  // replace the loaded values with what the controls held before.
  UpdateData(false);
}

const FunctionListItem* CTrendSetupDlg::rowFunction(int row) const {
  // The result points into functions_ and is valid only until the next loadLists.
  const int f = List.RememberedChoice(row);
  return InRange(functions_, f) ? &functions_[static_cast<std::size_t>(f)] : nullptr;
}

// Rebuilds each row's column mask from scratch, so a column comes back as soon as its reason for
// being off is gone. Automatic scaling removes the limits (bits 5 and 6) and a single window
// removes the window column (bit 4): 255 - 96 - 16 = 143. A function without an order also loses
// bit 3, leaving 135.
void CTrendSetupDlg::updateEnable() {
  UpdateData(true);
  for (int row = 0; row < List.GetItemCount(); ++row) {
    fw::DWORD mask = kTrendAllColumns;
    if (autoScale) mask &= ~((1u << ColUpper) | (1u << ColLower));
    if (windows == 0) mask &= ~(1u << ColWindow);
    const FunctionListItem* f = rowFunction(row);
    // A function outside the list counts as having no attributes: its element cell stays in use
    // and its order cell turns to dashes.
    const int attributes = f ? f->attributes : 0;
    if (attributes & kNoElement) {
      List.SetCell(row, ColElement, kNone, -1);
      mask &= ~(1u << ColElement);
    } else if (List.GetItemText(row, ColElement) == kNone) {
      List.SetCell(row, ColElement, QStringLiteral("1"), -1);
    }
    if (attributes & kHasOrder) {
      // Only dashes are replaced, so an order already chosen survives a change to another function
      // that has orders.
      if (List.GetItemText(row, ColOrder) == kNone) List.SetCell(row, ColOrder, QStringLiteral("Total"), -1);
    } else {
      List.SetCell(row, ColOrder, kNone, -1);
      mask &= ~(1u << ColOrder);
    }
    List.SetItemData(row, mask);
  }
  List.RedrawWindow();
  if (fw::Wnd* apply = GetDlgItem(kApply)) apply->EnableWindow(modified == 1);
}

// Rebuilds the choices offered by the list's editors. It reads the controls first because the
// window choices depend on the current count: windows = 2 offers "1" to "3".
void CTrendSetupDlg::setListSelectData() {
  UpdateData(true);
  for (int kind : {10, 11, 12, 13, 7, 8}) List.ClearChoices(kind);
  // Colours are offered as decimal numbers, the same form getParam writes into the cells and
  // setParam parses.
  for (fw::COLORREF c : TraceColorTable::kColors) List.AddChoice(7, QString::number(c));
  for (int i = 1; i <= windows + 1; ++i) List.AddChoice(8, QString::number(i));
  if (CEquipment* model = loadLists("setListSelectData")) {
    for (const FunctionListItem& f : functions_) List.AddChoice(10, f.name);
    for (const QString& e : elementNames_) List.AddChoice(11, e);
    for (int i = 0; i <= 6; ++i)
      if (model->IsElementValid(i, false)) List.AddChoice(12, QString::number(i + 1));
    for (const QString& o : orderNames_) List.AddChoice(13, o);
  }
  List.callback = [this](fw::Wnd*, fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
    onListNotify(message, wParam, lParam);
  };
}

void CTrendSetupDlg::onListNotify(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_LISTEDIT_COMMIT && lParam) {
    const auto& item = *reinterpret_cast<const fw::LVITEM*>(lParam);
    // A new function may change which columns apply, so the masks and dashes are brought up to
    // date before the element is worked out from the cell.
    if (item.iSubItem == ColFunction) updateEnable();
    CEquipment* model = ModelAt(0);
    if (!model) return;
    const int kind = item.iSubItem == ColFunction ? 10 : item.iSubItem == ColElement ? 11 : 0;
    if ((kind == 10 || kind == 11) && item.iItem >= 0 && item.iItem < List.GetItemCount())
      rederiveElement(*model, item.iItem);
  } else if (message == fw::WM_LIST_ITEMCLICK || message == fw::WM_LIST_HEADERCLICK) {
    // Posted, so WindowProc handles the click after this notification has returned. The change is
    // still marked right away below.
    PostMessage(message, wParam, lParam);
  }
  setModified();
}

// Fits the row's element cell to its function. The function is found by name, its rule flags say
// whether it works per element, per sigma or both, and the present cell text then decides which
// element is kept or substituted.
void CTrendSetupDlg::rederiveElement(CEquipment& model, int row) {
  const QString name = List.GetItemText(row, ColFunction);
  int position = -1;
  for (std::size_t i = 0; i < functions_.size(); ++i)
    if (functions_[i].name == name) {
      position = static_cast<int>(i);
      break;
    }
  // Stays -1 when no element applies, which ends in dashes.
  int e = -1;
  const bool noElement = position >= 0 && (functions_[static_cast<std::size_t>(position)].attributes & kNoElement);
  if (!noElement) {
    const int id = InRange(availableIds_, position) ? availableIds_[static_cast<std::size_t>(position)] : -1;
    // A function without a known id is treated as allowing both elements and sigmas, so the cell's
    // present choice is respected.
    const int f = id < 0 ? (TrendFunctionRuleTable::kPerElement | TrendFunctionRuleTable::kPerSigma)
                         : TrendFunctionRuleTable::ElementFlags(model.GetFunctionTableIndex(), id);
    const bool perElement = (f & TrendFunctionRuleTable::kPerElement) != 0;
    const bool perSigma = (f & TrendFunctionRuleTable::kPerSigma) != 0;
    const int n = model.GetElementNum(false);
    const QString cell = List.GetItemText(row, ColElement);
    const QStringList sigmas = {QStringLiteral("SIGMA"), QStringLiteral("SIGMB"), QStringLiteral("SIGMC")};
    if (const auto s = sigmas.indexOf(cell); s >= 0) {
      // Sigmas follow the elements: with n = 4, "SIGMB" becomes 4 + 1 = 5. A function that has no
      // sigmas falls back to element 0.
      e = perSigma ? n + static_cast<int>(s) : 0;
    } else if (AllDigits(cell)) {
      // The cell counts from 1, so "3" asks for index 2. A function that works only per sigma gets
      // the first position after the elements instead.
      e = perSigma && !perElement ? model.GetElementIndex(n) : model.GetElementIndex(cell.toInt() - 1);
    } else if (perElement) {
      // Reached when the cell holds neither a sigma nor a number, such as the dashes left by a
      // previous function without an element.
      e = 0;
    } else if (perSigma) {
      e = model.GetElementIndex(n);
    }
  }
  // ElementToDisplay is given a number counted from 1 and its result is taken back to counting
  // from 0, hence the shift on both sides.
  if (e >= 0) e = model.ElementToDisplay(e + 1) - 1;
  if (e < 0) {
    List.SetCell(row, ColElement, kNone, -1);
    return;
  }
  // Shown when the element is not valid for the model or its index has no name, the same fallback
  // getParam uses.
  QString text = QStringLiteral("1");
  if (model.IsElementValid(e, true)) {
    const int i = model.GetElementIndex(e);
    if (InRange(elementNames_, i)) text = elementNames_[i];
  }
  List.SetCell(row, ColElement, text, -1);
}

void CTrendSetupDlg::setModified() {
  modified = 1;
  if (fw::Wnd* apply = GetDlgItem(kApply)) apply->EnableWindow(true);
}

void CTrendSetupDlg::updateHeaderCheck() {
  // The header counts as checked only if all rows are; an empty list counts as checked too.
  bool all = true;
  for (int row = 0; row < List.GetItemCount(); ++row) all = all && List.GetCheck(row);
  headerChecked_ = all;
}

void CTrendSetupDlg::setAllChecks(bool checked) {
  // Leaves headerChecked_ alone, so callers follow up with updateHeaderCheck.
  for (int row = 0; row < List.GetItemCount(); ++row) List.SetCheck(row, checked);
}

bool CTrendSetupDlg::OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) {
  const auto* header = reinterpret_cast<const fw::NMHDR*>(lParam);
  if (header && header->code == fw::HDN_ITEMSTATEICONCLICK) {
    // One unchecked row makes headerChecked_ false, so the first click on a mixed list checks all
    // rows and the next one unchecks them.
    setAllChecks(!headerChecked_);
    updateHeaderCheck();
    setModified();
    *result = 1;
    return true;
  }
  return fw::Dialog::OnNotify(wParam, lParam, result);
}

fw::LRESULT CTrendSetupDlg::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_LIST_HEADERCLICK:
      // Arrives from onListNotify, which has already marked the change, so setModified is not
      // called here.
      headerChecked_ = !headerChecked_;
      setAllChecks(headerChecked_);
      updateHeaderCheck();
      return 1;
    case fw::WM_LIST_ITEMCLICK: updateHeaderCheck(); return 1;
    default: break;
  }
  return fw::Dialog::WindowProc(message, wParam, lParam);
}

void CTrendSetupDlg::onAutoScale() {
  // updateEnable also fetches the new check state from the control, so nothing needs to be read
  // beforehand.
  updateEnable();
  setModified();
}

void CTrendSetupDlg::onWindows() {
  // Comes first because it reads the new window count that the loop below compares with.
  setListSelectData();
  for (int row = 0; row < List.GetItemCount(); ++row) {
    bool ok = false;
    const int number = List.GetItemText(row, ColWindow).toInt(&ok);
    // Going from six windows to two sets windows to 1, so rows on window 3 or higher move to "1".
    // An empty cell does not parse and is left alone.
    if (ok && number > windows + 1) List.SetCell(row, ColWindow, QStringLiteral("1"), -1);
  }
  updateEnable();
  setModified();
}

// These settings affect no cell; setParam reads their values when writing.
void CTrendSetupDlg::onLook() { setModified(); }

// Writes the controls and rows into the record. The view-wide values need no instrument and are
// stored first; the traces need the model's name lists, so without a model the method ends before
// them.
void CTrendSetupDlg::setParam() {
  UpdateData(true);
  TrendViewSetting* s = Setting();
  if (!s) return;
  s->AutoRange = autoScale;
  s->Windows = windows;
  s->Graticule = graticule;
  s->YScale = scaleValue;
  CEquipment* model = ModelAt(0);
  if (!model) {
    LogTrendSetup("setParam", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  QStringList elementNames, orderNames;
  model->GetElementSigmaNameList(elementNames, true);
  model->GetOrderNameList(orderNames, true);
  for (int n = 0; n < kTrendTraces && n < List.GetItemCount(); ++n) {
    s->Trace[n] = List.GetCheck(n) ? 1 : 0;
    // A negative choice means no known function for the row, and the stored one is kept.
    if (const int f = List.RememberedChoice(n); f >= 0) s->Function[n] = f;
    // Dashes give position 0 and an unknown name gives the list's length; the model turns that
    // position into the stored element.
    s->Element[n] = model->GetElementIndexByCount(Position(elementNames, List.GetItemText(n, ColElement)));
    // An empty cell stands for a value the lists cannot show: kept.
    const QString order = List.GetItemText(n, ColOrder);
    if (!order.isEmpty()) s->Order[n] = Position(orderNames, order);
    const QString window = List.GetItemText(n, ColWindow);
    // Back to counting from 0: "3" is stored as 2.
    if (!window.isEmpty()) s->Window[n] = fw::atoi(window) - 1;
    // The limits are read from the cell text, so the record receives what the cell shows.
    s->Upper[n] = fw::atof(List.GetItemText(n, ColUpper));
    s->Lower[n] = fw::atof(List.GetItemText(n, ColLower));
    s->Color[n] = fw::atoi(List.GetItemText(n, ColColor));
    // A function outside the instrument's list names no item to program.
    if (InRange(availableIds_, s->Function[n]))
      model->ResetTrendParam(n, availableIds_[static_cast<std::size_t>(s->Function[n])],
                             model->GetElementIndex(s->Element[n]), s->Order[n]);
  }
  // Changed is only raised here, never lowered, so pressing OK after an Apply without further
  // edits leaves it set. Opening the dialog resets it.
  if (modified == 1) s->Changed = 1;
}

void CTrendSetupDlg::OnOK() {
  // Must come before modified is cleared, because setParam looks at it to decide whether to raise
  // Changed.
  setParam();
  modified = 0;
  if (fw::Wnd* apply = GetDlgItem(kApply)) apply->EnableWindow(false);
  EndDialog(fw::IDOK);
}

void CTrendSetupDlg::onApply() {
  // As in OnOK, the write comes before the reset. The dialog stays open, so the parent view is
  // told by a posted message, provided its window still exists.
  setParam();
  modified = 0;
  if (fw::Wnd* apply = GetDlgItem(kApply)) apply->EnableWindow(false);
  if (parentView_ && parentView_->GetSafeHwnd())
    fw::PostMessage(parentView_->GetSafeHwnd(), fw::WM_VIEW_SETUP_CHANGED, 0, 0);
}
