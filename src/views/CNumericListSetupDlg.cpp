/*
 * Runs the modal dialog that sets up the numeric list of one equipment: five data rows, two
 * harmonic order rows, font, colours and an order area with a tree of custom ticks. OnInitDialog
 * creates the controls, getParam fills them from the view record, and setParam writes them back on
 * Apply or OK, replacing the order lines under the engine's acquisition lock. Events of the lists
 * and the tree set modified and go through enableControl, which keeps Apply, the row locks and the
 * element cells in step. Some handlers write to the record while the dialog is open, so
 * OpenNumericListSetup copies the record first and puts the copy back unless the dialog ends with
 * OK.
 */
#include "views/CNumericListSetupDlg.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "base/LangText.h"
#include "controls/CheckBoxImages.h"
#include "core/CConfigData.h"
#include "core/NumericListViewSetting.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/ColorDialog.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DC.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/GdiObjects.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "measurement/CMeasure.h"
#include "models/common/OrderCustomTables.h"
#include "views/BarViewCompute.h"
#include "views/NumericItemSelection.h"

namespace {

// Row counts of the two lists. getParam and setParam also index the record's Func and Order arrays
// with them, so the arrays must hold at least as many entries.
constexpr int kDataRows = 5;
constexpr int kOrderRows = 2;
// Passed to GetFunctionList to choose the functions of each list. The record stores positions in
// the resulting list, so another value here would give stored positions another meaning.
constexpr int kDataFunctions = 0x8000041;
constexpr int kOrderFunctions = 0x8000040;
// Setup-list column kinds: trace tick, function choice, element choice.
constexpr int kKindTick = 1;
// The kinds tie a column to its choices: initializeControl assigns them to the columns and
// setListSelectData files the choice texts under the same numbers.
constexpr int kKindFunction = 10;
constexpr int kKindElement = 11;
constexpr int kKindElementOnly = 12;
// Bottom of the Harmonics List in the client area (pixels).
constexpr int kOrderListBottom = 95;
// What the dialog's bottom edge moves up beyond the order area's height.
constexpr int kOrderAreaGap = 15;
// Starting widths in pixels of the label column and the ten cell columns; CreateOrderCustomItem
// fits them to the texts afterwards.
constexpr int kCustomLabelWidth = 160;
constexpr int kCustomCellWidth = 80;
constexpr int kCustomColumns = 10;

constexpr fw::DWORD kDropList = fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP;
constexpr fw::DWORD kReportListStyle =
    fw::LVS_REPORT | fw::LVS_SINGLESEL | fw::LVS_SHOWSELALWAYS | fw::WS_BORDER | fw::WS_TABSTOP;

// Positions are in dialog units. The colour buttons, the custom tree and its header are not
// listed, because OnInitDialog creates them in code. The three push buttons lie below the order
// group so that layoutOrderCondition can move them up when the group closes.
const fw::DlgTemplate kNumericListSetup224{
    224,
    fw::DS_MODALFRAME,
    330,
    300,
    "Numeric List Detail",
    {
        {1712, fw::CtlKind::Static, 0, "Harmonics Data", 7, 7, 150, 8},
        {CNumericListSetupDlg::kDataList, fw::CtlKind::List, kReportListStyle, nullptr, 7, 17, 160, 96},
        {1455, fw::CtlKind::Static, 0, "Harmonics List", 175, 7, 148, 8},
        {CNumericListSetupDlg::kOrderList, fw::CtlKind::List, kReportListStyle, nullptr, 175, 17, 148, 42},
        {1445, fw::CtlKind::Static, 0, "Font", 175, 66, 42, 8},
        {CNumericListSetupDlg::kFontCombo, fw::CtlKind::ComboBox, fw::CBS_DROPDOWN | fw::WS_VSCROLL | fw::WS_TABSTOP,
         "", 220, 64, 45, 100},
        {1443, fw::CtlKind::Static, 0, "Text", 175, 84, 42, 8},
        {1446, fw::CtlKind::Static, 0, "Background", 175, 101, 44, 8},
        {CNumericListSetupDlg::kOrderCondition, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "Order Condition", 7, 120, 100,
         10},
        {CNumericListSetupDlg::kOrderGroup, fw::CtlKind::GroupBox, 0, "", 7, 132, 316, 146},
        {CNumericListSetupDlg::kUsual, fw::CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "Usual", 15, 144, 50,
         10},
        {1787, fw::CtlKind::RadioButton, 0, "Odd", 70, 144, 50, 10},
        {1788, fw::CtlKind::RadioButton, 0, "Even", 125, 144, 50, 10},
        {1789, fw::CtlKind::RadioButton, 0, "Ranking", 180, 144, 60, 10},
        {1104, fw::CtlKind::RadioButton, 0, "Range", 15, 160, 50, 10},
        {1791, fw::CtlKind::RadioButton, 0, "Group", 15, 176, 50, 10},
        {CNumericListSetupDlg::kCustom, fw::CtlKind::RadioButton, 0, "Custom", 15, 192, 50, 10},
        {CNumericListSetupDlg::kRangeStart, fw::CtlKind::ComboBox, kDropList | fw::WS_GROUP, "", 70, 158, 45, 100},
        {1796, fw::CtlKind::Static, 0, "~", 119, 160, 8, 8},
        {CNumericListSetupDlg::kRangeEnd, fw::CtlKind::ComboBox, kDropList, "", 130, 158, 45, 100},
        {1797, fw::CtlKind::Static, 0, "Group Per", 70, 178, 40, 8},
        {CNumericListSetupDlg::kGroupPer, fw::CtlKind::ComboBox, kDropList, "", 112, 176, 40, 100},
        {1798, fw::CtlKind::Static, 0, "Group Type", 160, 178, 45, 8},
        {CNumericListSetupDlg::kGroupType, fw::CtlKind::ComboBox, kDropList, "", 207, 176, 40, 100},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_TABSTOP | fw::WS_GROUP, "OK", 160, 282, 50, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 215, 282, 50, 14},
        {CNumericListSetupDlg::kApply, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Apply", 270, 282, 50, 14},
    },
};

// Controls made in OnInitDialog (dialog units: x, y, cx, cy).
constexpr int kTextColorBox[4] = {220, 82, 30, 13};
constexpr int kBackColorBox[4] = {220, 99, 30, 13};
constexpr int kCustomTreeBox[4] = {15, 206, 300, 66};

// The controls of the order area, shown only with "Order Condition" set.
constexpr int kOrderAreaControls[] = {1786,
                                      1787,
                                      1788,
                                      1789,
                                      1104,
                                      1532,
                                      1533,
                                      1796,
                                      1791,
                                      1797,
                                      1794,
                                      1798,
                                      1795,
                                      1792,
                                      CNumericListSetupDlg::kCustomTree,
                                      CNumericListSetupDlg::kCustomHeader};

// Returns a reference, so the same function reads, sets and clears the pointer. OnInitDialog
// registers the dialog; OnDestroy and the destructor clear the entry only when it is their own,
// which keeps another dialog's registration intact.
CNumericListSetupDlg*& RegisteredDialog() {
  static CNumericListSetupDlg* dialog = nullptr;
  return dialog;
}

void LogListSetup(const char* method, const QString& description, const QString& details) {
  WriteAppLog(QString(), QStringLiteral("CNumericListSetupDlg"), QString::fromLatin1(method), description, details,
              LogError);
}

// Runs a call into the instrument. A CQxException or standard exception is logged and ends here,
// so the caller goes on with whatever the body had filled by then; its lists may be empty or
// incomplete. Exceptions of other types pass through.
void Call(const char* method, const std::function<void()>& body) {
  try {
    body();
  } catch (const CQxException& e) {
    LogListSetup(method, QStringLiteral("Exception"), e.message);
  } catch (const std::exception& e) {
    LogListSetup(method, QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()));
  }
}

// The leading whole number of a text (0 when it does not begin with one).
int ListLeadingNumber(const QString& text) {
  // "14pt" and " 14" give 14 and "-3" gives -3, while "pt", a lone sign and a number too large for
  // int give 0.
  const QString t = text.trimmed();
  int end = 0;
  if (end < t.size() && (t[end] == u'+' || t[end] == u'-')) ++end;
  while (end < t.size() && t[end].isDigit()) ++end;
  bool ok = false;
  const int n = t.left(end).toInt(&ok);
  return ok ? n : 0;
}

// A name that is not found gives rows.size(), one past the last index. Callers must compare with
// the size before using the result as an index.
int FindFunction(const std::vector<FunctionListItem>& rows, const QString& name) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].name == name) return static_cast<int>(i);
  return static_cast<int>(rows.size());
}

// Row i's function from a stored index: an index outside the list (an older
// or another instrument's record) takes the row's own place in the list.
QString FunctionName(const std::vector<FunctionListItem>& rows, int stored, int row) {
  if (rows.empty()) return QString();
  const int n = static_cast<int>(rows.size());
  // With 3 functions, a stored index of 7 in row 4 becomes 4 % 3 = 1. Reading a record therefore
  // gives a real name as long as the list is not empty.
  const int index = stored >= 0 && stored < n ? stored : row % n;
  return rows[static_cast<std::size_t>(index)].name;
}

// The child's rectangle in the parent's client coordinates, or an all-zero one when either is
// missing or the child has no window.
fw::RECT ChildRect(const fw::Wnd* parent, const fw::Wnd* child) {
  fw::RECT r{};
  if (!parent || !child || !child->GetSafeHwnd()) return r;
  child->GetWindowRect(&r);
  parent->ScreenToClient(&r);
  return r;
}

int RectHeight(const fw::RECT& r) { return r.bottom - r.top; }
int RectWidth(const fw::RECT& r) { return r.right - r.left; }

}  // namespace

const fw::DlgTemplate& CNumericListSetupDlg::Template() { return kNumericListSetup224; }

// Also serves as a marker: enableControl writes it into the element cell and later recognises it
// by comparing, so it must differ from each element name.
const QString& CNumericListSetupDlg::NoElementText() {
  static const QString text = QStringLiteral("---------");
  return text;
}

// Never null. The pointer is not owned by the caller, and a registered dialog's address is good
// only while that dialog is open.
CNumericListSetupDlg* CNumericListSetupDlg::GetInstance() {
  if (CNumericListSetupDlg* open = RegisteredDialog()) return open;
  // Window-less: it answers with empty widths and ignores edits.
  static CNumericListSetupDlg fallback(nullptr);
  return &fallback;
}

// The owner is kept because Apply posts WM_VIEW_SETUP_CHANGED to it while the dialog stays open.
CNumericListSetupDlg::CNumericListSetupDlg(fw::Wnd* owner) : fw::Dialog(kNumericListSetup224, owner), owner_(owner) {}

CNumericListSetupDlg::~CNumericListSetupDlg() {
  if (RegisteredDialog() == this) RegisteredDialog() = nullptr;
}

void CNumericListSetupDlg::OnDestroy() {
  if (RegisteredDialog() == this) RegisteredDialog() = nullptr;
  fw::Dialog::OnDestroy();
}

void CNumericListSetupDlg::logError(const char* method) const {
  LogListSetup(method, QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"));
}

// The record for the side (measure or analyze) and the equipment set before DoModal. equipment
// indexes a fixed array and is therefore checked; callers must handle null.
NumericListViewSetting* CNumericListSetupDlg::record() const {
  CConfigData* config = AppServices::Get().Config();
  if (!config || equipment < 0 || equipment >= kViewEquipments) return nullptr;
  return &(analyze ? config->AnalyzeViews : config->MeasureViews).NumericList[equipment];
}

// Null when there is no configuration or no registry entry, and also when the entry holds no
// instrument. The instrument is not owned here.
CEquipment* CNumericListSetupDlg::model() const {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(equipment, entry)) return nullptr;
  return entry.Equipment;
}

// Used in both directions: UpdateData(true) reads the controls into the members, UpdateData(false)
// shows the members. The colours are not part of it; onColour changes them directly.
void CNumericListSetupDlg::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kDataList, DataList);
  fw::DDX_Control(pDX, kOrderList, OrderList);
  fw::DDX_CBString(pDX, kFontCombo, fontText);
  fw::DDX_Check(pDX, kOrderCondition, orderCondition);
  // kUsual opens the radio group in the template, so orderFilter counts the buttons from there and
  // their order in the template matters.
  fw::DDX_Radio(pDX, kUsual, orderFilter);
  fw::DDX_CBIndex(pDX, kRangeStart, rangeStart);
  fw::DDX_CBIndex(pDX, kRangeEnd, rangeEnd);
  fw::DDX_CBIndex(pDX, kGroupPer, groupPer);
  fw::DDX_CBIndex(pDX, kGroupType, groupType);
}

// ---- Opening -----------------------------------------------------------------------------------

bool CNumericListSetupDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  RegisteredDialog() = this;
  // The opening layout is saved before anything moves. layoutOrderCondition computes both states
  // from these rectangles and not from the current ones, so repeated opening and closing adds up
  // no shift.
  GetClientRect(&savedDialog_);
  savedGroup_ = ChildRect(this, GetDlgItem(kOrderGroup));
  const int buttons[3] = {fw::IDOK, fw::IDCANCEL, kApply};
  for (int i = 0; i < 3; ++i) savedButtons_[i] = ChildRect(this, GetDlgItem(buttons[i]));

  // Converts the boxes from dialog units to pixels, so the controls made in code line up with
  // those of the template.
  const auto box = [](const int(&b)[4]) { return fw::DialogItemRect(b[0], b[1], b[2], b[3]); };
  TextButton.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_TABSTOP, box(kTextColorBox), this, kTextColor);
  BackButton.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_TABSTOP, box(kBackColorBox), this, kBackColor);
  savedTree_ = box(kCustomTreeBox);
  CustomTree.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER | fw::WS_TABSTOP, savedTree_, this, kCustomTree);
  customTreeTop_ = savedTree_.top;

  // The order of these calls counts. The captions supply the column titles for initializeControl,
  // which creates the rows that getParam fills; getParam also loads the function lists that
  // enableControl and setListSelectData read, and sets orderCondition before the layout uses it.
  updateCaptions();
  initializeControl();
  getParam();
  enableControl();
  setListSelectData();
  CreateOrderCustomItem();
  layoutOrderCondition();
  // Cleared once the filling is done; the second enableControl then shows Apply disabled.
  modified = 0;
  enableControl();

  if (NumericListViewSetting* r = record()) r->Changed = 0;
  fontText = QString::number(fontSize);
  UpdateData(false);
  if (auto* combo = dynamic_cast<fw::ComboBox*>(GetDlgItem(kFontCombo))) combo->LimitText(3);
  DataList.AdjustColumnWidth(-1);
  OrderList.AdjustColumnWidth(-1);
  // The header ticks are derived from the rows' ticks, so this has to follow getParam.
  updateHeaderCheck(0);
  updateHeaderCheck(1);
  return true;
}

void CNumericListSetupDlg::updateCaptions() {
  // The three column titles have built-in defaults. The other captions are replaced only when the
  // language has a text, and otherwise keep the template's wording.
  const QString trace = GetLangTextOr(kLangGroupMeasure, 634, QStringLiteral("Trace"));
  const QString function = GetLangTextOr(kLangGroupMeasure, 635, QStringLiteral("Function"));
  const QString element = GetLangTextOr(kLangGroupMeasure, 636, QStringLiteral("Element"));
  dataHeaders_ = {trace, function, element};
  listHeaders_ = dataHeaders_;
  const QString title = GetLangText(kLangGroupMeasure, 627);
  if (!title.isEmpty()) SetWindowText(title);
  const struct {
    int control;
    int group;
    int id;
  } texts[] = {{1445, 4, 628},
               {1443, 4, 629},
               {1446, 4, 630},
               {1712, 4, 631},
               {1455, 4, 633},
               {1763, 4, 637},
               {1786, 4, 638},
               {1787, 4, 639},
               {1788, 4, 640},
               {1789, 4, 641},
               {1104, 4, 642},
               {1791, 4, 643},
               {1797, 4, 644},
               {1798, 4, 645},
               {1792, 4, 646},
               {fw::IDOK, kLangGroupButton, 912},
               {fw::IDCANCEL, kLangGroupButton, 913},
               {kApply, kLangGroupButton, 914}};
  for (const auto& t : texts) {
    const QString text = GetLangText(t.group, t.id);
    if (!text.isEmpty()) SetDlgItemText(t.control, text);
  }
}

void CNumericListSetupDlg::initializeControl() {
  // Throughout the dialog, which is 0 for the Harmonics Data list and 1 for the Harmonics List.
  for (int which = 0; which < 2; ++which) {
    CSetupListCtrl& l = list(which);
    l.SetExtendedStyle(l.GetExtendedStyle() | fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_CHECKBOXES | fw::LVS_EX_GRIDLINES);
    const QStringList& headers = which == 0 ? dataHeaders_ : listHeaders_;
    l.columnKinds = {kKindTick, kKindFunction, kKindElement};
    for (int c = 0; c < headers.size(); ++c) l.InsertColumn(c, headers[c], fw::LVCFMT_RIGHT, 10);
    const int rows = which == 0 ? kDataRows : kOrderRows;
    for (int r = 0; r < rows; ++r) l.InsertItem(r, QString());
  }
  // The Harmonics List is two rows high; its bottom edge sits at a fixed line.
  fw::RECT order = ChildRect(this, &OrderList);
  if (order.bottom > order.top)
    OrderList.MoveWindow(order.left, order.top, RectWidth(order), kOrderListBottom - order.top);

  // The lists get their columns and rows even without an instrument. The combo boxes and the
  // custom tree's header need one and stay empty otherwise.
  CEquipment* eq = model();
  if (!eq) {
    logError("initializeControl");
    return;
  }
  if (auto* font = dynamic_cast<fw::ComboBox*>(GetDlgItem(kFontCombo))) {
    font->ResetContent();
    // Offers 6, 8, 10 up to 40, so entry i stands for size 2 * i + 6, the same formula getParam
    // uses for a small Font value.
    for (int size = 6; size <= 40; size += 2) font->AddString(QString::number(size));
  }
  QStringList orders;
  Call("initializeControl", [&] { eq->GetOrderNameList(orders, false); });
  // Only harmonic orders make sense as the ends of a range, so the two special names are dropped
  // and entry 0 is the first remaining order.
  orders.removeAll(QStringLiteral("Total"));
  orders.removeAll(QStringLiteral("DC"));
  for (int id : {kRangeStart, kRangeEnd}) {
    auto* combo = dynamic_cast<fw::ComboBox*>(GetDlgItem(id));
    if (!combo) continue;
    combo->ResetContent();
    for (const QString& o : orders) combo->AddString(o);
  }
  if (auto* per = dynamic_cast<fw::ComboBox*>(GetDlgItem(kGroupPer))) {
    per->ResetContent();
    const int maxOrder = eq->GetMaxHarmonicOrder();
    // Group sizes run from 2 to the highest order but stop at 100: an order of 50 gives 2..50, an
    // order of 120 gives 2..100. Entry i therefore means i + 2.
    const int last = maxOrder > 99 ? 100 : maxOrder;
    for (int n = 2; n <= last; ++n) per->AddString(QString::number(n));
  }
  if (auto* type = dynamic_cast<fw::ComboBox*>(GetDlgItem(kGroupType))) {
    type->ResetContent();
    for (const char* t : {"Max", "Min", "Ave"}) type->AddString(QString::fromLatin1(t));
  }
  // Selections of the construction that a short list cannot hold take its last entry.
  const auto bound = [this](int id, int& index) {
    auto* combo = dynamic_cast<fw::ComboBox*>(GetDlgItem(id));
    const int count = combo ? combo->GetCount() : 0;
    // With 49 entries an index of 60 becomes 48; an empty combo box gives -1, no selection.
    index = count > 0 ? std::clamp(index, 0, count - 1) : -1;
  };
  bound(kRangeStart, rangeStart);
  bound(kRangeEnd, rangeEnd);
  bound(kGroupPer, groupPer);
  bound(kGroupType, groupType);
  createOrderCustomColumns();
}

void CNumericListSetupDlg::createOrderCustomColumns() {
  CustomTree.ModifyStyle(0, fw::TVS_HASBUTTONS | fw::TVS_HASLINES | fw::TVS_LINESATROOT | fw::TVS_SHOWSELALWAYS);
  // The dialog owns the images and the tree holds a bare pointer, so checkImages_ must live as
  // long as the tree uses it.
  checkImages_ = CreateCheckBoxImageList(nullptr);
  CustomTree.SetImageList(checkImages_.get(), fw::TVSIL_NORMAL);
  const QFontMetrics metrics(CustomTree.GetQFont());
  customHeaderHeight_ = metrics.height() + 10;
  // The header takes the top strip of the tree's saved rectangle; layoutOrderCustom later moves
  // the tree below it.
  customHeader_.Create(
      fw::WS_CHILD | fw::WS_VISIBLE | fw::HDS_FULLDRAG,
      fw::RECT{savedTree_.left, customTreeTop_, savedTree_.right, customTreeTop_ + customHeaderHeight_}, this,
      kCustomHeader);
  const auto add = [this](const QString& title, int width) {
    fw::HDITEM item;
    item.mask = fw::HDI_WIDTH | fw::HDI_TEXT;
    item.cxy = width;
    item.text = title;
    // Inserting at the current count appends, so the order of the add calls is the column order:
    // the label first, then #1 to #10.
    customHeader_.InsertItem(customHeader_.GetItemCount(), &item);
  };
  add(QStringLiteral("Item"), kCustomLabelWidth);
  for (int c = 1; c <= kCustomColumns; ++c) add(QStringLiteral("#%1").arg(c), kCustomCellWidth);
  CustomTree.SetHeader(&customHeader_);
  CustomTree.SetOwnerWnd(this);
  updateOrderCustomWidths();
}

void CNumericListSetupDlg::getParam() {
  NumericListViewSetting* r = record();
  CEquipment* eq = model();
  if (!r || !eq) {
    logError("getParam");
    return;
  }
  // Font has two forms. From 0x10000 up the size sits in the high word, so 0xC0000 means 12; a
  // smaller value is a position in the size list, so 3 means 3 * 2 + 6 = 12. setParam writes the
  // first form only.
  fontSize = r->Font >= 0x10000 ? (r->Font >> 16) & 0xFFFF : (r->Font & 0xFFFF) * 2 + 6;
  fontText = QString::number(fontSize);
  textColor = static_cast<fw::COLORREF>(r->TextColor);
  backColor = static_cast<fw::COLORREF>(r->BackColor);
  // The buttons paint from their own copy of the colour, so both copies must change together.
  TextButton.color = textColor;
  BackButton.color = backColor;
  TextButton.Invalidate();
  BackButton.Invalidate();

  // Emptied before the call because an exception may cut it short; the lists not reached are then
  // empty and not left over from before.
  functionRows.clear();
  orderFunctionRows.clear();
  elementNames_.clear();
  orderNames_.clear();
  Call("getParam", [&] {
    eq->GetFunctionList(functionRows, kDataFunctions, 0);
    eq->GetFunctionList(orderFunctionRows, kOrderFunctions, 0);
    eq->GetElementSigmaNameList(elementNames_, true);
    eq->GetOrderNameList(orderNames_, true);
  });
  const QString trace = GetLangTextOr(kLangGroupMeasure, 634, QStringLiteral("Trace"));
  // Turns a stored element into its name. One that the instrument does not accept, or whose
  // position lies outside the names, is shown as "1".
  const auto element = [&](int stored) {
    if (eq->IsElementValid(stored, true) == 0) return QStringLiteral("1");
    const int index = eq->GetElementIndex(stored);
    return index >= 0 && index < elementNames_.size() ? elementNames_[index] : QStringLiteral("1");
  };
  // Also bounded by the rows present, so a list without rows is simply skipped.
  for (int i = 0; i < kDataRows && i < DataList.GetItemCount(); ++i) {
    DataList.SetItemText(i, 0, QStringLiteral("%1%2").arg(trace).arg(i + 1));
    DataList.SetItemText(i, 1, FunctionName(functionRows, r->FuncFunction[i], i));
    DataList.SetItemText(i, 2, element(r->FuncElement[i]));
    DataList.SetCheck(i, r->FuncTrace[i] != 0);
  }
  for (int j = 0; j < kOrderRows && j < OrderList.GetItemCount(); ++j) {
    OrderList.SetItemText(j, 0, QStringLiteral("%1%2").arg(trace).arg(j + 1));
    OrderList.SetItemText(j, 1, FunctionName(orderFunctionRows, r->OrderFunction[j], j));
    OrderList.SetItemText(j, 2, element(r->OrderElement[j]));
    OrderList.SetCheck(j, r->OrderTrace[j] != 0);
  }
  // The order area starts closed, whatever OrderCondition the record holds.
  orderCondition = 0;
}

void CNumericListSetupDlg::setListSelectData() {
  CEquipment* eq = model();
  if (!eq) {
    logError("setListSelectData");
    return;
  }
  QStringList elements;
  Call("setListSelectData", [&] { eq->GetElementSigmaNameList(elements, eq->IsCapability39()); });
  for (int which = 0; which < 2; ++which) {
    CSetupListCtrl& l = list(which);
    // Cleared first so that a repeated call does not list the choices twice.
    for (int kind : {kKindFunction, kKindElement, kKindElementOnly}) l.ClearChoices(kind);
    for (const FunctionListItem& f : which == 0 ? functionRows : orderFunctionRows) l.AddChoice(kKindFunction, f.name);
    for (const QString& e : elements) l.AddChoice(kKindElement, e);
    // The labels count from 1 while IsElementValid is asked with a number from 0, so label "3" is
    // offered when 2 is valid.
    for (int n = 1; n <= 7; ++n)
      if (eq->IsElementValid(n - 1, false) != 0) l.AddChoice(kKindElementOnly, QString::number(n));
    // Both lists report to one handler; the captured number tells it which list spoke.
    l.callback = [this, which](fw::Wnd*, fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
      onListMessage(which, message, wParam, lParam);
    };
  }
}

// ---- Lists -------------------------------------------------------------------------------------

void CNumericListSetupDlg::onListMessage(int which, fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_LISTEDIT_COMMIT) {
    const auto* item = reinterpret_cast<const fw::LVITEM*>(lParam);
    if (item && item->iSubItem == 1) enableControl();
  } else if (message == fw::WM_LIST_ITEMCLICK || message == fw::WM_LIST_HEADERCLICK) {
    // Posted, so WindowProc handles it after the list has finished with the click. The parameters
    // shift: wParam now carries the list's number and the list's own wParam moves to lParam.
    PostMessage(message, static_cast<fw::WPARAM>(which), static_cast<fw::LPARAM>(wParam));
  }
  if (which == 0) {
    modified = 1;
  } else {
    // A locked row (the analyze side) changes nothing; a change on a free
    // row never clears an earlier one.
    const int row = message == fw::WM_LIST_ITEMCLICK ? static_cast<int>(wParam) : 0;
    // Bit 0 of the row data is set on a free row and clear on a locked one, as enableControl
    // writes it. Messages other than an item click look at row 0, which speaks for the others
    // because analyze locks all order rows together.
    if (row >= 0 && row < OrderList.GetItemCount() && (OrderList.GetItemData(row) & 1u)) modified = 1;
  }
  enableControl();
}

// Toggles the whole column: a ticked header clears each row, an unticked one sets them. The
// header's tick is then recomputed from the rows. The mask on which keeps the index within the
// two-entry arrays.
void CNumericListSetupDlg::onHeaderClick(int which) {
  if (!headerEnabled_[which & 1]) return;
  const bool ticked = !headerChecked_[which & 1];
  setAllChecks(which, ticked);
  updateHeaderCheck(which);
  modified = 1;
  enableControl();
}

void CNumericListSetupDlg::setAllChecks(int which, bool ticked) {
  CSetupListCtrl& l = list(which);
  for (int r = 0; r < l.GetItemCount(); ++r) l.SetCheck(r, ticked);
  l.Invalidate();
}

// The header counts as ticked only when no row is unticked, so one cleared row clears it. A list
// without rows counts as ticked.
void CNumericListSetupDlg::updateHeaderCheck(int which) {
  CSetupListCtrl& l = list(which);
  bool all = true;
  for (int r = 0; r < l.GetItemCount(); ++r)
    if (!l.GetCheck(r)) all = false;
  headerChecked_[which & 1] = all;
  showHeaderCheck(which);
}

void CNumericListSetupDlg::showHeaderCheck(int which) {
  CSetupListCtrl& l = list(which);
  const QStringList& headers = which == 0 ? dataHeaders_ : listHeaders_;
  if (!l.GetSafeHwnd() || l.GetColumnCount() == 0 || headers.isEmpty()) return;
  // The tick is a character in front of the title. It is put before the stored plain title each
  // time, so the boxes do not pile up.
  const QString box = headerChecked_[which & 1] ? QStringLiteral("\u2611 ") : QStringLiteral("\u2610 ");
  l.SetColumnTitle(0, box + headers[0]);
}

// Brings Apply and both lists in line with the current state. It is called after each change and
// can be repeated freely, because it derives everything from modified, analyze and the cell texts.
void CNumericListSetupDlg::enableControl() {
  EnableDlgItem(kApply, modified == 1);
  for (int which = 0; which < 2; ++which) {
    CSetupListCtrl& l = list(which);
    const std::vector<FunctionListItem>& rows = which == 0 ? functionRows : orderFunctionRows;
    for (int r = 0; r < l.GetItemCount(); ++r) {
      // The row data is a mask with one bit per column. All bits set leaves the row free, clearing
      // bit 2 locks the element cell, and 0 locks the whole row.
      fw::DWORD mask = 0xFFFFFFFF;
      const int f = FindFunction(rows, l.GetItemText(r, 1));
      // An unknown function gives f equal to the list's size; the comparison comes first so that
      // no entry past the end is read, and the row counts as having an element.
      const bool noElement = f < static_cast<int>(rows.size()) &&
                             (rows[static_cast<std::size_t>(f)].attributes & FunctionListItem::kNoElement) != 0;
      if (noElement) {
        l.SetItemText(r, 2, NoElementText());
        mask &= ~(1u << 2);
      } else if (l.GetItemText(r, 2) == NoElementText()) {
        // The row has moved from a function without an element to one that needs it, so the
        // placeholder gives way to a real choice.
        l.SetItemText(r, 2, QStringLiteral("1"));
      }
      // Comes last because it overrides the element rule: on the analyze side the order lines are
      // shown but cannot be edited.
      if (which == 1 && analyze) mask = 0;
      l.SetItemData(r, mask);
    }
    l.RedrawWindow();
  }
  headerEnabled_[1] = !analyze;
}

// ---- Storing -----------------------------------------------------------------------------------

void CNumericListSetupDlg::setParam() {
  NumericListViewSetting* r = record();
  CEquipment* eq = model();
  if (!r || !eq) {
    logError("setParam");
    return;
  }
  // Reads the controls first; the font text used below is otherwise the one last exchanged.
  UpdateData(true);
  r->TextColor = static_cast<int>(textColor);
  r->BackColor = static_cast<int>(backColor);
  int size = ListLeadingNumber(fontText);
  // Text without a leading number, and "0", fall back to 12, and the combo box is corrected so
  // that it shows what is stored.
  if (size == 0) {
    size = 12;
    fontText = QStringLiteral("12");
    SetDlgItemText(kFontCombo, fontText);
  }
  // The size goes into the high word, 12 becoming 0xC0000, which getParam tells apart from a list
  // position by its magnitude.
  r->Font = static_cast<int>(static_cast<unsigned>(size & 0xFFFF) << 16);
  // fontSize is the size getParam loaded. A different one asks for new fonts and sets modified, so
  // that Changed is set at the end.
  if (size != fontSize) {
    r->FontChanged[0] = r->FontChanged[1] = 1;
    modified = 1;
    enableControl();
  }
  QStringList elements;
  Call("setParam", [&] { eq->GetElementSigmaNameList(elements, true); });
  // A name's position in the list is turned into the stored element index. A text that is not
  // among the names counts as position 0.
  const auto elementOf = [&](const QString& text) {
    const int position = static_cast<int>(elements.indexOf(text));
    return eq->GetElementIndexByCount(position < 0 ? 0 : position);
  };
  for (int i = 0; i < kDataRows && i < DataList.GetItemCount(); ++i) {
    r->FuncTrace[i] = DataList.GetCheck(i) ? 1 : 0;
    // A name missing from the list is stored as the list's size; on the next load FunctionName
    // replaces it by the row's own function.
    r->FuncFunction[i] = FindFunction(functionRows, DataList.GetItemText(i, 1));
    r->FuncElement[i] = elementOf(DataList.GetItemText(i, 2));
  }
  struct OrderLine {
    int trace, function, element;
  };
  // Collected before the lock is taken, so that the controls and the instrument are not called
  // while the measurement thread may be waiting.
  std::vector<OrderLine> lines;
  for (int j = 0; j < kOrderRows && j < OrderList.GetItemCount(); ++j)
    lines.push_back({OrderList.GetCheck(j) ? 1 : 0, FindFunction(orderFunctionRows, OrderList.GetItemText(j, 1)),
                     elementOf(OrderList.GetItemText(j, 2))});
  {
    // The measurement thread latches the order lines' items under the
    // engine's acquisition lock with each block.
    std::lock_guard acquisition(AppState::Get().LockTable[measurelock::kAcquisition]);
    for (std::size_t j = 0; j < lines.size(); ++j) {
      // Drops the index latched for the previous choice. It has to change in the same locked step
      // as the line, or the thread could pair an old index with a new function.
      r->OrderDataIndex[j] = -1;
      r->OrderTrace[j] = lines[j].trace;
      r->OrderFunction[j] = lines[j].function;
      r->OrderElement[j] = lines[j].element;
    }
  }
  // Follows the storing because the harmonic items are built from the record's new lines.
  if (CConfigData* config = AppServices::Get().Config())
    barview::RebuildHarmonicItems((analyze ? config->AnalyzeViews : config->MeasureViews).Bar[equipment], *r);
  // Only the measure side passes its list on to the instrument.
  if (!analyze) Call("setParam", [&] { eq->SetNumericListParam(); });
  // Read at the very end, since a new font size above may have set modified. Callers must
  // therefore reset modified after this call, not before it.
  if (modified == 1) r->Changed = 1;
}

// Stores before closing. OpenNumericListSetup then sets Changed on the IDOK result even when
// nothing was modified.
void CNumericListSetupDlg::OnOK() {
  setParam();
  modified = 0;
  enableControl();
  EndDialog(fw::IDOK);
}

// ---- Commands and messages ---------------------------------------------------------------------

bool CNumericListSetupDlg::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const int id = fw::LOWORD(wParam);
  const int code = fw::HIWORD(wParam);
  if (code == fw::BN_CLICKED) {
    if (id == kApply) {
      setParam();
      modified = 0;
      enableControl();
      // Remembered for the case of an Apply followed by Cancel: OpenNumericListSetup must then
      // announce the restored record as well.
      applied_ = true;
      if (owner_ && owner_->GetSafeHwnd()) owner_->PostMessage(fw::WM_VIEW_SETUP_CHANGED, 0, 0);
      return true;
    }
    if (id == kTextColor || id == kBackColor) {
      onColour(id == kTextColor);
      return true;
    }
    if (id == kOrderCondition) {
      UpdateData(true);
      // Written straight to the record, without waiting for Apply; a Cancel undoes it through the
      // copy OpenNumericListSetup holds.
      if (NumericListViewSetting* r = record()) r->OrderCondition = orderCondition;
      layoutOrderCondition();
      return true;
    }
    // Range has the id 1104, outside the run from 1786 to 1792, so it is tested separately. The
    // choice itself is read by the next UpdateData(true).
    if ((id >= 1786 && id <= 1792) || id == 1104) {
      modified = 1;
      enableControl();
      return true;
    }
  }
  if (id == kFontCombo && (code == fw::CBN_SELCHANGE || code == fw::CBN_EDITCHANGE)) {
    // The font combo box accepts typing as well as choosing, so both notifications count. The
    // request for new fonts goes into the record at once, while the size follows only with
    // setParam.
    if (NumericListViewSetting* r = record()) r->FontChanged[0] = r->FontChanged[1] = 1;
    modified = 1;
    enableControl();
    return true;
  }
  if (code == fw::CBN_SELCHANGE && (id == kRangeStart || id == kRangeEnd || id == kGroupPer || id == kGroupType)) {
    modified = 1;
    enableControl();
    return true;
  }
  return fw::Dialog::OnCommand(wParam, lParam);
}

// Edits the text or the background colour through references to the matching member and button. A
// cancelled colour dialog changes nothing, and a chosen colour reaches the record only with
// setParam.
void CNumericListSetupDlg::onColour(bool text) {
  fw::COLORREF& colour = text ? textColor : backColor;
  CColorButton& button = text ? TextButton : BackButton;
  fw::ColorDialog dialog(colour, 0, this);
  if (dialog.DoModal() != fw::IDOK) return;
  colour = dialog.GetColor();
  button.color = colour;
  button.Invalidate();
  modified = 1;
  enableControl();
}

fw::LRESULT CNumericListSetupDlg::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    // The two list messages were posted by onListMessage with the list's number in wParam. A
    // header click changes the rows, whereas an item click only recomputes the header's tick.
    case fw::WM_LIST_HEADERCLICK: onHeaderClick(static_cast<int>(wParam)); return 1;
    case fw::WM_LIST_ITEMCLICK: updateHeaderCheck(static_cast<int>(wParam)); return 1;
    case fw::WM_TREE_ITEM_CHANGED:
      // Only the value 1, a tick, is taken over; other tree changes are acknowledged without
      // action.
      if (lParam == 1) onCustomTicks();
      return 1;
    default: return fw::Dialog::WindowProc(message, wParam, lParam);
  }
}

bool CNumericListSetupDlg::OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) {
  const auto* header = reinterpret_cast<const fw::NMHDR*>(lParam);
  if (header && header->idFrom == static_cast<fw::UINT_PTR>(kCustomHeader)) {
    // A changed width, by dragging or from code, is read back from the header before the tree is
    // redrawn. Header notices are not finished here but also go on to the base class.
    if (header->code == fw::HDN_ITEMCHANGED) {
      updateOrderCustomWidths();
      CustomTree.Invalidate();
    } else if (header->code == fw::HDN_DIVIDERDBLCLICK) {
      const auto* nm = reinterpret_cast<const fw::NMHEADER*>(lParam);
      fitOrderCustomColumn(nm->iItem);
    }
  }
  if (header && header->idFrom == static_cast<fw::UINT_PTR>(kCustomTree) && header->code == fw::NM_CUSTOMDRAW) {
    auto* cd = reinterpret_cast<fw::NMTVCUSTOMDRAW*>(lParam);
    const fw::DWORD stage = cd->nmcd.dwDrawStage;
    // Asks for a notice per item and then for one after each item is painted, so that DrawRow
    // paints the cells on top of the tree's own row.
    if (stage == fw::CDDS_PREPAINT) {
      *result = fw::CDRF_NOTIFYITEMDRAW;
    } else if (stage == fw::CDDS_ITEMPREPAINT) {
      *result = fw::CDRF_NOTIFYPOSTPAINT;
    } else {
      if (stage == fw::CDDS_ITEMPOSTPAINT) {
        const bool selected = (cd->nmcd.uItemState & fw::CDIS_SELECTED) != 0;
        const fw::COLORREF back = selected ? fw::GetSysColor(fw::COLOR_HIGHLIGHT) : fw::GetSysColor(fw::COLOR_WINDOW);
        CustomTree.DrawRow(cd->nmcd.dc, reinterpret_cast<fw::HTREEITEM>(cd->nmcd.dwItemSpec), back,
                           (cd->nmcd.uItemState & fw::CDIS_FOCUS) != 0);
      }
      *result = fw::CDRF_DODEFAULT;
    }
    return true;
  }
  return fw::Dialog::OnNotify(wParam, lParam, result);
}

// ---- Order condition area ----------------------------------------------------------------------

void CNumericListSetupDlg::layoutOrderCondition() {
  // Without a window there is nothing to place.
  if (!GetSafeHwnd()) return;
  const bool shown = orderCondition != 0;
  for (int id : kOrderAreaControls)
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(shown ? fw::SW_SHOW : fw::SW_HIDE);
  if (customHeader_.GetSafeHwnd()) customHeader_.ShowWindow(shown ? fw::SW_SHOW : fw::SW_HIDE);
  // The distance by which the buttons and the dialog's bottom edge move up: a group 200 pixels
  // high gives 200 + 15 = 215. Using one value for both keeps the space below the buttons
  // unchanged.
  const int up = shown ? 0 : RectHeight(savedGroup_) + kOrderAreaGap;
  // The closed frame has no height; hidden as well, so that nothing is
  // drawn of it where the buttons move up.
  if (fw::Wnd* group = GetDlgItem(kOrderGroup)) {
    group->MoveWindow(savedGroup_.left, savedGroup_.top, RectWidth(savedGroup_), shown ? RectHeight(savedGroup_) : 0);
    group->ShowWindow(shown ? fw::SW_SHOW : fw::SW_HIDE);
  }
  const int buttons[3] = {fw::IDOK, fw::IDCANCEL, kApply};
  for (int i = 0; i < 3; ++i)
    if (fw::Wnd* b = GetDlgItem(buttons[i]))
      b->MoveWindow(savedButtons_[i].left, savedButtons_[i].top - up, RectWidth(savedButtons_[i]),
                    RectHeight(savedButtons_[i]));
  // A top-level dialog keeps the size it opened with; its new size becomes that size.
  if (QWidget* w = GetWidget()) w->setFixedSize(RectWidth(savedDialog_), RectHeight(savedDialog_) - up);
}

// ---- Custom order tree -------------------------------------------------------------------------

void CNumericListSetupDlg::CreateOrderCustomItem() {
  // The tree follows the setting equipment of AppServices, whereas the two lists follow the
  // dialog's own equipment.
  const int settingIndex = AppServices::Get().SettingEquipment();
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(settingIndex, entry) || !entry.Equipment) {
    logError("CreateOrderCustomItem");
    return;
  }
  // The shared pointer must stay in scope, because table and row are references into what it
  // holds.
  const std::shared_ptr<const models::OrderCustomTable> orders =
      models::OrderCustomTableOf(entry.Equipment->GetFunctionTableIndex());
  const models::OrderCustomTable& table = *orders;
  CustomTree.DeleteAllItems();
  CustomItems.clear();
  fw::HTREEITEM lastTop = nullptr;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const models::OrderCustomRow& row = table.rows[r];
    const QString text = CreateSubItem(static_cast<int>(r));
    // Rows without text are left out, so CustomItems can be shorter than the table and its
    // positions are not table positions.
    if (text.isEmpty()) continue;
    // The tree has two levels: a row of level 0 goes to the root, others hang under the latest
    // level 0 row, or at the root while there is none.
    const fw::HTREEITEM parent = row.level == 0 || !lastTop ? fw::TVI_ROOT : lastTop;
    int subItems = 0;
    if (!row.block)
      subItems = static_cast<int>(std::count_if(table.subItems.begin(), table.subItems.end(),
                                                [&](const models::OrderCustomSubItem& s) { return s.key == row.key; }));
    // Tested with count first, so that looking up an unknown key does not create an entry;
    // onCustomTicks tells missing keys from known ones.
    const int mask = OrderCustomMap.count(row.key) ? OrderCustomMap[row.key] : 0;
    // The item data carries kind, row key, number of cells and tick mask together; onCustomTicks
    // takes the key and the mask out of it again.
    const fw::UINT_PTR data =
        CDetailListTreeCtrl::MakeItemData(CDetailListTreeCtrl::kCheckRow, row.key, subItems, mask);
    const int image = CDetailListTreeCtrl::ImageOfValue(data);
    const fw::HTREEITEM item = CustomTree.InsertItem(text, image, image, parent);
    CustomTree.SetItemData(item, data);
    CustomItems.push_back(item);
    if (row.level == 0) lastTop = item;
    // Done after the insertion, when the parent has a child to show. fitOrderCustomColumn measures
    // expanded branches only, so this also decides the widths.
    if (parent != fw::TVI_ROOT) CustomTree.Expand(parent, fw::TVE_EXPAND);
    CustomTree.Expand(item, fw::TVE_EXPAND);
  }
  if (fw::HTREEITEM root = CustomTree.GetRootItem()) CustomTree.SelectSetFirstVisible(root);
  for (int c = 0; c <= kCustomColumns; ++c) fitOrderCustomColumn(c);
  // Called explicitly because fitting a column lays nothing out when it finds no text width.
  layoutOrderCustom();
}

// Joins a row's label and its cells into the one text the tree splits into columns: label "A" with
// the cells "1" and "2" puts "1" in column 1 and "2" in column 2. Block rows have the label alone,
// and a row number outside the table gives an empty text.
QString CNumericListSetupDlg::CreateSubItem(int r) const {
  const int settingIndex = AppServices::Get().SettingEquipment();
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(settingIndex, entry) || !entry.Equipment) {
    logError("CreateSubItem");
    return QString();
  }
  const std::shared_ptr<const models::OrderCustomTable> orders =
      models::OrderCustomTableOf(entry.Equipment->GetFunctionTableIndex());
  const models::OrderCustomTable& table = *orders;
  if (r < 0 || r >= static_cast<int>(table.rows.size())) return QString();
  const models::OrderCustomRow& row = table.rows[static_cast<std::size_t>(r)];
  // A language without the range labels shows the row's own label.
  QString text = row.textId != 0 ? GetLangText(kLangGroupMeasure, row.textId) : QString();
  if (text.isEmpty()) text = row.text;
  if (row.block) return text;
  for (const models::OrderCustomSubItem& s : table.subItems)
    if (s.key == row.key) text += CDetailListTreeCtrl::kCellSeparator + s.text;
  return text;
}

// Compares each check row's mask with OrderCustomMap, since the message does not name the changed
// row. Only a real difference marks the dialog as modified.
void CNumericListSetupDlg::onCustomTicks() {
  const int settingIndex = AppServices::Get().SettingEquipment();
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(settingIndex, entry) || !entry.Equipment) {
    logError("WindowProc");
    return;
  }
  for (fw::HTREEITEM item : CustomItems) {
    const fw::UINT_PTR data = CustomTree.GetItemData(item);
    if (CDetailListTreeCtrl::KindOf(data) != CDetailListTreeCtrl::kCheckRow) continue;
    const int key = CDetailListTreeCtrl::RowIdOf(data);
    const int mask = CDetailListTreeCtrl::ValueOf(data);
    const auto found = OrderCustomMap.find(key);
    if (found != OrderCustomMap.end() && found->second == mask) continue;
    // A row not yet in the map with no ticks is merely recorded. Without this the first tick
    // anywhere would count each untouched row as a change.
    if (found == OrderCustomMap.end() && mask == 0) {
      OrderCustomMap[key] = 0;
      continue;
    }
    OrderCustomMap[key] = mask;
    modified = 1;
    enableControl();
  }
}

void CNumericListSetupDlg::ApplyOrderCustomEdit(fw::HTREEITEM item, int column, const QString& itemText,
                                                const QString& newText) {
  if (!item || !CustomTree.GetSafeHwnd()) return;
  QString text = itemText;
  numitems::SetSubString(text, newText, column);
  CustomTree.SetItemText(item, text);
}

// The header holds the true widths; these copies are rebuilt from it, so call this after each
// change of a column.
void CNumericListSetupDlg::updateOrderCustomWidths() {
  customWidths_.clear();
  customTotalWidth_ = 0;
  for (int i = 0; i < customHeader_.GetItemCount(); ++i) {
    fw::HDITEM item;
    item.mask = fw::HDI_WIDTH;
    customHeader_.GetItem(i, &item);
    customWidths_.push_back(item.cxy);
    customTotalWidth_ += item.cxy;
  }
  layoutOrderCustom();
}

// Splits the saved rectangle between header and tree: of 100 pixels with a header of 25, the tree
// gets the lower 75.
void CNumericListSetupDlg::layoutOrderCustom() {
  if (!customHeader_.GetSafeHwnd() || !CustomTree.GetSafeHwnd()) return;
  customHeader_.MoveWindow(savedTree_.left, customTreeTop_, RectWidth(savedTree_), customHeaderHeight_);
  CustomTree.MoveWindow(savedTree_.left, customTreeTop_ + customHeaderHeight_, RectWidth(savedTree_),
                        savedTree_.bottom - customTreeTop_ - customHeaderHeight_);
}

int CNumericListSetupDlg::getOrderCustomTextWidth(fw::HTREEITEM item, int column, int depth) const {
  const QString text = CustomTree.GetSubItemText(item, column);
  const int width = QFontMetrics(CustomTree.GetQFont()).horizontalAdvance(text);
  const int indent = static_cast<int>(CustomTree.GetIndent());
  if (column == 0) {
    int image = 0, selected = 0;
    CustomTree.GetItemImage(item, image, selected);
    const bool linesAtRoot = (CustomTree.GetStyle() & fw::TVS_LINESATROOT) != 0;
    // Counts the indents left of the label: at depth 1 with lines at the root and an image, 1 + 1
    // + 2 = 4. Image 0 means no image here and takes one away.
    return width + indent * (depth + (linesAtRoot ? 1 : 0) + 2 - (image == 0 ? 1 : 0));
  }
  // A cell needs its text, 5 pixels when there is text, the indent of its depth and room for the
  // check box.
  return width + (text.isEmpty() ? 0 : 5) + indent * depth + CDetailListTreeCtrl::kCheckWidth;
}

void CNumericListSetupDlg::fitOrderCustomColumn(int column) {
  if (column < 0 || column >= customHeader_.GetItemCount()) return;
  int widest = 0;
  // Held in a std::function so that it can call itself. It goes through the siblings and descends
  // only into expanded items, so hidden rows do not widen the column.
  const std::function<void(fw::HTREEITEM, int)> walk = [&](fw::HTREEITEM item, int depth) {
    for (; item; item = CustomTree.GetNextSiblingItem(item)) {
      widest = std::max(widest, getOrderCustomTextWidth(item, column, depth));
      if (CustomTree.GetItemState(item, fw::TVIS_EXPANDED) & fw::TVIS_EXPANDED)
        walk(CustomTree.GetChildItem(item), depth + 1);
    }
  };
  walk(CustomTree.GetRootItem(), 0);
  // Nothing measured, as with an empty tree: the column keeps its width instead of collapsing to 5
  // pixels.
  if (widest == 0) return;
  fw::HDITEM item;
  item.mask = fw::HDI_WIDTH;
  item.cxy = widest + 5;
  customHeader_.SetItem(column, &item);
  // Reads the new width back at once, so the copies match the header before the tree is redrawn.
  updateOrderCustomWidths();
  CustomTree.Invalidate();
}

// ---- The owner's side --------------------------------------------------------------------------

fw::INT_PTR OpenNumericListSetup(bool analyze, int equipment, fw::Wnd* owner) {
  CConfigData* config = AppServices::Get().Config();
  // A refused call returns IDCANCEL just like a cancelled dialog, so only the log tells the two
  // apart.
  if (!config || equipment < 0 || equipment >= kViewEquipments) {
    LogListSetup("OpenNumericListSetup", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"));
    return fw::IDCANCEL;
  }
  NumericListViewSetting& setting = (analyze ? config->AnalyzeViews : config->MeasureViews).NumericList[equipment];
  // The record is copied and put back under the engine's acquisition lock,
  // under which the measurement thread latches its order lines.
  fw::CriticalSection& acquisition = AppState::Get().LockTable[measurelock::kAcquisition];
  // The lambda limits the lock to the copying. Held across DoModal it would keep the measurement
  // thread waiting for as long as the dialog is open.
  const NumericListViewSetting opened = [&] {
    std::lock_guard lock(acquisition);
    return setting;
  }();
  CNumericListSetupDlg dialog(owner);
  // Both must be set before DoModal, because OnInitDialog already finds its record and instrument
  // through them.
  dialog.analyze = analyze ? 1 : 0;
  dialog.equipment = equipment;
  const fw::INT_PTR result = dialog.DoModal();
  if (result == fw::IDOK) {
    setting.Changed = 1;
    return result;
  }
  // Whatever the dialog wrote while open (font requests, the order
  // condition, an Apply) goes back to how it was.
  const int appliedFont = setting.Font;
  {
    std::lock_guard lock(acquisition);
    setting = opened;
  }
  // Without an Apply nothing was announced, so putting the record back is enough.
  if (!dialog.Applied()) return fw::IDCANCEL;
  // Compares the restored font with the one in force at closing: after applying 14 over an
  // original 12 the view needs its fonts made again for 12.
  if (setting.Font != appliedFont) setting.FontChanged[0] = setting.FontChanged[1] = 1;
  setting.Changed = 1;
  // The Apply had rebuilt the harmonic items from the lines now withdrawn, so they are built again
  // from the restored ones; on the measure side the instrument is told again too.
  barview::RebuildHarmonicItems((analyze ? config->AnalyzeViews : config->MeasureViews).Bar[equipment], setting);
  if (!analyze) {
    EquipmentEntry entry;
    if (config->GetEquipmentEntry(equipment, entry) && entry.Equipment)
      Call("OpenNumericListSetup", [&] { entry.Equipment->SetNumericListParam(); });
  }
  return fw::IDCANCEL;
}
