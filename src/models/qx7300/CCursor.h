#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <span>

#include "models/common/CursorRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The QX7300's cursor group.
class CCursor : public records::CursorRecord {
 public:
  int Load(CEquipment& eq, int id) { return records::cursor::Load(eq, id, *this); }
  int Save(CEquipment& eq, int id, int mask) { return records::cursor::Save(eq, id, *this, mask); }
  // The setup-block image (positions as whole numbers, trend traces from
  // 0). SaveSetup always answers 0; a path or waveform trace with no place
  // in its list is left as it was (warning), both ways.
  int SaveSetup(CEquipment& eq, int id, std::span<std::uint8_t> block);
  int LoadSetup(CEquipment& eq, int id, std::span<const std::uint8_t> block);
  // Section "EQCURSOR" + n of a settings file.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx7300
