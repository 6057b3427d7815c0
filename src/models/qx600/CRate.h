#pragma once

#include <QString>

class CEquipment;
class CIniFileMap;

namespace qx600 {

// The data update rate (":RATE"): row 0 "100.0E-03" to 5 "5.0E+00".
class CRate {
 public:
  static constexpr const char* kClassName = "CEqQX600::CRate";
  static constexpr int kRates = 6;

  int UpdateRate = 0;

  int QueryUpdateRate(CEquipment& eq, int id);
  // The rate, its read-back, then the wave time per division the instrument
  // fits to the new rate.
  int SetUpdateRate(CEquipment& eq, int id);
  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id, int mask);  // 0x2: the rate
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);

  // The rate's period in seconds (the first row's for a row outside the table).
  static double PeriodSeconds(int row);
  // The same, 0 for a row outside the table.
  static double RowSeconds(int row);
};

}  // namespace qx600
