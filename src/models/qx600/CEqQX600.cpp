/*
 * Answers questions about the instrument from the settings groups and options this object already
 * holds, turning them into names, table rows, range bounds and small codes. Range lookups pass the
 * current crest factor to the free functions of qx600, and item texts pass a snapshot of the
 * element count and options, so answers follow the settings at the moment of the call. Row-to-name
 * lookups return an empty text for a row outside their table. The wiring table is the one piece of
 * state built here: a mutex guards it, and Input.Wiring picks the present entry.
 */
#include "models/qx600/CEqQX600.h"

#include <iterator>

#include "base/AppLog.h"
#include "framework/Numbers.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupReply.h"
#include "models/common/ItemCodec.h"
#include "models/common/SigmaNames.h"
#include "models/common/SystemRecord.h"
#include "models/qx600/FunctionTable.h"
#include "models/qx600/RangeTables.h"
#include "models/qx600/Wiring.h"

namespace {

// The wave time per division of the display group, in seconds; another
// row (AUTO) has none.
constexpr groups::Token kWaveTdiv[] = {{"1.0E-03", "1ms"},     {"2.0E-03", "2ms"},     {"5.0E-03", "5ms"},
                                       {"10.0E-03", "10ms"},   {"20.0E-03", "20ms"},   {"50.0E-03", "50ms"},
                                       {"100.0E-03", "100ms"}, {"200.0E-03", "200ms"}, {"500.0E-03", "500ms"}};
// The function-table rows of the basic functions the update-rate list
// offers: Urms, Irms, P, S, Q, λ, φ, FreqU, FreqI.
constexpr int kBasicRows[] = {0, 5, 10, 11, 12, 13, 14, 15, 16};

// The Display.Mode value for the wave display; the trigger mode affects the measuring answers
// below only in this mode.
constexpr int kDisplayWave = 1;

// N comes from the array itself, so the bound follows the table when rows are added. A negative or
// too large index gives a null QString.
template <class T, std::size_t N>
QString NameAt(const T (&names)[N], int index) {
  return index >= 0 && index < int(N) ? QString::fromUtf8(names[index]) : QString();
}

}  // namespace

CEqQX600::CEqQX600() = default;

int CEqQX600::SystemEClear() {
  return groups::Guard(kClassName, "SystemEClear", groups::Post::No,
                       [this] { records::systemgroup::SystemEClear(*this, DeviceId); });
}

// Appends without clearing `out`. The integer division gives one sigma for two or three elements
// and none for one: three elements yield 1, 2, 3 and then SIGMA, the last letter being the counted
// one.
void CEqQX600::GetElementSigmaNameList(QStringList& out, bool withSigma) const {
  for (int e = 1; e <= ElementCount; ++e) out.append(QString::number(e));
  if (!withSigma) return;
  for (int s = 0; s < ElementCount / 2; ++s)
    out.append(QStringLiteral("SIGM") + QChar(QLatin1Char(static_cast<char>('A' + s))));
}

void CEqQX600::GetSigmaNameList(QStringList& out, bool) const { models::GetSigmaNameList(out, ElementCount); }

void CEqQX600::GetOrderNameList(QStringList& out, bool withTotal) const {
  models::AppendOrderNames(out, withTotal, GetMaxHarmonicOrder());
}

// The index is the position in the order list with the total included, so it holds only against a
// list built the same way. The match is exact and case-sensitive; an unknown name gives -1.
int CEqQX600::GetFunctionIndex(const QString& name) const {
  QStringList list;
  GetOrderNameList(list, true);
  return static_cast<int>(list.indexOf(name));
}

// --- Values ---------------------------------------------------------------------

int CEqQX600::GetListItemColumn(int index) const {
  // An index outside the list gives 0, which is also the row of Urms, so a caller cannot tell the
  // two apart.
  return index >= 0 && index < int(std::size(kBasicRows)) ? kBasicRows[index] : 0;
}

void CEqQX600::GetUpdateRateRange(double* min, double* max, double* step) const {
  if (min != nullptr) *min = 1;
  if (max != nullptr) *max = CRate::PeriodSeconds(Rate.UpdateRate) * 100.0;
  if (step != nullptr) *step = 1;
}

// The value is the wave display's time per division in seconds, not the period held in Rate. A row
// without a token, such as AUTO, gives 0.0.
double CEqQX600::GetUpdateRateValue() const {
  const char* token = groups::TokenAt(kWaveTdiv, Display.WaveTdiv);
  return token != nullptr ? fw::atof(QByteArray(token)) : 0.0;
}

// The header names the arguments step, traceSize and rateClass, and the values tested match the
// codes of GetMeasureStep, GetWaveDataSize and GetUpdateRateClass. Type 1 follows `kind` alone;
// types 2 and 4 do so unless `a` is 1. For example (2, 2, 1) gives 1, but (2, 1, 1) gives 4.
int CEqQX600::GetDataSize(int type, int a, int kind) const {
  const auto bySize = [kind] { return kind == 1 ? 1 : kind == 2 ? 2 : 4; };
  if (type == 1) return bySize();
  if ((type == 2 || type == 4) && a != 1) return bySize();
  return 4;
}

// Outside the wave display the trigger mode is ignored and the step is 1.
int CEqQX600::GetMeasureStep() const {
  if (Display.Mode != kDisplayWave) return 1;
  switch (Display.TriggerMode) {
    case 0: return 2;
    case 1: return 4;
    default: return 1;
  }
}

// Returns a code for the integration state, one separate bit per case, and not a byte count; any
// state beyond the three named gives 8.
int CEqQX600::GetWaveDataSize() const {
  switch (Integrate.State) {
    case CIntegrate::kReset: return 1;
    case CIntegrate::kReady: return 2;
    case CIntegrate::kStarted: return 4;
    default: return 8;
  }
}

double CEqQX600::GetUpdateRatePeriod(int row) const { return CRate::RowSeconds(row); }

// A period of exactly 1 s already belongs to class 2.
int CEqQX600::GetUpdateRateClass() const { return CRate::PeriodSeconds(Rate.UpdateRate) < 1.0 ? 1 : 2; }

// The same condition under which GetMeasureStep gives 4.
bool CEqQX600::IsMeasureEndEnable() { return Display.Mode == kDisplayWave && Display.TriggerMode == 1; }

bool CEqQX600::IsUpdateRateSpecial() const {
  return Display.Mode != kDisplayWave && Integrate.State == CIntegrate::kReset;
}

// The four harmonic names sit at positions 12 to 15 of the display names, after the twelve basic
// ones, and the result counts from 12. An unknown name gives 0, the same as the first of the four.
int CEqQX600::GetHarmFunctionIndex(const QString& name) const {
  const auto names = qx600::HarmonicDisplayNames();
  for (int k = 0; k < 4; ++k)
    if (name.compare(QLatin1String(names[std::size_t(12 + k)]), Qt::CaseInsensitive) == 0) return k;
  return 0;
}

QString CEqQX600::GetHarmFunctionName(int index) const {
  return index >= 0 && index < 4 ? QLatin1String(qx600::HarmonicDisplayNames()[std::size_t(12 + index)]) : QString();
}

QString CEqQX600::GetBasicFunctionName(int index) const {
  return index >= 0 && index < 12 ? QLatin1String(qx600::HarmonicDisplayNames()[std::size_t(index)]) : QString();
}

// Case is ignored and the first match wins. Names are decoded as UTF-8 because the table may hold
// Greek letters; an unknown name gives row 0.
int CEqQX600::GetFunctionIndexByName(const QString& name) const {
  const auto table = qx600::FunctionTable();
  for (std::size_t k = 0; k < table.size(); ++k)
    if (name.compare(QString::fromUtf8(table[k].name), Qt::CaseInsensitive) == 0) return static_cast<int>(k);
  return 0;
}

// Returns the row's flags as a number, not a name; a row outside the table has 0.
int CEqQX600::GetFunctionNameByIndex(int row) const {
  const auto table = qx600::FunctionTable();
  return row >= 0 && row < int(table.size()) ? static_cast<int>(table[std::size_t(row)].flags) : 0;
}

// Counting starts from 0, so a nonzero first module is itself one change and the result is true
// only when a later one differs. Modules 5, 5, 5 make one change and give false; 5, 5, 20 make two
// and give true.
bool CEqQX600::GetCurrentRangeText(QStringList& out) const {
  int previous = 0;
  int changes = 0;
  for (int e = 0; e < ElementCount && e < kMaxElements; ++e) {
    const int module = Input.Elements[std::size_t(e)].Module;
    out.append(QString::asprintf("%dA", module));
    if (module != previous) ++changes;
    previous = module;
  }
  return changes > 1;
}

// The result keeps the order G5, DT, FQ whatever the order in `option`: "DT,G5" becomes "G5,DT".
void CEqQX600::GetOptionText(const QString& option, QString* out) {
  if (out == nullptr) return;
  QStringList parts;
  for (const char* name : {"G5", "DT", "FQ"})
    if (option.contains(QLatin1String(name))) parts.append(QLatin1String(name));
  *out = parts.join(QLatin1Char(','));
}

// --- Wave channels ----------------------------------------------------------------

int CEqQX600::GetMotorChannel(int channel) const {
  // Channels past the elements' voltage and current pairs are moved up so that they start at 8 for
  // any element count: with two elements channel 4 becomes 8, with three channel 6 does.
  return channel < 2 * ElementCount ? channel : channel + 2 * (4 - ElementCount);
}

// A channel beyond the instrument's elements has no name.
QString CEqQX600::GetMotorChannelName(int channel) const {
  return channel < 2 * ElementCount ? NameAt(qx600::kWaveTraceTokens, channel) : QString();
}

// Even channels are voltages and odd ones currents. `out` is replaced, not appended to.
void CEqQX600::GetMotorChannelNameList(QString& out, int channel) const {
  out = channel >= 0 && channel < 2 * ElementCount ? (channel % 2 == 0 ? QStringLiteral("V") : QStringLiteral("A"))
                                                   : QString();
}

// --- Ranges -------------------------------------------------------------------------

int CEqQX600::GetCurrentRangeMax(bool external, int) const {
  return qx600::GetCurrentRangeMax(Input.CrestFactor, external, IsOptionEX());
}
int CEqQX600::GetCurrentRangeMin(bool external, int) const {
  return qx600::GetCurrentRangeMin(Input.CrestFactor, external, IsOptionEX());
}
// `external` is output only here; `flag` equal to 1 is what selects the external ranges.
int CEqQX600::GetCurrentRangeByValue(float value, bool* external, int flag, int) const {
  if (external != nullptr) *external = flag == 1;
  return qx600::GetCurrentRangeByValue(Input.CrestFactor, value, flag == 1);
}
int CEqQX600::GetCurrentRangeByName(const QString& token, bool* external, int kind, int) const {
  int out = 0;
  const int row = qx600::GetCurrentRangeByName(Input.CrestFactor, token, kind, &out);
  if (external != nullptr) *external = out == 1;
  return row;
}
int CEqQX600::GetVoltageRangeMax(int) const { return qx600::GetVoltageRangeMax(Input.CrestFactor); }
int CEqQX600::GetVoltageRangeMin(int) const { return qx600::GetVoltageRangeMin(Input.CrestFactor); }
int CEqQX600::GetVoltageRangeByValue(float value) const {
  return qx600::GetVoltageRangeByValue(Input.CrestFactor, value);
}
int CEqQX600::GetVoltageRangeByName(const QString& token) const {
  return qx600::GetVoltageRangeByName(Input.CrestFactor, token);
}

// --- Wiring ---------------------------------------------------------------------------

int CEqQX600::CreateWiringTable() {
  QStringList table = qx600::CreateWiringTable(ElementCount);
  WriteAppLog(QString(), QLatin1String(kClassName), QStringLiteral("CreateWiringTable"), QString(), QString(), LogDebug);
  for (const QString& text : table)
    WriteAppLog(QString(), QLatin1String(kClassName), QStringLiteral("Wiring Table"), text, QString(), LogDebug);
  // Views read the table while a connection rebuilds it: swap a whole table in.
  std::lock_guard<std::mutex> lock(wiringMutex_);
  // Logging is done before this, while `table` still holds the new rows and the lock is free.
  // After the swap it holds the old rows, which are released once the lock is gone.
  wiringTable_.swap(table);
  return 0;
}

// Returns a copy taken under the lock, so the caller can index it while another thread swaps in a
// new table.
QStringList CEqQX600::WiringTable() const {
  std::lock_guard<std::mutex> lock(wiringMutex_);
  return wiringTable_;
}

// CreateWiringTable takes wiringMutex_ itself, so the mutex must not be held here. The bound check
// and the lookup use one local copy, which a rebuild in between cannot shorten.
QString CEqQX600::PresentWiring() const {
  if (WiringTable().isEmpty()) const_cast<CEqQX600*>(this)->CreateWiringTable();  // built on first use
  const QStringList table = WiringTable();
  return Input.Wiring >= 0 && Input.Wiring < table.size() ? table[Input.Wiring] : QString();
}

std::array<int, 3> CEqQX600::GetSigmaStartElements() { return qx600::SigmaStartElements(PresentWiring()); }
int CEqQX600::GetElementWiringUnit(int element) { return qx600::WiringUnitOf(PresentWiring(), element); }

// --- Items ----------------------------------------------------------------------------------

qx600::ItemContext CEqQX600::ItemContextNow() const {
  // Parsing and formatting both take their context from here, so a text is read and written under
  // the same element count, order limit and options as long as these do not change in between.
  qx600::ItemContext c;
  c.elementCount = ElementCount;
  c.maxHarmonicOrder = GetMaxHarmonicOrder();
  c.harmonics = IsHarmonicsEnable();
  c.delta = IsDeltaEnable();
  return c;
}

models::ItemCode CEqQX600::ParseItem(const QString& text, int list, bool harmonicOnly) const {
  return qx600::ParseItemToken(text, list, harmonicOnly, ItemContextNow());
}

QString CEqQX600::FormatItem(int list, int function, int element, int order) const {
  return qx600::FormatItemToken(list, function, element, order, ItemContextNow());
}
