#pragma once

#include <QString>
#include <array>

namespace qx7300 {

// High-speed data capturing settings.
class CHspeed {
 public:
  int Captured = 0;                      // read only
  int Count = 0;                         // 0 = infinite
  int ColumnNumber = 0;                  // 0 "4", 1 "6"
  std::array<int, 6> ColumnItem{};       // 0 "NONE", 1-6 elements, 7-9 SIGMA-SIGMC
  int Page = 0;
  int ExtSync = 0;
  double HsFilter = 0.0;                 // 0.0 = off
  std::array<double, 6> LineFilter{};
  int MaxCount = 0;                      // read only
  std::array<int, 6> MeasureU{};         // 0 "RMS", 1 "MEAN", 2 "DC", 3 "RMEAN"
  std::array<int, 6> MeasureI{};
  int PeakOver = 0;                      // read only
  int RecordAutoNaming = 0;              // 0 "OFF", 1 "NUMB", 2 "DATE"
  int RecordConvertAuto = 0;
  int RecordFileFree = 0;                // read only
  QString RecordFileName;
  QString RecordFilePath;                // read only
  int RecordFileStatus = 0;              // 0 "READ" .. 4 "OFF"
  std::array<int, 2> RecordItemAux{};
  std::array<int, 9> RecordItemVoltage{};
  std::array<int, 9> RecordItemCurrent{};
  std::array<int, 9> RecordItemPower{};
  std::array<int, 3> RecordItemMotor{};  // speed, torque, motor power
  int RecordStatus = 0;
  int Status = 0;                        // 0 "INIT", 1 "READ", 2 "STAR", 3 "OFF"
  double TriggerLevel = 0.0;
  int TriggerMode = 0;                   // in effect: 0 "AUTO", 1 "NORM", 2 "OFF"
  int TriggerSlope = 0;                  // 0 "RISE", 1 "FALL", 2 "BOTH"
  int TriggerSource = 0;                 // U1, I1, ... Un, In, EXT = 2n
  int SavedTriggerMode = 0;
};

}  // namespace qx7300
