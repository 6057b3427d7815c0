// Channel names and units of the wave channels, the status set-up before a
// measurement, and when the instrument signals a measurement's end.
#include "GroupFixture.h"

namespace {

using grouptest::Commands;

class ChannelsTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.DeviceId = id;
    eq.ElementCount = 4;
  }
  void TearDown() override {
    eq.DeviceId = -1;
    GroupTest::TearDown();
  }
};

TEST_F(ChannelsTest, ChannelsAfterTheElementsAreMotorThenAux) {
  // Channel 7 is the odd one of the fourth pair, hence I4. Without the motor option the AUX
  // channels move down from 10 and 11 to 8 and 9, and a channel past the last has an empty name.
  const struct {
    bool motor;
    int channel;
    const char* name;
  } cases[] = {{true, 0, "U1"},     {true, 7, "I4"},   {true, 8, "Speed"}, {true, 9, "Torque"},
               {true, 10, "AUX1"},  {true, 11, "AUX2"}, {false, 8, "AUX1"}, {false, 9, "AUX2"},
               {false, 10, ""},     {true, 12, ""}};
  for (const auto& c : cases) {
    eq.OptionMTR = c.motor ? 1 : 0;
    EXPECT_EQ(eq.GetMotorChannelName(c.channel).toStdString(), c.name) << c.motor << " " << c.channel;
  }
}

TEST_F(ChannelsTest, UnitsComeFromTheElementKindTheMotorOrTheAuxInput) {
  eq.OptionMTR = 1;
  eq.Motor.SpeedUnit = QStringLiteral("rpm");
  eq.Motor.TorqueUnit = QStringLiteral("Nm");
  eq.Aux.Entries[0].Unit = QStringLiteral("kPa");
  eq.Aux.Entries[1].Unit = QStringLiteral("degC");
  const struct {
    int channel;
    const char* unit;
  } cases[] = {{2, "V"}, {3, "A"}, {8, "rpm"}, {9, "Nm"}, {10, "kPa"}, {11, "degC"}, {12, ""}};
  for (const auto& c : cases) {
    // The stale text shows that a channel past the last, 12 here, empties the string instead of
    // leaving it.
    QString unit = QStringLiteral("stale");
    eq.GetMotorChannelNameList(unit, c.channel);
    EXPECT_EQ(unit.toStdString(), c.unit) << c.channel;
  }
}

TEST_F(ChannelsTest, MotorAndAuxChannelNamesAreExact) {
  for (const char* name : {"Speed", "Torque", "Aux1", "Aux2"}) EXPECT_TRUE(eq.GetMotorChannelUIName(name)) << name;
  // "AUX1" is what GetMotorChannelName returns, yet it is refused here: this check wants the
  // spelling "Aux1".
  for (const char* name : {"speed", "AUX1", "Aux3", "U1", ""}) EXPECT_FALSE(eq.GetMotorChannelUIName(name)) << name;
}

TEST_F(ChannelsTest, StatusSetUpTurnsNullOffAroundItsTargetChange) {
  inst.Reply(":STAT:ERR?", "0,\"No error\"");
  inst.Reply(":INP:NULL:TARG:MODE?", "SEL");
  inst.Reply(":INP:NULL:STAT?", "ON");
  EXPECT_TRUE(eq.SetStatusFilterAll());
  Commands sets;
  for (const std::string& c : Sent())
    if (c.find('?') == std::string::npos) sets.push_back(c);
  // Stops the test here if fewer were sent, as the range of nine below would run past the end.
  ASSERT_GE(sets.size(), 9u);
  EXPECT_EQ(Commands(sets.begin(), sets.begin() + 9),
            (Commands{":STAT:EESE 32899", ":STAT:FILT1 FALL", ":STAT:FILT2 FALL", ":STAT:FILT8 RISE",
                      ":STAT:FILT16 RISE", "*CLS", ":INP:NULL:STAT OFF", ":INP:NULL:TARG:MODE ALL",
                      ":INP:NULL:STAT ON"}));
}

// The reconnect's status set-up answers false when any step fails, the
// unanswered NULL queries too; nothing leaves it as an exception.
TEST_F(ChannelsTest, AFailedStatusSetUpAnswersFalseAndThrowsNothing) {
  inst.Reply(":STAT:ERR?", "0,\"No error\"");
  // Starts as true, so that false can only come from the call.
  bool done = true;
  EXPECT_NO_THROW(done = eq.SetStatusFilterAll());
  EXPECT_FALSE(done);
  EXPECT_EQ(inst.Count(":INP:NULL:TARG:MODE?"), 1);
  // With the target mode answered, the failure moves on to the state query. Its count of 1 over
  // both runs shows that the first run ended before reaching it.
  inst.Reply(":INP:NULL:TARG:MODE?", "SEL");
  done = true;
  EXPECT_NO_THROW(done = eq.SetStatusFilterAll());
  EXPECT_FALSE(done);
  EXPECT_EQ(inst.Count(":INP:NULL:STAT?"), 1);
}

TEST_F(ChannelsTest, StatusSetUpWithNullOnAllElementsOnlyReadsIt) {
  inst.Reply(":STAT:ERR?", "0,\"No error\"");
  inst.Reply(":INP:NULL:TARG:MODE?", "ALL");
  inst.Reply(":INP:NULL:STAT?", "ON");
  EXPECT_TRUE(eq.SetStatusFilterAll());
  EXPECT_EQ(inst.Count(":INP:NULL:STAT?"), 1);
  // The trailing space picks out the set command, since the query has a question mark there. With
  // the target already ALL, NULL must not be switched at all.
  for (const std::string& c : Sent()) EXPECT_EQ(c.rfind(":INP:NULL:STAT ", 0), std::string::npos) << c;
}

TEST_F(ChannelsTest, MeasureEndIsSignalledInWaveModesWithTheNormalTrigger) {
  // The range goes beyond the five signalling modes on both sides, -1 included, and each mode is
  // tried with triggers 0 to 2, of which only 1 may signal.
  for (int mode = -1; mode <= 17; ++mode) {
    for (int trigger = 0; trigger <= 2; ++trigger) {
      eq.Display.Mode = mode;
      eq.Display.WaveTriggerMode = trigger;
      const bool expected = trigger == 1 && (mode == 1 || mode == 5 || mode == 8 || mode == 9 || mode == 15);
      EXPECT_EQ(eq.IsMeasureEndEnable(), expected) << mode << "," << trigger;
    }
  }
}

}  // namespace
