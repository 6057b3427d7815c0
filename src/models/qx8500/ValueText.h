#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "models/common/DigitTable.h"
#include "models/qx8500/FunctionTable.h"

// How the QX8500's measured values become texts: the four value-text
// tables (display kind and range flags of a row), the limits that turn a
// value into a marker, and the digit tables that give a value the
// resolution its range has on the instrument.
namespace qx8500 {

// The list selectors of the short tables; any other selects the main
// table, addressed by function index (0 to 90).
constexpr unsigned kBasicTable = 0x10000;      // 9 rows by position
constexpr unsigned kHarmonicTable = 0x40040;   // 17 rows by position
constexpr unsigned kDistortionTable = 0x820040;  // 10 rows by position

// Range flags of a row.
constexpr int kVoltageRanged = 0x200000;
constexpr int kCurrentRanged = 0x400000;
constexpr int kPowerRanged = kVoltageRanged | kCurrentRanged;
constexpr int kMotorChannel = 0x2000000;

struct TextRow {
  int kind = -1;  // display kind; -1: the table has no such row
  int flags = 0;
};
TextRow ValueTextRow(unsigned selector, int index);

// The digit tables, each ended by a row with threshold -1.
const std::vector<models::DigitRow>& DisplayDigitTable();
const std::vector<models::DigitRow>& RangeDigitTable();
const std::vector<models::DigitRow>& RangeDigitTableFine();

// Digit codes: exponent x 256 + decimals code.
std::uint16_t SelectDigitsByRange(double value, double range);
std::uint16_t SelectDigitsByValue(double value);
std::uint16_t SelectMotorDigits(double value, double range, std::int16_t fine);
std::uint16_t SelectDigitsByLarger(double value, double range);
// The current-range value's digits; `external` on the sensor terminal.
std::uint16_t CurrentRangeDigits(float value, bool external);
// Display kind 5: the display table's row by the signed value, one decimal
// fewer than the row's.
std::uint16_t FrequencyDigits(double value);

// The value printed with a digit code (low byte the decimals code, high
// byte the signed exponent).
QString FormatDigitCode(float value, std::uint16_t code);

// The marker text of a value of function f (0 to 90) with marker mode
// `markerMode`, or the empty text when the value is printed. An efficiency
// (25 to 28) at the over-range value asks `efficiency` for its text.
QString SpecialValueText(float value, int function, int markerMode, const std::function<QString(int)>& efficiency);

}  // namespace qx8500
