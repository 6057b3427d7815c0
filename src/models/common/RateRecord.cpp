#include "models/common/RateRecord.h"

#include "core/IniFields.h"
#include "models/common/GroupOps.h"

namespace records {

namespace {

using R = RateRecord;

template <class IO>
void IniFields(IO& io, R& r) {
  io.Int("UpdateRate", r.UpdateRate, 0);
  io.Int("UpdateRateAutoOnOff", r.UpdateRateAutoOnOff, 0);
  io.Int("UpdateRateTimeout", r.UpdateRateTimeout, 0);
}

}  // namespace

namespace rate {

void EquipmentToFile(R& r, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CRate", true, "", file, section, map, [&r](inifields::FieldWriter& io) { IniFields(io, r); });
}

void FileToEquipment(R& r, const QString& file, const QString& section) {
  groups::FromFile("CRate", true, "", file, section, [&r](inifields::FieldReader& io) { IniFields(io, r); });
}

}  // namespace rate

}  // namespace records
