/*
 * Checks how measured values become display text and how related lookups choose digits, order
 * names, event labels and motor ranges. Most calls are plain functions of their arguments, so the
 * tests are tables of inputs and expected results. The special texts also depend on the efficiency
 * formulas and wiring names, which a small fixture holds and passes to every call. The efficiency
 * test changes that state step by step, so its lines depend on their order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "models/common/SpecialValues.h"
#include "models/qx7300/Digits.h"
#include "models/qx7300/ValueFormat.h"

namespace value_format_test_names {

using namespace qx7300;
using models::FloatFromBits;

namespace {

const float kInf = std::numeric_limits<float>::infinity();

// Holds the state that GetValueFormat reads besides the value: the calculation settings and three
// wiring names, which start out empty. Both token lists are built for six elements, and formulas
// refer to entries by position.
struct Fixture {
  CMeasureCalc calc;
  std::array<QString, 3> sigma;
  Fixture() {
    calc.EfficiencyItemList = BuildEfficiencyItemList(6, false);
    calc.UdefItemList = BuildUdefItemList(6, false);
  }
  // Sets efficiency formula 1 to numerator / denominator by token.
  void Eta1(const char* numerator, const char* denominator) {
    // Formulas store list positions, not tokens. A token that is not in the list gives -1, which
    // is stored without any failure here.
    auto index = [&](const char* token) {
      for (std::size_t i = 0; i < calc.EfficiencyItemList.size(); ++i) {
        if (calc.EfficiencyItemList[i].Token == QLatin1String(token)) return static_cast<int>(i);
      }
      return -1;
    };
    calc.EfficiencyEta[0] = {index(numerator), index(denominator)};
  }
  // Passes the fixture's current state on each call, so a change to `calc` or `sigma` takes effect
  // at the next one.
  QString Text(float v, int f, int order = 0) const { return GetValueFormat(v, f, order, calc, sigma); }
};

}  // namespace

// The text depends on both the value and the function. An empty result means that the value needs
// no special text.
TEST(ValueFormat, LimitsAndInfinitiesByFunction) {
  Fixture fx;
  struct Case { float value; int function; int order; const char* text; };
  // Going over a limit and being infinite are separate cases: function 13 gives overflow for 20
  // but an error for infinity. Limits can hold for negative values too, as -1.0e10 shows for
  // function 0. The dashed texts and "Error" fill nine characters, while "True" and "False" are
  // not padded.
  const Case cases[] = {
      {230.0f, 0, 0, ""},
      {1.0e11f, 0, 0, "---O L---"},            // Urms over its limit: kind 2
      {-1.0e10f, 0, 0, "---O L---"},
      {1.0e11f, 11, 0, "---O F---"},           // S: kind 3
      {kInf, 0, 0, "---O L---"},
      {kInf, 13, 0, "Error    "},              // lambda: kind 1
      {20.0f, 13, 0, "---O F---"},             // lambda over 10
      {2000.0f, 21, 0, "Error    "},           // CfU over
      {9.9995e9f, 23, 0, "---O F---"},         // Pc huge (at least 9.999e9)
      {9.998e9f, 23, 0, ""},
      {3.6e8f, 26, 0, "---O F---"},            // Time
      {-1.0f, 26, 0, "---O F---"},
      {100.0f, 26, 0, ""},
      {999999012864.0f, 27, 0, ""},            // nearest float to 9.99999e11 is below the limit
      {999999078400.0f, 27, 0, "---O F---"},   // the limit itself, pattern 0x5368D497
      {kInf, 27, 0, "---O F---"},
      {kInf, 59, 0, "True"},
      {-kInf, 60, 0, "False"},
      {20.0f, 59, 0, "Error    "},
      {kInf, 67, 0, "---O L---"},              // U(k) total: the row's kind
      {kInf, 67, 2, "---O F---"},              // a harmonic order: overflow
      {1.0e11f, 69, 0, "---O F---"},           // P(k) over
      {kInf, 69, 0, "---O L---"},
      {1.0e10f, 110, 0, "---O F---"},          // Speed over
      {5.0e9f, 110, 0, ""},                    // Speed never "huge"
      {5.0e9f, 99, 0, ""},
      {std::nanf("1"), 0, 0, "---------"},     // a NaN of another pattern: not finite
      {1.0f, 121, 0, ""},                      // beyond the table: no special text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fx.Text(c.value, c.function, c.order), QString::fromLatin1(c.text))
        << c.value << " f" << c.function << " o" << c.order;
  }
  // Confirms that the decimal literal rounds to the exact float of the limit; otherwise the row
  // above would be testing a neighbouring value.
  EXPECT_EQ(models::FloatBits(999999078400.0f), 0x5368D497u);
}

// Two of these patterns, 0xFFFFFFFE and 0xFFFFFFFF, are NaNs, which compare unequal to everything
// including themselves, so only the bits can tell one from the other.
TEST(ValueFormat, MarkersByBitPattern) {
  Fixture fx;
  const float noData = FloatFromBits(models::kNoDataBits);
  const float nan = FloatFromBits(models::kNaNBits);
  const float error = FloatFromBits(models::kErrorBits);
  // For these markers the text is the same whatever the function, even for those with their own
  // limits or True and False texts.
  for (int f : {0, 13, 26, 59, 110}) {
    EXPECT_EQ(fx.Text(noData, f), QStringLiteral("---------")) << f;
    EXPECT_EQ(fx.Text(nan, f), QStringLiteral("---------")) << f;
    EXPECT_EQ(fx.Text(FloatFromBits(0xFFFFFFFE), f), QStringLiteral("Error    ")) << f;
    EXPECT_EQ(fx.Text(FloatFromBits(0xFFFFFFFF), f), QStringLiteral("Error    ")) << f;
  }
  // Function -1 gives dashes even for an ordinary value, whereas a number beyond the end of the
  // table gives an empty text.
  EXPECT_EQ(fx.Text(1.0f, -1), QStringLiteral("---------"));
  struct Case { int function; const char* text; };
  // The error marker, by contrast, is shown according to the function: as an error, as dashes, or
  // as one of the two over-range texts.
  const Case cases[] = {{15, "Error    "}, {72, "Error    "}, {40, "Error    "},
                        {84, "---------"}, {90, "---O F---"}, {91, "---------"},
                        {96, "Error    "}, {112, "Error    "}, {119, "---------"},
                        {0, "---O L---"},  {11, "---O F---"}};
  for (const Case& c : cases) {
    EXPECT_EQ(fx.Text(error, c.function), QString::fromLatin1(c.text)) << c.function;
  }
}

// Function 35 shows the formula in EfficiencyEta[0]. The same error marker reads as dashes if a
// term of the formula is undefined, and as an error if both are defined.
TEST(ValueFormat, EfficiencyErrorTellsUndefinedTermsFromErrors) {
  Fixture fx;
  const float error = FloatFromBits(models::kErrorBits);
  fx.Eta1("P1", "P2");
  EXPECT_EQ(fx.Text(error, 35), QStringLiteral("Error    "));
  fx.Eta1("OFF", "P2");
  EXPECT_EQ(fx.Text(error, 35), QStringLiteral("---------"));
  fx.Eta1("P1", "UDEF1");
  fx.calc.EfficiencyUdef[0] = {0, 0, 0, 0};  // every term "NONE"
  EXPECT_EQ(fx.Text(error, 35), QStringLiteral("---------"));
  // One used term out of the four is enough to make UDEF1 count as defined.
  fx.calc.EfficiencyUdef[0][2] = 1;          // "P1"
  EXPECT_EQ(fx.Text(error, 35), QStringLiteral("Error    "));
  // PA depends on the first wiring name. While that is empty the term is undefined; once it is
  // set, the marker reads as an error again.
  fx.Eta1("PA", "P1");
  EXPECT_EQ(fx.Text(error, 35), QStringLiteral("---------"));
  fx.sigma[0] = QStringLiteral("P3W4");
  EXPECT_EQ(fx.Text(error, 35), QStringLiteral("Error    "));
  // Positions outside the list must not be used as an index, and they do not count as undefined,
  // so the error text stays.
  fx.calc.EfficiencyEta[0] = {99, 99};        // positions outside the list
  EXPECT_EQ(fx.Text(error, 35), QStringLiteral("Error    "));
}

TEST(Digits, PickersChooseByValueOrRange) {
  using models::DigitPair;
  EXPECT_EQ(PickDigits(123.4, 1000), (DigitPair{4, 3}));   // table 4 with the range
  EXPECT_EQ(PickDigits(5.0e6, 10), (DigitPair{4, 6}));     // table 0 with the value
  EXPECT_EQ(PickDigits(230, 300), (DigitPair{2, 0}));
  EXPECT_EQ(PickDigitsOfLarger(5, 50), (DigitPair{3, 0}));
  EXPECT_EQ(PickDigitsFromTable(1, 50), (DigitPair{4, 0}));
  EXPECT_EQ(PickDigitsFromTable(3, 50), PickDigitsFromTable(2, 50));
  // Table number 8 gives the pair (0, 0).
  EXPECT_EQ(PickDigitsFromTable(8, 50), (DigitPair{0, 0}));
  const double nan = std::nan("");
  // Every ordered comparison with a NaN is false, so the row found depends on how the search
  // condition is written. Replacing "not less than" with "greater or equal" would change these
  // results.
  EXPECT_EQ(PickDigits(nan, nan), (DigitPair{1, 6}));      // a NaN runs to the end row
  EXPECT_EQ(PickDigitsAlt(nan, nan), (DigitPair{2, -21}));  // ... or stops at the first
  // Table 4 ends with 6.00005e9 (1, 6) and its end row (1, 6).
  EXPECT_EQ(PickDigitsFromTable(4, 5.0e9), (DigitPair{1, 6}));
  EXPECT_EQ(PickDigitsFromTable(4, 7.0e9), (DigitPair{1, 6}));
}

TEST(OrderNames, ListAndPositions) {
  QStringList list{QStringLiteral("kept")};
  // Names are appended and the existing entry stays: 1 + Total + DC + 500 harmonics = 503.
  GetOrderNameList(list, true, 500);
  ASSERT_EQ(list.size(), 503);
  EXPECT_EQ(list[1], QStringLiteral("Total"));
  EXPECT_EQ(list[3], QStringLiteral("1"));
  // Positions are counted from Total and ignore what the list held before. Harmonic k is at k + 1,
  // so 500 is at 501. Names beyond the highest order or in the wrong letter case give -1.
  EXPECT_EQ(GetOrderNamePosition(QStringLiteral("Total"), 500), 0);
  EXPECT_EQ(GetOrderNamePosition(QStringLiteral("DC"), 500), 1);
  EXPECT_EQ(GetOrderNamePosition(QStringLiteral("1"), 500), 2);
  EXPECT_EQ(GetOrderNamePosition(QStringLiteral("500"), 500), 501);
  EXPECT_EQ(GetOrderNamePosition(QStringLiteral("501"), 500), -1);
  EXPECT_EQ(GetOrderNamePosition(QStringLiteral("total"), 500), -1);
}

TEST(EventValueText, LabelsAndNumbers) {
  CMeasureCalc calc;
  calc.Events[2].Tlabel = QStringLiteral("Hot");
  calc.Events[2].Flabel = QStringLiteral("Cold");
  // Function 61 uses Events[2]. The value 1 shows the true label and 0 the false label, while 2
  // and 3 stand for the plain numbers 0 and 1. Other values are printed as they are, with three
  // decimals and a trailing space.
  EXPECT_EQ(GetEventValueText(1.0f, 61, calc), QStringLiteral("Hot"));
  EXPECT_EQ(GetEventValueText(0.0f, 61, calc), QStringLiteral("Cold"));
  EXPECT_EQ(GetEventValueText(2.0f, 61, calc), QStringLiteral("0.000 "));
  EXPECT_EQ(GetEventValueText(3.0f, 61, calc), QStringLiteral("1.000 "));
  EXPECT_EQ(GetEventValueText(7.5f, 61, calc), QStringLiteral("7.500 "));
}

TEST(MotorRange, AnalogPulseAndPm) {
  CMotor motor;
  motor.SpeedLscaleAvalue = 2.0;
  motor.SpeedScaling = 3.0;
  motor.TorquePulseRange = {50.0, -50.0};
  motor.TorqueType = 1;
  // The speed range is the product 2.0 * 3.0. With torque type 1 the torque range comes from the
  // pulse limits, where the flag chooses the first (true) or the second (false).
  EXPECT_FLOAT_EQ(GetMotorRangeValue(0, true, motor), 6.0f);
  EXPECT_FLOAT_EQ(GetMotorRangeValue(1, true, motor), 50.0f);
  EXPECT_FLOAT_EQ(GetMotorRangeValue(1, false, motor), -50.0f);
  EXPECT_FLOAT_EQ(GetMotorRangeValue(4, true, motor), 1.0f);  // Pm scaling starts at 1
  EXPECT_FLOAT_EQ(GetMotorRangeValue(2, true, motor), 1.0f);
}

}  // namespace value_format_test_names
