// The QX410 harmonics, D/A output, utility, display, scaling and
// communication groups, the network drive and the whole Load.
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include "GroupFixture.h"
#include "framework/Profile.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/qx410/GroupFrame.h"
#include "support/TestLog.h"

namespace {

using qx410test::Commands;

// Gives the tests a QX422 with the G5 option and four D/A channels. Both are set after the base
// SetUp, on the model object itself, because the groups go by these fields: without OptionG5 the
// harmonics Load asks nothing, and channel 0 fans out to the four channels counted here.
class Qx422 : public qx410test::GroupTestOf<CEqQX422> {
 protected:
  void SetUp() override {
    GroupTestOf::SetUp();
    eq.OptionG5 = true;
    eq.DAChannelCount = 4;
  }
};
// Adds no options to the model. A test that needs an interface option sets OptionText itself
// before it calls the group.
class Qx423 : public qx410test::GroupTestOf<CEqQX423> {};

TEST_F(Qx422, HarmonicsOrderAndPllSource) {
  // The second number of the reply is the highest order, and the record holds it less one: 50 is
  // kept as 49.
  inst.Reply(":HARM:ORD?", "1,50");
  eq.Harmonics.QueryOrder(eq, id);
  EXPECT_EQ(eq.Harmonics.Order, 49);
  // A reply short of the highest order names none: the load goes on, the
  // record keeps 49 and marks it unread.
  inst.Reply(":HARM:ORD?", "7");
  EXPECT_EQ(Thrown([&] { eq.Harmonics.QueryOrder(eq, id); }), "");
  EXPECT_EQ(eq.Harmonics.Order, 49);
  EXPECT_TRUE(eq.Harmonics.OrderMark.Unread());
  // A complete reply clears the mark again. The order is 49 before and after, so the mark alone
  // tells a value that was read from one that was merely kept.
  inst.Reply(":HARM:ORD?", "1,50");
  eq.Harmonics.QueryOrder(eq, id);
  EXPECT_FALSE(eq.Harmonics.OrderMark.Unread());
  inst.Reply(":HARM:PLLS?", "I3");
  eq.Harmonics.QueryPllSource(eq, id);
  EXPECT_EQ(eq.Harmonics.PllSource, 3);
  // Elements are counted from zero in the record, so the 3 of "I3" is kept as 2.
  EXPECT_EQ(eq.Harmonics.PllElement, 2);
  // A missing option is no failure: Load answers 0 and sends no query.
  eq.OptionG5 = false;
  inst.ClearLog();
  EXPECT_EQ(eq.Harmonics.Load(eq, id), 0);
  EXPECT_TRUE(Sent().empty());
}

// A reply that names no entry of its list (a word of no list, a number
// beyond it) fails the query, and the record keeps what it held: it is no
// first entry to be kept, saved or sent back.
TEST_F(Qx422, AReplyThatNamesNoEntryFailsAndTheRecordKeepsItsValue) {
  // Each row pairs a query with the record field it fills. The field is reached through a
  // reference, so that the loop can both set and check it. The held values are all other than 0,
  // so a query that fell back to the first entry of its list would show.
  const struct {
    const char* query;
    std::function<void()> ask;
    std::function<int&()> field;
    int held;
  } cases[] = {
      {":INTEG:MODE?", [&] { eq.Integrate.QueryIntegMode(eq, id); }, [&]() -> int& { return eq.Integrate.Mode; }, 1},
      {":INTEG:STAT?", [&] { eq.Integrate.QueryIntegState(eq, id); }, [&]() -> int& { return eq.Integrate.State; },
       2},
      {":INP:CURR:TERM?", [&] { eq.Range.QueryTerminal(eq, id); },
       [&]() -> int& { return eq.Range.CurrentExternal; }, 1},
      {":AOUT:NORM:MODE1?", [&] { eq.DAOutput.QueryMode(eq, id, 1); },
       [&]() -> int& { return eq.DAOutput.Channels[0].mode; }, 2},
      {":HARM:PLLS?", [&] { eq.Harmonics.QueryPllSource(eq, id); }, [&]() -> int& { return eq.Harmonics.PllSource; },
       3},
      {":HARM:THD?", [&] { eq.Harmonics.QueryThd(eq, id); }, [&]() -> int& { return eq.Harmonics.Thd; }, 1},
      {":HARM:ORD?", [&] { eq.Harmonics.QueryOrder(eq, id); }, [&]() -> int& { return eq.Harmonics.Order; }, 49},
  };
  for (const auto& c : cases) {
    for (const char* reply : {"QZXW", "99999", "-1", "NAN", ""}) {
      SCOPED_TRACE(std::string(c.query) + " " + reply);
      inst.Reply(c.query, reply);
      // Set anew for each reply, so that a value damaged by one reply cannot pass or fail the
      // next.
      c.field() = c.held;
      // Thrown gives the text of the error, empty when nothing was thrown. The wording is left
      // open here because it differs between the groups.
      EXPECT_NE(Thrown(c.ask), "");
      EXPECT_EQ(c.field(), c.held);
    }
  }
}

TEST_F(Qx422, DAChannelsFanOutAndPresetsRereadThem) {
  // Channels are numbered from 1, and this model has four. Number 5 is refused before a query goes
  // out: the log is not cleared here, and the check of Sent() below finds the four channel queries
  // alone.
  EXPECT_EQ(Thrown([&] { eq.DAOutput.QueryChanel(eq, id, 5); }), "QueryChanel::Parameter Error");
  inst.Reply(":AOUT:NORM:CHAN1?", "NONE");
  inst.Reply(":AOUT:NORM:CHAN2?", "P,SIGMA");
  inst.Reply(":AOUT:NORM:CHAN3?", "MATH");
  inst.Reply(":AOUT:NORM:CHAN4?", "FU,3");
  // Channel 0 stands for all channels, asked in rising order.
  eq.DAOutput.QueryChanel(eq, id, 0);
  EXPECT_EQ(Sent(), (Commands{":AOUT:NORM:CHAN1?", ":AOUT:NORM:CHAN2?", ":AOUT:NORM:CHAN3?", ":AOUT:NORM:CHAN4?"}));
  const auto& ch = eq.DAOutput.Channels;
  EXPECT_EQ(ch[0].function, 0);
  // NONE is kept with element -1, while MATH, which has no element either, is kept with 0.
  // Numbered elements count from zero and SIGMA follows them as 3.
  EXPECT_EQ(ch[0].element, -1);
  EXPECT_EQ(ch[1].function, 3);
  EXPECT_EQ(ch[1].element, 3);
  EXPECT_EQ(ch[2].function, 16);
  EXPECT_EQ(ch[2].element, 0);
  // The text is rebuilt from the function and element rows. MATH comes back without an element
  // although its record holds 0 there.
  EXPECT_EQ(qx410::CDAOutput::ItemText(ch[2]), QString("MATH"));
  EXPECT_EQ(qx410::CDAOutput::ItemText(ch[1]), QString("P,SIGMA"));
  inst.ClearLog();
  eq.DAOutput.Preset = 1;
  // A preset changes the items of the channels inside the instrument, so all of them are read
  // again. Without that the record would still hold the items from before the preset.
  eq.DAOutput.SetPreset(eq, id);
  EXPECT_EQ(Sent(), (Commands{":AOUT:PRES INTEG", ":AOUT:NORM:CHAN1?", ":AOUT:NORM:CHAN2?", ":AOUT:NORM:CHAN3?",
                              ":AOUT:NORM:CHAN4?"}));
  inst.ClearLog();
  // The mode is answered in lower case, and the set of MAN below still counts as accepted.
  inst.ReplyMatching(":AOUT:NORM:MODE[0-9]\\?", "man");
  eq.DAOutput.Preset = 2;
  eq.DAOutput.Channels[1].mode = 1;
  // The mask 0x10 picks the mode of channel 2 alone. Preset was changed too, but no preset command
  // may go out with it.
  EXPECT_EQ(eq.DAOutput.Save(eq, id, 2, 0x10), 0);
  EXPECT_EQ(Sent(), (Commands{":AOUT:NORM:MODE2 MAN", ":AOUT:NORM:MODE2?"}));
  eq.DAOutput.Channels[0].function = 19;
  EXPECT_EQ(Thrown([&] { eq.DAOutput.SetChanel(eq, id, 1); }), "SetChanel Index Error");
}

TEST_F(Qx422, AFreshDAOutputGroupWritesZeroedChannelsToTheFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("da.ini"));
  CEqQX422 fresh;
  fresh.DAChannelCount = 4;
  fresh.DAOutput.EquipmentToFile(fresh, file, QStringLiteral("EQAOUTPUT1"), nullptr);
  // Slot 11 lies beyond the four channels of the model and is still written: the section covers
  // the slots of the record, not just the channels in use. The default "absent" tells a key that
  // is missing from one that holds 0.
  for (int slot : {0, 11}) {
    const QString key = QStringLiteral("ChannelElement%1").arg(slot);
    EXPECT_EQ(fw::GetPrivateProfileString(QStringLiteral("EQAOUTPUT1"), key, QStringLiteral("absent"), file),
              QStringLiteral("0"))
        << slot;
  }
}

// The instrument refuses an item it cannot output (an element it lacks):
// the channel then reads back its old item, and the set is a failure.
TEST_F(Qx422, DAItemReadBackDecidesTheResult) {
  struct Case {
    const char* name;
    int channel;
    const char* reply1;  // channel 1 read back
    const char* reply2;  // channel 2 read back
    int result;
  };
  // The third row accepts the short word SIGM for the SIGMA that was set. In the last row channel
  // 1 takes its item and channel 2 does not, and one refusal is enough to make the whole set a
  // failure.
  const Case cases[] = {
      {"accepted", 1, "P,3", "NONE", 0},
      {"refused", 1, "NONE", "NONE", 1},
      {"accepted as SIGM", 2, "P,3", "P,SIGM", 0},
      {"all channels, one refused", 0, "P,3", "NONE", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inst.ClearLog();
    inst.Reply(":AOUT:NORM:CHAN1?", c.reply1);
    inst.Reply(":AOUT:NORM:CHAN2?", c.reply2);
    inst.ReplyMatching(":AOUT:NORM:CHAN[34]\\?", "NONE");
    // Each case starts from the same items, since a refused set overwrites the record with what
    // was read back. Channels 3 and 4 stay at function 0, which is NONE, and so agree with their
    // replies.
    eq.DAOutput.Channels = {};
    eq.DAOutput.Channels[0].function = 3, eq.DAOutput.Channels[0].element = 2;  // P,3
    eq.DAOutput.Channels[1].function = 3, eq.DAOutput.Channels[1].element = 3;  // P,SIGMA
    DAOutputGroup r;
    // The mask 0x20 picks the channel's item, as 0x10 picks its mode. Element 2 is the
    // instrument's element 3, and element 3 is SIGMA.
    r.Mask = 0x20;
    r.Channel = c.channel == 0 ? 1 : c.channel;
    r.Function = 3;
    r.Element = c.channel == 2 ? 3 : 2;
    // The set of all channels goes straight to the group, and Guard turns its error into a result
    // code, so that both ways can be compared with 0 and 1. The record r is not used in that case.
    const int result = c.channel == 0 ? (qx410::Guard("t", "t", [&] { eq.DAOutput.SetChanel(eq, id, 0); }))
                                      : eq.SetDAOutput(&r);
    EXPECT_EQ(result, c.result);
    // What the channel holds afterwards is the instrument's item.
    EXPECT_EQ(qx410::CDAOutput::ItemText(eq.DAOutput.Channels[0]).toStdString(), c.reply1);
  }
  // Two of the cases are refused, and each has to leave its error in the log.
  EXPECT_GE(testlog::Count(QStringLiteral("Setting Error")), 2);
}

TEST_F(Qx422, CrestFactorA6IsReadAndSentBackWithTheRangesReread) {
  // "A6" carries two settings: the crest factor 6 and the expand mode. Both must be kept, or the
  // set below would send a plain 6.
  inst.Reply(":INP:CFAC?", "A6");
  eq.Utility.QueryCrestFactor(eq, id);
  EXPECT_EQ(eq.GetCrestFactor(), 6);
  EXPECT_TRUE(eq.Utility.ExpandMode);
  inst.ClearLog();
  inst.Reply(":INP:VOLT:CONF?", "ALL");
  inst.Reply(":INP:CURR:CONF?", "ALL");
  inst.Reply(":INP:VOLT:POJ?", "OFF");
  inst.Reply(":INP:CURR:POJ?", "OFF");
  inst.ReplyMatching(":INP:(VOLT|CURR):AUTO\\?", "1");
  inst.Reply(":INP:VOLT:RANG?", "300.0E+00");
  inst.Reply(":INP:CURR:RANG?", "10.0E+00");
  // The ranges depend on the crest factor, so after the set and its read back both ranges are
  // asked again, with their auto, CONF and POJ settings.
  eq.Utility.SetCrestFactor(eq, id);
  EXPECT_EQ(Sent(), (Commands{":INP:CFAC A6", ":INP:CFAC?", ":INP:VOLT:RANG?", ":INP:VOLT:AUTO?", ":INP:CURR:RANG?",
                              ":INP:CURR:AUTO?", ":INP:VOLT:CONF?", ":INP:VOLT:POJ?", ":INP:CURR:CONF?",
                              ":INP:CURR:POJ?"}));
  // The range fields hold rows of the range table, not volts or amperes: 300 V is row 12 and 10 A
  // is row 34.
  EXPECT_EQ(eq.Range.VoltageRange, 12);
  EXPECT_EQ(eq.Range.CurrentRange, 34);
}

TEST_F(Qx423, DisplayAreasReadTheirOwnLists) {
  // Areas count from zero, so area 1 asks ITEM2. The function is a row of that area's own list: P
  // is 2 here, while the D/A list has it at 3. A row number must therefore not be carried from one
  // list to another.
  const struct {
    int area;
    const char* reply;
    int function, element;
  } cases[] = {{1, "PHI,3", 4, 2}, {1, "P,SIGMA", 2, 3}, {0, "TIME", 5, 0}, {2, "LAMB,1", 0, 0}};
  for (const auto& c : cases) {
    inst.Reply(":DISP:NORM:ITEM" + std::to_string(c.area + 1) + "?", c.reply);
    eq.Display.QueryDisplayItem(eq, id, c.area);
    EXPECT_EQ(eq.Display.Norm[std::size_t(c.area)].function, c.function) << c.reply;
    EXPECT_EQ(eq.Display.Norm[std::size_t(c.area)].element, c.element) << c.reply;
  }
  inst.ClearLog();
  inst.ReplyMatching(":DISP:NORM:ITEM[1-4]\\?", "U,1");
  inst.Reply(":SYST:RES?", "4");
  EXPECT_EQ(eq.Display.Load(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":DISP:NORM:ITEM1?", ":DISP:NORM:ITEM2?", ":DISP:NORM:ITEM3?", ":DISP:NORM:ITEM4?",
                              ":SYST:RES?"}));
  // The resolution is kept as a row, not as a number of digits: the reply 4 becomes 1.
  EXPECT_EQ(eq.Display.Resolution, 1);
  // The rows run from 0 to 7, so 8 is the first one refused.
  eq.Display.Norm[3].function = 8;  // area d has eight functions
  EXPECT_EQ(Thrown([&] { eq.Display.SetDisplayItem(eq, id, 3); }), "SetDisplayItem Index Error");
}

TEST_F(Qx422, ScalingReadsOnlyTheElementsOfTheModel) {
  inst.Reply(":INP:SCAL:STAT?", "1");
  inst.ReplyMatching(":INP:SCAL:(VT|CT|SFAC):ELEM[0-9]\\?", "2.5");
  EXPECT_EQ(eq.Scaling.Load(eq, id), 0);
  const Commands sent = Sent();
  // The QX422 has elements 1 and 3 and no second one, so element 2 must not be asked.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(":INP:SCAL:VT:ELEM2?")), 0);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(":INP:SCAL:VT:ELEM3?")), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(":INP:CURR:SRAT:ELEM1?")), 0);
  // The slot follows the element's number, not its place among those fitted: element 3 is kept in
  // slot 2, and slot 1 stays unused.
  EXPECT_DOUBLE_EQ(eq.Scaling.Values[2][0], 2.5);
}

// A number in a reply that no field can hold fails the query with its own
// error text; nothing is computed from it.
TEST_F(Qx422, ANumberNoFieldHoldsFailsTheQuery) {
  eq.OptionText = QStringLiteral("C1");
  // -2147483648 is the lowest 32-bit integer. Taking one from it to get a row counted from zero
  // would overflow, which C++ leaves undefined, so it has to be refused before the subtraction.
  // The -5 and 10000 do fit an integer but lie outside what their fields accept.
  const struct {
    const char* query;
    const char* reply;
    std::function<void()> ask;
    const char* error;
  } cases[] = {
      {":DISP:NORM:ITEM1?", "U,-2147483648", [&] { eq.Display.QueryDisplayItem(eq, id, 0); },
       ":DISP:NORM:ITEM1? Error"},
      {":HARM:DISP:ORD?", "-2147483648",
       [&] {
         eq.Display.MeasureMode = 1;
         eq.Display.QueryHarmDisplayOrder(eq, id, 0);
       },
       ":HARM:DISP:ORD? Error"},
      {":NUM:NORM:ITEM1?", "U,-2147483648", [&] { eq.Numeric.QueryNormItem(eq, id, 1); }, ":NUM:NORM:ITEM1? Error"},
      {":NUM:LIST:ITEM1?", "U,-2147483648", [&] { eq.Numeric.QueryListItem(eq, id, 1); }, ":NUM:LIST:ITEM1? Error"},
      {":NUM:LIST:ITEM2?", "U,1,-5", [&] { eq.Numeric.QueryListItem(eq, id, 2); }, ":NUM:LIST:ITEM2? Error"},
      {":NUM:NORM:ITEM2?", "U,1,10000", [&] { eq.Numeric.QueryNormItem(eq, id, 2); }, ":NUM:NORM:ITEM2? Error"},
      {":AOUT:NORM:CHAN1?", "P,-2147483648", [&] { eq.DAOutput.QueryChanel(eq, id, 1); }, "QueryChanel::Error"},
      // A function no row names is no function 1.
      {":AOUT:NORM:CHAN2?", "QQQ,1", [&] { eq.DAOutput.QueryChanel(eq, id, 2); }, "QueryChanel::Error"},
      {":AOUT:NORM:CHAN3?", "", [&] { eq.DAOutput.QueryChanel(eq, id, 3); }, "QueryChanel::Error"},
      {":SYST:COMM:GPIB:ADDR?", "-2147483648", [&] { eq.Communication.QueryGpibAddress(eq, id); },
       ":SYST:COMM:GPIB:ADDR? Error"},
      {":HARM:PLLS?", "U-2147483648", [&] { eq.Harmonics.QueryPllSource(eq, id); }, ":HARM:PLLS? Error"},
      {":HARM:ORD?", "1,-2147483648", [&] { eq.Harmonics.QueryOrder(eq, id); }, ":HARM:ORD? Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    inst.Reply(c.query, c.reply);
    // The exact text matters: it names the query that failed. The D/A items answer
    // "QueryChanel::Error", apart from the "Parameter Error" of a wrong channel number.
    EXPECT_EQ(Thrown(c.ask), c.error);
  }
}

TEST_F(Qx423, CommunicationFollowsTheInterfaceOptions) {
  eq.OptionText = QStringLiteral("C1,C2");
  inst.Reply(":SYST:COMM:GPIB:ADDR?", "0");
  inst.Reply(":SYST:COMM:RS232:BAUD?", "4800");
  // This load also writes. The address 0 and the rate 4800 are not kept but replaced by 1 and
  // 9600, and the serial format, handshake and terminator are sent along.
  EXPECT_EQ(eq.Communication.Load(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":SYST:COMM:GPIB:ADDR?", ":SYST:COMM:GPIB:ADDR 1", ":SYST:COMM:RS232:BAUD?",
                              ":SYST:COMM:RS232:BAUD 9600", ":SYST:COMM:RS232:FORM NO_8_1",
                              ":SYST:COMM:RS232:HAND CTS_RTS", ":SYST:COMM:RS232:TERM LF"}));
  // After the correction both fields stand at 0, not at the 1 and 9600 that were sent.
  EXPECT_EQ(eq.Communication.GpibAddress, 0);
  EXPECT_EQ(eq.Communication.BaudRate, 0);
  eq.OptionText = QStringLiteral("C7");
  // This reply repeats its header before the value, and the query has to read the 1 behind it.
  inst.Reply(":SYST:COMM:ETH:DHCP?", ":SYST:COMM:ETH:DHCP 1");
  inst.Reply(":SYST:COMM:ETH:IPAD?", "192,168,0,12");
  eq.Communication.QueryDhcp(eq, id);
  eq.Communication.QueryEthIpAddress(eq, id);
  EXPECT_EQ(eq.Communication.Dhcp, 1);
  // The first number goes into the highest byte: 192, 168, 0, 12 are C0, A8, 00, 0C. The cast
  // compares the bits as unsigned, since the top bit is set here.
  EXPECT_EQ(static_cast<unsigned>(eq.Communication.IpAddress), 0xC0A8000Cu);
}

TEST_F(Qx423, NetworkDriveQuotesItsTextsAndKeepsThePasswordOutOfTheLog) {
  // The answer differs from the text set below in its capital letter alone, and the set still
  // succeeds.
  inst.Reply(":SYST:COMM:ETH:NETD:FTPS?", "\"Server\"");
  EXPECT_EQ(eq.SetFtpServer("server"), 0);
  EXPECT_EQ(Sent().front(), ":SYST:COMM:ETH:NETD:FTPS \"server\"");
  QString text = "x";
  // An opening quote without a closing one counts as an empty name: the query succeeds and clears
  // the caller's text.
  inst.Reply(":SYST:COMM:ETH:NETD:LOG?", "\"open");
  EXPECT_EQ(eq.QueryLoginName(&text), 0);
  EXPECT_TRUE(text.isEmpty());
  // A reply that opens with no quote names no login name: the query fails
  // and the caller's text stays.
  for (const char* garbled : {"open", "", "INF"}) {
    QString text = "x";
    inst.Reply(":SYST:COMM:ETH:NETD:LOG?", garbled);
    EXPECT_NE(eq.QueryLoginName(&text), 0) << garbled;
    EXPECT_EQ(text, QStringLiteral("x")) << garbled;
  }
  inst.ClearLog();
  testlog::Start();
  EXPECT_EQ(eq.SetPassword("se\"cret"), 0);
  // A quote inside the text is doubled, so that it does not end the string early. The password is
  // not read back: one command is all that goes out.
  EXPECT_EQ(Sent(), (Commands{":SYST:COMM:ETH:NETD:PASS \"se\"\"cret\""}));
  // The search is for the part behind the quote, which would be found whether the log held the
  // text with one quote or with two.
  EXPECT_EQ(testlog::Count("cret"), 0);
  EXPECT_EQ(eq.SetLoginName("a\nb"), 1);  // a control character is never sent
  // Still the one password command: the refused login name sent nothing.
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(Qx423, ALostReplyEndsTheLoadAtItsGroupAsAFailure) {
  inst.NoReplyTo(1);  // ":INP:MODE?" is never answered: the setup group fails
  inst.ReplyToEveryQuery("0");
  EXPECT_EQ(eq.Load(), 1);
  const Commands sent = Sent();
  EXPECT_EQ(sent.front(), ":INP:MODE?");
  // The next query of the same group is not sent either; the group stops at the lost reply.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(":INP:WIR?")), 0);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(":MEAS:AVER:STAT?")), 0) << "no group after it is read";
}

TEST_F(Qx423, ALoadWhoseRepliesAllComeAnswersZero) {
  // The general answer comes first, and the three replies below then take its place for their own
  // queries.
  inst.ReplyToEveryQuery("0");
  // The settings whose 0 would name nothing answer a value of theirs.
  inst.Reply(":MATH?", "EFF");
  inst.Reply(":INP:CFAC?", "3");
  inst.Reply(":SYST:RES?", "5");  // five digits or four
  EXPECT_EQ(eq.Load(), 0);
}

}  // namespace
