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
namespace steps = copysteps::common;

namespace {

// Scaling: the on/off switch, then the VT, CT and power factors, each
// per element (the switch is an element's: a call without an element
// would apply nothing); the preset stays the target's.
constexpr int kScalingState = 0x2;
constexpr int kScalingEach = 0x1c;
// Motor/AUX: every field, but not the electrical-angle actions 48 (clear
// the correction) and 49 (enter it automatically), which would wipe and
// re-enter the correction value just copied.
constexpr std::uint64_t kMotorAuxActions = (std::uint64_t{1} << 48) | (std::uint64_t{1} << 49);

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
void TrendCopied(DisplayTrendParam& r) { r.Mask = steps::kTrendCopied; }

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
      steps::UtilityCrestFactor(),
      steps::Wiring(),
      steps::Range(),
      steps::SyncSrc(),
      steps::Delta(),
      steps::Efficiency(),
      steps::IntegrationPerElement(),
      {SettingKey::Scaling, "Copying Scaling",
       {Pair(&E::GetScalingParam, &E::SetScalingParam, Masked<ScalingParam>(kScalingState), CopyElements::Each),
        Pair(&E::GetScalingParam, &E::SetScalingParam, Masked<ScalingParam>(kScalingEach), CopyElements::Each)}},
      steps::Filter(),
      steps::UpdateRate(),
      steps::Averaging(),
      steps::UserDefined(nullptr),
      steps::Events(),
      steps::Harmonics(copysteps::CopiesHarmonics),
      steps::HarmGroup(copysteps::CopiesHarmGroup),
      steps::DAOutput(),
      // The split once; the per-part pages for part 1, then part 2.
      {SettingKey::Display, "Copying Display",
       {Pair(&E::GetDisplayParam, &E::SetDisplayParam, AllFields<DisplayParam>),
        EachOf(&E::GetDisplayNumericParam, &E::SetDisplayNumericParam, Every<DisplayNumericParam>, DisplayParts),
        EachOf(&E::GetDisplayWaveParam, &E::SetDisplayWaveParam, Every<DisplayWaveParam>, DisplayParts),
        EachOf(&E::GetDisplayTrendParam, &E::SetDisplayTrendParam, TrendCopied, DisplayParts),
        EachOf(&E::GetDisplayBarParam, &E::SetDisplayBarParam, Every<DisplayBarParam>, DisplayParts),
        EachOf(&E::GetDisplayVectorParam, &E::SetDisplayVectorParam, Every<DisplayVectorParam>, DisplayParts)}},
      steps::Wave(),
      steps::Measure(),
      steps::Frequency(),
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
