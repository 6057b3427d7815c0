// The QX9600's D/A output group.
#include <QTemporaryDir>

#include "GroupFixture.h"

namespace {

using qx9600test::Commands;

// Drives the D/A output group against a scripted instrument: a test sets the replies, calls the
// group and then compares the commands sent and the fields of the record. The fixture turns the
// D/A option on, since the group sends nothing without it. A setting goes out first and its query
// follows, so the record ends up with what the instrument answered. Commands number the channels
// from 1, the Channels array from 0.
class AoutputTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.OptDAOutput = true;
    eq.ElementNum = 3;
  }
  // Refers into the fixture's eq, so options set on eq and calls made on g concern the same
  // object.
  CEqQX9600::CAoutput& g = eq.Aoutput;
};

TEST_F(AoutputTest, WithoutTheOptionNothingIsSent) {
  eq.OptDAOutput = false;
  // Differs from the fresh value 0, so the last check would notice a Load that reset the record.
  g.Channels[0].Mode = 1;
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(g.Save(eq, id, 0, -1), 0);
  EXPECT_EQ(g.QueryChanel(eq, id, 1), 0);
  EXPECT_EQ(g.SetMode(eq, id, 21), 0);  // the option is asked first
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(g.Channels[0].Mode, 1);
}

TEST_F(AoutputTest, LoadAsksTheTimeThenChannelAfterChannel) {
  // The pattern for all channels below matches this query too, but the exact reply wins, so
  // channel 2 holds an item while the others are empty.
  inst.Reply(":AOUT:NORM:CHAN2?", "URMS,2,TOT");
  inst.Reply(":AOUT:NORM:MODE2?", "man");
  inst.ReplyMatching(":AOUT:NORM:CHAN\\d+\\?", "NONE");
  inst.ReplyToEveryQuery("0");
  EXPECT_EQ(g.Load(eq, id), 0);
  const Commands sent = Sent();
  // One query for the time and three for each of the 20 channels: 1 + 20 * 3 = 61.
  ASSERT_EQ(sent.size(), 61u);
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + 5),
            (Commands{":AOUT:NORM:IRT?", ":AOUT:NORM:CHAN1?", ":AOUT:NORM:MODE1?", ":AOUT:NORM:RATE1?",
                      ":AOUT:NORM:CHAN2?"}));
  EXPECT_EQ(sent.back(), ":AOUT:NORM:RATE20?");
  EXPECT_GT(g.Channels[1].Function, 0);
  // The instrument counts elements from 1 and the record from 0, so the 2 in "URMS,2,TOT" is
  // stored as 1.
  EXPECT_EQ(g.Channels[1].Element, 1);
  EXPECT_EQ(g.Channels[1].Mode, 1);
  EXPECT_EQ(g.Channels[0].Function, 0);
  EXPECT_EQ(g.Channels[0].Order, -1);
}

// Only "NONE" as the instrument writes it empties a channel; other
// spellings are item texts like any other.
TEST_F(AoutputTest, OnlyTheExactNoneEmptiesAChannel) {
  struct Case {
    const char* reply;
    int order;
  } const cases[] = {{"NONE", -1}, {"none", 0}, {"None", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    inst.Reply(":AOUT:NORM:CHAN1?", c.reply);
    // Function ends as 0 in all three cases, so Order alone tells an emptied channel (-1) from a
    // text taken as an item (0). The 7 is neither and shows that the query wrote the field.
    g.Channels[0].Order = 7;
    ASSERT_EQ(g.QueryChanel(eq, id, 1), 0);
    EXPECT_EQ(g.Channels[0].Function, 0);
    EXPECT_EQ(g.Channels[0].Order, c.order);
  }
}

TEST_F(AoutputTest, ChannelsAreOneToTwentyOrAll) {
  EXPECT_EQ(Thrown([&] { g.SetMode(eq, id, 21); }), "SetMode::Parameter Error");
  EXPECT_EQ(Thrown([&] { g.QueryChanel(eq, id, 21); }), "QueryChanel::Parameter Error");
  EXPECT_TRUE(Sent().empty());
  inst.ReplyToEveryCommand("FIX");
  // Channel 0 stands for all channels; the set and the query of channel 20 show that the loop
  // reaches the last one.
  EXPECT_EQ(g.SetMode(eq, id, 0), 0);
  EXPECT_EQ(inst.Count(":AOUT:NORM:MODE20 FIX"), 1);
  EXPECT_EQ(inst.Count(":AOUT:NORM:MODE20?"), 1);
}

TEST_F(AoutputTest, AnEmptyChannelIsSentAsNoneAndReadBack) {
  inst.Reply(":AOUT:NORM:CHAN4?", "NONE");
  g.Channels[3].Function = 0;
  EXPECT_EQ(g.SetChanel(eq, id, 4), 0);
  EXPECT_EQ(Sent(), (Commands{":AOUT:NORM:CHAN4 NONE", ":AOUT:NORM:CHAN4?"}));
  // A failed transfer is named "::Error", unlike the "::Parameter Error" of a channel out of
  // range.
  EXPECT_EQ(Thrown([&] { g.SetChanel(eq, -1, 4); }), "SetChanel::Error");
}

TEST_F(AoutputTest, SaveSendsWhatTheMaskSelects) {
  struct Case {
    int mask;
    Commands sets;
  } const cases[] = {
      {0x800, {":AOUT:NORM:IRT 1,2,3"}},
      {0x4, {":AOUT:NORM:CHAN2 NONE"}},
      {0x10, {":AOUT:NORM:MODE2 MAN"}},
      {0x40, {":AOUT:NORM:RATE2 1.000e+02,-5.000e+01"}},
      {-1, {":AOUT:NORM:IRT 1,2,3", ":AOUT:NORM:CHAN2 NONE", ":AOUT:NORM:MODE2 MAN",
            ":AOUT:NORM:RATE2 1.000e+02,-5.000e+01"}},
  };
  inst.Handle([](const std::string&) -> std::optional<std::string> { return std::nullopt; });
  // Bit 0x800 selects the time, 0x4 the item, 0x10 the mode and 0x40 the rate pair, maximum first.
  // A mask of -1 has all bits set and sends them in that order.
  for (const Case& c : cases) {
    inst.ClearLog();
    g.IrTime.wHour = 1, g.IrTime.wMinute = 2, g.IrTime.wSecond = 3;
    // Filled again on each pass, because the read-backs of the pass before were stored in the same
    // record.
    g.Channels[1] = {.Function = 0, .Element = -1, .Order = -1, .Mode = 1, .RateMax = 100.0, .RateMin = -50.0};
    inst.Reply(":AOUT:NORM:IRT?", "1,2,3");
    inst.Reply(":AOUT:NORM:CHAN2?", "NONE");
    inst.Reply(":AOUT:NORM:MODE2?", "MAN");
    inst.Reply(":AOUT:NORM:RATE2?", "1.000E+02,-5.000E+01");
    EXPECT_EQ(g.Save(eq, id, 2, c.mask), 0);
    Commands sets;
    // The log also holds the read-back queries; they end in a question mark and are left out here.
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    EXPECT_EQ(sets, c.sets) << c.mask;
  }
}

// A mode row that a file brought in and the instrument has no token for is
// skipped; the rest of the Save goes on and nothing is reported.
TEST_F(AoutputTest, AModeFromAFileWithoutPlaceIsSkipped) {
  // The rate query needs two numbers in its reply, which the "FIX" given to the other queries does
  // not have.
  inst.ReplyMatching(":AOUT:NORM:RATE\\d\\?", "0,0");
  inst.ReplyToEveryQuery("FIX");
  g.Channels[0].Mode = 5;
  // 0x10 selects the mode and 0x20 the rates. Row 5 is not sent, but the mode is still queried,
  // and the answer "FIX" replaces the 5 with 0.
  EXPECT_EQ(g.Save(eq, id, 1, 0x10 | 0x20), 0);
  EXPECT_EQ(inst.Count(":AOUT:NORM:MODE1?"), 1);
  EXPECT_EQ(g.Channels[0].Mode, 0);
  EXPECT_EQ(inst.Count(":AOUT:NORM:RATE1 0.000e+00,0.000e+00"), 1);
  EXPECT_EQ(Posts(), 0);
}

TEST_F(AoutputTest, FailuresOfSeveralCallsAreReportedOnce) {
  inst.ReplyToEveryCommand("0");
  inst.NoReplyTo(3);  // ":AOUT:NORM:MODE1?"
  // Load stops at the first query without an answer: the time, the item and the mode of channel 1
  // make three commands, and no rate is asked.
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(Sent().size(), 3u);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX9600::CAoutput::Load]")), 1);
  // The count starts anew here: the set of the time is command 1 and its query command 2.
  inst.NoReplyTo(2);  // the read-back of the set
  EXPECT_EQ(g.Save(eq, id, 1, 0x800), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX9600::CAoutput::Save]")), 1);
  // Each failed call has its own log line, yet the two together make a single report.
  EXPECT_EQ(Reports(), 1);
}

TEST_F(AoutputTest, TheFileGivesBackTheGroup) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("a.ini"));
  g.IrTime.wHour = 2;
  g.Channels[19] = {.Function = 3, .Element = 4, .Order = 0, .Mode = 1, .RateMax = 2.5, .RateMin = -1.0};
  g.EquipmentToFile(eq, file, QStringLiteral("EQAOUTPUT1"), nullptr);
  CEqQX9600 other;
  other.OptDAOutput = true;
  // The saved group has 0 here, so the last check shows that loading replaces a value already
  // present.
  other.Aoutput.Channels[0].Mode = 1;
  other.Aoutput.FileToEquipment(other, file, QStringLiteral("EQAOUTPUT1"));
  EXPECT_EQ(other.Aoutput.IrTime.wHour, 2);
  EXPECT_EQ(other.Aoutput.Channels[19].Function, 3);
  EXPECT_EQ(other.Aoutput.Channels[19].RateMin, -1.0);
  EXPECT_EQ(other.Aoutput.Channels[0].Mode, 0);
}

}  // namespace
