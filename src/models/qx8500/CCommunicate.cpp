/*
 * Passes the record operations on to the shared functions in records::communicate, with this
 * object as the record; Save adds a fixed -1, and the file operations leave the equipment unused.
 */
#include "models/qx8500/CCommunicate.h"

namespace qx8500 {

int CCommunicate::Load(CEquipment& eq, int id) { return records::communicate::Load(eq, id, *this); }
int CCommunicate::Save(CEquipment& eq, int id) { return records::communicate::Save(eq, id, *this, -1); }

void CCommunicate::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  records::communicate::EquipmentToFile(*this, file, section, map);
}

void CCommunicate::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  records::communicate::FileToEquipment(*this, file, section);
}

}  // namespace qx8500
