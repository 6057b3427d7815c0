#include "models/qx600/CCommunicate.h"

#include "models/common/GroupOps.h"

namespace qx600 {

int CCommunicate::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    qx7300::communicate::QueryHeader(eq, id, *this);
    qx7300::communicate::QueryOverlap(eq, id, *this);
    qx7300::communicate::QueryVerbose(eq, id, *this);
  });
}

int CCommunicate::Save(CEquipment& eq, int id) { return qx7300::communicate::Save(eq, id, *this, -1, kClassName); }

void CCommunicate::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  qx7300::communicate::EquipmentToFile(*this, file, section, map);
}

void CCommunicate::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  qx7300::communicate::FileToEquipment(*this, file, section);
}

}  // namespace qx600
