#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

#include "instrument/CEquipment.h"
#include "models/qx410/CCommunication.h"
#include "models/qx410/CDAOutput.h"
#include "models/qx410/CHarmonics.h"
#include "models/qx410/CInput.h"
#include "models/qx410/CIntegrate.h"
#include "models/qx410/CNumeric.h"
#include "models/qx410/CRange.h"
#include "models/qx410/CScaling.h"
#include "models/qx410/CSetup.h"
#include "models/qx410/CWave.h"
#include "models/qx410/RangeTables.h"

// The model object of the QX410 family: the one-element QX410 and QX410HC,
// the two-element QX422 (elements 1 and 3) and the three-element QX423, each
// with its E edition (variant numbers 4 to 7). One class serves all eight;
// the three thin subclasses set the element count and select their rows of
// the shared range tables.
class CEqQX410 : public CEquipment {
 public:
  static constexpr const char* kClassName = "CEqQX410";
  // The option words of the family's instruments: the extensions (EX1, EX2;
  // the QX110's EXT1, EXT2), harmonics, comparator, D/A channels (DA4, DA12)
  // and the interfaces (C1, C2, C7).
  static constexpr const char* kOptionWords[] = {"C1", "C2", "C7", "CMP", "DA", "EX", "G5", "HARM"};

  explicit CEqQX410(int variant = 0);

  // --- State of the class itself ------------------------------------------
  int Variant = 0;       // 0 to 7; 4 and above the E editions
  int ElementCount = 1;  // 1, 2 or 3
  int MaxHarmonicOrder = 50;
  int DisplayCount = 4;
  int FileCount = 4;
  int DAChannelCount = 0;  // 0, 4 ("DA4") or 12 ("DA12")
  int OptionEX = 0;        // 0 none, 1 "EX1", 2 "EX2"
  bool OptionG5 = false;
  bool CompatibilityMode = false;  // the firmware runs a compatibility command mode ("EM")
  bool UpdateRateAutoFlag = false;  // kept by the setup group
  bool EEdition = false;            // set by Initialize
  // The status filters 1, 2, 8, 9, 11, 12, 14, 15 as the instrument reports
  // them: 0 "RISE", 1 "FALL", 2 "BOTH", 3 "NEV".
  std::array<int, 8> StatusFilters{};
  // The memory settings: setup-file number, store state, store interval
  // hours, minutes and seconds.
  std::array<int, 5> Memory{};

  // --- Setting groups --------------------------------------------------------
  using CSetup = qx410::CSetup;
  using CAveraging = qx410::CAveraging;
  using CFilter = qx410::CFilter;
  using CIntegrate = qx410::CIntegrate;
  using CInput = qx410::CInput;
  using CWave = qx410::CWave;
  using CNumeric = qx410::CNumeric;
  using CRange = qx410::CRange;
  using CScaling = qx410::CScaling;
  using CDisplay = qx410::CDisplay;
  using CHarmonics = qx410::CHarmonics;
  using CDAOutput = qx410::CDAOutput;
  using CUtility = qx410::CUtility;
  using CCommunication = qx410::CCommunication;
  CSetup Setup;
  CAveraging Averaging;
  CFilter Filter;
  CIntegrate Integrate;
  CInput Input;
  CWave Wave;
  CNumeric Numeric;
  CRange Range;
  CScaling Scaling;
  CDisplay Display;
  CHarmonics Harmonics;
  CDAOutput DAOutput;
  CUtility Utility;
  CCommunication Communication;

  // The model bit of the range tables.
  virtual int ModelBit() const { return qx410::kBitQX410; }
  bool IsEEdition() const { return Variant >= 4; }
  // What the range look-ups may answer now.
  qx410::RangeSelect RangeSelection() const;
  // After a jump-range change the instrument may move the range: the range
  // group reads it again (voltage or current).
  void RereadRange(int id, bool voltage);

  // --- Connection ----------------------------------------------------------------
  int Initialize(int flag) override;
  OptionWordList OptionWords() const override { return kOptionWords; }
  bool CheckEquipmentVersion(const QString& firmware, const QString& unchanged, int kind) override;
  bool SetStatusFilterAll() override;
  int Load() override;
  int Save() override;
  int SetHold(int on) override;

  // --- Settings file -----------------------------------------------------------------
  bool EquipmentToFile(int index, const QString& path) override;
  void EquipmentToFile_EqVersion(CIniFileMap* file, int index, const QString& path) override;
  bool FileToEquipment(int index, int fileIndex, const QString& path, bool showMessages, fw::HWND owner) override;

  // --- Items after a connection ---------------------------------------------------
  int InitializeSetting(int flag) override;
  // The measure view's default items, programmed into the instrument's
  // normal items from the preset table; 0, or the failing set's result.
  int PresetNumericItems();
  int ResetTrendParam(int trace, int function, int element, int order) override;
  int TrendToNumeric(int qxid) override;
  int SetNumericListParam() override;
  void GetAvailableFunctionList(std::map<int, int>& codeToIndex, std::vector<int>& ids) const override;
  void ResetItem(int first) override;

  // --- Group exchange -------------------------------------------------------------
  int GetSetup(SetupGroup* r) override;
  int SetSetup(SetupGroup* r) override;
  int GetAveraging(AveragingGroup* r) override;
  int SetAveraging(AveragingGroup* r) override;
  int GetFilter(FilterGroup* r) override;
  int SetFilter(FilterGroup* r) override;
  int GetScaling(ScalingGroup* r) override;
  int SetScaling(ScalingGroup* r) override;
  int GetDisplay(DisplayGroup* r, int page) override;
  int SetDisplay(DisplayGroup* r, int page) override;
  int GetMemory(MemoryGroup* r) override;
  int SetMemory(MemoryGroup* r) override;
  int GetHarmonics(HarmonicsGroup* r) override;
  int SetHarmonics(HarmonicsGroup* r) override;
  int GetDAOutput(DAOutputGroup* r) override;
  int SetDAOutput(DAOutputGroup* r) override;
  int GetUtility(UtilityGroup* r) override;
  int SetUtility(UtilityGroup* r) override;
  int GetRange(RangeGroup* r) override;
  int SetRange(RangeGroup* r) override;
  int GetNumeric(NumericGroup* r) override;
  int SetNumeric(NumericGroup* r) override;
  int GetIntegrate(IntegrateGroup* r) override;
  int SetIntegrate(IntegrateGroup* r) override;
  bool UpdateIntegStatus(int element) override;
  int GetInput(InputGroup* r) override;
  int SetInput(InputGroup* r) override;
  int GetCommunicate(CommunicateGroup* r) override;
  int SetCommunicate(CommunicateGroup* r) override;
  int GetWave(WaveGroup* r) override;
  int SetWave(WaveGroup* r) override;
  int SetCommSetting(ConnectionSetting* setting) override;
  int GetCommSetting(ConnectionSetting* setting) override;

  // --- Measured data ------------------------------------------------------------------
  int SetNumericFormat(int format) override;
  int QueryWaveHold(int* on) override;
  int SetWaveHold(int on) override;
  int SetWaveFormat(int format) override;
  int SetWaveByteOrder() override;
  int SetWaveStartEndPoint() override;
  int SetWaveTrace(int trace) override;
  int QueryNumListVal(std::vector<float>* out, int listItem, int count) override;
  int QueryNumVal(std::vector<float>* out) override;
  int QueryWaveVal(std::vector<float>* out) override;
  int QueryNumPrime(std::vector<float>* out, int count, int selector, int equipmentIndex) override;
  int GetDataSize(int type, int a, int kind) const override;
  int GetDataOffset(int type, int element, int base) const override;
  int UpdateRangeFromData(std::vector<float>* block, int measureIndex) override;
  int GetWaveDataSize() const override;
  int GetElementRange(int index, int* wiring) override;
  int GetElementRangeNext(std::uint16_t* index, int* wiring) override;
  // Sends the stored list item count (nothing without harmonics).
  int SetListNumber() override;

  // --- Value texts -------------------------------------------------------------------
  QString GetValueText(float value, int function, ScaledRangeArgs args, int flags) override;

  // --- Setting panels ------------------------------------------------------------
  int GetDisplay400Param(Display400Param* r, int element, int, int) override;
  int SetDisplay400Param(Display400Param* r, int element, int, int) override;
  int GetWiringParam(WiringParam* r, int element, int, int) override;
  int SetWiringParam(WiringParam* r, int element, int, int) override;
  int GetDAOutputParam(DAOutputParam* r, int channel, int, int) override;
  int SetDAOutputParam(DAOutputParam* r, int channel, int, int) override;
  int GetMeasureParam(MeasureParam* r, int element, int, int) override;
  int SetMeasureParam(MeasureParam* r, int element, int, int) override;
  int GetScalingParam(ScalingParam* r, int element, int, int) override;
  int SetScalingParam(ScalingParam* r, int element, int, int) override;
  int GetIntegrationParam(IntegrationParam* r, int element, int, int) override;
  int SetIntegrationParam(IntegrationParam* r, int element, int, int) override;
  int GetHarmonicsParam(HarmonicsParam* r, int element, int, int) override;
  int SetHarmonicsParam(HarmonicsParam* r, int element, int, int) override;
  int GetAveragingParam(AveragingParam* r, int element, int, int) override;
  int SetAveragingParam(AveragingParam* r, int element, int, int) override;
  int GetFilterParam(FilterParam* r, int element, int, int) override;
  int SetFilterParam(FilterParam* r, int element, int, int) override;
  int GetUpdateRateParam(UpdateRateParam* r, int element, int, int) override;
  int SetUpdateRateParam(UpdateRateParam* r, int element, int, int) override;
  int GetSyncSrcParam(SyncSrcParam* r, int element, int, int) override;
  int SetSyncSrcParam(SyncSrcParam* r, int element, int, int) override;
  int GetUtilityParam(UtilityParam* r, int element, int, int) override;
  int SetUtilityParam(UtilityParam* r, int element, int, int) override;
  int GetRangeParam(RangeParam* r, int element, int, int) override;
  int SetRangeParam(RangeParam* r, int element, int, int) override;
  // Copies one panel group (-1: all) onto the instrument of another registry entry.
  int CopyData(int targetRegistryIndex, int settingKey) override;
  // The MATH functions this instrument offers, by display text.
  QStringList MathNames() const;
  // The display text of the MATH function the instrument holds (empty for
  // none of the table's), offered or not.
  QString HeldMathName() const;

  // --- Network drive ----------------------------------------------------------------
  int QueryIpAddress(QString* out) override;
  int QueryFtpServer(QString* out) override;
  int SetFtpServer(const QString& text) override;
  int QueryLoginName(QString* out) override;
  int SetLoginName(const QString& text) override;
  // Sent without a log entry of the command: the password never reaches the log.
  int SetPassword(const QString& text) override;
  int QueryNetTimeout(int* out) override;
  int SetNetTimeout(int seconds) override;
  int NetDriveConnect() override;
  int NetDriveDisconnect() override;

  // --- Capabilities ----------------------------------------------------------------
  bool IsSettingFileEnable() const override { return true; }
  bool IsCompatibleSetting15() const override { return true; }
  bool IsIntegReserveDisable() const override { return true; }
  bool IsIntegDARatedTimeEnable() const override { return true; }
  bool IsSingleElementSelect() const override { return true; }
  bool IsModeBarAltImage() const override { return true; }
  bool IsCapability39() const override { return false; }
  bool IsHarmonicDCEnable() const override { return false; }
  bool IsVectorViewEnable() const override { return false; }
  bool IsWaveViewEnable() const override { return false; }
  bool IsPFFunctionName() const override { return true; }
  // The family flags an update's errors in bits of its own status word
  // (bits 7, 8, 10, 11, 13 and 14), every one of them a fault.
  unsigned UpdateExceptions(fw::DWORD eesr) const override { return (eesr & 0x6d80) ? kUpdateFault : 0u; }
  int GetElementNum(bool withSigma) const override;
  // The family's numeric functions are the general table.
  int GetFunctionTableIndex() const override { return kGeneralFunctionTable; }
  int GetElementCount() const override { return ElementCount; }
  int GetSigmaNum() const override { return ElementCount == 2 || ElementCount == 3 ? 1 : 0; }
  int IsElementValid(int index, bool withSigma) const override;
  int GetMaxHarmonicOrder() const override { return MaxHarmonicOrder; }
  int GetDisplayNum() const override { return DisplayCount; }
  int GetFileNum() const override { return FileCount; }
  int GetDAOutputNum() const override { return DAChannelCount; }
  int GetBarOrderMax() const override { return 50; }
  bool IsHarmonicsEnable() const override { return OptionG5; }
  bool IsDAOutputEnable() const override { return DAChannelCount != 0; }
  bool IsOptionEX() const override { return OptionEX != 0; }
  bool IsUpdateRateAuto() const override;
  void GetUpdateRateRange(double* min, double* rate, double* step) const override;
  double GetUpdateRatePeriod(int row) const override;
  int GetCrestFactor() const override { return Utility.CrestFactor; }
  int GetMeasureStep() const override { return 1; }
  int GetUpdateRateClass() const override;
  bool IsWiringPanelEnable() const override { return false; }
  int GetMotorChannel(int channel) const override;
  QString GetMotorChannelName(int channel) const override;
  void GetMotorChannelNameList(QString& out, int channel) const override;

  // --- Element lists ---------------------------------------------------------------
  void GetSigmaNameList(QStringList& out, bool withSigma) const override;
  void GetWiringName(QStringList& out) const override;
  void GetItemName189(QStringList& out) const override;  // update rates
  void GetItemName190(QStringList& out) const override;  // synchronization sources
  void GetItemName192(QStringList& out) const override;  // averaging types
  void GetItemName193(QStringList& out) const override;  // averaging counts
  void GetItemName207(QStringList& out) const override;  // THD formulas
  void GetRangeNameList(std::vector<RangeEntry>& out, int* current) const override;
  void GetFunctionList(std::vector<FunctionListItem>& out, int selector, int withRange) const override;
  void GetFunctionName(QStringList& names, QStringList& units) const override;
  // The seven harmonic bar-graph quantities with their default scales.
  void GetQuantityList(std::vector<QuantityRow>& out) const override;
  void GetItemNameList(QStringList& names, QStringList& units, int area, int mask) const override;
  void GetFileName(QStringList& out) const override;
  void GetElementSigmaNameList(QStringList& out, bool withSigma) const override;
  int GetElementIndex(int element) const override { return DisplayToElement(element); }
  int GetElementIndexByCount(int n) const override;
  void GetOrderNameList(QStringList& out, bool withTotal) const override;
  int GetFunctionIndex(const QString& name) const override;
  void GetElementUIName(QStringList& out) const override;

  // --- Ranges and function rows ---------------------------------------------------
  void GetRangeTable(QList<QStringList>& voltage, QList<QList<QStringList>>& current,
                     QList<QStringList>& external) const override;
  void GetVoltageRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes) const override;
  void GetCurrentRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes, bool external) const override;
  int GetCurrentRangeMax(bool external, int element) const override;
  int GetCurrentRangeMin(bool external, int element) const override;
  int GetCurrentRangeByValue(float value, bool* external, int flag, int element) const override;
  int GetCurrentRangeByName(const QString& token, bool* external, int kind, int element) const override;
  int GetVoltageRangeMax(int element) const override;
  int GetVoltageRangeMin(int element) const override;
  int GetVoltageRangeByValue(float value) const override;
  int GetVoltageRangeByName(const QString& token) const override;
  int GetFunctionIndex313() const override { return 6; }   // Urange
  int GetFunctionIndex314() const override { return 13; }  // Irange
  int GetHarmFunctionIndex(const QString& name) const override;
  int GetFunctionIndexByName(const QString& name) const override;

  // --- Item codec --------------------------------------------------------------------
  QString FormatItemToken(int kind, int function, int element, int order) const;

 protected:
  void ReadOptions();
  // The event status enable and the filters; with readBack the QMES switch
  // and the values the instrument reports.
  void SetStatusRegisters(bool readBack);
  // Every normal and list item {0, 0, 0}.
  void ClearItems();
  // Sends the normal items the numeric group last read back to the
  // instrument (the last step before disconnection).
  void RestoreNormItems(int id);
  // The valid-range bits of the input group for one kind of rows.
  unsigned AllowedBits(const QStringList& allowed, const std::vector<RangeEntry>& rows) const;
};

class CEqQX410HC : public CEqQX410 {
 public:
  explicit CEqQX410HC(int variant = 1);
  int ModelBit() const override { return qx410::kBitQX410HC; }
};

class CEqQX422 : public CEqQX410 {
 public:
  explicit CEqQX422(int variant = 2);
  int ModelBit() const override { return qx410::kBitQX422; }
  int ElementToDisplay(int n) const override { return n > 1 ? n + 1 : n; }
  int DisplayToElement(int n) const override { return n > 1 ? n - 1 : n; }
  bool IsWiringPanelEnable() const override { return true; }
};

class CEqQX423 : public CEqQX410 {
 public:
  explicit CEqQX423(int variant = 3);
  int ModelBit() const override { return qx410::kBitQX423; }
  bool IsWiringPanelEnable() const override { return true; }
};

namespace qx410 {
// The model object behind a group's equipment argument (the groups are only
// ever called with their own model).
CEqQX410& Model(CEquipment& eq);
const CEqQX410& Model(const CEquipment& eq);
}  // namespace qx410
