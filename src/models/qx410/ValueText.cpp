/*
 * Turns a measured float into fixed-width text in two stages. A step rule first picks decimals and
 * prefix exponent from the size of the value or its range, then FormatValueWithPrefix scales the
 * value, adds the prefix letter and replaces special values by markers. The row table, searched by
 * position among rows of a given kind, supplies names and units. Nothing here keeps state.
 */
#include "models/qx410/ValueText.h"

#include <cmath>
#include <cstring>

#include "models/common/SpecialValues.h"
#include "models/common/ValueText.h"

namespace qx410 {

namespace {

constexpr ValueFormatRow kRows[] = {
    {"U", "V", 0, 0x200020},       {"Urms", "V", 0, 0x200020},     {"Umn", "V", 0, 0x200020},
    {"Udc", "V", 0, 0x200020},     {"Urmn", "V", 0, 0x200020},     {"Uac", "V", 0, 0x200020},
    {"Urange", "V", 7, 0x20},      {"I", "A", 0, 0x400020},        {"Irms", "A", 0, 0x400020},
    {"Imn", "A", 0, 0x400020},     {"Idc", "A", 0, 0x400020},      {"Irmn", "A", 0, 0x400020},
    {"Iac", "A", 0, 0x400020},     {"Irange", "A", 8, 0x20},       {"P", "W", 10, 0x600020},
    {"S", "VA", 11, 0x600020},     {"Q", "var", 12, 0x600020},     {"PF", "", 4, 0x20},
    {"Phi", "deg", 2, 0x20},       {"FreqU", "Hz", 5, 0x20},       {"FreqI", "Hz", 5, 0x20},
    {"Uppeak", "V", 0, 0x200020},  {"Umpeak", "V", 0, 0x200020},   {"Ippeak", "A", 0, 0x400020},
    {"Impeak", "A", 0, 0x400020},  {"Pppeak", "W", 10, 0x600020},  {"Pmpeak", "W", 10, 0x600020},
    {"MATH", "", 4, 0x20},         {"TIME", "", 9, 0x20},          {"WP", "Wh", 6, 0x20},
    {"WPp", "Wh", 6, 0x20},        {"WPm", "Wh", 6, 0x20},         {"q", "Ah", 6, 0x20},
    {"qp", "Ah", 6, 0x20},         {"qm", "Ah", 6, 0x20},          {"U(k)", "V", 0, 0x200020},
    {"I(k)", "A", 0, 0x400020},    {"P(k)", "W", 10, 0x600020},    {"PF(k)", "", 4, 0x20},
    {"Phi(k)", "deg", 2, 0x20},    {"PhiU(k)", "deg", 2, 0x20},    {"PhiI(k)", "deg", 2, 0x20},
    {"Uhdf(k)", "%", 3, 0x20},     {"Ihdf(k)", "%", 3, 0x20},      {"Phdf(k)", "%", 3, 0x20},
    {"Uthd", "%", 3, 0x20},        {"Ithd", "%", 3, 0x20},         {"U", "V", 0, 0x210000},
    {"I", "A", 0, 0x410000},       {"P", "W", 10, 0x610000},       {"S", "VA", 11, 0x610000},
    {"Q", "var", 12, 0x610000},    {"PF", "", 4, 0x10000},         {"Phi", "deg", 2, 0x10000},
    {"FreqU", "Hz", 5, 0x10000},   {"FreqI", "Hz", 5, 0x10000},    {"Uthd", "%", 3, 0x20000},
    {"Ithd", "%", 3, 0x20000},     {"FreqU", "Hz", 5, 0x800000},   {"FreqI", "Hz", 5, 0x800000},
    {"FreqPLL", "Hz", 5, 0x800000}, {"U", "V", 0, 0x200040},       {"I", "A", 0, 0x400040},
    {"P", "W", 10, 0x600040},      {"PF", "", 4, 0x40},            {"Phi", "deg", 2, 0x40},
    {"PhiU", "deg", 2, 0x40},      {"PhiI", "deg", 2, 0x40},       {"Uhdf", "%", 3, 0x40000},
    {"Ihdf", "%", 3, 0x40000},     {"Phdf", "%", 3, 0x40000},      {"PF", "", 4, 0x1000000},
};
static_assert(std::size(kRows) == 72);

// Copies the bit pattern, since the markers include NaNs and a NaN never compares equal as a
// float.
std::uint32_t Bits(float x) {
  std::uint32_t b = 0;
  std::memcpy(&b, &x, 4);
  return b;
}

}  // namespace

const ValueFormatRow* ValueFormatRowAt(int position, int kinds) {
  int count = 0;
  for (const ValueFormatRow& r : kRows) {
    if ((r.flags & std::uint32_t(kinds)) == 0) continue;
    // The count moves on matching rows only. A negative position matches none and ends in null.
    if (count++ == position) return &r;
  }
  return nullptr;
}

// Thresholds rise tenfold from 9.9995e-12, and three steps share one prefix. For x 5 and range 60
// the size is 60, first covered by 99.995 at r 13, which gives 3 decimals and exponent 0. The last
// two steps stay at exponent 6 and give up decimals instead of moving on to 9.
Format SelectValueFormat(double x, double range) {
  const double y = std::fabs(x) > std::fabs(range) ? std::fabs(x) : range;
  for (int r = 0; r < 23; ++r) {
    const double threshold = 9.9995 * std::pow(10.0, r - 12);
    if (threshold >= y || r == 22) {
      if (r <= 20) return {4 - r % 3, 3 * (r / 3) - 12};
      return {r == 21 ? 1 : 0, 6};
    }
  }
  return {0, 6};
}

Format SelectFrequencyFormat(double x) {
  int row = 14;
  for (int r = 0; r < 15; ++r)
    if (9.9995 * std::pow(10.0, r - 6) >= x) {
      row = r;
      break;
    }
  const Format f{4 - row % 3, 3 * (row / 3) - 6};
  // Frequencies get no prefix below kilo and at most 3 decimals there: 5 would give 4 decimals and
  // becomes {3, 0}, while 1234 gives {4, 3}.
  if (f.exponent < 0 || (f.exponent == 0 && f.decimals > 3)) return {3, 0};
  return f;
}

// The tests run from large to small and the first match wins, so their order matters. Without a
// sensor 2.5 gets two decimals but exactly 2 gets one, and 0.2 is written in milli; with a sensor
// 1.25 gets three decimals.
Format CurrentRangeFormat(float x, bool sensor) {
  const float a = std::fabs(x);
  if (!sensor) {
    if (a >= 3.0f) return {1, 0};
    if (a > 2.0f) return {2, 0};
    if (a >= 0.9f) return {1, 0};
    if (a >= 0.4f) return {2, 0};
    if (a >= 0.004f) return {1, -3};
    return {2, -3};
  }
  if (a >= 3.0f) return {1, 0};
  if (a > 2.1f) return {2, 0};
  if (a >= 1.9f) return {1, 0};
  if (a >= 1.2f) return {3, 0};
  if (a >= 0.9f) return {1, 0};
  return {1, -3};
}

QString FormatValueWithPrefix(float x, int decimals, int exponent) {
  const std::uint32_t bits = Bits(x);
  // The bit tests come first: 0xFFFFFFFE is a NaN and would otherwise become dashes, and
  // 0x7E951BEE is a huge finite number that the limit below would turn into Error. Each marker is
  // nine characters wide.
  if (bits == 0x7FC00000u || bits == 0x7E951BEEu) return QStringLiteral("---------");
  if (bits == 0x7E94F56Au || bits == 0xFFFFFFFEu) return QStringLiteral("Error    ");
  if (std::isinf(x)) return QStringLiteral("---O L---");
  if (std::isnan(x)) return QStringLiteral("---------");
  if (double(x) >= 9.9999e10 || double(x) <= -9.9999e10) return QStringLiteral("Error    ");
  char letter = ' ';
  // A zero carries no prefix (and no sign).
  if (x == 0.0f) {
    x = 0.0f;
    exponent = 0;
  }
  switch (exponent) {
    case -12: x *= 1e12f, letter = 'p'; break;
    case -9: x *= 1e9f, letter = 'n'; break;
    case -6: x *= 1e6f, letter = 'u'; break;
    case -3: x *= 1000.0f, letter = 'm'; break;
    case 3: x /= 1000.0f, letter = 'k'; break;
    case 6: x /= 1e6f, letter = 'M'; break;
    case 9: x /= 1e9f, letter = 'G'; break;
    case 12: x /= 1e12f, letter = 'T'; break;
    default: break;
  }
  switch (decimals) {
    case 0: return IntegerText(models::TruncInt(x), 6, letter);
    case 1:
    case 2:
    case 3:
    case 4:
    // Digits before and after the point add up to 6: 0.0123 with {3, -3} is scaled to 12.3 and
    // gets 3 and 3, with the letter m. Decimals outside 0 to 5 give an empty text.
    case 5: return FixedText(double(x), 6 - decimals, decimals, letter);
    default: return {};
  }
}

}  // namespace qx410
