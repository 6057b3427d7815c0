// The QX9600's value texts: the special texts that stand in for a number,
// and the prefixed number formats.
#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "models/common/ValueText.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

// Runs GetValueFormat and FormatPrefixedValueEx through tables of cases, with no instrument
// connected. GetValueFormat picks the text that replaces a reading from the value, the function
// code and the order, and gives an empty text where no special text applies. The two sentinels are
// built from their exact bits, so no decimal rounding can turn them into a neighbouring float.
const float kNoData = std::bit_cast<float>(0x7E951BEEu);
const float kError = std::bit_cast<float>(0x7E94F56Au);
const float kInf = std::numeric_limits<float>::infinity();

// The same value changes its text with the code or the order: 2e10 under code 76 gives "---O L---"
// at order 0 but "---O F---" at order 3, and 9.9995e9 is replaced under code 0 but passes under
// code 119.
TEST(QX9600ValueFormat, SpecialTextsByFunctionValueAndOrder) {
  CEqQX9600 eq;
  const struct {
    float value;
    int code;
    int order;
    const char* text;
  } cases[] = {
      {12.3f, 0, 0, ""},                   {1e10f, 0, 0, "---O L---"},        {kError, 0, 0, "---O L---"},
      {kNoData, 0, 0, "---------"},        {10.0f, 13, 0, "---O F---"},       {kError, 13, 0, "---O F---"},
      {kError, 21, 0, "Error    "},        {2e10f, 76, 0, "---O L---"},       {2e10f, 76, 3, "---O F---"},
      {kInf, 68, 0, "True"},               {-kInf, 68, 0, "False"},           {12.0f, 68, 0, "Error    "},
      {1.0f, 68, 0, ""},                   {4e8f, 35, 0, "---O F---"},        {-0.5f, 35, 0, ""},
      {2e10f, 119, 0, "---O F---"},        {9.9995e9f, 119, 0, ""},           {9.9995e9f, 0, 0, "---O F---"},
      {std::bit_cast<float>(0x7FC00000u), 169, 0, ""},                        {kNoData, 171, 0, ""},
      {std::bit_cast<float>(0x7FC00000u), 0, 0, "---------"},                 {1.0f, -1, 0, "---------"},
      {std::bit_cast<float>(0xFFFFFFFFu), 5, 0, "Error    "},                 {kError, 95, 0, "---------"},
      {kError, 160, 0, "---------"},       {2000.0f, 122, 0, "---O F---"},    {kInf, 123, 0, "---O L---"},
      {1e12f, 36, 0, "---O F---"},         {kInf, 78, 2, "---O F---"},        {kInf, 78, 0, "---O L---"},
      {1e10f, 48, 0, "---O F---"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(eq.GetValueFormat(c.value, c.code, c.order), QLatin1String(c.text))
        << "code " << c.code << " value " << c.value << " order " << c.order;
}

TEST(QX9600ValueFormat, AnEfficiencyErrorIsNoDataWhenItsFormulaNamesNothing) {
  CEqQX9600 eq;
  eq.ElementNum = 7;
  eq.CreateWiringTable();
  eq.Input.Wiring = 0;  // seven single-phase elements: no sum group
  const qx9600::EfficiencyChoices list = eq.MeasureCalc.EfficiencyEtaList();
  // -1 marks a token the list lacks; the ASSERT_GE below stops the test before it could be stored
  // as a choice.
  const auto index = [&](const char* token) {
    for (std::size_t k = 0; k < list.size(); ++k)
      if (list[k].Token == QLatin1String(token)) return static_cast<int>(k);
    return -1;
  };
  const struct {
    const char* numerator;
    const char* text;
  } cases[] = {{"OFF", "---------"}, {"PA", "---------"}, {"PC", "Error    "}, {"P1", "Error    "},
               {"UDEF1", "---------"}};
  for (const auto& c : cases) {
    ASSERT_GE(index(c.numerator), 0) << c.numerator;
    // Numerator first, then denominator. P2 stays the same in each case, so the numerator alone
    // decides the text.
    eq.MeasureCalc.EfficiencyEta[1] = {index(c.numerator), index("P2")};
    EXPECT_EQ(eq.GetValueFormat(kError, 45, 0), QLatin1String(c.text)) << c.numerator;
  }
}

// Code 2 gives three decimals, "230.500 ", and code -1 gives none. The exponent scales the number
// and picks the prefix: 1234.5 with code 4 and exponent 3 becomes "1.23450k". Codes 6 and -2 give
// an empty text.
TEST(PrefixedValueEx, DecimalsCodeIsOneBelowTheDecimals) {
  const struct {
    float value;
    int code;
    int exponent;
    const char* text;
  } cases[] = {{230.5f, 2, 0, "230.500 "}, {1234.5f, 4, 3, "1.23450k"}, {0.01f, 1, -3, "10.00m"},
               {5.0f, -1, 0, "      5 "}, {1.0f, 6, 0, ""},           {1.0f, -2, 0, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatPrefixedValueEx(c.value, c.code, c.exponent), QLatin1String(c.text)) << c.value << " " << c.code;
}

}  // namespace
