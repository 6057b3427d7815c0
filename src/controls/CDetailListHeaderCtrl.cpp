/*
 * Replaces the painting of a column header and leaves its input handling alone. There are two
 * routes, both ending in DrawTitle: an event filter on the header's own widget consumes paint
 * events and draws all titles, while a report list is given a callback that draws one title per
 * call.
 */
#include "controls/CDetailListHeaderCtrl.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>

#include "framework/UiConstants.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/ThemedDraw.h"

namespace {

// Takes over the header widget's painting; its input stays untouched.
class HeaderPainter : public QObject {
 public:
  HeaderPainter(CDetailListHeaderCtrl* header, QObject* parent) : QObject(parent), header_(header) {}

  // Returning true for the paint event stops the widget's standard painting from running
  // afterwards; other events pass through untouched.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || watched != parent()) return false;
    fw::PaintDC dc(header_);
    dc.FillSolidRect(dc.m_rcPaint, fw::GetSysColor(fw::COLOR_BTNFACE));
    header_->DrawItems(&dc);
    return true;
  }

 private:
  CDetailListHeaderCtrl* header_;
};

}  // namespace

QWidget* CDetailListHeaderCtrl::CreateWidget(QWidget* parent, fw::DWORD style) {
  QWidget* w = fw::HeaderCtrl::CreateWidget(parent, style);
  // The filter is a child of the widget it watches, so it is deleted together with it.
  if (w) w->installEventFilter(new HeaderPainter(this, w));
  return w;
}

// The list may be null when just the sum is wanted: widths of 80, 60 and 40 answer 180.
int CDetailListHeaderCtrl::ColumnWidths(std::vector<int>* widths) const {
  int total = 0;
  if (widths) widths->clear();
  for (int i = 0; i < GetItemCount(); ++i) {
    fw::HDITEM item;
    item.mask = fw::HDI_WIDTH;
    GetItem(i, &item);
    if (widths) widths->push_back(item.cxy);
    total += item.cxy;
  }
  return total;
}

void CDetailListHeaderCtrl::DrawItems(fw::DC* dc) {
  if (!dc) return;
  const bool multiLine = MultiLineTitles();
  fw::HTHEME theme = fw::OpenThemeData(this, QStringLiteral("HEADER"));
  for (int i = 0; i < GetItemCount(); ++i) {
    fw::RECT rect;
    if (!GetItemRect(i, &rect) || rect.right <= rect.left) continue;
    fw::HDITEM item;
    item.mask = fw::HDI_TEXT;
    GetItem(i, &item);
    DrawTitle(dc, theme, rect, item.text, multiLine);
  }
  if (theme) fw::CloseThemeData(theme);
}

// MultiLineTitles is asked once, here, and its answer is stored in the drawer; a later change of
// the answer does not reach the list.
bool CDetailListHeaderCtrl::SubclassListHeader(fw::ListCtrl* list) {
  if (list_ || !list) return false;
  list_ = list;
  // The drawer lives in the list and holds nothing of this header, which
  // may go first.
  list->SetHeaderTitleDrawer([list, multiLine = MultiLineTitles()](fw::DC* dc, const fw::RECT& rect,
                                                                   const QString& title) {
    fw::HTHEME theme = fw::OpenThemeData(list, QStringLiteral("HEADER"));
    DrawTitle(dc, theme, rect, title, multiLine);
    if (theme) fw::CloseThemeData(theme);
  });
  return true;
}

void CDetailListHeaderCtrl::DrawTitle(fw::DC* dc, fw::HTHEME theme, const fw::RECT& rect, const QString& title,
                                      bool multiLine) {
  const QString text = title.left(kMaxTitle);
  const int saved = dc->SaveDC();
  dc->SelectStockObject(fw::DEFAULT_GUI_FONT);
  if (!theme || !fw::DrawThemeBackground(theme, dc, 1, 1, rect)) {
    fw::RECT face = rect;
    fw::DrawFrameControl(dc, &face, fw::DFC_BUTTON, fw::DFCS_BUTTONPUSH);
  }
  dc->SetBkMode(fw::TRANSPARENT);
  dc->SetTextColor(fw::GetSysColor(fw::COLOR_BTNTEXT));
  fw::RECT textRect = rect;
  if (multiLine) {
    // Lines are centred as a block: measure it, then draw it from the top
    // that centres it.
    fw::RECT block = rect;
    const int height = dc->DrawText(text, &block, fw::DT_CENTER | fw::DT_CALCRECT | fw::DT_NOPREFIX);
    // A block 20 pixels high in a 50-pixel header starts 15 pixels down. A block taller than the
    // header starts at its top, so the first lines stay visible.
    textRect.top = rect.top + std::max(0, (rect.bottom - rect.top - height) / 2);
    dc->DrawText(text, &textRect, fw::DT_CENTER | fw::DT_NOPREFIX);
  } else {
    dc->DrawText(text, &textRect, fw::DT_CENTER | fw::DT_VCENTER | fw::DT_SINGLELINE);
  }
  dc->RestoreDC(saved);
}
