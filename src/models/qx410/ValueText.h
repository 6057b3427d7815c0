#pragma once

#include <QString>

#include <cstdint>

// The value texts of the QX410 family: the value-format table, the step
// rules that choose decimals and unit prefix, and the fixed-width text.
namespace qx410 {

struct ValueFormatRow {
  const char* name;
  const char* unit;
  int code;             // 0 voltage/current, 2-4 decimals, 5 frequency, 6 integrated, 7 Urange, 8 Irange, 9 TIME, 10-12 power
  std::uint32_t flags;  // item kinds; 0x200000 voltage row, 0x400000 current row, both a power row
};
constexpr std::uint32_t kVoltageRow = 0x200000;
constexpr std::uint32_t kCurrentRow = 0x400000;

// The row of position `position` among the rows sharing a bit with `kinds`;
// null when there is none.
const ValueFormatRow* ValueFormatRowAt(int position, int kinds);

// A format word: low byte decimals, high byte the signed prefix exponent.
struct Format {
  int decimals = 0;
  int exponent = 0;
};
// The first step whose threshold is not below max(|x|, range).
Format SelectValueFormat(double x, double range);
Format SelectFrequencyFormat(double x);
Format CurrentRangeFormat(float x, bool sensor);
// The fixed-width text with the prefix letter (or a blank); the markers of
// a missing, erroneous or overflowing value.
QString FormatValueWithPrefix(float x, int decimals, int exponent);

}  // namespace qx410
