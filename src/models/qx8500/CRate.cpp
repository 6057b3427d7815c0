/*
 * Reads and sets the update rate through one table row, kRate, which queries, sets and masked
 * saves share. The row starts from the common one and gets this model's tokens, its own command
 * builder and a step that reads the wave time base again. BandWide instruments are sent no rate.
 */
#include "models/qx8500/CRate.h"

#include "models/common/GroupOps.h"
#include "models/common/SharedGroupRows.h"
#include "models/common/SingleRateFile.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/GroupFrame.h"

namespace qx8500 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

// UpdateRate is the position in this table, so 3 sends "500.0E-03"; reordering the entries would
// change the meaning of stored positions.
constexpr Token kRates[] = {{"50.0E-03"}, {"100.0E-03"}, {"250.0E-03"}, {"500.0E-03"}, {"1.00E+00"},
                            {"2.00E+00"}, {"5.00E+00"},  {"10.00E+00"}, {"20.00E+00"}};
int& Rate(CRate& r, int) { return r.UpdateRate; }

// The instrument clamps the wave time base to the new rate: read it again.
void RereadTdiv(const Ctx& c, CRate&, int) { Model(c.eq).Display.QueryWaveTdiv(c.eq, c.id); }

// Gives an empty command under BandWide. A position with no token, such as 9, throws a value error
// instead of producing a command.
QString RateCommand(const Ctx& c, CRate& r, int) {
  if (BandWide(c.eq)) return {};
  const char* token = groups::TokenAt(kRates, r.UpdateRate);
  if (token == nullptr)
    groups::ThrowValue("SetUpdateRate", QStringLiteral("UpdateRate"), QString::number(r.UpdateRate));
  return QStringLiteral(":RATE ") + QLatin1String(token);
}

const Setting<CRate> kRate = [] {
  auto row = models::SharedUpdateRateRow<CRate>();
  row.fields = {groups::ChoiceField<CRate>(Rate, kRates, "UpdateRate", true)};
  row.command = RateCommand;
  row.after = RereadTdiv;
  return row;
}();

}  // namespace

int CRate::QueryUpdateRate(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kRate); }

int CRate::SetUpdateRate(CEquipment& eq, int id) {
  // Returns success before the row is used, so there is no read-back and no time base query
  // either.
  if (BandWide(eq)) return 0;
  return groups::Set(Ctx(eq, id), *this, kRate);
}

int CRate::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] { QueryUpdateRate(eq, id); });
}

int CRate::Save(CEquipment& eq, int id, int mask) {
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    if (BandWide(eq)) return;
    // Only bit 0x2 selects the rate: a mask of 0x6 includes it, 0x4 does not.
    groups::SaveMasked<CRate>(Ctx(eq, id), *this, {{0x2, &kRate}}, 0, static_cast<unsigned>(mask), kClassName);
  });
}

void CRate::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  models::singlerate::EquipmentToFile(UpdateRate, file, section, map);
}

void CRate::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  models::singlerate::FileToEquipment(UpdateRate, file, section);
}

}  // namespace qx8500
