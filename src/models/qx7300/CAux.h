#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <span>

#include "models/common/AuxRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The QX7300's auxiliary-input group.
class CAux : public records::AuxRecord {
 public:
  int Load(CEquipment& eq, int id) { return records::aux::Load(eq, id, *this); }
  int Save(CEquipment& eq, int id, int index, int mask) { return records::aux::Save(eq, id, *this, index, mask); }
  // The setup-block image: SaveSetup writes the group's fields (0);
  // LoadSetup is the inverse the whole-instrument load applies. A range or
  // line filter with no place in its list is left as it was (warning).
  int SaveSetup(CEquipment& eq, int id, std::span<std::uint8_t> block);
  int LoadSetup(CEquipment& eq, int id, std::span<const std::uint8_t> block);
  // Section "EQAUX" + n of a settings file.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx7300
