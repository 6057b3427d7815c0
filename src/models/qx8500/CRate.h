#pragma once

#include <QString>

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// The data update rate (":RATE"): a position in the model's update-rate
// table, 0 "50.0E-03" to 8 "20.00E+00" seconds.
class CRate {
 public:
  static constexpr const char* kClassName = "CEqQX8500::CRate";

  int UpdateRate = 0;

  int QueryUpdateRate(CEquipment& eq, int id);
  // Band guard; then the rate, its read-back and the wave time base the
  // instrument adjusts to the new rate.
  int SetUpdateRate(CEquipment& eq, int id);
  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id, int mask);  // 0x2: the rate
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx8500
