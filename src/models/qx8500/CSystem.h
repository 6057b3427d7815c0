#pragma once

#include <QString>

#include <array>

#include "framework/WinTypes.h"

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// The colours of the instrument's screen graphs and its clock.
class CSystem {
 public:
  static constexpr const char* kClassName = "CEqQX8500::CSystem";
  static constexpr int kColors = 11;

  int GraphColorMode = 0;  // 0 "DEF", 1 "USER"
  // Red in bits 0-7, green 8-15, blue 16-23; position i is colour name i
  // ("BACK", "GRAT", "CURS", "U1", "I1" ... "U4", "I4").
  std::array<int, kColors> GraphColor{};
  fw::SYSTEMTIME SystemTime{};  // as the last QuerySystemTime read it

  int QueryLcdColorGraphMode(CEquipment& eq, int id);
  int SetLcdColorGraphMode(CEquipment& eq, int id);
  int QueryLcdColorGraphColor(CEquipment& eq, int id);
  int SetLcdColorGraphColor(CEquipment& eq, int id);
  // ":SYST:DATE?" ("yy/mm/dd") and ":SYST:TIME?" into SystemTime.
  int QuerySystemTime(CEquipment& eq, int id);
  int Load(CEquipment& eq, int id);
  // The mode and every colour of the element count; failures are logged,
  // not reported.
  int Save(CEquipment& eq, int id);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);

  // The colour names in use for an element count (5, 7, 9 or 11).
  static int ColorCount(int elements);
  static const char* ColorName(int position);
};

}  // namespace qx8500
