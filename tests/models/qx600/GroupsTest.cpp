// The QX600 rate, harmonics, communication and integration groups: orders,
// masks, read-backs, option gates and the integration's refusal codes.
#include <gtest/gtest.h>

#include "Qx600Fixture.h"

namespace {

using qx600test::Commands;
using qx600test::Qx600Test;

using GroupTest = Qx600Test;

TEST_F(GroupTest, UpdateRateRepliesMatchAsTextOrNumber) {
  const struct {
    const char* reply;
    int row;
  } cases[] = {{"1.0E+00", 3}, {"1", 3}, {"0.5", 2}, {"5.0E+00", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    inst.Reply(":RATE?", c.reply);
    eq.Rate.UpdateRate = 4;
    eq.Rate.QueryUpdateRate(eq, id);
    EXPECT_EQ(eq.Rate.UpdateRate, c.row);
  }
  // A word the list does not hold is garbled: the query fails and the rate
  // stays as it was.
  inst.Reply(":RATE?", "AUTO");
  eq.Rate.UpdateRate = 4;
  EXPECT_FALSE(Thrown([&] { eq.Rate.QueryUpdateRate(eq, id); }).empty());
  EXPECT_EQ(eq.Rate.UpdateRate, 4);
}

TEST_F(GroupTest, RateSaveSendsOnlyForItsBitAndRereadsTheWaveTimeBase) {
  inst.Reply(":RATE?", "2.0E+00");
  inst.Reply(":DISP:WAVE:TDIV?", "200.0E-03");
  eq.Rate.UpdateRate = 4;
  EXPECT_EQ(eq.Rate.Save(eq, id, 0x4), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(eq.Rate.Save(eq, id, 0x2), 0);
  EXPECT_EQ(Sent(), (Commands{":RATE 2.0E+00", ":RATE?", ":DISP:WAVE:TDIV?"}));
  EXPECT_EQ(eq.Display.WaveTdiv, 7);
  // A row from a file that names no rate is skipped: no set goes out, the
  // instrument's rate is read back instead. A direct set refuses it.
  inst.ClearLog();
  eq.Rate.UpdateRate = 9;
  EXPECT_EQ(eq.Rate.Save(eq, id, 0x2), 0);
  EXPECT_EQ(Sent(), (Commands{":RATE?", ":DISP:WAVE:TDIV?"}));
  EXPECT_EQ(eq.Rate.UpdateRate, 4);
  eq.Rate.UpdateRate = 9;
  EXPECT_EQ(Thrown([&] { eq.Rate.SetUpdateRate(eq, id); }), "SetUpdateRate::Parameter Error");
}

TEST_F(GroupTest, HarmonicsReadThePllSourceOfTheElementCount) {
  eq.OptionG5 = true;
  inst.Reply(":HARM:PLLS?", "EXT");
  const struct {
    int elements, row;
  } cases[] = {{1, 2}, {2, 4}, {3, 6}};
  for (const auto& c : cases) {
    eq.ElementCount = c.elements;
    eq.Harmonics.QueryPllSource(eq, id);
    EXPECT_EQ(eq.Harmonics.PllSource, c.row) << c.elements;
  }
  inst.ClearLog();
  inst.Reply(":HARM:ORD?", "1,40");
  inst.Reply(":HARM:THD?", "FUND");
  eq.Harmonics.OrderFirst = 1;
  eq.Harmonics.OrderLast = 40;
  eq.Harmonics.Thd = 1;
  EXPECT_EQ(eq.Harmonics.Save(eq, id, 0x8 | 0x10), 0);
  EXPECT_EQ(Sent(), (Commands{":HARM:ORD 1,40", ":HARM:ORD?", ":HARM:THD FUND", ":HARM:THD?"}));
  // One element has no "U2": a stored row 3 is not sent.
  inst.ClearLog();
  eq.ElementCount = 1;
  eq.Harmonics.PllSource = 3;
  EXPECT_EQ(Thrown([&] { eq.Harmonics.SetPllSource(eq, id); }), "SetPllSource::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(GroupTest, HarmonicsWithoutG5SendNothing) {
  eq.OptionG5 = false;
  EXPECT_EQ(eq.Harmonics.Load(eq, id), 0);
  EXPECT_EQ(eq.Harmonics.Save(eq, id, -1), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(GroupTest, CommunicationSaveSendsAllThreeWithReadBacks) {
  inst.Reply(":COMM:HEAD?", "0");
  inst.Reply(":COMM:OVER?", "1");
  inst.Reply(":COMM:VERB?", "0");
  eq.Communicate.Overlap = 1;
  EXPECT_EQ(eq.Communicate.Save(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":COMM:HEAD 0", ":COMM:HEAD?", ":COMM:OVER 1", ":COMM:OVER?", ":COMM:VERB 0",
                              ":COMM:VERB?"}));
}

TEST_F(GroupTest, IntegrationSaveFollowsTheMaskOrder) {
  inst.Reply(":INTEG:ACAL?", "1");
  inst.Reply(":INTEG:MODE?", "rcon");
  inst.Reply(":INTEG:WPTY?", "SOLD");
  inst.Reply(":INTEG:QMOD?", "DC");
  eq.Integrate.AutoCal = 1;
  eq.Integrate.Mode = 3;
  eq.Integrate.WPType = 1;
  eq.Integrate.QMode = 2;
  EXPECT_EQ(eq.Integrate.Save(eq, id, 0x60C), 0);
  EXPECT_EQ(Sent(), (Commands{":INTEG:ACAL 1", ":INTEG:ACAL?", ":INTEG:MODE RCON", ":INTEG:MODE?", ":INTEG:WPTY SOLD",
                              ":INTEG:WPTY?", ":INTEG:QMOD DC", ":INTEG:QMOD?"}));
  EXPECT_EQ(eq.Integrate.Mode, 3);
  inst.ClearLog();
  inst.Reply(":INTEG:RTIM:STAR?", "2021,2,3,4,5,6");
  inst.Reply(":INTEG:RTIM:END?", "2021,2,4");
  eq.Integrate.RealTimeStart = {2021, 2, 0, 3, 4, 5, 6, 0};
  eq.Integrate.RealTimeEnd = {2021, 2, 0, 4, 0, 0, 0, 0};
  EXPECT_EQ(eq.Integrate.Save(eq, id, 0x20), 0);
  EXPECT_EQ(Sent(), (Commands{":INTEG:RTIM:STAR 2021,2,3,4,5,6", ":INTEG:RTIM:END 2021,2,4,0,0,0", ":INTEG:RTIM:STAR?",
                              ":INTEG:RTIM:END?"}));
  EXPECT_EQ(eq.Integrate.RealTimeEnd.wHour, 0);
}

TEST_F(GroupTest, IntegrationControlsAnswerTheirRefusalCodes) {
  struct Case {
    const char* name;
    const char* state;
    int mode;
    fw::SYSTEMTIME start, end;
    CEqQX600::CIntegrate::Timer timer;
    const char* eesr;
    const char* clockDate;
    int op;  // 0 start, 1 stop, 2 reset
    int code;
    const char* control;  // the command that must (or must not) go out
    bool sent;
  };
  const fw::SYSTEMTIME t0{2020, 1, 0, 1, 10, 0, 0, 0};
  const fw::SYSTEMTIME t1{2020, 1, 0, 2, 10, 0, 0, 0};
  const Case cases[] = {
      {"real-time start not before end", "RES", 2, t0, t0, {}, "0", "\"20/01/01\"", 0, 4, ":INTEG:STAR", false},
      {"timed out", "TIM", 0, t0, t1, {}, "0", "\"20/01/01\"", 0, 6, ":INTEG:STAR", false},
      {"already running", "STAR", 0, t0, t1, {}, "0", "\"20/01/01\"", 0, 7, ":INTEG:STAR", false},
      {"ready", "READ", 0, t0, t1, {}, "0", "\"20/01/01\"", 0, 7, ":INTEG:STAR", false},
      {"peak over", "RES", 0, t0, t1, {}, "32768", "\"20/01/01\"", 0, 11, ":INTEG:STAR", false},
      {"continuous zero timer", "RES", 1, t0, t1, {}, "0", "\"20/01/01\"", 0, 12, ":INTEG:STAR", false},
      {"real-time end passed", "RES", 3, t0, t1, {1, 0, 0}, "0", "\"20/01/03\"", 0, 13, ":INTEG:STAR", false},
      {"start", "RES", 0, t0, t1, {}, "0", "\"20/01/01\"", 0, 0, ":INTEG:STAR", true},
      {"stop at rest", "RES", 0, t0, t1, {}, "0", "", 1, 9, ":INTEG:STOP", false},
      {"stop running", "STAR", 0, t0, t1, {}, "0", "", 1, 0, ":INTEG:STOP", true},
      {"reset running", "STAR", 0, t0, t1, {}, "0", "", 2, 10, ":INTEG:RES", false},
      {"reset stopped", "STOP", 0, t0, t1, {}, "0", "", 2, 0, ":INTEG:RES", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inst.ClearLog();
    inst.Reply(":INTEG:STAT?", c.state);
    inst.Reply(":STAT:EESR?", c.eesr);
    inst.Reply(":SYST:DATE?", c.clockDate);
    inst.Reply(":SYST:TIME?", "\"12:00:00\"");
    inst.Reply(":STAT:ERR?", "0,\"No error\"");
    eq.Integrate.Mode = c.mode;
    eq.Integrate.RealTimeStart = c.start;
    eq.Integrate.RealTimeEnd = c.end;
    eq.Integrate.Timers = c.timer;
    const int code = c.op == 0 ? eq.Integrate.Start(eq, id) : c.op == 1 ? eq.Integrate.Stop(eq, id)
                                                                        : eq.Integrate.Reset(eq, id);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(inst.Count(c.control), c.sent ? 1 : 0);
  }
}

TEST_F(GroupTest, AStartTheInstrumentRejectsAnswersElevenAfterClearingItsErrors) {
  inst.Reply(":INTEG:STAT?", "RES");
  inst.Reply(":STAT:EESR?", "0");
  inst.Reply(":SYST:DATE?", "\"20/01/01\"");
  inst.Reply(":SYST:TIME?", "\"12:00:00\"");
  inst.Reply(":STAT:ERR?", "846,\"Peak over\"");
  EXPECT_EQ(eq.Integrate.Start(eq, id), 11);
  EXPECT_EQ(From("*CLS"), (Commands{"*CLS", ":INTEG:STAR", ":STAT:ERR?", ":SYST:ECL", ":INTEG:STAT?"}));
}

}  // namespace
