#pragma once

#include <QString>

#include "models/common/CursorRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx9600 {

// The QX9600's cursor group: the shared record (wave, trend and bar
// cursors) on the QX9600's wave traces ("U1" .. "I7", "SPE", "TORQ",
// "AUX1", "AUX2"). Save sends every cursor setting whatever the mask; the
// bar cursor needs the harmonics option.
class CCursor : public records::CursorRecord {
 public:
  static constexpr const char* kClassName = "CEqQX9600::CCursor";
  static constexpr int kWaveTraces = 18;

  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id, int mask);
  int QueryWavePath(CEquipment& eq, int id);
  int QueryWaveTrace(CEquipment& eq, int id);
  // A cursor on an AUX trace without the AUX option, or on a speed or torque
  // trace without the motor option, is not sent; both are read back.
  int SetWaveTrace(CEquipment& eq, int id);
  // Section "EQCURSOR" + n of a settings file.
  void EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
    records::cursor::EquipmentToFile(*this, file, section, map);
  }
  void FileToEquipment(CEquipment&, const QString& file, const QString& section) {
    records::cursor::FileToEquipment(*this, file, section);
  }
};

}  // namespace qx9600
