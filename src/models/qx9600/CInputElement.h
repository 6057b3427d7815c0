#pragma once

#include <QString>
#include <QStringList>

#include <set>

#include "models/common/InputJumpRecord.h"
#include "models/qx9600/RangeTables.h"

class CEquipment;
class CIniFileMap;

namespace qx9600 {

// The settings of one input element of a QX9600: its module, terminal,
// ranges with their auto switches, enabled-range lists and jumps, sensors
// and presets, filters, scaling and synchronization. Most filters keep
// three things: the frequency or level the instrument reports, a sorted
// choice list (the setting's fixed choices plus that value) that the filter
// panel offers, and the value's position in that list.
class CInputElement : public records::InputJumpRecord {
 public:
  static constexpr const char* kClassName = "CEqQX9600::CInputElement";
  static constexpr int kMaxElement = 7;
  // The highest cut-off the instrument takes for its line, frequency,
  // digital and high-pass filters (as sent; 0 is "OFF").
  static constexpr double kCutOffHighest = 1e7;

  // Save's blocks; 0 runs all of them in turn.
  enum Part { kAll = 0, kFilters = 1, kRanges = 2, kScaling = 3, kSynchronize = 4, kRectifiers = 5 };

  // Element (the number 1 to 7) and the jumps come from the shared record.
  int Terminal = 0;  // module 531903: 0 "SENS", 1 "PROB"; other modules: 0 "DIR", 1 "SENS"
  int Module = kModule30A;
  int LineFilter = 0;  // position in LineFilterList, 0 off
  int FreqFilter = 0;  // position in FreqFilterList, 0 off
  int VoltageRange = 0;
  double VoltageRangeValue = 0.0;
  int VoltageRangeAuto = 0;
  int VoltageMRange = 0;            // kept for the settings file only
  double VoltageMRangeValue = 0.0;  // file only
  int CurrentRange = 0;
  double CurrentRangeValue = 0.0;  // amperes, or volts of a sensor or probe range
  int CurrentRangeAuto = 0;
  int CurrentMRange = 0;            // file only
  double CurrentMRangeValue = 0.0;  // file only
  int Scaling = 0;                  // the instrument's scaling word; 0x20: a CT preset applies
  double PtRatio = 1.0;
  double CtRatio = 1.0;
  double ScalingFactor = 1.0;
  double CurrentSensorRatio = 1.0;  // module 531903: the probe's voltage rate
  int Synchronize = 0;              // row of the model's synchronization-source list
  int ExtSensor = 0;                // file only
  double LineFilterValue = 0.0;     // hertz, 0.0 when off
  double FreqFilterValue = 0.0;     // hertz, 0.0 when off
  int ExSensorDisplay = 0;          // 0 "DIR", 1 "MEAS": one setting of the instrument
  int SyncSourceFilter = 0;         // row of the synchronization-source filter table
  int VoltageSyncSource = 0;        // rectifiers, 0 off, 1 on
  int CurrentSyncSource = 0;
  int SensorSyncSource = 0;
  int LevelVoltage = 0;  // position of VoltageSyncSourceLevel in LevelVoltageList
  double VoltageSyncSourceLevel = 0.0;
  int LevelCurrent = 0;
  double CurrentSyncSourceLevel = 0.0;
  double SensorSyncSourceLevel = 0.0;
  int SensorPreset = 0;  // module 531903: sensor type row; others: shunt preset row
  int CtPreset = 0;
  int ProbPreset = 0;
  int AAFilter = 0;
  int DLFilterNormIndex = 0;
  double DLFilterNorm = 0.0;
  int DLFilterHarmIndex = 0;
  double DLFilterHarm = 0.0;
  int HPFilterIndex = 0;
  double HPFilter = 0.0;
  int HPFilterFreq2Index = 0;
  double HPFilterFreq2 = 0.0;
  int LevelVoltageFreq2Index = 0;
  double LevelVoltageFreq2 = 0.0;
  int LevelCurrentFreq2Index = 0;
  double LevelCurrentFreq2 = 0.0;
  std::set<double> LineFilterList;  // kilohertz
  std::set<double> FreqFilterList;
  QStringList CurrentEnable;  // ranges auto ranging may use; empty: all
  QStringList ExSensorEnable;
  QStringList VoltageEnable;
  std::set<double> DLFilterNormList;
  std::set<double> DLFilterHarmList;
  std::set<double> HPFilterList;
  std::set<double> LevelVoltageList;
  std::set<double> LevelCurrentList;
  std::set<double> HPFilterFreq2List;
  std::set<double> LevelVoltageFreq2List;
  std::set<double> LevelCurrentFreq2List;

  // Fixed choices of the filters (kilohertz) and levels.
  static const std::set<double>& FrequencyChoices();  // 11
  static const std::set<double>& LineChoices();       // 12
  static const std::set<double>& HighPassChoices();   // 14
  static const std::set<double>& LevelChoices();      // 15

  bool IsCurrentSensorModule() const { return Module == kModuleCS; }

  // ---- Load and save ------------------------------------------------------
  int Load(CEquipment& eq, int id);
  // `part` one block (Part) or all; `fromFile` 1 from a settings file's
  // import, which never sends the presets of a module other than 531903.
  int Save(CEquipment& eq, int id, int part, int mask, int fromFile);
  // Keys "Terminal" + Element ... of the input section.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
  // After a settings file's element settings went out: the sensor type and
  // probe preset of a current-sensor module, the CT preset of any other.
  int QueryPresetsAfterFile(CEquipment& eq, int id);

  // ---- Module, terminal, ranges -----------------------------------------
  int QueryModule(CEquipment& eq, int id);
  int QueryTerminal(CEquipment& eq, int id);
  int SetTerminal(CEquipment& eq, int id);
  int QueryVoltageRangeAuto(CEquipment& eq, int id);
  int SetVoltageRangeAuto(CEquipment& eq, int id);
  int QueryCurrentRangeAuto(CEquipment& eq, int id);
  int SetCurrentRangeAuto(CEquipment& eq, int id);
  int QueryVoltageEnable(CEquipment& eq, int id);
  int SetVoltageEnable(CEquipment& eq, int id);
  int QueryCurrentEnable(CEquipment& eq, int id);
  int SetCurrentEnable(CEquipment& eq, int id);
  int QueryExSensorEnable(CEquipment& eq, int id);
  int SetExSensorEnable(CEquipment& eq, int id);
  int QueryVoltageRange(CEquipment& eq, int id);
  int SetVoltageRange(CEquipment& eq, int id);
  int QueryCurrentRange(CEquipment& eq, int id);
  int SetCurrentRange(CEquipment& eq, int id);
  int QueryVoltageJump(CEquipment& eq, int id);
  int SetVoltageJump(CEquipment& eq, int id);
  int QueryCurrentJump(CEquipment& eq, int id);
  int SetCurrentJump(CEquipment& eq, int id);
  int QueryExSensorJump(CEquipment& eq, int id);
  int SetExSensorJump(CEquipment& eq, int id);

  // ---- Sensors and presets ----------------------------------------------
  int QueryCurrentSensorRatio(CEquipment& eq, int id);
  int SetCurrentSensorRatio(CEquipment& eq, int id);
  int QuerySensorPreset(CEquipment& eq, int id);
  int SetSensorPreset(CEquipment& eq, int id);
  int QueryExSensorDisplay(CEquipment& eq, int id);
  int QuerySCTType(CEquipment& eq, int id);
  int SetSCTType(CEquipment& eq, int id);
  int QuerySensorVoltageRate(CEquipment& eq, int id);
  int SetSensorVoltageRate(CEquipment& eq, int id);
  int QuerySensorProbPreset(CEquipment& eq, int id);
  int SetSensorProbPreset(CEquipment& eq, int id);
  int QueryCtPreset(CEquipment& eq, int id);
  int SetCtPreset(CEquipment& eq, int id);

  // ---- Filters and frequency measurement --------------------------------
  int QueryLineFilter(CEquipment& eq, int id);
  int SetLineFilter(CEquipment& eq, int id);
  int QueryFreqFilter(CEquipment& eq, int id);
  int SetFreqFilter(CEquipment& eq, int id);
  int QueryLPFilter(CEquipment& eq, int id);
  int QueryHPFilter(CEquipment& eq, int id);
  int QueryDLFilterNorm(CEquipment& eq, int id);
  int QueryDLFilterHarm(CEquipment& eq, int id);
  int QueryHPFilterFreq2(CEquipment& eq, int id);
  int QueryLevelVoltageFreq2(CEquipment& eq, int id);
  int QueryLevelCurrentFreq2(CEquipment& eq, int id);
  int QueryAAFilter(CEquipment& eq, int id);
  int QueryFreqFilterA(CEquipment& eq, int id);
  int SetFreqFilterA(CEquipment& eq, int id);

  // ---- Scaling and synchronization --------------------------------------
  int QueryScaling(CEquipment& eq, int id);
  int SetScaling(CEquipment& eq, int id);
  int QueryPtRatio(CEquipment& eq, int id);
  int SetPtRatio(CEquipment& eq, int id);
  int QueryCtRatio(CEquipment& eq, int id);
  int SetCtRatio(CEquipment& eq, int id);
  int QueryScalingFactor(CEquipment& eq, int id);
  int SetScalingFactor(CEquipment& eq, int id);
  int QuerySynchronize(CEquipment& eq, int id);
  int SetSynchronize(CEquipment& eq, int id);
  int QuerySyncRectifierVoltage(CEquipment& eq, int id);
  int SetSyncRectifierVoltage(CEquipment& eq, int id);
  int QuerySyncRectifierCurrent(CEquipment& eq, int id);
  int SetSyncRectifierCurrent(CEquipment& eq, int id);
  int QuerySyncRectifierExtSensor(CEquipment& eq, int id);
  int SetSyncRectifierExtSensor(CEquipment& eq, int id);
  int QuerySyncLevelVoltage(CEquipment& eq, int id);
  int SetSyncLevelVoltage(CEquipment& eq, int id);
  int QuerySyncLevelCurrent(CEquipment& eq, int id);
  int SetSyncLevelCurrent(CEquipment& eq, int id);
  int QuerySyncLevelExtSensor(CEquipment& eq, int id);
  // ":INP:SYNC:LEV:EXTS:ELEMn"; nothing without the external-sensor input.
  int SetSyncLevelExtSensor(CEquipment& eq, int id);

 private:
  // Which enabled-range list a set sends.
  enum class EnableKind { Voltage, Current, ExSensor };
  // Throws the set's value error when an entry of the list names no range
  // of its kind on this element.
  void CheckEnableList(const CEquipment& eq, EnableKind kind, const QStringList& list, const char* setName) const;
  void SaveFilters(CEquipment& eq, int id, int part, unsigned mask);
  void SaveRangesAndScaling(CEquipment& eq, int id, int part, unsigned mask, int fromFile);
  void SaveSensorModule(CEquipment& eq, int id, int part, unsigned mask, int fromFile);
  void SaveSync(CEquipment& eq, int id, unsigned mask, bool withSource);
};

}  // namespace qx9600
