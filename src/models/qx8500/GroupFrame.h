#pragma once

class CEqQX8500;
class CEquipment;

// What every QX8500 setting group shares beyond the common walkers.
namespace qx8500 {

// While the harmonics group's FFT band is WIDE the instrument refuses the
// sets that change its sampling (update rate, D/A rated time, wave time
// base and trigger, computation settings, integration): they send nothing.
bool BandWide(const CEquipment& eq);

// The model object behind a group's equipment argument (the groups are only
// ever called with their own model).
CEqQX8500& Model(CEquipment& eq);
const CEqQX8500& Model(const CEquipment& eq);

}  // namespace qx8500
