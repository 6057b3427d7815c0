#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "instrument/CEquipment.h"
#include "models/common/GroupOps.h"
#include "models/qx8500/CACQuisition.h"
#include "models/qx8500/CAoutput.h"
#include "models/qx8500/CCBCycle.h"
#include "models/qx8500/CCommunicate.h"
#include "models/qx8500/CCursor.h"
#include "models/qx8500/CDisplay.h"
#include "models/qx8500/CHarmonics.h"
#include "models/qx8500/CInput.h"
#include "models/qx8500/CIntegrate.h"
#include "models/qx8500/CMeasureCalc.h"  // measure-calculation group
#include "models/qx8500/CMotor.h"
#include "models/qx8500/CNumeric.h"
#include "models/qx8500/CRate.h"
#include "models/qx8500/CSystem.h"
#include "models/qx8500/CWave.h"
#include "models/qx8500/ItemTokens.h"
#include "models/qx8500/RangeTables.h"
#include "models/qx8500/Wiring.h"

// The model object of a QX8500 (model kind 8) or QX8500E (kind 15): one to
// four input elements, options learnt at connection. A fresh object
// describes a four-element instrument without options; Initialize makes it
// describe the instrument it reached.
class CEqQX8500 : public CEquipment, public groups::ItemTokenCodec {
 public:
  // The class name in log lines and error texts.
  static constexpr const char* kClassName = "CEqQX8500";
  // The option words of the family's instruments (ReadOptions).
  static constexpr const char* kOptionWords[] = {"B5", "C2", "C7", "CC", "DA", "DT", "FL", "FQ", "G5", "G6", "MTR", "V1"};
  static constexpr int kKindQX8500 = 8;
  static constexpr int kKindQX8500E = 15;
  static constexpr int kMaxElements = 4;

  CEqQX8500();

  // --- What the connection learns -------------------------------------------
  int ElementCount = kMaxElements;
  int MaxHarmonicOrder = 100;
  bool OptionG5 = false;
  bool OptionG6 = false;
  bool OptionB5 = false;
  bool OptionDT = false;
  bool OptionFQ = false;
  bool OptionDA = false;
  bool OptionV1 = false;
  bool OptionC2 = false;
  bool OptionC7 = false;
  bool OptionCC = false;
  bool OptionFL = false;
  bool MotorOption = false;
  bool AdvanceMode = false;
  bool EmulateMode = false;

  // --- Setting groups -----------------------------------------------------------
  using CInput = qx8500::CInput;
  using CInputElement = qx8500::CInputElement;
  CInput Input;
  using CMotor = qx8500::CMotor;
  CMotor Motor;
  using CRate = qx8500::CRate;
  CRate Rate;
  using CSystem = qx8500::CSystem;
  CSystem System;
  using CACQuisition = qx8500::CACQuisition;
  CACQuisition Acquisition;
  using CAoutput = qx8500::CAoutput;
  CAoutput Aoutput;
  using CCBCycle = qx8500::CCBCycle;
  CCBCycle CBCycle;
  using CCommunicate = qx8500::CCommunicate;
  CCommunicate Communicate;
  using CCursor = qx8500::CCursor;
  CCursor Cursor;
  using CNumeric = qx8500::CNumeric;
  CNumeric Numeric;
  using CWave = qx8500::CWave;
  CWave Wave;
  using CIntegrate = qx8500::CIntegrate;
  CIntegrate Integrate;
  using CHarmonics = qx8500::CHarmonics;
  CHarmonics Harmonics;
  // Measure-calculation group.
  using CMeasureCalc = qx8500::CMeasureCalc;
  CMeasureCalc Measure;
  // Display group: the display mode, screens, waveform time base and
  // trigger, which the model's answers and the cycle-by-cycle group use.
  using CDisplay = qx8500::CDisplay;
  CDisplay Display;

  // --- Viewer items, acquisition and value texts ------------------------------
  // The items the views read (trend traces, the integration time, the vector
  // items) and the numeric-list items; the acquisition slots of the
  // measurement engine; the value texts of the numeric views.
  int InitializeSetting(int defaultNumericView) override;
  int ResetTrendParam(int trace, int function, int elementCount, int order) override;
  int TrendToNumeric(int equipmentIndex) override;
  int ResetNumericListParam(int position, int function, int element) override;
  int SetNumericListParam() override;
  // The items of the default numeric view ({function, element, order}; -1
  // where a row takes none), at most `limit`.
  std::vector<models::ItemCode> DefaultNumericViewItems(int limit);
  int SetHold(int on) override;
  int SetNumericHold(int on) override;
  int SetNumericFormat(int format) override;
  int QueryWaveHold(int* on) override;
  int SetWaveHold(int on) override;
  int SetWaveFormat(int format) override;
  int SetWaveByteOrder() override;
  int SetWaveStartEndPoint() override;
  int SetWaveTrace(int trace) override;
  int SetWaveMeasureMode(int measuring) override;
  int QueryNumListVal(std::vector<float>* out, int listItem, int count) override;
  int QueryNumVal(std::vector<float>* out) override;
  int QueryWaveVal(std::vector<float>* out) override;
  int QueryNumPrime(std::vector<float>* out, int count, int mask, int equipmentIndex) override;
  int SetListNumber() override;
  int UpdateRangeFromData(std::vector<float>* block, int flag) override;
  int QueryCycleVal(std::vector<float>* out) override;
  double GetDisplayValue(int itemCode, int element, int unit, int firstElement, QString* text, int dataSide,
                         int recordIndex) override;
  QString GetValueText(float value, int function, ScaledRangeArgs args, int selector) override;
  QString GetValueFormat(float value, int function, int markerMode) const override;
  // A marker text, or the empty text when the value is printed.
  QString GetSpecialValueText(float value, int function, int markerMode) const;
  // Speed (0) and torque (1) scaling or pulse range, the Pm scaling (4).
  float GetMotorScaling(int channel, std::uint8_t position) const;
  // The wave trigger mode the acquisition put aside while it measures.
  int SavedWaveTriggerMode = 0;

  // --- Connection -------------------------------------------------------------
  bool CheckEquipmentVersion(const QString& firmware, const QString& unchanged, int kind) override;
  int Initialize(int flag) override;
  OptionWordList OptionWords() const override { return kOptionWords; }
  int InitializeColor(int equipmentIndex, int flag) override;
  bool SetStatusFilterAll() override;
  // Every setting group in turn; the first failing group's result ends it.
  int Load() override;
  // The end-of-session hook: only the session's time-out changes.
  int Save() override;
  // The kind that the identification names among the QX8500 rows (19 none).
  int IdentifiedKind();

  // --- Capabilities -------------------------------------------------------------
  int GetElementNum(bool displayRows) const override {
    return displayRows ? ElementCount + ElementCount / 2 : ElementCount;
  }
  int GetElementCount() const override { return GetElementNum(false); }
  int IsElementValid(int index, bool flag) const override { return index >= 0 && index < GetElementNum(flag); }
  int GetSigmaNum() const override;
  // Fixed answers of the model: the last-condition file is kept, the
  // measure step and the integration's D/A rated time are offered, the bar
  // view scales by the current ranges, the matrix takes one element, NULL
  // is offered, cycle-by-cycle data exist, and the terminal of a current
  // input (external sensor) is always there.
  bool IsSettingFileEnable() const override { return true; }
  bool IsCompatibleSetting15() const override { return true; }
  bool IsIntegDARatedTimeEnable() const override { return true; }
  bool IsBarRangeEnable() const override { return true; }
  bool IsSingleElementSelect() const override { return true; }
  bool IsNullEnable() const override { return true; }
  bool IsCycleByCycleEnable() const override { return true; }
  bool IsOptionEX() const override { return true; }
  int GetMatrixMode() const override { return 0; }
  int GetFunctionTableIndex() const override { return 0; }
  int GetCapabilityLevel() const override { return 2; }
  // ":SYST:ECL"; a failure is logged and answers 1.
  int SystemEClear() override;
  int GetMaxHarmonicOrder() const override { return MaxHarmonicOrder; }
  float GetCrestFactorMax() const override { return 6.0f; }
  int GetBarOrderMax() const override { return 100; }
  bool IsHarmonicsEnable() const override { return OptionG5 || OptionG6; }
  bool IsDAOutputEnable() const override { return OptionDA; }
  bool IsDeltaEnable() const override { return OptionDT; }
  bool IsAddFrequencyEnable() const override { return OptionFQ; }
  bool IsOptionCC() const override { return OptionCC; }
  bool IsMotorEnable() const override { return MotorOption; }
  bool IsMotorOrAuxEnable() const override { return MotorOption; }
  bool IsAdFirmware() const override { return AdvanceMode; }
  bool IsEmulationMode() const override { return EmulateMode; }
  int GetFunctionIndex218() const override { return 91; }
  int GetFunctionIndex219() const override { return 11; }
  int GetFunctionIndex220() const override { return 101; }
  int GetFunctionIndex222() const override { return 101; }
  int GetFunctionIndex223() const override { return 9; }
  int GetFunctionIndex224() const override { return 102; }
  int GetFunctionIndex313() const override { return 89; }  // Urange
  int GetFunctionIndex314() const override { return 90; }  // Irange
  int GetCrestFactor() const override { return Input.CrestFactor; }
  int GetElementValue239(int index) const override {
    return index >= 0 && index < CSystem::kColors ? System.GraphColor[std::size_t(index)] : 0;
  }
  int GetElementIndex(int element) const override { return element > 0 ? element : 0; }
  int GetElementIndexByCount(int n) const override { return n > 0 ? n : 0; }
  void GetElementSigmaNameList(QStringList& out, bool withSigma) const override;
  void GetOrderNameList(QStringList& out, bool withTotal) const override;
  int GetFunctionIndex(const QString& name) const override;

  // --- Values ---------------------------------------------------------------------
  int GetListItemColumn(int index) const override;  // the update-rate code
  void GetUpdateRateRange(double* min, double* max, double* step) const override;
  double GetUpdateRateValue() const override;
  double GetUpdateRatePeriod(int row) const override;
  int GetMeasureStep() const override;
  int GetWaveDataSize() const override;
  int GetUpdateRateClass() const override;
  // Bytes per value of an element's data for the measure step, the trace's
  // size code and the update-rate class.
  int GetDataSize(int step, int traceSize, int rateClass) const override;
  bool IsMeasureEndEnable() override;
  int GetHarmFunctionIndex(const QString& name) const override;
  QString GetHarmFunctionName(int index) const override;
  QString GetBasicFunctionName(int index) const override;
  int GetFunctionIndexByName(const QString& name) const override;
  int GetFunctionNameByIndex(int row) const override;
  bool GetCurrentRangeText(QStringList& out) const override;
  bool IsWiringPanelEnable() const override;
  bool IsDeltaWiringEnable() const override;
  // Measure-calculation group: the averaging and NULL re-read, the
  // synchronized-measurement role (sent at once), the harmonic-list
  // quantities.
  void QueryNullAverageState(int type, int flag) override;
  void SetSyncMeasure(int role) override;
  int GetSyncMeasure() const override { return Measure.Synchronize; }
  void GetQuantityList(std::vector<QuantityRow>& out) const override;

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
  void GetVoltageRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes) const override;
  void GetElementCurrentRangeList(int element, std::vector<RangeEntry>& rows, std::vector<int>& indexes,
                                  bool sensor) const override;

  // --- Wiring --------------------------------------------------------------------------
  int CreateWiringTable() override;  // 0
  QStringList WiringTable() const;
  QString PresentWiring() const;  // "" for a position outside the table
  std::array<int, 3> GetSigmaStartElements();
  int GetWiringUnit(int element);
  int FindWiringIndex(const qx8500::WiringChoice& choice);
  // The sum groups of a wiring text as panel choices; keeps their display
  // texts as SigmaWiringText.
  qx8500::SigmaGroups FillWiringRecord(const QString& wiring);
  std::array<QString, 3> SigmaWiringText() const;
  void GetWiringSigmaName(QStringList& out, bool withSigma) override;
  void GetSigmaNameList(QStringList& out, bool withSigma) const override;
  int GetElementRange(int index, int* wiring) override;
  // The sum group at *index past the elements; *index then moves on by the
  // element count.
  int GetElementRangeNext(std::uint16_t* index, int* wiring) override;
  void ParseWiring(int* groupA, int* groupB, int* groupC) override;

  // --- Function lists ----------------------------------------------------------------
  void GetFunctionList(std::vector<FunctionListItem>& out, int selector, int flag) const override;
  void GetFunctionName(QStringList& names, QStringList& units) const override;

  // --- Items ---------------------------------------------------------------------------
  qx8500::ItemContext ItemContextNow() const;
  models::ItemCode ParseItem(const QString& text, int list, bool harmonicOnly) const override;
  QString FormatItem(int list, int function, int element, int order) const override;

  // --- Setting panels and the copy between instruments -----------------------------
  // Each Get fills the selected fields of its record from the setting
  // groups; each Set stores the selected fields that differ and lets the
  // group's Save send them (CEqQX8500Params*.cpp). A value with no place
  // on this instrument is skipped and the Set answers 1.
  int GetRangeParam(RangeParam* r, int element, int, int) override;
  int SetRangeParam(RangeParam* r, int element, int, int) override;
  int GetWiringParam(WiringParam* r, int element, int, int) override;
  int SetWiringParam(WiringParam* r, int element, int, int) override;
  int GetScalingParam(ScalingParam* r, int element, int, int) override;
  int SetScalingParam(ScalingParam* r, int element, int, int) override;
  int GetFilterParam(FilterParam* r, int element, int, int) override;
  int SetFilterParam(FilterParam* r, int element, int, int) override;
  int GetSyncSrcParam(SyncSrcParam* r, int element, int, int) override;
  int SetSyncSrcParam(SyncSrcParam* r, int element, int, int) override;
  int GetUpdateRateParam(UpdateRateParam* r, int element, int, int) override;
  int SetUpdateRateParam(UpdateRateParam* r, int element, int, int) override;
  int GetAveragingParam(AveragingParam* r, int element, int, int) override;
  int SetAveragingParam(AveragingParam* r, int element, int, int) override;
  int GetUtilityParam(UtilityParam* r, int element, int, int) override;
  int SetUtilityParam(UtilityParam* r, int element, int, int) override;
  int GetDisplayParam(DisplayParam* r, int element, int, int) override;
  int SetDisplayParam(DisplayParam* r, int element, int, int) override;
  int GetDisplayNumericParam(DisplayNumericParam* r, int element, int, int) override;
  int SetDisplayNumericParam(DisplayNumericParam* r, int element, int, int) override;
  int GetDisplayWaveParam(DisplayWaveParam* r, int element, int, int) override;
  int SetDisplayWaveParam(DisplayWaveParam* r, int element, int, int) override;
  int GetDisplayTrendParam(DisplayTrendParam* r, int element, int, int) override;
  int SetDisplayTrendParam(DisplayTrendParam* r, int element, int, int) override;
  int GetDisplayBarParam(DisplayBarParam* r, int element, int, int) override;
  int SetDisplayBarParam(DisplayBarParam* r, int element, int, int) override;
  int GetDisplayVectorParam(DisplayVectorParam* r, int element, int, int) override;
  int SetDisplayVectorParam(DisplayVectorParam* r, int element, int, int) override;
  int GetWaveParam(WaveParam* r, int element, int, int) override;
  int SetWaveParam(WaveParam* r, int element, int, int) override;
  int GetMeasureParam(MeasureParam* r, int element, int, int) override;
  int SetMeasureParam(MeasureParam* r, int element, int, int) override;
  int GetFrequencyParam(FrequencyParam* r, int element, int, int) override;
  int SetFrequencyParam(FrequencyParam* r, int element, int, int) override;
  int GetDeltaParam(DeltaParam* r, int element, int, int) override;
  int SetDeltaParam(DeltaParam* r, int element, int, int) override;
  int GetEfficiencyParam(EfficiencyParam* r, int element, int, int) override;
  int SetEfficiencyParam(EfficiencyParam* r, int element, int, int) override;
  int GetUDefParam(UDefParam* r, int element, int, int) override;
  int SetUDefParam(UDefParam* r, int function, int, int) override;
  int GetHarmonicsParam(HarmonicsParam* r, int element, int, int) override;
  int SetHarmonicsParam(HarmonicsParam* r, int element, int, int) override;
  int GetIntegrationParam(IntegrationParam* r, int element, int, int) override;
  int SetIntegrationParam(IntegrationParam* r, int element, int, int) override;
  int GetDAOutputParam(DAOutputParam* r, int element, int, int) override;
  int SetDAOutputParam(DAOutputParam* r, int channel, int, int) override;
  int GetMotorParam(MotorParam* r, int element, int, int) override;
  int SetMotorParam(MotorParam* r, int element, int, int) override;
  // Area after area, this instrument's Gets applied by the Sets of the
  // registry entry's model object (-1: every area).
  int CopyData(int targetRegistryIndex, int settingKey) override;
  // --- Group exchange (CEqQX8500Exchange.cpp) --------------------------------
  int GetSetup(SetupGroup* record) override;
  int SetSetup(SetupGroup* record) override;
  int GetAveraging(AveragingGroup* record) override;
  int SetAveraging(AveragingGroup* record) override;
  int GetFilter(FilterGroup* record) override;
  int SetFilter(FilterGroup* record) override;
  int GetScaling(ScalingGroup* record) override;
  int SetScaling(ScalingGroup* record) override;
  int GetHarmonics(HarmonicsGroup* record) override;
  int SetHarmonics(HarmonicsGroup* record) override;
  int GetUtility(UtilityGroup* record) override;
  // 0x2 resets the instrument, reloads every group and gives back the
  // numeric items; the first failure is the answer.
  int SetUtility(UtilityGroup* record) override;
  int GetRange(RangeGroup* record) override;
  // Mask -1 re-reads the element's ranges and lets a failure through.
  int SetRange(RangeGroup* record) override;
  int GetNumeric(NumericGroup* record) override;
  // An item index outside the item tables is refused before anything is
  // stored or sent.
  int SetNumeric(NumericGroup* record) override;
  int GetIntegrate(IntegrateGroup* record) override;
  int SetIntegrate(IntegrateGroup* record) override;
  bool UpdateIntegStatus(int element) override;
  int GetWave(WaveGroup* record) override;
  int SetWave(WaveGroup* record) override;
  int GetMotorRange(MotorRangeGroup* record) override;
  int SetMotorRange(MotorRangeGroup* record) override;
  // The element record a group record's element number addresses.
  CInputElement& ExchangeElement(int number);
  double UpdateRateSeconds(int index) const;

  // --- Settings files (CEqQX8500Files.cpp) ----------------------------------------
  bool FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND progress) override;
  bool EquipmentToFile(int index, const QString& file) override;
  void EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) override;

  // --- User functions, option text, data offsets (CEqQX8500UserFunctions.cpp) --
  bool CheckUserFunction(int index, const QString& expression) const override;
  void GetAvailableFunctionList(std::map<int, int>& codeToIndex, std::vector<int>& ids) const override;
  void ResetItem(int first) override;
  void GetOptionText(const QString& option, QString* out) override;
  int GetDataOffset(int type, int index, int add) const override;

 private:
  qx8500::ElementInput ElementOf(int element) const;
  void ReadOptions(int kind);
  void SetStatusRegisters(bool readBack);
  void StopIntegration();
  void ResetDisplayMeasurement();

  // Value texts: harmonic-table position -> function index, filled on
  // first use from any view's thread.
  std::mutex harmonicIndexMutex_;
  std::map<int, int> HarmonicIndexCache;
  ScalingReader ScalingOfElements() const;
  // Refills the list items from the measure-side list view and, with
  // `send`, programs them and their count: the results of the last item's
  // and of the count's send (0 when none).
  struct ListSends {
    int lastItem = 0;
    int count = 0;
  };
  ListSends RefillList(bool send, const char* method);

  mutable std::mutex wiringMutex_;
  QStringList wiringTable_;
  std::array<QString, 3> sigmaWiringText_{};
};
