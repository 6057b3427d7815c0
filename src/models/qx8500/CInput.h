#pragma once

#include <QString>

#include <array>

#include "models/qx8500/CInputElement.h"

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// The instrument-wide input settings: crest factor, independent element
// setting, NULL and wiring, with the four element records.
class CInput {
 public:
  static constexpr const char* kClassName = "CEqQX8500::CInput";

  CInput();

  std::array<CInputElement, 4> Elements;
  int CrestFactor = 3;
  int Independent = 0;
  int Null = 0;
  std::array<int, 4> WiringElement{};  // wiring kind of the unit each element belongs to
  int Wiring = 0;                      // position in the model's wiring table
  int PreviousIndependent = 0;         // written by the wiring panel

  int QueryMiscCrestFactor(CEquipment& eq, int id);
  int SetMiscCrestFactor(CEquipment& eq, int id);
  int QueryMiscIndependent(CEquipment& eq, int id);
  int SetMiscIndependent(CEquipment& eq, int id);
  // With `raise` clear a failed query throws nothing and answers non-zero.
  int QueryNull(CEquipment& eq, int id, bool raise);
  int SetNull(CEquipment& eq, int id);
  // 1 when a wiring token is none of the five (no exception).
  int QueryWiring(CEquipment& eq, int id);
  int SetWiring(CEquipment& eq, int id);

  int Load(CEquipment& eq, int id);
  // 0x2 crest factor, 0x400 independent, 0x4/0x8/0x20/0x40 wiring, 0x1000 NULL.
  int Save(CEquipment& eq, int id, int mask);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  // Not the element keys: each element record reads its own.
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx8500
