// The QX9600's display, harmonics, D/A output and event pairs.
#include "GroupFixture.h"
#include "instrument/SettingRecords.h"

namespace {

using qx9600test::Commands;
using qx9600test::Texts;

class DisplayEventPairTest : public qx9600test::PairTest {
 protected:
  void SetUp() override {
    PairTest::SetUp();
    eq.ElementNum = 5;
  }
};

TEST_F(DisplayEventPairTest, DisplayListsFollowRateFormatAndMotors) {
  eq.Rate.UpdateRate = 3;  // 500 ms
  DisplayWaveParam w = Read(&CEqQX9600::GetDisplayWaveParam);
  EXPECT_EQ(Texts(w.TimeDiv1).back(), "50ms");
  eq.Display.Windows[0].MathNumericFormat = 4;  // All
  DisplayNumericParam n = Read(&CEqQX9600::GetDisplayNumericParam);
  EXPECT_EQ(n.PageNo1.Count(), 11);
  EXPECT_FALSE(Texts(n.PageNo1).contains("7"));
  eq.OptMotor = true;
  n = Read(&CEqQX9600::GetDisplayNumericParam);
  EXPECT_EQ(n.PageNo1.Count(), 12);
}

TEST_F(DisplayEventPairTest, DisplaySetsSendOnlyWhatTheirPartShows) {
  EchoSettings();  // the read-back answers the configuration just set
  eq.Display.Mode = {1, 0};
  DisplayParam split = Read(&CEqQX9600::GetDisplayParam);
  split.Mode1.current = 1;  // Wave
  split.Mode2.current = 2;  // Wave
  EXPECT_EQ(eq.SetDisplayParam(&split, 0, 0, 0), 0);
  ASSERT_FALSE(Sets().empty());
  EXPECT_EQ(Sets().front().rfind(":DISP:CONF WAVE", 0), 0u) << Sets().front();
  inst.ClearLog();
  EXPECT_EQ(eq.SetDisplayParam(&split, 0, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());

  // A wave window chosen while part 1 shows Numeric is stored, not sent.
  eq.Display.Mode = {1, 0};
  DisplayWaveParam w = Read(&CEqQX9600::GetDisplayWaveParam);
  w.Group1.current = 2;
  EXPECT_EQ(eq.SetDisplayWaveParam(&w, 1, 0, 0), 0);
  EXPECT_EQ(eq.Display.Windows[0].WaveGroup, 2);
  EXPECT_TRUE(Sent().empty());
  // Element 0 names no part; the trend clear still goes while a trend shows.
  eq.Display.Mode = {3, 0};
  DisplayTrendParam t = Read(&CEqQX9600::GetDisplayTrendParam);
  t.Format1.current = 2;
  EXPECT_EQ(eq.SetDisplayTrendParam(&t, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":DISP:TREN:CLE"}));
}

TEST_F(DisplayEventPairTest, TrendPageSettingsInTheirOrder) {
  eq.Display.Mode = {3, 0};
  eq.Display.Windows[0].TrendGroup = 1;
  eq.Display.Pages[1].TrendFormat = 3;
  eq.Display.TrendTdiv = 13;
  DisplayTrendParam r = Read(&CEqQX9600::GetDisplayTrendParam);
  EXPECT_EQ(r.Available, -1);
  EXPECT_EQ(Texts(r.Format1), (QStringList{"Single", "Dual", "Triad", "Quad"}));
  EXPECT_EQ(r.Format1.current, 3);
  EXPECT_EQ(r.TimeDiv2.Count(), 14);
  EXPECT_EQ(r.TimeDiv2.CurrentText(), "1day");
  EXPECT_EQ(Texts(r.Graticule2), (QStringList{"Grid", "Frame", "Crosshair"}));
  EXPECT_EQ(Texts(r.Group1), (QStringList{"1", "2", "3", "4"}));
  EXPECT_EQ(r.Group1.current, 1);
  r.Mask &= ~(1 << 3);
  EXPECT_EQ(eq.SetDisplayTrendParam(&r, 1, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());

  // The clear first, then the shared switches, the window's format, the
  // time/div, the window (the part shows the trend) and the numeric switch.
  EchoSettings();
  r.Mask = -1;
  r.Interpolate1.current = 1;
  r.Graticule1.current = 2;
  r.ScaleValue1.current = 1;
  r.WaveLabel1.current = 1;
  r.Format1.current = 1;
  r.TimeDiv1.current = 4;  // 1min
  r.Group1.current = 2;
  r.Numeric1.current = 1;
  EXPECT_EQ(eq.SetDisplayTrendParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":DISP:TREN:CLE", ":DISP:WAVE:INT LINE", ":DISP:WAVE:GRAT CROS", ":DISP:WAVE:SVAL 1",
                              ":DISP:WAVE:TLAB 1", ":DISP:TREN2:FORM DUAL", ":DISP:TREN:TDIV 0,1,0", ":DISP:CONF TREN3",
                              ":DISP:TREN:VAL1 1"}));
  // A time/div beyond the list is skipped, the switch still sent.
  r = Read(&CEqQX9600::GetDisplayTrendParam);
  r.Mask = (1 << 2) | (1 << 9);
  r.TimeDiv1.current = 14;
  r.Numeric1.current = 0;
  inst.ClearLog();
  EXPECT_EQ(eq.SetDisplayTrendParam(&r, 1, 0, 0), 1);
  EXPECT_EQ(Sets(), (Commands{":DISP:TREN:VAL1 0"}));
  EXPECT_EQ(testlog::Count(QStringLiteral("SetDisplayTrendParam::Parameter Error")), 1);
}

TEST_F(DisplayEventPairTest, VectorPageOfEachPartsWindow) {
  eq.OptG5 = true;           // the vector page needs the harmonics
  eq.Display.Mode = {1, 5};  // Numeric + Vector
  eq.Display.Windows[1].VectorGroup = 2;
  eq.Display.Pages[2].VectorFormat = 1;
  DisplayVectorParam r = Read(&CEqQX9600::GetDisplayVectorParam);
  EXPECT_EQ(r.Available, -1);
  EXPECT_EQ(Texts(r.Format2), (QStringList{"Single", "Dual"}));
  EXPECT_EQ(r.Format1.current, 0);
  EXPECT_EQ(r.Format2.current, 1);
  EXPECT_EQ(Texts(r.Numeric2), (QStringList{"OFF", "ON"}));
  EXPECT_EQ(Texts(r.Group2), (QStringList{"1", "2", "3", "4"}));
  EXPECT_EQ(r.Group2.current, 2);
  EXPECT_EQ(eq.SetDisplayVectorParam(&r, 2, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());

  // Part 2: its window's page, then the window (the part shows vectors).
  EchoSettings();
  r.Format2.current = 0;
  r.Numeric2.current = 1;
  r.Group2.current = 0;
  EXPECT_EQ(eq.SetDisplayVectorParam(&r, 2, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":DISP:VECT3:FORM SING", ":DISP:VECT3:NUM 1", ":DISP:CONF NUM,VECT1"}));
  // A format beyond the list is skipped, the switch still sent.
  r = Read(&CEqQX9600::GetDisplayVectorParam);
  r.Format1.current = 2;
  r.Numeric1.current = 1;
  inst.ClearLog();
  EXPECT_EQ(eq.SetDisplayVectorParam(&r, 1, 0, 0), 1);
  EXPECT_EQ(Sets(), (Commands{":DISP:VECT1:NUM 1"}));
  EXPECT_EQ(testlog::Count(QStringLiteral("SetDisplayVectorParam::Parameter Error")), 1);
}

TEST_F(DisplayEventPairTest, HarmonicOrdersAndGroups) {
  eq.OptDualHarmonics = true;
  eq.Harmonics.Order01 = 100;
  HarmonicsParam h = Read(&CEqQX9600::GetHarmonicsParam);
  EXPECT_EQ(h.MaxOrder.current, 99);
  EXPECT_EQ(Texts(h.PllSource).back(), "Ext Clk");
  HarmGroupParam g = Read(&CEqQX9600::GetHarmGroupParam);
  g.Mask = 1 << 18;  // group 2's THD alone
  g.Group[1].ThdFormula.current = 1;
  g.Group[0].ThdFormula.current = 1;
  EXPECT_EQ(eq.SetHarmGroupParam(&g, 1, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":HARM2:THD FUND"}));
  EXPECT_EQ(eq.Harmonics.Thd0, 0);
}

TEST_F(DisplayEventPairTest, DaFunctionsAndElementsFollowTheOptions) {
  eq.OptDAOutput = true;
  eq.OptMotor = true;
  DAOutputParam d = Read(&CEqQX9600::GetDAOutputParam);
  QStringList names;
  for (const DAFunctionEntry& f : d.FunctionList) names << f.Name;
  EXPECT_EQ(names.front(), "None");
  EXPECT_TRUE(names.contains("Speed1"));
  EXPECT_FALSE(names.contains("Speed3"));
  EXPECT_EQ(Texts(d.Channel[0].Element).back(), "SigmaB");
  // Unchanged: nothing. Channel 0 with one changed function: one function
  // save, which sends every channel's item.
  EXPECT_EQ(eq.SetDAOutputParam(&d, 0, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());
  for (int c = 1; c <= 20; ++c)
    inst.Reply(":AOUT:NORM:CHAN" + std::to_string(c) + "?", c == 5 ? "URMS,1,TOT" : "NONE");
  d.Mask = 1 << 1;
  d.Channel[4].Function.current = 1;
  EXPECT_EQ(eq.SetDAOutputParam(&d, 0, 0, 0), 0);
  const Commands sets = Sets();
  ASSERT_EQ(sets.size(), 20u);
  EXPECT_EQ(sets[4], ":AOUT:NORM:CHAN5 URMS,1,TOT");
}

TEST_F(DisplayEventPairTest, EventChoicesAndWhatASetSends) {
  EventParam r;
  r.Mask = r.ExpressionMask = -1;
  EXPECT_EQ(eq.GetEventParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(r.Combinations[0].ConditionEvent[0].Count(), 0);
  EXPECT_EQ(Texts(r.Combinations[7].ConditionEvent[0]).back(), "Ev7");
  EXPECT_EQ(r.Events[0].ConditionType.Count(), 2);
  EXPECT_EQ(r.Events[1].ConditionType.Count(), 0);
  // Without the motor options no motor rows; the stored item (none) at 0.
  QStringList labels;
  for (const EventItemRow& row : r.ItemRows) labels << row.Label;
  EXPECT_FALSE(labels.contains("Speed1"));
  EXPECT_EQ(r.Expressions[3].ConditionItemFunction.current, 0);
  EXPECT_EQ(eq.EventItemCodes().size(), r.ItemRows.size());
  EXPECT_EQ(Texts(r.Expressions[0].ConditionItemElement),
            (QStringList{"Element1", "Element2", "Element3", "Element4", "Element5", "SigmaA", "SigmaB"}));
  // Unchanged: 0 and nothing; event 1's terms are stored, nothing sent.
  EXPECT_EQ(eq.SetEventParam(&r, 0, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());
  r.Combinations[0].ConditionEvent[0].current = 3;
  EXPECT_EQ(eq.SetEventParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(eq.MeasureCalc.Events[0].ConditionEvent[0], 3);
  EXPECT_TRUE(Sets().empty());
}

// A copy target on which no event Get has run takes the item by its label.
TEST_F(DisplayEventPairTest, AnEventItemArrivesByItsLabelOnAFreshTarget) {
  eq.OptMotor = true;
  eq.MeasureCalc.Events[1].ConditionItem = {0, 0, 0};
  EventParam r;
  r.Mask = 0;
  r.ExpressionMask = 1 << 1;
  EXPECT_EQ(eq.GetEventParam(&r, 0, 0, 0), 0);
  int speed = -1;
  for (std::size_t k = 0; k < r.ItemRows.size(); ++k)
    if (r.ItemRows[k].Label == "Speed1") speed = static_cast<int>(k);
  ASSERT_GE(speed, 0);
  r.Expressions[1].ConditionItemFunction.current = speed;
  CEqQX9600 target;  // five elements, no motor option
  target.ElementNum = 5;
  target.DeviceId = id;
  target.MeasureCalc.Events[1].ConditionItem = {0, 0, 0};
  EXPECT_EQ(target.SetEventParam(&r, 2, 0, 0), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetEventParam::Parameter Error")), 1);
  EXPECT_TRUE(Sent().empty());
  target.OptMotor = true;
  EXPECT_EQ(target.SetEventParam(&r, 2, 0, 0), 0);
  EXPECT_FALSE(Sets().empty());
}

}  // namespace
