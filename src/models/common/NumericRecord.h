#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

#include "models/common/ItemCodec.h"

class CEquipment;
class CIniFileMap;

namespace groups {
struct Ctx;
}  // namespace groups

namespace records {

// The item count a Load has just given the instrument. Every Load sends
// the item limit, and the InitializeSetting that follows each Load (the
// connection, the utility's initialization) would send the same count
// again. Forgotten when the next Load starts, when any other count goes out,
// and once InitializeSetting has looked at it.
class LoadGivenCount {
 public:
  void Forget() { count_ = -1; }
  void Given(int count) { count_ = count; }
  // Whether the instrument holds `count` from the Load just run; forgotten
  // either way.
  bool Take(int count) {
    const bool held = count_ >= 0 && count_ == count;
    count_ = -1;
    return held;
  }

 private:
  int count_ = -1;
};

// The numeric output settings that every model with numeric output shares:
// data format, item count, the high-speed items and count, and the numeric
// list's count and highest order. Items are stored as the item codec gives
// them; no item is -1, -1, -1. Other models' drivers embed this record and
// use the settings-file mapping and the count and order sets.
struct NumericRecord {
  // The group's name in log lines, the same for every model that embeds it.
  static constexpr const char* kClassName = "CEqQX7300::CNumeric";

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
  LoadGivenCount LoadGiven;     // the count the last Load sent, until InitializeSetting
};

// Operations on the shared record. High-speed settings need the high-speed
// option and list settings the harmonics option: without it they send
// nothing and answer 0. Query and set operations throw their error texts.
namespace numeric {
// Item kinds of the item codec: numeric items, high-speed items, list items.
constexpr int kNormalKind = 0;
constexpr int kHspeedKind = 1;
constexpr int kListKind = 3;
// The item of a reply of the codec's list `kind` (no codec: no item).
models::ItemCode ParseItem(const groups::Ctx& c, const QString& reply, int kind, bool harmonicOnly = false);
// The item text of a set command ("NONE" for no item); an item the codec
// cannot express throws setName + "::Parameter Error" (a value error).
QString ItemText(const groups::Ctx& c, const char* setName, const models::ItemCode& item, int kind, bool withOrder);
bool IsNone(const models::ItemCode& item);
// The items the program sets up for itself from its views (trend items,
// numeric-list items): one this instrument has no text for (a view made
// with another instrument's functions) goes out as no item, rather than as
// a value that fails the connect.
models::ItemCode ProgramItem(const groups::Ctx& c, const models::ItemCode& item, int kind, bool withOrder);
int QueryFormat(CEquipment& eq, int id, NumericRecord& r);
int SetFormat(CEquipment& eq, int id, NumericRecord& r);
// The instrument's count is not kept: the item limit is sent instead, so
// the instrument always outputs every item the program may ask for.
int QueryNumericNumber(CEquipment& eq, int id, NumericRecord& r);
int SetNumericNumber(CEquipment& eq, int id, NumericRecord& r);  // no read-back
// InitializeSetting's count: sent unless the Load just run gave the
// instrument that count already.
int GiveNumericNumber(CEquipment& eq, int id, NumericRecord& r);
int QueryHspeedNumber(CEquipment& eq, int id, NumericRecord& r);
int SetHspeedNumber(CEquipment& eq, int id, NumericRecord& r);  // 0 to 30
// Index 1 to 30, or 0 for all. A motor or AUX item the instrument lacks the
// option for is not sent.
int QueryHspeedItem(CEquipment& eq, int id, NumericRecord& r, int index);
int SetHspeedItem(CEquipment& eq, int id, NumericRecord& r, int index);
int QueryListNumber(CEquipment& eq, int id, NumericRecord& r);
int SetListNumber(CEquipment& eq, int id, NumericRecord& r);
// Whether the list-order operations need the harmonics option themselves:
// the QX7300 family's do; the QX8500's have no guard of their own (its Load,
// Save and item layout call them only with the option).
enum class ListOrderGate { Harmonics, None };
int QueryListOrder(CEquipment& eq, int id, NumericRecord& r, ListOrderGate gate = ListOrderGate::Harmonics);
int SetListOrder(CEquipment& eq, int id, NumericRecord& r, ListOrderGate gate = ListOrderGate::Harmonics);
// Sends format, the high-speed items and count, the list count and order
// (a value with no place here is skipped with a warning; a failed send
// throws).
// `className` names the group in the warnings of skipped values.
void SaveRecord(CEquipment& eq, int id, NumericRecord& r, const char* className = NumericRecord::kClassName);
// Section "EQNUMERIC" + n of a settings file. The reader takes the item
// limit as the count's default and as the count of a version 1.00 file on
// an instrument with the extended item numbering.
void EquipmentToFile(NumericRecord& r, const QString& file, const QString& section, CIniFileMap* map);
void FileToEquipment(CEquipment& eq, NumericRecord& r, const QString& file, const QString& section);
}  // namespace numeric

}  // namespace records
