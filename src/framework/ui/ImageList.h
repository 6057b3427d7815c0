#pragma once

#include <QImage>

#include <vector>

#include "framework/ui/UiTypes.h"

// fw::ImageList: a row of equally sized pictures (state images of lists and
// trees, header check boxes, button glyphs). Bitmaps added with a mask
// colour (magenta as a rule) draw that colour transparent.
namespace fw {

class Bitmap;
class DC;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;

class ImageList {
 public:
  bool Create(int cx, int cy, UINT flags, int initial, int grow);
  // From a picture id: a strip of images cx wide, with that mask colour.
  bool Create(int bitmapId, int cx, int grow, COLORREF mask);
  bool DeleteImageList();
  // Adds every cx-wide image of the strip; returns the index of the first,
  // or -1.
  int Add(const Bitmap* bitmap, COLORREF mask);
  int Add(const QImage& strip, COLORREF mask);
  int Add(const QImage& icon);  // one image with its own alpha
  bool Remove(int index);
  int GetImageCount() const { return static_cast<int>(m_images.size()); }
  SIZE GetIconSize() const { return SIZE{m_cx, m_cy}; }
  const QImage& GetImage(int index) const;
  bool Draw(DC* dc, int index, POINT at, UINT style = ILD_NORMAL) const;

 private:
  int m_cx = 0;
  int m_cy = 0;
  UINT m_flags = 0;
  std::vector<QImage> m_images;
};

}  // namespace fw
