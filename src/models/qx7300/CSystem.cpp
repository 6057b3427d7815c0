/*
 * Gives the clock-only system group the same settings-file calls as the other groups, with empty
 * field callbacks, so no key is written or read back.
 */
#include "models/qx7300/CSystem.h"

#include <QStringList>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"

namespace qx7300 {

void CSystem::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CSystem", true, "", file, section, map, [](inifields::FieldWriter&) {});
}

void CSystem::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  groups::FromFile("CSystem", true, "", file, section, [](inifields::FieldReader&) {});
}

}  // namespace qx7300
