#pragma once

#include <QString>
#include <array>
#include <vector>

#include "models/common/ItemCodec.h"

class CEquipment;

namespace qx7300 {

// Computation settings: delta and efficiency computation, frequency items,
// power formulas, sampling, averaging, synchronized measurement, the eight
// user-defined events and the twenty user-defined functions.
class CMeasureCalc {
 public:
  // One entry of the efficiency choice lists: the token the instrument takes,
  // the text shown, and flags (0x2000000: needs the motor option).
  struct EfficiencyItem {
    QString Token;
    QString Text;
    int Flags = 0;
  };

  struct Event {
    std::array<int, 7> ConditionEvent{};   // operands: event number - 1
    std::array<int, 6> ConditionLogic{};   // 0 "AND", 1 "OR", 2 none
    int ConditionInverse = 0;
    models::ItemCode ConditionItem{0, 0, 0};
    std::array<double, 2> ConditionLimit{};
    std::array<int, 2> ConditionOperand{};  // index into the comparison list
    QString ConditionString;
    int ConditionType = 0;                  // 0 range test, 1 condition
    QString Flabel;
    QString Name;
    int State = 0;
    QString Tlabel;
  };

  struct Function {
    QString FunctionExpression;
    QString FunctionName;
    int FunctionState = 0;
    QString FunctionUnit;
  };

  int AveCount = 0;
  int AveState = 0;
  int AveType = 0;                           // 0 "EXP", 1 "LIN"
  int CompEfficiency = 0;
  int DeltaMode = 0;                         // 0 "RMS" .. 4 "AC"
  std::array<int, 3> DeltaModeSigma{};       // sum groups A, B, C
  std::array<std::array<int, 2>, 4> EfficiencyEta{};    // numerator, denominator: index into EfficiencyItemList
  std::array<std::array<int, 4>, 2> EfficiencyUdef{};   // index into UdefItemList
  std::array<Event, 8> Events{};
  std::array<int, 3> Frequency{};
  std::array<Function, 20> Functions{};
  int MaxHold = 0;
  int SFormula = 0;
  int SQFormula = 0;
  int Phase = 0;
  int PcIec = 0;
  std::array<double, 2> PcParam{};
  int Synchronize = 0;                       // 0 "MAST", 1 "SLAV"
  int Sampling = 0;                          // live
  std::vector<EfficiencyItem> EfficiencyItemList;
  std::vector<EfficiencyItem> UdefItemList;
  int SavedSampling = 0;                     // kept for the settings file and the setup block
  std::vector<int> EventFunctionCodes;       // the function codes the event panel offers, in its order

  // Reads the sampling clock (":MEAS:SAMP?") into the live value; the kept
  // value follows it, except that it stays "AUTO" while the update rate is
  // AUTO and the live value was "AUTO". A reply outside the list leaves the
  // live value 0 and the kept value as it was. Throws
  // "QuerySampling::Error". The line-filter sets call it after sending.
  int QuerySampling(CEquipment& eq, int id);
};

// The efficiency choices for an element count: "OFF", "P1" .. "Pn", the sum
// groups the count allows, "PM" (only with the motor option), "UDEF1",
// "UDEF2". The user-defined power items: "NONE" first and without the two
// user-defined entries. An element count outside 1 to 6 gives an empty list.
std::vector<CMeasureCalc::EfficiencyItem> BuildEfficiencyItemList(int elementCount, bool motor);
std::vector<CMeasureCalc::EfficiencyItem> BuildUdefItemList(int elementCount, bool motor);

}  // namespace qx7300
