#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "models/common/GroupReply.h"

class CEquipment;
class CIniFileMap;

namespace qx9600 {

// The QX9600's motor group: speed and torque signals, pole count,
// synchronous speed and synchronization source, mechanical power, the
// linear scalings and filters of up to four motors, and the electrical
// angle with the harmonics trigger of motors 1 and 3. Every operation does
// nothing for a motor above the instrument's motor count; the
// electrical-angle operations refuse motors 2 and 4.
class CMotor {
 public:
  static constexpr const char* kClassName = "CEqQX9600::CMotor";
  static constexpr int kMotors = 4;

  struct Settings {
    int LineFilter = 0;
    double PmScaling = 1.0;
    QString PmUnit;
    int Pole = 1;
    int SpeedAuto = 0;
    std::array<double, 2> SpeedPulseRange{};  // upper, lower
    int SpeedPulse = 60;
    int SpeedRange = 0;
    double SpeedScaling = 1.0;
    int SpeedType = 0;  // 0 analog, 1 pulse
    QString SpeedUnit;
    int SyncSpeed = 0;
    int Synchronize = 0;  // row of the synchronization sources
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
    int EangleCorrAentTarget = 0;
    double EangleCorrValue = 0.0;
    int EangleState = 0;
    int HarmonicsTrigger = 0;
    double SpeedLscaleAvalue = 1.0;
    double SpeedLscaleBvalue = 0.0;
    std::array<double, 4> SpeedLscaleCalculate{};  // P1X, P1Y, P2X, P2Y
    double TorqueLscaleAvalue = 1.0;
    double TorqueLscaleBvalue = 0.0;
    std::array<double, 4> TorqueLscaleCalculate{};
    int SpeedNoiseFilter = 0;
    int TorqueNoiseFilter = 0;
  };
  std::array<Settings, kMotors> Motors{};

  int Load(CEquipment& eq, int id);
  // `motor` 1 to 4, or 0 for every motor; `eangleMask` bits 3 and 6 send
  // the electrical-angle states of motors 1 and 3 first; `settingMask`
  // selects the motor settings (bits 3 to 51).
  int Save(CEquipment& eq, int id, int motor, int reserved, std::uint64_t eangleMask, std::uint64_t settingMask);
  // Section "EQMOTOR" + n: all four motors while the motor option is present.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);

  int QueryPmScaling(CEquipment& eq, int id, int motor);
  int QueryPmUnit(CEquipment& eq, int id, int motor);
  int SetPmUnit(CEquipment& eq, int id, int motor);
  int QueryPole(CEquipment& eq, int id, int motor);
  int QuerySpeedAuto(CEquipment& eq, int id, int motor);
  // Turning auto range off leaves the instrument on the range in use.
  int SetSpeedAuto(CEquipment& eq, int id, int motor);
  int QuerySpeedRange(CEquipment& eq, int id, int motor);
  int SetSpeedRange(CEquipment& eq, int id, int motor);
  int QuerySpeedPulseRange(CEquipment& eq, int id, int motor);
  int QuerySpeedPulse(CEquipment& eq, int id, int motor);
  int QuerySpeedScaling(CEquipment& eq, int id, int motor);
  int QuerySpeedType(CEquipment& eq, int id, int motor);
  int QuerySpeedUnit(CEquipment& eq, int id, int motor);
  int SetSpeedUnit(CEquipment& eq, int id, int motor);
  int QuerySyncSpeed(CEquipment& eq, int id, int motor);
  int SetSyncSpeed(CEquipment& eq, int id, int motor);
  int QuerySynchronize(CEquipment& eq, int id, int motor);
  int QueryTorqueAuto(CEquipment& eq, int id, int motor);
  int SetTorqueAuto(CEquipment& eq, int id, int motor);
  int QueryTorqueRange(CEquipment& eq, int id, int motor);
  int SetTorqueRange(CEquipment& eq, int id, int motor);
  int QueryTorquePulseRange(CEquipment& eq, int id, int motor);
  int QueryTorqueRate(CEquipment& eq, int id, int motor);
  int SetTorqueRate(CEquipment& eq, int id, int motor);
  int QueryTorqueScaling(CEquipment& eq, int id, int motor);
  int QueryTorqueType(CEquipment& eq, int id, int motor);
  int QueryTorqueUnit(CEquipment& eq, int id, int motor);
  int SetTorqueUnit(CEquipment& eq, int id, int motor);
  int QueryLineFilter(CEquipment& eq, int id, int motor);
  int SetLineFilter(CEquipment& eq, int id, int motor);
  int QuerySpeedNoiseFilter(CEquipment& eq, int id, int motor);
  int QueryTorqueNoiseFilter(CEquipment& eq, int id, int motor);
  int QuerySpeedLscaleAvalue(CEquipment& eq, int id, int motor);
  int QuerySpeedLscaleBvalue(CEquipment& eq, int id, int motor);
  int QueryTorqueLscaleAvalue(CEquipment& eq, int id, int motor);
  int QueryTorqueLscaleBvalue(CEquipment& eq, int id, int motor);
  // Point 1 to 4 (P1X, P1Y, P2X, P2Y); the queries also 0 for all four.
  int QuerySpeedLscaleCalculate(CEquipment& eq, int id, int motor, int point);
  int SetSpeedLscaleCalculate(CEquipment& eq, int id, int motor, int point);
  int QueryTorqueLscaleCalculate(CEquipment& eq, int id, int motor, int point);
  int SetTorqueLscaleCalculate(CEquipment& eq, int id, int motor, int point);
  // Motors 1 and 3 only.
  int QueryEangleState(CEquipment& eq, int id, int motor);
  int SetEangleState(CEquipment& eq, int id, int motor);  // reads both triggers back
  int QueryEangleCorrAenterTarget(CEquipment& eq, int id, int motor);
  int SetEangleCorrAenterTarget(CEquipment& eq, int id, int motor);
  int SetEangleCorrAenterExecute(CEquipment& eq, int id, int motor);
  int SetEangleCorrClear(CEquipment& eq, int id, int motor);
  int QueryEangleCorrValue(CEquipment& eq, int id, int motor);
  int SetEangleCorrValue(CEquipment& eq, int id, int motor);
  // The trigger's tokens follow the electrical-angle states of motors 1
  // and 3; the set sends nothing while both are off.
  int QueryHarmTrigger(CEquipment& eq, int id, int motor);
  int SetHarmTrigger(CEquipment& eq, int id, int motor);
  // The harmonics-trigger tokens in force now (three rows).
  groups::Tokens HarmonicsTriggerTokens() const;
};

}  // namespace qx9600
