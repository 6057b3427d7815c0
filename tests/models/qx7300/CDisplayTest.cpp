// The display group's commands: Load order and traffic, Save by page and
// mask, reply fallbacks, index checks, option gates, the trigger shared with
// the high-speed group and the automatic update rate.
#include "GroupFixture.h"
#include "instrument/UnreadValues.h"

namespace {

using grouptest::Commands;
using Display = CEqQX7300::CDisplay;

// Each test scripts the replies of `inst`, calls the display group on `eq`, then compares the
// commands sent, the record's fields and the log or posts. The start is every option and six
// elements; a test that needs less changes `eq` before its call.
class DisplayTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    AllOptions();
    eq.ElementCount = 6;
  }

  // Picks the settings out of the log by their last character: ":DISP:MODE WVEC" stays, and the
  // query ":DISP:MODE?" that reads it back drops out. The order of sending is kept.
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    return sets;
  }

  // Compares the whole message, which names both the method and the kind of failure. A call that
  // returns normally is reported with the expected text; an exception of another type leaves the
  // helper and fails the test.
  template <class F>
  void ExpectThrows(F&& f, const char* text) {
    try {
      f();
      ADD_FAILURE() << text;
    } catch (const CQxException& e) {
      EXPECT_EQ(e.message, QString::fromLatin1(text));
    }
  }

  Display& d = eq.Display;
  CEqQX7300::CHspeed& hs = eq.Hspeed;
};

// Each row gives a reply, the options present and the mode expected. BAR needs the harmonics
// options and reads as 3, HSP needs the high-speed option and reads as 17, NWAV reads as 5 with
// neither. Lower case is accepted, as "bar" shows.
TEST_F(DisplayTest, ModeIsTakenOnlyWhenTheInstrumentHasItsOption) {
  struct Case {
    const char* reply;
    bool harmonics;
    bool highSpeed;
    int mode;
  };
  // 9: no mode of this instrument (its option absent, or no mode at all):
  // the query fails and the mode stays.
  const Case cases[] = {{"BAR", false, true, 9},  {"bar", true, false, 3},   {"HSP", true, false, 9},
                        {"HSP", false, true, 17}, {"NWAV", false, false, 5}, {"TVEC", true, false, 16},
                        {"PIE", true, true, 9},   {"", true, true, 9},       {"99999", true, true, 9}};
  for (const Case& c : cases) {
    eq.OptionG5 = eq.OptionG6 = c.harmonics ? 1 : 0;
    eq.OptionHS = c.highSpeed ? 1 : 0;
    // No row expects 9 from a good reply, so a 9 left afterwards shows that the failed query
    // stored nothing.
    d.Mode = 9;
    inst.Reply(":DISP:MODE?", c.reply);
    if (c.mode == 9) {
      EXPECT_THROW(d.QueryMode(eq, id), CQxException);
    } else {
      d.QueryMode(eq, id);
    }
    EXPECT_EQ(d.Mode, c.mode) << c.reply;
  }
  d.Mode = 12;
  inst.Reply(":DISP:MODE?", "WVEC");
  d.SetMode(eq, id);  // sent without an option test
  EXPECT_EQ(Sets(), (Commands{":DISP:MODE WVEC"}));
}

// Checks the whole traffic of a Load by its length and by marks at chosen positions. The count
// depends on the format: VAL16 alone brings 16 x 12 = 192 item queries, at positions 19 to 210. A
// query added or removed moves the total and the marks after it.
TEST_F(DisplayTest, LoadWithSixteenValuesSixElementsAndEveryOptionIs357ExchangesInOrder) {
  inst.Reply(":DISP:NUM:NORM:FORM?", "VAL16");
  inst.Reply(":DISP:WAVE:TRIG:LEV?", "1.5");
  inst.Reply(":DISP:WAVE:TRIG:MODE?", "NORM");
  inst.Reply(":DISP:WAVE:TRIG:SLOP?", "BOTH");
  inst.Reply(":DISP:WAVE:TRIG:SOUR?", "I3");
  inst.ReplyMatching(".*ITEM\\d+\\?|.*FUNC\\?", "NONE");
  inst.ReplyToEveryQuery("1");
  EXPECT_EQ(d.Load(eq, id, hs), 0);

  const Commands sent = Sent();
  // An ASSERT, because the marks below index up to position 356 and a shorter log would be read
  // past its end.
  ASSERT_EQ(sent.size(), 357u);
  const std::pair<std::size_t, const char*> marks[] = {
      {0, ":DISP:MODE?"},
      {1, ":DISP:BAR:FORM?"},
      {2, ":DISP:BAR:ORD?"},
      {3, ":DISP:BAR:ITEM1?"},
      {7, ":DISP:BAR:ITEM1:SCAL:VAL?"},
      {18, ":DISP:NUM:NORM:FORM?"},
      {19, ":DISP:NUM:NORM:VAL16:ITEM1?"},
      {210, ":DISP:NUM:NORM:VAL16:ITEM192?"},
      {211, ":DISP:NUM:NORM:VAL16:PAGE?"},
      {213, ":DISP:NUM:NORM:LIST:ITEM2?"},
      {215, ":DISP:NUM:CUST:TOT?"},
      {217, ":DISP:TREN:TDIV?"},
      {281, ":DISP:TREN:T16?"},
      {284, ":DISP:VECT:ITEM1:UMAG?"},
      {285, ":DISP:VECT:ITEM1:IMAG?"},
      {286, ":DISP:VECT:ITEM1:OBJ?"},
      {293, ":DISP:WAVE:MAPP:MODE?"},
      {294, ":DISP:WAVE:MAPP:U1?"},
      {309, ":DISP:WAVE:MAPP:AUX2?"},
      {310, ":DISP:WAVE:POS:U1?"},
      {311, ":DISP:WAVE:POS:I1?"},
      {324, ":DISP:WAVE:TLAB?"},
      {325, ":DISP:WAVE:TRIG:LEV?"},
      {328, ":DISP:WAVE:TRIG:SOUR?"},
      {329, ":DISP:WAVE:U1?"},
      {356, ":DISP:WAVE:VZ:I6?"},
  };
  for (const auto& [at, command] : marks) EXPECT_EQ(sent[at], command) << at;

  EXPECT_EQ(d.NumericFormat, 2);
  EXPECT_EQ(d.NumericItem[191], (models::ItemCode{-1, -1, -1}));
  EXPECT_EQ(d.WaveMapping[15], 1);
  EXPECT_EQ(d.WavePosition[5][1], 1.0);
  // The trigger is the high-speed group's too.
  EXPECT_EQ(hs.TriggerLevel, 1.5);
  EXPECT_EQ(d.WaveTriggerMode, 1);
  EXPECT_EQ(hs.TriggerMode, 1);
  EXPECT_EQ(hs.SavedTriggerMode, 1);
  EXPECT_EQ(hs.TriggerSlope, 2);
  // Sources count voltage and current in turn from U1 = 0, so I3 is 2 x (3 - 1) + 1 = 5, the same
  // number in both groups.
  EXPECT_EQ(d.WaveTriggerSource, 5);
  EXPECT_EQ(hs.TriggerSource, 5);
}

TEST_F(DisplayTest, LoadAsksOnlyWhatTheFormatOptionsAndElementsHave) {
  eq.OptionG5 = eq.OptionG6 = eq.OptionMTR = eq.OptionAUX = 0;
  eq.ElementCount = 4;
  d.VectorMag[0] = {7.0, 8.0};
  d.WaveItem.fill(3);
  inst.Reply(":DISP:NUM:NORM:FORM?", "MATR");
  inst.ReplyToEveryQuery("1");
  EXPECT_EQ(d.Load(eq, id, hs), 0);

  const Commands sent = Sent();
  EXPECT_EQ(sent.size(), 114u);
  for (const std::string& s : sent) {
    EXPECT_EQ(s.find(":DISP:BAR"), std::string::npos) << s;
    EXPECT_EQ(s.find(":DISP:VECT"), std::string::npos) << s;
    EXPECT_EQ(s.find(":DISP:NUM:NORM:MATR:ITEM"), std::string::npos) << s;
    EXPECT_EQ(s.find("LIST"), std::string::npos) << s;
  }
  EXPECT_EQ(std::count(sent.begin(), sent.end(), ":DISP:NUM:NORM:MATR:PAGE?"), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), ":DISP:WAVE:I4?"), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), ":DISP:WAVE:U5?"), 0);
  // Four elements have 4 x 2 = 8 waveform rows, which read as 1. The other eight are set to -1 and
  // do not keep the 3 from before, while the vector magnification, which was not asked for, keeps
  // its 8.0.
  for (int row = 0; row < 16; ++row) EXPECT_EQ(d.WaveItem[static_cast<std::size_t>(row)], row < 8 ? 1 : -1) << row;
  EXPECT_EQ(d.VectorMag[0][1], 8.0);
}

// `NoReplyTo` counts commands from 1, so the third one, after the mode and the bar format, gets no
// answer. Load turns that query's exception into the return value 1 and asks nothing further.
TEST_F(DisplayTest, LoadStopsAtAFailureWithOneLogLineAndOnePost) {
  inst.ReplyToEveryCommand("0");
  inst.NoReplyTo(3);  // ":DISP:BAR:ORD?"
  EXPECT_EQ(d.Load(eq, id, hs), 1);
  EXPECT_EQ(Sent().size(), 3u);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryBarOrder::Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CDisplay")), 1);
  EXPECT_EQ(Reports(), 1);
}

// Each row saves one part with one mask. What a bit selects depends on the part: 0x4 is the mode
// in part 1 and the page in part 2. A mask of -1 selects all that the part has, and part 8 has
// nothing to send.
TEST_F(DisplayTest, SaveSendsWhatThePartAndMaskSelectInOrder) {
  struct Case {
    int part;
    int mask;
    Commands sets;
  };
  const Commands wave = {":DISP:WAVE:FORM SING",  ":DISP:WAVE:GRAT GRID",       ":DISP:WAVE:INT OFF",
                         ":DISP:WAVE:SVAL 0",     ":DISP:WAVE:TDIV 50.0E-06",   ":DISP:WAVE:TLAB 0",
                         ":DISP:WAVE:TRIG:LEV 0.000000", ":DISP:WAVE:TRIG:MODE AUTO", ":DISP:WAVE:TRIG:SLOP RISE",
                         ":DISP:WAVE:TRIG:SOUR U1"};
  const Commands measure = {":DISP:WAVE:TDIV 50.0E-06", ":DISP:WAVE:TRIG:LEV 0.000000", ":DISP:WAVE:TRIG:MODE AUTO",
                            ":DISP:WAVE:TRIG:SLOP RISE", ":DISP:WAVE:TRIG:SOUR U1"};
  // Part 0 runs the parts in the order 1, 5, 2, 4, 6, 3, 7, not by number. Settings that belong to
  // two parts go out twice: ":DISP:WAVE:GRAT" with part 4 and again with part 3, the trigger with
  // parts 3 and 7.
  Commands all = {":DISP:MODE NUM",        ":DISP:BAR:FORM SING",  ":DISP:BAR:ORD 1,50",
                  ":DISP:NUM:NORM:FORM VAL4", ":DISP:NUM:NORM:VAL4:PAGE 1", ":DISP:TREN:FORM SING",
                  ":DISP:TREN:TDIV 0,0,3", ":DISP:WAVE:GRAT GRID", ":DISP:WAVE:INT OFF",
                  ":DISP:WAVE:SVAL 0",     ":DISP:WAVE:TLAB 0",    ":DISP:VECT:FORM SING",
                  ":DISP:VECT:NUM 0"};
  all.insert(all.end(), wave.begin(), wave.end());
  all.insert(all.end(), measure.begin(), measure.end());
  const Case cases[] = {
      {1, 0x2, {}},
      {1, 0x4, {":DISP:MODE NUM"}},
      {1, 0x8, {":DISP:MODE NUM"}},
      {5, 0x2, {":DISP:BAR:FORM SING"}},
      {5, 0x4 | 0x8, {":DISP:BAR:ORD 1,50"}},  // one command for both orders
      {2, 0x2, {":DISP:NUM:NORM:FORM VAL4"}},
      {2, 0x4, {":DISP:NUM:NORM:VAL4:PAGE 1"}},  // pages count from 1
      {4, -1,
       {":DISP:TREN:FORM SING", ":DISP:TREN:TDIV 0,0,3", ":DISP:WAVE:GRAT GRID", ":DISP:WAVE:INT OFF",
        ":DISP:WAVE:SVAL 0", ":DISP:WAVE:TLAB 0"}},
      {4, 0x10, {":DISP:WAVE:INT OFF"}},
      {6, -1, {":DISP:VECT:FORM SING", ":DISP:VECT:NUM 0"}},
      {3, -1, wave},
      {3, 0x4 | 0x8, {":DISP:WAVE:TDIV 50.0E-06", ":DISP:WAVE:TRIG:MODE AUTO"}},
      {7, -1, measure},
      {7, 0x4 | 0x8, {":DISP:WAVE:TRIG:MODE AUTO", ":DISP:WAVE:TRIG:SOUR U1"}},
      {8, -1, {}},
      {0, -1, all},
  };
  // Each set is read back into the record, so the replies repeat the values the record starts
  // with; otherwise one row would change what later rows send. Order and page need replies of
  // their own because the general reply "0" would not match them.
  d.BarOrderStart = 1;
  d.BarOrderEnd = 50;
  d.NumericPage = 1;
  inst.Reply(":DISP:BAR:ORD?", "1,50");
  inst.Reply(":DISP:NUM:NORM:VAL4:PAGE?", "1");
  inst.Reply(":DISP:TREN:TDIV?", "0,0,3");  // a division: the record's stays the instrument's
  inst.ReplyToEveryQuery("0");
  for (const Case& c : cases) {
    inst.ClearLog();
    EXPECT_EQ(d.Save(eq, id, hs, c.part, c.mask), 0);
    EXPECT_EQ(Sets(), c.sets) << c.part << " " << c.mask;
  }

  // Without the harmonics option the bar and vector steps send nothing.
  eq.OptionG5 = eq.OptionG6 = 0;
  inst.ClearLog();
  d.Save(eq, id, hs, 5, -1);
  d.Save(eq, id, hs, 6, -1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Posts(), 0);
}

// Format 1 is VAL8. With part 0 the page is taken before the format goes out, so 3 is sent
// although the read-back reports page 1. Part 2 alone sends the page as it stands after the
// format, which is 1.
TEST_F(DisplayTest, APartZeroSaveSendsThePageHeldBeforeTheFormatChange) {
  // The instrument moves to page 1 when the format is sent.
  inst.Reply(":DISP:NUM:NORM:FORM?", "VAL8");
  inst.Reply(":DISP:NUM:NORM:VAL8:PAGE?", "1");
  inst.ReplyToEveryQuery("0");
  d.NumericFormat = 1;
  d.NumericPage = 3;
  d.Save(eq, id, hs, 0, 0x2 | 0x4);  // the bits select settings of other pages too
  Commands numeric;
  for (const std::string& s : Sets())
    if (s.rfind(":DISP:NUM:", 0) == 0) numeric.push_back(s);
  EXPECT_EQ(numeric, (Commands{":DISP:NUM:NORM:FORM VAL8", ":DISP:NUM:NORM:VAL8:PAGE 3"}));

  // From the numeric panel the page read back after the format is sent.
  inst.ClearLog();
  d.NumericPage = 3;
  d.Save(eq, id, hs, 2, 0x2 | 0x4);
  EXPECT_EQ(Sets(), (Commands{":DISP:NUM:NORM:FORM VAL8", ":DISP:NUM:NORM:VAL8:PAGE 1"}));
}

// An index out of range throws before anything is sent: VAL4 has 48 items, so 49 is refused and 48
// passes. Formats 5 and 6 are accepted but have no page command, so those calls return 0 and send
// nothing.
TEST_F(DisplayTest, NumericFormatIndexAndOptionChecksComeBeforeSending) {
  ExpectThrows([&] { d.QueryNumericItem(eq, id, 3, 1); }, "QueryNumericItem::Parameter Error");
  ExpectThrows([&] { d.QueryNumericItem(eq, id, 0, 49); }, "QueryNumericItem::Parameter Error");
  ExpectThrows([&] { d.QueryNumericItem(eq, id, 2, -1); }, "QueryNumericItem::Parameter Error");
  ExpectThrows([&] { d.QueryNumericListItem(eq, id, 3); }, "QueryNumericListItem::Parameter Error");
  ExpectThrows([&] { d.QueryTrendItem(eq, id, 17); }, "QueryTrendItem::Parameter Error");
  ExpectThrows([&] { d.QueryVectorMag(eq, id, 3); }, "QueryVectorMag::Parameter Error");
  ExpectThrows([&] { d.SetNumericPage(eq, id, 9); }, "SetNumericPage::Parameter Error");
  EXPECT_EQ(d.QueryNumericPage(eq, id, 5), 0);
  EXPECT_EQ(d.SetNumericPage(eq, id, 6), 0);
  eq.OptionG5 = eq.OptionG6 = 0;
  d.NumericListItem[0] = {4, 1, 0};
  EXPECT_EQ(d.QueryNumericListItem(eq, id, 1), 0);
  EXPECT_EQ(d.QueryBarItem(eq, id, 4), 0);  // the gate before the bar number
  EXPECT_EQ(d.NumericListItem[0], (models::ItemCode{4, 1, 0}));
  EXPECT_TRUE(Sent().empty());

  inst.Reply(":DISP:NUM:NORM:VAL4:ITEM48?", "NONE");
  inst.Reply(":DISP:NUM:CUST:PAGE?", "7");
  d.QueryNumericItem(eq, id, 0, 48);
  d.QueryNumericPage(eq, id, 7);
  EXPECT_EQ(Sent(), (Commands{":DISP:NUM:NORM:VAL4:ITEM48?", ":DISP:NUM:CUST:PAGE?"}));
  EXPECT_EQ(d.NumericPage, 7);
}

TEST_F(DisplayTest, RepliesTakeTheirFallbacks) {
  // No last order: neither is stored, both are unread.
  inst.Reply(":DISP:BAR:ORD?", "4");
  d.BarOrderStart = 1, d.BarOrderEnd = 20;
  d.QueryBarOrder(eq, id);
  EXPECT_EQ(d.BarOrderStart, 1);
  EXPECT_EQ(d.BarOrderEnd, 20);
  // The old numbers 1 and 20 stay in the fields, so the unread mark is what tells that the
  // instrument did not give them. In the next reply, "2,30,40", the third value is ignored.
  EXPECT_TRUE(unread::Is(d.BarOrderStart) && unread::Is(d.BarOrderEnd));
  inst.Reply(":DISP:BAR:ORD?", "2,30,40");
  records::display::QueryBarOrder(eq, id, d);  // as another model's display group calls it
  EXPECT_EQ(d.BarOrderStart, 2);
  EXPECT_EQ(d.BarOrderEnd, 30);

  // The reply is hours, minutes and seconds: "0,1,0" is one minute at position 4, "24,0,0" is a
  // day at position 13. Two minutes is no division, and "1,0" lacks the seconds.
  struct Tdiv {
    const char* reply;
    int result;
    int position;
  };
  // A result of 1: a time of no division or no time; the division stays
  // (7) unless one was read.
  const Tdiv tdivs[] = {{"0,1,0", 0, 4}, {"1,0,0", 0, 9}, {"24,0,0", 0, 13}, {"0,2,0", 1, 0}, {"1,0", 1, 0}};
  for (const Tdiv& t : tdivs) {
    d.TrendTdiv = 7;
    inst.Reply(":DISP:TREN:TDIV?", t.reply);
    EXPECT_EQ(d.QueryTrendTdiv(eq, id), t.result) << t.reply;
    EXPECT_EQ(d.TrendTdiv, t.result == 0 ? t.position : 7) << t.reply;
  }

  inst.Reply(":DISP:TREN:ITEM3:SCAL:VAL?", "5.5");  // one value: neither is stored
  d.TrendScaleValue[2] = {1.0, 2.0};
  d.QueryTrendScaleValue(eq, id, 3);
  EXPECT_EQ(d.TrendScaleValue[2], (Display::Pair{1.0, 2.0}));
  EXPECT_TRUE(unread::Is(d.TrendScaleValue[2][0]) && unread::Is(d.TrendScaleValue[2][1]));

  inst.Reply(":DISP:VECT:ITEM1:OBJ?", "SIGMB");
  inst.Reply(":DISP:VECT:ITEM2:OBJ?", "SIGMD");  // no such object: garbled
  // Index 0 asks for both objects. The first is stored as 7 before the second fails, and it stays,
  // so a failed call can leave the record partly new.
  d.VectorObject = {3, 3};
  ExpectThrows([&] { d.QueryVectorObject(eq, id, 0); }, "QueryVectorObject::Error");
  EXPECT_EQ(d.VectorObject, (std::array<int, 2>{7, 3}));

  // The voltage magnification is kept when the current one fails.
  inst.Reply(":DISP:VECT:ITEM2:UMAG?", "2.5");
  inst.ClearLog();
  inst.NoReplyTo(2);
  ExpectThrows([&] { d.QueryVectorMag(eq, id, 2); }, "QueryVectorMag::Error");
  EXPECT_EQ(d.VectorMag[1][0], 2.5);

  inst.ClearLog();
  inst.ReplyMatching(":DISP:BAR:ITEM\\d\\?", "NONE");
  inst.NoReplyTo(2);
  d.BarItem[0] = {5, 5, 5};
  ExpectThrows([&] { d.QueryBarItem(eq, id, 0); }, "QueryBarItem::Error");
  EXPECT_EQ(Sent(), (Commands{":DISP:BAR:ITEM1?", ":DISP:BAR:ITEM2?"}));
  EXPECT_EQ(d.BarItem[0], (models::ItemCode{-1, -1, -1}));
}

// Save and Set treat an index without a token differently. Save logs it, leaves that command out,
// reads the setting back and still returns 0. A Set called directly throws and sends nothing.
TEST_F(DisplayTest, AChoiceWithoutATokenIsSkippedBySaveAndRefusedBySet) {
  eq.ElementCount = 4;
  inst.Reply(":DISP:MODE?", "WAVE");
  inst.Reply(":DISP:WAVE:TRIG:SOUR?", "EXT");
  inst.Reply(":DISP:NUM:NORM:VAL4:PAGE?", "1");
  inst.ReplyToEveryQuery("0");
  d.NumericPage = 1;
  // As a settings file may hold them.
  d.Mode = 18;
  d.TrendTdiv = 14;
  d.WaveTriggerSource = 9;  // EXT is 8 with four elements
  EXPECT_EQ(d.Save(eq, id, hs, 0, -1), 0);
  Commands sources;
  for (const std::string& s : Sets()) {
    EXPECT_NE(s.rfind(":DISP:MODE ", 0), 0u) << s;
    EXPECT_NE(s.rfind(":DISP:TREN:TDIV ", 0), 0u) << s;
    if (s.rfind(":DISP:WAVE:TRIG:SOUR ", 0) == 0) sources.push_back(s);
  }
  // Skipped in the waveform section, read back, then sent as read.
  EXPECT_EQ(sources, (Commands{":DISP:WAVE:TRIG:SOUR EXT"}));
  EXPECT_EQ(d.Mode, 1);
  EXPECT_EQ(d.WaveTriggerSource, 8);
  EXPECT_EQ(Posts(), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetMode::Parameter Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetTrendTdiv::Parameter Error")), 1);
  // One line, though the source belongs to two sections: by the second one the reply EXT has
  // replaced 9 with 8, which has a token.
  EXPECT_EQ(testlog::Count(QStringLiteral("SetTriggerSource::Parameter Error")), 1);

  // A format beyond the list names no page command.
  inst.ClearLog();
  d.NumericFormat = 8;
  EXPECT_EQ(d.Save(eq, id, hs, 2, 0x4), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(testlog::Count(QStringLiteral("SetNumericPage::Parameter Error")), 1);
  EXPECT_EQ(Posts(), 0);

  d.Mode = -1;
  ExpectThrows([&] { d.SetMode(eq, id); }, "SetMode::Parameter Error");
  d.WaveTriggerSource = 9;
  ExpectThrows([&] { d.SetTriggerSource(eq, id, hs); }, "SetTriggerSource::Parameter Error");
  d.WaveTdiv = 15;
  ExpectThrows([&] { d.SetWaveTdiv(eq, id); }, "SetWaveTdiv::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

// The trigger is one setting of the instrument held in two records. Each query writes both from
// the same reply, and a garbled one leaves both as they were. On four elements EXT is 2 x 4 = 8,
// while I5 would be 9.
TEST_F(DisplayTest, TriggerQueriesKeepTheHighSpeedGroupInStep) {
  eq.ElementCount = 4;
  inst.Reply(":DISP:WAVE:TRIG:LEV?", "-0.25");
  inst.Reply(":DISP:WAVE:TRIG:SLOP?", "fall");
  inst.Reply(":DISP:WAVE:TRIG:SOUR?", "EXT");
  d.QueryWaveTriggerLevel(eq, id, hs);
  d.QueryWaveTriggerSlope(eq, id, hs);
  d.QueryTriggerSource(eq, id, hs);
  EXPECT_EQ(hs.TriggerLevel, -0.25);
  EXPECT_EQ(hs.TriggerSlope, 1);
  EXPECT_EQ(d.WaveTriggerSource, 8);
  EXPECT_EQ(hs.TriggerSource, 8);

  // No fifth element, or no source at all: the query fails and both groups
  // keep their source.
  for (const char* garbled : {"I5", "", "NAN", "99999"}) {
    inst.Reply(":DISP:WAVE:TRIG:SOUR?", garbled);
    EXPECT_THROW(d.QueryTriggerSource(eq, id, hs), CQxException) << garbled;
    EXPECT_EQ(hs.TriggerSource, 8) << garbled;
    EXPECT_EQ(d.WaveTriggerSource, 8) << garbled;
  }
  // The set reads the source back, so the last garbled reply has to be replaced or the call would
  // throw after sending.
  inst.Reply(":DISP:WAVE:TRIG:SOUR?", "EXT");

  d.WaveTriggerSource = 8;
  d.SetTriggerSource(eq, id, hs);
  EXPECT_EQ(Sets(), (Commands{":DISP:WAVE:TRIG:SOUR EXT"}));
}

// With the automatic update rate on, the reply AUTO is stored as 2, off, and not as its usual 0.
// The saved copies in both groups keep the mode read before that, NORM = 1.
TEST_F(DisplayTest, AnAutomaticUpdateRateReadsTheTriggerModeAsOffAndKeepsTheSavedMode) {
  inst.Reply(":DISP:WAVE:TRIG:MODE?", "NORM");
  d.QueryWaveTriggerMode(eq, id, hs);
  EXPECT_EQ(d.WaveTriggerMode, 1);
  EXPECT_EQ(d.SavedWaveTriggerMode, 1);
  EXPECT_EQ(hs.SavedTriggerMode, 1);

  eq.Rate.UpdateRateAutoOnOff = 256;
  inst.Reply(":DISP:WAVE:TRIG:MODE?", "AUTO");
  d.QueryWaveTriggerMode(eq, id, hs);
  EXPECT_EQ(d.WaveTriggerMode, 2);
  EXPECT_EQ(hs.TriggerMode, 2);
  EXPECT_EQ(d.SavedWaveTriggerMode, 1);
  EXPECT_EQ(hs.SavedTriggerMode, 1);

  inst.ClearLog();
  // The set sends the mode asked for, 1 as NORM, and its read-back then puts 2 into the record
  // again because the rate is still automatic.
  d.WaveTriggerMode = 1;
  d.SetWaveTriggerMode(eq, id, hs);
  EXPECT_EQ(Sent(), (Commands{":DISP:WAVE:TRIG:MODE NORM", ":DISP:WAVE:TRIG:MODE?"}));
  EXPECT_EQ(d.WaveTriggerMode, 2);

  eq.Rate.UpdateRateAutoOnOff = 0;
  // A word that names no mode is garbled: the query fails and nothing changes.
  inst.Reply(":DISP:WAVE:TRIG:MODE?", "sometimes");
  EXPECT_THROW(d.QueryWaveTriggerMode(eq, id, hs), CQxException);
  EXPECT_EQ(d.WaveTriggerMode, 2);
  EXPECT_EQ(hs.TriggerMode, 2);
  EXPECT_EQ(d.SavedWaveTriggerMode, 1);
}

}  // namespace
