/*
 * Reads single auto-range switches out of an instrument's parameter records. Each check resolves
 * the equipment index to its model object, sets the mask bit of the field asked for, has the
 * object fill a local record and compares one switch with 1. No answer is kept, so a repeated call
 * asks the object again.
 */
#include "measurement/RangeAutoChecks.h"

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/SettingRecords.h"

namespace {

CEquipment* modelAt(int equipment) {
  const CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(equipment, entry)) return nullptr;
  return entry.Equipment;
}

std::uint64_t bit64(int field) { return field >= 0 && field < 64 ? std::uint64_t{1} << field : 0; }

}  // namespace

bool IsRangeAutoOn(int equipment, int element, int field) {
  CEquipment* eq = modelAt(equipment);
  if (!eq) return false;
  RangeParam p;
  // Field 6 gives mask 0x40, field 2 gives 0x4. The bound of 31 keeps the shift off the int's sign
  // bit; a field outside it asks with mask 0.
  p.Mask = field >= 0 && field < 31 ? 1 << field : 0;
  p.CurrentAuto = 0;
  p.VoltageAuto = 0;
  eq->GetRangeParam(&p, element + 1, 0, 0);
  if (field == 6) return p.VoltageAuto == 1;
  if (field == 2) return p.CurrentAuto == 1;
  return false;
}

bool IsMotorRangeAutoOn(int equipment, int motor, int field) {
  CEquipment* eq = modelAt(equipment);
  if (!eq) return false;
  MotorParam p;
  p.Mask = bit64(field);
  eq->GetMotorParam(&p, motor + 1, 0, 0);
  if (field == 9) return p.AnalogAutoRangeSpeed.current == 1;
  if (field == 10) return p.AnalogAutoRangeTorque.current == 1;
  return false;
}

bool IsAuxRangeAutoOn(int equipment, int channel, int field) {
  CEquipment* eq = modelAt(equipment);
  if (!eq) return false;
  AuxParam p;
  p.Mask = field >= 0 && field < 31 ? 1 << field : 0;
  eq->GetAuxParam(&p, channel + 1, 0, 0);
  if (field == 7) return p.AutoRange[0].current == 1;
  if (field == 8) return p.AutoRange[1].current == 1;
  return false;
}

bool IsMotorAuxRangeAutoOn(int equipment, int motorNumber, int partAField, int partBField, int subIndex) {
  CEquipment* eq = modelAt(equipment);
  if (!eq || subIndex < 0 || subIndex > 1) return false;
  MotorAuxParam p;
  p.Mask.fill(0);
  // Part A is the mask of the motor input pair, part B that of the
  // auxiliary channel.
  // A field 0 asks nothing of its part.
  p.Mask[1 + subIndex] = partAField > 0 ? bit64(partAField) : 0;
  // With subIndex 1, part A goes into Mask[2] and part B into Mask[4].
  p.Mask[3 + subIndex] = partBField > 0 ? bit64(partBField) : 0;
  eq->GetMotorAuxParam(&p, motorNumber, 0, 0);
  // Part A is looked at first: part B's switch is the answer only when partAField is neither 6 nor
  // 24.
  if (partAField == 6) return p.SpeedAutoRange[subIndex].current == 1;
  if (partAField == 24) return p.TorqueAutoRange[subIndex].current == 1;
  if (partBField == 6) return p.AuxAutoRange[subIndex].current == 1;
  return false;
}
