// The group get and set operations of the QX410 family.
#include <algorithm>

#include "GroupFixture.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/SettingRecordsGroups.h"

namespace {

using qx410test::Commands;

// The tests script the instrument's answers, run one group get or set on the driver, then check
// the returned fields and the commands sent. Mask bits select which fields of a group take part.
class Exchange : public qx410test::GroupTestOf<CEqQX410> {};

TEST_F(Exchange, SetupRateSecondsFollowTheEdition) {
  inst.Reply(":RATE?", "1.00E+00");
  SetupGroup r;
  r.Mask = 0x4;
  r.UpdateRate = 3;
  EXPECT_EQ(eq.SetSetup(&r), 0);
  EXPECT_FLOAT_EQ(r.UpdateRateSec, 1.0f);
  // With Variant 4 the rate can be AUTO. Setting index 8 then reports 0 seconds, as there is no
  // fixed rate, while a later get reports 0.1.
  eq.Variant = 4;
  inst.Reply(":RATE?", "AUTO");
  inst.ReplyMatching(":RATE:AUTO:.*\\?", "1");
  r.UpdateRate = 8;
  EXPECT_EQ(eq.SetSetup(&r), 0);
  EXPECT_FLOAT_EQ(r.UpdateRateSec, 0.0f);
  SetupGroup got;
  got.Mask = 0x4;
  eq.GetSetup(&got);
  EXPECT_FLOAT_EQ(got.UpdateRateSec, 0.1f);
}

TEST_F(Exchange, NumericGetKeepsTheListCountWhenBothCountsAreAsked) {
  eq.Numeric.NormalCount = 255;
  eq.Numeric.ListCount = 12;
  NumericGroup r;
  // Both bits fill the one ItemCount field, so the list count 12 must win over the normal count
  // 255.
  r.Mask = 0x1 | 0x4;
  eq.GetNumeric(&r);
  EXPECT_EQ(r.ItemCount, 12);
  r.Mask = 0x8;
  r.ItemIndex = 20;
  eq.GetNumeric(&r);
  EXPECT_EQ(r.Function, -1);
}

TEST_F(Exchange, RangeStepsStopAtTheAllowedEnds) {
  eq.Range.VoltageRange = 5;  // 600 V, the highest at crest factor 3
  RangeGroup r;
  // Both step bits meet a range already at its end: the call still succeeds, but no command goes
  // out.
  r.FieldMask = 0x200 | 0x1000;
  EXPECT_EQ(eq.SetRange(&r), 0);
  EXPECT_TRUE(Sent().empty());
  // A new terminal moves the current range to the input's highest range first.
  eq.OptionEX = 1;
  inst.Reply(":INP:CURR:RANG?", "EXT,10.0E+00");
  inst.Reply(":INP:CURR:AUTO?", "0");
  r.FieldMask = 0x8;
  r.CurrentSensor = 1;
  EXPECT_EQ(eq.SetRange(&r), 0);
  EXPECT_EQ(Sent().front(), ":INP:CURR:RANG EXT,10.0E+00");
  EXPECT_EQ(eq.Range.CurrentRange, 22);
}

TEST_F(Exchange, DisplayHarmonicPageWithoutG5SendsOnlyModeAndResolution) {
  inst.Reply(":SYST:RES?", "5");
  DisplayGroup r;
  // Four fields are asked for, yet only the resolution is written and read back.
  r.Mask = 0x1 | 0x2 | 0x4 | 0x4000;
  r.HarmonicMode = 1;
  EXPECT_EQ(eq.SetDisplay(&r, 1), 0);
  EXPECT_EQ(Sent(), (Commands{":SYST:RES 5", ":SYST:RES?"}));
}

TEST_F(Exchange, MemoryRecallReloadsOnlyWhenTheInstrumentReportsNoError) {
  // The queued error makes the recall return 1. The absent :INP:MODE? query shows that the
  // settings were not reloaded.
  inst.Reply(":STAT:ERR?", "221,\"Empty panel\"");
  MemoryGroup r;
  r.Mask = 0x4;
  r.Panel = 2;
  EXPECT_EQ(eq.SetMemory(&r), 1);
  const Commands sent = Sent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(":REC:PAN 2")), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(":INP:MODE?")), 0);
}

TEST_F(Exchange, DAChannelsCountFromOne) {
  eq.DAChannelCount = 4;
  inst.Reply(":AOUT:NORM:CHAN2?", "U,1");
  DAOutputGroup r;
  r.Mask = 0x20;
  // Channel 0 is refused before anything is sent; channel 2 goes out as CHAN2 without an offset.
  r.Channel = 0;
  EXPECT_EQ(eq.SetDAOutput(&r), 1);
  EXPECT_TRUE(Sent().empty());
  r.Channel = 2;
  r.Function = 1;
  r.Element = 0;
  EXPECT_EQ(eq.SetDAOutput(&r), 0);
  EXPECT_EQ(Sent(), (Commands{":AOUT:NORM:CHAN2 U,1", ":AOUT:NORM:CHAN2?"}));
  DAOutputGroup got;
  got.Mask = 0x40;
  got.Channel = 2;
  eq.GetDAOutput(&got);
  EXPECT_EQ(got.Function, 1);
}

TEST_F(Exchange, InputBitsStandForTheRowsOfTheModel) {
  eq.Input.CurrentEnable = {"0.010E+00", "0.020E+00"};
  InputGroup r;
  r.Mask = 0x2 | 0x4;
  eq.GetInput(&r);
  EXPECT_EQ(r.VoltageRanges, 0x3f);  // empty list: every range
  // Bit n stands for row n: 0x6 is bits 1 and 2, the rows of 0.010 and 0.020.
  EXPECT_EQ(r.CurrentRanges, 0x6);
}

TEST_F(Exchange, InterfaceSettingsOfTheConnectPane) {
  inst.Reply("*OPT?", "C1,C7");
  inst.Reply(":SYST:COMM:ETH:DHCP?", "0");
  inst.Reply(":SYST:COMM:ETH:IPAD?", "10,0,0,5");
  inst.Reply(":SYST:COMM:ETH:NETM?", "255,255,255,0");
  inst.Reply(":SYST:COMM:ETH:GAT?", "10,0,0,1");
  inst.Reply(":SYST:COMM:GPIB:ADDR?", "3");
  ConnectionSetting s;
  EXPECT_EQ(eq.GetCommSetting(&s), 0);
  // The first octet is the highest byte, so 10,0,0,5 packs to 0x0A000005.
  EXPECT_EQ(s.IP, 0x0A000005u);
  // The field is one below the instrument's address: 3 is held as 2.
  EXPECT_EQ(s.Gpib, 2);
  EXPECT_EQ(s.InterfaceMask, 2 | 4);
  // Clearing the log keeps the get's queries out of the counts below.
  inst.ClearLog();
  s.IP = 0xC0A80102u;
  EXPECT_EQ(eq.SetCommSetting(&s), 0);
  const Commands sent = Sent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(":SYST:COMM:ETH:IPAD 192,168,1,2")), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(":SYST:COMM:ETH:BIND:EXEC")), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(":SYST:COMM:RS232:BAUD 9600")), 0);
}

}  // namespace
