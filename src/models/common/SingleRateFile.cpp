/*
 * Writes and reads one integer through two matching field lists. Both directions must keep the
 * same group name, key and default, or a saved rate would not come back as it was.
 */
#include "models/common/SingleRateFile.h"

#include "core/IniFields.h"
#include "models/common/GroupOps.h"

namespace models::singlerate {

void EquipmentToFile(int& updateRate, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CRate", true, "", file, section, map,
                 [&updateRate](inifields::FieldWriter& io) { io.Int("UpdateRate", updateRate, 0); });
}

void FileToEquipment(int& updateRate, const QString& file, const QString& section) {
  groups::FromFile("CRate", true, "", file, section,
                   [&updateRate](inifields::FieldReader& io) { io.Int("UpdateRate", updateRate, 0); });
}

}  // namespace models::singlerate
