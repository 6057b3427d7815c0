// The display and wave panels' pairs on the scripted instrument.
#include "PanelPairsFixture.h"
#include "support/TestLog.h"

namespace params_display_test {

namespace {

using grouptest::Commands;

// Runs the model's display, numeric, wave, trend and bar pairs on canned replies. The tests fill a
// record with a Get, move choice entries by hand and pass it to the matching Set, whose bits in
// Mask pick the fields, -1 picking them all. They then check three things: the set commands that
// went out, the Set's return value and the model's own state, which is refreshed from the
// read-back. Choice entries are list positions, so the number in a record often differs from the
// number the model keeps.
constexpr int Bit(int n) { return 1 << n; }

class DisplayPairsTest : public grouptest::PanelPairTest {
 protected:
  // The base step comes first because it gives the model its connection and four elements. The "0"
  // fallback then answers read-backs that a test does not script itself.
  void SetUp() override {
    PanelPairTest::SetUp();
    AnswerTheRest();
  }
};

TEST_F(DisplayPairsTest, DisplayModePagesAndTheModeTheyName) {
  DisplayParam r;
  r.Mask = -1;
  EXPECT_EQ(eq.GetDisplayParam(&r, 0, 0, 0), 0);
  // Without OptionG5 page bits 3 and 4 are off, and "Bar" and "Vector" are missing from the upper
  // list. Turning the option on below brings both back.
  EXPECT_EQ(r.PageBits, ~(Bit(3) | Bit(4)));
  EXPECT_EQ(Texts(r.Mode1), (QStringList{"Numeric", "Wave", "Trend"}));
  EXPECT_EQ(Texts(r.Mode2), (QStringList{"None", "Wave", "Trend"}));
  // Entry position and kind value are separate numbers: entry 2, "Trend", carries kind 3.
  EXPECT_EQ(r.Mode1Kinds.IntAt(2)->value, 3);

  eq.OptionG5 = 1;
  eq.GetDisplayParam(&r, 0, 0, 0);
  EXPECT_EQ(r.PageBits, -1);
  EXPECT_EQ(Texts(r.Mode1), (QStringList{"Numeric", "Wave", "Trend", "Bar", "Vector"}));

  // Upper "Bar" over lower "Wave": no mode has it; nothing is sent.
  r.Mode1.current = r.Mode1Kinds.current = 3;
  r.Mode2.current = r.Mode2Kinds.current = 1;
  EXPECT_EQ(eq.SetDisplayParam(&r, 0, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());
  // Upper "Numeric" over "Wave".
  r.Mode1.current = 0;
  // The model takes its new mode from this read-back: NWAV ends up as mode 5.
  inst.Reply(":DISP:MODE?", "NWAV");
  EXPECT_EQ(eq.SetDisplayParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":DISP:MODE NWAV"}));
  EXPECT_EQ(eq.Display.Mode, 5);
}

TEST_F(DisplayPairsTest, NumericFormatIsComparedAsItsTokenIndex) {
  // Without harmonics "Custom" is the sixth entry but the eighth token.
  eq.Display.NumericFormat = 7;
  // 25 items at 10 a page need three pages, the last one half full. Pages count from 1 and entries
  // from 0, so page 2 is entry 1.
  eq.Display.NumericCustomTotal = 25;
  eq.Display.NumericCustomPerPage = 10;
  eq.Display.NumericPage = 2;
  DisplayNumericParam r;
  r.Mask = -1;
  EXPECT_EQ(eq.GetDisplayNumericParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(r.Format1.current, 5);
  EXPECT_EQ(r.Format1.CurrentText(), QStringLiteral("Custom"));
  EXPECT_EQ(Texts(r.PageNo1), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(r.PageNo1.current, 1);
  // An unchanged record must send nothing. Comparing entry 5 directly with the stored token 7
  // would see a difference here and send the format again.
  EXPECT_EQ(eq.SetDisplayNumericParam(&r, 0, 0, 0), 0);
  EXPECT_TRUE(Sent().empty()) << Sent().front();

  r.Mask = Bit(1);
  r.Format1.current = 4;
  EXPECT_EQ(eq.SetDisplayNumericParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":DISP:NUM:NORM:FORM ALL"}));

  struct Case {
    bool harmonics, delta;
    int pages;
  };
  // With format 4 the page count depends on the options: 12 with OptionG5, 8 with OptionDT alone,
  // 7 with neither.
  for (const Case& c : {Case{true, false, 12}, Case{false, true, 8}, Case{false, false, 7}}) {
    eq.OptionG5 = c.harmonics ? 1 : 0;
    eq.OptionDT = c.delta ? 1 : 0;
    eq.Display.NumericFormat = 4;
    DisplayNumericParam all;
    all.Mask = Bit(2);
    eq.GetDisplayNumericParam(&all, 0, 0, 0);
    EXPECT_EQ(all.PageNo1.Count(), c.pages);
  }
}

TEST_F(DisplayPairsTest, TimeBaseFollowsTheUpdateRateAndOtherListsGoByText) {
  // The longest time per division is a tenth of the update period, so 100 ms ends the list at
  // "10ms".
  eq.Rate.UpdateRate = 1;  // 100 ms
  DisplayWaveParam r;
  r.Mask = -1;
  EXPECT_EQ(eq.GetDisplayWaveParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(r.Available, ~Bit(11));
  EXPECT_EQ(Texts(r.TimeDiv1).last(), QStringLiteral("10ms"));
  EXPECT_EQ(Texts(r.TriggerSource).last(), QStringLiteral("Ext Clk"));
  // With this switch on, the list ends at "5ms" instead and the trigger is reported as locked,
  // whatever UpdateRate holds.
  eq.Rate.UpdateRateAutoOnOff = 256;
  WaveParam w;
  w.Mask = -1;
  EXPECT_EQ(eq.GetWaveParam(&w, 0, 0, 0), 0);
  EXPECT_EQ(Texts(w.TimeDiv).last(), QStringLiteral("5ms"));
  EXPECT_EQ(w.TriggerLocked, 1);

  // A six-element record at a slow rate onto this one.
  eq.Rate.UpdateRateAutoOnOff = 0;
  eq.Rate.UpdateRate = 8;
  eq.ElementCount = 6;
  eq.GetWaveParam(&w, 0, 0, 0);
  eq.ElementCount = 4;
  eq.Rate.UpdateRate = 1;
  w.Mask = Bit(3);
  w.TriggerSource.current = 12;  // "Ext Clk"
  inst.Reply(":DISP:WAVE:TRIG:SOUR?", "EXT");
  EXPECT_EQ(eq.SetWaveParam(&w, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":DISP:WAVE:TRIG:SOUR EXT"}));
  EXPECT_EQ(eq.Display.WaveTriggerSource, 8);
  inst.ClearLog();
  w.Mask = Bit(1);
  w.TimeDiv.current = 14;  // "2s" is beyond a tenth of 100 ms
  EXPECT_EQ(eq.SetWaveParam(&w, 0, 0, 0), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(testlog::Count(QStringLiteral("SetWaveParam::Parameter Error")), 1);
}

TEST_F(DisplayPairsTest, WavePageSetsInFieldOrderAndStopsAtAFailure) {
  DisplayWaveParam r;
  r.Mask = -1;
  eq.GetDisplayWaveParam(&r, 0, 0, 0);
  r.Format1.current = 2;
  r.TriggerLevel.SetRealValue(50.0);
  r.WaveLabel1.current = 1;
  EXPECT_EQ(eq.SetDisplayWaveParam(&r, 0, 0, 0), 0);
  const Commands sets = Sets();
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0], ":DISP:WAVE:FORM TRI");
  // A prefix match, so the digits after "50" are left open.
  EXPECT_EQ(sets[1].rfind(":DISP:WAVE:TRIG:LEV 50", 0), 0u);
  EXPECT_EQ(sets[2], ":DISP:WAVE:TLAB 1");

  inst.ClearLog();
  r.Format1.current = 3;
  r.WaveLabel1.current = 0;
  // The first message is the format's set command and the second its read-back. The failure there
  // ends the Set with 1, so the changed wave label is never sent.
  inst.NoReplyTo(2);  // the format's read-back
  EXPECT_EQ(eq.SetDisplayWaveParam(&r, 0, 0, 0), 1);
  EXPECT_EQ(Sets(), (Commands{":DISP:WAVE:FORM QUAD"}));
}

TEST_F(DisplayPairsTest, TrendClearIsAnActionAndBarOrdersAreTexts) {
  DisplayTrendParam t;
  t.Mask = Bit(3);
  EXPECT_EQ(eq.GetDisplayTrendParam(&t, 0, 0, 0), 0);
  EXPECT_EQ(t.Available, ~(Bit(8) | Bit(9)));
  // The clear has no value to compare or read back, so its mask bit alone sends the command, and
  // no query follows.
  EXPECT_EQ(eq.SetDisplayTrendParam(&t, 0, 0, 0), 0);
  EXPECT_EQ(Sent(), (Commands{":DISP:TREN:CLE"}));
  // A link that is gone: the clear cannot be sent.
  inst.DropLink(1);
  QString reply;
  // This query uses the dropped link before the clear does. The clear then reports its failure by
  // an exception, not by a return value.
  eq.Query(id, QStringLiteral(":STAT:ERR?"), reply);
  try {
    eq.SetDisplayTrendParam(&t, 0, 0, 0);
    ADD_FAILURE() << "no exception";
  } catch (const CQxException& e) {
    EXPECT_EQ(e.message, QStringLiteral("SetTrendClear::Error"));
  }

  eq.OptionG5 = 1;
  eq.Display.BarOrderStart = 1;
  eq.Display.BarOrderEnd = 500;
  DisplayBarParam b;
  b.Mask = -1;
  EXPECT_EQ(eq.GetDisplayBarParam(&b, 0, 0, 0), 0);
  EXPECT_EQ(b.Available, ~Bit(4));
  // The end list starts at order 10, so an order sits at its number minus 10: 500 is entry 490.
  EXPECT_EQ(b.EndOrder1.current, 490);
  EXPECT_EQ(b.StartOrder1.Count(), 491);
}

TEST_F(DisplayPairsTest, BarOrdersAreSentAsTheirNumbers) {
  eq.OptionG5 = 1;
  eq.Display.BarOrderStart = 1;
  eq.Display.BarOrderEnd = 100;
  DisplayBarParam b;
  b.Mask = -1;
  eq.GetDisplayBarParam(&b, 0, 0, 0);
  b.EndOrder1.current = 390;  // "400"
  b.Mask = Bit(3);
  // Both orders share one command. Changing the end alone still sends the start, 1, and the
  // read-back returns the pair.
  inst.Reply(":DISP:BAR:ORD?", "1,400");
  EXPECT_EQ(eq.SetDisplayBarParam(&b, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":DISP:BAR:ORD 1,400"}));
  EXPECT_EQ(eq.Display.BarOrderEnd, 400);
}

}  // namespace

}  // namespace params_display_test
