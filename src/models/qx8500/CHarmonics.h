#pragma once

#include <QString>

#include <array>

#include "models/common/ReadMark.h"

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// The harmonic measurement settings of an instrument with option G5 or G6.
// `Fband` is also the band switch other groups test before they send.
class CHarmonics {
 public:
  static constexpr const char* kClassName = "CEqQX8500::CHarmonics";

  int Fband = 0;    // 0 "NORM", 1 "WIDE"
  int Object = 0;   // "ELEM1" .. "SIGM", "SIGMB" of the element count's row
  std::array<int, 2> Grouping{};  // voltage, current: 0 "OFF", 1 "TYPE1", 2 "TYPE2"
  std::array<int, 2> Order{};     // lowest, highest
  // Unread after a reply short of the highest order: the load goes on, the
  // orders are none the instrument reported (records::ReadMark).
  records::ReadMark OrderMark;
  int PllSource = 0;  // "U1", "I1" .. "Un", "In", "EXT", "SAMP"
  int Thd = 0;        // 0 "TOT", 1 "FUND"

  int QueryFband(CEquipment& eq, int id);
  int SetFband(CEquipment& eq, int id);
  int QueryHarmonicsObject(CEquipment& eq, int id);
  int QueryGrouping(CEquipment& eq, int id);
  int QueryOrder(CEquipment& eq, int id);
  int SetOrder(CEquipment& eq, int id);
  int QueryPllSource(CEquipment& eq, int id);
  int SetPllSource(CEquipment& eq, int id);
  int QueryThd(CEquipment& eq, int id);
  int SetThd(CEquipment& eq, int id);
  int Load(CEquipment& eq, int id);
  // 0x4 or 0x8 the orders, 0x2 the PLL source, 0x10 the THD formula.
  int Save(CEquipment& eq, int id, int mask);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx8500
