// The QX9600's display group.
#include <QSettings>
#include <QTemporaryDir>

#include "GroupFixture.h"

namespace {

using qx9600test::Commands;
using CDisplay = CEqQX9600::CDisplay;

// Exercises the display group through scripted replies: the window configuration, numeric formats
// and pages, bar, trend and wave settings, and the settings file. Mode holds one kind per window,
// and Windows holds the page each kind shows there, so a configuration reply changes both
// together. Saves are checked through Sets(), which leaves out the read-backs; where a read-back
// can overwrite a field that is still to be sent, the tests give it a different value from the
// stored one to show which of the two goes out.
class DisplayTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.OptG5 = true;
  }
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    return sets;
  }
  CDisplay& g = eq.Display;
};

TEST_F(DisplayTest, TheConfigurationNamesKindsAndPages) {
  // Parts of the reply fill the windows in turn, and pages count from 1 on the wire but from 0 in
  // the record: "WAVE3,TREN1" gives kinds 2 and 3, wave page 2 in the first window and trend page
  // 0 in the second. BAR0, BAR5 and VECT9 name pages out of range and end at 0.
  struct Case {
    const char* reply;
    std::array<int, 2> mode;
    int wave1, trend2, bar1, vector1;
  } const cases[] = {
      {"NUM", {1, 0}, 9, 9, 9, 9},       {"WAVE3,TREN1", {2, 3}, 2, 0, 9, 9}, {"HSP", {6, 0}, 9, 9, 9, 9},
      {"BAR0", {4, 0}, 9, 9, 0, 9},      {"BAR5", {4, 0}, 9, 9, 0, 9},        {"VECT9", {5, 0}, 9, 9, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    inst.Reply(":DISP:CONF?", c.reply);
    g.Mode = {0, 0};
    // 9 is no page the replies can produce, so a 9 left afterwards proves that the field was not
    // touched.
    g.Windows[0] = {.BarGroup = 9, .TrendGroup = 9, .VectorGroup = 9, .WaveGroup = 9};
    g.Windows[1] = g.Windows[0];
    ASSERT_EQ(g.QueryMode(eq, id), 0);
    EXPECT_EQ(g.Mode, c.mode);
    EXPECT_EQ(g.Windows[0].WaveGroup, c.wave1);
    EXPECT_EQ(g.Windows[1].TrendGroup, c.trend2);
    EXPECT_EQ(g.Windows[0].BarGroup, c.bar1);
    EXPECT_EQ(g.Windows[0].VectorGroup, c.vector1);
  }
}

// A configuration with a part that names no display kind (the kinds are
// compared case by case) is none: the query fails and the record keeps the
// kinds and pages it held, both windows, so what it saves still loads.
TEST_F(DisplayTest, AConfigurationThatNamesNoKindIsRefused) {
  // "WAVE2,QZXW" matters most: its first part is good, yet wave page 1 must not replace the stored
  // 3. Both parts have to be recognised before either is stored.
  for (const char* reply : {"num", "NAN,NAN,NAN", "INF,-INF,INF", "", "QZXW", "WAVE2,QZXW", ",TREN3"}) {
    SCOPED_TRACE(reply);
    inst.Reply(":DISP:CONF?", reply);
    g.Mode = {3, 5};
    g.Windows[0] = {.BarGroup = 2, .TrendGroup = 1, .VectorGroup = 2, .WaveGroup = 3};
    g.Windows[1] = {.BarGroup = 1, .TrendGroup = 3, .VectorGroup = 0, .WaveGroup = 1};
    EXPECT_EQ(Thrown([&] { g.QueryMode(eq, id); }), "QueryMode::Error");
    EXPECT_EQ(g.Mode, (std::array<int, 2>{3, 5}));
    EXPECT_EQ(g.Windows[0].WaveGroup, 3);
    EXPECT_EQ(g.Windows[0].TrendGroup, 1);
    EXPECT_EQ(g.Windows[1].TrendGroup, 3);
    EXPECT_EQ(g.Windows[1].WaveGroup, 1);
  }
}

TEST_F(DisplayTest, SetModeAndResetMode) {
  inst.ReplyToEveryQuery("NUM");
  g.Mode = {3, 5};
  g.Windows[0].TrendGroup = 1;
  g.Windows[1].VectorGroup = 0;
  g.SetMode(eq, id);
  // The read-back of the first set has been answered with "NUM", so Mode is written afresh instead
  // of relying on what it holds now.
  g.Mode = {1, 0};
  g.SetMode(eq, id);
  EXPECT_EQ(Sets(), (Commands{":DISP:CONF TREN2,VECT1", ":DISP:CONF NUM"}));
  // The command is sent for the exact text "IECH" alone; the lower-case form counts as some other
  // mode and is left as it is.
  for (const char* reply : {"IECH", "NWAV", "iech"}) {
    inst.ClearLog();
    inst.Reply(":DISP:MODE?", reply);
    g.ResetMode(eq, id);
    EXPECT_EQ(Sets(), std::string(reply) == "IECH" ? Commands{":DISP:MODE NWAV"} : Commands{}) << reply;
  }
  // A first part with no kind the instrument takes is refused before sending.
  inst.ClearLog();
  // Kind 6 is what the reply HSP gives: it can be read from the instrument but not set.
  g.Mode = {6, 1};
  EXPECT_EQ(Thrown([&] { g.SetMode(eq, id); }), "SetMode::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

// "USER" becomes "ALL" once; an instrument that keeps answering "USER"
// fails the query rather than looping.
TEST_F(DisplayTest, TheUserFormatIsReplacedOnce) {
  int asked = 0;
  // The first question gets "USER" and later ones "ALL". Returning nothing for other commands
  // leaves them to the fixed replies, such as the page below.
  inst.Handle([&](const std::string& cmd) -> std::optional<std::string> {
    if (cmd == ":DISP:NUM2:NORM:FORM?") return ++asked == 1 ? "USER" : "ALL";
    return std::nullopt;
  });
  inst.Reply(":DISP:NUM2:NORM:ALL:PAGE?", "3");
  ASSERT_EQ(g.QueryNumericFormat(eq, id, 2), 0);
  EXPECT_EQ(Sent(), (Commands{":DISP:NUM2:NORM:FORM?", ":DISP:NUM2:NORM:FORM ALL", ":DISP:NUM2:NORM:FORM?",
                              ":DISP:NUM2:NORM:ALL:PAGE?"}));
  EXPECT_EQ(g.Windows[1].MathNumericFormat, 4);
  // The numeric page is stored as the instrument counts it, 3 for "3", unlike the wave and trend
  // pages, which are stored one lower.
  EXPECT_EQ(g.Windows[1].MathNumericPage, 3);
  inst.Handle([](const std::string& cmd) -> std::optional<std::string> {
    // Lower case is recognised as the user format here, since the replacement is still sent once
    // before the query gives up.
    if (cmd == ":DISP:NUM1:NORM:FORM?") return "user";
    return std::nullopt;
  });
  inst.ClearLog();
  EXPECT_EQ(Thrown([&] { g.QueryNumericFormat(eq, id, 1); }), "QueryNumericFormat::Error");
  EXPECT_EQ(inst.Count(":DISP:NUM1:NORM:FORM ALL"), 1);
}

// A whole save sends every block in order; the numeric page is the stored
// one, not the one the format change read back.
TEST_F(DisplayTest, AWholeSaveRestoresTheNumericPage) {
  inst.ReplyMatching(":DISP:NUM\\d:NORM:FORM\\?", "VAL8");
  // The instrument reports page 1 while the record holds 5, so a save that let the read-back win
  // would send 1.
  inst.ReplyMatching(":DISP:NUM\\d:NORM:VAL8:PAGE\\?", "1");
  inst.ReplyMatching(":DISP:CONF\\?", "NUM");
  inst.ReplyMatching(":DISP:TREN:TDIV\\?", "0,0,3");
  AnswerEveryQuery("0");
  g.Mode = {1, 0};
  for (CDisplay::Window& w : g.Windows) w.MathNumericFormat = 1, w.MathNumericPage = 5;
  EXPECT_EQ(g.Save(eq, id, 0, -1, 0, 0), 0);
  const Commands sets = Sets();
  // The sum is 42 sets. One configuration and eight further sets put the numeric block at index 9,
  // and two groups of four after that put the trend time division at 17. A set added to one block
  // shifts the indexes of those behind it.
  ASSERT_EQ(sets.size(), 1u + 8u + 4u + 4u + 1u + 4u + 2u + 8u + 4u + 5u + 1u);
  EXPECT_EQ(sets[0], ":DISP:CONF NUM");
  EXPECT_EQ(sets[1], ":DISP:BAR1:FORM SING");
  EXPECT_EQ(sets[2], ":DISP:BAR1:ORD 0,10");
  EXPECT_EQ(Commands(sets.begin() + 9, sets.begin() + 13),
            (Commands{":DISP:NUM1:NORM:FORM VAL8", ":DISP:NUM1:NORM:VAL8:PAGE 5", ":DISP:NUM2:NORM:FORM VAL8",
                      ":DISP:NUM2:NORM:VAL8:PAGE 5"}));
  EXPECT_EQ(sets[17], ":DISP:TREN:TDIV 0,0,3");
  EXPECT_EQ(sets.back(), ":DISP:WAVE:TDIV 10.0E-06");
  // With the numeric block alone, the page read back after the format is sent.
  inst.ClearLog();
  // The 5 is put back so that a 1 on the wire can only come from the read-back after the format.
  // Target 1 keeps the second window out.
  g.Windows[0].MathNumericPage = 5;
  EXPECT_EQ(g.Save(eq, id, 2, 0x2 | 0x4, 1, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":DISP:NUM1:NORM:FORM VAL8", ":DISP:NUM1:NORM:VAL8:PAGE 1"}));
}

TEST_F(DisplayTest, SaveBlocksFollowTheirTargetAndHarmonics) {
  inst.ReplyToEveryQuery("2,40");
  g.Pages[2].BarOrder = {2, 40};
  // Target 3 is the bar page counted from 1, so the order comes from Pages[2].
  EXPECT_EQ(g.Save(eq, id, 5, 0x8, 1, 3), 0);
  EXPECT_EQ(Sent(), (Commands{":DISP:BAR3:ORD 2,40", ":DISP:BAR3:ORD?"}));
  eq.OptG5 = false;
  inst.ClearLog();
  // Without the option these calls return 0, not a failure, and send nothing.
  EXPECT_EQ(g.Save(eq, id, 5, -1, 0, 0), 0);
  EXPECT_EQ(g.Save(eq, id, 6, -1, 0, 0), 0);
  EXPECT_EQ(g.QueryBarItem(eq, id, 1, 9), 0);
  EXPECT_EQ(g.Save(eq, id, 8, -1, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(DisplayTest, TrendTimeDivisionIsHoursMinutesSeconds) {
  struct Case {
    const char* reply;
    // "0,0,5" is well formed but matches no row, so like "NONE" it returns 1 and leaves the 6 set
    // before each case.
    int result, row;
  } const cases[] = {{"0,30,0", 0, 8}, {"0,0,5", 1, 6}, {"0,0,0", 0, 14}, {"NONE", 1, 6}};
  for (const Case& c : cases) {
    inst.Reply(":DISP:TREN:TDIV?", c.reply);
    g.TrendTdiv = 6;
    EXPECT_EQ(g.QueryTrendTdiv(eq, id), c.result) << c.reply;
    EXPECT_EQ(g.TrendTdiv, c.row) << c.reply;
  }
  // The last reply named no division: the division is unread and is not
  // sent until a value is given.
  EXPECT_TRUE(g.TrendTdivMark.Unread());
  inst.ClearLog();
  g.SetTrendTdiv(eq, id);
  EXPECT_TRUE(Sent().empty());
  g.TrendTdiv = 13;
  // The mark is kept apart from the value, so the new row is marked as read here before the set;
  // row 13 then goes out as 24 hours.
  g.TrendTdivMark.MarkRead();
  g.SetTrendTdiv(eq, id);
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().front(), ":DISP:TREN:TDIV 24,0,0");
}

TEST_F(DisplayTest, WaveTracesFollowElementsAndOptions) {
  eq.OptAux = eq.OptAux2 = true;
  inst.ReplyToEveryQuery("1");
  g.QueryWaveItem(eq, id, 2);
  // Row 14 ends at -1 while row 29 takes the replied 1: traces the instrument lacks are not asked
  // for, which leaves 22 questions.
  EXPECT_EQ(Sent().size(), 22u);
  EXPECT_EQ(g.Pages[1].WaveTrace[14], -1);
  EXPECT_EQ(g.Pages[1].WaveTrace[29], 1);
  inst.Reply(":DISP:WAVE:TDIV?", "2.00000E+00");
  g.QueryWaveTdiv(eq, id);
  EXPECT_EQ(g.WaveTdiv, 16);
  EXPECT_EQ(Thrown([&] { g.QueryTrendItem(eq, id, 1, 17); }), "QueryTrendItem::Parameter Error");
}

TEST_F(DisplayTest, TheSectionGivesBackTheGroup) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("d.ini"));
  g.Mode = {3, 4};
  g.Pages[3].BarOrder = {5, 42};
  g.MeasBarScalingValue = {1.5, 2.5, 3.5};
  g.MathNumeric[191] = {12, 3, 4};
  g.MathNumericList[1] = {7, 0, 2};
  // Seven decimals go in and six are written, so 1.2345678 comes back as 1.234568, and the check
  // below compares with the rounded value.
  g.WaveTriggerLevel = 1.2345678;
  g.WaveVZoom[6] = {2.0, -3.0};
  g.EquipmentToFile(eq, file, QStringLiteral("EQDISPLAY1"), nullptr);
  {
    // The inner block ends the QSettings object, which writes the two added keys to the file
    // before the group reads it.
    QSettings ini(file, QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("EQDISPLAY1/BarOrder242")).toString(), QStringLiteral("42"));
    EXPECT_EQ(ini.value(QStringLiteral("EQDISPLAY1/WaveTriggerLavel")).toString(), QStringLiteral("1.234568"));
    ini.setValue(QStringLiteral("EQDISPLAY1/BarFormat12"), 1);
    ini.setValue(QStringLiteral("EQDISPLAY1/BarFormat22"), 2);
  }
  CEqQX9600 other;
  CDisplay& o = other.Display;
  o.FileToEquipment(other, file, QStringLiteral("EQDISPLAY1"));
  EXPECT_EQ(o.Mode, g.Mode);
  EXPECT_EQ(o.Pages[3].BarOrder, g.Pages[3].BarOrder);
  // With BarFormat12 at 1 and BarFormat22 at 2, the second page ends up with 2.
  EXPECT_EQ(o.Pages[1].BarFormat, 2);
  EXPECT_EQ(o.MeasBarScalingValue, g.MeasBarScalingValue);
  EXPECT_EQ(o.MathNumeric[191], g.MathNumeric[191]);
  EXPECT_EQ(o.MathNumericList[1], g.MathNumericList[1]);
  EXPECT_EQ(o.WaveTriggerLevel, 1.234568);
  EXPECT_EQ(o.WaveVZoom[6], g.WaveVZoom[6]);
  // An empty section: the numeric display alone, items -1, counts 0.
  o.FileToEquipment(other, file, QStringLiteral("EQDISPLAY2"));
  EXPECT_EQ(o.Mode, (std::array<int, 2>{1, 0}));
  EXPECT_EQ(o.Trend[15], (CDisplay::Item{-1, -1, -1}));
  EXPECT_EQ(o.MathNumericCustomTotal, 0);
  // An empty section gives orders 0,0, whereas the untouched object in the whole save sent 0,10.
  EXPECT_EQ(o.Pages[3].BarOrder, (std::array<int, 2>{0, 0}));
}

}  // namespace
