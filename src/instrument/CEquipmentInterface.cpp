// The base answers of the model interface: what CEquipment answers for a
// model that does not have a feature. Flags and constants read no member and
// send nothing.
#include <QList>

#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <typeinfo>

#include "base/AppLog.h"
#include "base/CQxException.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentInternal.h"
#include "instrument/ModelAbilities.h"

namespace {

// Supplies neutral answers for the model interface: fixed flags and limits, zero results and
// untouched output arguments, so a model class replaces just what it supports. A few bodies do
// real work: some name lists forward to another, GetValueText formats a number, CopyData logs a
// refusal, and Reconnect reopens the line and then runs the status set-up. A zero from an empty
// body says that no error occurred, not that data arrived. The formatter below is shared by all
// instruments; this mutex guards its installation in SetValueTextFormatter and its copying in
// GetValueText.
std::mutex g_formatterMutex;
// Empty until SetValueTextFormatter is called; until then GetValueText uses its own plain format.
CEquipment::ValueTextFormatter g_formatter;

}  // namespace

// ---- Lifetime, start-up and whole-setting operations ------------------------
int CEquipment::CreateWiringTable() { return 0; }
int CEquipment::SetCommSetting(ConnectionSetting*) { return 0; }
// The setting object is not written, so whatever the caller put there is still in it after the 0.
int CEquipment::GetCommSetting(ConnectionSetting*) { return 0; }
int CEquipment::InitializeColor(int, int) { return 0; }
int CEquipment::InitializeSetting(int) { return 0; }
int CEquipment::ResetTrendParam(int, int, int, int) { return 0; }
int CEquipment::TrendToNumeric(int) { return 0; }
int CEquipment::ResetNumericListParam(int, int, int) { return 0; }
int CEquipment::SetNumericListParam() { return 0; }
int CEquipment::Load() { return 0; }
int CEquipment::Save() { return 0; }
bool CEquipment::IsSettingFileEnable() const { return false; }

// ---- Capability flags -------------------------------------------------------
bool CEquipment::IsCompatibleSetting15() const { return false; }
bool CEquipment::IsIntegReserveDisable() const { return false; }
bool CEquipment::IsIntegTimerExtend() const { return false; }
bool CEquipment::IsIntegDARatedTimeEnable() const { return false; }
bool CEquipment::IsIntegWPTypeEnable() const { return false; }
bool CEquipment::IsCapability20() const { return false; }
bool CEquipment::IsMeasureSyncEnable() const { return false; }
bool CEquipment::IsMeasureSyncStore() const { return false; }
bool CEquipment::IsTrendItemExtend() const { return false; }
bool CEquipment::IsTrendItemExtend2() const { return false; }
bool CEquipment::IsMotorAuxChannel() const { return false; }
bool CEquipment::IsMotorAuxChannel2() const { return false; }
bool CEquipment::IsVectorExtend() const { return false; }
bool CEquipment::IsBarRangeEnable() const { return false; }
bool CEquipment::IsSingleElementSelect() const { return false; }
bool CEquipment::IsModeBarAltImage() const { return false; }
bool CEquipment::IsVectorDrawExtend() const { return false; }
bool CEquipment::IsModeBarHelpImage() const { return false; }

// ---- Item limits and counts -------------------------------------------------
bool CEquipment::IsNumericItemExtend() const { return false; }
int CEquipment::GetNumNormItemMax() const { return 200; }
// Computed from the maximum instead of being a constant of its own, so the two stay one apart: 200
// gives 201, room for the indices 0 to 200.
int CEquipment::GetNumNormItemNum() const { return GetNumNormItemMax() + 1; }
// Independent of GetNumNormItemMax: changing the maximum does not move this limit.
int CEquipment::GetNumNormItemLimit() const { return 255; }
int CEquipment::GetWavePointNum() const { return 1002; }

// ---- More capability flags --------------------------------------------------
bool CEquipment::IsNullEnable() const { return false; }
// This flag and the three after it are on in the base, so a model that lacks one of them has to
// answer false itself.
bool CEquipment::IsCapability39() const { return true; }
bool CEquipment::IsHarmonicDCEnable() const { return true; }
bool CEquipment::IsVectorViewEnable() const { return true; }
bool CEquipment::IsWaveViewEnable() const { return true; }
bool CEquipment::GetLoadFlag() const { return false; }
// The value is dropped, and GetLoadFlag goes on answering false whatever was set.
void CEquipment::SetLoadFlag(int) {}
bool CEquipment::IsCycleByCycleEnable() const { return false; }
bool CEquipment::IsPFFunctionName() const { return false; }
// Unlike the constant flags around it, this one depends on the connected model: GetEquipmentKind
// searches the stored identification reply, and the kind selects the entry in the ability table. A
// reply that matches no row passes -1 on to AbilitiesOf, so the answer means something only after
// identification.
bool CEquipment::IsRealTimeIntegrationEnable() const {
  return AbilitiesOf(GetEquipmentKind()).integration.realTimeModes;
}

// ---- Element, order and model constants -------------------------------------
int CEquipment::GetUserFunctionMax() const { return 50; }
int CEquipment::SystemEClear() { return 0; }
int CEquipment::GetElementNum(bool) const { return 1; }
// Differs from GetElementNum, which answers 1 here, so the two cannot be exchanged for one
// another.
int CEquipment::GetElementCount() const { return 3; }
int CEquipment::GetSigmaNum() const { return 0; }
// Accepts any number, including negative ones; callers get no range check from the base.
int CEquipment::IsElementValid(int, bool) const { return 1; }
// This and DisplayToElement are the identity, so element 2 is shown as 2 and 2 leads back to
// element 2. A model that renumbers one direction must keep the other as its inverse, or
// selections land on the wrong element.
int CEquipment::ElementToDisplay(int element) const { return element; }
int CEquipment::DisplayToElement(int number) const { return number; }
int CEquipment::GetMaxHarmonicOrder() const { return 1; }
int CEquipment::GetDisplayNum() const { return 1; }
int CEquipment::GetFileNum() const { return 1; }
int CEquipment::GetDAOutputNum() const { return 1; }
float CEquipment::GetCrestFactorMax() const { return 3.0f; }
int CEquipment::GetMatrixMode() const { return 3; }
// A class that does not state its table would otherwise get another
// family's functions in its views without a word: it answers none, its
// views show no functions, and the drivers' test names it.
int CEquipment::GetFunctionTableIndex() const {
  // typeid on the object gives its run-time class, so the general table goes only to a plain
  // CEquipment. A derived class that inherits this method gets -1, even if it adds nothing else.
  return typeid(*this) == typeid(CEquipment) ? kGeneralFunctionTable : -1;
}
int CEquipment::GetHarmonicOrderMin() const { return 0; }
int CEquipment::GetCapabilityLevel() const { return 0; }
int CEquipment::GetValueConst71() const { return 2; }
int CEquipment::GetBarOrderMax() const { return 0; }

// ---- Options -----------------------------------------------------------------
bool CEquipment::IsHarmonicsEnable() const { return false; }
bool CEquipment::IsOptionG5() const { return false; }
bool CEquipment::IsDualHarmonicsEnable() const { return false; }
bool CEquipment::IsOptionG7() const { return false; }
bool CEquipment::IsDAOutputEnable() const { return false; }
bool CEquipment::IsOptionEX() const { return false; }
bool CEquipment::IsDeltaEnable() const { return false; }
bool CEquipment::IsAddFrequencyEnable() const { return false; }
// On for any panel number, so a model has to name the panels it does not offer.
bool CEquipment::IsSettingPanelEnable(int) const { return true; }
bool CEquipment::IsOptionCC() const { return false; }
bool CEquipment::IsOptionEC() const { return false; }
bool CEquipment::IsAuxEnable() const { return false; }
bool CEquipment::IsAuxEnable2() const { return false; }
bool CEquipment::IsHighSpeedEnable() const { return false; }
bool CEquipment::IsMotorEnable() const { return false; }
bool CEquipment::IsMotorEnable2() const { return false; }
bool CEquipment::IsMotorOrAuxEnable() const { return false; }
bool CEquipment::IsMultiMotor() const { return false; }
bool CEquipment::IsOptionPD() const { return false; }
bool CEquipment::IsAdFirmware() const { return false; }
bool CEquipment::IsEmulationMode() const { return false; }

// ---- Connect checks and further model facts ---------------------------------
int CEquipment::GetMotorNum() const { return 1; }
int CEquipment::GetAuxNum() const { return 2; }
void CEquipment::SetAuxFlag(int) {}
bool CEquipment::IsDataStreamEnable() const { return false; }
QString CEquipment::GetTimeFunctionName() const { return QStringLiteral("TIME"); }
bool CEquipment::IsMotorHarmonicsEnable() const { return false; }
bool CEquipment::IsMotorFunctionName(const QString&) const { return false; }

// ---- Setting-group operations -----------------------------------------------
int CEquipment::GetSetup(SetupGroup*) { return 0; }
int CEquipment::GetAveraging(AveragingGroup*) { return 0; }
int CEquipment::GetFilter(FilterGroup*) { return 0; }
int CEquipment::GetScaling(ScalingGroup*) { return 0; }
int CEquipment::GetDisplay(DisplayGroup*, int) { return 0; }
int CEquipment::GetMemory(MemoryGroup*) { return 0; }
int CEquipment::GetHarmonics(HarmonicsGroup*) { return 0; }
int CEquipment::GetDAOutput(DAOutputGroup*) { return 0; }
int CEquipment::GetUtility(UtilityGroup*) { return 0; }
int CEquipment::GetRange(RangeGroup*) { return 0; }
int CEquipment::GetNumeric(NumericGroup*) { return 0; }
int CEquipment::GetIntegrate(IntegrateGroup*) { return 0; }
// Answers true for any argument and keeps no status of its own.
bool CEquipment::UpdateIntegStatus(int) { return true; }
int CEquipment::GetInput(InputGroup*) { return 0; }
int CEquipment::GetCommunicate(CommunicateGroup*) { return 0; }
int CEquipment::GetWave(WaveGroup*) { return 0; }
int CEquipment::GetMotorRange(MotorRangeGroup*) { return 0; }
int CEquipment::GetAuxRange(AuxRangeGroup*) { return 0; }
bool CEquipment::IsUpdateRateAuto() const { return false; }
void CEquipment::QueryUpdateRate() {}
// The group setters send no command and do not read their argument. A group the model does not
// support is therefore accepted with 0, and the caller cannot tell from the result that nothing
// reached the instrument.
int CEquipment::SetSetup(SetupGroup*) { return 0; }
int CEquipment::SetAveraging(AveragingGroup*) { return 0; }
int CEquipment::SetFilter(FilterGroup*) { return 0; }
int CEquipment::SetScaling(ScalingGroup*) { return 0; }
int CEquipment::SetDisplay(DisplayGroup*, int) { return 0; }
int CEquipment::SetMemory(MemoryGroup*) { return 0; }
int CEquipment::SetHarmonics(HarmonicsGroup*) { return 0; }
int CEquipment::SetDAOutput(DAOutputGroup*) { return 0; }
int CEquipment::SetUtility(UtilityGroup*) { return 0; }
int CEquipment::SetRange(RangeGroup*) { return 0; }
int CEquipment::SetNumeric(NumericGroup*) { return 0; }
int CEquipment::SetNumericSetup(std::uint16_t*, int, int) { return 0; }
int CEquipment::SetIntegrate(IntegrateGroup*) { return 0; }
int CEquipment::SetInput(InputGroup*) { return 0; }
int CEquipment::SetCommunicate(CommunicateGroup*) { return 0; }
int CEquipment::SetWave(WaveGroup*) { return 0; }
int CEquipment::SetMotorRange(MotorRangeGroup*) { return 0; }
int CEquipment::SetAuxRange(AuxRangeGroup*) { return 0; }

// ---- Acquisition --------------------------------------------------------------
int CEquipment::SetHold(int) { return 0; }
int CEquipment::SetNumericHold(int) { return 0; }
int CEquipment::SetNumericFormat(int) { return 0; }
// The output is not written, so the caller's variable needs a value before the call; QueryWaveNum
// further down behaves the same way.
int CEquipment::QueryWaveHold(int*) { return 0; }
int CEquipment::SetWaveHold(int) { return 0; }
int CEquipment::SetWaveFormat(int) { return 0; }
int CEquipment::SetWaveByteOrder() { return 0; }
int CEquipment::SetWaveStartEndPoint() { return 0; }
int CEquipment::SetWaveTrace(int) { return 0; }
int CEquipment::SetWaveMeasureMode(int) { return 0; }
int CEquipment::SetNumericByteOrder() { return 0; }
// The value queries leave the vector as it is, neither cleared nor resized. A vector reused from
// an earlier reading still holds the old numbers after a result of 0.
int CEquipment::QueryNumListVal(std::vector<float>*, int, int) { return 0; }
int CEquipment::QueryNumVal(std::vector<float>*) { return 0; }
int CEquipment::QueryWaveVal(std::vector<float>*) { return 0; }
int CEquipment::QueryWaveNum(int*) { return 0; }
int CEquipment::QueryNumPrime(std::vector<float>*, int, int, int) { return 0; }
int CEquipment::QueryHspeedValueMax(std::vector<float>*, int) { return 0; }
int CEquipment::QueryHspeedValueMin(std::vector<float>*, int) { return 0; }
int CEquipment::QueryHspeedValue(std::vector<float>*, int) { return 0; }
bool CEquipment::IsCapability163() const { return false; }
bool CEquipment::IsCapability164() const { return false; }
int CEquipment::SetListNumber() { return 0; }
int CEquipment::UpdateRangeFromData(std::vector<float>*, int) { return 0; }
int CEquipment::QueryCycleVal(std::vector<float>*) { return 0; }

// ---- Names and lists ----------------------------------------------------------
void CEquipment::GetWiringName(QStringList&) const {}
void CEquipment::GetItemName189(QStringList&) const {}
void CEquipment::GetItemName190(QStringList&) const {}
// The int output stays unwritten too.
void CEquipment::GetRangeNameList(std::vector<RangeEntry>&, int*) const {}
void CEquipment::GetItemName192(QStringList&) const {}
void CEquipment::GetItemName193(QStringList&) const {}
void CEquipment::GetFunctionList(std::vector<FunctionListItem>&, int, int) const {}
void CEquipment::GetFunctionName(QStringList&, QStringList&) const {}
void CEquipment::GetQuantityList(std::vector<QuantityRow>&) const {}
void CEquipment::GetItemNameList(QStringList&, QStringList&, int, int) const {}
void CEquipment::GetElementSigmaNameList(QStringList&, bool) const {}
// This method and GetSigmaNameList both forward to GetElementSigmaNameList, so a model that fills
// that one list serves all three. Giving one of them a different body breaks that agreement.
void CEquipment::GetWiringSigmaName(QStringList& out, bool withSigma) { GetElementSigmaNameList(out, withSigma); }
void CEquipment::GetSigmaNameList(QStringList& out, bool withSigma) const { GetElementSigmaNameList(out, withSigma); }
int CEquipment::GetElementIndex(int) const { return 0; }
int CEquipment::GetElementIndexByCount(int) const { return 0; }
void CEquipment::GetOrderNameList(QStringList&, bool) const {}
// Here -1 means that the name is unknown, while GetFunctionIndexByName further down answers 0 for
// any name. The two results cannot be tested in the same way.
int CEquipment::GetFunctionIndex(const QString&) const { return -1; }
void CEquipment::GetFileName(QStringList&) const {}
void CEquipment::GetElementUIName(QStringList&) const {}
void CEquipment::GetItemName207(QStringList&) const {}
void CEquipment::GetSensorList(std::vector<RangeEntry>&, std::vector<int>&, int) const {}
void CEquipment::GetVoltageRangeList(std::vector<RangeEntry>&, std::vector<int>&) const {}
void CEquipment::GetCurrentRangeList(std::vector<RangeEntry>&, std::vector<int>&, bool) const {}

// Writes 0 so that the caller never reads an unset wiring value; null is allowed for a caller that
// does not need it.
int CEquipment::GetElementRange(int, int* wiring) {
  if (wiring) *wiring = 0;
  return 0;
}

// Each pointer may be null on its own; those given are set to 0, so a caller that wants a single
// group can pass null for the others.
void CEquipment::ParseWiring(int* groupA, int* groupB, int* groupC) {
  for (int* g : {groupA, groupB, groupC}) {
    if (g) *g = 0;
  }
}

// The index is read but not advanced, so a loop that waits for this base version to move it would
// not end. A null index counts as element 0.
int CEquipment::GetElementRangeNext(std::uint16_t* index, int* wiring) {
  return GetElementRange(index ? *index : 0, wiring);
}

// ---- Display values, tables and constants -----------------------------------
double CEquipment::GetDisplayValue(int, int, int, int, QString* text, int, int) {
  if (text) *text = QStringLiteral("---------");
  return std::numeric_limits<double>::quiet_NaN();
}

void CEquipment::GetRangeConfigList(int, std::vector<RangeEntry>&, std::vector<int>&, int, int, int) const {}
void CEquipment::GetElementCurrentRangeList(int, std::vector<RangeEntry>&, std::vector<int>&, bool) const {}
int CEquipment::GetFunctionIndex217() const { return 0; }
int CEquipment::GetFunctionIndex218() const { return 40; }
int CEquipment::GetFunctionIndex219() const { return 10; }
int CEquipment::GetFunctionIndex220() const { return 50; }
int CEquipment::GetFunctionIndex221() const { return 0; }
int CEquipment::GetFunctionIndex222() const { return 50; }
int CEquipment::GetFunctionIndex223() const { return 4; }
int CEquipment::GetFunctionIndex224() const { return 52; }

// The nine-entry table 0 to 8; an index outside it has no column (-1).
int CEquipment::GetListItemColumn(int index) const { return index >= 0 && index <= 8 ? index : -1; }

// Any of the three pointers may be null; the others are still filled. The base range runs from 10
// to 5000 in steps of 1.
void CEquipment::GetUpdateRateRange(double* min, double* max, double* step) const {
  if (min) *min = 10.0;
  if (max) *max = 5000.0;
  if (step) *step = 1.0;
}

int CEquipment::GetDataOffset(int, int, int) const { return 0; }

// ---- File mapping and identification texts ----------------------------------
bool CEquipment::FileToEquipment(int, int, const QString&, bool, fw::HWND) { return false; }
bool CEquipment::EquipmentToFile(int, const QString&) { return true; }
void CEquipment::EquipmentToFile_EqVersion(CIniFileMap*, int, const QString&) {}
// Accepts any text, so the base rejects no user function.
bool CEquipment::CheckUserFunction(int, const QString&) const { return true; }
void CEquipment::GetAvailableFunctionList(std::map<int, int>&, std::vector<int>&) const {}
void CEquipment::ResetItem(int) {}
int CEquipment::GetMotorChannel(int) const { return 0; }
QString CEquipment::GetMotorChannelName(int) const { return QString(); }
// Unlike the list getters above, this one clears its output, so old text does not survive the
// call.
void CEquipment::GetMotorChannelNameList(QString& out, int) const { out.clear(); }
bool CEquipment::GetMotorChannelUIName(const QString&) const { return false; }
// Agrees with the 3.0 of GetCrestFactorMax; a change to one should be checked against the other.
int CEquipment::GetCrestFactor() const { return 3; }
int CEquipment::GetElementValue239(int) const { return 0; }
// Zero here and in GetUpdateRatePeriod means that no rate is known; a caller that divides by
// either has to test for it first.
double CEquipment::GetUpdateRateValue() const { return 0.0; }
double CEquipment::GetUpdateRatePeriod(int) const { return 0.0; }

// Replaces the one formatter used for all instruments. Installing an empty one brings back the
// plain format in GetValueText.
void CEquipment::SetValueTextFormatter(ValueTextFormatter formatter) {
  std::lock_guard lock(g_formatterMutex);
  g_formatter = std::move(formatter);
}

QString CEquipment::GetValueText(float value, int, ScaledRangeArgs, int) {
  ValueTextFormatter formatter;
  {
    // The formatter is copied under the lock and called after it is released. Called while the
    // lock is held, a formatter that itself came back to GetValueText or SetValueTextFormatter
    // would lock the same non-recursive mutex twice, and a slow one would hold up other threads. A
    // replacement made meanwhile takes effect at the next call.
    std::lock_guard lock(g_formatterMutex);
    formatter = g_formatter;
  }
  // Only the value reaches the formatter, with a fixed 5 and false; the range and the other
  // arguments of this method are not passed on.
  if (formatter) return formatter(5, value, false);
  // Without the views' formatter: no value reads as dashes, others plainly.
  if (std::isnan(value)) return QStringLiteral("---------");
  // Four decimals with an exponent: 1234.5 reads as 1.2345E+03. The decimal sign is a point in any
  // locale, because asprintf ignores the locale.
  return QString::asprintf("%.4E", static_cast<double>(value));
}

// The text has two commas whatever the options are, so the position tells which part is which:
// "DA4" alone gives ",,DA4", and no known option gives ",,". A null out makes the call do nothing
// visible.
void CEquipment::GetOptionText(const QString& option, QString* out) {
  QString a, b, c;
  SplitOption(option, a, b, c);
  if (out) *out = a + QLatin1Char(',') + b + QLatin1Char(',') + c;
}

// ---- Panel parameter operations ---------------------------------------------
#define PE_SETTING_PAIR_BASE(Record)                                  \
  int CEquipment::Get##Record(Record*, int, int, int) { return 0; } \
  int CEquipment::Set##Record(Record*, int, int, int) { return 0; }
// Expands the record list once, giving each record a getter and a setter that return 0 and leave
// the record alone. A record added to the list gets its base bodies here without further edits.
// The helper macro is undefined right after, so its name can be used again elsewhere.
PE_SETTING_PAIRS(PE_SETTING_PAIR_BASE)
#undef PE_SETTING_PAIR_BASE

// ---- Copying, data and range operations --------------------------------------
int CEquipment::CopyData(int targetRegistryIndex, int settingKey) {
  WriteAppLog(QString(), QStringLiteral("CEquipment"), QStringLiteral("CopyData"), QStringLiteral("Not Supported"),
              QStringLiteral("%1 group %2 to %3").arg(GetModel()).arg(settingKey).arg(targetRegistryIndex),
              LogWarning);
  return kCopyNotSupported;
}
int CEquipment::GetDataSize(int, int, int) const { return 0; }
int CEquipment::GetMeasureStep() const { return 0; }
int CEquipment::GetWaveDataSize() const { return 0; }
int CEquipment::GetTraceDataSize(int) const { return 0; }
int CEquipment::GetUpdateRateClass() const { return 0; }
int CEquipment::GetTraceValue(int) const { return 0; }
void CEquipment::QueryNullAverageState(int, int) {}
void CEquipment::SetSyncMeasure(int) {}
int CEquipment::GetSyncMeasure() const { return 0; }
// These five answer -1, while the numbered getters further up give indices from 0 to 52. Test for
// a negative result before using one as a table position.
int CEquipment::GetFunctionIndex313() const { return -1; }
int CEquipment::GetFunctionIndex314() const { return -1; }
int CEquipment::GetFunctionIndex315() const { return -1; }
int CEquipment::GetFunctionIndex316() const { return -1; }
int CEquipment::GetFunctionIndex317() const { return -1; }
int CEquipment::GetHarmFunctionIndex(const QString&) const { return 0; }
QString CEquipment::GetHarmFunctionName(int) const { return QString(); }
QString CEquipment::GetBasicFunctionName(int) const { return QString(); }
int CEquipment::GetFunctionIndexByName(const QString&) const { return 0; }
// An empty text, not a usable format; a caller has to check for it before formatting with it.
QString CEquipment::GetValueFormat(float, int, int) const { return QString(); }
int CEquipment::GetFunctionNameByIndex(int) const { return 0; }
bool CEquipment::IsCapability324() const { return true; }
bool CEquipment::IsPhaseDiffEnable() const { return false; }
bool CEquipment::IsIndependentIntegration() const { return false; }
// Answers 2 without looking at any of the three groups, so null pointers do no harm in this base
// version.
int CEquipment::GetPrimeRangeStatus(RangeGroup*, MotorRangeGroup*, AuxRangeGroup*) { return 2; }
bool CEquipment::GetPrimeStatus(int, std::vector<float>*, RangeGroup*) { return false; }
// None of the outputs is written when this returns false; they are worth reading only after a true
// from a model's own version.
bool CEquipment::GetHspeedStatus(int, std::vector<float>*, int*, int*, int*, int*, int*) { return false; }
bool CEquipment::IsUpdateRateSpecial() const { return false; }
bool CEquipment::GetCurrentRangeText(QStringList&) const { return false; }
int CEquipment::GetSensorIndex(int) const { return -1; }
int CEquipment::GetModuleType(int) const { return 0; }
// Passes any code through unchanged, unknown ones included.
int CEquipment::ConvertModuleType(int code) const { return code; }
int CEquipment::GetModuleTypeList(std::vector<int>&) const { return 0; }
QString CEquipment::GetModuleName(int) const { return QString(); }
bool CEquipment::CheckModule(int, const QString&) { return true; }
bool CEquipment::IsWiringPanelEnable() const { return false; }
// Follows the wiring panel flag, so a model that turns the panel on gets delta wiring with it
// unless it answers this one separately.
bool CEquipment::IsDeltaWiringEnable() const { return IsWiringPanelEnable(); }

// Empty name tables of the right shape: two crest factors for the voltage
// and external names, two groups of two crest factors for the current names.
void CEquipment::GetRangeTable(QList<QStringList>& voltage, QList<QList<QStringList>>& current,
                               QList<QStringList>& external) const {
  // Appends without clearing, so the lists must come in empty: a second call with the same ones
  // would give four entries instead of two. Afterwards voltage[0..1], external[0..1] and
  // current[0..1][0..1] can be indexed, each holding an empty name list.
  for (int i = 0; i < 2; ++i) {
    voltage.append(QStringList());
    external.append(QStringList());
    current.append(QList<QStringList>{QStringList(), QStringList()});
  }
}

// ---- Status set-up, reconnect and disconnect ---------------------------------
bool CEquipment::IsCapability352() const { return true; }
// Reconnect returns this answer, so a model without its own status set-up reports false there even
// after the line has been opened again.
bool CEquipment::SetStatusFilterAll() { return false; }

// Returns true only if the line opens and the status set-up then succeeds. timedOut may be null;
// it is set to true on a time-out but not reset to false, so the caller has to clear it before the
// call.
bool CEquipment::Reconnect(ConnectionSetting& setting, bool* timedOut) {
  // The measurement thread reconnects while the window runs on: the line's
  // re-opening and the status set-up (the NULL state read back, a model's
  // own settings put back) write the model under one CommLockScope, which
  // the window's readers of those settings take too. A reconnect is no
  // connect: the window keeps its instruments meanwhile.
  const eqdetail::CommLockScope lock;
  // Changes the caller's own object, which keeps the false after the call.
  setting.SettingsOnly = false;
  const int result = EqReconnect(setting);
  if (result != 0) {
    // ConnectState becomes 2 when the line does not open and 1 when it does. It stays 1 if the
    // status set-up fails afterwards, so a false result with state 1 means an open line without a
    // complete set-up.
    ConnectState = 2;
    // Of the failure codes only -9 sets the flag; the others return false alone.
    if (result == -9 && timedOut) *timedOut = true;
    return false;
  }
  ConnectState = 1;
  // A model's status set-up that fails by throwing is a failed reconnect
  // like any other: the measurement thread that asked goes on.
  try {
    return SetStatusFilterAll();
  } catch (const CQxException& e) {
    eqdetail::Log(QString(), "Reconnect", QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    eqdetail::Log(QString(), "Reconnect", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
  }
  return false;
}

int CEquipment::Disconnect() { return EqDisconnect(true); }

// ---- Range look-ups ------------------------------------------------------------
int CEquipment::GetCurrentRangeMax(bool, int) const { return -1; }
int CEquipment::GetCurrentRangeMin(bool, int) const { return 0; }
// Answers 0 for any value, where the look-up by name answers -1, and neither writes the bool
// output. A caller must set that flag beforehand and cannot take the 0 as proof of a matching
// range.
int CEquipment::GetCurrentRangeByValue(float, bool*, int, int) const { return 0; }
int CEquipment::GetCurrentRangeByName(const QString&, bool*, int, int) const { return -1; }
int CEquipment::GetVoltageRangeMax(int) const { return -1; }
int CEquipment::GetVoltageRangeMin(int) const { return 0; }
int CEquipment::GetVoltageRangeByValue(float) const { return 0; }
int CEquipment::GetVoltageRangeByName(const QString&) const { return -1; }
