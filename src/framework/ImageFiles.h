#pragma once

#include <QString>

#include <span>

// The pictures a model family brings in its own folder: art files compiled
// into the family's library (its own resource file), under picture ids the
// program's art does not use. The family adds them with its kinds
// (AddModelKinds), so that the windows find a family's pictures as they
// find the program's (framework/ui/Images.h), and a new family needs no
// row in the program's image table (ImageTable.h).
namespace fw {

struct ImageFile {
  int id = 0;
  bool bitmap = false;     // a bitmap, else an icon
  const char* path = "";   // the resource path, ":/<family>/i<id>.png"
  const char* what = "";   // what the picture shows
};

// Adds a family's pictures, all of them or none: each id neither held by
// the program's art (of the same kind, bitmap or icon) nor by a picture
// added before nor twice in `files`, each with a path. Answers false, and
// adds nothing, for a picture refused, with the reason in `why`.
bool AddImageFiles(std::span<const ImageFile> files, QString* why);

// The picture a family added under the kind and id, or null.
const ImageFile* FindImageFile(bool bitmap, int id);

// Forgets every added picture (tests of a family of their own).
void ClearImageFiles();

}  // namespace fw
