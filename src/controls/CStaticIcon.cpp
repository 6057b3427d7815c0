/*
 * Paints a title strip from one TextItem. SetIconInfo loads the picture and places the marks from
 * its width; painting then draws the picture, the marks and the caption, each over the one before.
 * The caption's rectangle and font height are worked out again at each paint, the height depending
 * on the rectangle.
 */
#include "controls/CStaticIcon.h"

#include "controls/ControlContext.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Images.h"

namespace {

constexpr int kMarkIcons[3] = {465, 466, 467};

}  // namespace

void CStaticIcon::SetIconInfo(const TextItem& item) {
  // The null test lets a picture that failed to load be tried again with the same item.
  if (item.iconId == iconId_ && item.text == text_ && !icon_.isNull()) return;
  text_ = item.text;
  textRect_ = item.textRect;
  textStyle_ = item.textStyle;
  textAlign_ = item.textAlign;
  icon_ = fw::LoadIconImage(item.iconId);
  iconId_ = item.iconId;
  const int w = icon_.width();
  markRects_[0] = fw::RECT{4, 4, 20, 20};
  // The right-hand marks are measured back from the picture's right edge. With a width of 200 they
  // span 180 to 196 and 163 to 179, each 16 pixels wide with one pixel between them.
  markRects_[1] = fw::RECT{w - 20, 5, w - 4, 21};
  markRects_[2] = fw::RECT{w - 37, 5, w - 21, 21};
  Invalidate(true);
}

fw::RECT CStaticIcon::CaptionRect() const {
  const fw::RECT& t = textRect_;
  switch (textStyle_) {
    case 1: return fw::RECT{t.left + 25, t.top + 2, t.right, t.bottom};
    case 2:
      if (textAlign_ == 0) return fw::RECT{t.left + 25, t.top, t.right - 20, t.bottom};
      if (textAlign_ == 1) return fw::RECT{t.left + 10, t.top, t.right, t.bottom};
      {
        // Centred on the caption's width in the caption font.
        fw::ClientDC dc(const_cast<CStaticIcon*>(this));
        fw::Font font;
        font.CreateFontIndirect(CaptionLogFont(12, fw::FW_BOLD));
        dc.SelectObject(&font);
        const int width = dc.GetTextExtent(text_).cx;
        // A caption 80 wide in a rectangle from 0 to 200 starts at 60.
        return fw::RECT{t.left + (t.right - t.left - width) / 2, t.top, t.right, t.bottom};
      }
    default: return fw::RECT{t.left + 32, t.top + 2, t.right, t.bottom};
  }
}

int CStaticIcon::CaptionFontHeight() const {
  int height = textStyle_ == 0 ? 18 : 12;
  if (text_.isEmpty()) return height;
  const fw::RECT r = CaptionRect();
  fw::ClientDC dc(const_cast<CStaticIcon*>(this));
  // Tries each height downwards until the text fits. Height 10 is returned without being measured,
  // so a caption may still be too wide there and OnPaint's ellipsis shortens it.
  for (; height > 10; --height) {
    fw::Font font;
    font.CreateFontIndirect(CaptionLogFont(height, fw::FW_BOLD));
    fw::Font* old = dc.SelectObject(&font);
    const int width = dc.GetTextExtent(text_).cx;
    dc.SelectObject(old);
    if (width <= r.right - r.left) break;
  }
  return height;
}

void CStaticIcon::OnPaint() {
  fw::PaintDC dc(this);
  if (icon_.isNull()) return;
  dc.DrawImage(0, 0, icon_);
  for (int i = 0; i < 3; ++i) {
    // Flags of 5 draw marks 0 and 2. The flags are read at paint time, and changing them does not
    // itself cause a repaint.
    if (!(markFlags & (1 << i))) continue;
    const fw::RECT& r = markRects_[i];
    dc.DrawImage(r.left, r.top, fw::LoadIconImage(kMarkIcons[i], fw::Width(r), fw::Height(r)));
  }
  if (text_.isEmpty()) return;
  fw::RECT r = CaptionRect();
  fw::Font font;
  font.CreateFontIndirect(CaptionLogFont(CaptionFontHeight(), fw::FW_BOLD));
  fw::Font* old = dc.SelectObject(&font);
  dc.SetTextColor(textStyle_ == 0 ? fw::RGB(255, 255, 255) : fw::RGB(0, 0, 0));
  dc.SetBkMode(fw::TRANSPARENT);
  dc.DrawText(text_, &r, fw::DT_SINGLELINE | fw::DT_VCENTER | fw::DT_NOPREFIX | fw::DT_NOCLIP | fw::DT_END_ELLIPSIS);
  dc.SelectObject(old);
}
