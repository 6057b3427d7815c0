#pragma once

#include <QString>

#include <cstdint>
#include <span>

class CEquipment;
class CIniFileMap;

namespace records {

// The update-rate settings other models' rate groups share with this one:
// the settings file holds the same three values.
struct RateRecord {
  // The group's name in log lines, the same for every model that embeds it.
  static constexpr const char* kClassName = "CEqQX7300::CRate";

  int UpdateRate = 0;           // 0 "50.0E-03" .. 8 "20.00E+00"; 9 "AUTO" on a QX7300E/R
  int UpdateRateTimeout = 0;    // 0 "1" .. 3 "20" seconds
  int UpdateRateAutoOnOff = 0;  // 256 while the instrument reports the AUTO rate, else 0
};

namespace rate {
// Section "EQRATE" + n: "UpdateRate", "UpdateRateAutoOnOff",
// "UpdateRateTimeout", each "%d".
void EquipmentToFile(RateRecord& r, const QString& file, const QString& section, CIniFileMap* map);
void FileToEquipment(RateRecord& r, const QString& file, const QString& section);
}  // namespace rate

}  // namespace records
