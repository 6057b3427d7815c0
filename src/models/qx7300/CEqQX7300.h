#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "instrument/CEquipment.h"
#include "instrument/FunctionListItem.h"
#include "instrument/QuantityRow.h"
#include "instrument/RangeEntry.h"
#include "instrument/ScaledRange.h"
#include "models/common/CopySteps.h"
#include "models/common/GroupOps.h"
#include "models/common/ModelGroupState.h"
#include "models/qx7300/CAoutput.h"
#include "models/qx7300/CAux.h"
#include "models/qx7300/CCommunicate.h"
#include "models/qx7300/CCursor.h"
#include "models/qx7300/CDisplay.h"
#include "models/qx7300/CHarmonics.h"
#include "models/qx7300/CHspeed.h"
#include "models/qx7300/CInput.h"
#include "models/qx7300/CInputElement.h"
#include "models/qx7300/CIntegrate.h"
#include "models/qx7300/CMeasureCalc.h"
#include "models/qx7300/CMotor.h"
#include "models/qx7300/CNumeric.h"
#include "models/qx7300/CRate.h"
#include "models/qx7300/CSystem.h"
#include "models/qx7300/CWave.h"
#include "models/qx7300/Editions.h"
#include "models/qx7300/ItemTokens.h"

// The range configuration of one element: restriction switch (no operation
// sets it), an untouched word, and one bit per entry of the voltage, direct
// current and external-sensor range lists.
struct RangeMask {
  int restrict = 0;
  int reserved = 0;
  int voltage = 0;
  int current = 0;
  int sensor = 0;
};

// The model object of the QX7300 series: QX7300 (kind 7), QX7300E (14) and
// QX7300R (18). It carries what the program knows of one instrument: element
// count and options (learned at identification), one member per setting
// group, the wiring table and the image of the whole setup block.
//
// Every operation that carries the name of a CEquipment operation overrides
// it (marked override, so the compiler holds the signatures together); the
// others are the model's own.
class CEqQX7300 : public CEquipment, public groups::ItemTokenCodec, public groups::ModelGroupState {
 public:
  using CAoutput = qx7300::CAoutput;
  using CAux = qx7300::CAux;
  using CCommunicate = qx7300::CCommunicate;
  using CCursor = qx7300::CCursor;
  using CDisplay = qx7300::CDisplay;
  using CHarmonics = qx7300::CHarmonics;
  using CHspeed = qx7300::CHspeed;
  using CInput = qx7300::CInput;
  using CInputElement = qx7300::CInputElement;
  using CIntegrate = qx7300::CIntegrate;
  using CMeasureCalc = qx7300::CMeasureCalc;
  using CMotor = qx7300::CMotor;
  using CNumeric = qx7300::CNumeric;
  using CRate = qx7300::CRate;
  using CSystem = qx7300::CSystem;
  using CWave = qx7300::CWave;

  static constexpr int kSystemSetupSize = 48640;
  // The name the model's own log lines and errors carry.
  static constexpr const char* kClassName = "CEqQX7300";
  // The option words of the family's instruments (ReadOptions).
  static constexpr const char* kOptionWords[] = {"AUX", "B5", "C2", "CC", "DA", "DT", "EC", "EX", "FQ", "G5", "G6", "G7", "HS", "MTR", "PD", "V1"};

  CEqQX7300();
  ~CEqQX7300() override;

  // ---- Fields -------------------------------------------------------------
  int ElementCount = 6;  // 1 to 6, set at identification
  int MaxHarmonicOrder = 500;
  unsigned char OptionG5 = 0, OptionG6 = 0, OptionG7 = 0, OptionB5 = 0, OptionDT = 0, OptionFQ = 0, OptionDA = 0,
                OptionV1 = 0, OptionC2 = 0, OptionCC = 0, OptionEX = 0, OptionEC = 0, OptionAUX = 0, OptionHS = 0,
                OptionMTR = 0, OptionPD = 0;
  unsigned char FlagAD = 0;          // firmware suffix "AD"
  unsigned char FlagEM = 0;          // compatibility (emulation) command mode
  unsigned char LoadFlag = 0;        // Load met a setup value it could not map
  unsigned char UpdateRateAuto = 0;  // the setup block reports the automatic update rate
  unsigned char NumericItemExtendFlag = 0;
  CAoutput Aoutput;
  CAux Aux;
  CCommunicate Communicate;
  CCursor Cursor;
  CDisplay Display;
  CHarmonics Harmonics;
  CHspeed Hspeed;
  CInput Input;
  CIntegrate Integrate;
  CMeasureCalc MeasureCalc;
  CMotor Motor;
  CNumeric Numeric;
  CRate Rate;
  CSystem System;  // the instrument clock as last read
  CWave Wave;
  QStringList WiringTable;            // wiring texts valid for the element count
  std::array<QString, 3> DeltaTexts;  // kept by the delta panel descriptor
  std::vector<std::uint8_t> SystemSetup = std::vector<std::uint8_t>(kSystemSetupSize);
  // The registry index is CEquipment::RegistryIndex (set by the registry).

  // Queries of other groups that operations of this object run: a new
  // update rate or motor line filter makes them stale, and the NULL and
  // averaging states are re-read on request. The constructor names them,
  // in the order they run; `arg` is the element number of a per-element
  // query, else the operation's own argument. An empty entry is skipped.
  using GroupQuery = void (*)(CEqQX7300& eq, int id, int arg);
  struct GroupRereads {
    std::vector<GroupQuery> rateAutoElement;  // new rate AUTO: per element, after the time-out
    std::vector<GroupQuery> rateElement;      // any other rate: per element
    std::vector<GroupQuery> rateAfter;        // then, once
    GroupQuery sampling = nullptr;            // after the motor line filter
    GroupQuery averageState = nullptr;        // QueryNullAverageState: the averaging state
    GroupQuery nullState = nullptr;           // QueryNullAverageState: the NULL state
  };
  GroupRereads Rereads;

  // ---- Connect check --------------------------------------------------------
  // Accepts the instrument's firmware (at least 2.33; 0.71 on a QX7300R) and,
  // on the QX7300E and QX7300R, only the instrument's own command mode
  // (unless [DEBUG] NeglectEmulationMode of the application settings is
  // set); otherwise shows why in a message box and answers false. Sets the
  // numeric-item-extend, AD and EM flags of this (temporary) object.
  bool CheckEquipmentVersion(const QString& firmware, const QString& unchanged, int kind) override;
  // The firmware number: the digits and points after the leading letter, read
  // as a number ("F2.40.1" -> 2.4; none -> 0.0), and the lowest accepted one.
  static double FirmwareVersion(const QString& firmware);
  double MinimumFirmwareVersion(int kind) const;

  // ---- Capabilities and options ---------------------------------------------
  // Every operation below that carries a CEquipment name overrides it; the
  // model kind predicates are CEquipment's own (of the argument).
  bool IsNumericItemExtend() const override { return NumericItemExtendFlag != 0; }
  int GetNumNormItemMax() const override { return IsNumericItemExtend() ? 900 : 200; }
  int GetNumNormItemLimit() const override { return IsNumericItemExtend() ? 1000 : 255; }
  int GetWavePointNum() const override { return CWave::kPoints; }
  bool GetLoadFlag() const override { return LoadFlag != 0; }
  // Any nonzero value sets the flag.
  void SetLoadFlag(int flag) override { LoadFlag = flag != 0 ? 1 : 0; }
  // The element count; with displayRows also the sigma rows (n + n / 2).
  int GetElementNum(bool displayRows) const override;
  int GetElementCount() const override { return GetElementNum(false); }
  int GetSigmaNum() const override;
  // 1 when 0 <= index < GetElementNum(flag), else 0.
  int IsElementValid(int index, bool flag) const override;
  int GetMaxHarmonicOrder() const override { return MaxHarmonicOrder; }
  int GetMatrixMode() const override { return 5; }
  int GetBarOrderMax() const override { return 500; }
  bool IsHarmonicsEnable() const override { return IsOptionG5() || IsDualHarmonicsEnable(); }
  bool IsOptionG5() const override { return OptionG5 != 0; }
  bool IsDualHarmonicsEnable() const override { return OptionG6 != 0; }
  bool IsOptionG7() const override { return OptionG7 != 0; }
  bool IsDAOutputEnable() const override { return OptionDA != 0; }
  bool IsOptionEX() const override { return OptionEX != 0; }
  bool IsDeltaEnable() const override { return OptionDT != 0; }
  bool IsAddFrequencyEnable() const override { return OptionFQ != 0; }
  bool IsOptionCC() const override { return OptionCC != 0; }
  bool IsOptionEC() const override { return OptionEC != 0; }
  bool IsAuxEnable() const override { return OptionAUX != 0; }
  bool IsHighSpeedEnable() const override { return OptionHS != 0; }
  bool IsMotorEnable() const override { return OptionMTR != 0; }
  bool IsMotorOrAuxEnable() const override { return IsMotorEnable() || IsAuxEnable(); }
  bool IsOptionPD() const override { return OptionPD != 0; }
  bool IsAdFirmware() const override { return FlagAD != 0; }  // the AD firmware
  bool IsEmulationMode() const override { return FlagEM != 0; }
  bool IsLittleEndianEnable() override;
  // Whether the edition keeps its settings in the setup block (the QX7300R
  // is set command by command).
  bool HasSetupBlock() const { return !qx7300::IsQX7300R(GetEquipmentKind()); }
  bool IsMotorHarmonicsEnable() const override { return IsMotorEnable() && IsHarmonicsEnable(); }
  bool IsMotorFunctionName(const QString& name) const override;
  bool IsUpdateRateAuto() const override;
  bool IsIndependentIntegration() const override { return Integrate.Independent != 0; }  // independent integration
  // Clears the instrument's error queue (":SYST:ECL"); a failure is logged
  // and answers 1.
  int SystemEClear() override;
  // Type 0 or 1 re-reads the averaging state, type 0 or 2 the NULL state
  // (averaging first); the flag is passed on.
  void QueryNullAverageState(int type, int flag) override;
  // The synchronized-measurement role as stored (0 "MAST", 1 "SLAV");
  // the set stores it and sends it (throws "SetSynchronize::Error").
  void SetSyncMeasure(int role) override;
  int GetSyncMeasure() const override { return MeasureCalc.Synchronize; }

  // Answers that are the same on every QX7300.
  bool IsSettingFileEnable() const override { return true; }
  bool IsCompatibleSetting15() const override { return true; }  // alias IsCompatibleSetting
  bool IsIntegTimerExtend() const override { return true; }
  bool IsIntegDARatedTimeEnable() const override { return true; }
  bool IsIntegWPTypeEnable() const override { return true; }
  bool IsCapability20() const override { return true; }  // alias IsElementModeEnable
  bool IsMeasureSyncEnable() const override { return true; }
  bool IsMeasureSyncStore() const override { return true; }
  bool IsTrendItemExtend() const override { return true; }
  bool IsTrendItemExtend2() const override { return true; }
  bool IsMotorAuxChannel() const override { return true; }
  bool IsMotorAuxChannel2() const override { return true; }
  bool IsVectorExtend() const override { return true; }
  bool IsBarRangeEnable() const override { return true; }
  bool IsVectorDrawExtend() const override { return true; }
  bool IsModeBarHelpImage() const override { return true; }
  bool IsNullEnable() const override { return true; }
  bool IsPhaseDiffEnable() const override { return true; }
  bool IsCapability324() const override { return false; }  // alias IsFundamentalPhaseTextEnable
  int GetFunctionTableIndex() const override { return 1; }
  int GetCapabilityLevel() const override { return 2; }  // alias GetCapabilityLevel
  // Fixed function rows (bar order bounds, harmonic values per row).
  int GetFunctionIndex218() const override { return 491; }
  int GetFunctionIndex219() const override { return 11; }
  int GetFunctionIndex220() const override { return 501; }
  int GetFunctionIndex222() const override { return 501; }
  int GetFunctionIndex223() const override { return 10; }
  int GetFunctionIndex224() const override { return 502; }
  int GetFunctionIndex313() const override { return 119; }  // "Urange"
  int GetFunctionIndex314() const override { return 120; }  // "Irange"

  // The function-table row of basic function n (alias GetUpdateRateCode):
  // 0, 5, 10, 11, 12, 13, 14, 15, 16; -1 outside 0 to 8.
  int GetListItemColumn(int index) const override;
  // First and third 0.05; second the update rate in seconds / 10 x 1000.
  void GetUpdateRateRange(double* first, double* second, double* third) const override;
  int GetCrestFactor() const override { return Input.CrestFactor; }
  // The waveform display's time per division in seconds (alias
  // GetWaveTdivValue); 0.0 outside the table.
  double GetUpdateRateValue() const override;
  double GetUpdateRatePeriod(int row) const override;
  int GetDataSize(int type, int stateCode, int rateClass) const override;
  int GetMeasureStep() const override;
  // Integration state codes: reset 1, ready 2, start 4, stop, error and
  // time-up 8 (aliases GetIntegStateBits, GetElementIntegStateBits,
  // GetElementIntegState).
  int GetWaveDataSize() const override;
  int GetTraceDataSize(int element) const override;
  int GetUpdateRateClass() const override;
  int GetTraceValue(int element) const override;
  int GetHarmFunctionIndex(const QString& name) const override;
  QString GetHarmFunctionName(int index) const override;
  QString GetBasicFunctionName(int index) const override;
  int GetFunctionIndexByName(const QString& name) const override;
  int GetFunctionNameByIndex(int row) const override;  // alias GetFunctionOptionBits
  bool GetCurrentRangeText(QStringList& out) const override;
  int GetSensorIndex(int value) const override;
  int GetModuleType(int element) const override;
  int ConvertModuleType(int rating) const override { return rating == 50 ? 0 : 1; }
  int GetModuleTypeList(std::vector<int>& out) const override;
  bool IsWiringPanelEnable() const override;

  // ---- Tables (range, function, item, value texts) ------------------------
  qx7300::Options FunctionOptions() const;
  qx7300::Capabilities ItemCapabilities() const;

  // The range lookups (rows of the range tables). `external` selects the
  // external-sensor rows; the ByValue and ByName lookups report in
  // *external whether they looked in the sensor rows (flag or kind 1, or a
  // kind 9 text naming "EXT").
  int GetCurrentRangeMax(bool external, int element) const override;
  int GetCurrentRangeMin(bool external, int element) const override;
  int GetCurrentRangeByValue(float value, bool* external, int flag, int element) const override;
  int GetCurrentRangeByName(const QString& range, bool* external, int kind, int element) const override;
  int GetVoltageRangeMax(int element) const override;
  int GetVoltageRangeMin(int element) const override;
  int GetVoltageRangeByValue(float value) const override;
  int GetVoltageRangeByName(const QString& range) const override;
  void GetRangeTable(QList<QStringList>& voltage, QList<QList<QStringList>>& current,
                     QList<QStringList>& sensor) const override;

  // The wiring table and the sigma units of the present wiring. The
  // present wiring text is the table's entry at the input group's Wiring
  // (the table is built first when it is empty); empty when that position
  // lies outside the table.
  int CreateWiringTable() override;
  QString PresentWiring();
  void GetSigmaFirstElements(int out[3]);
  int GetSigmaOfElement(int element);
  models::ItemCode ParseItemToken(QString reply, int kind, bool harmonicOnly) const;
  QString FormatItemToken(int kind, int function, int element, int order) const;
  int FindFunctionIndex(QString name, int kind, bool harmonicOnly) const;
  int GetSetupFunctionCode(int function, int kind) const;
  // The item codec of the setting groups' item fields.
  models::ItemCode ParseItem(const QString& text, int list, bool harmonicOnly) const override {
    return ParseItemToken(text, list, harmonicOnly);
  }
  QString FormatItem(int list, int function, int element, int order) const override {
    return FormatItemToken(list, function, element, order);
  }
  // What the shared group operations read of the other groups.
  bool IsRateAutoOn() const override { return Rate.UpdateRateAutoOnOff != 0; }
  bool IsHighSpeedDisplayOn() const override;
  void RereadSampling(CEquipment& eq, int id) override { MeasureCalc.QuerySampling(eq, id); }

  // Range lists of the present crest factor (append).
  void GetVoltageRangeList(std::vector<RangeEntry>& entries, std::vector<int>& indexes) const override;
  void GetElementCurrentRangeList(int element, std::vector<RangeEntry>& entries, std::vector<int>& indexes,
                                  bool sensor) const override;
  void GetCurrentRangeList(std::vector<RangeEntry>& entries, std::vector<int>& indexes, bool sensor) const override;
  void GetSensorRangeText(int row, int element, int flag, QString* text, int* unit) const;
  void BuildRangeMask(RangeMask& mask, int element) const;
  // The first element of object `index` (an element, or a sigma unit after
  // the elements) and its wiring code; the Next form takes the unit number
  // and advances it by the element count.
  int GetElementRange(int index, int* wiring) override;
  int GetElementRangeNext(std::uint16_t* index, int* wiring) override;
  void ParseWiring(int* first, int* second, int* third) override;

  // Value texts.
  QString GetValueFormat(float value, int function, int order) const override;
  void GetOrderNameList(QStringList& out, bool withTotal) const override;
  int GetFunctionIndex(const QString& name) const override;  // alias GetOrderNamePosition
  QString GetValueText(float value, int function, ScaledRangeArgs args, int kind) override;
  // One vector quantity (itemCode 0 to 12) of the measure-side instrument's
  // newest measured record (dataSide 1: the analyze side's recording) and
  // its text; NaN, the text untouched, when there is no such record.
  double GetDisplayValue(int itemCode, int element, int unit, int firstElement, QString* text, int dataSide,
                         int recordIndex) override;
  // An element's scaling settings (defaults for an index outside 0 to 5),
  // and a reader of them for the scaled-range operations.
  ElementScaling ElementScalingOf(int element) const;
  ScalingReader ScalingOfElements() const;

  // Function, element and wiring name lists (append). GetFunctionList's
  // flag (nonzero) adds the range rows "Urange" and "Irange" to selector 0x20.
  void GetFunctionList(std::vector<FunctionListItem>& out, int selector, int flag) const override;
  void GetFunctionName(QStringList& names, QStringList& units) const override;  // alias GetHarmonicItemNames
  void GetQuantityList(std::vector<QuantityRow>& out) const override;           // alias GetHarmonicItemNameList
  void GetElementSigmaNameList(QStringList& out, bool withSigma) const override;
  void GetSigmaNameList(QStringList& out, bool withSigma) const override { GetElementSigmaNameList(out, withSigma); }
  void GetWiringSigmaName(QStringList& out, bool withSigma) override;
  int GetElementIndex(int index) const override { return index < 0 ? 0 : index; }
  int GetElementIndexByCount(int index) const override { return index < 0 ? 0 : index; }
  int GetDataOffset(int type, int index, int base) const override;

  // ---- Setup blocks ---------------------------------------------------------
  // The whole setup as one image (kSystemSetupSize bytes, big-endian on the
  // wire, kept in host order here) and the numeric items as a second one.
  // QuerySystemSetup reads through the given equipment (0, or 1 with the
  // block untouched); SetSystemSetup sends a wire-order copy through this
  // object and leaves `block` in host order; swapSystemSetup reverses every
  // multi-byte field in place.
  static int QuerySystemSetup(CEquipment& eq, int id, std::vector<std::uint8_t>& block);
  int SetSystemSetup(CEquipment& eq, int id, const std::vector<std::uint8_t>& block);
  static int swapSystemSetup(std::span<std::uint8_t> block);
  static int QueryNumericSetup(CEquipment& eq, int id, std::vector<std::uint16_t>& words);
  // Corrects the group words of three-element wirings to the wiring codes
  // of the element positions; true when it changed the image.
  bool adjustSetupModules(std::span<std::uint8_t> block) const;
  // Reprograms the numeric items in one block: items first to last - 1 of
  // `block` (laid out as the numeric setup block, host order, the model's
  // item numbering) are new, the others come from the numeric group; the
  // group's items are then taken back from the instrument's whole setup.
  // `block` must hold the block's words; it is left holding what was sent,
  // in host order. 0 when done (nothing is done on a QX7300R), the send
  // result when sending failed, 1 when the read-back failed.
  int SetNumericSetup(std::uint16_t* block, int first, int last) override;
  // (setup-block section end)

  // ---- Connect, load and save -----------------------------------------------
  // Identifies the edition, element count and options (every option, AD and
  // EM flag starts cleared), sets up the status registers, stops and resets
  // a running integration, releases the hold and leaves the high-speed
  // display. 0 done; 1 after a failed command (logged, reported once); the
  // base identification's nonzero result as it is.
  int Initialize(int flag) override;
  OptionWordList OptionWords() const override { return kOptionWords; }
  // The steps of Initialize. IdentifiedKind: the QX7300 row of the
  // identification reply (element count taken from it), or 19 when none.
  int IdentifiedKind();
  void ReadOptions(int kind);
  void SetStatusRegisters();
  void StopIntegration();
  void LeaveHighSpeedDisplay();
  // Fills every group from the instrument: from one setup block where the
  // edition has it, else (and when the block cannot be read) command by
  // command; the update-rate group first either way, since the others read
  // its AUTO state. 0 done; the first failing group ends the load with its
  // result (logged "Group Failed"); 1 after an exception.
  int Load() override;
  // Logs the start and sets the device's time-out to 10; sends nothing.
  int Save() override;
  // The steps of Load; in both the first group that fails ends the load and
  // its result is returned. LoadByCommands: every group's own load;
  // LoadFromSetup: the groups' parts of SystemSetup, corrected and sent back
  // first when its group words disagree with the wiring; LoadRateSetup: the
  // update-rate fields of the block (a rate code with no rate gives the
  // first rate and sets the load flag).
  int LoadByCommands();
  int LoadFromSetup();
  int LoadRateSetup(std::span<const std::uint8_t> block);
  // Channels U1, I1, ... of the elements, then the motor and AUX inputs:
  // the position in the channel name table ("U1" .. "I6", "Speed",
  // "Torque", "AUX1", "AUX2"), the name (empty outside the table), the unit
  // (alias GetChannelUnit), and whether a name is a motor or AUX channel's
  // (alias IsMotorAuxChannelName).
  int GetMotorChannel(int channel) const override;
  QString GetMotorChannelName(int channel) const override;
  void GetMotorChannelNameList(QString& out, int channel) const override;
  bool GetMotorChannelUIName(const QString& label) const override;
  // The status registers and the NULL target set up before measurement;
  // false (nothing further sent) when a register command fails. The input
  // group's failures are thrown.
  bool SetStatusFilterAll() override;
  // The instrument signals the end of a measurement: a waveform display
  // mode with the NORM trigger.
  bool IsMeasureEndEnable() override;
  // The measurement items after a connection: on a plain connection with
  // `preset` the numeric view's default items first (presetNumericItems:
  // one numeric image per instrument on the E, item by item on the R; 0 or
  // the first failing send's result), then the wiring table, the item
  // count, the sixteen trend items, the integration-time item and the
  // numeric-list items. The list holds 64 items: more are logged and left
  // out. 0 done, the preset's result, or 1 after a failure (logged and
  // reported once); the other item operations below only log a failure.
  int InitializeSetting(int preset) override;
  int presetNumericItems();
  // One trend item; the trend items of the traces showing instrument
  // `qxid`; one list item (index from 0); every list item of the measure side.
  int ResetTrendParam(int trace, int function, int element, int order) override;
  int TrendToNumeric(int qxid) override;
  int ResetNumericListParam(int index, int function, int element) override;
  int SetNumericListParam() override;
  // (connect section end)

  // ---- Measured data ----------------------------------------------------------
  // Hold, data formats (0 "ASC", 1 "FLO"), byte orders, trace and span, as
  // the measurement thread sets them at its start: 0 sent; 1 after a failure,
  // logged under the operation's name and not reported to the main window.
  // A motor or AUX trace the instrument lacks the option for is not sent (0);
  // the numeric byte order is sent only to a QX7300R.
  int SetHold(int on) override;
  int SetNumericHold(int on) override;
  int SetNumericFormat(int format) override;
  int SetWaveHold(int on) override;
  int SetWaveFormat(int format) override;
  int SetWaveByteOrder() override;
  int SetNumericByteOrder() override;
  int SetWaveTrace(int trace) override;
  // The waveform span 0 to 1601 (the wave group's start, end and length).
  int SetWaveStartEndPoint() override;
  // The numeric group's list item count to the instrument; a failure throws.
  int SetListNumber() override;
  // Queries: 0 read; 1 after a failure (logged). A float block is read into
  // the emptied vector, sized for the values asked for and one more word; a
  // failed read, or a block holding fewer values than asked for, leaves the
  // vector empty and fails. The harmonic list query does nothing (0) on an
  // instrument without harmonics; the high-speed queries take items 0 to 30.
  int QueryWaveHold(int* on) override;
  int QueryWaveNum(int* count) override;
  int QueryNumVal(std::vector<float>* out) override;
  int QueryNumListVal(std::vector<float>* out, int listItem, int count) override;
  int QueryWaveVal(std::vector<float>* out) override;
  int QueryHspeedValue(std::vector<float>* out, int item) override;
  int QueryHspeedValueMax(std::vector<float>* out, int item) override;
  int QueryHspeedValueMin(std::vector<float>* out, int item) override;
  // Reads a prime block of count values, then takes its range records.
  int QueryNumPrime(std::vector<float>* out, int count, int selector, int equipmentIndex) override;
  // The elements' range settings from the range records of a prime block
  // (at the positions of this instrument's data layout); answers 0.
  int UpdateRangeFromData(std::vector<float>* block, int flag) override;
  // Reads its own prime block: the present ranges of every element (taken
  // into the element's settings only while its auto range is on), the motor
  // and AUX ranges, the integration states and IntegrationStatus. 0, or 1
  // after a failure.
  int GetPrimeRangeStatus(RangeGroup* elements, MotorRangeGroup* motor, AuxRangeGroup* aux) override;
  // The same from a block the measurement thread read, at the positions of
  // the data layout of `equipmentIndex`; the element, motor and AUX ranges
  // are always taken. Answers true.
  bool GetPrimeStatus(int equipmentIndex, std::vector<float>* block, RangeGroup* elements) override;
  // The five high-speed status words of such a block, as integers, in the
  // order of the block's words 0, 1, 2, 4, 3. Answers true.
  bool GetHspeedStatus(int equipmentIndex, std::vector<float>* block, int* status1, int* status2, int* status3,
                       int* status4, int* status5) override;

  // Integration: the settings of the record's element (or of every element
  // with element -1) both ways, and start, stop and reset; 0 done, 1 after a
  // failure (logged). UpdateIntegStatus reads the element's state (element
  // -1: element 1, or every element with independent integration) into
  // IntegrationStatus: true, false after a failure; element 0 does nothing.
  int GetIntegrate(IntegrateGroup* record) override;
  int SetIntegrate(IntegrateGroup* record) override;
  bool UpdateIntegStatus(int element) override;
  // (measured-data section end)

  // ---- Group records and settings files --------------------------------------
  // The group records: a Get copies what the groups last read (GetSetup
  // asks the NULL conditions first, GetWave the time per division); a Set
  // stores each flagged field into its group and sends it. 0 done, 1 a
  // failure (logged; SetNumeric also reports it to the main window once).
  int GetSetup(SetupGroup* record) override;
  int SetSetup(SetupGroup* record) override;
  int GetAveraging(AveragingGroup* record) override;
  int SetAveraging(AveragingGroup* record) override;
  int GetFilter(FilterGroup* record) override;
  int SetFilter(FilterGroup* record) override;
  int GetScaling(ScalingGroup* record) override;
  int SetScaling(ScalingGroup* record) override;
  int GetRange(RangeGroup* record) override;
  // Mask -1 re-reads the element's four range settings (a failure throws);
  // a stepped range outside the element's bounds is not sent.
  int SetRange(RangeGroup* record) override;
  int GetNumeric(NumericGroup* record) override;
  int SetNumeric(NumericGroup* record) override;
  int GetUtility(UtilityGroup* record) override;
  // 0x2 resets the instrument and sends the numeric items back.
  int SetUtility(UtilityGroup* record) override;
  int GetWave(WaveGroup* record) override;
  int SetWave(WaveGroup* record) override;
  int GetMotorRange(MotorRangeGroup* record) override;
  int SetMotorRange(MotorRangeGroup* record) override;
  int GetAuxRange(AuxRangeGroup* record) override;
  int SetAuxRange(AuxRangeGroup* record) override;
  // The update rate in seconds of a rate index on this kind (AUTO 0.05; 0.0
  // for an index with no rate).
  double UpdateRateSeconds(int index) const;
  // The settings files: the sections of instrument index + 1 read into the
  // groups and sent (as one setup block where the instrument takes it),
  // and written from the groups. FileToEquipment answers false on a
  // refusal or failure, and also when the setup block could not be sent.
  bool FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND parent) override;
  bool EquipmentToFile(int index, const QString& file) override;
  void EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) override;
  // The option codes this model knows, in its own order ("G6,DA,MTR").
  void GetOptionText(const QString& option, QString* out) override;
  bool CheckUserFunction(int number, const QString& expression) const override;
  void GetAvailableFunctionList(std::map<int, int>& indexMap, std::vector<int>& list) const override;
  // Clears the numeric items from `first` to GetNumNormItemMax() - 1.
  void ResetItem(int first) override;
  // (group-records section end)

  // ---- Panel pairs: integration, functions, display, motor ----
  // The panels' get and set pairs of these groups. A get copies what the
  // groups hold (the integration panel also reads the instrument clock) and
  // answers 0. A set applies the selected fields that differ, in the panel's
  // order: 0 done (or nothing differed), -1 where the panel says so, 1 when a
  // send failed or the record asked for something this instrument does not
  // offer (logged as "<operation>::Parameter Error", nothing sent for it).
  // Records may come from another instrument: lists that follow the element
  // count, the options or the update rate are matched by the chosen text.
  int GetIntegrationParam(IntegrationParam* record, int element, int arg3, int arg4) override;
  int SetIntegrationParam(IntegrationParam* record, int element, int arg3, int arg4) override;
  int GetMeasureParam(MeasureParam* record, int element, int arg3, int arg4) override;
  int SetMeasureParam(MeasureParam* record, int element, int arg3, int arg4) override;
  int GetDeltaParam(DeltaParam* record, int element, int arg3, int arg4) override;
  int SetDeltaParam(DeltaParam* record, int element, int arg3, int arg4) override;
  int GetEfficiencyParam(EfficiencyParam* record, int element, int arg3, int arg4) override;
  int SetEfficiencyParam(EfficiencyParam* record, int element, int arg3, int arg4) override;
  int GetFrequencyParam(FrequencyParam* record, int element, int arg3, int arg4) override;
  int SetFrequencyParam(FrequencyParam* record, int element, int arg3, int arg4) override;
  int GetUDefParam(UDefParam* record, int element, int arg3, int arg4) override;
  int SetUDefParam(UDefParam* record, int element, int arg3, int arg4) override;
  int GetEventParam(EventParam* record, int element, int arg3, int arg4) override;
  int SetEventParam(EventParam* record, int element, int arg3, int arg4) override;
  int GetDisplayParam(DisplayParam* record, int element, int arg3, int arg4) override;
  int SetDisplayParam(DisplayParam* record, int element, int arg3, int arg4) override;
  int GetDisplayNumericParam(DisplayNumericParam* record, int element, int arg3, int arg4) override;
  int SetDisplayNumericParam(DisplayNumericParam* record, int element, int arg3, int arg4) override;
  int GetDisplayWaveParam(DisplayWaveParam* record, int element, int arg3, int arg4) override;
  int SetDisplayWaveParam(DisplayWaveParam* record, int element, int arg3, int arg4) override;
  int GetDisplayTrendParam(DisplayTrendParam* record, int element, int arg3, int arg4) override;
  int SetDisplayTrendParam(DisplayTrendParam* record, int element, int arg3, int arg4) override;
  int GetDisplayBarParam(DisplayBarParam* record, int element, int arg3, int arg4) override;
  int SetDisplayBarParam(DisplayBarParam* record, int element, int arg3, int arg4) override;
  int GetDisplayVectorParam(DisplayVectorParam* record, int element, int arg3, int arg4) override;
  int SetDisplayVectorParam(DisplayVectorParam* record, int element, int arg3, int arg4) override;
  int GetWaveParam(WaveParam* record, int element, int arg3, int arg4) override;
  int SetWaveParam(WaveParam* record, int element, int arg3, int arg4) override;
  int GetMotorParam(MotorParam* record, int element, int arg3, int arg4) override;
  int SetMotorParam(MotorParam* record, int element, int arg3, int arg4) override;
  int GetAuxParam(AuxParam* record, int element, int arg3, int arg4) override;
  int SetAuxParam(AuxParam* record, int element, int arg3, int arg4) override;
  int GetDAOutputParam(DAOutputParam* record, int element, int arg3, int arg4) override;
  int SetDAOutputParam(DAOutputParam* record, int element, int arg3, int arg4) override;
  // The event panel's function codes (the offered rows of the event
  // function list, in order), rebuilt under the model's lock; and the code
  // at a position (the list built first when it is empty; -1 outside it).
  std::vector<int> RebuildEventFunctionCodes();
  int EventFunctionCodeAt(int position);
  // ---- (panel pairs: integration, functions, display, motor section end) ----
  // ---- Copy between instruments ----
  // Reads each panel record of the group (settingKey -1: every group) here
  // and applies it to the model object of the target registry index, in the
  // order of CopyTable. 0 when every set succeeded, else the first failing
  // set result; 1 after an exception; -1 when the target is not there.
  int CopyData(int targetRegistryIndex, int settingKey) override;
  static std::span<const copysteps::CopyStep> CopyTable();
  // ---- (Copy between instruments section end) ----
  // ---- Panel pairs: wiring, range, signal, harmonics ----
  // The setting panels' Get and Set operations of these groups. A Get reads
  // what the groups hold (nothing is sent); a Set applies the record's
  // selected fields that differ, each through its group's Save, and ends at
  // the first failure with its result. A record may come from another
  // instrument: lists that depend on the element count, the options or the
  // edition are matched by choice text, a value this instrument does not
  // offer is refused (logged, nothing sent, 1), and a field its own Get
  // reports unavailable is skipped. An element above the element count
  // acts as element 0.
  int GetWiringParam(WiringParam* record, int element, int arg3, int arg4) override;
  // 863 (no wiring of the table, or a chosen first element over different
  // input modules), 864 (too few elements left), 8640 (already set: the
  // wiring part ends, a selected independent setting is still applied).
  int SetWiringParam(WiringParam* record, int element, int arg3, int arg4) override;
  // The wiring table position of the wiring the record describes, or -863,
  // -864, -8640 as above.
  int makeWiringIndex(const WiringParam& record);
  // Writes the sigma units of `wiringText` into the record's pattern and
  // element choices and the sigma names (DeltaTexts).
  void updateSigmaNames(WiringParam& record, const QString& wiringText);
  // The display names of the wiring patterns of sigma units A, B and C
  // ("1P3W", ...; empty where the unit is absent), read under the model's lock.
  std::array<QString, 3> SigmaNames() const;
  int GetRangeParam(RangeParam* record, int element, int arg3, int arg4) override;
  int SetRangeParam(RangeParam* record, int element, int arg3, int arg4) override;
  int GetScalingParam(ScalingParam* record, int element, int arg3, int arg4) override;
  int SetScalingParam(ScalingParam* record, int element, int arg3, int arg4) override;
  int GetFilterParam(FilterParam* record, int element, int arg3, int arg4) override;
  int SetFilterParam(FilterParam* record, int element, int arg3, int arg4) override;
  int GetAveragingParam(AveragingParam* record, int element, int arg3, int arg4) override;
  int SetAveragingParam(AveragingParam* record, int element, int arg3, int arg4) override;
  int GetUpdateRateParam(UpdateRateParam* record, int element, int arg3, int arg4) override;
  int SetUpdateRateParam(UpdateRateParam* record, int element, int arg3, int arg4) override;
  int GetSyncSrcParam(SyncSrcParam* record, int element, int arg3, int arg4) override;
  int SetSyncSrcParam(SyncSrcParam* record, int element, int arg3, int arg4) override;
  int GetUtilityParam(UtilityParam* record, int element, int arg3, int arg4) override;
  // Field 2 initializes the instrument, reloads every group and gives the
  // numeric items back.
  int SetUtilityParam(UtilityParam* record, int element, int arg3, int arg4) override;
  int GetHarmonicsParam(HarmonicsParam* record, int element, int arg3, int arg4) override;
  int SetHarmonicsParam(HarmonicsParam* record, int element, int arg3, int arg4) override;
  int GetHarmGroupParam(HarmGroupParam* record, int element, int arg3, int arg4) override;
  int SetHarmGroupParam(HarmGroupParam* record, int element, int arg3, int arg4) override;
  // ---- (Panel pairs: wiring, range, signal, harmonics section end) ----

 private:
  // The value-text list: harmonic-table position -> function of that
  // position's basic name followed by "(k)", filled on first use. Views of
  // several threads format values, so it is guarded.
  std::map<int, int> valueTextCache_;
  std::mutex valueTextLock_;
  // The sigma and value-text operations build the wiring table on first use
  // from whatever thread asks; building and reading it are guarded.
  mutable std::mutex wiringLock_;
};
