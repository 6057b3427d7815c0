#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "models/common/AoutputRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The QX7300's D/A output group.
class CAoutput : public records::AoutputRecord {
 public:
  int Load(CEquipment& eq, int id) { return records::aoutput::Load(eq, id, *this); }
  // A channel's rates the instrument does not take (from a file) are
  // skipped with their warning, and the channel keeps the instrument's.
  int Save(CEquipment& eq, int id, int channel, int mask);
  // The setup-block image: SaveSetup writes the group's fields (never
  // fails: 0); LoadSetup is the inverse the whole-instrument load applies,
  // and sets the equipment's load flag for an item code it cannot map.
  int SaveSetup(CEquipment& eq, int id, std::span<std::uint8_t> block);
  int LoadSetup(CEquipment& eq, int id, std::span<const std::uint8_t> block);
  // Section "EQAOUTPUT" + n of a settings file.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx7300
