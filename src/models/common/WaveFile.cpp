/*
 * Saves and loads the six wave settings through a single field list, so a key, its default and its
 * number format can't differ between writing and reading.
 */
#include "models/common/WaveFile.h"

#include "core/IniFields.h"
#include "models/common/GroupOps.h"

namespace models::wavefile {

namespace {

// Applies only when the key is missing; a fresh WaveRecord starts at 1602 instead.
constexpr int kDefaultLength = 1002;

template <class IO>
void IniFields(IO& io, records::WaveRecord& r) {
  io.Int("Format", r.Format, 0);
  io.Real("SamplingRate", r.SamplingRate, "0.0", "%f");
  io.Int("Trace", r.Trace, 0);
  io.Int("Start", r.Start, 0);
  io.Int("End", r.End, 0);
  io.Int("Length", r.Length, kDefaultLength);
}

}  // namespace

void EquipmentToFile(records::WaveRecord& r, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CWave", true, "", file, section, map, [&r](inifields::FieldWriter& io) { IniFields(io, r); });
}

void FileToEquipment(records::WaveRecord& r, const QString& file, const QString& section) {
  groups::FromFile("CWave", true, "", file, section, [&r](inifields::FieldReader& io) { IniFields(io, r); });
}

}  // namespace models::wavefile
