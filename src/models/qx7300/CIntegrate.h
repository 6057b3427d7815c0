/*
 * Gives the integration settings record its load, save, setup-block and settings-file operations
 * by handing the object itself to the shared functions of records::integrate. The class adds no
 * state of its own, so the inherited fields are what the loads fill and what the saves take their
 * values from.
 */
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "models/common/IntegrateRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The QX7300's integration group.
class CIntegrate : public records::IntegrateRecord {
 public:
  int Load(CEquipment& eq, int id) { return records::integrate::Load(eq, id, *this); }
  int Save(CEquipment& eq, int id, int element, int mask) {
    return records::integrate::Save(eq, id, *this, element, mask);
  }
  // The id is accepted but not passed on, unlike in LoadSetup.
  int SaveSetup(CEquipment& eq, int, std::span<std::uint8_t> block) {
    return records::integrate::SaveSetup(eq, *this, block);
  }
  int LoadSetup(CEquipment& eq, int id, std::span<const std::uint8_t> block) {
    return records::integrate::LoadSetup(eq, id, *this, block);
  }
  // Section "EQINTEGRATE" + n of a settings file.
  void EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
    records::integrate::EquipmentToFile(*this, file, section, map);
  }
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
    records::integrate::FileToEquipment(eq, *this, file, section);
  }
};

}  // namespace qx7300
