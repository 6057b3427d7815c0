// The QX9600's integration group.
#include <QTemporaryDir>

#include "GroupFixture.h"

namespace {

using qx9600test::Commands;
using CIntegrate = CEqQX9600::CIntegrate;

// Exercises the integration group against a scripted instrument: a test sets the reply to each
// query text, calls the group, then compares the command log, the returned code and the record's
// arrays. The fixture describes an idle instrument with a fixed clock, and a test overrides only
// the replies it cares about, so a start is refused only for the reason under test. The log
// accumulates across calls, which is why loops clear it before each case. The helper at the top
// builds both calendar points and timer durations, the latter with a zero date.
fw::SYSTEMTIME Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  fw::SYSTEMTIME t;
  t.wYear = static_cast<fw::WORD>(y), t.wMonth = static_cast<fw::WORD>(mo), t.wDay = static_cast<fw::WORD>(d);
  t.wHour = static_cast<fw::WORD>(h), t.wMinute = static_cast<fw::WORD>(mi), t.wSecond = static_cast<fw::WORD>(s);
  return t;
}

class IntegrateTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    // Five elements give the five state queries expected after an independent start; tests that
    // count timers lower this to four.
    eq.ElementNum = 5;
    // The instrument's clock: 1 March 2026, noon.
    inst.Reply(":SYST:DATE?", "\"26/03/01\"");
    inst.Reply(":SYST:TIME?", "\"12:00:00\"");
    // A zero here and an empty error queue let a start go through unless a test replaces one of
    // them.
    inst.Reply(":STAT:EESR?", "0");
    inst.Reply(":STAT:ERR?", "0,\"No error\"");
    // The trailing pattern covers both the plain state query and the per-element form such as
    // ":INTEG:STAT? 4".
    inst.ReplyMatching(":INTEG:STAT\\?.*", "RES");
  }
  CIntegrate& g = eq.Integrate;
};

TEST_F(IntegrateTest, AnIndependentStartNamesTheSelectedElements) {
  g.Independent = 1;
  g.ElementSelect.fill(false);
  // An empty selection counts as success and sends nothing, not even the checks.
  EXPECT_EQ(g.Start(eq, id), 0);
  EXPECT_TRUE(Sent().empty());
  // Slots count from 0 and the instrument's elements from 1, so slots 1 and 3 become "2,4".
  g.ElementSelect[1] = g.ElementSelect[3] = true;
  EXPECT_EQ(g.Start(eq, id), 0);
  const Commands sent = Sent();
  const auto start = std::find(sent.begin(), sent.end(), std::string(":INTEG:STAR 2,4"));
  // Must be fatal, because the next range begins one past the found command.
  ASSERT_NE(start, sent.end());
  EXPECT_EQ(inst.Count("*CLS"), 0);
  // After the start the error queue is read once, then the state of all five elements, not just
  // the two selected.
  EXPECT_EQ(Commands(start + 1, sent.end()), (Commands{":STAT:ERR?", ":INTEG:STAT? 1", ":INTEG:STAT? 2", ":INTEG:STAT? 3",
                                                      ":INTEG:STAT? 4", ":INTEG:STAT? 5"}));
  // A later selected element that has run out stops the start.
  inst.ClearLog();
  // Element 2 still answers RES, so the refusal shows that the check goes past the first selected
  // element. The exact reply wins over the fixture's pattern.
  inst.Reply(":INTEG:STAT? 4", "TIM");
  EXPECT_EQ(g.Start(eq, id), CIntegrate::kTimeUp);
  EXPECT_EQ(inst.Count(":INTEG:STAR 2,4"), 0);
}

TEST_F(IntegrateTest, TheInstrumentsErrorGivesTheStartsCode) {
  // The last column is the number of ":SYST:ECL" commands expected: 846 and 887 clear the
  // instrument's error, 762 and 88 do not.
  struct Case {
    const char* error;
    int code;
    int clears;
  } const cases[] = {
      {"762,\"Integration busy\"", CIntegrate::kInstrumentError762, 0},
      {"846,\"Peak over\"", CIntegrate::kPeakOver, 1},
      {"887,\"x\"", CIntegrate::kInstrumentError887, 1},
      {"88,\"y\"", CIntegrate::kInstrumentError88, 0},
      {"0,\"No error\"", CIntegrate::kDone, 0},
  };
  // The text lives in the application-wide state, so it is emptied first to keep an earlier test's
  // text out of the final check.
  AppState::Get().SetInstrumentErrorText(QString());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    inst.ClearLog();
    inst.Reply(":STAT:ERR?", c.error);
    EXPECT_EQ(g.Start(eq, id), c.code);
    EXPECT_EQ(inst.Count("*CLS"), 1);
    EXPECT_EQ(inst.Count(":INTEG:STAR"), 1);
    EXPECT_EQ(inst.Count(":SYST:ECL"), c.clears);
    // The state is read back last even when the start ended in an error code.
    EXPECT_EQ(Sent().back(), ":INTEG:STAT?");
  }
  // The text of the first case survives the four that follow it, so those codes do not overwrite
  // it.
  EXPECT_EQ(AppState::Get().InstrumentErrorText(), QStringLiteral("762,\"Integration busy\""));
}

// The start check in each mode, against the instrument's clock.
TEST_F(IntegrateTest, StartChecksRefuseWithTheirCodes) {
  // Windows are judged against the fixture's noon of 1 March 2026: one ending on 1 February is
  // past, one opening at 13:00 is still ahead and may start. Month 13 is refused in mode 2 but
  // ignored in mode 0, which does not use the window. The lower-case "read" is recognized as well.
  struct Case {
    const char* name;
    int mode;
    fw::SYSTEMTIME start, end;
    const char* state;
    const char* eesr;
    int timerSeconds;
    int code;
  } const cases[] = {
      {"zero window, real time", 2, {}, {}, "RES", "0", 1, CIntegrate::kRealTimeOrder},
      {"no such month, real time", 2, Date(2026, 13, 1), Date(2027, 1, 1), "RES", "0", 1, CIntegrate::kRealTimeOrder},
      {"no such month, normal", 0, Date(2026, 13, 1), Date(2027, 1, 1), "RES", "0", 1, CIntegrate::kDone},
      {"time up", 0, {}, {}, "TIM", "0", 1, CIntegrate::kTimeUp},
      {"running", 0, {}, {}, "read", "0", 1, CIntegrate::kRunning},
      {"peak over", 0, {}, {}, "STOP", "32768", 1, CIntegrate::kPeakOver},
      {"zero timer", 1, {}, {}, "RES", "0", 0, CIntegrate::kZeroTimer},
      {"past the end", 3, Date(2025, 1, 1), Date(2026, 2, 1), "RES", "0", 1, CIntegrate::kPastEnd},
      {"window ahead", 2, Date(2026, 3, 1, 13), Date(2026, 3, 2), "RES", "0", 1, CIntegrate::kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inst.ClearLog();
    g.AutoMode = c.mode;
    g.RTime[0] = {c.start, c.end};
    // Only the seconds vary, so 0 gives an all-zero timer, which mode 1 refuses.
    g.Timer[0] = Date(0, 0, 0, 0, 0, c.timerSeconds);
    inst.Reply(":INTEG:STAT?", c.state);
    inst.Reply(":STAT:EESR?", c.eesr);
    EXPECT_EQ(g.Start(eq, id), c.code);
    // A refusal must come before the start command, so the command is counted only for code 0.
    EXPECT_EQ(inst.Count(":INTEG:STAR"), c.code == 0 ? 1 : 0);
  }
}

TEST_F(IntegrateTest, StopAndResetFollowTheState) {
  inst.Reply(":INTEG:STAT?", "RES");
  EXPECT_EQ(g.Stop(eq, id), CIntegrate::kNotRunning);
  // When idle, Stop asks for the state and goes no further.
  EXPECT_EQ(Sent(), (Commands{":INTEG:STAT?"}));
  inst.Reply(":INTEG:STAT?", "STAR");
  // Reset is refused while the state is STAR; the single stop command counted below comes from the
  // Stop that follows.
  EXPECT_EQ(g.Reset(eq, id), CIntegrate::kResetRunning);
  EXPECT_EQ(g.Stop(eq, id), 0);
  EXPECT_EQ(inst.Count(":INTEG:STOP"), 1);
  EXPECT_EQ(inst.Count("*CLS"), 0);
}

TEST_F(IntegrateTest, StateAndTypeListsFillSevenSlots) {
  inst.Reply(":INTEG:STAT?", "STAR");
  // Without independent mode one word stands for the whole instrument and fills all seven slots.
  g.QueryState(eq, id, 0);
  EXPECT_EQ(g.State, (std::array<int, 7>{2, 2, 2, 2, 2, 2, 2}));
  // A state of no entry fails the query; the record keeps its states.
  inst.Reply(":INTEG:STAT?", "BUSY");
  EXPECT_NE(Thrown([&] { g.QueryState(eq, id, 0); }), "");
  EXPECT_EQ(g.State, (std::array<int, 7>{2, 2, 2, 2, 2, 2, 2}));
  g.Independent = 1;
  // The first six words run through the table in order, giving 0 to 5. Nine are sent; the two
  // beyond the seventh slot are dropped.
  inst.Reply(":INTEG:STAT?", "RES,READ,STAR,STOP,ERR,TIM,RES,STAR,STAR");
  g.QueryState(eq, id, 0);
  EXPECT_EQ(g.State, (std::array<int, 7>{0, 1, 2, 3, 4, 5, 0}));
  // Only the third word is unknown, yet no slot changes: the list is checked in full before any of
  // it is stored.
  inst.Reply(":INTEG:STAT?", "STAR,STAR,xx,STAR,STAR,STAR,STAR");
  EXPECT_NE(Thrown([&] { g.QueryState(eq, id, 0); }), "");
  EXPECT_EQ(g.State, (std::array<int, 7>{0, 1, 2, 3, 4, 5, 0}));

  // Ones in the saved copy would show up if missing entries were filled from it; the expected
  // zeros prove they are not.
  g.SavedWPType.fill(1);
  inst.Reply(":INTEG:WPTY?", "SOLD");
  g.QueryWPType(eq, id, 0);
  EXPECT_EQ(g.WPType, (std::array<int, 7>{1, 0, 0, 0, 0, 0, 0}));
  // This list is separated by semicolons, case does not matter, and the eighth entry is dropped.
  inst.Reply(":INTEG:WPTY?", "char;sold;SOLD;CHAR;CHAR;CHAR;CHAR;SOLD");
  g.QueryWPType(eq, id, 0);
  EXPECT_EQ(g.WPType, (std::array<int, 7>{0, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(g.SavedWPType, g.WPType);
  // An empty entry inside the list fails the query, unlike a list that merely ends early.
  inst.Reply(":INTEG:WPTY?", "SOLD;SOLD;;SOLD");
  EXPECT_NE(Thrown([&] { g.QueryWPType(eq, id, 0); }), "");
  EXPECT_EQ(g.WPType, (std::array<int, 7>{0, 1, 1, 0, 0, 0, 0}));
}

TEST_F(IntegrateTest, SaveSendsWhatTheMaskSelects) {
  eq.ElementNum = 4;
  // The reply equals the value being sent, so reading back leaves the record as it was.
  inst.ReplyMatching(":INTEG:RTIM\\d:.*", "2026,1,2,3,4,5");
  AnswerEveryQuery("0");
  g.RTime[1] = {Date(2026, 1, 2, 3, 4, 5), Date(2026, 1, 2, 3, 4, 5)};
  // Both ends of the window are sent before either is read back.
  EXPECT_EQ(g.Save(eq, id, 2, 0x40), 0);
  EXPECT_EQ(Sent(), (Commands{":INTEG:RTIM2:STAR 2026,1,2,3,4,5", ":INTEG:RTIM2:END 2026,1,2,3,4,5", ":INTEG:RTIM2:STAR?",
                              ":INTEG:RTIM2:END?"}));
  for (int independent : {0, 1}) {
    inst.ClearLog();
    inst.Reply(":INTEG:IND?", std::to_string(independent));
    g.Independent = independent;
    EXPECT_EQ(g.Save(eq, id, 0, 0x2), 0);
    // The flag doubles as the expected count: 1 reads the timers of all four elements, 0 only the
    // first.
    EXPECT_EQ(inst.Count(":INTEG:TIM4?"), independent);
    EXPECT_EQ(inst.Count(":INTEG:TIM1?"), 1);
    EXPECT_EQ(inst.Count(":INTEG:TIM5?"), 0);
  }
  // The record has seven slots, but the limit is the element count, here four.
  EXPECT_EQ(Thrown([&] { g.QueryRtime(eq, id, 5); }), "QueryRtime::Element Num Error");
  // A mode from a file without a token is skipped and read back.
  inst.ClearLog();
  g.AutoMode = 7;
  EXPECT_EQ(g.Save(eq, id, 0, 0x4), 0);
  EXPECT_EQ(Sent(), (Commands{":INTEG:MODE?"}));
  EXPECT_EQ(Posts(), 0);
}

TEST_F(IntegrateTest, IndependentModeWaitsWhileTheHighSpeedPageShows) {
  inst.ReplyToEveryQuery("1");
  g.Independent = 1;
  // While this page shows, the call succeeds without sending anything, so callers cannot take 0 as
  // proof that the mode was set.
  eq.Display.Mode = {1, CEqQX9600::CDisplay::kHighSpeed};
  EXPECT_EQ(g.SetIndependent(eq, id, true), 0);
  EXPECT_TRUE(Sent().empty());
  eq.Display.Mode = {1, 0};
  eq.ElementNum = 4;
  EXPECT_EQ(g.SetIndependent(eq, id, true), 0);
  EXPECT_EQ(Sent().front(), ":INTEG:IND 1");
  EXPECT_EQ(inst.Count(":INTEG:TIM4?"), 1);
  EXPECT_EQ(inst.Count(":INTEG:TIM5?"), 0);
}

TEST_F(IntegrateTest, TheSectionGivesBackTheGroup) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("i.ini"));
  // The two modes differ on purpose: the file carries the saved one, and it comes back as the
  // current one. The same holds for SavedWPType below.
  g.SavedAutoMode = 3;
  g.AutoMode = 1;
  g.RTime[6][1] = Date(2030, 12, 31, 23, 59, 58);
  g.Timer[3] = Date(0, 0, 0, 10, 20, 30);
  g.SavedWPType[2] = 1;
  g.QMode[5] = 4;
  g.Independent = 1;
  g.EquipmentToFile(eq, file, QStringLiteral("EQINTEGRATE1"), nullptr);
  CEqQX9600 other;
  CIntegrate& o = other.Integrate;
  o.FileToEquipment(other, file, QStringLiteral("EQINTEGRATE1"));
  EXPECT_EQ(o.AutoMode, 3);
  EXPECT_EQ(o.RTime[6][1].wSecond, 58);
  EXPECT_EQ(o.RTime[6][1].wYear, 2030);
  EXPECT_EQ(o.Timer[3].wMinute, 20);
  EXPECT_EQ(o.WPType[2], 1);
  EXPECT_EQ(o.QMode[5], 4);
  EXPECT_EQ(o.Independent, 1);
  // The same object is used again, so it still holds the values of the first read; the mode falls
  // back to 0 for the absent section.
  o.FileToEquipment(other, file, QStringLiteral("EQINTEGRATE2"));
  EXPECT_EQ(o.AutoMode, 0);
  EXPECT_EQ(o.RTime[6][1].wYear, 2030);  // a point the file lacks stays the record's own
}

}  // namespace
