#pragma once

#include <array>

#include "models/qx7300/CInputElement.h"

namespace qx7300 {

// Input settings: the six element entries first, then the crest factor,
// wiring, independent setting, NULL function and peak-over information.
class CInput {
 public:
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
};

}  // namespace qx7300
