// The D/A output group, and with it the walkers every setting group uses:
// traffic, reply fallbacks, index checks, option gate, Save masks, the
// failure report, settings-file keys and setup-block fields.
#include <QFile>

#include "framework/Profile.h"
#include "instrument/UnreadValues.h"
#include "base/AppServices.h"
#include "GroupFixture.h"
#include "models/common/SetupBlock.h"
#include "support/TestEnv.h"

namespace {

using grouptest::Commands;
using Aoutput = CEqQX7300::CAoutput;
namespace ao = records::aoutput;

// The member g is a reference into eq, so a test may change the group through g and hand eq to a
// walker: both see the same record. The base class is built before g, so eq already exists when
// the reference is bound.
class AoutputTest : public grouptest::GroupTest {
 protected:
  // The base fixture runs first, since its setup could otherwise overwrite these values. Without
  // OptionDA the group's calls return 0 and send nothing, so the traffic tests need it on.
  // ElementCount of 3 makes index 3 the first one past the elements, which the setup-block test
  // uses as sum group A.
  void SetUp() override {
    GroupTest::SetUp();
    eq.OptionDA = 1;
    eq.ElementCount = 3;
  }
  Aoutput& g = eq.Aoutput;
};

TEST_F(AoutputTest, WithoutTheOptionNothingIsSentOrWritten) {
  eq.OptionDA = 0;
  g.Channels[0].Mode = 1;
  // A closed gate answers 0, the same as success, so a caller can't tell from the return value
  // that nothing was exchanged. The empty command list and the unchanged Mode are what show it.
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(g.Save(eq, id, 0, -1), 0);
  EXPECT_EQ(ao::QueryMode(eq, id, g, 1), 0);
  EXPECT_EQ(ao::SetRate(eq, id, g, 1), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(g.Channels[0].Mode, 1);

  const QString file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/a.ini");
  g.EquipmentToFile(eq, file, QStringLiteral("EQAOUTPUT1"), nullptr);
  EXPECT_FALSE(QFile::exists(file));
  g.FileToEquipment(eq, file, QStringLiteral("EQAOUTPUT1"));
  EXPECT_EQ(g.Channels[0].Mode, 1);
  // The six gated calls leave two such lines in all, so the gate does not log at each call it
  // stops.
  EXPECT_EQ(testlog::Count(QStringLiteral("Not /DA")), 2);
}

TEST_F(AoutputTest, LoadQueriesTimeThenChannelAfterChannel) {
  inst.Reply(":AOUT:NORM:IRT?", "1,30,15");
  // This exact reply has to win over the CHAN pattern below, which matches CHAN2 as well.
  // Otherwise channel 2 would read "NONE" like the other nineteen.
  inst.Reply(":AOUT:NORM:CHAN2?", "URMS,2,TOT");
  // The lower-case reply still has to give mode 1, so the token is compared without regard to
  // case.
  inst.Reply(":AOUT:NORM:MODE2?", "man");
  inst.Reply(":AOUT:NORM:RATE2?", "1.000E+02,-5.000E+01");
  inst.ReplyMatching(":AOUT:NORM:CHAN\\d+\\?", "NONE");
  inst.ReplyToEveryQuery("0");
  EXPECT_EQ(g.Load(eq, id), 0);

  const Commands sent = Sent();
  // One query for the time and three for each of the twenty channels: 1 + 20 * 3 = 61.
  ASSERT_EQ(sent.size(), 61u);
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + 5),
            (Commands{":AOUT:NORM:IRT?", ":AOUT:NORM:CHAN1?", ":AOUT:NORM:MODE1?", ":AOUT:NORM:RATE1?",
                      ":AOUT:NORM:CHAN2?"}));
  EXPECT_EQ(sent.back(), ":AOUT:NORM:RATE20?");
  EXPECT_EQ(g.IrTime.wHour, 1);
  EXPECT_EQ(g.IrTime.wMinute, 30);
  EXPECT_EQ(g.IrTime.wSecond, 15);
  const models::ItemCode urms2 = eq.ParseItemToken(QStringLiteral("URMS,2,TOT"), 4, false);
  // A token that was not recognised would make the next check worthless: with a function of -1 the
  // expected value would be 0, which is also what a channel without an item holds.
  ASSERT_GE(urms2.function, 0);
  // The record keeps the function one above the parsed code, because 0 is taken by "no item". The
  // element goes the other way: the 2 in the reply is stored as index 1.
  EXPECT_EQ(g.Channels[1].Function, urms2.function + 1);
  EXPECT_EQ(g.Channels[1].Element, 1);
  EXPECT_EQ(g.Channels[1].Order, urms2.order);
  EXPECT_EQ(g.Channels[1].Mode, 1);
  EXPECT_EQ(g.Channels[1].RateMax, 100.0);
  EXPECT_EQ(g.Channels[1].RateMin, -50.0);
  // "NONE" is no item; an empty reply is mode 0 and rates 0.
  EXPECT_EQ(g.Channels[0].Function, 0);
  EXPECT_EQ(g.Channels[0].Element, -1);
  EXPECT_EQ(g.Channels[0].Order, -1);
  EXPECT_EQ(g.Channels[0].RateMax, 0.0);
  EXPECT_EQ(testlog::Count(QStringLiteral("Exception")), 0);
}

// A query can end in two ways besides success. Too few numbers return 1, keep the old values and
// mark them unread; a reply that can't be a value at all throws and leaves the old value in place.
// The old values here differ from the replies, so a partial store would show.
TEST_F(AoutputTest, UnexpectedRepliesTakeTheirFallbacks) {
  g.IrTime.wHour = 1, g.IrTime.wMinute = 30, g.IrTime.wSecond = 59;
  // Short of its seconds: no time, but a reply the load goes on past. The
  // time stays whole and unread, so nothing sends it.
  inst.Reply(":AOUT:NORM:IRT?", "2,5");
  int answer = 0;
  EXPECT_TRUE(Thrown([&] { answer = ao::QueryIRTime(eq, id, g); }).empty());
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(g.IrTime.wHour, 1);
  EXPECT_EQ(g.IrTime.wMinute, 30);
  EXPECT_EQ(g.IrTime.wSecond, 59);
  // The three fields still read 1, 30 and 59, so only the mark tells that they no longer reflect
  // the instrument. Code that sends the time has to ask the mark, not the fields.
  EXPECT_TRUE(g.IrTimeMark.Unread());
  inst.ClearLog();
  // The set reports 0 although it held the time back, so a return of 0 does not prove that the
  // command went out.
  EXPECT_EQ(ao::SetIRTime(eq, id, g), 0);
  EXPECT_EQ(inst.Count(":AOUT:NORM:IRT 1,30,59"), 0) << "an unread time was sent";
  // A time beyond a time's limits is no reply to go on past: it fails.
  inst.Reply(":AOUT:NORM:IRT?", "2,5,60");
  EXPECT_FALSE(Thrown([&] { ao::QueryIRTime(eq, id, g); }).empty());
  EXPECT_EQ(g.IrTime.wSecond, 59);

  g.Channels[2].Mode = 1;
  inst.Reply(":AOUT:NORM:MODE3?", "MANUAL");  // not a token of the list: garbled
  EXPECT_FALSE(Thrown([&] { ao::QueryMode(eq, id, g, 3); }).empty());
  EXPECT_EQ(g.Channels[2].Mode, 1);

  g.Channels[2].RateMax = 6.0;
  g.Channels[2].RateMin = 7.0;
  inst.Reply(":AOUT:NORM:RATE3?", "5.5");  // one number: neither is stored
  EXPECT_EQ(ao::QueryRate(eq, id, g, 3), 1);
  EXPECT_EQ(g.Channels[2].RateMax, 6.0);
  EXPECT_EQ(g.Channels[2].RateMin, 7.0);
  // The rates carry the unread state in the values themselves and yet still compare equal to 6.0
  // and 7.0. The time uses a separate IrTimeMark instead, so the two must be tested in different
  // ways.
  EXPECT_TRUE(unread::Is(g.Channels[2].RateMax) && unread::Is(g.Channels[2].RateMin));
}

// The tested indexes lie just outside 0 to 20. Zero is missing from the table on purpose of the
// interface: it is a legal argument and means all channels.
TEST_F(AoutputTest, ChannelOutsideOneToTwentyThrowsBeforeSending) {
  struct Case {
    // The query and set functions share one signature, which lets a table drive them. The int
    // after the equipment is the device id, the last one the channel.
    int (*op)(CEquipment&, int, records::AoutputRecord&, int);
    int channel;
    const char* text;
  };
  const Case cases[] = {{ao::QueryMode, 21, "QueryMode::Parameter Error"},
                        {ao::SetMode, 21, "SetMode::Parameter Error"},
                        {ao::QueryChanel, -1, "QueryChanel::Parameter Error"},
                        {ao::SetRate, -1, "SetRate::Parameter Error"}};
  for (const Case& c : cases) {
    try {
      c.op(eq, id, g, c.channel);
      ADD_FAILURE() << c.text;
    } catch (const CQxException& e) {
      // The message starts with the name of the refusing function, so a wrong prefix would point a
      // log reader at the wrong command.
      EXPECT_EQ(e.message, QString::fromLatin1(c.text));
    }
  }
  EXPECT_TRUE(Sent().empty());
}

// Each set is followed at once by the query for the same field. The rates go out upper limit
// first, with three decimals and an exponent, so 100.0 becomes 1.000e+02; Function 0 becomes NONE
// and Mode 1 becomes MAN.
TEST_F(AoutputTest, SetSendsTheFieldsThenReadsBack) {
  inst.ReplyToEveryQuery("0");
  g.Channels[2].RateMax = 100.0;
  g.Channels[2].RateMin = -0.5;
  g.Channels[3].Function = 0;
  g.Channels[4].Mode = 1;
  // An hour of five digits shows that the time is sent as plain numbers, neither padded nor cut to
  // two digits.
  g.IrTime.wHour = 10000;
  g.IrTime.wSecond = 0;
  ao::SetRate(eq, id, g, 3);
  ao::SetChanel(eq, id, g, 4);
  ao::SetMode(eq, id, g, 5);
  ao::SetIRTime(eq, id, g);
  EXPECT_EQ(Sent(), (Commands{":AOUT:NORM:RATE3 1.000e+02,-5.000e-01", ":AOUT:NORM:RATE3?",
                              ":AOUT:NORM:CHAN4 NONE", ":AOUT:NORM:CHAN4?", ":AOUT:NORM:MODE5 MAN",
                              ":AOUT:NORM:MODE5?", ":AOUT:NORM:IRT 10000,0,0", ":AOUT:NORM:IRT?"}));
}

TEST_F(AoutputTest, ChannelZeroSendsAllThenReadsAllBack) {
  inst.ReplyToEveryQuery("0");
  ao::SetMode(eq, id, g, 0);
  const Commands sent = Sent();
  // Twenty sets come first and twenty queries after them, so index 19 is the last set and index 20
  // the first query. A single channel instead alternates set and query.
  ASSERT_EQ(sent.size(), 40u);
  EXPECT_EQ(sent[0], ":AOUT:NORM:MODE1 FIX");
  EXPECT_EQ(sent[19], ":AOUT:NORM:MODE20 FIX");
  EXPECT_EQ(sent[20], ":AOUT:NORM:MODE1?");
  EXPECT_EQ(sent[39], ":AOUT:NORM:MODE20?");
}

// The bits 0x2, 0x4 and 0x8 select the item, 0x10 the mode, 0x40 the rates and 0x800 the time,
// while 0x1 selects nothing. The index 2 names the channel; the time belongs to none and goes out
// whatever the index. The case -1 also fixes the order: time, item, mode, rates.
TEST_F(AoutputTest, SaveCallsTheSetsItsMaskSelects) {
  struct Case {
    int mask;
    Commands sets;
  };
  const Case cases[] = {
      {0, {}},
      {0x800, {":AOUT:NORM:IRT 0,0,0"}},
      {0x4, {":AOUT:NORM:CHAN2 NONE"}},
      {0x2 | 0x8, {":AOUT:NORM:CHAN2 NONE"}},  // one command for the three item bits
      {0x10, {":AOUT:NORM:MODE2 FIX"}},
      {0x40, {":AOUT:NORM:RATE2 0.000e+00,0.000e+00"}},
      {0x1, {}},
      {-1,
       {":AOUT:NORM:IRT 0,0,0", ":AOUT:NORM:CHAN2 NONE", ":AOUT:NORM:MODE2 FIX",
        ":AOUT:NORM:RATE2 0.000e+00,0.000e+00"}},
  };
  // A single number would store neither rate and mark both unread, so the general "0" below is not
  // enough for this query.
  inst.Reply(":AOUT:NORM:RATE2?", "0,0");  // read back whole
  inst.ReplyToEveryQuery("0");
  for (const Case& c : cases) {
    inst.ClearLog();
    EXPECT_EQ(g.Save(eq, id, 2, c.mask), 0);
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    EXPECT_EQ(sets, c.sets) << c.mask;
  }
}

TEST_F(AoutputTest, LoadStopsAtAFailureWithOneLogLineAndOnePost) {
  inst.ReplyToEveryCommand("0");
  // The load sends the time query, then CHAN1?, then MODE1?, so the third command is the first
  // mode query. Three commands sent in all prove that the load went no further.
  inst.NoReplyTo(3);  // ":AOUT:NORM:MODE1?"
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(Sent().size(), 3u);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryMode::Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CAoutput")), 1);
  EXPECT_EQ(Reports(), 1);

  // A second failure before the main window handled the first: no new post.
  inst.NoReplyTo(2);  // the read-back of the set
  // Bit 0x10 sends the mode of channel 1 and then reads it back. The count for the missing reply
  // starts anew with NoReplyTo, so 2 means this read-back, and the failure is logged under
  // QueryMode rather than SetMode.
  EXPECT_EQ(g.Save(eq, id, 1, 0x10), 1);
  EXPECT_EQ(Reports(), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryMode::Error")), 2);
}

TEST_F(AoutputTest, GuardPostsACommunicationFailureOncePerBurst) {
  const auto fail = [] { throw CQxException(QStringLiteral("X::Error")); };
  EXPECT_EQ(groups::Guard("CEqQX7300::CX", "Load", groups::Post::Yes, fail), 1);
  EXPECT_EQ(groups::Guard("CEqQX7300::CX", "Save", groups::Post::Yes, fail), 1);
  EXPECT_EQ(Posts(), 1);
  // Without this reset the two calls below would post nothing merely because the flag was still
  // set, and the check on Posts() would prove nothing about Post::No or the foreign exception.
  AppState::Get().CommFailureReported = false;  // the main window handled it
  EXPECT_EQ(groups::Guard("CEqQX7300::CX", "Save", groups::Post::No, fail), 1);
  EXPECT_EQ(groups::Guard("CEqQX7300::CX", "Save", groups::Post::Yes, [] { throw 1; }), 1);
  EXPECT_EQ(Posts(), 1);  // neither a group that never posts nor a foreign exception
  EXPECT_EQ(groups::Guard("CEqQX7300::CX", "Load", groups::Post::Yes, [] {}), 0);
  // Three of the calls threw the exception with this text and each was logged, even where no post
  // was allowed or due. The thrown int carries no such text.
  EXPECT_EQ(testlog::Count(QStringLiteral("X::Error")), 3);
}

TEST_F(AoutputTest, AModeWithoutATokenIsSkippedBySaveAndRefusedBySet) {
  inst.Reply(":AOUT:NORM:MODE2?", "MAN");
  inst.ReplyToEveryQuery("0");
  // Mode 5 has no token to send. The save logs the refusal, skips the set, still queries the
  // channel and returns 0, so one bad value from a file does not keep the rest from being saved.
  g.Channels[1].Mode = 5;  // as a settings file may hold it
  EXPECT_EQ(g.Save(eq, id, 2, -1), 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // space after the 2 keeps the query MODE2? and the commands for MODE20 out of it.
  for (const std::string& s : Sent()) EXPECT_NE(s.rfind(":AOUT:NORM:MODE2 ", 0), 0u) << s;
  EXPECT_EQ(g.Channels[1].Mode, 1);  // read back from the instrument
  EXPECT_EQ(Posts(), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetMode::Parameter Error")), 1);

  inst.ClearLog();
  g.Channels[1].Mode = -1;
  try {
    ao::SetMode(eq, id, g, 2);
    ADD_FAILURE();
  } catch (const CQxException& e) {
    EXPECT_EQ(e.message, QStringLiteral("SetMode::Parameter Error"));
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(AoutputTest, SettingsFileKeysRoundTrip) {
  g.IrTime.wHour = 12;
  g.IrTime.wMinute = 34;
  g.IrTime.wSecond = 56;
  // The values are function, element, order, mode, upper rate and lower rate.
  g.Channels[0] = {5, 1, 0, 1, 100.0, -2.5};
  g.Channels[19] = {0, -1, -1, 0, 0.125, 0.0};
  const QString file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/a.ini");
  g.EquipmentToFile(eq, file, QStringLiteral("EQAOUTPUT2"), nullptr);
  const QString s = QStringLiteral("EQAOUTPUT2");
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("IrTimeMinute"), QString(), file), QStringLiteral("34"));
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("ChannelFunction0"), QString(), file), QStringLiteral("5"));
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("RateMin0"), QString(), file),
            QStringLiteral("-2.500000"));
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("ChannelElement19"), QString(), file),
            QStringLiteral("-1"));
  // Keys count the channels from 0, so channel 20 is stored under 19 and a key with 20 must not
  // exist.
  EXPECT_TRUE(fw::GetPrivateProfileString(s, QStringLiteral("Mode20"), QString(), file).isEmpty());

  CEqQX7300 other;
  other.OptionDA = 1;
  other.Aoutput.Channels[7].Mode = 1;  // refilled: absent keys read as 0
  other.Aoutput.FileToEquipment(other, file, s);
  const auto& o = other.Aoutput;
  EXPECT_EQ(o.IrTime.wHour, 12);
  EXPECT_EQ(o.IrTime.wSecond, 56);
  EXPECT_EQ(o.Channels[0].Function, 5);
  EXPECT_EQ(o.Channels[0].RateMin, -2.5);
  EXPECT_EQ(o.Channels[19].Order, -1);
  EXPECT_EQ(o.Channels[19].RateMax, 0.125);
  EXPECT_EQ(o.Channels[7].Mode, 0);
  EXPECT_TRUE(Sent().empty());
}

// Channel records in the block are 32 bytes apart from 0x8DE8 on, with item code, element, order
// and mode as the first four 16-bit words. The block numbers elements and orders differently from
// the record: element 3 is written as 6 and order 0 of P as -1, and loading has to undo both.
TEST_F(AoutputTest, SetupBlockFieldsAndTheirInverse) {
  const models::ItemCode p = eq.ParseItemToken(QStringLiteral("P,SIGMA"), 4, false);
  ASSERT_GE(p.function, 0);
  g.IrTime.wHour = 3;
  g.Channels[0] = {p.function + 1, 3, 0, 1, 1.5, -0.1};  // P of sum group A on three elements
  g.Channels[1] = {0, -1, -1, 0, 0.0, 0.0};             // no item
  // The filler 0xAA makes bytes that the save leaves alone recognisable.
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0xAA);
  g.SaveSetup(eq, id, block);
  const groups::BlockReader io(block);
  EXPECT_EQ(io.Word32(0x9074), 3u);
  EXPECT_GT(io.Word16(0x8DE8), 0);
  EXPECT_EQ(io.Word16(0x8DEA), 6);  // sum group A is element 6 in the block
  EXPECT_EQ(io.Word16(0x8DEC), -1);
  EXPECT_EQ(io.Word16(0x8DEE), 1);
  EXPECT_EQ(io.Word16(0x8DE8 + 32), 0);  // no item: the empty name's code 0, element -1
  EXPECT_EQ(io.Word16(0x8DEA + 32), -1);
  EXPECT_EQ(io.Word16(0x8DEC + 32), -1);
  EXPECT_EQ(block[0x8DE8 + 12], 0xAA);  // the channel record's other bytes stay

  CEqQX7300 other;
  // The element count must match that of the saving side, because the 6 in the block is turned
  // back into the index just past the elements, here 3.
  other.ElementCount = 3;
  other.Aoutput.LoadSetup(other, 0, block);
  const auto& c0 = other.Aoutput.Channels[0];
  EXPECT_EQ(c0.Function, p.function + 1);
  EXPECT_EQ(c0.Element, 3);
  EXPECT_EQ(c0.Order, 0);
  EXPECT_EQ(c0.RateMax, 1.5);
  // The rates are held as 32-bit floats. 1.5 survives exactly, but -0.1 returns as the nearest
  // float widened to double, so comparing with -0.1 itself would fail.
  EXPECT_EQ(c0.RateMin, static_cast<double>(-0.1f));
  EXPECT_EQ(other.Aoutput.Channels[1].Function, 0);
  EXPECT_EQ(other.Aoutput.Channels[1].Element, -1);
  EXPECT_EQ(other.Aoutput.IrTime.wHour, 3);
  EXPECT_FALSE(other.GetLoadFlag());

  // Two records of 32 bytes on lies channel 3. Its unknown code must leave the channel without an
  // item and raise the load flag, which the clean load above left down.
  groups::BlockWriter(block).I16(0x8DE8 + 64, 9999);  // a code beyond the table
  other.Aoutput.LoadSetup(other, 0, block);
  EXPECT_EQ(other.Aoutput.Channels[2].Function, 0);
  EXPECT_TRUE(other.GetLoadFlag());
}

}  // namespace
