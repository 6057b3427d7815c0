#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "models/common/ItemCodec.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The parts of the computation settings that other models' computation
// groups share: each is a small record their groups embed, with free
// operations over it (below). The QX7300 group derives from all of them.

// Averaging: count (attenuation constant for exponential averaging, number
// of values for linear averaging), state, type (0 "EXP", 1 "LIN").
struct AveragingRecord {
  int AveCount = 0;
  int AveState = 0;
  int AveType = 0;
};

struct MaxHoldRecord {
  int MaxHold = 0;
};

// The corrected-power formula's parameters P1 and P2.
struct PcParamRecord {
  std::array<double, 2> PcParam{};
};

// One user-defined event: a range test of a measured item against up to two
// limits, or a logical combination of other events.
struct MeasureEvent {
  std::array<int, 7> ConditionEvent{};  // operands: event number - 1
  std::array<int, 6> ConditionLogic{};  // 0 "AND", 1 "OR", 2 none
  int ConditionInverse = 0;
  models::ItemCode ConditionItem{0, 0, 0};  // as the item codec gives it (function -1: none)
  std::array<double, 2> ConditionLimit{};
  std::array<int, 2> ConditionOperand{};  // index into the comparison list
  QString ConditionString;
  int ConditionType = 0;  // 0 range test, 1 condition
  QString Flabel;
  QString Name;
  int State = 0;
  QString Tlabel;
};

struct EventsRecord {
  static constexpr int kEventCount = 8;
  std::array<MeasureEvent, kEventCount> Events{};
};

struct UserFunction {
  QString FunctionExpression;
  QString FunctionName;
  int FunctionState = 0;
  QString FunctionUnit;
};

struct FunctionsRecord {
  static constexpr int kFunctionCount = 20;
  std::array<UserFunction, kFunctionCount> Functions{};
};

// Every computation setting a settings file carries (the other models'
// computation groups carry the same).
struct MeasureCalcRecord : AveragingRecord, MaxHoldRecord, PcParamRecord, EventsRecord, FunctionsRecord {
  int CompEfficiency = 0;
  int DeltaMode = 0;                                   // 0 "RMS" .. 4 "AC"
  std::array<int, 3> DeltaModeSigma{};                 // sum groups A, B, C
  std::array<std::array<int, 2>, 4> EfficiencyEta{};   // numerator, denominator: index into EfficiencyItemList
  std::array<std::array<int, 4>, 2> EfficiencyUdef{};  // index into UdefItemList
  std::array<int, 3> Frequency{};
  int SFormula = 0;
  int SQFormula = 0;
  int Phase = 0;
  int PcIec = 0;
  int Synchronize = 0;    // 0 "MAST", 1 "SLAV"
  int SavedSampling = 0;  // kept for the settings file and the setup block
};

// The shared operations. Query and set operations throw their error texts;
// an event number is 1 to 8 and a function number 1 to 20, or 0 for all
// (one command each, in ascending order; a set then reads all back).
namespace measurecalc {
// The count read is forced into the type's range (EXP 2 to 64, else 2; LIN
// 8 to 64, else 8); the set refuses a count outside it.
int QueryAverageCount(CEquipment& eq, int id, AveragingRecord& r);
int SetAverageCount(CEquipment& eq, int id, AveragingRecord& r);
// Without `throwOnFailure` a failed query is not thrown: the state takes
// whatever reply came (0 for none) and the exchange's result is answered.
int QueryAverageState(CEquipment& eq, int id, AveragingRecord& r, bool throwOnFailure);
int SetAverageState(CEquipment& eq, int id, AveragingRecord& r);
int QueryMaxHold(CEquipment& eq, int id, MaxHoldRecord& r);
int SetMaxHold(CEquipment& eq, int id, MaxHoldRecord& r);
int QueryPcParameter(CEquipment& eq, int id, PcParamRecord& r, int number);  // 0 to 2
int SetPcParameter(CEquipment& eq, int id, PcParamRecord& r, int number);    // 1 or 2

int QueryEventState(CEquipment& eq, int id, EventsRecord& r, int event);
int SetEventState(CEquipment& eq, int id, EventsRecord& r, int event);
int QueryEventName(CEquipment& eq, int id, EventsRecord& r, int event);
int SetEventName(CEquipment& eq, int id, EventsRecord& r, int event);
int QueryEventTlabel(CEquipment& eq, int id, EventsRecord& r, int event);
int SetEventTlabel(CEquipment& eq, int id, EventsRecord& r, int event);
int QueryEventFlabel(CEquipment& eq, int id, EventsRecord& r, int event);
int SetEventFlabel(CEquipment& eq, int id, EventsRecord& r, int event);
// The set reads back every expression setting: type, condition, inverse,
// item, limits, string.
int QueryEventExpressionType(CEquipment& eq, int id, EventsRecord& r, int event);
int SetEventExpressionType(CEquipment& eq, int id, EventsRecord& r, int event);
// Only events of the condition type are queried. The set refuses an
// operand outside events 1 to 8 or an operator other than AND, OR or the
// end of the expression.
int QueryEventExpressionCondition(CEquipment& eq, int id, EventsRecord& r, int event);
int SetEventExpressionCondition(CEquipment& eq, int id, EventsRecord& r, int event);
int QueryEventExpressionInverse(CEquipment& eq, int id, EventsRecord& r, int event);
int SetEventExpressionInverse(CEquipment& eq, int id, EventsRecord& r, int event);
int QueryEventExpressionItem(CEquipment& eq, int id, EventsRecord& r, int event);
int SetEventExpressionItem(CEquipment& eq, int id, EventsRecord& r, int event);
int QueryEventExpressionLimit(CEquipment& eq, int id, EventsRecord& r, int event);
int SetEventExpressionLimit(CEquipment& eq, int id, EventsRecord& r, int event);
int QueryEventExpressionString(CEquipment& eq, int id, EventsRecord& r, int event);

int QueryFunctionExpression(CEquipment& eq, int id, FunctionsRecord& r, int function);
int SetFunctionExpression(CEquipment& eq, int id, FunctionsRecord& r, int function);
int QueryFunctionName(CEquipment& eq, int id, FunctionsRecord& r, int function);
int SetFunctionName(CEquipment& eq, int id, FunctionsRecord& r, int function);
int QueryFunctionState(CEquipment& eq, int id, FunctionsRecord& r, int function);
int SetFunctionState(CEquipment& eq, int id, FunctionsRecord& r, int function);
int QueryFunctionUnit(CEquipment& eq, int id, FunctionsRecord& r, int function);
int SetFunctionUnit(CEquipment& eq, int id, FunctionsRecord& r, int function);

// The settings-file section ("EQMEASURE" n): names, labels and units with
// their double quotes doubled, read back undoubled; the sampling key is
// the kept value.
void EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map, MeasureCalcRecord& r);
void FileToEquipment(const QString& file, const QString& section, MeasureCalcRecord& r);
}  // namespace measurecalc

// Computation settings: delta and efficiency computation, frequency items,
// power formulas, sampling, averaging, synchronized measurement, the eight
// user-defined events and the twenty user-defined functions.
class CMeasureCalc : public MeasureCalcRecord {
 public:
  static constexpr const char* kClassName = "CEqQX7300::CMeasureCalc";

  using Event = MeasureEvent;
  using Function = UserFunction;

  // One entry of the efficiency choice lists: the token the instrument takes,
  // the text shown, and flags (0x2000000: needs the motor option).
  struct EfficiencyItem {
    QString Token;
    QString Text;
    int Flags = 0;
  };

  int Sampling = 0;  // live
  std::vector<EfficiencyItem> EfficiencyItemList;
  std::vector<EfficiencyItem> UdefItemList;
  std::vector<int> EventFunctionCodes;  // the function codes the event panel offers, in its order

  // ---- Group operations ------------------------------------------------
  int Load(CEquipment& eq, int id);
  // `part` chooses the settings the mask bits address (0 all, mask
  // ignored; 1 delta, 2 efficiency, 3 frequency, 4 functions, 5 measure,
  // 6 averaging, 7 events; any other the synchronization only); `index` is
  // the efficiency, function or event number (0 all).
  int Save(CEquipment& eq, int id, int part, int index, int mask);
  // The setup-block image. LoadSetup rebuilds the efficiency lists first
  // and sets the equipment's load flag for an efficiency code it cannot
  // map; SaveSetup writes only the group's fields (1 after a caught
  // failure).
  int LoadSetup(CEquipment& eq, int id, std::span<const std::uint8_t> block);
  int SaveSetup(CEquipment& eq, int id, std::span<std::uint8_t> block);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);

  // ---- Queries and sets of the group-wide settings ----------------------
  int QueryAverageState(CEquipment& eq, int id, bool throwOnFailure) {
    return measurecalc::QueryAverageState(eq, id, *this, throwOnFailure);
  }
  int QueryAverageType(CEquipment& eq, int id);
  int SetAverageType(CEquipment& eq, int id);  // reads the count back, not the type
  // The delta operations need the delta option and a wiring that allows
  // delta computation; otherwise they do nothing.
  int QueryDeltaMode(CEquipment& eq, int id);
  int SetDeltaMode(CEquipment& eq, int id);
  // Sends the sum groups the element count has, in order A, B, C; reads
  // them back only when all three were sent.
  int SetDeltaSigmaMode(CEquipment& eq, int id);
  // The efficiency formulas 1 to 4 and user-defined items 1 and 2 (0 all):
  // a query rebuilds the choice list first; a set refuses a position
  // outside the list.
  int QueryEfficiencyEta(CEquipment& eq, int id, int number);
  int SetEfficiencyEta(CEquipment& eq, int id, int number);
  int QueryEfficiencyUdef(CEquipment& eq, int id, int number);
  int SetEfficiencyUdef(CEquipment& eq, int id, int number);
  // Items 1 to 3 (the query also 0: all); nothing with the add-frequency
  // option.
  int QueryFrequencyItem(CEquipment& eq, int id, int number);
  int SetFrequencyItem(CEquipment& eq, int id, int number);
  int QueryPcIec(CEquipment& eq, int id);
  int SetPcIec(CEquipment& eq, int id);
  int QueryPhase(CEquipment& eq, int id);
  int SetPhase(CEquipment& eq, int id);
  int SetSampling(CEquipment& eq, int id);  // sends the live value
  int QuerySFormula(CEquipment& eq, int id);
  int SetSFormula(CEquipment& eq, int id);
  // The third formula exists only with the harmonics option.
  int QuerySQFormula(CEquipment& eq, int id);
  int SetSQFormula(CEquipment& eq, int id);
  int QuerySynchronize(CEquipment& eq, int id);
  int SetSynchronize(CEquipment& eq, int id);

  // ---- Re-reads other groups make after their own sets ----------------------
  // The sampling clock (":MEAS:SAMP?"): the live value takes the matched
  // position (0 when none matches); the kept value takes it too, except that
  // it keeps 0 ("AUTO") while the update rate is AUTO and the clock was AUTO
  // before; no match leaves the kept value. Throws "QuerySampling::Error".
  int QuerySampling(CEquipment& eq, int id);
  // The delta modes of sum groups A, B and C (":MEAS:DM:<group>?"): nothing
  // without the delta option or a wiring that allows delta computation; a
  // group the element count does not reach (2, 4, 6) is 0 without a query.
  // Throws "QueryDeltaSigmaMode::Error".
  int QueryDeltaSigmaMode(CEquipment& eq, int id);
};

// The efficiency choices for an element count: "OFF", "P1" .. "Pn", the sum
// groups the count allows, "PM" (only with the motor option), "UDEF1",
// "UDEF2". The user-defined power items: "NONE" first and without the two
// user-defined entries. An element count outside 1 to 6 gives an empty list.
std::vector<CMeasureCalc::EfficiencyItem> BuildEfficiencyItemList(int elementCount, bool motor);
std::vector<CMeasureCalc::EfficiencyItem> BuildUdefItemList(int elementCount, bool motor);

}  // namespace qx7300
