#pragma once

#include <QString>
#include <bit>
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

// Special texts by text kind.
enum SpecialTextKind : int {
  kTextNoData = 0,     // "---------"
  kTextError = 1,      // "Error    "
  kTextOverLimit = 2,  // "---O L---"
  kTextOverFlow = 3,   // "---O F---"
};
QString SpecialText(int kind);

}  // namespace models
