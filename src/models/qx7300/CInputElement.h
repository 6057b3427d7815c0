#pragma once

#include <QString>
#include <QStringList>

#include "models/common/InputJumpRecord.h"

#include <cstdint>
#include <functional>
#include <set>
#include <span>

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The settings of one input element. Range fields hold rows of the model's
// voltage and current range tables. Every command carries the entry's own
// Element; operations with an element check throw "X::Element Num Error"
// for an Element outside 1 to 6 before sending. The external-sensor
// operations need the EX option, the AUTO-rate filter, rectifier and level
// operations the QX7300E or QX7300R; without them they send nothing and
// answer 0.
class CInputElement : public records::InputJumpRecord {
 public:
  int Terminal = 0;                // 0 "DIR", 1 "SENS" (external current sensor)
  int Module = 50;                 // 50 or 5: the module's highest direct current range
  int LineFilter = 0;              // 0 off, else position in LineFilterChoices
  int FreqFilter = 0;              // "OFF", "100.0E+00", "1.0E+03"
  int VoltageRange = 0;
  double VoltageRangeValue = 0.0;
  int VoltageRangeAuto = 0;
  int VoltageMRange = 0;           // file only
  double VoltageMRangeValue = 0.0; // file only
  int CurrentRange = 0;
  double CurrentRangeValue = 0.0;  // amperes, or volts of a sensor range
  int CurrentRangeAuto = 0;
  int CurrentMRange = 0;           // file only
  double CurrentMRangeValue = 0.0; // file only
  int Scaling = 0;
  double PtRatio = 1.0;
  double CtRatio = 1.0;
  double ScalingFactor = 1.0;
  double CurrentSensorRatio = 1.0;
  int Synchronize = 0;             // "U1", "I1", ... "Un", "In", "EXT", "NONE" of the element count n
  int ExtSensor = 0;               // file only
  double LineFilterValue = 0.0;    // hertz; 0.0 when the filter is off
  int ExSensorDisplay = 0;         // 0 "DIR", 1 "MEAS"
  int SyncSourceFilter = 0;        // frequency filter while the update rate is AUTO
  int VoltageSyncSource = 0;       // synchronization-source rectifiers, 1 on
  int CurrentSyncSource = 0;
  int SensorSyncSource = 0;
  double SyncLevelVoltage = 0.0;   // levels in effect: as last read, sent by the level sets
  double SyncLevelCurrent = 0.0;
  double SyncLevelExtSensor = 0.0;
  double VoltageSyncSourceLevel = 0.0;  // filed copies: what the level sets last sent
  double CurrentSyncSourceLevel = 0.0;
  double SensorSyncSourceLevel = 0.0;
  std::set<double> LineFilterChoices;  // kHz; the model fills the standard cut-offs
  QStringList CurrentEnable;           // command values of enabled ranges; empty = all
  QStringList ExSensorEnable;
  QStringList VoltageEnable;

  // ---- Group operations -------------------------------------------------
  int Load(CEquipment& eq, int id, int unused = 0);
  // Part 1 filters, 2 ranges and range configuration, 3 scaling, 4
  // synchronization source, 5 the AUTO-rate settings; 0 all five in turn.
  int Save(CEquipment& eq, int id, int part, unsigned mask);
  // Keys of the element ("VoltageRange" + Element ...) in the input section.
  void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(const QString& file, const QString& section);
  // The current-range group of the element (0 to 5) from the terminal, the
  // module and the crest factor; another terminal throws
  // "GetCurrentType::Terminal Error" (a refused value).
  int GetCurrentType(const CEquipment& eq, int unused = 0) const;

  // ---- Ranges, range configuration, external sensor ----------------------
  int QueryModule(CEquipment& eq, int id);
  int QueryTerminal(CEquipment& eq, int id);
  // The terminal step of Save: sends "DIR" or "SENS", then reads the
  // terminal and the current settings that follow it back.
  int SetTerminal(CEquipment& eq, int id);
  int QueryVoltageRange(CEquipment& eq, int id);
  int SetVoltageRange(CEquipment& eq, int id);
  int QueryVoltageRangeAuto(CEquipment& eq, int id);
  int SetVoltageRangeAuto(CEquipment& eq, int id);
  int QueryVoltageEnable(CEquipment& eq, int id);
  int SetVoltageEnable(CEquipment& eq, int id);
  // The jump queries: "0" or "OFF" is off; a reply that names no range of
  // the element's lists fails the query and the jump stays.
  int QueryVoltageJump(CEquipment& eq, int id);
  // The jump steps of Save: "OFF" for -1, else the row's command value; a
  // row outside the element's list for the crest factor the instrument
  // holds throws "SetVoltageJump Index Error" before sending.
  int SetVoltageJump(CEquipment& eq, int id);
  int QueryCurrentRange(CEquipment& eq, int id);
  int SetCurrentRange(CEquipment& eq, int id);
  int QueryCurrentRangeAuto(CEquipment& eq, int id);
  int SetCurrentRangeAuto(CEquipment& eq, int id);
  int QueryCurrentEnable(CEquipment& eq, int id);
  int SetCurrentEnable(CEquipment& eq, int id);
  int QueryCurrentJump(CEquipment& eq, int id);
  int SetCurrentJump(CEquipment& eq, int id);
  int QueryExSensorEnable(CEquipment& eq, int id);
  int SetExSensorEnable(CEquipment& eq, int id);
  int QueryExSensorJump(CEquipment& eq, int id);
  int SetExSensorJump(CEquipment& eq, int id);
  int QueryCurrentSensorRatio(CEquipment& eq, int id);
  int SetCurrentSensorRatio(CEquipment& eq, int id, int unused = 0);
  int QueryExSensorDisplay(CEquipment& eq, int id);

  // ---- Filters, scaling, synchronization ---------------------------------
  int QueryLineFilter(CEquipment& eq, int id);
  int SetLineFilter(CEquipment& eq, int id);
  int QueryFreqFilter(CEquipment& eq, int id);
  int SetFreqFilter(CEquipment& eq, int id);
  int QueryFreqFilterA(CEquipment& eq, int id);
  int SetFreqFilterA(CEquipment& eq, int id);
  int QueryScaling(CEquipment& eq, int id);
  int SetScaling(CEquipment& eq, int id);
  int QueryPtRatio(CEquipment& eq, int id);
  int SetPtRatio(CEquipment& eq, int id, int unused = 0);
  int QueryCtRatio(CEquipment& eq, int id);
  int SetCtRatio(CEquipment& eq, int id, int unused = 0);
  int QueryScalingFactor(CEquipment& eq, int id);
  int SetScalingFactor(CEquipment& eq, int id, int unused = 0);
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
  int SetSyncLevelExtSensor(CEquipment& eq, int id);

  // ---- Setup-block image (the input group's SaveSetup and LoadSetup) -----
  // Writes the element's records (index Element - 1) into the image.
  void SaveSetup(CEquipment& eq, std::span<std::uint8_t> block) const;
  // Reads them back after QueryModule; `afterSync` runs right after the
  // synchronization source was taken (and re-read when the block asks).
  void LoadSetup(CEquipment& eq, int id, std::span<const std::uint8_t> block,
                 const std::function<void()>& afterSync);
};

}  // namespace qx7300
