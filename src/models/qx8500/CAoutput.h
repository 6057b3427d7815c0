#pragma once

#include <QString>

#include "models/common/AoutputRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// The D/A output of an instrument with option DA: the rated time and the 20
// channels, on the record every model of this command set shares. The rated
// time waits while the FFT band is wide; one channel's mode or rates are not
// read back, all twenty are.
class CAoutput : public records::AoutputRecord {
 public:
  static constexpr const char* kClassName = "CEqQX8500::CAoutput";

  int Load(CEquipment& eq, int id);
  // 0x800 rated time, 0x2/0x4/0x8 item, 0x10 mode, 0x20/0x40 rates.
  int Save(CEquipment& eq, int id, int channel, int mask);
  int QueryIRTime(CEquipment& eq, int id);
  int SetIRTime(CEquipment& eq, int id);
  int QueryChanel(CEquipment& eq, int id, int channel);
  int SetChanel(CEquipment& eq, int id, int channel);
  int SetMode(CEquipment& eq, int id, int channel);
  int SetRate(CEquipment& eq, int id, int channel);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
    records::aoutput::EquipmentToFile(eq, *this, file, section, map);
  }
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
    records::aoutput::FileToEquipment(eq, *this, file, section);
  }
};

}  // namespace qx8500
