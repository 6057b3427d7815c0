// Copying panel settings from this instrument to another: the QX600's step
// table, run by the shared copy routine.
#include <vector>

#include "models/common/CopySteps.h"
#include "models/qx600/CEqQX600.h"

using copysteps::AllFields;
using copysteps::CopyElements;
using copysteps::CopyStep;
using copysteps::Masked;
using copysteps::Pair;

namespace {

// Utility: the crest factor only; the initialize field would reset the
// target.
constexpr int kUtilityCrestFactor = 0x2;
// Scaling: the on/off switch once (it reaches every element), then each
// element's ratios; the switch again per element would leave every element
// with the last element's.
constexpr int kScalingSwitch = 0x2;
constexpr int kScalingRatios = 0x1c;
// Trend: every field but the trend clear, so a copy never clears the
// target's trend.
constexpr int kTrendCopied = 0xf6;

std::vector<CopyStep> BuildTable() {
  using E = CEquipment;
  return {
      {SettingKey::Utility, "Copying Utility",
       {Pair(&E::GetUtilityParam, &E::SetUtilityParam, Masked<UtilityParam>(kUtilityCrestFactor))}},
      {SettingKey::Wiring, "Copying Wiring", {Pair(&E::GetWiringParam, &E::SetWiringParam, AllFields<WiringParam>)}},
      {SettingKey::Range, "Copying Range",
       {Pair(&E::GetRangeParam, &E::SetRangeParam, AllFields<RangeParam>, CopyElements::Each)}},
      {SettingKey::SyncSrc, "Copying SyncSource",
       {Pair(&E::GetSyncSrcParam, &E::SetSyncSrcParam, AllFields<SyncSrcParam>, CopyElements::Each)}},
      {SettingKey::Delta, "Copying Delta", {Pair(&E::GetDeltaParam, &E::SetDeltaParam, AllFields<DeltaParam>)}},
      {SettingKey::Efficiency, "Copying Efficiency",
       {Pair(&E::GetEfficiencyParam, &E::SetEfficiencyParam, AllFields<EfficiencyParam>)}},
      {SettingKey::Integration, "Copying Integration",
       {Pair(&E::GetIntegrationParam, &E::SetIntegrationParam, AllFields<IntegrationParam>)}},
      {SettingKey::Scaling, "Copying Scaling",
       {Pair(&E::GetScalingParam, &E::SetScalingParam, Masked<ScalingParam>(kScalingSwitch)),
        Pair(&E::GetScalingParam, &E::SetScalingParam, Masked<ScalingParam>(kScalingRatios), CopyElements::Each)}},
      {SettingKey::Filter, "Copying Filter",
       {Pair(&E::GetFilterParam, &E::SetFilterParam, AllFields<FilterParam>, CopyElements::Each)}},
      {SettingKey::UpdateRate, "Copying UpdateRate",
       {Pair(&E::GetUpdateRateParam, &E::SetUpdateRateParam, AllFields<UpdateRateParam>)}},
      {SettingKey::Averag, "Copying Averaging",
       {Pair(&E::GetAveragingParam, &E::SetAveragingParam, AllFields<AveragingParam>)}},
      {SettingKey::UDefFunction, "Copying UserDefine", {Pair(&E::GetUDefParam, &E::SetUDefParam, AllFields<UDefParam>)}},
      {SettingKey::Harmonics, "Copying Harmonics",
       {Pair(&E::GetHarmonicsParam, &E::SetHarmonicsParam, AllFields<HarmonicsParam>)}},
      // A QX600 has no D/A outputs: the step shows its progress and sends
      // nothing (an empty record would clear the target's channels).
      {SettingKey::DAOutput, "Copying D/A Output", {}},
      {SettingKey::Display, "Copying Display",
       {Pair(&E::GetDisplayParam, &E::SetDisplayParam, AllFields<DisplayParam>),
        Pair(&E::GetDisplayNumericParam, &E::SetDisplayNumericParam, AllFields<DisplayNumericParam>),
        Pair(&E::GetDisplayWaveParam, &E::SetDisplayWaveParam, AllFields<DisplayWaveParam>),
        Pair(&E::GetDisplayTrendParam, &E::SetDisplayTrendParam, Masked<DisplayTrendParam>(kTrendCopied)),
        Pair(&E::GetDisplayBarParam, &E::SetDisplayBarParam, AllFields<DisplayBarParam>),
        Pair(&E::GetDisplayVectorParam, &E::SetDisplayVectorParam, AllFields<DisplayVectorParam>)}},
      {SettingKey::Wave, "Copying Wave", {Pair(&E::GetWaveParam, &E::SetWaveParam, AllFields<WaveParam>)}},
      {SettingKey::Measure, "Copying Measure",
       {Pair(&E::GetMeasureParam, &E::SetMeasureParam, AllFields<MeasureParam>)}},
      {SettingKey::Frequency, "Copying Frequency",
       {Pair(&E::GetFrequencyParam, &E::SetFrequencyParam, AllFields<FrequencyParam>)}},
  };
}

}  // namespace

int CEqQX600::CopyData(int targetRegistryIndex, int settingKey) {
  static const std::vector<CopyStep> table = BuildTable();
  return copysteps::RunCopySteps(table, *this, targetRegistryIndex, settingKey, "CEqQX600");
}
