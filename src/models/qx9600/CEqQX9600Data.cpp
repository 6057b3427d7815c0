// What the measurement thread asks of a QX9600: hold, data formats and byte
// order, the waveform window and trace, and the binary reads of numeric,
// harmonic-list, prime, waveform and high-speed values.
#include <QString>

#include <cmath>

#include "base/CQxException.h"
#include "brimlink/brimlink.h"
#include "models/common/DataLayout.h"
#include "models/common/GroupOps.h"
#include "models/common/SpecialValues.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

constexpr int kListValues = 502;  // Total, DC and orders 1 to 500 per list item
constexpr int kHspeedItemMax = 30;

[[noreturn]] void Fail(const QString& text) { throw CQxException(text); }

int Run(const char* method, const std::function<void()>& body) {
  return groups::Guard(CEqQX9600::kClassName, method, groups::Post::No, body);
}

const char* FormatToken(int format) { return format == 0 ? "ASC" : "FLO"; }

// The trace names; a motor pair set up as AUX inputs names its four rows
// AUX1 to AUX4 (unit 1) or AUX5 to AUX8 (unit 2).
const char* const kTraceNames[] = {"U1",   "I1",    "U2",   "I2",    "U3",   "I3",   "U4",   "I4",
                                   "U5",   "I5",    "U6",   "I6",    "U7",   "I7",   "SPE1", "TORQ1",
                                   "SPE2", "TORQ2", "SPE3", "TORQ3", "SPE4", "TORQ4"};
constexpr int kFirstMotorTrace = 14;
constexpr int kSecondMotorTrace = 18;
constexpr int kTraceCount = 22;

}  // namespace

// Reads a block of `values` floats for `command` into `out`. A block
// shorter than asked for fails with `failure`: the values it lacks are
// never taken as zeros. A longer one is taken as it came.
void CEqQX9600::ReadBlock(const QString& command, std::vector<float>* out, int values, const QString& failure) {
  // No block holds more than the link takes in one.
  if (values < 0 || values >= BLK_MAX_BLOCK / 4) {
    out->clear();
    Fail(failure);
  }
  out->assign(static_cast<std::size_t>(values) + 1, 0.0f);
  int received = 0;
  if (GetBin(command, *out, 4 * values + 4, &received) != 0 || received < 4 * values) {
    out->clear();
    Fail(failure);
  }
}

bool CEqQX9600::IsLittleEndianEnable() { return true; }

int CEqQX9600::SetHold(int on) {
  return Run("SetHold", [&] {
    if (Set(DeviceId, QString::asprintf(":HOLD %d", on)) != 0) Fail(QStringLiteral("SetHold Error"));
  });
}

int CEqQX9600::SetNumericHold(int on) {
  return Run("SetNumericHold", [&] {
    if (Set(DeviceId, QString::asprintf(":NUM:HOLD %d", on)) != 0) Fail(QStringLiteral("SetNumericHold Error"));
  });
}

int CEqQX9600::SetNumericFormat(int format) {
  return Run("SetNumericFormat", [&] {
    if (Set(DeviceId, QString::asprintf(":NUM:FORM %s", FormatToken(format))) != 0)
      Fail(QStringLiteral(":NUM:FORM Error"));
  });
}

int CEqQX9600::QueryWaveHold(int* state) {
  return Run("QueryWaveHold", [&] {
    QString reply;
    if (Query(DeviceId, QStringLiteral(":WAV:HOLD?"), reply) != 0) Fail(QStringLiteral(":WAV:HOLD? Error"));
    *state = groups::ReplyInt(reply);
  });
}

int CEqQX9600::SetWaveHold(int on) {
  return Run("SetWaveHold", [&] {
    if (Set(DeviceId, QString::asprintf(":WAV:HOLD %d", on)) != 0) Fail(QStringLiteral("SetWaveHold Error"));
  });
}

int CEqQX9600::SetWaveFormat(int format) {
  return Run("SetWaveFormat", [&] {
    if (Set(DeviceId, QString::asprintf(":WAV:FORM %s", FormatToken(format))) != 0)
      Fail(QStringLiteral(":WAV:FORM Error"));
  });
}

int CEqQX9600::SetWaveByteOrder() {
  return Run("SetWaveByteOrder", [&] {
    const char* order = IsLittleEndianEnable() ? "LSBF" : "MSBF";
    if (Set(DeviceId, QString::asprintf(":WAV:BYT %s", order)) != 0) Fail(QStringLiteral("SetWaveByteOrder Error"));
  });
}

int CEqQX9600::SetNumericByteOrder() {
  return Run("SetNumericByteOrder", [&] {
    const char* order = IsLittleEndianEnable() ? "LSBF" : "MSBF";
    if (Set(DeviceId, QString::asprintf(":NUM:BYT %s", order)) != 0) Fail(QStringLiteral("SetNumericByteOrder Error"));
    numericByteOrderSet_ = true;
  });
}

// A reset gives the instrument back its own byte order.
int CEqQX9600::SetInitialize() {
  numericByteOrderSet_ = false;
  return CEquipment::SetInitialize();
}

int CEqQX9600::SetWaveStartEndPoint() {
  return Run("SetWaveStartEndPoint", [&] {
    const QString failure = QStringLiteral("SetWaveStartEndPoint Error");
    Wave.Start = 0;
    if (records::wave::SetStart(*this, DeviceId, Wave) != 0) Fail(failure);
    Wave.End = CWave::kLength - 1;
    if (records::wave::SetEnd(*this, DeviceId, Wave) != 0) Fail(failure);
  });
}

QString CEqQX9600::WaveTraceName(int trace) const {
  if (trace < 0 || trace >= kTraceCount) return QString();
  if (trace >= kFirstMotorTrace) {
    const int unit = trace >= kSecondMotorTrace ? 1 : 0;
    if (Input.MtrConfig[static_cast<std::size_t>(unit)] == kMtrAux)
      return QStringLiteral("AUX%1").arg(trace - kFirstMotorTrace + 1);
  }
  return QLatin1String(kTraceNames[trace]);
}

int CEqQX9600::SetWaveTrace(int trace) {
  if (trace >= kFirstMotorTrace && !IsMotorEnable()) return 0;
  if (trace >= kSecondMotorTrace && !IsMotorEnable2()) return 0;
  return Run("SetWaveTrace", [&] {
    const QString name = WaveTraceName(trace);
    if (name.isEmpty() || Set(DeviceId, QStringLiteral(":WAV:TRAC %1").arg(name)) != 0)
      Fail(QStringLiteral(":WAV:TRAC Error"));
  });
}

int CEqQX9600::QueryNumListVal(std::vector<float>* out, int item, int count) {
  if (!IsHarmonicsEnable()) return 0;
  return Run("QueryNumListVal", [&] {
    const QString failure = QStringLiteral("QueryNumListVal Error");
    Numeric.ListNumber = count;
    try {
      records::numeric::SetListNumber(*this, DeviceId, Numeric);
    } catch (const CQxException&) {
      out->clear();
      throw;
    }
    const QString command =
        count == 1 ? QStringLiteral(":NUM:LIST:VAL? %1").arg(item + 1) : QStringLiteral(":NUM:LIST:VAL?");
    ReadBlock(command, out, kListValues * count, failure);
  });
}

int CEqQX9600::QueryNumVal(std::vector<float>* out) {
  return Run("QueryNumVal", [&] {
    ReadBlock(QStringLiteral(":NUM:NORM:VAL?"), out, Numeric.NormalNumber, QStringLiteral("QueryNumVal Error"));
  });
}

int CEqQX9600::QueryWaveVal(std::vector<float>* out) {
  return Run("QueryWaveVal", [&] {
    const QString failure = QStringLiteral("QueryWaveVal Error");
    if (Wave.Length < 0 || Wave.Length > CWave::kLength) Fail(failure);  // beyond the record
    ReadBlock(QStringLiteral(":WAV:SEND?"), out, Wave.Length, failure);
  });
}

int CEqQX9600::QueryWaveNum(int* number) {
  *number = 0;
  return Run("QueryWaveNum", [&] {
    QString reply;
    if (Query(DeviceId, QStringLiteral(":WAV:DAT?"), reply) != 0) Fail(QStringLiteral("QueryWaveNum Error"));
    *number = groups::ReplyInt(reply);
  });
}

int CEqQX9600::QueryNumPrime(std::vector<float>* out, int count, int selector, int equipmentIndex) {
  return Run("QueryNumPrime", [&] {
    ReadBlock(QStringLiteral(":NUM:PRIM? %1").arg(selector), out, count, QStringLiteral(":NUM:PRIM? Error"));
    UpdateRangeFromData(out, equipmentIndex);
  });
}

int CEqQX9600::QueryHspeed(const char* method, const char* query, std::vector<float>* out, int item) {
  return Run(method, [&] {
    if (item < 0 || item > kHspeedItemMax) Fail(QString::fromLatin1(method) + QStringLiteral("::Parameter Error"));
    ReadBlock(QString::fromLatin1(query).arg(item), out, kHspeedItemMax * Numeric.HspeedNumber,
              QString::fromLatin1(method) + QStringLiteral(" Error"));
  });
}

int CEqQX9600::QueryHspeedValueMax(std::vector<float>* out, int item) {
  return QueryHspeed("QueryHspeedValueMax", ":NUM:HSP:MAX? %1", out, item);
}
int CEqQX9600::QueryHspeedValueMin(std::vector<float>* out, int item) {
  return QueryHspeed("QueryHspeedValueMin", ":NUM:HSP:MIN? %1", out, item);
}
int CEqQX9600::QueryHspeedValue(std::vector<float>* out, int item) {
  return QueryHspeed("QueryHspeedValue", ":NUM:HSP:VAL? %1", out, item);
}

int CEqQX9600::SetListNumber() { return records::numeric::SetListNumber(*this, DeviceId, Numeric); }

// The value blocks of the seven elements, then those of the sigma units
// (indexes 7 to 9).
int CEqQX9600::GetDataOffset(int type, int index, int base) const {
  return models::DataOffset(models::DataLayoutOf(RegistryIndex), type, index, base, kMaxElements);
}

// Every element's range state from the range records of a data block. A
// record that does not lie wholly inside the block is left out, so an
// element keeps its ranges rather than read past the block.
int CEqQX9600::UpdateRangeFromData(std::vector<float>* block, int) {
  if (block == nullptr || models::DataLayoutOf(RegistryIndex).empty()) return 0;
  const auto inside = [&](int at) { return at >= 0 && static_cast<std::size_t>(at) + 3 <= block->size(); };
  for (int e = 0; e < kMaxElements; ++e) {
    qx9600::CInputElement& r = Input.Element[static_cast<std::size_t>(e)];
    const int v = GetDataOffset(0, e, 0);
    if (inside(v)) {
      r.VoltageRangeAuto = models::BlockInt((*block)[static_cast<std::size_t>(v)]);
      r.VoltageRange = GetVoltageRangeByValue(std::fabs((*block)[static_cast<std::size_t>(v) + 2]));
    }
    const int c = GetDataOffset(1, e, 0);
    if (inside(c)) {
      r.CurrentRangeAuto = models::BlockInt((*block)[static_cast<std::size_t>(c)]);
      const int terminal = models::BlockInt((*block)[static_cast<std::size_t>(c) + 1]);
      r.Terminal = terminal;
      bool external = false;
      r.CurrentRange =
          GetCurrentRangeByValue(std::fabs((*block)[static_cast<std::size_t>(c) + 2]), &external, terminal, e);
    }
  }
  return 0;
}
