#pragma once

#include <QString>

#include <cstdint>
#include <span>

#include "framework/WinTypes.h"

class CEquipment;
class CIniFileMap;

namespace records {

// The instrument clock as the last clock query read it (day of the week and
// milliseconds stay 0). Other models' system groups embed this record and
// call the same operations.
struct SystemRecord {
  // The group's name in log lines, the same for every model that embeds it.
  static constexpr const char* kClassName = "CEqQX7300::CSystem";

  fw::SYSTEMTIME SystemTime{};
};

// The system commands every model with this command set shares. Both throw
// their error texts; the caller logs and reports.
namespace systemgroup {
// Reads ":SYST:DATE?" ("yy/mm/dd", quotes dropped) and ":SYST:TIME?"
// ("hh:mm:ss") into the record, which is cleared first: a failed time query
// leaves the date set and the time 0.
int QuerySystemTime(CEquipment& eq, int id, SystemRecord& r);
// The clock for a panel's Get, which never throws: true with `out` set when
// both queries were answered; false with `out` as it was when either went
// unanswered or its reply was no date or time.
bool ReadClock(CEquipment& eq, int id, fw::SYSTEMTIME& out);
// Sends ":SYST:ECL" (clears the error queue); nothing is read back.
int SystemEClear(CEquipment& eq, int id);
}  // namespace systemgroup

}  // namespace records
