// The QX600 rate, harmonics, communication and integration groups: orders,
// masks, read-backs, option gates and the integration's refusal codes.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "Qx600Fixture.h"

namespace {

using qx600test::Commands;
using qx600test::Qx600Test;

using GroupTest = Qx600Test;

// A reply is matched to a row of the rate list by number as well as by text: "1.0E+00" and the
// shorter "1" both have to end on row 3. The record stores that row, not the rate itself.
TEST_F(GroupTest, UpdateRateRepliesMatchAsTextOrNumber) {
  const struct {
    const char* reply;
    int row;
  } cases[] = {{"1.0E+00", 3}, {"1", 3}, {"0.5", 2}, {"5.0E+00", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    inst.Reply(":RATE?", c.reply);
    // No case expects row 4, so a query that stored nothing would fail the check instead of
    // passing on a value left by the case before.
    eq.Rate.UpdateRate = 4;
    eq.Rate.QueryUpdateRate(eq, id);
    EXPECT_EQ(eq.Rate.UpdateRate, c.row);
  }
  // A word the list does not hold is garbled: the query fails and the rate
  // stays as it was.
  inst.Reply(":RATE?", "AUTO");
  eq.Rate.UpdateRate = 4;
  EXPECT_FALSE(Thrown([&] { eq.Rate.QueryUpdateRate(eq, id); }).empty());
  EXPECT_EQ(eq.Rate.UpdateRate, 4);
}

// Save takes a bit mask, and 0x2 is the bit of the update rate. The set is followed by its
// read-back, and then the time base of the waveform display is queried, so saving this group also
// changes the record of the display group.
TEST_F(GroupTest, RateSaveSendsOnlyForItsBitAndRereadsTheWaveTimeBase) {
  inst.Reply(":RATE?", "2.0E+00");
  inst.Reply(":DISP:WAVE:TDIV?", "200.0E-03");
  eq.Rate.UpdateRate = 4;
  // Bit 0x4 does not belong to this group: the save counts as done, returns 0 and sends nothing.
  EXPECT_EQ(eq.Rate.Save(eq, id, 0x4), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(eq.Rate.Save(eq, id, 0x2), 0);
  EXPECT_EQ(Sent(), (Commands{":RATE 2.0E+00", ":RATE?", ":DISP:WAVE:TDIV?"}));
  // Row 7 comes from the reply "200.0E-03" to the last query. Without that query the display
  // record would keep its old time base after a rate change.
  EXPECT_EQ(eq.Display.WaveTdiv, 7);
  // A row from a file that names no rate is skipped: no set goes out, the
  // instrument's rate is read back instead. A direct set refuses it.
  inst.ClearLog();
  eq.Rate.UpdateRate = 9;
  EXPECT_EQ(eq.Rate.Save(eq, id, 0x2), 0);
  EXPECT_EQ(Sent(), (Commands{":RATE?", ":DISP:WAVE:TDIV?"}));
  // The read-back "2.0E+00" is row 4 and has replaced the unusable 9, which is why 9 has to be
  // stored again before the direct set below.
  EXPECT_EQ(eq.Rate.UpdateRate, 4);
  eq.Rate.UpdateRate = 9;
  EXPECT_EQ(Thrown([&] { eq.Rate.SetUpdateRate(eq, id); }), "SetUpdateRate::Parameter Error");
}

// The list of PLL sources grows with the element count. "EXT" comes after two entries per element,
// so the same reply means row 2, 4 or 6 for one, two or three elements, and a stored row has a
// meaning only together with ElementCount.
TEST_F(GroupTest, HarmonicsReadThePllSourceOfTheElementCount) {
  eq.OptionG5 = true;
  inst.Reply(":HARM:PLLS?", "EXT");
  const struct {
    int elements, row;
  } cases[] = {{1, 2}, {2, 4}, {3, 6}};
  for (const auto& c : cases) {
    eq.ElementCount = c.elements;
    eq.Harmonics.QueryPllSource(eq, id);
    EXPECT_EQ(eq.Harmonics.PllSource, c.row) << c.elements;
  }
  // The PLL queries of the loop are in the log too and would spoil the exact comparison below.
  inst.ClearLog();
  inst.Reply(":HARM:ORD?", "1,40");
  inst.Reply(":HARM:THD?", "FUND");
  eq.Harmonics.OrderFirst = 1;
  eq.Harmonics.OrderLast = 40;
  eq.Harmonics.Thd = 1;
  // Two bits select two settings. Each set is followed by its own read-back before the next set
  // goes out, and the PLL source, whose bit is absent, is left alone.
  EXPECT_EQ(eq.Harmonics.Save(eq, id, 0x8 | 0x10), 0);
  EXPECT_EQ(Sent(), (Commands{":HARM:ORD 1,40", ":HARM:ORD?", ":HARM:THD FUND", ":HARM:THD?"}));
  // One element has no "U2": a stored row 3 is not sent.
  inst.ClearLog();
  // With one element "EXT" is already row 2. Row 3, usable with more elements, has to be refused
  // before anything reaches the instrument.
  eq.ElementCount = 1;
  eq.Harmonics.PllSource = 3;
  EXPECT_EQ(Thrown([&] { eq.Harmonics.SetPllSource(eq, id); }), "SetPllSource::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(GroupTest, HarmonicsWithoutG5SendNothing) {
  eq.OptionG5 = false;
  EXPECT_EQ(eq.Harmonics.Load(eq, id), 0);
  // A mask of -1 has every bit set, so only the missing option can hold the commands back. The
  // answer is still 0: an absent option counts as nothing to do, not as a failure.
  EXPECT_EQ(eq.Harmonics.Save(eq, id, -1), 0);
  EXPECT_TRUE(Sent().empty());
}

// This save has no mask, so the three settings go out together, each with its read-back directly
// behind it.
TEST_F(GroupTest, CommunicationSaveSendsAllThreeWithReadBacks) {
  inst.Reply(":COMM:HEAD?", "0");
  inst.Reply(":COMM:OVER?", "1");
  inst.Reply(":COMM:VERB?", "0");
  eq.Communicate.Overlap = 1;
  EXPECT_EQ(eq.Communicate.Save(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":COMM:HEAD 0", ":COMM:HEAD?", ":COMM:OVER 1", ":COMM:OVER?", ":COMM:VERB 0",
                              ":COMM:VERB?"}));
}

// The commands have to follow a fixed order whatever the mask. 0x60C is 0x400, 0x200, 0x8 and 0x4:
// four bits for the four settings expected below.
TEST_F(GroupTest, IntegrationSaveFollowsTheMaskOrder) {
  inst.Reply(":INTEG:ACAL?", "1");
  // Lower case on purpose: the mode is sent as "RCON" but has to be recognised in either case, or
  // the check for row 3 after the save would fail.
  inst.Reply(":INTEG:MODE?", "rcon");
  inst.Reply(":INTEG:WPTY?", "SOLD");
  inst.Reply(":INTEG:QMOD?", "DC");
  eq.Integrate.AutoCal = 1;
  eq.Integrate.Mode = 3;
  eq.Integrate.WPType = 1;
  eq.Integrate.QMode = 2;
  EXPECT_EQ(eq.Integrate.Save(eq, id, 0x60C), 0);
  EXPECT_EQ(Sent(), (Commands{":INTEG:ACAL 1", ":INTEG:ACAL?", ":INTEG:MODE RCON", ":INTEG:MODE?", ":INTEG:WPTY SOLD",
                              ":INTEG:WPTY?", ":INTEG:QMOD DC", ":INTEG:QMOD?"}));
  EXPECT_EQ(eq.Integrate.Mode, 3);
  inst.ClearLog();
  inst.Reply(":INTEG:RTIM:STAR?", "2021,2,3,4,5,6");
  inst.Reply(":INTEG:RTIM:END?", "2021,2,4,0,0,0");
  // SYSTEMTIME has the day of the week between month and day. It stays 0 here and is left out of
  // the command, so {2021, 2, 0, 3, 4, 5, 6, 0} goes out as "2021,2,3,4,5,6".
  eq.Integrate.RealTimeStart = {2021, 2, 0, 3, 4, 5, 6, 0};
  eq.Integrate.RealTimeEnd = {2021, 2, 0, 4, 0, 0, 0, 0};
  EXPECT_EQ(eq.Integrate.Save(eq, id, 0x20), 0);
  // Unlike the settings above, start and end are both sent before either is read back: one bit,
  // 0x20, covers the pair, and one query method reads the two.
  EXPECT_EQ(Sent(), (Commands{":INTEG:RTIM:STAR 2021,2,3,4,5,6", ":INTEG:RTIM:END 2021,2,4,0,0,0", ":INTEG:RTIM:STAR?",
                              ":INTEG:RTIM:END?"}));
  EXPECT_EQ(eq.Integrate.RealTimeEnd.wHour, 0);
}

// Start, Stop and Reset check the instrument's state, and Start also the timer, the times, the
// clock and the status register, before they send their command. Each row sets up one situation
// and names the code it answers, with 0 for a command that went out.
TEST_F(GroupTest, IntegrationControlsAnswerTheirRefusalCodes) {
  struct Case {
    const char* name;
    const char* state;
    int mode;
    fw::SYSTEMTIME start, end;
    CEqQX600::CIntegrate::Timer timer;
    // 32768 is 0x8000, so the "peak over" row sets just bit 15 of this register; the other rows
    // leave it at 0.
    const char* eesr;
    const char* clockDate;
    int op;  // 0 start, 1 stop, 2 reset
    int code;
    const char* control;  // the command that must (or must not) go out
    bool sent;
  };
  const fw::SYSTEMTIME t0{2020, 1, 0, 1, 10, 0, 0, 0};
  // One day after t0. For the "real-time end passed" row the clock says 3 January, 12:00, which is
  // later than this end on 2 January, 10:00. In the first row t0 is both start and end, since
  // equal times are refused as well.
  const fw::SYSTEMTIME t1{2020, 1, 0, 2, 10, 0, 0, 0};
  const Case cases[] = {
      {"real-time start not before end", "RES", 2, t0, t0, {}, "0", "\"20/01/01\"", 0, 4, ":INTEG:STAR", false},
      {"timed out", "TIM", 0, t0, t1, {}, "0", "\"20/01/01\"", 0, 6, ":INTEG:STAR", false},
      {"already running", "STAR", 0, t0, t1, {}, "0", "\"20/01/01\"", 0, 7, ":INTEG:STAR", false},
      {"ready", "READ", 0, t0, t1, {}, "0", "\"20/01/01\"", 0, 7, ":INTEG:STAR", false},
      {"peak over", "RES", 0, t0, t1, {}, "32768", "\"20/01/01\"", 0, 11, ":INTEG:STAR", false},
      {"continuous zero timer", "RES", 1, t0, t1, {}, "0", "\"20/01/01\"", 0, 12, ":INTEG:STAR", false},
      {"real-time end passed", "RES", 3, t0, t1, {1, 0, 0}, "0", "\"20/01/03\"", 0, 13, ":INTEG:STAR", false},
      {"start", "RES", 0, t0, t1, {}, "0", "\"20/01/01\"", 0, 0, ":INTEG:STAR", true},
      {"stop at rest", "RES", 0, t0, t1, {}, "0", "", 1, 9, ":INTEG:STOP", false},
      {"stop running", "STAR", 0, t0, t1, {}, "0", "", 1, 0, ":INTEG:STOP", true},
      {"reset running", "STAR", 0, t0, t1, {}, "0", "", 2, 10, ":INTEG:RES", false},
      {"reset stopped", "STOP", 0, t0, t1, {}, "0", "", 2, 0, ":INTEG:RES", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Log, replies and settings are all set again for each row, so that no row depends on the one
    // before it.
    inst.ClearLog();
    inst.Reply(":INTEG:STAT?", c.state);
    inst.Reply(":STAT:EESR?", c.eesr);
    inst.Reply(":SYST:DATE?", c.clockDate);
    inst.Reply(":SYST:TIME?", "\"12:00:00\"");
    // An accepted start asks for the error afterwards; "No error" lets it answer 0.
    inst.Reply(":STAT:ERR?", "0,\"No error\"");
    eq.Integrate.Mode = c.mode;
    eq.Integrate.RealTimeStart = c.start;
    eq.Integrate.RealTimeEnd = c.end;
    eq.Integrate.Timers = c.timer;
    const int code = c.op == 0 ? eq.Integrate.Start(eq, id) : c.op == 1 ? eq.Integrate.Stop(eq, id)
                                                                        : eq.Integrate.Reset(eq, id);
    EXPECT_EQ(code, c.code);
    // The code alone does not tell whether the command was held back: 11 can also follow a start
    // that was sent, as the next test shows. The count makes the difference.
    EXPECT_EQ(inst.Count(c.control), c.sent ? 1 : 0);
  }
}

// Code 11 has two sources. Above, the status register already shows the peak and the start is held
// back; here the register reads 0, the start goes out, and error 846 in the reply afterwards gives
// the same code.
TEST_F(GroupTest, AStartTheInstrumentRejectsAnswersElevenAfterClearingItsErrors) {
  inst.Reply(":INTEG:STAT?", "RES");
  inst.Reply(":STAT:EESR?", "0");
  inst.Reply(":SYST:DATE?", "\"20/01/01\"");
  inst.Reply(":SYST:TIME?", "\"12:00:00\"");
  inst.Reply(":STAT:ERR?", "846,\"Peak over\"");
  EXPECT_EQ(eq.Integrate.Start(eq, id), 11);
  // The comparison begins at "*CLS" and leaves out the checks before it. Clearing first means that
  // the error read after the start belongs to this start; ":SYST:ECL" then clears it and the state
  // is read again.
  EXPECT_EQ(From("*CLS"), (Commands{"*CLS", ":INTEG:STAR", ":STAT:ERR?", ":SYST:ECL", ":INTEG:STAT?"}));
}

// The replies a QX600 reads by hand: a reply that names nothing (no number,
// no state, no row of the wiring table, a number no field of its kind can
// hold) fails its query, and the record keeps what it held. One row per
// query; each meets every garble.
TEST_F(GroupTest, AReplyThatNamesNothingFailsItsQueryAndTheRecordKeepsItsValue) {
  eq.ElementCount = 3;
  eq.OptionG5 = true;
  // What the instrument answers, the queries of the rows too: each row
  // garbles its own query alone.
  const auto answered = [&] {
    // Display.Load asks many queries, so each of them needs a usable answer. Otherwise a load
    // could fail for a reason other than the garbled reply, and the row would prove nothing.
    inst.ReplyMatching(":DISP:.*\\?", "0");
    inst.Reply(":DISP:WAVE:TDIV?", "10.0E-03");
    inst.Reply(":DISP:NUM:NORM:FORM?", "ALL");
    inst.Reply(":DISP:NUM:NORM:ALL:PAGE?", "2");
    inst.Reply(":DISP:NUM:NORM:VAL8:PAGE?", "3");
    inst.Reply(":DISP:TREN:TDIV?", "0,0,3");
    inst.Reply(":DISP:BAR:ORD?", "0,10");
    inst.Reply(":DISP:WAVE:MAPP:I2?", "1");
    inst.Reply(":INP:NULL?", "OFF");
    inst.Reply(":INP:CFAC?", "3");
    inst.Reply(":INP:WIR?", "P1W2,P1W2,P1W2");
    inst.Reply(":INTEG:RTIM:STAR?", "2025,6,14,8,30,5");
    inst.Reply(":INTEG:RTIM:END?", "2025,6,14,9,0,0");
    inst.Reply(":NUM:LIST:ORD?", "50");
  };
  struct Row {
    const char* query;
    std::function<void()> set;   // a value of the record, held before
    std::function<int()> read;   // nonzero or a throw: the query failed
    std::function<bool()> kept;  // the record still holds it
  };
  // Some queries report failure by a return code and others by an exception. Both become nonzero
  // here, so one check serves all rows. An exception of another type is not caught and fails the
  // test.
  const auto threw = [](const std::function<int()>& read) {
    try {
      return read();
    } catch (const CQxException&) {
      return -1;
    }
  };
  const fw::SYSTEMTIME start{2025, 6, 0, 14, 8, 30, 5, 0};
  // The wave mapping and the bar orders are read through Display.Load, so there one garbled reply
  // has to fail the whole load.
  const Row rows[] = {
      {":INP:NULL?", [&] { eq.Input.Null = 1; }, [&] { return eq.Input.QueryNull(eq, id, true); },
       [&] { return eq.Input.Null == 1; }},
      {":INP:CFAC?", [&] { eq.Input.CrestFactor = 6; }, [&] { return eq.Input.QueryMiscCrestFactor(eq, id); },
       [&] { return eq.Input.CrestFactor == 6; }},
      {":INP:WIR?",
       [&] {
         // One reply sets both the row and the units of the elements. Both are held and compared,
         // because a query that failed halfway could leave them contradicting each other.
         eq.Input.Wiring = 3;
         eq.Input.ElementWiring = {0, 2, 2};
       },
       [&] { return eq.Input.QueryWiring(eq, id); },
       [&] { return eq.Input.Wiring == 3 && eq.Input.ElementWiring == std::array<int, 3>{0, 2, 2}; }},
      {":INTEG:RTIM:STAR?", [&] { eq.Integrate.RealTimeStart = start; },
       [&] { return eq.Integrate.QueryRtime(eq, id); },
       [&] { return eq.Integrate.RealTimeStart.wYear == 2025 && eq.Integrate.RealTimeStart.wHour == 8; }},
      {":DISP:NUM:NORM:VAL8:PAGE?", [&] { eq.Display.NumericPage = 4; },
       [&] { return eq.Display.QueryNumericPage(eq, id, 1); }, [&] { return eq.Display.NumericPage == 4; }},
      {":DISP:WAVE:MAPP:I2?", [&] { eq.Display.WaveMapping = {1, 2, 3, 2, 1, 0}; },
       [&] { return eq.Display.Load(eq, id); },
       [&] { return eq.Display.WaveMapping == std::array<int, 6>{1, 2, 3, 2, 1, 0}; }},
      {":DISP:BAR:ORD?",
       [&] {
         eq.Display.BarOrderFirst = 5;
         eq.Display.BarOrderLast = 25;
       },
       [&] { return eq.Display.Load(eq, id); },
       [&] { return eq.Display.BarOrderFirst == 5 && eq.Display.BarOrderLast == 25; }},
      {":NUM:LIST:ORD?", [&] { eq.Numeric.ListOrder = 40; }, [&] { return eq.Numeric.QueryListOrder(eq, id); },
       [&] { return eq.Numeric.ListOrder == 40; }},
  };
  // Several of these come close to a real answer: "on" differs from "ON" only in case, "1.5" is a
  // number but not a whole one, and the six NANs have as many fields as a date and time, so
  // counting fields is not enough to refuse them.
  for (const char* garble : {"NAN", "INF", "", "QZXW", "99999", "1.5", "-1", "on", "NAN,NAN,NAN,NAN,NAN,NAN"}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.query) + " answering \"" + garble + '"');
      // Restores the usable answers first, since the garble of the row before would otherwise
      // still be in place and could cause the failure.
      answered();
      inst.Reply(row.query, garble);
      row.set();
      EXPECT_NE(threw(row.read), 0) << "a reply that names nothing was read";
      EXPECT_TRUE(row.kept()) << "the record lost the value it held";
    }
  }
  // What the instrument does answer is read.
  answered();
  inst.Reply(":INP:NULL?", "ON");
  EXPECT_EQ(eq.Input.QueryNull(eq, id, true), 0);
  EXPECT_EQ(eq.Input.Null, 1);
  // The last second of a year puts month, hour, minute and second at their upper limits, so a
  // range check that is one too strict would refuse it.
  inst.Reply(":INTEG:RTIM:STAR?", "2024,12,31,23,59,59");
  EXPECT_EQ(eq.Integrate.QueryRtime(eq, id), 0);
  EXPECT_EQ(eq.Integrate.RealTimeStart.wYear, 2024);
  EXPECT_EQ(eq.Integrate.RealTimeStart.wSecond, 59);
  inst.Reply(":DISP:NUM:NORM:VAL8:PAGE?", "9");
  EXPECT_EQ(eq.Display.QueryNumericPage(eq, id, 1), 0);
  EXPECT_EQ(eq.Display.NumericPage, 9);
  inst.Reply(":DISP:WAVE:MAPP:I2?", "3");
  // Orders 40 to 50 are taken, while 0 to 5 is refused further down, although both replies are two
  // well-formed whole numbers.
  inst.Reply(":DISP:BAR:ORD?", "40,50");
  inst.Reply(":NUM:LIST:ORD?", "1");
  EXPECT_EQ(eq.Display.Load(eq, id), 0);
  EXPECT_EQ(eq.Display.WaveMapping[3], 3);
  EXPECT_EQ(eq.Display.BarOrderFirst, 40);
  EXPECT_EQ(eq.Display.BarOrderLast, 50);
  // An order beyond the range a set is held to is not taken: the load
  // fails and the record keeps the orders it held.
  inst.Reply(":DISP:BAR:ORD?", "0,5");
  EXPECT_NE(eq.Display.Load(eq, id), 0);
  EXPECT_EQ(eq.Display.BarOrderFirst, 40);
  EXPECT_EQ(eq.Display.BarOrderLast, 50);
  // The list order has a query of its own and is still read after the display load has failed.
  EXPECT_EQ(eq.Numeric.QueryListOrder(eq, id), 0);
  EXPECT_EQ(eq.Numeric.ListOrder, 1);
}

}  // namespace
