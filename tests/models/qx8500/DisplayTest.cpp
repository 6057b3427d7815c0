// The QX8500's display group: reply reading, Save blocks and masks, values
// without a place in the instrument's lists, and its settings-file section.
#include <QFile>
#include <QTemporaryDir>

#include "GroupFixture.h"
#include "instrument/UnreadValues.h"
#include "framework/Profile.h"

namespace {

using qx8500test::Commands;
using Item = CEqQX8500::CDisplay::Item;

// The tests take the display group through single queries, whole loads, saves by part and mask,
// and its settings file. A save sends a setting and then its query, so the record ends up with
// what the instrument answered, and a later step may send that answer instead of the value first
// given. Options and the element count decide which commands and tokens exist, so they are set
// before the calls that depend on them.
class DisplayTest : public qx8500test::GroupTest {
 protected:
  // A reference to the group inside eq, so a change made through eq.Display is seen through g as
  // well.
  CEqQX8500::CDisplay& g = eq.Display;
};

TEST_F(DisplayTest, RepliesFollowTheOptionsAndTheirForms) {
  eq.ElementCount = 1;
  // "FLIC" is position 18, but only with OptionFL. "nwav" shows that the case of a reply does not
  // matter.
  const struct {
    const char* reply;
    bool fl;
    int mode;
  } modes[] = {{"FLIC", false, -1}, {"FLIC", true, 18}, {"BAR", false, -1}, {"nwav", false, 5}, {"XYZ", false, -1}};
  for (const auto& m : modes) {
    eq.OptionFL = m.fl;
    inst.Reply(":DISP:MODE?", m.reply);
    // No case expects 7 from a reply, so finding 7 afterwards means that nothing was stored.
    g.Mode = 7;
    // A screen the instrument's options lack (-1) names no entry: the query
    // fails and the record keeps its screen.
    EXPECT_EQ(Thrown([&] { g.QueryMode(eq, id); }).empty(), m.mode >= 0) << m.reply;
    EXPECT_EQ(g.Mode, m.mode >= 0 ? m.mode : 7) << m.reply;
  }
  // The reply must have three parts and match an entry of the list. "0,1,0" is entry 4 and
  // "24,0,0" entry 13, while "1,30" lacks a part and "0,0,7" matches none. Unlike QueryMode, this
  // query returns 1 on such a reply instead of throwing.
  const struct {
    const char* reply;
    int result;
    int tdiv;
  } trend[] = {{"0,1,0", 0, 4}, {"1,30", 1, 9}, {"0,0,7", 1, 9}, {"24,0,0", 0, 13}};
  for (const auto& t : trend) {
    inst.Reply(":DISP:TREN:TDIV?", t.reply);
    g.TrendTdiv = 9;
    EXPECT_EQ(g.QueryTrendTdiv(eq, id), t.result) << t.reply;
    EXPECT_EQ(g.TrendTdiv, t.tdiv) << t.reply;
  }
  eq.OptionG5 = true;
  inst.Reply(":DISP:BAR:ORD?", "5");  // no last order: neither is stored
  inst.Reply(":DISP:VECT:UMAG?", "0.500");
  inst.Reply(":DISP:VECT:IMAG?", "2.500");
  g.QueryBarOrder(eq, id);
  g.QueryVectorMag(eq, id);
  EXPECT_EQ(g.BarOrder, (std::array<int, 2>{0, 10}));
  // The 0 and 10 still held are marked as unread, which tells them apart from values the
  // instrument gave.
  EXPECT_TRUE(unread::Is(g.BarOrder[0]) && unread::Is(g.BarOrder[1]));
  EXPECT_EQ(g.VectorMag, (std::array<double, 2>{0.5, 2.5}));  // reals, not integers
  // The trigger source's row follows the element count.
  inst.Reply(":DISP:WAVE:TRIG:SOUR?", "EXT");
  g.QueryTriggerSource(eq, id);
  // "EXT" follows two sources for each element: place 2 with one element and 8 with four.
  EXPECT_EQ(g.WaveTriggerSource, 2);
  eq.ElementCount = 4;
  g.QueryTriggerSource(eq, id);
  EXPECT_EQ(g.WaveTriggerSource, 8);
  // "OFF" only on a QX8500E or in Advance Mode.
  inst.Reply(":DISP:WAVE:TRIG:MODE?", "OFF");
  g.WaveTriggerMode = 1;
  EXPECT_NE(Thrown([&] { g.QueryWaveTriggerMode(eq, id); }), "");
  EXPECT_EQ(g.WaveTriggerMode, 1);
  eq.AdvanceMode = true;
  g.QueryWaveTriggerMode(eq, id);
  EXPECT_EQ(g.WaveTriggerMode, 2);
  // Quoted texts lose their quotes, a doubled quote reads as one.
  eq.OptionG6 = true;
  inst.Reply(":DISP:FFT:FFT1:LAB?", "\"A\"\"B\"");
  inst.Reply(":DISP:FFT:FFT2:LAB?", "\"\"");
  // The pattern serves the other FFT queries, while the two label replies above keep their own
  // texts.
  inst.ReplyMatching(":DISP:FFT:.*\\?", "0");
  // Both labels start filled, so the empty second label must come from the reply of two quotes.
  g.FftLabel = {QStringLiteral("x"), QStringLiteral("y")};
  g.QueryFft(eq, id);
  EXPECT_EQ(g.FftLabel[0], QStringLiteral("A\"B"));
  EXPECT_EQ(g.FftLabel[1], QString());
}

TEST_F(DisplayTest, ItemLimitsAndTracesAreCheckedBeforeSending) {
  eq.ElementCount = 2;
  inst.ReplyToEveryQuery("1");
  EXPECT_EQ(Thrown([&] { g.QueryNumericItem(eq, id, 3, 0); }), "QueryNumericItem::Parameter Error");
  // Items run from 1 to 144, so 145 is the first one refused.
  EXPECT_EQ(Thrown([&] { g.QueryNumericItem(eq, id, 0, 145); }), "QueryNumericItem::Parameter Error");
  EXPECT_EQ(g.QueryNumericListItem(eq, id, 3), 0);  // no harmonics: nothing at all
  eq.OptionG5 = true;
  // The list query throws under the name of QueryNumericItem, so the text alone does not tell the
  // two apart.
  EXPECT_EQ(Thrown([&] { g.QueryNumericListItem(eq, id, 3); }), "QueryNumericItem::Parameter Error");
  EXPECT_EQ(Thrown([&] { g.QueryTrendTrace(eq, id, 17); }), "QueryTrendTrace::Parameter Error");
  EXPECT_TRUE(Sent().empty());
  inst.Reply(":DISP:NUM:NORM:VAL4:ITEM36?", "NONE");
  // Item 0 stands for the whole set: one call asks all 36 VAL4 items.
  EXPECT_EQ(g.QueryNumericItem(eq, id, 0, 0), 0);
  EXPECT_EQ(Sent().size(), 36u);
  EXPECT_EQ(Sent().back(), ":DISP:NUM:NORM:VAL4:ITEM36?");
  // "NONE" empties all three fields of an item to -1. ITEM36 is stored at index 35.
  EXPECT_EQ(g.MathNumeric[35], (Item{-1, -1, -1}));
  inst.ClearLog();
  g.QueryWaveMapping(eq, id);
  EXPECT_EQ(Sent(), (Commands{":DISP:WAVE:MAPP:U1?", ":DISP:WAVE:MAPP:I1?", ":DISP:WAVE:MAPP:U2?",
                              ":DISP:WAVE:MAPP:I2?"}));
  // Two elements fill the first four places, voltage and current in turn. The other eight are set
  // to -1 without a query.
  EXPECT_EQ(g.WaveMapItem, (std::array<int, 12>{1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST_F(DisplayTest, LoadSkipsWhatTheOptionsLackAndStopsAtTheFirstFailure) {
  eq.ElementCount = 1;
  AnswerEveryQuery("0");
  EXPECT_EQ(g.Load(eq, id), 0);
  for (const std::string& c : Sent()) {
    // rfind with position 0 can match only at the start of the command, so a result of 0 would
    // mean that a command of a missing option went out.
    for (const char* gated : {":DISP:BAR", ":DISP:VECT", ":DISP:FFT", ":DISP:MATH", ":DISP:CBC", ":DISP:NUM:NORM:LIST"})
      EXPECT_NE(c.rfind(gated, 0), 0u) << c;
  }
  EXPECT_EQ(Sent().front(), ":DISP:MODE?");
  EXPECT_EQ(Sent().back(), ":DISP:WAVE:VZ:I1?");
  // 36 VAL4 items, 16 trend traces of four queries each.
  EXPECT_EQ(inst.Count(":DISP:NUM:NORM:VAL4:ITEM36?"), 1);
  EXPECT_EQ(inst.Count(":DISP:TREN:T16?"), 1);
  inst.ClearLog();
  // The third query gets no answer, so the load must stop after three commands, leave WaveTdiv
  // alone and raise a single report.
  inst.NoReplyTo(3);
  g.WaveTdiv = 5;
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(Sent().size(), 3u);
  EXPECT_EQ(g.WaveTdiv, 5);
  EXPECT_EQ(Reports(), 1);
}

TEST_F(DisplayTest, WholeSaveSendsEveryBlockInOrderWithTheTwiceSentSettings) {
  eq.ElementCount = 1;
  AnswerEveryQuery("0");
  g.MathNumericPage = 3;
  g.WaveTriggerLevel = 1.5;
  // Part 0 takes in every block, and a mask of -1 has every bit set, so no step is left out.
  EXPECT_EQ(g.Save(eq, id, 0, -1), 0);
  // The second level is the one the first read back.
  const Commands waveSets = {":DISP:WAVE:TDIV 500.0E-06", ":DISP:WAVE:TDIV?", ":DISP:WAVE:TRIG:LEV 0.000000",
                             ":DISP:WAVE:TRIG:LEV?", ":DISP:WAVE:TRIG:MODE AUTO", ":DISP:WAVE:TRIG:MODE?",
                             ":DISP:WAVE:TRIG:SLOP RISE", ":DISP:WAVE:TRIG:SLOP?", ":DISP:WAVE:TRIG:SOUR U1",
                             ":DISP:WAVE:TRIG:SOUR?"};
  // Since each query is answered with "0", a numeric setting sent a second time goes out as 0: the
  // trigger level is first 1.500000 and then 0.000000.
  Commands expected = {":DISP:MODE NUM", ":DISP:MODE?",
                       // numeric: the page stored before the format's read-back goes out
                       ":DISP:NUM:NORM:FORM VAL4", ":DISP:NUM:NORM:FORM?", ":DISP:NUM:NORM:VAL4:PAGE?",
                       ":DISP:NUM:NORM:VAL4:PAGE 3", ":DISP:NUM:NORM:VAL4:PAGE?",
                       ":DISP:TREN:FORM SING", ":DISP:TREN:FORM?", ":DISP:TREN:TDIV 0,0,3", ":DISP:TREN:TDIV?",
                       ":DISP:WAVE:GRAT GRID", ":DISP:WAVE:GRAT?", ":DISP:WAVE:INT OFF", ":DISP:WAVE:INT?",
                       ":DISP:WAVE:SVAL 0", ":DISP:WAVE:SVAL?", ":DISP:WAVE:TLAB 0", ":DISP:WAVE:TLAB?",
                       ":DISP:WAVE:FORM SING", ":DISP:WAVE:FORM?", ":DISP:WAVE:GRAT GRID", ":DISP:WAVE:GRAT?",
                       ":DISP:WAVE:INT OFF", ":DISP:WAVE:INT?", ":DISP:WAVE:SVAL 0", ":DISP:WAVE:SVAL?",
                       ":DISP:WAVE:TDIV 500.0E-06", ":DISP:WAVE:TDIV?", ":DISP:WAVE:TLAB 0", ":DISP:WAVE:TLAB?"};
  // The waveform block's trigger steps, then the time-base block's own.
  for (const char* c : {":DISP:WAVE:TRIG:LEV 1.500000", ":DISP:WAVE:TRIG:LEV?", ":DISP:WAVE:TRIG:MODE AUTO",
                        ":DISP:WAVE:TRIG:MODE?", ":DISP:WAVE:TRIG:SLOP RISE", ":DISP:WAVE:TRIG:SLOP?",
                        ":DISP:WAVE:TRIG:SOUR U1", ":DISP:WAVE:TRIG:SOUR?"})
    expected.push_back(c);
  expected.insert(expected.end(), waveSets.begin(), waveSets.end());
  // The whole list is compared, so an added, dropped or moved step in Save shows up here.
  EXPECT_EQ(Sent(), expected);
}

TEST_F(DisplayTest, PartsAndMasksSelectTheirSteps) {
  eq.ElementCount = 2;
  eq.OptionG5 = true;
  AnswerEveryQuery("0");
  const struct {
    // The commands show what a part covers: 1 the screen, 2 numeric, 3 waveform, 4 trend, 5 bar, 6
    // vector and 7 the time base with its trigger. Part 0 is the whole group.
    int part;
    // A bit has a meaning only within its part: 0x8 is the bar order in part 5 but the trigger
    // source in part 7.
    int mask;
    // May be null, for a case that needs no change to the record.
    void (*prepare)(CEqQX8500&);
    Commands sent;
  } cases[] = {
      {1, 0x2, nullptr, {}},
      {2, 0x4, [](CEqQX8500& e) { e.Display.MathNumericFormat = 1, e.Display.MathNumericPage = 3; },
       {":DISP:NUM:NORM:VAL8:PAGE 3", ":DISP:NUM:NORM:VAL8:PAGE?"}},
      {2, 0x4, [](CEqQX8500& e) { e.Display.MathNumericFormat = 4; }, {}},
      // (A division given is sent; the read-back "0" names none, and the
      // next value given is sent again.)
      {4, 0x4, [](CEqQX8500& e) { e.Display.TrendTdiv = 13, e.Display.TrendTdivMark.MarkRead(); },
       {":DISP:TREN:TDIV 24,0,0", ":DISP:TREN:TDIV?"}},
      {4, 0x4, [](CEqQX8500& e) { e.Display.TrendTdiv = 4, e.Display.TrendTdivMark.MarkRead(); },
       {":DISP:TREN:TDIV 0,1,0", ":DISP:TREN:TDIV?"}},
      {5, 0x8, [](CEqQX8500& e) { e.Display.BarOrder = {2, 40}; }, {":DISP:BAR:ORD 2,40", ":DISP:BAR:ORD?"}},
      {6, 0x4, [](CEqQX8500& e) { e.Display.VectorNumeric = 1; }, {":DISP:VECT:NUM 1", ":DISP:VECT:NUM?"}},
      {7, 0x8, [](CEqQX8500& e) { e.Display.WaveTriggerSource = 2; },
       {":DISP:WAVE:TRIG:SOUR U2", ":DISP:WAVE:TRIG:SOUR?"}},
      {3, 0x4, [](CEqQX8500& e) { e.Harmonics.Fband = 1; }, {}},  // WIDE: no time base
      {7, 0x3e, [](CEqQX8500& e) { e.Harmonics.Fband = 1; }, {}},
  };
  for (const auto& c : cases) {
    // The band is put back for each case because the last two widen it. Other fields keep what
    // earlier cases left, so the order of the cases matters.
    eq.Harmonics.Fband = 0;
    if (c.prepare) c.prepare(eq);
    inst.ClearLog();
    EXPECT_EQ(g.Save(eq, id, c.part, c.mask), 0);
    EXPECT_EQ(Sent(), c.sent) << c.part << " " << c.mask;
  }
}

TEST_F(DisplayTest, AValueWithoutATokenIsNeverSent) {
  eq.ElementCount = 1;
  AnswerEveryQuery("0");
  const struct {
    void (*prepare)(CEqQX8500::CDisplay&);
    // A member pointer lets each case call its setter alone, where the error can be seen, before
    // the same value goes through Save.
    int (CEqQX8500::CDisplay::*set)(CEquipment&, int);
    const char* error;
    int part;
    int mask;
    const char* readBack;
  } cases[] = {
      // "OFF" is no trigger mode of a QX8500 outside Advance Mode.
      {[](CEqQX8500::CDisplay& d) { d.WaveTriggerMode = 2; }, &CEqQX8500::CDisplay::SetWaveTriggerMode,
       "SetWaveTriggerMode::Parameter Error", 3, 0x8, ":DISP:WAVE:TRIG:MODE?"},
      // A one-element instrument has no source after NONE.
      {[](CEqQX8500::CDisplay& d) { d.WaveTriggerSource = 4; }, &CEqQX8500::CDisplay::SetTriggerSource,
       "SetTriggerSource::Parameter Error", 7, 0x8, ":DISP:WAVE:TRIG:SOUR?"},
      {[](CEqQX8500::CDisplay& d) { d.WaveTdiv = 12; }, &CEqQX8500::CDisplay::SetWaveTdiv,
       "SetWaveTdiv::Parameter Error", 7, 0x2, ":DISP:WAVE:TDIV?"},
      {[](CEqQX8500::CDisplay& d) { d.Mode = 19; }, &CEqQX8500::CDisplay::SetMode, "SetMode::Parameter Error", 1, 0x4,
       ":DISP:MODE?"},
      {[](CEqQX8500::CDisplay& d) { d.WaveGraticule = -1; }, &CEqQX8500::CDisplay::SetWaveGraticule,
       "SetWaveGraticule::Parameter Error", 3, 0x100, ":DISP:WAVE:GRAT?"},
  };
  for (const auto& c : cases) {
    c.prepare(g);
    inst.ClearLog();
    // Called directly, the setter throws its own error, and it does so before any command is sent.
    EXPECT_EQ(Thrown([&] { (g.*c.set)(eq, id); }), c.error);
    EXPECT_TRUE(Sent().empty()) << c.error;
    // From a file: skipped with a warning, the instrument's value read back.
    c.prepare(g);
    // Save returns 0 although the value was skipped, so one unusable value in a file does not stop
    // the other settings from being applied.
    EXPECT_EQ(g.Save(eq, id, c.part, c.mask), 0);
    EXPECT_EQ(Sent(), (Commands{c.readBack})) << c.error;
  }
  // Without harmonics the single and dual numeric formats have no token.
  g.MathNumericFormat = 5;
  inst.ClearLog();
  // Only queries go out: the format is asked instead of set, and then the page.
  EXPECT_EQ(g.Save(eq, id, 2, 0x2), 0);
  EXPECT_EQ(Sent(), (Commands{":DISP:NUM:NORM:FORM?", ":DISP:NUM:NORM:VAL4:PAGE?"}));
  // Values skipped in this way raise no report.
  EXPECT_EQ(Reports(), 0);
}

TEST_F(DisplayTest, SectionHoldsEveryKeyAndReadsBackIntoTheSamePlaces) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("d.ini"));
  g.Mode = 5;
  g.BarOrder = {3, 30};
  g.MeasBar[0] = {7, 1, 2};
  g.Cbc[4] = {2, 0, 0};
  // The quote inside the label checks that the file holds it as it is, without escaping or
  // doubling.
  g.FftLabel[1] = QStringLiteral("F\"2");
  g.MathConstant[7] = 1.25;
  // Last places of arrays, like 143 here and 15 and 11 below, show that the loops over the records
  // reach their ends.
  g.MathNumeric[143] = {5, 2, 0};
  g.MathNumericList[1] = {1, 0, 3};
  g.Trend[15] = {4, 3, 0};
  g.TrendScaleValue[0] = {1.5, -2.0};
  g.VectorMag = {0.5, 2.0};
  g.WaveMapItem[11] = -1;
  g.WavePosition[3] = {10.0, -20.0};
  // Seven decimals are given on purpose: the file keeps six, so the value is rounded to 0.123457.
  g.WaveTriggerLevel = 0.1234567;
  g.WaveVZoom[0] = {2.0, 5.0};
  g.EquipmentToFile(eq, file, QStringLiteral("EQDISPLAY1"), nullptr);

  // The file is read as plain lines because the order and number of the keys matter here, which
  // looking up single keys would not show.
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QStringList keys;
  bool inside = false;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QString line = QString::fromLatin1(raw).trimmed();
    // Each section header decides anew whether the lines after it count, so keys of other sections
    // are left out.
    if (line.startsWith(QLatin1Char('['))) inside = line == QLatin1String("[EQDISPLAY1]");
    else if (inside && line.contains(QLatin1Char('='))) keys << line;
  }
  // A key added to or dropped from the section changes this count.
  ASSERT_EQ(keys.size(), 673);
  // The head of the section, and its suffixes counted from 0 and from 1.
  EXPECT_EQ(keys.mid(0, 9), (QStringList{"Mode=5", "BarFormat=0", "BarOrder1=3", "BarOrder2=30",
                                         "MeasBarFunction0=7", "MeasBarElement0=1", "MeasBarOrder0=2",
                                         "MeasBarFunction1=0", "MeasBarElement1=0"}));
  // In keys with two digits the first is the place in the pair from 0 and the last the record from
  // 1: WavePosition14 is WavePosition[3][1], or -20. The names must match letter by letter,
  // WaveTriggerLavel included.
  for (const char* line : {"CbcPage=1", "FftLabel2=F\"2", "MathConstant8=1.250000", "MathNumericFunction143=5",
                           "MathNumericListOrder1=3", "TrendScaleMode1=0", "TrendScaleValue01=1.500000",
                           "TrendScaleValue11=-2.000000", "VectorMag0=0.500000", "WaveMapItem12=-1",
                           "WavePosition04=10.000000", "WavePosition14=-20.000000", "WaveTriggerLavel=0.123457"})
    EXPECT_TRUE(keys.contains(QString::fromLatin1(line))) << line;
  EXPECT_EQ(keys.back(), QStringLiteral("WaveVZoom14=0.000000"));

  // A new object holds none of the values set above, so what it shows after the read came from the
  // file.
  CEqQX8500 other;
  other.Display.FileToEquipment(other, file, QStringLiteral("EQDISPLAY1"));
  // A reference and not a copy, so the checks at the end see the second read as well.
  const CEqQX8500::CDisplay& d = other.Display;
  EXPECT_EQ(d.Mode, 5);
  EXPECT_EQ(d.BarOrder, g.BarOrder);
  EXPECT_EQ(d.MeasBar, g.MeasBar);
  EXPECT_EQ(d.Cbc, g.Cbc);
  EXPECT_EQ(d.FftLabel, g.FftLabel);
  EXPECT_EQ(d.MathConstant, g.MathConstant);
  EXPECT_EQ(d.MathNumeric, g.MathNumeric);
  EXPECT_EQ(d.MathNumericList, g.MathNumericList);
  EXPECT_EQ(d.Trend, g.Trend);
  EXPECT_EQ(d.TrendScaleValue, g.TrendScaleValue);
  EXPECT_EQ(d.VectorMag, g.VectorMag);
  EXPECT_EQ(d.WaveMapItem, g.WaveMapItem);
  EXPECT_EQ(d.WavePosition, g.WavePosition);
  EXPECT_DOUBLE_EQ(d.WaveTriggerLevel, 0.123457);  // six decimals
  EXPECT_EQ(d.WaveVZoom, g.WaveVZoom);

  // A file without the section gives the defaults.
  other.Display.CbcPage = 9;
  other.Display.FileToEquipment(other, file, QStringLiteral("EQDISPLAY2"));
  EXPECT_EQ(d.CbcPage, 1);
  EXPECT_EQ(d.Mode, 0);
  // The defaults differ by kind: numeric items and trend traces start empty at -1, while the bar
  // items start at 0.
  EXPECT_EQ(d.MathNumeric[143], (Item{-1, -1, -1}));
  EXPECT_EQ(d.Trend[0], (Item{-1, -1, -1}));
  EXPECT_EQ(d.MeasBar[0], (Item{0, 0, 0}));
  EXPECT_EQ(d.FftLabel[1], QString());
  EXPECT_EQ(d.WaveTriggerLevel, 0.0);
}

}  // namespace
