#pragma once

#include <QString>

#include <array>

#include "models/qx9600/CInputElement.h"

class CEquipment;
class CIniFileMap;

namespace qx9600 {

// The QX9600's input group: the seven element records and what concerns
// the elements together (crest factor, wiring, range linkage, the NULL
// function, peak over, the motor inputs' configuration, the filter types).
// A wiring, range-linkage or filter-mode change re-reads the element
// settings that follow it.
class CInput {
 public:
  static constexpr const char* kClassName = "CEqQX9600::CInput";
  static constexpr int kElements = CInputElement::kMaxElement;
  // Wiring codes of WiringElement.
  enum WiringCode { kP1W2 = 0, kP1W3 = 1, kP3W3 = 2, kP3W4 = 3, kV3A3 = 4 };
  // MtrConfig rows: 0 "SING,PULS", 1 "SING,ANAL", 2 "DOUB", 3 "AUX".
  static constexpr int kMtrAux = 3;

  CInput();

  std::array<CInputElement, kElements> Element;
  int CrestFactor = 3;
  bool ExpandMode = false;  // the instrument reports crest factor 6 as "A6"
  int Independent = 0;      // kept for the settings file only
  int Null = 0;
  std::array<int, kElements> WiringElement{};
  int Wiring = 0;  // position in the model's wiring table
  int NullTargetMode = 0;  // 0 "ALL", 1 "SEL"
  int NullTargetSpeed = 0;  // target states: 0 "ON", 1 "HOLD", 2 "OFF"
  int NullTargetTorque = 0;
  std::array<int, 8> NullTargetAux{};
  std::array<int, kElements> NullTargetVoltage{};
  std::array<int, kElements> NullTargetCurrent{};
  std::array<int, 8> NullConditionAux{};
  std::array<int, kElements> NullConditionVoltage{};
  std::array<int, kElements> NullConditionCurrent{};
  int PeakOver = 0;
  std::array<int, 4> NullTargetSpeedMotor{};
  std::array<int, 4> NullTargetTorqueMotor{};
  std::array<int, 4> NullConditionSpeed{};
  std::array<int, 4> NullConditionTorque{};
  std::array<int, 2> MtrConfig{};
  int LineFilterAdvance = 0;
  int LineFilterType = 0;  // 0 "BUTT", 1 "BESS"
  int FreqFilterAdvance = 0;
  int RangeLinkage = 1;
  int PreviousRangeLinkage = 1;  // the driver's value before its last change
  // Set while connected to a QX9600 in its own command mode: the crest
  // factor's "A6" form is offered.
  bool KindIsQX9600 = false;

  // What other groups answer after a change of this group: the harmonics
  // group's configuration of an element (after a wiring change), the delta
  // computation mode (after a wiring change) and the motor settings that
  // follow a motor pair's configuration. Each may be left unset.
  struct Couplings {
    void (*harmonicsConfig)(CEquipment& eq, int id, int element) = nullptr;
    void (*deltaSigmaMode)(CEquipment& eq, int id) = nullptr;
    void (*motorConfig)(CEquipment& eq, int id, int pair) = nullptr;
  };
  Couplings couplings;

  // ---- Load and save ------------------------------------------------------
  int Load(CEquipment& eq, int id);
  // `part`: 1 crest factor, 2 range linkage and wiring, 4 motor inputs,
  // 5 filter modes; 0 all of them.
  int Save(CEquipment& eq, int id, int part, int mask);
  // Section "EQINPUT" + n: every element's keys (all seven), then the
  // group's. The reader takes the group's keys only.
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);

  // ---- Crest factor, range linkage, wiring --------------------------------
  int QueryCrestFactor(CEquipment& eq, int id);
  int SetCrestFactor(CEquipment& eq, int id);
  int QueryRangeLinkage(CEquipment& eq, int id);
  int SetRangeLinkage(CEquipment& eq, int id);
  // 1 when a unit of the reply is no wiring token.
  int QueryWiring(CEquipment& eq, int id);
  int SetWiring(CEquipment& eq, int id);

  // ---- NULL, peak over, motor inputs, filter modes -----------------------
  // `throwOnFailure` false: a failed query answers the exchange's result.
  int QueryNull(CEquipment& eq, int id, bool throwOnFailure);
  int SetNull(CEquipment& eq, int id);
  int QueryNullTargetMode(CEquipment& eq, int id);
  int SetNullTargetMode(CEquipment& eq, int id);
  int QueryNullTargetSpeed(CEquipment& eq, int id);   // the single target
  int QueryNullTargetTorque(CEquipment& eq, int id);  // the single target
  int QueryNullTargetSpeed(CEquipment& eq, int id, int motor);
  int QueryNullTargetTorque(CEquipment& eq, int id, int motor);
  int QueryNullTargetAux(CEquipment& eq, int id, int channel);
  int SetNullTargetAux(CEquipment& eq, int id, int channel);
  int QueryNullTargetVoltage(CEquipment& eq, int id, int element);
  // Element 0 sends element 1's state to every element ("UALL").
  int SetNullTargetVoltage(CEquipment& eq, int id, int element);
  int QueryNullTargetCurrent(CEquipment& eq, int id, int element);
  int SetNullTargetCurrent(CEquipment& eq, int id, int element);
  int QueryNullConditionSpeed(CEquipment& eq, int id, int motor);
  int QueryNullConditionTorque(CEquipment& eq, int id, int motor);
  int QueryNullConditionAux(CEquipment& eq, int id, int channel);
  int QueryNullConditionVoltage(CEquipment& eq, int id, int element);
  int QueryNullConditionCurrent(CEquipment& eq, int id, int element);
  int QueryPeakOver(CEquipment& eq, int id);
  int QueryMtrConfig(CEquipment& eq, int id, int pair);
  int SetMtrConfig(CEquipment& eq, int id, int pair);
  int QueryLineFilterAdvanced(CEquipment& eq, int id);
  int SetLineFilterAdvanced(CEquipment& eq, int id);
  int QueryLineFilterType(CEquipment& eq, int id);
  int SetLineFilterType(CEquipment& eq, int id);
  int QueryFreqFilterAdvanced(CEquipment& eq, int id);
  int SetFreqFilterAdvanced(CEquipment& eq, int id);

  // The wiring code tokens and the NULL target-state tokens.
  static const char* WiringToken(int code);

 private:
  // Every element's settings that follow a wiring change or a range
  // linkage switched on.
  void RereadElements(CEquipment& eq, int id);
};

}  // namespace qx9600
