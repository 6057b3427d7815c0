#pragma once

#include <QString>

#include <array>

#include "models/common/ItemCodec.h"

class CEquipment;
class CIniFileMap;

namespace qx600 {

// The numeric data output: format, the 255 normal items and, with option
// G5, the harmonic list items with their count and order.
class CNumeric {
 public:
  static constexpr const char* kClassName = "CEqQX600::CNumeric";
  static constexpr int kNormalItems = 255;
  static constexpr int kListItems = 64;

  using Item = models::ItemCode;

  int Format = 0;  // 0 "ASC", 1 "FLO"
  int NormalNumber = kNormalItems;  // 0 = all
  std::array<Item, kNormalItems> NormalItems{};
  int ListNumber = kListItems;  // 0 = all
  int ListOrder = 50;  // the instrument's highest harmonic
  std::array<Item, kListItems> ListItems{};
  int CycleStart = 0;  // the settings file keeps the cycle fields only
  int CycleEnd = 0;
  int CycleFunction = -1;
  int CycleElement = -1;
  int CycleOrder = -1;

  int QueryFormat(CEquipment& eq, int id);
  int SetFormat(CEquipment& eq, int id);
  int QueryNumericNumber(CEquipment& eq, int id);
  int SetNumericNumber(CEquipment& eq, int id);  // not read back
  // Index 1 to 255, 0 every item. An item whose element the instrument has
  // not is set to {0, 0, 0} there; `harmonicOnly` 1 reads a harmonic item
  // among the harmonic rows.
  int QueryNumericItem(CEquipment& eq, int id, int index, int harmonicOnly = 0);
  int SetNumericItem(CEquipment& eq, int id, int index);
  int QueryListNumber(CEquipment& eq, int id);
  int SetListNumber(CEquipment& eq, int id);
  int QueryListOrder(CEquipment& eq, int id);
  int SetListOrder(CEquipment& eq, int id);
  int QueryListItem(CEquipment& eq, int id, int index);
  int SetListItem(CEquipment& eq, int id, int index);

  int Load(CEquipment& eq, int id);
  // Format, counts, order and the list items; a failure is logged, not
  // reported.
  int Save(CEquipment& eq, int id);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx600
