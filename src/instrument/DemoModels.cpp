#include "instrument/DemoModels.h"

#include <map>
#include <mutex>

#include "instrument/ModelKindTable.h"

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
  if (index < 0 || index >= kMaxDemoModels || !FindModelKind(kind)) return false;
  Claims& c = claims();
  std::lock_guard lock(c.mutex);
  const auto [it, added] = c.kindByIndex.emplace(index, kind);
  return added || it->second == kind;
}

int DemoModelCount() {
  Claims& c = claims();
  std::lock_guard lock(c.mutex);
  return c.kindByIndex.empty() ? 0 : c.kindByIndex.rbegin()->first + 1;
}

const char* DemoModelName(int index) {
  int kind = 0;
  {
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
