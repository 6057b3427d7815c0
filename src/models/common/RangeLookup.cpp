/*
 * Searches range tables row by row for exact group flags, and decides whether a reply or a crest
 * factor fits a row. The searches compare the whole flag word, so a caller must pass the crest and
 * kind bits together. The tables are only read.
 */
#include "models/common/RangeLookup.h"

#include <cmath>

#include "framework/Numbers.h"

namespace models {

int LastRowOfFirstRun(std::span<const RangeEntry> rows, int flags) {
  int result = -1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RangeEntry& r = rows[i];
    // A disabled row neither extends nor ends the run: flags 1, 1 (disabled), 1, 2, 1 answer index
    // 2.
    if ((r.enableMask & 1) == 0) continue;
    if (r.groupFlags == flags) {
      result = static_cast<int>(i);
    } else if (result >= 0) {
      break;
    }
  }
  return result;
}

int FirstEnabledRow(std::span<const RangeEntry> rows, int flags) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if ((rows[i].enableMask & 1) != 0 && rows[i].groupFlags == flags) return static_cast<int>(i);
  }
  return -1;
}

int FirstRowWithValue(std::span<const RangeEntry> rows, int flags, float value) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Unlike the two searches above, this one also finds disabled rows.
    if (rows[i].groupFlags == flags && rows[i].value == value) return static_cast<int>(i);
  }
  return -1;
}

// "NAN" reads as a number no comparison orders: it names no range.
bool RangeTextMatches(const QString& text, const QString& command) {
  if (text == command) return true;
  const double value = fw::atof(text);
  return std::isfinite(value) && value == fw::atof(command);
}

bool RangeFitsCrest(std::span<const RangeEntry> table, const RangeEntry& row, int crestFactor) {
  constexpr int kCrests = kRangeCrest3 | kRangeCrest6;
  const int crest = crestFactor == 3 ? kRangeCrest3 : crestFactor == 6 ? kRangeCrest6 : 0;
  // A crest factor the instrument never reports (none read yet) judges
  // nothing.
  if (crest == 0 || (row.groupFlags & kCrests) == 0 || (row.groupFlags & crest) != 0) return true;
  // Swaps the crest bit and keeps the kind: a sensor row 0x22 at crest factor 3 is looked up as
  // 0x21.
  const int group = (row.groupFlags & ~kCrests) | crest;
  for (const RangeEntry& other : table)
    if (other.groupFlags == group && other.value == row.value) return true;
  return false;
}

}  // namespace models
