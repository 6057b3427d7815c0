#pragma once

#include <QString>

#include "models/common/ReadMark.h"

class CEquipment;
class CIniFileMap;

namespace qx600 {

// Harmonic measurement (option G5): analysed orders, PLL source, THD formula.
class CHarmonics {
 public:
  static constexpr const char* kClassName = "CEqQX600::CHarmonics";

  int OrderFirst = 0;
  int OrderLast = 0;
  // Unread after a reply short of the last order: the load goes on, the
  // orders are none the instrument reported (records::ReadMark).
  records::ReadMark OrderMark;
  int PllSource = 0;  // row of the element count's source block
  int Thd = 0;        // 0 "TOT", 1 "FUND"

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

}  // namespace qx600
