#include "framework/ui/ImageList.h"

#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Images.h"

namespace fw {

bool ImageList::Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return false;
  m_cx = cx;
  m_cy = cy;
  m_flags = flags;
  m_images.clear();
  return true;
}

bool ImageList::Create(int bitmapId, int cx, int grow, COLORREF mask) {
  const QImage strip = LoadImageResource(bitmapId);
  if (strip.isNull() || !Create(cx, strip.height(), ILC_MASK | ILC_COLOR24, 0, grow)) return false;
  return Add(strip, mask) >= 0;
}

bool ImageList::DeleteImageList() {
  const bool had = m_cx > 0;
  m_images.clear();
  m_cx = m_cy = 0;
  return had;
}

int ImageList::Add(const Bitmap* bitmap, COLORREF mask) { return bitmap ? Add(bitmap->image(), mask) : -1; }

int ImageList::Add(const QImage& strip, COLORREF mask) {
  if (strip.isNull() || m_cx <= 0) return -1;
  const QImage masked = MaskColor(strip, mask);
  const int first = GetImageCount();
  for (int x = 0; x + m_cx <= masked.width(); x += m_cx)
    m_images.push_back(masked.copy(x, 0, m_cx, m_cy).convertToFormat(QImage::Format_ARGB32_Premultiplied));
  return GetImageCount() > first ? first : -1;
}

int ImageList::Add(const QImage& icon) {
  if (icon.isNull() || m_cx <= 0) return -1;
  m_images.push_back(icon.scaled(m_cx, m_cy).convertToFormat(QImage::Format_ARGB32_Premultiplied));
  return GetImageCount() - 1;
}

bool ImageList::Remove(int index) {
  if (index == -1) {
    m_images.clear();
    return true;
  }
  if (index < 0 || index >= GetImageCount()) return false;
  m_images.erase(m_images.begin() + index);
  return true;
}

const QImage& ImageList::GetImage(int index) const {
  static const QImage none;
  return index >= 0 && index < GetImageCount() ? m_images[static_cast<size_t>(index)] : none;
}

bool ImageList::Draw(DC* dc, int index, POINT at, UINT) const {
  if (!dc || index < 0 || index >= GetImageCount()) return false;
  dc->DrawImage(at.x, at.y, m_images[static_cast<size_t>(index)]);
  return true;
}

}  // namespace fw
