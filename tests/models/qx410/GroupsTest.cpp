// The QX410 setting groups against a scripted instrument: their command
// orders, read-backs and the values that have no place in the lists.
#include <algorithm>
#include <memory>
#include <optional>

#include "GroupFixture.h"

namespace {

using qx410test::Commands;

class Qx423E : public qx410test::GroupTestOf<CEqQX423> {
 protected:
  void SetUp() override {
    GroupTestOf::SetUp();
    eq.Variant = 7;
    eq.OptionG5 = true;
  }
};
class Qx410 : public qx410test::GroupTestOf<CEqQX410> {};

TEST_F(Qx423E, AutoUpdateRateRereadsItsSettingsAndTheObservation) {
  inst.Reply(":RATE?", "AUTO");
  inst.Reply(":RATE:AUTO:TIM?", "5");
  inst.Reply(":RATE:AUTO:SYNC?", "i2");
  inst.Reply(":WAV:OBS?", "20");
  eq.Setup.UpdateRate = 8;
  eq.Setup.SetUpdateRate(eq, id);
  EXPECT_EQ(Sent(), (Commands{":RATE AUTO", ":RATE?", ":RATE:AUTO:TIM?", ":RATE:AUTO:SYNC?", ":WAV:OBS?"}));
  EXPECT_TRUE(eq.UpdateRateAutoFlag);
  EXPECT_EQ(eq.Setup.UpdateRateAutoTimeout, 1);
  EXPECT_EQ(eq.Setup.UpdateRateSync, 3);
  EXPECT_EQ(eq.Wave.Observe, 20);
}

TEST_F(Qx410, NonEModelsReadRatesOfTheirOwnListAndSkipAutoSettings) {
  const struct {
    const char* reply;
    int row;
    bool refused;  // a rate of no list fails the query; the record keeps its row
  } cases[] = {{"5.00E+00", 5, false}, {"10.00E+00", 5, true}, {"AUTO", 5, true}};
  for (const auto& c : cases) {
    inst.Reply(":RATE?", c.reply);
    if (c.refused) {
      EXPECT_THROW(eq.Setup.QueryUpdateRate(eq, id), CQxException) << c.reply;
    } else {
      eq.Setup.QueryUpdateRate(eq, id);
    }
    EXPECT_EQ(eq.Setup.UpdateRate, c.row) << c.reply;
    EXPECT_FALSE(eq.UpdateRateAutoFlag);
  }
  inst.ClearLog();
  EXPECT_EQ(eq.Setup.Save(eq, id, 4, 0x4), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Qx410, MathTypeTakesTheLastContainedToken) {
  const struct {
    const char* reply;
    int row;
  } cases[] = {{"DIVB", 12}, {"DIVA", 11}, {"CFU1", 1}, {"nothing", -1}, {"", -1}, {"NAN", -1}};
  for (const auto& c : cases) {
    inst.Reply(":MATH?", c.reply);
    // A reply holding no token names no math: the query fails and the
    // record keeps its row.
    if (c.row < 0) {
      EXPECT_THROW(eq.Setup.QueryMathType(eq, id), CQxException) << c.reply;
      EXPECT_EQ(eq.Setup.MathType, 1) << c.reply;
    } else {
      eq.Setup.QueryMathType(eq, id);
      EXPECT_EQ(eq.Setup.MathType, c.row) << c.reply;
    }
  }
}

TEST_F(Qx410, ARowWithoutTokenIsRefusedDirectlyAndSkippedInASave) {
  eq.Setup.UpdateRate = 8;  // AUTO exists only on the E editions
  EXPECT_EQ(Thrown([&] { eq.Setup.SetUpdateRate(eq, id); }), "SetUpdateRate Index Error");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(eq.Setup.Save(eq, id, 4, 0x2), 0);
  EXPECT_TRUE(Sent().empty());
  inst.Reply(":MEAS:MHOL?", "1");
  eq.Setup.MaxHold = 1;
  EXPECT_EQ(eq.Setup.Save(eq, id, 5, 0x2 | 0x100), 0);
  EXPECT_EQ(Sent(), (Commands{":MEAS:MHOL ON", ":MEAS:MHOL?"}));
  eq.Filter.LineFilter = 2;  // two-state values beyond 1 have no word
  EXPECT_EQ(Thrown([&] { eq.Filter.SetLineFilter(eq, id); }), "SetLineFilter Index Error");
}

TEST_F(Qx410, ADifferentReadBackIsASettingError) {
  inst.Reply(":MEAS:AVER:TYPE?", "EXP");
  eq.Averaging.Type = 1;
  EXPECT_EQ(Thrown([&] { eq.Averaging.SetAveType(eq, id); }), "Setting Error");
  EXPECT_EQ(eq.Averaging.Type, 0);
  inst.Reply(":MEAS:AVER:TYPE?", "lin");
  inst.Reply(":MEAS:AVER:COUN?", "32");
  inst.ClearLog();
  eq.Averaging.Type = 1;
  eq.Averaging.SetAveType(eq, id);
  EXPECT_EQ(Sent(), (Commands{":MEAS:AVER:TYPE LIN", ":MEAS:AVER:TYPE?", ":MEAS:AVER:COUN?"}));
  EXPECT_EQ(eq.Averaging.Count, 2);
}

TEST_F(Qx410, WiringOfTheQx422ComesFromItsOwnList) {
  CEqQX422 two;
  two.DeviceId = id;
  inst.Reply(":INP:WIR?", "P3W3");
  two.Setup.QueryWiring(two, id);
  EXPECT_EQ(two.Setup.Wiring, 1);
  // A wiring of the three-element list, a blank cell's position or nothing
  // names no wiring of this one: the query fails, the record keeps its own.
  for (const char* reply : {"P3W4", "2", ""}) {
    inst.Reply(":INP:WIR?", reply);
    EXPECT_THROW(two.Setup.QueryWiring(two, id), CQxException) << reply;
    EXPECT_EQ(two.Setup.Wiring, 1) << reply;
  }
}

TEST_F(Qx410, IntegrationStartReportsTheInstrumentsError) {
  auto errors = std::make_shared<std::vector<std::string>>();
  inst.Handle([errors](const std::string& cmd) -> std::optional<std::string> {
    if (cmd != ":STAT:ERR?") return std::nullopt;
    if (errors->empty()) return std::string("0,\"No error\"");
    std::string e = errors->front();
    errors->erase(errors->begin());
    return e;
  });
  inst.Reply(":INTEG:STAT?", "STAR");
  const struct {
    std::vector<std::string> queue;
    int result;
  } cases[] = {{{"0,\"No error\""}, 0},
               {{"0,\"No error\"", "886,\"Reset first\""}, 14},
               {{"0,\"No error\"", "813,\"Busy\""}, 1}};
  for (const auto& c : cases) {
    *errors = c.queue;
    EXPECT_EQ(eq.Integrate.SetIntegStart(eq, id), c.result);
    EXPECT_EQ(eq.Integrate.State, 1);
  }
  // An error queue that never empties is read ten times before the start.
  *errors = std::vector<std::string>(11, "1,\"x\"");
  inst.ClearLog();
  EXPECT_EQ(eq.Integrate.SetIntegStart(eq, id), 1);
  const Commands sent = Sent();
  EXPECT_EQ(std::find(sent.begin(), sent.end(), ":INTEG:STAR") - sent.begin(), 10);
}

// A state the list does not hold is a garbled reply: the query fails and
// the state stays; a timer reply with fewer numbers leaves the rest.
TEST_F(Qx410, IntegrationRepliesOutsideTheListsFailTheirQuery) {
  inst.Reply(":INTEG:STAT?", "WHAT");
  eq.Integrate.State = 2;
  EXPECT_THROW(eq.Integrate.QueryIntegState(eq, id), CQxException);
  EXPECT_EQ(eq.Integrate.State, 2);
  // A time short of its seconds is no time: the timer stays whole.
  inst.Reply(":INTEG:TIM?", "3,4");
  eq.Integrate.TimerHour = 7, eq.Integrate.TimerMinute = 8, eq.Integrate.TimerSecond = 9;
  EXPECT_THROW(eq.Integrate.QueryIntegTimer(eq, id), CQxException);
  EXPECT_EQ(eq.Integrate.TimerHour, 7);
  EXPECT_EQ(eq.Integrate.TimerMinute, 8);
  EXPECT_EQ(eq.Integrate.TimerSecond, 9);
}

TEST_F(Qx410, ValidRangeListsAndJumps) {
  inst.Reply(":INP:VOLT:CONF?", "ALL");
  inst.Reply(":INP:CURR:CONF?", "1.000E+00,2.000E+00");
  inst.Reply(":INP:VOLT:POJ?", "0");
  inst.Reply(":INP:CURR:POJ?", "5.000E+00");
  EXPECT_EQ(eq.Input.Load(eq, id), 0);
  EXPECT_TRUE(eq.Input.VoltageEnable.isEmpty());
  EXPECT_EQ(eq.Input.CurrentEnable, (QStringList{"1.000E+00", "2.000E+00"}));
  EXPECT_EQ(eq.Input.VoltageJump, -1);
  EXPECT_EQ(eq.Input.CurrentJump, 9);
  // Without option EX the sensor settings are neither read nor sent.
  EXPECT_EQ(Sent(), (Commands{":INP:VOLT:CONF?", ":INP:CURR:CONF?", ":INP:VOLT:POJ?", ":INP:CURR:POJ?"}));
  inst.ClearLog();
  inst.Reply(":INP:RCON?", "1");
  inst.Reply(":INP:VOLT:RANG?", "15.0E+00");
  eq.Input.RangeConfig = 1;
  EXPECT_EQ(eq.Input.Save(eq, id, 0x400 | 0x200), 0);
  EXPECT_EQ(Sent(), (Commands{":INP:RCON ON", ":INP:RCON?", ":INP:VOLT:CONF ALL", ":INP:VOLT:POJ OFF",
                              ":INP:VOLT:POJ?", ":INP:VOLT:RANG?"}));
  // A list entry that is no range token is not sent.
  inst.ClearLog();
  eq.Input.VoltageEnable = {"15.0E+00", "ALL;*RST"};
  EXPECT_EQ(Thrown([&] { eq.Input.SetVoltageConfig(eq, id); }), "SetVoltageConfig Index Error");
  EXPECT_EQ(eq.Input.Save(eq, id, 0x400), 0);
  const Commands after = Sent();
  EXPECT_EQ(std::count(after.begin(), after.end(), std::string(":INP:VOLT:CONF 15.0E+00,ALL;*RST")), 0);
  EXPECT_EQ(after[2], ":INP:VOLT:POJ OFF");
  eq.Input.VoltageJump = 15;
  EXPECT_EQ(Thrown([&] { eq.Input.SetVoltageJump(eq, id); }), "SetVoltageJump Index Error");
}

TEST_F(Qx410, RangeSaveSetsTheRangeThenTheRequestedAutoState) {
  inst.Reply(":INP:CURR:RANG?", "5.000E+00");
  inst.Reply(":INP:CURR:AUTO?", "0");
  eq.Range.CurrentRange = 9;
  eq.Range.CurrentAuto = 0;
  EXPECT_EQ(eq.Range.Save(eq, id, 0x14), 0);
  EXPECT_EQ(Sent(), (Commands{":INP:CURR:RANG 5.000E+00", ":INP:CURR:RANG?", ":INP:CURR:AUTO?", ":INP:CURR:AUTO OFF",
                              ":INP:CURR:AUTO?", ":INP:CURR:RANG?"}));
  inst.Reply(":INP:CURR:RANG?", "EXT,50.0E-03");
  eq.OptionEX = 2;
  eq.Range.QueryCurrentRange(eq, id);
  EXPECT_EQ(eq.Range.CurrentExternal, 1);
  EXPECT_EQ(eq.Range.CurrentRange, 14);
  // A direct range is none of the sensor input's: refused before it is sent.
  eq.Range.CurrentRange = 9;
  inst.ClearLog();
  EXPECT_EQ(Thrown([&] { eq.Range.SetCurrentRange(eq, id); }), "SetCurrentRange Index Error");
  EXPECT_EQ(Sent(), Commands{});
  inst.Reply(":INP:CURR:RANG?", "2.000E+00");
  eq.Range.CurrentExternal = 0;
  EXPECT_EQ(Thrown([&] { eq.Range.SetCurrentRange(eq, id); }), "Setting Error");
  EXPECT_EQ(eq.Range.CurrentRange, 8);
  inst.Reply(":INP:CURR:TERM?", "sens");
  eq.Range.QueryTerminal(eq, id);
  EXPECT_EQ(eq.Range.CurrentExternal, 1);
  inst.ClearLog();
  inst.Reply(":INP:CURR:AUTO?", "0");
  EXPECT_EQ(eq.Range.QueryCurrentAutoRange(eq, id), 2);
  EXPECT_EQ(Sent(), (Commands{":INP:CURR:AUTO?"}));
}

TEST_F(Qx410, NormalItemsOnAMissingElementAreSentAgainOncePerCall) {
  inst.Reply(":NUM:NORM:NUM?", "40");
  inst.ReplyMatching(":NUM:NORM:ITEM[0-9]+\\?", "P,1");
  inst.Reply(":NUM:NORM:ITEM3?", "U,2");  // element 2 does not exist on a QX410
  eq.Numeric.NormalItems[2] = {0, 0, -1};
  EXPECT_EQ(eq.Numeric.Load(eq, id), 0);
  const Commands sent = Sent();
  EXPECT_EQ(sent[0], ":NUM:NORM:NUM?");
  EXPECT_EQ(sent[1], ":NUM:NORM:NUM 255");
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(":NUM:NORM:ITEM3 U,1")), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(":NUM:NORM:ITEM3?")), 2);
  EXPECT_EQ(eq.Numeric.NormalItems[2], (qx410::Item{0, 0, -1}));
  EXPECT_EQ(eq.Numeric.NormalItems[0], (qx410::Item{14, 0, 0}));
  EXPECT_TRUE(eq.Numeric.SnapshotComplete);
  // Without option G5 the list is neither read nor sent.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(":NUM:LIST:NUM?")), 0);
}

TEST_F(Qx410, RestoreNeedsACompleteSnapshotAndCountsAreClamped) {
  eq.Numeric.NormalCount = 2;
  eq.Numeric.RestoreNormItems(eq, id);
  EXPECT_TRUE(Sent().empty());
  eq.Numeric.Snapshot[0] = {14, 0, 0};
  eq.Numeric.SnapshotComplete = true;
  eq.Numeric.RestoreNormItems(eq, id);
  EXPECT_EQ(Sent(), (Commands{":NUM:NORM:ITEM1 P,1", ":NUM:NORM:ITEM2 NONE"}));
  EXPECT_EQ(qx410::CNumeric::ClampNormal(1000), 255);
  EXPECT_EQ(qx410::CNumeric::ClampList(-3), 0);
  EXPECT_EQ(qx410::CNumeric::ClampList(65), 64);
}

TEST_F(Qx423E, ListItemsKeepPFAndPhiInTheProgram) {
  inst.Reply(":NUM:LIST:ITEM1?", "NONE");
  eq.Numeric.ListItems[0] = {3, 0, -1};
  eq.Numeric.SetListItem(eq, id, 1);
  EXPECT_EQ(Sent(), (Commands{":NUM:LIST:ITEM1 NONE", ":NUM:LIST:ITEM1?"}));
  EXPECT_EQ(eq.Numeric.ListItems[0], (qx410::Item{3, 0, -1}));
}

}  // namespace
