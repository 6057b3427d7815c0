#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "models/common/ItemCodec.h"

class CEquipment;
class CIniFileMap;

namespace records {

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

// The corrected-power formula's parameters P1 and P2 (0.0001 to 9.9999 on
// the instrument): a fresh record holds the instrument's own 0.5, a value
// it takes.
struct PcParamRecord {
  std::array<double, 2> PcParam{0.5, 0.5};
};

// One user-defined event: a range test of a measured item against up to two
// limits, or a logical combination of other events.
struct MeasureEvent {
  std::array<int, 7> ConditionEvent{};  // operands: event number - 1
  // 0 "AND", 1 "OR", 2 none. A fresh record holds the instrument's own
  // expression, event 1 alone: an event of the range type has its
  // combination never read, and a file saved from it must not send one the
  // instrument never held.
  std::array<int, 6> ConditionLogic{2, 2, 2, 2, 2, 2};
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
  // The range of a limit of a range test on the instrument, either way
  // (the QX9600 takes up to 9.9999E+12).
  double LimitBound = 9999.0e9;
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
  // The group's name in log lines, the same for every model that embeds it.
  static constexpr const char* kClassName = "CEqQX7300::CMeasureCalc";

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

}  // namespace records
