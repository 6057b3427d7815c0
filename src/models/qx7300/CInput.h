#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

#include "models/qx7300/CInputElement.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// Input settings: the six element entries first, then the crest factor,
// wiring, independent setting, NULL function and peak-over information.
// Load, the setup-block copies and the settings file drive the element
// entries as well. N below is the instrument's element count.
class CInput {
 public:
  static constexpr const char* kClassName = "CEqQX7300::CInput";

  CInput() {
    for (int e = 0; e < 6; ++e) Elements[e].Element = e + 1;
  }

  std::array<CInputElement, 6> Elements{};
  int CrestFactor = 3;
  unsigned char ExpandMode = 0;     // 1 when the crest factor is the expanded 6 ("A6")
  unsigned char KindQX7300ER = 0;   // 1 on a QX7300E or QX7300R
  int Independent = 0;
  int Null = 0;                     // 0 "OFF", 1 "ON"
  std::array<int, 6> WiringElement{};  // wiring kind code of each element's unit
  int Wiring = 0;                   // position of the present text in the wiring table
  int NullTargetMode = 0;           // 0 "ALL", 1 "SEL"
  int NullTargetSpeed = 0;          // 0 "ON", 1 "HOLD", 2 "OFF"
  int NullTargetTorque = 0;
  std::array<int, 2> NullTargetAux{};
  std::array<int, 6> NullTargetVoltage{};
  std::array<int, 6> NullTargetCurrent{};
  int NullConditionSpeed = 0;
  int NullConditionTorque = 0;
  std::array<int, 2> NullConditionAux{};
  std::array<int, 6> NullConditionVoltage{};
  std::array<int, 6> NullConditionCurrent{};
  int PeakOver = 0;
  int PreviousIndependent = 0;

  // ---- Group operations -------------------------------------------------
  int Load(CEquipment& eq, int id);
  // Mask bits: 0x2 crest factor, 0x400 independent setting, any of 0x36c wiring.
  int Save(CEquipment& eq, int id, int mask);
  // The setup-block image with the element entries; SaveSetup catches and
  // logs without posting (1), LoadSetup asks the instrument for what the
  // block does not hold (its failures propagate).
  int SaveSetup(CEquipment& eq, int id, std::span<std::uint8_t> block);
  int LoadSetup(CEquipment& eq, int id, std::span<const std::uint8_t> block);
  // Section "EQINPUT" + n: the six element entries' keys, then the group's.
  // FileToEquipment reads the group's keys only.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);

  // ---- Query and set operations -------------------------------------------
  int QueryCrestFactor(CEquipment& eq, int id);
  // True when the crest factor and its expanded mode are ones the
  // instrument takes (3, 6, or 6 expanded).
  bool CrestFactorTaken() const;
  // A crest factor the instrument refuses (from a file) is skipped with its
  // warning for `method` and the record takes the instrument's own, so that
  // the ranges sent after it are checked against what they will meet.
  void KeepRefusedCrestFactor(const char* method, int instrumentCrest, int instrumentExpand);
  // Sends "A6" for the expanded 6; then re-reads every element's ranges.
  int SetCrestFactor(CEquipment& eq, int id);
  int QueryIndependent(CEquipment& eq, int id);  // N > 1 only
  // Turning the independent setting off re-reads every element.
  int SetIndependent(CEquipment& eq, int id);
  // The status of the query; a failure throws only when `throwOnError`.
  int QueryNull(CEquipment& eq, int id, bool throwOnError);
  int SetNull(CEquipment& eq, int id);
  // 1 when a unit token is none of the five wiring kinds; nothing is sent
  // on a one-element instrument (the wiring words become 0).
  int QueryWiring(CEquipment& eq, int id);
  // Sends the wiring table's text at Wiring, then re-reads the wiring, the
  // sum-group delta modes and every element.
  int SetWiring(CEquipment& eq, int id);
  int QueryNullTargetMode(CEquipment& eq, int id);
  int SetNullTargetMode(CEquipment& eq, int id);
  int QueryNullTargetSpeed(CEquipment& eq, int id);   // MTR
  int QueryNullTargetTorque(CEquipment& eq, int id);  // MTR
  int QueryNullTargetAux(CEquipment& eq, int id, int index);  // AUX, 1 or 2
  int SetNullTargetAux(CEquipment& eq, int id, int index);
  int QueryNullTargetVoltage(CEquipment& eq, int id, int element);  // 1 to N
  // Element 0: every element's target from element 1's ("UALL"), no read-back.
  int SetNullTargetVoltage(CEquipment& eq, int id, int element);
  int QueryNullTargetCurrent(CEquipment& eq, int id, int element);
  int SetNullTargetCurrent(CEquipment& eq, int id, int element);
  int QueryNullConditionSpeed(CEquipment& eq, int id);   // MTR
  int QueryNullConditionTorque(CEquipment& eq, int id);  // MTR
  int QueryNullConditionAux(CEquipment& eq, int id, int index);  // AUX, 1 or 2
  int QueryNullConditionVoltage(CEquipment& eq, int id, int element);
  int QueryNullConditionCurrent(CEquipment& eq, int id, int element);
  int QueryPeakOver(CEquipment& eq, int id);
};

}  // namespace qx7300
