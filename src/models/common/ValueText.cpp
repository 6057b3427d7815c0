#include "models/common/ValueText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "models/common/SpecialValues.h"

namespace {

// Room for the longest text made straight: a sign, 17 digits, the point,
// 17 decimals, padding to 40 and the suffix.
constexpr int kTextRoom = 64;
constexpr int kMostWidth = 40;
constexpr int kMostDecimals = 17;
constexpr double kMostMagnitude = 1e17;

// Whether `value` lies exactly halfway between two numbers of `decimals`
// decimals: value * 10^decimals is n + 1/2, so value * 2 * 10^decimals is
// an odd integer. With value = m * 2^e and m odd, that product is
// m * 5^decimals * 2^(e + 1 + decimals), odd exactly when e + 1 + decimals
// is 0.
bool Halfway(double value, int decimals) {
  if (value == 0.0) return false;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  return exponent - 53 + std::countr_zero(mantissa) + 1 + decimals == 0;
}

// Writes text[0, n) right-aligned in `width` characters with `suffix`
// after it (none when 0); returns the length written.
int Place(char* out, const char* text, int n, int width, char suffix) {
  const int pad = std::max(0, width - n);
  std::memset(out, ' ', static_cast<std::size_t>(pad));
  std::memcpy(out + pad, text, static_cast<std::size_t>(n));
  int length = pad + n;
  if (suffix != 0) out[length++] = suffix;
  return length;
}

// Writes `value` as "%0<width>lld" does (zeros after the sign); returns the
// length written. Needs width + 21 characters of room.
int ZeroPadded(char* out, long long value, int width) {
  char digits[24];
  const auto magnitude =
      value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  const int n = static_cast<int>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  int length = 0;
  if (value < 0) out[length++] = '-';
  for (int z = width - n - length; z > 0; --z) out[length++] = '0';
  std::memcpy(out + length, digits, static_cast<std::size_t>(n));
  return length + n;
}

}  // namespace

QString FixedText(double value, int width, int decimals, char suffix) {
  if (!std::isfinite(value) || !(std::fabs(value) < kMostMagnitude) || decimals < 0 || decimals > kMostDecimals ||
      width < 0 || width > kMostWidth) {
    // Rare forms keep the printf texts themselves.
    char format[24];
    std::snprintf(format, sizeof format, suffix != 0 ? "%%%d.%df%%c" : "%%%d.%df", width, decimals);
    return suffix != 0 ? QString::asprintf(format, value, suffix) : QString::asprintf(format, value);
  }
  // The number's digits are those printf writes. As Qt's printf writes
  // them: a negative zero without its sign, and a value halfway between two
  // texts as the one away from zero, where the digit writer rounds to even.
  const double v = value == 0.0 ? 0.0 : value;
  char digits[kTextRoom];
  int n = 0;
  if (!Halfway(v, decimals)) {
    n = static_cast<int>(std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, decimals).ptr -
                         digits);
  } else {
    // Written exactly with one decimal more (ending in 5), that digit
    // dropped and the rest counted up by one in its last place.
    n = static_cast<int>(
        std::to_chars(digits + 1, digits + sizeof digits, v, std::chars_format::fixed, decimals + 1).ptr - digits);
    n -= decimals == 0 ? 2 : 1;
    int at = n - 1;
    for (; at >= 1; --at) {
      if (digits[at] == '.') continue;
      if (digits[at] == '-') break;
      if (digits[at] != '9') break;
      digits[at] = '0';
    }
    if (at >= 1 && digits[at] >= '0' && digits[at] <= '8') {
      ++digits[at];
      std::memmove(digits, digits + 1, static_cast<std::size_t>(--n));
    } else {
      // Carried past the first digit: a 1 before it, after any sign.
      const int first = digits[1] == '-' ? 1 : 0;
      std::memmove(digits, digits + 1, static_cast<std::size_t>(first));
      digits[first] = '1';
    }
  }
  char out[kTextRoom];
  const int length = Place(out, digits, n, width, suffix);
  return QString::fromLatin1(out, length);
}

QString IntegerText(long long value, int width, char suffix) {
  if (width < 0 || width > kMostWidth) width = 0;
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  char out[kTextRoom];
  const int length = Place(out, digits, static_cast<int>(end - digits), width, suffix);
  return QString::fromLatin1(out, length);
}

QString ClockText(long long hours, long long minutes, long long seconds, long long fraction, int fractionDigits) {
  fractionDigits = std::clamp(fractionDigits, 0, 9);
  char out[4 * 24 + 8];
  int n = ZeroPadded(out, hours, 0);
  out[n++] = ':';
  n += ZeroPadded(out + n, minutes, 2);
  out[n++] = ':';
  n += ZeroPadded(out + n, seconds, 2);
  out[n++] = '.';
  n += ZeroPadded(out + n, fraction, fractionDigits);
  return QString::fromLatin1(out, n);
}

QString FormatPrefixedValue(float value, int decimals, int exponent) {
  char prefix = ' ';
  // A zero is a zero in every unit: it carries no prefix (and no sign).
  if (value == 0.0f) {
    value = 0.0f;
  } else if (static_cast<unsigned>(exponent + 12) <= 24u) {
    switch (exponent) {
      case -12: value = value * 1e12f; prefix = 'p'; break;
      case -9: value = value * 1e9f; prefix = 'n'; break;
      case -6: value = value * 1e6f; prefix = 'u'; break;
      case -3: value = value * 1000.0f; prefix = 'm'; break;
      case 3: value = value / 1000.0f; prefix = 'k'; break;
      case 6: value = value / 1e6f; prefix = 'M'; break;
      case 9: value = value / 1e9f; prefix = 'G'; break;
      case 12: value = value / 1e12f; prefix = 'T'; break;
      default: break;
    }
  }
  // Decimals 0 to 6 with widths 7 down to 1.
  if (decimals < 0 || decimals > 6) return QString();
  return FixedText(value, 7 - decimals, decimals, prefix);
}

QString FormatPrefixedValueEx(float value, int decimalsCode, int exponent) {
  if (decimalsCode < -1 || decimalsCode > 5) return QString();
  return FormatPrefixedValue(value, decimalsCode + 1, exponent);
}

QString FormatIntegTime(float seconds) {
  if (models::IsNoDataValue(seconds)) return models::SpecialText(models::kTextNoData);
  if (models::IsErrorMarker(seconds)) return models::SpecialText(models::kTextError);
  const float scaled = seconds * 100.0f;
  // Beyond +-2^63 a truncation has no integer to land on.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2233720368547758e18f) {
    return models::SpecialText(models::kTextNoData);
  }
  const auto c = models::TruncInt<std::int64_t>(scaled);
  const std::int64_t hundredths = c % 100;
  const std::int64_t s = c / 100;
  return ClockText(s / 3600, (s - 3600 * (s / 3600)) / 60, s - 60 * (s / 60), hundredths, 2);
}
