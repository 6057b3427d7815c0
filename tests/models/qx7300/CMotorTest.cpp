// The motor group: option gates, load order and reply forms, the 64-bit
// Save mask with its input rule, values with no place in the lists, setup
// block and settings-file fields.
#include <QFile>

#include "framework/Profile.h"
#include "instrument/UnreadValues.h"
#include "GroupFixture.h"
#include "models/common/SetupBlock.h"
#include "support/TestEnv.h"

namespace {

using grouptest::Commands;
using Motor = CEqQX7300::CMotor;

// The one is 64 bits wide before the shift, so the high mask bits used below, up to Bit(63), are
// well defined. With a plain int the shift would already be undefined at 32. n must lie from 0 to
// 63.
constexpr std::uint64_t Bit(int n) { return std::uint64_t{1} << n; }

// Each test starts with both options on, three elements and numbers the instrument accepts, so a
// test that looks at a gate or a limit changes just that one condition.
class MotorTest : public grouptest::GroupTest {
 protected:
  // The base set-up goes first, so that the options and the element count set here are the ones in
  // force when the test body runs. The element count matters for the input lists: with three
  // elements U1, I1, U2, I2, U3, I3 are 0 to 5, "EXT" is 6 and "NONE" is 7.
  void SetUp() override {
    GroupTest::SetUp();
    eq.OptionMTR = 1;
    eq.OptionG5 = 1;
    eq.ElementCount = 3;
    Legal();
  }
  // The numbers whose zero of a fresh record (or of a read-back answering
  // "0") the instrument does not take, at the lowest it does.
  void Legal() {
    g.SpeedScaling = g.TorqueScaling = g.PmScaling = 1.0;
    g.SpeedLscaleAvalue = g.TorqueLscaleAvalue = 1.0;
    g.SpeedPulse = 1;
    g.TorqueRateFreqUpper = g.TorqueRateFreqLower = 1.0;
  }
  // Keeps the order of sending and drops whatever ends in a question mark, so a test can compare
  // the settings written without the read-backs between them. It looks at the last character, so
  // an empty command must not be in the log.
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    return sets;
  }
  // Passes only when f throws a CQxException whose message equals the text exactly. Returning
  // normally is reported as a failure, and an exception of another type is not caught here.
  template <class F>
  void ExpectThrows(F f, const char* text) {
    try {
      f();
      ADD_FAILURE() << text;
    } catch (const CQxException& e) {
      EXPECT_EQ(e.message, QString::fromLatin1(text));
    }
  }
  // The ranges answered as the instrument spells them (a bare number names
  // no range of theirs).
  void HeldRanges() {
    // "1.0E+00" is the range at index 0, the value of a fresh record, so a read-back with this
    // reply leaves the range where it was.
    inst.Reply(":MOT:SPE:RANG?", "1.0E+00");
    inst.Reply(":MOT:TORQ:RANG?", "1.0E+00");
  }
  // A reference into eq, so calls such as g.Load(eq, id) work on the record that belongs to the
  // model passed with it, and a change through g is seen through eq.Motor too.
  Motor& g = eq.Motor;
};

// The order is part of what is tested. The three electrical-angle queries must stay in front,
// because the test without harmonics compares against this list from its fourth entry on.
const Commands kLoadQueries = {
    ":MOT:EANG:CORR:AENT:TARG?", ":MOT:EANG:CORR:VAL?", ":MOT:EANG:STAT?", ":MOT:FILT:LINE?", ":MOT:PM:SCAL?",
    ":MOT:PM:UNIT?", ":MOT:POLE?", ":MOT:SPE:AUTO?", ":MOT:SPE:LSC:AVAL?", ":MOT:SPE:LSC:BVAL?",
    ":MOT:SPE:LSC:CALC:P1X?", ":MOT:SPE:LSC:CALC:P1Y?", ":MOT:SPE:LSC:CALC:P2X?", ":MOT:SPE:LSC:CALC:P2Y?",
    ":MOT:SPE:PRAN?", ":MOT:SPE:PULS?", ":MOT:SPE:RANG?", ":MOT:SPE:SCAL?", ":MOT:SPE:TYPE?", ":MOT:SPE:UNIT?",
    ":MOT:SSP?", ":MOT:SYNC?", ":MOT:TORQ:AUTO?", ":MOT:TORQ:LSC:AVAL?", ":MOT:TORQ:LSC:BVAL?",
    ":MOT:TORQ:LSC:CALC:P1X?", ":MOT:TORQ:LSC:CALC:P1Y?", ":MOT:TORQ:LSC:CALC:P2X?", ":MOT:TORQ:LSC:CALC:P2Y?",
    ":MOT:TORQ:PRAN?", ":MOT:TORQ:RANG?", ":MOT:TORQ:RATE:UPP?", ":MOT:TORQ:RATE:LOW?", ":MOT:TORQ:SCAL?",
    ":MOT:TORQ:TYPE?", ":MOT:TORQ:UNIT?"};

TEST_F(MotorTest, WithoutTheOptionsNothingIsSentOrWritten) {
  eq.OptionMTR = 0;
  // A value other than the file default of 1. It shows further down that FileToEquipment returned
  // before touching the record.
  g.Pole = 4;
  // A missing option counts as success, not as an error: the calls return 0 and the link sees no
  // traffic, even from a save with every bit set.
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(g.Save(eq, id, Motor::kBoth, Motor::kAllFields), 0);
  EXPECT_EQ(g.QuerySpeedRange(eq, id), 0);
  EXPECT_EQ(g.SetTorqueRate(eq, id), 0);
  EXPECT_EQ(g.QuerySpeedLscaleCalculate(eq, id, 0), 0);
  EXPECT_TRUE(Sent().empty());

  const QString file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/m.ini");
  g.EquipmentToFile(eq, file, QStringLiteral("EQMOTOR1"), nullptr);
  EXPECT_FALSE(QFile::exists(file));
  // Reading from a file or section without keys would normally set the pole to its default of 1,
  // so the 4 that remains proves that the option is checked before the defaults are applied.
  g.FileToEquipment(eq, file, QStringLiteral("EQMOTOR1"));
  EXPECT_EQ(g.Pole, 4);
  EXPECT_EQ(testlog::Count(QStringLiteral("Not -MV")), 2);

  // The motor option without harmonics: the electrical-angle settings stay.
  eq.OptionMTR = 1;
  eq.OptionG5 = 0;
  HeldRanges();
  inst.ReplyToEveryCommand("0");
  EXPECT_EQ(g.Load(eq, id), 0);
  // Skipping three entries leaves out the ":MOT:EANG" queries; the rest must still come in the
  // same order.
  EXPECT_EQ(Sent(), Commands(kLoadQueries.begin() + 3, kLoadQueries.end()));
  inst.ClearLog();
  // The mask asks for these settings by name of bit, yet Save sends nothing and still returns 0,
  // so the harmonics gate has to hold for each step and not just for Load.
  EXPECT_EQ(g.Save(eq, id, Motor::kBoth, Bit(18) | Bit(19) | Bit(22)), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MotorTest, LoadReadsEverySettingInItsOrder) {
  // Words are matched without regard to case: "i2" is the fourth entry of U1, I1, U2, I2 and so
  // gives 3.
  inst.Reply(":MOT:EANG:CORR:AENT:TARG?", "i2");
  inst.Reply(":MOT:EANG:CORR:VAL?", "-3.45");
  // The list is "OFF", "100.0E+00", "1.0E+03", hence index 2.
  inst.Reply(":MOT:FILT:LINE?", "1.0E+03");
  // The outer quotes are removed and each doubled quote inside becomes one, so the unit is k"W.
  inst.Reply(":MOT:PM:UNIT?", "\"k\"\"W\"");
  inst.Reply(":MOT:SPE:LSC:CALC:P2X?", "2.5E+00");
  inst.Reply(":MOT:SPE:PRAN?", "1.5E+03");  // one value: neither is stored
  // Range replies are compared as numbers: "5" finds the entry "5.0E+00" at index 2, although the
  // spelling differs.
  inst.Reply(":MOT:SPE:RANG?", "5");
  inst.Reply(":MOT:SPE:TYPE?", "puls");
  inst.Reply(":MOT:SPE:UNIT?", "\"rpm\"");
  inst.Reply(":MOT:SSP?", "U3");
  inst.Reply(":MOT:SYNC?", "EXT");
  inst.Reply(":MOT:TORQ:RATE:UPP?", "12.5,1000.0");
  inst.Reply(":MOT:TORQ:RATE:LOW?", "-12.5,50.0");
  inst.Reply(":MOT:TORQ:UNIT?", "\"");
  inst.Reply(":MOT:TORQ:RANG?", "20.0E+00");
  inst.Reply(":MOT:TORQ:TYPE?", "PULS");
  inst.Reply(":MOT:SPE:AUTO?", "ON");
  inst.Reply(":MOT:TORQ:AUTO?", "1");
  inst.Reply(":MOT:EANG:STAT?", "0");
  // Answers the queries that have no reply of their own. That is where the 7 of the pole and of
  // three of the four speed calibration points comes from.
  inst.ReplyToEveryCommand("7");
  // Both old values, 0.0 and this 9.0, must survive the one-part reply. The numbers alone would
  // look valid, which is why the unread mark is checked as well.
  g.SpeedPulseRange[1] = 9.0;
  g.TorqueUnit = QStringLiteral("Nm");
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(Sent(), kLoadQueries);
  EXPECT_EQ(g.EangleCorrAentTarget, 3);
  EXPECT_EQ(g.EangleCorrValue, -3.45);
  EXPECT_EQ(g.LineFilter, 2);
  EXPECT_EQ(g.PmUnit, QStringLiteral("k\"W"));
  EXPECT_EQ(g.Pole, 7);
  EXPECT_EQ(g.SpeedLscaleCalculate, (std::array<double, 4>{7.0, 7.0, 2.5, 7.0}));
  EXPECT_EQ(g.SpeedPulseRange, (std::array<double, 2>{0.0, 9.0}));
  EXPECT_TRUE(unread::Is(g.SpeedPulseRange[0]) && unread::Is(g.SpeedPulseRange[1])) << "the range is no value reported";
  EXPECT_EQ(g.SpeedRange, 2);
  EXPECT_EQ(g.SpeedType, 1);
  EXPECT_EQ(g.SpeedUnit, QStringLiteral("rpm"));
  EXPECT_EQ(g.SyncSpeed, 4);
  EXPECT_EQ(g.Synchronize, 6);
  EXPECT_EQ(g.TorqueRange, 4);
  EXPECT_EQ(g.TorqueType, 1);
  EXPECT_EQ(g.SpeedAuto, 1);
  EXPECT_EQ(g.TorqueAuto, 1);
  EXPECT_EQ(g.EangleState, 0);
  EXPECT_EQ(g.TorqueRateUpper, 12.5);
  EXPECT_EQ(g.TorqueRateFreqUpper, 1000.0);
  EXPECT_EQ(g.TorqueRateLower, -12.5);
  EXPECT_EQ(g.TorqueRateFreqLower, 50.0);
  // The "Nm" set before the load is replaced by an empty text and not kept.
  EXPECT_EQ(g.TorqueUnit, QString());  // a reply under two characters
}

TEST_F(MotorTest, ChoiceRepliesFollowTheirLists) {
  constexpr int kGarbled = -1;
  struct Case {
    // Pointers to members let one loop run different queries and inspect the field each of them
    // fills.
    int (Motor::*query)(CEquipment&, int);
    int Motor::*field;
    const char* command;
    const char* reply;
    int elements, expected;
  };
  // The expected index depends on the element count. "EXT" comes after two inputs for each
  // element, so it is 6 with three elements and 12 with six, and "I6" is 11. The speed source list
  // has no "EXT" at all, so the same word that :MOT:SYNC? accepts fails for :MOT:SSP?.
  const Case cases[] = {
      {&Motor::QuerySpeedRange, &Motor::SpeedRange, ":MOT:SPE:RANG?", "5.0E+00", 3, 2},
      {&Motor::QuerySpeedRange, &Motor::SpeedRange, ":MOT:SPE:RANG?", "2E0", 3, 1},
      {&Motor::QueryTorqueRange, &Motor::TorqueRange, ":MOT:TORQ:RANG?", "20", 3, 4},
      {&Motor::QueryTorqueRange, &Motor::TorqueRange, ":MOT:TORQ:RANG?", "7.0E+00", 3, kGarbled},
      {&Motor::QueryTorqueRange, &Motor::TorqueRange, ":MOT:TORQ:RANG?", "NAN", 3, kGarbled},
      {&Motor::QuerySpeedRange, &Motor::SpeedRange, ":MOT:SPE:RANG?", "", 3, kGarbled},
      {&Motor::QuerySynchronize, &Motor::Synchronize, ":MOT:SYNC?", "NONE", 3, 7},
      {&Motor::QuerySynchronize, &Motor::Synchronize, ":MOT:SYNC?", "U4", 3, kGarbled},  // beyond three elements
      {&Motor::QuerySynchronize, &Motor::Synchronize, ":MOT:SYNC?", "INF", 3, kGarbled},
      {&Motor::QuerySynchronize, &Motor::Synchronize, ":MOT:SYNC?", "ext", 6, 12},
      {&Motor::QuerySynchronize, &Motor::Synchronize, ":MOT:SYNC?", "I6", 6, 11},
      {&Motor::QuerySyncSpeed, &Motor::SyncSpeed, ":MOT:SSP?", "EXT", 6, kGarbled},
      {&Motor::QuerySyncSpeed, &Motor::SyncSpeed, ":MOT:SSP?", "99999", 6, kGarbled},
      {&Motor::QueryLineFilter, &Motor::LineFilter, ":MOT:FILT:LINE?", "100", 3, kGarbled},  // text only
      {&Motor::QuerySpeedAuto, &Motor::SpeedAuto, ":MOT:SPE:AUTO?", "OFF", 3, 0},
      {&Motor::QuerySpeedAuto, &Motor::SpeedAuto, ":MOT:SPE:AUTO?", "7", 3, kGarbled},
      {&Motor::QueryTorqueAuto, &Motor::TorqueAuto, ":MOT:TORQ:AUTO?", "", 3, kGarbled},
      {&Motor::QueryEangleState, &Motor::EangleState, ":MOT:EANG:STAT?", "-1", 3, kGarbled},
      {&Motor::QueryTorqueType, &Motor::TorqueType, ":MOT:TORQ:TYPE?", "PULSE", 3, kGarbled},
  };
  // kGarbled: a word the list does not hold, a number that names no entry
  // (nothing, "NAN", "INF", a position beyond the list) or a switch that is
  // neither on nor off fails the query, and the field keeps its value.
  for (const Case& c : cases) {
    // This has to be set before the query, because the reply is looked up in a list sized by it:
    // "U4" fails with three elements.
    eq.ElementCount = c.elements;
    // No case expects 9, so finding it afterwards proves that the field was left alone.
    g.*c.field = 9;
    inst.Reply(c.command, c.reply);
    const std::string error = Thrown([&] { (g.*c.query)(eq, id); });
    // An empty error text stands for a query that did not throw, so this line checks success and
    // failure alike; the next one checks what reached the field.
    EXPECT_EQ(error.empty(), c.expected != kGarbled) << c.command << " " << c.reply << " " << error;
    EXPECT_EQ(g.*c.field, c.expected == kGarbled ? 9 : c.expected) << c.command << " " << c.reply;
  }
}

TEST_F(MotorTest, SetsFormatTheirCommandsAndReadBack) {
  inst.ReplyToEveryCommand("0");
  g.PmUnit = QStringLiteral("r\"p\"m");
  // Sent with two decimals and rounded, giving "-3.46". The setup block treats the same number
  // differently and cuts it to -345 hundredths.
  g.EangleCorrValue = -3.456;
  g.EangleCorrAentTarget = 5;
  // Index 3 is point 4 of the call below. The points count from 1 in the order P1X, P1Y, P2X, P2Y.
  g.SpeedLscaleCalculate[3] = 1.5;
  g.TorqueRateUpper = 1.0;
  g.TorqueRateFreqUpper = 2.0;
  g.TorqueRateLower = -1.0;
  g.TorqueRateFreqLower = 1.5;
  g.SetPmUnit(eq, id);
  g.SetEangleCorrValue(eq, id);
  g.SetEangleCorrAenterTarget(eq, id);
  g.SetSpeedLscaleCalculate(eq, id, 4);
  // Both ratings are sent before either is queried. One call therefore makes four commands, each
  // set carrying the rate first and its frequency second.
  g.SetTorqueRate(eq, id);
  EXPECT_EQ(Sent(), (Commands{":MOT:PM:UNIT \"r\"\"p\"\"m\"", ":MOT:PM:UNIT?", ":MOT:EANG:CORR:VAL -3.46",
                              ":MOT:EANG:CORR:VAL?", ":MOT:EANG:CORR:AENT:TARG I3", ":MOT:EANG:CORR:AENT:TARG?",
                              ":MOT:SPE:LSC:CALC:P2Y 1.500000e+00", ":MOT:SPE:LSC:CALC:P2Y?",
                              ":MOT:TORQ:RATE:UPP 1.0000,2.0000", ":MOT:TORQ:RATE:LOW -1.0000,1.5000",
                              ":MOT:TORQ:RATE:UPP?", ":MOT:TORQ:RATE:LOW?"}));

  // The line filter's read-back is followed by the sampling clock's.
  eq.Rereads.sampling = [](CEqQX7300& m, int dev, int) {
    // The hook only leaves a visible query in the log. What matters is its place, after the
    // read-back of the filter itself.
    QString reply;
    m.Query(dev, QStringLiteral(":MEAS:SAMP?"), reply);
  };
  inst.ClearLog();
  g.LineFilter = 1;
  // Bit 13 alone selects the line filter, and index 1 is sent as "100.0E+00".
  g.Save(eq, id, Motor::kBoth, Bit(13));
  EXPECT_EQ(Sent(), (Commands{":MOT:FILT:LINE 100.0E+00", ":MOT:FILT:LINE?", ":MEAS:SAMP?"}));
}

// A real replied beyond what its set takes is no value of the instrument:
// the query fails with its own text and the record keeps its value. An end
// the reply's digits round just past is that end.
TEST_F(MotorTest, ARealRepliedBeyondItsLimitsFailsItsQueryAndTheRecordKeepsItsValue) {
  struct Case {
    const char* query;
    // Five digits cannot show 99999.9999, so the instrument prints 1.0000E+05. That reply is
    // stored as the end itself, while 1.0001E+05 is really outside and must fail.
    const char* edge;  // an end in the instrument's digits
    const char* beyond;
    int (Motor::*read)(CEquipment&, int);
    double Motor::*value;  // null: the speed pulse range's first value
    double end;
    const char* error;
  };
  const Case cases[] = {
      {":MOT:SPE:PRAN?", "1.0000E+05,0.0000E+00", "1.0001E+05,0.0000E+00", &Motor::QuerySpeedPulseRange, nullptr,
       99999.9999, "QuerySpeedPulseRange::Error"},
      {":MOT:SPE:SCAL?", "1.0000E+05", "0.0000", &Motor::QuerySpeedScaling, &Motor::SpeedScaling, 99999.9999,
       "QuerySpeedScaling::Error"},
      {":MOT:TORQ:LSC:AVAL?", "1.0E+06", "1.1E+06", &Motor::QueryTorqueLscaleAvalue, &Motor::TorqueLscaleAvalue, 1.0e6,
       "QueryTorqueLscaleAvalue::Error"},
      {":MOT:TORQ:RATE:LOW?", "-1.0000E+04,1.0000E+08", "-1.0001E+04,1.0000E+08", &Motor::QueryTorqueRate,
       &Motor::TorqueRateLower, -10000.0, "QueryTorqueRate::Error"},
      {":MOT:EANG:CORR:VAL?", "180.00", "180.01", &Motor::QueryEangleCorrValue, &Motor::EangleCorrValue, 180.0,
       "QueryEangleCorrValue::Error"},
  };
  // QueryTorqueRate asks for the upper rating too, which has no reply of its own in the table and
  // takes this one.
  inst.ReplyToEveryCommand("1.0");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.query);
    // A pointer to member cannot name an element of an array, so null stands for the first pulse
    // range value. The reference stays bound to the record and shows its state after both reads.
    double& value = k.value != nullptr ? g.*k.value : g.SpeedPulseRange[0];
    inst.Reply(k.query, k.edge);
    (g.*k.read)(eq, id);
    // The accepted reply comes first and puts a known number in the record, against which the
    // refused reply is then checked.
    EXPECT_EQ(value, k.end);
    inst.Reply(k.query, k.beyond);
    ExpectThrows([&] { (g.*k.read)(eq, id); }, k.error);
    EXPECT_EQ(value, k.end) << "the reply beyond reached the record";
  }
}

TEST_F(MotorTest, CalibrationPointsAndTheirLimits) {
  inst.ReplyToEveryCommand("1.0");
  // Points run from 1 to 4, so 5 is refused. For a query 0 means all four, as used below, but a
  // set does not take 0. Both checks come before any traffic.
  ExpectThrows([&] { g.QuerySpeedLscaleCalculate(eq, id, 5); }, "QuerySpeedLscaleCalculate::Parameter Error");
  ExpectThrows([&] { g.SetTorqueLscaleCalculate(eq, id, 0); }, "SetTorqueLscaleCalculate::Parameter Error");
  EXPECT_TRUE(Sent().empty());
  g.QueryTorqueLscaleCalculate(eq, id, 0);
  EXPECT_EQ(Sent(), (Commands{":MOT:TORQ:LSC:CALC:P1X?", ":MOT:TORQ:LSC:CALC:P1Y?", ":MOT:TORQ:LSC:CALC:P2X?",
                              ":MOT:TORQ:LSC:CALC:P2Y?"}));
  EXPECT_EQ(g.TorqueLscaleCalculate, (std::array<double, 4>{1.0, 1.0, 1.0, 1.0}));
}

TEST_F(MotorTest, SaveSendsWhatTheMaskAndChannelSelect) {
  struct Case {
    int channel;
    std::uint64_t mask;
    Commands sets;
  };
  g.SpeedLscaleAvalue = 1.5;
  // The order of a full save, which is not the order of Load: here the auto switch comes just
  // before the range. The torque-rate pair appears twice because bits 34 and 35 together send it
  // twice, as a case below shows on its own.
  const Commands all = {
      ":MOT:EANG:CORR:AENT:TARG U1", ":MOT:EANG:CORR:VAL 0.00", ":MOT:EANG:STAT 0", ":MOT:FILT:LINE OFF",
      ":MOT:PM:SCAL 1.0000", ":MOT:PM:UNIT \"\"", ":MOT:POLE 1", ":MOT:SPE:LSC:AVAL 1.500000e+00",
      ":MOT:SPE:LSC:BVAL 0.000000e+00", ":MOT:SPE:LSC:CALC:P1X 0.000000e+00", ":MOT:SPE:LSC:CALC:P1Y 0.000000e+00",
      ":MOT:SPE:LSC:CALC:P2X 0.000000e+00", ":MOT:SPE:LSC:CALC:P2Y 0.000000e+00", ":MOT:SPE:PRAN 0.0000,0.0000",
      ":MOT:SPE:PULS 1", ":MOT:SPE:AUTO 0", ":MOT:SPE:RANG 1.0E+00", ":MOT:SPE:SCAL 1.0000", ":MOT:SPE:TYPE ANAL",
      ":MOT:SPE:UNIT \"\"", ":MOT:SSP U1", ":MOT:SYNC U1", ":MOT:TORQ:LSC:AVAL 1.000000e+00",
      ":MOT:TORQ:LSC:BVAL 0.000000e+00", ":MOT:TORQ:LSC:CALC:P1X 0.000000e+00",
      ":MOT:TORQ:LSC:CALC:P1Y 0.000000e+00", ":MOT:TORQ:LSC:CALC:P2X 0.000000e+00",
      ":MOT:TORQ:LSC:CALC:P2Y 0.000000e+00", ":MOT:TORQ:PRAN 0.0000,0.0000", ":MOT:TORQ:AUTO 0",
      ":MOT:TORQ:RANG 1.0E+00", ":MOT:TORQ:RATE:UPP 0.0000,1.0000", ":MOT:TORQ:RATE:LOW 0.0000,1.0000",
      ":MOT:TORQ:RATE:UPP 0.0000,1.0000", ":MOT:TORQ:RATE:LOW 0.0000,1.0000", ":MOT:TORQ:SCAL 1.0000",
      ":MOT:TORQ:TYPE ANAL", ":MOT:TORQ:UNIT \"\""};
  // The channel decides only for bits that exist once per input, such as 25 to 30. Bit 37 sends
  // both pulse ranges even with the speed channel. The commands follow the fixed steps of Save and
  // not the order in which the bits are written, and bits that select nothing still give a
  // successful save.
  const Case cases[] = {
      {Motor::kSpeed, 0, {}},
      {Motor::kSpeed, Bit(25), {":MOT:SPE:LSC:AVAL 1.500000e+00"}},
      {Motor::kTorque, Bit(25), {":MOT:TORQ:LSC:AVAL 1.000000e+00"}},
      {Motor::kBoth, Bit(25), {}},  // both inputs only with every bit
      {Motor::kBoth, Bit(25) | Bit(26) | Bit(27) | Bit(28) | Bit(29) | Bit(30), {}},
      {Motor::kTorque, Bit(30), {":MOT:TORQ:LSC:CALC:P2Y 0.000000e+00"}},
      {Motor::kSpeed, Bit(37), {":MOT:SPE:PRAN 0.0000,0.0000", ":MOT:TORQ:PRAN 0.0000,0.0000"}},
      {Motor::kSpeed, Bit(34) | Bit(35),
       {":MOT:TORQ:RATE:UPP 0.0000,1.0000", ":MOT:TORQ:RATE:LOW 0.0000,1.0000", ":MOT:TORQ:RATE:UPP 0.0000,1.0000",
        ":MOT:TORQ:RATE:LOW 0.0000,1.0000"}},
      {Motor::kSpeed, Bit(0) | Bit(15) | Bit(16) | Bit(17) | Bit(20) | Bit(21) | Bit(38) | Bit(63), {}},
      {Motor::kSpeed, Bit(14) | Bit(24) | Bit(2), {":MOT:SPE:UNIT \"\"", ":MOT:SSP U1", ":MOT:SYNC U1"}},
      {Motor::kBoth, Motor::kAllFields, all},
  };
  HeldRanges();
  // Every pair read back whole (a reply short of a part would leave it
  // unread, and the next save would send nothing of it).
  for (const char* range : {":MOT:SPE:PRAN?", ":MOT:TORQ:PRAN?"}) inst.Reply(range, "0,0");
  for (const char* rating : {":MOT:TORQ:RATE:UPP?", ":MOT:TORQ:RATE:LOW?"}) inst.Reply(rating, "0,1");
  inst.ReplyToEveryQuery("0");
  for (const Case& c : cases) {
    // Clearing at the start of each pass leaves the log of the last case, the full save, for the
    // count after the loop.
    inst.ClearLog();
    // The read-backs of the case before have overwritten the record, so the numbers the expected
    // commands are built from must be put back each time.
    Legal();
    g.SpeedLscaleAvalue = 1.5;
    g.PmScaling = 1.0;
    g.Pole = 1;
    EXPECT_EQ(g.Save(eq, id, c.channel, c.mask), 0);
    EXPECT_EQ(Sets(), c.sets) << c.channel << " " << c.mask;
  }
  // Every set is read back, the torque-rate pair by its two queries, and the
  // line filter is followed by the sampling clock.
  EXPECT_EQ(Sent().size(), 77u);
  EXPECT_EQ(inst.Count(":MEAS:SAMP?"), 1);
}

TEST_F(MotorTest, AValueWithNoPlaceIsSkippedBySaveAndRefusedBySet) {
  inst.Reply(":MOT:SPE:RANG?", "2.0E+00");
  inst.Reply(":MOT:TORQ:RANG?", "1.0E+00");
  inst.ReplyToEveryQuery("0");
  g.SpeedRange = 5;  // from an image code of 0
  g.Synchronize = 8;  // beyond "NONE" of three elements
  // A line break inside a unit text cannot be sent, so this is the third of the values to be
  // skipped.
  g.TorqueUnit = QStringLiteral("N\nm");
  EXPECT_EQ(g.Save(eq, id, Motor::kBoth, Motor::kAllFields), 0);
  // rfind with position 0 tests only the start of the command. The blank at the end of each prefix
  // keeps longer commands with the same beginning from matching.
  for (const std::string& s : Sets()) {
    EXPECT_NE(s.rfind(":MOT:SPE:RANG ", 0), 0u) << s;
    EXPECT_NE(s.rfind(":MOT:SYNC ", 0), 0u) << s;
    EXPECT_NE(s.rfind(":MOT:TORQ:UNIT ", 0), 0u) << s;
  }
  // Skipping the set does not skip its query. The reply "2.0E+00" replaces the 5 by index 1, so
  // the record holds a usable value again after the save.
  EXPECT_EQ(g.SpeedRange, 1);  // read back from the instrument
  // A skipped value is logged but is no communication failure: Save returned 0 and nothing is
  // posted.
  EXPECT_EQ(Posts(), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("Skipped")), 3);

  // A direct set is a caller's error: it throws before sending.
  inst.ClearLog();
  // The range indexes end at 4, for "20.0E+00", so 5 is just past the end and -2 lies before the
  // start.
  for (int range : {5, -2}) {
    g.SpeedRange = range;
    ExpectThrows([&] { g.SetSpeedRange(eq, id); }, "SetSpeedRange::Parameter Error");
  }
  g.TorqueRange = 5;
  ExpectThrows([&] { g.SetTorqueRange(eq, id); }, "SetTorqueRange::Parameter Error");
  g.EangleCorrAentTarget = 6;  // U4 is no input of three elements
  ExpectThrows([&] { g.SetEangleCorrAenterTarget(eq, id); }, "SetEangleCorrAenterTarget::Parameter Error");
  g.SpeedUnit = QStringLiteral("a\tb");
  ExpectThrows([&] { g.SetSpeedUnit(eq, id); }, "SetSpeedUnit::Parameter Error");
  // None of the refused values may leave a trace on the link, not even a query.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MotorTest, FailuresReportTheirTextsAndStopTheSave) {
  struct Case {
    std::uint64_t mask;
    const char* text;
  };
  const Case cases[] = {{Bit(24), "SetSpeedType::SendData Error"},
                        {Bit(32), "SetTorqueRate::SendData Error"},
                        {Bit(23), "SetPole::SendData Error"},
                        {Bit(22), "SetEangleCorrAenterTarget::Error"}};
  for (const Case& c : cases) {
    EXPECT_EQ(g.Save(eq, id + 100, Motor::kTorque, c.mask), 1);  // no such link: every send fails
    EXPECT_EQ(testlog::Count(QString::fromLatin1(c.text)), 1) << c.text;
  }
  EXPECT_EQ(g.Save(eq, id + 100, Motor::kTorque, Bit(25)), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetSpeedLscaleAvalue::SendData Error")), 1);
  // Five saves have failed by now but the user is told once. AppState remembers that a failure was
  // reported, and the flag has to be cleared before the next part can expect another post.
  EXPECT_EQ(Posts(), 1);

  // A failed read-back ends the save: later steps are not sent.
  AppState::Get().CommFailureReported = false;
  inst.ReplyToEveryCommand("0");
  // The first command is the set of the correction target and the second its read-back, so the
  // save stops after two commands even though every bit was asked for.
  inst.NoReplyTo(2);
  EXPECT_EQ(g.Save(eq, id, Motor::kBoth, Motor::kAllFields), 1);
  EXPECT_EQ(Sent(), (Commands{":MOT:EANG:CORR:AENT:TARG U1", ":MOT:EANG:CORR:AENT:TARG?"}));
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryEangleCorrAenterTarget::Error")), 1);
  EXPECT_EQ(Posts(), 1);
}

TEST_F(MotorTest, SetupBlockFieldsAndTheirInverse) {
  // With two elements "EXT" is 4 and "NONE" is 5, while the image uses 12 and 13 for them whatever
  // the element count. The count is therefore needed in both directions.
  eq.ElementCount = 2;
  g.SpeedRange = 2;
  g.TorqueRange = 4;
  g.Synchronize = 4;  // "EXT" of two elements
  g.PmScaling = 1.25;
  // Scalings are stored in ten-thousandths. 0.3 has no exact binary form and must still give 3000,
  // not 2999.
  g.SpeedScaling = 0.3;
  g.EangleCorrValue = -3.456;
  g.TorqueRateFreqUpper = 1000.9;
  g.TorqueRateUpper = -2.5;
  g.SpeedPulseRange = {100.0, 0.5};
  // One third has no short decimal form, so the exact comparison after loading demands that the
  // image keeps these points at full double precision.
  g.SpeedLscaleCalculate = {0.1, 1.0 / 3.0, -7.25, 1e12};  // the last at the edge the instrument takes
  g.TorqueLscaleBvalue = -0.001;
  g.SpeedUnit = QStringLiteral("r\"pm");
  g.PmUnit = QStringLiteral("kW\u00E9abcdefghij");  // longer than the field: cut to nine bytes
  g.Pole = 8;
  g.EangleCorrAentTarget = 3;
  // The fill byte is one the test can recognise, to show which bytes SaveSetup leaves alone.
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0xAA);
  EXPECT_EQ(g.SaveSetup(eq, id, block), 0);
  // The reader looks at the vector itself and not at a copy: the checks further down use it again
  // after later saves.
  const groups::BlockReader io(block);
  // The image counts ranges the other way round, as 5 minus the index: speed index 2 gives 3 and
  // torque index 4 gives 1.
  EXPECT_EQ(io.Word16(2756), 3);
  EXPECT_EQ(io.Word16(2758), 1);
  EXPECT_EQ(io.Word16(2932), 12);
  EXPECT_EQ(io.Word32(2896), 12500u);
  EXPECT_EQ(io.Word32(2888), 3000u);
  EXPECT_EQ(static_cast<std::int32_t>(io.Word32(2976)), -345);
  // Frequencies are stored as whole numbers and the fraction of 1000.9 is dropped, so the loaded
  // record has 1000.0.
  EXPECT_EQ(io.Word32(2956), 1000u);
  EXPECT_EQ(static_cast<std::int32_t>(io.Word32(2948)), -25000);
  EXPECT_EQ(io.Word32(2872), 5000u);  // the second value first
  EXPECT_EQ(io.Word32(2876), 1000000u);
  EXPECT_EQ(io.Word32(2940), 8u);
  // A zero follows the nine bytes of text, so the field takes ten bytes in all.
  EXPECT_EQ(block[2920 + 9], 0);
  EXPECT_EQ(block[2920 + 2], 0xE9);  // Latin-1
  EXPECT_EQ(block[2764], 0xAA);      // bytes the group does not name stay

  CEqQX7300 other;
  // The loading side needs the same element count as the saving side, or code 12 would be turned
  // into another index.
  other.ElementCount = 2;
  other.Motor.LoadSetup(other, 0, block);
  const Motor& o = other.Motor;
  EXPECT_EQ(o.SpeedRange, 2);
  EXPECT_EQ(o.TorqueRange, 4);
  EXPECT_EQ(o.Synchronize, 4);
  EXPECT_EQ(o.PmScaling, 1.25);
  EXPECT_EQ(o.SpeedScaling, 0.3);
  // The third decimal was lost on saving, so a round trip through the image is not exact for this
  // field.
  EXPECT_EQ(o.EangleCorrValue, -3.45);
  EXPECT_EQ(o.TorqueRateFreqUpper, 1000.0);
  EXPECT_EQ(o.SpeedPulseRange, (std::array<double, 2>{100.0, 0.5}));
  EXPECT_EQ(o.SpeedLscaleCalculate, g.SpeedLscaleCalculate);
  EXPECT_EQ(o.TorqueLscaleBvalue, -0.001);
  EXPECT_EQ(o.SpeedUnit, QStringLiteral("r\"pm"));
  EXPECT_EQ(o.PmUnit, QStringLiteral("kW\u00E9abcdef"));
  EXPECT_EQ(o.Pole, 8);
  EXPECT_EQ(o.EangleCorrAentTarget, 3);

  // "NONE" of two elements, and six elements where the numbers coincide.
  g.Synchronize = 5;
  g.SaveSetup(eq, id, block);
  EXPECT_EQ(io.Word16(2932), 13);
  other.Motor.LoadSetup(other, 0, block);
  EXPECT_EQ(other.Motor.Synchronize, 5);
  // Both models change together. Six elements have twelve inputs, 0 to 11, so "EXT" is 12 in the
  // record and in the image.
  eq.ElementCount = other.ElementCount = 6;
  g.Synchronize = 12;
  g.SaveSetup(eq, id, block);
  EXPECT_EQ(io.Word16(2932), 12);
  other.Motor.LoadSetup(other, 0, block);
  EXPECT_EQ(other.Motor.Synchronize, 12);

  // An image range code of 1 is "20.0E+00"; a range with no code leaves
  // the image as it was.
  groups::BlockWriter(block).I16(2756, 1);
  other.Motor.LoadSetup(other, 0, block);
  EXPECT_EQ(other.Motor.SpeedRange, 4);
  g.SpeedRange = 5;
  g.SaveSetup(eq, id, block);
  // The 1 written by hand is still there, and the log has one entry that names the field left out.
  EXPECT_EQ(io.Word16(2756), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SpeedRange")), 1);
}

TEST_F(MotorTest, SettingsFileKeysRoundTrip) {
  g.SpeedPulseRange = {10.5, -1.0};
  g.SpeedLscaleCalculate = {1.0, 2.0, 3.0, 4.25};
  g.TorqueUnit = QStringLiteral("N\"m");
  g.PmScaling = 2.0;
  g.Synchronize = 7;
  g.EangleCorrValue = -1.5;
  const QString file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/m.ini");
  const QString s = QStringLiteral("EQMOTOR1");
  g.EquipmentToFile(eq, file, s, nullptr);
  // The default is an empty text, so a missing key and an empty value look the same to the checks
  // below.
  auto key = [&](const char* k) { return fw::GetPrivateProfileString(s, QLatin1String(k), QString(), file); };
  EXPECT_EQ(key("SpeedPulseRange0"), QStringLiteral("10.500000"));
  EXPECT_EQ(key("SpeedPulseRange1"), QStringLiteral("-1.000000"));
  // The calibration keys are numbered from 1, so index 3 is found under 4 and there is no key 0.
  // The pulse range keys count from 0.
  EXPECT_EQ(key("SpeedLscaleCalculate4"), QStringLiteral("4.250000"));
  EXPECT_TRUE(key("SpeedLscaleCalculate0").isEmpty());
  // Quotes are doubled in the file and halved on reading, so the record gets back the single
  // quote.
  EXPECT_EQ(key("TorqueUnit"), QStringLiteral("N\"\"m"));
  EXPECT_EQ(key("Synchronize"), QStringLiteral("7"));

  CEqQX7300 other;
  // Without this option FileToEquipment would return before reading a single key.
  other.OptionMTR = 1;
  other.Motor.FileToEquipment(other, file, s);
  const Motor& o = other.Motor;
  EXPECT_EQ(o.SpeedPulseRange, g.SpeedPulseRange);
  EXPECT_EQ(o.SpeedLscaleCalculate, g.SpeedLscaleCalculate);
  EXPECT_EQ(o.TorqueUnit, QStringLiteral("N\"m"));
  EXPECT_EQ(o.PmScaling, 2.0);
  EXPECT_EQ(o.Synchronize, 7);
  EXPECT_EQ(o.EangleCorrValue, -1.5);

  // A section without keys: the defaults (1.0 for two scalings, pole 1).
  other.Motor.TorqueScaling = 5.0;
  // The record is already filled from the first section, and the 5.0 is set on top. Every check
  // below therefore shows a default that was really written over an older value. The torque
  // scaling is the one that falls back to 0.0.
  other.Motor.FileToEquipment(other, file, QStringLiteral("EQMOTOR2"));
  EXPECT_EQ(o.TorqueScaling, 0.0);
  EXPECT_EQ(o.SpeedScaling, 1.0);
  EXPECT_EQ(o.PmScaling, 1.0);
  EXPECT_EQ(o.Pole, 1);
  EXPECT_EQ(o.TorqueUnit, QString());
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
