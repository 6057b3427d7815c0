/*
 * Decides how a measured value is shown: as a marker text, or as a number with a digit code. The
 * row functions give a function's display kind and range flags. The digit selectors look up a key,
 * made from the value, its range or both, in tables built on first use, and pack the result into
 * one code that FormatDigitCode takes apart again. SpecialValueText stands apart from these: it
 * checks fixed bit patterns first and then the limits of the function, and an empty answer means
 * the value is to be printed.
 */
#include "models/qx8500/ValueText.h"

#include <algorithm>
#include <cmath>

#include "models/common/SpecialValues.h"
#include "models/common/ValueText.h"

namespace qx8500 {
namespace {

using models::DigitRow;
using models::DigitWalk;

constexpr int V = kVoltageRanged;
constexpr int C = kCurrentRanged;
constexpr int P = kPowerRanged;

bool In(int f, int lo, int hi) { return f >= lo && f <= hi; }

// The main table by function index.
TextRow MainRow(int f) {
  // The tests cover each index from 0 to 90 once, so only an index outside that span reaches the
  // default row with kind -1.
  if (f == 0 || f == 9 || f == 10 || f == 49) return {0, V};
  if (f == 1 || f == 11 || f == 12 || f == 50) return {0, C};
  if (f == 15) return {0, P};
  if (In(f, 29, 48) || f == 86) return {0, 0};
  if (f == 2 || f == 51) return {10, P};
  if (f == 3 || f == 52) return {11, P};
  if (f == 4 || f == 53) return {12, P};
  if (f == 5 || f == 54) return {4, 0};
  if (f == 6 || In(f, 25, 28) || In(f, 55, 60) || In(f, 66, 79)) return {2, 0};
  if (f == 13) return {2, V};
  if (f == 14) return {2, C};
  if (f == 87) return {3, 0};
  if (f == 7 || f == 8) return {5, 0};
  if (In(f, 17, 24)) return {6, 0};
  if (f == 89) return {7, 0};
  if (f == 90) return {8, 0};
  if (f == 16) return {9, 0};
  if (f == 84) return {13, kMotorChannel};
  if (f == 85) return {14, kMotorChannel};
  if (f == 88) return {15, 0};
  if (f == 80) return {16, V};
  if (f == 81) return {17, 0};
  if (f == 82) return {18, V};
  if (f == 83) return {19, C};
  if (In(f, 61, 65)) return {21, 0};
  return {};
}

// These nine rows equal the main table's rows 0 to 8, and HarmonicRow reuses the first six, so a
// change here reaches both short tables.
TextRow BasicRow(int p) {
  static const TextRow rows[] = {{0, V}, {0, C}, {10, P}, {11, P}, {12, P}, {4, 0}, {2, 0}, {5, 0}, {5, 0}};
  return p >= 0 && p < int(std::size(rows)) ? rows[p] : TextRow{};
}

TextRow HarmonicRow(int p) {
  if (p < 0 || p > 16) return {};
  if (p <= 5) return BasicRow(p);
  if (p <= 8 || p >= 14) return {2, 0};
  return {21, 0};
}

TextRow DistortionRow(int p) {
  if (p < 0 || p > 9) return {};
  return {p == 9 ? 5 : 2, 0};
}

std::vector<DigitRow> Table(const char* mantissa, int digits, int lastPower, DigitRow last, int endDecimals,
                            int endExponent) {
  std::vector<DigitRow> t = models::BuildDigitRows(mantissa, digits, -19, lastPower);
  // The extra row must go in before EndDigitTable closes the table; callers without one pass an
  // empty row.
  if (last.threshold > 0) t.push_back(last);
  models::EndDigitTable(t, endDecimals, endExponent);
  return t;
}

std::uint16_t Code(models::DigitPair pair) { return models::PackDigitPair(pair); }

std::uint16_t Walk(const std::vector<DigitRow>& table, double key) {
  return Code(models::WalkDigitTable(table, key, DigitWalk::AtLeast));
}

// Limit and marker kind of a function's values.
struct Limit {
  float limit;
  int marker;
};
Limit LimitOf(int f) {
  if (In(f, 0, 2) || In(f, 49, 53) || In(f, 88, 90)) return {1e10f, models::kTextOverLimit};
  if (f == 3 || f == 4 || In(f, 9, 12) || f == 86) return {1e10f, models::kTextOverFlow};
  if (f == 5 || f == 54) return {10.0f, models::kTextError};
  if (f == 6 || f == 13 || f == 14 || In(f, 25, 28) || In(f, 55, 60) || In(f, 75, 79)) return {1000.0f, models::kTextError};
  if (f == 7 || f == 8 || f == 15 || In(f, 61, 65) || In(f, 80, 85)) return {1e10f, models::kTextError};
  if (f == 16) return {3.6e8f, models::kTextOverFlow};
  if (In(f, 17, 24)) return {9.999991e11f, models::kTextOverFlow};
  if (In(f, 29, 48)) return {1e10f, models::kTextNoData};  // the marker is never shown
  return {1000.0f, models::kTextOverFlow};                  // 66-74, 87
}

QString Text(int kind) { return models::SpecialText(kind); }

// Outside the limit band a value is "over"; a value that is no number has
// none.
QString Band(float v) {
  // Both infinities are caught here, so only a NaN, for which these comparisons are false, gets to
  // the test below.
  if (double(v) >= 9.999e9 || double(v) <= -9.999e9) return Text(models::kTextOverFlow);
  if (!std::isfinite(v)) return Text(models::kTextNoData);
  return {};
}

}  // namespace

TextRow ValueTextRow(unsigned selector, int index) {
  switch (selector) {
    case kBasicTable: return BasicRow(index);
    case kHarmonicTable: return HarmonicRow(index);
    case kDistortionTable: return DistortionRow(index);
    default: return MainRow(index);
  }
}

const std::vector<DigitRow>& DisplayDigitTable() {
  static const std::vector<DigitRow> t = Table("9.99995", 4, 14, {}, 2, 12);
  return t;
}

const std::vector<DigitRow>& RangeDigitTable() {
  // The last threshold row keeps the exponent of 6 (not 9).
  static const std::vector<DigitRow> t = Table("6", 4, 8, DigitRow{6e9, 1, 6}, 1, 6);
  return t;
}

const std::vector<DigitRow>& RangeDigitTableFine() {
  static const std::vector<DigitRow> t = Table("6", 5, 14, {}, 3, 12);
  return t;
}

// Up to 1.4 times the range the resolution follows the range and stays steady; above that it
// follows the value. With range 100, a value of 120 is looked up as 100 in the range table, and
// 150 as 150 in the display table.
std::uint16_t SelectDigitsByRange(double value, double range) {
  if (std::fabs(value) > std::fabs(1.4 * range)) return Walk(DisplayDigitTable(), std::fabs(value));
  return Walk(RangeDigitTable(), std::fabs(range));
}

std::uint16_t SelectDigitsByValue(double value) { return Walk(DisplayDigitTable(), std::fabs(value)); }

// Unlike SelectDigitsByRange, the factor 1.4 goes into the key itself: with range 100, a value of
// 120 gives key 140 and 150 gives key 150.
std::uint16_t SelectMotorDigits(double value, double range, std::int16_t fine) {
  const double key = std::max(std::fabs(value), std::fabs(1.4 * range));
  return Walk(fine == 0 ? RangeDigitTable() : RangeDigitTableFine(), key);
}

std::uint16_t SelectDigitsByLarger(double value, double range) {
  return Walk(DisplayDigitTable(), std::max(std::fabs(value), std::fabs(range)));
}

std::uint16_t FrequencyDigits(double value) {
  models::DigitPair pair = models::WalkDigitTable(DisplayDigitTable(), value, DigitWalk::AtLeast);
  pair.decimals -= 1;
  // Exponent 3 with a row's decimals code 2 gives 3 x 256 + 1 = 769, which FormatDigitCode splits
  // into 1 and 3 again.
  return std::uint16_t(pair.exponent * 256 + pair.decimals);
}

// Single-precision thresholds, the first that holds decides.
std::uint16_t CurrentRangeDigits(float v, bool external) {
  const auto c = [](int decimals, int exponent = 0) { return Code({decimals, exponent}); };
  if (!external) {
    if (v >= 3.0f) return c(1);
    if (v > 2.0f) return c(2);
    if (v >= 0.9f) return c(1);
    if (v >= 0.4f) return c(2);
    if (v >= 0.004f) return c(1, -3);
    return c(2, -3);
  }
  if (v >= 3.0f) return c(1);
  if (v > 2.1f) return c(2);
  if (v >= 1.9f) return c(1);
  if (v >= 1.2f) return c(3);
  if (v >= 0.9f) return c(1);
  return c(1, -3);
}

// The cast to a signed byte restores negative exponents: 0xFD02 is decimals code 2 with exponent
// -3.
QString FormatDigitCode(float value, std::uint16_t code) {
  return FormatPrefixedValueEx(value, code & 0xFF, static_cast<std::int8_t>(code >> 8));
}

QString SpecialValueText(float v, int f, int md, const std::function<QString(int)>& efficiency) {
  // The patterns are compared as bits because a NaN compares unequal to everything, itself
  // included. They come before the limits, which would otherwise choose the text.
  const std::uint32_t bits = models::FloatBits(v);
  if (bits == models::kNaNBits || bits == models::kNoDataBits || f < 0) return Text(models::kTextNoData);
  if (bits == models::kErrorBitsA || bits == models::kErrorBitsB) return Text(models::kTextError);
  // Functions in none of these three lists, such as 0 to 6, go on to the limit tests with this
  // value.
  if (bits == models::kErrorBits) {
    if (In(f, 7, 14) || In(f, 29, 48) || In(f, 53, 57) || In(f, 75, 88)) return Text(models::kTextError);
    if (In(f, 58, 60) || In(f, 66, 70) || f == 73 || f == 74 || f > 88) return Text(models::kTextNoData);
    // Functions 25 to 28 ask for efficiency 1 to 4; with no callback set, the error text stands
    // in.
    if (In(f, 25, 28)) return efficiency ? efficiency(f - 24) : Text(models::kTextError);
  }
  if (f >= kFunctionRows) return {};
  const Limit l = LimitOf(f);
  const QString m = Text(l.marker);
  const QString over = Text(models::kTextOverFlow);
  const bool infinite = std::isinf(v);
  // Reaching the limit already counts as beyond it.
  const bool beyond = v <= -l.limit || v >= l.limit;
  // An infinity and a finite excess differ here: for function 5 an infinity gives the error text
  // and 12 the overflow text, while function 54 on the next line gives the error text for both.
  if (f == 5 || f == 6 || f == 84 || f == 85 || f == 88) return infinite ? m : beyond ? over : Band(v);
  if (f == 13 || f == 14 || f == 15 || f == 54 || f == 55) return infinite || beyond ? m : Band(v);
  if (f == 16) {
    if (infinite || v >= 3.6e8f || v <= -1.0f) return over;
    return {};
  }
  // Band is left out because it marks values from 9.999e9 on, while this limit is near 1e12: 5e10
  // is still printed.
  if (In(f, 17, 24)) {
    if (infinite || beyond) return m;
    return std::isfinite(v) ? QString() : Text(models::kTextNoData);
  }
  if (In(f, 29, 48)) return infinite || beyond ? over : Band(v);
  // A marker mode of 1 or more replaces the over-limit marker by the overflow text; for 51 to 53
  // below, that choice exists only for infinities.
  if (f == 49 || f == 50) return infinite || beyond ? (md >= 1 ? over : m) : Band(v);
  if (In(f, 51, 53)) return infinite ? (md >= 1 ? over : m) : beyond ? over : Band(v);
  return infinite || beyond ? m : Band(v);
}

}  // namespace qx8500
