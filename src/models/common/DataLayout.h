#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Where a measured value lies in an acquisition's value array. The
// measurement engine keeps one layout (a table of 32-bit word offsets) per
// instrument it measures; the models read the layout of their own
// instrument's controller, never that of whatever instrument is current.
namespace models {

using DataLayout = std::vector<std::int32_t>;
using DataLayoutSource = std::function<DataLayout(int registryIndex)>;

// Installed by the measurement engine; answers a copy of the layout of the
// controller of a registry index (empty when it has none).
void SetDataLayoutSource(DataLayoutSource source);
DataLayout DataLayoutOf(int registryIndex);

// The offset that a data type reads from the layout T:
//   0: base + T[24 + index]      1: base + T[31 + index]
//   2: base + T[index] for index 0 to 5, base + T[index + 1] from 6 on
//   3: T[10]                     4: base 10 T[21], base 11 T[22], else base + T[14 + index]
//   5, 6: T[23]                  other types: 0
// A word outside the layout (a negative index, or one beyond its end) gives
// 0 rather than a read past the table.
int DataOffset(std::span<const std::int32_t> layout, int type, int index, int base);

}  // namespace models
