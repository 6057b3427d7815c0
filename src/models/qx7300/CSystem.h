#pragma once

#include <QString>

#include <cstdint>
#include <span>

#include "framework/WinTypes.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The instrument clock as the last clock query read it (day of the week and
// milliseconds stay 0). Other models' system groups embed this record and
// call the same operations.
struct SystemRecord {
  fw::SYSTEMTIME SystemTime{};
};

// The system commands every model with this command set shares. Both throw
// their error texts; the caller logs and reports.
namespace systemgroup {
// Reads ":SYST:DATE?" ("yy/mm/dd", quotes dropped) and ":SYST:TIME?"
// ("hh:mm:ss") into the record, which is cleared first: a failed time query
// leaves the date set and the time 0.
int QuerySystemTime(CEquipment& eq, int id, SystemRecord& r);
// Sends ":SYST:ECL" (clears the error queue); nothing is read back.
int SystemEClear(CEquipment& eq, int id);
}  // namespace systemgroup

// The QX7300's system group: no settings, only the clock. The model keeps
// it as a member so the clock a query read stays with the instrument it
// came from.
class CSystem : public SystemRecord {
 public:
  static constexpr const char* kClassName = "CEqQX7300::CSystem";

  int QuerySystemTime(CEquipment& eq, int id) { return systemgroup::QuerySystemTime(eq, id, *this); }
  int SystemEClear(CEquipment& eq, int id) { return systemgroup::SystemEClear(eq, id); }
  // Nothing to load, send or put into the setup block.
  int Load(CEquipment&, int) { return 0; }
  int Save(CEquipment&, int) { return 0; }
  int SaveSetup(CEquipment&, int, std::span<std::uint8_t>) { return 0; }
  // Section "EQSYSTEM" + n holds no keys: both only log Start and End.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx7300
