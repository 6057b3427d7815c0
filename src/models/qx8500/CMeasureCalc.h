#pragma once

#include <QString>

#include <array>
#include <mutex>
#include <vector>

#include "models/common/MeasureCalcRecords.h"

class CEquipment;
class CIniFileMap;

namespace qx8500 {

// One choice of the efficiency formulas and of the user-defined efficiency
// terms: the token the instrument takes, the text a panel shows, the flags
// (kNeedsMotor: offered only with the motor option).
struct EfficiencyItem {
  const char* Token;
  const char* Text;
  int Flags;
};
using EfficiencyItems = std::vector<EfficiencyItem>;
constexpr int kNeedsMotor = 0x2000000;

// The choices of an element count (1 to 4) with or without the motor
// option. Numerators: "OFF", the elements' and sum groups' powers, "PM",
// "UDEF1", "UDEF2"; denominators: the same with "1" in place of "OFF";
// user-defined terms: "NONE" and the powers. Another count: empty.
EfficiencyItems BuildEtaNumeratorList(int elementCount, bool motor);
EfficiencyItems BuildEtaDenominatorList(int elementCount, bool motor);
EfficiencyItems BuildUdefItemList(int elementCount, bool motor);

// The QX8500's computation settings (":MEAS:"): averaging, efficiency and
// wiring compensation, delta computation, efficiency formulas, frequency
// items, the 20 user-defined functions, max hold, the corrected-power
// formula, phase display, sampling clock, S/Q formula and synchronized
// measurement. Averaging state, max hold, the power-coefficient parameters
// and the user-defined functions are the operations the other models share.
class CMeasureCalc : public records::AveragingRecord,
                     public records::MaxHoldRecord,
                     public records::PcParamRecord,
                     public records::FunctionsRecord {
 public:
  static constexpr const char* kClassName = "CEqQX8500::CMeasureCalc";

  struct Eta {
    int Numerator = 0;    // position in EtaNumeratorList
    int Denominator = 0;  // position in EtaDenominatorList
    bool operator==(const Eta&) const = default;
  };

  // AveCount is the position in the averaging type's count row (EXP 2 .. 64,
  // LIN 8 .. 256); AveType 0 "EXP", 1 "LIN".
  int CompEfficiency = 0;
  std::array<int, 5> CompWiring{};      // [1..4] elements: 0 "OFF", 1 "U_I", 2 "I_U"; [0] file only
  std::array<int, 2> DeltaModeSigma{};  // sum groups A, B: 0 OFF, 1 DIFF, 2 P3W3_V3A3, 3 ST_DT, 4 DT_ST
  std::array<Eta, 4> EfficiencyEta{};
  std::array<std::array<int, 4>, 2> EfficiencyUdef{};  // positions in UdefItemList
  std::array<int, 2> Frequency{};                      // positions in the element count's U1, I1, ... row
  int PcIec = 0;                                       // 0 "1976", 1 "1993"
  int Phase = 0;                                       // 0 "180", 1 "360"
  int SQFormula = 0;                                   // 0 "TYPE1", 1 "TYPE2", 2 "TYPE3" (with harmonics)
  int Synchronize = 0;                                 // 0 "MAST", 1 "SLAV"
  int Sampling = 0;                                    // 0 "AUTO", 1 "CLKA", 2 "CLKB", 3 "CLKC"

  // The efficiency choice lists (the stored positions point into them): a
  // four-element instrument without the motor option until a query rebuilds
  // them for the instrument. Rebuilt aside and swapped in under the lock;
  // readers get copies.
  CMeasureCalc();
  EfficiencyItems EtaNumeratorList() const;
  EfficiencyItems EtaDenominatorList() const;
  EfficiencyItems UdefItemList() const;
  void RebuildEtaLists(const CEquipment& eq);
  void RebuildUdefList(const CEquipment& eq);

  int Load(CEquipment& eq, int id);
  // `part`: 0 everything (mask ignored), 1 wiring compensation, 2 delta,
  // 3 efficiency, 4 frequency items, 5 user-defined functions, 6 measure,
  // 7 averaging, any other the synchronization role only. `index`: the
  // element, formula, definition or function number (0 all).
  int Save(CEquipment& eq, int id, int part, int index, int mask);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);

  // Averaging: the state without `raise` throws nothing (the exchange's
  // result is answered). The type's set reads the count back too.
  int QueryAverageState(CEquipment& eq, int id, bool raise);
  int SetAverageState(CEquipment& eq, int id);
  int QueryAverageType(CEquipment& eq, int id);
  int SetAverageType(CEquipment& eq, int id);
  int QueryAverageCount(CEquipment& eq, int id);
  int SetAverageCount(CEquipment& eq, int id);
  int QueryCompensationEfficiency(CEquipment& eq, int id);
  int SetCompensationEfficiency(CEquipment& eq, int id);
  // Element 1 to the element count, 0 all.
  int QueryCompensationWiring(CEquipment& eq, int id, int element);
  int SetCompensationWiring(CEquipment& eq, int id, int element);
  // Unit 0 "SIGMA" (from 2 elements), 1 "SIGMB" (4 elements), -1 both;
  // nothing without the delta option or the wiring panel.
  int QueryDeltaSigmaMode(CEquipment& eq, int id, int unit);
  int SetDeltaSigmaMode(CEquipment& eq, int id, int unit);
  // Formula 1 to 4 / definition 1 or 2, 0 all. A query rebuilds the list
  // first; a set refuses a position outside it.
  int QueryEfficiencyEta(CEquipment& eq, int id, int number);
  int SetEfficiencyEta(CEquipment& eq, int id, int number);
  int QueryEfficiencyUdef(CEquipment& eq, int id, int number);
  int SetEfficiencyUdef(CEquipment& eq, int id, int number);
  // Items 1 and 2 (the query also 0); nothing on an instrument with the
  // add-on frequency option.
  int QueryFrequencyItem(CEquipment& eq, int id, int number);
  int SetFrequencyItem(CEquipment& eq, int id, int number);
  // Functions 1 to 20, 0 all; texts travel quoted, a control character is
  // refused before sending.
  int QueryFunctionExpression(CEquipment& eq, int id, int n);
  int SetFunctionExpression(CEquipment& eq, int id, int n);
  int QueryFunctionState(CEquipment& eq, int id, int n);
  int SetFunctionState(CEquipment& eq, int id, int n);
  int QueryFunctionUnit(CEquipment& eq, int id, int n);
  int SetFunctionUnit(CEquipment& eq, int id, int n);
  int QueryMaxHold(CEquipment& eq, int id);
  int SetMaxHold(CEquipment& eq, int id);
  int QueryPcIec(CEquipment& eq, int id);
  int SetPcIec(CEquipment& eq, int id);
  int QueryPcParameter(CEquipment& eq, int id, int p);  // 1, 2, 0 both
  int SetPcParameter(CEquipment& eq, int id, int p);    // 1 or 2
  int QueryPhase(CEquipment& eq, int id);
  int SetPhase(CEquipment& eq, int id);
  int QuerySampling(CEquipment& eq, int id);
  int SetSampling(CEquipment& eq, int id);
  int QuerySQFormula(CEquipment& eq, int id);
  int SetSQFormula(CEquipment& eq, int id);
  int QuerySynchronize(CEquipment& eq, int id);
  int SetSynchronize(CEquipment& eq, int id);

 private:
  mutable std::mutex listMutex_;
  EfficiencyItems etaNumerators_;
  EfficiencyItems etaDenominators_;
  EfficiencyItems udefItems_;
};

}  // namespace qx8500
