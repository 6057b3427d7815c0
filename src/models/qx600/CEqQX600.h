#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <mutex>
#include <vector>

#include "instrument/CEquipment.h"
#include "instrument/ScaledRange.h"
#include "models/common/GroupOps.h"
#include "models/qx600/CCommunicate.h"
#include "models/qx600/CCursor.h"
#include "models/qx600/CDisplay.h"
#include "models/qx600/CHarmonics.h"
#include "models/qx600/CInput.h"
#include "models/qx600/CIntegrate.h"
#include "models/qx600/CMeasureCalc.h"
#include "models/qx600/CNumeric.h"
#include "models/qx600/CRate.h"
#include "models/qx600/CWave.h"
#include "models/qx600/ItemTokens.h"

// The model object of a QX601, QX602 or QX603 (model kind 6) and of the
// QX600E editions (kind 13): one to three input elements, options learnt at
// connection. A fresh object describes a three-element instrument without
// options; Initialize makes it describe the instrument it reached.
class CEqQX600 : public CEquipment, public groups::ItemTokenCodec {
 public:
  // The class name in log lines and error texts.
  static constexpr const char* kClassName = "CEqQX600";
  // The option words of the family's instruments (EX1 to EX3 carry a suffix).
  static constexpr const char* kOptionWords[] = {"C1", "C7", "DT", "EX", "FQ", "G5", "V1"};
  static constexpr int kKindQX600 = 6;
  static constexpr int kKindQX600E = 13;
  static constexpr int kMaxElements = 3;

  CEqQX600();

  // --- What the connection learns -------------------------------------------
  int ElementCount = kMaxElements;
  int MaxHarmonicOrder = 50;
  bool OptionG5 = false;
  bool OptionDT = false;
  bool OptionFQ = false;
  int OptionEX = 0;  // 0 none, 1 "EX1", 2 "EX2", 3 "EX3"
  bool OptionV1 = false;
  bool OptionC1 = false;
  bool OptionC7 = false;
  bool FlagAD = false;
  bool FlagEM = false;

  // --- Setting groups -----------------------------------------------------------
  using CDisplay = qx600::CDisplay;
  CDisplay Display;
  using CInput = qx600::CInput;
  using CInputElement = qx600::CInputElement;
  CInput Input;
  using CRate = qx600::CRate;
  CRate Rate;
  using CCommunicate = qx600::CCommunicate;
  CCommunicate Communicate;
  using CHarmonics = qx600::CHarmonics;
  CHarmonics Harmonics;
  using CIntegrate = qx600::CIntegrate;
  CIntegrate Integrate;
  using CMeasureCalc = qx600::CMeasureCalc;
  CMeasureCalc MeasureCalc;
  using CCursor = qx600::CCursor;
  CCursor Cursor;
  using CNumeric = qx600::CNumeric;
  CNumeric Numeric;
  using CWave = qx600::CWave;
  CWave Wave;

  // --- Connection -------------------------------------------------------------
  bool CheckEquipmentVersion(const QString& firmware, const QString& unchanged, int kind) override;
  int Initialize(int flag) override;
  OptionWordList OptionWords() const override { return kOptionWords; }
  bool SetStatusFilterAll() override;
  int Load() override;
  int Save() override;
  bool UpdateIntegStatus(int element) override;
  // The viewer's items above the display items (trend traces, time,
  // fundamentals) and the numeric-list items.
  int InitializeSetting(int preset) override;
  int ResetTrendParam(int trace, int function, int element, int order) override;
  int TrendToNumeric(int equipment) override;
  int ResetNumericListParam(int index, int function, int element) override;
  int SetNumericListParam() override;
  int PresetNumericItems();
  int SetHold(int on) override;

  // --- Capabilities -------------------------------------------------------------
  bool IsSettingFileEnable() const override { return true; }
  bool IsCompatibleSetting15() const override { return true; }
  bool IsIntegWPTypeEnable() const override { return true; }
  bool IsMeasureSyncEnable() const override { return true; }
  bool IsMeasureSyncStore() const override { return true; }
  bool IsTrendItemExtend2() const override { return true; }
  bool IsBarRangeEnable() const override { return true; }
  bool IsNullEnable() const override { return true; }
  bool IsCapability324() const override { return false; }
  int SystemEClear() override;
  int GetElementNum(bool displayRows) const override {
    return displayRows ? ElementCount + ElementCount / 2 : ElementCount;
  }
  int GetElementCount() const override { return GetElementNum(false); }
  int GetSigmaNum() const override { return ElementCount == 2 || ElementCount == 3 ? 1 : 0; }
  int IsElementValid(int index, bool flag) const override { return index < GetElementNum(flag); }
  int GetMaxHarmonicOrder() const override { return MaxHarmonicOrder; }
  int GetMatrixMode() const override { return 5; }
  int GetFunctionTableIndex() const override { return 2; }
  int GetCapabilityLevel() const override { return 2; }
  int GetBarOrderMax() const override { return 50; }
  bool IsHarmonicsEnable() const override { return OptionG5; }
  bool IsOptionEX() const override { return OptionEX != 0; }
  bool IsDeltaEnable() const override { return OptionDT; }
  bool IsAddFrequencyEnable() const override { return OptionFQ; }
  bool IsAdFirmware() const override { return FlagAD; }
  bool IsEmulationMode() const override { return FlagEM; }
  int GetFunctionIndex218() const override { return 41; }
  int GetFunctionIndex219() const override { return 11; }
  int GetFunctionIndex220() const override { return 51; }
  int GetFunctionIndex222() const override { return 51; }
  int GetFunctionIndex223() const override { return 3; }
  int GetFunctionIndex313() const override { return 66; }  // Urange
  int GetFunctionIndex314() const override { return 67; }  // Irange
  int GetCrestFactor() const override { return Input.CrestFactor; }
  int GetElementIndex(int element) const override { return element >= 0 ? element : 0; }
  int GetElementIndexByCount(int n) const override { return n >= 0 ? n : 0; }
  void GetElementSigmaNameList(QStringList& out, bool withSigma) const override;
  void GetSigmaNameList(QStringList& out, bool withSigma) const override;
  void GetOrderNameList(QStringList& out, bool withTotal) const override;
  int GetFunctionIndex(const QString& name) const override;

  // --- Values ---------------------------------------------------------------------
  int GetListItemColumn(int index) const override;  // the basic function's row
  void GetUpdateRateRange(double* min, double* max, double* step) const override;
  double GetUpdateRateValue() const override;
  double GetUpdateRatePeriod(int row) const override;
  int GetDataSize(int step, int traceSize, int rateClass) const override;
  int GetMeasureStep() const override;
  int GetWaveDataSize() const override;
  int GetUpdateRateClass() const override;
  bool IsMeasureEndEnable() override;
  bool IsUpdateRateSpecial() const override;
  int GetHarmFunctionIndex(const QString& name) const override;
  QString GetHarmFunctionName(int index) const override;
  QString GetBasicFunctionName(int index) const override;
  int GetFunctionIndexByName(const QString& name) const override;
  int GetFunctionNameByIndex(int row) const override;
  bool GetCurrentRangeText(QStringList& out) const override;
  bool IsWiringPanelEnable() const override { return ElementCount >= 2; }
  int GetSyncMeasure() const override { return MeasureCalc.Synchronize; }
  // Stores the role (0 master, 1 slave) and sends it at once; a refused
  // command reaches the caller as an exception.
  void SetSyncMeasure(int role) override;
  // Re-reads the averaging state (type 0 or 1) and the NULL state (type 0 or
  // 2); `flag` set lets a failed query throw.
  void QueryNullAverageState(int type, int flag) override;
  void GetOptionText(const QString& option, QString* out) override;

  // --- Wave channels --------------------------------------------------------------
  int GetMotorChannel(int channel) const override;
  QString GetMotorChannelName(int channel) const override;
  void GetMotorChannelNameList(QString& out, int channel) const override;

  // --- Ranges -----------------------------------------------------------------------
  int GetCurrentRangeMax(bool external, int element) const override;
  int GetCurrentRangeMin(bool external, int element) const override;
  int GetCurrentRangeByValue(float value, bool* external, int flag, int element) const override;
  int GetCurrentRangeByName(const QString& token, bool* external, int kind, int element) const override;
  int GetVoltageRangeMax(int element) const override;
  int GetVoltageRangeMin(int element) const override;
  int GetVoltageRangeByValue(float value) const override;
  int GetVoltageRangeByName(const QString& token) const override;

  // --- Wiring --------------------------------------------------------------------------
  int CreateWiringTable() override;
  QStringList WiringTable() const;
  QString PresentWiring() const;  // "" for a position outside the table
  std::array<int, 3> GetSigmaStartElements();
  int GetElementWiringUnit(int element);

  // --- Value texts ---------------------------------------------------------------------
  QString GetValueFormat(float value, int function, int order) const override;
  QString GetValueText(float value, int function, ScaledRangeArgs args, int flags) override;
  ElementScaling ElementScalingOf(int element) const;

  // --- Group exchange --------------------------------------------------------------------
  int GetAveraging(AveragingGroup* record) override;
  int SetAveraging(AveragingGroup* record) override;
  int GetFilter(FilterGroup* record) override;
  int SetFilter(FilterGroup* record) override;
  int GetScaling(ScalingGroup* record) override;
  int SetScaling(ScalingGroup* record) override;
  int GetHarmonics(HarmonicsGroup* record) override;
  int SetHarmonics(HarmonicsGroup* record) override;
  int GetSetup(SetupGroup* record) override;
  int SetSetup(SetupGroup* record) override;
  int GetUtility(UtilityGroup* record) override;
  int SetUtility(UtilityGroup* record) override;
  int GetRange(RangeGroup* record) override;
  int SetRange(RangeGroup* record) override;
  int GetNumeric(NumericGroup* record) override;
  int SetNumeric(NumericGroup* record) override;
  int GetIntegrate(IntegrateGroup* record) override;
  int SetIntegrate(IntegrateGroup* record) override;
  int GetWave(WaveGroup* record) override;
  int SetWave(WaveGroup* record) override;
  // The element index of a record's element number (1 to 3, else a sigma
  // position's first element).
  int ElementOfRecord(int number);

  // --- Measured data --------------------------------------------------------------------
  int SetNumericHold(int on) override;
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
  int QueryWaveNum(int* count) override;
  int QueryNumPrime(std::vector<float>* out, int count, int selector, int equipmentIndex) override;
  int SetListNumber() override;
  int UpdateRangeFromData(std::vector<float>* block, int flag) override;
  int GetPrimeRangeStatus(RangeGroup* elements, MotorRangeGroup* motor, AuxRangeGroup* aux) override;
  bool GetPrimeStatus(int equipmentIndex, std::vector<float>* block, RangeGroup* elements) override;
  int GetDataOffset(int type, int index, int add) const override;

  // --- Settings files and lists --------------------------------------------------------
  bool FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND progress) override;
  bool EquipmentToFile(int index, const QString& file) override;
  void EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) override;
  void GetAvailableFunctionList(std::map<int, int>& codeToIndex, std::vector<int>& ids) const override;
  void ResetItem(int first) override;
  void GetVoltageRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes) const override;
  void GetElementCurrentRangeList(int element, std::vector<RangeEntry>& rows, std::vector<int>& indexes,
                                  bool sensorOnly) const override;
  int GetElementRange(int index, int* wiring) override;
  int GetElementRangeNext(std::uint16_t* index, int* wiring) override;
  void ParseWiring(int* groupA, int* groupB, int* groupC) override;
  // Whether user-defined function `index` (0 to 7) may take the expression.
  bool CheckUserFunction(int index, const QString& expression) const override;

  // --- Function lists --------------------------------------------------------------------
  void GetFunctionList(std::vector<FunctionListItem>& out, int selector, int flag) const override;
  void GetWiringSigmaName(QStringList& out, bool withSigma) override;

  // --- Setting panels ------------------------------------------------------------------
  // The panels fill a record from the groups' copy of the settings (Get) and
  // apply the fields the record's mask selects through the groups' saves
  // (Set). The batch copy hands the same records to another instrument.
  int GetWiringParam(WiringParam* r, int element, int, int) override;
  int SetWiringParam(WiringParam* r, int element, int, int) override;
  int GetDeltaParam(DeltaParam* r, int element, int, int) override;
  int SetDeltaParam(DeltaParam* r, int element, int, int) override;
  int GetEfficiencyParam(EfficiencyParam* r, int element, int, int) override;
  int SetEfficiencyParam(EfficiencyParam* r, int element, int, int) override;
  int GetMeasureParam(MeasureParam* r, int element, int, int) override;
  int SetMeasureParam(MeasureParam* r, int element, int, int) override;
  int GetUDefParam(UDefParam* r, int function, int, int) override;
  int SetUDefParam(UDefParam* r, int function, int, int) override;
  int GetScalingParam(ScalingParam* r, int element, int, int) override;
  int SetScalingParam(ScalingParam* r, int element, int, int) override;
  int GetIntegrationParam(IntegrationParam* r, int element, int, int) override;
  int SetIntegrationParam(IntegrationParam* r, int element, int, int) override;
  int GetFrequencyParam(FrequencyParam* r, int element, int, int) override;
  int SetFrequencyParam(FrequencyParam* r, int element, int, int) override;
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
  int GetWaveParam(WaveParam* r, int element, int, int) override;
  int SetWaveParam(WaveParam* r, int element, int, int) override;
  int GetDisplayVectorParam(DisplayVectorParam* r, int element, int, int) override;
  int SetDisplayVectorParam(DisplayVectorParam* r, int element, int, int) override;
  int GetDisplayBarParam(DisplayBarParam* r, int element, int, int) override;
  int SetDisplayBarParam(DisplayBarParam* r, int element, int, int) override;
  int GetDisplayTrendParam(DisplayTrendParam* r, int element, int, int) override;
  int SetDisplayTrendParam(DisplayTrendParam* r, int element, int, int) override;
  int GetDisplayWaveParam(DisplayWaveParam* r, int element, int, int) override;
  int SetDisplayWaveParam(DisplayWaveParam* r, int element, int, int) override;
  int GetDisplayNumericParam(DisplayNumericParam* r, int element, int, int) override;
  int SetDisplayNumericParam(DisplayNumericParam* r, int element, int, int) override;
  int GetDisplayParam(DisplayParam* r, int element, int, int) override;
  int SetDisplayParam(DisplayParam* r, int element, int, int) override;
  // The unit labels of the multi-element wiring units ("3P3W"), as the last
  // wiring panel read left them; sigma A first.
  std::array<QString, 3> SigmaLabels() const;
  // Splits a wiring text into the record's sigma A fields and the labels.
  void SetWiringSigmaFields(WiringParam& r);
  // The wiring position the record's sigma fields describe; -863 when the
  // table lacks it, -8640 when it is the present wiring.
  int WiringParamToIndex(const WiringParam& r);
  // Resets the instrument and reloads every group, keeping the numeric
  // display items.
  int InitializeKeepingItems();

  // --- Copy -------------------------------------------------------------------------------
  int CopyData(int targetRegistryIndex, int settingKey) override;

  // --- Names and shown values ------------------------------------------------------------
  void GetFunctionName(QStringList& names, QStringList& units) const override;
  void GetQuantityList(std::vector<QuantityRow>& out) const override;  // the element-name list of the bar views
  double GetDisplayValue(int itemCode, int element, int order, int rangeElement, QString* text, int analyze,
                         int record) override;

  // --- Items ---------------------------------------------------------------------------
  qx600::ItemContext ItemContextNow() const;
  models::ItemCode ParseItem(const QString& text, int list, bool harmonicOnly) const override;
  QString FormatItem(int list, int function, int element, int order) const override;

 private:
  void ReadIdentity();
  int SetNormalItem(int n, const models::ItemCode& item);
  // An item the program sets up for itself (list kind `list`), or no item
  // when this instrument has no text for it.
  models::ItemCode OwnItem(const models::ItemCode& item, int list = qx600::kFunctionList);
  int TrendElement(int element) const;
  void SetStatusRegisters(bool readBack);

  int HarmonicListStatusRow(int position) const;

  mutable std::mutex wiringMutex_;
  // Harmonic-list position -> function row, filled on first use.
  mutable std::mutex valueCacheMutex_;
  mutable std::map<int, int> harmonicListRows_;
  QStringList wiringTable_;
  std::array<QString, 3> sigmaLabels_;  // under wiringMutex_
};
