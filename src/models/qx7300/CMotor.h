#pragma once

#include <QString>
#include <array>

namespace qx7300 {

// Motor evaluation settings: the speed and torque inputs (analog or pulse),
// their ranges, scalings and linear scalings, the motor output Pm, the pole
// count, synchronization and the electrical-angle correction.
class CMotor {
 public:
  int LineFilter = 0;                         // 0 "OFF", 1 "100.0E+00", 2 "1.0E+03"
  double PmScaling = 1.0;
  QString PmUnit;
  int Pole = 1;
  int SpeedAuto = 0;
  std::array<double, 2> SpeedPulseRange{};    // upper, lower (the command's order)
  int SpeedPulse = 0;
  int SpeedRange = 0;                         // 0 "1.0E+00" .. 4 "20.0E+00"
  double SpeedScaling = 0.0;
  int SpeedType = 0;                          // 0 "ANAL", 1 "PULS"
  QString SpeedUnit;
  int SyncSpeed = 0;                          // U1, I1, ... Un, In
  int Synchronize = 0;                        // U1, I1, ... Un, In, EXT, NONE
  int TorqueAuto = 0;
  std::array<double, 2> TorquePulseRange{};
  int TorqueRange = 0;
  double TorqueRateUpper = 0.0;
  double TorqueRateLower = 0.0;
  double TorqueRateFreqUpper = 0.0;
  double TorqueRateFreqLower = 0.0;
  double TorqueScaling = 0.0;
  int TorqueType = 0;
  QString TorqueUnit;
  int EangleCorrAentTarget = 0;
  double EangleCorrValue = 0.0;
  int EangleState = 0;
  double SpeedLscaleAvalue = 0.0;
  double SpeedLscaleBvalue = 0.0;
  std::array<double, 4> SpeedLscaleCalculate{};   // P1X, P1Y, P2X, P2Y
  double TorqueLscaleAvalue = 0.0;
  double TorqueLscaleBvalue = 0.0;
  std::array<double, 4> TorqueLscaleCalculate{};
};

}  // namespace qx7300
