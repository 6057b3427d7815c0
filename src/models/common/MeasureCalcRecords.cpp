// The computation group's settings other models share: averaging, peak
// hold, the IEC power-coefficient parameters.
#include "models/common/MeasureCalcRecords.h"

#include "models/common/GroupOps.h"
#include "models/common/MeasureCalcRows.h"
#include "models/common/SettingLimits.h"

namespace records {

namespace {

using groups::Ctx;
using groups::Setting;
using A = AveragingRecord;

const groups::Token kAveTypeTokens[] = {{"EXP", "Exponent"}, {"LIN", "Linear"}};

// ---- Averaging ----------------------------------------------------------

// The count an averaging type takes: EXP 2 to 64, LIN 8 to 64 (negative
// counts are outside); 0 for a count the type takes, else its lowest one.
// A type the instrument has not (a settings file's) bounds the count as
// widely as any type does, 2 to 64.
int CountOutside(int type, int count) {
  if (type == 1) return static_cast<unsigned>(count) - 8u > 56u ? 8 : 0;
  return static_cast<unsigned>(count) - 2u > 62u ? 2 : 0;
}

int ParseAveCount(const Ctx&, A& r, int, const QString& reply) {
  r.AveCount = groups::ReplyNumber(reply);
  if (const int lowest = CountOutside(r.AveType, r.AveCount)) r.AveCount = lowest;
  return 0;
}

void CheckAveCount(const Ctx&, A& r, int) {
  if (CountOutside(r.AveType, r.AveCount) != 0)
    groups::ThrowValue("SetAverageCount", QStringLiteral("AveCount"), QString::number(r.AveCount));
}

// A new type moves the count into the type's range.
void AveTypeBack(const Ctx& c, A& r, int);

// A numbered set that takes only its numbers, never "all".
void CheckSetNumber(const char* name, int number, int max) {
  if (number < 1 || number > max) groups::Throw(name, "::Parameter Error");
}

}  // namespace

// ---- Rows -----------------------------------------------------------------

namespace measurecalc::rows {

const Setting<A> kAveCount{.queryName = "QueryAverageCount",
                           .setName = "SetAverageCount",
                           .query = ":MEAS:AVER:COUN?",
                           .set = ":MEAS:AVER:COUN %d",
                           .fields = {groups::IntField<A>(groups::Member<&A::AveCount>, "AveCount")},
                           .check = CheckAveCount,
                           .parse = ParseAveCount};

const Setting<A> kAveState{.queryName = "QueryAverageState",
                           .setName = "SetAverageState",
                           .query = ":MEAS:AVER:STAT?",
                           .set = ":MEAS:AVER:STAT %d",
                           .fields = {groups::SwitchField<A>(groups::Member<&A::AveState>, "AveState")}};

const Setting<A> kAveType{.queryName = "QueryAverageType",
                          .setName = "SetAverageType",
                          .query = ":MEAS:AVER:TYPE?",
                          .set = ":MEAS:AVER:TYPE %s",
                          .fields = {groups::ChoiceField<A>(groups::Member<&A::AveType>, kAveTypeTokens, "AveType")},
                          .readBack = AveTypeBack};

const Setting<MaxHoldRecord> kMaxHold{
    .queryName = "QueryMaxHold",
    .setName = "SetMaxHold",
    .query = ":MEAS:MHOL?",
    .set = ":MEAS:MHOL %d",
    .fields = {groups::SwitchField<MaxHoldRecord>(groups::Member<&MaxHoldRecord::MaxHold>, "MaxHold")},
    .setError = "::Error"};

const Setting<PcParamRecord> kPcParam{
    .queryName = "QueryPcParameter",
    .setName = "SetPcParameter",
    .query = ":MEAS:PC:P%d?",
    .set = ":MEAS:PC:P%d %e",
    // Held to the instrument's range, sent and read.
    .fields = {groups::Limited(
        groups::RealField<PcParamRecord>(
            [](PcParamRecord& r, int k) -> double& { return r.PcParam[static_cast<std::size_t>(k)]; }, "PcParam"),
        models::limits::kPcParamLow, models::limits::kPcParamHigh)},
    .index = {.max = 2},
    .setError = "::Error"};

}  // namespace measurecalc::rows

namespace {

void AveTypeBack(const Ctx& c, A& r, int) { groups::Query(c, r, measurecalc::rows::kAveCount); }

}  // namespace

// ---- The shared operations ---------------------------------------------

namespace measurecalc {

int QueryAverageCount(CEquipment& eq, int id, A& r) { return groups::Query(Ctx(eq, id), r, rows::kAveCount); }
int SetAverageCount(CEquipment& eq, int id, A& r) { return groups::Set(Ctx(eq, id), r, rows::kAveCount); }

int QueryAverageState(CEquipment& eq, int id, A& r, bool throwOnFailure) {
  if (throwOnFailure) return groups::Query(Ctx(eq, id), r, rows::kAveState);
  QString reply;
  const int result = eq.Query(id, QString::fromLatin1(rows::kAveState.query), reply);
  if (result != 0) return result;
  // Without a throw a garbled reply is a failed query all the same: the
  // state stays as it was and the caller sees the failure.
  try {
    r.AveState = groups::ReplyIntIn(reply, 0, 1);
  } catch (const groups::ReplyRangeError&) {
    return 1;
  }
  return 0;
}

int SetAverageState(CEquipment& eq, int id, A& r) { return groups::Set(Ctx(eq, id), r, rows::kAveState); }
int QueryMaxHold(CEquipment& eq, int id, MaxHoldRecord& r) { return groups::Query(Ctx(eq, id), r, rows::kMaxHold); }
int SetMaxHold(CEquipment& eq, int id, MaxHoldRecord& r) { return groups::Set(Ctx(eq, id), r, rows::kMaxHold); }

int QueryPcParameter(CEquipment& eq, int id, PcParamRecord& r, int number) {
  return groups::Query(Ctx(eq, id), r, rows::kPcParam, number);
}

int SetPcParameter(CEquipment& eq, int id, PcParamRecord& r, int number) {
  CheckSetNumber("SetPcParameter", number, 2);
  return groups::Set(Ctx(eq, id), r, rows::kPcParam, number);
}

}  // namespace measurecalc

}  // namespace records
