// Copying panel settings from this instrument to another: the QX7300's
// step table, run by the shared copy routine.
#include <cstdint>
#include <vector>

#include "models/common/CopySteps.h"
#include "models/qx7300/CEqQX7300.h"

using copysteps::AllFields;
using copysteps::CopyElements;
using copysteps::CopyStep;
using copysteps::Masked;
using copysteps::Pair;

namespace {

// Utility: the crest factor only; the initialize action (field 2) would
// reset the target.
constexpr int kUtilityCrestFactor = 0x2;
// Integration: independent, mode, auto calibration and the D/A rated time
// once, then per element the real-time start and end, WP type and Q mode.
// The timer and the instrument clock stay the target's.
constexpr int kIntegrationOnce = 0x80e;
constexpr int kIntegrationEach = 0x7e0;
// Scaling: the on/off switch once, then per element the VT, CT and power
// factors; the preset is an action.
constexpr int kScalingOnce = 0x2;
constexpr int kScalingEach = 0x1c;
// Trend: format, time per division and the display fields; not the trend
// clear (field 3, an action) nor the part's window switches (8, 9).
constexpr int kTrendCopied = 0xf6;
// Motor: every field of the first mask word but the electrical-angle
// actions 20 (clear the correction) and 21 (enter it automatically), which
// would wipe and re-enter the correction value just copied; the second word
// (torque rate points, pulse ranges) stays 0.
constexpr std::uint64_t kMotorCopied = 0xffffffffull & ~((std::uint64_t{1} << 20) | (std::uint64_t{1} << 21));

void AllEvents(EventParam& r) {
  r.Mask = -1;
  r.ExpressionMask = -1;
}

void MotorFields(MotorParam& r) { r.Mask = kMotorCopied; }

std::vector<CopyStep> BuildTable() {
  using E = CEquipment;
  return {
      {SettingKey::Utility, "Copying Utility",
       {Pair(&E::GetUtilityParam, &E::SetUtilityParam, Masked<UtilityParam>(kUtilityCrestFactor))}},
      {SettingKey::Wiring, "Copying Wiring",
       {Pair(&E::GetWiringParam, &E::SetWiringParam, AllFields<WiringParam>)}},
      {SettingKey::Range, "Copying Range",
       {Pair(&E::GetRangeParam, &E::SetRangeParam, AllFields<RangeParam>, CopyElements::Each)}},
      {SettingKey::SyncSrc, "Copying SyncSource",
       {Pair(&E::GetSyncSrcParam, &E::SetSyncSrcParam, AllFields<SyncSrcParam>, CopyElements::Each)}},
      {SettingKey::Delta, "Copying Delta", {Pair(&E::GetDeltaParam, &E::SetDeltaParam, AllFields<DeltaParam>)}},
      {SettingKey::Efficiency, "Copying Efficiency",
       {Pair(&E::GetEfficiencyParam, &E::SetEfficiencyParam, AllFields<EfficiencyParam>)}},
      {SettingKey::Integration, "Copying Integration",
       {Pair(&E::GetIntegrationParam, &E::SetIntegrationParam, Masked<IntegrationParam>(kIntegrationOnce)),
        Pair(&E::GetIntegrationParam, &E::SetIntegrationParam, Masked<IntegrationParam>(kIntegrationEach),
             CopyElements::Each)}},
      {SettingKey::Scaling, "Copying Scaling",
       {Pair(&E::GetScalingParam, &E::SetScalingParam, Masked<ScalingParam>(kScalingOnce)),
        Pair(&E::GetScalingParam, &E::SetScalingParam, Masked<ScalingParam>(kScalingEach), CopyElements::Each)}},
      {SettingKey::Filter, "Copying Filter",
       {Pair(&E::GetFilterParam, &E::SetFilterParam, AllFields<FilterParam>, CopyElements::Each)}},
      {SettingKey::UpdateRate, "Copying UpdateRate",
       {Pair(&E::GetUpdateRateParam, &E::SetUpdateRateParam, AllFields<UpdateRateParam>)}},
      {SettingKey::Averag, "Copying Averaging",
       {Pair(&E::GetAveragingParam, &E::SetAveragingParam, AllFields<AveragingParam>)}},
      {SettingKey::UDefFunction, nullptr, {Pair(&E::GetUDefParam, &E::SetUDefParam, AllFields<UDefParam>)}},
      {SettingKey::UDefEvent, nullptr, {Pair(&E::GetEventParam, &E::SetEventParam, AllEvents)}},
      {SettingKey::Harmonics, "Copying Harmonics",
       {Pair(&E::GetHarmonicsParam, &E::SetHarmonicsParam, AllFields<HarmonicsParam>)},
       copysteps::CopiesHarmonics},
      {SettingKey::HarmGroup, "Copying Harmonics",
       {Pair(&E::GetHarmGroupParam, &E::SetHarmGroupParam, AllFields<HarmGroupParam>)},
       copysteps::CopiesHarmGroup},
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
      {SettingKey::Aux, "Copying Aux", {Pair(&E::GetAuxParam, &E::SetAuxParam, AllFields<AuxParam>)}},
  };
}

}  // namespace

std::span<const CopyStep> CEqQX7300::CopyTable() {
  static const std::vector<CopyStep> table = BuildTable();
  return table;
}

int CEqQX7300::CopyData(int targetRegistryIndex, int settingKey) {
  return copysteps::RunCopySteps(CopyTable(), *this, targetRegistryIndex, settingKey, "CEqQX7300");
}
