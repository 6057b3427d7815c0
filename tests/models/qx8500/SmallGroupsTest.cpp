// The QX8500's update-rate, system, communication and acquisition groups.
#include <QTemporaryDir>

#include "GroupFixture.h"
#include "framework/Profile.h"

#include <algorithm>

namespace {

using qx8500test::Commands;

// Tests the smaller groups one at a time, then a Load over the groups in their order. Scripted
// replies play the instrument, a group's Query, Set, Load or Save runs on eq, and the test
// compares the commands sent and the fields left behind. The rate and the colours are written and
// then read back, so the reply, not the value sent, decides what the record finally holds.
// Options, element count and display mode in eq steer which commands go out.
class SmallGroupsTest : public qx8500test::GroupTest {};

TEST_F(SmallGroupsTest, RateRepliesFindTheirRowByTextOrNumber) {
  // Replies are compared as numbers whatever their notation: "0.5" and "500.0E-03" both give row
  // 3, and a lower-case exponent is accepted.
  const struct {
    const char* reply;
    int index;
  } cases[] = {{"1", 4}, {"1.0E+00", 4}, {"0.5", 3}, {"500.0E-03", 3}, {"20.00e+00", 8}};
  for (const auto& c : cases) {
    inst.Reply(":RATE?", c.reply);
    // Row 7 is none of the expected results, so a value left over from before cannot pass.
    eq.Rate.UpdateRate = 7;
    EXPECT_EQ(eq.Rate.QueryUpdateRate(eq, id), 0);
    EXPECT_EQ(eq.Rate.UpdateRate, c.index) << c.reply;
  }
  // A rate of no row names none (a list of numbers is read by value, never
  // by position): the query fails and the record keeps its rate.
  for (const char* reply : {"0.1E-03", "3", "99999", ""}) {
    // "3" is the telling case: taken as a position it would be row 3, the 0.5 s rate.
    inst.Reply(":RATE?", reply);
    eq.Rate.UpdateRate = 7;
    // Thrown gives the error text and an empty string when nothing was thrown; the exact text does
    // not matter here.
    EXPECT_NE(Thrown([&] { eq.Rate.QueryUpdateRate(eq, id); }), "") << reply;
    EXPECT_EQ(eq.Rate.UpdateRate, 7) << reply;
  }
}

TEST_F(SmallGroupsTest, SettingTheRateRereadsItAndTheWaveTimeBase) {
  inst.Reply(":RATE?", "1.00E+00");
  inst.Reply(":DISP:WAVE:TDIV?", "100.0E-03");
  eq.Rate.UpdateRate = 4;
  EXPECT_EQ(eq.Rate.Save(eq, id, 0x2), 0);
  // The time base is asked again after the rate because the rate limits it; the instrument may
  // have changed it by itself.
  EXPECT_EQ(Sent(), (Commands{":RATE 1.00E+00", ":RATE?", ":DISP:WAVE:TDIV?"}));
  EXPECT_EQ(eq.Display.WaveTdiv, 7);
  inst.ClearLog();
  EXPECT_EQ(eq.Rate.Save(eq, id, 0x4), 0);  // not the rate's bit
  eq.Harmonics.Fband = 1;                              // WIDE: the rate stays
  // The mask of -1 includes the rate's bit 0x2, so it is the WIDE band that holds the command
  // back. The direct Set below stays silent too and still answers 0.
  EXPECT_EQ(eq.Rate.Save(eq, id, -1), 0);
  EXPECT_EQ(eq.Rate.SetUpdateRate(eq, id), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SmallGroupsTest, ARateWithNoRowIsRefusedBeforeSending) {
  inst.Reply(":RATE?", "50.0E-03");
  inst.Reply(":DISP:WAVE:TDIV?", "100.0E-03");
  // Rows run from 0 to 8, so 9 is the first position without a rate.
  eq.Rate.UpdateRate = 9;
  EXPECT_EQ(Thrown([&] { eq.Rate.SetUpdateRate(eq, id); }), "SetUpdateRate::Parameter Error");
  EXPECT_TRUE(Sent().empty());
  // From a file: skipped with a warning, read back, nothing reported.
  EXPECT_EQ(eq.Rate.Save(eq, id, -1), 0);
  // No setting goes out, but the queries do, so the unusable 9 is replaced by the instrument's own
  // rate: 50 ms, row 0.
  EXPECT_EQ(Sent(), (Commands{":RATE?", ":DISP:WAVE:TDIV?"}));
  EXPECT_EQ(eq.Rate.UpdateRate, 0);
  EXPECT_EQ(Reports(), 0);
}

TEST_F(SmallGroupsTest, ColoursFollowTheElementCount) {
  inst.Reply(":SYST:LCD:COL:GRAP:MODE?", "user");
  // This pattern also fits the MODE query; the exact reply above takes precedence for it.
  inst.ReplyMatching(":SYST:LCD:COL:GRAP:[A-Z0-9]+\\?", "255,128,0");
  eq.ElementCount = 1;
  EXPECT_EQ(eq.System.Load(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":SYST:LCD:COL:GRAP:MODE?", ":SYST:LCD:COL:GRAP:BACK?", ":SYST:LCD:COL:GRAP:GRAT?",
                              ":SYST:LCD:COL:GRAP:CURS?", ":SYST:LCD:COL:GRAP:U1?", ":SYST:LCD:COL:GRAP:I1?"}));
  EXPECT_EQ(eq.System.GraphColorMode, 1);
  // Red is the lowest byte: 255 + 128 * 256 + 0 is 0x80ff. Index 4 is I1, after BACK, GRAT, CURS
  // and U1, so with one element index 5 keeps its 0.
  EXPECT_EQ(eq.System.GraphColor[4], 0x80ff);
  EXPECT_EQ(eq.System.GraphColor[5], 0);
  eq.ElementCount = 4;
  inst.ClearLog();
  eq.System.GraphColor[10] = 0x0a0b0c;
  EXPECT_EQ(eq.System.Save(eq, id), 0);
  const Commands sent = Sent();
  // The mode's setting and query, then eleven colour settings (3 + 2 * 4), then the eleven
  // queries. Index 12 is therefore the last setting.
  ASSERT_EQ(sent.size(), 2u + 11u + 11u);
  EXPECT_EQ(sent[0], ":SYST:LCD:COL:GRAP:MODE USER");
  EXPECT_EQ(sent[12], ":SYST:LCD:COL:GRAP:I4 12,11,10");
}

TEST_F(SmallGroupsTest, AFailedColourStopsTheLoopAndIsNotReported) {
  inst.Reply(":SYST:LCD:COL:GRAP:MODE?", "DEF");
  inst.DropLink(4);  // mode set, mode read, BACK, GRAT
  EXPECT_EQ(eq.System.Save(eq, id), 1);
  EXPECT_EQ(inst.Count(":SYST:LCD:COL:GRAP:CURS 0,0,0"), 0);
  // The read-back pass begins only after the whole setting pass, so a failure among the settings
  // means no colour is asked for.
  EXPECT_EQ(inst.Count(":SYST:LCD:COL:GRAP:BACK?"), 0);
  for (const auto& m : window.Drain()) EXPECT_NE(m.message, fw::WM_EQUIPMENT_EXCEPTION);
}

TEST_F(SmallGroupsTest, ClockYearsCountFrom2000OnlyWhenTwoDigits) {
  const struct {
    const char* date;
    // A two-digit year gets 2000 added, so 99 is 2099, while 2024 stays as it is. A part absent
    // from the date, such as the day in "99/1", reads as 0.
    int year, month, day;
  } cases[] = {{"\"23/04/15\"", 2023, 4, 15}, {"2024/12/31", 2024, 12, 31}, {"\"99/1\"", 2099, 1, 0}};
  inst.Reply(":SYST:TIME?", "\"12:34:56\"");
  for (const auto& c : cases) {
    inst.Reply(":SYST:DATE?", c.date);
    EXPECT_EQ(eq.System.QuerySystemTime(eq, id), 0);
    EXPECT_EQ(eq.System.SystemTime.wYear, c.year) << c.date;
    EXPECT_EQ(eq.System.SystemTime.wMonth, c.month);
    EXPECT_EQ(eq.System.SystemTime.wDay, c.day);
    EXPECT_EQ(eq.System.SystemTime.wSecond, 56);
  }
}

TEST_F(SmallGroupsTest, AcquisitionAsksTheSampleRateOnlyOnComputedWaveScreens) {
  inst.Reply(":ACQ:TRAC?", "fft2");
  inst.Reply(":ACQ:SRAT?", "NAN");
  inst.Reply(":ACQ:BYT?", "MSBF");
  inst.Reply(":ACQ:FORM?", "FLO");
  // Covers the remaining acquisition queries; the exact replies above still win for theirs.
  inst.ReplyMatching(":ACQ:.*\\?", "5");
  EXPECT_EQ(eq.Acquisition.Load(eq, id), 0);
  EXPECT_TRUE(Sent().empty());  // no G6
  eq.OptionG6 = true;
  EXPECT_EQ(eq.Acquisition.Load(eq, id), 0);
  EXPECT_EQ(inst.Count(":ACQ:SRAT?"), 0);
  EXPECT_EQ(eq.Acquisition.Trace, 13);
  EXPECT_EQ(eq.Acquisition.DataAvailable, 5);
  eq.Display.Mode = 13;  // FFT
  // The NAN reply must not overwrite this value, which is checked after the load.
  eq.Acquisition.SampleRate = 2.5;
  inst.ClearLog();
  EXPECT_EQ(eq.Acquisition.Load(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":ACQ:BYT?", ":ACQ:STAR?", ":ACQ:END?", ":ACQ:FORM?", ":ACQ:HOLD?", ":ACQ:SRAT?",
                              ":ACQ:TRAC?", ":ACQ:DAV?"}));
  EXPECT_EQ(eq.Acquisition.SampleRate, 2.5);
}

TEST_F(SmallGroupsTest, CommunicationLoadAsksItsFourValues) {
  inst.ReplyMatching(":COMM:.*\\?", "1");
  EXPECT_EQ(eq.Communicate.Load(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":COMM:HEAD?", ":COMM:OVER?", ":COMM:VERB?", ":COMM:STAT?"}));
  EXPECT_EQ(eq.Communicate.Status, 1);
}

TEST_F(SmallGroupsTest, SettingsFileGivesBackTheGroups) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("a.ini"));
  eq.OptionG6 = true;
  eq.Rate.UpdateRate = 6;
  eq.System.GraphColorMode = 1;
  eq.System.GraphColor[0] = 0xff;
  eq.Acquisition.Length = 1002;
  eq.Acquisition.SampleRate = 1.5;
  eq.Communicate.Overlap = 3;
  eq.Rate.EquipmentToFile(eq, file, "EQRATE1", nullptr);
  eq.System.EquipmentToFile(eq, file, "EQSYSTEM1", nullptr);
  eq.Acquisition.EquipmentToFile(eq, file, "EQACQUISITION1", nullptr);
  eq.Communicate.EquipmentToFile(eq, file, "EQCOMMUNICATE1", nullptr);
  EXPECT_EQ(fw::GetPrivateProfileString("EQSYSTEM1", "GraphColor0", "", file), "255,0,0");
  // The default "x" tells a stored black from a key that was not written.
  EXPECT_EQ(fw::GetPrivateProfileString("EQSYSTEM1", "GraphColor10", "x", file), "0,0,0");
  CEqQX8500 other;
  // A marker value: it must survive the first read, which the absent option turns into nothing,
  // and give way to 1002 once the option is on.
  other.Acquisition.Length = 7;
  other.Rate.FileToEquipment(other, file, "EQRATE1");
  other.System.FileToEquipment(other, file, "EQSYSTEM1");
  other.Acquisition.FileToEquipment(other, file, "EQACQUISITION1");  // no G6: nothing read
  other.Communicate.FileToEquipment(other, file, "EQCOMMUNICATE1");
  EXPECT_EQ(other.Rate.UpdateRate, 6);
  EXPECT_EQ(other.System.GraphColorMode, 1);
  EXPECT_EQ(other.System.GraphColor[0], 0xff);
  EXPECT_EQ(other.Acquisition.Length, 7);
  EXPECT_EQ(other.Communicate.Overlap, 3);
  other.OptionG6 = true;
  other.Acquisition.FileToEquipment(other, file, "EQACQUISITION1");
  EXPECT_EQ(other.Acquisition.Length, 1002);
  EXPECT_EQ(other.Acquisition.SampleRate, 1.5);
  // A file without the sections: every value its default.
  other.System.FileToEquipment(other, dir.filePath("none.ini"), "EQSYSTEM1");
  // The colour was 0xff after the first read, so the 0 shows that absent keys overwrite with the
  // default and do not keep the old value.
  EXPECT_EQ(other.System.GraphColor[0], 0);
}

}  // namespace

namespace {

class LoadAllTest : public qx8500test::GroupTest {};

TEST_F(LoadAllTest, GroupsLoadInOrderAndTheFirstFailureEndsTheLoad) {
  eq.ElementCount = 1;
  eq.OptionG5 = true;
  eq.OptionDA = true;
  AnswerEveryQuery("0");
  inst.ReplyMatching(":INP:MODU\\? 1", "30");
  EXPECT_EQ(eq.Load(), 0);
  const qx8500test::Commands sent = Sent();
  // Gives the position of a command's first occurrence, counted from zero; a command that was not
  // sent gets the length of the log. It works on the copy of the first load's log, so it stays
  // usable after ClearLog().
  const auto at = [&](const std::string& c) { return std::find(sent.begin(), sent.end(), c) - sent.begin(); };
  EXPECT_LT(at(":DISP:WAVE:VZ:I1?"), at(":INP:CFAC?"));  // the display group first
  EXPECT_LT(at(":INP:CFAC?"), at(":RATE?"));
  EXPECT_LT(at(":RATE?"), at(":SYST:LCD:COL:GRAP:MODE?"));
  EXPECT_LT(at(":SYST:LCD:COL:GRAP:MODE?"), at(":AOUT:NORM:IRT?"));
  EXPECT_LT(at(":AOUT:NORM:IRT?"), at(":COMM:HEAD?"));
  EXPECT_LT(at(":COMM:HEAD?"), at(":HARM:ORD?"));
  EXPECT_LT(at(":HARM:THD?"), at(":INTEG:ACAL?"));
  EXPECT_EQ(sent.back(), ":WAV:LENG?");

  // The update rate fails: later groups keep their values, one report.
  inst.ClearLog();
  eq.Communicate.Overlap = 5;
  // The reply to withhold is counted from one and at() from zero, hence the added one. This relies
  // on the second load sending the same commands up to the rate.
  inst.NoReplyTo(int(at(":RATE?")) + 1);  // the display and input groups, then ":RATE?"
  EXPECT_EQ(eq.Load(), 1);
  EXPECT_EQ(Sent().back(), ":RATE?");
  // A load of the communication group would have replaced the 5 with the blanket reply "0".
  EXPECT_EQ(eq.Communicate.Overlap, 5);
  EXPECT_EQ(Reports(), 1);
  EXPECT_EQ(eq.Save(), 0);
}

}  // namespace
