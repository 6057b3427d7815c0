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
  CheckableWidget(Wnd* wnd, QWidget* parent, bool autoCheck) : WndWidget<Base>(wnd, parent), m_auto(autoCheck) {}

 protected:
  void nextCheckState() override {
    if (m_auto) Base::nextCheckState();
  }
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }

 private:
  bool m_auto;
};

}  // namespace

QWidget* Button::CreateWidget(QWidget* parent, DWORD style) {
  const DWORD type = ButtonType(style);
  QAbstractButton* button = nullptr;
  switch (type) {
    case BS_GROUPBOX: {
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
      push->setAutoDefault(false);
      push->setDefault(type == BS_DEFPUSHBUTTON);
      button = push;
      break;
    }
  }
  button->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  QObject::connect(button, &QAbstractButton::clicked, button, [this] { NotifyParent(BN_CLICKED); });
  return button;
}

void Button::SetText(const QString& text) {
  m_text = text;
  QWidget* w = GetWidget();
  if (auto* box = qobject_cast<QGroupBox*>(w))
    box->setTitle(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(text);
}

QString Button::Text() const { return m_text; }

int Button::GetCheck() const {
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  if (!b || !b->isCheckable()) return BST_UNCHECKED;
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
    c->setCheckState(check == BST_CHECKED ? Qt::Checked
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

UINT Button::GetState() const {
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  if (!b) return 0;
  UINT state = static_cast<UINT>(GetCheck());
  if (b->isDown()) state |= 0x4;  // BST_PUSHED
  if (b->hasFocus()) state |= 0x8;  // BST_FOCUS
  return state;
}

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
  if (!sizes.isEmpty()) b->setIconSize(sizes.first());
}

void Button::SetIcon(int iconId) { SetIcon(LoadIcon(iconId)); }

void Button::Click() {
  if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) b->click();
}

void Button::OnPaint() {
  if (ButtonType(GetStyle()) != BS_OWNERDRAW) {
    Default();
    return;
  }
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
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
  const bool result = base(e);
  if (GetStyle() & BS_NOTIFY) NotifyFocusChange(e, BN_SETFOCUS, BN_KILLFOCUS);
  return result;
}

}  // namespace fw
