/*
 * Answers questions about the instrument's wiring, ranges, modules, functions and item tokens from
 * the settings the model holds, and re-reads settings that depend on others. The constructor
 * installs callbacks in Input that query the harmonics, measurement and motor groups after an
 * input change; ReadBackAfterRateChange does the same after a new update rate. Range and item
 * methods add the present crest factor, module, element count or options to a call of the matching
 * free function in qx9600. The wiring table is shared state under wiringMutex_: it has to be
 * created before PresentWiring, and the sigma lookups built on it, can find a wiring.
 */
#include "models/qx9600/CEqQX9600.h"

#include <iterator>

#include "base/AppLog.h"
#include "models/qx9600/FunctionTable.h"
#include "models/qx9600/OptionText.h"
#include "models/qx9600/Wiring.h"

namespace {

// The position in this list is the index GetBasicFunctionName takes, so reordering changes what a
// stored index means.
constexpr const char* kBasicNames[] = {"U", "I",  "P",  "S",  "Q",  "PF",   "Phi",  "PhiU", "PhiI",
                                       "Z", "Rs", "Xs", "Rp", "Xp", "Uhdf", "Ihdf", "Phdf"};
constexpr const char* kHarmonicNames[] = {"Uthd", "Ithd", "Pthd", "Uthf",     "Ithf",     "Utif",
                                          "Itif", "hvf",  "hcf",  "K-factor", "FreqPLL1", "FreqPLL2"};
// Indexed by module code minus kModule30A, so the order has to follow the consecutive module
// codes.
constexpr const char* kModuleLabels[] = {"30A", "5A", "CS", "S50", "S5", "Wid"};

using qx9600::ModelOf;

}  // namespace

// The efficiency lists take ElementNum and the motor options as they stand at construction;
// nothing here refreshes them later. The callbacks capture nothing and reach the model through the
// equipment reference they are given, so they hold no pointer to this object.
CEqQX9600::CEqQX9600() {
  // Measure-calculation group: the efficiency choices of a fresh object.
  MeasureCalc.SetEfficiencyLists(qx9600::BuildEfficiencyEtaList(ElementNum, OptMotor, OptMotor2),
                                 qx9600::BuildEfficiencyUdefList(ElementNum, OptMotor, OptMotor2));
  SyncSourceList.Rebuild(*this);
  // --- Couplings: what other groups read back after an input change -------
  Input.couplings.harmonicsConfig = [](CEquipment& eq, int id, int element) {
    ModelOf(eq).Harmonics.QueryConfig(eq, id, element);
  };
  Input.couplings.deltaSigmaMode = [](CEquipment& eq, int id) { ModelOf(eq).MeasureCalc.QueryDeltaSigmaMode(eq, id); };
  // A motor pair's new configuration changes the electrical-angle states,
  // the harmonics triggers and the pair's signal types.
  Input.couplings.motorConfig = [](CEquipment& eq, int id, int pair) {
    CMotor& motor = ModelOf(eq).Motor;
    // The electrical-angle states and harmonics triggers are read for both 1 and 3, whichever pair
    // changed.
    motor.QueryEangleState(eq, id, 1);
    motor.QueryEangleState(eq, id, 3);
    motor.QueryHarmTrigger(eq, id, 1);
    motor.QueryHarmTrigger(eq, id, 3);
    // A pair maps to its odd-numbered channel: pair 1 reads channel 1, pair 2 reads channel 3.
    motor.QuerySpeedType(eq, id, 2 * pair - 1);
    motor.QueryTorqueType(eq, id, 2 * pair - 1);
  };
  // --- end of couplings ----------------------------------------------------
}

// --- Update rate group: what a new rate makes the instrument change -------
void CEqQX9600::ReadBackAfterRateChange(int id) {
  // With the automatic update the elements' frequency filters and sync
  // rectifiers follow the rate too; every element's sync source does.
  for (int e = 1; e <= GetElementNum(false) && e <= kMaxElements; ++e) {
    // The queries count elements from 1, the array from 0.
    CInputElement& el = Input.Element[static_cast<std::size_t>(e - 1)];
    if (AutoUpdateMode) {
      el.QueryFreqFilterA(*this, id);
      el.QuerySyncRectifierVoltage(*this, id);
      el.QuerySyncRectifierCurrent(*this, id);
      el.QuerySyncRectifierExtSensor(*this, id);
    }
    el.QuerySynchronize(*this, id);
  }
  // No result is checked, so a query that reports failure does not keep the later ones from
  // running.
  Update.QueryWaveTriggerMode(*this, id);
  Integrate.QueryMode(*this, id);
  Integrate.QueryWPType(*this, id, 0);
  Integrate.QueryAutoCal(*this, id);
  Harmonics.QueryConfig(*this, id, 0);
  Harmonics.QueryPllSource(*this, id, 2);
  Harmonics.QueryOrder(*this, id, 2);
  Harmonics.QueryThd(*this, id, 2);
  Display.QueryWaveTdiv(*this, id);
}

// One sigma unit for 2 or 3 elements, two for 4 or 5, three for 6 or 7; a single element, or more
// than seven, gives 0.
int CEqQX9600::GetSigmaNum() const {
  const int n = ElementNum;
  return n >= 6 ? (n <= 7 ? 3 : 0) : n >= 4 ? 2 : n >= 2 ? 1 : 0;
}

int CEqQX9600::CreateWiringTable() {
  QStringList table = qx9600::CreateWiringTable(ElementNum);
  WriteAppLog(QString(), QStringLiteral("CEqQX9600"), QStringLiteral("CreateWiringTable"), QString(), QString(),
              LogDebug);
  for (const QString& text : table)
    WriteAppLog(QString(), QStringLiteral("CEqQX9600"), QStringLiteral("Wiring Table"), text, QString(), LogDebug);
  // The table is built and logged before the lock is taken, so readers wait only for the swap and
  // see either the old table or the complete new one.
  std::lock_guard<std::mutex> lock(wiringMutex_);
  wiringTable_.swap(table);
  return 0;
}

QStringList CEqQX9600::WiringTable() const {
  std::lock_guard<std::mutex> lock(wiringMutex_);
  return wiringTable_;
}

// The bounds check and the read share one lock, so the table cannot be swapped between them. A row
// outside the table gives a null string.
QString CEqQX9600::PresentWiring() const {
  std::lock_guard<std::mutex> lock(wiringMutex_);
  return Input.Wiring >= 0 && Input.Wiring < wiringTable_.size() ? wiringTable_[Input.Wiring] : QString();
}

// Case is ignored, so "k-FACTOR" gives 9. An unknown name gives 0, which is also the row of
// "Uthd", so callers cannot tell the two apart.
int CEqQX9600::GetHarmFunctionIndex(const QString& name) const {
  for (std::size_t k = 0; k < std::size(kHarmonicNames); ++k)
    if (name.compare(QLatin1String(kHarmonicNames[k]), Qt::CaseInsensitive) == 0) return static_cast<int>(k);
  return 0;
}

QString CEqQX9600::GetHarmFunctionName(int index) const {
  return index >= 0 && index < static_cast<int>(std::size(kHarmonicNames)) ? QLatin1String(kHarmonicNames[index])
                                                                           : QString();
}

QString CEqQX9600::GetBasicFunctionName(int index) const {
  return index >= 0 && index < static_cast<int>(std::size(kBasicNames)) ? QLatin1String(kBasicNames[index]) : QString();
}

// An unknown name gives 0 here too, the same as a match on the first row.
int CEqQX9600::GetFunctionIndexByName(const QString& name) const {
  const auto table = qx9600::FunctionTable();
  for (std::size_t k = 0; k < table.size(); ++k)
    if (name.compare(QString::fromUtf8(table[k].name), Qt::CaseInsensitive) == 0) return static_cast<int>(k);
  return 0;
}

// Returns the row's flags as a number, not a name; 0 outside the table.
int CEqQX9600::GetFunctionNameByIndex(int row) const {
  const auto table = qx9600::FunctionTable();
  return row >= 0 && row < static_cast<int>(table.size()) ? static_cast<int>(table[row].flags) : 0;
}

QString CEqQX9600::ModuleLabel(int moduleCode) {
  const int k = moduleCode - qx9600::kModule30A;
  return k >= 0 && k < static_cast<int>(std::size(kModuleLabels)) ? QLatin1String(kModuleLabels[k]) : QString();
}

// Appends one label per element to whatever the list already holds; an unknown module adds a null
// string, so later labels keep their place. Comparing neighbours is enough, since modules that are
// not all equal must differ somewhere between two adjacent elements.
bool CEqQX9600::GetCurrentRangeText(QStringList& out) const {
  bool differ = false;
  for (int e = 0; e < ElementNum && e < kMaxElements; ++e) {
    out << ModuleLabel(Input.Element[e].Module);
    if (e > 0 && Input.Element[e].Module != Input.Element[e - 1].Module) differ = true;
  }
  return differ;
}

int CEqQX9600::GetSensorIndex(int element) const {
  return element >= 0 && element < ElementNum && element < kMaxElements ? Input.Element[element].Module : -1;
}

// Codes 50 and 5 are taken out first and share indices 0 and 1 with kModule30A and the code after
// it; the rest become their offset from kModule30A.
int CEqQX9600::ConvertModuleType(int code) const {
  if (code == 50) return 0;
  if (code == 5) return 1;
  return code - qx9600::kModule30A;
}

int CEqQX9600::GetModuleType(int element) const {
  const int code = GetSensorIndex(element);
  // An element out of range reads as type 0, not as an error.
  return code == -1 ? 0 : ConvertModuleType(code);
}

QString CEqQX9600::GetModuleName(int index) const {
  return index >= 0 && index < ElementNum && index < kMaxElements ? System.ModuleSerial[index] : QString();
}

// With exactly two elements the panel needs equal modules in both; from three on the modules do
// not matter.
bool CEqQX9600::IsWiringPanelEnable() const {
  if (ElementNum <= 1) return false;
  return ElementNum >= 3 || Input.Element[0].Module == Input.Element[1].Module;
}

// Motor channels follow two channels per element but map to fixed numbers from 14. With 4 elements
// the base is 8, so 8..11 become 14..17 and 12..15 become 18..21, each block giving 0 without its
// option. Other channels pass unchanged.
int CEqQX9600::GetMotorChannel(int channel) const {
  const int base = 2 * ElementNum;
  if (channel >= base && channel < base + 4) return OptMotor ? channel - base + 14 : 0;
  if (channel >= base + 4 && channel < base + 8) return OptMotor2 ? channel - base + 14 : 0;
  return channel;
}

void CEqQX9600::GetOptionText(const QString& option, QString* out) {
  if (out != nullptr) *out = qx9600::GetOptionText(option);
}

// ---- Ranges ------------------------------------------------------------------

qx9600::ElementInput CEqQX9600::ElementInputOf(int element) const {
  // Checked against the array size only, so an element beyond ElementNum still yields its stored
  // settings; outside the array the result is value-initialized.
  if (element < 0 || element >= kMaxElements) return {};
  const qx9600::CInputElement& el = Input.Element[static_cast<std::size_t>(element)];
  return {el.Module, el.Terminal, el.SensorPreset};
}

int CEqQX9600::GetCurrentRangeMax(bool external, int) const {
  return qx9600::GetCurrentRangeMax(Input.CrestFactor, external, OptEX);
}

int CEqQX9600::GetCurrentRangeMin(bool external, int) const {
  return qx9600::GetCurrentRangeMin(Input.CrestFactor, external, OptEX);
}

int CEqQX9600::GetCurrentRangeByValue(float value, bool* external, int flag, int element) const {
  int out = 0;
  const int row = qx9600::GetCurrentRangeByValue(Input.CrestFactor, ElementInputOf(element), value, flag, &out);
  // The lookup reports the input kind as a number, and only 1 counts as external. Callers that
  // need just the row may pass null.
  if (external != nullptr) *external = out == 1;
  return row;
}

int CEqQX9600::GetCurrentRangeByName(const QString& token, bool* external, int kind, int element) const {
  int out = 0;
  const int row = qx9600::GetCurrentRangeByName(Input.CrestFactor, ElementInputOf(element), token, kind, &out);
  if (external != nullptr) *external = out == 1;
  return row;
}

int CEqQX9600::GetVoltageRangeMax(int) const { return qx9600::GetVoltageRangeMax(Input.CrestFactor); }
int CEqQX9600::GetVoltageRangeMin(int) const { return qx9600::GetVoltageRangeMin(Input.CrestFactor); }
int CEqQX9600::GetVoltageRangeByValue(float value) const {
  return qx9600::GetVoltageRangeByValue(Input.CrestFactor, value);
}
int CEqQX9600::GetVoltageRangeByName(const QString& token) const {
  return qx9600::GetVoltageRangeByName(Input.CrestFactor, token);
}

// Indices below ElementNum are elements; those from ElementNum on are sigma units of the present
// wiring, so with 4 elements index 5 asks for unit 1 and returns its first element. A unit the
// wiring lacks returns ElementNum, one past the last element, and leaves the wiring output
// untouched.
int CEqQX9600::GetElementRange(int index, int* wiring) {
  if (index < ElementNum) {
    if (wiring != nullptr) *wiring = 0;
    return index;
  }
  const qx9600::SigmaUnit unit = qx9600::SigmaUnitOf(PresentWiring(), index - ElementNum);
  if (unit.firstElement < 0) return ElementNum;
  if (wiring != nullptr) *wiring = unit.kind;
  return unit.firstElement;
}

void CEqQX9600::ParseWiring(int* groupA, int* groupB, int* groupC) {
  const qx9600::SigmaMasks m = qx9600::ParseWiring(PresentWiring());
  if (groupA != nullptr) *groupA = m.a;
  if (groupB != nullptr) *groupB = m.b;
  if (groupC != nullptr) *groupC = m.c;
}

// ---- Items ---------------------------------------------------------------------

qx9600::ItemContext CEqQX9600::ItemContextNow() const {
  // Built afresh on each call, so parsing and formatting both follow the current options and
  // harmonic order limit.
  qx9600::ItemContext c;
  c.elementCount = ElementNum;
  c.maxHarmonicOrder = MaxHarmonicOrder;
  c.options = {.harmonics = IsHarmonicsEnable(),
               .dualHarmonics = IsDualHarmonicsEnable(),
               .delta = IsDeltaEnable(),
               .motor = IsMotorEnable(),
               .motor2 = IsMotorEnable2(),
               .aux = IsAuxEnable(),
               .aux2 = IsAuxEnable2()};
  return c;
}

models::ItemCode CEqQX9600::ParseItemToken(const QString& text, int kind, bool harmonicsOnly) const {
  return qx9600::ParseItemToken(text, kind, harmonicsOnly, ItemContextNow());
}

QString CEqQX9600::FormatItemToken(int kind, int function, int element, int order) const {
  return qx9600::FormatItemToken(kind, function, element, order, ItemContextNow());
}
