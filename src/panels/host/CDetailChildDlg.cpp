/*
 * Scrolls a stack of panels inside one page. UpdateLayout asks the host for the height of the
 * stack, OnPageSized turns it into a scroll range and steps, and bar, wheel and scroll messages
 * end in a new scrollPos_. A new position then takes effect in two steps: restack has the host
 * move the panels, and updateBar copies the position to the Qt bar. Without a host from SetMain
 * the stack counts as empty.
 */
#include "panels/host/CDetailChildDlg.h"

#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include "framework/Messages.h"
#include "panels/base/PanelHost.h"

CDetailChildDlg::CDetailChildDlg(int templateId, int place) : fw::Dialog(templateId, nullptr), place_(place) {}

CDetailChildDlg::~CDetailChildDlg() = default;

int CDetailChildDlg::WheelLines() { return 3; }

bool CDetailChildDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  SetBackgroundColor(kBackColor);
  if (QWidget* w = GetWidget()) {
    bar_ = new QScrollBar(Qt::Vertical, w);
    bar_->setObjectName(QStringLiteral("pageScrollBar"));
    QObject::connect(bar_, &QScrollBar::valueChanged, bar_, [this](int value) {
      // setRange and setValue in updateBar can emit valueChanged themselves; the flag keeps that
      // signal from starting a second scroll in the middle of the update.
      if (!inBarUpdate_) ScrollTo(value);
    });
  }
  GetClientRect(&content_);
  contentHeight_ = content_.bottom - content_.top;
  OnPageSized(content_);
  return true;
}

void CDetailChildDlg::OnSize(fw::UINT type, int cx, int cy) {
  fw::Dialog::OnSize(type, cx, cy);
  updateBar();
}

// After a layout totalHeight_ is the client height plus the stack, so the limit equals the stack:
// a client of 400 and a stack of 1000 give 1400 - 400 = 1000.
int CDetailChildDlg::ScrollLimit() const {
  fw::RECT client;
  GetClientRect(&client);
  return std::max(0, totalHeight_ - (client.bottom - client.top));
}

void CDetailChildDlg::restack() {
  if (host_) host_->DisplayDialog(place_, false);
}

void CDetailChildDlg::updateBar() {
  if (!bar_) return;
  fw::RECT client;
  GetClientRect(&client);
  const int height = client.bottom - client.top;
  inBarUpdate_ = true;
  bar_->setGeometry(client.right - kScrollBarWidth, 0, kScrollBarWidth, height);
  bar_->setRange(0, ScrollLimit());
  bar_->setPageStep(std::max(1, height));
  bar_->setSingleStep(std::max(1, lineStep_));
  bar_->setValue(scrollPos_);
  bar_->setVisible(ScrollLimit() > 0);
  bar_->raise();
  inBarUpdate_ = false;
}

void CDetailChildDlg::UpdateLayout(fw::WPARAM, int keepPosition) {
  const int saved = scrollPos_;
  // Cleared so that OnPageSized starts from the top; the saved position returns through ScrollTo,
  // which clamps it if the stack has become shorter.
  scrollPos_ = 0;
  const int total = host_ ? host_->DisplayDialog(place_, true) : 0;
  fw::RECT content;
  GetClientRect(&content);
  content.bottom += total;
  if (total == 0) content.top = content.bottom = 0;
  content_ = content;
  contentHeight_ = content.bottom - content.top;
  OnPageSized(content_);
  if (keepPosition == 1) ScrollTo(saved);
}

void CDetailChildDlg::OnPageSized(const fw::RECT& content) {
  fw::RECT client;
  GetClientRect(&client);
  const int clientHeight = client.bottom - client.top;
  if (clientHeight == 0) return;
  const int remembered = scrollPos_;
  totalHeight_ = content.bottom - content.top;
  // A total of 1400 gives a page step of 140 and a line step of 14.
  pageStep_ = totalHeight_ / 10;
  lineStep_ = pageStep_ / 10;
  scrollPos_ = totalHeight_ > clientHeight ? std::min(remembered, ScrollLimit()) : 0;
  restack();
  updateBar();
  Invalidate(true);
}

void CDetailChildDlg::ScrollTo(int position) {
  // A negative position means stay at the present one.
  if (position < 0) position = scrollPos_;
  position = std::clamp(position, 0, ScrollLimit());
  if (position == scrollPos_) {
    updateBar();
    return;
  }
  scrollPos_ = position;
  restack();
  updateBar();
}

bool CDetailChildDlg::OnScrollBy(int, int dy, bool doScroll) {
  // The result tells whether the position would change, so a call with doScroll false is a pure
  // test. The horizontal distance is ignored.
  const int target = std::clamp(scrollPos_ + dy, 0, ScrollLimit());
  if (target == scrollPos_) return false;
  if (doScroll) {
    scrollPos_ = target;
    restack();
    updateBar();
  }
  return true;
}

bool CDetailChildDlg::OnScroll(fw::UINT code, fw::UINT position, bool doScroll) {
  const fw::UINT vertical = (code >> 8) & 0xFF;
  int y = scrollPos_;
  switch (vertical) {
    case 0: y -= lineStep_; break;
    case 1: y += lineStep_; break;
    case 2: y -= pageStep_; break;
    case 3: y += pageStep_; break;
    case 5: y = static_cast<int>(position); break;
    case 6: y = 0; break;
    case 7: y = ScrollLimit(); break;
    default: break;
  }
  const bool moved = OnScrollBy(0, y - scrollPos_, doScroll);
  if (moved && doScroll) UpdateWindow();
  return moved;
}

bool CDetailChildDlg::OnMouseWheel(fw::UINT, short delta, fw::POINT) {
  if (ScrollLimit() <= 0) return true;
  // One notch (120) counts 3 lines and moves one line step; two notches count 6 and move two. A
  // delta below 120 still moves one step.
  const int lines = WheelLines() * (std::abs(delta) / 120);
  const int steps = lines < 6 ? 1 : lines / 3;
  OnScrollBy(0, (delta > 0 ? -1 : 1) * steps * lineStep_);
  UpdateWindow();
  // Panels that draw their own lists repaint after a scroll.
  if (host_) host_->RepaintOwnDrawnPanels();
  return true;
}

fw::LRESULT CDetailChildDlg::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_PANEL_RELAYOUT: UpdateLayout(wParam, lParam == 1 ? 1 : 0); return 1;
    case fw::WM_RELAYOUT:
      // Unlike UpdateLayout this keeps scrollPos_ and lets OnPageSized trim it. A page last
      // measured as empty stays untouched until WM_PANEL_RELAYOUT measures it again.
      if (contentHeight_ != 0) {
        const int total = host_ ? host_->DisplayDialog(place_, false) : 0;
        fw::RECT content;
        GetClientRect(&content);
        content.bottom += total;
        if (total == 0) content.top = content.bottom = 0;
        content_ = content;
        contentHeight_ = content.bottom - content.top;
        OnPageSized(content_);
      }
      return 1;
    case fw::WM_PANEL_SCROLL_TO:
    case fw::WM_PANEL_SCROLL_BACK: ScrollTo(static_cast<int>(lParam)); return 1;
    default: return fw::Dialog::WindowProc(message, wParam, lParam);
  }
}
