// Copying panel settings from this instrument to another: the QX7300's
// step table, run by the shared copy routine.
#include <cstdint>
#include <vector>

#include "models/common/CopySteps.h"
#include "models/qx7300/CEqQX7300.h"

using copysteps::CopyStep;
using copysteps::PairFor;
namespace steps = copysteps::common;

namespace {

// Motor: every field of both mask words (the torque rate points and the
// pulse ranges, fields 32 to 37, included) but the electrical-angle actions
// 20 (clear the correction) and 21 (enter it automatically), which would
// wipe and re-enter the correction value just copied.
constexpr std::uint64_t kMotorCopied = MotorParam::kAll & ~((std::uint64_t{1} << 20) | (std::uint64_t{1} << 21));

void MotorFields(MotorParam& r) { r.Mask = kMotorCopied; }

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
      steps::ScalingSwitchThenRatios(),
      steps::Filter(),
      steps::UpdateRate(),
      steps::Averaging(),
      steps::UserDefined(nullptr),
      steps::Events(),
      steps::Harmonics(copysteps::CopiesHarmonics),
      steps::HarmGroup(copysteps::CopiesHarmGroup),
      steps::DAOutput(),
      steps::DisplayPages(),
      steps::Wave(),
      steps::Measure(),
      steps::Frequency(),
      // The linear scalings go with their block or channel named: the motor
      // as a whole, then its speed and torque blocks; the AUX record, then
      // each of its two channels.
      {SettingKey::Motor,
       "Copying Motor",
       {PairFor(&E::GetMotorParam, &E::SetMotorParam, MotorFields,
                {qx7300::CMotor::kBoth, qx7300::CMotor::kSpeed, qx7300::CMotor::kTorque})}},
      {SettingKey::Aux, "Copying Aux", {PairFor(&E::GetAuxParam, &E::SetAuxParam, copysteps::AllFields<AuxParam>, {0, 1, 2})}},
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
