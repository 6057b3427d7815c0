// The QX8500's setting-panel pairs on a scripted instrument: what each Get
// offers for the instrument's element count and options, which commands a
// Set sends in which order, its results, and the values it refuses.
#include <QStringList>

#include <functional>
#include <regex>

#include "GroupFixture.h"
#include "instrument/SettingRecords.h"

namespace {

using qx8500test::Commands;

// Checks the panel round trip: a Get fills a parameter record from the model object, the test
// edits the record, and a Set compares it with what the model holds and sends the settings that
// need sending. A record's Mask selects the fields that take part. The fixture answers queries
// with "0" unless a test scripts another reply, so read-backs succeed by default. Choices are
// positions in lists built by the Get, so the element count, options and modes they depend on must
// be set on the model first.
QStringList TextsOf(const ParamItem& item) {
  QStringList out;
  for (int i = 0; i < item.Count(); ++i) out << item.GetChoiceText(i);
  return out;
}

class PanelPairs : public qx8500test::GroupTest {
 protected:
  // The base set-up runs first and the blanket "0" goes on top of it; tests then add exact replies
  // for the queries they care about.
  void SetUp() override {
    GroupTest::SetUp();
    AnswerEveryQuery("0");
  }
  // The setting commands sent (no queries).
  Commands Sets() const {
    // A query is recognised by the last character before the first blank, so ":INP:MODU? 1" counts
    // as a query despite its argument. Without a blank, find gives npos and substr takes the whole
    // command.
    Commands out;
    for (const std::string& c : Sent())
      if (c.substr(0, c.find(' ')).back() != '?') out.push_back(c);
    return out;
  }
  int CountMatching(const std::string& pattern) const {
    const std::regex re(pattern);
    int n = 0;
    // regex_match needs the whole command to fit: ":MOT:POLE 4" does not count ":MOT:POLE?" or
    // ":MOT:POLE 40". A literal question mark in a pattern has to be escaped.
    for (const std::string& c : Sent()) n += std::regex_match(c, re) ? 1 : 0;
    return n;
  }
  // The wiring position of a wiring text.
  int WiringOf(const char* text) { return static_cast<int>(eq.WiringTable().indexOf(QString::fromLatin1(text))); }
};

TEST_F(PanelPairs, WiringOffersTheSumGroupsTheElementCountAllows) {
  // The available fields are expected as a complement of the bits taken away. One element loses
  // 0xC, 0x60, 0x300 and 0x400; two elements regain 0xC and 0x400; four also regain 0x60, while
  // 0x300 stays off in all three cases.
  const struct {
    int elements;
    int available;
    QStringList patterns;
  } cases[] = {
      {1, ~(0xC | 0x60 | 0x300 | 0x400), {"---"}},
      {2, ~(0x60 | 0x300), {"---", "1P3W", "3P3W"}},
      {4, ~0x300, {"---", "1P3W", "3P3W", "3P4W", "3V3A"}},
  };
  for (const auto& c : cases) {
    CEqQX8500 model;
    // The element count comes before CreateWiringTable(), because the wirings listed depend on it.
    model.ElementCount = c.elements;
    model.CreateWiringTable();
    WiringParam r;
    r.Mask = -1;
    EXPECT_EQ(model.GetWiringParam(&r, 1, 0, 0), 0);
    EXPECT_EQ(r.AvailableFields, c.available) << c.elements;
    EXPECT_EQ(r.ElementCount, c.elements);
    EXPECT_EQ(TextsOf(r.SigmaAPattern), c.patterns) << c.elements;
    EXPECT_EQ(r.SigmaCPattern.Count(), 0);
    EXPECT_EQ(TextsOf(r.WiringCompensation), (QStringList{"OFF", "U_I", "I_U"}));
  }
  // A 3P4W group on elements 2 to 4 of four: its pattern and first element.
  eq.CreateWiringTable();
  // The model holds a wiring as its position in the table. A text the table lacks gives -1, which
  // the assertion below catches before the Get uses it.
  eq.Input.Wiring = WiringOf("P1W2,P3W4");
  ASSERT_GE(eq.Input.Wiring, 0);
  WiringParam r;
  r.Mask = -1;
  eq.GetWiringParam(&r, 0, 0, 0);
  EXPECT_EQ(r.SigmaAPattern.CurrentText(), "3P4W");
  EXPECT_EQ(r.SigmaAElement.CurrentText(), "Element2");
  // P1W2 forms no sum group and P3W4 takes the other three elements, so nothing is left for a
  // second group.
  EXPECT_EQ(TextsOf(r.SigmaBElement), QStringList{"---"});
  EXPECT_EQ(eq.SigmaWiringText()[0], "3P4W");
}

TEST_F(PanelPairs, WiringSetSendsTheComposedWiringOrRefusesIt) {
  inst.Reply(":INP:WIR?", "P3W4,P1W2");
  inst.Reply(":INP:IND?", "1");
  eq.CreateWiringTable();
  WiringParam r;
  r.Mask = -1;
  eq.GetWiringParam(&r, 0, 0, 0);
  // Unchanged: 8640, nothing sent.
  EXPECT_EQ(eq.SetWiringParam(&r, 0, 0, 0), 8640);
  EXPECT_TRUE(Sets().empty());
  // A 3P4W group from element 1.
  r.SigmaAPattern.current = 3;
  // Pattern choice 3 is 3P4W in the four-element list. Starting at the first element it takes
  // elements 1 to 3, and element 4 is left as P1W2, which gives "P3W4,P1W2".
  r.SigmaAElement.current = 0;
  EXPECT_EQ(eq.SetWiringParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), Commands{":INP:WIR P3W4,P1W2"});
  // The wiring set already still takes the independent setting.
  inst.ClearLog();
  r.ElementIndependent.current = 1;
  // The result speaks of the wiring alone: it is 8640 for an unchanged wiring even though the
  // independent setting was sent.
  EXPECT_EQ(eq.SetWiringParam(&r, 0, 0, 0), 8640);
  EXPECT_EQ(Sets(), Commands{":INP:IND 1"});
  // A pattern this instrument lacks sends nothing at all.
  inst.ClearLog();
  r.SigmaAPattern.Clear();
  // The pattern is looked up by its text, so a one-entry list with an unknown text is enough to
  // provoke the refusal.
  r.SigmaAPattern.AddText("3P5W");
  r.SigmaAPattern.current = 0;
  // Differs from the 1 the instrument answers, so a Set that went on after refusing the wiring
  // would show up as an :INP:IND command.
  r.ElementIndependent.current = 0;
  EXPECT_EQ(eq.SetWiringParam(&r, 0, 0, 0), 863);
  EXPECT_TRUE(Sets().empty());
}

TEST_F(PanelPairs, SetsAnswerMinusOneOrZeroWhenNothingDiffered) {
  // Each pair read, then applied unchanged.
  const struct {
    // The result for "nothing differed" depends on the pair: -1 for range, scaling, filter and
    // synchronization source, 0 for the rest.
    const char* name;
    // Some rows leave mask bits out. The trend's 0xF6 omits 0x8, which clears the trend whenever
    // it is set and would therefore send a command even for an unchanged record.
    std::function<int(CEqQX8500&, int)> roundTrip;
    int unchanged;
  } cases[] = {
      {"Range", [](CEqQX8500& m, int e) { RangeParam r; r.Mask = -1; m.GetRangeParam(&r, e, 0, 0); return m.SetRangeParam(&r, e, 0, 0); }, -1},
      {"Scaling", [](CEqQX8500& m, int e) { ScalingParam r; r.Mask = -1; m.GetScalingParam(&r, e, 0, 0); return m.SetScalingParam(&r, e, 0, 0); }, -1},
      {"Filter", [](CEqQX8500& m, int e) { FilterParam r; r.Mask = -1; m.GetFilterParam(&r, e, 0, 0); return m.SetFilterParam(&r, e, 0, 0); }, -1},
      {"SyncSrc", [](CEqQX8500& m, int e) { SyncSrcParam r; r.Mask = -1; m.GetSyncSrcParam(&r, e, 0, 0); return m.SetSyncSrcParam(&r, e, 0, 0); }, -1},
      {"UpdateRate", [](CEqQX8500& m, int e) { UpdateRateParam r; r.Mask = -1; m.GetUpdateRateParam(&r, e, 0, 0); return m.SetUpdateRateParam(&r, e, 0, 0); }, 0},
      {"Averaging", [](CEqQX8500& m, int e) { AveragingParam r; r.Mask = -1; m.GetAveragingParam(&r, e, 0, 0); return m.SetAveragingParam(&r, e, 0, 0); }, 0},
      {"Utility", [](CEqQX8500& m, int e) { UtilityParam r; r.Mask = 0x2; m.GetUtilityParam(&r, e, 0, 0); return m.SetUtilityParam(&r, e, 0, 0); }, 0},
      {"Measure", [](CEqQX8500& m, int e) { MeasureParam r; r.Mask = -1; m.GetMeasureParam(&r, e, 0, 0); return m.SetMeasureParam(&r, e, 0, 0); }, 0},
      {"Efficiency", [](CEqQX8500& m, int e) { EfficiencyParam r; r.Mask = -1; m.GetEfficiencyParam(&r, e, 0, 0); return m.SetEfficiencyParam(&r, e, 0, 0); }, 0},
      {"Harmonics", [](CEqQX8500& m, int e) { HarmonicsParam r; r.Mask = -1; m.GetHarmonicsParam(&r, e, 0, 0); return m.SetHarmonicsParam(&r, e, 0, 0); }, 0},
      {"Integration", [](CEqQX8500& m, int e) { IntegrationParam r; r.Mask = ~0x1000; m.GetIntegrationParam(&r, e, 0, 0); return m.SetIntegrationParam(&r, e, 0, 0); }, 0},
      {"DAOutput", [](CEqQX8500& m, int e) { DAOutputParam r; r.Mask = -1; m.GetDAOutputParam(&r, e, 0, 0); return m.SetDAOutputParam(&r, 0, 0, 0); }, 0},
      {"DisplayWave", [](CEqQX8500& m, int e) { DisplayWaveParam r; r.Mask = -1; m.GetDisplayWaveParam(&r, e, 0, 0); return m.SetDisplayWaveParam(&r, e, 0, 0); }, 0},
      {"DisplayTrend", [](CEqQX8500& m, int e) { DisplayTrendParam r; r.Mask = 0xF6; m.GetDisplayTrendParam(&r, e, 0, 0); return m.SetDisplayTrendParam(&r, e, 0, 0); }, 0},
      {"DisplayBar", [](CEqQX8500& m, int e) { DisplayBarParam r; r.Mask = -1; m.Display.BarOrder = {1, 50}; m.GetDisplayBarParam(&r, e, 0, 0); return m.SetDisplayBarParam(&r, e, 0, 0); }, 0},
      {"Motor", [](CEqQX8500& m, int e) { MotorParam r; r.Mask = MotorParam::kAll; m.GetMotorParam(&r, e, 0, 0); return m.SetMotorParam(&r, e, 0, 0); }, 0},
  };
  // The options are switched on before the loop so that the pairs depending on them take part in
  // the comparison too.
  eq.OptionG6 = eq.OptionDA = eq.MotorOption = true;
  eq.Harmonics.Order = {1, 50};
  for (const auto& c : cases) {
    inst.ClearLog();
    EXPECT_EQ(c.roundTrip(eq, 2), c.unchanged) << c.name;
    EXPECT_TRUE(Sets().empty()) << c.name;
  }
  // An element the instrument lacks names nothing.
  eq.ElementCount = 2;
  // Elements count from one, so 0 and 3 lie just outside a two-element instrument. The result is
  // the same -1 as for an unchanged record, which is why the sent commands are checked as well.
  for (int e : {0, 3}) {
    RangeParam r;
    r.Mask = -1;
    EXPECT_EQ(eq.SetRangeParam(&r, e, 0, 0), -1);
    FilterParam f;
    f.Mask = -1;
    EXPECT_EQ(eq.SetFilterParam(&f, e, 0, 0), -1);
  }
  EXPECT_TRUE(Sets().empty());
}

TEST_F(PanelPairs, RangeSetResendsAFixedRangeUnderAutoAndRereadsItsWiringUnit) {
  eq.CreateWiringTable();
  eq.Input.Wiring = WiringOf("P3W4,P1W2");
  ASSERT_GE(eq.Input.Wiring, 0);
  auto& el = eq.Input.Elements[0];
  // With auto ranging on, the instrument may have moved off the range held here, so an equal range
  // is still no reason to skip sending it.
  el.CurrentRangeAuto = 1;
  RangeParam r;
  r.Mask = 0x10;
  eq.GetRangeParam(&r, 1, 0, 0);
  // The record is unchanged, yet the result is 0 and not -1, because the range was sent.
  EXPECT_EQ(eq.SetRangeParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(CountMatching(":INP:CURR:RANG:ELEM1 .*"), 1);
  // Elements 2 and 3 share the unit and are read again; element 4 is not.
  EXPECT_EQ(CountMatching(":INP:CURR:TERM:ELEM2\\?"), 1);
  EXPECT_EQ(CountMatching(":INP:VOLT:MODE:ELEM3\\?"), 1);
  EXPECT_EQ(CountMatching(".*ELEM4\\?"), 0);
  // A record that turns auto ranging on does not send its range.
  inst.ClearLog();
  el.CurrentRangeAuto = 0;
  // 0x14 is the current range bit 0x10 together with the auto bit 0x4. When both are asked for and
  // auto is being turned on, the fixed range is left out.
  r.Mask = 0x14;
  r.CurrentAuto = 1;
  EXPECT_EQ(eq.SetRangeParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(CountMatching(":INP:CURR:RANG:ELEM1 .*"), 0);
  EXPECT_EQ(CountMatching(":INP:CURR:AUTO:ELEM1 .*"), 1);
  // A row the tables lack is refused; the mode after it still goes.
  inst.ClearLog();
  RangeParam bad;
  bad.Mask = 0x80 | 0x1000;
  // The voltage table has 19 rows, so row 99 does not exist.
  bad.VoltageRange = 99;
  bad.VoltageMode = 2;
  // A result of 1 does not mean that nothing was sent: the refused range is skipped and the
  // voltage mode still goes out.
  EXPECT_EQ(eq.SetRangeParam(&bad, 1, 0, 0), 1);
  EXPECT_EQ(Sets(), Commands{":INP:VOLT:MODE:ELEM1 DC"});
}

TEST_F(PanelPairs, SynchronizationSourcesFollowTheElementCount) {
  eq.ElementCount = 3;
  SyncSrcParam r;
  r.Mask = -1;
  eq.GetSyncSrcParam(&r, 1, 0, 0);
  EXPECT_EQ(TextsOf(r.SyncSource), (QStringList{"U1", "I1", "U2", "I2", "U3", "I3", "Ext Clk", "None"}));
  // Position 3 is I2, counting U1, I1, U2, I2 from zero.
  r.SyncSource.current = 3;
  EXPECT_EQ(eq.SetSyncSrcParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(Sets(), Commands{":INP:SYNC:ELEM1 I2"});
  // A source of a larger instrument has no place here.
  inst.ClearLog();
  r.SyncSource.Clear();
  // The source is matched by text, not by position; position 0 would otherwise have been taken as
  // U1.
  r.SyncSource.AddText("U4");
  r.SyncSource.current = 0;
  EXPECT_EQ(eq.SetSyncSrcParam(&r, 1, 0, 0), 1);
  EXPECT_TRUE(Sets().empty());
}

TEST_F(PanelPairs, AveragingCountsFollowTheTypeHeld) {
  AveragingParam r;
  r.Mask = -1;
  eq.GetAveragingParam(&r, 0, 0, 0);
  EXPECT_EQ(TextsOf(r.AveragingCount), (QStringList{"2", "4", "8", "16", "32", "64"}));
  // Both types offer six counts, so position 0 means 2 for one and 8 for the other. A position is
  // meaningful only with the list of the Get that made it.
  eq.Measure.AveType = 1;
  eq.GetAveragingParam(&r, 0, 0, 0);
  EXPECT_EQ(TextsOf(r.AveragingCount), (QStringList{"8", "16", "32", "64", "128", "256"}));
}

TEST_F(PanelPairs, DisplayModeListsFollowTheOtherView) {
  eq.OptionG5 = true;
  eq.Display.Mode = 5;  // NWAV: numeric over wave
  DisplayParam r;
  r.Mask = -1;
  eq.GetDisplayParam(&r, 0, 0, 0);
  EXPECT_EQ(TextsOf(r.Mode1), QStringList{"Numeric"});
  EXPECT_EQ(TextsOf(r.Mode2), (QStringList{"None", "Wave", "Trend", "Bar"}));
  EXPECT_EQ(r.Mode2.CurrentText(), "Wave");
  // The two views are joined into one display mode: Numeric above and Trend below make NTR, sent
  // as a single command.
  r.Mode2.current = 2;  // Trend: NTR
  EXPECT_EQ(eq.SetDisplayParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), Commands{":DISP:MODE NTR"});
  // Without harmonics neither bar nor vector is offered.
  CEqQX8500 plain;
  // The record is the one filled above, so the Get must replace its old lists and not add to them.
  plain.Display.Mode = 0;
  plain.GetDisplayParam(&r, 0, 0, 0);
  EXPECT_EQ(TextsOf(r.Mode1), (QStringList{"Numeric", "Wave", "Trend"}));
  EXPECT_EQ(r.PageBits, ~0x18);
}

TEST_F(PanelPairs, WaveTimeBaseStopsAtATenthOfTheUpdateRateAndTheTrendIsClearedOnlyWhenAsked) {
  // The rate is a position in the rate table: 0 is 50 ms, 4 is 1 s and 8 is 20 s, so a tenth gives
  // 5ms, 100ms and 2s as the longest time base offered.
  const struct {
    int rate;
    const char* last;
  } cases[] = {{0, "5ms"}, {2, "20ms"}, {4, "100ms"}, {8, "2s"}};
  for (const auto& c : cases) {
    eq.Rate.UpdateRate = c.rate;
    WaveParam r;
    r.Mask = -1;
    eq.GetWaveParam(&r, 0, 0, 0);
    EXPECT_EQ(TextsOf(r.TimeDiv).back(), c.last) << c.rate;
  }
  DisplayTrendParam t;
  t.Mask = 0xF6;
  eq.GetDisplayTrendParam(&t, 0, 0, 0);
  t.Format1.current = 1;
  EXPECT_EQ(eq.SetDisplayTrendParam(&t, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), Commands{":DISP:TREN:FORM DUAL"});
  inst.ClearLog();
  // 0x8 alone asks for the clearing. It is an action and not a value, so it goes out although
  // nothing in the record differs, and the format is not sent again.
  t.Mask = 0x8;
  EXPECT_EQ(eq.SetDisplayTrendParam(&t, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), Commands{":DISP:TREN:CLE"});
}

TEST_F(PanelPairs, MotorPulseRangesGoAsAPairPolesCountFromOneAndAutoRangingRereadsBothRanges) {
  eq.MotorOption = true;
  // Answers the read-back after the pole count is set; the model's Pole must end as 4 from either
  // side.
  inst.Reply(":MOT:POLE?", "4");
  MotorParam r;
  r.Mask = MotorParam::kAll;
  eq.GetMotorParam(&r, 0, 0, 0);
  // Choices count from zero and poles from one: choice 0 is one pole, and choice 3 set below is
  // sent as 4.
  EXPECT_EQ(r.PulseItems[0].Pole.current, 0);
  r.PulseItems[0].RangeLower.SetRealValue(5.0);
  r.PulseItems[0].Pole.current = 3;
  EXPECT_EQ(eq.SetMotorParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(eq.Motor.Pole, 4);
  EXPECT_EQ(CountMatching(":MOT:POLE 4"), 1);
  // Only the lower pulse limit was changed, but the command carries both limits, so one command
  // covers the pair.
  EXPECT_EQ(CountMatching(":MOT:SPE:PRAN .*"), 1);
  inst.ClearLog();
  // Bit 9 alone (0x200), so nothing but the automatic speed range takes part. The shift is done in
  // 64 bits.
  r.Mask = std::uint64_t{1} << 9;
  r.AnalogAutoRangeSpeed.current = 1;
  EXPECT_EQ(eq.SetMotorParam(&r, 0, 0, 0), 0);
  const Commands sent = Sent();
  // Guards the index below: the size is unsigned, and size() - 2 would wrap round on a shorter
  // log.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[sent.size() - 2], ":MOT:SPE:RANG?");
  // The torque range is read again too, although only the speed's auto ranging was changed.
  EXPECT_EQ(sent.back(), ":MOT:TORQ:RANG?");
}

// A value the instrument itself holds beyond the panel's limits, read and
// applied unchanged, is no change: nothing is sent or refused.
TEST_F(PanelPairs, AnUnchangedValueTheInstrumentHoldsBeyondTheLimitsIsNoChange) {
  // Written straight into the model, as if read from the instrument, because a Set through the
  // panel would refuse such values.
  eq.Display.WaveTriggerLevel = 150.0;
  eq.Measure.MaxHold = 2;
  WaveParam w;
  w.Mask = -1;
  eq.GetWaveParam(&w, 0, 0, 0);
  // The comparison with the held value has to come before the limit check; the other way round,
  // applying an untouched panel would report an error.
  EXPECT_EQ(eq.SetWaveParam(&w, 0, 0, 0), 0);
  MeasureParam m;
  m.Mask = -1;
  eq.GetMeasureParam(&m, 0, 0, 0);
  EXPECT_EQ(eq.SetMeasureParam(&m, 0, 0, 0), 0);
  EXPECT_TRUE(Sets().empty());
  EXPECT_EQ(testlog::Count("::Parameter Error"), 0);
}

TEST_F(PanelPairs, AFailedSaveEndsTheSetWithItsResult) {
  FilterParam r;
  r.Mask = -1;
  eq.GetFilterParam(&r, 1, 0, 0);
  r.LineFilter.current = 2;
  r.FreqFilter.current = 1;
  // Commands are counted from one: the first sets the line filter and the second reads it back.
  inst.NoReplyTo(2);  // the line filter's read-back
  EXPECT_EQ(eq.SetFilterParam(&r, 1, 0, 0), 1);
  EXPECT_EQ(eq.Input.Elements[0].LineFilter, 2);  // kept
  // The frequency filter comes after the line filter, so the failed read-back ends the Set before
  // it is sent.
  EXPECT_EQ(CountMatching(":INP:FILT:FREQ:ELEM1 .*"), 0);
}

}  // namespace
