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

// The words of a layout: each holds the position in the value array where
// its group of values starts (a group that is not laid out keeps whatever
// the word held). Arrays run over consecutive words; words 11 to 13 are not
// used.
namespace layout {
constexpr int kElementValue = 0;  // [7]: elements 1 to 7
constexpr int kSigmaValue = 7;    // [3]: sigma units A to C
constexpr int kNumericItem = 10;
constexpr int kHarmonic = 14;       // [7]
constexpr int kHarmonicExtra = 21;  // [2]
constexpr int kHarmonicList = 23;
constexpr int kVoltageRange = 24;  // [7]: auto flag, reserved, range value
constexpr int kCurrentRange = 31;  // [7]: auto flag, external sensor flag, range value
constexpr int kUpdateCounter = 38;
constexpr int kModuleStatus = 39;
constexpr int kElementStatus = 40;  // [7]
constexpr int kSigmaStatus = 47;    // [3]
constexpr int kMotor = 50;          // [8]: records of three words, the range value last
constexpr int kAux = 58;            // [8]: as the motor records
constexpr int kElementWord = 66;    // [7]: one word per element (the integration state)
constexpr int kHighSpeed = 73;      // five high-speed status words
constexpr int kWords = 74;
}  // namespace layout
using DataLayoutSource = std::function<DataLayout(int registryIndex)>;

// Installed by the measurement engine; answers a copy of the layout of the
// controller of a registry index (empty when it has none).
void SetDataLayoutSource(DataLayoutSource source);
DataLayout DataLayoutOf(int registryIndex);

// The offset that a data type reads from the layout T:
//   0: base + T[24 + index]      1: base + T[31 + index]
//   2: base + T[index] for the elements (index below elementEntries), then
//      the sigma units: base + T[7 + index - elementEntries]
//   3: T[10]                     4: base 10 T[21], base 11 T[22], else base + T[14 + index]
//   5, 6: T[23]                  other types: 0
// A word outside the layout (a negative index, or one beyond its end) gives
// 0 rather than a read past the table.
// elementEntries is the number of element blocks the instrument's type-2
// indexes count before its first sigma unit: six on the QX7300, three on
// the QX600, seven on the QX9600.
int DataOffset(std::span<const std::int32_t> layout, int type, int index, int base, int elementEntries = 6);

}  // namespace models
