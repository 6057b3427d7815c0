// The QX600's value texts: decimals and prefixes by range, the status
// texts, and positions outside their tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "models/common/SpecialValues.h"
#include "models/qx600/CEqQX600.h"

namespace {

// The decimals depend on the range a value was measured in, so the defaults fix 150 V and 5 A and
// the expected texts below hold for these two only.
ScaledRangeArgs Args(float voltage = 150.0f, float current = 5.0f, int element = 0, int order = 0) {
  ScaledRangeArgs a;
  a.element = element;
  a.order = order;
  a.voltageRange = voltage;
  a.currentRange = current;
  return a;
}

// With 150 V, 100 prints as 100.00, and 300, past 1.4 x 150 = 210, still keeps two decimals. Small
// and large values are scaled to a prefix: 0.25 becomes 250.0m and 12345.6 becomes 12.3456k.
TEST(Qx600ValueText, NumbersTakeTheirDecimalsAndPrefixFromTheRange) {
  CEqQX600 eq;
  const struct {
    float value;
    int function;
    const char* text;
  } cases[] = {
      {100.0f, 0, "100.00 "},   // Urms against 150 V
      {300.0f, 0, "300.00 "},   // beyond 1.4 x the range: five digits
      {0.25f, 67, "250.0m"},    // Irange without a sensor
      {12345.6f, 24, "12.3456k"},  // WP
      {50.0f, 15, "50.000 "},   // FreqU
      {0.5f, 13, "0.5000 "},    // λ: four decimals
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    // Both sides are trimmed, so the blank that fills the place of a missing prefix is not
    // compared.
    EXPECT_EQ(eq.GetValueText(c.value, c.function, Args(), 32).trimmed(), QString::fromLatin1(c.text).trimmed());
  }
}

// The same error value reads as overload, Error or dashes depending on the function, and infinity
// on harmonic row 42 changes its text with the order.
TEST(Qx600ValueText, StatusTextsByFunctionAndOrder) {
  CEqQX600 eq;
  const float noData = models::FloatFromBits(models::kNoDataBits);
  const float error = models::FloatFromBits(models::kErrorBits);
  const float inf = std::numeric_limits<float>::infinity();
  for (const int f : {0, 15, 24, 54}) EXPECT_EQ(eq.GetValueFormat(noData, f, 0), QStringLiteral("---------")) << f;
  EXPECT_EQ(eq.GetValueFormat(error, 0, 0), QStringLiteral("---O L---"));
  EXPECT_EQ(eq.GetValueFormat(error, 15, 0), QStringLiteral("Error    "));
  EXPECT_EQ(eq.GetValueFormat(error, 54, 0), QStringLiteral("---------"));
  EXPECT_EQ(eq.GetValueFormat(inf, 42, 0), QStringLiteral("---O L---"));
  EXPECT_EQ(eq.GetValueFormat(inf, 42, 2), QStringLiteral("---O F---"));
  // An ordinary number has no status text; the empty result tells it from the special values.
  EXPECT_EQ(eq.GetValueFormat(1.0f, 0, 0), QString());
  EXPECT_EQ(eq.GetValueText(noData, 0, Args(), 32), QStringLiteral("---------"));
}

// Row 68 is one past the function table. The other keys select lists with their own, shorter
// lengths, so a position valid in one list can lie outside another.
TEST(Qx600ValueText, PositionsOutsideTheirTableGiveTheEmptyText) {
  CEqQX600 eq;
  for (const auto& [p, k] : {std::pair{68, 32}, std::pair{-1, 32}, std::pair{9, 0x10000}, std::pair{12, 0x40040},
                             std::pair{4, 0x820040}})
    EXPECT_EQ(eq.GetValueText(1.0f, p, Args(), k), QString()) << p << " " << k;
  EXPECT_EQ(eq.GetValueFormat(1.0f, 99, 0), QString());
  // The harmonic list's status row is found by name and kept.
  EXPECT_EQ(eq.GetValueText(std::numeric_limits<float>::infinity(), 0, Args(), 0x40040), QStringLiteral("---O L---"));
  EXPECT_EQ(eq.GetValueText(100.0f, 0, Args(), 0x40040).trimmed(), QStringLiteral("100.00"));
}

}  // namespace
