#pragma once

#include <QString>

#include "models/common/CommunicateRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx600 {

// Header, overlap and verbose, on the record every model of this command
// set shares. The status word is only carried by the settings file.
class CCommunicate : public records::CommunicateRecord {
 public:
  static constexpr const char* kClassName = "CEqQX600::CCommunicate";

  int Load(CEquipment& eq, int id);
  // Header, overlap and verbose, each read back, whatever changed.
  int Save(CEquipment& eq, int id);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx600
