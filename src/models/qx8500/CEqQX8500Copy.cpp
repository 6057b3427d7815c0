// Copying panel settings from this instrument to another: the QX8500's
// step table, run by the shared copy routine.
#include <vector>

#include "models/common/CopySteps.h"
#include "models/qx8500/CEqQX8500.h"

using copysteps::AllFields;
using copysteps::CopyElements;
using copysteps::CopyStep;
using copysteps::Masked;
using copysteps::Pair;

namespace {

// Utility: the crest factor only; the initialize action (field 2) would
// reset the target.
constexpr int kUtilityCrestFactor = 0x2;
// Wiring: every field once, then the wiring compensation per element.
constexpr int kWiringCompensation = 0x800;
// Scaling: the switch once (it covers every element), then per element the
// ratios and the factor.
constexpr int kScalingSwitch = 0x2;
// Trend: everything but the trend clear (field 3, an action).
constexpr int kTrendCopied = 0xF6;

// Motor: every field of the first mask word; the second word (torque
// ratings, pulse ranges) stays 0.
void MotorFields(MotorParam& r) { r.Mask = 0xFFFFFFFFull; }

std::vector<CopyStep> BuildTable() {
  using E = CEquipment;
  return {
      {SettingKey::Utility, "Copying Utility",
       {Pair(&E::GetUtilityParam, &E::SetUtilityParam, Masked<UtilityParam>(kUtilityCrestFactor))}},
      {SettingKey::Wiring, "Copying Wiring",
       {Pair(&E::GetWiringParam, &E::SetWiringParam, AllFields<WiringParam>),
        Pair(&E::GetWiringParam, &E::SetWiringParam, Masked<WiringParam>(kWiringCompensation), CopyElements::Each)}},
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
        Pair(&E::GetScalingParam, &E::SetScalingParam, AllFields<ScalingParam>, CopyElements::Each)}},
      {SettingKey::Filter, "Copying Filter",
       {Pair(&E::GetFilterParam, &E::SetFilterParam, AllFields<FilterParam>, CopyElements::Each)}},
      {SettingKey::UpdateRate, "Copying UpdateRate",
       {Pair(&E::GetUpdateRateParam, &E::SetUpdateRateParam, AllFields<UpdateRateParam>)}},
      {SettingKey::Averag, "Copying Averaging",
       {Pair(&E::GetAveragingParam, &E::SetAveragingParam, AllFields<AveragingParam>)}},
      {SettingKey::UDefFunction, "Copying UserDefine",
       {Pair(&E::GetUDefParam, &E::SetUDefParam, AllFields<UDefParam>)}},
      {SettingKey::Harmonics, "Copying Harmonics",
       {Pair(&E::GetHarmonicsParam, &E::SetHarmonicsParam, AllFields<HarmonicsParam>)}},
      {SettingKey::DAOutput, "Copying D/A Output",
       {Pair(&E::GetDAOutputParam, &E::SetDAOutputParam, AllFields<DAOutputParam>)}},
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
      {SettingKey::Motor, "Copying Motor", {Pair(&E::GetMotorParam, &E::SetMotorParam, MotorFields)}},
  };
}

}  // namespace

int CEqQX8500::CopyData(int targetRegistryIndex, int settingKey) {
  static const std::vector<CopyStep> table = BuildTable();
  return copysteps::RunCopySteps(table, *this, targetRegistryIndex, settingKey, "CEqQX8500");
}
