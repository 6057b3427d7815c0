#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "instrument/CEquipment.h"
#include "models/common/CopySteps.h"
#include "models/common/GroupOps.h"
#include "models/common/ModelGroupState.h"
#include "models/qx9600/CAoutput.h"
#include "models/qx9600/CInput.h"
#include "models/qx9600/CNumeric.h"
// Measure-calculation, motor, integration, harmonics and display groups.
#include "models/qx9600/CDisplay.h"
#include "models/qx9600/CHarmonics.h"
#include "models/qx9600/CIntegrate.h"
#include "models/qx9600/CMeasureCalc.h"
#include "models/qx9600/CMotor.h"
// Update rate, update mode, waveform, identification, AUX, communication
// and cursor groups.
#include "models/qx9600/CAux.h"
#include "models/qx9600/CCommunicate.h"
#include "models/qx9600/CCursor.h"
#include "models/qx9600/CIdentify.h"
#include "models/qx9600/CRate.h"
#include "models/qx9600/CSyncSource.h"
#include "models/qx9600/CUpdate.h"
#include "models/qx9600/CWave.h"
#include "models/qx9600/ItemTokens.h"
#include "models/qx9600/RangeTables.h"

// The model object of a QX9600 (model kind 17): one to seven input elements
// on exchangeable input modules, optional motor and aux inputs (MTR1,
// MTR2), D/A output and data streaming. A fresh object describes a
// seven-element instrument without options; the connect step's
// initialisation makes it describe the instrument it reached.
class CEqQX9600 : public CEquipment, public groups::ItemTokenCodec, public groups::ModelGroupState {
 public:
  static constexpr int kKind = 17;
  static constexpr int kMaxElements = 7;
  // The name the model's own log lines and errors carry.
  static constexpr const char* kClassName = "CEqQX9600";
  // The option words of the family's instruments (DA20, MTR1 and MTR2 carry
  // a suffix; the other options are always fitted).
  static constexpr const char* kOptionWords[] = {"CC", "DA", "DS", "G7", "MTR"};

  CEqQX9600();

  // --- Setting groups -----------------------------------------------------
  using CAoutput = qx9600::CAoutput;
  CAoutput Aoutput;
  using CNumeric = qx9600::CNumeric;
  CNumeric Numeric;
  // Measure-calculation group.
  using CMeasureCalc = qx9600::CMeasureCalc;
  CMeasureCalc MeasureCalc;
  // Motor group.
  using CMotor = qx9600::CMotor;
  CMotor Motor;
  // Integration group.
  using CIntegrate = qx9600::CIntegrate;
  CIntegrate Integrate;
  // Harmonics group.
  using CHarmonics = qx9600::CHarmonics;
  CHarmonics Harmonics;
  // Display group.
  using CDisplay = qx9600::CDisplay;
  CDisplay Display;
  // Update rate, update mode, waveform, identification, AUX, communication
  // and cursor groups.
  using CRate = qx9600::CRate;
  CRate Rate;
  using CUpdate = qx9600::CUpdate;
  CUpdate Update;
  using CWave = qx9600::CWave;
  CWave Wave;
  using CHspeed = qx9600::CHspeed;
  CHspeed Hspeed;
  using CSystem = qx9600::CSystem;
  CSystem System;
  using CACQuisition = qx9600::CACQuisition;
  CACQuisition ACQuisition;
  using CAux = qx9600::CAux;
  CAux Aux;
  using CCommunicate = qx9600::CCommunicate;
  CCommunicate Communicate;
  using CCursor = qx9600::CCursor;
  CCursor Cursor;
  // True while the instrument updates automatically (update mode 2); the
  // rate and update-mode groups keep it, the filters read it.
  bool AutoUpdateMode = false;
  // The synchronization sources of the element count and motor options.
  qx9600::SyncSourceList SyncSourceList;
  // After a new update rate the instrument changes dependent settings:
  // reads them back through their groups.
  void ReadBackAfterRateChange(int id);
  // Input group: the seven element records (module, terminal, ranges,
  // filters, scaling, synchronization), crest factor, wiring, NULL, motor
  // inputs. The range lookups read its elements.
  using CInput = qx9600::CInput;
  using CInputElement = qx9600::CInputElement;
  CInput Input;
  // --- Group state and couplings between the groups ----------------------
  // The rate group's automatic state (256 while the instrument updates
  // automatically): harmonics, integration and the trigger mode read it.
  bool IsRateAutoOn() const override { return Rate.UpdateRateAutoOnOff != 0; }
  bool IsHighSpeedDisplayOn() const override { return Display.ShowsHighSpeed(); }
  // No setting of this model moves its sampling clock: nothing to read.
  void RereadSampling(CEquipment&, int) override {}
  // --- end of group state and couplings -----------------------------------

  // --- Model-level state ------------------------------------------------
  int ElementNum = kMaxElements;
  int MaxHarmonicOrder = 500;
  bool OptG5 = false;
  bool OptDualHarmonics = false;
  bool OptG7 = false;
  bool OptDAOutput = false;
  bool OptEX = false;
  bool OptDelta = false;
  bool OptAddFrequency = false;
  bool OptCC = false;
  bool OptEC = false;
  bool OptHighSpeed = false;
  bool OptMotor = false;
  bool OptMotor2 = false;
  bool OptAux = false;
  bool OptAux2 = false;
  bool OptDS = false;
  bool OptPD = false;
  bool OptFirmwareAD = false;
  bool OptEmulation = false;
  bool LoadFlag = false;
  bool NumericItemExtend = false;

  // The MTR units' configuration row that makes a pair AUX channels.
  static constexpr int kMtrAux = qx9600::CInput::kMtrAux;

  // Every wiring combination of the element count; rebuilt aside and swapped
  // in under the model's lock, so a reader never sees half a table.
  int CreateWiringTable() override;  // 0
  QStringList WiringTable() const;
  QString PresentWiring() const;  // the entry at the input group's Wiring, "" outside

  // --- The interface's small answers -------------------------------------
  bool IsNumericItemExtend() const override { return NumericItemExtend; }
  int GetNumNormItemMax() const override { return NumericItemExtend ? 900 : 200; }
  int GetNumNormItemLimit() const override { return NumericItemExtend ? 1000 : 255; }
  int GetWavePointNum() const override { return 2002; }
  bool GetLoadFlag() const override { return LoadFlag; }
  void SetLoadFlag(int flag) override { LoadFlag = flag != 0; }
  int GetUserFunctionMax() const override { return 60; }
  // n, or n + n / 2 with the sum groups' display rows.
  int GetElementNum(bool displayRows) const override { return displayRows ? ElementNum + ElementNum / 2 : ElementNum; }
  int GetSigmaNum() const override;
  int GetMaxHarmonicOrder() const override { return MaxHarmonicOrder; }
  bool IsHarmonicsEnable() const override { return OptG5 || OptDualHarmonics; }
  bool IsOptionG5() const override { return OptG5; }
  bool IsDualHarmonicsEnable() const override { return OptDualHarmonics; }
  bool IsOptionG7() const override { return OptG7; }
  bool IsDAOutputEnable() const override { return OptDAOutput; }
  bool IsOptionEX() const override { return OptEX; }
  bool IsDeltaEnable() const override { return OptDelta; }
  bool IsAddFrequencyEnable() const override { return OptAddFrequency; }
  bool IsOptionCC() const override { return OptCC; }
  bool IsOptionEC() const override { return OptEC; }
  bool IsAuxEnable() const override { return OptAux; }
  bool IsAuxEnable2() const override { return OptAux2; }
  bool IsHighSpeedEnable() const override { return OptHighSpeed; }
  bool IsMotorEnable() const override { return OptMotor; }
  bool IsMotorEnable2() const override { return OptMotor2; }
  bool IsMotorOrAuxEnable() const override { return OptMotor || OptMotor2; }
  // Four motors and eight AUX inputs, each with its own range word.
  bool IsMultiMotor() const override { return true; }
  bool IsOptionPD() const override { return OptPD; }
  bool IsAdFirmware() const override { return OptFirmwareAD; }  // the "AD" firmware
  bool IsEmulationMode() const override { return OptEmulation; }
  int GetMotorNum() const override { return OptMotor ? (OptMotor2 ? 4 : 2) : 0; }
  int GetAuxNum() const override { return OptAux ? (OptAux2 ? 8 : 4) : 0; }
  void SetAuxFlag(int flag) override { OptAux2 = flag != 0; }
  bool IsDataStreamEnable() const override { return OptDS; }  // data streaming "DS"
  QString GetTimeFunctionName() const override { return QStringLiteral("ITIM"); }
  int GetCrestFactor() const override { return Input.CrestFactor; }
  int GetFunctionIndex313() const override { return 10000; }
  int GetFunctionIndex314() const override { return 10000; }
  int GetFunctionIndex315() const override { return 169; }  // TSDate
  int GetFunctionIndex316() const override { return 170; }  // TSTime
  int GetFunctionIndex317() const override { return 171; }  // TSSubsec
  int GetHarmFunctionIndex(const QString& name) const override;
  QString GetHarmFunctionName(int index) const override;
  QString GetBasicFunctionName(int index) const override;
  int GetFunctionIndexByName(const QString& name) const override;
  int GetFunctionNameByIndex(int row) const override;
  // Each element's module label; true when the elements carry more than
  // one kind of module.
  bool GetCurrentRangeText(QStringList& out) const override;
  int GetSensorIndex(int element) const override;
  int GetModuleType(int element) const override;
  int ConvertModuleType(int code) const override;
  QString GetModuleName(int index) const override;
  bool IsWiringPanelEnable() const override;
  int GetMotorChannel(int channel) const override;
  void GetOptionText(const QString& option, QString* out) override;

  // The windows' capability questions: this model has the extended
  // integration dialog, trend numbering, vector and bar views, the NULL
  // commands and writes its last-condition file at disconnect.
  bool IsSettingFileEnable() const override { return true; }
  bool IsCompatibleSetting15() const override { return true; }
  bool IsIntegTimerExtend() const override { return true; }
  bool IsIntegDARatedTimeEnable() const override { return true; }
  bool IsIntegWPTypeEnable() const override { return true; }
  bool IsCapability20() const override { return true; }
  bool IsTrendItemExtend() const override { return true; }
  bool IsTrendItemExtend2() const override { return true; }
  bool IsVectorExtend() const override { return true; }
  bool IsBarRangeEnable() const override { return true; }
  bool IsVectorDrawExtend() const override { return true; }
  bool IsModeBarHelpImage() const override { return true; }
  bool IsNullEnable() const override { return true; }
  bool IsCapability163() const override { return true; }
  bool IsCapability164() const override { return true; }
  bool IsPhaseDiffEnable() const override { return true; }
  bool IsCapability324() const override { return false; }
  bool IsMeasureEndFlag() override { return true; }
  bool IsMotorHarmonicsEnable() const override { return true; }
  // The function-table rows flagged motor and harmonic (EaM1U ... EaM3I).
  bool IsMotorFunctionName(const QString& name) const override;
  bool IsIndependentIntegration() const override { return Integrate.Independent != 0; }  // independent integration
  // Element, order and layout constants.
  int GetElementCount() const override { return GetElementNum(false); }
  int IsElementValid(int index, bool flag) const override { return index >= 0 && index < GetElementNum(flag) ? 1 : 0; }
  int GetMatrixMode() const override { return 5; }
  int GetFunctionTableIndex() const override { return 4; }
  int GetCapabilityLevel() const override { return 2; }
  int GetBarOrderMax() const override { return 500; }
  int GetFunctionIndex218() const override { return 491; }
  int GetFunctionIndex219() const override { return 11; }
  int GetFunctionIndex220() const override { return 501; }
  int GetFunctionIndex222() const override { return 501; }
  int GetFunctionIndex223() const override { return 10; }
  int GetFunctionIndex224() const override { return 502; }
  // The update-rate code of rate entry `index` (0, 5, 10 ... 16); -1 outside.
  int GetListItemColumn(int index) const override;
  int GetElementIndex(int index) const override { return index < 0 ? 0 : index; }
  int GetElementIndexByCount(int index) const override { return index < 0 ? 0 : index; }
  // "1" to n and, with `withSigma`, "SIGMA", "SIGMB", ... for n / 2 groups.
  void GetElementSigmaNameList(QStringList& out, bool withSigma) const override;
  void GetOrderNameList(QStringList& out, bool withTotal) const override;
  // Position of `name` in the order names with "Total"; -1 when none.
  int GetFunctionIndex(const QString& name) const override;
  int GetElementRangeNext(std::uint16_t* index, int* wiring) override;
  int GetModuleTypeList(std::vector<int>& out) const override;
  // Clears the instrument's error queue; 1 after a logged failure.
  int SystemEClear() override;
  void QueryUpdateRate() override;
  // Type 0 or 1 the averaging state, type 0 or 2 the NULL state; the flag's
  // low byte says whether a failed query counts as a failure.
  void QueryNullAverageState(int type, int flag) override;
  // Kept in the computation group and sent at once.
  void SetSyncMeasure(int role) override;
  // --- Update rate, measure step and integration state sizes --------------
  // 0.01, 100 x the update rate in seconds, 0.05.
  void GetUpdateRateRange(double* min, double* max, double* step) const override;
  // The wave time/div in seconds; 0 outside its table.
  double GetUpdateRateValue() const override;
  double GetUpdateRatePeriod(int row) const override;
  int GetUpdateRateClass() const override;  // 1 below one second, else 2
  int GetDataSize(int step, int traceSize, int rateClass) const override;
  // 1 unless the update is triggered: then 4 for NORM, 2 for AUTO.
  int GetMeasureStep() const override;
  bool IsMeasureEndEnable() override { return Update.UpdateMode == 1 && Update.WaveTriggerMode == 1; }
  // The status bit of element 1's integration state (1, 2, 4 or 8).
  int GetWaveDataSize() const override;
  int GetTraceDataSize(int element) const override;  // element number 1 to 7
  int GetTraceValue(int element) const override;     // the raw state; 0 outside 1 to 7
  // --- Wave channels -------------------------------------------------------
  // The channel's name: the aux name of a pair set up as AUX inputs.
  QString GetMotorChannelName(int channel) const override;
  // The channel's unit text.
  void GetMotorChannelNameList(QString& out, int channel) const override;
  // "Speed1" ... "Torque4", or a name beginning "Aux1" ... "Aux8".
  bool GetMotorChannelUIName(const QString& label) const override;

  // --- Ranges and wiring --------------------------------------------------
  int GetCurrentRangeMax(bool external, int element) const override;
  int GetCurrentRangeMin(bool external, int element) const override;
  int GetCurrentRangeByValue(float value, bool* external, int flag, int element) const override;
  int GetCurrentRangeByName(const QString& token, bool* external, int kind, int element) const override;
  int GetVoltageRangeMax(int element) const override;
  int GetVoltageRangeMin(int element) const override;
  int GetVoltageRangeByValue(float value) const override;
  int GetVoltageRangeByName(const QString& token) const override;
  int GetElementRange(int index, int* wiring) override;
  void GetRangeTable(QList<QStringList>& voltage, QList<QList<QStringList>>& current,
                     QList<QStringList>& external) const override;
  void GetVoltageRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes) const override;
  // crestFactorIndex 0: crest factor 3, 1: crest factor 6.
  void GetSensorList(std::vector<RangeEntry>& rows, std::vector<int>& indexes, int crestFactorIndex) const override;
  // This model's current ranges depend on the element: no rows here.
  void GetCurrentRangeList(std::vector<RangeEntry>&, std::vector<int>&, bool) const override {}
  // The element's current ranges for crest choice 0 (3) or 1 (6); with
  // `external` the external-sensor rows. Rows carry both label and token.
  void GetRangeConfigList(int element, std::vector<RangeEntry>& rows, std::vector<int>& indexes, int crestFactorIndex,
                          int external, int indexKind) const override;
  void GetElementCurrentRangeList(int element, std::vector<RangeEntry>& rows, std::vector<int>& indexes,
                                  bool external) const override;
  // Bits over the voltage, current and external-sensor lists that the
  // element's enabled-range lists name; an empty list enables every bit.
  struct RangeEnableMask {
    std::uint32_t voltage = 0;
    std::uint32_t current = 0;
    std::uint32_t external = 0;
  };
  RangeEnableMask GetRangeEnableMask(int element) const;
  // The display text of current-range row `row` of element number
  // `element` (1 to 7), scaled by its module, terminal, sensor and CT
  // ratios. `sensor`: 1 the sensor input, 0 as the terminal is set, else
  // the direct input. With `label` the text carries the sensor mark and "A".
  void FormatCurrentRangeText(int row, int element, bool label, QString* text, int* unit, int sensor) const;

  // --- Range status -------------------------------------------------------
  int GetPrimeRangeStatus(RangeGroup* elements, MotorRangeGroup* motor, AuxRangeGroup* aux) override;
  bool GetPrimeStatus(int equipmentIndex, std::vector<float>* block, RangeGroup* elements) override;

  // Whether the modules and module serials that section EQINPUT<index + 1>
  // of a settings file records are those of this instrument; the first
  // difference is shown and gives false.
  bool CheckModule(int index, const QString& file) override;
  void ParseWiring(int* groupA, int* groupB, int* groupC) override;

  // --- Items --------------------------------------------------------------
  qx9600::ItemContext ItemContextNow() const;
  models::ItemCode ParseItemToken(const QString& text, int kind, bool harmonicsOnly) const;
  QString FormatItemToken(int kind, int function, int element, int order) const;
  models::ItemCode ParseItem(const QString& text, int list, bool harmonicOnly) const override {
    return ParseItemToken(text, list, harmonicOnly);
  }
  QString FormatItem(int list, int function, int element, int order) const override {
    return FormatItemToken(list, function, element, order);
  }

  // The module label of a module code ("30A" ... "Wid"; "" for another).
  static QString ModuleLabel(int moduleCode);

  // --- Connect: version checks, identification, status set-up -------------
  // The version number of a firmware text: the digits and points after its
  // first character ("F2.03EM" gives 2.03).
  static double FirmwareVersion(const QString& firmware);
  bool CheckEquipmentVersion(const QString& firmware, const QString& unchanged, int kind) override;
  bool IsConnectEnable(const QString& firmware, const QString& option, const QString& modules, int kind) override;
  int Initialize(int flag) override;
  OptionWordList OptionWords() const override { return kOptionWords; }
  bool SetStatusFilterAll() override;
  bool UpdateIntegStatus(int element) override;

  // --- Load of every setting group, and the release step ----------------
  // Reads every group in a fixed order, showing each group's progress text
  // on the connect progress bar when one is shown; 0, or 1 when a step
  // threw. LoadFlag stays false.
  int Load() override;
  // Shortens the communication time-out before the instrument is let go;
  // sends nothing.
  int Save() override;
  // The progress texts of Load, in its order.
  static QStringList LoadProgressTexts();
  // The input group's load (the input group and its elements).
  int LoadInputGroup(int id);

  // --- Acquisition: hold, formats, byte order, binary reads --------------
  bool IsLittleEndianEnable() override;
  int SetHold(int on) override;
  int SetNumericHold(int on) override;
  int SetNumericFormat(int format) override;
  int QueryWaveHold(int* state) override;
  int SetWaveHold(int on) override;
  int SetWaveFormat(int format) override;
  int SetWaveByteOrder() override;
  int SetWaveStartEndPoint() override;
  // Traces 0 to 21: the elements' U and I, then the motor signals (or the
  // AUX channels of a pair set up as AUX); a trace without its option sends
  // nothing.
  int SetWaveTrace(int trace) override;
  QString WaveTraceName(int trace) const;
  int SetNumericByteOrder() override;
  int SetInitialize() override;
  int QueryNumListVal(std::vector<float>* out, int item, int count) override;
  int QueryNumVal(std::vector<float>* out) override;
  int QueryWaveVal(std::vector<float>* out) override;
  int QueryWaveNum(int* number) override;
  int QueryNumPrime(std::vector<float>* out, int count, int selector, int equipmentIndex) override;
  int QueryHspeedValueMax(std::vector<float>* out, int item) override;
  int QueryHspeedValueMin(std::vector<float>* out, int item) override;
  int QueryHspeedValue(std::vector<float>* out, int item) override;
  int SetListNumber() override;
  int UpdateRangeFromData(std::vector<float>* block, int flag) override;
  int GetDataOffset(int type, int index, int base) const override;

  // --- Setting-group exchange: integration ---------------------------------
  int GetIntegrate(IntegrateGroup* record) override;
  // Bits in the order mode, timer, D/A rated time, real time, auto
  // calibration, independent, selection, WP type, Q mode, start, stop,
  // reset; the result of the last operation that ran (1 after an exception).
  int SetIntegrate(IntegrateGroup* record) override;

  // --- Setting-group exchange: input side (set-up, averaging, filters,
  // scaling, ranges), utility, motor and aux ranges ---------------------------
  // Gets copy the cached settings; sets store the value and send it, and
  // answer the last command's result (1 after an exception).
  int GetSetup(SetupGroup* record) override;
  int SetSetup(SetupGroup* record) override;
  int GetAveraging(AveragingGroup* record) override;
  int SetAveraging(AveragingGroup* record) override;
  int GetFilter(FilterGroup* record) override;
  int SetFilter(FilterGroup* record) override;
  int GetScaling(ScalingGroup* record) override;
  int SetScaling(ScalingGroup* record) override;
  int GetRange(RangeGroup* record) override;
  // Bits 0x200 / 0x400 (0x2000 / 0x4000) step one range; a step past the
  // element's enabled ranges sends nothing and ends the operation. Mask -1
  // re-reads the element's ranges and sends nothing.
  int SetRange(RangeGroup* record) override;
  int GetUtility(UtilityGroup* record) override;
  // Bit 0x2 resets the instrument ("*RST"), reloads every group and gives
  // the numeric items back.
  int SetUtility(UtilityGroup* record) override;
  int GetMotorRange(MotorRangeGroup* record) override;
  int SetMotorRange(MotorRangeGroup* record) override;
  int GetAuxRange(AuxRangeGroup* record) override;
  int SetAuxRange(AuxRangeGroup* record) override;
  // The element number an exchange works on: 1 to 7 as given, a sum-group
  // number the first element of its unit, else 1.
  int ExchangeElement(int number);
  // Seconds of the update rate in force (0.05 with the automatic update).
  double UpdateRateSeconds() const;
  // --- end of input-side exchange block ---

  // --- Measured data: what the prime block carries (value-text block) ---
  // The instrument numbers its updates (the block's first word) and its
  // waveforms, and its block has the motor and aux range records.
  bool IsMeasureSyncEnable() const override { return true; }
  bool IsMeasureSyncStore() const override { return true; }
  bool IsMotorAuxChannel() const override { return true; }
  bool IsMotorAuxChannel2() const override { return true; }
  // --- end of measured-data block ---

  // --- Setting-group exchange: numeric items and waveform time base --------
  int GetNumeric(NumericGroup* record) override;
  // 2 (nothing stored or sent) for an item index outside the item arrays or
  // a function that is no item row; function -1 sends the empty item.
  int SetNumeric(NumericGroup* record) override;
  int GetWave(WaveGroup* record) override;
  int SetWave(WaveGroup* record) override;

  // --- Function lists and item operations -------------------------------
  // Selector 32 the function table's rows the options offer, with the
  // operator's names and units; 0x10000 the vector rows; 0x8000040 the
  // order functions; 0x8000041 the harmonic globals.
  void GetFunctionList(std::vector<FunctionListItem>& out, int selector, int flag) const override;
  // The 14 order functions' names and units, and as records.
  void GetFunctionName(QStringList& names, QStringList& units) const override;
  void GetQuantityList(std::vector<QuantityRow>& out) const override;
  // The element numbers of the present wiring, each multi-element unit
  // followed by its sum group's name with `withSigma`.
  void GetWiringSigmaName(QStringList& out, bool withSigma) override;
  void GetAvailableFunctionList(std::map<int, int>& indexMap, std::vector<int>& list) const override;
  // Checks user function `number` (0 to 19) against this model's names:
  // seven elements, three sum groups, orders up to 500.
  bool CheckUserFunction(int number, const QString& expression) const override;
  // Empties the normal numeric items from `first` on (a negative start, as
  // an unsigned number, empties none).
  void ResetItem(int first) override;
  bool IsFunctionAvailable(std::uint32_t flags) const;

  // --- Item slots after a load -------------------------------------------
  // The trend slots 901 to 916, the integration time (917) and the
  // numeric-list items with order 500; with `flag` 1 on a connection to the
  // instrument (connect mode 0) the default numeric layout first.
  int InitializeSetting(int flag) override;
  // The numeric view's default items: its selection reset to every element
  // and sum group with the total order, and the first twelve items laid out
  // from the default table, each quantity once per registered instrument.
  // 0, or the first failing item's result.
  int BuildDefaultNumericItems();
  // Whether the default table's row of page group `group` suits the options.
  bool DefaultRowOffered(int group, int function) const;
  int ResetTrendParam(int trace, int function, int element, int order) override;
  int TrendToNumeric(int registryIndex) override;
  int ResetNumericListParam(int index, int function, int element) override;
  int SetNumericListParam() override;

  // --- Settings files ------------------------------------------------------
  // Reads instrument `index`'s group sections of a file and sends each
  // group; refuses a newer file, another model or options, and a running
  // or (on the operator's No) stopped integration.
  bool FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND parent) override;
  bool EquipmentToFile(int index, const QString& file) override;
  void EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) override;
  // Non-zero when the measurement is synchronised with other instruments.
  int GetSyncMeasure() const override { return MeasureCalc.Synchronize; }

  // --- Panel pairs: Motor/AUX ------------------------------------------------
  // Unit 1 (MTR1) or 2 (MTR2); 0 the units' configurations and angle states
  // only. Get reads the stored settings; Set sends what differs, stops at
  // the first failed save and answers 1 after a skipped value.
  int GetMotorAuxParam(MotorAuxParam* record, int unit, int arg3, int arg4) override;
  int SetMotorAuxParam(MotorAuxParam* record, int unit, int arg3, int arg4) override;
  // --- end of panel pairs: Motor/AUX -----------------------------------------

  // --- Panel pairs: wiring, signal, display and computation ---------------
  // Each Get fills the selected fields from the stored settings and sends
  // nothing; each Set compares the selected fields, stores and sends what
  // differs through the owning group, stops at the first failed save and
  // answers 1 after a value this instrument has no place for (logged,
  // skipped, the other fields still sent). A per-element Set for an element
  // this instrument lacks applies only the model-wide fields.
  int GetWiringParam(WiringParam* record, int element, int arg3, int arg4) override;
  // 863: no wiring of the table fits (or unlike modules in a fixed group);
  // 864: too few elements left; 8640: the wiring in force.
  int SetWiringParam(WiringParam* record, int element, int arg3, int arg4) override;
  // The sum group (0 A, 1 B, 2 C) of zero-based element `index` under the
  // wiring in force; -1 outside every group.
  int GetSumGroupOfElement(int index);
  // The names of the sum groups' patterns ("" for an absent group), as the
  // last wiring Get found them.
  std::array<QString, 3> SigmaWiringLabels() const;
  // The same names read from the wiring in force now.
  std::array<QString, 3> SigmaPatternsNow();
  int GetDeltaParam(DeltaParam* record, int element, int arg3, int arg4) override;
  int SetDeltaParam(DeltaParam* record, int element, int arg3, int arg4) override;
  int GetEfficiencyParam(EfficiencyParam* record, int element, int arg3, int arg4) override;
  int SetEfficiencyParam(EfficiencyParam* record, int element, int arg3, int arg4) override;
  int GetRangeParam(RangeParam* record, int element, int arg3, int arg4) override;
  // A range is not sent while the same record turns its auto range on.
  int SetRangeParam(RangeParam* record, int element, int arg3, int arg4) override;
  int GetFilterParam(FilterParam* record, int element, int arg3, int arg4) override;
  int SetFilterParam(FilterParam* record, int element, int arg3, int arg4) override;
  int GetUtilityParam(UtilityParam* record, int element, int arg3, int arg4) override;
  int SetUtilityParam(UtilityParam* record, int element, int arg3, int arg4) override;
  int GetSyncSrcParam(SyncSrcParam* record, int element, int arg3, int arg4) override;
  int SetSyncSrcParam(SyncSrcParam* record, int element, int arg3, int arg4) override;
  int GetFrequencyParam(FrequencyParam* record, int element, int arg3, int arg4) override;
  int SetFrequencyParam(FrequencyParam* record, int element, int arg3, int arg4) override;
  int GetScalingParam(ScalingParam* record, int element, int arg3, int arg4) override;
  int SetScalingParam(ScalingParam* record, int element, int arg3, int arg4) override;
  int GetAveragingParam(AveragingParam* record, int element, int arg3, int arg4) override;
  int SetAveragingParam(AveragingParam* record, int element, int arg3, int arg4) override;
  int GetUpdateRateParam(UpdateRateParam* record, int element, int arg3, int arg4) override;
  int SetUpdateRateParam(UpdateRateParam* record, int element, int arg3, int arg4) override;
  int GetMeasureParam(MeasureParam* record, int element, int arg3, int arg4) override;
  int SetMeasureParam(MeasureParam* record, int element, int arg3, int arg4) override;
  int GetWaveParam(WaveParam* record, int element, int arg3, int arg4) override;
  int SetWaveParam(WaveParam* record, int element, int arg3, int arg4) override;
  int GetUDefParam(UDefParam* record, int element, int arg3, int arg4) override;
  int SetUDefParam(UDefParam* record, int element, int arg3, int arg4) override;
  int GetDisplayParam(DisplayParam* record, int element, int arg3, int arg4) override;
  int SetDisplayParam(DisplayParam* record, int element, int arg3, int arg4) override;
  // The per-part display pairs: the Set's element is the display part
  // (1 or 2); 0 changes nothing (the trend clear still goes).
  int GetDisplayNumericParam(DisplayNumericParam* record, int element, int arg3, int arg4) override;
  int SetDisplayNumericParam(DisplayNumericParam* record, int part, int arg3, int arg4) override;
  int GetDisplayWaveParam(DisplayWaveParam* record, int element, int arg3, int arg4) override;
  int SetDisplayWaveParam(DisplayWaveParam* record, int part, int arg3, int arg4) override;
  int GetDisplayTrendParam(DisplayTrendParam* record, int element, int arg3, int arg4) override;
  int SetDisplayTrendParam(DisplayTrendParam* record, int part, int arg3, int arg4) override;
  int GetDisplayBarParam(DisplayBarParam* record, int element, int arg3, int arg4) override;
  int SetDisplayBarParam(DisplayBarParam* record, int part, int arg3, int arg4) override;
  int GetDisplayVectorParam(DisplayVectorParam* record, int element, int arg3, int arg4) override;
  int SetDisplayVectorParam(DisplayVectorParam* record, int part, int arg3, int arg4) override;
  int GetIntegrationParam(IntegrationParam* record, int element, int arg3, int arg4) override;
  int SetIntegrationParam(IntegrationParam* record, int element, int arg3, int arg4) override;
  // Event 1 to 8, or 0 for all eight. The Set takes an item by its label in
  // this instrument's own list, also when no Get has run here.
  int GetEventParam(EventParam* record, int event, int arg3, int arg4) override;
  int SetEventParam(EventParam* record, int event, int arg3, int arg4) override;
  // The function numbers of the event items the last event Get offered.
  std::vector<int> EventItemCodes() const;
  int GetHarmonicsParam(HarmonicsParam* record, int element, int arg3, int arg4) override;
  int SetHarmonicsParam(HarmonicsParam* record, int element, int arg3, int arg4) override;
  int GetHarmGroupParam(HarmGroupParam* record, int element, int arg3, int arg4) override;
  int SetHarmGroupParam(HarmGroupParam* record, int element, int arg3, int arg4) override;
  int GetDAOutputParam(DAOutputParam* record, int element, int arg3, int arg4) override;
  // Channel 1 to 20, or 0 for all twenty.
  int SetDAOutputParam(DAOutputParam* record, int channel, int arg3, int arg4) override;
  // --- end of panel pairs: wiring, signal, display and computation --------

  // --- Copy between instruments -------------------------------------------
  // Reads each group's panel record here and applies it to the model object
  // of registry entry targetRegistryIndex, in the order of CopyTable; key -1
  // every group. 0 when every set succeeded, else the first failing set's
  // result (the later steps still run); 1 after an exception, -1 without a
  // target.
  int CopyData(int targetRegistryIndex, int settingKey) override;
  static std::span<const copysteps::CopyStep> CopyTable();
  // --- end of copy between instruments -------------------------------------

  // --- Value texts ---------------------------------------------------------
  // The fixed text a value of function `code` shows instead of a number
  // (empty: show the number); `order` 0 is the total.
  QString GetValueFormat(float value, int code, int order) const override;
  // --- Value texts and vector values (value-text block) ---
  // The text of a value of function `function` (a sub-table position for
  // the categories 0x10000, 0x40040 and 0x820040), with the digits its kind
  // and range call for.
  QString GetValueText(float value, int function, ScaledRangeArgs args, int category) override;
  // Vector item 0 to 12 of the newest snapshot; NaN (text untouched) when
  // there is none.
  double GetDisplayValue(int itemCode, int element, int unit, int firstElement, QString* text, int dataSide,
                         int recordIndex) override;
  // --- end of value-text block ---

 private:
  // Whether ":NUM:BYT" has set this connection's byte order since it began
  // or the instrument was reset: the range status is read in setting mode
  // too, before any measurement start has set it.
  std::atomic<bool> numericByteOrderSet_{false};
  qx9600::ElementInput ElementInputOf(int element) const;

  // Connect steps.
  void ReadIdentification();
  void QueryModuleCode(int slot);
  void SetStatusRegisters();
  void StopIntegration();
  void LeaveHighSpeedDisplay();
  void StopStreaming();
  bool RestoreNullTargetAll();
  void RereadRangesAfterStart();
  QString EfficiencyErrorText(int code) const;
  void NameFunction(FunctionListItem& item) const;
  int SetTrendItem(int item, int trace, int function);
  // Acquisition reads.
  void ReadBlock(const QString& command, std::vector<float>* out, int values, const QString& failure);
  int QueryHspeed(const char* method, const char* query, std::vector<float>* out, int item);

  // Input-side exchange helpers.
  void FillVoltageRange(int element, RangeGroup& r) const;
  void FillCurrentRange(int element, RangeGroup& r);
  int InitializeKeepingItems();
  // Panel pairs: the range settings of a sum-group partner that a linked
  // change moves.
  void RereadLinkedRanges(int element);
  // Guarded by wiringMutex_: the panels and the copy worker share them.
  std::array<QString, 3> sigmaWiringLabel_;
  std::vector<int> eventItemCodes_;

  mutable std::mutex wiringMutex_;
  QStringList wiringTable_;
};

namespace qx9600 {

// The QX9600 behind a group operation's instrument.
inline CEqQX9600& ModelOf(CEquipment& eq) { return dynamic_cast<CEqQX9600&>(eq); }

// Whether the mask word of a record the panels exchange selects `bit`.
inline bool MaskHas(int mask, unsigned bit) { return (static_cast<unsigned>(mask) & bit) != 0; }

}  // namespace qx9600
