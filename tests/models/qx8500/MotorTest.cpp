// The QX8500's motor group.
#include <QTemporaryDir>

#include "GroupFixture.h"

namespace {

using qx8500test::Commands;

// Checks the motor group against the scripted instrument: what its option allows, how units are
// quoted, what the save mask selects, and the file section.
class MotorTest : public qx8500test::GroupTest {
 protected:
  CEqQX8500::CMotor& g = eq.Motor;
};

TEST_F(MotorTest, WithoutTheOptionNothingIsSent) {
  // Both calls answer 0, so a missing option counts as success, even for a mask with every bit
  // set.
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(g.Save(eq, id, 0, -1), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MotorTest, UnitsTravelQuotedWithTheirQuotesDoubled) {
  eq.MotorOption = true;
  inst.Reply(":MOT:PM:UNIT?", "\"Nm\"");
  inst.Reply(":MOT:SPE:UNIT?", "\"a\"\"b\"");
  AnswerEveryQuery("0");
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(g.PmUnit, "Nm");
  EXPECT_EQ(g.SpeedUnit, "a\"b");
  inst.ClearLog();
  g.TorqueUnit = "x\"y";
  EXPECT_EQ(g.Save(eq, id, 0, 0x10), 0);
  EXPECT_EQ(Sent().front(), ":MOT:TORQ:UNIT \"x\"\"y\"");
  // A control character is refused before anything is sent.
  inst.ClearLog();
  g.TorqueUnit = QStringLiteral("a\001");
  EXPECT_EQ(g.Save(eq, id, 0, 0x10), 0);
  // The Save still answers 0: the refused text is skipped and the unit is read back from the
  // instrument instead.
  EXPECT_EQ(Sent(), Commands{":MOT:TORQ:UNIT?"});
}

TEST_F(MotorTest, TheUpperMaskWordSelectsRatingsAndPulseRanges) {
  eq.MotorOption = true;
  // The re-read must return the frequency 1000. The catch-all "0" would change the record, and the
  // second send would no longer match the counted text.
  inst.ReplyMatching(":MOT:TORQ:RATE:(UPP|LOW)\\?", "0,1000");
  AnswerEveryQuery("0");
  // Rating frequencies the instrument takes (1 to 100000000).
  g.TorqueRateFreqUpper = g.TorqueRateFreqLower = 1000;
  g.TorqueRateUpper = g.TorqueRateLower = 0;
  const auto rates = [&] { return inst.Count(":MOT:TORQ:RATE:UPP 0.0000,1000.0000"); };
  // The mask is 64 bits wide. The constant is widened before the shift, since shifting a 32-bit
  // int by 32 is undefined.
  EXPECT_EQ(g.Save(eq, id, 0, std::int64_t{0x1} << 32), 0);
  EXPECT_EQ(rates(), 1);
  inst.ClearLog();
  EXPECT_EQ(g.Save(eq, id, 0, std::int64_t{0x3} << 32), 0);
  // With both low bits set, the upper rating is sent twice, not merged into one command.
  EXPECT_EQ(rates(), 2);
  inst.ClearLog();
  EXPECT_EQ(g.Save(eq, id, 0, std::int64_t{0x10} << 32), 0);
  EXPECT_EQ(Sent().front(), ":MOT:SPE:PRAN 0.0000,0.0000");
  EXPECT_EQ(inst.Count(":MOT:TORQ:PRAN 0.0000,0.0000"), 1);
}

// The order of the cases matters: U3 fails and must leave the 3 stored from I2, and U1 then
// restores a valid answer so that the SYNC cases can load. Two elements give four signals, 0 to 3,
// which puts EXT at 4 and NONE at 5.
TEST_F(MotorTest, SourcesFollowTheElementCountsRows) {
  eq.MotorOption = true;
  eq.ElementCount = 2;
  const struct {
    const char* command;
    const char* reply;
    bool sync;
    int value;
    bool loads;
  } cases[] = {{":MOT:SSP?", "I2", false, 3, true},
               // A signal of an element the instrument lacks names no row:
               // the load fails and the record keeps its source.
               {":MOT:SSP?", "U3", false, 3, false},
               {":MOT:SSP?", "U1", false, 0, true},
               {":MOT:SYNC?", "EXT", true, 4, true},
               {":MOT:SYNC?", "NONE", true, 5, true}};
  AnswerEveryQuery("0");
  for (const auto& c : cases) {
    inst.Reply(c.command, c.reply);
    EXPECT_EQ(g.Load(eq, id) == 0, c.loads) << c.reply;
    EXPECT_EQ(c.sync ? g.Synchronize : g.SyncSpeed, c.value) << c.reply;
  }
  inst.Reply(":MOT:SPE:AUTO?", "on");
  g.Load(eq, id);
  // The word "on" is not taken as 1.
  EXPECT_EQ(g.SpeedAuto, 0);
}

TEST_F(MotorTest, FileDefaultsAndQuotedUnits) {
  QTemporaryDir dir;
  eq.MotorOption = true;
  g.PmUnit = "k\"W";
  g.Pole = 4;
  g.EquipmentToFile(eq, dir.filePath("m.ini"), "EQMOTOR1", nullptr);
  CEqQX8500 other;
  other.MotorOption = true;
  other.Motor.FileToEquipment(other, dir.filePath("m.ini"), "EQMOTOR1");
  EXPECT_EQ(other.Motor.PmUnit, "k\"W");
  EXPECT_EQ(other.Motor.Pole, 4);
  // The file does not exist, so the loaded pole count 4 gives way to the default 1. The two
  // scalings have different defaults.
  other.Motor.FileToEquipment(other, dir.filePath("none.ini"), "EQMOTOR1");
  EXPECT_EQ(other.Motor.Pole, 1);
  EXPECT_EQ(other.Motor.SpeedScaling, 1.0);
  EXPECT_EQ(other.Motor.TorqueScaling, 0.0);
}

}  // namespace
