// Each QX9600 panel pair against QXSim's QX9607 in strict mode: a Set of a
// changed field reaches the instrument, and after the model's load the Get
// shows it.
#include <gtest/gtest.h>

#include <functional>

#include "base/AppState.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/RangeTables.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"
#include "support/TestLog.h"

namespace {

// Each test gets its own simulator process and its own connected model, so no setting carries over
// from one test to another.
class ParamsAgainstSim : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    // The flag lives in the application-wide state and outlasts a test, so it is cleared here and
    // again in TearDown.
    AppState::Get().CommFailureReported = false;
    // The motor and D/A pairs need their options in this list. Port 0 leaves the port to the
    // simulator, which is why the connection asks simPort for it.
    sim.start({QStringLiteral("/EQ:QX9607"), QStringLiteral("/OPT:G7,DA20,MTR1,MTR2,DT"),
               QStringLiteral("/MODULES:531901,531901,531901,531902,531902,531903,531903"), QStringLiteral("/STRICT"),
               QStringLiteral("/PORT:0")});
    ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
    ASSERT_EQ(eq.EqConnect(testsim::SimRecord(CEqQX9600::kKind, sim.simPort(0)), false), 0);
    ASSERT_EQ(eq.Initialize(1), 0);
    // A Get shows what the model holds, so the model is loaded before a test reads its first
    // record.
    ASSERT_EQ(eq.Load(), 0);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when there may be no connection to
    // close.
    if (eq.DeviceId >= 0) eq.EqDisconnect(false);
    AppState::Get().CommFailureReported = false;
  }
  std::string Unknown() { return testsim::Unknown(eq); }

  // Get, change, Set (0), load, Get again: the changed field reads back.
  template <class R>
  void Check(const char* name, int (CEqQX9600::*get)(R*, int, int, int), int (CEqQX9600::*set)(R*, int, int, int),
             int element, const std::function<void(R&)>& change, const std::function<QString(const R&)>& shown) {
    // All pairs go through this one function, so the trace tells which of them failed. A failed
    // ASSERT leaves only this call; the pairs after it still run.
    SCOPED_TRACE(name);
    R r{};
    // The mask must be set before the Get, which fills the fields it selects. Records hold it in
    // three shapes: an array, two separate masks, or a single integer whose width differs by type.
    if constexpr (std::is_same_v<R, MotorAuxParam>) {
      r.Mask.fill(MotorAuxParam::kAll);
      // Bits 48 and 49 are the correction's clear and auto entry. They are actions that go out
      // whenever their bit is set, so they stay out of a plain field change.
      r.Mask[1] = r.Mask[2] = MotorAuxParam::kAll & ~((1ULL << 48) | (1ULL << 49));
    } else if constexpr (std::is_same_v<R, EventParam>) {
      r.Mask = r.ExpressionMask = -1;
    } else {
      r.Mask = static_cast<decltype(r.Mask)>(-1);
    }
    ASSERT_EQ((eq.*get)(&r, element, 0, 0), 0);
    // The change may also narrow the mask, and the Set and the second Get then work with the
    // narrowed one.
    change(r);
    // The expected text is taken before the Set, so nothing the Set does to the record can alter
    // it.
    const QString wanted = shown(r);
    const int result = (eq.*set)(&r, element, 0, 0);
    EXPECT_TRUE(result == 0) << result;
    EXPECT_EQ(Unknown(), "0");
    // The load refills the model from the instrument. Without it the second Get could show just
    // what the Set had stored in the model.
    ASSERT_EQ(eq.Load(), 0);
    // The copy carries the mask along, so the second Get covers the same fields as the Set.
    R again = r;
    ASSERT_EQ((eq.*get)(&again, element, 0, 0), 0);
    EXPECT_EQ(shown(again), wanted);
  }

  testsim::SimProcess sim;
  // Declared after the simulator and therefore destroyed before it, while the process is still
  // there.
  CEqQX9600 eq;
};

// All pairs run on one instrument without a reset between them, so each change is still in force
// for the pairs after it.
TEST_F(ParamsAgainstSim, EachPairsChangeReadsBackAfterTheLoad) {
  using E = CEqQX9600;
  Check<WiringParam>("wiring", &E::GetWiringParam, &E::SetWiringParam, 0,
                     [](WiringParam& r) {
                       r.Mask = 1 << 2;
                       r.SigmaAPattern.current = 1;  // 1P3W
                     },
                     [](const WiringParam& r) { return r.SigmaAPattern.CurrentText(); });
  Check<UtilityParam>("utility", &E::GetUtilityParam, &E::SetUtilityParam, 0,
                      [](UtilityParam& r) {
                        // Bit 1 alone. Bit 2 of this mask initializes the settings, as the last
                        // test uses it, so a full mask would reset the instrument here.
                        r.Mask = 0x2;
                        r.CrestFactor.current = 1;
                      },
                      [](const UtilityParam& r) { return QString::number(r.CrestFactor.current); });
  Check<SyncSrcParam>("sync source", &E::GetSyncSrcParam, &E::SetSyncSrcParam, 3,
                      [](SyncSrcParam& r) { r.SyncSource.current = 5; },
                      [](const SyncSrcParam& r) { return r.SyncSource.CurrentText(); });
  // The ratio is compared as text with QString's default six significant digits, so 3.0 reads "3"
  // and tiny rounding differences do not count.
  Check<ScalingParam>("scaling", &E::GetScalingParam, &E::SetScalingParam, 1,
                      [](ScalingParam& r) { r.CTRatio.SetRealValue(3.0); },
                      [](const ScalingParam& r) { return QString::number(r.CTRatio.GetRealValue()); });
  // The CT preset alone, whatever the scaling state.
  Check<ScalingParam>("CT preset", &E::GetScalingParam, &E::SetScalingParam, 1,
                      [](ScalingParam& r) {
                        r.Mask = 1 << panel::scaling::CTPreset;
                        // Looked up by its text, so the check does not depend on the preset's
                        // place in the list.
                        r.CTPreset.current = r.CTPreset.FindText(QStringLiteral("KS250"));
                      },
                      [](const ScalingParam& r) { return r.CTPreset.CurrentText(); });
  Check<RangeParam>("range", &E::GetRangeParam, &E::SetRangeParam, 2,
                    [](RangeParam& r) {
                      r.Mask = 1 << 7;
                      // A neighbouring row of the same crest-factor group.
                      const int flags = qx9600::VoltageRow(r.VoltageRange).groupFlags & 0x3;
                      const int next = qx9600::VoltageRow(r.VoltageRange - 1).groupFlags & 0x3;
                      // Takes the row before when its low two flag bits match and its 0x80 bit is
                      // clear, otherwise the row after. From row 5 with low bits 1, a row 4
                      // flagged 0x01 gives row 4, while a row 4 flagged 0x02 or 0x81 gives row 6.
                      r.VoltageRange += next == flags && (qx9600::VoltageRow(r.VoltageRange - 1).groupFlags & 0x80) == 0 ? -1 : 1;
                    },
                    [](const RangeParam& r) { return QString::number(r.VoltageRange); });
  Check<DisplayNumericParam>("numeric page", &E::GetDisplayNumericParam, &E::SetDisplayNumericParam, 2,
                             [](DisplayNumericParam& r) {
                               // On the page pairs the element argument names the display part, so
                               // element 2 goes with the fields ending in 2.
                               r.Mask = 1 << 1;
                               r.Format2.current = 1;
                             },
                             [](const DisplayNumericParam& r) { return r.Format2.CurrentText(); });
  // Flipping between 0 and 1 makes a real change whichever state the load found; a fixed value
  // might equal it, and then nothing would be sent.
  Check<FilterParam>("filter", &E::GetFilterParam, &E::SetFilterParam, 1,
                     [](FilterParam& r) { r.LFAAFilter.current = 1 - r.LFAAFilter.current; },
                     [](const FilterParam& r) { return r.LFAAFilter.CurrentText(); });
  Check<UpdateRateParam>("update rate", &E::GetUpdateRateParam, &E::SetUpdateRateParam, 0,
                         [](UpdateRateParam& r) { r.UpdateMode.current = 1; },
                         [](const UpdateRateParam& r) { return r.UpdateMode.CurrentText(); });
  Check<AveragingParam>("averaging", &E::GetAveragingParam, &E::SetAveragingParam, 0,
                        [](AveragingParam& r) {
                          r.Mask = 1 << 2;
                          r.AveragingType.current = 1;
                        },
                        [](const AveragingParam& r) { return r.AveragingType.CurrentText(); });
  Check<IntegrationParam>("integration", &E::GetIntegrationParam, &E::SetIntegrationParam, 0,
                          [](IntegrationParam& r) {
                            r.Mask = 1 << 2;
                            r.Mode.current = 1;
                          },
                          [](const IntegrationParam& r) { return r.Mode.CurrentText(); });
  Check<DeltaParam>("delta", &E::GetDeltaParam, &E::SetDeltaParam, 0,
                    [](DeltaParam& r) {
                      r.Mask = 1 << 11;
                      r.DeltaMode.current = 1;
                    },
                    [](const DeltaParam& r) { return r.DeltaMode.CurrentText(); });
  Check<MeasureParam>("measure", &E::GetMeasureParam, &E::SetMeasureParam, 0,
                      [](MeasureParam& r) { r.Phase.current = 1; },
                      [](const MeasureParam& r) { return r.Phase.CurrentText(); });
  // The element argument counts from 1 and the array from 0: function 3 is Items[2], and event 2
  // below is Events[1].
  Check<UDefParam>("user function", &E::GetUDefParam, &E::SetUDefParam, 3,
                   [](UDefParam& r) { r.Items[2].Name = QStringLiteral("loss"); },
                   [](const UDefParam& r) { return r.Items[2].Name; });
  Check<EventParam>("event", &E::GetEventParam, &E::SetEventParam, 2,
                    [](EventParam& r) { r.Events[1].Name = QStringLiteral("trip"); },
                    [](const EventParam& r) { return r.Events[1].Name; });
  // The list starts at order 1, so index 49 is order 50.
  Check<HarmonicsParam>("harmonics", &E::GetHarmonicsParam, &E::SetHarmonicsParam, 0,
                        [](HarmonicsParam& r) { r.MaxOrder.current = 49; },
                        [](const HarmonicsParam& r) { return r.MaxOrder.CurrentText(); });
  Check<HarmGroupParam>("harmonic groups", &E::GetHarmGroupParam, &E::SetHarmGroupParam, 1,
                        [](HarmGroupParam& r) {
                          // Bit 20 stands for the second group's FFT points alone, so the first
                          // group is left as it is.
                          r.Mask = 1 << 20;
                          r.Group[1].FftPoints.current = 1;
                        },
                        [](const HarmGroupParam& r) { return r.Group[1].FftPoints.CurrentText(); });
  Check<DAOutputParam>("D/A output", &E::GetDAOutputParam, &E::SetDAOutputParam, 1,
                       [](DAOutputParam& r) {
                         // Channel 1 is Channel[0]; element 0 would address all channels.
                         r.Mask = 1 << 4;
                         r.Channel[0].RangeMode.current = 1;
                       },
                       [](const DAOutputParam& r) { return QString::number(r.Channel[0].RangeMode.current); });
  // Index 1 is the wave display, and part 1 keeps showing it while the page pairs below run.
  Check<DisplayParam>("display split", &E::GetDisplayParam, &E::SetDisplayParam, 0,
                      [](DisplayParam& r) { r.Mode1.current = 1; },
                      [](const DisplayParam& r) { return r.Mode1.CurrentText(); });
  Check<DisplayBarParam>("bar page", &E::GetDisplayBarParam, &E::SetDisplayBarParam, 1,
                         [](DisplayBarParam& r) { r.Format1.current = 2; },
                         [](const DisplayBarParam& r) { return r.Format1.CurrentText(); });
  Check<DisplayTrendParam>("trend page", &E::GetDisplayTrendParam, &E::SetDisplayTrendParam, 2,
                           [](DisplayTrendParam& r) {
                             // Bits 2 and 9 select the time/div and the numeric switch. Format and
                             // window are left out, so only the two changed fields can be sent.
                             r.Mask = (1 << 2) | (1 << 9);
                             // Index 4 is one minute. The two texts are joined below, so one
                             // comparison covers both fields.
                             r.TimeDiv2.current = 4;
                             r.Numeric2.current = 1;
                           },
                           [](const DisplayTrendParam& r) { return r.TimeDiv2.CurrentText() + r.Numeric2.CurrentText(); });
  Check<DisplayVectorParam>("vector page", &E::GetDisplayVectorParam, &E::SetDisplayVectorParam, 1,
                            [](DisplayVectorParam& r) {
                              r.Mask = (1 << 1) | (1 << 2);
                              r.Format1.current = 1;
                              r.Numeric1.current = 1;
                            },
                            [](const DisplayVectorParam& r) { return r.Format1.CurrentText() + r.Numeric1.CurrentText(); });
  Check<EfficiencyParam>("efficiency", &E::GetEfficiencyParam, &E::SetEfficiencyParam, 0,
                         [](EfficiencyParam& r) {
                           // One bit for each of the two fields changed; the other efficiency
                           // choices are not touched.
                           r.Mask = (1 << 7) | (1 << 22);
                           r.Eta2Denominator.current = 13;  // Pm3
                           r.Udef2Items[2].current = 9;     // PsigmaB
                         },
                         [](const EfficiencyParam& r) { return r.Eta2Denominator.CurrentText() + r.Udef2Items[2].CurrentText(); });
  Check<WaveParam>("wave", &E::GetWaveParam, &E::SetWaveParam, 0,
                   [](WaveParam& r) { r.TimeDiv.current = 3; },
                   [](const WaveParam& r) { return r.TimeDiv.CurrentText(); });
  Check<MotorAuxParam>("motor/aux", &E::GetMotorAuxParam, &E::SetMotorAuxParam, 2,
                       [](MotorAuxParam& r) {
                         // Element 2 is the second motor unit: SensorDetail[0] belongs to motor 3,
                         // where pole index 3 means four poles, and AuxName[1] is the name of aux
                         // channel 6.
                         r.SensorDetail[0].Pole.current = 3;
                         r.AuxName[1] = QStringLiteral("fan");
                       },
                       [](const MotorAuxParam& r) { return r.SensorDetail[0].Pole.CurrentText() + r.AuxName[1]; });
  EXPECT_EQ(Unknown(), "0");
  // A choice that a Set refuses is logged under this text, so the count covers all pairs above at
  // once.
  EXPECT_EQ(testlog::Count(QStringLiteral("Parameter Error")), 0);
}

}  // namespace

namespace {

// Initializing the settings resets the instrument and writes the numeric
// items the program measured with back.
TEST_F(ParamsAgainstSim, InitializeKeepsTheNumericItems) {
  // Sent straight to the instrument and different from the 180 expected after the reset. Without
  // this step the 180 read later would prove nothing.
  eq.Set(eq.DeviceId, QStringLiteral(":MEAS:PHAS 360"));
  ASSERT_EQ(eq.Load(), 0);
  eq.Numeric.NormalNumber = 2;
  // Changed in the model only and not sent, so the instrument can have this item in place 2 only
  // if the Set below writes it. NormalItems counts from 0, so index 1 is ITEM2.
  eq.Numeric.NormalItems[1] = eq.ParseItemToken(QStringLiteral("P,2,TOT"), 0, false);
  // A text that does not parse gives function -1, which would be written as NONE and make the last
  // check fail for the wrong reason.
  ASSERT_NE(eq.Numeric.NormalItems[1].function, -1);
  UtilityParam r;
  // No Get has filled this record; the bit alone asks for the initialization.
  r.Mask = 1 << 2;
  EXPECT_EQ(eq.SetUtilityParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Unknown(), "0");
  QString reply;
  eq.Query(eq.DeviceId, QStringLiteral(":MEAS:PHAS?"), reply);
  EXPECT_EQ(reply.trimmed(), QStringLiteral("180"));  // the reset happened
  eq.Query(eq.DeviceId, QStringLiteral(":NUM:NORM:ITEM2?"), reply);
  EXPECT_EQ(reply.trimmed(), QStringLiteral("P,2,TOT"));
}

}  // namespace
