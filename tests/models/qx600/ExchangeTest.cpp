// The QX600's group exchange: records in, group operations out, results.
#include <gtest/gtest.h>

#include "instrument/SettingRecordsGroups.h"
#include "models/qx600/RangeTables.h"
#include "Qx600Fixture.h"

namespace {

using qx600test::Commands;
using ExchangeTest = qx600test::Qx600Test;

TEST_F(ExchangeTest, IntegrationRecordsSendOnlyWhatTheModeAllowsAndAnswerTheControlsCodes) {
  IntegrateGroup r;
  r.Mask = 0x80;
  r.RealTime = {2021, 1, 1, 0, 0, 0, 2021, 1, 2, 0, 0, 0};
  EXPECT_EQ(eq.SetIntegrate(&r), 0);
  EXPECT_TRUE(Sent().empty());  // normal mode: no real time
  inst.Reply(":INTEG:STAT?", "STAR");
  r.Mask = 0x10;
  EXPECT_EQ(eq.SetIntegrate(&r), 10);
  EXPECT_EQ(inst.Count(":INTEG:RES"), 0);
  r.Mask = 0x20;
  EXPECT_EQ(eq.GetIntegrate(&r), 0);
  EXPECT_EQ(r.State, 2);
  EXPECT_EQ(r.States[2], 2);
}

TEST_F(ExchangeTest, WaveAndScalingRecords) {
  inst.Reply(":DISP:WAVE:TDIV?", "50.0E-03");
  WaveGroup w;
  w.Mask = 0x1;
  w.TimeDivMs = 50.0;
  EXPECT_EQ(eq.SetWave(&w), 0);
  EXPECT_EQ(Sent().front(), ":DISP:WAVE:TDIV 5.000000e-02");
  EXPECT_EQ(w.TimeDivIndex, 5);
  EXPECT_DOUBLE_EQ(w.TimeDivMs, 50.0);
  eq.Input.Elements[1].PtRatio = 2.0;
  eq.Input.Elements[1].CtRatio = 3.0;
  ScalingGroup s;
  s.Mask = 0x80 | 0x800;
  s.Element = 2;
  EXPECT_EQ(eq.GetScaling(&s), 0);
  EXPECT_DOUBLE_EQ(s.RatioValue, 3.0);  // the last value bit
  inst.NoReplyTo(1);
  AveragingGroup a;
  a.Mask = 0x1;
  a.AverageState = 1;
  EXPECT_EQ(eq.SetAveraging(&a), 1);
  EXPECT_EQ(Reports(), 1);  // the link's own report; the exchange posts nothing of its own
}

TEST_F(ExchangeTest, RangeStepsStayInsideTheCrestFactorsGroup) {
  ReplyRanges(inst);
  inst.ReplyMatching(":INP:.*\\?", "0");
  inst.Reply(":INP:CURR:TERM:ELEM1?", "DIR");
  auto& el = eq.Input.Elements[0];
  const struct {
    int start;
    int mask;
    const char* sent;  // nullptr: nothing set
  } cases[] = {
      {7, 0x200, nullptr},              // the highest range: no step up
      {7, 0x200 | 0x400, "1.0E+03"},    // both: the range unchanged
      {3, 0x200, "150.0E+00"},          // one step up
      {0, 0x400, nullptr},              // the lowest: no step down
      {3, 0x100, "1.0E+03"},            // the highest
      {3, 0x800, "15.0E+00"},           // the lowest
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    inst.ClearLog();
    el.VoltageRange = c.start;
    RangeGroup r;
    r.FieldMask = c.mask;
    r.ElementNumber = 1;
    // The element's range is read back after the set: answer the one sent.
    std::string last = qx600::VoltageRangeTable()[std::size_t(c.start)].command.toStdString();
    inst.Handle([&last](const std::string& cmd) -> std::optional<std::string> {
      if (cmd.rfind(":INP:VOLT:RANG:ELEM1 ", 0) == 0) last = cmd.substr(21);
      if (cmd == ":INP:VOLT:RANG:ELEM1?") return last;
      return std::nullopt;
    });
    EXPECT_EQ(eq.SetRange(&r), 0);
    int sets = 0;
    for (const std::string& command : Sent()) sets += command.rfind(":INP:VOLT:RANG:ELEM1 ", 0) == 0 ? 1 : 0;
    if (c.sent == nullptr) {
      EXPECT_EQ(sets, 0);
    } else {
      EXPECT_EQ(inst.Count(std::string(":INP:VOLT:RANG:ELEM1 ") + c.sent), 1);
    }
  }
}

}  // namespace
