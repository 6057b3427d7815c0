/*
 * Keeps one process-wide list of added pictures behind a mutex, matched by id and kind together. A
 * batch is checked whole against the program's table, the list and itself. It is appended under
 * that same lock, so a lookup sees none of it or all of it.
 */
#include "framework/ImageFiles.h"

#include <QMutex>

#include <algorithm>
#include <list>

#include "framework/ImageTable.h"

namespace fw {
namespace {

struct Program {
  int id;
  bool bitmap;
};

// Whether the program's art holds the id (of the kind).
bool ProgramArtHolds(bool bitmap, int id) {
// Keeps just the id and kind of each table row; 122 is listed only as a bitmap, so an icon 122 is
// still free.
#define PE_IMAGE_ID(id, isBitmap, w, h, what) Program{id, (isBitmap) != 0},
  static const Program kProgram[] = {PE_IMAGE_TABLE(PE_IMAGE_ID)};
#undef PE_IMAGE_ID
  return std::any_of(std::begin(kProgram), std::end(kProgram),
                     [&](const Program& p) { return p.id == id && p.bitmap == bitmap; });
}

struct Added {
  QMutex mutex;
  std::list<ImageFile> files;  // a list: a row's address stays while others are added
};

Added& added() {
  static Added a;
  return a;
}

const ImageFile* findLocked(const Added& a, bool bitmap, int id) {
  for (const ImageFile& f : a.files)
    if (f.id == id && f.bitmap == bitmap) return &f;
  return nullptr;
}

}  // namespace

bool AddImageFiles(std::span<const ImageFile> files, QString* why) {
  Added& a = added();
  const QMutexLocker lock(&a.mutex);
  // The batch is searched only before i, so an entry never clashes with itself: icons 700, 701,
  // 700 fail at i = 2.
  for (std::size_t i = 0; i < files.size(); ++i) {
    const ImageFile& f = files[i];
    QString reason;
    if (!f.path || f.path[0] == '\0')
      reason = QStringLiteral("it has no art file");
    else if (ProgramArtHolds(f.bitmap, f.id))
      reason = QStringLiteral("the program's art holds the id");
    else if (findLocked(a, f.bitmap, f.id) ||
             std::any_of(files.begin(), files.begin() + i,
                         [&](const ImageFile& e) { return e.id == f.id && e.bitmap == f.bitmap; }))
      reason = QStringLiteral("another picture holds the id");
    if (reason.isEmpty()) continue;
    if (why)
      *why = QStringLiteral("The %1 %2 (\"%3\") is refused: %4.")
                 .arg(f.bitmap ? QStringLiteral("bitmap") : QStringLiteral("icon"))
                 .arg(f.id)
                 .arg(QLatin1String(f.what ? f.what : ""))
                 .arg(reason);
    return false;
  }
  // Copies the rows but not the text behind path and what, which must outlive the list.
  a.files.insert(a.files.end(), files.begin(), files.end());
  return true;
}

const ImageFile* FindImageFile(bool bitmap, int id) {
  Added& a = added();
  const QMutexLocker lock(&a.mutex);
  return findLocked(a, bitmap, id);
}

// Pointers from FindImageFile dangle after this, so callers must have dropped them.
void ClearImageFiles() {
  Added& a = added();
  const QMutexLocker lock(&a.mutex);
  a.files.clear();
}

}  // namespace fw
