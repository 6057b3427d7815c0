/*
 * Runs a calculator dialog in which an expression is put together from typing, keypad buttons and
 * menus, then checked and handed to a callback. SetExpression opens it for one row; each edit
 * passes through OnChangeExpression, which refuses foreign characters and copies the text to the
 * display line. OnApply and OnOK send the text to the callback after CheckExpression, and OnCancel
 * sends the opening text back if an Apply went out. The window is hidden rather than destroyed by
 * OK and Cancel. `changing_` must be set while code rewrites the expression, so the change handler
 * does not take it for typing.
 */
#include "panels/settings/CCalculatorCtrlDlg.h"

#include <QWidget>

#include <algorithm>

#include "base/AppServices.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "controls/CDetailCalcCtrl.h"
#include "controls/CalculatorMenus.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/KeyCodes.h"
#include "instrument/CEquipment.h"
#include "panels/kit/PanelKit.h"

namespace {

using fw::CtlKind;

// Serves both as the typing limit of the expression edit and as the longest text copied to the
// display line.
constexpr int kMaxExpression = 255;

// The numeric keypad's digit keys as a keyboard may report them.
constexpr fw::UINT kVkNumpad0 = 0x60;
constexpr fw::DWORD kButton = fw::BS_PUSHBUTTON | fw::WS_TABSTOP;

// The keypad: button id and the character it types.
struct Key {
  int id;
  char text;
};
constexpr Key kKeypad[] = {{1003, '('}, {1004, ')'}, {1012, '/'}, {1013, '*'}, {1014, '-'}, {1015, '+'},
                           {1016, '7'}, {1017, '8'}, {1018, '9'}, {1019, '4'}, {1020, '5'}, {1021, '6'},
                           {1022, '1'}, {1023, '2'}, {1024, '3'}, {1025, '0'}, {1026, '.'}, {1065, ','}};

// The menu buttons with their menu kinds, in the order their menus load.
struct MenuButtonRow {
  int id;
  int kind;
  const char* caption;
};
// The position in this table is also the index into menuButtons_ and loadedMenus_. The constructor
// fills menuButtons_ in this order, and MenuButton, DoDataExchange and SetupMenus rely on it.
constexpr MenuButtonRow kMenuButtons[] = {
    {CCalculatorCtrlDlg::kQxButton, CMFCMenuButtonEx::kInstrument, "QX1"},
    {CCalculatorCtrlDlg::kElementButton, CMFCMenuButtonEx::kElement, "E1"},
    {CCalculatorCtrlDlg::kOrderButton, CMFCMenuButtonEx::kOrder, "ORT"},
    {CCalculatorCtrlDlg::kItemButton, CMFCMenuButtonEx::kItem, "Item"},
    {CCalculatorCtrlDlg::kFunctionButton, CMFCMenuButtonEx::kFunction, "Function"},
    {CCalculatorCtrlDlg::kWaveButton, CMFCMenuButtonEx::kWave, "Wave"},
    {CCalculatorCtrlDlg::kTimeButton, CMFCMenuButtonEx::kTime, "Time"},
    {CCalculatorCtrlDlg::kConstantButton, CMFCMenuButtonEx::kConstant, "K"},
    {CCalculatorCtrlDlg::kMathButton, CMFCMenuButtonEx::kMath, "MATH"},
    {CCalculatorCtrlDlg::kWfButton, CMFCMenuButtonEx::kWf, "WF"},
};

fw::DlgTemplate MakeTemplate() {
  fw::DlgTemplate t;
  t.id = CCalculatorCtrlDlg::kTemplateId;
  t.style = fw::WS_POPUP | fw::WS_CAPTION | fw::WS_SYSMENU;
  t.cx = 350;
  t.cy = 325;
  t.caption = "Calculator";
  auto add = [&t](int id, CtlKind kind, fw::DWORD style, const char* text, int x, int y, int cx, int cy) {
    t.items.push_back({id, kind, style, text, x, y, cx, cy});
  };
  add(CCalculatorCtrlDlg::kDisplay, CtlKind::Edit, fw::ES_MULTILINE | fw::ES_READONLY, nullptr, 7, 7, 336, 18);
  add(CCalculatorCtrlDlg::kExpression, CtlKind::Edit, fw::ES_AUTOHSCROLL | fw::WS_TABSTOP, nullptr, 7, 28, 336, 24);
  add(CCalculatorCtrlDlg::kConstantGroup, CtlKind::GroupBox, 0, "Constant", 7, 58, 150, 84);
  static const char* kNames[] = {"K1", "K2", "K3", "K4", "K5"};
  for (int i = 0; i < 5; ++i) {
    add(CCalculatorCtrlDlg::kFirstConstantLabel + i, CtlKind::Static, 0, kNames[i], 14, 72 + i * 13, 14, 8);
    add(CCalculatorCtrlDlg::kFirstConstantEdit + i, CtlKind::Edit, fw::ES_READONLY | fw::ES_AUTOHSCROLL, nullptr, 32,
        70 + i * 13, 118, 12);
  }
  add(CCalculatorCtrlDlg::kItemGroup, CtlKind::GroupBox, 0, "Item", 163, 58, 180, 34);
  add(CCalculatorCtrlDlg::kItemButton, CtlKind::PushButton, kButton, "Item", 169, 70, 50, 16);
  add(CCalculatorCtrlDlg::kQxButton, CtlKind::PushButton, kButton, "QX1", 223, 70, 38, 16);
  add(CCalculatorCtrlDlg::kElementButton, CtlKind::PushButton, kButton, "E1", 263, 70, 38, 16);
  add(CCalculatorCtrlDlg::kOrderButton, CtlKind::PushButton, kButton, "ORT", 303, 70, 36, 16);
  add(CCalculatorCtrlDlg::kFunctionButton, CtlKind::PushButton, kButton, "Function", 163, 98, 58, 18);
  add(CCalculatorCtrlDlg::kWaveButton, CtlKind::PushButton, kButton, "Wave", 224, 98, 58, 18);
  add(CCalculatorCtrlDlg::kTimeButton, CtlKind::PushButton, kButton, "Time", 285, 98, 58, 18);
  add(CCalculatorCtrlDlg::kConstantButton, CtlKind::PushButton, kButton, "K", 163, 120, 58, 18);
  add(CCalculatorCtrlDlg::kMathButton, CtlKind::PushButton, kButton, "MATH", 224, 120, 58, 18);
  add(CCalculatorCtrlDlg::kWfButton, CtlKind::PushButton, kButton, "WF", 285, 120, 58, 18);
  // The keypad in rows of four: ( ) / *, 7 8 9 -, 4 5 6 +, 1 2 3 ., 0 , C.
  static const int kOrder[] = {1003, 1004, 1012, 1013, 1016, 1017, 1018, 1014, 1019,
                               1020, 1021, 1015, 1022, 1023, 1024, 1026, 1025, 1065};
  // Key n goes to column n % 4 and row n / 4. The last one, n = 17, lands at x = 7 + 38 = 45 and y
  // = 150 + 4 * 22 = 238, which leaves the third column of that row for the C button added after
  // the loop.
  for (int n = 0; n < 18; ++n) {
    const int id = kOrder[n];
    // Static, so the character pointers handed to add() outlive this function. The zeroed second
    // character of each entry ends the one-letter string.
    static char texts[18][2];
    for (const Key& k : kKeypad)
      if (k.id == id) texts[n][0] = k.text;
    add(id, CtlKind::PushButton, kButton, texts[n], 7 + (n % 4) * 38, 150 + (n / 4) * 22, 36, 20);
  }
  add(CCalculatorCtrlDlg::kClearButton, CtlKind::PushButton, kButton, "C", 7 + 2 * 38, 150 + 4 * 22, 36, 20);
  // An empty control that marks where the bottom row belongs: CompactBottomRow moves the row from
  // y = 300 up to this height.
  add(CCalculatorCtrlDlg::kBottomMarker, CtlKind::Static, 0, nullptr, 7, 262, 10, 2);
  add(CCalculatorCtrlDlg::kDetailButton, CtlKind::PushButton, kButton, "Detail Setting", 7, 300, 80, 18);
  add(fw::IDOK, CtlKind::DefPushButton, kButton, "OK", 181, 300, 50, 18);
  add(fw::IDCANCEL, CtlKind::PushButton, kButton, "Cancel", 237, 300, 50, 18);
  add(CCalculatorCtrlDlg::kApplyButton, CtlKind::PushButton, kButton, "Apply", 293, 300, 50, 18);
  return t;
}

CEquipment* ModelOf(int index) { return panelkit::EquipmentAt(index); }

}  // namespace

// Only ASCII letters and digits pass, so accented letters and full-width digits are refused, and
// so is a space.
bool CCalculatorCtrlDlg::IsExpressionCharacter(QChar c) {
  const char16_t u = c.unicode();
  if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return true;
  return u == '.' || u == ',' || u == '+' || u == '-' || u == '*' || u == '/' || u == '(' || u == ')';
}

CCalculatorCtrlDlg::CCalculatorCtrlDlg(int equipment, fw::Wnd* parent)
    : fw::Dialog(kTemplateId, parent), equipment_(equipment) {
  // The static initialiser runs once per process, so the template and the menus are registered by
  // the first calculator and merely reused by later ones.
  static const bool registered = [] {
    static const fw::DlgTemplate tpl = MakeTemplate();
    fw::RegisterDialogTemplate(tpl);
    RegisterCalculatorMenus();
    return true;
  }();
  (void)registered;
  // The keypad ids are not contiguous (1003, 1004, 1012 and so on up to 1065), so each is mapped
  // as a range of one. The range form passes the id on, which OnKeypad needs to find the
  // character.
  for (const Key& k : kKeypad)
    MapCommandRange(static_cast<fw::UINT>(k.id), static_cast<fw::UINT>(k.id), fw::BN_CLICKED,
                    &CCalculatorCtrlDlg::OnKeypad);
  MapCommand(kClearButton, fw::BN_CLICKED, &CCalculatorCtrlDlg::OnClear);
  MapCommand(kDetailButton, fw::BN_CLICKED, &CCalculatorCtrlDlg::OnDetailSetting);
  MapCommand(kApplyButton, fw::BN_CLICKED, &CCalculatorCtrlDlg::OnApply);
  MapCommand(kExpression, fw::EN_CHANGE, &CCalculatorCtrlDlg::OnChangeExpression);
  for (const MenuButtonRow& row : kMenuButtons) {
    // The button objects are made before the dialog has a window; DoDataExchange ties them to
    // their controls later.
    auto button = std::make_unique<CMFCMenuButtonEx>(this);
    button->menuKind = row.kind;
    menuButtons_.push_back(std::move(button));
  }
}

// The window goes first, while the member controls, fonts and menus it uses still exist; members
// are destroyed only after this body.
CCalculatorCtrlDlg::~CCalculatorCtrlDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

CMFCMenuButtonEx& CCalculatorCtrlDlg::MenuButton(int id) {
  for (size_t i = 0; i < std::size(kMenuButtons); ++i)
    if (kMenuButtons[i].id == id) return *menuButtons_[i];
  // An id that is not in the table gets the first button, so a caller receives a valid reference
  // but not an error.
  return *menuButtons_.front();
}

// With UpdateData(true) the members take what the controls show, and with UpdateData(false) the
// controls are overwritten from the members. Both directions cover the expression, the display
// line and the five constants together, so a caller that wants to change one of them must have the
// others current.
void CCalculatorCtrlDlg::DoDataExchange(fw::DataExchange* pDX) {
  fw::Dialog::DoDataExchange(pDX);
  fw::DDX_Control(pDX, kExpression, expressionEdit_);
  for (size_t i = 0; i < std::size(kMenuButtons); ++i) fw::DDX_Control(pDX, kMenuButtons[i].id, *menuButtons_[i]);
  fw::DDX_Text(pDX, kExpression, expression_);
  fw::DDX_Text(pDX, kDisplay, display_);
  for (int i = 0; i < 5; ++i) fw::DDX_Text(pDX, kFirstConstantEdit + i, constants_[static_cast<size_t>(i)]);
}

bool CCalculatorCtrlDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  modified_ = false;
  UpdateCaptions();
  // Index 0 is for the three target buttons, 1 for the other menu buttons, 2 for the keypad, the
  // labels and the display line, and 3 for the expression edit.
  auto make = [&](int index, int height, bool bold) {
    fonts_[static_cast<size_t>(index)].CreateFont(height, 0, 0, 0, bold ? 700 : 400, 0, 0, 0, 0, 0, 0, 0, 0, QString());
  };
  make(0, 12, true);
  make(1, 15, true);
  make(2, 13, false);
  make(3, 28, true);
  for (int id : {kQxButton, kElementButton, kOrderButton})
    if (fw::Wnd* w = GetDlgItem(id)) w->SetFont(&fonts_[0]);
  for (int id : {kFunctionButton, kWaveButton, kTimeButton, kConstantButton, kMathButton, kItemButton, kWfButton})
    if (fw::Wnd* w = GetDlgItem(id)) w->SetFont(&fonts_[1]);
  for (const Key& k : kKeypad)
    if (fw::Wnd* w = GetDlgItem(k.id)) w->SetFont(&fonts_[2]);
  for (int id : {int(kDisplay), int(kConstantGroup), int(kClearButton)})
    if (fw::Wnd* w = GetDlgItem(id)) w->SetFont(&fonts_[2]);
  for (int i = 0; i < 5; ++i)
    if (fw::Wnd* w = GetDlgItem(kFirstConstantLabel + i)) w->SetFont(&fonts_[2]);
  expressionEdit_.SetFont(&fonts_[3]);
  expressionEdit_.LimitText(kMaxExpression);
  SetupMenus();
  // The constants as the application has them now ([SYSTEM] CalcConstVal);
  // later changes reach a calculator made afterwards.
  CConfigData* config = AppServices::Get().Config();
  for (int i = 0; i < 5; ++i) {
    const QString text = config ? config->Settings.CalcConstVal[i] : QString();
    // A constant that is empty, or that cannot be read because there is no configuration, starts
    // as 1.
    constants_[static_cast<size_t>(i)] = text.isEmpty() ? QStringLiteral("1") : text;
  }
  UpdateData(false);
  SetMode(0);
  CompactBottomRow();
  SetModified(false);
  UpdateData(false);
  return true;
}

// Gives each menu button its menu in one of three ways. The item button gets an empty popup and
// fills it itself, kinds from kInstrument up go through AttachButtonMenu to get a titled menu, and
// the rest take the first submenu of their resource directly.
void CCalculatorCtrlDlg::SetupMenus() {
  for (size_t i = 0; i < std::size(kMenuButtons); ++i) {
    const MenuButtonRow& row = kMenuButtons[i];
    CMFCMenuButtonEx& button = *menuButtons_[i];
    auto& menu = loadedMenus_[i];
    menu = std::make_unique<fw::Menu>();
    button.layoutRect = panelkit::ControlRect(*this, row.id);
    button.SetOSMenu(true);
    if (row.kind == CMFCMenuButtonEx::kItem) {
      menu->CreatePopupMenu();
      button.SetMenu(menu.get());
      button.CreateFunctionMenus();
      continue;
    }
    fw::Menu resource;
    // The kind doubles as the menu's resource id. If it cannot be loaded or has no submenu, the
    // button is left without a menu and the loop goes on.
    if (!resource.LoadMenu(row.kind) || !resource.GetSubMenu(0)) continue;
    menu->Attach(*resource.GetSubMenu(0));
    if (row.kind >= CMFCMenuButtonEx::kInstrument)
      AttachButtonMenu(row.kind, menu.get(), true);
    else
      button.SetMenu(menu.get());
  }
}

// Closes the gap between the marker and the bottom row. With the row's top at 300 and the marker's
// at 262, d is 38: four buttons move up by 38 and the dialog becomes 38 lower. Afterwards both
// tops are equal, so a second call finds d = 0 and does nothing.
void CCalculatorCtrlDlg::CompactBottomRow() {
  if (!panelkit::HasControl(*this, kDetailButton) || !panelkit::HasControl(*this, kBottomMarker)) return;
  const fw::RECT detail = panelkit::ControlRect(*this, kDetailButton);
  const fw::RECT marker = panelkit::ControlRect(*this, kBottomMarker);
  const int d = detail.top - marker.top;
  if (d <= 0) return;
  panelkit::MoveControls(*this, {int(kDetailButton), int(fw::IDOK), int(fw::IDCANCEL), int(kApplyButton)}, -d);
  // A top-level dialog keeps the size its template gave it: its fixed size
  // changes with it.
  QWidget* self = GetWidget();
  self->setFixedSize(self->width(), self->height() - d);
}

void CCalculatorCtrlDlg::SetMode(int mode) {
  // The mode is kept for OnDetailSetting, which compares it with 2.
  calcMode_ = mode;
  if (mode == 0) UpdateCaptions();
}

void CCalculatorCtrlDlg::UpdateCaptions() {
  if (!GetSafeHwnd()) return;
  SetDlgItemText(kConstantGroup, GetLangText(3, 313));
  SetDlgItemText(kDetailButton, GetLangText(3, 312));
  SetDlgItemText(fw::IDOK, GetLangText(16, 912));
  SetDlgItemText(fw::IDCANCEL, GetLangText(16, 913));
  SetDlgItemText(kApplyButton, GetLangText(16, 914));
}

// ---- The host ----

bool CCalculatorCtrlDlg::IsVisible() const { return GetSafeHwnd() && IsWindowVisible(); }

// Only the mark is dropped and Apply disabled; the text in the edit stays.
void CCalculatorCtrlDlg::DiscardEdits() { SetModified(false); }

void CCalculatorCtrlDlg::SetExpression(int row, const QString& expression) {
  // Reads the controls first, so the later write puts the constants back as they are shown and
  // replaces only the expression and the display line.
  UpdateData(true);
  targetRow_ = row;
  // opening_ keeps the text the row had on opening; OnCancel sends it back after an Apply.
  expression_ = opening_ = display_ = expression;
  ShowWindow(fw::SW_SHOW);
  changing_ = true;
  UpdateData(false);
  changing_ = false;
  SetFocus();
  expressionEdit_.SetFocus();
  SetModified(false);
}

// The flag and the Apply button change together, so Apply can be pressed only while there is
// something to send.
void CCalculatorCtrlDlg::SetModified(bool modified) {
  modified_ = modified;
  if (fw::Wnd* apply = GetDlgItem(kApplyButton)) apply->EnableWindow(modified);
}

// ---- The menu buttons ----

void CCalculatorCtrlDlg::SetSelectedQxId(const QString& token) {
  // The token is stored even when there is no window yet; UpdateControls writes all three stored
  // tokens to their buttons.
  selections_[0] = token;
  if (GetSafeHwnd()) SetDlgItemText(kQxButton, token);
}
void CCalculatorCtrlDlg::SetSelectedElement(const QString& token) {
  selections_[1] = token;
  if (GetSafeHwnd()) SetDlgItemText(kElementButton, token);
}
void CCalculatorCtrlDlg::SetSelectedOrder(const QString& token) {
  selections_[2] = token;
  if (GetSafeHwnd()) SetDlgItemText(kOrderButton, token);
}

QString CCalculatorCtrlDlg::Constant(int index) const {
  return index >= 0 && index < 5 ? constants_[static_cast<size_t>(index)] : QString();
}
void CCalculatorCtrlDlg::SetConstant(int index, const QString& text) {
  // An index outside 0 to 4 is ignored, as Constant answers it with an empty string. Only the
  // member changes here; the edit shows it after the next UpdateData(false).
  if (index >= 0 && index < 5) constants_[static_cast<size_t>(index)] = text;
}

void CCalculatorCtrlDlg::InsertText(const QString& text) {
  // Typed at the caret: the text replaces the selection.
  if (!expressionEdit_.GetSafeHwnd()) return;
  expressionEdit_.SetFocus();
  expressionEdit_.ReplaceSel(text);
  // Read back from the control instead of joined here, because the selection, the caret and the
  // change handler all have a say in the resulting text.
  expression_ = GetDlgItemText(kExpression);
  SetModified(true);
}

void CCalculatorCtrlDlg::UpdateControls() {
  if (!GetSafeHwnd()) return;
  SetDlgItemText(kQxButton, selections_[0]);
  SetDlgItemText(kElementButton, selections_[1]);
  SetDlgItemText(kOrderButton, selections_[2]);
}

void CCalculatorCtrlDlg::AttachButtonMenu(int kind, fw::Menu* menu, bool attach) {
  static const char* kTitles[] = {"QX", "Element", "Order"};
  static const int kBases[] = {2500, 2510, 2530};
  static const int kButtons[] = {kQxButton, kElementButton, kOrderButton};
  // Position in the three tables above, counted from kInstrument; a kind outside those three is
  // ignored. Each menu has its own base command id: 2500, 2510 or 2530.
  const int k = kind - CMFCMenuButtonEx::kInstrument;
  if (k < 0 || k > 2) return;
  CTitleMenu& title = titleMenus_[static_cast<size_t>(k)];
  // Without `attach` or without a menu, the title menu keeps what it holds and is merely set on
  // the button again.
  if (attach && menu) {
    title.Attach(*menu);
    title.title = QString::fromLatin1(kTitles[k]);
    title.baseCommandId = kBases[k];
  }
  title.ConvertToOwnerDraw();
  // A title menu with no items is not set; the button gets null instead.
  MenuButton(kButtons[k]).SetMenu(title.GetMenuItemCount() > 0 ? &title : nullptr);
}

// ---- Typing ----

void CCalculatorCtrlDlg::OnKeypad(fw::UINT id) {
  for (const Key& k : kKeypad)
    if (k.id == static_cast<int>(id)) InsertText(QString(QChar::fromLatin1(k.text)));
}

void CCalculatorCtrlDlg::OnKeyDown(fw::UINT vk, fw::UINT repeat, fw::UINT flags) {
  // These keys end here, before the base class sees them.
  if (vk == fw::VK_RETURN || vk == fw::VK_ESCAPE || vk == fw::VK_OEM_PLUS) return;
  QString text;
  // Digit key codes equal their character codes. A numeric keypad digit is counted from 0x60, so
  // 0x67 gives 7.
  if (vk >= '0' && vk <= '9')
    text = QString(QChar(static_cast<char16_t>(vk)));
  else if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9)
    text = QString::number(vk - kVkNumpad0);
  else if (vk == fw::VK_MULTIPLY)
    text = QStringLiteral("*");
  else if (vk == fw::VK_ADD)
    text = QStringLiteral("+");
  else if (vk == fw::VK_SUBTRACT || vk == fw::VK_OEM_MINUS)
    text = QStringLiteral("-");
  else if (vk == fw::VK_DECIMAL || vk == fw::VK_OEM_PERIOD)
    text = QStringLiteral(".");
  else if (vk == fw::VK_DIVIDE || vk == fw::VK_OEM_5)
    text = QStringLiteral("/");
  // A key with no character of its own leaves the text empty and goes only to the base class; one
  // that typed something goes there as well.
  if (!text.isEmpty()) InsertText(text);
  fw::Dialog::OnKeyDown(vk, repeat, flags);
}

void CCalculatorCtrlDlg::OnChangeExpression() {
  if (changing_) return;
  // Taken before the edit is read, since it is the text to return to when the change is refused.
  const QString previous = expression_;
  expression_ = GetDlgItemText(kExpression);
  bool refused = false;
  for (QChar c : expression_)
    if (!IsExpressionCharacter(c)) refused = true;
  if (refused) {
    ShowMessageBoxById(2025, fw::MB_ICONWARNING | fw::MB_TOPMOST);
    // The previous text comes back with the caret where the refused
    // characters were typed.
    int start = 0, end = 0;
    expressionEdit_.GetSel(start, end);
    // The length added by the change is taken off the caret. If "1+2" became "1a+2" with the caret
    // at 2, the difference is 1 and the caret goes back to 1, just after the "1". A refused paste
    // is undone whole, including its permitted characters.
    const int caret = std::max(0, end - static_cast<int>(expression_.size() - previous.size()));
    expression_ = previous;
    changing_ = true;
    SetDlgItemText(kExpression, expression_);
    changing_ = false;
    expressionEdit_.SetSel(caret, caret);
  }
  // Only the mirror is rewritten, so the caret stays where the operator
  // types.
  if (expression_.size() <= kMaxExpression) {
    display_ = expression_;
    SetDlgItemText(kDisplay, display_);
  }
  SetModified(true);
}

void CCalculatorCtrlDlg::OnClear() {
  expression_.clear();
  display_.clear();
  // Keeps the emptied edit from being handled as typing; the change is marked explicitly below
  // instead.
  changing_ = true;
  UpdateData(false);
  changing_ = false;
  SetModified(true);
}

void CCalculatorCtrlDlg::OnDetailSetting() {
  CDetailCalcCtrl detail(calcMode_ == 2, this, this);
  // Both sets start out equal, from the constants this calculator holds.
  for (int i = 0; i < 5; ++i) detail.constants[i] = detail.savedConstants[i] = constants_[static_cast<size_t>(i)];
  // The order of this table ties each filter field to its place in detailTexts_. The same pointers
  // load the fields before the dialog and store them after OK, so both directions stay matched.
  QString* filters[] = {&detail.filter1Type, &detail.filter1Band, &detail.filter1CutOff1, &detail.filter1CutOff2,
                        &detail.filter2Type, &detail.filter2Band, &detail.filter2CutOff1, &detail.filter2CutOff2};
  for (size_t i = 0; i < 8; ++i) *filters[i] = detailTexts_[i];
  // The detail dialog is given this calculator and may change it while open, so the constants are
  // put back on either way out.
  const std::array<QString, 5> kept = constants_;
  if (detail.DoModal() != fw::IDOK) {
    constants_ = kept;
    return;
  }
  // The application's constants change; this calculator keeps those it was
  // made with.
  if (CConfigData* config = AppServices::Get().Config())
    for (int i = 0; i < 5; ++i) config->Settings.CalcConstVal[i] = detail.constants[i];
  constants_ = kept;
  // The filter texts are remembered for the next opening, but only after OK.
  for (size_t i = 0; i < 8; ++i) detailTexts_[i] = *filters[i];
  UpdateData(false);
}

// ---- OK, Apply, Cancel ----

bool CCalculatorCtrlDlg::CheckExpression() {
  // The instruments the expression will be written to: the one the
  // calculator was opened for, or every instrument under the
  // all-instrument target; each model checks it.
  std::vector<int> instruments = panelkit::IsAllTarget() ? panelkit::InstrumentIndexes() : std::vector<int>{equipment_};
  // Without a model for the instrument the calculator was opened for, the check fails with no
  // message, even when all instruments are the target.
  if (!ModelOf(equipment_)) return false;
  // The length is checked for all instruments before the content for any, so a text too long for
  // one of them is reported as such first. A text of exactly the maximum length passes, and an
  // index without a model is skipped.
  for (int index : instruments) {
    CEquipment* model = ModelOf(index);
    if (!model) continue;
    if (expression_.size() > model->GetUserFunctionMax()) {
      ShowMessageBox(GetLangText(17, 1039), fw::MB_ICONWARNING | fw::MB_TOPMOST);
      expressionEdit_.SetFocus();
      return false;
    }
  }
  for (int index : instruments) {
    CEquipment* model = ModelOf(index);
    // The row goes along with the text, so the model judges the expression for the row it will be
    // written to.
    if (model && !model->CheckUserFunction(targetRow_, expression_)) {
      ShowMessageBoxById(2015, fw::MB_ICONWARNING | fw::MB_TOPMOST);
      expressionEdit_.SetFocus();
      return false;
    }
  }
  return true;
}

// Sends the expression and leaves the dialog open. When the check fails, nothing is sent and Apply
// stays as it was, so the text can be corrected and tried again.
void CCalculatorCtrlDlg::OnApply() {
  UpdateData(true);
  if (callback_) {
    if (!CheckExpression()) return;
    // The callback works on a local copy, so nothing it does to the string reaches expression_.
    QString text = expression_;
    callback_(1, targetRow_, text);
    // Tells OnCancel that the row has already been given a new text.
    applied_ = true;
  }
  expressionEdit_.SetFocus();
  SetModified(false);
}

void CCalculatorCtrlDlg::OnOK() {
  UpdateData(true);
  if (callback_) {
    // A refused expression keeps the dialog on screen, with the focus put back in the edit.
    if (!CheckExpression()) return;
    QString text = expression_;
    callback_(1, targetRow_, text);
  }
  expressionEdit_.SetFocus();
  SetModified(false);
  // Hiding keeps the window and its menus for the next SetExpression, which shows it again.
  ShowWindow(fw::SW_HIDE);
}

void CCalculatorCtrlDlg::OnCancel() {
  // Without an earlier Apply there is nothing to take back, so the callback is not called.
  // Otherwise the opening text goes out unchecked and the mark is cleared, so a second Cancel does
  // not send it again.
  if (applied_ && callback_) {
    QString text = opening_;
    callback_(1, targetRow_, text);
    applied_ = false;
  }
  changing_ = true;
  // Refills the controls from the members, dropping what was not yet read from them.
  UpdateData(false);
  changing_ = false;
  SetModified(false);
  ShowWindow(fw::SW_HIDE);
}
