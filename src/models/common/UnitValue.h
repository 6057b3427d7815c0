#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The SI-prefix table that the range labels and the views' value formatters
// walk, and the current-range label of external sensors.

struct SiPrefixRow {
  double limit;            // the first row whose limit exceeds |v| is taken
  double scale;            // rows 0 to 18 multiply by it, later rows divide
  std::int16_t decimals;
  char prefix;             // ' ' for none
};

// 38 rows, searched in row order. The small-magnitude rows are kept as the
// instruments' formatters have them (not in strictly rising order).
const std::array<SiPrefixRow, 38>& SiPrefixTable();

// Formats v = a / b x c x d with two-decimal rounding of its mantissa and an
// SI prefix. The value class tells the prefix: 1 none, 2 "k", 3 "m", 8 "n",
// "p" or "u", 7 any other (it doubles as the unit code of a current label:
// 1 A, 3 mA). With `withUnit` the text is the sensor mark ("E " for sensor
// kind 0, "P " for 2, none otherwise), the number, the prefix and "A"
// ("E 50.0mA"); without it the number alone, or "~~~" for class 7 and "___"
// for class 8. A value that is not finite (a sensor ratio of 0) has no
// number: its text is "---" and its class 7.
void FormatUnitValue(int sensorKind, bool withUnit, QString* out, int* valueClass, double a,
                     double b, double c, double d);
