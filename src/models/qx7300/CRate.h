#pragma once

#include <QString>
#include <cstdint>
#include <span>

#include "models/common/RateRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The QX7300's update-rate group. Three AUTO notions stay apart: this
// record's UpdateRateAutoOnOff (what the instrument reported, which the
// other groups test), the model's UpdateRateAuto flag (set by the rate
// query, the settings file and the setup block), and the model's
// IsUpdateRateAuto (the index selects "AUTO" on a kind that has it).
//
// The operations take the QX7300 model object (they set its flag); query
// and set operations throw their error texts, Load and Save catch, log and
// report the failure once (answer 1).
class CRate : public records::RateRecord {
 public:
  // ":RATE?": "AUTO" exactly (QX7300E/R) is index 9; otherwise the first
  // of the nine rates equal as text (case-blind) or as a number; none is 0.
  int QueryUpdateRate(CEquipment& eq, int id);
  // ":RATE <token>", the rate read back, then the settings that depend on
  // the rate re-read (the model's GroupRereads). An index with no token on
  // this kind (9 on a QX7300) sends nothing: the rate is read back and
  // "SetUpdateRate::Parameter Error" thrown.
  int SetUpdateRate(CEquipment& eq, int id);
  // ":RATE:AUTO:TIM?" on a QX7300E/R only.
  int QueryAutoTimeout(CEquipment& eq, int id);
  int Load(CEquipment& eq, int id);
  // Bit n is field n of the update-rate panel's record: 0x2 the rate, 0x4
  // the AUTO time-out (QX7300E/R only); other bits send nothing.
  static constexpr int kRateBit = 0x2;
  static constexpr int kTimeoutBit = 0x4;
  int Save(CEquipment& eq, int id, int mask);
  // The setup block: 3648 the rate's code (AUTO -1), 3668 the AUTO word as
  // the bytes 0 and 1 (low byte first, on any host), 3662 the time-out's
  // code. A value without a code leaves its field as it was (a warning).
  int SaveSetup(CEquipment& eq, int id, std::span<std::uint8_t> block);
  // The inverse, which the whole-instrument load applies before the other
  // groups (they test UpdateRateAutoOnOff); sets the model's flag. A code
  // outside the lists leaves the field and sets the load flag.
  int LoadSetup(CEquipment& eq, int id, std::span<const std::uint8_t> block);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  // Also sets the model's UpdateRateAuto from UpdateRateAutoOnOff.
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx7300
