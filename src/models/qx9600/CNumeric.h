#pragma once

#include <QString>

#include <array>

#include "models/common/NumericRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx9600 {

// The QX9600's numeric output group: the shared record (format, counts,
// high-speed items, list order) with the normal and list items. It has no
// Load; its Save sends everything but the normal items and logs a failure
// without reporting it.
class CNumeric : public records::NumericRecord {
 public:
  static constexpr const char* kClassName = "CEqQX9600::CNumeric";
  // Function number of an entry that is no row of the function table.
  static constexpr int kNoRow = 10000;

  CNumeric() {
    NormalItems.fill(Item{});
    ListItems.fill(Item{});
  }

  std::array<Item, kNormalItems> NormalItems{};
  std::array<Item, kListItems> ListItems{};

  int Save(CEquipment& eq, int id, int mask);
  int QueryFormat(CEquipment& eq, int id) { return records::numeric::QueryFormat(eq, id, *this); }
  // Item 1 to the model's item limit, or 0 for all. `harmonic`: the reply
  // may name a harmonic-order function of a single item.
  int QueryNumericItem(CEquipment& eq, int id, int item, bool harmonic);
  int SetNumericItem(CEquipment& eq, int id, int item);
  // Item 1 to 64, or 0 for all; need the harmonics option.
  int QueryListItem(CEquipment& eq, int id, int item);
  int SetListItem(CEquipment& eq, int id, int item);
  // Item 1 to 30, or 0 for all; need the high-speed option.
  int QueryHspeedItem(CEquipment& eq, int id, int item) {
    return records::numeric::QueryHspeedItem(eq, id, *this, item);
  }
  int SetHspeedItem(CEquipment& eq, int id, int item) { return records::numeric::SetHspeedItem(eq, id, *this, item); }
  // Section "EQNUMERIC" + n of a settings file (the items are not kept there).
  void EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
    records::numeric::EquipmentToFile(*this, file, section, map);
  }
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
    records::numeric::FileToEquipment(eq, *this, file, section);
  }
};

}  // namespace qx9600
