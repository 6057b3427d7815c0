/*
 * Holds the functions that compare, round and label values to exact results, since users see these
 * texts and a changed blank or digit counts as a difference. The tests are independent and share
 * no state. The digit table has an order of use: its rows are built first, then the closing pair
 * is set, and only then is it walked for a value. The walk answers how many decimals to show and
 * which power of ten to divide by.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "models/common/DigitTable.h"
#include "models/common/IniValues.h"
#include "models/common/NumericText.h"
#include "models/common/SpecialValues.h"
#include "models/common/UnitValue.h"
#include "models/common/ValueText.h"

using models::FloatFromBits;

TEST(NumericText, ComparesTextsAsNumbers) {
  struct Case { const char* a; const char* b; int result; };
  const Case cases[] = {
      {"1.0E+00", "1", 0},
      {"1.5E+00", "1.50E+00", 0},
      {"AUTO", "0", 0},          // not a number reads as 0
      {"5", "10", -1},           // a text comparison would say 1
      {"500.0E-03", "1", -1},
      {"2.5", "2", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareNumericText(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.result)
        << c.a << " vs " << c.b;
  }
}

// The index follows the key with no separator, and a real is written with six decimals even when
// it is whole.
TEST(NumericText, IniValueTexts) {
  EXPECT_EQ(KeyWithIndex(QStringLiteral("VoltageRange"), 3), QStringLiteral("VoltageRange3"));
  EXPECT_EQ(RealToText(1.0), QStringLiteral("1.000000"));
  EXPECT_EQ(IntToText(-12), QStringLiteral("-12"));
}

// The value is divided by ten to the exponent, so 0.5 with -3 shows as 500.00m. Short numbers are
// padded on the left to 7 characters less the decimals: 42 with none is seven wide, 2.5 with one
// is six. The prefix always takes a place, blank if there is none.
TEST(PrefixedValue, ScalesByExponentAndPicksDecimals) {
  struct Case { float value; int decimals; int exponent; const char* text; };
  const Case cases[] = {
      {1500.0f, 3, 3, "1.500k"},
      {0.5f, 2, -3, "500.00m"},
      {1.5f, 3, 5, "1.500 "},        // not a multiple of 3: unscaled, blank prefix
      {1.5f, 3, 15, "1.500 "},       // outside -12 .. 12
      {2.5e-9f, 1, -9, "   2.5n"},
      {1e12f, 2, 12, " 1.00T"},      // 1e12 is the single-precision 999999995904
      {42.0f, 0, 0, "     42 "},
      {0.123456f, 6, 0, "0.123456 "},
      {1.0f, 7, 0, ""},              // decimals beyond 6
      {1.0f, -1, 0, ""},
      {0.0f, 4, -12, "0.0000 "},     // a zero has no prefix
      {-0.0f, 2, 3, " 0.00 "},       // nor a sign
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPrefixedValue(c.value, c.decimals, c.exponent), QString::fromLatin1(c.text))
        << c.value << " " << c.decimals << " " << c.exponent;
  }
}

TEST(IntegTime, HoursMinutesSecondsHundredths) {
  // 3723.5 seconds are 3600 + 120 + 3.5, one hour, two minutes and 3.50 seconds.
  EXPECT_EQ(FormatIntegTime(3723.5f), QStringLiteral("1:02:03.50"));
  EXPECT_EQ(FormatIntegTime(0.0f), QStringLiteral("0:00:00.00"));
  // 400 days: 3456000000 hundredths do not fit in 32 bits.
  EXPECT_EQ(FormatIntegTime(34560000.0f), QStringLiteral("9600:00:00.00"));
}

// Each answer is nine characters wide, the error text being padded with blanks. 3e37 is a finite
// number of seconds, but its 3e39 hundredths fit no 64-bit count, so it gets dashes like infinity.
TEST(IntegTime, MarkersAndValuesWithoutACount) {
  EXPECT_EQ(FormatIntegTime(FloatFromBits(models::kErrorBits)), QStringLiteral("Error    "));
  EXPECT_EQ(FormatIntegTime(FloatFromBits(models::kNoDataBits)), QStringLiteral("---------"));
  EXPECT_EQ(FormatIntegTime(FloatFromBits(models::kNaNBits)), QStringLiteral("---------"));
  EXPECT_EQ(FormatIntegTime(std::numeric_limits<float>::infinity()), QStringLiteral("---------"));
  EXPECT_EQ(FormatIntegTime(3e37f), QStringLiteral("---------"));
}

TEST(DigitTable, RowsFollowTheBaseAndDigitRule) {
  auto table = models::BuildDigitRows("9.99995", 4, -19, 14);
  models::EndDigitTable(table, 2, 12);
  using models::DigitPair;
  using models::DigitWalk;
  // A limit of 9.99995 is where four decimals would round up to 10.0000. With Exceeds a value
  // equal to the limit moves on to the next row, with AtLeast it stays. Each decade costs one
  // decimal until the exponent steps by three: 500 gives two decimals, 5000 gives four again at
  // exponent 3.
  EXPECT_EQ(WalkDigitTable(table, 5.0, DigitWalk::Exceeds), (DigitPair{4, 0}));
  EXPECT_EQ(WalkDigitTable(table, 9.99995, DigitWalk::Exceeds), (DigitPair{3, 0}));
  EXPECT_EQ(WalkDigitTable(table, 50.0, DigitWalk::Exceeds), (DigitPair{3, 0}));
  EXPECT_EQ(WalkDigitTable(table, 500.0, DigitWalk::Exceeds), (DigitPair{2, 0}));
  EXPECT_EQ(WalkDigitTable(table, 5000.0, DigitWalk::Exceeds), (DigitPair{4, 3}));
  EXPECT_EQ(WalkDigitTable(table, 0.05, DigitWalk::Exceeds), (DigitPair{3, -3}));
  EXPECT_EQ(WalkDigitTable(table, 9.99995, DigitWalk::AtLeast), (DigitPair{4, 0}));
  EXPECT_EQ(WalkDigitTable(table, 1e20, DigitWalk::Exceeds), (DigitPair{2, 12}));
  const double nan = std::nan("");
  // Comparisons with a NaN are false, so the plain walk runs through to the closing pair.
  // ExceedsNanFirst stops at the first row instead: 1e-19 is written as 100e-21, hence two
  // decimals and exponent -21.
  EXPECT_EQ(WalkDigitTable(table, nan, DigitWalk::Exceeds), (DigitPair{2, 12}));
  EXPECT_EQ(WalkDigitTable(table, nan, DigitWalk::ExceedsNanFirst), (DigitPair{2, -21}));
}

// The low byte holds the decimals and the high byte the exponent in two's complement, so -3 is
// stored as FD. Unpacking has to restore the sign, or FD would read as 253.
TEST(DigitTable, PackedPairCarriesSignedExponentInHighByte) {
  EXPECT_EQ(models::PackDigitPair({1, -3}), 0xFD01);
  EXPECT_EQ(models::UnpackDigitPair(0xFD01), (models::DigitPair{1, -3}));
  EXPECT_EQ(models::UnpackDigitPair(models::PackDigitPair({4, 12})), (models::DigitPair{4, 12}));
}

TEST(UnitValue, SensorLabelsWithPrefixAndClass) {
  QString text;
  int cls = 0;
  FormatUnitValue(0, true, &text, &cls, 0.05, 1, 1, 1);
  EXPECT_EQ(text, QStringLiteral("E 50.0mA"));
  EXPECT_EQ(cls, 3);
  FormatUnitValue(2, true, &text, &cls, 5.0, 1, 1, 1);
  EXPECT_EQ(text, QStringLiteral("P 5.00 A"));
  EXPECT_EQ(cls, 1);
  // Without the label and unit the text is 5.00 for 5000 just as it would be for 5; only the
  // class, 2 here and 1 above, tells the kilo.
  FormatUnitValue(0, false, &text, &cls, 5000, 1, 1, 1);
  EXPECT_EQ(text, QStringLiteral("5.00"));
  EXPECT_EQ(cls, 2);
  FormatUnitValue(0, false, &text, &cls, 2e-9, 1, 1, 1);
  EXPECT_EQ(text, QStringLiteral("___"));
  EXPECT_EQ(cls, 8);
  // 0.05 V of a 10 mV/A sensor, times 1000: 5 A; the mantissa rounds to two decimals.
  FormatUnitValue(1, true, &text, &cls, 0.05, 10, 1, 1000);
  EXPECT_EQ(text, QStringLiteral("5.00 A"));
  // Three digits are kept wherever the point falls: 50.0, 5.00, 123.
  FormatUnitValue(0, true, &text, &cls, 123.456, 1, 1, 1);
  EXPECT_EQ(text, QStringLiteral("E 123 A"));
}

// The value is divided by the sensor ratio, so a ratio of 0 is answered with dashes and a class of
// its own, different from the 8 of a value too small to show.
TEST(UnitValue, ZeroSensorRatioGivesNoNumber) {
  QString text;
  int cls = 0;
  FormatUnitValue(0, true, &text, &cls, 0.05, 0, 1, 1000);
  EXPECT_EQ(text, QStringLiteral("E ---"));
  EXPECT_EQ(cls, 7);
}
