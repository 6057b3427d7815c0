#include "models/qx7300/CRate.h"

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/SetupBlock.h"
#include "models/common/SetupBlockOffsets.h"
#include "models/common/SharedGroupRows.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/Editions.h"

namespace qx7300 {

namespace {

using groups::Ctx;
using groups::Setting;
using records::RateRecord;

constexpr int kAutoIndex = 9;
constexpr int kAutoOn = 256;

const groups::Token kRateTokens[] = {
    {"50.0E-03", "50ms"}, {"100.0E-03", "100ms"}, {"200.0E-03", "200ms"}, {"500.0E-03", "500ms"}, {"1.00E+00", "1s"},
    {"2.00E+00", "2s"},   {"5.00E+00", "5s"},     {"10.00E+00", "10s"},   {"20.00E+00", "20s"},   {"AUTO", "Auto"}};
// The setup block's code of each rate.
constexpr int kRateCodes[] = {9, 10, 11, 13, 14, 15, 18, 20, 21, -1};

const groups::Token kTimeoutTokens[] = {{"1", "1s"}, {"5", "5s"}, {"10", "10s"}, {"20", "20s"}};
constexpr int kTimeoutCodes[] = {20, 100, 200, 400};  // seconds x 20

bool HasAuto(const CEquipment& eq) { return qx7300::IsQX7300ER(eq.GetEquipmentKind()); }

// The rates this kind takes: "AUTO" only on the QX7300E and QX7300R.
groups::Tokens RateTokens(const CEquipment& eq) { return groups::Tokens(kRateTokens).first(HasAuto(eq) ? 10 : 9); }

CEqQX7300& Model(CEquipment& eq) { return dynamic_cast<CEqQX7300&>(eq); }

int ParseRate(const Ctx& c, RateRecord& r, int, const QString& reply) {
  CEqQX7300& model = Model(c.eq);
  // Only the exact word: a reply "auto" is matched against the rates.
  if (HasAuto(c.eq) && reply == QLatin1String("AUTO")) {
    r.UpdateRateAutoOnOff = kAutoOn;
    r.UpdateRate = kAutoIndex;
    model.UpdateRateAuto = 1;
    return 0;
  }
  // No rate converts to 0, so a text that is no number matches none: a
  // reply that names no rate fails the query before the record or the
  // model's AUTO flag changes.
  const int rate = groups::ReplyNumericToken(reply, groups::Tokens(kRateTokens).first(9));
  if (HasAuto(c.eq)) r.UpdateRateAutoOnOff = 0;
  r.UpdateRate = rate;
  model.UpdateRateAuto = 0;
  return 0;
}

QString RateCommand(const Ctx& c, RateRecord& r, int) {
  const char* token = groups::TokenAt(RateTokens(c.eq), r.UpdateRate);
  if (token == nullptr)
    groups::ThrowValue("SetUpdateRate", QStringLiteral("UpdateRate"), QString::number(r.UpdateRate));
  return groups::FormatCommand(":RATE %s", {token});
}

QString TimeoutCommand(const Ctx&, RateRecord& r, int) {
  const char* token = groups::TokenAt(kTimeoutTokens, r.UpdateRateTimeout);
  if (token == nullptr)
    throw groups::ValueError(QStringLiteral(":RATE:AUTO:TIM Parameter Error"), QStringLiteral("UpdateRateTimeout"),
                             QString::number(r.UpdateRateTimeout));
  return groups::FormatCommand(":RATE:AUTO:TIM %s", {token});
}

const Setting<RateRecord> kRate = [] {
  auto row = models::SharedUpdateRateRow<RateRecord>();
  row.set = ":RATE %s";
  row.parse = ParseRate;
  row.command = RateCommand;
  return row;
}();

// The time-out's error texts name its command.
const Setting<RateRecord> kTimeout{
    .queryName = ":RATE:AUTO:TIM?",
    .setName = ":RATE:AUTO:TIM",
    .query = ":RATE:AUTO:TIM?",
    .set = ":RATE:AUTO:TIM %s",
    .fields = {groups::ChoiceField<RateRecord>(groups::Member<&RateRecord::UpdateRateTimeout>, kTimeoutTokens,
                                               "UpdateRateTimeout")},
    .gate = HasAuto,
    .setError = " Error",
    .queryError = " Error",
    .command = TimeoutCommand};

// The position of a code in a code list, -1 when it has none.
template <std::size_t N>
int PositionOf(const int (&codes)[N], int code) {
  for (std::size_t k = 0; k < N; ++k)
    if (codes[k] == code) return static_cast<int>(k);
  return -1;
}

void LogSkippedField(const char* method, const char* field, int value) {
  groups::LogSkipped(RateRecord::kClassName, method,
                     groups::ValueError(QStringLiteral("%1::Parameter Error").arg(QLatin1String(method)),
                                        QLatin1String(field), QString::number(value)));
}

}  // namespace

int CRate::QueryUpdateRate(CEquipment& eq, int id) { return groups::Query<RateRecord>(Ctx(eq, id), *this, kRate); }

int CRate::QueryAutoTimeout(CEquipment& eq, int id) { return groups::Query<RateRecord>(Ctx(eq, id), *this, kTimeout); }

int CRate::SetUpdateRate(CEquipment& eq, int id) {
  const Ctx c(eq, id);
  CEqQX7300& model = Model(eq);
  try {
    groups::Set<RateRecord>(c, *this, kRate);
  } catch (const groups::ValueError&) {
    // Nothing was sent: the record learns the instrument's rate again.
    QueryUpdateRate(eq, id);
    throw;
  }
  // What depends on the rate, as the instrument now has it.
  const CEqQX7300::GroupRereads& rereads = model.Rereads;
  const int elements = eq.GetElementNum(false);
  const bool autoRate = model.UpdateRateAuto != 0;
  if (autoRate) QueryAutoTimeout(eq, id);
  const auto& perElement = autoRate ? rereads.rateAutoElement : rereads.rateElement;
  for (int element = 1; element <= elements; ++element) {
    for (CEqQX7300::GroupQuery query : perElement)
      if (query) query(model, id, element);
  }
  for (CEqQX7300::GroupQuery query : rereads.rateAfter)
    if (query) query(model, id, 0);
  return 0;
}

int CRate::Load(CEquipment& eq, int id) {
  return groups::Guard(RateRecord::kClassName, "Load", groups::Post::Yes, [&] {
    QueryUpdateRate(eq, id);
    QueryAutoTimeout(eq, id);
  });
}

int CRate::Save(CEquipment& eq, int id, int mask) {
  return groups::Guard(RateRecord::kClassName, "Save", groups::Post::Yes, [&] {
    if ((mask & kRateBit) != 0) {
      try {
        SetUpdateRate(eq, id);
      } catch (const groups::ValueError& e) {
        // A rate from a settings file or another instrument that this one
        // does not have: it keeps its own, the save goes on.
        groups::LogSkipped(RateRecord::kClassName, "Save", e);
      }
    }
    if ((mask & kTimeoutBit) != 0) groups::Set<RateRecord>(Ctx(eq, id), *this, kTimeout, 0, RateRecord::kClassName);
  });
}

int CRate::SaveSetup(CEquipment& eq, int, std::span<std::uint8_t> block) {
  groups::BlockWriter io(block);
  if (UpdateRate >= 0 && UpdateRate < static_cast<int>(std::size(kRateCodes)))
    io.I16(records::setupoffset::kRateCode, kRateCodes[UpdateRate]);
  else
    LogSkippedField("SaveSetup", "UpdateRate", UpdateRate);
  // The word's low byte first whatever the host: the block's byte-order
  // conversion leaves this word as it is, and the instrument reads it so.
  // The automatic rate is off or on (only where the kind has it); any other
  // word (from a file) keeps the instrument's own.
  if (UpdateRateAutoOnOff == 0 || (UpdateRateAutoOnOff == kAutoOn && HasAuto(eq))) {
    io.U8(records::setupoffset::kRateAuto, UpdateRateAutoOnOff & 0xFF);
    io.U8(records::setupoffset::kRateAuto + 1, (UpdateRateAutoOnOff >> 8) & 0xFF);
  } else {
    LogSkippedField("SaveSetup", "UpdateRateAutoOnOff", UpdateRateAutoOnOff);
  }
  if (UpdateRateTimeout >= 0 && UpdateRateTimeout < static_cast<int>(std::size(kTimeoutCodes)))
    io.I16(records::setupoffset::kRateTimeout, kTimeoutCodes[UpdateRateTimeout]);
  else
    LogSkippedField("SaveSetup", "UpdateRateTimeout", UpdateRateTimeout);
  return 0;
}

int CRate::LoadSetup(CEquipment& eq, int, std::span<const std::uint8_t> block) {
  const groups::BlockReader io(block);
  const int rate = PositionOf(kRateCodes, io.Word16(records::setupoffset::kRateCode));
  if (rate >= 0) {
    UpdateRate = rate;
  } else {
    LogSkippedField("LoadSetup", "UpdateRate", io.Word16(records::setupoffset::kRateCode));
    eq.SetLoadFlag(1);
  }
  int low = 0, high = 0;
  io.U8(records::setupoffset::kRateAuto, low);
  io.U8(records::setupoffset::kRateAuto + 1, high);
  UpdateRateAutoOnOff = low != 0 || high != 0 ? kAutoOn : 0;
  Model(eq).UpdateRateAuto = UpdateRateAutoOnOff != 0 ? 1 : 0;
  const int timeout = PositionOf(kTimeoutCodes, io.Word16(records::setupoffset::kRateTimeout));
  if (timeout >= 0) {
    UpdateRateTimeout = timeout;
  } else {
    LogSkippedField("LoadSetup", "UpdateRateTimeout", io.Word16(records::setupoffset::kRateTimeout));
    eq.SetLoadFlag(1);
  }
  return 0;
}

void CRate::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  records::rate::EquipmentToFile(*this, file, section, map);
}

void CRate::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  records::rate::FileToEquipment(*this, file, section);
  Model(eq).UpdateRateAuto = UpdateRateAutoOnOff != 0 ? 1 : 0;
}

}  // namespace qx7300
