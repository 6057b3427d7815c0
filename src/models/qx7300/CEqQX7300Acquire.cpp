// The measured-data operations of the QX7300: hold, formats, byte orders,
// the waveform span and trace, the float-block reads, and the decoding of
// the prime block into ranges and integration states.

#include <QString>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/CommandIO.h"
#include "models/common/DataLayout.h"
#include "models/common/GroupOps.h"
#include "models/common/IntegrationStatus.h"
#include "models/common/SpecialValues.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/Editions.h"
#include "models/qx7300/RangeTables.h"

namespace {

constexpr int kListValues = 502;  // total, DC and orders 1 to 500 per list item
constexpr int kHspeedValues = 30;
constexpr int kHspeedItemMax = 30;
constexpr int kElements = 6;

const groups::Token kFormatTokens[] = {{"ASC"}, {"FLO"}};
const char* const kMotorRanges[] = {"1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00", "20.0E+00"};
const char* const kAuxRanges[] = {"50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03", "1.00E+00",
                                  "2.00E+00", "5.00E+00",  "10.00E+00", "20.00E+00"};
const char* const kStateTexts[] = {"RES", "READ", "STAR", "STOP", "TIM", "ERR"};

int Guard(const char* method, const std::function<void()>& body) {
  return groups::Guard(CEqQX7300::kClassName, method, groups::Post::No, body);
}

using groups::Ask;
using groups::Send;

// Reads a float block of `count` values (and room for the block's end byte)
// into `out`; answers the block's length in bytes. A failed read, or a
// block holding fewer values than asked for, empties the vector and throws
// `error`: a missing value is never taken as 0.
int ReadFloats(CEqQX7300& eq, const QString& command, std::vector<float>& out, int count, const char* error) {
  const int words = std::max(count, 0) + 1;
  out.assign(static_cast<std::size_t>(words), 0.0f);
  int received = 0;
  if (eq.GetBin(command, out, 4 * words, &received) != 0 || received < 4 * (words - 1)) {
    out.clear();
    throw CQxException(QString::fromLatin1(error));
  }
  return received;
}

int SetFormat(CEqQX7300& eq, const char* method, const char* command, int format, const char* error) {
  return Guard(method, [&] {
    const char* token = groups::TokenAt(kFormatTokens, format);
    if (token == nullptr) throw CQxException(QString::fromLatin1(error));
    Send(eq, eq.DeviceId, groups::FormatCommand(command, {QString::fromLatin1(token)}), error);
  });
}

int QueryHspeed(CEqQX7300& eq, std::vector<float>* out, int item, const char* method, const char* command) {
  return Guard(method, [&] {
    const QString name = QString::fromLatin1(method);
    if (static_cast<unsigned>(item) > static_cast<unsigned>(kHspeedItemMax))
      throw CQxException(name + QStringLiteral("::Parameter Error"));
    if (out == nullptr) throw CQxException(name + QStringLiteral(" Error"));
    const QByteArray error = (name + QStringLiteral(" Error")).toLatin1();
    ReadFloats(eq, groups::FormatCommand(command, {item}), *out, kHspeedValues * eq.Numeric.HspeedNumber,
               error.constData());
  });
}

// ---- Prime block -------------------------------------------------------

// A value of the block; `ok` false (and 0) for a position outside it.
float PrimeValueAt(const std::vector<float>& block, long long at, bool* ok) {
  if (at < 0 || at >= static_cast<long long>(block.size())) {
    *ok = false;
    return 0.0f;
  }
  return block[static_cast<std::size_t>(at)];
}

// The position in `texts` whose number equals the value exactly (single
// precision); 0 when none does.
template <std::size_t N>
int RangePosition(const char* const (&texts)[N], float value) {
  for (std::size_t i = 0; i < N; ++i)
    if (static_cast<float>(std::atof(texts[i])) == value) return static_cast<int>(i);
  return 0;
}

// Where the records of a prime block lie (-1: not in the block).
struct PrimePositions {
  std::array<long long, kElements> voltage{};  // auto flag, reserved, value
  std::array<long long, kElements> current{};  // auto flag, sensor flag, value
  std::array<long long, 2> motor{-1, -1};      // speed, torque: the range value
  std::array<long long, 2> aux{-1, -1};        // AUX1, AUX2: the range value
  std::array<long long, kElements> states{};   // integration state codes
};

// How a decoding takes the ranges into the model.
struct PrimeUse {
  bool always = false;  // every range is taken, not only those on auto range
  bool log = false;     // the integration states are logged
};

// The positions of the block GetPrimeRangeStatus reads with request mask 0:
// the counter word, six voltage and six current records, then the motor
// records, the AUX records (or six reserved words without either option),
// the integration states and, on the QX7300E and QX7300R, five high-speed
// words. `words` = the values of that block.
PrimePositions OwnPrimePositions(const CEqQX7300& eq, int* words) {
  PrimePositions p;
  for (int e = 0; e < kElements; ++e) {
    p.voltage[static_cast<std::size_t>(e)] = 1 + 3 * e;
    p.current[static_cast<std::size_t>(e)] = 19 + 3 * e;
  }
  const bool motor = eq.IsMotorEnable();
  const bool aux = eq.IsAuxEnable();
  if (motor) p.motor = {37 + 2, 40 + 2};
  const int b = motor ? 43 : 37;
  if (aux) p.aux = {b + 2, b + 5};
  const int g = aux ? b + 6 : 43;
  for (int e = 0; e < kElements; ++e) p.states[static_cast<std::size_t>(e)] = g + e;
  *words = qx7300::IsQX7300ER(eq.GetEquipmentKind()) ? g + 11 : g + 6;
  return p;
}

// The position that word `word` of a layout gives, plus `add`; -1 (not in
// the block) when the layout has no such word.
long long LayoutPosition(const models::DataLayout& layout, int word, int add) {
  if (word < 0 || word >= static_cast<int>(layout.size())) return -1;
  return static_cast<long long>(layout[static_cast<std::size_t>(word)]) + add;
}

// The positions of a measurement controller's data layout.
PrimePositions LayoutPrimePositions(const CEqQX7300& eq, const models::DataLayout& layout) {
  PrimePositions p;
  for (int e = 0; e < kElements; ++e) {
    const auto k = static_cast<std::size_t>(e);
    p.voltage[k] = models::DataOffset(layout, 0, e, 0);
    p.current[k] = models::DataOffset(layout, 1, e, 0);
    p.states[k] = LayoutPosition(layout, models::layout::kElementWord + e, 0);
  }
  for (int i = 0; i < 2; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (eq.IsMotorEnable()) p.motor[k] = LayoutPosition(layout, models::layout::kMotor + i, 2);
    if (eq.IsAuxEnable()) p.aux[k] = LayoutPosition(layout, models::layout::kAux + i, 2);
  }
  return p;
}

void TakeVoltage(CEqQX7300& eq, const std::vector<float>& block, long long at, int e, RangeGroup* record,
                 PrimeUse use) {
  bool ok = true;
  const float flag = PrimeValueAt(block, at, &ok);
  const float value = PrimeValueAt(block, at + 2, &ok);
  if (!ok) return;
  const int index = eq.GetVoltageRangeByValue(std::fabs(value));
  const RangeEntry& row = qx7300::VoltageRow(index);
  qx7300::CInputElement& element = eq.Input.Elements[static_cast<std::size_t>(e)];
  if (record) {
    record->VoltageRange = index;
    record->VoltageAuto = models::BlockInt(flag);
    record->VoltageRangeText = row.number;
    record->VoltageUnitCode = row.unitCode;
    record->VoltageRangeValue = row.value;
  }
  if (use.always) element.VoltageRangeAuto = models::BlockInt(flag);
  if (use.always || element.VoltageRangeAuto == 1) element.VoltageRange = index;
}

void TakeCurrent(CEqQX7300& eq, const std::vector<float>& block, long long at, int e, RangeGroup* record,
                 PrimeUse use) {
  bool ok = true;
  const float flag = PrimeValueAt(block, at, &ok);
  const float sensor = PrimeValueAt(block, at + 1, &ok);
  const float value = PrimeValueAt(block, at + 2, &ok);
  if (!ok) return;
  qx7300::CInputElement& element = eq.Input.Elements[static_cast<std::size_t>(e)];
  if (use.always) element.Terminal = models::BlockInt(sensor);
  bool external = false;
  const int index = eq.GetCurrentRangeByValue(std::fabs(value), &external, element.Terminal, e);
  const RangeEntry& row = qx7300::CurrentRow(index);
  if (record) {
    record->CurrentRange = index;
    record->CurrentAuto = models::BlockInt(flag);
    record->CurrentRangeValue = row.value;
    if (external && element.ExSensorDisplay == 1) {
      eq.GetSensorRangeText(index, e + 1, 0, &record->CurrentRangeText, &record->CurrentUnitCode);
    } else {
      record->CurrentRangeText = row.number;
      record->CurrentUnitCode = row.unitCode;
    }
  }
  if (use.always) element.CurrentRangeAuto = models::BlockInt(flag);
  if (use.always || element.CurrentRangeAuto == 1) element.CurrentRange = index;
}

// The motor (speed, torque) and AUX (1, 2) range positions of the block,
// each taken into its group when `use.always` or while its auto range is on.
void TakeMotorAux(CEqQX7300& eq, const std::vector<float>& block, const PrimePositions& p, MotorRangeGroup* motor,
                  AuxRangeGroup* aux, PrimeUse use) {
  const std::array<int*, 2> motorAuto = {&eq.Motor.SpeedAuto, &eq.Motor.TorqueAuto};
  const std::array<int*, 2> motorRange = {&eq.Motor.SpeedRange, &eq.Motor.TorqueRange};
  for (std::size_t i = 0; i < 2; ++i) {
    bool ok = p.motor[i] >= 0;
    const float value = PrimeValueAt(block, p.motor[i], &ok);
    if (!ok) continue;
    const int index = RangePosition(kMotorRanges, value);
    if (motor) (i == 0 ? motor->SpeedRange : motor->TorqueRange) = index;
    if (use.always || *motorAuto[i] == 1) *motorRange[i] = index;
  }
  for (std::size_t i = 0; i < 2; ++i) {
    bool ok = p.aux[i] >= 0;
    const float value = PrimeValueAt(block, p.aux[i], &ok);
    if (!ok) continue;
    const int index = RangePosition(kAuxRanges, value);
    if (aux) (i == 0 ? aux->Range1 : aux->Range2) = index;
    records::AuxRecord::Entry& entry = eq.Aux.Entries[i];
    if (use.always || entry.Auto == 1) entry.Range = index;
  }
}

void TakeStates(CEqQX7300& eq, const std::vector<float>& block, const PrimePositions& p, PrimeUse use) {
  for (int e = 0; e < kElements; ++e) {
    bool ok = true;
    const float word = PrimeValueAt(block, p.states[static_cast<std::size_t>(e)], &ok);
    if (!ok) continue;
    const int code = std::bit_cast<std::int32_t>(word);
    if (use.log) {
      const QString text = code >= 0 && code < 6 ? QString::fromLatin1(kStateTexts[code]) : QString();
      WriteAppLog(QString(), QString::fromLatin1(CEqQX7300::kClassName), QStringLiteral("GetPrimeRangeStatus"), text,
                  QString(), LogDebug);
    }
    const int state = records::StateOfBlockCode(code);
    eq.Integrate.State[static_cast<std::size_t>(e)] = state;
    if (eq.Integrate.Independent != 0 || e == 0) records::ShowIntegrationState(state, eq.Integrate.Mode, true);
  }
}

void DecodePrime(CEqQX7300& eq, const std::vector<float>& block, const PrimePositions& p, RangeGroup* elements,
                 MotorRangeGroup* motor, AuxRangeGroup* aux, PrimeUse use) {
  for (int e = 0; e < kElements; ++e) {
    RangeGroup* record = elements ? &elements[e] : nullptr;
    TakeVoltage(eq, block, p.voltage[static_cast<std::size_t>(e)], e, record, use);
    TakeCurrent(eq, block, p.current[static_cast<std::size_t>(e)], e, record, use);
  }
  TakeMotorAux(eq, block, p, motor, aux, use);
  TakeStates(eq, block, p, use);
}

}  // namespace

// ---- Hold, formats, byte orders, trace and span ---------------------------

int CEqQX7300::SetHold(int on) {
  return Guard("SetHold", [&] { Send(*this, DeviceId, groups::FormatCommand(":HOLD %d", {on}), "SetHold Error"); });
}

int CEqQX7300::SetNumericHold(int on) {
  return Guard("SetNumericHold",
               [&] { Send(*this, DeviceId, groups::FormatCommand(":NUM:HOLD %d", {on}), "SetNumericHold Error"); });
}

int CEqQX7300::SetWaveHold(int on) {
  return Guard("SetWaveHold",
               [&] { Send(*this, DeviceId, groups::FormatCommand(":WAV:HOLD %d", {on}), "SetWaveHold Error"); });
}

int CEqQX7300::SetNumericFormat(int format) {
  return SetFormat(*this, "SetNumericFormat", ":NUM:FORM %s", format, ":NUM:FORM Error");
}

int CEqQX7300::SetWaveFormat(int format) {
  return SetFormat(*this, "SetWaveFormat", ":WAV:FORM %s", format, ":WAV:FORM Error");
}

int CEqQX7300::SetWaveByteOrder() {
  return Guard("SetWaveByteOrder", [&] {
    Send(*this, DeviceId, IsLittleEndianEnable() ? QStringLiteral(":WAV:BYT LSBF") : QStringLiteral(":WAV:BYT MSBF"),
         "SetWaveByteOrder Error");
  });
}

int CEqQX7300::SetNumericByteOrder() {
  // Only the QX7300R takes a numeric byte order; the others always send
  // most significant byte first.
  if (!qx7300::IsQX7300R(GetEquipmentKind())) return 0;
  return Guard("SetNumericByteOrder", [&] {
    Send(*this, DeviceId, IsLittleEndianEnable() ? QStringLiteral(":NUM:BYT LSBF") : QStringLiteral(":NUM:BYT MSBF"),
         "SetNumericByteOrder Error");
  });
}

int CEqQX7300::SetWaveTrace(int trace) {
  return Guard("SetWaveTrace", [&] {
    const char* token = records::wave::TraceToken(trace);
    if (token == nullptr) throw CQxException(QStringLiteral(":WAV:TRAC Error"));
    if (!records::wave::TraceAvailable(*this, trace)) return;
    Send(*this, DeviceId, groups::FormatCommand(":WAV:TRAC %s", {QString::fromLatin1(token)}), ":WAV:TRAC Error");
  });
}

int CEqQX7300::SetWaveStartEndPoint() {
  return Guard("SetWaveStartEndPoint", [&] {
    auto step = [&](int (*set)(CEquipment&, int, records::WaveRecord&)) {
      int result = 1;
      try {
        result = set(*this, DeviceId, Wave);
      } catch (const CQxException&) {
        result = 1;
      }
      if (result != 0) throw CQxException(QStringLiteral("SetWaveStartEndPoint Error"));
    };
    Wave.Start = 0;
    step(records::wave::SetStart);
    Wave.End = CWave::kPoints - 1;
    step(records::wave::SetEnd);
    Wave.Length = std::clamp(Wave.End - Wave.Start + 1, 0, static_cast<int>(CWave::kPoints));
  });
}

int CEqQX7300::SetListNumber() { return records::numeric::SetListNumber(*this, DeviceId, Numeric); }

// ---- Queries ------------------------------------------------------------------

int CEqQX7300::QueryWaveHold(int* on) {
  return Guard("QueryWaveHold", [&] {
    const int value = groups::ReplyInt(Ask(*this, DeviceId, QStringLiteral(":WAV:HOLD?"), ":WAV:HOLD? Error"));
    if (on) *on = value;
  });
}

int CEqQX7300::QueryWaveNum(int* count) {
  return Guard("QueryWaveNum", [&] {
    const int value = groups::ReplyInt(Ask(*this, DeviceId, QStringLiteral(":WAV:DAT?"), "QueryWaveNum Error"));
    if (count) *count = value;
  });
}

int CEqQX7300::QueryNumVal(std::vector<float>* out) {
  return Guard("QueryNumVal", [&] {
    if (out == nullptr) throw CQxException(QStringLiteral("QueryNumVal Error"));
    ReadFloats(*this, QStringLiteral(":NUM:NORM:VAL?"), *out, Numeric.NormalNumber, "QueryNumVal Error");
  });
}

int CEqQX7300::QueryNumListVal(std::vector<float>* out, int listItem, int count) {
  if (!IsHarmonicsEnable()) return 0;
  return Guard("QueryNumListVal", [&] {
    if (out == nullptr) throw CQxException(QStringLiteral("QueryNumListVal Error"));
    Numeric.ListNumber = count;
    records::numeric::SetListNumber(*this, DeviceId, Numeric);
    const QString command =
        count == 1 ? groups::FormatCommand(":NUM:LIST:VAL? %d", {listItem + 1}) : QStringLiteral(":NUM:LIST:VAL?");
    ReadFloats(*this, command, *out, kListValues * std::max(count, 0), "QueryNumListVal Error");
  });
}

int CEqQX7300::QueryWaveVal(std::vector<float>* out) {
  return Guard("QueryWaveVal", [&] {
    if (out == nullptr) throw CQxException(QStringLiteral("QueryWaveVal Error"));
    ReadFloats(*this, QStringLiteral(":WAV:SEND?"), *out, Wave.Length, "QueryWaveVal Error");
  });
}

int CEqQX7300::QueryHspeedValue(std::vector<float>* out, int item) {
  return QueryHspeed(*this, out, item, "QueryHspeedValue", ":NUM:HSP:VAL? %d");
}

int CEqQX7300::QueryHspeedValueMax(std::vector<float>* out, int item) {
  return QueryHspeed(*this, out, item, "QueryHspeedValueMax", ":NUM:HSP:MAX? %d");
}

int CEqQX7300::QueryHspeedValueMin(std::vector<float>* out, int item) {
  return QueryHspeed(*this, out, item, "QueryHspeedValueMin", ":NUM:HSP:MIN? %d");
}

int CEqQX7300::QueryNumPrime(std::vector<float>* out, int count, int selector, int equipmentIndex) {
  return Guard("QueryNumPrime", [&] {
    if (out == nullptr) throw CQxException(QStringLiteral(":NUM:PRIM? Error"));
    const int received =
        ReadFloats(*this, groups::FormatCommand(":NUM:PRIM? %d", {selector}), *out, count, ":NUM:PRIM? Error");
    // The block has exactly the words laid out for it. A longer one has
    // groups the layout does not know of: in the instrument's byte order its
    // tail would be cut off unseen and the rest taken as the layout says.
    if (received > 4 * std::max(count, 0)) {
      out->clear();
      throw CQxException(QStringLiteral(":NUM:PRIM? Error"));
    }
    UpdateRangeFromData(out, equipmentIndex);
  });
}

// ---- Prime block decoding -----------------------------------------------

// Without a data layout nothing says where the records lie: nothing is
// taken.
int CEqQX7300::UpdateRangeFromData(std::vector<float>* block, int) {
  const models::DataLayout layout = models::DataLayoutOf(RegistryIndex);
  if (block == nullptr || layout.empty()) return 0;
  for (int e = 0; e < kElements; ++e) {
    TakeVoltage(*this, *block, models::DataOffset(layout, 0, e, 0), e, nullptr, {.always = true});
    TakeCurrent(*this, *block, models::DataOffset(layout, 1, e, 0), e, nullptr, {.always = true});
  }
  return 0;
}

int CEqQX7300::GetPrimeRangeStatus(RangeGroup* elements, MotorRangeGroup* motor, AuxRangeGroup* aux) {
  return Guard("GetPrimeRangeStatus", [&] {
    int words = 0;
    const PrimePositions p = OwnPrimePositions(*this, &words);
    std::vector<float> block;
    ReadFloats(*this, QStringLiteral(":NUM:PRIM? 0"), block, words, ":NUM:PRIM? Error");
    DecodePrime(*this, block, p, elements, motor, aux, {.always = false, .log = true});
  });
}

bool CEqQX7300::GetPrimeStatus(int equipmentIndex, std::vector<float>* block, RangeGroup* elements) {
  const models::DataLayout layout = models::DataLayoutOf(equipmentIndex);
  if (block == nullptr || layout.empty()) return true;
  DecodePrime(*this, *block, LayoutPrimePositions(*this, layout), elements, nullptr, nullptr,
              {.always = true, .log = false});
  return true;
}

bool CEqQX7300::GetHspeedStatus(int equipmentIndex, std::vector<float>* block, int* status1, int* status2, int* status3,
                                int* status4, int* status5) {
  const models::DataLayout layout = models::DataLayoutOf(equipmentIndex);
  const long long p = LayoutPosition(layout, models::layout::kHighSpeed, 0);
  if (block == nullptr || p < 0) return true;
  // The fourth output takes the fifth word and the fifth the fourth.
  const std::array<int*, 5> outputs = {status1, status2, status3, status5, status4};
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    bool ok = true;
    const float word = PrimeValueAt(*block, p + static_cast<long long>(i), &ok);
    if (ok && outputs[i]) *outputs[i] = std::bit_cast<std::int32_t>(word);
  }
  return true;
}
