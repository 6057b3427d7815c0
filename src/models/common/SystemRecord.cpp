/*
 * Reads the instrument's clock and clears its error queue through setting entries that tie a
 * command to its log name and, for queries, a parser. A clock read clears the record and then
 * sends two queries, whose parsers each fill their own half of the same SYSTEMTIME. Failures
 * travel as exceptions; ReadClock catches them and works on a local record, so its caller sees a
 * whole clock or none.
 */
#include "models/common/SystemRecord.h"

#include <QStringList>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"

namespace records {

namespace {

using groups::Ctx;
using groups::Setting;

// The three numbers of a clock reply split at `separator`, its quotes
// dropped; a missing part reads as 0. A part beyond its field's range
// (`high`) is a reply error.
void ClockParts(const QString& reply, QChar separator, const int (&high)[3], int out[3]) {
  // The quotes must go before the split, or they would stay on the outer numbers: "24/03/15" in
  // quotes gives 24, 3 and 15. Parts after the third are ignored.
  QString text = reply;
  text.remove(QLatin1Char('"'));
  const QStringList parts = text.split(separator);
  for (int k = 0; k < 3; ++k) out[k] = k < parts.size() ? groups::ReplyIntIn(parts[k], 0, high[k]) : 0;
}

// The year is counted from 2000 and ends with 9999.
constexpr int kDateHigh[3] = {7999, 12, 31};
// Seconds may reach 60, which admits a leap second.
constexpr int kTimeHigh[3] = {23, 59, 60};

int ParseDate(const Ctx&, SystemRecord& r, int, const QString& reply) {
  int ymd[3];
  // All three parts are checked before a field is assigned, so a bad day cannot leave a new year
  // and month behind.
  ClockParts(reply, QLatin1Char('/'), kDateHigh, ymd);
  r.SystemTime.wYear = static_cast<fw::WORD>(2000 + ymd[0]);
  r.SystemTime.wMonth = static_cast<fw::WORD>(ymd[1]);
  r.SystemTime.wDay = static_cast<fw::WORD>(ymd[2]);
  return 0;
}

int ParseTime(const Ctx&, SystemRecord& r, int, const QString& reply) {
  int hms[3];
  ClockParts(reply, QLatin1Char(':'), kTimeHigh, hms);
  r.SystemTime.wHour = static_cast<fw::WORD>(hms[0]);
  r.SystemTime.wMinute = static_cast<fw::WORD>(hms[1]);
  r.SystemTime.wSecond = static_cast<fw::WORD>(hms[2]);
  return 0;
}

const Setting<SystemRecord> kDate{.queryName = "QuerySystemTime", .query = ":SYST:DATE?", .parse = ParseDate};
const Setting<SystemRecord> kTime{.queryName = "QuerySystemTime", .query = ":SYST:TIME?", .parse = ParseTime};
const Setting<SystemRecord> kErrorClear{.setName = "SystemEClear", .set = ":SYST:ECL"};

}  // namespace

namespace systemgroup {

int QuerySystemTime(CEquipment& eq, int id, SystemRecord& r) {
  const Ctx c(eq, id);
  r.SystemTime = fw::SYSTEMTIME{};
  groups::Query(c, r, kDate);
  groups::Query(c, r, kTime);
  return 0;
}

bool ReadClock(CEquipment& eq, int id, fw::SYSTEMTIME& out) {
  SystemRecord clock;
  try {
    QuerySystemTime(eq, id, clock);
  } catch (const CQxException&) {
    return false;
  }
  // Reached only after both queries succeeded.
  out = clock.SystemTime;
  return true;
}

int SystemEClear(CEquipment& eq, int id) {
  // Fills the record parameter only; kErrorClear names no parser and the record is dropped
  // afterwards.
  SystemRecord none;
  return groups::Set(Ctx(eq, id), none, kErrorClear);
}

}  // namespace systemgroup

}  // namespace records
