/*
 * Describes the update rate command as one table row, kRate, which the generic group functions run
 * for both query and set, and turns a rate row into seconds. Setting the rate also rereads the
 * wave time per division into the model's Display group. The settings file functions work on the
 * stored UpdateRate alone, without the equipment.
 */
#include "models/qx600/CRate.h"

#include "models/common/GroupOps.h"
#include "models/common/SharedGroupRows.h"
#include "models/common/SingleRateFile.h"
#include "models/qx600/CEqQX600.h"

namespace qx600 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

constexpr Token kRateTokens[] = {{"100.0E-03", "100ms"}, {"200.0E-03", "200ms"}, {"500.0E-03", "500ms"},
                                 {"1.0E+00", "1s"},      {"2.0E+00", "2s"},      {"5.0E+00", "5s"}};
// Seconds for the rows of kRateTokens in the same order: row 2 is both "500.0E-03" and 0.5. A
// change to one table needs the same change in the other and in kRates.
constexpr double kPeriods[] = {0.1, 0.2, 0.5, 1.0, 2.0, 5.0};

int& Rate(CRate& r, int) { return r.UpdateRate; }

// The instrument fits the wave time per division to the new rate.
void RereadTdiv(const Ctx& c, CRate&, int) {
  // For an equipment of another class the cast gives null and nothing is reread.
  if (auto* model = dynamic_cast<CEqQX600*>(&c.eq)) model->Display.QueryWaveTdiv(c.eq, c.id);
}

const Setting<CRate> kRate = [] {
  auto row = models::SharedUpdateRateRow<CRate>();
  row.set = ":RATE %s";
  row.fields = {groups::ChoiceField<CRate>(Rate, kRateTokens, "UpdateRate", true)};
  row.after = RereadTdiv;
  return row;
}();

}  // namespace

// A row outside 0 to 5 falls back to 0.1 s, so the result is above zero and can be a divisor.
double CRate::PeriodSeconds(int row) { return row >= 0 && row < kRates ? kPeriods[row] : kPeriods[0]; }
double CRate::RowSeconds(int row) { return row >= 0 && row < kRates ? kPeriods[row] : 0.0; }

int CRate::QueryUpdateRate(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kRate); }
int CRate::SetUpdateRate(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kRate); }

int CRate::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] { QueryUpdateRate(eq, id); });
}

int CRate::Save(CEquipment& eq, int id, int mask) {
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    groups::SaveMasked<CRate>(Ctx(eq, id), *this, {{0x2, &kRate}}, 0, static_cast<unsigned>(mask), kClassName);
  });
}

void CRate::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  models::singlerate::EquipmentToFile(UpdateRate, file, section, map);
}

void CRate::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  models::singlerate::FileToEquipment(UpdateRate, file, section);
}

}  // namespace qx600
