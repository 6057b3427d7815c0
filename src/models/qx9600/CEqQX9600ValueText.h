#pragma once

#include <QString>

#include <vector>

#include "instrument/ScaledRange.h"
#include "models/common/DigitTable.h"

class CEqQX9600;

// The digit choice of the QX9600's measured-value texts.
namespace qx9600 {

// Six significant digits with an SI prefix (9.99995 gives decimals code 4,
// 9999.95 code 4 with "k"); seven significant digits; and the range table
// (6 gives code 4, 600 code 2, 6000 code 4 with "k"). Each is walked to the
// first row whose threshold is at least the quantity.
const std::vector<models::DigitRow>& SixDigitTable();
const std::vector<models::DigitRow>& SevenDigitTable();
const std::vector<models::DigitRow>& RangeDigitTable();
models::DigitPair LookUpDigits(const std::vector<models::DigitRow>& table, double quantity);

// Which range a function's value is judged against.
enum class RangeClass { None, Voltage, Current, Power, Motor, Aux };
// The value kind and range class of function code 0 to 171; false for
// another code.
bool DisplayKindOf(int code, int* kind, RangeClass* range);

// "h:mm:ss.mmm" of an integration time in seconds.
QString IntegrationTimeText(float seconds);

// One element's ranges after its ratios: volts, amperes and the power
// scaling factor.
struct ElementRanges {
  float voltage = 0.0f;
  float current = 0.0f;
  float factor = 1.0f;
};
ElementRanges ScaledRangesOf(const CEqQX9600& model, int element, float voltageRange, float currentRange,
                             int terminal);
// The range R of function `code` for an item whose element is the first of
// a unit of wiring code `wiring` (0 a single element).
float RangeOfClass(const CEqQX9600& model, int code, RangeClass range, float value, const ScaledRangeArgs& args,
                   int wiring);

}  // namespace qx9600
