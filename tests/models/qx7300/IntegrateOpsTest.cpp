// The QX7300's integration operations of the instrument interface over a
// scripted instrument: which settings a record sends, the range re-reads
// after a start, and the integration status from the instrument's state.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/AppState.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/qx7300/GroupFixture.h"

namespace {

using grouptest::Commands;

class IntegrateOpsTest : public grouptest::GroupTest {
 protected:
  // Answers the queries these operations make for six elements. The identification is set by hand,
  // so a test with three elements has to change both IdentReply and ElementCount.
  void SetUp() override {
    GroupTest::SetUp();
    eq.DeviceId = id;
    eq.IdentReply = QStringLiteral("MAKER,QX7306E,91K000000,F2.41");
    // AppState is shared by the whole process, so a status left by an earlier test would otherwise
    // leak into this one.
    AppState::Get().IntegrationStatus = 0;
    inst.ReplyMatching(":INP:VOLT:RANG:ELEM\\d\\?", "15.0E+00");
    inst.ReplyMatching(":INP:CURR:RANG:ELEM\\d\\?", "5.0E+00");
    inst.ReplyMatching(".*:AUTO.*\\?", "0");
    inst.ReplyMatching(":MOT:(SPE|TORQ):RANG\\?", "2.0E+00");
    inst.ReplyMatching(":AUX\\d:RANG\\?", "1.00E+00");
    inst.ReplyMatching(":INTEG:TIM\\d\\?", "1,2,3");
    // Start and end points get the same answer, so a record that shows 2030 as its end year must
    // have been filled from the reply.
    inst.ReplyMatching(":INTEG:RTIM\\d:(STAR|END)\\?", "2030,1,2,3,4,5");
    inst.ReplyMatching(":INTEG:MODE\\?", "NORM");
    inst.Reply(":STAT:EESR?", "0");
    inst.Reply(":STAT:ERR?", "0,\"No error\"");
    State("RES");
  }
  // Answers the query without an element number; queries such as ":INTEG:STAT? 2" need a pattern
  // of their own.
  void State(const char* state) { inst.Reply(":INTEG:STAT?", state); }
  int Count(const char* command) { return inst.Count(command); }
};

TEST_F(IntegrateOpsTest, RealTimePointsAreSentOnlyInTheRealTimeModes) {
  for (int mode : {0, 1, 2, 3}) {
    inst.ClearLog();
    eq.Integrate.Mode = mode;
    IntegrateGroup r;
    r.Mask = 0x80;
    r.Element = 2;
    // The first six numbers are the start and the last six the end, so index 6 is the end year.
    // Element 2 has index 1 in the per-element arrays.
    r.RealTime = {2030, 1, 2, 3, 4, 5, 2031, 6, 7, 8, 9, 10};
    EXPECT_EQ(eq.SetIntegrate(&r), 0) << mode;
    // Modes 0 and 1 still return 0: points that do not apply are skipped, not refused.
    if (mode < 2) {
      EXPECT_TRUE(Sent().empty()) << mode;
      EXPECT_EQ(eq.Integrate.RealTimeStart[1].wYear, 2001) << mode;  // as a fresh record holds it
    } else {
      EXPECT_EQ(Count(":INTEG:RTIM2:STAR 2030,1,2,3,4,5"), 1) << mode;
      EXPECT_EQ(Count(":INTEG:RTIM2:END 2031,6,7,8,9,10"), 1) << mode;
      // The record shows what the instrument answered.
      EXPECT_EQ(r.RealTime[6], 2030) << mode;
      EXPECT_EQ(r.RealTimes[1][6], 2030) << mode;
    }
  }
}

// Without the option the call succeeds but sends nothing and leaves the stored time alone. The
// same record is sent once OptionDA is set, which shows that the option alone decides.
TEST_F(IntegrateOpsTest, RatedTimeNeedsTheDAOption) {
  IntegrateGroup r;
  r.Mask = 0x100;
  r.DARatedHour = 10;
  r.DARatedMinute = 20;
  r.DARatedSecond = 30;
  EXPECT_EQ(eq.SetIntegrate(&r), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(eq.Aoutput.IrTime.wHour, 0);

  eq.OptionDA = 1;
  inst.Reply(":AOUT:NORM:IRT?", "10,20,30");
  EXPECT_EQ(eq.SetIntegrate(&r), 0);
  EXPECT_EQ(Count(":AOUT:NORM:IRT 10,20,30"), 1);
}

TEST_F(IntegrateOpsTest, TheIndependentSwitchReadsBackTheWindowsAndTimersOfTheElementsItKeeps) {
  eq.IdentReply = QStringLiteral("MAKER,QX7303,91K000000,F2.41");
  eq.ElementCount = 3;
  for (int independent : {0, 1}) {
    inst.ClearLog();
    inst.Reply(":INTEG:IND?", std::to_string(independent));
    IntegrateGroup r;
    r.Mask = 0x200;
    r.Element = 1;
    r.Independent = independent;
    EXPECT_EQ(eq.SetIntegrate(&r), 0);
    Commands expected{":INTEG:IND " + std::to_string(independent), ":INTEG:IND?"};
    // With the switch on, three elements are read back, otherwise element 1 alone. The whole list
    // is compared, so the order of start, end and timer counts too.
    for (int e = 1; e <= (independent ? 3 : 1); ++e) {
      const std::string n = std::to_string(e);
      expected.insert(expected.end(),
                      {":INTEG:RTIM" + n + ":STAR?", ":INTEG:RTIM" + n + ":END?", ":INTEG:TIM" + n + "?"});
    }
    EXPECT_EQ(Sent(), expected) << independent;
  }
}

TEST_F(IntegrateOpsTest, TimersOfEveryElementGoFromTheArrays) {
  eq.IdentReply = QStringLiteral("MAKER,QX7303,91K000000,F2.41");
  eq.ElementCount = 3;
  IntegrateGroup r;
  r.Mask = 0x2;
  r.Element = -1;
  // Element -1 takes the hours from this array, entry 0 for element 1. The 9s lie beyond the three
  // elements and must not be sent.
  r.TimerHours = {1, 2, 3, 9, 9, 9, 9};
  EXPECT_EQ(eq.SetIntegrate(&r), 0);
  EXPECT_EQ(Count(":INTEG:TIM1 1,0,0"), 1);
  EXPECT_EQ(Count(":INTEG:TIM2 2,0,0"), 1);
  EXPECT_EQ(Count(":INTEG:TIM3 3,0,0"), 1);
  EXPECT_EQ(Count(":INTEG:TIM4 9,0,0"), 0);
  // Single values from element 1 as read back.
  EXPECT_EQ(r.TimerHour, 1);
  // The seconds were sent as 0; the 3 comes from the scripted reply "1,2,3".
  EXPECT_EQ(r.TimerSecond, 3);
}

TEST_F(IntegrateOpsTest, StartRereadsTheRangesOfEveryElementAndOption) {
  for (bool options : {false, true}) {
    eq.OptionMTR = eq.OptionAUX = options ? 1 : 0;
    inst.ClearLog();
    IntegrateGroup r;
    r.Mask = 0x4;
    EXPECT_EQ(eq.SetIntegrate(&r), 0);
    const Commands sent = Sent();
    const auto start = std::find(sent.begin(), sent.end(), ":INTEG:STAR");
    ASSERT_NE(start, sent.end());
    // Cutting the list behind the start keeps range queries sent before it from satisfying the
    // counts.
    const Commands after(start + 1, sent.end());
    auto count = [&](const std::string& c) { return std::count(after.begin(), after.end(), c); };
    for (int e = 1; e <= 6; ++e) {
      const std::string n = std::to_string(e);
      for (const char* q : {":INP:VOLT:AUTO:ELEM", ":INP:CURR:AUTO:ELEM", ":INP:VOLT:RANG:ELEM", ":INP:CURR:RANG:ELEM"})
        EXPECT_EQ(count(q + n + "?"), 1) << q << n;
    }
    // Without the options the motor and auxiliary queries must be absent, not merely allowed to
    // be.
    const int extra = options ? 1 : 0;
    for (const char* q : {":MOT:SPE:AUTO?", ":MOT:TORQ:AUTO?", ":MOT:SPE:RANG?", ":MOT:TORQ:RANG?", ":AUX1:AUTO?",
                          ":AUX1:RANG?", ":AUX2:AUTO?", ":AUX2:RANG?"})
      EXPECT_EQ(count(q), extra) << q;
  }
}

// Element 0 counts as success, yet nothing is asked and the status 5 set before stays.
TEST_F(IntegrateOpsTest, StatusOfElementZeroIsNotAsked) {
  AppState::Get().IntegrationStatus = 5;
  EXPECT_TRUE(eq.UpdateIntegStatus(0));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(AppState::Get().IntegrationStatus.load(), 5);
}

TEST_F(IntegrateOpsTest, StatusOfAllElementsAsksElementOneUnlessIndependent) {
  eq.Integrate.Mode = 1;
  State("STAR");
  EXPECT_TRUE(eq.UpdateIntegStatus(-1));
  EXPECT_EQ(Sent(), (Commands{":INTEG:STAT?"}));
  EXPECT_EQ(AppState::Get().IntegrationStatus.load(), 4);

  // The same call with independent integration asks six times, once per element, with the number
  // in the query. Six stopped elements in mode 1 give status 5.
  inst.ClearLog();
  eq.Integrate.Independent = 1;
  inst.ReplyMatching(":INTEG:STAT\\? \\d", "STOP");
  EXPECT_TRUE(eq.UpdateIntegStatus(-1));
  EXPECT_EQ(Sent().size(), 6u);
  EXPECT_EQ(Count(":INTEG:STAT? 6"), 1);
  EXPECT_EQ(AppState::Get().IntegrationStatus.load(), 5);
}

// RES gives 0, READ and STAR give 4, and TIM gives 6. STOP gives 5 in modes 0 and 1, but in mode 2
// it turns a running 4 into 6. ERR leaves the status as it was.
TEST_F(IntegrateOpsTest, StatusFollowsTheStateAndMode) {
  struct Case {
    const char* state;
    int mode;
    int before;
    int after;
  } const cases[] = {
      {"RES", 0, 6, 0},  {"READ", 0, 0, 4}, {"STAR", 2, 0, 4}, {"STOP", 0, 4, 5}, {"STOP", 1, 4, 5},
      {"STOP", 2, 4, 6}, {"STOP", 3, 5, 5}, {"TIM", 1, 4, 6},  {"ERR", 0, 4, 4},
  };
  for (const Case& c : cases) {
    State(c.state);
    eq.Integrate.Mode = c.mode;
    // The earlier status is part of the input: the ERR case passes only because 4 was stored here.
    AppState::Get().IntegrationStatus = c.before;
    EXPECT_TRUE(eq.UpdateIntegStatus(1)) << c.state;
    EXPECT_EQ(AppState::Get().IntegrationStatus.load(), c.after) << c.state << " mode " << c.mode;
  }
}

TEST_F(IntegrateOpsTest, NormalModeWithATimerLooksForTheTimeUpFirst) {
  // A timer that is not zero adds a query: the state is asked twice, and TIM ends in status 6.
  eq.Integrate.Timers[0].Minute = 5;
  State("TIM");
  AppState::Get().IntegrationStatus = 4;
  EXPECT_TRUE(eq.UpdateIntegStatus(1));
  EXPECT_EQ(Count(":INTEG:STAT?"), 2);
  EXPECT_EQ(AppState::Get().IntegrationStatus.load(), 6);
}

TEST_F(IntegrateOpsTest, GetCopiesEveryElementAndReadsTheStates) {
  eq.Integrate.Independent = 1;
  eq.Integrate.Timers[0] = {1, 2, 3};
  eq.Integrate.Timers[3] = {4, 5, 6};
  eq.Integrate.QMode[3] = 2;
  eq.Integrate.Selected[2] = 0;
  inst.ReplyMatching(":INTEG:STAT\\? [1-3]", "STAR");
  inst.ReplyMatching(":INTEG:STAT\\? [4-6]", "TIM");
  IntegrateGroup r;
  // Timers, Q modes, selection and the independent switch are copied from the model. The states
  // alone need the instrument, hence six commands at the end.
  r.Mask = 0x2 | 0x20 | 0x400 | 0x1000 | 0x200;
  r.Element = -1;
  ASSERT_EQ(eq.GetIntegrate(&r), 0);
  EXPECT_EQ(r.TimerHour, 1);
  EXPECT_EQ(r.TimerHours[3], 4);
  EXPECT_EQ(r.States[0], records::IntegrateRecord::Started);
  EXPECT_EQ(r.States[5], records::IntegrateRecord::TimeUp);
  // The single State is that of element 1, although elements 4 to 6 have run out.
  EXPECT_EQ(r.State, records::IntegrateRecord::Started);
  EXPECT_EQ(r.ElementSelect[2], 0);
  EXPECT_EQ(r.ElementSelect[1], 1);
  EXPECT_EQ(r.QModes[3], 2);
  EXPECT_EQ(r.Independent, 1);
  EXPECT_EQ(Sent().size(), 6u);
}

TEST_F(IntegrateOpsTest, FailuresAreLoggedUnderTheOperation) {
  inst.NoReplyTo(1);
  EXPECT_FALSE(eq.UpdateIntegStatus(1));
  IntegrateGroup r;
  r.Mask = 0x20;
  r.Element = 1;
  // NoReplyTo counts from the moment it is called, so 1 again means the next command.
  // UpdateIntegStatus reports failure as false, the two record operations as 1.
  inst.NoReplyTo(1);
  EXPECT_EQ(eq.GetIntegrate(&r), 1);
  r.Mask = 0x1;
  r.Mode = 2;
  inst.NoReplyTo(2);  // the mode's read-back
  EXPECT_EQ(eq.SetIntegrate(&r), 1);
  for (const char* method : {"UpdateIntegStatus", "GetIntegrate", "SetIntegrate"})
    EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX7300::%1]\t(Error      )\tException").arg(QLatin1String(method))), 1)
        << method;
  EXPECT_EQ(Posts(), 0);
}

// A real-time start is judged by the instrument's clock, not the
// computer's: the two may be years apart. Only when the instrument's clock
// cannot be read is the computer's taken.
TEST_F(IntegrateOpsTest, ARealTimeStartIsJudgedByTheInstrumentsClock) {
  struct Case {
    const char* what;
    const char* date;  // nullptr: the date query is not answered
    int endYear;
    int code;
  };
  // The unanswered case has to come first, since a date reply once scripted stays for the later
  // passes. In the second case "98" is read as 2098, past the end in 2097; in the third "05" is
  // 2005, before the end in 2006.
  const Case cases[] = {
      {"instrument clock unreadable: the computer's", nullptr, 2006, 13},
      {"instrument past the end, computer before it", "\"98/01/01\"", 2097, 13},
      {"instrument before the end, computer past it", "\"05/01/01\"", 2006, 0},
  };
  inst.Reply(":SYST:TIME?", "\"12:00:00\"");
  for (const Case& c : cases) {
    inst.ClearLog();
    if (c.date != nullptr) inst.Reply(":SYST:DATE?", c.date);
    eq.Integrate.Independent = 0;
    eq.Integrate.Mode = 2;  // "RNOR"
    // 1 January 2005 at midnight; the third field is the day of the week. This start has passed in
    // all three cases, so the end year decides.
    eq.Integrate.RealTimeStart[0] = {2005, 1, 0, 1, 0, 0, 0, 0};
    eq.Integrate.RealTimeEnd[0] = {static_cast<fw::WORD>(c.endYear), 1, 0, 1, 0, 0, 0, 0};
    IntegrateGroup r;
    r.Mask = 0x4;  // start
    eq.SetIntegrate(&r);
    // A code of 0 stands for a start that is sent; with 13 the start command must not reach the
    // instrument.
    EXPECT_EQ(Count(":INTEG:STAR"), c.code == 0 ? 1 : 0) << c.what;
    EXPECT_EQ(Count(":SYST:DATE?"), 1) << c.what;
  }
}

}  // namespace
