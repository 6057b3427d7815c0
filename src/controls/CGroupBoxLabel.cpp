/*
 * Paints a caption on a coloured band over an optionally etched frame. OnPaint fixes the frame on
 * the first paint, measures the caption, and lets LabelRect turn that height into the band, which
 * is both filled and used to place the text.
 */
#include "controls/CGroupBoxLabel.h"

#include "controls/ControlContext.h"
#include "framework/ui/DC.h"

fw::RECT CGroupBoxLabel::LabelRect(int textHeight) const {
  // For a text 12 high and a frame from 0 to 100, the band runs from 4 to 20, or from 92 to 108
  // with kLabelBottom.
  const int top = (flags & kLabelBottom) ? frame_.bottom - textHeight / 2 : frame_.top + textHeight / 2;
  return fw::RECT{frame_.left - 2, top - 2, frame_.right + 2, top + textHeight + 2};
}

void CGroupBoxLabel::OnPaint() {
  fw::PaintDC dc(this);
  // The frame is the client area as first shown.
  if (!frameSet_) {
    GetClientRect(&frame_);
    frameSet_ = true;
  }
  const int saved = dc.SaveDC();
  const QString caption = GetWindowText();
  // This label keeps the stock face in every language.
  fw::Font font;
  font.CreateFontIndirect(CaptionLogFont(fontHeight, bold ? fw::FW_BOLD : fw::FW_NORMAL, true));
  dc.SelectObject(&font);
  if (flags & kEtchedFrame) {
    fw::RECT edge = frame_;
    dc.DrawEdge(&edge, fw::EDGE_ETCHED, fw::BF_RECT);
  }
  // A space stands in for an empty caption so that the band keeps its height.
  const fw::SIZE extent = dc.GetTextExtent(caption.isEmpty() ? QStringLiteral(" ") : caption);
  fw::RECT band = LabelRect(extent.cy);
  dc.FillSolidRect(band, labelColor);
  const fw::COLORREF oldColor = dc.SetTextColor(textColor);
  const int oldMode = dc.SetBkMode(fw::TRANSPARENT);
  fw::UINT format = fw::DT_SINGLELINE | fw::DT_VCENTER | fw::DT_NOCLIP | fw::DT_END_ELLIPSIS;
  if (flags & kAlignRight)
    format |= fw::DT_RIGHT;
  else if (flags & kAlignCenter)
    format |= fw::DT_CENTER;
  dc.DrawText(caption, &band, format);
  dc.SetTextColor(oldColor);
  dc.SetBkMode(oldMode);
  dc.RestoreDC(saved);
}
