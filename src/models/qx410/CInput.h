#pragma once

#include <QString>
#include <QStringList>

class CEquipment;
class CIniFileMap;

namespace qx410 {

// The valid-range configuration: which voltage, current and sensor ranges
// the instrument may use (range tokens; empty: every range), and the range
// it jumps to for each (-1 off, else a row of the range tables).
class CInput {
 public:
  static constexpr const char* kClassName = "CEqQX410::CInput";

  int RangeConfig = 0;  // 0 off, 1 on, as the instrument reports it
  QStringList VoltageEnable;
  QStringList CurrentEnable;
  QStringList ExSensorEnable;
  int VoltageJump = -1;
  int CurrentJump = -1;
  int ExSensorJump = -1;

  int Load(CEquipment& eq, int id);
  // Always the configuration flag first; 0x400 voltage, 0x100 current,
  // 0x200 sensor (list and jump each).
  int Save(CEquipment& eq, int id, int mask);
  void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const;
  void FileToEquipment(const QString& file, const QString& section);

  void SetRangeConfig(CEquipment& eq, int id);
  void QueryVoltageConfig(CEquipment& eq, int id);
  void SetVoltageConfig(CEquipment& eq, int id);
  void QueryCurrentConfig(CEquipment& eq, int id);
  void SetCurrentConfig(CEquipment& eq, int id);
  void QueryExSensorConfig(CEquipment& eq, int id);
  void SetExSensorConfig(CEquipment& eq, int id);
  void QueryVoltageJump(CEquipment& eq, int id);
  void SetVoltageJump(CEquipment& eq, int id);
  void QueryCurrentJump(CEquipment& eq, int id);
  void SetCurrentJump(CEquipment& eq, int id);
  void QueryExSensorJump(CEquipment& eq, int id);
  void SetExSensorJump(CEquipment& eq, int id);

  // The list as the instrument and the settings file write it.
  static QString ListText(const QStringList& list);
  static QStringList ParseList(const QString& text);
  // What the sensor sets send with the EX option: a list of sensor range
  // tokens (of one sensor's rows), a jump off (-1) or to a sensor row.
  static bool SensorListTaken(const QStringList& list);
  static bool SensorJumpTaken(int row);
};

}  // namespace qx410
