// Copying panel settings from this instrument to another: the QX8500's
// step table, run by the shared copy routine.
#include <vector>

#include "models/common/CopySteps.h"
#include "models/qx8500/CEqQX8500.h"

namespace {

// Wiring: every field once, then the wiring compensation per element.
constexpr int kWiringCompensation = FieldBit(panel::wiring::WiringCompensation);
// Scaling: the switch once (it covers every element), then per element the
// ratios and the factor.
constexpr int kScalingSwitch = FieldBit(panel::scaling::ScalingOn);

// Motor: every field of both mask words, so the torque ratings and both
// pulse ranges (fields 32 to 37) travel with the rest.
void MotorFields(MotorParam& r) { r.Mask = MotorParam::kAll; }

std::vector<copysteps::CopyStep> BuildTable() {
  using copysteps::AllFields;
  using copysteps::CopyElements;
  using copysteps::Masked;
  using copysteps::Pair;
  namespace steps = copysteps::common;
  using E = CEquipment;
  return {
      steps::UtilityCrestFactor(),
      {SettingKey::Wiring,
       "Copying Wiring",
       {Pair(&E::GetWiringParam, &E::SetWiringParam, AllFields<WiringParam>),
        Pair(&E::GetWiringParam, &E::SetWiringParam, Masked<WiringParam>(kWiringCompensation), CopyElements::Each)}},
      steps::Range(),
      steps::SyncSrc(),
      steps::Delta(),
      steps::Efficiency(),
      steps::Integration(),
      {SettingKey::Scaling,
       "Copying Scaling",
       {Pair(&E::GetScalingParam, &E::SetScalingParam, Masked<ScalingParam>(kScalingSwitch)),
        Pair(&E::GetScalingParam, &E::SetScalingParam, AllFields<ScalingParam>, CopyElements::Each)}},
      steps::Filter(),
      steps::UpdateRate(),
      steps::Averaging(),
      steps::UserDefined("Copying UserDefine"),
      steps::Harmonics(),
      steps::DAOutput(),
      steps::DisplayPages(),
      steps::Wave(),
      steps::Measure(),
      steps::Frequency(),
      {SettingKey::Motor, "Copying Motor", {Pair(&E::GetMotorParam, &E::SetMotorParam, MotorFields)}},
  };
}

}  // namespace

int CEqQX8500::CopyData(int targetRegistryIndex, int settingKey) {
  static const std::vector<copysteps::CopyStep> table = BuildTable();
  return copysteps::RunCopySteps(table, *this, targetRegistryIndex, settingKey, "CEqQX8500");
}
