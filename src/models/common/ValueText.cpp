#include "models/common/ValueText.h"

#include <cmath>
#include <cstdint>

#include "models/common/SpecialValues.h"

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
  const double v = value;
  switch (decimals) {
    case 0: return QString::asprintf("%7.0f%c", v, prefix);
    case 1: return QString::asprintf("%6.1f%c", v, prefix);
    case 2: return QString::asprintf("%5.2f%c", v, prefix);
    case 3: return QString::asprintf("%4.3f%c", v, prefix);
    case 4: return QString::asprintf("%3.4f%c", v, prefix);
    case 5: return QString::asprintf("%2.5f%c", v, prefix);
    case 6: return QString::asprintf("%1.6f%c", v, prefix);
    default: return QString();
  }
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
  return QString::asprintf("%lld:%02lld:%02lld.%02lld", static_cast<long long>(s / 3600),
                           static_cast<long long>((s - 3600 * (s / 3600)) / 60),
                           static_cast<long long>(s - 60 * (s / 60)),
                           static_cast<long long>(hundredths));
}
