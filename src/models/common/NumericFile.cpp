/*
 * Reads and writes the numeric group's format, counts and cycle settings through one shared key
 * list. Both entry points pass a lambda to groups::ToFile or groups::FromFile, whose writer or
 * reader then works directly on the caller's variables.
 */
#include "models/common/NumericFile.h"

#include "core/IniFields.h"
#include "models/common/GroupOps.h"

namespace models::numericfile {

namespace {

// Fields holds references, so a reader can store through the const f.
template <class IO>
void IniFields(IO& io, const Fields& f) {
  io.Int("Format", f.Format, 0);
  io.Int("NormalNumber", f.NormalNumber, 255);
  io.Int("ListNumber", f.ListNumber, 64);
  io.Int("ListMaxOrder", f.ListMaxOrder, 100);
  io.Int("CycleStart", f.CycleStart, 0);
  io.Int("CycleEnd", f.CycleEnd, 0);
  io.Int("CycleFunction", f.CycleFunction, -1);
  io.Int("CycleElement", f.CycleElement, -1);
  io.Int("CycleOrder", f.CycleOrder, -1);
}

}  // namespace

void EquipmentToFile(const Fields& f, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CNumeric", true, "", file, section, map, [&f](inifields::FieldWriter& io) { IniFields(io, f); });
}

void FileToEquipment(const Fields& f, const QString& file, const QString& section) {
  groups::FromFile("CNumeric", true, "", file, section, [&f](inifields::FieldReader& io) { IniFields(io, f); });
}

}  // namespace models::numericfile
