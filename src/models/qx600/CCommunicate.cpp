/*
 * Moves the header, overlap and verbose settings between record, instrument and settings file by
 * passing this object to the shared communicate functions. Load puts its three queries under one
 * guard, while Save hands its class name on with the call.
 */
#include "models/qx600/CCommunicate.h"

#include "models/common/GroupOps.h"

namespace qx600 {

int CCommunicate::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    records::communicate::QueryHeader(eq, id, *this);
    records::communicate::QueryOverlap(eq, id, *this);
    records::communicate::QueryVerbose(eq, id, *this);
  });
}

int CCommunicate::Save(CEquipment& eq, int id) { return records::communicate::Save(eq, id, *this, -1, kClassName); }

void CCommunicate::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  records::communicate::EquipmentToFile(*this, file, section, map);
}

void CCommunicate::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  records::communicate::FileToEquipment(*this, file, section);
}

}  // namespace qx600
