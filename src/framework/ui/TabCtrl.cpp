/*
 * A Qt tab bar over a frame, with a list of page windows matched to the tabs by index, makes up
 * the control. A choice by mouse, arrow key or SetCurFocus goes through userSelect, which lets the
 * parent refuse and then tells it of the change; SetCurSel and the insert and delete calls send no
 * notification. While these calls change the bar they raise silent_, so that its currentChanged
 * signal does not switch pages before pages_ is in step, and they update the pages themselves
 * afterwards.
 */
#include "framework/ui/TabCtrl.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

#include "framework/ui/DC.h"

#include <algorithm>

namespace fw {
namespace {

// The frame around the display area.
constexpr int kBorder = 2;

}  // namespace

// The row of tabs. Owner-drawn, it draws the tab shapes and lets the control
// draw each tab's inside; otherwise it is Qt's own.
class TabBar : public QTabBar {
 public:
  TabBar(TabCtrl* tab, QWidget* parent) : QTabBar(parent), tab_(tab) {}

 protected:
  // Owner drawing takes two passes: the style draws the empty tab shapes, then DrawItem fills a
  // transparent picture that is laid over them.
  void paintEvent(QPaintEvent* e) override {
    if (!(tab_->GetStyle() & TCS_OWNERDRAWFIXED)) {
      QTabBar::paintEvent(e);
      return;
    }
    QStylePainter shapes(this);
    for (int i = 0; i < count(); ++i) {
      QStyleOptionTab option;
      initStyleOption(&option, i);
      option.text.clear();
      option.icon = QIcon();
      shapes.drawControl(QStyle::CE_TabBarTabShape, option);
    }
    // This painter must end before another one is opened on the same widget below.
    shapes.end();
    Bitmap bitmap;
    bitmap.CreateBitmap(std::max(1, width()), std::max(1, height()));
    bitmap.image().fill(Qt::transparent);
    // The picture needs an alpha channel, so that pixels DrawItem leaves alone let the tab shapes
    // show through.
    bitmap.image() = bitmap.image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    bitmap.image().fill(Qt::transparent);
    {
      DC dc;
      dc.CreateCompatibleDC(nullptr);
      dc.SelectObject(&bitmap);
      for (int i = 0; i < count(); ++i) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_TAB;
        item.CtlID = static_cast<UINT>(tab_->GetDlgCtrlID());
        item.itemID = static_cast<UINT>(i);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = i == currentIndex() ? ODS_SELECTED : 0u;
        if (!tab_->IsWindowEnabled()) item.itemState |= ODS_DISABLED;
        item.hwndItem = tab_->GetSafeHwnd();
        item.pDC = &dc;
        // The bar lies at the top left of the control: its coordinates are the control's.
        item.rcItem = FromQRect(tabRect(i).translated(pos()));
        // DrawItem works in control coordinates while the picture starts at the bar's corner, so
        // the origin is shifted back by the bar's position. Were the bar at x 4, a tab at x 10 in
        // it would have rcItem.left 14 and still land at picture x 10.
        dc.SetViewportOrg(-pos().x(), -pos().y());
        tab_->DrawItem(&item);
      }
      dc.DeleteDC();
    }
    QPainter p(this);
    p.drawImage(0, 0, bitmap.image());
  }

 private:
  TabCtrl* tab_;
};

// The tab control's widget: a tab bar over a frame; pages are children of
// the widget itself, placed over the frame.
class TabWidget : public WndWidget<QWidget> {
 public:
  TabWidget(TabCtrl* tab, QWidget* parent) : WndWidget<QWidget>(tab, parent), tab_(tab) {
    frame_ = new QFrame(this);
    frame_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    bar_ = new TabBar(tab, this);
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    bar_->setFocusPolicy(Qt::StrongFocus);
    frame_->lower();
    // Qt changes the current tab on a press before telling anyone: the
    // control decides first (TCN_SELCHANGING) by taking the press itself.
    bar_->installEventFilter(&filter_);
    filter_.tab = tab_;
    filter_.bar = bar_;
    // This catches changes Qt makes to the current tab outside the control's own calls.
    QObject::connect(bar_, &QTabBar::currentChanged, bar_, [this](int) {
      if (!tab_->silent_) tab_->showSelectedPage();
    });
  }

  QTabBar* bar() const { return bar_; }
  int barHeight() const { return bar_->sizeHint().height(); }
  void relayout() {
    bar_->setGeometry(0, 0, width(), barHeight());
    // The frame starts one pixel up, under the bar's lower edge. In a control 100 high with a bar
    // of 24 it lies at y 23 and is 77 high.
    frame_->setGeometry(0, barHeight() - 1, width(), height() - barHeight() + 1);
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    relayout();
  }

 private:
  struct Filter : public QObject {
    TabCtrl* tab = nullptr;
    QTabBar* bar = nullptr;
    // Returning true keeps an event from the bar. Presses, releases, double clicks and the wheel
    // are held back so that Qt cannot change the tab without the parent being asked.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton) return true;
        // The press is taken here, so the control takes the focus itself,
        // before the parent hears of the new selection.
        if (bar->isEnabled()) bar->setFocus(Qt::MouseFocusReason);
        const int index = bar->tabAt(m->position().toPoint());
        // A press on the current tab or beside the tabs moves the focus but selects nothing.
        if (index >= 0 && index != bar->currentIndex()) tab->userSelect(index);
        return true;
      }
      if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonDblClick) return true;
      if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int cur = bar->currentIndex();
        // An arrow key steps to the neighbouring tab; at either end it falls through to the bar's
        // own handling.
        if (k->key() == Qt::Key_Left && cur > 0) tab->userSelect(cur - 1);
        else if (k->key() == Qt::Key_Right && cur + 1 < bar->count()) tab->userSelect(cur + 1);
        else return false;
        return true;
      }
      if (e->type() == QEvent::Wheel) return true;
      return false;
    }
  };
  TabCtrl* tab_;
  QTabBar* bar_ = nullptr;
  QFrame* frame_ = nullptr;
  Filter filter_;
};

TabCtrl::TabCtrl() = default;
TabCtrl::~TabCtrl() = default;

QWidget* TabCtrl::CreateWidget(QWidget* parent, DWORD) { return new TabWidget(this, parent); }

QWidget* TabCtrl::ContainerWidget() const { return GetWidget(); }

// Gives null while there is no widget, which the callers turn into their failure answers.
static QTabBar* barOf(const Wnd* w) {
  auto* t = dynamic_cast<TabWidget*>(w->GetWidget());
  return t ? t->bar() : nullptr;
}

// The bar's height follows its tabs: the first tab gives an empty bar its
// row, the last one takes it away.
static void relayoutOf(const Wnd* w) {
  if (auto* t = dynamic_cast<TabWidget*>(w->GetWidget())) t->relayout();
}

int TabCtrl::InsertItem(int index, const QString& text) {
  QTabBar* bar = barOf(this);
  if (!bar) return -1;
  ++silent_;
  index = bar->insertTab(std::clamp(index, 0, bar->count()), text);
  --silent_;
  // pages_ may be shorter than the row of tabs, as SetPage grows it on demand. Inserting at 1
  // turns pages A, B into A, null, B; an index past the end needs no entry, since GetPage answers
  // null there.
  if (static_cast<size_t>(index) <= pages_.size()) pages_.insert(pages_.begin() + index, nullptr);
  relayoutOf(this);
  showSelectedPage();
  return index;
}

bool TabCtrl::DeleteItem(int index) {
  QTabBar* bar = barOf(this);
  if (!bar || index < 0 || index >= bar->count()) return false;
  ++silent_;
  bar->removeTab(index);
  // Removing the current tab makes Qt pick another one; its page is shown after the erase below
  // has moved the later pages down.
  --silent_;
  if (static_cast<size_t>(index) < pages_.size()) pages_.erase(pages_.begin() + index);
  relayoutOf(this);
  showSelectedPage();
  return true;
}

bool TabCtrl::DeleteAllItems() {
  QTabBar* bar = barOf(this);
  if (!bar) return false;
  ++silent_;
  while (bar->count()) bar->removeTab(0);
  --silent_;
  relayoutOf(this);
  // Pages stay children of the control; without a tab none is shown.
  for (Wnd* page : pages_)
    if (page && page->GetWidget()) page->ShowWindow(SW_HIDE);
  pages_.clear();
  return true;
}

int TabCtrl::GetItemCount() const {
  QTabBar* bar = barOf(this);
  return bar ? bar->count() : 0;
}

QString TabCtrl::GetItemText(int index) const {
  QTabBar* bar = barOf(this);
  return bar ? bar->tabText(index) : QString();
}

bool TabCtrl::SetItemText(int index, const QString& text) {
  QTabBar* bar = barOf(this);
  if (!bar || index < 0 || index >= bar->count()) return false;
  bar->setTabText(index, text);
  return true;
}

int TabCtrl::GetCurSel() const {
  QTabBar* bar = barOf(this);
  return bar ? bar->currentIndex() : -1;
}

int TabCtrl::SetCurSel(int index) {
  QTabBar* bar = barOf(this);
  if (!bar || index < 0 || index >= bar->count()) return -1;
  const int old = bar->currentIndex();
  ++silent_;
  bar->setCurrentIndex(index);
  --silent_;
  showSelectedPage();
  return old;
}

void TabCtrl::SetCurFocus(int index) {
  // Unlike SetCurSel this acts as a user's choice, so the parent is notified and may refuse.
  if (index >= 0 && index < GetItemCount() && index != GetCurSel()) userSelect(index);
}

bool TabCtrl::GetItemRect(int index, RECT* rect) const {
  QTabBar* bar = barOf(this);
  if (!bar || !rect || index < 0 || index >= bar->count()) return false;
  *rect = FromQRect(bar->tabRect(index).translated(bar->pos()));
  return true;
}

// Turns the control's area into the display area, or back when larger is true. With a bar of 24,
// top is 26 and a client area of 0, 0, 200, 100 becomes 2, 26, 198, 98.
void TabCtrl::AdjustRect(bool larger, RECT* rect) const {
  if (!rect) return;
  auto* t = dynamic_cast<TabWidget*>(GetWidget());
  const int top = (t ? t->barHeight() : 24) + kBorder;
  if (larger) {
    rect->left -= kBorder;
    rect->right += kBorder;
    rect->top -= top;
    rect->bottom += kBorder;
  } else {
    rect->left += kBorder;
    rect->right -= kBorder;
    rect->top += top;
    rect->bottom -= kBorder;
  }
}

void TabCtrl::SetPage(int index, Wnd* page) {
  if (index < 0) return;
  // A page may be set before its tab exists; the gap is filled with nulls.
  if (static_cast<size_t>(index) >= pages_.size()) pages_.resize(static_cast<size_t>(index) + 1, nullptr);
  pages_[static_cast<size_t>(index)] = page;
  if (page && page->GetWidget()) {
    RECT area;
    GetClientRect(&area);
    AdjustRect(false, &area);
    // The page is moved to the corner of the display area but keeps its own size.
    page->SetWindowPos(nullptr, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  showSelectedPage();
}

Wnd* TabCtrl::GetPage(int index) const {
  return index >= 0 && static_cast<size_t>(index) < pages_.size() ? pages_[static_cast<size_t>(index)] : nullptr;
}

// Without a selection GetCurSel gives -1, which matches no index, so all pages in the list are
// hidden.
void TabCtrl::showSelectedPage() {
  const int sel = GetCurSel();
  for (size_t i = 0; i < pages_.size(); ++i) {
    Wnd* page = pages_[i];
    if (page && page->GetWidget()) page->ShowWindow(static_cast<int>(i) == sel ? SW_SHOW : SW_HIDE);
  }
}

// TCN_SELCHANGING goes out while the old tab is still current, and a non-zero answer keeps it. The
// handler may destroy the control or remove tabs, so the handle and then the index are checked
// again. The new page is already shown when TCN_SELCHANGE is sent, and nothing is touched after
// it.
void TabCtrl::userSelect(int index) {
  const HWND self = GetSafeHwnd();
  NMHDR changing;
  changing.code = TCN_SELCHANGING;
  if (NotifyParent(&changing) != 0) return;
  if (!FromHandle(self)) return;
  QTabBar* bar = barOf(this);
  if (!bar || index < 0 || index >= bar->count()) return;
  ++silent_;
  bar->setCurrentIndex(index);
  --silent_;
  showSelectedPage();
  NMHDR changed;
  changed.code = TCN_SELCHANGE;
  NotifyParent(&changed);
}

}  // namespace fw
