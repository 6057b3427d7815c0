/*
 * Keeps one rectangle per tab, computed from the image size, and works from those rectangles for
 * painting, hit testing and tooltips. Adding a tab or setting the image list lays the whole row
 * out again. A mouse press or a tooltip request is first turned into a tab index, with -1 for a
 * point outside the tabs, and the index then leads to the activation or the text. Tooltip requests
 * arrive through an event filter that OnCreate puts on the strip's widget.
 */
#include "framework/ui/PictureTabCtrl.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

#include "framework/ui/DC.h"

namespace fw {

void PictureTabCtrl::SetImageList(const ImageList& images) {
  images_ = images;
  RecalcLayout();
}

int PictureTabCtrl::AddTab(const QString& label, int image, bool detachable) {
  // The rectangle starts empty and is set by the layout below, which also resets rectangles a
  // derived strip has changed. The active tab stays as it was, so the first tab added is not
  // activated by itself.
  tabs_.push_back(Tab{label, image, detachable, RECT{}});
  RecalcLayout();
  return GetTabsNum() - 1;
}

void PictureTabCtrl::RemoveAllTabs() {
  tabs_.clear();
  // Without this the old index would point past the end, or at an unrelated tab added later.
  active_ = -1;
  Invalidate(true);
}

bool PictureTabCtrl::SetTabIcon(int tab, int image) {
  if (tab < 0 || tab >= GetTabsNum()) return false;
  tabs_[static_cast<size_t>(tab)].image = image;
  Invalidate(false);
  return true;
}

int PictureTabCtrl::GetTabIcon(int tab) const {
  return tab >= 0 && tab < GetTabsNum() ? tabs_[static_cast<size_t>(tab)].image : -1;
}

QString PictureTabCtrl::GetTabLabel(int tab) const {
  return tab >= 0 && tab < GetTabsNum() ? tabs_[static_cast<size_t>(tab)].label : QString();
}

bool PictureTabCtrl::IsTabDetachable(int tab) const {
  return tab >= 0 && tab < GetTabsNum() && tabs_[static_cast<size_t>(tab)].detachable;
}

bool PictureTabCtrl::SetActiveTab(int tab) {
  if (tab < 0 || tab >= GetTabsNum()) return false;
  active_ = tab;
  Invalidate(false);
  return true;
}

int PictureTabCtrl::GetTabsHeight() const { return images_.GetIconSize().cy + 2 * kTabPadding; }

void PictureTabCtrl::RecalcLayout() {
  // With 16-pixel images a tab is 16 + 2 * 6 = 28 wide, so the first spans x 2 to 30 and the
  // second 30 to 58.
  const int w = images_.GetIconSize().cx + 2 * kTabPadding;
  const int h = GetTabsHeight();
  int x = 2;
  for (Tab& t : tabs_) {
    t.rect = RECT{x, 0, x + w, h};
    x += w;
  }
  Invalidate(true);
}

// Where changed rectangles overlap, the lower index wins, which agrees with the inactive tabs
// being painted from last to first.
int PictureTabCtrl::GetTabFromPoint(POINT point) const {
  for (int i = 0; i < GetTabsNum(); ++i)
    if (PtInRect(tabs_[static_cast<size_t>(i)].rect, point)) return i;
  return -1;
}

bool PictureTabCtrl::GetTabRect(int tab, RECT* rect) const {
  if (!rect || tab < 0 || tab >= GetTabsNum()) return false;
  *rect = tabs_[static_cast<size_t>(tab)].rect;
  return true;
}

QString PictureTabCtrl::GetTabToolTip(int tab) const {
  if (tab < 0 || tab >= GetTabsNum()) return QString();
  // With custom tips on but no source set, the tip is empty; the label is not used as a fallback.
  if (customTips_) return tipSource_ ? tipSource_(tab) : QString();
  return tabs_[static_cast<size_t>(tab)].label;
}

void PictureTabCtrl::FillTabsArea(DC* dc, const RECT& area) { dc->FillSolidRect(area, GetSysColor(COLOR_BTNFACE)); }

void PictureTabCtrl::DrawTabFace(DC* dc, int tab, bool active) {
  const Tab& t = tabs_[static_cast<size_t>(tab)];
  RECT r = t.rect;
  // An inactive tab starts two pixels lower so that the active one stands out. Only the local copy
  // changes, not the stored rectangle.
  if (!active) r.top += 2;
  dc->FillSolidRect(r, active ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
  RECT edge = r;
  dc->DrawEdge(&edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
  const SIZE size = images_.GetIconSize();
  const POINT at{r.left + (Width(r) - size.cx) / 2, r.top + (Height(r) - size.cy) / 2};
  // AddTab and SetTabIcon store the index unchecked, so one outside the image list is caught here
  // and the tab keeps a bare face.
  if (t.image >= 0 && t.image < images_.GetImageCount()) images_.Draw(dc, t.image, at);
}

void PictureTabCtrl::Draw3DTab(DC* dc, int tab, bool active) { DrawTabFace(dc, tab, active); }

void PictureTabCtrl::OnPaint() {
  PaintDC dc(this);
  // Kept so that an overriding Draw3DTab can read the clip through PaintClip.
  paintClip_ = dc.m_rcPaint;
  RECT client;
  GetClientRect(&client);
  FillTabsArea(&dc, RECT{client.left, client.top, client.right, std::min(client.bottom, GetTabsHeight())});
  for (int i = GetTabsNum() - 1; i >= 0; --i)
    if (i != active_) Draw3DTab(&dc, i, false);
  if (active_ >= 0 && active_ < GetTabsNum()) Draw3DTab(&dc, active_, true);
}

void PictureTabCtrl::OnLButtonDown(UINT, POINT point) {
  const int tab = GetTabFromPoint(point);
  if (tab >= 0) SetActiveTab(tab);
}

// The strip's tooltip requests, watched on its widget.
class PictureTabTips : public QObject {
 public:
  PictureTabTips(PictureTabCtrl* tabs, QWidget* widget) : QObject(widget), tabs_(tabs) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::ToolTip) return false;
    auto* help = static_cast<QHelpEvent*>(e);
    tabs_->showTip(help->pos(), help->globalPos());
    // Returning true ends the event here, so the widget's own tooltip handling does not run.
    return true;
  }

 private:
  PictureTabCtrl* tabs_;
};

int PictureTabCtrl::OnCreate() {
  // The widget is the filter's QObject parent and deletes it.
  if (QWidget* w = GetWidget()) w->installEventFilter(new PictureTabTips(this, w));
  return Wnd::OnCreate();
}

void PictureTabCtrl::showTip(QPoint local, QPoint global) {
  shownTip_ = GetTabToolTip(GetTabFromPoint(POINT{local.x(), local.y()}));
  if (shownTip_.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(global, shownTip_, GetWidget());
}

}  // namespace fw
