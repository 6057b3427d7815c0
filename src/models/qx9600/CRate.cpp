#include "models/qx9600/CRate.h"

#include <cmath>

#include "framework/Numbers.h"
#include "models/common/GroupOps.h"
#include "models/qx9600/CEqQX9600.h"

namespace qx9600 {

namespace {

using groups::Ctx;
using groups::Setting;

const groups::Token kRateTokens[] = {{"50.0E-03"}, {"100.0E-03"}, {"200.0E-03"}, {"500.0E-03"}, {"1.00E+00"},
                                     {"2.00E+00"}, {"5.00E+00"},  {"10.00E+00"}, {"20.00E+00"}};
const groups::Token kTimeoutTokens[] = {{"1", "1s"}, {"5", "5s"}, {"10", "10s"}, {"20", "20s"}};

const Setting<CRate> kTimeout{.queryName = "QueryUpdateRateAutoTimeout",
                              .setName = "SetUpdateRateAutoTimeout",
                              .query = ":UPD:AUTO:TIM?",
                              .set = ":UPD:AUTO:TIM %s",
                              .fields = {groups::ChoiceField<CRate>(groups::Member<&CRate::UpdateRateTimeout>,
                                                                    kTimeoutTokens, "UpdateRateTimeout", true)},
                              .setError = " Error",
                              .queryError = " Error"};

}  // namespace

groups::Tokens CRate::RateTokens() { return kRateTokens; }

void CRate::EnterAutoRate(CEquipment& eq) {
  UpdateRateAutoOnOff = kAutoState;
  UpdateRate = kAutoRate;
  ModelOf(eq).AutoUpdateMode = true;
}

int CRate::QueryUpdateRate(CEquipment& eq, int id) {
  QString reply;
  if (eq.Query(id, QStringLiteral(":UPD:RATE?"), reply) != 0) groups::Throw("QueryUpdateRate", "::Error");
  CEqQX9600& model = ModelOf(eq);
  model.AutoUpdateMode = false;
  // A reply that is no finite number names no rate at all.
  double seconds = -HUGE_VAL;
  try {
    seconds = groups::ReplyFinite(reply);
  } catch (const groups::ReplyRangeError&) {
  }
  if (seconds < fw::atof(kRateTokens[0].token)) {
    // Too fast, or no rate at all: programme the fastest rate once. The
    // read-back inside that set comes here again; a second wrong answer
    // fails instead of asking for ever.
    if (correcting_) groups::Throw("QueryUpdateRate", "::Error");
    UpdateRate = 0;
    correcting_ = true;
    try {
      SetRate(eq, id, false);
    } catch (...) {
      correcting_ = false;
      throw;
    }
    correcting_ = false;
    reply = QLatin1String(kRateTokens[0].token);
  }
  if (model.Update.UpdateMode == 2) {
    EnterAutoRate(eq);
    return 0;
  }
  // A rate of no row fails the query; the record keeps its rate.
  const int row = groups::ParseReply(QStringLiteral("QueryUpdateRate::Error"),
                                     [&] { return groups::ReplyNumericToken(reply, kRateTokens); });
  UpdateRateAutoOnOff = 0;
  UpdateRate = row;
  return 0;
}

int CRate::SetUpdateRate(CEquipment& eq, int id) { return SetRate(eq, id, false); }

int CRate::SetRate(CEquipment& eq, int id, bool fromSave) {
  if (UpdateRate == kAutoRate) {
    // The instrument is already in its automatic update: nothing to send;
    // the state is read back as the instrument has it.
    return QueryUpdateRate(eq, id);
  }
  const char* token = groups::TokenAt(kRateTokens, UpdateRate);
  if (token == nullptr) {
    const groups::ValueError e(QStringLiteral("SetUpdateRate::Parameter Error"), QStringLiteral("UpdateRate"),
                               QString::number(UpdateRate));
    if (!fromSave) throw e;
    // A rate from a settings file with no place here: skipped, and the
    // instrument's rate read back.
    groups::LogSkipped(kClassName, "Save", e);
    return QueryUpdateRate(eq, id);
  }
  if (eq.Set(id, QStringLiteral(":UPD:RATE %1").arg(QLatin1String(token))) != 0)
    groups::Throw("SetUpdateRate", "::SendData Error");
  QueryUpdateRate(eq, id);
  CEqQX9600& model = ModelOf(eq);
  if (model.AutoUpdateMode) QueryUpdateRateAutoTimeout(eq, id);
  model.ReadBackAfterRateChange(id);
  return 0;
}

int CRate::QueryUpdateRateAutoTimeout(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kTimeout); }

int CRate::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    QueryUpdateRate(eq, id);
    QueryUpdateRateAutoTimeout(eq, id);
  });
}

int CRate::Save(CEquipment& eq, int id, int mask) {
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    if ((mask & 0x2) != 0) SetRate(eq, id, true);
    if ((mask & 0x4) != 0) groups::Set(Ctx(eq, id), *this, kTimeout, 0, kClassName);
  });
}

void CRate::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  records::rate::EquipmentToFile(*this, file, section, map);
}

void CRate::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  records::rate::FileToEquipment(*this, file, section);
  ModelOf(eq).AutoUpdateMode = UpdateRateAutoOnOff != 0;
}

}  // namespace qx9600
