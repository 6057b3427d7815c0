#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "models/common/ItemCodec.h"
#include "models/common/MeasureCalcRecords.h"
#include "models/qx7300/BlockLimits.h"

class CEquipment;
class CIniFileMap;

namespace qx7300 {

// The corrected-power parameters P1 and P2 the instrument takes, where the
// shared command row names no limits of its own: up to 9.9999 (0 before
// they were set).
inline constexpr blockfield::Limits kPcParamLimits{0.0, 9.9999};

// Computation settings: delta and efficiency computation, frequency items,
// power formulas, sampling, averaging, synchronized measurement, the eight
// user-defined events and the twenty user-defined functions.
class CMeasureCalc : public records::MeasureCalcRecord {
 public:
  using Event = records::MeasureEvent;
  using Function = records::UserFunction;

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
    return records::measurecalc::QueryAverageState(eq, id, *this, throwOnFailure);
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
