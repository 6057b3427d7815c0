#pragma once

#include <QString>

#include "models/common/WaveRecord.h"

// The settings-file keys of the wave group of the QX8500 and QX600
// families: the shared keys ("Format", "SamplingRate", "Trace", "Start",
// "End", "Length"), with a record length of 1002 points when the key is
// missing. Logged under "CWave".
namespace models::wavefile {

void EquipmentToFile(records::WaveRecord& r, const QString& file, const QString& section, CIniFileMap* map);
void FileToEquipment(records::WaveRecord& r, const QString& file, const QString& section);

}  // namespace models::wavefile
