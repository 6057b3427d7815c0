#pragma once

// The group records of CEquipment's setting-group operations (GetSetup /
// SetSetup and their kin): plain records through which the measurement
// engine, the auto-range thread, the main window and the configuration store
// read and change single settings. The first word is the field mask (bit
// values as each model's group operations give them); the other fields are
// named, and every model fills the fields it has by name. Construction sets
// every field to 0 (texts empty).

#include <QString>

#include <array>
#include <cstdint>

#include "framework/WinTypes.h"

struct SetupGroup {
  int Mask = 0;
  int MeasureMode = 0;        // 0x1
  int Wiring = 0;             // 0x2
  int UpdateRate = 0;         // 0x4: index
  float UpdateRateSec = 0;    // 0x4: seconds
  float AutoTimeoutSec = 0;   // 0x4: seconds
  int SyncSrc = 0;            // 0x8
  int Arithmetic = 0;         // 0x20
  int CrestFactorOf = 0;      // 0x40
  int MathChoice = 0;         // 0x10
  int AverageOf = 0;          // 0x80
  int MaxHold = 0;            // 0x100
  int CurrentMode = 0;        // 0x200
  int Element = 0;            // input: from 1, -1 all
  int NullState = 0;          // 0x400
  int NullTargetMode = 0;     // 0x800
  int NullTargetSpeed = 0;    // 0x1000
  int NullTargetTorque = 0;   // 0x2000
  int NullTargetAux1 = 0;     // 0x4000
  int NullTargetAux2 = 0;     // 0x8000
  std::array<int, 7> NullTargetVoltage{};  // 0x10000: element e in word e - 1
  std::array<int, 7> NullTargetCurrent{};  // 0x20000
  int NullConditionSpeed = 0;   // 0x40000
  int NullConditionTorque = 0;  // 0x80000
  int NullConditionAux1 = 0;    // 0x100000
  int NullConditionAux2 = 0;    // 0x200000
  std::array<int, 7> NullConditionVoltage{};  // 0x400000
  std::array<int, 7> NullConditionCurrent{};  // 0x800000
  std::array<int, 4> NullConditionSpeeds{};   // models with several motors
  std::array<int, 4> NullConditionTorques{};
  std::array<int, 8> NullConditionAuxes{};
  std::array<int, 2> MtrConfig{};  // 0x1000000: 3 = the inputs serve as AUX channels
};

struct AveragingGroup {
  int Mask = 0;
  int AverageState = 0;  // 0x1
  int AverageType = 0;   // 0x2
  int AverageCount = 0;  // 0x4
};

struct FilterGroup {
  int Mask = 0;
  int LineFilter = 0;  // 0x1
  int FreqFilter = 0;  // 0x2
  int Element = 0;
};

struct ScalingGroup {
  int Mask = 0;
  int Scaling = 0;          // 0x1
  double RatioValue = 0.0;  // the value of whichever ratio bit is set
  int Reserved = 0;
  int Element = 0;
};

// The display group of the QX410 family and the QX110.
struct DisplayGroup {
  int Mask = 0;
  int HarmonicMode = 0;
  int Function = 0;
  int Element = 0;
  int Order = 0;
  int DisplayMode = 0;
  int Resolution = 0;
};

struct MemoryGroup {
  int Mask = 0;
  int Panel = 0;  // setup-file number
  int StoreState = 0;
  int IntervalHour = 0;
  int IntervalMinute = 0;
  int IntervalSecond = 0;
};

struct HarmonicsGroup {
  int Mask = 0;
  int Element = 0;
  int Order = 0;  // highest or display order
  int PllSource = 0;
  int PllElement = 0;
  int ThdFormula = 0;
};

struct DAOutputGroup {
  int Mask = 0;
  int Preset = 0;
  int RatedHour = 0;
  int RatedMinute = 0;
  int RatedSecond = 0;
  int Channel = 0;  // row index from 0
  int Function = 0;
  int Element = 0;
};

struct UtilityGroup {
  int Mask = 0;
  int CrestFactor = 0;                     // 0x1: 3 or 6
  std::uint8_t CrestFactorA = 0;           // 0x1: crest factor 6A chosen
  std::uint8_t CrestFactorAAvailable = 0;  // the model offers 6A
};

// One element's ranges. The mask bits: 0x1 voltage range, 0x2 voltage auto,
// 0x4 current range, 0x8 current sensor, 0x10 current auto; set only: 0x100
// / 0x800 voltage range highest / lowest, 0x200 / 0x400 one step up / down,
// 0x1000 / 0x8000 current range highest / lowest, 0x2000 / 0x4000 one step
// up / down, 0x10000 read the voltage range back, 0x20000 (without 0x10000)
// read the current range back.
struct RangeGroup {
  int FieldMask = 0;
  int CurrentAuto = 0;
  int CurrentSensor = 0;  // 1: external current sensor
  int CurrentRange = 0;
  int VoltageAuto = 0;
  int VoltageRange = 0;
  QString CurrentRangeText;
  QString VoltageRangeText;
  float CurrentRangeValue = 0.0f;
  float VoltageRangeValue = 0.0f;
  int CurrentUnitCode = 0;  // 1 A, 2 kA, 3 mA, 4 V, 5 kV, 6 mV
  int VoltageUnitCode = 0;
  int ElementNumber = 0;  // input: from 1
};

struct NumericGroup {
  int Mask = 0;
  int ItemCount = 0;
  int ItemIndex = 0;  // input: from 0
  int Function = 0;
  int Element = 0;
  int Order = 0;
};

struct IntegrateGroup {
  int Mask = 0;
  int Mode = 0;         // 0x1
  int TimerHour = 0;    // 0x2
  int TimerMinute = 0;
  int TimerSecond = 0;
  int State = 0;        // 0x20 (get only)
  int Element = 0;      // input: from 1, -1 all
  int AutoCal = 0;      // 0x40
  // 0x80: start year, month, day, hour, minute, second, then the end's.
  std::array<int, 12> RealTime{};
  int DARatedHour = 0;  // 0x100
  int DARatedMinute = 0;
  int DARatedSecond = 0;
  int WPType = 0;       // 0x800
  int QMode = 0;        // 0x1000
  fw::SYSTEMTIME SystemTime;  // 0x2000 (get only)
  int Independent = 0;  // 0x200
  std::array<std::uint8_t, 7> ElementSelect{};  // 0x400
  // Per element (element e at e - 1).
  std::array<int, 7> TimerHours{};
  std::array<int, 7> TimerMinutes{};
  std::array<int, 7> TimerSeconds{};
  std::array<std::array<int, 12>, 7> RealTimes{};
  std::array<int, 7> States{};
  std::array<int, 7> WPTypes{};
  std::array<int, 7> QModes{};
};

// The valid-range configuration of the QX410 family.
struct InputGroup {
  int Mask = 0;
  int RangeConfig = 0;
  int VoltageRanges = 0;  // bit sets of the allowed rows
  int CurrentRanges = 0;
  int SensorRanges = 0;
  int VoltageSkip = 0;
  int CurrentSkip = 0;
  int SensorSkip = 0;
};

// The instrument's own interface settings (QX410 family).
struct CommunicateGroup {
  int Mask = 0;
  int Dhcp = 0;         // 0x1
  int IpAddress = 0;    // 0x2
  int NetMask = 0;      // 0x4
  int Gateway = 0;      // 0x8
  int GpibAddress = 0;  // 0x10
  int BaudRate = 0;     // 0x20
};

struct WaveGroup {
  int Mask = 0;
  int TimeDivIndex = 0;    // 0x1
  double TimeDivMs = 0.0;  // 0x1
};

struct MotorRangeGroup {
  int Mask = 0;
  float SpeedUpper = 0.0f;
  float SpeedLower = 0.0f;
  float TorqueUpper = 0.0f;
  float TorqueLower = 0.0f;
  int SpeedRange = 0;   // 0x1
  int TorqueRange = 0;  // 0x2
  // Models with four motors.
  std::array<float, 4> SpeedUppers{};
  std::array<float, 4> SpeedLowers{};
  std::array<float, 4> TorqueUppers{};
  std::array<float, 4> TorqueLowers{};
  std::array<int, 4> SpeedRanges{};
  std::array<int, 4> TorqueRanges{};
};

struct AuxRangeGroup {
  int Mask = 0;
  float Upper1 = 0.0f;
  float Lower1 = 0.0f;
  float Upper2 = 0.0f;
  float Lower2 = 0.0f;
  int Range1 = 0;  // 0x1
  int Range2 = 0;  // 0x2
  // Models with eight auxiliary inputs.
  std::array<float, 8> Uppers{};
  std::array<float, 8> Lowers{};
  std::array<int, 8> Ranges{};
};
