#pragma once

#include <QStringList>
#include <set>

namespace qx7300 {

// The settings of one input element. Range fields hold rows of the model's
// voltage and current range tables.
class CInputElement {
 public:
  int Element = 0;                 // element number 1 to 6, formatted into every command
  int Terminal = 0;                // 0 "DIR", 1 "SENS" (external current sensor)
  int Module = 50;                 // 50 or 5: the module's highest direct current range
  int LineFilter = 0;              // 0 off, else position in LineFilterChoices
  int FreqFilter = 0;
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
  int Synchronize = 0;
  int ExSensorJump = 0;            // current table row, -1 = off
  int CurrentJump = 0;             // current table row, -1 = off
  int VoltageJump = 0;             // voltage table row, -1 = off
  int ExtSensor = 0;               // file only
  double LineFilterValue = 0.0;    // hertz; 0.0 when the filter is off
  int ExSensorDisplay = 0;         // 0 "DIR", 1 "MEAS"
  int SyncSourceFilter = 0;
  int VoltageSyncSource = 0;
  int CurrentSyncSource = 0;
  int SensorSyncSource = 0;
  double SyncLevelVoltage = 0.0;
  double SyncLevelCurrent = 0.0;
  double SyncLevelExtSensor = 0.0;
  double VoltageSyncSourceLevel = 0.0;
  double CurrentSyncSourceLevel = 0.0;
  double SensorSyncSourceLevel = 0.0;
  std::set<double> LineFilterChoices;  // kHz; the model fills the standard cut-offs
  QStringList CurrentEnable;           // command values of enabled ranges; empty = all
  QStringList ExSensorEnable;
  QStringList VoltageEnable;
};

// The 13 standard line-filter cut-offs in kHz, 0 standing for off.
const std::set<double>& StandardLineFilterChoices();

}  // namespace qx7300
