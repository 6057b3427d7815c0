#pragma once

#include <QString>

#include "models/common/CursorRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx600 {

// The wave, trend and bar cursors (the bar cursor with option G5 only), on
// the cursor record every model of this command set shares.
class CCursor : public records::CursorRecord {
 public:
  static constexpr const char* kClassName = "CEqQX600::CCursor";

  int QueryWaveTrace(CEquipment& eq, int id);
  int Load(CEquipment& eq, int id);
  // Every cursor setting, one command each, none read back.
  int Save(CEquipment& eq, int id);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx600
