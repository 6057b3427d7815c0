// The value texts of the QX410 family.
#include <gtest/gtest.h>

#include <limits>

#include "instrument/ScaledRange.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/ValueText.h"

namespace {

// Copies the bytes because a cast would convert the number instead of keeping its bit pattern.
// This is how the test gets an exact NaN.
float FromBits(std::uint32_t bits) {
  float f = 0;
  std::memcpy(&f, &bits, 4);
  return f;
}

// Each marker is nine characters wide. The no-data and error markers are neighbouring finite
// floats, so they must be told apart exactly, and a finite value that is too large reads as an
// error, not as an overflow.
TEST(Qx410ValueText, MarkersOfMissingErroneousAndOverflowingValues) {
  CEqQX410 eq;
  ScaledRangeArgs v;
  v.voltageRange = 150.0f;
  const struct {
    float value;
    const char* text;
  } cases[] = {{9.91e37f, "---------"},
               {9.9e37f, "Error    "},
               {std::numeric_limits<float>::infinity(), "---O L---"},
               {1.2e11f, "Error    "},
               {FromBits(0x7FC00000u), "---------"}};
  for (const auto& c : cases) EXPECT_EQ(eq.GetValueText(c.value, 0, v, 0x20), QString(c.text)) << c.text;
  // The value itself is ordinary, so only the row number can cause the dashes.
  EXPECT_EQ(eq.GetValueText(1.0f, 200, v, 0x20), QString("---------"));  // no such row
}

// The last character is the place of the prefix, a blank when there is none.
TEST(Qx410ValueText, RangesAndFrequenciesChooseDecimalsAndPrefix) {
  CEqQX410 eq;
  ScaledRangeArgs v;
  v.voltageRange = 150.0f;
  EXPECT_EQ(eq.GetValueText(100.5f, 0, v, 0x20), QString("100.50 "));
  EXPECT_EQ(eq.GetValueText(50.0f, 19, v, 0x20), QString("50.000 "));
  EXPECT_EQ(eq.GetValueText(1234.5f, 19, v, 0x20), QString("1.2345k"));
  EXPECT_EQ(eq.GetValueText(7.5f, 6, v, 0x20), QString("7.50 "));
  EXPECT_EQ(eq.GetValueText(15.0f, 6, v, 0x20), QString(" 15.0 "));
  // With scaling the VT ratio widens the range the voltage is shown against.
  eq.Scaling.State = 1;
  // A ratio of 10 turns the 150 V range into 1500 V, so 100.5 is shown in thousands with four
  // decimals, as 0.1005k.
  eq.Scaling.Values[0][0] = 10.0;
  EXPECT_EQ(eq.GetValueText(100.5f, 0, v, 0x20), QString("0.1005k"));
  EXPECT_EQ(eq.GetValueText(1005.0f, 0, v, 0x20), QString("1.0050k"));
  // The arguments after the value are the decimals and the power of ten: 0.0125 divided by 0.001
  // is 12.50 with the prefix m.
  EXPECT_EQ(qx410::FormatValueWithPrefix(0.0125f, 2, -3), QString("12.50m"));
  // A zero has no prefix and no sign.
  EXPECT_EQ(qx410::FormatValueWithPrefix(0.0f, 4, -12), QString("0.0000 "));
  EXPECT_EQ(qx410::FormatValueWithPrefix(-0.0f, 2, -3), QString("0.00 "));
}

}  // namespace
