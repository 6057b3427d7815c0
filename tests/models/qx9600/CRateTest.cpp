// The QX9600's update rate and update mode groups.
#include <QFile>
#include <QTemporaryDir>

#include "GroupFixture.h"

namespace {

using qx9600test::Commands;

class RateTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementNum = 2;
  }
  // Answers ":UPD:RATE?" from the list in turn (the last one for ever).
  void RateReplies(std::vector<std::string> replies) {
    auto n = std::make_shared<std::size_t>(0);
    inst.Handle([replies, n](const std::string& cmd) -> std::optional<std::string> {
      if (cmd != ":UPD:RATE?") return std::nullopt;
      return replies[std::min((*n)++, replies.size() - 1)];
    });
  }
  static Commands Sets(const Commands& sent) {
    Commands out;
    for (const std::string& s : sent)
      if (s.back() != '?') out.push_back(s);
    return out;
  }
  CEqQX9600::CRate& rate = eq.Rate;
  CEqQX9600::CUpdate& update = eq.Update;
};

TEST_F(RateTest, TheRateReplyMatchesItsTokenOrItsValue) {
  struct Case {
    const char* reply;
    int row;
  } const cases[] = {{"1.0E+00", 4}, {"500.0e-03", 3}, {"20.00E+00", 8}, {"0.1", 1}};
  AnswerEveryQuery("0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    inst.Reply(":UPD:RATE?", c.reply);
    rate.UpdateRate = 7;
    eq.AutoUpdateMode = true;
    ASSERT_EQ(rate.QueryUpdateRate(eq, id), 0);
    EXPECT_EQ(rate.UpdateRate, c.row);
    EXPECT_EQ(rate.UpdateRateAutoOnOff, 0);
    EXPECT_FALSE(eq.AutoUpdateMode);
  }
  // A rate of no row (a list of numbers is read by value, never by
  // position) fails the query; the record keeps its rate.
  for (const char* reply : {"3.0E+00", "3", "99999"}) {
    SCOPED_TRACE(reply);
    inst.Reply(":UPD:RATE?", reply);
    rate.UpdateRate = 7;
    EXPECT_NE(Thrown([&] { rate.QueryUpdateRate(eq, id); }), "");
    EXPECT_EQ(rate.UpdateRate, 7);
  }
}

// A rate below 50 ms, or no number, is answered by programming 50 ms once;
// an instrument that still reports less makes the query fail instead of
// asking for ever.
TEST_F(RateTest, ATooFastRateIsCorrectedOnceThenTheQueryFails) {
  // The read-backs after a rate change answer entries of their lists.
  inst.ReplyMatching(":INP:SYNC:ELEM\\d\\?", "U1");
  inst.ReplyMatching(":INTEG:MODE\\?", "NORM");
  inst.ReplyMatching(":INTEG:WPTY\\?", "CHAR");
  inst.ReplyMatching(":INTEG:ACAL\\?", "0");
  AnswerEveryQuery("AUTO");
  for (const char* wrong : {"20.0E-03", "junk"}) {
    SCOPED_TRACE(wrong);
    inst.ClearLog();
    RateReplies({wrong, "50.0E-03"});
    rate.UpdateRate = 5;
    ASSERT_EQ(rate.QueryUpdateRate(eq, id), 0);
    EXPECT_EQ(rate.UpdateRate, 0);
    EXPECT_EQ(Sets(Sent()), (Commands{":UPD:RATE 50.0E-03"}));
    EXPECT_EQ(inst.Count(":UPD:RATE?"), 2);
  }
  inst.ClearLog();
  RateReplies({"20.0E-03"});
  EXPECT_EQ(Thrown([&] { rate.QueryUpdateRate(eq, id); }), "QueryUpdateRate::Error");
  EXPECT_EQ(inst.Count(":UPD:RATE 50.0E-03"), 1);
  EXPECT_EQ(inst.Count(":UPD:RATE?"), 2);
}

TEST_F(RateTest, SetUpdateRateReadsBackTheRateAndTheTriggerMode) {
  inst.Reply(":UPD:RATE?", "2.00E+00");
  inst.Reply(":UPD:TRIG:MODE?", "norm");
  AnswerEveryQuery("0");
  rate.UpdateRate = 5;
  EXPECT_EQ(rate.SetUpdateRate(eq, id), 0);
  // The rate first; the other groups' read-backs follow (their order is
  // the couplings' test).
  const Commands sent = Sent();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + 2), (Commands{":UPD:RATE 2.00E+00", ":UPD:RATE?"}));
  EXPECT_EQ(inst.Count(":UPD:TRIG:MODE?"), 1);
  EXPECT_EQ(update.WaveTriggerMode, 1);
  EXPECT_EQ(Thrown([&] { rate.SetUpdateRate(eq, -1); }), "SetUpdateRate::SendData Error");
}

// The automatic rate (9) has no token: nothing is sent, the state is read
// back. A row outside the table from a file is skipped with a warning and
// the instrument's rate read back; set directly, it is refused.
TEST_F(RateTest, AutoAndOutOfTableRatesSendNoRate) {
  inst.Reply(":UPD:RATE?", "500.0E-03");
  inst.ReplyToEveryQuery("1");
  update.UpdateMode = 2;
  rate.UpdateRate = CEqQX9600::CRate::kAutoRate;
  EXPECT_EQ(rate.Save(eq, id, 0x2), 0);
  EXPECT_EQ(Sent(), (Commands{":UPD:RATE?"}));
  EXPECT_EQ(rate.UpdateRate, 9);
  EXPECT_EQ(rate.UpdateRateAutoOnOff, 256);
  EXPECT_TRUE(eq.AutoUpdateMode);

  update.UpdateMode = 0;
  inst.ClearLog();
  rate.UpdateRate = 12;
  EXPECT_EQ(Thrown([&] { rate.SetUpdateRate(eq, id); }), "SetUpdateRate::Parameter Error");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(rate.Save(eq, id, 0x2 | 0x4), 0);
  EXPECT_EQ(Sets(Sent()), (Commands{":UPD:AUTO:TIM 1"}));
  EXPECT_EQ(rate.UpdateRate, 3);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetUpdateRate::Parameter Error")), 1);
  EXPECT_EQ(Posts(), 0);
}

TEST_F(RateTest, TheTimeoutMatchesExactlyAndFailsWithoutColons) {
  // A time of no entry (nor a position: the entries are numbers) fails the
  // query; the record keeps its time.
  for (const char* reply : {"15", "2", ""}) {
    SCOPED_TRACE(reply);
    inst.Reply(":UPD:AUTO:TIM?", reply);
    rate.UpdateRateTimeout = 2;
    EXPECT_NE(Thrown([&] { rate.QueryUpdateRateAutoTimeout(eq, id); }), "");
    EXPECT_EQ(rate.UpdateRateTimeout, 2);
  }
  inst.Reply(":UPD:AUTO:TIM?", "20");
  rate.QueryUpdateRateAutoTimeout(eq, id);
  EXPECT_EQ(rate.UpdateRateTimeout, 3);
  EXPECT_EQ(Thrown([&] { rate.QueryUpdateRateAutoTimeout(eq, -1); }), "QueryUpdateRateAutoTimeout Error");
}

TEST_F(RateTest, UpdateRepliesMatchExactlyOrIgnoringCaseByTable) {
  struct Case {
    const char* command;
    const char* reply;
    int CEqQX9600::CUpdate::*field;
    int row;
  } const cases[] = {
      // Spelled otherwise than the instrument spells it, a mode or method
      // names no entry: the load fails and the record keeps its value.
      {":UPD:MODE?", "trig", &CEqQX9600::CUpdate::UpdateMode, -1},
      {":UPD:MODE?", "TRIG", &CEqQX9600::CUpdate::UpdateMode, 1},
      {":UPD:METH?", "df", &CEqQX9600::CUpdate::UpdateMethod, -1},
      {":UPD:METH?", "DF", &CEqQX9600::CUpdate::UpdateMethod, 1},
      {":UPD:RESP?", "VSL", &CEqQX9600::CUpdate::UpdateResponse, 3},
      {":UPD:TRIG:SLOP?", "fall", &CEqQX9600::CUpdate::WaveTriggerSlope, 1},
      {":UPD:TRIG:MODE?", "Norm", &CEqQX9600::CUpdate::WaveTriggerMode, 1},
      {":UPD:TRIG:SOUR?", "EXT", &CEqQX9600::CUpdate::WaveTriggerSource, 4},  // two elements
      // No third element on two: a source the instrument cannot have
      // fails the query, and the group's load with it.
      {":UPD:TRIG:SOUR?", "U3", &CEqQX9600::CUpdate::WaveTriggerSource, -1},
  };
  const auto answerAll = [&] {
    inst.Reply(":UPD:MODE?", "CONST");
    inst.Reply(":UPD:METH?", "SSP");
    inst.Reply(":UPD:RESP?", "FAST");
    inst.Reply(":UPD:TRIG:LEV?", "-1.5E+00");
    inst.Reply(":UPD:TRIG:MODE?", "AUTO");
    inst.Reply(":UPD:TRIG:SLOP?", "RISE");
    inst.Reply(":UPD:TRIG:SOUR?", "U1");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.reply);
    answerAll();
    inst.Reply(c.command, c.reply);
    update.*c.field = 9;
    ASSERT_EQ(update.Load(eq, id), c.row < 0 ? 1 : 0);
    EXPECT_EQ(update.*c.field, c.row < 0 ? 9 : c.row);
  }
  EXPECT_EQ(update.WaveTriggerLevel, -1.5);
  // While the automatic rate is on the trigger mode reads as the first row.
  rate.UpdateRateAutoOnOff = 256;
  update.QueryWaveTriggerMode(eq, id);
  EXPECT_EQ(update.WaveTriggerMode, 0);
}

TEST_F(RateTest, UpdateSaveSendsTheMaskedSettingsInItsOrder) {
  inst.Reply(":UPD:MODE?", "TRIG");
  inst.Reply(":UPD:TRIG:MODE?", "AUTO");
  inst.Reply(":UPD:TRIG:SLOP?", "BOTH");
  inst.Reply(":UPD:TRIG:SOUR?", "EXT");
  inst.ReplyToEveryQuery("500.0E-03");
  update.UpdateMode = 1, update.WaveTriggerLevel = 5.04, update.WaveTriggerSource = 4, update.WaveTriggerSlope = 2;
  EXPECT_EQ(update.Save(eq, id, 1 << 16), 0);
  EXPECT_EQ(Sent(), (Commands{":UPD:MODE TRIG", ":UPD:MODE?", ":UPD:RATE?"}));
  inst.ClearLog();
  EXPECT_EQ(update.Save(eq, id, (1 << 20) | (1 << 21) | (1 << 22) | (1 << 23)), 0);
  EXPECT_EQ(Sets(Sent()), (Commands{":UPD:TRIG:MODE AUTO", ":UPD:TRIG:LEV 5.040000", ":UPD:TRIG:SLOP BOTH",
                                    ":UPD:TRIG:SOUR EXT"}));
}

// Update mode 2 only comes from a file: it has no token, so it is skipped
// with a warning and read back; a source beyond the element count likewise.
TEST_F(RateTest, UpdateRowsOutsideTheirTablesAreSkipped) {
  inst.Reply(":UPD:RATE?", "500.0E-03");
  inst.Reply(":UPD:METH?", "DF");
  inst.Reply(":UPD:RESP?", "FAST");
  inst.Reply(":UPD:TRIG:LEV?", "0.0E+00");
  inst.Reply(":UPD:TRIG:MODE?", "AUTO");
  inst.Reply(":UPD:TRIG:SLOP?", "RISE");
  inst.Reply(":UPD:TRIG:SOUR?", "U1");
  inst.ReplyToEveryQuery("CONST");
  update.UpdateMode = 2;
  update.WaveTriggerSource = 5;  // two elements: rows 0 to 4
  update.UpdateMethod = 1;
  EXPECT_EQ(update.Save(eq, id, -1), 0);
  const Commands sets = Sets(Sent());
  EXPECT_EQ(std::count(sets.begin(), sets.end(), ":UPD:METH DF"), 1);
  for (const std::string& s : sets) EXPECT_EQ(s.find(":UPD:MODE "), std::string::npos) << s;
  for (const std::string& s : sets) EXPECT_EQ(s.find(":UPD:TRIG:SOUR "), std::string::npos) << s;
  EXPECT_EQ(update.UpdateMode, 0);
  EXPECT_EQ(inst.Count(":UPD:TRIG:SOUR?"), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetUpdateMode::Parameter Error")), 1);
  EXPECT_EQ(Posts(), 0);
}

TEST_F(RateTest, TwoFailingGroupsReportOnce) {
  inst.ReplyToEveryCommand("0");
  inst.NoReplyTo(1);
  EXPECT_EQ(rate.Load(eq, id), 1);
  inst.NoReplyTo(2);
  EXPECT_EQ(update.Load(eq, id), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX9600::CRate::Load]")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX9600::CUpdate::Load]")), 1);
  EXPECT_EQ(Reports(), 1);
}

TEST_F(RateTest, TheFileGivesBackBothGroups) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("r.ini"));
  rate.UpdateRate = 9, rate.UpdateRateAutoOnOff = 256, rate.UpdateRateTimeout = 2;
  update.UpdateMode = 1, update.UpdateMethod = 1, update.UpdateResponse = 3, update.WaveTriggerLevel = -5.04;
  update.WaveTriggerMode = 1, update.WaveTriggerSlope = 2, update.WaveTriggerSource = 4;
  rate.EquipmentToFile(eq, file, QStringLiteral("EQRATE1"), nullptr);
  update.EquipmentToFile(eq, file, QStringLiteral("EQUPDATE1"), nullptr);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("WaveTriggerLavel=-5.040000"));

  CEqQX9600 other;
  other.Rate.FileToEquipment(other, file, QStringLiteral("EQRATE1"));
  EXPECT_TRUE(other.AutoUpdateMode);  // the auto state 256
  other.Update.FileToEquipment(other, file, QStringLiteral("EQUPDATE1"));
  EXPECT_FALSE(other.AutoUpdateMode);  // the update mode's word stands last
  EXPECT_EQ(other.Rate.UpdateRate, 9);
  EXPECT_EQ(other.Rate.UpdateRateTimeout, 2);
  EXPECT_EQ(other.Update.UpdateResponse, 3);
  EXPECT_EQ(other.Update.WaveTriggerLevel, -5.04);
  EXPECT_EQ(other.Update.WaveTriggerSource, 4);

  // Sections that are not there give the defaults.
  other.Rate.FileToEquipment(other, file, QStringLiteral("EQRATE2"));
  other.Update.FileToEquipment(other, file, QStringLiteral("EQUPDATE2"));
  EXPECT_EQ(other.Rate.UpdateRateAutoOnOff, 0);
  EXPECT_EQ(other.Update.UpdateMode, 0);
  EXPECT_EQ(other.Update.WaveTriggerLevel, 0.0);
}

}  // namespace
