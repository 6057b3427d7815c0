/*
 * Drives one instrument family over its command link: start-up, loading of settings, range lookup,
 * network-drive commands, and reading and formatting of measured data. The setting groups (Setup,
 * Range, Input, Numeric and others) hold the instrument state, and the methods here combine them:
 * a range lookup depends on the crest factor, the extension option and the model bit together.
 * Initialize reads the options those lookups need, so it has to run before them. Binary blocks of
 * measured values pass through ReadBlock, and QueryNumPrime also writes the ranges found in its
 * block back into the Range group.
 */
#include "models/qx410/CEqQX410.h"

#include <algorithm>
#include <cmath>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "base/ConnectProgressProxy.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "brimlink/brimlink.h"
#include "framework/Numbers.h"
#include "framework/Profile.h"
#include "instrument/ScaledRange.h"
#include "models/common/CommandIO.h"
#include "models/common/DataLayout.h"
#include "models/common/GroupReply.h"
#include "models/common/LoadSteps.h"
#include "models/common/NumericText.h"
#include "models/common/SigmaNames.h"
#include "models/common/SpecialValues.h"
#include "models/common/StatusFilters.h"
#include "models/common/ValueText.h"
#include "models/qx410/FunctionTable.h"
#include "models/qx410/GroupFrame.h"
#include "models/qx410/ItemTokens.h"
#include "models/qx410/ValueText.h"

namespace {

constexpr int kEventStatusEnable = 28035;
// FILT1 and FILT2 on FALL, the numbered filters after them on RISE.
constexpr models::StatusFilter kFilters[] = {
    {1, "FALL"},          {2, "FALL"},          {8, "RISE", -1, true},  {9, "RISE", -1, true},
    {11, "RISE", -1, true}, {12, "RISE", -1, true}, {14, "RISE", -1, true}, {15, "RISE", -1, true},
};
constexpr int kTextGroup = 17;
constexpr int kTextCompatQX400 = 1022;
constexpr int kTextCompatOther = 1023;

// The E editions' rate list read as seconds; AUTO (and a row outside the
// list) counts as 0.
double RateSeconds(std::span<const char* const> rates, int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= rates.size()) return 0.0;
  return fw::atof(rates[static_cast<std::size_t>(row)]);
}

}  // namespace

namespace qx410 {
// The cast is to a reference, so an instrument of another class ends in std::bad_cast rather than
// in a null pointer to test for.
CEqQX410& Model(CEquipment& eq) { return dynamic_cast<CEqQX410&>(eq); }
const CEqQX410& Model(const CEquipment& eq) { return dynamic_cast<const CEqQX410&>(eq); }
}  // namespace qx410

CEqQX410::CEqQX410(int variant) : Variant(variant) {}
CEqQX410HC::CEqQX410HC(int variant) : CEqQX410(variant) {}
// ElementCount belongs to a base class, so it is set in the body, after the base constructor has
// run. It has to agree with the table that IsElementValid picks by model bit, because loops use
// the one and bounds the other.
CEqQX422::CEqQX422(int variant) : CEqQX410(variant) { ElementCount = 2; }
CEqQX423::CEqQX423(int variant) : CEqQX410(variant) { ElementCount = 3; }

// ---- Connection -------------------------------------------------------------------

bool CEqQX410::CheckEquipmentVersion(const QString& firmware, const QString& unchanged, int) {
  // The debug switch in the settings file skips the whole check, and it leaves CompatibilityMode
  // as it was.
  const QString settings = AppState::Get().SettingsFilePath();
  if (!settings.isEmpty() &&
      fw::GetPrivateProfileInt(QStringLiteral("DEBUG"), QStringLiteral("NeglectEmulationMode"), 0, settings) != 0)
    return true;
  // Cleared before the test, so that the result of an earlier connection does not survive on
  // firmware without the EM mark.
  CompatibilityMode = false;
  if (!firmware.contains(QLatin1String("EM"))) return true;
  CompatibilityMode = true;
  QString series;
  ConvertEquipmentName(unchanged, series);
  const int text = series == QLatin1String("QX400") ? kTextCompatQX400 : kTextCompatOther;
  ShowMessageBox(GetLangText(kTextGroup, text), fw::MB_OK | fw::MB_ICONEXCLAMATION);
  // The mode stays set although the check fails; a caller sees both the refusal and the reason for
  // it.
  return false;
}

// Splits the option text into its three parts and maps each to a number or flag; a part that is
// absent or unknown gives 0 or false. The comparisons are exact and case-sensitive, so "DA4" gives
// 4 channels and "da4" gives none.
void CEqQX410::ReadOptions() {
  QString extension, g5, da;
  SplitOption(OptionText, extension, g5, da);
  OptionEX = extension == QLatin1String("EX1") ? 1 : extension == QLatin1String("EX2") ? 2 : 0;
  OptionG5 = g5 == QLatin1String("G5");
  DAChannelCount = da == QLatin1String("DA4") ? 4 : da == QLatin1String("DA12") ? 12 : 0;
  CompatibilityMode = false;
  // The EM mark counts only behind the first ",F" of the identification reply: a reply ending in
  // ",F1.01EM" sets the mode, while EM in an earlier field such as the model name does not.
  const qsizetype at = IdentReply.indexOf(QLatin1String(",F"));
  if (at >= 0 && IdentReply.mid(at + 2).contains(QLatin1String("EM"))) CompatibilityMode = true;
}

void CEqQX410::SetStatusRegisters(bool readBack) {
  models::SetStatusRegisters(*this, kEventStatusEnable, kFilters, StatusFilters, readBack);
}

// Brings the instrument to a known state: base start-up, options, status registers, integration
// reset, hold off. The first failing stage ends it with its non-zero result, so the edition flag
// and the item tables are touched only after the commands have gone through. A flag of 1 also
// empties the item tables.
int CEqQX410::Initialize(int flag) {
  if (const int result = CEquipment::Initialize(flag)) return result;
  ReadOptions();
  const int result = qx410::Guard(kClassName, "Initialize", [&] {
    SetStatusRegisters(true);
    QString error;
    // Reads out a pending status error before the clear; the text is dropped, since an error from
    // before the start-up says nothing about it.
    QueryStatusError(error);
    SetStatusClear();
    Integrate.QueryIntegState(*this, DeviceId);
    // A running integration is stopped before it is reset, and the state is queried again because
    // the stop changes it. From started, the sequence is query, stop, query, reset; an integration
    // already in reset gets neither command.
    if (Integrate.State == CIntegrate::kStarted) {
      Integrate.SetIntegStop(*this, DeviceId);
      Integrate.QueryIntegState(*this, DeviceId);
    }
    if (Integrate.State != CIntegrate::kReset) Integrate.SetIntegReset(*this, DeviceId);
    SetHold(0);
  });
  if (result != 0) return result;
  EEdition = Variant >= 4;
  if (flag == 1) ClearItems();
  return 0;
}

bool CEqQX410::SetStatusFilterAll() {
  // The family has no NULL step after a reconnection.
  models::ReconnectSteps steps;
  // The registers are written without the read-back that Initialize asks for, and the step reports
  // success by returning true.
  steps.registers = [this] {
    SetStatusRegisters(false);
    return true;
  };
  return models::SetStatusFilterAll(*this, steps);
}

int CEqQX410::SetHold(int on) {
  return qx410::Guard(kClassName, "SetHold", [&] { qx410::Send(*this, DeviceId, QString::asprintf(":HOLD %d", on)); });
}

namespace {

using E410 = CEqQX410;

// The groups of the whole-instrument load, in the instrument's order. A
// group that fails has logged its failure; it ends the load.
const groups::LoadStep<E410> kLoadSteps[] = {
    {"Setup Load", [](E410& eq, int id) { return eq.Setup.Load(eq, id); }},
    {"Averaging Load", [](E410& eq, int id) { return eq.Averaging.Load(eq, id); }},
    {"Filter Load", [](E410& eq, int id) { return eq.Filter.Load(eq, id); }},
    {"Scaling Load", [](E410& eq, int id) { return eq.Scaling.Load(eq, id); }},
    {"Display Load", [](E410& eq, int id) { return eq.Display.Load(eq, id); }},
    {"Memory Load", [](E410&, int) { return 0; }},  // nothing to load on this family
    {"Harmonics Load", [](E410& eq, int id) { return eq.Harmonics.Load(eq, id); }},
    {"DAOutput Load", [](E410& eq, int id) { return eq.DAOutput.Load(eq, id); }},
    {"Utility Load", [](E410& eq, int id) { return eq.Utility.Load(eq, id); }},
    {"Range Load", [](E410& eq, int id) { return eq.Range.Load(eq, id); }},
    {"Numeric Load", [](E410& eq, int id) { return eq.Numeric.Load(eq, id); }},
    {"Integrate Load", [](E410& eq, int id) { return eq.Integrate.Load(eq, id); }},
    {"Input Load", [](E410& eq, int id) { return eq.Input.Load(eq, id); }},
    {"Communication Load", [](E410& eq, int id) { return eq.Communication.Load(eq, id); }},
    {"Wave Load", [](E410& eq, int id) { return eq.Wave.Load(eq, id); }},
};

}  // namespace

int CEqQX410::Load() {
  Numeric.LoadGiven.Forget();
  return groups::RunLoadSteps<E410>(kClassName, *this, DeviceId, kLoadSteps);
}

int CEqQX410::Save() {
  BlkSetTimeout(DeviceId, 10);  // in units of 100 ms: 1 s
  return qx410::Guard(kClassName, "Save", [&] { RestoreNormItems(DeviceId); });
}

// ---- Capabilities -------------------------------------------------------------------

int CEqQX410::GetElementNum(bool withSigma) const {
  // The integer division counts the sigma unit: 1 element gives 1 + 0 = 1, 2 give 2 + 1 = 3, and 3
  // give 3 + 1 = 4. A single element has no sigma.
  return withSigma ? ElementCount + ElementCount / 2 : ElementCount;
}

// Tells whether a slot is fitted; slots 0 to 2 are elements and slot 3 is sigma, which is in range
// only when withSigma is set. The two-element model fills slots 0 and 2, so slot 1 is a gap there.
// Code that walks elements must therefore test each slot instead of counting up to ElementCount.
int CEqQX410::IsElementValid(int index, bool withSigma) const {
  if (index < 0 || index >= (withSigma ? 4 : 3)) return 0;
  static constexpr int kOne[] = {1, 0, 0, 0};
  static constexpr int kTwo[] = {1, 0, 1, 1};
  static constexpr int kThree[] = {1, 1, 1, 1};
  const int* table = ModelBit() == qx410::kBitQX422 ? kTwo : ModelBit() == qx410::kBitQX423 ? kThree : kOne;
  return table[index];
}

// The AUTO row has its meaning only on the E editions; the same row number on another edition
// gives false.
bool CEqQX410::IsUpdateRateAuto() const {
  return IsEEdition() && Setup.UpdateRate == qx410::kRateAuto;
}

// Gives the update rate and its limits in milliseconds; a caller passes null for whatever it does
// not need. A rate of 0.25 s comes out as 250, and the rounding removes the small binary error of
// rates such as 0.1 s.
void CEqQX410::GetUpdateRateRange(double* min, double* rate, double* step) const {
  if (min != nullptr) *min = 10;
  if (step != nullptr) *step = 10;
  if (rate == nullptr) return;
  double seconds = RateSeconds(qx410::UpdateRates(IsEEdition()), Setup.UpdateRate);
  // AUTO, and a row that names no rate (from a file), count as 100 ms.
  if (seconds <= 0.0) seconds = 0.1;
  *rate = std::round(seconds * 1000.0);
}

// Class 2 is a rate of 1 s or longer, class 1 a shorter one. AUTO reads as 0 s and so falls in
// class 1.
int CEqQX410::GetUpdateRateClass() const {
  return RateSeconds(qx410::UpdateRates(true), Setup.UpdateRate) >= 1.0 ? 2 : 1;
}

// Channels of fitted elements keep their number; the ones after them start at 8 whatever the
// element count. With one element channel 2 gives 2 + 2 - 2 + 6 = 8, and with three elements
// channel 6 gives 6 + 2 - 6 + 6 = 8.
int CEqQX410::GetMotorChannel(int channel) const {
  return channel < 2 * ElementCount ? channel : channel + 2 - 2 * ElementCount + 6;
}

// Channels count over the fitted elements, two for each, while the names go by slot. On a
// two-element model channel 3 is the second fitted element, slot 2, and its odd half, so the name
// is kNames[5], "I3". A channel past the fitted elements gives an empty text.
QString CEqQX410::GetMotorChannelName(int channel) const {
  static const char* const kNames[] = {"U1", "I1", "U2", "I2", "U3", "I3"};
  // Needed before the division: -1 / 2 is 0 in C++, which would pass for the first element, and -1
  // % 2 is -1.
  if (channel < 0) return {};
  const int element = GetElementIndexByCount(channel / 2);
  if (element < 0 || element > 2) return {};
  return QLatin1String(kNames[2 * element + channel % 2]);
}

// Puts the channel's unit into out, not its name: V for the even channels of the fitted elements
// and A for the odd ones. A negative channel leaves out as it was.
void CEqQX410::GetMotorChannelNameList(QString& out, int channel) const {
  if (channel < 0) return;
  if (channel < 2 * ElementCount) {
    out = channel % 2 == 0 ? QStringLiteral("V") : QStringLiteral("A");
    return;
  }
  const QString name = GetMotorChannelName(channel);
  if (name.isEmpty()) return;
  for (const qx410::FunctionRow& row : qx410::FunctionTable())
    if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0) {
      out = QLatin1String(row.unit);
      return;
    }
}

// ---- Element lists -------------------------------------------------------------------

void CEqQX410::GetSigmaNameList(QStringList& out, bool) const { models::GetSigmaNameList(out, ElementCount); }

// Appends slot numbers counted from 1, so a two-element model lists 1, 3 and SIGMA. The list is
// not cleared first.
void CEqQX410::GetElementSigmaNameList(QStringList& out, bool withSigma) const {
  for (int e = 0; e < 3; ++e)
    if (IsElementValid(e, false)) out.append(QString::number(e + 1));
  if (withSigma && ElementCount > 1) out.append(QStringLiteral("SIGMA"));
}

// Turns the n-th fitted element, counted from 0, into its slot. On a two-element model 0 gives 0
// and 1 gives 2. When there is no such element the result is 3, one past the element slots, and
// callers have to test for it.
int CEqQX410::GetElementIndexByCount(int n) const {
  int count = 0;
  for (int e = 0; e < 3; ++e) {
    if (!IsElementValid(e, false)) continue;
    if (count++ == n) return e;
  }
  return 3;
}

void CEqQX410::GetOrderNameList(QStringList& out, bool withTotal) const {
  if (withTotal) out.append(QStringLiteral("Total"));
  for (int k = 1; k <= GetMaxHarmonicOrder(); ++k) out.append(QString::number(k));
}

// With Total in front, the position equals the harmonic order: "Total" gives 0 and "5" gives 5. An
// unknown name, or an order above the maximum, gives -1.
int CEqQX410::GetFunctionIndex(const QString& name) const {
  QStringList orders;
  GetOrderNameList(orders, true);
  return static_cast<int>(orders.indexOf(name));
}

// Names the voltage and current of each fitted slot in turn; a two-element model gives U1, I1, U3,
// I3.
void CEqQX410::GetElementUIName(QStringList& out) const {
  for (int e = 0; e < 3; ++e) {
    if (!IsElementValid(e, false)) continue;
    out.append(QStringLiteral("U%1").arg(e + 1));
    out.append(QStringLiteral("I%1").arg(e + 1));
  }
}

// ---- Ranges -------------------------------------------------------------------------

unsigned CEqQX410::AllowedBits(const QStringList& allowed, const std::vector<RangeEntry>& rows) const {
  // Bit k stands for position k in the given rows, not for the index in the range table. An empty
  // allowed list means no restriction and sets a bit for each row; with three rows and just the
  // second one allowed, the result is 2. The loop ends at 32 rows, since a shift by 32 or more is
  // undefined for a 32-bit unsigned.
  unsigned bits = 0;
  for (std::size_t k = 0; k < rows.size() && k < 32; ++k) {
    bool on = allowed.isEmpty();
    for (const QString& token : allowed)
      if (token == rows[k].command || CompareNumericText(token, rows[k].command) == 0) on = true;
    if (on) bits |= 1u << k;
  }
  return bits;
}

// Collects what the range lookups depend on, freshly on each call, so a change of crest factor,
// option or Input group takes effect at once. The bit masks are filled only when the Input group
// has its range configuration on. Their bits count positions in lists already filtered by crest
// factor, so a mask must not be kept and used after the crest factor changes.
qx410::RangeSelect CEqQX410::RangeSelection() const {
  qx410::RangeSelect s;
  s.modelBit = ModelBit();
  s.crestFactor = GetCrestFactor();
  s.optionEX = OptionEX;
  s.configured = Input.RangeConfig == 1;
  if (s.configured) {
    std::vector<RangeEntry> rows;
    std::vector<int> indexes;
    GetVoltageRangeList(rows, indexes);
    s.voltageBits = AllowedBits(Input.VoltageEnable, rows);
    // The list getters append, so both vectors are emptied between calls; otherwise the current
    // rows would start at the bit after the last voltage row.
    rows.clear();
    indexes.clear();
    GetCurrentRangeList(rows, indexes, false);
    s.currentBits = AllowedBits(Input.CurrentEnable, rows);
    rows.clear();
    indexes.clear();
    GetCurrentRangeList(rows, indexes, true);
    s.sensorBits = AllowedBits(Input.ExSensorEnable, rows);
  }
  return s;
}

void CEqQX410::GetRangeTable(QList<QStringList>& voltage, QList<QList<QStringList>>& current,
                             QList<QStringList>& external) const {
  qx410::RangeNameLists(ModelBit(), OptionEX, voltage, current, external);
}

// The lists name each range by its table index, the index the Range and
// Input groups hold (the range records, the peak-over jumps): panels and
// views find the record's range in a list by that id, and hand it back.
void CEqQX410::GetVoltageRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes) const {
  const int group = qx410::CrestFactorGroup(GetCrestFactor());
  const auto table = qx410::VoltageRangeTable();
  for (std::size_t k = 0; k < table.size(); ++k) {
    const RangeEntry& r = table[k];
    // A row passes when it fits both the model and the crest factor group and is not the AUTO row,
    // which is a switch and not a range of its own.
    if ((r.enableMask & ModelBit()) == 0 || (r.groupFlags & group) == 0 || (r.groupFlags & qx410::kGroupAuto)) continue;
    RangeEntry copy = r;
    // The table index goes with the row because filtering shifts positions: if table rows 0 and 1
    // are dropped, row 2 comes first in the list and still carries 2.
    copy.row = static_cast<int>(k);
    rows.push_back(copy);
    indexes.push_back(static_cast<int>(k));
  }
}

void CEqQX410::GetCurrentRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes, bool external) const {
  const int group = qx410::CrestFactorGroup(GetCrestFactor());
  // For the direct input this is 0, so that the comparison below lets through only rows without a
  // sensor flag. For the external input the row must carry exactly the flag of the fitted
  // extension.
  const int sensor = external ? (OptionEX == 1 ? qx410::kGroupSensorEX1 : qx410::kGroupSensorEX2) : 0;
  const auto table = qx410::CurrentRangeTable();
  for (std::size_t k = 0; k < table.size(); ++k) {
    const RangeEntry& r = table[k];
    if ((r.enableMask & ModelBit()) == 0 || (r.groupFlags & group) == 0 || (r.groupFlags & qx410::kGroupAuto)) continue;
    if ((r.groupFlags & qx410::kGroupSensors) != sensor) continue;
    RangeEntry copy = r;
    copy.row = static_cast<int>(k);
    rows.push_back(copy);
    indexes.push_back(static_cast<int>(k));
  }
}

int CEqQX410::GetCurrentRangeMax(bool external, int) const { return qx410::CurrentRangeMax(RangeSelection(), external); }
int CEqQX410::GetCurrentRangeMin(bool external, int) const { return qx410::CurrentRangeMin(RangeSelection(), external); }
int CEqQX410::GetVoltageRangeMax(int) const { return qx410::VoltageRangeMax(RangeSelection()); }
int CEqQX410::GetVoltageRangeMin(int) const { return qx410::VoltageRangeMin(RangeSelection()); }

// The caller decides here between direct and external input by flag, and external just receives
// that choice back. The lookup by name below, in contrast, passes the pointer on to the lookup
// itself.
int CEqQX410::GetCurrentRangeByValue(float value, bool* external, int flag, int) const {
  if (external != nullptr) *external = flag != 0;
  return qx410::CurrentRangeByValue(RangeSelection(), value, flag != 0);
}

int CEqQX410::GetCurrentRangeByName(const QString& token, bool* external, int kind, int) const {
  return qx410::CurrentRangeByName(RangeSelection(), token, external, kind);
}

int CEqQX410::GetVoltageRangeByValue(float value) const { return qx410::VoltageRangeByValue(RangeSelection(), value); }
int CEqQX410::GetVoltageRangeByName(const QString& token) const {
  return qx410::VoltageRangeByName(RangeSelection(), token);
}

// The name is matched without regard to case and the result is its position in the list. An
// unknown name gives 0, the same as "Uthd", so a caller that must tell them apart has to check the
// name first.
int CEqQX410::GetHarmFunctionIndex(const QString& name) const {
  const char* const names[] = {"Uthd", "Ithd", "FreqU", "FreqI", "FreqPLL"};
  for (int k = 0; k < 5; ++k)
    if (name.compare(QLatin1String(names[k]), Qt::CaseInsensitive) == 0) return k;
  return 0;
}

// The result is an index into the function table; as in the harmonic lookup, an unknown name gives
// 0, which is also the first row's index.
int CEqQX410::GetFunctionIndexByName(const QString& name) const {
  const auto rows = qx410::FunctionTable();
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (name.compare(QLatin1String(rows[k].name), Qt::CaseInsensitive) == 0) return static_cast<int>(k);
  return 0;
}

QString CEqQX410::FormatItemToken(int kind, int function, int element, int order) const {
  return qx410::FormatItemToken(kind, function, element, order, GetMaxHarmonicOrder());
}

void CEqQX410::RereadRange(int id, bool voltage) {
  if (voltage)
    Range.QueryVoltageRange(*this, id);
  else
    Range.QueryCurrentRange(*this, id);
}

// Zeroes the item tables held in the program; no command goes to the instrument.
void CEqQX410::ClearItems() {
  for (auto& item : Numeric.NormalItems) item = {0, 0, 0};
  for (auto& item : Numeric.ListItems) item = {0, 0, 0};
}

void CEqQX410::RestoreNormItems(int id) { Numeric.RestoreNormItems(*this, id); }

// ---- Network drive ---------------------------------------------------------------------

namespace {

// The text between the reply's opening double quote and the next one (empty
// without a closing quote), at most 127 characters, into *out; false (and
// *out untouched) for a reply that opens with no quote, which names none.
bool QuotedReply(const QString& reply, QString* out) {
  QString text;
  if (!CEquipment::UnquoteText(reply, &text)) return false;
  // The search starts behind the opening quote, so a quote found here is the closing one. For
  // "abc" it is found at 3 and the text is kept; without it the result is -1 and the text is
  // dropped as cut off.
  const QString rest = reply.trimmed().mid(1);
  if (out != nullptr) *out = rest.indexOf(QLatin1Char('"')) < 0 ? QString() : text.left(127);
  return true;
}

}  // namespace

// Without the C7 option nothing is asked, and the result is 0 with out unchanged, so a caller
// should initialise its text. The address arrives packed in one 32-bit number with the first part
// in the top byte: 0x0A in bits 24 to 31 prints as a leading 10.
int CEqQX410::QueryIpAddress(QString* out) {
  if (!GetOption().contains(QLatin1String("C7"))) return 0;
  QString reply;
  if (const int r = Query(DeviceId, QStringLiteral(":SYST:COMM:ETH:TCP:IPAD?"), reply)) return r;
  const auto v = static_cast<unsigned>(qx410::CCommunication::PackAddress(reply));
  if (out != nullptr) *out = QString::asprintf("%u.%u.%u.%u", (v >> 24) & 0xff, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
  return 0;
}

int CEqQX410::QueryFtpServer(QString* out) {
  QString reply;
  if (const int r = Query(DeviceId, QStringLiteral(":SYST:COMM:ETH:NETD:FTPS?"), reply)) return r;
  return QuotedReply(reply, out) ? 0 : 1;
}

int CEqQX410::QueryLoginName(QString* out) {
  QString reply;
  if (const int r = Query(DeviceId, QStringLiteral(":SYST:COMM:ETH:NETD:LOG?"), reply)) return r;
  return QuotedReply(reply, out) ? 0 : 1;
}

namespace {

// The command with the text as its quoted argument; a text with a control
// character is never sent (it would end or change the command).
bool QuotedCommand(const char* head, const QString& text, QString* command) {
  QString quoted;
  if (!CEquipment::QuoteText(text, &quoted)) return false;
  *command = QLatin1String(head) + QStringLiteral(" \"") + quoted + QLatin1Char('"');
  return true;
}

}  // namespace

// Sends the name and reads it back, and gives 0 only if the instrument reports the same text apart
// from case. The read-back is cut to 127 characters, so a longer name yields 1 even when the
// command was accepted. A text that cannot be quoted yields 1 before anything is sent.
int CEqQX410::SetFtpServer(const QString& text) {
  QString command;
  if (!QuotedCommand(":SYST:COMM:ETH:NETD:FTPS", text, &command)) return 1;
  if (const int r = Set(DeviceId, command)) return r;
  QString back;
  if (const int r = QueryFtpServer(&back)) return r;
  return back.compare(text, Qt::CaseInsensitive) == 0 ? 0 : 1;
}

int CEqQX410::SetLoginName(const QString& text) {
  QString command;
  if (!QuotedCommand(":SYST:COMM:ETH:NETD:LOG", text, &command)) return 1;
  if (const int r = Set(DeviceId, command)) return r;
  QString back;
  if (const int r = QueryLoginName(&back)) return r;
  return back.compare(text, Qt::CaseInsensitive) == 0 ? 0 : 1;
}

int CEqQX410::SetPassword(const QString& text) {
  QString command;
  if (!QuotedCommand(":SYST:COMM:ETH:NETD:PASS", text, &command)) return 1;
  // Raised around this one command so that the password stays out of the communication log. The
  // result is kept in r to let the flag drop again before the return, on success and on failure
  // alike.
  SuppressCommLog = true;
  const int r = Set(DeviceId, command);
  SuppressCommLog = false;
  return r;
}

int CEqQX410::QueryNetTimeout(int* out) {
  QString reply;
  if (const int r = Query(DeviceId, QStringLiteral(":SYST:COMM:ETH:NETD:TIME?"), reply)) return r;
  if (out != nullptr) *out = groups::ReplyInt(qx410::CCommunication::WithoutHeader(reply));
  return 0;
}

// Succeeds only when the value read back equals the one sent; if the instrument settles on another
// value the result is 1.
int CEqQX410::SetNetTimeout(int seconds) {
  if (const int r = Set(DeviceId, QString::asprintf(":SYST:COMM:ETH:NETD:TIME %d", seconds))) return r;
  int back = 0;
  if (const int r = QueryNetTimeout(&back)) return r;
  return back == seconds ? 0 : 1;
}

int CEqQX410::NetDriveConnect() { return Set(DeviceId, QStringLiteral(":SYST:COMM:ETH:NETD:CONN")); }
int CEqQX410::NetDriveDisconnect() { return Set(DeviceId, QStringLiteral(":SYST:COMM:ETH:NETD:DISC")); }

// ---- Measured data ---------------------------------------------------------------------

namespace {

const char* FormatName(int format) { return format == 1 ? "FLO" : "ASC"; }

// Reads a binary block of at most `bytes` bytes, the last four for the
// block's end byte; a failure, or a block short of the values asked for,
// throws the query's text.
void ReadBlock(CEquipment& eq, const QString& query, std::vector<float>& out, int bytes) {
  int received = 0;
  // The caller must have sized out to hold the requested bytes. For 10 values it asks for 44 bytes
  // and accepts 40 or more, as the last four are room for the end byte and not a value.
  if (eq.GetBin(query, out, bytes, &received) != 0 || received < bytes - 4) {
    out.clear();  // nothing of a failed block is taken for values
    throw CQxException(qx410::Keyword(query) + QStringLiteral(" Error"));
  }
}

}  // namespace

int CEqQX410::SetNumericFormat(int format) {
  return qx410::Guard(kClassName, "SetNumericFormat", [&] {
    qx410::Send(*this, DeviceId, QStringLiteral(":NUM:FORM %1").arg(QLatin1String(FormatName(format))));
  });
}

// When harmonics are not enabled, this and the other waveform commands send nothing and return 0;
// here the caller's value then stays as it was.
int CEqQX410::QueryWaveHold(int* on) {
  if (!IsHarmonicsEnable()) return 0;
  return qx410::Guard(kClassName, "QueryWaveHold", [&] {
    const int value = groups::ReplySwitch(qx410::Ask(*this, DeviceId, QStringLiteral(":WAV:HOLD?")));
    if (on != nullptr) *on = value;
  });
}

int CEqQX410::SetWaveHold(int on) {
  if (!IsHarmonicsEnable()) return 0;
  return qx410::Guard(kClassName, "SetWaveHold", [&] { qx410::Send(*this, DeviceId, QString::asprintf(":WAV:HOLD %d", on)); });
}

int CEqQX410::SetWaveFormat(int format) {
  if (!IsHarmonicsEnable()) return 0;
  return qx410::Guard(kClassName, "SetWaveFormat", [&] {
    qx410::Send(*this, DeviceId, QStringLiteral(":WAV:FORM %1").arg(QLatin1String(FormatName(format))));
  });
}

int CEqQX410::SetWaveByteOrder() {
  if (!IsHarmonicsEnable()) return 0;
  return qx410::Guard(kClassName, "SetWaveByteOrder", [&] { qx410::Send(*this, DeviceId, QStringLiteral(":WAV:BYT MSBF")); });
}

// Points 0 to 1001 make 1002 values, the count on which QueryWaveVal bases its buffer. The two
// must change together.
int CEqQX410::SetWaveStartEndPoint() {
  if (!IsHarmonicsEnable()) return 0;
  return qx410::Guard(kClassName, "SetWaveStartEndPoint", [&] {
    qx410::Send(*this, DeviceId, QStringLiteral(":WAV:STAR 0"));
    qx410::Send(*this, DeviceId, QStringLiteral(":WAV:END 1001"));
  });
}

int CEqQX410::SetWaveTrace(int trace) {
  if (!IsHarmonicsEnable()) return 0;
  static const char* const kTraces[] = {"U1", "I1", "U2", "I2", "U3", "I3", "U4", "I4"};
  return qx410::Guard(kClassName, "SetWaveTrace", [&] {
    int n = trace;
    // Traces of fitted elements are counted without gaps and moved to their slot: on a two-element
    // model trace 2 becomes 2 * 2 + 0 = 4, which is U3. Higher numbers are taken as they stand.
    // The test for n >= 0 comes first because -1 / 2 is 0 and would pass as an element.
    if (n >= 0 && n / 2 < ElementCount) n = 2 * GetElementIndexByCount(n / 2) + n % 2;
    // Checked after the move, as n is the index into the eight names; the message carries the
    // number the caller gave.
    if (n < 0 || n > 7) qx410::ThrowIndex(QStringLiteral("SetWaveTrace"), "Trace", QString::number(trace));
    qx410::Send(*this, DeviceId, QStringLiteral(":WAV:TRAC %1").arg(QLatin1String(kTraces[n])));
  });
}

int CEqQX410::QueryNumVal(std::vector<float>* out) {
  return qx410::Guard("CEquipment", "QueryNumVal", [&] {
    const int n = qx410::CNumeric::ClampNormal(Numeric.NormalCount);
    // One float more than the values, to match the four extra bytes of the request. The vector
    // keeps this last element, so its size is not the number of values.
    out->resize(static_cast<std::size_t>(n) + 1);
    ReadBlock(*this, QStringLiteral(":NUM:NORM:VAL?"), *out, n * 4 + 4);
  });
}

int CEqQX410::SetListNumber() {
  Numeric.SetListNumber(*this, DeviceId);
  return 0;
}

int CEqQX410::QueryNumListVal(std::vector<float>* out, int listItem, int) {
  return qx410::Guard("CEquipment", "QueryNumListVal", [&] {
    // A list item takes 52 floats, or 208 bytes. Two items give 105 floats and a request of 420
    // bytes, the extra float again being room for the block's end.
    const int l = qx410::CNumeric::ClampList(Numeric.ListCount);
    Numeric.SetListNumber(*this, DeviceId);
    out->resize(static_cast<std::size_t>(l) * 52 + 1);
    const QString query =
        l == 1 ? QString::asprintf(":NUM:LIST:VAL? %d", listItem + 1) : QStringLiteral(":NUM:LIST:VAL?");
    ReadBlock(*this, query, *out, l * 208 + 4);
  });
}

int CEqQX410::QueryWaveVal(std::vector<float>* out) {
  if (!IsHarmonicsEnable()) return 0;
  return qx410::Guard("CEquipment", "QueryWaveVal", [&] {
    // 1002 points and one spare float: 1003 * 4 = 4012 bytes.
    out->resize(1003);
    ReadBlock(*this, QStringLiteral(":WAV:SEND?"), *out, 4012);
  });
}

int CEqQX410::QueryNumPrime(std::vector<float>* out, int count, int selector, int measureIndex) {
  return qx410::Guard("CEquipment", "QueryNumPrime", [&] {
    // A negative count is treated as 0, as it would otherwise turn into a huge size in the resize.
    const int words = std::max(count, 0);
    out->resize(static_cast<std::size_t>(words) + 1);
    ReadBlock(*this, QString::asprintf(":NUM:PRIM? %d", selector), *out, words * 4 + 4);
    // Runs only after a complete block, since ReadBlock throws on a short one; the Range group
    // thus keeps its old ranges when the read fails.
    UpdateRangeFromData(out, measureIndex);
  });
}

// Type 1 goes by kind, and so do types 2 and 4 unless a is 1; the rest is 4. Thus type 2 with kind
// 2 gives 2 when a is 0, but 4 when a is 1.
int CEqQX410::GetDataSize(int type, int a, int kind) const {
  const auto byKind = [kind] { return kind == 1 ? 1 : kind == 2 ? 2 : 4; };
  if (type == 1) return byKind();
  if ((type == 2 || type == 4) && a != 1) return byKind();
  return 4;
}

int CEqQX410::GetWaveDataSize() const {
  return Integrate.State == CIntegrate::kReset ? 1 : Integrate.State == CIntegrate::kStarted ? 4 : 8;
}

// An index inside the element count is returned as it is, with wiring 0. Beyond it, a wiring
// setting of 0 to 3 gives result 0 and reports the setting plus one, so that 0 remains free to
// mean "no sigma". Any other setting gives ElementCount.
int CEqQX410::GetElementRange(int index, int* wiring) {
  if (index < ElementCount) {
    if (wiring != nullptr) *wiring = 0;
    return index;
  }
  const int w = Setup.Wiring;
  if (w >= 0 && w <= 3) {
    if (wiring != nullptr) *wiring = w + 1;
    return 0;
  }
  if (wiring != nullptr) *wiring = 0;
  return ElementCount;
}

// The sigma unit after the elements; the index moves past the element block.
int CEqQX410::GetElementRangeNext(std::uint16_t* index, int* wiring) {
  // A null index counts as 0. With three elements and a start of 0, index 3 is looked up and also
  // written back.
  const int start = index != nullptr ? *index : 0;
  const int result = GetElementRange(start + ElementCount, wiring);
  if (index != nullptr) *index = static_cast<std::uint16_t>(start + ElementCount);
  return result;
}

// ---- Value texts ---------------------------------------------------------------------------

namespace {

struct SlotScaling {
  double vt = 1, ct = 1, factor = 1, sensor = 1;
};

}  // namespace

QString CEqQX410::GetValueText(float value, int function, ScaledRangeArgs v, int flags) {
  const qx410::ValueFormatRow* row = qx410::ValueFormatRowAt(function, flags);
  if (row == nullptr) return QStringLiteral("---------");
  int unit = 0;
  const int e = GetElementRange(v.element, &unit);
  const bool scaling = Scaling.State == 1;
  // The scaling of an element slot (1 when scaling is off or the slot is none).
  const auto slot = [&](int j) {
    // Stays at 1 throughout for a slot outside 0 to 2. The sensor ratio depends on the terminal
    // alone and applies even with scaling off.
    SlotScaling s;
    if (j < 0 || j > 2) return s;
    const auto& values = Scaling.Values[std::size_t(j)];
    if (scaling) s.vt = values[0], s.ct = values[1], s.factor = values[2];
    if (v.terminal == 1) s.sensor = values[3] / 1000.0;
    return s;
  };
  const auto voltageRange = [&](int j) { return double(v.voltageRange) * slot(j).vt; };
  const auto currentRange = [&](int j) {
    const SlotScaling s = slot(j);
    // The sensor value is divided by 1000 in slot, so a setting of 50 becomes 0.05, and a range of
    // 1 then counts as 1 / 0.05 = 20 before the current transformer ratio.
    return double(v.currentRange) / s.sensor * s.ct;
  };
  const bool voltage = (row->flags & qx410::kVoltageRow) != 0;
  const bool current = (row->flags & qx410::kCurrentRow) != 0;
  const auto sigma = [&]() {
    double sum = 0.0, largest = 0.0;
    for (int j = 0; j < 3; ++j) {
      // Element slot 1 is left out of the sum for wiring settings 0 and 1, even where it is
      // fitted.
      if (!IsElementValid(j, false) || (Setup.Wiring < 2 && j == 1)) continue;
      const SlotScaling s = slot(j);
      if (voltage && current) {
        // Ranges of power rows add up over the elements, whereas voltage or current rows take the
        // largest. At 300 V and 1 A with factors of 1, three counted elements give 900 and two
        // give 600; a voltage row gives 300 in both cases. Each product is narrowed to float
        // before it is added.
        sum += double(float(v.currentRange / s.sensor * v.voltageRange * s.vt * s.ct * s.factor));
      } else {
        largest = std::max(largest, voltage ? voltageRange(j) : currentRange(j));
      }
    }
    return qx410::SelectValueFormat(value, voltage && current ? sum : largest);
  };
  qx410::Format format;
  switch (row->code) {
    // For these rows the code is itself the number of decimals, with no exponent.
    case 2: case 3: case 4: format = {row->code, 0}; break;
    case 5: format = qx410::SelectFrequencyFormat(value); break;
    case 6: format = qx410::SelectValueFormat(value, 0.0); break;
    // Two decimals below 10 in size and one from there on, judged without the sign: -9.5 gets two
    // and 12.3 gets one.
    case 7: format = {std::fabs(value) < 10.0f ? 2 : 1, 0}; break;
    case 8: format = qx410::CurrentRangeFormat(value, v.terminal == 1); break;
    // Leaves at once, because a time text takes no decimals or unit prefix.
    case 9: return FormatIntegTime(value);
    case 10: case 11: case 12: format = sigma(); break;
    default: {
      if (e == 3) {
        format = sigma();
      } else {
        const double range = voltage ? voltageRange(e) : current ? currentRange(e) : double(value);
        format = qx410::SelectValueFormat(value, range);
      }
    }
  }
  return qx410::FormatValueWithPrefix(value, format.decimals, format.exponent);
}

// ---- Positions in a measured-value block ----------------------------------------------------

namespace {

// A position outside the layout reads as 0, so a layout that is too short moves an offset to the
// block's start instead of reading past the vector.
int LayoutWord(const models::DataLayout& layout, int at) {
  return at >= 0 && at < int(layout.size()) ? layout[std::size_t(at)] : 0;
}

}  // namespace

// The layout is that of this instrument's own measurement controller. The
// family's block carries a single voltage-range and a single current-range
// triple that every element shares (all elements of one instrument have the
// same ranges), so each element reads the first range word; the words after
// it are not laid out for this family and hold whatever an earlier
// measurement left there. The base picks a word inside the triple, as the
// callers that read the range value or the terminal directly expect.
int CEqQX410::GetDataOffset(int type, int element, int base) const {
  const models::DataLayout layout = models::DataLayoutOf(RegistryIndex);
  switch (type) {
    case 0: return base + LayoutWord(layout, models::layout::kVoltageRange);
    case 1: return base + LayoutWord(layout, models::layout::kCurrentRange);
    // Elements 0 to 2 use layout words 0 to 2, and sigma, element 3, uses word 7.
    case 2: return base + LayoutWord(layout, element <= 2 ? element : element + 4);
    case 4:
      // Base 10 is a selector here and not a distance: it picks a word of its own and is not added
      // to the result.
      if (base == 10) return LayoutWord(layout, models::layout::kHarmonicExtra);
      return base + LayoutWord(layout, models::layout::kHarmonic + element);
    case 5:
    case 6: return LayoutWord(layout, models::layout::kHarmonicList);
    default: return 0;
  }
}

// Takes the ranges that were in force for a block from the block itself. In the voltage triple the
// first word is the auto switch and the third the range value; in the current triple the second
// word also tells direct from external input. Here the layout goes by measureIndex, not by the
// instrument's own RegistryIndex. A null block changes nothing.
int CEqQX410::UpdateRangeFromData(std::vector<float>* block, int measureIndex) {
  if (block == nullptr) return 0;
  const models::DataLayout layout = models::DataLayoutOf(measureIndex);
  const int v = LayoutWord(layout, models::layout::kVoltageRange);
  const int c = LayoutWord(layout, models::layout::kCurrentRange);
  const auto at = [block](int k) -> const float* {
    // Gives null for a position outside the block, which lets the length check below come before
    // the first write, so that the Range group is never half updated.
    return k >= 0 && std::size_t(k) < block->size() ? &(*block)[std::size_t(k)] : nullptr;
  };
  // A block too short for the range words changes nothing.
  if (!at(v + 2) || !at(c + 2)) return 0;
  Range.VoltageAuto = models::BlockInt(*at(v));
  Range.VoltageRange = GetVoltageRangeByValue(std::fabs(*at(v + 2)));
  Range.CurrentAuto = models::BlockInt(*at(c));
  Range.CurrentExternal = models::BlockInt(*at(c + 1));
  bool external = false;
  // CurrentExternal has to be stored before this line, as it chooses the list that is searched.
  // The local flag merely receives the same choice back and is dropped.
  Range.CurrentRange = GetCurrentRangeByValue(std::fabs(*at(c + 2)), &external, Range.CurrentExternal, 0);
  return 0;
}
