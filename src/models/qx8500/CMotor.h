#pragma once

#include <QString>

#include <array>
#include <cstdint>

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// The motor evaluation settings of an instrument with the motor option:
// speed and torque inputs, Pm scaling and unit, poles, synchronous speed,
// synchronization, torque ratings and the motor line filter. Every
// operation sends nothing without the option.
class CMotor {
 public:
  static constexpr const char* kClassName = "CEqQX8500::CMotor";

  int LineFilter = 0;  // 0 "OFF", 1 "100.0E+00", 2 "50.0E+03"
  double PmScaling = 1.0;
  QString PmUnit;
  int Pole = 1;
  int SpeedAuto = 0;
  std::array<double, 2> SpeedPulseRange{};
  int SpeedPulse = 60;
  int SpeedRange = 0;  // 0 "1.0E+00" .. 4 "20.0E+00"
  double SpeedScaling = 1.0;
  int SpeedType = 0;  // 0 "ANAL", 1 "PULS"
  QString SpeedUnit;
  int SyncSpeed = 0;    // "U1", "I1" .. "Un", "In" of the element count's row
  int Synchronize = 0;  // "U1", "I1" .. "EXT", "NONE" of the element count's row
  int TorqueAuto = 0;
  std::array<double, 2> TorquePulseRange{};
  int TorqueRange = 0;
  double TorqueRateUpper = 50.0;
  double TorqueRateLower = -50.0;
  double TorqueRateFreqUpper = 15000.0;
  double TorqueRateFreqLower = 5000.0;
  double TorqueScaling = 1.0;
  int TorqueType = 0;
  QString TorqueUnit;

  int Load(CEquipment& eq, int id);
  // The 64-bit mask of the motor panel; -1 sends every setting.
  int Save(CEquipment& eq, int id, int channel, std::int64_t mask);
  int SetTorqueRate(CEquipment& eq, int id);
  // The ranges and auto flags the instrument moves by itself under auto
  // ranging, read again; nothing without the option.
  int QuerySpeedAuto(CEquipment& eq, int id);
  int QueryTorqueAuto(CEquipment& eq, int id);
  int QuerySpeedRange(CEquipment& eq, int id);
  int QueryTorqueRange(CEquipment& eq, int id);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx8500
