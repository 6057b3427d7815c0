#include "instrument/ModelFilterBoxes.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// The search worker asks while the windows may still register (tests add a
// family while the program runs): every read and write under the lock.
struct FilterBoxes {
  std::mutex mutex;
  std::map<int, ModelFilterBox> byBit;
  std::uint64_t generation = 0;
};

FilterBoxes& filterBoxes() {
  static FilterBoxes r;
  return r;
}

bool PlaceInRange(int value, int limit) { return value >= 0 && value < limit; }

// Whether a box of another bit holds one of the box's kinds, its control id
// or its place.
bool BoxClashes(const ModelFilterBox& box, const ModelFilterBox& other) {
  if (other.bit == box.bit) return false;
  if (other.controlId == box.controlId) return true;
  if (other.row == box.row && other.column == box.column) return true;
  return std::any_of(box.kinds.begin(), box.kinds.end(),
                     [&](int held) { return std::count(other.kinds.begin(), other.kinds.end(), held) != 0; });
}

}  // namespace

bool RegisterModelFilterBox(const ModelFilterBox& box) {
  if (!PlaceInRange(box.bit, kModelFilterBits) || !PlaceInRange(box.row, kModelFilterRows) ||
      !PlaceInRange(box.column, kModelFilterColumns))
    return false;
  if (box.controlId <= 0 || box.caption == nullptr || *box.caption == '\0' || box.kinds.empty()) return false;
  FilterBoxes& r = filterBoxes();
  std::lock_guard lock(r.mutex);
  for (const auto& [bit, other] : r.byBit)
    if (BoxClashes(box, other)) return false;
  r.byBit[box.bit] = box;
  ++r.generation;
  return true;
}

std::vector<ModelFilterBox> ModelFilterBoxes() {
  FilterBoxes& r = filterBoxes();
  std::lock_guard lock(r.mutex);
  std::vector<ModelFilterBox> boxes;
  for (const auto& [bit, box] : r.byBit) boxes.push_back(box);
  return boxes;
}

int ModelFilterBitOf(int kind) {
  FilterBoxes& r = filterBoxes();
  std::lock_guard lock(r.mutex);
  for (const auto& [bit, box] : r.byBit)
    for (const int held : box.kinds)
      if (held == kind) return bit;
  return -1;
}

std::uint32_t ModelFilterMask(const std::function<bool(const ModelFilterBox&)>& pick) {
  std::uint32_t mask = 0;
  for (const ModelFilterBox& box : ModelFilterBoxes())
    if (pick(box)) mask |= std::uint32_t(1) << box.bit;
  return mask;
}

std::uint64_t ModelFilterGeneration() {
  FilterBoxes& r = filterBoxes();
  std::lock_guard lock(r.mutex);
  return r.generation;
}

void ClearModelFilterBoxes(std::span<const int> bits) {
  FilterBoxes& r = filterBoxes();
  std::lock_guard lock(r.mutex);
  for (const int bit : bits) r.byBit.erase(bit);
  ++r.generation;
}
