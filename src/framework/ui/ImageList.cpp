/*
 * Cuts picture strips into cells of one size and keeps them as separate premultiplied images,
 * addressed by index. Create must succeed first, because the cell width it sets is what the Add
 * methods check and cut by.
 */
#include "framework/ui/ImageList.h"

#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Images.h"

namespace fw {

bool ImageList::Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return false;
  cx_ = cx;
  cy_ = cy;
  flags_ = flags;
  images_.clear();
  return true;
}

bool ImageList::Create(int bitmapId, int cx, int grow, COLORREF mask) {
  const QImage strip = LoadBitmapImage(bitmapId);
  if (strip.isNull() || !Create(cx, strip.height(), ILC_MASK | ILC_COLOR24, 0, grow)) return false;
  return Add(strip, mask) >= 0;
}

bool ImageList::DeleteImageList() {
  // Zeroing the size makes later Add calls fail until Create is called again.
  const bool had = cx_ > 0;
  images_.clear();
  cx_ = cy_ = 0;
  return had;
}

int ImageList::Add(const Bitmap* bitmap, COLORREF mask) { return bitmap ? Add(bitmap->image(), mask) : -1; }

int ImageList::Add(const QImage& strip, COLORREF mask) {
  if (strip.isNull() || cx_ <= 0) return -1;
  const QImage masked = MaskColor(strip, mask);
  const int first = GetImageCount();
  // A remainder narrower than a cell is dropped: a strip 50 wide with cells of 16 gives images at
  // 0, 16 and 32. A strip narrower than one cell adds nothing and returns -1.
  for (int x = 0; x + cx_ <= masked.width(); x += cx_)
    images_.push_back(masked.copy(x, 0, cx_, cy_).convertToFormat(QImage::Format_ARGB32_Premultiplied));
  return GetImageCount() > first ? first : -1;
}

int ImageList::Add(const QImage& icon) {
  if (icon.isNull() || cx_ <= 0) return -1;
  images_.push_back(icon.scaled(cx_, cy_).convertToFormat(QImage::Format_ARGB32_Premultiplied));
  return GetImageCount() - 1;
}

// Index -1 removes the whole content but keeps the cell size. Removing one image moves the later
// ones down by one index.
bool ImageList::Remove(int index) {
  if (index == -1) {
    images_.clear();
    return true;
  }
  if (index < 0 || index >= GetImageCount()) return false;
  images_.erase(images_.begin() + index);
  return true;
}

// The reference points into the vector, so adding or removing images can invalidate it.
const QImage& ImageList::GetImage(int index) const {
  static const QImage none;
  return index >= 0 && index < GetImageCount() ? images_[static_cast<size_t>(index)] : none;
}

bool ImageList::Draw(DC* dc, int index, POINT at, UINT) const {
  if (!dc || index < 0 || index >= GetImageCount()) return false;
  dc->DrawImage(at.x, at.y, images_[static_cast<size_t>(index)]);
  return true;
}

}  // namespace fw
