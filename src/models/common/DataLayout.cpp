/*
 * Finds a controller's value layout through an installed source function, and turns a data type
 * and index into a position in the value array.
 */
#include "models/common/DataLayout.h"

#include <mutex>

namespace models {
namespace {

// Function-local statics are built at first use, so a source can be installed even during start-up
// of other globals.
std::mutex& SourceLock() {
  static std::mutex lock;
  return lock;
}

DataLayoutSource& Source() {
  static DataLayoutSource source;
  return source;
}

}  // namespace

void SetDataLayoutSource(DataLayoutSource source) {
  std::lock_guard<std::mutex> guard(SourceLock());
  Source() = std::move(source);
}

// The source is copied under the lock but called outside it, so a slow source, or one that calls
// back here, cannot block on this lock.
DataLayout DataLayoutOf(int registryIndex) {
  DataLayoutSource source;
  {
    std::lock_guard<std::mutex> guard(SourceLock());
    source = Source();
  }
  return source ? source(registryIndex) : DataLayout{};
}

int DataOffset(std::span<const std::int32_t> layout, int type, int index, int base, int elementEntries) {
  // Positions are long long so that a huge index cannot overflow before the range check.
  auto word = [&](long long at, bool* ok) -> int {
    if (at < 0 || at >= static_cast<long long>(layout.size())) {
      *ok = false;
      return 0;
    }
    return layout[static_cast<std::size_t>(at)];
  };
  bool ok = true;
  int result = 0;
  switch (type) {
    case 0: result = base + word(layout::kVoltageRange + static_cast<long long>(index), &ok); break;
    case 1: result = base + word(layout::kCurrentRange + static_cast<long long>(index), &ok); break;
    case 2:
      // With six element entries, index 7 is the second sigma unit: 7 + 7 - 6 gives word 8.
      result =
          base + word(index < elementEntries ? layout::kElementValue + static_cast<long long>(index)
                                             : layout::kSigmaValue + static_cast<long long>(index) - elementEntries,
                      &ok);
      break;
    case 3: result = word(layout::kNumericItem, &ok); break;
    case 4:
      if (base == 10) {
        result = word(layout::kHarmonicExtra, &ok);
      } else if (base == 11) {
        result = word(layout::kHarmonicExtra + 1, &ok);
      } else {
        result = base + word(layout::kHarmonic + static_cast<long long>(index), &ok);
      }
      break;
    case 5:
    case 6: result = word(layout::kHarmonicList, &ok); break;
    default: return 0;
  }
  // A missing word drops the base too.
  return ok ? result : 0;
}

}  // namespace models
