/*
 * Keeps one mutex-guarded table from demo index to model kind, which claims fill and the count and
 * name queries read. Names are not stored: each request looks up the kind's row, so the row must
 * exist before its index is claimed.
 */
#include "instrument/DemoModels.h"

#include <map>
#include <mutex>

#include "instrument/ModelKindTable.h"
#include "instrument/RegistrationRefusals.h"

namespace {

struct Claims {
  std::mutex mutex;
  std::map<int, int> kindByIndex;
};

// Reached through a function: the drivers' tables may be registered while
// the program's globals are still being set up.
Claims& claims() {
  static Claims c;
  return c;
}

}  // namespace

bool RegisterDemoModel(int index, int kind) {
  const QString claim = QStringLiteral("The demo model index %1 of model kind %2 is refused: ").arg(index).arg(kind);
  if (index < 0 || index >= kMaxDemoModels) {
    NoteRefusedRegistration(claim + QStringLiteral("the index is out of range."));
    return false;
  }
  if (!FindModelKind(kind)) {
    NoteRefusedRegistration(claim + QStringLiteral("no kind row names the kind."));
    return false;
  }
  Claims& c = claims();
  std::lock_guard lock(c.mutex);
  // emplace leaves an existing entry alone, so the first claim stands: after (2, 5), a claim (2,
  // 6) finds 5 and is refused.
  const auto [it, added] = c.kindByIndex.emplace(index, kind);
  if (added || it->second == kind) return true;
  NoteRefusedRegistration(claim + QStringLiteral("model kind %1 holds the index.").arg(it->second));
  return false;
}

int DemoModelCount() {
  Claims& c = claims();
  std::lock_guard lock(c.mutex);
  // The map is ordered, so its last key is the highest; gaps count too: claims 0 and 8 give 9.
  return c.kindByIndex.empty() ? 0 : c.kindByIndex.rbegin()->first + 1;
}

const char* DemoModelName(int index) {
  int kind = 0;
  {
    // The kind is copied out so that the row lookup runs after the lock is released.
    Claims& c = claims();
    std::lock_guard lock(c.mutex);
    const auto it = c.kindByIndex.find(index);
    if (it == c.kindByIndex.end()) return "";
    kind = it->second;
  }
  const ModelKindRow* row = FindModelKind(kind);
  return row && row->Name ? row->Name : "";
}

void ClearDemoModels() {
  Claims& c = claims();
  std::lock_guard lock(c.mutex);
  c.kindByIndex.clear();
}
