// The QX9600's compact group records: numeric items, the waveform time
// base and the integration record.
#include "GroupFixture.h"
#include "instrument/SettingRecordsGroups.h"

namespace {

using qx9600test::Commands;

class ExchangeTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    // The integration test below relies on this count: with independent elements it expects
    // read-backs for elements 1 to 4.
    eq.ElementNum = 4;
    eq.NumericItemExtend = true;
  }
  Commands Sets() const {
    Commands out;
    // Anything with a question mark is a query, so the read-backs that follow a setting do not
    // disturb the comparison.
    for (const std::string& c : Sent())
      if (c.find('?') == std::string::npos) out.push_back(c);
    return out;
  }
};

TEST_F(ExchangeTest, SetNumericRefusesItemsOutsideTheArraysAndUnknownFunctionsSendingNothing) {
  // Mask 0x2 addresses the normal items and 0x8 the list items, each with its own limit: index
  // 1000 is outside the first and 64 outside the second. Function -2 is refused, but -1 is not,
  // because it stands for the empty item.
  const struct {
    int mask;
    int index;
    int function;
  } cases[] = {{0x2, 1000, 0}, {0x2, -1, 0}, {0x8, 64, 0}, {0x2, 0, 172}, {0x2, 0, -2}, {0x8, 0, 500}};
  for (const auto& c : cases) {
    NumericGroup r;
    r.Mask = c.mask;
    r.ItemIndex = c.index;
    r.Function = c.function;
    EXPECT_EQ(eq.SetNumeric(&r), 2) << c.mask << " " << c.index << " " << c.function;
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ExchangeTest, SetNumericWithFunctionMinusOneSendsTheEmptyItem) {
  inst.ReplyMatching(":NUM:NORM:ITEM\\d+\\?", "NONE");
  // The slot starts with a real item, so the -1 expected at the end must come from the call.
  eq.Numeric.NormalItems[4] = {0, 1, 0};
  NumericGroup r;
  r.Mask = 0x2;
  r.ItemIndex = 4;
  r.Function = -1;
  EXPECT_EQ(eq.SetNumeric(&r), 0);
  // Item indexes count from 0 and the instrument's items from 1, so index 4 goes out as ITEM5.
  EXPECT_EQ(Sets(), Commands{":NUM:NORM:ITEM5 NONE"});
  EXPECT_EQ(eq.Numeric.NormalItems[4].function, -1);
}

TEST_F(ExchangeTest, GetNumericGivesTheEmptyTripleBeyondTheCount) {
  eq.Numeric.ListNumber = 3;
  eq.Numeric.ListItems[2] = {0, 1, 0};
  NumericGroup r;
  r.Mask = 0x8;
  // With a count of 3 the items in use are 0 to 2, so index 3 is the first one beyond. The call
  // still succeeds and fills the record with -1 instead of failing.
  r.ItemIndex = 3;
  ASSERT_EQ(eq.GetNumeric(&r), 0);
  EXPECT_EQ(r.Function, -1);
  EXPECT_EQ(r.Element, -1);
  EXPECT_EQ(r.Order, -1);
  r.ItemIndex = 2;
  ASSERT_EQ(eq.GetNumeric(&r), 0);
  EXPECT_EQ(r.Element, 1);
}

TEST_F(ExchangeTest, WaveTimeBaseInMilliseconds) {
  // The instrument speaks in seconds and the record in milliseconds: 5.00E-03 is read as 5.0, and
  // 20.0 is sent as 2.000000e-02.
  inst.Reply(":DISP:WAVE:TDIV?", "5.00E-03");
  WaveGroup r;
  r.Mask = 1;
  ASSERT_EQ(eq.GetWave(&r), 0);
  EXPECT_EQ(r.TimeDivIndex, 8);
  EXPECT_DOUBLE_EQ(r.TimeDivMs, 5.0);
  // The index keeps its value 8 from the read, which belongs to 5 ms. The command for 20 ms
  // therefore shows that the setter goes by the milliseconds.
  r.TimeDivMs = 20.0;
  ASSERT_EQ(eq.SetWave(&r), 0);
  EXPECT_EQ(Sets(), Commands{":DISP:WAVE:TDIV 2.000000e-02"});
}

TEST_F(ExchangeTest, RealTimeWindowsAreSentOnlyInTheRealTimeModes) {
  inst.ReplyToEveryQuery("0");
  IntegrateGroup r;
  r.Mask = 0x80;
  r.Element = 1;
  // A well-formed window of exactly one day, so it is the mode below that keeps it from being
  // sent, and the call still returns 0.
  r.RealTime = {2026, 1, 2, 3, 4, 5, 2026, 1, 3, 3, 4, 5};
  eq.Integrate.AutoMode = 0;
  EXPECT_EQ(eq.SetIntegrate(&r), 0);
  EXPECT_TRUE(Sets().empty());
}

TEST_F(ExchangeTest, TheIndependentSwitchReadsBackTheWindowsAndTimersOfTheElementsItKeeps) {
  inst.ReplyZeroShapes();
  for (int independent : {0, 1}) {
    inst.ClearLog();
    inst.Reply(":INTEG:IND?", std::to_string(independent));
    IntegrateGroup r;
    r.Mask = 0x200;
    r.Element = 1;
    r.Independent = independent;
    EXPECT_EQ(eq.SetIntegrate(&r), 0);
    // The switch is sent and read back first, then three queries follow per element. Independent
    // elements give 2 + 4 * 3 = 14 entries; otherwise element 1 stands for all and there are 5.
    Commands expected{":INTEG:IND " + std::to_string(independent), ":INTEG:IND?"};
    for (int e = 1; e <= (independent ? 4 : 1); ++e) {
      const std::string n = std::to_string(e);
      expected.insert(expected.end(),
                      {":INTEG:RTIM" + n + ":STAR?", ":INTEG:RTIM" + n + ":END?", ":INTEG:TIM" + n + "?"});
    }
    EXPECT_EQ(Sent(), expected) << independent;
  }
}

TEST_F(ExchangeTest, StartThenResetReturnsTheResetsResult) {
  inst.Reply(":INTEG:STAT?", "STAR");
  inst.ReplyToEveryQuery("0");
  IntegrateGroup r;
  // Both the start and the reset are asked for in one record. They run in that order, and the
  // result of the later one is what the caller sees.
  r.Mask = 0x4 | 0x10;
  r.Element = 1;
  // Running: the start is refused as running, the reset as running too.
  EXPECT_EQ(eq.SetIntegrate(&r), CEqQX9600::CIntegrate::kResetRunning);
  EXPECT_TRUE(Sets().empty());
}

TEST_F(ExchangeTest, UpdateIntegStatusAsksElementOneUnlessIndependent) {
  inst.Reply(":INTEG:STAT?", "STAR");
  // The status is shared by the whole application, so it is set to a known value first. The change
  // to 4 then has to come from the STAR reply.
  AppState::Get().IntegrationStatus = 0;
  EXPECT_TRUE(eq.UpdateIntegStatus(-1));
  EXPECT_EQ(Sent(), Commands{":INTEG:STAT?"});
  EXPECT_EQ(AppState::Get().IntegrationStatus.load(), 4);
  inst.ClearLog();
  // Index 0 also succeeds, but here it costs no query.
  EXPECT_TRUE(eq.UpdateIntegStatus(0));
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
