// The model's answers to the interface's questions on channels, element and
// order names, update rate, measure step and integration state.
#include <iterator>

#include "framework/Numbers.h"
#include "models/common/GroupOps.h"
#include "models/common/GroupReply.h"
#include "models/common/ItemCodec.h"
#include "models/common/SystemRecord.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/FunctionTable.h"

namespace {

// The channel names in the fixed numbering: the elements' U and I, then the
// four motors' speed and torque, or the eight aux inputs of pairs set up as
// AUX inputs.
constexpr const char* kMainChannels[] = {
    "U1", "I1", "U2", "I2",     "U3",      "I3",     "U4",      "I4",     "U5",      "I5",     "U6",
    "I6", "U7", "I7", "Speed1", "Torque1", "Speed2", "Torque2", "Speed3", "Torque3", "Speed4", "Torque4"};
// Position for position this has to stay as long as kMainChannels: GetMotorChannelName checks its
// index against that table's size alone and then reads either one.
constexpr const char* kAuxChannels[] = {"U1",   "I1",   "U2",   "I2",   "U3",   "I3",  "U4",   "I4",
                                        "U5",   "I5",   "U6",   "I6",   "U7",   "I7",  "AUX1", "AUX2",
                                        "AUX3", "AUX4", "AUX5", "AUX6", "AUX7", "AUX8"};

// The update-rate codes, one per rate entry.
constexpr int kRateCodes[] = {0, 5, 10, 11, 12, 13, 14, 15, 16};

// The automatic rate has no entry of its own: it updates every 50 ms.
constexpr double kAutoRateSeconds = 0.05;

// The status bit of an integration state: ready 2, running 4, stopped,
// error or timed up 8, reset (or anything else) 1.
int StatusBit(int state) {
  switch (state) {
    case 1: return 2;
    case 2: return 4;
    case 3:
    case 4:
    case 5: return 8;
    default: return 1;
  }
}

// The motor or aux number (1 to `count`) that `name` carries after `prefix`;
// 0 when it names none.
int NumberAfter(const QString& name, QLatin1StringView prefix, int count, bool exact) {
  // The size test guarantees a character after the prefix, so the read that follows stays inside
  // the string.
  if (!name.startsWith(prefix) || name.size() <= prefix.size()) return 0;
  const QChar digit = name[prefix.size()];
  // One digit is compared as a character, so `count` must not exceed 9. With a count of 8, "AUX8"
  // gives 8 and "AUX9" gives 0.
  if (digit < QLatin1Char('1') || digit > QLatin1Char(static_cast<char>('0' + count))) return 0;
  // Without `exact`, text after the digit is ignored, so "AUX12" counts as 1.
  if (exact && name.size() != prefix.size() + 1) return 0;
  return digit.digitValue();
}

}  // namespace

// Matches without regard to case, and false also covers names the function table does not hold.
bool CEqQX9600::IsMotorFunctionName(const QString& name) const {
  for (const models::ModelFunctionRow& row : qx9600::FunctionTable()) {
    // Bit 6 has to be set together with bit 25 or bit 29; a row with one of these bits alone does
    // not count.
    const bool motorHarmonic = (row.flags & 0x2000040u) == 0x2000040u || (row.flags & 0x20000040u) == 0x20000040u;
    if (motorHarmonic && name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Index 2 gives code 10; an index outside the table gives -1.
int CEqQX9600::GetListItemColumn(int index) const {
  return index >= 0 && index < static_cast<int>(std::size(kRateCodes)) ? kRateCodes[index] : -1;
}

// Names are appended, so whatever the caller already has in `out` stays in front of them.
void CEqQX9600::GetElementSigmaNameList(QStringList& out, bool withSigma) const {
  const int n = GetElementNum(false);
  for (int e = 1; e <= n; ++e) out.append(QString::number(e));
  if (!withSigma) return;
  // One sigma name per full pair of elements: 7 elements give SIGMA, SIGMB and SIGMC, a single
  // element none.
  for (int s = 0; s < n / 2; ++s) out.append(QStringLiteral("SIGM") + QLatin1Char(static_cast<char>('A' + s)));
}

void CEqQX9600::GetOrderNameList(QStringList& out, bool withTotal) const {
  models::AppendOrderNames(out, withTotal, GetMaxHarmonicOrder());
}

// The result is a position in the order list built with the total included, so it does not fit a
// list made without it. An unknown name gives -1, and case matters.
int CEqQX9600::GetFunctionIndex(const QString& name) const {
  QStringList names;
  GetOrderNameList(names, true);
  return static_cast<int>(names.indexOf(name));
}

// Steps through the ranges in strides of the element count: with 7 elements and *index at 0, the
// call asks for 7 and stores 7, and the next asks for 14. A null `index` counts as 0 and nothing
// is carried over.
int CEqQX9600::GetElementRangeNext(std::uint16_t* index, int* wiring) {
  const int n = GetElementNum(false);
  const int unit = index != nullptr ? *index : 0;
  const int result = GetElementRange(n + unit, wiring);
  if (index != nullptr) *index = static_cast<std::uint16_t>(unit + n);
  return result;
}

// Slots are asked 0-based and appended to `out`; the return value counts the entries added here,
// not the size of `out`.
int CEqQX9600::GetModuleTypeList(std::vector<int>& out) const {
  const int n = GetElementNum(false);
  for (int e = 0; e < n; ++e) out.push_back(GetModuleType(e));
  return n;
}

int CEqQX9600::SystemEClear() {
  return groups::Guard(CEqQX9600::kClassName, "SystemEClear", groups::Post::No,
                       [this] { records::systemgroup::SystemEClear(*this, DeviceId); });
}

void CEqQX9600::QueryUpdateRate() {
  groups::Guard(CEqQX9600::kClassName, "QueryUpdateRate", groups::Post::No,
                [this] { Rate.QueryUpdateRate(*this, DeviceId); });
}

void CEqQX9600::QueryNullAverageState(int type, int flag) {
  groups::Guard(CEqQX9600::kClassName, "QueryNullAverageState", groups::Post::Yes, [&] {
    // Just the low byte of `flag` decides, so 0x100 reads as not set.
    const bool raise = (flag & 0xff) != 0;
    // Type 0 runs both queries, 1 the averaging alone, 2 the NULL state alone; another type
    // queries nothing.
    if (type == 0 || type == 1) records::measurecalc::QueryAverageState(*this, DeviceId, MeasureCalc, raise);
    if (type == 0 || type == 2) Input.QueryNull(*this, DeviceId, raise);
  });
}

void CEqQX9600::SetSyncMeasure(int role) {
  // The role must be in the record before the send, because SetSynchronize is not handed it as an
  // argument.
  MeasureCalc.Synchronize = role;
  groups::Guard(CEqQX9600::kClassName, "SetSyncMeasure", groups::Post::Yes,
                [this] { MeasureCalc.SetSynchronize(*this, DeviceId); });
}

// ---- Update rate and measure step ---------------------------------------------

namespace {
// Seconds of the rate entry `index`; the automatic rate (no entry) 50 ms.
double RateEntrySeconds(int index) {
  const char* token = groups::TokenAt(qx9600::CRate::RateTokens(), index);
  return token != nullptr ? fw::atof(token) : kAutoRateSeconds;
}
}  // namespace

// Each pointer may be null when that value is not wanted. The maximum follows the current rate:
// the automatic rate gives 100 * 0.05 = 5 seconds.
void CEqQX9600::GetUpdateRateRange(double* min, double* max, double* step) const {
  if (min != nullptr) *min = 0.01;
  if (max != nullptr) *max = 100.0 * RateEntrySeconds(Rate.UpdateRate);
  if (step != nullptr) *step = 0.05;
}

// Comes from the wave display's time per division, so unlike the range and the class it does not
// follow Rate.UpdateRate.
double CEqQX9600::GetUpdateRateValue() const { return CDisplay::WaveTdivSeconds(Display.WaveTdiv); }

// Class 1 is a rate below one second, which includes the automatic rate; one second or longer is
// class 2.
int CEqQX9600::GetUpdateRateClass() const { return RateEntrySeconds(Rate.UpdateRate) < 1.0 ? 1 : 2; }

int CEqQX9600::GetDataSize(int step, int traceSize, int rateClass) const {
  const int byRate = rateClass == 1 ? 1 : rateClass == 2 ? 2 : 4;
  if (step == 1 || step == 8) return byRate;
  // A trace size of 1 overrides the rate here: step 2 with class 1 gives 4 for trace size 1, but 1
  // for trace size 2.
  if (step == 2 || step == 4) return traceSize != 1 ? byRate : 4;
  return 4;
}

int CEqQX9600::GetMeasureStep() const {
  // The trigger mode matters in update mode 1 alone; every other mode has step 1.
  if (Update.UpdateMode != 1) return 1;
  switch (Update.WaveTriggerMode) {
    case 0: return 2;
    case 1: return 4;
    default: return 1;
  }
}

// Despite the name this is a status bit, taken from the integration state of the first element.
int CEqQX9600::GetWaveDataSize() const { return StatusBit(Integrate.State[0]); }

// An element out of range reads as state 0 and so reports 1, the same as reset.
int CEqQX9600::GetTraceDataSize(int element) const { return StatusBit(GetTraceValue(element)); }

// Elements count from 1 while the state array counts from 0.
int CEqQX9600::GetTraceValue(int element) const {
  return element >= 1 && element <= kMaxElements ? Integrate.State[static_cast<std::size_t>(element - 1)] : 0;
}

// ---- Wave channels ----------------------------------------------------------------

QString CEqQX9600::GetMotorChannelName(int channel) const {
  const int position = GetMotorChannel(channel);
  if (position < 0 || position >= static_cast<int>(std::size(kMainChannels))) return QString();
  // The pair the channel belongs to, when its option is present.
  const int base = 2 * ElementNum;
  // The pair is worked out from the channel, whose motor part starts after the fitted elements,
  // not from the table position. With 4 elements, channels 8 to 11 are pair 0 and 12 to 15 pair 1.
  // Without the pair's option it stays -1 and the main names apply.
  int pair = -1;
  if (channel >= base && channel < base + 4 && OptMotor) pair = 0;
  if (channel >= base + 4 && channel < base + 8 && OptMotor2) pair = 1;
  // The test for a pair has to come first, since -1 would index outside MtrConfig.
  const bool aux = pair >= 0 && Input.MtrConfig[static_cast<std::size_t>(pair)] == kMtrAux;
  return QLatin1String(aux ? kAuxChannels[position] : kMainChannels[position]);
}

// What comes back in `out` is the channel's unit, not a list of names. It stays empty for a
// negative channel and for a name the function table lacks.
void CEqQX9600::GetMotorChannelNameList(QString& out, int channel) const {
  out.clear();
  if (channel < 0) return;
  if (channel < 2 * ElementNum) {
    // Channels alternate voltage and current from 0, so odd ones are in amperes.
    out = channel % 2 != 0 ? QStringLiteral("A") : QStringLiteral("V");
    return;
  }
  const QString name = GetMotorChannelName(channel);
  for (const models::ModelFunctionRow& row : qx9600::FunctionTable()) {
    if (name.isEmpty() || name.compare(QLatin1String(row.name), Qt::CaseInsensitive) != 0) continue;
    // Speed, torque and aux units are settings of the motor or aux input, so they take precedence
    // over the table's fixed unit.
    if (const int m = NumberAfter(name, QLatin1StringView("Speed"), CMotor::kMotors, true)) {
      out = Motor.Motors[static_cast<std::size_t>(m - 1)].SpeedUnit;
    } else if (const int t = NumberAfter(name, QLatin1StringView("Torque"), CMotor::kMotors, true)) {
      out = Motor.Motors[static_cast<std::size_t>(t - 1)].TorqueUnit;
    } else if (const int a = NumberAfter(name, QLatin1StringView("AUX"), 8, false)) {
      out = Aux.Channels[static_cast<std::size_t>(a - 1)].Unit;
    } else {
      out = QString::fromUtf8(row.unit);
    }
    return;
  }
}

// The prefixes are case-sensitive: "Aux3" is accepted here, while the channel table's spelling
// "AUX3" is not.
bool CEqQX9600::GetMotorChannelUIName(const QString& label) const {
  return NumberAfter(label, QLatin1StringView("Speed"), CMotor::kMotors, true) != 0 ||
         NumberAfter(label, QLatin1StringView("Torque"), CMotor::kMotors, true) != 0 ||
         NumberAfter(label, QLatin1StringView("Aux"), 8, false) != 0;
}
