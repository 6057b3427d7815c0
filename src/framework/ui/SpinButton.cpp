/*
 * Two arrow buttons step a bounded position, which can be mirrored as text into a buddy control.
 * The range ends may come in either order: they are stored as given because their order decides
 * which way the up arrow counts, and are sorted just for clamping. A click runs through
 * ClickArrow, which asks the parent first, then moves, writes the buddy and reports the result.
 */
#include "framework/ui/SpinButton.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <QHBoxLayout>

namespace fw {

QWidget* SpinButton::CreateWidget(QWidget* parent, DWORD style) {
  auto* w = new WndWidget<QWidget>(this, parent);
  const bool horizontal = (style & UDS_HORZ) != 0;
  QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(w))
                                  : static_cast<QBoxLayout*>(new QVBoxLayout(w));
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* first = new QToolButton(w);
  auto* second = new QToolButton(w);
  first->setArrowType(horizontal ? Qt::LeftArrow : Qt::UpArrow);
  second->setArrowType(horizontal ? Qt::RightArrow : Qt::DownArrow);
  // Ignored size policies let the two buttons split whatever size the control gets. With
  // auto-repeat, holding an arrow down runs ClickArrow again and again.
  for (QToolButton* b : {first, second}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(b);
  }
  // Left and down arrows step towards the lower end.
  QObject::connect(first, &QToolButton::clicked, w, [this, horizontal] { ClickArrow(!horizontal); });
  QObject::connect(second, &QToolButton::clicked, w, [this, horizontal] { ClickArrow(horizontal); });
  w->setFocusPolicy(Qt::NoFocus);
  return w;
}

void SpinButton::SetRange32(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
  const int lo = qMin(lower, upper), hi = qMax(lower, upper);
  m_pos = qBound(lo, m_pos, hi);
}

int SpinButton::SetPos(int pos) {
  const int old = m_pos;
  const int lo = qMin(m_lower, m_upper), hi = qMax(m_lower, m_upper);
  m_pos = qBound(lo, pos, hi);
  writeBuddy();
  return old;
}

Wnd* SpinButton::SetBuddy(Wnd* buddy) {
  Wnd* old = GetBuddy();
  // The buddy is kept as a handle and looked up again at each use.
  m_buddy = buddy ? buddy->GetSafeHwnd() : 0;
  alignToBuddy();
  writeBuddy();
  return old;
}

Wnd* SpinButton::GetBuddy() const { return Wnd::FromHandle(m_buddy); }

void SpinButton::alignToBuddy() {
  Wnd* buddy = GetBuddy();
  QWidget* w = GetWidget();
  if (!buddy || !w || !buddy->GetWidget()) return;
  const DWORD style = GetStyle();
  if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
  const QRect b = buddy->GetWidget()->geometry();
  // At least one pixel is left to a buddy wider than one. With a buddy 100 wide at x 10 and arrows
  // 16 wide, UDS_ALIGNRIGHT gives a buddy of 84 and arrows at x 94.
  const int width = qMax(1, qMin(w->width() > 0 ? w->width() : 16, b.width() - 1));
  if (style & UDS_ALIGNRIGHT) {
    buddy->MoveWindow(b.x(), b.y(), b.width() - width, b.height());
    MoveWindow(b.x() + b.width() - width, b.y(), width, b.height());
  } else {
    buddy->MoveWindow(b.x() + width, b.y(), b.width() - width, b.height());
    MoveWindow(b.x(), b.y(), width, b.height());
  }
}

void SpinButton::writeBuddy() {
  if (!(GetStyle() & UDS_SETBUDDYINT)) return;
  if (Wnd* buddy = GetBuddy()) buddy->SetWindowText(QString::number(m_pos));
}

void SpinButton::ClickArrow(bool up) {
  NMUPDOWN nm;
  nm.hdr.code = UDN_DELTAPOS;
  nm.iPos = m_pos;
  const int towardsUpper = m_upper >= m_lower ? 1 : -1;
  nm.iDelta = up ? towardsUpper : -towardsUpper;
  const HWND self = GetSafeHwnd();
  if (NotifyParent(&nm.hdr) != 0) return;
  // The parent's handler may have destroyed this control, so the saved handle is checked before
  // any member is touched.
  if (Wnd::FromHandle(self) != this) return;
  const int lo = qMin(m_lower, m_upper), hi = qMax(m_lower, m_upper);
  // The delta is read back from the structure, so a change made by the handler counts.
  int pos = m_pos + nm.iDelta;
  // Wrapping lands on the opposite end whatever the overshoot: in 0 to 100, 100 plus 1 gives 0.
  if (pos < lo || pos > hi) pos = (GetStyle() & UDS_WRAP) ? (pos < lo ? hi : lo) : qBound(lo, pos, hi);
  m_pos = pos;
  writeBuddy();
  if (Wnd* parent = GetParent()) {
    const UINT msg = (GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    const HWND parentHwnd = parent->GetSafeHwnd();
    parent->SendMessage(msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<unsigned>(pos)), static_cast<LPARAM>(self));
    if (Wnd* p = Wnd::FromHandle(parentHwnd)) p->SendMessage(msg, MAKEWPARAM(SB_ENDSCROLL, static_cast<unsigned>(pos)), static_cast<LPARAM>(self));
  }
}

}  // namespace fw
