// The QX9600's measured-value texts: digits and prefixes by function kind
// and range, the sub-tables, events, integration time, stamps, and the
// vector views' values from a snapshot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "models/common/DataLayout.h"
#include "models/common/MeasuredRecord.h"
#include "models/common/SpecialValues.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/CEqQX9600ValueText.h"

namespace {

// The element is an index from 0, and numbers from the element count on mean sum groups. Terminal
// 1 selects the external sensor input and 0 the direct current input.
ScaledRangeArgs Ranges(int element, float voltage, float current, int terminal = 0) {
  ScaledRangeArgs a;
  a.element = element;
  a.voltageRange = voltage;
  a.currentRange = current;
  a.terminal = terminal;
  return a;
}

// Copies the bits unchanged. A numeric conversion would turn the pattern into an ordinary number.
float FromBits(std::uint32_t bits) {
  float f = 0.0f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

class ValueTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eq.ElementNum = 4;
    eq.CreateWiringTable();
  }
  void UseWiring(const char* wiring) {
    eq.Input.Wiring = static_cast<int>(eq.WiringTable().indexOf(QLatin1String(wiring)));
    ASSERT_GE(eq.Input.Wiring, 0) << wiring;
  }
  QString Text(float value, int code, ScaledRangeArgs a, int category = 0x20) {
    return eq.GetValueText(value, code, a, category);
  }
  CEqQX9600 eq;
};

TEST(ValueDigitTables, RowsGiveSixSevenAndRangeDigits) {
  using qx9600::LookUpDigits;
  // A pair holds the decimals and the power of ten of the prefix. The quantities lie exactly on
  // row limits, where rounding would add a digit: 9.99995 takes 4 decimals and becomes 10.0000,
  // and 9999.95 takes {4, 3} and becomes 10.0000 in k. Quantities beyond either end of a table
  // keep its outermost row.
  const struct {
    const std::vector<models::DigitRow>* table;
    double quantity;
    models::DigitPair digits;
  } cases[] = {
      {&qx9600::SixDigitTable(), 9.99995, {4, 0}},   {&qx9600::SixDigitTable(), 99.9995, {3, 0}},
      {&qx9600::SixDigitTable(), 999.995, {2, 0}},   {&qx9600::SixDigitTable(), 9999.95, {4, 3}},
      {&qx9600::SixDigitTable(), 1e-19, {2, -21}},  {&qx9600::SixDigitTable(), 1e16, {2, 12}},
      {&qx9600::SevenDigitTable(), 5.0, {5, 0}},     {&qx9600::SevenDigitTable(), 1e16, {3, 12}},
      {&qx9600::RangeDigitTable(), 6.0, {4, 0}},     {&qx9600::RangeDigitTable(), 60.0, {3, 0}},
      {&qx9600::RangeDigitTable(), 600.0, {2, 0}},   {&qx9600::RangeDigitTable(), 6000.0, {4, 3}},
      {&qx9600::RangeDigitTable(), 6e9, {1, 6}},     {&qx9600::RangeDigitTable(), 1e12, {1, 6}},
  };
  for (const auto& c : cases) EXPECT_EQ(LookUpDigits(*c.table, c.quantity), c.digits) << c.quantity;
}

TEST_F(ValueTextTest, RangedFunctionsTakeTheirDigitsFromTheRange) {
  UseWiring("P1W2,P1W2,P1W2,P1W2");
  // Each text ends with its prefix, or with a blank where there is none. The range, not the value,
  // sets the digits as long as the value is within 1.4 times the range: 12.3456 lies under 1.4 x
  // 15 = 21, while 25 lies above it and is formatted by its own size.
  const struct {
    float value;
    int code;
    float voltage, current;
    const char* text;
  } cases[] = {
      {230.5f, 0, 600.0f, 5.0f, "230.500 "},   // Urms within 1.4 x 600 V
      {230.5f, 0, 1000.0f, 5.0f, "0.23050k"},  // the 1000 V range shows in k
      {12.3456f, 0, 15.0f, 5.0f, "12.3456 "},
      {25.0f, 0, 15.0f, 5.0f, "25.0000 "},     // above 1.4 x range: its own digits
      {0.98765f, 13, 600.0f, 5.0f, "0.98765 "},  // PF
      {12.3456f, 14, 600.0f, 5.0f, "12.346 "},   // Phi
      {49.9987f, 15, 600.0f, 5.0f, "49.999 "},   // FreqU: five significant digits
      {0.5f, 152, 600.0f, 5.0f, "0.500 "},       // RngI direct
      {0.01f, 152, 600.0f, 5.0f, "10.00m"},
      {0.002f, 152, 600.0f, 5.0f, "2.000m"},
      {600.0f, 151, 600.0f, 5.0f, "600.00 "},     // RngU
  };
  for (const auto& c : cases)
    EXPECT_EQ(Text(c.value, c.code, Ranges(0, c.voltage, c.current)), QString::fromLatin1(c.text)) << c.code << " " << c.value;
}

TEST_F(ValueTextTest, PowerOfASumGroupUsesTheLargestElementOfItsUnit) {
  UseWiring("P1W2,P3W4");
  // Element 4 (index 3) is scaled: its VT ratio makes the unit's range.
  eq.Input.Element[3].Scaling = 1;
  // The ratio raises this element's range from 600 V to 1200 V. As the largest of the unit, it
  // decides the digits for the whole sum group.
  eq.Input.Element[3].PtRatio = 2.0;
  // The unit of elements 2 to 4 is the first sum group (index 4).
  EXPECT_EQ(Text(1234.5f, 10, Ranges(4, 600.0f, 5.0f)), QStringLiteral("1.23450k"));
  EXPECT_EQ(Text(700.0f, 0, Ranges(4, 600.0f, 5.0f)), QStringLiteral("0.70000k"));  // Urms against 1200 V
  // The unscaled element is judged against 1.4 x 600 = 840 and needs no prefix. The group's 1.4 x
  // 1200 = 1680 is over a thousand, which is why the same 700 V is shown in k there.
  EXPECT_EQ(Text(700.0f, 0, Ranges(1, 600.0f, 5.0f)), QStringLiteral("700.000 "));  // element 2 alone
}

TEST_F(ValueTextTest, ExternalSensorCurrentRangesFollowTheSensorRatio) {
  UseWiring("P1W2,P1W2,P1W2,P1W2");
  eq.Input.Element[0].CurrentSensorRatio = 10.0;  // 10 mV/A: a 1 V output is 100 A
  eq.Input.Element[1].Module = qx9600::kModuleCS;
  // On this module the ratio is taken without the factor of a thousand, so 1 V / 0.01 is again 100
  // A. Both elements must therefore give the same text.
  eq.Input.Element[1].CurrentSensorRatio = 0.01;  // stated as it is
  EXPECT_EQ(Text(50.0f, 5, Ranges(0, 600.0f, 1.0f, 1)), QStringLiteral("50.000 "));  // against 100 A
  EXPECT_EQ(Text(50.0f, 5, Ranges(1, 600.0f, 1.0f, 1)), QStringLiteral("50.000 "));
  // The same settings read through the direct input: the range is now 1 A and the sensor ratio
  // plays no part. 50 lies above the 1.4 A limit and takes its own digits, and 0.5 lies below it.
  EXPECT_EQ(Text(50.0f, 5, Ranges(0, 600.0f, 1.0f, 0)), QStringLiteral("50.0000 "));  // above 1.4 A
  EXPECT_EQ(Text(0.5f, 5, Ranges(0, 600.0f, 1.0f, 0)), QStringLiteral("0.50000 "));
}

TEST_F(ValueTextTest, MotorAndAuxValuesUseTheirInputRange) {
  eq.OptMotor = eq.OptAux = true;
  CEqQX9600::CMotor::Settings& m = eq.Motor.Motors[0];
  m.SpeedType = 0, m.SpeedLscaleAvalue = 1.0, m.SpeedScaling = 300.0, m.SpeedRange = 3;  // 10 V: 3000 rpm
  m.TorqueType = 1, m.TorquePulseRange = {50.0, -50.0};
  eq.Aux.Channels[0].Type = 0, eq.Aux.Channels[0].Avalue = 1.0, eq.Aux.Channels[0].Scaling = 1.0;
  eq.Aux.Channels[0].Range = 0;  // 1 V
  EXPECT_EQ(Text(1500.0f, 119, Ranges(0, 600.0f, 5.0f)), QStringLiteral("1.50000k"));  // against 4200
  // A pulse input gives no range to judge by, so the value's own size sets the digits: 12.5 is
  // shown with four decimals.
  EXPECT_EQ(Text(12.5f, 120, Ranges(0, 600.0f, 5.0f)), QStringLiteral("12.5000 "));    // pulse: own digits
  EXPECT_EQ(Text(0.5f, 143, Ranges(0, 600.0f, 5.0f)), QStringLiteral("0.50000 "));     // against 6 (1.4 V)
  EXPECT_EQ(Text(123.4567f, 123, Ranges(0, 600.0f, 5.0f)), QStringLiteral("123.4567 "));  // Pm: seven digits
}

TEST_F(ValueTextTest, EventsTimesAndStampsHaveTheirOwnTexts) {
  eq.MeasureCalc.Events[0].Tlabel = QStringLiteral("Over");
  eq.MeasureCalc.Events[0].Flabel = QStringLiteral("Fine");
  const auto a = Ranges(0, 600.0f, 5.0f);
  EXPECT_EQ(Text(1.0f, 68, a), QStringLiteral("Over"));
  EXPECT_EQ(Text(0.0f, 68, a), QStringLiteral("Fine"));
  // Only 1 and 0 have labels. The value 3 is shown as the number 1.0000.
  EXPECT_EQ(Text(3.0f, 68, a), QStringLiteral("1.0000 "));
  // 3725.5 s is 1 hour (3600), 2 minutes (120) and 5.5 seconds.
  EXPECT_EQ(Text(3725.5f, 35, a), QStringLiteral("1:02:05.500"));
  // 1e8 s: beyond what 32-bit milliseconds count.
  EXPECT_EQ(Text(1.0e8f, 35, a), QStringLiteral("27777:46:40.000"));
  float stamp = 0.0f;
  const std::int32_t seconds = 86400 + 3661;  // 1970/01/02 01:01:01
  // A stamp carries whole seconds in the bits of the float, so it must be copied and not
  // converted. The 90061 s are one day, one hour, one minute and one second, and the three
  // functions show the date, the time and the plain count.
  std::memcpy(&stamp, &seconds, sizeof stamp);
  EXPECT_EQ(Text(stamp, 169, a), QStringLiteral("1970/01/02"));
  EXPECT_EQ(Text(stamp, 170, a), QStringLiteral("01:01:01"));
  EXPECT_EQ(Text(stamp, 171, a), QStringLiteral("90061"));
  // The NaN pattern has to be recognised before the bits are read as seconds, otherwise it would
  // appear as a count.
  EXPECT_EQ(Text(FromBits(models::kNaNBits), 171, a), QStringLiteral("---------"));
}

TEST_F(ValueTextTest, SubTablesAndSpecialValues) {
  // The category selects a sub-table, and the code is then a position in that table and no longer
  // a function index. Code 0 is thus formatted as Urms in one category and as Uthd in another.
  const auto a = Ranges(0, 600.0f, 5.0f);
  // Vector U (position 0) is judged as Urms; per-order PF (5) as PF.
  EXPECT_EQ(Text(230.5f, 0, a, 0x10000), QStringLiteral("230.500 "));
  EXPECT_EQ(Text(0.98765f, 5, a, 0x40040), QStringLiteral("0.98765 "));
  EXPECT_EQ(Text(12.3456f, 0, a, 0x820040), QStringLiteral("12.346 "));  // Uthd
  // A special value's text wins; no row gives the empty text.
  const QString error = eq.GetValueFormat(models::FloatFromBits(models::kErrorBits), 21, 0);
  ASSERT_FALSE(error.isEmpty());
  EXPECT_EQ(Text(models::FloatFromBits(models::kErrorBits), 21, a), error);
  // Position 17 has no row in this sub-table, and 172 lies just past the last function of the main
  // one.
  EXPECT_TRUE(Text(1.0f, 17, a, 0x40040).isEmpty());
  EXPECT_TRUE(Text(1.0f, 172, a).isEmpty());
}

// ---- Vector values from a snapshot ---------------------------------------------------

class DisplayValueTest : public ValueTextTest {
 protected:
  void SetUp() override {
    ValueTextTest::SetUp();
    UseWiring("P1W2,P1W2,P1W2,P1W2");
    record.assign(400, 0.0f);
    // Each layout word used here is a start position in the record. The voltage range begins at 10
    // and its third value is the range, so the 600 V goes to record[12]. The 5 A goes to
    // record[22] in the same way.
    layout.assign(models::layout::kWords, 0);
    layout[models::layout::kVoltageRange] = 10;  // element 1: auto, reserved, range
    layout[models::layout::kCurrentRange] = 20;
    layout[models::layout::kElementStatus] = 100;
    layout[models::layout::kSigmaStatus] = 200;
    record[12] = 600.0f;
    record[22] = 5.0f;
    // The sources read the fixture's members when they are called, so a test can change the
    // layout, the record or hasRecord after the set-up and the next query sees it. A request for
    // recorded data is always refused.
    models::SetDataLayoutSource([this](int) { return layout; });
    models::SetMeasuredRecordSource([this](int, bool recorded, int, std::vector<float>& out) {
      if (recorded || !hasRecord) return false;
      out = record;
      return true;
    });
    AppServices::Get().SetConfig(&config);
  }
  // The sources hold a pointer to this fixture and outlive it, so they are cleared before it is
  // destroyed.
  void TearDown() override {
    models::SetDataLayoutSource(nullptr);
    models::SetMeasuredRecordSource(nullptr);
    AppServices::Get().SetConfig(nullptr);
  }
  CConfigData config;
  models::DataLayout layout;
  std::vector<float> record;
  bool hasRecord = true;
};

TEST_F(DisplayValueTest, VectorItemsAreFoundByTheLayoutAndFormattedWithTheirRanges) {
  record[101] = 230.5f;  // U(k) of element 1: the element's start + 1
  // The sum group's values start at 200, and this angle is the third of them.
  record[202] = 12.3456f;  // PhiUi-Ii of the first unit
  QString text;
  EXPECT_DOUBLE_EQ(eq.GetDisplayValue(0, 0, 0, 0, &text, 0, -1), 230.5);
  EXPECT_EQ(text, QStringLiteral("230.500 "));
  // 12.3456 has no exact float value, so the widened result is compared with a tolerance. 230.5 is
  // exact and needs none.
  EXPECT_NEAR(eq.GetDisplayValue(9, 0, 0, 0, &text, 0, -1), 12.3456, 1e-5);
  EXPECT_EQ(text, QStringLiteral("12.346 "));
}

TEST_F(DisplayValueTest, NoSnapshotOrNoSuchItemLeavesTheTextAndGivesNaN) {
  // The text is filled beforehand and passed to every failing call. The check at the end shows
  // that none of them wrote to it.
  QString text = QStringLiteral("before");
  EXPECT_TRUE(std::isnan(eq.GetDisplayValue(13, 0, 0, 0, &text, 0, -1)));
  EXPECT_TRUE(std::isnan(eq.GetDisplayValue(6, 0, 0, 0, &text, 0, -1)));
  EXPECT_TRUE(std::isnan(eq.GetDisplayValue(0, 0, 0, 0, &text, 1, 0)));  // nothing recorded
  hasRecord = false;
  EXPECT_TRUE(std::isnan(eq.GetDisplayValue(0, 0, 0, 0, &text, 0, -1)));
  // A layout position beyond the snapshot.
  hasRecord = true;
  // The start position 1000 lies past the 400 values of the snapshot. The lookup has to check the
  // record's size and give NaN, not read beyond it.
  layout[models::layout::kElementStatus] = 1000;
  EXPECT_TRUE(std::isnan(eq.GetDisplayValue(0, 0, 0, 0, &text, 0, -1)));
  EXPECT_EQ(text, QStringLiteral("before"));
}

}  // namespace
