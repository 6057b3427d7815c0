// The QX9600's Motor/AUX pair: what a unit's record shows and what a Set
// sends, in order.
#include "GroupFixture.h"
#include "instrument/SettingRecords.h"

namespace {

using qx9600test::Commands;
using qx9600test::Texts;

// The constant has to be 64 bits wide, since bits 48 and 49 lie beyond an int.
constexpr std::uint64_t Bit(int n) { return 1ULL << n; }

class MotorAuxPairTest : public qx9600test::PairTest {
 protected:
  void SetUp() override {
    PairTest::SetUp();
    eq.ElementNum = 2;
    eq.OptMotor = eq.OptMotor2 = true;
    eq.OptAux = eq.OptAux2 = true;
    // The source list is built from the element count and the options, so it is rebuilt after they
    // are set and again whenever a test changes them.
    eq.SyncSourceList.Rebuild(eq);
  }
  // A record as the panel has it after a Get of every field of `unit`,
  // the two correction actions left out.
  MotorAuxParam Read(int unit) {
    MotorAuxParam r;
    r.Mask.fill(MotorAuxParam::kAll);
    EXPECT_EQ(eq.GetMotorAuxParam(&r, unit, 0, 0), 0);
    // The Get above ran with the full mask, but a Set with these two bits would send the clear and
    // the auto entry even for an unchanged record.
    r.Mask[1] = r.Mask[2] = MotorAuxParam::kAll & ~(Bit(48) | Bit(49));
    return r;
  }
};

TEST_F(MotorAuxPairTest, UnitZeroFillsOnlyTheCommonFields) {
  eq.Input.MtrConfig = {2, 3};
  // A unit's angle state is that of its first motor: Motors[0] for unit 1 and Motors[2] for unit
  // 2.
  eq.Motor.Motors[2].EangleState = 1;
  const MotorAuxParam r = Read(0);
  EXPECT_TRUE(r.MotorOption && r.MotorOption2);
  EXPECT_EQ(Texts(r.MtrConfig[0]), (QStringList{"Single(Pulse)", "Single(Analog)", "Double", "Auxiliary"}));
  EXPECT_EQ(r.MtrConfig[0].current, 2);
  EXPECT_EQ(r.MtrConfig[1].current, 3);
  EXPECT_EQ(r.EAngleState[0].current, 0);
  EXPECT_EQ(r.EAngleState[1].current, 1);
  // Kind 0 marks a field the Get has left empty.
  EXPECT_EQ(r.SpeedScaling[0].kind, 0);
  EXPECT_EQ(r.AuxScaling[0].kind, 0);
  EXPECT_EQ(r.HarmTrigger.kind, 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MotorAuxPairTest, UnitTwoShowsMotorsThreeAndFourAndTheirAuxChannels) {
  eq.Motor.Motors[2].Pole = 4;
  eq.Motor.Motors[3].SpeedScaling = 2.5;
  // Shown as the integer 15000, so the fraction is cut off and not rounded up to 15001.
  eq.Motor.Motors[3].TorqueRateFreqUpper = 15000.7;
  eq.Aux.Channels[4].Name = QStringLiteral("fan");
  // Type 0 is stored for the unit's third channel, yet the record still shows index 1, because
  // that channel counts pulses in this configuration.
  eq.Aux.Channels[6].Type = 0;
  eq.Motor.Motors[0].EangleState = eq.Motor.Motors[2].EangleState = 1;
  eq.Harmonics.Config = {0, 1, 0, 1, 0, 1, 0};
  const MotorAuxParam r = Read(2);
  EXPECT_EQ(r.SensorDetail[0].Pole.current, 3);
  EXPECT_EQ(r.SensorDetail[0].Pole.Count(), 99);
  EXPECT_EQ(r.SpeedScaling[1].GetRealValue(), 2.5);
  EXPECT_EQ(r.SensorDetail[3].RatedFreqUpper.kind, 6);
  EXPECT_EQ(r.SensorDetail[3].RatedFreqUpper.GetFirstChoice(), 15000);
  EXPECT_EQ(r.AuxName[0], "fan");
  // Channels 2 and 3 count pulses: a fixed "Pulse", no ranges.
  EXPECT_EQ(r.AuxSenseType[2].kind, 0);
  EXPECT_EQ(r.AuxSenseType[2].current, 1);
  EXPECT_EQ(r.AuxSenseType[1].kind, 2);
  EXPECT_EQ(r.AuxAutoRange[2].kind, 0);
  EXPECT_EQ(r.AuxRange[3].kind, 0);
  EXPECT_EQ(Texts(r.SyncSource[0]),
            (QStringList{"U1", "I1", "U2", "I2", "Ext Clk", "Z Phase1(ChD)", "Z Phase3(ChH)", "None"}));
  // The angle can only be entered from an element's voltage or current, so the clock, the Z phases
  // and None are missing here.
  EXPECT_EQ(Texts(r.EAngleEnterTarget), (QStringList{"U1", "I1", "U2", "I2"}));
  // Both angles on: two trigger choices.
  EXPECT_EQ(r.HarmTrigger.kind, 4);
  EXPECT_EQ(r.HarmTrigger.Count(), 2);
  EXPECT_EQ(r.HarmGroupOfElement[3], 1);
}

TEST_F(MotorAuxPairTest, SetSendsWhatDiffersInItsOrder) {
  struct Case {
    const char* name;
    int unit;
    void (*change)(MotorAuxParam&);
    // Runs before the Get and so becomes part of the unchanged state; only what the change
    // function does afterwards counts as a difference.
    void (*setup)(CEqQX9600&);
    Commands sets;
    int result;
  } const cases[] = {
      {"nothing changed", 1, [](MotorAuxParam&) {}, nullptr, {}, 0},
      {"pole index 3 is four poles", 1, [](MotorAuxParam& r) { r.SensorDetail[0].Pole.current = 3; }, nullptr,
       {":MOT1:POLE 4"}, 0},
      {"fields before motors, the first motor before the second", 2,
       [](MotorAuxParam& r) {
         // Assigned in the reverse of the expected order, which shows that the order sent comes
         // from the Set. Both speed scalings go before the Pm unit.
         r.PmUnit[1] = QStringLiteral("kW");
         r.SpeedScaling[1].SetRealValue(3.0);
         r.SpeedScaling[0].SetRealValue(2.0);
       },
       nullptr, {":MOT3:SPE:SCAL 2.0000", ":MOT4:SPE:SCAL 3.0000", ":MOT4:PM:UNIT \"kW\""}, 0},
      {"the speed line filter under Double sends nothing", 1,
       [](MotorAuxParam& r) { r.SpeedLineFilter[0].current = 3; }, [](CEqQX9600& eq) { eq.Input.MtrConfig[0] = 2; },
       {}, 0},
      {"the torque line filter goes while the torque input is analog", 1,
       [](MotorAuxParam& r) { r.TorqueLineFilter[0].current = 3; }, [](CEqQX9600& eq) { eq.Input.MtrConfig[0] = 2; },
       {":MOT1:FILT:LINE 1.0E+03"}, 0},
      {"clear and auto entry always go", 1,
       [](MotorAuxParam& r) {
         // With all other bits cleared, the two commands go out although no field differs.
         r.Mask = {};
         r.Mask[1] = Bit(48) | Bit(49);
       },
       nullptr, {":MOT1:EANG:CORR:CLE", ":MOT1:EANG:CORR:AENT:EXEC"}, 0},
      // ... which no scaling takes: refused, nothing sent.
      {"a real field without entries is 0", 1, [](MotorAuxParam& r) { r.TorqueScaling[0].Clear(); },
       [](CEqQX9600& eq) { eq.Motor.Motors[0].TorqueScaling = 1.5; }, {}, 1},
      {"a scaling beyond the instrument's", 1,
       [](MotorAuxParam& r) { r.SpeedScaling[0].SetRealValue(12600409.1954); }, nullptr, {}, 1},
      {"aux channels in turn", 2,
       [](MotorAuxParam& r) {
         r.AuxName[1] = QStringLiteral("b");
         r.AuxNoiseFilter[0].current = 1;
         // One command carries both limits, so the unchanged upper limit of 0 is sent with the new
         // lower one. All of channel 5 goes before channel 6.
         r.AuxDetail[0].PulseRangeLower.SetRealValue(-5.0);
       },
       nullptr, {":AUX5:FILT:NOIS 10.0E+03", ":AUX5:PRAN 0.0000,-5.0000", ":AUX6:NAME \"b\""}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one model, so motors and aux channels return to a new object's defaults
    // before each case.
    CEqQX9600 fresh;
    eq.Input.MtrConfig = {1, 1};
    eq.Motor.Motors = fresh.Motor.Motors;
    eq.Aux.Channels = fresh.Aux.Channels;
    for (const int k : {2, 3, 6, 7}) eq.Aux.Channels[k].Type = 1;  // pulse inputs
    if (c.setup) c.setup(eq);
    MotorAuxParam r = Read(c.unit);
    c.change(r);
    // Cleared after the setup and the Get, so that the comparison sees the Set's commands alone.
    inst.ClearLog();
    EXPECT_EQ(eq.SetMotorAuxParam(&r, c.unit, 0, 0), c.result);
    EXPECT_EQ(Sets(), c.sets);
  }
}

TEST_F(MotorAuxPairTest, AnAutoRangeChangeReadsTheRangeBack) {
  for (const int k : {2, 3}) eq.Aux.Channels[k].Type = 1;
  MotorAuxParam r = Read(1);
  r.SpeedAutoRange[1].current = 1;
  inst.ClearLog();
  EXPECT_EQ(eq.SetMotorAuxParam(&r, 1, 0, 0), 0);
  const Commands sent = Sent();
  // Only the first and the last command are fixed; others may lie between them.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent.front(), ":MOT2:SPE:AUTO 1");
  EXPECT_EQ(sent.back(), ":MOT2:SPE:RANG?");
}

// A record of an instrument with both units, applied to one with MTR1 only.
TEST_F(MotorAuxPairTest, ChoicesThisInstrumentLacksAreSkippedTheRestSent) {
  MotorAuxParam r = Read(1);
  // Taken while both units are present. The index points into the record's own list, and once the
  // second unit is gone that text has no counterpart.
  r.SyncSource[0].current = 6;  // "Z Phase3(ChH)"
  r.SyncSource[1].current = 4;  // "Ext Clk"
  r.MtrConfig[1].current = 2;
  for (const int k : {2, 3}) eq.Aux.Channels[k].Type = 1;
  eq.OptMotor2 = false;
  eq.SyncSourceList.Rebuild(eq);
  inst.ClearLog();
  EXPECT_EQ(eq.SetMotorAuxParam(&r, 1, 0, 0), 1);
  EXPECT_EQ(Sets(), (Commands{":MOT2:SYNC EXT"}));
  // The refused source leaves the model's value as it was, while the second motor's source is
  // still sent.
  EXPECT_EQ(eq.Motor.Motors[0].Synchronize, 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetMotorAuxParam::Parameter Error")), 1);
  EXPECT_EQ(Posts(), 0);
  // The second unit itself applies nothing.
  r = Read(1);
  r.Mask = {};
  r.Mask[1] = MotorAuxParam::kAll;
  r.SpeedScaling[0].SetRealValue(7.0);
  inst.ClearLog();
  EXPECT_EQ(eq.SetMotorAuxParam(&r, 2, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MotorAuxPairTest, AFailedSaveOrActionEndsTheSetWithAResultAndNothingThrows) {
  MotorAuxParam r = Read(1);
  r.SpeedScaling[0].SetRealValue(2.0);
  r.TorqueScaling[0].SetRealValue(2.0);
  // Kept to show below that the Set stopped at the first failure: the torque scaling after it is
  // neither sent nor stored.
  const double torqueScaling = eq.Motor.Motors[0].TorqueScaling;
  inst.ClearLog();
  inst.DropLink(1);
  EXPECT_EQ(eq.SetMotorAuxParam(&r, 1, 0, 0), 1);
  EXPECT_EQ(Sent(), (Commands{":MOT1:SPE:SCAL 2.0000"}));
  EXPECT_EQ(eq.Motor.Motors[0].TorqueScaling, torqueScaling);

  // The first link is gone for good, so the second half needs a transport of its own.
  ScriptedTransport other;
  eq.DeviceId = other.Open();
  r.Mask = {};
  r.Mask[2] = Bit(48);
  // The link goes with the clear: its read-back fails, which ends the Set
  // as a failed save does (logged), not as an exception.
  other.DropLink(1);
  // The log may already hold such entries, so the test compares against the count before the call.
  const int errors = testlog::Count("QueryEangleCorrValue::Error");
  int result = 0;
  EXPECT_NO_THROW(result = eq.SetMotorAuxParam(&r, 1, 0, 0));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(testlog::Count("QueryEangleCorrValue::Error"), errors + 1);
}

}  // namespace
