#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

#include "models/common/ItemCodec.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The numeric output settings that every model with numeric output shares:
// data format, item count, the high-speed items and count, and the numeric
// list's count and highest order. Items are stored as the item codec gives
// them; no item is -1, -1, -1. Other models' drivers embed this record and
// use the settings-file mapping and the count and order sets.
struct NumericRecord {
  using Item = models::ItemCode;

  static constexpr int kNormalItems = 1000;
  static constexpr int kHspeedItems = 30;
  static constexpr int kListItems = 64;

  NumericRecord() { HspeedItems.fill(Item{}); }

  int Format = 0;                   // 0 "ASC", 1 "FLO"
  int NormalNumber = kNormalItems;  // 0 = all
  std::array<Item, kHspeedItems> HspeedItems{};
  int HspeedNumber = kHspeedItems;
  int ListNumber = kListItems;  // 0 = all
  int ListOrder = 100;          // highest harmonic order output in the list
};

// Operations on the shared record. High-speed settings need the high-speed
// option and list settings the harmonics option: without it they send
// nothing and answer 0. Query and set operations throw their error texts.
namespace numeric {
int QueryFormat(CEquipment& eq, int id, NumericRecord& r);
int SetFormat(CEquipment& eq, int id, NumericRecord& r);
// The instrument's count is not kept: the item limit is sent instead, so
// the instrument always outputs every item the program may ask for.
int QueryNumericNumber(CEquipment& eq, int id, NumericRecord& r);
int SetNumericNumber(CEquipment& eq, int id, NumericRecord& r);  // no read-back
int QueryHspeedNumber(CEquipment& eq, int id, NumericRecord& r);
int SetHspeedNumber(CEquipment& eq, int id, NumericRecord& r);  // 0 to 30
// Index 1 to 30, or 0 for all. A motor or AUX item the instrument lacks the
// option for is not sent.
int QueryHspeedItem(CEquipment& eq, int id, NumericRecord& r, int index);
int SetHspeedItem(CEquipment& eq, int id, NumericRecord& r, int index);
int QueryListNumber(CEquipment& eq, int id, NumericRecord& r);
int SetListNumber(CEquipment& eq, int id, NumericRecord& r);
int QueryListOrder(CEquipment& eq, int id, NumericRecord& r);
int SetListOrder(CEquipment& eq, int id, NumericRecord& r);
// Section "EQNUMERIC" + n of a settings file. The reader takes the item
// limit as the count's default and as the count of a version 1.00 file on
// an instrument with the extended item numbering.
void EquipmentToFile(NumericRecord& r, const QString& file, const QString& section, CIniFileMap* map);
void FileToEquipment(CEquipment& eq, NumericRecord& r, const QString& file, const QString& section);
}  // namespace numeric

// The QX7300's numeric output group: the shared settings, the numeric
// items (up to the item limit, 255 or 1000) and the numeric-list items.
class CNumeric : public NumericRecord {
 public:
  static constexpr const char* kClassName = "CEqQX7300::CNumeric";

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
    numeric::EquipmentToFile(*this, file, section, map);
  }
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
    numeric::FileToEquipment(eq, *this, file, section);
  }
};

}  // namespace qx7300
