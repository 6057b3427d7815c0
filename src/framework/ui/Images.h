#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <vector>

#include "framework/ui/ImageTable.h"
#include "framework/ui/UiTypes.h"

// The program's pictures: every bitmap and icon id the program asks for maps
// to our own art under resources/ (compiled in with Qt's resource system).
namespace fw {

enum class ImageKind { Bitmap, Icon };

struct ImageEntry {
  int id;
  ImageKind kind;
  const char* path;  // resource path, ":/images/..."
  int width;         // natural size in pixels
  int height;
  const char* what;  // what the picture shows
};

// The table, in id order.
const std::vector<ImageEntry>& ImageTable();
const ImageEntry* FindImage(int id);

// The picture of an id at its natural size; a null image when the id has no
// art (as a failed resource load).
QImage LoadImageResource(int id);
// An icon id at the given size (0 = natural size).
QImage LoadIconImage(int id, int width = 0, int height = 0);
QIcon LoadIcon(int id);

// The picture with one colour made transparent (image lists and
// transparent bitmaps use magenta, RGB(255, 0, 255)).
QImage MaskColor(const QImage& image, COLORREF transparent);

}  // namespace fw
