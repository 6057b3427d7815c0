#pragma once

#include <QString>

#include "models/common/CommunicateRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// The reply-format switches and the communication status, on the record
// and operations every model of this command set shares (they log under the
// record's name). Failures are logged, never reported to the main window.
class CCommunicate : public records::CommunicateRecord {
 public:

  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx8500
