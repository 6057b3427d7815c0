// Copying panel settings from this instrument to another: the QX9600's
// step table, run by the shared copy routine.
#include <cstdint>
#include <vector>

#include "models/common/CopySteps.h"
#include "models/qx9600/CEqQX9600.h"

using copysteps::AllFields;
using copysteps::CopyCall;
using copysteps::CopyElements;
using copysteps::CopyResult;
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
// Scaling: the on/off switch, then the VT, CT and power factors, each
// per element (the switch is an element's: a call without an element
// would apply nothing); the preset stays the target's.
constexpr int kScalingState = 0x2;
constexpr int kScalingEach = 0x1c;
// Trend: format, time per division and the display fields; not the trend
// clear (field 3, an action) nor the part's window switches (8, 9).
constexpr int kTrendCopied = 0xf6;
// Motor/AUX: every field, but not the electrical-angle actions 48 (clear
// the correction) and 49 (enter it automatically), which would wipe and
// re-enter the correction value just copied.
constexpr std::uint64_t kMotorAuxActions = (std::uint64_t{1} << 48) | (std::uint64_t{1} << 49);

void AllEvents(EventParam& r) {
  r.Mask = -1;
  r.ExpressionMask = -1;
}

void MotorAuxFields(MotorAuxParam& r) {
  r.Mask.fill(MotorAuxParam::kAll);
  r.Mask[1] &= ~kMotorAuxActions;
  r.Mask[2] &= ~kMotorAuxActions;
}

// A pair whose Set acts per display part or per motor unit: run for each
// argument `arguments` gives on the source, one record per run.
template <class R>
CopyCall EachOf(copysteps::ParamOp<R> get, copysteps::ParamOp<R> set, void (*prepare)(R&),
                std::vector<int> (*arguments)(const CEquipment& source)) {
  return {[=](CEquipment& source, CEquipment& target, std::span<const int>, CopyResult& result) {
            for (const int argument : arguments(source)) {
              R record;
              prepare(record);
              (source.*get)(&record, argument, 0, 0);
              result.Add((target.*set)(&record, argument, 0, 0));
            }
          },
          CopyElements::None};
}

template <class R>
void Every(R& r) {
  AllFields(r);
}
void TrendCopied(DisplayTrendParam& r) { r.Mask = kTrendCopied; }

std::vector<int> DisplayParts(const CEquipment&) { return {1, 2}; }
// The common fields (unit 0), then each unit the source carries.
std::vector<int> MotorUnits(const CEquipment& source) {
  std::vector<int> units = {0};
  if (source.IsMotorEnable()) units.push_back(1);
  if (source.IsMotorEnable2()) units.push_back(2);
  return units;
}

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
       {Pair(&E::GetScalingParam, &E::SetScalingParam, Masked<ScalingParam>(kScalingState), CopyElements::Each),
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
      // The split once; the per-part pages for part 1, then part 2.
      {SettingKey::Display, "Copying Display",
       {Pair(&E::GetDisplayParam, &E::SetDisplayParam, AllFields<DisplayParam>),
        EachOf(&E::GetDisplayNumericParam, &E::SetDisplayNumericParam, Every<DisplayNumericParam>, DisplayParts),
        EachOf(&E::GetDisplayWaveParam, &E::SetDisplayWaveParam, Every<DisplayWaveParam>, DisplayParts),
        EachOf(&E::GetDisplayTrendParam, &E::SetDisplayTrendParam, TrendCopied, DisplayParts),
        EachOf(&E::GetDisplayBarParam, &E::SetDisplayBarParam, Every<DisplayBarParam>, DisplayParts),
        EachOf(&E::GetDisplayVectorParam, &E::SetDisplayVectorParam, Every<DisplayVectorParam>, DisplayParts)}},
      {SettingKey::Wave, "Copying Wave", {Pair(&E::GetWaveParam, &E::SetWaveParam, AllFields<WaveParam>)}},
      {SettingKey::Measure, "Copying Measure",
       {Pair(&E::GetMeasureParam, &E::SetMeasureParam, AllFields<MeasureParam>)}},
      {SettingKey::Frequency, "Copying Frequency",
       {Pair(&E::GetFrequencyParam, &E::SetFrequencyParam, AllFields<FrequencyParam>)}},
      {SettingKey::MotorAux, "Copying Motor/Aux",
       {EachOf(&E::GetMotorAuxParam, &E::SetMotorAuxParam, MotorAuxFields, MotorUnits)}},
  };
}

}  // namespace

std::span<const CopyStep> CEqQX9600::CopyTable() {
  static const std::vector<CopyStep> table = BuildTable();
  return table;
}

int CEqQX9600::CopyData(int targetRegistryIndex, int settingKey) {
  return copysteps::RunCopySteps(CopyTable(), *this, targetRegistryIndex, settingKey, "CEqQX9600");
}
