#pragma once

#include <QString>

class CEquipment;
class CIniFileMap;

namespace qx600 {

// The settings of one input element (number 1 to 3, fixed at construction):
// terminal, filters, ranges, scaling, sensor ratio and synchronization.
class CInputElement {
 public:
  static constexpr const char* kClassName = "CEqQX600::CInputElement";

  explicit CInputElement(int element = 1) : Element(element) {}

  int Element = 1;
  int Terminal = 0;  // 0 "DIR", 1 "SENS"
  int Module = 40;
  int LineFilter = 0;      // 0 "OFF", 1 "500.0E+00", 2 "5.5E+03"
  int FreqFilter = 0;      // 0 OFF, 1 ON
  int ZeroCrossFilter = 0;  // 0 "OFF", 1 "500.0E+00"
  int VoltageRange = 0;    // row of the voltage range table
  double VoltageRangeValue = 0.0;
  int VoltageRangeAuto = 0;
  int VoltageMRange = 0;  // kept by the settings file only
  double VoltageMRangeValue = 0.0;
  int CurrentRange = 0;  // row of the current range table
  double CurrentRangeValue = 0.0;
  int CurrentRangeAuto = 0;
  int CurrentMRange = 0;  // kept by the settings file only
  double CurrentMRangeValue = 0.0;
  int Scaling = 0;
  double PtRatio = 1.0;
  double CtRatio = 1.0;
  double ScalingFactor = 1.0;
  double CurrentSensorRatio = 1.0;
  int Synchronize = 0;  // row of the element count's source list

  int QueryTerminal(CEquipment& eq, int id);
  int SetTerminal(CEquipment& eq, int id);
  int QueryModule(CEquipment& eq, int id);
  int QueryLineFilter(CEquipment& eq, int id);
  int SetLineFilter(CEquipment& eq, int id);
  int QueryFreqFilter(CEquipment& eq, int id);
  int SetFreqFilter(CEquipment& eq, int id);
  int QueryZeroCrossFilter(CEquipment& eq, int id);
  int QueryVoltageRange(CEquipment& eq, int id);
  int SetVoltageRange(CEquipment& eq, int id);
  int QueryVoltageRangeAuto(CEquipment& eq, int id);
  int SetVoltageRangeAuto(CEquipment& eq, int id);
  int QueryCurrentRange(CEquipment& eq, int id);
  int SetCurrentRange(CEquipment& eq, int id);
  int QueryCurrentRangeAuto(CEquipment& eq, int id);
  int SetCurrentRangeAuto(CEquipment& eq, int id);
  int QueryScaling(CEquipment& eq, int id);
  int SetScaling(CEquipment& eq, int id);
  int QueryPtRatio(CEquipment& eq, int id);
  int SetPtRatio(CEquipment& eq, int id);
  int QueryCtRatio(CEquipment& eq, int id);
  int SetCtRatio(CEquipment& eq, int id);
  int QueryScalingFactor(CEquipment& eq, int id);
  int SetScalingFactor(CEquipment& eq, int id);
  int QueryCurrentSensorRatio(CEquipment& eq, int id);
  int SetCurrentSensorRatio(CEquipment& eq, int id);
  int QuerySynchronize(CEquipment& eq, int id);
  int SetSynchronize(CEquipment& eq, int id);

  // The current range group: crest factor 3 gives 0 (direct) or 1
  // (sensor), 6 gives 2 or 3. Another terminal value throws
  // "GetCurrentType::Terminal Error" (a refused value, no failure of the
  // instrument).
  int GetCurrentType(const CEquipment& eq) const;

  // Terminal, ranges and auto ranges again (after a change the instrument
  // applies to every element).
  void RereadRanges(CEquipment& eq, int id, bool withTerminalAndSync);

  int Load(CEquipment& eq, int id);
  // Selector 0 all, 1 filters, 2 ranges, 3 scaling, 4 synchronization.
  int Save(CEquipment& eq, int id, int part, int mask);
  void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(const QString& file, const QString& section);
};

}  // namespace qx600
