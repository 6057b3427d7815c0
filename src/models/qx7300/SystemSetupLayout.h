#pragma once

#include <cstdint>
#include <span>

// How the whole-setup image is laid out for its byte order: every number
// of the image, in order, with its width. The instrument sends and takes the
// image big-endian; the program keeps it in host order, and the conversion
// reverses the bytes of every number listed here exactly once. Bytes (text,
// single-byte values, space no setting uses) travel unchanged.
namespace qx7300 {

enum class SetupUnit : std::uint8_t { Bytes, Word16, Word32, Word64, Records, EndRecords };

// One row of the layout: `count` numbers (or bytes) from `offset`. A
// Records row opens `count` records of `stride` bytes from `offset`; the rows
// up to its EndRecords row give one record's fields, offsets from the record
// start. Records do not nest.
struct SetupField {
  std::uint16_t offset = 0;
  SetupUnit unit = SetupUnit::Bytes;
  std::uint16_t count = 0;
  std::uint16_t stride = 0;
};

std::span<const SetupField> SystemSetupLayout();

// The width in bytes of one number of the unit (1 for bytes carried as they are).
constexpr int SetupUnitWidth(SetupUnit unit) {
  switch (unit) {
    case SetupUnit::Word16: return 2;
    case SetupUnit::Word32: return 4;
    case SetupUnit::Word64: return 8;
    default: return 1;
  }
}

// Calls visit(offset, width, count) for every run of the image in order,
// records expanded, offsets from the image start; width 1 is a stretch of
// `count` bytes carried unchanged.
template <class Visit>
void ForEachSetupRun(Visit&& visit) {
  const std::span<const SetupField> rows = SystemSetupLayout();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].unit != SetupUnit::Records) {
      visit(int(rows[i].offset), SetupUnitWidth(rows[i].unit), int(rows[i].count));
      continue;
    }
    std::size_t end = i + 1;
    while (end < rows.size() && rows[end].unit != SetupUnit::EndRecords) ++end;
    for (int r = 0; r < rows[i].count; ++r) {
      const int base = rows[i].offset + r * rows[i].stride;
      for (std::size_t f = i + 1; f < end; ++f)
        visit(base + rows[f].offset, SetupUnitWidth(rows[f].unit), int(rows[f].count));
    }
    i = end;
  }
}

}  // namespace qx7300
