/*
 * Checks how measured values become text, with a fixed number of significant digits or in a short
 * exponent form, and how a selected button is turned into an equipment index. The functions are
 * called directly on literal inputs, and the expected texts pin down rounding and digit counts.
 */
#include <gtest/gtest.h>

#include <limits>

#include "measurement/NumberText.h"

namespace {

TEST(NumberText, SignificantDigitsDecideTheDecimals) {
  // The decimals are the digits left over by the integer part, from 0 to 4. The plain form counts
  // a minus sign as a digit and the signed form does not: for -12.3456 with 5 digits, "-12" leaves
  // 2 decimals and "12" leaves 3.
  const struct {
    int digits;
    double value;
    const char* plain;
    const char* signedText;
  } cases[] = {
      {5, 123.456789, "123.46", "123.46"},
      {5, 0.5, "0.5000", "0.5000"},
      {5, 12345.6, "12346", "12346"},
      {5, 99999.99999, "100000", "100000"},
      {5, 9.99996, "10.000", "10.000"},  // the integer part after rounding to four decimals
      {5, -12.3456, "-12.35", "-12.346"},
      {0, 3.14159, "3", "3"},
      {-2, 3.14159, "3", "3"},
      {3, 123.4, "123", "123"},
      {9, 1.5, "1.5000", "1.5000"},  // four decimals at most
      // Exact halves round away from zero, as the instrument's own texts do.
      {4, -0.125, "-0.13", "-0.125"},
      {1, 2.5, "3", "3"},
      {1, 0.5, "1", "1"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(FormatSignificant(k.digits, k.value), QString::fromLatin1(k.plain)) << k.digits << " " << k.value;
    EXPECT_EQ(FormatSignificantSigned(k.digits, k.value), QString::fromLatin1(k.signedText))
        << k.digits << " " << k.value;
  }
  // Infinity and NaN must give some text; its wording is left open.
  EXPECT_FALSE(FormatSignificant(5, std::numeric_limits<double>::infinity()).isEmpty());
  EXPECT_FALSE(FormatSignificantSigned(5, std::numeric_limits<double>::quiet_NaN()).isEmpty());
}

TEST(NumberText, ShortExponentForm) {
  // The exponent has a sign but no padding zeros, so 4 is written E+4.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {12345.678, "1.235E+4"}, {0.00123, "1.230E-3"},    {0, "0.000E+0"},
      {1e100, "1.000E+100"},   {-2.5e-12, "-2.500E-12"}, {1e10, "1.000E+10"},
      {1.0625, "1.063E+0"},    {-2.0625, "-2.063E+0"},  // exact halves away from zero
  };
  for (const auto& k : cases) EXPECT_EQ(FormatExponent(k.value), QString::fromLatin1(k.text)) << k.value;
}

TEST(NumberText, SelectedTargetButtonGivesTheEquipmentIndex) {
  SettingTargetSelection host;
  // Ten buttons per equipment: button 25 gets number 1 + 25 / 10 = 3 and command 1025, and the
  // result is the number less one, 2.
  for (int i = 0; i < 40; ++i) host.Buttons[i] = {1 + i / 10, 1 + i % 10, 1000 + i};
  host.SelectedId = 1025;  // equipment 3
  EXPECT_EQ(GetSelectedButtonValue(host), 2);
  host.Buttons[3].CommandId = 1025;  // the first match wins
  EXPECT_EQ(GetSelectedButtonValue(host), 0);
  host.Buttons[3].CommandId = 1003;
  host.SelectedId = 0;  // nothing selected
  EXPECT_EQ(GetSelectedButtonValue(host), 0);
  host.SelectedId = 1039;
  // Equipment number 0 must give index 0, not -1.
  host.Buttons[39].EquipmentNumber = 0;
  EXPECT_EQ(GetSelectedButtonValue(host), 0);
}

}  // namespace
