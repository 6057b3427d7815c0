// The QX9600's utility record (crest factor, settings initialization) and
// the motor and aux range records the auto-range worker reads.
#include <QString>

#include <vector>

#include "instrument/SettingRecordsGroups.h"
#include "models/common/GroupOps.h"
#include "models/common/TrendItems.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

using qx9600::MaskHas;

// Volts of the motor and aux input ranges "1V" .. "20V".
constexpr float kInputRangeVolts[] = {1.0f, 2.0f, 5.0f, 10.0f, 20.0f};
// Indexes 0 to 4 pick a table entry, so index 3 gives 10 V. An index outside the table gives 0,
// which collapses an analog signal's two limits to zero instead of reading past the array.
float InputRangeVolts(int index) {
  return index >= 0 && index < static_cast<int>(std::size(kInputRangeVolts)) ? kInputRangeVolts[index] : 0.0f;
}

struct Limits {
  float upper = 1.0f;
  float lower = 1.0f;
};

// An analog signal spans ± its linear scale times the range's volts; a
// pulse signal its pulse range.
Limits MotorLimits(int type, double avalue, double scaling, int range, const std::array<double, 2>& pulse) {
  // Any nonzero type counts as pulse. Its pair is taken as upper then lower, with neither the
  // scale nor the volts applied.
  if (type != 0) return {static_cast<float>(pulse[0]), static_cast<float>(pulse[1])};
  // With avalue 2, scaling 1.5 and range index 2 (5 V) the product is 3 * 5, so the limits are 15
  // and -15.
  const float upper = static_cast<float>(avalue * scaling) * InputRangeVolts(range);
  return {upper, -upper};
}

}  // namespace

// ---- Utility -------------------------------------------------------------------------

int CEqQX9600::GetUtility(UtilityGroup* record) {
  if (record == nullptr) return 1;
  // Without bit 0x1 the record is left as it came and the call still succeeds.
  if (MaskHas(record->Mask, 0x1)) {
    record->CrestFactor = Input.CrestFactor;
    // The second crest factor field is a flag taken from the expand mode, not a factor. SetUtility
    // turns it back into the mode with a test against 0.
    record->CrestFactorA = Input.ExpandMode ? 1 : 0;
    record->CrestFactorAAvailable = Input.KindIsQX9600 ? 1 : 0;
  }
  return 0;
}

// The reset clears the numeric items the views ask for: they are given back
// in order until the first one the instrument refuses.
int CEqQX9600::InitializeKeepingItems() {
  // The stored number may disagree with the size of the item array. The clamp keeps the iterator
  // range below inside it, and a negative number gives an empty list.
  const int count = std::clamp(Numeric.NormalNumber, 0, static_cast<int>(Numeric.NormalItems.size()));
  return models::InitializeKeepingItems(
      *this, std::vector<models::ItemCode>(Numeric.NormalItems.begin(), Numeric.NormalItems.begin() + count),
      models::InitializeAnswer::ResetOnly);
}

int CEqQX9600::SetUtility(UtilityGroup* record) {
  if (record == nullptr) return 1;
  UtilityGroup& r = *record;
  int result = 0;
  const int caught = groups::Guard(CEqQX9600::kClassName, "SetUtility", groups::Post::No, [&] {
    if (MaskHas(r.Mask, 0x1)) {
      // SetCrestFactor is handed no value, so both members must hold the record's choice before it
      // is called.
      Input.CrestFactor = r.CrestFactor;
      Input.ExpandMode = r.CrestFactorA != 0;
      result = Input.SetCrestFactor(*this, DeviceId);
      // The input group is read again only after the crest factor was accepted. A failed send
      // leaves the rest of the group as the model had it.
      if (result == 0) LoadInputGroup(DeviceId);
    }
    if (MaskHas(r.Mask, 0x2)) result = InitializeKeepingItems();
  });
  // A nonzero answer from the guard becomes 1. Otherwise the code the steps left in the captured
  // result is returned.
  return caught != 0 ? 1 : result;
}

// ---- Motor and aux ranges ---------------------------------------------------------------

int CEqQX9600::GetMotorRange(MotorRangeGroup* record) {
  if (record == nullptr) return 1;
  MotorRangeGroup& r = *record;
  // Everything here comes from the model, and no query is sent. The limits are filled whatever the
  // mask says; only the range indexes depend on it.
  for (int m = 0; m < CMotor::kMotors; ++m) {
    const auto k = static_cast<std::size_t>(m);
    // Motors from index 2 on need the second motor unit. Without it their limits are set to 1.0,
    // and the continue leaves their range indexes as the caller had them.
    if (m >= 2 && !IsMotorEnable2()) {
      r.SpeedUppers[k] = r.SpeedLowers[k] = r.TorqueUppers[k] = r.TorqueLowers[k] = 1.0f;
      continue;
    }
    const CMotor::Settings& s = Motor.Motors[k];
    const Limits speed = MotorLimits(s.SpeedType, s.SpeedLscaleAvalue, s.SpeedScaling, s.SpeedRange, s.SpeedPulseRange);
    const Limits torque =
        MotorLimits(s.TorqueType, s.TorqueLscaleAvalue, s.TorqueScaling, s.TorqueRange, s.TorquePulseRange);
    r.SpeedUppers[k] = speed.upper, r.SpeedLowers[k] = speed.lower;
    r.TorqueUppers[k] = torque.upper, r.TorqueLowers[k] = torque.lower;
    if (MaskHas(r.Mask, 0x1)) r.SpeedRanges[k] = s.SpeedRange;
    if (MaskHas(r.Mask, 0x2)) r.TorqueRanges[k] = s.TorqueRange;
  }
  // The single fields repeat motor 0, which the test for the second unit never skips, so its
  // limits are real ones. Its range indexes are copied under the same bits that filled them in the
  // loop.
  r.SpeedUpper = r.SpeedUppers[0], r.SpeedLower = r.SpeedLowers[0];
  r.TorqueUpper = r.TorqueUppers[0], r.TorqueLower = r.TorqueLowers[0];
  if (MaskHas(r.Mask, 0x1)) r.SpeedRange = r.SpeedRanges[0];
  if (MaskHas(r.Mask, 0x2)) r.TorqueRange = r.TorqueRanges[0];
  return 0;
}

int CEqQX9600::SetMotorRange(MotorRangeGroup* record) {
  if (record == nullptr) return 1;
  MotorRangeGroup& r = *record;
  return groups::Guard(CEqQX9600::kClassName, "SetMotorRange", groups::Post::No, [&] {
    // Nothing from the record goes out here: the ranges are queried and handed back in it. With
    // both bits set the speed query is the one that runs.
    const bool speed = MaskHas(r.Mask, 0x1);
    if (!speed && !MaskHas(r.Mask, 0x2)) return;
    for (int m = 1; m <= GetMotorNum(); ++m) {
      // Queries count motors from 1 and the arrays from 0, so motor 3 lands in entry 2.
      const auto k = static_cast<std::size_t>(m - 1);
      if (speed) {
        Motor.QuerySpeedRange(*this, DeviceId, m);
        r.SpeedRanges[k] = Motor.Motors[k].SpeedRange;
      } else {
        Motor.QueryTorqueRange(*this, DeviceId, m);
        r.TorqueRanges[k] = Motor.Motors[k].TorqueRange;
      }
    }
    r.SpeedRange = r.SpeedRanges[0];
    r.TorqueRange = r.TorqueRanges[0];
  });
}

int CEqQX9600::GetAuxRange(AuxRangeGroup* record) {
  if (record == nullptr) return 1;
  AuxRangeGroup& r = *record;
  // Either bit fills the range index of every input present, while the two single fields at the
  // end each need their own bit.
  const bool ranges = MaskHas(r.Mask, 0x1) || MaskHas(r.Mask, 0x2);
  for (int a = 0; a < CAux::kInputs; ++a) {
    const auto k = static_cast<std::size_t>(a);
    if (a >= 4 && !IsAuxEnable2()) {
      r.Uppers[k] = r.Lowers[k] = 1.0f;
      continue;
    }
    const CAux::Channel& c = Aux.Channels[k];
    if (c.Type == 0) {
      // With scaling 0.5, avalue 4 and range index 1 (2 V) this gives 2 * 2, so the limits are 4
      // and -4.
      const float upper = static_cast<float>(c.Scaling * c.Avalue) * InputRangeVolts(c.Range);
      r.Uppers[k] = upper, r.Lowers[k] = -upper;
    } else {
      r.Uppers[k] = static_cast<float>(c.PulseRangeUpper), r.Lowers[k] = static_cast<float>(c.PulseRangeLower);
    }
    if (ranges) r.Ranges[k] = c.Range;
  }
  // Inputs 0 and 1 lie below the second unit's first index, 4, so they never carry its 1.0
  // placeholders.
  r.Upper1 = r.Uppers[0], r.Lower1 = r.Lowers[0];
  r.Upper2 = r.Uppers[1], r.Lower2 = r.Lowers[1];
  if (MaskHas(r.Mask, 0x1)) r.Range1 = r.Ranges[0];
  if (MaskHas(r.Mask, 0x2)) r.Range2 = r.Ranges[1];
  return 0;
}

// Stops at the first input whose query fails.
int CEqQX9600::SetAuxRange(AuxRangeGroup* record) {
  if (record == nullptr) return 1;
  AuxRangeGroup& r = *record;
  if (!MaskHas(r.Mask, 0x1) && !MaskHas(r.Mask, 0x2)) return 0;
  return groups::Guard(CEqQX9600::kClassName, "SetAuxRange", groups::Post::No, [&] {
    for (int a = 1; a <= GetAuxNum(); ++a) {
      Aux.QueryRange(*this, DeviceId, a);
      // If a later query throws, the inputs already read keep their new ranges here, but the two
      // single fields below are not reached.
      r.Ranges[static_cast<std::size_t>(a - 1)] = Aux.Channels[static_cast<std::size_t>(a - 1)].Range;
    }
    r.Range1 = r.Ranges[0];
    r.Range2 = r.Ranges[1];
  });
}
