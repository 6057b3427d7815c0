// Copying panel settings from this instrument to another: the QX600's step
// table, run by the shared copy routine.
#include <vector>

#include "models/common/CopySteps.h"
#include "models/qx600/CEqQX600.h"

namespace {

std::vector<copysteps::CopyStep> BuildTable() {
  namespace steps = copysteps::common;
  return {
      steps::UtilityCrestFactor(),
      steps::Wiring(),
      steps::Range(),
      steps::SyncSrc(),
      steps::Delta(),
      steps::Efficiency(),
      steps::Integration(),
      // The switch again per element would leave every element with the
      // last element's.
      steps::ScalingSwitchThenRatios(),
      steps::Filter(),
      steps::UpdateRate(),
      steps::Averaging(),
      steps::UserDefined("Copying UserDefine"),
      steps::Harmonics(),
      // A QX600 has no D/A outputs: the step shows its progress and sends
      // nothing (an empty record would clear the target's channels).
      {SettingKey::DAOutput, "Copying D/A Output", {}},
      steps::DisplayPages(),
      steps::Wave(),
      steps::Measure(),
      steps::Frequency(),
  };
}

}  // namespace

int CEqQX600::CopyData(int targetRegistryIndex, int settingKey) {
  static const std::vector<copysteps::CopyStep> table = BuildTable();
  return copysteps::RunCopySteps(table, *this, targetRegistryIndex, settingKey, "CEqQX600");
}
