#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <span>

#include "models/common/NumericRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The QX7300's numeric output group: the shared settings, the numeric
// items (up to the item limit, 255 or 1000) and the numeric-list items.
class CNumeric : public records::NumericRecord {
 public:
  CNumeric() {
    NormalItems.fill(Item{});
    ListItems.fill(Item{});
  }

  std::array<Item, kNormalItems> NormalItems{};
  std::array<Item, kListItems> ListItems{};

  // Index 1 to the item limit, or 0 for all. `keepHarmonic`: an item held
  // as a harmonic function is looked up among the harmonic functions. An
  // item on an element the instrument does not have is replaced by the
  // first function of element 1 and sent back.
  int QueryNumericItem(CEquipment& eq, int id, int index, bool keepHarmonic);
  int SetNumericItem(CEquipment& eq, int id, int index);
  // Index 1 to 64, or 0 for all.
  int QueryListItem(CEquipment& eq, int id, int index);
  int SetListItem(CEquipment& eq, int id, int index);

  // Load reports a failure once (1); Save sends every setting but the
  // numeric items whatever the mask, and a failure is logged only.
  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id, int mask);
  // The setup-block image (neither fails: 0). The numeric items are read
  // from the block's item areas but never written there.
  int SaveSetup(CEquipment& eq, int id, std::span<std::uint8_t> block);
  int LoadSetup(CEquipment& eq, int id, std::span<const std::uint8_t> block);
  void EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
    records::numeric::EquipmentToFile(*this, file, section, map);
  }
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
    records::numeric::FileToEquipment(eq, *this, file, section);
  }
};

}  // namespace qx7300
