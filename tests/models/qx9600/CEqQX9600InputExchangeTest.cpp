// The QX9600's input-side, utility, motor and aux range records: element
// numbers, range steps and their bounds, ratio fields, and the records the
// auto-range worker reads.
#include <algorithm>
#include <map>
#include <optional>

#include "GroupFixture.h"
#include "instrument/SettingRecordsGroups.h"

namespace {

using qx9600test::Commands;

// A scripted instrument that keeps what it is told: "HEAD ARG" stores ARG,
// "HEAD?" answers it.
class InputExchangeTest : public qx9600test::GroupTest {
 protected:
  // The element count is set before the wiring table, which is built from it. The handler then
  // makes the scripted instrument remember settings, so a value sent by a set is what the
  // read-back returns.
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementNum = 7;
    eq.CreateWiringTable();
    inst.Handle([this](const std::string& cmd) -> std::optional<std::string> {
      const auto blank = cmd.find(' ');
      // A command with an argument is stored under its head and gets no answer. For example
      // ":INP:NULL:TARG:SPE OFF" stores "OFF", which ":INP:NULL:TARG:SPE?" then returns.
      if (cmd.find('?') == std::string::npos && blank != std::string::npos) {
        state[cmd.substr(0, blank)] = cmd.substr(blank + 1);
        return std::nullopt;
      }
      // A query is looked up by the text before its question mark. One with nothing stored gets no
      // answer, which the tests use to provoke a failed read.
      const auto it = state.find(cmd.substr(0, cmd.find('?')));
      if (it != state.end()) return it->second;
      return std::nullopt;
    });
  }
  // A wiring that the table for the current element count lacks gives index -1. The assertion then
  // ends only this helper, not the calling test.
  void UseWiring(const char* wiring) {
    eq.Input.Wiring = static_cast<int>(eq.WiringTable().indexOf(QLatin1String(wiring)));
    ASSERT_GE(eq.Input.Wiring, 0) << wiring;
  }
  // Keeps the order of sending and leaves out the queries, so tests can compare what was set
  // without listing each read-back.
  Commands Sets() const {
    Commands out;
    for (const std::string& c : Sent())
      if (c.find('?') == std::string::npos) out.push_back(c);
    return out;
  }
  std::map<std::string, std::string> state;
};

TEST_F(InputExchangeTest, ElementNumbersOutsideTheElementsNameTheirUnitsFirstElement) {
  // Each element gets a different value, so the answer tells which element was read: element 2
  // holds 11, which is the 9 + syncOf expected below.
  for (int e = 0; e < 7; ++e) eq.Input.Element[static_cast<std::size_t>(e)].Synchronize = 10 + e;
  const struct {
    const char* wiring;
    int number;
    int syncOf;  // the element whose value the get reads
  } cases[] = {
      {"P1W2,P1W2,P1W2,P1W2,P1W2,P1W2,P1W2", 0, 1},  // element 0 is element 1
      {"P1W2,P1W2,P1W2,P1W2,P1W2,P1W2,P1W2", 8, 1},  // no multi-element unit
      {"P1W2,P3W4,P1W3,P1W2", 8, 2},                 // the first sum group: elements 2 to 4
      {"P1W2,P3W4,P1W3,P1W2", 9, 5},                 // the second: elements 5 and 6
      {"P1W2,P3W4,P1W3,P1W2", 5, 5},
  };
  for (const auto& c : cases) {
    UseWiring(c.wiring);
    SetupGroup r;
    r.Mask = 0x8;
    r.Element = c.number;
    ASSERT_EQ(eq.GetSetup(&r), 0);
    EXPECT_EQ(r.SyncSrc, 9 + c.syncOf) << c.wiring << " " << c.number;
  }
}

TEST_F(InputExchangeTest, SetSetupStoresMotorTargetsButSendsThemOnlyWithTheMotorOption) {
  SetupGroup r;
  r.Mask = 0x1000;
  r.NullTargetSpeed = 1;
  EXPECT_EQ(eq.SetSetup(&r), 0);
  EXPECT_EQ(eq.Input.NullTargetSpeed, 1);
  // Without the motor option the set still succeeds and changes the stored value, but nothing goes
  // to the instrument.
  EXPECT_TRUE(Sent().empty());
  eq.OptMotor = true;
  r.NullTargetSpeed = 2;
  EXPECT_EQ(eq.SetSetup(&r), 0);
  // The value 2 goes out as OFF and is queried straight afterwards. The stored 2 therefore agrees
  // with what the instrument answered.
  EXPECT_EQ(Sent(), (Commands{":INP:NULL:TARG:SPE OFF", ":INP:NULL:TARG:SPE?"}));
  EXPECT_EQ(eq.Input.NullTargetSpeed, 2);
}

TEST_F(InputExchangeTest, NullTargetsOfEveryElementGoInOneCommandAndAreReadBack) {
  eq.ElementNum = 3;
  SetupGroup r;
  r.Mask = 0x10000;
  r.Element = -1;
  // With Element -1 the first entry supplies the value for all elements: its 1 goes out as HOLD,
  // and the zeros behind it are not sent.
  r.NullTargetVoltage = {1, 0, 0, 0, 0, 0, 0};
  // The scripted instrument would store the common command under UALL only, so the answers for the
  // single elements have to be planted here.
  for (const char* e : {"1", "2", "3"}) state[std::string(":INP:NULL:TARG:U") + e] = "HOLD";
  EXPECT_EQ(eq.SetSetup(&r), 0);
  EXPECT_EQ(Sent(), (Commands{":INP:NULL:TARG:UALL HOLD", ":INP:NULL:TARG:U1?", ":INP:NULL:TARG:U2?",
                              ":INP:NULL:TARG:U3?"}));
}

TEST_F(InputExchangeTest, RangeStepsStayWithinTheEnabledRanges) {
  // The bounds are asked from the object instead of written as row numbers, so the cases stay
  // valid for whatever ranges are enabled on element index 0.
  const int top = eq.GetVoltageRangeMax(0);
  const int bottom = eq.GetVoltageRangeMin(0);
  // The mask bits are steps or jumps: 0x200 one up, 0x400 one down, 0x100 to the highest and 0x800
  // to the lowest. A step that would leave the enabled ranges sends nothing, yet the call still
  // returns 0.
  const struct {
    int start;
    int mask;
    int sentRow;  // -1 nothing sent
  } cases[] = {
      {top, 0x200, -1},              // one up from the highest
      {bottom, 0x400, -1},           // one down from the lowest
      {top, 0x600, top},             // up and down cancel: the same range is sent
      {bottom, 0x200, bottom + 1},
      {bottom, 0x100, top},          // the highest
      {top, 0x800 | 0x100, top},     // highest wins over lowest
  };
  for (const auto& c : cases) {
    // The log is cleared for each case, because Sets() reads everything sent since the last
    // clearing.
    inst.ClearLog();
    eq.Input.Element[0].VoltageRange = c.start;
    // The range and its auto flag are planted for the read-back. Where a range is sent, the
    // handler replaces the first of them with the new one.
    state[":INP:VOLT:RANG:ELEM1"] = qx9600::VoltageRow(c.start).command.toStdString();
    state[":INP:VOLT:AUTO:ELEM1"] = "0";
    RangeGroup r;
    r.FieldMask = c.mask;
    r.ElementNumber = 1;
    EXPECT_EQ(eq.SetRange(&r), 0) << c.mask;
    const Commands expected =
        c.sentRow < 0 ? Commands{}
                      : Commands{":INP:VOLT:RANG:ELEM1 " + qx9600::VoltageRow(c.sentRow).command.toStdString()};
    EXPECT_EQ(Sets(), expected) << c.start << " " << c.mask;
  }
}

TEST_F(InputExchangeTest, RangeMaskMinusOneRereadsWithoutSending) {
  state[":INP:VOLT:RANG:ELEM2"] = qx9600::VoltageRow(3).command.toStdString();
  state[":INP:VOLT:AUTO:ELEM2"] = "1";
  state[":INP:CURR:RANG:ELEM2"] = qx9600::CurrentRow(2).command.toStdString();
  state[":INP:CURR:AUTO:ELEM2"] = "0";
  RangeGroup r;
  r.FieldMask = -1;
  r.ElementNumber = 2;
  EXPECT_EQ(eq.SetRange(&r), 0);
  EXPECT_TRUE(Sets().empty());
  // The four queries are range and auto flag, for voltage and for current.
  EXPECT_EQ(Sent().size(), 4u);
  EXPECT_EQ(eq.Input.Element[1].VoltageRange, 3);
  EXPECT_EQ(eq.Input.Element[1].VoltageRangeAuto, 1);
  // An instrument that does not answer: the failure is the result.
  inst.NoReplyTo(1);
  EXPECT_EQ(eq.SetRange(&r), 1);
}

TEST_F(InputExchangeTest, ScalingRatioFieldTakesTheLastSelectedRatio) {
  CEqQX9600::CInputElement& el = eq.Input.Element[2];
  el.PtRatio = 2.0, el.CtRatio = 3.0, el.ScalingFactor = 4.0, el.CurrentSensorRatio = 5.0;
  // The masks add one ratio bit at a time: 0x80 for the VT ratio, 0x800 for the CT ratio, 0x8000
  // for the scaling factor and 0x80000 for the sensor ratio. A later ratio overwrites an earlier
  // one in the single field, so 0x880 gives 3.0 and not 2.0.
  const struct {
    int mask;
    double ratio;
  } cases[] = {{0x80, 2.0}, {0x880, 3.0}, {0x8800, 4.0}, {0x88880, 5.0}};
  for (const auto& c : cases) {
    ScalingGroup r;
    r.Mask = c.mask;
    r.Element = 3;
    ASSERT_EQ(eq.GetScaling(&r), 0);
    EXPECT_DOUBLE_EQ(r.RatioValue, c.ratio) << c.mask;
  }
  // A set sends the one value as every selected ratio.
  ScalingGroup r;
  r.Mask = 0x880;
  r.Element = 3;
  r.RatioValue = 7.5;
  EXPECT_EQ(eq.SetScaling(&r), 0);
  // 7.5 is sent with four decimals, once for each selected ratio, in the order of the bits.
  EXPECT_EQ(Sets(), (Commands{":INP:SCAL:PT:ELEM3 7.5000", ":INP:SCAL:CT:ELEM3 7.5000"}));
}

TEST_F(InputExchangeTest, FilterReportsTheAutomaticUpdatesFilterWhileItRuns) {
  eq.Input.Element[0].FreqFilter = 1;
  eq.Input.Element[0].SyncSourceFilter = 4;
  FilterGroup r;
  r.Mask = 0x2;
  r.Element = 1;
  eq.GetFilter(&r);
  EXPECT_EQ(r.FreqFilter, 1);
  // The same record is read again with only the update mode changed. FreqFilter now comes from
  // SyncSourceFilter, the 4, in place of the element's own 1.
  eq.AutoUpdateMode = true;
  eq.GetFilter(&r);
  EXPECT_EQ(r.FreqFilter, 4);
}

TEST_F(InputExchangeTest, MotorAndAuxLimitsFollowTheSignalTypeAndTheSecondUnit) {
  eq.OptMotor = eq.OptAux = true;
  CEqQX9600::CMotor::Settings& m = eq.Motor.Motors[0];
  // For an analog input the limits are the range in volts times the slope times the scaling: 5 x
  // 2.0 x 100.0 gives 1000, and the lower limit is its negative.
  m.SpeedType = 0, m.SpeedLscaleAvalue = 2.0, m.SpeedScaling = 100.0, m.SpeedRange = 2;  // 5 V
  // For a pulse input the limits are the two pulse range values as they stand, upper first, and
  // the range index takes no part in them.
  m.TorqueType = 1, m.TorquePulseRange = {40.0, -30.0}, m.TorqueRange = 4;
  // Motor index 2 belongs to the second unit, whose option is off. This 3 must therefore not
  // replace the 9 placed in the record below.
  eq.Motor.Motors[2].SpeedRange = 3;
  MotorRangeGroup motor;
  motor.Mask = 0x3;
  motor.SpeedRanges[2] = 9;  // left as passed without the second unit
  ASSERT_EQ(eq.GetMotorRange(&motor), 0);
  EXPECT_FLOAT_EQ(motor.SpeedUpper, 1000.0f);
  EXPECT_FLOAT_EQ(motor.SpeedLower, -1000.0f);
  EXPECT_FLOAT_EQ(motor.TorqueUpper, 40.0f);
  EXPECT_FLOAT_EQ(motor.TorqueLower, -30.0f);
  EXPECT_EQ(motor.TorqueRange, 4);
  // The limit of the absent motor reads 1.
  EXPECT_FLOAT_EQ(motor.SpeedUppers[2], 1.0f);
  EXPECT_EQ(motor.SpeedRanges[2], 9);

  CEqQX9600::CAux::Channel& a = eq.Aux.Channels[1];
  // The aux limits are formed the same way: 10 V x 2.0 x 1.5 gives 30, with -30 below. The other
  // channel is of the pulse type and reports its pulse range of 8 and 2 directly.
  a.Type = 0, a.Scaling = 1.5, a.Avalue = 2.0, a.Range = 3;  // 10 V
  eq.Aux.Channels[0].Type = 1, eq.Aux.Channels[0].PulseRangeUpper = 8.0, eq.Aux.Channels[0].PulseRangeLower = 2.0;
  AuxRangeGroup aux;
  aux.Mask = 0x2;
  ASSERT_EQ(eq.GetAuxRange(&aux), 0);
  EXPECT_FLOAT_EQ(aux.Upper2, 30.0f);
  EXPECT_FLOAT_EQ(aux.Lower2, -30.0f);
  EXPECT_FLOAT_EQ(aux.Upper1, 8.0f);
  EXPECT_FLOAT_EQ(aux.Lower1, 2.0f);
  EXPECT_EQ(aux.Range2, 3);
  for (int k = 4; k < 8; ++k) EXPECT_FLOAT_EQ(aux.Uppers[static_cast<std::size_t>(k)], 1.0f) << k;
  // Both gets answer from the stored settings, so no command may have gone out.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(InputExchangeTest, SetAuxRangeStopsAtTheFirstInputThatDoesNotAnswer) {
  eq.OptMotor = eq.OptAux = true;
  // Only the first input has an answer. It reads 2 V, which is range index 1, and that value is in
  // the record although the call as a whole fails. The silent second input ends the loop, so the
  // third and fourth inputs of the unit are not asked.
  state[":AUX1:RANG"] = "2.0E+00";
  AuxRangeGroup r;
  r.Mask = 0x1;
  EXPECT_EQ(eq.SetAuxRange(&r), 1);
  EXPECT_EQ(Sent(), (Commands{":AUX1:RANG?", ":AUX2:RANG?"}));
  EXPECT_EQ(r.Ranges[0], 1);
}

TEST_F(InputExchangeTest, InitializingResetsReloadsAndGivesTheNumericItemsBack) {
  eq.NumericItemExtend = true;
  eq.Numeric.NormalNumber = 2;
  // An item holds function, element index and order, all counted from 0: {0, 0, 0} goes out as
  // URMS,1,TOT and {10, 1, 0} as P,2,TOT.
  eq.Numeric.NormalItems[0] = {0, 0, 0};
  eq.Numeric.NormalItems[1] = {10, 1, 0};
  UtilityGroup r;
  r.Mask = 0x2;
  EXPECT_EQ(eq.SetUtility(&r), 0);
  const Commands sets = Sets();
  ASSERT_FALSE(sets.empty());
  EXPECT_EQ(sets.front(), "*RST");
  // The kept items in order, then the count once and the slots of the
  // trend items, which InitializeSetting makes.
  const auto at = [&](const std::string& c) { return std::find(sets.begin(), sets.end(), c) - sets.begin(); };
  EXPECT_LT(at(":NUM:NORM:ITEM1 URMS,1,TOT"), at(":NUM:NORM:ITEM2 P,2,TOT"));
  EXPECT_LT(at(":NUM:NORM:ITEM2 P,2,TOT"), at(":NUM:NORM:NUM 1000"));
  EXPECT_LT(at(":NUM:NORM:NUM 1000"), at(":NUM:NORM:ITEM901 URMS,1,TOT"));
  EXPECT_LT(at(":NUM:NORM:ITEM901 URMS,1,TOT"), static_cast<long>(sets.size()));
  EXPECT_EQ(std::count(sets.begin(), sets.end(), ":NUM:NORM:NUM 1000"), 1);
}

TEST_F(InputExchangeTest, AFailedResetEndsInitializingAtOnce) {
  eq.DeviceId = -1;  // no link: the reset cannot be sent
  eq.Numeric.NormalItems[0] = {0, 0, 0};
  UtilityGroup r;
  r.Mask = 0x2;
  EXPECT_NE(eq.SetUtility(&r), 0);
  EXPECT_TRUE(Sent().empty());
  // The items must survive a failed reset: the function returns before it touches them.
  EXPECT_EQ(eq.Numeric.NormalItems[0].function, 0);
}

}  // namespace
