// The QX9600's signal-side and computation pairs: lists and current entries
// as the instrument's settings give them, and what a Set sends.
#include "GroupFixture.h"
#include "instrument/SettingRecords.h"

namespace {

using qx9600test::Commands;
using qx9600test::Texts;

class SignalPairTest : public qx9600test::PairTest {
 protected:
  void SetUp() override {
    PairTest::SetUp();
    eq.ElementNum = 4;
    // The list is built from the element count, so it has to be rebuilt after ElementNum changes;
    // the motor options need the same below.
    eq.SyncSourceList.Rebuild(eq);
  }
};

TEST_F(SignalPairTest, SyncSourcesFollowElementsAndMotorUnits) {
  SyncSrcParam r = Read(&CEqQX9600::GetSyncSrcParam, 2);
  EXPECT_EQ(Texts(r.SyncSource), (QStringList{"U1", "I1", "U2", "I2", "U3", "I3", "U4", "I4", "Ext Clk", "None"}));
  // Element 0: nothing written, nothing applied.
  SyncSrcParam none;
  none.Mask = -1;
  EXPECT_EQ(eq.GetSyncSrcParam(&none, 0, 0, 0), 0);
  EXPECT_EQ(none.SyncSource.kind, 0);
  EXPECT_EQ(eq.SetSyncSrcParam(&r, 0, 0, 0), -1);
  EXPECT_EQ(eq.SetSyncSrcParam(&r, 2, 0, 0), -1);
  EXPECT_TRUE(Sent().empty());

  // A source of an instrument with motor units: taken by its text.
  eq.OptMotor = eq.OptMotor2 = true;
  eq.SyncSourceList.Rebuild(eq);
  r = Read(&CEqQX9600::GetSyncSrcParam, 2);
  // The index is looked up in the record's own list, which was read while both motor options were
  // on. After OptMotor2 is dropped and the list rebuilt, that text has no entry in eq's list, so
  // the Set logs an error, sends nothing and returns 1.
  r.SyncSource.current = static_cast<int>(Texts(r.SyncSource).indexOf("Z Phase3(ChH)"));
  eq.OptMotor2 = false;
  eq.SyncSourceList.Rebuild(eq);
  EXPECT_EQ(eq.SetSyncSrcParam(&r, 2, 0, 0), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(testlog::Count(QStringLiteral("SetSyncSrcParam::Parameter Error")), 1);
  // This text is still listed with the first motor option alone, so the same record now goes
  // through and is sent as Z1.
  r.SyncSource.current = static_cast<int>(Texts(r.SyncSource).indexOf("Z Phase1(ChD)"));
  EXPECT_EQ(eq.SetSyncSrcParam(&r, 2, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":INP:SYNC:ELEM2 Z1"}));
}

TEST_F(SignalPairTest, UpdateRateListsAutoOnlyInAutomaticUpdate) {
  UpdateRateParam r = Read(&CEqQX9600::GetUpdateRateParam, 1);
  EXPECT_EQ(r.UpdateRate.Count(), 9);
  eq.Input.Element[0].VoltageSyncSource = 1;
  eq.Input.Element[0].VoltageSyncSourceLevel = -20.0;
  eq.AutoUpdateMode = true;
  // The flag, not the stored rate, decides the entry shown: with 0x100 set the record points at
  // entry 9, the tenth one added in automatic update, although UpdateRate is 3.
  eq.Rate.AutoRateFlag = 0x100;
  eq.Rate.UpdateRate = 3;
  r = Read(&CEqQX9600::GetUpdateRateParam, 1);
  EXPECT_EQ(r.UpdateRate.Count(), 10);
  EXPECT_EQ(r.UpdateRate.current, 9);
  EXPECT_EQ(r.VoltageLevel.GetRealValue(), 20.0);
  EXPECT_EQ(r.FreqFilter.Count(), 10);
  EXPECT_EQ(r.FreqFilter.GetChoiceLabel(5), "kHz");
  // Unchanged: 0 and nothing sent. The level shown as its size is kept.
  r.Mask &= ~(1 << 6);
  EXPECT_EQ(eq.SetUpdateRateParam(&r, 1, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());
  // Leaving "Auto" sends the rate and clears the flag; "Auto" sends none.
  inst.Reply(":UPD:RATE?", "1.00E+00");
  // Entry 4 is the 1 s rate. The check below uses rfind with position 0, which is a prefix test,
  // so it accepts any number format that begins with 1.
  r.UpdateRate.current = 4;
  EXPECT_EQ(eq.SetUpdateRateParam(&r, 1, 0, 0), 0);
  ASSERT_FALSE(Sets().empty());
  EXPECT_EQ(Sets().front().rfind(":UPD:RATE 1", 0), 0u) << Sets().front();
  EXPECT_EQ(eq.Rate.AutoRateFlag, 0);
  inst.ClearLog();
  r.UpdateRate.current = 9;
  EXPECT_EQ(eq.SetUpdateRateParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(eq.Rate.AutoRateFlag, 0x100);
  EXPECT_TRUE(Sent().empty());
}

// A setting stored without a place in its list (a reply the list lacks)
// stays while the record's entry lies outside the list too; otherwise such
// an entry is refused.
TEST_F(SignalPairTest, AnUpdateSettingWithoutAPlaceStaysWhileTheRecordHasNoneEither) {
  eq.Update.WaveTriggerMode = -1;
  UpdateRateParam r = Read(&CEqQX9600::GetUpdateRateParam, 1);
  r.Mask = FieldBit(panel::updaterate::TriggerMode);
  // Entry 5 lies outside the trigger mode list and the stored -1 has no place in it, so the two
  // count as equal and the Set returns 0. Once 0 is stored, the same record is refused with 1 and
  // the 0 stays.
  r.TriggerMode.current = 5;
  EXPECT_EQ(eq.SetUpdateRateParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(eq.Update.WaveTriggerMode, -1);
  eq.Update.WaveTriggerMode = 0;
  EXPECT_EQ(eq.SetUpdateRateParam(&r, 1, 0, 0), 1);
  EXPECT_EQ(eq.Update.WaveTriggerMode, 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SignalPairTest, PresetsFollowTheModuleAndElementZeroSendsNothing) {
  eq.Input.Element[1].Module = qx9600::kModuleCS;
  const ScalingParam sensor = Read(&CEqQX9600::GetScalingParam, 2);
  EXPECT_EQ(sensor.CTPreset.Count(), 9);
  EXPECT_EQ(sensor.CTPreset.GetChoiceText(8), "10Ω");
  ScalingParam shunt = Read(&CEqQX9600::GetScalingParam, 1);
  EXPECT_EQ(shunt.CTPreset.Count(), 6);
  EXPECT_EQ(shunt.CTPreset.GetChoiceText(5), "Others");
  EXPECT_EQ(eq.SetScalingParam(&shunt, 0, 0, 0), -1);
  // A sensor preset on a shunt element has no place here.
  ScalingParam copied = sensor;
  // Entry 8 is the \"10Ω\" text of the sensor list, while the list of element 1 ends at entry 5.
  // The preset is matched by its text, so the Set returns 1 and sends nothing.
  copied.CTPreset.current = 8;
  EXPECT_EQ(eq.SetScalingParam(&copied, 1, 0, 0), 1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SignalPairTest, AveragingCountsStartAtTheTypesFirstCount) {
  struct Case {
    // Type 1 begins its list at 8, so a count of 8 is entry 0. Type 0 begins at 2 and goes up by
    // one: 2 is entry 0 and 64 is entry 64 - 2 = 62.
    int type, count, current;
  } const cases[] = {{1, 8, 0}, {0, 2, 0}, {0, 64, 62}};
  for (const Case& c : cases) {
    eq.MeasureCalc.AveType = c.type;
    eq.MeasureCalc.AveCount = c.count;
    EXPECT_EQ(Read(&CEqQX9600::GetAveragingParam, 0).AveragingCount.current, c.current);
  }
  eq.MeasureCalc.AveType = 1;
  eq.MeasureCalc.AveCount = 16;
  AveragingParam r = Read(&CEqQX9600::GetAveragingParam, 0);
  r.AveragingCount.current = 0;
  EXPECT_EQ(eq.SetAveragingParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":MEAS:AVER:COUN 8"}));
}

TEST_F(SignalPairTest, OneChangedFrequencyItemSendsAllThree) {
  FrequencyParam r = Read(&CEqQX9600::GetFrequencyParam, 0);
  EXPECT_EQ(Texts(r.Frequency1).size(), 8);
  // The three items share one setting step, so changing the second alone still gives three
  // commands.
  r.Frequency2.current = 3;
  EXPECT_EQ(eq.SetFrequencyParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets().size(), 3u);
}

TEST_F(SignalPairTest, MasksAndSmallPairs) {
  UtilityParam u = Read(&CEqQX9600::GetUtilityParam, 0);
  EXPECT_EQ(u.Available, ~(1 << 3));
  eq.Input.CrestFactor = 6;
  eq.Input.ExpandMode = true;
  u = Read(&CEqQX9600::GetUtilityParam, 0);
  // Crest factor 6 is entry 1 of its list. Handing the value back unchanged returns 0 here, where
  // the sync source pair answers -1 for an unchanged record.
  EXPECT_EQ(u.CrestFactor.current, 1);
  u.Mask = 0x2;
  EXPECT_EQ(eq.SetUtilityParam(&u, 0, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());

  EXPECT_EQ(Read(&CEqQX9600::GetMeasureParam, 0).Available & (1 << 7), 0);
  eq.Rate.UpdateRate = 4;  // 1 s
  const WaveParam w = Read(&CEqQX9600::GetWaveParam, 0);
  // At a 1 s update rate the longest time per division offered is 100 ms, a tenth of the interval,
  // so the list depends on the rate set just before.
  EXPECT_EQ(w.TimeDiv.GetChoiceText(w.TimeDiv.Count() - 1), "100ms");

  UDefParam f = Read(&CEqQX9600::GetUDefParam, 0);
  ASSERT_EQ(f.Items.size(), 20u);
  // Items count from zero and the functions from one, so Items[2] is sent as FUNC3.
  f.Items[2].Name = QStringLiteral("loss");
  EXPECT_EQ(eq.SetUDefParam(&f, 3, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":MEAS:FUNC3:NAME \"loss\""}));
}

}  // namespace
