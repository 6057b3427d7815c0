/*
 * Paints a group frame and its caption according to style, around a frame rectangle kept between
 * paints. The first paint or UpdateLayout call fills that rectangle from the client area, and
 * later paints reuse it, so a resize shows only after UpdateLayout. OnPaint chooses the caption
 * font first, because the text height decides where the etched line runs.
 */
#include "controls/CGroupBoxEx.h"

#include <algorithm>

#include "controls/ControlContext.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"

CGroupBoxEx::CGroupBoxEx() = default;

void CGroupBoxEx::UpdateLayout() {
  fw::RECT client;
  GetClientRect(&client);
  if (!frameSet_) frame_ = client;
  // After the first call only the right and bottom edges move; left and top stay as first taken.
  frame_.right = client.right;
  frame_.bottom = client.bottom;
  frameSet_ = true;
  Invalidate(true);
}

void CGroupBoxEx::OnPaint() {
  fw::PaintDC dc(this);
  // The frame is the client area as first shown, until UpdateLayout.
  if (!frameSet_) {
    GetClientRect(&frame_);
    frameSet_ = true;
  }
  const int saved = dc.SaveDC();
  const QString caption = GetWindowText();
  fw::Font font;
  if (style >= 1 && style <= 4) {
    // Style 1 keeps the stock height, the filled styles use 14 pixels.
    const int stockHeight = fw::GetStockFont(fw::DEFAULT_GUI_FONT)->logFont().lfHeight;
    fw::LOGFONT lf = CaptionLogFont(style >= 2 ? 14 : stockHeight, bold ? fw::FW_BOLD : fw::FW_NORMAL);
    lf.lfWidth = fw::GetStockFont(fw::DEFAULT_GUI_FONT)->logFont().lfWidth;
    font.CreateFontIndirect(lf);
    dc.SelectObject(&font);
  }
  const fw::SIZE extent = caption.isEmpty() ? fw::SIZE{0, dc.GetTextExtent(QStringLiteral("X")).cy}
                                            : dc.GetTextExtent(caption);
  const fw::RECT& f = frame_;
  // The etched top line runs through the middle of the caption: a text 14 high puts it 7 pixels
  // below the frame's top.
  const int y = f.top + extent.cy / 2;
  const int x0 = style == 1 ? f.left + 8 : f.left;
  const int x1 = x0 + extent.cx;
  if (style == 0 || style == 1) {
    fw::RECT edge{f.left, y, f.right, f.bottom};
    dc.DrawEdge(&edge, fw::EDGE_ETCHED, fw::BF_RECT);
    // Drawn after the edge, so it wipes the part of the top line behind the caption.
    dc.FillSolidRect(fw::RECT{x0, f.top, std::min(f.right, x1), f.top + extent.cy}, frameColor);
  }
  if (style == 0) {
    dc.RestoreDC(saved);
    return;
  }
  dc.SetBkMode(fw::TRANSPARENT);
  fw::Pen pen(fw::PS_SOLID, 1, frameColor);
  fw::Brush brush(frameColor);
  dc.SelectObject(&pen);
  dc.SelectObject(&brush);
  if (style == 2) {
    // The square fill comes first so that the corners left outside the rounded shape show the
    // button face colour.
    dc.FillSolidRect(f, fw::GetSysColor(fw::COLOR_BTNFACE));
    dc.RoundRect(f.left, f.top, f.right + 1, f.bottom + 1, cornerWidth, cornerHeight);
  } else if (style == 3 || style == 4) {
    dc.FillSolidRect(f, fw::GetSysColor(fw::COLOR_BTNFACE));
    dc.FillSolidRect(fw::RECT{f.left, f.top, f.right + 1, f.bottom + 1}, frameColor);
    if (style == 4) {
      fw::RECT edge{f.left, y, f.right, f.bottom};
      dc.DrawEdge(&edge, fw::EDGE_ETCHED, fw::BF_RECT);
    }
  }
  if (style == 1) {
    // The rectangle has no height: vertical centring places the text around y, and DT_NOCLIP is
    // what lets it show.
    fw::RECT r{x0, y, f.right, y};
    dc.DrawText(caption, &r, fw::DT_VCENTER | fw::DT_SINGLELINE | fw::DT_NOCLIP | fw::DT_END_ELLIPSIS);
  } else {
    dc.SetTextColor(textColor);
    fw::RECT r{f.left, y, f.right, y};
    dc.DrawText(caption, &r, fw::DT_CENTER | fw::DT_VCENTER | fw::DT_SINGLELINE | fw::DT_NOCLIP);
  }
  // Puts the earlier objects back before the local font, pen and brush are destroyed.
  dc.RestoreDC(saved);
}
