/*
 * Answers questions about a QX8500 from the settings held in its records: names and units, update
 * rates, input ranges, wiring and the list of measurable functions. Range, wiring and item queries
 * are thin steps that gather the crest factor, element modules or options and hand them to the
 * free functions of the qx8500 namespace. Wiring queries start from PresentWiring, which uses
 * Input.Wiring to pick a text from a table built on first use. That table and the sigma texts are
 * shared between threads, so wiringMutex_ guards both. Item parsing, item formatting and the full
 * function list take their options from ItemContextNow, so they judge by the same rules.
 */
#include "models/qx8500/CEqQX8500.h"

#include <iterator>

#include "base/AppLog.h"
#include "framework/Numbers.h"
#include "models/common/GroupOps.h"
#include "models/common/SigmaNames.h"
#include "models/common/SystemRecord.h"
#include "models/qx8500/FunctionTable.h"

namespace {

// The order matters: GetFunctionName pairs the first 14 names with its own unit array by position,
// so a name inserted here needs a unit at the same place there.
constexpr const char* kBasicNames[] = {"U", "I",  "P",  "S",  "Q",  "PF",   "Phi",  "PhiU", "PhiI",
                                       "Z", "Rs", "Xs", "Rp", "Xp", "Uhdf", "Ihdf", "Phdf"};
// Positions are the indexes that GetHarmFunctionIndex returns and GetHarmFunctionName takes, so
// reordering changes what a stored index means.
constexpr const char* kHarmonicNames[] = {"Uthd", "Ithd", "Pthd", "Uthf", "Ithf",
                                          "Utif", "Itif", "hvf",  "hcf",  "FreqPLL"};
// Two rows for each of four elements, then the motor pair at 8 and 9 and the math pair at 10 and
// 11. GetMotorChannel relies on these fixed positions when it skips absent rows.
constexpr const char* kWaveChannelNames[] = {"U1", "I1", "U2",    "I2",     "U3",    "I3",
                                             "U4", "I4", "Speed", "Torque", "Math1", "Math2"};

// Update rates in seconds and their codes, by the rate group's index.
constexpr const char* kUpdateRates[] = {"50.0E-03", "100.0E-03", "250.0E-03", "500.0E-03", "1.00E+00",
                                        "2.00E+00", "5.00E+00",  "10.00E+00", "20.00E+00"};
// Runs parallel to kUpdateRates: position 4, one second, has code 14. A rate added to one array
// needs its partner in the other.
constexpr int kUpdateRateCodes[] = {0, 6, 12, 13, 14, 15, 16, 17, 18};

// Display modes with a wave window: WAVE, NWAV, WBAR, WTR, WFFT.
bool HasWaveWindow(int mode) { return mode == 1 || mode == 5 || mode == 8 || mode == 9 || mode == 15; }

// The array length comes from the argument type, so the bounds check follows the table when rows
// are added. An index outside it gives a null string instead of a read past the end.
template <std::size_t N>
QString NameAt(const char* const (&names)[N], int index) {
  return index >= 0 && index < int(N) ? QString::fromUtf8(names[index]) : QString();
}

// Delta-function units by delta mode (0 OFF, 1 DIFF, 2 P3W3_V3A3, 3 ST_DT, 4 DT_ST).
const char* const kDeltaUnits[5][4] = {
    {"", "", "", ""}, {"V", "A", "", ""}, {"V", "A", "", ""}, {"V", "V", "V", "A"}, {"V", "V", "V", "A"}};

// Both indexes are checked here because the mode comes straight from the settings; an unknown mode
// or position yields an empty unit.
const char* DeltaUnit(int mode, int k) { return mode >= 0 && mode < 5 && k >= 0 && k < 4 ? kDeltaUnits[mode][k] : ""; }

}  // namespace

CEqQX8500::CEqQX8500() = default;

int CEqQX8500::SystemEClear() {
  return groups::Guard(kClassName, "SystemEClear", groups::Post::No,
                       [this] { records::systemgroup::SystemEClear(*this, DeviceId); });
}

// Counts one sigma group per full pair of elements: 2 or 3 elements give 1, 4 give 2. The count
// agrees with the number of SIGM names that GetElementSigmaNameList appends.
int CEqQX8500::GetSigmaNum() const {
  switch (ElementCount) {
    case 2:
    case 3: return 1;
    case 4: return 2;
    default: return 0;
  }
}

void CEqQX8500::GetElementSigmaNameList(QStringList& out, bool withSigma) const {
  for (int e = 1; e <= GetElementNum(false); ++e) out.append(QString::number(e));
  if (!withSigma) return;
  // Integer division drops an odd element: three elements give "1", "2", "3" and "SIGMA", four add
  // "SIGMB" as well. Names are appended, so whatever the caller already has in the list stays.
  for (int s = 0; s < GetElementNum(false) / 2; ++s)
    out.append(QStringLiteral("SIGM") + QChar(QLatin1Char(static_cast<char>('A' + s))));
}

void CEqQX8500::GetOrderNameList(QStringList& out, bool withTotal) const {
  models::AppendOrderNames(out, withTotal, GetMaxHarmonicOrder());
}

// The position is counted in the list that includes the total entry, so it shifts by any entries
// the total adds. The match is case-sensitive, and a name not in the list gives -1, unlike the
// other name lookups here, which give 0.
int CEqQX8500::GetFunctionIndex(const QString& name) const {
  QStringList list;
  GetOrderNameList(list, true);
  return static_cast<int>(list.indexOf(name));
}

// --- Values ---------------------------------------------------------------------

int CEqQX8500::GetListItemColumn(int index) const {
  // An index outside the table gives 0, which is also the code of the first rate, so the result
  // alone does not show a bad index.
  return index >= 0 && index < int(std::size(kUpdateRateCodes)) ? kUpdateRateCodes[index] : 0;
}

void CEqQX8500::GetUpdateRateRange(double* min, double* max, double* step) const {
  // A rate index from a file that names no rate counts as the first rate.
  const int rate = Rate.UpdateRate >= 0 && Rate.UpdateRate < int(std::size(kUpdateRates)) ? Rate.UpdateRate : 0;
  if (min != nullptr) *min = 0.5;
  // The upper limit is a tenth of the update rate, converted from seconds to milliseconds:
  // 50.0E-03 gives 5, and 20.00E+00 gives 2000. Each output pointer may be null when the caller
  // does not need that value.
  if (max != nullptr) *max = fw::atof(QByteArray(kUpdateRates[rate])) / 10.0 * 1000.0;
  if (step != nullptr) *step = 0.5;
}

// The seconds of an update-rate position (0 outside the table), for the
// group exchange's setup record.
double CEqQX8500::UpdateRateSeconds(int index) const {
  return index >= 0 && index < int(std::size(kUpdateRates)) ? fw::atof(QByteArray(kUpdateRates[index])) : 0.0;
}

double CEqQX8500::GetUpdateRatePeriod(int row) const { return UpdateRateSeconds(row); }

// Returns the waveform time per division in seconds, not the update rate; UpdateRateSeconds and
// GetUpdateRatePeriod give the latter.
double CEqQX8500::GetUpdateRateValue() const { return CDisplay::WaveTdivSeconds(Display.WaveTdiv); }

// Returns a one-bit code rather than a count: 1 without a wave window, otherwise 2 for AUTO, 4 for
// NORM and 8 for OFF. A trigger mode outside these three falls back to 1, as if no wave were
// shown.
int CEqQX8500::GetMeasureStep() const {
  if (!HasWaveWindow(Display.Mode)) return 1;
  switch (Display.WaveTriggerMode) {
    case 0: return 2;
    case 1: return 4;
    case 2: return 8;
    default: return 1;
  }
}

// Maps the integration state to a one-bit code; states 3, 4 and 5 share 8, and any state not
// listed counts as 1. No wave data is measured here.
int CEqQX8500::GetWaveDataSize() const {
  switch (Integrate.State) {
    case 1: return 2;
    case 2: return 4;
    case 3:
    case 4:
    case 5: return 8;
    default: return 1;
  }
}

// Index 4 is the one-second rate, so rates of 1 s and longer are class 2 and the shorter ones
// class 1. The limit depends on the order of kUpdateRates.
int CEqQX8500::GetUpdateRateClass() const { return Rate.UpdateRate >= 4 ? 2 : 1; }

int CEqQX8500::GetDataSize(int step, int traceSize, int rateClass) const {
  // The rate class decides for steps 1 and 8 whatever the trace size, and for steps 2 and 4 only
  // when the trace size is not 1. So step 2 with trace size 1 gives 4 at any rate, while step 2
  // with trace size 2 and class 1 gives 1.
  const bool byRate = step == 1 || step == 8 || ((step == 2 || step == 4) && traceSize != 1);
  if (!byRate) return 4;
  return rateClass == 1 ? 1 : rateClass == 2 ? 2 : 4;
}

// True in exactly the case where GetMeasureStep returns 4: a wave window with a NORM trigger.
bool CEqQX8500::IsMeasureEndEnable() { return HasWaveWindow(Display.Mode) && Display.WaveTriggerMode == 1; }

int CEqQX8500::GetHarmFunctionIndex(const QString& name) const {
  for (std::size_t k = 0; k < std::size(kHarmonicNames); ++k)
    if (name.compare(QLatin1String(kHarmonicNames[k]), Qt::CaseInsensitive) == 0) return static_cast<int>(k);
  // An unknown name gives 0, the same as "Uthd". Callers that must tell them apart have to check
  // the name themselves.
  return 0;
}

QString CEqQX8500::GetHarmFunctionName(int index) const { return NameAt(kHarmonicNames, index); }
QString CEqQX8500::GetBasicFunctionName(int index) const { return NameAt(kBasicNames, index); }

// Compares without regard to case and returns the table row; as with the harmonic names, 0 means
// either the first row or no match.
int CEqQX8500::GetFunctionIndexByName(const QString& name) const {
  const auto table = qx8500::FunctionTable();
  for (std::size_t k = 0; k < table.size(); ++k)
    if (name.compare(QString::fromUtf8(table[k].name), Qt::CaseInsensitive) == 0) return static_cast<int>(k);
  return 0;
}

// Despite its name this returns the flags of a function table row, not text; 0 stands for a row
// outside the table.
int CEqQX8500::GetFunctionNameByIndex(int row) const {
  const auto table = qx8500::FunctionTable();
  return row >= 0 && row < int(table.size()) ? static_cast<int>(table[std::size_t(row)].flags) : 0;
}

// Appends one text per element, such as "30A", and returns whether the modules differ along the
// row. The count starts from 0, so the first non-zero module is itself one change: 5, 5 counts 1
// and returns false, while 30, 30, 5 counts 2 and returns true.
bool CEqQX8500::GetCurrentRangeText(QStringList& out) const {
  int previous = 0;
  int changes = 0;
  for (int e = 0; e < GetElementNum(false) && e < kMaxElements; ++e) {
    const int module = Input.Elements[std::size_t(e)].Module;
    out.append(QString::asprintf("%dA", module));
    if (module != previous) ++changes;
    previous = module;
  }
  return changes > 1;
}

// The family's wiring panel is offered whatever its elements; its delta
// computation needs the elements wired alike (two elements of one module).
bool CEqQX8500::IsWiringPanelEnable() const { return true; }

bool CEqQX8500::IsDeltaWiringEnable() const {
  switch (GetElementNum(false)) {
    case 0:
    case 1: return false;
    // Only the two-element case compares modules; three or more elements pass without a
    // comparison.
    case 2: return Input.Elements[0].Module == Input.Elements[1].Module;
    default: return true;
  }
}

// --- Wave channels ----------------------------------------------------------------

int CEqQX8500::GetMotorChannel(int channel) const {
  const int n = GetElementNum(false);
  // Channels are numbered without gaps, so those past the elements must jump over absent rows.
  // With two elements, channel 4 becomes 4 + 4 = 8, Speed, when the motor option is fitted, and 4
  // + 6 = 10, Math1, when it is not.
  const int row = channel < 2 * n ? channel : channel + (MotorOption ? (4 - n) : (5 - n)) * 2;
  // A result outside the table falls back to row 0, so the caller always gets a valid row, namely
  // U1.
  return row >= 0 && row < int(std::size(kWaveChannelNames)) ? row : 0;
}

QString CEqQX8500::GetMotorChannelName(int channel) const {
  return NameAt(kWaveChannelNames, GetMotorChannel(channel));
}

// Delivers the unit of a channel, not its name. Element channels alternate voltage and current, so
// even ones are V and odd ones A.
void CEqQX8500::GetMotorChannelNameList(QString& out, int channel) const {
  if (channel >= 0 && channel < 2 * GetElementNum(false)) {
    out = channel % 2 == 0 ? QStringLiteral("V") : QStringLiteral("A");
    return;
  }
  const QString name = GetMotorChannelName(channel);
  // Cleared first so that a name without a row in the function table leaves an empty unit and not
  // the caller's old text.
  out.clear();
  if (name.compare(QLatin1String("Speed"), Qt::CaseInsensitive) == 0) {
    out = Motor.SpeedUnit;
  } else if (name.compare(QLatin1String("Torque"), Qt::CaseInsensitive) == 0) {
    out = Motor.TorqueUnit;
  } else {
    for (const models::ModelFunctionRow& row : qx8500::FunctionTable())
      if (name.compare(QString::fromUtf8(row.name), Qt::CaseInsensitive) == 0) {
        out = QString::fromUtf8(row.unit);
        break;
      }
  }
}

// --- Ranges -------------------------------------------------------------------------

qx8500::ElementInput CEqQX8500::ElementOf(int element) const {
  // Elements count from 0 here. An index outside the array yields a default ElementInput, so the
  // range queries below can pass their argument on unchecked.
  if (element < 0 || element >= kMaxElements) return {};
  return {Input.Elements[std::size_t(element)].Module, Input.Elements[std::size_t(element)].Terminal};
}

int CEqQX8500::GetCurrentRangeMax(bool external, int element) const {
  return qx8500::GetCurrentRangeMax(Input.CrestFactor, ElementOf(element), external);
}
int CEqQX8500::GetCurrentRangeMin(bool external, int element) const {
  return qx8500::GetCurrentRangeMin(Input.CrestFactor, ElementOf(element), external);
}
int CEqQX8500::GetCurrentRangeByValue(float value, bool* external, int flag, int element) const {
  // Here the caller chooses the external input with flag 1 and the output merely echoes that
  // choice. GetCurrentRangeByName differs: it passes the pointer on to the range function along
  // with the kind.
  if (external != nullptr) *external = flag == 1;
  return qx8500::GetCurrentRangeByValue(Input.CrestFactor, ElementOf(element), value, flag == 1);
}
int CEqQX8500::GetCurrentRangeByName(const QString& token, bool* external, int kind, int element) const {
  return qx8500::GetCurrentRangeByName(Input.CrestFactor, ElementOf(element), token, kind, external);
}
// The element argument is ignored: voltage ranges depend on the crest factor alone, whereas
// current ranges also need the element's module and terminal.
int CEqQX8500::GetVoltageRangeMax(int) const { return qx8500::GetVoltageRangeMax(Input.CrestFactor); }
int CEqQX8500::GetVoltageRangeMin(int) const { return qx8500::GetVoltageRangeMin(Input.CrestFactor); }
int CEqQX8500::GetVoltageRangeByValue(float value) const {
  return qx8500::GetVoltageRangeByValue(Input.CrestFactor, value);
}
int CEqQX8500::GetVoltageRangeByName(const QString& token) const {
  return qx8500::GetVoltageRangeByName(Input.CrestFactor, token);
}
void CEqQX8500::GetVoltageRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes) const {
  qx8500::VoltageRangeList(Input.CrestFactor, rows, indexes);
}
void CEqQX8500::GetElementCurrentRangeList(int element, std::vector<RangeEntry>& rows, std::vector<int>& indexes,
                                           bool sensor) const {
  // Checks against the number of elements present, not the array size, and returns with both
  // output lists untouched for an element that is absent.
  if (element < 0 || element >= GetElementNum(false)) return;
  qx8500::CurrentRangeList(Input.CrestFactor, ElementOf(element), sensor, rows, indexes);
}

// --- Wiring ---------------------------------------------------------------------------

int CEqQX8500::CreateWiringTable() {
  // Built and logged in a local list before the lock is taken, so readers wait only for the swap.
  QStringList table = qx8500::CreateWiringTable(GetElementNum(false));
  WriteAppLog(QString(), QLatin1String(kClassName), QStringLiteral("CreateWiringTable"), QString(), QString(), LogDebug);
  for (const QString& text : table)
    WriteAppLog(QString(), QLatin1String(kClassName), QStringLiteral("Wiring Table"), text, QString(), LogDebug);
  // Views read the table while a connection rebuilds it: swap a whole table in.
  std::lock_guard<std::mutex> lock(wiringMutex_);
  wiringTable_.swap(table);
  return 0;
}

QStringList CEqQX8500::WiringTable() const {
  std::lock_guard<std::mutex> lock(wiringMutex_);
  // Returns a copy made under the lock, so the caller can go through it while another thread swaps
  // in a new table.
  return wiringTable_;
}

// An index outside the table gives an empty string, both on the quick path and after a rebuild, so
// the functions that parse this text must accept an empty one.
QString CEqQX8500::PresentWiring() const {
  bool empty = false;
  {
    // The inner scope frees the mutex before CreateWiringTable locks it again. A std::mutex is not
    // recursive, so calling it with the lock still held could hang the thread.
    std::lock_guard<std::mutex> lock(wiringMutex_);
    empty = wiringTable_.isEmpty();
    if (!empty) return Input.Wiring >= 0 && Input.Wiring < wiringTable_.size() ? wiringTable_[Input.Wiring] : QString();
  }
  // Built on first use.
  const_cast<CEqQX8500*>(this)->CreateWiringTable();
  // The index is checked again under a new lock, because the table was out of reach between the
  // build and this read and may have been replaced.
  std::lock_guard<std::mutex> lock(wiringMutex_);
  return Input.Wiring >= 0 && Input.Wiring < wiringTable_.size() ? wiringTable_[Input.Wiring] : QString();
}

std::array<int, 3> CEqQX8500::GetSigmaStartElements() { return qx8500::SigmaStartElements(PresentWiring()); }
int CEqQX8500::GetWiringUnit(int element) { return qx8500::WiringUnitOf(PresentWiring(), element); }

int CEqQX8500::FindWiringIndex(const qx8500::WiringChoice& choice) {
  // Called only for its side effect; without it, WiringTable below could hand over an empty list
  // on first use.
  PresentWiring();  // builds the table when empty
  std::array<int, 4> modules{};
  for (std::size_t e = 0; e < modules.size(); ++e) modules[e] = Input.Elements[e].Module;
  return qx8500::FindWiringIndex(choice, WiringTable(), Input.Wiring, GetElementNum(false), modules);
}

qx8500::SigmaGroups CEqQX8500::FillWiringRecord(const QString& wiring) {
  const qx8500::SigmaGroups groups = qx8500::FillWiringGroups(wiring);
  std::array<QString, 3> texts{};
  // Groups whose kind is 0 or less keep an empty text, which also wipes the text left by an
  // earlier wiring because the whole array is replaced.
  for (std::size_t g = 0; g < texts.size(); ++g)
    if (groups.kind[g] > 0) texts[g] = QLatin1String(qx8500::WiringDisplay(groups.kind[g]));
  std::lock_guard<std::mutex> lock(wiringMutex_);
  sigmaWiringText_ = texts;
  return groups;
}

std::array<QString, 3> CEqQX8500::SigmaWiringText() const {
  std::lock_guard<std::mutex> lock(wiringMutex_);
  return sigmaWiringText_;
}

void CEqQX8500::GetWiringSigmaName(QStringList& out, bool withSigma) {
  out.append(qx8500::WiringSigmaNames(PresentWiring(), withSigma));
}

void CEqQX8500::GetSigmaNameList(QStringList& out, bool) const { models::GetSigmaNameList(out, GetElementNum(false)); }

int CEqQX8500::GetElementRange(int index, int* wiring) {
  return qx8500::ElementRange(PresentWiring(), GetElementNum(false), index, wiring);
}

// Moves the index past the elements before asking: with four elements, an index of 1 asks for
// position 5 and 5 is written back. Reset the variable before reusing it, since another call adds
// the element count again. A null index counts as 0.
int CEqQX8500::GetElementRangeNext(std::uint16_t* index, int* wiring) {
  const int n = GetElementNum(false);
  const int at = index != nullptr ? *index : 0;
  const int result = GetElementRange(at + n, wiring);
  if (index != nullptr) *index = static_cast<std::uint16_t>(at + n);
  return result;
}

// Each of the three masks may be declined with a null pointer.
void CEqQX8500::ParseWiring(int* groupA, int* groupB, int* groupC) {
  const qx8500::SigmaMasks m = qx8500::ParseWiring(PresentWiring());
  if (groupA != nullptr) *groupA = m.a;
  if (groupB != nullptr) *groupB = m.b;
  if (groupC != nullptr) *groupC = m.c;
}

// --- Function lists -----------------------------------------------------------------------

void CEqQX8500::GetFunctionList(std::vector<FunctionListItem>& out, int selector, int flag) const {
  struct Short {
    const char* name;
    const char* token;
    const char* unit;
    int flags;
  };
  static constexpr Short kBasic[] = {{"U", "U", "V", 0},       {"I", "I", "A", 0},       {"P", "P", "W", 0},
                                     {"S", "S", "VA", 0},      {"Q", "Q", "var", 0},     {"PF", "LAMB", "", 0},
                                     {"Phi", "PHI", "deg", 0}, {"FreqU", "FU", "Hz", 0}, {"FreqI", "FI", "Hz", 0}};
  static constexpr Short kOrders[] = {
      {"U", "U", "V", 0x40},          {"I", "I", "A", 0x40},         {"P", "P", "W", 0x40},
      {"S", "S", "VA", 0x40},         {"Q", "Q", "var", 0x40},       {"PF", "LAMB", "", 0x40},
      {"Phi", "PHI", "deg", 0x40},    {"PhiU", "PHIU", "deg", 0x40}, {"PhiI", "PHII", "deg", 0x40},
      {"Z", "Z", "ohm", 0x40},        {"Rs", "RS", "ohm", 0x40},     {"Xs", "XS", "ohm", 0x40},
      {"Rp", "RP", "ohm", 0x40},      {"Xp", "XP", "ohm", 0x40},     {"Uhdf", "UHDF", "%", 0x40000},
      {"Ihdf", "IHDF", "%", 0x40000}, {"Phdf", "PHDF", "%", 0x40000}};
  static constexpr Short kDistortion[] = {{"FreqPLL", "FPLL", "Hz", 0x81040}, {"Uthd", "UTHD", "%", 0x1040},
                                          {"Ithd", "ITHD", "%", 0x1040},      {"Pthd", "PTHD", "%", 0x1040},
                                          {"Uthf", "UTHF", "%", 0x1040},      {"Ithf", "ITHF", "%", 0x1040},
                                          {"Utif", "UTIF", "", 0x1040},       {"Itif", "ITIF", "", 0x1040},
                                          {"hvf", "HVF", "%", 0x1040},        {"hcf", "HCF", "%", 0x1040}};
  const auto shortList = [&out](const auto& rows) {
    for (const Short& r : rows)
      out.push_back({QString::fromUtf8(r.name), QLatin1String(r.token), QString::fromUtf8(r.unit), r.flags});
  };
  switch (selector) {
    case 0x10000: shortList(kBasic); return;
    case 0x8000040: shortList(kOrders); return;
    case 0x8000041: shortList(kDistortion); return;
    case 32: break;
    default: return;
  }
  const qx8500::ItemOptions options = ItemContextNow().options;
  const auto table = qx8500::FunctionTable();
  for (std::size_t k = 0; k < table.size(); ++k) {
    const models::ModelFunctionRow& row = table[k];
    // Rows that the fitted options do not offer are dropped, so a position in the output is not a
    // function table row.
    if (!qx8500::RowAllowed(row.flags, options)) continue;
    // Recognised by position, so these two rows must stay last in the function table; a row added
    // after them would be hidden in their place.
    if (k >= table.size() - 2 && flag == 0) continue;  // Urange, Irange
    const QString token = QLatin1String(row.token);
    QString unit = QString::fromUtf8(row.unit);
    // The digit test separates the user functions F1 to F20 from tokens such as FU or FPLL, which
    // keep the unit of their table row. F1 reads entry 0 of Measure.Functions.
    if (token.startsWith(QLatin1Char('F')) && token.size() > 1 && token[1].isDigit()) {
      const int n = token.mid(1).toInt();
      if (n >= 1 && n <= 20) unit = Measure.Functions[std::size_t(n - 1)].FunctionUnit;
    } else if (token == QLatin1String("SPE") || token == QLatin1String("SYNC")) {
      unit = Motor.SpeedUnit;
    } else if (token == QLatin1String("TORQ")) {
      unit = Motor.TorqueUnit;
    } else if (token == QLatin1String("PM")) {
      unit = Motor.PmUnit;
    } else if (token.startsWith(QLatin1String("DELTA"))) {
      const int d = token.back().digitValue() - 1;  // DELTA1 to DELTA4
      const int modeA = Measure.DeltaModeSigma[0];
      const int modeB = Measure.DeltaModeSigma[1];
      // DELTA1 always follows the first group's mode. When the second group is in mode 1 or 2, its
      // row starts at DELTA3: d is 2, position 0, giving V, and DELTA4 gives A. Otherwise the
      // first group's row covers all four, so mode 3 there gives A for DELTA4.
      if (d == 0)
        unit = QLatin1String(DeltaUnit(modeA, 0));
      else if (modeB == 1 || modeB == 2)
        unit = QLatin1String(DeltaUnit(modeB, d - 2));
      else
        unit = QLatin1String(DeltaUnit(modeA, d));
    }
    int flags = static_cast<int>(row.flags);
    // The low byte of form and the part above it are tested separately, so one row can gain both
    // flags: a form of 0x100 has low byte 0 and upper part 1, and sets 0x80000 and 0x100000.
    if ((row.form & 0xff) == 0) flags |= 0x80000;
    if ((row.form >> 8) == 1) flags |= 0x100000;
    out.push_back({QString::fromUtf8(row.name), token, unit, flags});
  }
}

void CEqQX8500::GetFunctionName(QStringList& names, QStringList& units) const {
  static constexpr const char* kUnits[] = {"V",   "A",   "W",   "VA",  "var", "",    "deg",
                                           "deg", "deg", "ohm", "ohm", "ohm", "ohm", "ohm"};
  // The loop runs over the units, so it stops after 14 names and leaves out Uhdf, Ihdf and Phdf at
  // the end of kBasicNames.
  for (std::size_t k = 0; k < std::size(kUnits); ++k) {
    names.append(QLatin1String(kBasicNames[k]));
    units.append(QLatin1String(kUnits[k]));
  }
}

// --- Items ----------------------------------------------------------------------------------

qx8500::ItemContext CEqQX8500::ItemContextNow() const {
  qx8500::ItemContext c;
  c.elementCount = GetElementNum(false);
  c.maxHarmonicOrder = GetMaxHarmonicOrder();
  c.options.harmonics = IsHarmonicsEnable() || OptionG6;
  c.options.delta = IsDeltaEnable();
  c.options.motor = IsMotorEnable();
  return c;
}

// Uses the same context as FormatItem. An order or element limit changed between parsing and
// formatting applies to the later call, so codes should not be assumed valid after the options
// change.
models::ItemCode CEqQX8500::ParseItem(const QString& text, int list, bool harmonicOnly) const {
  return qx8500::ParseItemToken(text, list, harmonicOnly, ItemContextNow());
}

QString CEqQX8500::FormatItem(int list, int function, int element, int order) const {
  return qx8500::FormatItemToken(list, function, element, order, ItemContextNow());
}
