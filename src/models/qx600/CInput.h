#pragma once

#include <QString>

#include <array>

#include "models/qx600/CInputElement.h"

class CEquipment;
class CIniFileMap;

namespace qx600 {

// What the input settings share: crest factor, independent elements, NULL,
// the wiring, and the three element records.
class CInput {
 public:
  static constexpr const char* kClassName = "CEqQX600::CInput";

  std::array<CInputElement, 3> Elements{CInputElement(1), CInputElement(2), CInputElement(3)};
  int CrestFactor = 3;
  int Independent = 0;
  int PreviousIndependent = 0;  // before the wiring panel last changed it
  int Null = 0;
  std::array<int, 3> ElementWiring{};  // each element's unit, a wiring token row
  int Wiring = 0;                      // position in the model's wiring table

  int QueryMiscCrestFactor(CEquipment& eq, int id);
  int SetMiscCrestFactor(CEquipment& eq, int id);
  int QueryMiscIndependent(CEquipment& eq, int id);
  int SetMiscIndependent(CEquipment& eq, int id);
  // `throwOnError` false: a failed query leaves 0 and answers 1.
  int QueryNull(CEquipment& eq, int id, bool throwOnError);
  int SetNull(CEquipment& eq, int id);
  // 1 when the reply holds a unit it does not know (the rest is kept).
  int QueryWiring(CEquipment& eq, int id);
  int SetWiring(CEquipment& eq, int id);

  int Load(CEquipment& eq, int id);
  // 0x2 crest factor, 0x400 independent, 0x4 or 0x8 wiring, 0x1000 NULL.
  int Save(CEquipment& eq, int id, int mask);
  // Every element's keys, whatever the element count, then the shared ones.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  // The shared keys only; the elements are read one by one.
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx600
