/*
 * Moves the communication settings between the record, the instrument and a settings file by
 * handing each call to the shared records::communicate functions, with the object itself as the
 * record they fill or send.
 */
#pragma once

#include <QString>
#include <cstdint>
#include <span>

#include "models/common/CommunicateRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The QX7300's communication group. It has no place in the setup block.
class CCommunicate : public records::CommunicateRecord {
 public:
  int Load(CEquipment& eq, int id) { return records::communicate::Load(eq, id, *this); }
  int Save(CEquipment& eq, int id, int mask) { return records::communicate::Save(eq, id, *this, mask); }
  // Answers 0 without touching the block, so whatever the instrument put there stays.
  int SaveSetup(CEquipment&, int, std::span<std::uint8_t>) { return 0; }
  void EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
    records::communicate::EquipmentToFile(*this, file, section, map);
  }
  void FileToEquipment(CEquipment&, const QString& file, const QString& section) {
    records::communicate::FileToEquipment(*this, file, section);
  }
};

}  // namespace qx7300
