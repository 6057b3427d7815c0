/*
 * Composes a header picture in memory and copies it to the window on paint. AddLayer queues
 * resource numbers and merges at once; the merge draws them in queue order, then the caption on
 * top. The queue is emptied by a merge, while the caption stays for the next one.
 */
#include "controls/CStaticBitmap.h"

#include "base/AppLog.h"
#include "controls/ControlContext.h"

CaptionStyle HeaderCaptionStyle(int textStyle) {
  switch (textStyle) {
    case 1: return {fw::RGB(0, 0, 0), 12, 25, 10};
    case 2: return {fw::RGB(0, 0, 0), 12, 25, 8};
    default: return {fw::RGB(255, 255, 255), 18, 32, 10};
  }
}

CStaticBitmap::CStaticBitmap() : backgroundColor(fw::GetSysColor(fw::COLOR_BTNFACE)) {}

void CStaticBitmap::AddLayer(const TextItem& item) {
  merged_.SetIconSize(item.iconWidth, item.iconHeight);
  if (item.id != 0) {
    text_ = item.text;
    textRect_ = item.textRect;
    textStyle_ = item.textStyle;
    layers_.push_back(item.id);
    if (item.iconId == 0) {
      MergeBitmap();
      return;
    }
  }
  // The top bit makes the entry negative, which is how MergeBitmap tells icons from bitmaps. Icon
  // 465 is queued as 0x800001D1, and the mask 0xFFFF gives 465 back.
  layers_.push_back(static_cast<int>(static_cast<unsigned>(item.iconId) | 0x80000000u));
  MergeBitmap();
}

void CStaticBitmap::MergeBitmap() {
  fw::RECT client;
  fw::DC mem;
  if (!merged_.BeginComposition(this, mem, client, QStringLiteral("CStaticBitmap"), QStringLiteral("MergeBitmap"))) return;
  mem.FillSolidRect(client, backgroundColor);
  for (int entry : layers_) {
    CTransBitmap layer;
    if (entry < 0) {
      layer.LoadIcon(static_cast<fw::UINT>(entry & 0xFFFF), merged_.IconWidth(), merged_.IconHeight());
      layer.DrawTransparent(&mem, 5, 5, transparent_, true);
    } else if (layer.LoadBitmap(static_cast<fw::UINT>(entry))) {
      layer.DrawTransparent(&mem, 0, 0, transparent_, false);
    }
  }
  if (!text_.isEmpty()) {
    const CaptionStyle cs = HeaderCaptionStyle(textStyle_);
    fw::Font font;
    font.CreateFontIndirect(CaptionLogFont(cs.height, fw::FW_BOLD));
    fw::Font* oldFont = mem.SelectObject(&font);
    mem.SetTextColor(cs.color);
    mem.SetBkMode(fw::TRANSPARENT);
    // With style 1 and a rectangle starting at (10, 4), the text starts at (35, 14).
    mem.TextOut(textRect_.left + cs.dx, textRect_.top + cs.dy, text_);
    // The local font must leave the DC before it is destroyed.
    mem.SelectObject(oldFont);
  }
  mem.DeleteDC();
  Invalidate(true);
  layers_.clear();
}

void CStaticBitmap::OnPaint() {
  fw::PaintDC dc(this);
  if (!merged_.image().isNull()) dc.DrawImage(0, 0, merged_.image());
}
