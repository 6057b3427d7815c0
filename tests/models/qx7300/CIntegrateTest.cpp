// The integration group: load order, Save masks and element fan-out, the
// independent switch's re-read, live and kept values under the automatic
// update rate, state replies, the start/stop/reset refusal codes,
// settings-file keys and setup-block fields.
#include <QFile>

#include "framework/Profile.h"
#include "GroupFixture.h"
#include "models/common/SetupBlock.h"
#include "models/common/IntegrateExchange.h"
#include "models/common/SetupBlockOffsets.h"
#include "support/TestEnv.h"

namespace {

using grouptest::Commands;
using Record = records::IntegrateRecord;
namespace ig = records::integrate;

// Fixture for a two-element instrument. A test scripts replies on `inst`, sets fields through `g`,
// runs a method or an `ig::` function, and then compares the logged traffic and the record.
// Elements are numbered from 1 in commands and from 0 in the arrays, so element 2 is index 1
// throughout.
class IntegrateTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementCount = 2;
    eq.DeviceId = id;  // the status commands go to the model's own link
    // These two replies let a start through: no condition bit is set and no error is queued. A
    // test of a refusal or an instrument error overrides them.
    inst.Reply(":STAT:EESR?", "0");
    inst.Reply(":STAT:ERR?", "0,\"No error\"");
  }
  void TearDown() override {
    eq.DeviceId = -1;
    GroupTest::TearDown();
  }
  // Keeps the commands without a question mark. Read-backs and state polls drop out, so an empty
  // result means that nothing was changed on the instrument, even if it was queried.
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.find('?') == std::string::npos) sets.push_back(s);
    return sets;
  }
  void RateAuto(bool on) { eq.Rate.UpdateRateAutoOnOff = on ? 256 : 0; }
  QString IniFile() { return testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/i.ini"); }
  // A reference into `eq`, not a copy, so calls made through the model, such as `GetIntegrate`,
  // see what a test sets here.
  CEqQX7300::CIntegrate& g = eq.Integrate;
};

// Element 2 gets telling replies while element 1 falls through to the general "0", so a value
// stored under the wrong index shows up in the checks on index 1.
TEST_F(IntegrateTest, LoadReadsTheSwitchThenElementAfterElementThenModeSettings) {
  inst.Reply(":INTEG:IND?", "1");
  inst.Reply(":INTEG:STAT? 2", "TIM");
  inst.Reply(":INTEG:RTIM2:STAR?", "2024,5,31,13,45,7");
  inst.Reply(":INTEG:RTIM2:END?", "2024,6,1,0,0,0");
  inst.Reply(":INTEG:TIM2?", "10000,0,0");
  inst.Reply(":INTEG:WPTY:ELEM2?", "sold");
  inst.Reply(":INTEG:QMOD:ELEM2?", "RMEAN");
  inst.Reply(":INTEG:ACAL?", "1");
  inst.Reply(":INTEG:MODE?", "RCON");
  inst.ReplyZeroShapes();
  inst.ReplyMatching(".*\\?( \\d)?", "0");
  // A leftover value that the reply "10000,0,0" must overwrite; without it, the zero expected
  // below would prove nothing.
  g.Timers[1].Second = 9;
  EXPECT_EQ(g.Load(eq, id), 0);
  // The switch has to be read first: its reply of 1 is what makes the state queries name an
  // element, as in ":INTEG:STAT? 1".
  EXPECT_EQ(Sent(), (Commands{":INTEG:IND?", ":INTEG:STAT? 1", ":INTEG:RTIM1:STAR?", ":INTEG:RTIM1:END?",
                              ":INTEG:TIM1?", ":INTEG:WPTY:ELEM1?", ":INTEG:QMOD:ELEM1?", ":INTEG:STAT? 2",
                              ":INTEG:RTIM2:STAR?", ":INTEG:RTIM2:END?", ":INTEG:TIM2?", ":INTEG:WPTY:ELEM2?",
                              ":INTEG:QMOD:ELEM2?", ":INTEG:ACAL?", ":INTEG:MODE?"}));
  EXPECT_EQ(g.Independent, 1);
  EXPECT_EQ(g.State[1], Record::TimeUp);
  EXPECT_EQ(g.RealTimeStart[1].wYear, 2024);
  EXPECT_EQ(g.RealTimeStart[1].wSecond, 7);
  EXPECT_EQ(g.RealTimeEnd[1].wMonth, 6);
  EXPECT_EQ(g.RealTimeEnd[1].wDay, 1);
  EXPECT_EQ(g.Timers[1].Hour, 10000);
  EXPECT_EQ(g.Timers[1].Second, 0);
  // The reply was "sold" in lower case, so tokens are matched without regard to case.
  EXPECT_EQ(g.WPType[1], 1);
  EXPECT_EQ(g.SavedWPType[1], 1);
  EXPECT_EQ(g.QMode[1], 3);
  EXPECT_EQ(g.AutoCal, 1);
  EXPECT_EQ(g.Mode, 3);
  EXPECT_EQ(g.SavedMode, 3);
}

// The case with mask -1 fixes the sending order, which is not the order of the bits: the real-time
// points (0x40) go before the timer (0x10), and the auto calibration (0x8) before the mode (0x4).
TEST_F(IntegrateTest, SaveSendsWhatItsMaskSelectsInItsOrder) {
  struct Case {
    int mask;
    Commands sets;
  };
  const Case cases[] = {
      {0, {}},
      {0x8, {":INTEG:ACAL 1"}},
      {0x4, {":INTEG:MODE RNOR"}},
      {0x40, {":INTEG:RTIM2:STAR 2024,1,2,3,4,5", ":INTEG:RTIM2:END 2025,1,1,0,0,0"}},
      {0x10, {":INTEG:TIM2 1,30,0"}},
      {0x200, {":INTEG:WPTY:ELEM2 SOLD"}},
      {0x400, {":INTEG:QMOD:ELEM2 AC"}},
      {0x1, {}},
      {-1,
       {":INTEG:IND 0", ":INTEG:RTIM2:STAR 2024,1,2,3,4,5", ":INTEG:RTIM2:END 2025,1,1,0,0,0", ":INTEG:TIM2 1,30,0",
        ":INTEG:ACAL 1", ":INTEG:MODE RNOR", ":INTEG:WPTY:ELEM2 SOLD", ":INTEG:QMOD:ELEM2 AC"}},
  };
  g.AutoCal = 1, g.Mode = 2;
  // The third member is the day of the week, which is not sent: 2024, 1, 0, 2, 3, 4, 5 goes out as
  // "2024,1,2,3,4,5".
  g.RealTimeStart[1] = {2024, 1, 0, 2, 3, 4, 5, 0};
  // Only the year is set here, yet the command carries month 1 and day 1.
  g.RealTimeEnd[1].wYear = 2025;
  g.Timers[1] = {1, 30, 0};
  // Element 2 is used on purpose. With the switch off, sending it re-reads the points and timer of
  // element 1 alone, so under mask -1 these values survive until their own commands are sent.
  g.WPType[1] = 1, g.QMode[1] = 4;
  inst.ReplyToEveryQuery("0");
  for (const Case& c : cases) {
    inst.ClearLog();
    // Copies just the record part of `g`. The read-back after each set is answered "0", so without
    // the restore the next case would send zeros.
    Record before = g;
    EXPECT_EQ(g.Save(eq, id, 2, c.mask), 0) << c.mask;
    EXPECT_EQ(Sets(), c.sets) << c.mask;
    static_cast<Record&>(g) = before;  // the read-backs cleared the fields
  }
  EXPECT_EQ(Posts(), 0);
}

// Element 0 stands for each element up to the count. One setting is finished for both elements,
// each set followed by its read-back, before the next mask bit is handled.
TEST_F(IntegrateTest, ElementZeroFansOutAndAnElementBeyondTheCountFails) {
  inst.ReplyToEveryQuery("0");
  EXPECT_EQ(g.Save(eq, id, 0, 0x10 | 0x400), 0);
  EXPECT_EQ(Sent(), (Commands{":INTEG:TIM1 0,0,0", ":INTEG:TIM1?", ":INTEG:TIM2 0,0,0", ":INTEG:TIM2?",
                              ":INTEG:QMOD:ELEM1 RMS", ":INTEG:QMOD:ELEM1?", ":INTEG:QMOD:ELEM2 RMS",
                              ":INTEG:QMOD:ELEM2?"}));

  inst.ClearLog();
  // The auto calibration has no element and could be sent by itself, but the timer's failure ends
  // the whole Save, which logs it and returns 1.
  EXPECT_EQ(g.Save(eq, id, 3, 0x8 | 0x10), 1);
  EXPECT_TRUE(Sent().empty());  // the timer comes before the auto calibration
  EXPECT_EQ(testlog::Count(QStringLiteral("SetTimer::Element Num Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CIntegrate")), 1);
  EXPECT_EQ(g.Save(eq, id, 3, 0x200), 1);  // a second failure before the first was handled
  EXPECT_EQ(testlog::Count(QStringLiteral("SetWPType::Element Num Error")), 1);
  // Two Saves failed, but one message is posted while the first is still waiting to be handled.
  EXPECT_EQ(Posts(), 1);

  // Called directly, these functions throw for an element beyond the count; it is Save that turns
  // the exception into a return code and a log entry.
  for (auto op : {ig::QueryRtime, ig::SetRtime, ig::QueryTimer, ig::QueryWPType})
    EXPECT_THROW(op(eq, id, g, 3), CQxException);
  // Element 0 does not fan out here: this query needs a real element number.
  EXPECT_THROW(ig::QueryRtime(eq, id, g, 0), CQxException);
}

// After the switch is set and read back, the points and timers are read again: for both elements
// when it is on, for element 1 alone when it is off.
TEST_F(IntegrateTest, TheIndependentSwitchRereadsPointsAndTimers) {
  inst.ReplyToEveryQuery("0");
  const Commands both{":INTEG:IND 1", ":INTEG:IND?", ":INTEG:RTIM1:STAR?", ":INTEG:RTIM1:END?", ":INTEG:TIM1?",
                      ":INTEG:RTIM2:STAR?", ":INTEG:RTIM2:END?", ":INTEG:TIM2?"};
  inst.Reply(":INTEG:IND?", "1");
  g.Independent = 1;
  EXPECT_EQ(g.Save(eq, id, 0, 0x2), 0);
  EXPECT_EQ(Sent(), both);

  inst.ClearLog();
  inst.Reply(":INTEG:IND?", "0");
  g.Independent = 0;
  EXPECT_EQ(ig::SetIndependent(eq, id, g, true), 0);
  EXPECT_EQ(Sent(), (Commands{":INTEG:IND 0", ":INTEG:IND?", ":INTEG:RTIM1:STAR?", ":INTEG:RTIM1:END?",
                              ":INTEG:TIM1?"}));

  inst.ClearLog();
  eq.Display.Mode = 17;  // the high-speed display takes no switch
  // The call still counts as a success, and not even the read-back is sent.
  EXPECT_EQ(ig::SetIndependent(eq, id, g, false), 0);
  EXPECT_TRUE(Sent().empty());
}

// A setting has a live value and a kept one. With the automatic rate on, a query updates just the
// live value; with it off, the query updates both.
TEST_F(IntegrateTest, UnderTheAutomaticRateAQueryKeepsTheUsersValue) {
  g.Mode = g.SavedMode = 2;
  g.AutoCal = g.SavedAutoCal = 1;
  g.WPType.fill(0), g.SavedWPType.fill(0);
  inst.Reply(":INTEG:MODE?", "CONT");
  inst.Reply(":INTEG:ACAL?", "0");
  // Seven parts for an array of six: the last is dropped. The third, "CHAR", gives 0 among the
  // ones, which shows that the parts land at their own index.
  inst.Reply(":INTEG:WPTY?", "SOLD,SOLD,CHAR,SOLD,SOLD,SOLD,SOLD");

  RateAuto(true);
  ig::QueryMode(eq, id, g);
  ig::QueryAutoCal(eq, id, g);
  ig::QueryWPType(eq, id, g, 0);
  EXPECT_EQ(Sent(), (Commands{":INTEG:MODE?", ":INTEG:ACAL?", ":INTEG:WPTY?"}));
  EXPECT_EQ(g.Mode, 1);
  EXPECT_EQ(g.SavedMode, 2);
  EXPECT_EQ(g.AutoCal, 0);
  EXPECT_EQ(g.SavedAutoCal, 1);
  EXPECT_EQ(g.WPType, (std::array<int, 6>{1, 1, 0, 1, 1, 1}));  // six of seven parts
  EXPECT_EQ(g.SavedWPType, (std::array<int, 6>{}));

  // The file holds the kept values.
  const QString file = IniFile();
  // The live mode is 1 and the kept one is 2 at this point, so the 2 read from the file shows
  // which of them was written. WPType0 tells the same with 0 against a live 1.
  g.EquipmentToFile(eq, file, QStringLiteral("EQINTEGRATE1"), nullptr);
  EXPECT_EQ(fw::GetPrivateProfileInt(QStringLiteral("EQINTEGRATE1"), QStringLiteral("AutoMode"), -1, file), 2);
  EXPECT_EQ(fw::GetPrivateProfileInt(QStringLiteral("EQINTEGRATE1"), QStringLiteral("WPType0"), -1, file), 0);

  // The same replies are read again with the rate off, and now the kept values take over the live
  // ones.
  RateAuto(false);
  ig::QueryMode(eq, id, g);
  ig::QueryWPType(eq, id, g, 0);
  EXPECT_EQ(g.SavedMode, 1);
  EXPECT_EQ(g.SavedWPType, g.WPType);
}

TEST_F(IntegrateTest, KeptValuesFromAFileOrABlockLeaveTheLiveOnesZeroUnderTheAutomaticRate) {
  const QString file = IniFile();
  const QString s = QStringLiteral("EQINTEGRATE2");
  g.SavedMode = 3, g.SavedAutoCal = 1, g.SavedWPType[4] = 1;
  g.EquipmentToFile(eq, file, s, nullptr);
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0);
  g.SaveSetup(eq, id, block);
  // Written after SaveSetup, which would otherwise overwrite the word. Types are 16-bit words, one
  // per element, so element 2 lies 2 bytes past the start.
  groups::BlockWriter(block).I16(27748 + 2, 1);  // element 2's kept watt-hour type
  // Loading a block also asks the instrument for its integration states, so those queries need a
  // valid reply.
  inst.ReplyMatching(":INTEG:STAT.*", "RES");

  for (bool autoRate : {true, false}) {
    RateAuto(autoRate);
    CEqQX7300::CIntegrate fromFile;
    // Seven is neither a kept value nor zero, so a live field that loading failed to touch would
    // be noticed.
    fromFile.Mode = fromFile.AutoCal = 7;
    fromFile.FileToEquipment(eq, file, s);
    EXPECT_EQ(fromFile.SavedMode, 3);
    EXPECT_EQ(fromFile.Mode, autoRate ? 0 : 3);
    EXPECT_EQ(fromFile.AutoCal, autoRate ? 0 : 1);
    EXPECT_EQ(fromFile.SavedWPType[4], 1);
    EXPECT_EQ(fromFile.WPType[4], autoRate ? 0 : 1);

    // The block's own AUTO word decides, not the model's flag.
    groups::BlockWriter(block).I16(3668, autoRate ? 0 : 256);
    CEqQX7300::CIntegrate fromBlock;
    // The block's word is set opposite to the model's flag in both rounds. With the flag on and
    // the word 0, the live mode becomes the kept 3; with the flag off and the word 256, it becomes
    // 0.
    fromBlock.LoadSetup(eq, id, block);
    EXPECT_EQ(fromBlock.SavedMode, 3);
    EXPECT_EQ(fromBlock.Mode, autoRate ? 3 : 0);
    EXPECT_EQ(fromBlock.SavedWPType[1], 1);
    EXPECT_EQ(fromBlock.WPType[1], autoRate ? 1 : 0);
  }
}

// With the switch off, the element number is ignored and one token fills all six states. With it
// on, a numbered query changes that element alone, and element 0 expects a comma-separated list
// whose parts past the sixth are dropped.
TEST_F(IntegrateTest, StateRepliesByTheSwitchAndTheElement) {
  struct Case {
    int independent;
    int element;
    const char* command;
    const char* reply;
    std::array<int, 6> states;  // all 3: the query fails and no state changes
  };
  const Case cases[] = {
      {0, 2, ":INTEG:STAT?", "star", {2, 2, 2, 2, 2, 2}},  // one token for all
      {0, 0, ":INTEG:STAT?", "BOGUS", {3, 3, 3, 3, 3, 3}},
      {0, 0, ":INTEG:STAT?", "", {3, 3, 3, 3, 3, 3}},
      {1, 2, ":INTEG:STAT? 2", "ERR", {3, 4, 3, 3, 3, 3}},
      {1, 2, ":INTEG:STAT? 2", "BOGUS", {3, 3, 3, 3, 3, 3}},
      {1, 2, ":INTEG:STAT? 2", "99999", {3, 3, 3, 3, 3, 3}},
      {1, 0, ":INTEG:STAT?", "TIM,READ,RES,STOP,STOP,STOP,STAR", {5, 1, 0, 3, 3, 3}},
      {1, 0, ":INTEG:STAT?", "TIM,READ,X,STAR,STAR,STAR", {3, 3, 3, 3, 3, 3}},  // one part garbled
      {1, 0, ":INTEG:STAT?", "TIM,NAN", {3, 3, 3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    inst.ClearLog();
    inst.Reply(c.command, c.reply);
    // Three is the state of "STOP", preset to show whether anything was written. A failed list
    // must leave even its good leading parts unstored, as with "TIM,NAN".
    g.State.fill(3);
    g.Independent = c.independent;
    // All threes mark a case as expected to throw, so a valid reply that stops all six elements
    // cannot be expressed in this table.
    const bool kept = c.states == std::array<int, 6>{3, 3, 3, 3, 3, 3};
    EXPECT_EQ(Thrown([&] { ig::QueryState(eq, id, g, c.element); }), kept ? "QueryState Error" : "") << c.reply;
    EXPECT_EQ(Sent(), Commands{c.command}) << c.reply;
    EXPECT_EQ(g.State, c.states) << c.reply;
  }
  inst.ClearLog();
  inst.NoReplyTo(1);
  try {
    ig::QueryState(eq, id, g, 0);
    ADD_FAILURE();
  } catch (const CQxException& e) {
    EXPECT_EQ(e.message, QStringLiteral("QueryState Error"));
  }
}

// Each case checks a refusal made before sending: the state, the condition register, the mode and
// the timer are judged first, and the code tells the reason.
TEST_F(IntegrateTest, StartStopAndResetRefuseWithTheirCodesAndSendNothing) {
  struct Case {
    const char* what;
    int (*op)(CEquipment&, int, Record&);
    int mode;
    const char* state;
    const char* eesr;
    Record::Timer timer;
    int code;
  };
  // Start takes a further clock parameter, so its type does not fit the table's function pointer;
  // the lambda narrows it to three arguments.
  const auto start = [](CEquipment& e, int i, Record& r) { return ig::Start(e, i, r); };
  const Case cases[] = {
      {"reset while running", ig::Reset, 0, "STAR", "0", {}, 10},
      {"stop while reset", ig::Stop, 0, "RES", "0", {}, 9},
      {"stop while stopped", ig::Stop, 0, "STOP", "0", {}, 9},
      {"real time without points", start, 2, "RES", "0", {}, 4},
      {"timer ran out", start, 0, "TIM", "0", {}, 6},
      {"running", start, 0, "STAR", "0", {}, 7},
      {"ready", start, 1, "READ", "0", {}, 7},
      {"peak over", start, 0, "RES", "32768", {}, 11},
      {"continuous, zero timer", start, 1, "STOP", "1", {}, 12},
  };
  for (const Case& c : cases) {
    inst.ClearLog();
    g.Independent = 0;
    g.Mode = c.mode;
    // The timer is zero in all the cases, but that is refused with 12 only in continuous mode (1).
    // A mode 0 start with a zero timer goes through in a later test.
    g.Timers[0] = c.timer;
    inst.Reply(":INTEG:STAT?", c.state);
    // The value 32768, bit 15 alone, gives the peak-over refusal 11. The value 1 does not, so that
    // case gets as far as the timer check.
    inst.Reply(":STAT:EESR?", c.eesr);
    EXPECT_EQ(c.op(eq, id, g), c.code) << c.what;
    for (const std::string& s : Sets()) ADD_FAILURE() << c.what << ": sent " << s;
  }
}

TEST_F(IntegrateTest, RealTimeStartAfterTheEndPointAsTheInstrumentsClockTellsIt) {
  g.Mode = 3;  // "RCON"
  g.RealTimeStart[0] = {2024, 5, 0, 30, 12, 0, 0, 0};
  g.RealTimeEnd[0] = {2024, 5, 0, 31, 12, 0, 0, 0};
  g.Timers[0] = {1, 0, 0};
  inst.Reply(":INTEG:STAT?", "RES");
  // One second past the end point of 12:00:00 on 31 May, which is enough for refusal 13.
  fw::SYSTEMTIME clockTime{2024, 5, 0, 31, 12, 0, 1, 0};
  // Captures the time by reference, so the change to `clockTime` below reaches the next start.
  // Returning 0 reports that the clock was read; the last call returns 1 to force the fallback.
  const records::InstrumentClock clock = [&](fw::SYSTEMTIME& now) {
    now = clockTime;
    return 0;
  };
  EXPECT_EQ(ig::Start(eq, id, g, clock), 13);
  EXPECT_TRUE(Sets().empty());
  clockTime.wSecond = 0;  // at the end point itself: may start
  EXPECT_EQ(ig::Start(eq, id, g, clock), 0);
  EXPECT_EQ(inst.Count(":INTEG:STAR"), 1);
  // An unreadable clock: the computer's time, long past this end point.
  EXPECT_EQ(ig::Start(eq, id, g, [](fw::SYSTEMTIME&) { return 1; }), 13);
}

TEST_F(IntegrateTest, StartClearsStatusSendsAndMapsTheInstrumentsError) {
  struct Case {
    const char* error;
    int code;
  };
  // The error number is compared whole: 88 is not taken for 887 and gives 17, and "8460" does not
  // pass for 846 and gives 0.
  const Case cases[] = {{"0,\"No error\"", 0}, {"846,\"Peak over\"", 11}, {"887,\"x\"", 15}, {"88,\"x\"", 17},
                        {"8460", 0}};
  g.Independent = 0;
  g.Mode = 0;
  int polls = 0;
  for (const Case& c : cases) {
    inst.ClearLog();
    polls = 0;
    // Answers the first state poll with "RES", so that the start is allowed, and later ones with
    // "STAR". Other commands return no value here and get their scripted replies. The counter must
    // restart with each case.
    inst.Handle([&](const std::string& cmd) -> std::optional<std::string> {
      if (cmd != ":INTEG:STAT?") return std::nullopt;
      return ++polls == 1 ? "RES" : "STAR";
    });
    inst.Reply(":STAT:ERR?", c.error);
    EXPECT_EQ(ig::Start(eq, id, g), c.code) << c.error;
    Commands sent = Sent();  // without the model's error-queue clear, which 846 and 887 add
    std::erase(sent, ":SYST:ECL");
    // The order matters: "*CLS" goes out before the start, so an error read afterwards belongs to
    // this start and not to an earlier command.
    EXPECT_EQ(sent, (Commands{":INTEG:STAT?", ":STAT:EESR?", "*CLS", ":INTEG:STAR", ":STAT:ERR?", ":INTEG:STAT?"}))
        << c.error;
    EXPECT_EQ(g.State[0], Record::Started);  // the states were read again
  }
}

// With the switch on, a command lists the selected elements by number: flags at index 0 and 2
// become "1,3".
TEST_F(IntegrateTest, IndependentCommandsNameTheSelectedElements) {
  eq.ElementCount = 3;
  g.Independent = 1;
  g.Selected = {1, 0, 1, 0, 0, 0};
  inst.ReplyMatching(":INTEG:STAT\\? \\d", "RES");
  EXPECT_EQ(ig::Start(eq, id, g), 0);
  EXPECT_EQ(Sets(), (Commands{":INTEG:STAR 1,3"}));  // no status clear here
  // Element 2 is not selected, so its one query comes from the re-read after the start, not from
  // the check before it.
  EXPECT_EQ(inst.Count(":INTEG:STAT? 2"), 1);         // every state read again afterwards

  struct Case {
    const char* state1;
    const char* state3;
    int code;
  };
  // One selected element that cannot start holds back the whole command: element 1 is ready to go
  // in the first case, and element 3 in the second.
  for (const Case& c : {Case{"RES", "TIM", 6}, Case{"READ", "RES", 7}}) {
    inst.ClearLog();
    inst.Reply(":INTEG:STAT? 1", c.state1);
    inst.Reply(":INTEG:STAT? 3", c.state3);
    EXPECT_EQ(ig::Start(eq, id, g), c.code);
    EXPECT_TRUE(Sets().empty());
  }

  inst.ClearLog();
  inst.Reply(":INTEG:STAT? 1", "STAR");
  inst.Reply(":INTEG:STAT? 3", "READ");
  // Both a running and a ready element may be stopped; "RES" and "STOP" are the states refused
  // with 9 earlier.
  EXPECT_EQ(ig::Stop(eq, id, g), 0);
  EXPECT_EQ(Sets(), (Commands{":INTEG:STOP 1,3"}));

  inst.ClearLog();
  g.Selected.fill(0);
  EXPECT_EQ(ig::Reset(eq, id, g), 0);  // nothing selected: nothing sent
  EXPECT_TRUE(Sent().empty());
}

// Point keys end in two digits: 0 for start or 1 for end, then the element index. "RTimeSecond15"
// is thus the end second of index 5. The mode and calibration keys take the kept values.
TEST_F(IntegrateTest, SettingsFileKeysCarrySixElementsWhateverTheCount) {
  const QString file = IniFile();
  const QString s = QStringLiteral("EQINTEGRATE1");
  g.SavedAutoCal = 1, g.SavedMode = 2, g.Independent = 1;
  g.RealTimeStart[0].wYear = 2024;
  g.RealTimeEnd[0].wYear = 2025;
  g.RealTimeEnd[5].wSecond = 59;
  g.Timers[3] = {27182, 7, 8};
  g.SavedWPType[5] = 1, g.QMode[4] = 4, g.State[2] = 5;
  g.EquipmentToFile(eq, file, s, nullptr);
  const auto key = [&](const char* k) { return fw::GetPrivateProfileString(s, QString::fromLatin1(k), QString(), file); };
  EXPECT_EQ(key("RTimeYear00"), QStringLiteral("2024"));
  EXPECT_EQ(key("RTimeYear10"), QStringLiteral("2025"));
  EXPECT_EQ(key("RTimeSecond15"), QStringLiteral("59"));
  EXPECT_EQ(key("TimerHour3"), QStringLiteral("27182"));
  EXPECT_EQ(key("AutoMode"), QStringLiteral("2"));
  EXPECT_EQ(key("State2"), QStringLiteral("5"));
  EXPECT_TRUE(key("WPType6").isEmpty());

  CEqQX7300 small;  // one element: still six elements' keys
  small.ElementCount = 1;
  small.Integrate.RealTimeStart[3].wDayOfWeek = 4;  // cleared before reading
  small.Integrate.FileToEquipment(small, file, s);
  const Record& r = small.Integrate;
  EXPECT_EQ(r.RealTimeEnd[5].wSecond, 59);
  EXPECT_EQ(r.RealTimeStart[3].wDayOfWeek, 0);
  // The file route takes 27182 hours as it stands, although a timer loaded from a setup block may
  // not exceed 10000.
  EXPECT_EQ(r.Timers[3].Hour, 27182);
  EXPECT_EQ(r.Timers[3].Second, 8);
  EXPECT_EQ(r.WPType[5], 1);
  EXPECT_EQ(r.QMode[4], 4);
  EXPECT_EQ(r.State[2], 5);
  EXPECT_EQ(r.Independent, 1);
  EXPECT_EQ(r.Mode, 2);

  CEqQX7300::CIntegrate none;
  none.QMode[0] = 3;
  none.FileToEquipment(eq, file, QStringLiteral("EQINTEGRATE9"));
  // A section that does not exist resets the field to 0 and does not leave the earlier 3 in place.
  EXPECT_EQ(none.QMode[0], 0);
  EXPECT_TRUE(Sent().empty());
}

// A file's time word no 16-bit word holds (a damaged file's 99999) is not
// taken, for an element the instrument has or lacks: the record keeps its
// own (a point in time its cleared word), and the file saved afterwards
// holds no 65535 in its place.
TEST_F(IntegrateTest, ATimeWordOfNoWordIsNotTakenForAnyElement) {
  const QString file = IniFile();
  const QString s = QStringLiteral("EQINTEGRATE1");
  g.Timers[1] = {1, 2, 3};
  g.Timers[5] = {4, 5, 6};
  g.RealTimeEnd[4].wYear = 2030;
  g.EquipmentToFile(eq, file, s, nullptr);
  // With four elements, index 1 is one the instrument has, while indexes 4 and 5 are beyond its
  // count; both kinds must refuse the word.
  for (const char* key : {"TimerHour1", "TimerMinute5", "RTimeYear14", "TimerSecond5"})
    fw::WritePrivateProfileString(s, QString::fromLatin1(key), QStringLiteral("99999"), file);
  fw::WritePrivateProfileString(s, QStringLiteral("TimerSecond1"), QStringLiteral("-1"), file);
  CEqQX7300 four;
  four.ElementCount = 4;
  // The receiving record starts with the same values as the file held, so a refused word can be
  // told from a cleared one.
  four.Integrate.Timers = g.Timers;
  four.Integrate.RealTimeEnd = g.RealTimeEnd;
  four.Integrate.FileToEquipment(four, file, s);
  const Record& r = four.Integrate;
  EXPECT_EQ(r.Timers[1].Hour, 1);
  EXPECT_EQ(r.Timers[1].Second, 3);
  EXPECT_EQ(r.Timers[5].Minute, 5);
  EXPECT_EQ(r.Timers[5].Second, 6);
  EXPECT_EQ(r.RealTimeEnd[4].wYear, 2030);  // the point with a refused word is the record's own
  // Four words of 99999 and one of -1: each refused word is logged once.
  EXPECT_EQ(testlog::Count(QStringLiteral("FileToEquipment::Parameter Error")), 5);
  const QString again = testenv::makeDir(QStringLiteral("again")) + QStringLiteral("/a.ini");
  four.Integrate.EquipmentToFile(four, again, s, nullptr);
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("TimerMinute5"), QString(), again), QStringLiteral("5"));
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("RTimeYear14"), QString(), again), QStringLiteral("2030"));
}

// The block starts as 0xAA bytes, so a field that SaveSetup leaves alone stays recognisable, and
// the kept mode 3 differs from the live 0 to show which is written.
TEST_F(IntegrateTest, SetupBlockFieldsForTheElementCount) {
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0xAA);
  g.Independent = 1, g.SavedAutoCal = 1, g.SavedMode = 3, g.Mode = 0;
  g.RealTimeStart[1] = {2024, 5, 0, 31, 13, 45, 7, 0};
  g.RealTimeEnd[0].wYear = 2025;
  g.Timers[1] = {12, 13, 14};
  g.SavedWPType[1] = 1, g.QMode[1] = 4;
  g.QMode[2] = 2;  // element 3 of a two-element instrument: not written
  g.SaveSetup(eq, id, block);
  const groups::BlockReader io(block);
  EXPECT_EQ(io.Word16(27232), 3);
  EXPECT_EQ(io.Word16(27234), 1);
  EXPECT_EQ(io.Word16(27740), 1);
  EXPECT_EQ(io.Word32(27284), 2025u);
  // Elements are 80 bytes apart. A point is six 32-bit words, from year to second, so element 2's
  // start year is at 27332, its day 8 bytes on at 27340 and its second at 27352.
  EXPECT_EQ(io.Word32(27252 + 80), 2024u);
  EXPECT_EQ(io.Word32(27252 + 80 + 8), 31u);
  EXPECT_EQ(io.Word32(27252 + 80 + 20), 7u);
  EXPECT_EQ(io.Word32(27236 + 80), 12u);
  EXPECT_EQ(io.Word32(27244 + 80), 14u);
  EXPECT_EQ(io.Word16(27748 + 2), 1);
  EXPECT_EQ(io.Word16(27728 + 2), 4);
  EXPECT_EQ(io.Word16(27728 + 4), static_cast<std::int16_t>(0xAAAA));

  inst.Reply(":INTEG:STAT? 1", "STOP");
  inst.Reply(":INTEG:STAT? 2", "ERR");
  // Clears the AUTO word, so the live mode, calibration and type are loaded from the kept ones.
  // Left at 0xAAAA, it would not be a defined on or off.
  groups::BlockWriter(block).I16(3668, 0);
  CEqQX7300::CIntegrate back;
  back.LoadSetup(eq, id, block);
  // The switch from the block decides the state query's form.
  EXPECT_EQ(Sent(), (Commands{":INTEG:STAT? 1", ":INTEG:STAT? 2"}));
  // The states come from the instrument's replies and not from the block.
  EXPECT_EQ(back.State[0], Record::Stopped);
  EXPECT_EQ(back.State[1], Record::Error);
  EXPECT_EQ(back.RealTimeStart[1].wDay, 31);
  EXPECT_EQ(back.RealTimeStart[1].wSecond, 7);
  EXPECT_EQ(back.RealTimeEnd[0].wYear, 2025);
  EXPECT_EQ(back.Timers[1].Minute, 13);
  EXPECT_EQ(back.QMode[1], 4);
  EXPECT_EQ(back.Mode, 3);
  EXPECT_EQ(back.AutoCal, 1);
  EXPECT_EQ(back.WPType[1], 1);
  EXPECT_EQ(back.QMode[2], 0);  // beyond the element count: not read
}

// The setup block's timer is read as a reply is: a time within a time's
// limits is the instrument's, any other is none it holds. Such a timer is
// marked unread and passed on nowhere: the settings file leaves its keys
// out, the block written keeps the instrument's own words, a Save and an
// exchange send nothing for it. A file's timer or a reply read whole makes
// it the instrument's again.
TEST_F(IntegrateTest, ABlockTimerBeyondATimesLimitsIsUnreadAndPassedOnNowhere) {
  using namespace records::setupoffset;
  struct Case {
    int hms[3];
    bool read;
  };
  // The limit is 10000 hours exactly: 9999:59:59 passes, while one minute or one second more than
  // 10000:00:00 fails. Minutes and seconds end at 59.
  const Case cases[] = {
      {{10000, 0, 0}, true}, {{9999, 59, 59}, true}, {{0, 0, 0}, true},   {{10000, 1, 0}, false},
      {{10000, 0, 1}, false}, {{3, 60, 0}, false},   {{3, 0, 60}, false}, {{10001, 0, 0}, false},
  };
  const QString file = IniFile();
  const QString s = QStringLiteral("EQINTEGRATE1");
  const std::size_t at = kIntegElementStride;  // element 2
  const auto key = [&](const char* k) { return fw::GetPrivateProfileString(s, QString::fromLatin1(k), QString(), file); };
  inst.ReplyToEveryQuery("0");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hms[0]) + "," + std::to_string(c.hms[1]) + "," + std::to_string(c.hms[2]));
    // A refused block timer must leave these values standing and change only the mark, so the
    // record starts out with a known timer that is marked as read.
    g.Timers[1] = {1, 2, 3};  // the record's earlier value
    g.TimerMark[1].MarkRead();
    std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0);
    groups::BlockWriter w(block);
    for (std::size_t k = 0; k < 3; ++k) w.U32(kIntegTimerHour + at + 4 * k, c.hms[k]);
    const std::vector<std::uint8_t> instruments = block;
    g.LoadSetup(eq, id, block);
    const Record::Timer t = g.Timers[1];
    if (c.read) {
      EXPECT_EQ((std::array<int, 3>{t.Hour, t.Minute, t.Second}), (std::array<int, 3>{c.hms[0], c.hms[1], c.hms[2]}));
    } else {
      EXPECT_EQ((std::array<int, 3>{t.Hour, t.Minute, t.Second}), (std::array<int, 3>{1, 2, 3}));
    }
    EXPECT_EQ(g.TimerMark[1].Unread(), !c.read);

    // Keys written by an earlier case would otherwise remain and hide that this case leaves them
    // out.
    QFile::remove(file);
    g.EquipmentToFile(eq, file, s, nullptr);
    for (const char* k : {"TimerHour1", "TimerMinute1", "TimerSecond1"})
      EXPECT_EQ(key(k).isEmpty(), !c.read) << k;
    EXPECT_EQ(key("TimerHour0"), QStringLiteral("0"));  // element 1's, read whole

    // Starts from the instrument's own block: words that SaveSetup skips then stay equal, and a
    // readable timer is written back as the same 12 bytes.
    std::vector<std::uint8_t> written = instruments;
    g.SaveSetup(eq, id, written);
    const auto timerWords = [&](const std::vector<std::uint8_t>& b) {
      const auto from = b.begin() + static_cast<std::ptrdiff_t>(kIntegTimerHour + at);
      return std::vector<std::uint8_t>(from, from + 12);
    };
    EXPECT_EQ(timerWords(written), timerWords(instruments)) << "the block written moved the timer words";

    inst.ClearLog();
    const Record before = g;
    // An unread timer is skipped and not treated as a failure, so Save returns 0 either way.
    EXPECT_EQ(g.Save(eq, id, 2, 0x10), 0);
    EXPECT_EQ(Sets(), c.read ? Commands{":INTEG:TIM2 " + std::to_string(c.hms[0]) + "," + std::to_string(c.hms[1]) +
                                        "," + std::to_string(c.hms[2])}
                             : Commands{});
    static_cast<Record&>(g) = before;

    IntegrateGroup exchange;
    exchange.Mask = static_cast<int>(records::integrate::kTimer);
    exchange.Element = 2;
    // The call succeeds in both cases; the caller has to ask `Has` whether the timer was really
    // given.
    EXPECT_EQ(eq.GetIntegrate(&exchange), 0);
    EXPECT_EQ(records::integrate::Has(exchange, records::integrate::kTimer), c.read) << "the exchange gave the timer";
  }
  // A file's timer is the instrument's again.
  fw::WritePrivateProfileString(s, QStringLiteral("TimerHour1"), QStringLiteral("4"), file);
  fw::WritePrivateProfileString(s, QStringLiteral("TimerMinute1"), QStringLiteral("5"), file);
  fw::WritePrivateProfileString(s, QStringLiteral("TimerSecond1"), QStringLiteral("6"), file);
  // The last case of the loop, 10001 hours, has left element 2's timer unread, so this load is
  // what clears the mark. A readable case placed last would make the check below empty.
  g.FileToEquipment(eq, file, s);
  EXPECT_FALSE(g.TimerMark[1].Unread());
  EXPECT_EQ(g.Timers[1].Minute, 5);
  // So is a reply read whole.
  g.TimerMark[1].MarkUnread();
  inst.Reply(":INTEG:TIM2?", "7,8,9");
  ig::QueryTimer(eq, id, g, 2);
  EXPECT_FALSE(g.TimerMark[1].Unread());
  EXPECT_EQ(g.Timers[1].Second, 9);
}

}  // namespace

