/*
 * Keeps the boxes in one map behind one lock and answers from it which bit holds a kind and which
 * bits a caller picks. A registration is checked for its ranges, then for its content, then
 * against the boxes of other bits, and only then stored. The generation moves with each stored
 * registration and each clear, so a caller can compare two numbers instead of two lists.
 */
#include "instrument/ModelFilterBoxes.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "instrument/RegistrationRefusals.h"

namespace {

// The search worker asks while the windows may still register (tests add a
// family while the program runs): every read and write under the lock.
struct FilterBoxes {
  std::mutex mutex;
  // Keyed by the box's own bit, so walking the map gives the bit order that ModelFilterBoxes()
  // promises.
  std::map<int, ModelFilterBox> byBit;
  std::uint64_t generation = 0;
};

FilterBoxes& filterBoxes() {
  static FilterBoxes r;
  return r;
}

bool PlaceInRange(int value, int limit) { return value >= 0 && value < limit; }

// Why a box of another bit cannot stand beside the box: it holds one of the
// box's kinds, its control id or its place; empty when it can.
QString Clash(const ModelFilterBox& box, const ModelFilterBox& other) {
  // A box of the same bit is about to be replaced, so it cannot clash with its successor.
  if (other.bit == box.bit) return {};
  if (other.controlId == box.controlId) return QStringLiteral("control id %1").arg(box.controlId);
  if (other.row == box.row && other.column == box.column)
    return QStringLiteral("place (row %1, column %2)").arg(box.row).arg(box.column);
  for (const int held : box.kinds)
    if (std::count(other.kinds.begin(), other.kinds.end(), held) != 0) return QStringLiteral("model kind %1").arg(held);
  return {};
}

QString Named(const ModelFilterBox& box) {
  return QStringLiteral("The model filter box \"%1\" (bit %2)")
      .arg(QLatin1String(box.caption ? box.caption : ""))
      .arg(box.bit);
}

}  // namespace

bool RegisterModelFilterBox(const ModelFilterBox& box) {
  // ModelFilterMask shifts a 32-bit one by the bit, so a bit of 32 or more must not get in.
  if (!PlaceInRange(box.bit, kModelFilterBits) || !PlaceInRange(box.row, kModelFilterRows) ||
      !PlaceInRange(box.column, kModelFilterColumns)) {
    NoteRefusedRegistration(Named(box) + QStringLiteral(" is refused: its bit, row or column is out of range."));
    return false;
  }
  if (box.controlId <= 0 || box.caption == nullptr || *box.caption == '\0' || box.kinds.empty()) {
    NoteRefusedRegistration(Named(box) + QStringLiteral(" is refused: it has no caption, control id or kind."));
    return false;
  }
  FilterBoxes& r = filterBoxes();
  std::lock_guard lock(r.mutex);
  for (const auto& [bit, other] : r.byBit)
    if (const QString clash = Clash(box, other); !clash.isEmpty()) {
      NoteRefusedRegistration(Named(box) + QStringLiteral(" is refused: its %1 is held by the box \"%2\" (bit %3).")
                                               .arg(clash, QLatin1String(other.caption))
                                               .arg(other.bit));
      return false;
    }
  // Copies the box, but the caption only as a pointer: its text must outlive the registration.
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
  // Clash keeps a kind from being in boxes of two bits, so the first hit is the only one.
  for (const auto& [bit, box] : r.byBit)
    for (const int held : box.kinds)
      if (held == kind) return bit;
  return -1;
}

std::uint32_t ModelFilterMask(const std::function<bool(const ModelFilterBox&)>& pick) {
  std::uint32_t mask = 0;
  // Walks a copy, so `pick` runs without the lock and may call the functions here that take it.
  // Picking the boxes of bits 0 and 3 gives 1 | 8 = 9.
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
