#pragma once

#include <QString>

class CEquipment;
class CIniFileMap;

namespace qx410 {

// Voltage and current ranges with their auto-range switches and the current
// input terminal (0 direct input, 1 external sensor).
class CRange {
 public:
  static constexpr const char* kClassName = "CEqQX410::CRange";
  int CurrentAuto = 0;
  int CurrentExternal = 0;
  int CurrentRange = 0;  // row of the current table
  int VoltageAuto = 0;
  int VoltageRange = 0;  // row of the voltage table

  int Load(CEquipment& eq, int id);
  // 0x10 current range, 0x04 current auto, 0x80 voltage range, 0x40 voltage
  // auto, 0x08 terminal.
  int Save(CEquipment& eq, int id, int mask);
  void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const;
  void FileToEquipment(const QString& file, const QString& section);

  void QueryCurrentAuto(CEquipment& eq, int id);
  void SetCurrentAuto(CEquipment& eq, int id);
  void QueryCurrentRange(CEquipment& eq, int id);
  void SetCurrentRange(CEquipment& eq, int id);
  void QueryVoltageAuto(CEquipment& eq, int id);
  void SetVoltageAuto(CEquipment& eq, int id);
  void QueryVoltageRange(CEquipment& eq, int id);
  void SetVoltageRange(CEquipment& eq, int id);
  void QueryTerminal(CEquipment& eq, int id);
  void SetTerminal(CEquipment& eq, int id);
  // 2 when auto range is off; else the range the instrument measures in.
  int QueryCurrentAutoRange(CEquipment& eq, int id);
  int QueryVoltageAutoRange(CEquipment& eq, int id);
};

}  // namespace qx410
