/*
 * Converts dialog units to pixels and keeps the process-wide map from template id to template. The
 * map stores pointers, not copies, and its functions take the registry mutex for each access. A
 * second template under a known id replaces the first, and the id is noted in a separate set.
 */
#include "framework/ui/DialogTemplate.h"

#include <cstdlib>
#include <map>
#include <set>
#include <mutex>

namespace fw {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long num = static_cast<long long>(a) * b;
  const long long q = num / c;
  // Example: 7 units across are 7 * 6 / 4, quotient 10 and remainder 2; twice 2 reaches 4, so the
  // result is 11. The sign comes from num and c because q may be 0: -1 * 1 / 2 has q 0 and must
  // give -1.
  const long long r = num % c;
  // Round half away from zero.
  if (2 * std::llabs(r) >= std::llabs(static_cast<long long>(c))) {
    const bool negative = (num < 0) != (c < 0);
    return static_cast<int>(negative ? q - 1 : q + 1);
  }
  return static_cast<int>(q);
}

int DluToPixelX(int dlu) { return MulDiv(dlu, kDialogBaseUnitX, 4); }
int DluToPixelY(int dlu) { return MulDiv(dlu, kDialogBaseUnitY, 8); }

void MapDialogRect(RECT& rect) {
  rect.left = DluToPixelX(rect.left);
  rect.right = DluToPixelX(rect.right);
  rect.top = DluToPixelY(rect.top);
  rect.bottom = DluToPixelY(rect.bottom);
}

// Edges are rounded, not sizes: x 1 and cx 1 give left 2 and right 3, a width of 1, though
// DluToPixelX(1) is 2.
RECT DialogItemRect(int x, int y, int cx, int cy) {
  RECT r{x, y, x + cx, y + cy};
  MapDialogRect(r);
  return r;
}

namespace {
std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
std::map<int, const DlgTemplate*>& registry() {
  static std::map<int, const DlgTemplate*> table;
  return table;
}
std::set<int>& replaced() {
  static std::set<int> ids;
  return ids;
}
}  // namespace

void RegisterDialogTemplate(const DlgTemplate& tpl) {
  std::lock_guard<std::mutex> lock(registryMutex());
  // A new id gets a null entry here, which tells a first registration from a replacement;
  // registering the same template twice is not counted.
  const DlgTemplate*& entry = registry()[tpl.id];
  if (entry && entry != &tpl) replaced().insert(tpl.id);
  entry = &tpl;
}

std::vector<int> ReplacedDialogTemplateIds() {
  std::lock_guard<std::mutex> lock(registryMutex());
  return {replaced().begin(), replaced().end()};
}

const DlgTemplate* FindDialogTemplate(int id) {
  std::lock_guard<std::mutex> lock(registryMutex());
  auto it = registry().find(id);
  return it == registry().end() ? nullptr : it->second;
}

std::vector<int> RegisteredDialogTemplateIds() {
  std::lock_guard<std::mutex> lock(registryMutex());
  std::vector<int> ids;
  for (const auto& entry : registry()) ids.push_back(entry.first);
  return ids;
}

}  // namespace fw
