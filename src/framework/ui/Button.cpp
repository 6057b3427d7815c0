/*
 * Builds the Qt widget for a Win32 button style and translates between the two models. The type
 * bits of the style choose the widget in CreateWidget; later calls reach it through GetWidget()
 * and a cast, and the check and icon methods leave a missing widget or a group box alone. On a
 * click Qt runs nextCheckState() first, where the auto styles change their state, and emits
 * clicked afterwards, which becomes BN_CLICKED, so the handler reads the new state. Setting a
 * check from code does not emit that signal.
 */
#include "framework/ui/Button.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "framework/ui/DC.h"
#include "framework/ui/Images.h"

namespace fw {
namespace {

// A button that changes its own check state only when it is an auto style,
// and takes clicks anywhere in its rectangle (not only on its text).
template <class Base>
class CheckableWidget : public WndWidget<Base> {
 public:
  CheckableWidget(Wnd* wnd, QWidget* parent, bool autoCheck) : WndWidget<Base>(wnd, parent), autoCheck_(autoCheck) {}

 protected:
  // Qt calls this during a click, before it emits clicked. Without an auto style the mark stays as
  // it was and the BN_CLICKED handler decides about it.
  void nextCheckState() override {
    if (autoCheck_) Base::nextCheckState();
  }
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }

 private:
  // Fixed when the widget is created; a later SetButtonStyle() does not change it.
  bool autoCheck_;
};

// A check box or radio button drawn as a push button (BS_PUSHLIKE): it
// stays pushed while checked. An auto radio that no dialog group holds
// (made at run time) forms one group with the other loose auto radios of
// its parent: a click checks it and clears them, and never unchecks it.
class PushLikeWidget : public WndWidget<QPushButton> {
 public:
  PushLikeWidget(Wnd* wnd, QWidget* parent, bool autoCheck, bool radio)
      : WndWidget<QPushButton>(wnd, parent), autoCheck_(autoCheck), radio_(radio) {}

 protected:
  void nextCheckState() override {
    if (!autoCheck_) return;
    // A check box just toggles, and inside a QButtonGroup the group does the excluding. Only a
    // loose radio button needs the clearing below.
    if (!radio_ || group()) {
      QPushButton::nextCheckState();
      return;
    }
    // Setting instead of toggling is what keeps a checked radio button checked on a second click.
    setChecked(true);
    if (!parentWidget()) return;
    const auto siblings = parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
    for (QAbstractButton* other : siblings) {
      // Buttons held by a group are left to that group. For the rest the style decides, not the
      // widget class, so a loose auto radio with the ordinary round look is cleared too.
      if (other == this || other->group()) continue;
      auto* button = dynamic_cast<Button*>(Wnd::FromWidget(other));
      if (button && ButtonType(button->GetStyle()) == BS_AUTORADIOBUTTON) other->setChecked(false);
    }
  }
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  bool autoCheck_;
  bool radio_;
};

}  // namespace

QWidget* Button::CreateWidget(QWidget* parent, DWORD style) {
  const DWORD type = ButtonType(style);
  QAbstractButton* button = nullptr;
  const bool checkType = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || IsRadioStyle(style);
  if ((style & BS_PUSHLIKE) && checkType) {
    auto* push =
        new PushLikeWidget(this, parent, type == BS_AUTOCHECKBOX || type == BS_AUTORADIOBUTTON, IsRadioStyle(style));
    // A QPushButton is not checkable by default, and GetCheck() and SetCheck() pass over a button
    // that is not.
    push->setCheckable(true);
    push->setAutoDefault(false);
    button = push;
  }
  if (!button) switch (type) {
      case BS_GROUPBOX: {
        // A group box is no QAbstractButton, so it returns here, before the focus policy and the
        // click connection that the other kinds share.
        auto* box = new WndWidget<QGroupBox>(this, parent);
        box->setFocusPolicy(Qt::NoFocus);
        return box;
      }
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE: {
        auto* check = new CheckableWidget<QCheckBox>(this, parent, type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE);
        check->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        button = check;
        break;
      }
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: {
        auto* radio = new CheckableWidget<QRadioButton>(this, parent, type == BS_AUTORADIOBUTTON);
        radio->setAutoExclusive(false);  // groups are the dialog's (QButtonGroup)
        button = radio;
        break;
      }
      default: {
        auto* push = new WndWidget<QPushButton>(this, parent);
        // With auto-default on, a push button in a QDialog would become the default button
        // whenever it got the focus. Only the style may choose the default here.
        push->setAutoDefault(false);
        push->setDefault(type == BS_DEFPUSHBUTTON);
        button = push;
        break;
      }
    }
  // Without WS_TABSTOP the Tab key skips the button, but a mouse click still gives it the focus.
  button->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  QObject::connect(button, &QAbstractButton::clicked, button, [this] { NotifyParent(BN_CLICKED); });
  return button;
}

// Keeps its own copy because Text() answers from it, whatever kind of widget shows the text or if
// there is none.
void Button::SetText(const QString& text) {
  text_ = text;
  QWidget* w = GetWidget();
  if (auto* box = qobject_cast<QGroupBox*>(w))
    box->setTitle(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(text);
}

QString Button::Text() const { return text_; }

int Button::GetCheck() const {
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  if (!b || !b->isCheckable()) return BST_UNCHECKED;
  // A check box is asked for its three-way state, since isChecked() is also true for a partially
  // checked one.
  if (auto* c = qobject_cast<QCheckBox*>(b)) {
    switch (c->checkState()) {
      case Qt::Checked: return BST_CHECKED;
      case Qt::PartiallyChecked: return BST_INDETERMINATE;
      default: return BST_UNCHECKED;
    }
  }
  return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void Button::SetCheck(int check) {
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  if (!b) return;
  if (auto* c = qobject_cast<QCheckBox*>(b)) {
    // Qt turns a box into a three-state one when it is set to partially checked, so a two-state
    // box given BST_INDETERMINATE is unchecked instead.
    c->setCheckState(check == BST_CHECKED                            ? Qt::Checked
                     : check == BST_INDETERMINATE && c->isTristate() ? Qt::PartiallyChecked
                                                                     : Qt::Unchecked);
    return;
  }
  if (!b->isCheckable()) return;
  QButtonGroup* group = b->group();
  const bool exclusive = group && group->exclusive();
  // An exclusive group never lets its checked button go; the program may.
  if (exclusive && check == BST_UNCHECKED) group->setExclusive(false);
  b->setChecked(check == BST_CHECKED);
  if (exclusive && check == BST_UNCHECKED) group->setExclusive(true);
}

void Button::SetState(bool highlight) {
  if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) b->setDown(highlight);
}

// Combines the check value with the pushed and focus bits: a checked button (1) that is held down
// and has the focus gives 1 + 4 + 8 = 0xD.
UINT Button::GetState() const {
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  if (!b) return 0;
  UINT state = static_cast<UINT>(GetCheck());
  if (b->isDown()) state |= 0x4;    // BST_PUSHED
  if (b->hasFocus()) state |= 0x8;  // BST_FOCUS
  return state;
}

// Replaces only the type bits. The widget made by CreateWidget stays, while OnPaint() reads the
// current style and so follows a change to or from BS_OWNERDRAW.
void Button::SetButtonStyle(UINT style, bool redraw) {
  ModifyStyle(BS_TYPEMASK, style & BS_TYPEMASK);
  if (auto* push = qobject_cast<QPushButton*>(GetWidget())) push->setDefault(ButtonType(style) == BS_DEFPUSHBUTTON);
  if (redraw && GetWidget()) GetWidget()->update();
}

void Button::SetIcon(const QIcon& icon) {
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  if (!b) return;
  b->setIcon(icon);
  const QList<QSize> sizes = icon.availableSizes();
  // The icon is shown at its own first size rather than the style's default; an icon that reports
  // no sizes leaves the button's icon size alone.
  if (!sizes.isEmpty()) b->setIconSize(sizes.first());
}

void Button::SetIcon(int iconId) { SetIcon(LoadIcon(iconId)); }

void Button::SetIcons(const QImage& normal, const QImage& checked) {
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  if (!b) return;
  QIcon icon;
  // Off is the picture while unchecked, On the one while checked.
  if (!normal.isNull()) icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal, QIcon::Off);
  if (!checked.isNull()) icon.addPixmap(QPixmap::fromImage(checked), QIcon::Normal, QIcon::On);
  b->setIcon(icon);
  // A button has one icon size for both states: that of the normal picture, or of the checked one
  // when there is no normal picture.
  const QImage& sized = normal.isNull() ? checked : normal;
  if (!sized.isNull()) b->setIconSize(sized.size());
  normalIcon_ = normal;
  checkedIcon_ = checked;
}

void Button::SetIcons(int normalId, int checkedId, int width, int height) {
  SetIcons(LoadIconImage(normalId, width, height), LoadIconImage(checkedId, width, height));
}

// An indeterminate button counts as not checked here. The image is null when none was set for the
// state.
QImage Button::CurrentIcon() const { return GetCheck() == BST_CHECKED ? checkedIcon_ : normalIcon_; }

// Goes through Qt's own click, so nextCheckState() and BN_CLICKED follow as for the mouse; a
// disabled button ignores it.
void Button::Click() {
  if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) b->click();
}

void Button::OnPaint() {
  if (ButtonType(GetStyle()) != BS_OWNERDRAW) {
    Default();
    return;
  }
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  // The item points to this local DC, so DrawItem() must not keep the pointer after it returns.
  PaintDC dc(this);
  DRAWITEMSTRUCT item;
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID());
  item.itemAction = ODA_DRAWENTIRE;
  if (b && b->isDown()) item.itemState |= ODS_SELECTED;
  if (b && b->hasFocus()) item.itemState |= ODS_FOCUS;
  if (!IsWindowEnabled()) item.itemState |= ODS_DISABLED;
  if (GetCheck() == BST_CHECKED) item.itemState |= ODS_CHECKED;
  item.hwndItem = GetSafeHwnd();
  item.pDC = &dc;
  GetClientRect(&item.rcItem);
  DrawItem(&item);
}

bool Button::DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) {
  // Qt handles the event first, so a focus handler finds the button already updated.
  const bool result = base(e);
  if (GetStyle() & BS_NOTIFY) NotifyFocusChange(e, BN_SETFOCUS, BN_KILLFOCUS);
  return result;
}

}  // namespace fw
