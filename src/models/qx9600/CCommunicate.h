#pragma once

#include <QString>

#include "models/common/CommunicateRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx9600 {

// The QX9600's communication group: the shared record and operations.
// Load and Save log a failure but never report it; Save sends header,
// overlap and verbose whatever the mask (header and verbose as 0: the
// program reads every reply without its header and in the short form).
class CCommunicate : public records::CommunicateRecord {
 public:
  static constexpr const char* kClassName = "CEqQX9600::CCommunicate";

  int Load(CEquipment& eq, int id) { return records::communicate::Load(eq, id, *this, kClassName); }
  int Save(CEquipment& eq, int id, int mask) { return records::communicate::Save(eq, id, *this, mask, kClassName); }
  // Section "EQCOMMUNICATE" + n of a settings file.
  void EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
    records::communicate::EquipmentToFile(*this, file, section, map);
  }
  void FileToEquipment(CEquipment&, const QString& file, const QString& section) {
    records::communicate::FileToEquipment(*this, file, section);
  }
};

}  // namespace qx9600
