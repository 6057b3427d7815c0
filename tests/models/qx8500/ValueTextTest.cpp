// The QX8500's value texts: markers by bit pattern and function, the
// efficiency markers, the digits by range and display kind, and the digit
// tables.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <tuple>

#include "models/common/ValueText.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/ValueText.h"

namespace {

float Bits(std::uint32_t b) { return std::bit_cast<float>(b); }
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kOver = Bits(0x7E94F56A);
constexpr unsigned kMain = 32;

ScaledRangeArgs Range(float voltage, float current, int markerMode = 0, int terminal = 0) {
  ScaledRangeArgs a;
  a.voltageRange = voltage;
  a.currentRange = current;
  a.order = markerMode;
  a.terminal = terminal;
  return a;
}

TEST(Qx8500ValueText, MarkersAndDigitsByFunction) {
  CEqQX8500 eq;
  eq.ElementCount = 1;
  // Kept for the whole table: a row points into it.
  const QByteArray integTime = FormatIntegTime(1234.5f).toLatin1();
  const struct {
    float value;
    int index;
    ScaledRangeArgs range;
    unsigned selector;
    const char* text;
  } cases[] = {
      // Markers by bit pattern, whatever the function.
      {Bits(0x7FC00000), 0, Range(150, 5), kMain, "---------"},
      {Bits(0x7E951BEE), 16, Range(150, 5), kMain, "---------"},
      {Bits(0xFFFFFFFF), 7, Range(150, 5), kMain, "Error    "},
      {Bits(0xFFFFFFFE), 2, Range(150, 5), kMain, "Error    "},
      // The over-range value by function.
      {kOver, 0, Range(150, 5), kMain, "---O L---"},
      {kOver, 3, Range(150, 5), kMain, "---O F---"},
      {kOver, 51, Range(150, 5), kMain, "---O F---"},
      {kOver, 7, Range(150, 5), kMain, "Error    "},
      {kOver, 88, Range(150, 5), kMain, "Error    "},
      {kOver, 66, Range(150, 5), kMain, "---------"},
      // U(k) at +inf by marker mode; Time beyond its limits.
      {kInf, 49, Range(150, 5, 0), kMain, "---O L---"},
      {kInf, 49, Range(150, 5, 1), kMain, "---O F---"},
      {3.6e8f, 16, Range(150, 5), kMain, "---O F---"},
      {-1.0f, 16, Range(150, 5), kMain, "---O F---"},
      {1234.5f, 16, Range(150, 5), kMain, integTime.constData()},
      {20.0f, 5, Range(150, 5), kMain, "---O F---"},  // lambda at its limit
      // Digits.
      {100.0f, 0, Range(150, 5), kMain, "100.000 "},  // range row {600, 2, 0}
      {500.0f, 0, Range(150, 5), kMain, "500.000 "},  // beyond 1.4 x range: by the value
      {50.0f, 7, Range(150, 5), kMain, "50.000 "},
      {12.3456f, 17, Range(150, 5), kMain, "12.3456 "},
      {0.5f, 5, Range(150, 5), kMain, "0.50000 "},
      {7.5f, 89, Range(150, 5), kMain, "7.500 "},
      {15.0f, 89, Range(150, 5), kMain, "15.00 "},
      {0.01f, 90, Range(150, 5, 0, 0), kMain, "10.00m"},
      {1.5f, 90, Range(150, 5, 0, 1), kMain, "1.5000 "},
      {750.0f, 2, Range(150, 5), kMain, "0.75000k"},  // the 750 W power range: row {6000, 4, 3}
      // Short tables by position; no row: the empty text.
      {100.0f, 0, Range(150, 5), 0x10000, "100.000 "},
      {50.0f, 9, Range(150, 5), 0x10000, ""},
      {50.0f, 9, Range(150, 5), 0x820040, "50.000 "},  // FreqPLL: FreqU's markers, kind 5
      {kOver, 9, Range(150, 5), 0x820040, "Error    "},
      {kOver, 0, Range(150, 5), 0x40040, "---O L---"},  // U(k)
      {kOver, 16, Range(150, 5), 0x40040, "---------"},  // Phdf(k)
      {Bits(0x7FC00000), 17, Range(150, 5), 0x40040, ""},
      {Bits(0x7FC00000), 91, Range(150, 5), kMain, ""},
      {Bits(0x7FC00000), -1, Range(150, 5), kMain, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " " << c.value << " " << std::hex << c.selector);
    EXPECT_EQ(eq.GetValueText(c.value, c.index, c.range, int(c.selector)), QString::fromLatin1(c.text));
  }
}

TEST(Qx8500ValueText, AnEfficiencyAtTheOverRangeValueSaysWhetherItsFormulaCanExist) {
  CEqQX8500 eq;
  eq.ElementCount = 2;
  const auto position = [](const qx8500::EfficiencyItems& list, const char* token) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (QLatin1String(list[i].Token) == QLatin1String(token)) return int(i);
    return -1;
  };
  const struct {
    const char* numerator;
    const char* denominator;
    const char* text;
  } cases[] = {
      {"OFF", "P1", "---------"},
      {"PA", "P1", "---------"},  // no sum group A in the present wiring
      {"P1", "P2", "Error    "},
      {"UDEF1", "P2", "---------"},  // every term of definition 1 is NONE
  };
  eq.Measure.RebuildEtaLists(eq);
  eq.Measure.RebuildUdefList(eq);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.numerator);
    eq.Measure.EfficiencyEta[0].Numerator = position(eq.Measure.EtaNumeratorList(), c.numerator);
    eq.Measure.EfficiencyEta[0].Denominator = position(eq.Measure.EtaDenominatorList(), c.denominator);
    ASSERT_GE(eq.Measure.EfficiencyEta[0].Numerator, 0);
    EXPECT_EQ(eq.GetValueFormat(kOver, 25, 0), QString::fromLatin1(c.text));
  }
}

TEST(Qx8500ValueText, DigitTablesKeepTheirRows) {
  const auto& display = qx8500::DisplayDigitTable();
  const auto& range = qx8500::RangeDigitTable();
  const auto& fine = qx8500::RangeDigitTableFine();
  ASSERT_EQ(display.size(), 35u);
  ASSERT_EQ(range.size(), 30u);
  ASSERT_EQ(fine.size(), 35u);
  const auto row = [](const models::DigitRow& r) { return std::tuple(r.threshold, int(r.decimals), int(r.exponent)); };
  EXPECT_EQ(row(display[0]), std::tuple(9.99995e-19, 2, -21));
  EXPECT_EQ(row(display[19]), std::tuple(9.99995, 4, 0));
  EXPECT_EQ(row(display[20]), std::tuple(99.9995, 3, 0));
  EXPECT_EQ(row(display[34]), std::tuple(-1.0, 2, 12));
  EXPECT_EQ(row(range[20]), std::tuple(60.0, 3, 0));
  EXPECT_EQ(row(range[22]), std::tuple(6000.0, 4, 3));
  EXPECT_EQ(row(range[28]), std::tuple(6e9, 1, 6));
  EXPECT_EQ(row(fine[0]), std::tuple(6e-19, 3, -21));
  EXPECT_EQ(row(fine[33]), std::tuple(6e14, 3, 12));
  // Motor digits: the larger of the value and 1.4 x range decides.
  EXPECT_EQ(qx8500::SelectMotorDigits(10.0, 1000.0, 0), std::uint16_t(3 * 256 + 4));  // key 1400: row {6000, 4, 3}
  EXPECT_EQ(FormatPrefixedValueEx(1234.5f, 0, 3), QStringLiteral("   1.2k"));
  EXPECT_EQ(FormatPrefixedValueEx(1234.5f, 6, 3), QString());
  EXPECT_EQ(FormatPrefixedValueEx(1234.5f, 0, 4), QStringLiteral("1234.5 "));
}

TEST(Qx8500ValueText, MotorScalingFollowsTheInputType) {
  CEqQX8500 eq;
  eq.Motor.SpeedScaling = 2.0;
  eq.Motor.SpeedPulseRange = {3000.0, 100.0};
  eq.Motor.PmScaling = 0.5;
  EXPECT_FLOAT_EQ(eq.GetMotorScaling(0, 1), 2.0f);
  eq.Motor.SpeedType = 1;
  EXPECT_FLOAT_EQ(eq.GetMotorScaling(0, 1), 3000.0f);
  EXPECT_FLOAT_EQ(eq.GetMotorScaling(0, 0), 100.0f);
  EXPECT_FLOAT_EQ(eq.GetMotorScaling(0, 7), 1.0f);  // no such pulse range
  EXPECT_FLOAT_EQ(eq.GetMotorScaling(4, 0), 0.5f);
  EXPECT_FLOAT_EQ(eq.GetMotorScaling(2, 0), 1.0f);
}

}  // namespace
