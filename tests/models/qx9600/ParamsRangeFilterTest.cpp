// The QX9600's range, filter, integration, delta and efficiency pairs.
#include "GroupFixture.h"
#include "instrument/SettingRecords.h"
#include "models/qx9600/RangeTables.h"

namespace {

using qx9600test::Commands;
using qx9600test::Texts;

class RangeFilterPairTest : public qx9600test::PairTest {
 protected:
  void SetUp() override {
    PairTest::SetUp();
    eq.ElementNum = 4;
  }
  // The current-range rows whose token the Get kept.
  QStringList Usable(const RangeParam& r) {
    QStringList out;
    for (int k = 0; k < r.CurrentRangeTokens.Count(); ++k)
      if (!r.CurrentRangeTokens.GetChoiceText(k).isEmpty()) out << r.CurrentRangeList.GetChoiceText(k);
    return out;
  }
};

TEST_F(RangeFilterPairTest, CurrentRangeTokensFollowCrestFactorModuleAndPreset) {
  struct Case {
    int module, terminal, preset, crest;
    int flagsNeeded;   // every usable row carries all of these
    int flagsRefused;  // no usable row carries any of these
    bool none;         // no usable row at all
  } const cases[] = {
      {qx9600::kModule30A, 0, 0, 3, 0x1, 0x2 | 0x10 | 0x20 | 0x80, false},
      {qx9600::kModule30A, 0, 0, 6, 0x2, 0x1 | 0x80, false},
      // The 5 A module: its own rows on the direct terminal, the external
      // sensor's on the other.
      {qx9600::kModule5A, 0, 0, 3, 0x1 | 0x10, 0x2 | 0x20 | 0x80, false},
      {qx9600::kModule5A, 0, 0, 6, 0x2 | 0x10, 0x1 | 0x20 | 0x80, false},
      {qx9600::kModule5A, 1, 0, 3, 0x1 | 0x20, 0x2 | 0x10 | 0x80, false},
      {qx9600::kModuleCS, 0, 2, 3, 512, 0x80, false},
      {531904, 0, 0, 3, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module << " terminal " << c.terminal << " crest " << c.crest);
    qx9600::CInputElement& e = eq.Input.Element[0];
    e.Module = c.module;
    e.Terminal = c.terminal;
    e.SensorPreset = c.preset;
    eq.Input.CrestFactor = c.crest;
    const RangeParam r = Read(&CEqQX9600::GetRangeParam, 1);
    ASSERT_EQ(r.CurrentRangeList.Count(), static_cast<int>(qx9600::CurrentRangeTable().size()));
    int usable = 0;
    for (int k = 0; k < r.CurrentRangeTokens.Count(); ++k) {
      if (r.CurrentRangeTokens.GetChoiceText(k).isEmpty()) continue;
      ++usable;
      const int flags = qx9600::CurrentRow(k).groupFlags;
      EXPECT_EQ(flags & c.flagsNeeded, c.flagsNeeded) << k;
      EXPECT_EQ(flags & c.flagsRefused, 0) << k;
    }
    EXPECT_EQ(usable == 0, c.none);
  }
}

TEST_F(RangeFilterPairTest, ARangeIsNotSentWhileTheSameRecordTurnsItsAutoOn) {
  qx9600::CInputElement& e = eq.Input.Element[0];
  RangeParam r = Read(&CEqQX9600::GetRangeParam, 1);
  int other = -1;
  for (int k = 0; k < r.CurrentRangeTokens.Count() && other < 0; ++k)
    if (!r.CurrentRangeTokens.GetChoiceText(k).isEmpty() && k != e.CurrentRange) other = k;
  ASSERT_GE(other, 0);
  r.Mask = (1 << 2) | (1 << 4);
  r.CurrentAuto = 1;
  r.CurrentRange = other;
  inst.ClearLog();
  EXPECT_EQ(eq.SetRangeParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":INP:CURR:AUTO:ELEM1 ON"}));
  // With auto already on, an unchanged range alone is sent: it fixes it.
  e.CurrentRangeAuto = 1;
  e.CurrentRange = other;
  r.Mask = 1 << 4;
  inst.ClearLog();
  EXPECT_EQ(eq.SetRangeParam(&r, 1, 0, 0), 0);
  ASSERT_FALSE(Sets().empty());
  EXPECT_EQ(Sets().front().rfind(":INP:CURR:RANG:ELEM1 ", 0), 0u);
  // One element: no range linkage to offer.
  eq.ElementNum = 1;
  EXPECT_EQ(Read(&CEqQX9600::GetRangeParam, 1).RangeLinkage.kind, 0);
}

TEST_F(RangeFilterPairTest, FilterValuesByTextAndUnit) {
  qx9600::CInputElement& e = eq.Input.Element[1];
  e.LineFilterList = {0.0, 1.0, 1000.0};
  e.HPFilterList = {0.0, 0.01, 1.0};
  FilterParam r = Read(&CEqQX9600::GetFilterParam, 2);
  EXPECT_EQ(r.LineFilter.kind, 3);
  EXPECT_EQ(Texts(r.LineFilter), (QStringList{"OFF", "1.0", "1"}));
  EXPECT_EQ(r.LineFilter.GetChoiceLabel(2), "MHz");
  EXPECT_EQ(Texts(r.FFHPFilter), (QStringList{"OFF", "10", "1.0"}));
  EXPECT_EQ(r.FFHPFilter.GetChoiceLabel(1), "Hz");
  r.LineFilter.current = 2;
  r.FFHPFilter.current = 1;
  EXPECT_EQ(eq.SetFilterParam(&r, 2, 0, 0), 0);
  const Commands sets = Sets();
  EXPECT_NE(std::find(sets.begin(), sets.end(), ":INP:FILT:LINE:ELEM2 1.000000e+06"), sets.end());
  EXPECT_NE(std::find(sets.begin(), sets.end(), ":INP:FILT:FREQ:HPF:ELEM2 1.000000e+01"), sets.end());
  // Element 0: only the model-wide fields; nothing changed answers -1.
  inst.ClearLog();
  FilterParam model = Read(&CEqQX9600::GetFilterParam, 0);
  EXPECT_EQ(model.LineFilter.kind, 0);
  EXPECT_EQ(eq.SetFilterParam(&model, 0, 0, 0), -1);
  // In automatic update the frequency filter is a list of ten.
  eq.AutoUpdateMode = true;
  EXPECT_EQ(Read(&CEqQX9600::GetFilterParam, 2).FreqFilter.Count(), 10);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RangeFilterPairTest, IntegrationTargetsElementOneUnlessIndependent) {
  eq.Integrate.Timer[0].wHour = 5;
  IntegrationParam r = Read(&CEqQX9600::GetIntegrationParam, 3);
  EXPECT_EQ(r.Timer.GetFirstRange().wHour, 5);
  EXPECT_EQ(r.Available & ((1 << 1) | (1 << 11)), 0);
  fw::SYSTEMTIME t = r.Timer.GetFirstRange();
  t.wMinute = 7;
  r.Timer.TimeAt(0)->value = t;
  r.Mask = 1 << 4;
  EXPECT_EQ(eq.SetIntegrationParam(&r, 3, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":INTEG:TIM1 5,7,0"}));
  // Independent without an element: no timer or window.
  eq.Integrate.Independent = 1;
  IntegrationParam none;
  none.Mask = -1;
  eq.GetIntegrationParam(&none, 0, 0, 0);
  EXPECT_EQ(none.Timer.kind, 0);
  EXPECT_EQ(none.ReserveStart.kind, 0);
}

TEST_F(RangeFilterPairTest, DeltaModesFollowTheGroupsPattern) {
  eq.ElementNum = 5;
  eq.CreateWiringTable();
  eq.Input.Wiring = static_cast<int>(eq.WiringTable().indexOf(QStringLiteral("P3W4,P1W3")));
  ASSERT_GE(eq.Input.Wiring, 0);
  DeltaParam before = Read(&CEqQX9600::GetDeltaParam, 0);
  EXPECT_EQ(before.WiringA, "---");  // no wiring Get yet
  EXPECT_EQ(before.Available & ((1 << 6) | (1 << 9)), 1 << 6);
  WiringParam w;
  w.Mask = -1;
  eq.GetWiringParam(&w, 0, 0, 0);
  DeltaParam r = Read(&CEqQX9600::GetDeltaParam, 0);
  EXPECT_EQ(r.WiringA, "3P4W");
  EXPECT_EQ(Texts(r.DeltaTypeA), QStringList{"Star->Delta"});
  EXPECT_EQ(Texts(r.DeltaTypeB), (QStringList{"Difference", "3P3W->3V3A"}));
  EXPECT_EQ(Texts(r.DeltaTypeC), QStringList{"---"});
  eq.OptDelta = true;
  r.DeltaTypeB.current = 1;
  EXPECT_EQ(eq.SetDeltaParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(eq.MeasureCalc.DeltaModeSigma[1], 2);
  EXPECT_FALSE(Sets().empty());
}

TEST_F(RangeFilterPairTest, EfficiencyItemsByTextSentInFieldOrder) {
  // The item lists follow the elements and motor units, as a load builds them.
  eq.OptMotor = true;
  eq.MeasureCalc.RebuildEta(eq);
  eq.MeasureCalc.RebuildUdef(eq);
  eq.MeasureCalc.EfficiencyEta[0] = {1, 5};  // P1 / PsigmaA
  EfficiencyParam r = Read(&CEqQX9600::GetEfficiencyParam);
  EXPECT_EQ(r.Available, ~(1 << 24));
  EXPECT_EQ(r.Compensation.kind, 0);
  EXPECT_EQ(Texts(r.Eta4Denominator),
            (QStringList{"OFF", "P1", "P2", "P3", "P4", "PsigmaA", "PsigmaB", "Pm1", "Pm2", "Udef1", "Udef2"}));
  EXPECT_EQ(Texts(r.Udef2Items[3]), (QStringList{"None", "P1", "P2", "P3", "P4", "PsigmaA", "PsigmaB", "Pm1", "Pm2"}));
  EXPECT_EQ(r.Eta1Numerator.current, 1);
  EXPECT_EQ(r.Eta1Denominator.current, 5);
  EXPECT_EQ(eq.SetEfficiencyParam(&r, 0, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());

  // Changed fields in bit order, each formula sent with all its items.
  EchoSettings();
  r.Udef2Items[1].current = 7;    // Pm1
  r.Eta3Denominator.current = 2;  // P2
  r.Eta1Numerator.current = 9;    // Udef1
  EXPECT_EQ(eq.SetEfficiencyParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":MEAS:EFF:ETA1 UDEF1,PA", ":MEAS:EFF:ETA3 OFF,P2", ":MEAS:EFF:UDEF2 NONE,PM,NONE,NONE"}));

  // On a target without the motor unit "Pm1" has no place: skipped, the
  // next field still sent, the Set ends with 1.
  CEqQX9600 target;
  target.ElementNum = 4;
  target.DeviceId = id;
  target.MeasureCalc.RebuildEta(target);
  target.MeasureCalc.RebuildUdef(target);
  r.Mask = (1 << 3) | (1 << 6);
  r.Eta1Numerator.current = 7;  // Pm1
  r.Eta2Numerator.current = 3;  // P3
  inst.ClearLog();
  EXPECT_EQ(target.SetEfficiencyParam(&r, 0, 0, 0), 1);
  EXPECT_EQ(Sets(), (Commands{":MEAS:EFF:ETA2 P3,OFF"}));
  EXPECT_EQ(testlog::Count(QStringLiteral("SetEfficiencyParam::Parameter Error")), 1);
  EXPECT_EQ(Posts(), 0);

  // A failed save ends the Set: the fields after it are not applied.
  r = Read(&CEqQX9600::GetEfficiencyParam);
  r.Eta2Numerator.current = 4;
  r.Eta4Denominator.current = 4;
  inst.ClearLog();
  inst.DropLink(1);
  EXPECT_EQ(eq.SetEfficiencyParam(&r, 0, 0, 0), 1);
  EXPECT_EQ(Sent(), (Commands{":MEAS:EFF:ETA2 P4,OFF"}));
  EXPECT_EQ(eq.MeasureCalc.EfficiencyEta[3][1], 0);
}

}  // namespace
