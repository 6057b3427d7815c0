// The QX9600's motor group.
#include <QSettings>
#include <QTemporaryDir>

#include "GroupFixture.h"

namespace {

using qx9600test::Commands;
using CMotor = CEqQX9600::CMotor;

// With every bit set, a Save given this mask is asked for each command that mask can name.
constexpr std::uint64_t kAll = ~0ULL;
// The shifted one is 64 bits wide because Save's masks use bits up to 51; shifting a plain int
// that far is undefined. n must stay within 0 to 63.
constexpr std::uint64_t Bit(int n) { return 1ULL << n; }

// The tests write settings straight into the group, call a query, set or Save, and compare the
// commands sent in order. They start from two elements and the first motor option, which fits
// motors 1 and 2.
class MotorTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    // The source list is built from the element count and motor options, so Rebuild must come
    // after both are set. Here the rows are U1, I1, U2, I2, EXT, Z1, NONE, numbered 0 to 6, and
    // the expected rows below rest on that.
    GroupTest::SetUp();
    eq.ElementNum = 2;
    eq.OptMotor = true;
    // As the instrument's identification leaves it.
    eq.SyncSourceList.Rebuild(eq);
  }
  // Keeps the commands that do not end in a question mark, so a test can compare what was set
  // without listing the read-backs.
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    return sets;
  }
  CEqQX9600::CMotor& g = eq.Motor;
};

// Two outcomes are kept apart. A motor the options do not fit gives 0 and no traffic, while a
// fitted motor with an argument the command does not take throws, also before anything is sent.
TEST_F(MotorTest, MotorsBeyondTheOptionsSendNothing) {
  eq.OptMotor = false;
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(g.Save(eq, id, 0, 0, kAll, kAll), 0);
  EXPECT_EQ(g.QueryPole(eq, id, 1), 0);
  eq.OptMotor = true;  // two motors
  EXPECT_EQ(g.SetSpeedAuto(eq, id, 3), 0);
  // Motor 2 throws for this same query further down, but motor 4 is not fitted and so returns 0
  // quietly.
  EXPECT_EQ(g.QueryEangleState(eq, id, 4), 0);
  EXPECT_EQ(g.Save(eq, id, 3, 0, 0, kAll), 0);
  EXPECT_TRUE(Sent().empty());
  // Motor 2 is fitted, yet it has no electrical angle state or harmonics trigger to ask for.
  EXPECT_EQ(Thrown([&] { g.QueryEangleState(eq, id, 2); }), "QueryEangleState::Parameter Error");
  EXPECT_EQ(Thrown([&] { g.SetHarmTrigger(eq, id, 2); }), "SetHarmTrigger::Parameter Error");
  // Motor 1 is valid here; it is the last argument, 5, that is refused.
  EXPECT_EQ(Thrown([&] { g.QuerySpeedLscaleCalculate(eq, id, 1, 5); }), "QuerySpeedLscaleCalculate::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MotorTest, RepliesFindTheirRows) {
  using Query = int (CMotor::*)(CEquipment&, int, int);
  // A row of -1 means the query must throw and leave the field alone. Source replies match without
  // regard to case: "i2" is row 3 and "none" row 6, while U3 has no row because there are two
  // elements.
  struct Case {
    Query query;
    const char* command;
    const char* reply;
    int CMotor::Settings::*field;
    int row;
  } const cases[] = {
      {&CMotor::QuerySpeedRange, ":MOT1:SPE:RANG?", "10", &CMotor::Settings::SpeedRange, 3},
      {&CMotor::QuerySpeedRange, ":MOT1:SPE:RANG?", "1.0e+00", &CMotor::Settings::SpeedRange, 0},
      {&CMotor::QuerySpeedRange, ":MOT1:SPE:RANG?", "20", &CMotor::Settings::SpeedRange, 4},
      // A range, source or signal of no entry (-1) fails the query; the
      // record keeps its value.
      {&CMotor::QuerySpeedRange, ":MOT1:SPE:RANG?", "3", &CMotor::Settings::SpeedRange, -1},
      {&CMotor::QuerySpeedRange, ":MOT1:SPE:RANG?", "", &CMotor::Settings::SpeedRange, -1},
      {&CMotor::QuerySyncSpeed, ":MOT1:SSP?", "i2", &CMotor::Settings::SyncSpeed, 3},
      {&CMotor::QuerySyncSpeed, ":MOT1:SSP?", "U3", &CMotor::Settings::SyncSpeed, -1},
      {&CMotor::QuerySyncSpeed, ":MOT1:SSP?", "", &CMotor::Settings::SyncSpeed, -1},
      {&CMotor::QuerySyncSpeed, ":MOT1:SSP?", "4", &CMotor::Settings::SyncSpeed, -1},
      {&CMotor::QuerySynchronize, ":MOT1:SYNC?", "XYZ", &CMotor::Settings::Synchronize, -1},
      {&CMotor::QuerySynchronize, ":MOT1:SYNC?", "", &CMotor::Settings::Synchronize, -1},
      {&CMotor::QuerySynchronize, ":MOT1:SYNC?", "none", &CMotor::Settings::Synchronize, 6},
      {&CMotor::QuerySynchronize, ":MOT1:SYNC?", "Z1", &CMotor::Settings::Synchronize, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.reply);
    inst.Reply(c.command, c.reply);
    // No reply in the table maps to row 9, so finding 9 afterwards proves that the failed query
    // did not write the field.
    g.Motors[0].*c.field = 9;
    EXPECT_EQ(Thrown([&] { (g.*c.query)(eq, id, 1); }).empty(), c.row >= 0);
    EXPECT_EQ(g.Motors[0].*c.field, c.row >= 0 ? c.row : 9);
  }
}

// The trigger's tokens follow motors 1 and 3's electrical angles.
TEST_F(MotorTest, TheElectricalAnglesPickTheTriggerTokens) {
  // The token set depends on motor 3's state as well as motor 1's, so the second motor option is
  // needed.
  eq.OptMotor2 = true;
  // The same row means different tokens under different states: row 1 is Z1,NONE with motor 1's
  // angle on alone, but Z3,Z1 with both on. With both off there is no set to choose from, and
  // neither the command nor its read-back goes out.
  struct Case {
    int state1, state3, row;
    const char* sent;  // nullptr: nothing
  } const cases[] = {
      {0, 0, 1, nullptr}, {1, 0, 1, ":MOT1:EANG:TRIG Z1,NONE"}, {0, 1, 0, ":MOT1:EANG:TRIG Z3,Z3"}, {1, 1, 1, ":MOT1:EANG:TRIG Z3,Z1"}};
  for (const Case& c : cases) {
    inst.ClearLog();
    // The command and its space take 16 characters, so the reply is the bare token pair, such as
    // "Z1,NONE". The read-back then resolves to the row just sent.
    inst.Reply(":MOT1:EANG:TRIG?", c.sent ? std::string(c.sent).substr(16) : "");
    g.Motors[0].EangleState = c.state1, g.Motors[2].EangleState = c.state3;
    g.Motors[0].HarmonicsTrigger = c.row;
    EXPECT_EQ(g.SetHarmTrigger(eq, id, 1), 0);
    EXPECT_EQ(Sent(), (c.sent ? Commands{c.sent, ":MOT1:EANG:TRIG?"} : Commands{}));
    EXPECT_EQ(g.Motors[0].HarmonicsTrigger, c.row);
  }
  // The third row of the both-on set names no trigger.
  g.Motors[0].HarmonicsTrigger = 2;
  inst.ClearLog();
  // Called directly, the setter throws on this row. Save, given the same row below, passes over
  // the set command, still reads the trigger back, returns 0 and posts nothing.
  EXPECT_EQ(Thrown([&] { g.SetHarmTrigger(eq, id, 1); }), "SetHarmTrigger::Parameter Error");
  inst.ReplyToEveryQuery("Z1,Z3");
  EXPECT_EQ(g.Save(eq, id, 1, 0, 0, Bit(51)), 0);
  EXPECT_EQ(Sent(), (Commands{":MOT1:EANG:TRIG?"}));
  EXPECT_EQ(Posts(), 0);
}

// The row the caller stored is the one sent, though the state's read-back
// comes first; it is sent in the set that state brings.
TEST_F(MotorTest, SaveSendsTheStoredTriggerAfterTheStateChange) {
  inst.Reply(":MOT1:EANG:STAT?", "1");
  // This reply stands for another row than the stored 2, so a Save that took its row from the
  // record after the state's read-back would send the wrong tokens.
  inst.ReplyMatching(":MOT1:EANG:TRIG\\?", "Z1,Z1");
  g.Motors[0].EangleState = 1;
  g.Motors[0].HarmonicsTrigger = 2;
  // Bit 3 of the first mask selects the angle state and bit 51 of the second the trigger. Row 2
  // goes out as NONE,Z1, its meaning once motor 1's state is on.
  EXPECT_EQ(g.Save(eq, id, 1, 0, Bit(3), Bit(51)), 0);
  EXPECT_EQ(Sent(), (Commands{":MOT1:EANG:STAT 1", ":MOT1:EANG:STAT?", ":MOT1:EANG:TRIG?", ":MOT1:EANG:TRIG NONE,Z1",
                              ":MOT1:EANG:TRIG?"}));
}

TEST_F(MotorTest, UnitsAreQuotedAndControlCharactersRefused) {
  // The read-back is a lone quote, which must parse to an empty unit and not run past the end of
  // the text.
  inst.Reply(":MOT2:SPE:UNIT?", "\"");
  // A quote inside the unit is doubled and the whole is wrapped in quotes, so r"pm is sent as
  // "r""pm".
  g.Motors[1].SpeedUnit = QStringLiteral("r\"pm");
  EXPECT_EQ(g.SetSpeedUnit(eq, id, 2), 0);
  EXPECT_EQ(Sent().front(), ":MOT2:SPE:UNIT \"r\"\"pm\"");
  EXPECT_EQ(g.Motors[1].SpeedUnit, QString());
  inst.ClearLog();
  g.Motors[1].TorqueUnit = QStringLiteral("N\nm");
  EXPECT_EQ(Thrown([&] { g.SetTorqueUnit(eq, id, 2); }), "SetTorqueUnit::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

// Switching auto range off reads the range in use and sends it back as the fixed range, here
// 5.0E+00. With auto on, the range is read but not sent.
TEST_F(MotorTest, AutoRangeOffKeepsTheRangeInUse) {
  struct Case {
    int autoState;
    Commands sent;
  } const cases[] = {
      {1, {":MOT1:SPE:AUTO 1", ":MOT1:SPE:AUTO?", ":MOT1:SPE:RANG?"}},
      {0,
       {":MOT1:SPE:AUTO 0", ":MOT1:SPE:AUTO?", ":MOT1:SPE:RANG?", ":MOT1:SPE:RANG 5.0E+00", ":MOT1:SPE:RANG?"}},
  };
  inst.Reply(":MOT1:SPE:RANG?", "5.0E+00");
  for (const Case& c : cases) {
    inst.ClearLog();
    inst.Reply(":MOT1:SPE:AUTO?", std::to_string(c.autoState));
    g.Motors[0].SpeedAuto = c.autoState;
    EXPECT_EQ(g.SetSpeedAuto(eq, id, 1), 0);
    EXPECT_EQ(Sent(), c.sent);
  }
}

// The order sent is Save's own, not that of the bit numbers: bit 42, the power scaling, goes
// first, and bit 44, the synchronization source, goes before the last of bits 32 and 34. Motor 0
// stands for the fitted motors, so bit 10 sets the pole count of motors 1 and 2, while bit 50
// yields a command for motor 1 and none for motor 2.
TEST_F(MotorTest, SaveSendsTheBitsInItsOrder) {
  struct Case {
    int motor;
    std::uint64_t bits;
    Commands sets;
  } const cases[] = {
      // Bits above 31 of the 64-bit mask.
      {2, Bit(32) | Bit(34) | Bit(42) | Bit(44),
       {":MOT2:PM:SCAL 1.0000", ":MOT2:SPE:PULS 60", ":MOT2:SYNC U1", ":MOT2:TORQ:LSC:CALC:P2X 0.000000e+00"}},
      {1, Bit(35) | Bit(36),
       {":MOT1:TORQ:RATE:UPP 0.0000,1000.0000", ":MOT1:TORQ:RATE:LOW 0.0000,1000.0000",
        ":MOT1:TORQ:RATE:UPP 0.0000,1000.0000", ":MOT1:TORQ:RATE:LOW 0.0000,1000.0000"}},
      {1, Bit(8) | Bit(26), {":MOT1:FILT:LINE OFF", ":MOT1:FILT:LINE OFF"}},
      {2, Bit(50), {}},
      {0, Bit(50) | Bit(10), {":MOT1:EANG:CORR:AENT:TARG U1", ":MOT1:POLE 1", ":MOT2:POLE 1"}},
  };
  inst.ReplyMatching(":MOT\\d:POLE\\?", "1");
  inst.ReplyMatching(":MOT\\d:PM:SCAL\\?", "1.0");
  inst.ReplyMatching(":MOT\\d:SPE:PULS\\?", "60");
  // Each set is followed by a read-back into the record. This reply repeats torque 0 and frequency
  // 1000, so the second pair for bits 35 and 36 carries the same numbers as the first.
  inst.ReplyMatching(":MOT\\d:TORQ:RATE:(UPP|LOW)\\?", "0,1000");
  AnswerEveryQuery("0");
  g.Motors[1].SpeedPulse = 60;  // a count of pulses the instrument takes
  // Rating frequencies the instrument takes (1 to 100000000).
  g.Motors[0].TorqueRateFreqUpper = g.Motors[0].TorqueRateFreqLower = 1000;
  g.Motors[0].TorqueRateUpper = g.Motors[0].TorqueRateLower = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    inst.ClearLog();
    EXPECT_EQ(g.Save(eq, id, c.motor, 0, 0, c.bits), 0);
    Commands sets = Sets();
    EXPECT_EQ(sets, c.sets);
  }
  // A pulse speed signal has no line filter.
  inst.ClearLog();
  g.Motors[0].SpeedType = 1;
  EXPECT_EQ(g.Save(eq, id, 1, 0, 0, Bit(8)), 0);
  EXPECT_TRUE(Sent().empty());
}

// The failure must stop the Save at the pole count, so bit 12's command is not tried. Save then
// returns 1, with one log entry and one report.
TEST_F(MotorTest, AFailedSendEndsTheSave) {
  inst.ReplyToEveryQuery("1");
  inst.DropLink(3);  // at the pole count, after the power scaling and its read-back
  EXPECT_EQ(g.Save(eq, id, 1, 0, 0, Bit(42) | Bit(10) | Bit(12)), 1);
  EXPECT_EQ(Sent().back(), ":MOT1:POLE 1");
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX9600::CMotor::Save]")), 1);
  EXPECT_EQ(Reports(), 1);
}

TEST_F(MotorTest, LoadReadsEachMotorThenBothTriggers) {
  eq.OptMotor2 = true;
  // A rating point is a torque and its frequency.
  inst.ReplyMatching(":MOT\\d:TORQ:RATE:(UPP|LOW)\\?", "1,1");
  inst.ReplyToEveryQuery("1");
  EXPECT_EQ(g.Load(eq, id), 0);
  const Commands sent = Sent();
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + 4),
            (Commands{":MOT1:EANG:CORR:AENT:TARG?", ":MOT1:EANG:CORR:VAL?", ":MOT1:EANG:STAT?", ":MOT1:FILT:LINE?"}));
  EXPECT_EQ(inst.Count(":MOT2:EANG:STAT?"), 0);
  EXPECT_EQ(inst.Count(":MOT4:FILT:NOIS:TORQ?"), 1);
  // The triggers come last because their tokens can be resolved only once the angle states of both
  // motors 1 and 3 are known.
  EXPECT_EQ(Commands(sent.end() - 2, sent.end()), (Commands{":MOT1:EANG:TRIG?", ":MOT3:EANG:TRIG?"}));
}

// Keys join the field name, the motor number and an index. The pulse range counts its index from
// 0, so motor 1 has keys ending in 10 and 11; the line scale points count from 1, so Motors[2]
// point [3] ends in 34.
TEST_F(MotorTest, TheSectionHoldsAllFourMotors) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("m.ini"));
  g.Motors[0].SpeedPulseRange = {1234.5, 6.0};
  g.Motors[3].TorqueUnit = QStringLiteral("N\"m");
  g.Motors[2].SpeedLscaleCalculate[3] = 7.5;
  g.EquipmentToFile(eq, file, QStringLiteral("EQMOTOR1"), nullptr);
  {
    QSettings ini(file, QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("EQMOTOR1/SpeedPulseRange10")).toString(), QStringLiteral("1234.500000"));
    EXPECT_EQ(ini.value(QStringLiteral("EQMOTOR1/SpeedPulseRange11")).toString(), QStringLiteral("6.000000"));
    EXPECT_FALSE(ini.contains(QStringLiteral("EQMOTOR1/SpeedPulseRange1")));
    EXPECT_TRUE(ini.contains(QStringLiteral("EQMOTOR1/SpeedLscaleCalculate34")));
  }
  CEqQX9600 other;
  // One motor option is enough for the whole section: motors 3 and 4 are read back too, although
  // this object does not have them fitted.
  other.OptMotor = true;
  auto& o = other.Motor;
  o.FileToEquipment(other, file, QStringLiteral("EQMOTOR1"));
  EXPECT_EQ(o.Motors[0].SpeedPulseRange, g.Motors[0].SpeedPulseRange);
  EXPECT_EQ(o.Motors[3].TorqueUnit, g.Motors[3].TorqueUnit);
  EXPECT_EQ(o.Motors[2].SpeedLscaleCalculate, g.Motors[2].SpeedLscaleCalculate);
  // The file's default pole count is 2, so a 1 here shows that the stored value was read.
  EXPECT_EQ(o.Motors[1].Pole, 1);
  // An empty section gives the file's defaults.
  o.FileToEquipment(other, file, QStringLiteral("EQMOTOR2"));
  const CMotor::Settings& d = o.Motors[2];
  EXPECT_EQ(d.Pole, 2);
  EXPECT_EQ(d.SpeedPulse, 60);
  EXPECT_EQ(d.SpeedRange, 4);
  EXPECT_EQ(d.SyncSpeed, 1);
  // Row 13 can lie beyond the sources of a small instrument, so a later Save has to cope with it,
  // as the next test checks.
  EXPECT_EQ(d.Synchronize, 13);
  EXPECT_EQ(d.PmUnit, QStringLiteral("W"));
  EXPECT_EQ(d.SpeedUnit, QStringLiteral("rpm"));
  EXPECT_EQ(d.TorqueUnit, QStringLiteral("Nm"));
  EXPECT_EQ(d.SpeedPulseRange, (std::array<double, 2>{10000.0, 0.0}));
  EXPECT_EQ(d.TorqueRateFreqLower, 5000.0);
  EXPECT_EQ(d.TorqueLscaleCalculate, (std::array<double, 4>{1.0, 1.0, 1.0, 1.0}));
  // Without the option nothing is read.
  other.OptMotor = false;
  o.Motors[0].Pole = 9;
  o.FileToEquipment(other, file, QStringLiteral("EQMOTOR1"));
  EXPECT_EQ(o.Motors[0].Pole, 9);
}

// A synchronization row from a file beyond this instrument's sources is
// skipped with a warning; the instrument's source is read back.
TEST_F(MotorTest, ASyncRowBeyondTheSourcesIsSkipped) {
  inst.Reply(":MOT1:SYNC?", "EXT");
  // With two elements and one motor option the last row is 6, so row 13 names no source. The EXT
  // reply then replaces it with row 4.
  g.Motors[0].Synchronize = 13;
  EXPECT_EQ(g.Save(eq, id, 1, 0, 0, Bit(44)), 0);
  EXPECT_EQ(Sent(), (Commands{":MOT1:SYNC?"}));
  EXPECT_EQ(g.Motors[0].Synchronize, 4);
  EXPECT_EQ(testlog::Count(QStringLiteral("Synchronize1=13")), 1);
}

// A row number has meaning only for one configuration. EXT sits at twice the element count, and
// each motor option adds its own token between EXT and NONE, so the second option without the
// first gives Z3 but no Z1.
TEST_F(MotorTest, SyncSourcesFollowElementsAndMotors) {
  auto tokens = [this](int n, bool m1, bool m2) {
    eq.ElementNum = n;
    eq.OptMotor = m1;
    eq.OptMotor2 = m2;
    eq.SyncSourceList.Rebuild(eq);
    QStringList out;
    for (const auto& r : eq.SyncSourceList.Rows()) out << r.token;
    return out;
  };
  EXPECT_EQ(tokens(3, false, false), (QStringList{"U1", "I1", "U2", "I2", "U3", "I3", "EXT", "NONE"}));
  EXPECT_EQ(tokens(3, false, true), (QStringList{"U1", "I1", "U2", "I2", "U3", "I3", "EXT", "Z3", "NONE"}));
  // Seven elements give 14 voltage and current sources; EXT, Z1, Z3 and NONE make 18.
  EXPECT_EQ(tokens(7, true, true).size(), 18);
}

}  // namespace
