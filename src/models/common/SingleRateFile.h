#pragma once

#include <QString>

class CIniFileMap;

// The settings-file keys of an update-rate group with one member, the rate
// index (the QX8500, QX600 and QX410 families): section "EQRATE" + n, key
// "UpdateRate" ("%d", default 0), logged under "CRate".
namespace models::singlerate {

void EquipmentToFile(int& updateRate, const QString& file, const QString& section, CIniFileMap* map);
void FileToEquipment(int& updateRate, const QString& file, const QString& section);

}  // namespace models::singlerate
