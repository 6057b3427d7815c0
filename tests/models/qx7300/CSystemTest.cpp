// The system group (clock and error-queue clear) and the model operations
// over it and the other groups' state queries.
#include <QFile>

#include "GroupFixture.h"
#include "support/TestEnv.h"

namespace {

using grouptest::Commands;
namespace sys = records::systemgroup;

// g refers to eq.System itself, so a call through the group and one through the model work on the
// same record and the tests can mix them.
class SystemTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    // Group calls are handed the link id, but model operations such as eq.SystemEClear() take none
    // and send over eq.DeviceId.
    eq.DeviceId = id;
  }
  qx7300::CSystem& g = eq.System;
};

TEST_F(SystemTest, ClockRepliesGiveDateAndTime) {
  struct Case {
    const char* date;
    const char* time;
    int year, month, day, hour, minute, second;
  };
  // The two-digit year counts from 2000, so 24 gives 2024 and a lone 7 gives 2007. Parts that are
  // absent because no separator follows become 0, here month, day, minute and second.
  const Case cases[] = {
      {"\"24/05/31\"", "\"13:45:07\"", 2024, 5, 31, 13, 45, 7},
      {"24/05/31", "13:45:07", 2024, 5, 31, 13, 45, 7},  // quotes are optional
      {"\"7\"", "\"9\"", 2007, 0, 0, 9, 0, 0},             // no separator: the first field only
  };
  for (const Case& c : cases) {
    inst.Reply(":SYST:DATE?", c.date);
    inst.Reply(":SYST:TIME?", c.time);
    // Neither reply carries a weekday or milliseconds. The stale 3 and 999 must end as 0, so the
    // query has to clear these fields too.
    g.SystemTime.wDayOfWeek = 3;
    g.SystemTime.wMilliseconds = 999;
    inst.ClearLog();
    EXPECT_EQ(g.QuerySystemTime(eq, id), 0);
    EXPECT_EQ(Sent(), (Commands{":SYST:DATE?", ":SYST:TIME?"}));
    const fw::SYSTEMTIME& t = g.SystemTime;
    EXPECT_EQ((std::vector<int>{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wDayOfWeek,
                                t.wMilliseconds}),
              (std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second, 0, 0}))
        << c.date << " " << c.time;
  }
  // An empty part is no 0: the clock's query fails.
  for (const char* date : {"", "\"24//31\""}) {
    // In "24//31" the month is present but empty between its separators, which is refused, unlike
    // the absent month of the lone "7" above.
    inst.Reply(":SYST:DATE?", date);
    try {
      g.QuerySystemTime(eq, id);
      ADD_FAILURE() << date;
    } catch (const CQxException& e) {
      EXPECT_EQ(e.message, QStringLiteral("QuerySystemTime::Error")) << date;
    }
  }
}

TEST_F(SystemTest, AFailedTimeQueryKeepsTheDateAndThrows) {
  g.SystemTime.wHour = 11;
  inst.Reply(":SYST:DATE?", "\"24/05/31\"");
  // The date query is the first command and is answered; the time query is the second and gets
  // nothing.
  inst.NoReplyTo(2);
  try {
    sys::QuerySystemTime(eq, id, g);
    ADD_FAILURE();
  } catch (const CQxException& e) {
    EXPECT_EQ(e.message, QStringLiteral("QuerySystemTime::Error"));
  }
  EXPECT_EQ(g.SystemTime.wYear, 2024);
  EXPECT_EQ(g.SystemTime.wDay, 31);
  // The stale 11 is gone although no time arrived: a failed query leaves the new date with a zero
  // time, not the old clock.
  EXPECT_EQ(g.SystemTime.wHour, 0);
}

TEST_F(SystemTest, ErrorClearSendsOneCommandAndNoQuery) {
  EXPECT_EQ(g.SystemEClear(eq, id), 0);
  EXPECT_EQ(eq.SystemEClear(), 0);
  EXPECT_EQ(Sent(), (Commands{":SYST:ECL", ":SYST:ECL"}));

  try {
    sys::SystemEClear(eq, id + 100);  // no such link: the send fails
    ADD_FAILURE();
  } catch (const CQxException& e) {
    EXPECT_EQ(e.message, QStringLiteral("SystemEClear::SendData Error"));
  }
  // The model's operation logs the failure as its own and answers 1.
  eq.DeviceId = id + 100;
  EXPECT_EQ(eq.SystemEClear(), 1);
  // The direct call above threw the same text without logging it, so the single entry comes from
  // the model's operation.
  EXPECT_EQ(testlog::Count(QStringLiteral("SystemEClear::SendData Error")), 1);
  EXPECT_EQ(Posts(), 0);
}

TEST_F(SystemTest, NullAndAveragingStatesByType) {
  // Stand-ins for the two groups' state queries: each sends its query with
  // the flag it was given.
  eq.Rereads.averageState = [](CEqQX7300& m, int dev, int flag) {
    QString reply;
    m.Query(dev, QStringLiteral(":MEAS:AVER:STAT? %1").arg(flag), reply);
  };
  eq.Rereads.nullState = [](CEqQX7300& m, int dev, int flag) {
    QString reply;
    m.Query(dev, QStringLiteral(":INP:NULL:STAT? %1").arg(flag), reply);
  };
  inst.ReplyToEveryCommand("0");
  // Type 0 runs both queries, averaging first; 1 runs averaging alone, 2 NULL alone, and 3
  // neither.
  const std::pair<int, Commands> cases[] = {
      {0, {":MEAS:AVER:STAT? 1", ":INP:NULL:STAT? 1"}},
      {1, {":MEAS:AVER:STAT? 1"}},
      {2, {":INP:NULL:STAT? 1"}},
      {3, {}},
  };
  for (const auto& [type, sent] : cases) {
    inst.ClearLog();
    eq.QueryNullAverageState(type, 1);
    EXPECT_EQ(Sent(), sent) << type;
  }
  inst.ClearLog();
  // The second argument reaches both queries unchanged, so 0 shows up at the end of each command.
  eq.QueryNullAverageState(0, 0);
  EXPECT_EQ(Sent(), (Commands{":MEAS:AVER:STAT? 0", ":INP:NULL:STAT? 0"}));
}

TEST_F(SystemTest, SettingsFileHoldsNoKeysOfTheGroup) {
  // A marker value: reading the settings file must leave it alone, where a group with keys would
  // get 0 for a missing one.
  g.SystemTime.wYear = 2024;
  const QString file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/s.ini");
  g.EquipmentToFile(eq, file, QStringLiteral("EQSYSTEM1"), nullptr);
  EXPECT_FALSE(QFile::exists(file));
  g.FileToEquipment(eq, file, QStringLiteral("EQSYSTEM1"));
  EXPECT_EQ(g.SystemTime.wYear, 2024);
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(g.Save(eq, id), 0);
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0xAA);
  EXPECT_EQ(g.SaveSetup(eq, id, block), 0);
  // The whole block is compared with its 0xAA fill, so a single byte written by the group would
  // show.
  EXPECT_EQ(block, std::vector<std::uint8_t>(CEqQX7300::kSystemSetupSize, 0xAA));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(testlog::Count(QStringLiteral("CSystem")), 4);
}

}  // namespace
