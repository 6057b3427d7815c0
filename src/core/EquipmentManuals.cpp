/*
 * Keeps one process-wide list of manual sets, ordered for the menu, with a mutex held during each
 * access. Registration filters a set against the others before placing it, and lookups return
 * copies, so callers never hold a reference into the list. The copies are shallow: model, label
 * and file stay plain pointers, so their strings must outlive the registration.
 */
#include "core/EquipmentManuals.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>

namespace {

// The store numbers the demo manual 18, between the program's first
// instrument manuals and the later ones.
constexpr int kFirstEquipmentManualIndex = 2;
constexpr int kDemoManualIndex = 18;

struct Registry {
  std::mutex mutex;
  std::list<EquipmentManualSet> sets;  // in menu order
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void RegisterEquipmentManuals(const EquipmentManualSet& set) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // The model's earlier set goes first, or its own commands would count as taken below.
  r.sets.remove_if([&](const EquipmentManualSet& s) { return std::strcmp(s.model, set.model) == 0; });
  EquipmentManualSet kept{set.model, set.menuOrder, {}};
  for (const EquipmentManual& m : set.manuals) {
    if (m.command < kFirstEquipmentManualCommand) continue;
    const bool taken = std::any_of(r.sets.begin(), r.sets.end(), [&](const EquipmentManualSet& s) {
      return std::any_of(s.manuals.begin(), s.manuals.end(),
                         [&](const EquipmentManual& o) { return o.command == m.command; });
    });
    if (!taken) kept.manuals.push_back(m);
  }
  // Stopping at the first larger order puts sets of equal menuOrder in order of registration.
  const auto at = std::find_if(r.sets.begin(), r.sets.end(),
                               [&](const EquipmentManualSet& s) { return s.menuOrder > set.menuOrder; });
  r.sets.insert(at, std::move(kept));
}

std::vector<EquipmentManualSet> EquipmentManualSets() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return {r.sets.begin(), r.sets.end()};
}

std::optional<EquipmentManual> FindEquipmentManual(unsigned command) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (const EquipmentManualSet& s : r.sets)
    for (const EquipmentManual& m : s.manuals)
      if (m.command == command) return m;
  return std::nullopt;
}

int EquipmentManualIndex(unsigned command) {
  // Tested before the unsigned subtraction, which would wrap for a smaller command.
  if (command < kFirstEquipmentManualCommand) return -1;
  const int index = kFirstEquipmentManualIndex + static_cast<int>(command - kFirstEquipmentManualCommand);
  // Commands 33100 to 33115 give 2 to 17; 33116 would give 18, the demo manual's, and becomes 19.
  return index < kDemoManualIndex ? index : index + 1;
}

void ClearEquipmentManuals(const std::vector<const char*>& models) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (const char* model : models)
    r.sets.remove_if([&](const EquipmentManualSet& s) { return std::strcmp(s.model, model) == 0; });
}
