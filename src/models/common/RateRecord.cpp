/*
 * Writes the update-rate record to a settings file section and reads it back, with both directions
 * running through one shared field list.
 */
#include "models/common/RateRecord.h"

#include "core/IniFields.h"
#include "models/common/GroupOps.h"

namespace records {

namespace {

// Serves FieldWriter and FieldReader alike, so a key changed here changes for both; the record is
// non-const because reading stores into it.
template <class IO>
void RateIniFields(IO& io, RateRecord& r) {
  io.Int("UpdateRate", r.UpdateRate, 0);
  io.Int("UpdateRateAutoOnOff", r.UpdateRateAutoOnOff, 0);
  io.Int("UpdateRateTimeout", r.UpdateRateTimeout, 0);
}

}  // namespace

namespace rate {

void EquipmentToFile(RateRecord& r, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CRate", true, "", file, section, map, [&r](inifields::FieldWriter& io) { RateIniFields(io, r); });
}

void FileToEquipment(RateRecord& r, const QString& file, const QString& section) {
  groups::FromFile("CRate", true, "", file, section, [&r](inifields::FieldReader& io) { RateIniFields(io, r); });
}

}  // namespace rate

}  // namespace records
