#pragma once

#include <QString>
#include <cstdint>
#include <span>

#include "models/common/WaveRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The QX7300's wave output group.
class CWave : public records::WaveRecord {
 public:
  int Load(CEquipment& eq, int id) { return records::wave::Load(eq, id, *this); }
  int Save(CEquipment& eq, int id, int mask) { return records::wave::Save(eq, id, *this, mask); }
  // The setup-block image: SaveSetup writes format, trace, start and end
  // (never fails: 0); LoadSetup takes them back, sets the length from start
  // and end and asks the instrument for its sampling rate (a failure of
  // that query throws).
  int SaveSetup(CEquipment& eq, int id, std::span<std::uint8_t> block);
  int LoadSetup(CEquipment& eq, int id, std::span<const std::uint8_t> block);
  // Section "EQWAVE" + n of a settings file.
  void EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
    records::wave::EquipmentToFile(*this, file, section, map);
  }
  void FileToEquipment(CEquipment&, const QString& file, const QString& section) {
    records::wave::FileToEquipment(*this, file, section);
  }
};

}  // namespace qx7300
