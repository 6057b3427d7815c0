/*
 * Builds a window's controls from a dialog template, moves values between those controls and C++
 * members, and handles dialog keys. The first CreateFromTemplate or UpdateData runs DoDataExchange
 * once; it copies nothing, only recording bound objects and exchange entries, which later
 * UpdateData calls replay in either direction. Creation turns each item into a Wnd through
 * makeControl and lists the ones whose window was made in controls_, in template order. Radio
 * grouping, colouring and the search for the default button all walk that list. Bound controls and
 * exchanged members are held by raw pointer, so they must stay alive as long as the window uses
 * them.
 */
#include "framework/ui/TemplateWnd.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include <mutex>

#include "framework/IpcLog.h"
#include "framework/Numbers.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Edit.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/IPAddressCtrl.h"
#include "framework/ui/ListCtrl.h"
#include "framework/ui/MessageBox.h"
#include "framework/ui/ProgressCtrl.h"
#include "framework/ui/TabCtrl.h"
#include "framework/ui/SpinButton.h"
#include "framework/ui/Static.h"

namespace fw {
namespace {

std::mutex& classMutex() {
  static std::mutex m;
  return m;
}
// Callers hold classMutex while they use the returned reference. As a function-local static the
// table is built on first use, so a class can be registered from another file's static
// initialiser.
std::map<QString, ControlFactory>& classTable() {
  static std::map<QString, ControlFactory> table;
  return table;
}

// Returns a copy of the factory, so it runs after the lock is released and may itself register
// classes without deadlock. Keys are lower case on both sides: a class registered as "MyList" is
// found as "mylist". An unknown name gives an empty function.
ControlFactory findClass(const QString& name) {
  std::lock_guard<std::mutex> lock(classMutex());
  auto it = classTable().find(name.toLower());
  return it == classTable().end() ? ControlFactory() : it->second;
}

// The style a template item is created with: the kind's usual variant when
// the item leaves the type bits at 0.
DWORD itemStyle(const DlgItem& item) {
  // The two push button kinds and the group box overwrite the type bits, whatever the item says.
  // Check boxes, radio buttons and combo boxes get a default only when those bits are 0, so an
  // explicit variant in the template survives.
  DWORD style = item.style;
  switch (item.kind) {
    case CtlKind::GroupBox: style = (style & ~BS_TYPEMASK) | BS_GROUPBOX; break;
    case CtlKind::PushButton: style = (style & ~BS_TYPEMASK) | BS_PUSHBUTTON; break;
    case CtlKind::DefPushButton: style = (style & ~BS_TYPEMASK) | BS_DEFPUSHBUTTON; break;
    case CtlKind::CheckBox:
      if ((style & BS_TYPEMASK) == 0) style |= BS_AUTOCHECKBOX;
      break;
    case CtlKind::RadioButton:
      if ((style & BS_TYPEMASK) == 0) style |= BS_AUTORADIOBUTTON;
      break;
    case CtlKind::ComboBox:
      if ((style & CBS_TYPEMASK) == 0) style |= CBS_DROPDOWNLIST;
      break;
    default: break;
  }
  // DLG_HIDDEN shares its bit with WS_POPUP, so it is read first and then removed; otherwise a
  // child control would be created with the popup style.
  const bool hidden = (style & DLG_HIDDEN) != 0;
  style &= ~DLG_HIDDEN;
  style |= WS_CHILD;
  if (!hidden) style |= WS_VISIBLE;
  return style;
}

std::unique_ptr<Wnd> defaultControl(CtlKind kind) {
  switch (kind) {
    case CtlKind::GroupBox:
    case CtlKind::PushButton:
    case CtlKind::DefPushButton:
    case CtlKind::CheckBox:
    case CtlKind::RadioButton: return std::make_unique<Button>();
    case CtlKind::Edit: return std::make_unique<Edit>();
    case CtlKind::ComboBox: return std::make_unique<ComboBox>();
    case CtlKind::Spin: return std::make_unique<SpinButton>();
    case CtlKind::Progress: return std::make_unique<ProgressCtrl>();
    case CtlKind::List: return std::make_unique<ListCtrl>();
    case CtlKind::Tab: return std::make_unique<TabCtrl>();
    case CtlKind::IpAddress: return std::make_unique<IPAddressCtrl>();
    case CtlKind::Static:
    default: return std::make_unique<Static>();
  }
}

}  // namespace

// Registering a name again, in any letter case, replaces the earlier factory; controls already
// made are not touched.
void RegisterControlClass(const QString& className, ControlFactory factory) {
  std::lock_guard<std::mutex> lock(classMutex());
  classTable()[className.toLower()] = std::move(factory);
}

// ---- DataExchange ---------------------------------------------------------------

void DataExchange::AddControl(int id, Wnd* control) {
  // Binding the same id again replaces the earlier object, and a null control is ignored.
  if (m_pDlgWnd && control) m_pDlgWnd->bound_[id] = control;
}

// The member's type is lost in the void pointer, so kind is the only record of it. exchange()
// casts back by kind, and a new kind needs a matching cast there.
void DataExchange::AddEntry(int id, ExchangeKind kind, void* member) {
  if (m_pDlgWnd && member) m_pDlgWnd->exchange_.push_back(ExchangeEntry{id, kind, member});
}

void DDX_Control(DataExchange* pDX, int id, Wnd& control) { pDX->AddControl(id, &control); }
void DDX_Check(DataExchange* pDX, int id, int& value) { pDX->AddEntry(id, ExchangeKind::Check, &value); }
void DDX_Radio(DataExchange* pDX, int id, int& value) { pDX->AddEntry(id, ExchangeKind::Radio, &value); }
void DDX_CBIndex(DataExchange* pDX, int id, int& value) { pDX->AddEntry(id, ExchangeKind::CBIndex, &value); }
void DDX_CBString(DataExchange* pDX, int id, QString& value) { pDX->AddEntry(id, ExchangeKind::CBString, &value); }
void DDX_Text(DataExchange* pDX, int id, QString& value) { pDX->AddEntry(id, ExchangeKind::Text, &value); }
void DDX_Text(DataExchange* pDX, int id, int& value) { pDX->AddEntry(id, ExchangeKind::TextInt, &value); }
void DDX_Text(DataExchange* pDX, int id, double& value) { pDX->AddEntry(id, ExchangeKind::TextDouble, &value); }

// ---- TemplateWnd -------------------------------------------------------------------

TemplateWnd::TemplateWnd() = default;
TemplateWnd::~TemplateWnd() = default;

void TemplateWnd::DoDataExchange(DataExchange*) {}

// The flag is set before the virtual call, so an UpdateData made from inside DoDataExchange does
// not declare the table a second time. It is never reset: a window created again from the same
// object reuses the first declarations.
void TemplateWnd::declareOnce() {
  if (declared_) return;
  declared_ = true;
  DataExchange dx(this);
  DoDataExchange(&dx);
}

// Takes effect at the next CreateFromTemplate. The object stays the caller's and is never put in
// owned_. A DDX_Control for the same id, if declared later, wins.
void TemplateWnd::BindControl(int id, Wnd& control) { bound_[id] = &control; }

void TemplateWnd::SetControlFactory(int id, ControlFactory factory) { factories_[id] = std::move(factory); }

// Picks the C++ object for an item and writes its creation style to the out parameter, which is
// set for bound objects too. A factory that is empty or returns null falls through to the next
// choice, and a Custom item of unknown class is logged and ends up as a Static, so the result is
// not null unless a bound pointer is. Objects made here go into owned_; the returned pointer is
// only borrowed.
Wnd* TemplateWnd::makeControl(const DlgItem& item, DWORD& style) {
  style = itemStyle(item);
  if (auto it = bound_.find(item.id); it != bound_.end()) return it->second;
  std::unique_ptr<Wnd> made;
  if (auto it = factories_.find(item.id); it != factories_.end() && it->second) made = it->second();
  if (!made && item.kind == CtlKind::Custom && item.className) {
    if (ControlFactory f = findClass(QString::fromUtf8(item.className))) made = f();
    if (!made)
      IpcLog(GetClassName(), QStringLiteral("CreateFromTemplate"), QStringLiteral("unknown control class"),
             QString::fromUtf8(item.className), IpcLogError);
  }
  if (!made) made = defaultControl(item.kind);
  Wnd* w = made.get();
  owned_.push_back(std::move(made));
  return w;
}

bool TemplateWnd::CreateFromTemplate(const DlgTemplate& tpl, Wnd* parent, Placement placement) {
  if (GetWidget()) return false;
  // Only the address is kept, and GetTemplateId reads through it later, so the template must
  // outlive this object.
  template_ = &tpl;
  templateId_ = tpl.id;
  // Must come before the item loop, because makeControl looks up the bindings that DDX_Control
  // records here.
  declareOnce();
  // Objects made for a previous window of this dialog are gone with it.
  owned_.clear();
  controls_.clear();
  groups_.clear();

  DWORD style = tpl.style;
  // An explicit Placement overrides the template: TopLevel ignores a WS_CHILD in its style, and
  // Child adds one. CreateWidget then chooses the widget type by the WS_CHILD bit settled here.
  const bool child = placement == Placement::Child || (placement == Placement::AsTemplate && (style & WS_CHILD) != 0);
  if (child) {
    style |= WS_CHILD | WS_VISIBLE;
  } else {
    style &= ~(WS_CHILD | WS_VISIBLE);
  }
  RECT rect = DialogItemRect(0, 0, tpl.cx, tpl.cy);
  if (!child) {
    // Centred over the owner, or on the screen.
    QRect area;
    if (parent && parent->GetWidget())
      area = parent->GetWidget()->window()->geometry();
    else if (QScreen* s = QGuiApplication::primaryScreen())
      area = s->availableGeometry();
    // For an area starting at x 100 and 800 wide, a dialog 300 wide moves right by 100 + (800 -
    // 300) / 2 = 350. The height works the same way.
    OffsetRect(rect, area.x() + (area.width() - Width(rect)) / 2, area.y() + (area.height() - Height(rect)) / 2);
  }
  if (!Wnd::Create(style, rect, parent, static_cast<UINT>(tpl.id),
                   tpl.caption ? QString::fromUtf8(tpl.caption) : QString()))
    return false;
  QWidget* self = GetWidget();
  self->setFont(DialogFont());
  if (!child) self->setFixedSize(self->size());
  SetBackgroundColor(GetSysColor(COLOR_BTNFACE));

  QButtonGroup* group = nullptr;
  Wnd* previous = nullptr;
  for (const DlgItem& item : tpl.items) {
    DWORD itemStyleBits = 0;
    Wnd* control = makeControl(item, itemStyleBits);
    const RECT r = DialogItemRect(item.x, item.y, item.cx, item.cy);
    const QString text = item.text ? QString::fromUtf8(item.text) : QString();
    // A control that cannot be created is logged and skipped without failing the whole window. It
    // stays out of controls_ and does not become the buddy of a following spin button.
    if (!control->Create(itemStyleBits, r, this, static_cast<UINT>(item.id), text)) {
      IpcLog(GetClassName(), QStringLiteral("CreateFromTemplate"), QStringLiteral("control not created"),
             QString::number(item.id), IpcLogError);
      continue;
    }
    controls_.push_back(control);
    // Radio groups: from a WS_GROUP control up to the next one.
    if (itemStyleBits & WS_GROUP) group = nullptr;
    if (auto* button = dynamic_cast<Button*>(control); button && IsRadioStyle(itemStyleBits)) {
      if (!group) {
        // Made only when the first radio button of a run appears, so a WS_GROUP on other kinds of
        // control leaves no empty group behind. The window's widget is the Qt parent and deletes
        // the group; groups_ just refers to it.
        group = new QButtonGroup(self);
        group->setExclusive(true);
        groups_.push_back(group);
      }
      if (auto* ab = qobject_cast<QAbstractButton*>(button->GetWidget())) group->addButton(ab);
    }
    // The buddy is the control created immediately before the spin button, so item order in the
    // template matters.
    if (auto* spin = dynamic_cast<SpinButton*>(control); spin && (itemStyleBits & UDS_AUTOBUDDY) && previous)
      spin->SetBuddy(previous);
    previous = control;
  }
  return true;
}

bool TemplateWnd::OnCtlColor(Wnd*, CtlColors*) { return false; }

// Controls for which OnCtlColor answers false are left as they are, so colours given by an earlier
// call are not taken back.
void TemplateWnd::ApplyControlColors() {
  for (Wnd* control : controls_) {
    if (!control || !control->GetWidget()) continue;
    CtlColors colors;
    if (!OnCtlColor(control, &colors)) continue;
    if (colors.hasBack) {
      control->SetBackgroundColor(colors.back);
      // Check boxes and radio buttons fill with the button colour; a push
      // button's face keeps its own (only its surroundings take the colour).
      QWidget* w = control->GetWidget();
      if (w->backgroundRole() != QPalette::Window && !qobject_cast<QPushButton*>(w)) {
        QPalette pal = w->palette();
        pal.setColor(w->backgroundRole(), ToQColor(colors.back));
        w->setPalette(pal);
      }
    }
    if (colors.hasText) control->SetTextColor(colors.text);
  }
}

// Collects from control id onwards. The WS_GROUP test is skipped for the starting control itself,
// which normally carries that style. With controls 10 (WS_GROUP), 11, 12 and 13 (WS_GROUP), all
// radio buttons, id 10 gives 10, 11 and 12, while id 11 gives 11 and 12. Controls of other kinds
// in between are passed over without ending the group.
std::vector<Button*> TemplateWnd::GetRadioGroup(int id) const {
  std::vector<Button*> out;
  bool inGroup = false;
  for (Wnd* c : controls_) {
    if (!inGroup) {
      if (c->GetDlgCtrlID() != id) continue;
      inGroup = true;
    } else if (c->GetStyle() & WS_GROUP) {
      break;
    }
    if (auto* b = dynamic_cast<Button*>(c); b && IsRadioStyle(b->GetStyle())) out.push_back(b);
  }
  return out;
}

// Moves one entry; save means from control to member. False is returned only for text that fails
// as a number. A missing control, or one of the wrong class, returns true so that the remaining
// entries are still exchanged.
bool TemplateWnd::exchange(const ExchangeEntry& e, bool save) {
  Wnd* control = GetDlgItem(e.id);
  if (!control) {
    IpcLog(GetClassName(), QStringLiteral("UpdateData"), QStringLiteral("no control"), QString::number(e.id),
           IpcLogError);
    return true;
  }
  switch (e.kind) {
    case ExchangeKind::Check: {
      auto* b = dynamic_cast<Button*>(control);
      int& v = *static_cast<int*>(e.member);
      if (!b) return true;
      if (save)
        v = b->GetCheck();
      else
        b->SetCheck(v);
      return true;
    }
    case ExchangeKind::Radio: {
      int& v = *static_cast<int*>(e.member);
      const std::vector<Button*> group = GetRadioGroup(e.id);
      if (save) {
        // The member holds a zero-based position in the group, not a control id: with the third
        // button checked it becomes 2, and with none checked it stays -1.
        v = -1;
        for (size_t i = 0; i < group.size(); ++i)
          if (group[i]->GetCheck() == BST_CHECKED) v = static_cast<int>(i);
      } else {
        for (size_t i = 0; i < group.size(); ++i)
          if (static_cast<int>(i) != v) group[i]->SetCheck(BST_UNCHECKED);
        // An index outside the group, such as -1, checks no button.
        if (v >= 0 && v < static_cast<int>(group.size())) group[static_cast<size_t>(v)]->SetCheck(BST_CHECKED);
      }
      return true;
    }
    case ExchangeKind::CBIndex: {
      auto* combo = dynamic_cast<ComboBox*>(control);
      int& v = *static_cast<int*>(e.member);
      if (!combo) return true;
      if (save)
        v = combo->GetCurSel();
      else
        combo->SetCurSel(v);
      return true;
    }
    case ExchangeKind::CBString: {
      auto* combo = dynamic_cast<ComboBox*>(control);
      QString& v = *static_cast<QString*>(e.member);
      if (!combo) return true;
      if (save) {
        v = combo->GetWindowText();
      } else if (combo->SelectString(-1, v) == CB_ERR) {
        combo->SetWindowText(v);
      }
      return true;
    }
    case ExchangeKind::Text: {
      QString& v = *static_cast<QString*>(e.member);
      if (save)
        v = control->GetWindowText();
      else
        control->SetWindowText(v);
      return true;
    }
    case ExchangeKind::TextInt:
    case ExchangeKind::TextDouble: {
      const bool isInt = e.kind == ExchangeKind::TextInt;
      // Fifteen significant digits keep a double readable: 0.1 is written as 0.1, without the
      // trailing noise that more digits would show.
      if (!save) {
        control->SetWindowText(isInt ? QString::number(*static_cast<int*>(e.member))
                                     : QString::asprintf("%.15g", *static_cast<double*>(e.member)));
        return true;
      }
      const QString text = control->GetWindowText().trimmed();
      const QByteArray bytes = text.toLatin1();
      const char* end = nullptr;
      bool ok = !text.isEmpty();
      if (ok && isInt) {
        const long long n = fw::strtoll(bytes.constData(), &end);
        // The whole trimmed text must be consumed and the value must fit an int, so 3000000000 is
        // refused although it fits a long long. A refused text leaves the member at its old value.
        ok = end && *end == '\0' && n >= INT_MIN && n <= INT_MAX;
        if (ok) *static_cast<int*>(e.member) = static_cast<int>(n);
      } else if (ok) {
        const double d = fw::strtod(bytes.constData(), &end);
        ok = end && *end == '\0';
        if (ok) *static_cast<double*>(e.member) = d;
      }
      if (!ok) {
        MessageBox(isInt ? QStringLiteral("Please enter an integer.") : QStringLiteral("Please enter a number."),
                   QString(), MB_OK | MB_ICONEXCLAMATION, this);
        // Focus is set after the message box has closed, so it ends up on the control with the bad
        // text, selected and ready to be retyped.
        control->SetFocus();
        if (auto* edit = dynamic_cast<Edit*>(control)) edit->SetSel(0, -1);
        return false;
      }
      return true;
    }
  }
  return true;
}

// Stops at the first entry that fails. Entries declared before it have already been copied, so a
// false result can leave the members partly updated. Without a window nothing is exchanged.
bool TemplateWnd::UpdateData(bool saveAndValidate) {
  declareOnce();
  if (!GetWidget()) return false;
  for (const ExchangeEntry& e : exchange_)
    if (!exchange(e, saveAndValidate)) return false;
  return true;
}

void TemplateWnd::SetDlgItemText(int id, const QString& text) {
  if (Wnd* w = GetDlgItem(id)) w->SetWindowText(text);
}

UINT TemplateWnd::GetDlgItemText(int id, QString& text) const {
  Wnd* w = GetDlgItem(id);
  text = w ? w->GetWindowText() : QString();
  return static_cast<UINT>(text.size());
}

QString TemplateWnd::GetDlgItemText(int id) const {
  QString text;
  GetDlgItemText(id, text);
  return text;
}

// The same bits print differently by isSigned: 0xFFFFFFFF becomes "-1" when signed and
// "4294967295" when not.
void TemplateWnd::SetDlgItemInt(int id, UINT value, bool isSigned) {
  SetDlgItemText(id, isSigned ? QString::number(static_cast<int>(value)) : QString::number(value));
}

// Failure also returns 0, so a caller that must tell it from a real 0 has to pass translated. With
// isSigned a text of "-1" comes back as 4294967295, to be cast to int; without it a negative
// number is refused.
UINT TemplateWnd::GetDlgItemInt(int id, bool* translated, bool isSigned) const {
  const QByteArray text = GetDlgItemText(id).trimmed().toLatin1();
  const char* end = nullptr;
  const long long n = fw::strtoll(text.constData(), &end);
  const bool ok = !text.isEmpty() && end && *end == '\0' && (isSigned || n >= 0);
  if (translated) *translated = ok;
  return ok ? static_cast<UINT>(n) : 0;
}

void TemplateWnd::CheckDlgButton(int id, UINT check) {
  if (auto* b = dynamic_cast<Button*>(GetDlgItem(id))) b->SetCheck(static_cast<int>(check));
}

UINT TemplateWnd::IsDlgButtonChecked(int id) const {
  auto* b = dynamic_cast<Button*>(GetDlgItem(id));
  return b ? static_cast<UINT>(b->GetCheck()) : 0;
}

// Walks the numeric id range rather than the template's radio group, so the ids should be
// consecutive. Ids that are missing or are not buttons are passed over.
void TemplateWnd::CheckRadioButton(int first, int last, int check) {
  for (int id = first; id <= last; ++id)
    if (id != check) CheckDlgButton(id, BST_UNCHECKED);
  CheckDlgButton(check, BST_CHECKED);
}

int TemplateWnd::GetCheckedRadioButton(int first, int last) const {
  for (int id = first; id <= last; ++id)
    if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
  return 0;
}

bool TemplateWnd::EnableDlgItem(int id, bool enable) const {
  Wnd* w = GetDlgItem(id);
  return w ? w->EnableWindow(enable) : false;
}

void TemplateWnd::GotoDlgCtrl(Wnd* control) {
  if (!control) return;
  control->SetFocus();
  if (auto* edit = dynamic_cast<Edit*>(control)) edit->SetSel(0, -1);
}

LRESULT TemplateWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) {
  Wnd* w = GetDlgItem(id);
  return w ? w->SendMessage(message, wParam, lParam) : 0;
}

QWidget* TemplateWnd::CreateWidget(QWidget* parent, DWORD style) {
  if (style & WS_CHILD) return new WndWidget<QWidget>(this, parent);
  auto* dialog = new WndWidget<QDialog>(this, parent);
  dialog->setSizeGripEnabled(false);
  return dialog;
}

bool TemplateWnd::DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = k->key();
    // Shift is not excluded, so Shift+Enter counts as Enter, while Ctrl or Alt combinations go on
    // to the base handler.
    const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
      // The key is consumed here and base is not called, so QDialog's own handling of Enter and
      // Escape does not close the window behind the WM_COMMAND route.
      e->accept();
      HandleDialogKey(key);
      return true;
    }
  }
  return base(e);
}

void TemplateWnd::HandleDialogKey(int key) {
  if (key == Qt::Key_Escape) {
    Wnd* cancel = GetDlgItem(IDCANCEL);
    // Sent even when the template has no IDCANCEL control; the handle in lParam is then 0.
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), cancel ? static_cast<LPARAM>(cancel->GetSafeHwnd()) : 0);
    return;
  }
  // Enter: the focused push button, else the default push button, else IDOK.
  if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget())) {
    // The focused button counts only when this window is its direct parent, so a button in a
    // nested page or another window is not clicked from here.
    if (auto* b = dynamic_cast<Button*>(Wnd::FromWidget(focused)); b && b->GetParent() == this) {
      b->Click();
      return;
    }
  }
  for (Wnd* c : controls_) {
    // The Button cast is needed because the same low style bits mean other things on other kinds
    // of control. A disabled or hidden default button is skipped, and the search goes on to the
    // IDOK command.
    if (ButtonType(c->GetStyle()) == BS_DEFPUSHBUTTON && dynamic_cast<Button*>(c) && c->IsWindowEnabled() &&
        c->IsWindowVisible()) {
      static_cast<Button*>(c)->Click();
      return;
    }
  }
  Wnd* ok = GetDlgItem(IDOK);
  SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), ok ? static_cast<LPARAM>(ok->GetSafeHwnd()) : 0);
}

}  // namespace fw
