// The QX8500's measured-data slots: hold, formats, the waveform window and
// trace, the five float-block fetches, the range records of a prime block,
// the wave trigger around an acquisition, and the vector views' values.

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "base/AppServices.h"
#include "base/CQxException.h"
#include "brimlink/brimlink.h"
#include "core/CConfigData.h"
#include "models/common/CommandIO.h"
#include "models/common/DataLayout.h"
#include "models/common/GroupOps.h"
#include "models/common/GroupReply.h"
#include "models/common/MeasuredRecord.h"
#include "models/common/NumericRecord.h"
#include "models/common/SpecialValues.h"
#include "models/common/WaveRecord.h"
#include "models/qx8500/CEqQX8500.h"

namespace {

constexpr int kListValues = 102;  // Total, DC and orders 1 to 100 per list item
constexpr int kElements = CEqQX8500::kMaxElements;
constexpr int kLastWavePoint = 1001;

const groups::Token kFormatTokens[] = {{"ASC"}, {"FLO"}};
const groups::Token kTraceTokens[] = {{"U1"}, {"I1"}, {"U2"},  {"I2"},   {"U3"},    {"I3"},
                                      {"U4"}, {"I4"}, {"SPE"}, {"TORQ"}, {"MATH1"}, {"MATH2"}};

int Guard(const char* method, const std::function<void()>& body) {
  return groups::Guard(CEqQX8500::kClassName, method, groups::Post::No, body);
}

using groups::Ask;
using groups::Send;

// Fetches `count` floats (the vector sized one more, for the block's end
// byte). A failed read, or a block shorter than asked for, empties the
// vector and throws `error`: a missing value is never taken as 0.
void Fetch(CEqQX8500& eq, const QString& command, std::vector<float>* out, int count, const char* error) {
  // No block holds more than the link takes in one.
  if (out == nullptr || count >= BLK_MAX_BLOCK / 4) throw CQxException(QString::fromLatin1(error));
  const int words = std::max(count, 0) + 1;
  out->clear();
  out->resize(std::size_t(words));
  int received = 0;
  if (eq.GetBin(command, *out, 4 * words, &received) != 0 || received < 4 * (words - 1)) {
    out->clear();
    throw CQxException(QString::fromLatin1(error));
  }
}

int SetChoice(CEqQX8500& eq, const char* method, const char* command, groups::Tokens tokens, int position,
              const char* error) {
  return Guard(method, [&] {
    const char* token = groups::TokenAt(tokens, position);
    if (token == nullptr) throw CQxException(QString::fromLatin1(error));
    Send(eq, eq.DeviceId, groups::FormatCommand(command, {QString::fromLatin1(token)}), error);
  });
}

int SetFlag(CEqQX8500& eq, const char* method, const char* command, int value, const char* error) {
  return Guard(method, [&] { Send(eq, eq.DeviceId, groups::FormatCommand(command, {value}), error); });
}

// The block's value at `at`; false outside the block.
bool At(const std::vector<float>& block, long long at, float* value) {
  if (at < 0 || at >= static_cast<long long>(block.size())) return false;
  *value = block[std::size_t(at)];
  return true;
}

}  // namespace

// ---- Hold, formats, trace and window ----------------------------------------------

int CEqQX8500::SetHold(int on) { return SetFlag(*this, "SetHold", ":HOLD %d", on, "SetHold Error"); }

int CEqQX8500::SetNumericHold(int on) {
  return SetFlag(*this, "SetNumericHold", ":NUM:HOLD %d", on, "SetNumericHold Error");
}

int CEqQX8500::SetWaveHold(int on) { return SetFlag(*this, "SetWaveHold", ":WAV:HOLD %d", on, "SetWaveHold Error"); }

int CEqQX8500::SetNumericFormat(int format) {
  return SetChoice(*this, "SetNumericFormat", ":NUM:FORM %s", kFormatTokens, format, ":NUM:FORM Error");
}

int CEqQX8500::SetWaveFormat(int format) {
  return SetChoice(*this, "SetWaveFormat", ":WAV:FORM %s", kFormatTokens, format, ":WAV:FORM Error");
}

// This instrument's blocks are read most significant byte first.
int CEqQX8500::SetWaveByteOrder() {
  return Guard("SetWaveByteOrder",
               [&] { Send(*this, DeviceId, QStringLiteral(":WAV:BYT MSBF"), "SetWaveByteOrder Error"); });
}

int CEqQX8500::SetWaveTrace(int trace) {
  return SetChoice(*this, "SetWaveTrace", ":WAV:TRAC %s", kTraceTokens, trace, ":WAV:TRAC Error");
}

int CEqQX8500::QueryWaveHold(int* on) {
  return Guard("QueryWaveHold", [&] {
    const int value = groups::ReplySwitch(Ask(*this, DeviceId, QStringLiteral(":WAV:HOLD?"), ":WAV:HOLD? Error"));
    if (on) *on = value;
  });
}

int CEqQX8500::SetWaveStartEndPoint() {
  return Guard("SetWaveStartEndPoint", [&] {
    const auto step = [&](int (*set)(CEquipment&, int, records::WaveRecord&)) {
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
    Wave.End = kLastWavePoint;
    step(records::wave::SetEnd);
  });
}

// While data are acquired the wave trigger is off, and afterwards it is
// back as it was; an integration in progress is never disturbed.
int CEqQX8500::SetWaveMeasureMode(int measuring) {
  return Guard("SetWaveMeasureMode", [&] {
    Integrate.QueryState(*this, DeviceId);
    if (Integrate.State != 0) {
      if (measuring != 0) SavedWaveTriggerMode = Display.WaveTriggerMode;
      return;
    }
    if (GetEquipmentKind() == kKindQX8500 && !AdvanceMode) return;
    if (measuring != 0) {
      SavedWaveTriggerMode = Display.WaveTriggerMode;
      Send(*this, DeviceId, QStringLiteral(":DISP:WAVE:TRIG:MODE OFF"), "SetWaveTriggerMode::SendData Error");
      return;
    }
    Display.WaveTriggerMode = SavedWaveTriggerMode;
    int result = 1;
    try {
      result = Display.SetWaveTriggerMode(*this, DeviceId);
    } catch (const CQxException&) {
      result = 1;
    }
    if (result != 0) throw CQxException(QStringLiteral("SetWaveMeasureMode Error"));
  });
}

int CEqQX8500::SetListNumber() { return records::numeric::SetListNumber(*this, DeviceId, Numeric); }

// ---- Fetches -----------------------------------------------------------------------------

int CEqQX8500::QueryNumVal(std::vector<float>* out) {
  return Guard("QueryNumVal",
               [&] { Fetch(*this, QStringLiteral(":NUM:NORM:VAL?"), out, Numeric.NormalNumber, "QueryNumVal Error"); });
}

int CEqQX8500::QueryNumListVal(std::vector<float>* out, int listItem, int count) {
  return Guard("QueryNumListVal", [&] {
    Numeric.ListNumber = count;
    try {
      records::numeric::SetListNumber(*this, DeviceId, Numeric);
    } catch (const CQxException&) {
      // The count's answer is not what the fetch depends on.
    }
    const QString command =
        count == 1 ? groups::FormatCommand(":NUM:LIST:VAL? %d", {listItem + 1}) : QStringLiteral(":NUM:LIST:VAL?");
    Fetch(*this, command, out, kListValues * std::max(count, 0), "QueryNumListVal Error");
  });
}

int CEqQX8500::QueryWaveVal(std::vector<float>* out) {
  return Guard("QueryWaveVal", [&] {
    // A length beyond the record is refused before anything is sized for it.
    if (Wave.Length > CWave::kDefaultLength) throw CQxException(QStringLiteral("QueryWaveVal Error"));
    Fetch(*this, QStringLiteral(":WAV:SEND?"), out, Wave.Length, "QueryWaveVal Error");
  });
}

int CEqQX8500::QueryCycleVal(std::vector<float>* out) {
  return Guard("QueryCycleVal", [&] {
    Fetch(*this, QStringLiteral(":NUM:CBC:VAL?"), out, Numeric.CycleEnd - Numeric.CycleStart, "QueryCycleVal Error");
  });
}

int CEqQX8500::QueryNumPrime(std::vector<float>* out, int count, int mask, int) {
  return Guard("QueryNumPrime", [&] {
    Fetch(*this, groups::FormatCommand(":NUM:PRIM? %d", {mask}), out, count, ":NUM:PRIM? Error");
    UpdateRangeFromData(out, 0);
  });
}

// ---- Prime block ---------------------------------------------------------------------------

// Each element's voltage and current records: auto flag, reserved or
// terminal, range value. Without a layout, or for a record outside the
// block, the element keeps its ranges.
int CEqQX8500::UpdateRangeFromData(std::vector<float>* block, int) {
  const models::DataLayout layout = models::DataLayoutOf(RegistryIndex);
  if (block == nullptr || layout.empty()) return 0;
  for (int e = 0; e < kElements; ++e) {
    CInputElement& element = Input.Elements[std::size_t(e)];
    float flag = 0, value = 0, terminal = 0;
    const long long v = models::DataOffset(layout, 0, e, 0);
    if (At(*block, v, &flag) && At(*block, v + 2, &value)) {
      element.VoltageRangeAuto = models::BlockInt(flag);
      element.VoltageRange = GetVoltageRangeByValue(std::fabs(value));
    }
    const long long c = models::DataOffset(layout, 1, e, 0);
    if (At(*block, c, &flag) && At(*block, c + 1, &terminal) && At(*block, c + 2, &value)) {
      element.CurrentRangeAuto = models::BlockInt(flag);
      element.Terminal = models::BlockInt(terminal);
      bool external = false;
      element.CurrentRange = GetCurrentRangeByValue(std::fabs(value), &external, element.Terminal, e);
    }
  }
  return 0;
}

// ---- The vector views' values ------------------------------------------------------------

double CEqQX8500::GetDisplayValue(int itemCode, int element, int unit, int firstElement, QString* text, int dataSide,
                                  int recordIndex) {
  const double noValue = double(models::FloatFromBits(models::kNaNBits));
  if (itemCode < 0 || itemCode > 11) return noValue;
  CConfigData* config = AppServices::Get().Config();
  if (config == nullptr) return noValue;
  const bool analyze = dataSide != 0;
  const int index = analyze ? config->AnalyzeEquipmentIndex() : config->MeasureEquipmentIndex();
  const models::DataLayout layout = models::DataLayoutOf(index);
  if (layout.empty()) return noValue;

  // The vector items lie above the numeric items' start: first five per
  // sum group, then seven per element.
  const long long base = static_cast<long long>(VectorItemStart) - 1 + models::DataOffset(layout, 3, 0, 0);
  const long long at =
      itemCode <= 6 ? base + 5LL * GetSigmaNum() + 7LL * element + itemCode : base + 5LL * unit + (itemCode - 7);

  // One copy of the record, taken under the engine's lock; the text is
  // made from the copy.
  std::vector<float> record;
  if (!models::MeasuredRecordOf(index, analyze, recordIndex, record)) return noValue;
  float value = 0.0f;
  if (element < 0 || unit < 0 || !At(record, at, &value)) return noValue;

  ScaledRangeArgs args;
  const long long voltageAt = models::DataOffset(layout, 0, firstElement, 0);
  const long long currentAt = models::DataOffset(layout, 1, firstElement, 0);
  float word = 0.0f;
  if (At(record, voltageAt + 2, &word)) args.voltageRange = std::fabs(word);
  if (At(record, currentAt + 2, &word)) args.currentRange = std::fabs(word);
  if (At(record, currentAt + 1, &word)) args.terminal = models::BlockInt(word);
  // U(k) .. Phi(k) are function rows 49 to 55, the phase differences 75 to 79.
  args.function = itemCode <= 6 ? 49 + itemCode : 75 + itemCode - 7;
  args.element = itemCode <= 6 ? element : unit;
  args.order = 0;
  if (text) *text = GetValueText(value, args.function, args, 32);
  return double(value);
}
