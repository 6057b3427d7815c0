// The QX8500's D/A output group.
#include "GroupFixture.h"

namespace {

using qx8500test::Commands;

// g refers to the group inside the fixture's own eq, so a change to either shows in both.
class AoutputTest : public qx8500test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.OptionDA = true;
  }
  CEqQX8500::CAoutput& g = eq.Aoutput;
};

// Both calls report success, even with every bit of the save mask set.
TEST_F(AoutputTest, WithoutTheOptionNothingIsSent) {
  eq.OptionDA = false;
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(g.Save(eq, id, 0, -1), 0);
  EXPECT_TRUE(Sent().empty());
}

// Function is the list position plus one, leaving 0 for NONE, and Element counts from 0, so "FU,2"
// is stored as 8 and 1. Channel numbers run from 1 to 20, hence the error for 21.
TEST_F(AoutputTest, ChannelItemsUseTheDaListAndOnlyTheExactNone) {
  inst.Reply(":AOUT:NORM:CHAN1?", "FU,2");
  inst.Reply(":AOUT:NORM:CHAN2?", "none");
  inst.Reply(":AOUT:NORM:CHAN3?", "NONE");
  inst.Reply(":AOUT:NORM:CHAN4?", "XYZ,1");
  for (int n = 1; n <= 4; ++n) g.QueryChanel(eq, id, n);
  EXPECT_EQ(g.Channels[0].Function, 8);  // FreqU is position 7 without harmonics
  EXPECT_EQ(g.Channels[0].Element, 1);
  EXPECT_EQ(g.Channels[1].Function, 0);  // unknown token, like "NONE"
  EXPECT_EQ(g.Channels[2].Order, -1);
  EXPECT_EQ(g.Channels[3].Function, 0);
  inst.ClearLog();
  g.SetChanel(eq, id, 3);
  EXPECT_EQ(Sent(), (Commands{":AOUT:NORM:CHAN3 NONE", ":AOUT:NORM:CHAN3?"}));
  EXPECT_EQ(Thrown([&] { g.QueryChanel(eq, id, 21); }), "QueryChanel::Parameter Error");
}

// Channel 0 stands for all twenty: twenty sets go out first, then twenty queries, so entry 20 of
// the log is the first query.
TEST_F(AoutputTest, OneChannelsModeIsNotReadBackAllTwentyAre) {
  inst.ReplyMatching(":AOUT:NORM:MODE\\d+\\?", "MAN");
  EXPECT_EQ(g.SetMode(eq, id, 3), 0);
  EXPECT_EQ(Sent(), Commands{":AOUT:NORM:MODE3 FIX"});
  inst.ClearLog();
  EXPECT_EQ(g.SetMode(eq, id, 0), 0);
  EXPECT_EQ(Sent().size(), 40u);
  EXPECT_EQ(Sent()[20], ":AOUT:NORM:MODE1?");
  EXPECT_EQ(g.Channels[19].Mode, 1);
}

// The held-back save still returns 0 and the hour stays in the record, so the next save sends
// 1,0,0. The reply 1,2,3 then replaces the record's time.
TEST_F(AoutputTest, RatedTimeWaitsWhileTheBandIsWide) {
  inst.Reply(":AOUT:NORM:IRT?", "1,2,3");
  g.IrTime.wHour = 1;
  eq.Harmonics.Fband = 1;
  EXPECT_EQ(g.Save(eq, id, 0, 0x800), 0);
  EXPECT_TRUE(Sent().empty());
  eq.Harmonics.Fband = 0;
  EXPECT_EQ(g.Save(eq, id, 0, 0x800), 0);
  EXPECT_EQ(Sent(), (Commands{":AOUT:NORM:IRT 1,0,0", ":AOUT:NORM:IRT?"}));
  EXPECT_EQ(g.IrTime.wSecond, 3);
}

}  // namespace
