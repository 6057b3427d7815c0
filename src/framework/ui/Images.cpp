/*
 * Finds a picture by id and kind and hands it out as a decoded image. A lookup tries the
 * compiled-in table first, then the art files of model families, then the pictures added at run
 * time. Decoded files are kept in caches, each behind its own mutex, and bitmaps are stored
 * without alpha while icons keep theirs. The loaders for bitmaps, sized icons and QIcon are built
 * on the same lookup, and a picture that can't be found comes back as a null image or empty icon.
 */
#include "framework/ui/Images.h"

#include "framework/ImageFiles.h"

#include <QFile>
#include <QMutex>
#include <QPainter>

#include <algorithm>
#include <map>
#include <utility>
#include <unordered_map>

// The art is compiled in (the build runs rcc over
// resources/images.qrc); a static library keeps it only when referenced.
int qInitResources_images();

namespace fw {
namespace {

void ensureResources() {
  // The initializer of a local static runs once, even when several threads arrive together.
  static const bool done = [] {
    qInitResources_images();
    return true;
  }();
  (void)done;
}

// Expands one table row into an ImageEntry. The # operator turns the id into text as it is written
// in the row, so bitmap 426 gets ":/images/b426.png" and icon 426 ":/images/i426.png".
#define PE_IMAGE_ROW(id, bitmap, w, h, what)                               \
  ImageEntry{id,                                                           \
             (bitmap) ? ImageKind::Bitmap : ImageKind::Icon,               \
             (bitmap) ? ":/images/b" #id ".png" : ":/images/i" #id ".png", \
             w,                                                            \
             h,                                                            \
             what},

}  // namespace

const std::vector<ImageEntry>& ImageTable() {
  static const std::vector<ImageEntry> table = [] {
    std::vector<ImageEntry> rows{PE_IMAGE_TABLE(PE_IMAGE_ROW)};
    // Both lookups search by halves on the id and need this order. The kind as second key puts a
    // bitmap directly before the icon of the same id.
    std::sort(rows.begin(), rows.end(),
              [](const ImageEntry& a, const ImageEntry& b) { return a.id != b.id ? a.id < b.id : a.kind < b.kind; });
    return rows;
  }();
  return table;
}

// lower_bound stops at the first entry of the id, which is the bitmap where both kinds exist. The
// pointer stays valid because the table is never changed after it is built.
const ImageEntry* FindImage(int id) {
  const auto& table = ImageTable();
  auto it = std::lower_bound(table.begin(), table.end(), id, [](const ImageEntry& e, int v) { return e.id < v; });
  return it != table.end() && it->id == id ? &*it : nullptr;
}

const ImageEntry* FindImage(ImageKind kind, int id) {
  const auto& table = ImageTable();
  // Starts at the first entry of the id and walks over its neighbours with the same id until the
  // kind matches.
  for (auto it = std::lower_bound(table.begin(), table.end(), id, [](const ImageEntry&e, int v) { return e.id < v; });
       it != table.end() && it->id == id; ++it)
    if (it->kind == kind) return &*it;
  return nullptr;
}

namespace {

QImage decodeEntry(const ImageEntry* e) {
  ensureResources();
  QImage image(QString::fromLatin1(e->path));
  if (image.isNull()) return image;
  // RGB32 drops any alpha the file has, so a bitmap becomes opaque; its transparency comes from
  // MaskColor instead.
  return e->kind == ImageKind::Bitmap ? image.convertToFormat(QImage::Format_RGB32)
                                      : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Each picture is decoded once: the start alone asks for the toolbar, tab
// and button pictures about two hundred times, and decoding them was a
// quarter of the start's processor time. The copies handed out share the
// decoded pixels until a caller changes its copy. The table of pictures is
// fixed, so the cache is bounded by it.
QImage loadEntry(const ImageEntry* e) {
  if (!e) return QImage();
  static QMutex mutex;
  static std::unordered_map<const ImageEntry*, QImage> decoded;
  {
    // The lock is released before decoding, so a slow decode doesn't block other pictures. Two
    // threads may then decode the same entry; emplace keeps the image stored first and both return
    // that one. A failed decode is cached too, as a null image.
    const QMutexLocker lock(&mutex);
    if (const auto it = decoded.find(e); it != decoded.end()) return it->second;
  }
  QImage image = decodeEntry(e);
  const QMutexLocker lock(&mutex);
  return decoded.emplace(e, image).first->second;
}

// The pictures added at run time, by kind and id.
QMutex& addedMutex() {
  static QMutex mutex;
  return mutex;
}
// Hold addedMutex while using the map. As a local static it is built on first use, so no order of
// start-up matters.
std::map<std::pair<ImageKind, int>, QImage>& addedImages() {
  static std::map<std::pair<ImageKind, int>, QImage> images;
  return images;
}

// A picture a model family brings in its own folder (ImageFiles.h), decoded
// once like the program's.
QImage loadFamilyFile(ImageKind kind, const ImageFile& file) {
  static QMutex mutex;
  static std::map<std::pair<ImageKind, int>, QImage> decoded;
  {
    const QMutexLocker lock(&mutex);
    if (const auto it = decoded.find({kind, file.id}); it != decoded.end()) return it->second;
  }
  QImage image(QString::fromLatin1(file.path));
  // Unlike in loadEntry, a failed read is not cached, so the next request tries the file again.
  if (image.isNull()) return image;
  image = kind == ImageKind::Bitmap ? image.convertToFormat(QImage::Format_RGB32)
                                    : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QMutexLocker lock(&mutex);
  return decoded.emplace(std::pair{kind, file.id}, image).first->second;
}

QImage addedImage(ImageKind kind, int id) {
  const QMutexLocker lock(&addedMutex());
  const auto it = addedImages().find({kind, id});
  return it == addedImages().end() ? QImage() : it->second;
}

}  // namespace

// A second call with the same kind and id replaces the picture added before, and images already
// handed out keep their old pixels.
bool AddImage(ImageKind kind, int id, const QImage& image) {
  if (FindImage(kind, id) || FindImageFile(kind == ImageKind::Bitmap, id) || image.isNull()) return false;
  const QMutexLocker lock(&addedMutex());
  addedImages()[{kind, id}] = kind == ImageKind::Bitmap ? image.convertToFormat(QImage::Format_RGB32)
                                                  : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return true;
}

QImage LoadImageResource(ImageKind kind, int id) {
  if (const ImageEntry* e = FindImage(kind, id)) return loadEntry(e);
  if (const ImageFile* f = FindImageFile(kind == ImageKind::Bitmap, id)) return loadFamilyFile(kind, *f);
  return addedImage(kind, id);
}
// The table is asked for either kind before other sources are tried, so a compiled-in icon wins
// over an added bitmap of the same id. After that bitmaps go before icons.
QImage LoadImageResource(int id) {
  if (const ImageEntry* e = FindImage(id)) return loadEntry(e);
  for (const ImageKind kind : {ImageKind::Bitmap, ImageKind::Icon})
    if (const QImage image = LoadImageResource(kind, id); !image.isNull()) return image;
  return QImage();
}
QImage LoadBitmapImage(int id) { return LoadImageResource(ImageKind::Bitmap, id); }

QImage LoadIconImage(int id, int width, int height) {
  QImage image = LoadImageResource(ImageKind::Icon, id);
  // Both sizes must be positive to scale; with just one given the picture keeps its natural size.
  // Scaling ignores the aspect ratio.
  if (image.isNull() || width <= 0 || height <= 0 || image.size() == QSize(width, height)) return image;
  return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QIcon LoadIcon(int id) {
  const QImage image = LoadImageResource(ImageKind::Icon, id);
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// Works on a converted copy and leaves the caller's image as it was. The match is exact: with
// magenta as the key, pixel 0xFFFF00FF becomes 0, while 0xFFFE00FF stays.
QImage MaskColor(const QImage& image, COLORREF transparent) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the colour is rebuilt from
  // its parts. The comparison below masks off the alpha byte.
  const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
  }
  return out;
}

}  // namespace fw
