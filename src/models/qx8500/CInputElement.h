#pragma once

#include <QString>

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// The settings of one input element (1 to 4): terminal, module, filters,
// ranges with auto ranging, measuring modes, scaling and synchronization.
class CInputElement {
 public:
  static constexpr const char* kClassName = "CEqQX8500::CInputElement";

  int Element = 1;
  int Terminal = 0;  // 0 "DIR", 1 "SENS"
  int Module = 30;   // 2: the module with the low current ranges
  int LineFilter = 0;       // 0 "OFF", 1 "500.0E+00", 2 "5.5E+03", 3 "50.0E+03"
  int FreqFilter = 0;       // 0 off, 1 on
  int ZeroCrossFilter = 0;  // 0 "OFF", 1 "500.0E+00" (read only)
  int VoltageRange = 0;     // row of the voltage range table
  double VoltageRangeValue = 0.0;
  int VoltageRangeAuto = 0;
  int VoltageMRange = 0;  // kept in the settings file only
  double VoltageMRangeValue = 0.0;
  int CurrentRange = 0;  // row of the current range table
  double CurrentRangeValue = 0.0;
  int CurrentRangeAuto = 0;
  int CurrentMRange = 0;  // kept in the settings file only
  double CurrentMRangeValue = 0.0;
  int Scaling = 0;
  double PtRatio = 1.0;
  double CtRatio = 1.0;
  double ScalingFactor = 1.0;
  double CurrentSensorRatio = 1.0;
  int Synchronize = 0;  // "U1", "I1" .. "UN", "IN", "EXT", "NONE" of the element count's row
  int CurrentMode = 0;  // 0 "RMS", 1 "MEAN", 2 "DC", 3 "RMEAN"
  int VoltageMode = 0;

  enum Part { kAll = 0, kFilters = 1, kRanges = 2, kScaling = 3, kSync = 4 };

  int QueryTerminal(CEquipment& eq, int id);
  int QueryModule(CEquipment& eq, int id);
  int QueryVoltageRange(CEquipment& eq, int id);
  int SetVoltageRange(CEquipment& eq, int id);
  int QueryVoltageRangeAuto(CEquipment& eq, int id);
  int QueryCurrentRange(CEquipment& eq, int id);
  int SetCurrentRange(CEquipment& eq, int id);
  int QueryCurrentRangeAuto(CEquipment& eq, int id);
  // The measuring modes, for the range panel's re-read of a wiring unit.
  int QueryVoltageMode(CEquipment& eq, int id);
  int QueryCurrentMode(CEquipment& eq, int id);
  int QuerySynchronize(CEquipment& eq, int id);
  int SetSynchronize(CEquipment& eq, int id);
  // Single settings, each sent and read back: the group exchange and the
  // panels change one at a time.
  int SetVoltageRangeAuto(CEquipment& eq, int id);
  int SetCurrentRangeAuto(CEquipment& eq, int id);
  int SetLineFilter(CEquipment& eq, int id);
  int SetFreqFilter(CEquipment& eq, int id);
  int SetScaling(CEquipment& eq, int id);
  int SetPtRatio(CEquipment& eq, int id);
  int SetCtRatio(CEquipment& eq, int id);
  int SetScalingFactor(CEquipment& eq, int id);
  int SetCurrentSensorRatio(CEquipment& eq, int id);
  int SetCurrentMode(CEquipment& eq, int id);
  int SetVoltageMode(CEquipment& eq, int id);
  // The current type (0 to 5) from crest factor, terminal and module; a
  // terminal other than 0 or 1 throws "GetCurrentType::Terminal Error" (a
  // groups::ValueError: a refused value, no failure of the instrument).
  int GetCurrentType(CEquipment& eq) const;

  // The range re-read and the full re-read the input group runs after an
  // instrument-wide change.
  void RereadRanges(CEquipment& eq, int id);
  void RereadAll(CEquipment& eq, int id);

  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id, int part, int mask);
  // Every key is followed by the element number; no log lines.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx8500
