#pragma once

#include <QString>

#include "models/common/AoutputRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx9600 {

// The QX9600's D/A output group: the shared record and its rated-time and
// rate operations; the channel item and mode operations are its own (an
// item reply clears the channel only when it is "NONE" exactly). Every
// operation needs the D/A option (nothing sent, 0 without it); a channel is
// 1 to 20, or 0 for all twenty.
class CAoutput : public records::AoutputRecord {
 public:
  static constexpr const char* kClassName = "CEqQX9600::CAoutput";

  int Load(CEquipment& eq, int id);
  // Mask bits: 0x800 rated time, 0x2/0x4/0x8 item, 0x10 mode, 0x20/0x40 rates.
  int Save(CEquipment& eq, int id, int channel, int mask);
  int QueryChanel(CEquipment& eq, int id, int channel);
  int SetChanel(CEquipment& eq, int id, int channel);
  int QueryMode(CEquipment& eq, int id, int channel);
  int SetMode(CEquipment& eq, int id, int channel);
  int QueryIRTime(CEquipment& eq, int id) { return records::aoutput::QueryIRTime(eq, id, *this); }
  int SetIRTime(CEquipment& eq, int id) { return records::aoutput::SetIRTime(eq, id, *this); }
  int QueryRate(CEquipment& eq, int id, int channel) { return records::aoutput::QueryRate(eq, id, *this, channel); }
  int SetRate(CEquipment& eq, int id, int channel) { return records::aoutput::SetRate(eq, id, *this, channel); }
  // Section "EQAOUTPUT" + n of a settings file.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
    records::aoutput::EquipmentToFile(eq, *this, file, section, map);
  }
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
    records::aoutput::FileToEquipment(eq, *this, file, section);
  }
};

}  // namespace qx9600
