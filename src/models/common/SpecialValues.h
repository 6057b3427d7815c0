#pragma once

#include <QString>

#include <bit>
#include <cmath>
#include <cstdint>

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

// A flag or code that a data block carries as a float (auto range, sensor
// terminal), truncated toward zero; 0 for what no int holds: the markers
// above, NaN, the infinities and every value beyond 2e9.
inline int BlockInt(float value) {
  if (!std::isfinite(value) || std::fabs(value) >= 2.0e9f) return 0;
  return static_cast<int>(value);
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
