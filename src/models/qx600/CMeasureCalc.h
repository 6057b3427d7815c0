#pragma once

#include <QString>

#include <array>

class CEquipment;
class CIniFileMap;

namespace qx600 {

// The computation settings: averaging, delta computation, efficiency,
// frequency items, eight user-defined functions, max hold, phase, S and SQ
// formulas and master/slave synchronization.
class CMeasureCalc {
 public:
  static constexpr const char* kClassName = "CEqQX600::CMeasureCalc";
  static constexpr int kFunctions = 8;

  struct Function {
    QString Expression;
    int State = 0;
    QString Unit;
  };

  int AverageCount = 0;  // column of the averaging type's count row
  int AverageState = 0;
  int AverageType = 0;  // 0 "EXP", 1 "LIN"
  int CompEfficiency = 0;  // the settings file keeps the compensation fields only
  int CompV3A3 = 0;
  std::array<int, 3> CompWiring{};
  int DeltaMode = 0;
  int DeltaTypeA = 0;
  int DeltaTypeB = 0;  // settings file only
  int DeltaTypeC = 0;  // settings file only
  std::array<std::array<int, 2>, 2> EfficiencyEta{};   // formula 1, 2: numerator, denominator
  std::array<std::array<int, 4>, 2> EfficiencyUdef{};  // sum 1, 2: four terms
  std::array<int, 2> FrequencyItem{};
  std::array<Function, kFunctions> Functions{};
  int MaxHold = 0;
  int Phase = 0;
  int SFormula = 0;
  int SQFormula = 0;
  int Synchronize = 0;  // 0 "MAST", 1 "SLAV"

  // `throwOnError` false: a failed query gives 0 and answers its failure.
  int QueryAverageState(CEquipment& eq, int id, bool throwOnError);
  int SetAverageState(CEquipment& eq, int id);
  int QueryAverageType(CEquipment& eq, int id);
  int SetAverageType(CEquipment& eq, int id);
  int QueryAverageCount(CEquipment& eq, int id);
  int SetAverageCount(CEquipment& eq, int id);
  int QueryDeltaMode(CEquipment& eq, int id);
  int SetDeltaMode(CEquipment& eq, int id);
  int QueryDeltaType(CEquipment& eq, int id);
  int SetDeltaType(CEquipment& eq, int id);
  int QueryEfficiencyEta(CEquipment& eq, int id, int index);
  int SetEfficiencyEta(CEquipment& eq, int id, int index);
  int QueryEfficiencyUdef(CEquipment& eq, int id, int index);
  int SetEfficiencyUdef(CEquipment& eq, int id, int index);
  int QueryFrequencyItem(CEquipment& eq, int id, int index);
  int SetFrequencyItem(CEquipment& eq, int id, int index);
  int QueryFunctionExpression(CEquipment& eq, int id, int index);
  int SetFunctionExpression(CEquipment& eq, int id, int index);
  int QueryFunctionState(CEquipment& eq, int id, int index);
  int SetFunctionState(CEquipment& eq, int id, int index);
  int QueryFunctionUnit(CEquipment& eq, int id, int index);
  int SetFunctionUnit(CEquipment& eq, int id, int index);
  int QueryMaxHold(CEquipment& eq, int id);
  int SetMaxHold(CEquipment& eq, int id);
  int QueryPhase(CEquipment& eq, int id);
  int SetPhase(CEquipment& eq, int id);
  int QuerySFormula(CEquipment& eq, int id);
  int SetSFormula(CEquipment& eq, int id);
  int QuerySQFormula(CEquipment& eq, int id);
  int SetSQFormula(CEquipment& eq, int id);
  int QuerySynchronize(CEquipment& eq, int id);
  int SetSynchronize(CEquipment& eq, int id);

  int Load(CEquipment& eq, int id);
  // Selector 0 every setting (index 0 every formula and function), 1 delta,
  // 2 efficiency, 3 frequency, 4 user-defined functions, 5 measure,
  // 6 averaging, another the synchronization.
  int Save(CEquipment& eq, int id, int part, int index, int mask);
  void EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map);
  void FileToEquipment(CEquipment& eq, const QString& file, const QString& section);
};

}  // namespace qx600
