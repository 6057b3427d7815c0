#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <vector>

#include "framework/ImageTable.h"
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

// The table, in id order (a bitmap before an icon of the same id).
const std::vector<ImageEntry>& ImageTable();
// A picture is keyed by its kind and id: bitmap 426 and icon 426 are two
// pictures.
const ImageEntry* FindImage(ImageKind kind, int id);
// The first picture of an id, a bitmap before an icon.
const ImageEntry* FindImage(int id);

// Gives `id` a picture of its own where the compiled-in art has none: the
// pictures of a model family that is not part of the program (a kind added
// at run time names them in its row). The compiled-in art of an id, and a
// family's art file (framework/ImageFiles.h), stays as it is (false,
// nothing added).
bool AddImage(ImageKind kind, int id, const QImage& image);

// The picture at its natural size: the program's art, else a model
// family's art file (framework/ImageFiles.h), else a picture added with
// AddImage; a null image when it has no art (as a failed resource load).
QImage LoadImageResource(ImageKind kind, int id);
QImage LoadImageResource(int id);
// A bitmap id (LoadBitmap, image list strips).
QImage LoadBitmapImage(int id);
// An icon id at the given size (0 = natural size).
QImage LoadIconImage(int id, int width = 0, int height = 0);
QIcon LoadIcon(int id);

// The picture with one colour made transparent (image lists and
// transparent bitmaps use magenta, RGB(255, 0, 255)).
QImage MaskColor(const QImage& image, COLORREF transparent);

}  // namespace fw
