#pragma once

#include <QString>

#include <array>

#include "models/common/ItemCodec.h"

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// The cycle-by-cycle measurement settings of an instrument with option CC:
// read and kept in the settings file, never sent. Its cursor, page and
// trigger replies also go to the display group.
class CCBCycle {
 public:
  static constexpr const char* kClassName = "CEqQX8500::CCBCycle";

  CCBCycle() { Items.fill(models::ItemCode{0, 0, 0}); }

  int Count = 0;
  int Cursor = 0;
  std::array<models::ItemCode, 5> Items;  // function of the codec's list 1, -1 none
  int Page = 0;
  int Status = 0;  // 0 "RES", 1 "STAR", 2 "COMP", 3 "TIME", 4 "ERRF"
  int Slope = 0;   // 0 "RISE", 1 "FALL"
  int Source = 0;  // "U1", "I1" .. "EXT" of the element count's row
  int Timeout = 0;
  double TrigLevel = 0.0;
  int TrigMode = 0;    // "AUTO", "NORM", "OFF" (QX8500E or Advance Mode)
  int TrigSlope = 0;   // 0 "RISE", 1 "FALL"
  int TrigSource = 0;  // "U1", "I1" .. "EXT", "NONE" of the element count's row
  std::array<int, 4> LineFilter{};  // 0 "OFF", 1 "500.0E+00", 2 "5.5E+03", 3 "50.0E+03"
  int LineFilterMotor = 0;          // 0 "OFF", 1 "100.0E+00", 2 "50.0E+03"

  int QueryItem(CEquipment& eq, int id, int item);  // 1 to 5, 0 all
  int QueryLineFilter(CEquipment& eq, int id, int element);  // 1 to 4
  int Load(CEquipment& eq, int id);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx8500
