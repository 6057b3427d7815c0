#pragma once

#include <QString>

#include <array>

#include "models/common/NumericRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// The numeric data output: format, the 255 normal items and their count,
// the 64 harmonic-list items with their count and highest order, and the
// cycle-by-cycle range and item (file only), on the shared record.
class CNumeric : public records::NumericRecord {
 public:
  static constexpr const char* kClassName = "CEqQX8500::CNumeric";
  static constexpr int kItems = 255;

  CNumeric() {
    NormalNumber = kItems;
    NumericItem.fill(Item{});
    ListItem.fill(Item{});
  }

  std::array<Item, kItems> NumericItem{};
  std::array<Item, kListItems> ListItem{};
  int CycleStart = 0;
  int CycleEnd = 0;
  int CycleFunction = -1;
  int CycleElement = -1;
  int CycleOrder = -1;

  // Item 1 to 255, or 0 for all. An item naming an element or sum group
  // the instrument lacks is put back to {0, 0, 0} and sent once per call.
  int QueryNumericItem(CEquipment& eq, int id, int item, bool harmonic);
  int SetNumericItem(CEquipment& eq, int id, int item);
  // Item 1 to 64, or 0 for all.
  int QueryListItem(CEquipment& eq, int id, int item);
  int SetListItem(CEquipment& eq, int id, int item);
  // The list's highest order: no option guard of their own.
  int QueryListOrder(CEquipment& eq, int id);
  int SetListOrder(CEquipment& eq, int id);
  int Load(CEquipment& eq, int id);
  // Format and count; with harmonics the list count and order. Failures
  // are logged, not reported.
  int Save(CEquipment& eq, int id);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx8500
