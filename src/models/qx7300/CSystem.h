#pragma once

#include <QString>
#include <cstdint>
#include <span>

#include "models/common/SystemRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The QX7300's system group: no settings, only the clock. The model keeps
// it as a member so the clock a query read stays with the instrument it
// came from.
class CSystem : public records::SystemRecord {
 public:
  int QuerySystemTime(CEquipment& eq, int id) { return records::systemgroup::QuerySystemTime(eq, id, *this); }
  int SystemEClear(CEquipment& eq, int id) { return records::systemgroup::SystemEClear(eq, id); }
  // Nothing to load, send or put into the setup block.
  int Load(CEquipment&, int) { return 0; }
  int Save(CEquipment&, int) { return 0; }
  int SaveSetup(CEquipment&, int, std::span<std::uint8_t>) { return 0; }
  // Section "EQSYSTEM" + n holds no keys: both only log Start and End.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx7300
