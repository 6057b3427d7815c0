#include <gtest/gtest.h>

#include <cmath>

#include "models/common/SpecialValues.h"
#include "models/qx7300/CEqQX7300.h"

namespace {

constexpr int kMain = 32;

ScaledRangeArgs Args(int element, float voltage, float current, int terminal = 0) {
  ScaledRangeArgs a;
  a.element = element;
  a.voltageRange = voltage;
  a.currentRange = current;
  a.terminal = terminal;
  return a;
}

}  // namespace

TEST(ValueText, DigitsFollowTheFunctionAndTheRange) {
  CEqQX7300 eq;
  struct Case { float value; int function; ScaledRangeArgs args; const char* text; };
  const Case cases[] = {
      {230.0f, 0, Args(0, 300, 5), "230.00 "},      // Urms on the 300 V range
      {230.0f, 0, Args(0, 1000, 5), "0.2300k"},     // ... on the 1000 V range
      {1.5f, 5, Args(0, 300, 5), "1.5000 "},        // Irms, range 5 A
      {1150.0f, 10, Args(0, 300, 5), "1.1500k"},    // P, range 300 V x 5 A
      {0.02f, 120, Args(0, 300, 5), "  20.0m"},     // Irange, direct input
      {0.002f, 120, Args(0, 300, 5), " 2.00m"},
      {2.5f, 120, Args(0, 300, 5), " 2.50 "},
      {0.9f, 120, Args(0, 300, 5), "   0.9 "},      // 0.9 is the single-precision 0.899999976
      {std::nextafter(0.9f, 0.0f), 120, Args(0, 300, 5), " 0.90 "},
      {1.5f, 120, Args(0, 300, 5, 1), "1.500 "},    // Irange, sensor input
      {5.0f, 119, Args(0, 300, 5), " 5.00 "},       // Urange
      {50.0f, 119, Args(0, 300, 5), "  50.0 "},
      {0.5f, 13, Args(0, 300, 5), "0.5000 "},       // lambda: four decimals
      {49.99f, 15, Args(0, 300, 5), "49.990 "},     // FreqU
      {12345.6f, 27, Args(0, 300, 5), "12.3456k"},  // WP
      {3723.5f, 26, Args(0, 300, 5), "1:02:03.50"}, // Time
      {1.0e11f, 0, Args(0, 300, 5), "---O L---"},
      {1.0f, 121, Args(0, 300, 5), ""},             // no such function
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eq.GetValueText(c.value, c.function, c.args, kMain), QString::fromLatin1(c.text))
        << c.value << " f" << c.function;
  }
  EXPECT_EQ(eq.GetValueText(models::FloatFromBits(models::kNoDataBits), 0, Args(0, 300, 5), kMain),
            QStringLiteral("---------"));
}

TEST(ValueText, ScalingAndSigmaUnitsWidenTheRange) {
  CEqQX7300 eq;
  eq.CreateWiringTable();
  eq.Input.Wiring = static_cast<int>(eq.WiringTable.indexOf(QStringLiteral("P3W4,P3W4")));
  for (int e = 0; e < 3; ++e) {
    eq.Input.Elements[e].Scaling = 1;
    eq.Input.Elements[e].PtRatio = e + 1.0;
  }
  // Element 0 alone: 100 V x 5 A.
  EXPECT_EQ(eq.GetValueText(500.0f, 10, Args(0, 100, 5), kMain), QStringLiteral("500.00 "));
  // Sigma A (index 6) covers elements 0 to 2: the largest is 300 V x 5 A.
  EXPECT_EQ(eq.GetValueText(500.0f, 10, Args(6, 100, 5), kMain), QStringLiteral("0.5000k"));
  EXPECT_EQ(eq.GetValueText(150.0f, 0, Args(6, 100, 5), kMain), QStringLiteral("150.00 "));
}

TEST(ValueText, OtherTablesAndEventTexts) {
  CEqQX7300 eq;
  eq.OptionG5 = 1;
  const ScaledRangeArgs a = Args(0, 300, 5);
  // Harmonic table position 0 is U(k): the same text as function 67 of the main table.
  EXPECT_EQ(eq.GetValueText(1.0e11f, 0, a, 0x40040), eq.GetValueText(1.0e11f, 67, a, kMain));
  EXPECT_EQ(eq.GetValueText(120.0f, 0, a, 0x40040), QStringLiteral("120.00 "));
  EXPECT_EQ(eq.GetValueText(120.0f, 0, a, 0x40040), QStringLiteral("120.00 "));
  EXPECT_EQ(eq.GetValueText(120.0f, 17, a, 0x40040), QString());  // beyond its 17 rows
  EXPECT_EQ(eq.GetValueText(3.25f, 0, a, 0x820040), QStringLiteral("3.250 "));  // Uthd
  EXPECT_EQ(eq.GetValueText(50.0f, 7, a, 0x10000), QStringLiteral("50.000 "));   // FreqU
  eq.MeasureCalc.Events[0].Tlabel = QStringLiteral("Over");
  EXPECT_EQ(eq.GetValueText(1.0f, 59, a, kMain), QStringLiteral("Over"));
  EXPECT_EQ(eq.GetValueText(std::numeric_limits<float>::infinity(), 59, a, kMain),
            QStringLiteral("True"));
}
