#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// Motor evaluation settings: the speed and torque inputs (analog or pulse),
// their ranges, scalings and linear scalings, the motor output Pm, the pole
// count, synchronization and the electrical-angle correction.
//
// Every query and set does nothing without the motor option (and the three
// electrical-angle ones also without the harmonics option); they throw
// their error texts. Load, Save and SaveSetup catch, log and answer 1;
// Load and Save also report the failure to the main window once.
class CMotor {
 public:
  static constexpr const char* kClassName = "CEqQX7300::CMotor";

  // Save's input argument for the settings both inputs have a bit for.
  enum Channel { kBoth = 0, kSpeed = 1, kTorque = 2 };
  static constexpr std::uint64_t kAllFields = ~std::uint64_t{0};

  int LineFilter = 0;                         // 0 "OFF", 1 "100.0E+00", 2 "1.0E+03"
  double PmScaling = 1.0;
  QString PmUnit;
  int Pole = 1;
  int SpeedAuto = 0;
  std::array<double, 2> SpeedPulseRange{};    // upper, lower (the command's order)
  int SpeedPulse = 60;
  int SpeedRange = 0;                         // 0 "1.0E+00" .. 4 "20.0E+00"
  double SpeedScaling = 1.0;
  int SpeedType = 0;                          // 0 "ANAL", 1 "PULS"
  QString SpeedUnit;
  int SyncSpeed = 0;                          // U1, I1, ... Un, In
  int Synchronize = 0;                        // U1, I1, ... Un, In, EXT, NONE
  int TorqueAuto = 0;
  std::array<double, 2> TorquePulseRange{};
  int TorqueRange = 0;
  double TorqueRateUpper = 0.0;
  double TorqueRateLower = 0.0;
  double TorqueRateFreqUpper = 1.0;
  double TorqueRateFreqLower = 1.0;
  double TorqueScaling = 1.0;
  int TorqueType = 0;
  QString TorqueUnit;
  int EangleCorrAentTarget = 0;               // U1, I1, ... Un, In
  double EangleCorrValue = 0.0;
  int EangleState = 0;
  double SpeedLscaleAvalue = 1.0;
  double SpeedLscaleBvalue = 0.0;
  std::array<double, 4> SpeedLscaleCalculate{};   // P1X, P1Y, P2X, P2Y
  double TorqueLscaleAvalue = 1.0;
  double TorqueLscaleBvalue = 0.0;
  std::array<double, 4> TorqueLscaleCalculate{};

  // ---- Queries and sets (the ones the model and the panels call) --------
  int QueryEangleCorrAenterTarget(CEquipment& eq, int id);
  int SetEangleCorrAenterTarget(CEquipment& eq, int id);
  int QueryEangleCorrValue(CEquipment& eq, int id);
  int SetEangleCorrValue(CEquipment& eq, int id);
  int QueryEangleState(CEquipment& eq, int id);
  int SetEangleState(CEquipment& eq, int id);
  int QueryLineFilter(CEquipment& eq, int id);
  int QueryPmScaling(CEquipment& eq, int id);
  int QueryPmUnit(CEquipment& eq, int id);
  int SetPmUnit(CEquipment& eq, int id);
  int QueryPole(CEquipment& eq, int id);
  int QuerySpeedAuto(CEquipment& eq, int id);
  int QuerySpeedLscaleAvalue(CEquipment& eq, int id);
  int QuerySpeedLscaleBvalue(CEquipment& eq, int id);
  // Point 1 to 4 (P1X, P1Y, P2X, P2Y); the query also takes 0 for all four.
  int QuerySpeedLscaleCalculate(CEquipment& eq, int id, int point);
  int SetSpeedLscaleCalculate(CEquipment& eq, int id, int point);
  int QuerySpeedPulseRange(CEquipment& eq, int id);
  int QuerySpeedPulse(CEquipment& eq, int id);
  int QuerySpeedRange(CEquipment& eq, int id);
  int SetSpeedRange(CEquipment& eq, int id);
  int QuerySpeedScaling(CEquipment& eq, int id);
  int QuerySpeedType(CEquipment& eq, int id);
  int QuerySpeedUnit(CEquipment& eq, int id);
  int SetSpeedUnit(CEquipment& eq, int id);
  int QuerySyncSpeed(CEquipment& eq, int id);
  int QuerySynchronize(CEquipment& eq, int id);
  int QueryTorqueAuto(CEquipment& eq, int id);
  int QueryTorqueLscaleAvalue(CEquipment& eq, int id);
  int QueryTorqueLscaleBvalue(CEquipment& eq, int id);
  int QueryTorqueLscaleCalculate(CEquipment& eq, int id, int point);
  int SetTorqueLscaleCalculate(CEquipment& eq, int id, int point);
  int QueryTorquePulseRange(CEquipment& eq, int id);
  int QueryTorqueRange(CEquipment& eq, int id);
  int SetTorqueRange(CEquipment& eq, int id);
  // Upper, then lower limit (torque and frequency each).
  int QueryTorqueRate(CEquipment& eq, int id);
  int SetTorqueRate(CEquipment& eq, int id);
  int QueryTorqueScaling(CEquipment& eq, int id);
  int QueryTorqueType(CEquipment& eq, int id);
  int QueryTorqueUnit(CEquipment& eq, int id);
  int SetTorqueUnit(CEquipment& eq, int id);

  int Load(CEquipment& eq, int id);
  // Sends the fields the 64-bit mask selects, in the group's order. The
  // bits both inputs share (linear scaling) go to the channel's input; with
  // kBoth only when the mask is kAllFields. A field value with no place in
  // this instrument's lists is skipped with a warning.
  int Save(CEquipment& eq, int id, int channel, std::uint64_t mask);
  // The setup block (bytes 2752 to 2983); a range without an image code
  // leaves its field as it was.
  int SaveSetup(CEquipment& eq, int id, std::span<std::uint8_t> block);
  int LoadSetup(CEquipment& eq, int id, std::span<const std::uint8_t> block);
  // Section "EQMOTOR" + n; nothing without the motor option.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx7300
