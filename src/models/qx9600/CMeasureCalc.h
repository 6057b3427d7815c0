#pragma once

#include <QString>

#include <mutex>
#include <vector>

#include "models/common/MeasureCalcRecords.h"

class CEquipment;
class CIniFileMap;

namespace qx9600 {

// One choice of the efficiency formulas: the token the instrument takes, the
// text shown and the option flags (bit 25: needs the first motor option,
// bit 29: the second).
struct EfficiencyChoice {
  QString Token;
  QString Text;
  int Flags = 0;
};
using EfficiencyChoices = std::vector<EfficiencyChoice>;

constexpr int kFlagMotor1 = 1 << 25;
constexpr int kFlagMotor2 = 1 << 29;

// The efficiency formula choices of an element count (1 to 7) with the
// motor options present: "OFF", "P1" .. "Pn", the sum groups the count has
// (A from 2, B from 4, C from 6), "PM" and "PM2" (motors 1 and 2), "PM3" and
// "PM4" (motors 3 and 4), "UDEF1", "UDEF2". The user-defined terms: "NONE"
// first, the same powers, no "UDEF" entries. Another count: empty.
EfficiencyChoices BuildEfficiencyEtaList(int elementCount, bool motor1, bool motor2);
EfficiencyChoices BuildEfficiencyUdefList(int elementCount, bool motor1, bool motor2);

// The QX9600's computation group: averaging, delta computation, efficiency
// formulas, frequency items, power formulas, synchronized measurement, the
// eight events and the twenty user-defined functions. It shares the record,
// the file keys and the averaging, max hold, PC parameter, label, function
// and event-state operations with the other models; the rest is its own.
class CMeasureCalc : public records::MeasureCalcRecord {
 public:
  static constexpr const char* kClassName = "CEqQX9600::CMeasureCalc";

  // The QX9600 takes an event's limits up to 9.9999E+12 either way.
  CMeasureCalc() { LimitBound = 9.9999e12; }

  // The choice lists as last built (the stored efficiency positions point
  // into them). Rebuilt aside and swapped in under the group's lock, so a
  // panel reading a copy never sees half a list.
  EfficiencyChoices EfficiencyEtaList() const;
  EfficiencyChoices EfficiencyUdefList() const;
  void SetEfficiencyLists(EfficiencyChoices eta, EfficiencyChoices udef);
  // Rebuild one list for the instrument's element count and motor options.
  void RebuildEta(const CEquipment& eq);
  void RebuildUdef(const CEquipment& eq);
  // The function codes the event panel offers, in its order (kept for the
  // model's event panel; no operation of the group uses it).
  std::vector<int> EventFunctionCodes;

  int Load(CEquipment& eq, int id);
  // `area`: 0 everything (mask ignored), 1 delta, 2 efficiency, 3 frequency
  // items, 4 user-defined functions, 5 measure, 6 averaging, 7 events, any
  // other the synchronization role only. `index`: the efficiency formula
  // (1 to 4) or user-defined efficiency (1, 2), function (1 to 20) or event
  // (1 to 8); 0 all.
  int Save(CEquipment& eq, int id, int area, int index, int mask);
  void EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
    records::measurecalc::EquipmentToFile(file, section, map, *this);
  }
  void FileToEquipment(CEquipment&, const QString& file, const QString& section) {
    records::measurecalc::FileToEquipment(file, section, *this);
  }

  int QueryAverageType(CEquipment& eq, int id);
  int SetAverageType(CEquipment& eq, int id);  // reads the count back, not the type
  // Delta: nothing without the delta option or a wiring that allows it.
  int QueryDeltaMode(CEquipment& eq, int id);
  int SetDeltaMode(CEquipment& eq, int id);
  // Sum groups A (from 2 elements), B (from 4), C (from 7); a group the
  // count does not reach is "OFF" without a query. The set reads back only
  // when all three were sent.
  int QueryDeltaSigmaMode(CEquipment& eq, int id);
  int SetDeltaSigmaMode(CEquipment& eq, int id);
  // Formula 1 to 4 / user-defined efficiency 1 or 2, 0 all. A query rebuilds
  // the choice list first; a set refuses a position outside it.
  int QueryEfficiencyEta(CEquipment& eq, int id, int number);
  int SetEfficiencyEta(CEquipment& eq, int id, int number);
  int QueryEfficiencyUdef(CEquipment& eq, int id, int number);
  int SetEfficiencyUdef(CEquipment& eq, int id, int number);
  // Items 1 to 3 (the query also 0); nothing with the add-frequency flag.
  int QueryFrequencyItem(CEquipment& eq, int id, int number);
  int SetFrequencyItem(CEquipment& eq, int id, int number);
  int QueryPcForm(CEquipment& eq, int id);
  int SetPcForm(CEquipment& eq, int id);
  int QueryPhase(CEquipment& eq, int id);
  int SetPhase(CEquipment& eq, int id);
  int QuerySFormula(CEquipment& eq, int id);
  int SetSFormula(CEquipment& eq, int id);
  // The third formula exists only with the harmonics option.
  int QuerySQFormula(CEquipment& eq, int id);
  int SetSQFormula(CEquipment& eq, int id);
  int QuerySynchronize(CEquipment& eq, int id);
  int SetSynchronize(CEquipment& eq, int id);

  // Events 1 to 8, 0 all. The type's set reads every part of the
  // expression back. Every event's condition is read whatever its type;
  // event 1 takes no condition, so its set sends nothing.
  int QueryEventExpressionType(CEquipment& eq, int id, int event);
  int SetEventExpressionType(CEquipment& eq, int id, int event);
  int QueryEventExpressionCondition(CEquipment& eq, int id, int event);
  int SetEventExpressionCondition(CEquipment& eq, int id, int event);
  int QueryEventExpressionItem(CEquipment& eq, int id, int event) {
    return records::measurecalc::QueryEventExpressionItem(eq, id, *this, event);
  }
  int SetEventExpressionItem(CEquipment& eq, int id, int event) {
    return records::measurecalc::SetEventExpressionItem(eq, id, *this, event);
  }
  int QueryEventExpressionLimit(CEquipment& eq, int id, int event) {
    return records::measurecalc::QueryEventExpressionLimit(eq, id, *this, event);
  }
  int SetEventExpressionLimit(CEquipment& eq, int id, int event) {
    return records::measurecalc::SetEventExpressionLimit(eq, id, *this, event);
  }

 private:
  mutable std::mutex listMutex_;
  EfficiencyChoices etaList_;
  EfficiencyChoices udefList_;
};

}  // namespace qx9600
