/*
 * Checks how measured values become display text with a unit prefix, and how such text becomes
 * exponent notation for CSV. Two tests run tables through FormatValueText and ToExponentText; the
 * last calls an instrument's GetValueText with the formatter installed and then removed.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "measurement/ValueText.h"
#include "support/FakeEquipment.h"

namespace {

// Builds values from raw bits because the formatter tells NaN patterns apart, which a comparison
// of floats cannot do.
float fromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

TEST(ValueText, FormatsWithPrefixWidthAndSpecialPatterns) {
  struct Case {
    // A code, not a character count: for 1.5, 4 gives four digits, 6 gives five, and 3 or 8 gives
    // empty text.
    int width;
    float value;
    // Raises the OVER limit: 5E+12 prints as 5.000T with it, while 9.9999E+10 is already over
    // without it.
    bool extended;
    const char* text;
  };
  const Case cases[] = {
      {6, 1.5f, false, "1.5000 "},
      {4, 1.5f, false, "1.500 "},
      {5, 0.5f, false, "500.00m"},
      {6, 999.996f, false, "1.0000k"},  // past the unit rows' last limit
      {5, 12.3456f, false, "12.346 "},
      {4, 123456.0f, false, "123.5k"},
      {6, 9.9998E+10f, false, "99.998G"},
      {5, 9.9999E+10f, false, "OVER    "},
      {5, -9.9999E+10f, false, "OVER    "},
      {4, 5E+12f, true, "5.000T"},
      {4, 2E+13f, true, "OVER    "},
      {6, -0.002f, false, "-2.0000m"},  // the sign goes beyond the width
      {5, 2.5E-6f, false, "2.5000u"},
      {5, 1E-25f, false, " 0.00?"},     // the catch-all row
      {7, 250.0f, false, "250.0000 "},  // always four decimals
      {5, 0.0f, false, "0.0000"},
      {3, -0.0f, false, "0.0000"},      // zero whatever the width code
      {3, 1.5f, false, ""},
      {8, 1.5f, false, ""},
      {5, std::numeric_limits<float>::infinity(), false, "INF      "},
      {5, -std::numeric_limits<float>::infinity(), false, "INF      "},
      {5, fromBits(0x7FC00000u), false, "---------"},
      {5, fromBits(0xFFFFFFFEu), false, "ERROR    "},
  };
  for (const Case& k : cases)
    EXPECT_EQ(FormatValueText(k.width, k.value, k.extended), QString::fromLatin1(k.text))
        << k.width << " " << k.value << (k.extended ? " extended" : "");
  // Only that one NaN pattern reads as dashes.
  EXPECT_NE(FormatValueText(5, fromBits(0x7FC00001u)), QStringLiteral("---------"));
}

TEST(ValueText, ExponentTextForTheCsvFiles) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"12.345k", "12.345E+03"}, {" 1.5000m", "1.5000E-03"}, {"2.0T", "2.0E+12"},   {"3.0G", "3.0E+09"},
      {"4.0M", "4.0E+06"},       {"5.0u", "5.0E-06"},        {"6.0n", "6.0E-09"},    {"7.0p", "7.0E-12"},
      {"---------", "NAN"},      {"---O L---", "---O L---"}, {"---o f---", "---o f---"},
      {"1.5000 ", "1.5000 "},    {"1.0000f", "1.0000f"},     {"0.00?", "0.00?"},     {"0.0000", "0.0000"},
      {"", ""},
  };
  for (const auto& k : cases) {
    QString text = QString::fromLatin1(k.in);
    // Edits the string in place: a known last letter becomes an exponent, while f, ? or a trailing
    // blank leaves the text unchanged.
    ToExponentText(text);
    EXPECT_EQ(text, QString::fromLatin1(k.out)) << k.in;
  }
  QString longText = QString(40, QLatin1Char('9')) + QLatin1Char('k');
  ToExponentText(longText);
  EXPECT_EQ(longText.size(), 29);
}

TEST(ValueText, InstrumentsBaseValueTextIsTheWidthFiveText) {
  FakeEquipment eq;
  // Takes no instrument and affects the existing eq, so the formatter is shared state; without the
  // later call with false it would stay installed.
  InstallValueTextFormatter();
  EXPECT_EQ(eq.GetValueText(0.5f, 0, ScaledRangeArgs{}, 0), QStringLiteral("500.00m"));
  EXPECT_EQ(eq.GetValueText(12345.0f, 0, ScaledRangeArgs{}, 0), QStringLiteral("12.345k"));
  InstallValueTextFormatter(false);
  EXPECT_NE(eq.GetValueText(0.5f, 0, ScaledRangeArgs{}, 0), QStringLiteral("500.00m"));
}

}  // namespace
