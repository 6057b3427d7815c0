#pragma once

#include <QString>

#include <array>

#include "models/common/NumericRecord.h"

class CEquipment;
class CIniFileMap;

namespace qx410 {

// A numeric item: function row (-1 none), element (3 the sigma, -1 none),
// harmonic order (-1 none).
struct Item {
  int function = -1;
  int element = -1;
  int order = -1;
  bool operator==(const Item&) const = default;
};

// The numeric item tables: 255 normal items with the snapshot of the
// instrument's own items, and 64 harmonic list items.
class CNumeric {
 public:
  static constexpr const char* kClassName = "CEqQX410::CNumeric";
  static constexpr int kNormalItems = 255;
  static constexpr int kListItems = 64;
  static constexpr int kNormalKind = 32;
  static constexpr int kListKind = 64;

  int NormalCount = kNormalItems;
  records::LoadGivenCount LoadGiven;  // the count the last Load sent, until InitializeSetting
  int ListCount = kListItems;
  std::array<Item, kNormalItems> NormalItems{};
  std::array<Item, kNormalItems> Snapshot{};
  std::array<Item, kListItems> ListItems{};
  // The snapshot holds every normal item of one complete read; until then
  // there is nothing to give back to the instrument.
  bool SnapshotComplete = false;

  int Load(CEquipment& eq, int id);
  int Save(CEquipment& eq, int id);
  void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const;
  void FileToEquipment(const QString& file, const QString& section);

  void QueryNormalNumber(CEquipment& eq, int id);
  void SetNormalNumber(CEquipment& eq, int id);
  // InitializeSetting's count: sent unless the Load just run gave it.
  void GiveNormalNumber(CEquipment& eq, int id);
  void QueryListNumber(CEquipment& eq, int id);
  void SetListNumber(CEquipment& eq, int id);
  void QueryNormItem(CEquipment& eq, int id, int n);
  void SetNormItem(CEquipment& eq, int id, int n, int kind);
  void QueryListItem(CEquipment& eq, int id, int n);
  void SetListItem(CEquipment& eq, int id, int n);
  void RestoreNormItems(CEquipment& eq, int id);

  // Counts from files, replies and records stay within the tables.
  static int ClampNormal(int count);
  static int ClampList(int count);

 private:
  // One normal item read; `resent` marks the items already sent again in
  // this call, so an instrument that keeps reporting a missing element is
  // answered once per item and call.
  void ReadNormItem(CEquipment& eq, int id, int n, bool allowResend);
};

}  // namespace qx410
