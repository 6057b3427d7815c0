// The QX600's measured-data commands: holds, formats, the binary blocks of
// numeric values, harmonic lists and waveforms, and the range and
// integration status the measurement and auto-range threads read.

#include <QString>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>

#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/CommandIO.h"
#include "models/common/DataLayout.h"
#include "models/common/GroupOps.h"
#include "models/common/GroupReply.h"
#include "models/common/SpecialValues.h"
#include "models/common/WaveRecord.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/RangeTables.h"

namespace {

// The array index is the value callers pass as the format, so 0 sends ASC and 1 sends FLO.
// Reordering the entries changes what SetNumericFormat and SetWaveFormat send.
constexpr const char* kFormats[] = {"ASC", "FLO"};
// Indexed directly by Integrate.State when TakeIntegrationCode logs, so the order must match the
// state constants of CIntegrate, in which ERR comes before TIM although the instrument's code for
// TIM is 4.
constexpr const char* kStateNames[] = {"RES", "READ", "STAR", "STOP", "ERR", "TIM"};
constexpr int kListValues = 52;  // "Total", "DC" and orders 1 to 50
constexpr int kPrimeWords = 21;
constexpr int kWavePoints = 1003;

// Binds the class name and Post::No, so a method passes only its own name and body. A CQxException
// thrown in the body ends the command there: it is logged without being reported, and the caller
// sees a nonzero result.
int Guard(const char* method, const std::function<void()>& body) {
  return groups::Guard(CEqQX600::kClassName, method, groups::Post::No, body);
}

// Reads a block of `count` floats, the last one for the block's end byte. A
// failed read, or a block short of the values asked for, empties the vector
// and throws `error`: a missing value is never taken as 0.
void ReadFloats(CEqQX600& eq, const QString& command, std::vector<float>& out, int count, const char* error) {
  // The vector is sized before the read because GetBin fills it in place. A negative count is
  // raised to 0 first, since cast to size_t it would become a huge size.
  out.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0f);
  int received = 0;
  // The last float need not arrive whole, as it only makes room for the end byte. With count 21
  // the buffer takes 84 bytes and at least 80 must be received, which is 20 full values.
  if (eq.GetBin(command, out, 4 * std::max(count, 0), &received) != 0 || received < 4 * (std::max(count, 1) - 1)) {
    out.clear();
    throw CQxException(QString::fromLatin1(error));
  }
}

// N is deduced from the array, so the bounds check follows the table's length. An index outside it
// throws while the command text is still being built, before anything is sent.
template <std::size_t N>
QString ListToken(const char* const (&tokens)[N], int index, const char* error) {
  if (index < 0 || index >= int(N)) throw CQxException(QString::fromLatin1(error));
  return QString::fromLatin1(tokens[index]);
}

// The integration state of a status code: 0 RES, 1 READ, 2 STAR, 3 STOP,
// 4 TIM, anything else ERR; and what the viewer shows of it.
void TakeIntegrationCode(CEqQX600& eq, std::int32_t code, bool log) {
  using I = CEqQX600::CIntegrate;
  // Starting from ERR means a code outside 0 to 4 needs no case of its own.
  int state = I::kError;
  switch (code) {
    case 0: state = I::kReset; break;
    case 1: state = I::kReady; break;
    case 2: state = I::kStarted; break;
    case 3: state = I::kStopped; break;
    case 4: state = I::kTimeUp; break;
    default: break;
  }
  eq.Integrate.State = state;
  if (log)
    WriteAppLog(QString(), QString::fromLatin1(CEqQX600::kClassName), QStringLiteral("GetPrimeRangeStatus"),
                QString::fromLatin1(kStateNames[state]), QString(), LogDebug);
  // This atomic is shared application state with its own numbering, separate from both the
  // instrument's code and the CIntegrate state: code 2 becomes kStarted and is shown as 4.
  std::atomic<int>& shown = AppState::Get().IntegrationStatus;
  switch (state) {
    case I::kStarted: shown = 4; break;
    case I::kStopped: shown = 5; break;
    case I::kTimeUp: shown = 6; break;
    case I::kReset: shown = 0; break;
    default: break;  // READ and ERR leave it
  }
}

// Takes a signed index, so that a negative offset from the data layout can be tested. An index
// outside the block gives 0.0f instead of reading past the vector.
float SampleAt(const std::vector<float>& d, long long i) {
  return i >= 0 && i < static_cast<long long>(d.size()) ? d[std::size_t(i)] : 0.0f;
}

void FillVoltage(RangeGroup* r, int row) {
  if (r == nullptr) return;
  const auto& t = qx600::VoltageRangeTable();
  // Only the table lookup is clamped. A row of -1 takes the text, unit and value of entry 0, while
  // VoltageRange still records -1.
  const RangeEntry& e = t[std::size_t(std::clamp(row, 0, int(t.size()) - 1))];
  r->VoltageRange = row;
  r->VoltageRangeText = e.number;
  r->VoltageUnitCode = e.unitCode;
  r->VoltageRangeValue = e.value;
}

void FillCurrent(RangeGroup* r, int row) {
  if (r == nullptr) return;
  const auto& t = qx600::CurrentRangeTable();
  const RangeEntry& e = t[std::size_t(std::clamp(row, 0, int(t.size()) - 1))];
  r->CurrentRange = row;
  r->CurrentRangeText = e.number;
  r->CurrentUnitCode = e.unitCode;
  r->CurrentRangeValue = e.value;
}

}  // namespace

int CEqQX600::SetNumericFormat(int format) {
  return Guard("SetNumericFormat", [&] {
    groups::Send(*this, DeviceId, QStringLiteral(":NUM:FORM ") + ListToken(kFormats, format, ":NUM:FORM Error"),
                 QStringLiteral(":NUM:FORM Error"));
  });
}

int CEqQX600::SetNumericHold(int on) {
  return Guard("SetNumericHold", [&] {
    groups::Send(*this, DeviceId, QString::asprintf(":NUM:HOLD %d", on), QStringLiteral("SetNumericHold Error"));
  });
}

int CEqQX600::QueryWaveHold(int* on) {
  return Guard("QueryWaveHold", [&] {
    const int value = groups::ReplyInt(
        groups::Ask(*this, DeviceId, QStringLiteral(":WAV:HOLD?"), QStringLiteral(":WAV:HOLD? Error")));
    // The caller's value is written only after a valid reply, so on failure it keeps what it held
    // before.
    if (on != nullptr) *on = value;
  });
}

int CEqQX600::SetWaveHold(int on) {
  return Guard("SetWaveHold", [&] {
    groups::Send(*this, DeviceId, QString::asprintf(":WAV:HOLD %d", on), QStringLiteral("SetWaveHold Error"));
  });
}

int CEqQX600::SetWaveFormat(int format) {
  return Guard("SetWaveFormat", [&] {
    groups::Send(*this, DeviceId, QStringLiteral(":WAV:FORM ") + ListToken(kFormats, format, ":WAV:FORM Error"),
                 QStringLiteral(":WAV:FORM Error"));
  });
}

int CEqQX600::SetWaveByteOrder() {
  return Guard("SetWaveByteOrder", [&] {
    groups::Send(*this, DeviceId, QStringLiteral(":WAV:BYT MSBF"), QStringLiteral("SetWaveByteOrder Error"));
  });
}

int CEqQX600::SetWaveStartEndPoint() {
  return Guard("SetWaveStartEndPoint", [&] {
    Wave.Start = 0;
    // Start and End are both inclusive, so a range of kPoints points ends at kPoints - 1. The
    // fields are set first because the two setters take their values from Wave.
    Wave.End = CWave::kPoints - 1;
    records::wave::SetStart(*this, DeviceId, Wave);
    records::wave::SetEnd(*this, DeviceId, Wave);
  });
}

int CEqQX600::SetWaveTrace(int trace) {
  return Guard("SetWaveTrace", [&] {
    groups::Send(*this, DeviceId,
                 QStringLiteral(":WAV:TRAC ") + ListToken(qx600::kWaveTraceTokens, trace, ":WAV:TRAC Error"),
                 QStringLiteral(":WAV:TRAC Error"));
  });
}

int CEqQX600::QueryNumListVal(std::vector<float>* out, int listItem, int count) {
  return Guard("QueryNumListVal", [&] {
    if (out == nullptr) throw CQxException(QStringLiteral("QueryNumListVal Error"));
    // The list count goes to the instrument before the query, because it decides how many lists
    // the reply carries and so how large the buffer must be.
    Numeric.ListNumber = count;
    Numeric.SetListNumber(*this, DeviceId);
    // listItem counts from 0 and the instrument from 1, so item 0 asks for list 1. It is used only
    // when count is 1; otherwise the query names no item.
    const QString command =
        count == 1 ? QString::asprintf(":NUM:LIST:VAL? %d", listItem + 1) : QStringLiteral(":NUM:LIST:VAL?");
    // Each list takes 52 floats, with one more for the end byte: one list makes a buffer of 53
    // floats, two lists one of 105.
    ReadFloats(*this, command, *out, kListValues * std::max(count, 0) + 1, "QueryNumListVal Error");
  });
}

int CEqQX600::QueryNumVal(std::vector<float>* out) {
  return Guard("QueryNumVal", [&] {
    if (out == nullptr) throw CQxException(QStringLiteral("QueryNumVal Error"));
    // The size follows Numeric.NormalNumber, which must agree with the number of items the
    // instrument is set to return. A shorter reply than that throws.
    ReadFloats(*this, QStringLiteral(":NUM:NORM:VAL?"), *out, Numeric.NormalNumber + 1, "QueryNumVal Error");
  });
}

int CEqQX600::QueryWaveVal(std::vector<float>* out) {
  return groups::Guard("CEquipment", "QueryWaveVal", groups::Post::No, [&] {
    if (out == nullptr) throw CQxException(QStringLiteral(":WAV:SEND? Error"));
    ReadFloats(*this, QStringLiteral(":WAV:SEND?"), *out, kWavePoints, ":WAV:SEND? Error");
  });
}

int CEqQX600::QueryWaveNum(int* count) {
  // Cleared outside the guarded body, so a failed query leaves 0 and not an old count.
  if (count != nullptr) *count = 0;
  return Guard("QueryWaveNum", [&] {
    const int value = groups::ReplyInt(
        groups::Ask(*this, DeviceId, QStringLiteral(":WAV:DAT?"), QStringLiteral("QueryWaveNum Error")));
    if (count != nullptr) *count = value;
  });
}

int CEqQX600::QueryNumPrime(std::vector<float>* out, int count, int selector, int equipmentIndex) {
  return Guard("QueryNumPrime", [&] {
    if (out == nullptr) throw CQxException(QStringLiteral(":NUM:PRIM? Error"));
    ReadFloats(*this, QString::asprintf(":NUM:PRIM? %d", selector), *out, count + 1, ":NUM:PRIM? Error");
    // Reached only after a complete read, since ReadFloats throws otherwise. A failed query
    // therefore leaves the element ranges as they were.
    UpdateRangeFromData(out, equipmentIndex);
  });
}

int CEqQX600::SetListNumber() { return Numeric.SetListNumber(*this, DeviceId); }

void CEqQX600::QueryNullAverageState(int type, int flag) {
  // Type 0 refreshes both states, 1 only averaging and 2 only NULL; any other type does nothing.
  if (type == 0 || type == 1) MeasureCalc.QueryAverageState(*this, DeviceId, flag != 0);
  if (type == 0 || type == 2) Input.QueryNull(*this, DeviceId, flag != 0);
}

void CEqQX600::SetSyncMeasure(int role) {
  MeasureCalc.Synchronize = role;
  MeasureCalc.SetSynchronize(*this, DeviceId);
}

// The value blocks of the three elements, then that of the sigma unit
// (index 3).
int CEqQX600::GetDataOffset(int type, int index, int add) const {
  return models::DataOffset(models::DataLayoutOf(RegistryIndex), type, index, add, kMaxElements);
}

// Without a data layout nothing says where the records lie: nothing is
// taken.
int CEqQX600::UpdateRangeFromData(std::vector<float>* block, int) {
  // The layout comes from this object's RegistryIndex; the index argument is unnamed and has no
  // effect.
  const models::DataLayout layout = models::DataLayoutOf(RegistryIndex);
  if (block == nullptr || layout.empty()) return 0;
  for (int e = 0; e < kMaxElements; ++e) {
    CInputElement& el = Input.Elements[std::size_t(e)];
    const long long v = models::DataOffset(layout, 0, e, 0);
    const long long c = models::DataOffset(layout, 1, e, 0);
    el.VoltageRangeAuto = models::BlockInt(SampleAt(*block, v));
    el.VoltageRange = GetVoltageRangeByValue(std::fabs(SampleAt(*block, v + 2)));
    el.CurrentRangeAuto = models::BlockInt(SampleAt(*block, c));
    // Terminal must be stored before the current range is looked up, because the lookup takes it
    // as an argument.
    el.Terminal = models::BlockInt(SampleAt(*block, c + 1));
    bool external = false;
    el.CurrentRange = GetCurrentRangeByValue(std::fabs(SampleAt(*block, c + 2)), &external, el.Terminal, e);
  }
  return 0;
}

int CEqQX600::GetPrimeRangeStatus(RangeGroup* elements, MotorRangeGroup*, AuxRangeGroup*) {
  // Works on a fixed block, without a data layout. Each element has three words per quantity: for
  // element 1 the voltage auto flag is word 4 and its range word 6, the current ones words 13 and
  // 15.
  return Guard("GetPrimeRangeStatus", [&] {
    std::vector<float> d;
    ReadFloats(*this, QStringLiteral(":NUM:PRIM? 0"), d, kPrimeWords, ":NUM:PRIM? Error");
    // All three records, whatever the element count.
    for (int e = 0; e < kMaxElements; ++e) {
      RangeGroup* r = elements != nullptr ? &elements[e] : nullptr;
      CInputElement& el = Input.Elements[std::size_t(e)];
      const int row = GetVoltageRangeByValue(std::fabs(SampleAt(d, 3 + 3 * e)));
      if (r != nullptr) r->VoltageAuto = models::BlockInt(SampleAt(d, 1 + 3 * e));
      FillVoltage(r, row);
      // The stored range follows the instrument only while the element is marked as auto-ranging.
      // Otherwise the row goes to the caller's group alone and the stored setting stays.
      if (el.VoltageRangeAuto == 1) el.VoltageRange = row;
    }
    for (int e = 0; e < kMaxElements; ++e) {
      RangeGroup* r = elements != nullptr ? &elements[e] : nullptr;
      CInputElement& el = Input.Elements[std::size_t(e)];
      bool external = false;
      // This block carries no terminal word that is read here, so the lookup relies on the
      // Terminal already stored for the element.
      const int row = GetCurrentRangeByValue(std::fabs(SampleAt(d, 12 + 3 * e)), &external, el.Terminal, e);
      if (r != nullptr) r->CurrentAuto = models::BlockInt(SampleAt(d, 10 + 3 * e));
      FillCurrent(r, row);
      if (el.CurrentRangeAuto == 1) el.CurrentRange = row;
    }
    // The status is an integer held in the bits of a float slot, so it is reinterpreted, not
    // converted. Word 19 is the last of the 20 values ReadFloats guarantees.
    TakeIntegrationCode(*this, std::bit_cast<std::int32_t>(SampleAt(d, 19)), true);
  });
}

// Decodes a block the caller has already read, using the layout of the given equipment. Unlike
// GetPrimeRangeStatus, it overwrites the stored ranges whether or not auto-ranging is on. It
// answers true even when there is no block or layout, and then changes nothing.
bool CEqQX600::GetPrimeStatus(int equipmentIndex, std::vector<float>* block, RangeGroup* elements) {
  const models::DataLayout layout = models::DataLayoutOf(equipmentIndex);
  if (block == nullptr || layout.empty()) return true;
  const std::vector<float>& d = *block;
  for (int e = 0; e < kMaxElements; ++e) {
    RangeGroup* r = elements != nullptr ? &elements[e] : nullptr;
    CInputElement& el = Input.Elements[std::size_t(e)];
    const long long v = models::DataOffset(layout, 0, e, 0);
    el.VoltageRangeAuto = models::BlockInt(SampleAt(d, v));
    el.VoltageRange = GetVoltageRangeByValue(std::fabs(SampleAt(d, v + 2)));
    FillVoltage(r, el.VoltageRange);
  }
  for (int e = 0; e < kMaxElements; ++e) {
    RangeGroup* r = elements != nullptr ? &elements[e] : nullptr;
    CInputElement& el = Input.Elements[std::size_t(e)];
    const long long c = models::DataOffset(layout, 1, e, 0);
    // As in UpdateRangeFromData, the terminal is taken before the range lookup that depends on it.
    el.Terminal = models::BlockInt(SampleAt(d, c + 1));
    el.CurrentRangeAuto = models::BlockInt(SampleAt(d, c));
    bool external = false;
    el.CurrentRange = GetCurrentRangeByValue(std::fabs(SampleAt(d, c + 2)), &external, el.Terminal, e);
    FillCurrent(r, el.CurrentRange);
  }
  // The integration state is an element word, which the QX600's block
  // carries only with the motor and AUX layout; the word after the
  // distortion groups is the PLL frequency, not a state.
  const auto w = static_cast<std::size_t>(models::layout::kElementWord);
  const long long s = w < layout.size() ? layout[w] : 0;
  // A layout entry of 0 means the block has no state word; the stored state and the shown status
  // are then left alone.
  if (s > 0) TakeIntegrationCode(*this, std::bit_cast<std::int32_t>(SampleAt(d, s)), false);
  return true;
}
