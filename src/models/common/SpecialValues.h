#pragma once

#include <QString>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// Markers that instruments put in place of a measured value, recognised by
// the bit pattern of the single-precision value as the instrument sends it,
// and the fixed nine-character texts the views show for them.
namespace models {

constexpr std::uint32_t kErrorBits = 0x7E94F56A;      // 9.9E+37: error
constexpr std::uint32_t kNoDataBits = 0x7E951BEE;     // 9.91E+37: no data
constexpr std::uint32_t kNaNBits = 0x7FC00000;        // the quiet NaN: no data
constexpr std::uint32_t kPlusInfBits = 0x7F800000;    // true of an event; over range otherwise
constexpr std::uint32_t kMinusInfBits = 0xFF800000;   // false of an event; over range otherwise
constexpr std::uint32_t kErrorBitsA = 0xFFFFFFFE;     // error
constexpr std::uint32_t kErrorBitsB = 0xFFFFFFFF;     // error

inline std::uint32_t FloatBits(float value) { return std::bit_cast<std::uint32_t>(value); }
inline float FloatFromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// No data: the no-data marker or the quiet NaN pattern.
inline bool IsNoDataValue(float value) {
  const std::uint32_t b = FloatBits(value);
  return b == kNoDataBits || b == kNaNBits;
}
inline bool IsErrorMarker(float value) { return FloatBits(value) == kErrorBits; }

// The two ways a real becomes an integer in the drivers; nowhere else is a
// real cast to an integer type (NaN, an infinity or a value beyond the type
// would be undefined there).

// A flag or code that a data block carries as a float (auto range, sensor
// terminal), truncated toward zero; 0 for what no int holds: the markers
// above, NaN, the infinities and every value from `limit` (2e9 unless a
// smaller one is given) on. A block word beyond what the code can be is no
// code at all.
inline int BlockInt(float value, float limit = 2.0e9f) {
  if (!std::isfinite(value) || std::fabs(value) >= limit) return 0;
  return static_cast<int>(value);
}

// A real as an integer of type I (a word of a setup image, a panel's
// integer, a count of a text), truncated toward zero: NaN gives 0 and a
// value beyond I's range the range's nearer end.
template <class I = int>
I TruncInt(double value) {
  static_assert(std::numeric_limits<I>::is_integer);
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
  if (value <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
  return static_cast<I>(value);
}

// Special texts by text kind.
enum SpecialTextKind : int {
  kTextNoData = 0,     // "---------"
  kTextError = 1,      // "Error    "
  kTextOverLimit = 2,  // "---O L---"
  kTextOverFlow = 3,   // "---O F---"
};
QString SpecialText(int kind);

}  // namespace models
