#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "instrument/CEquipment.h"
#include "models/common/FunctionListItem.h"
#include "models/common/QuantityRow.h"
#include "models/common/RangeEntry.h"
#include "models/common/ScaledRange.h"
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
#include "models/qx7300/CWave.h"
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
// The operations below that the instrument interface does not declare yet
// carry their interface names; they become overrides as the interface grows.
class CEqQX7300 : public CEquipment {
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
  using CWave = qx7300::CWave;

  static constexpr int kSystemSetupSize = 48640;

  CEqQX7300();
  ~CEqQX7300() override;

  // ---- Fields -------------------------------------------------------------
  int ElementCount = 6;          // 1 to 6, set at identification
  int MaxHarmonicOrder = 500;
  unsigned char OptionG5 = 0, OptionG6 = 0, OptionG7 = 0, OptionB5 = 0, OptionDT = 0, OptionFQ = 0,
                OptionDA = 0, OptionV1 = 0, OptionC2 = 0, OptionCC = 0, OptionEX = 0, OptionEC = 0,
                OptionAUX = 0, OptionHS = 0, OptionMTR = 0, OptionPD = 0;
  unsigned char FlagAD = 0;             // firmware suffix "AD"
  unsigned char FlagEM = 0;             // compatibility (emulation) command mode
  unsigned char LoadFlag = 0;           // Load met a setup value it could not map
  unsigned char UpdateRateAuto = 0;     // the setup block reports the automatic update rate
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
  CWave Wave;
  QStringList WiringTable;              // wiring texts valid for the element count
  std::array<QString, 3> DeltaTexts;    // kept by the delta panel descriptor
  std::vector<std::uint8_t> SystemSetup = std::vector<std::uint8_t>(kSystemSetupSize);
  // The registry index the equipment factory created this object for; the
  // measured-data layout read by GetDataOffset is that index's.
  int RegistryIndex = -1;

  // ---- Capabilities and options ------------------------------------------
  bool IsNumericItemExtend() const { return NumericItemExtendFlag != 0; }
  int GetNumNormItemMax() const { return IsNumericItemExtend() ? 900 : 200; }
  int GetNumNormItemLimit() const { return IsNumericItemExtend() ? 1000 : 255; }
  int GetWavePointNum() const { return CWave::kPoints; }
  bool GetLoadFlag() const override { return LoadFlag != 0; }
  void SetLoadFlag(unsigned char value) { LoadFlag = value; }
  int GetElementNum(int flag) const;
  int GetElementCount() const { return GetElementNum(0); }
  int GetSigmaNum() const;
  bool IsElementValid(int index, int flag) const;
  int GetMaxHarmonicOrder() const { return MaxHarmonicOrder; }
  int GetMatrixMode() const { return 5; }
  int GetBarOrderMax() const { return 500; }
  bool IsHarmonicsEnable() const { return IsOptionG5() || IsDualHarmonicsEnable(); }
  bool IsOptionG5() const { return OptionG5 != 0; }
  bool IsDualHarmonicsEnable() const { return OptionG6 != 0; }
  bool IsOptionG7() const { return OptionG7 != 0; }
  bool IsDAOutputEnable() const { return OptionDA != 0; }
  bool IsOptionEX() const { return OptionEX != 0; }
  bool IsDeltaEnable() const { return OptionDT != 0; }
  bool IsAddFrequencyEnable() const { return OptionFQ != 0; }
  bool IsOptionCC() const { return OptionCC != 0; }
  bool IsOptionEC() const { return OptionEC != 0; }
  bool IsAuxEnable() const { return OptionAUX != 0; }
  bool IsHighSpeedEnable() const { return OptionHS != 0; }
  bool IsMotorEnable() const { return OptionMTR != 0; }
  bool IsMotorOrAuxEnable() const { return IsMotorEnable() || IsAuxEnable(); }
  bool IsOptionPD() const { return OptionPD != 0; }
  bool IsOption93() const { return FlagAD != 0; }  // the AD firmware
  bool IsEmulationMode() const { return FlagEM != 0; }
  bool IsLittleEndianEnable() override;
  bool IsNotKindQX7300R() const { return !IsKindQX7300R(GetEquipmentKind()); }
  bool IsMotorHarmonicsEnable() const { return IsMotorEnable() && IsHarmonicsEnable(); }
  bool IsMotorFunctionName(const QString& name) const;
  bool IsUpdateRateAuto() const;
  bool IsOption326() const { return Integrate.Independent != 0; }  // independent integration
  // The synchronized-measurement role as stored (0 "MAST", 1 "SLAV").
  int GetSyncMeasure() const { return MeasureCalc.Synchronize; }

  // Answers that are the same on every QX7300.
  bool IsSettingFileEnable() const { return true; }
  bool IsCompatibleSetting15() const { return true; }  // alias IsCompatibleSetting
  bool IsIntegTimerExtend() const { return true; }
  bool IsIntegDARatedTimeEnable() const { return true; }
  bool IsIntegWPTypeEnable() const { return true; }
  bool IsCapability20() const { return true; }  // alias IsElementModeEnable
  bool IsMeasureSyncEnable() const { return true; }
  bool IsMeasureSyncStore() const { return true; }
  bool IsTrendItemExtend() const { return true; }
  bool IsTrendItemExtend2() const { return true; }
  bool IsMotorAuxChannel() const { return true; }
  bool IsMotorAuxChannel2() const { return true; }
  bool IsVectorExtend() const { return true; }
  bool IsBarRangeEnable() const { return true; }
  bool IsVectorDrawExtend() const { return true; }
  bool IsModeBarHelpImage() const { return true; }
  bool IsNullEnable() const { return true; }
  bool IsPhaseDiffEnable() const { return true; }
  bool IsCapability324() const { return false; }  // alias IsFundamentalPhaseTextEnable
  int GetFunctionTableIndex() const { return 1; }
  int GetValueConst70() const { return 2; }  // alias GetCapabilityLevel
  // Fixed function rows (bar order bounds, harmonic values per row).
  int GetFunctionIndex218() const { return 491; }
  int GetFunctionIndex219() const { return 11; }
  int GetFunctionIndex220() const { return 501; }
  int GetFunctionIndex222() const { return 501; }
  int GetFunctionIndex223() const { return 10; }
  int GetFunctionIndex224() const { return 502; }
  int GetFunctionIndex313() const { return 119; }  // "Urange"
  int GetFunctionIndex314() const { return 120; }  // "Irange"

  // The function-table row of basic function n (alias GetUpdateRateCode):
  // 0, 5, 10, 11, 12, 13, 14, 15, 16; -1 outside 0 to 8.
  int GetListItemColumn(int index) const;
  // First and third 0.05; second the update rate in seconds / 10 x 1000.
  void GetUpdateRateRange(double* first, double* second, double* third) const;
  int GetCrestFactor() const { return Input.CrestFactor; }
  // The waveform display's time per division in seconds (alias
  // GetWaveTdivValue); 0.0 outside the table.
  double GetUpdateRateValue() const;
  int GetDataSize(int type, int stateCode, int rateClass) const;
  int GetMeasureStep() const;
  // Integration state codes: reset 1, ready 2, start 4, stop, error and
  // time-up 8 (aliases GetIntegStateBits, GetElementIntegStateBits,
  // GetElementIntegState).
  int GetWaveDataSize() const;
  int GetTraceDataSize(int element) const;
  int GetUpdateRateClass() const;
  int GetTraceValue(int element) const;
  int GetHarmFunctionIndex(const QString& name) const;
  QString GetHarmFunctionName(int index) const;
  QString GetBasicFunctionName(int index) const;
  int GetFunctionIndexByName(const QString& name) const;
  int GetFunctionNameByIndex(int row) const;  // alias GetFunctionOptionBits
  bool GetCurrentRangeText(QStringList& out) const;
  int GetSensorIndex(int value) const;
  int GetModuleType(int element) const;
  int ConvertModuleType(int rating) const override { return rating == 50 ? 0 : 1; }
  int GetModuleTypeList(std::vector<int>& out) const;
  bool IsWiringPanelEnable() const;

  // ---- Tables (range, function, item, value texts) ------------------------
  qx7300::Options FunctionOptions() const;
  qx7300::Capabilities ItemCapabilities() const;

  int GetCurrentRangeMax(int sensorFlag, int element) const;
  int GetCurrentRangeMin(int sensorFlag, int element) const;
  int GetCurrentRangeByValue(float value, int* sensorOut, int sensorFlag, int element) const;
  int GetCurrentRangeByName(QString range, int* sensorOut, int kind, int element) const;
  int GetVoltageRangeMax(int element) const;
  int GetVoltageRangeMin(int element) const;
  int GetVoltageRangeByValue(float value) const;
  int GetVoltageRangeByName(QString range) const;
  void GetRangeTable(QList<QStringList>& voltage, QList<QList<QStringList>>& current,
                     QList<QStringList>& sensor) const;

  // The wiring table and the sigma units of the present wiring. The
  // present wiring text is the table's entry at the input group's Wiring
  // (the table is built first when it is empty); empty when that position
  // lies outside the table.
  int CreateWiringTable();
  QString PresentWiring();
  void GetSigmaFirstElements(int out[3]);
  int GetSigmaOfElement(int element);
  models::ItemCode ParseItemToken(QString reply, int kind, bool harmonicOnly) const;
  QString FormatItemToken(int kind, int function, int element, int order) const;
  int FindFunctionIndex(QString name, int kind, bool harmonicOnly) const;
  int GetSetupFunctionCode(int function, int kind) const;

  // Range lists of the present crest factor (append).
  void GetVoltageRangeList(std::vector<RangeEntry>& entries, std::vector<int>& indexes) const;
  void GetElementCurrentRangeList(int element, std::vector<RangeEntry>& entries,
                                  std::vector<int>& indexes, bool sensor) const;
  void GetCurrentRangeList(std::vector<RangeEntry>& entries, std::vector<int>& indexes,
                           bool sensor) const;
  void GetSensorRangeText(int row, int element, int flag, QString* text, int* unit) const;
  void BuildRangeMask(RangeMask& mask, int element) const;
  short GetElementRange(short index, int* wiring);
  short GetElementRangeNext(short* index, int* wiring);
  void ParseWiring(int* first, int* second, int* third);

  // Value texts.
  QString GetValueFormat(float value, int function, int order) const;
  void GetOrderNameList(QStringList& out, bool withTotal) const;
  int GetFunctionIndex(const QString& name) const;  // alias GetOrderNamePosition
  QString GetValueText(float value, int function, ScaledRangeArgs args, int kind);
  // An element's scaling settings (defaults for an index outside 0 to 5),
  // and a reader of them for the scaled-range operations.
  ElementScaling ElementScalingOf(int element) const;
  ScalingReader ScalingOfElements() const;

  // Function, element and wiring name lists (append).
  void GetFunctionList(std::vector<FunctionListItem>& out, int selector, bool withRange) const;
  void GetFunctionName(QStringList& names, QStringList& units) const;  // alias GetHarmonicItemNames
  void GetQuantityList(std::vector<QuantityRow>& out) const;            // alias GetHarmonicItemNameList
  void GetElementSigmaNameList(QStringList& out, bool withSigma) const;
  void GetSigmaNameList(QStringList& out, bool withSigma) const { GetElementSigmaNameList(out, withSigma); }
  void GetWiringSigmaName(QStringList& out, bool withSigma);
  int GetElementIndex(int index) const { return index < 0 ? 0 : index; }
  int GetElementIndexByCount(int index) const { return index < 0 ? 0 : index; }
  int GetDataOffset(int type, int index, int base) const;

 private:
  // The value-text list: harmonic-table position -> function of that
  // position's basic name followed by "(k)", filled on first use. Views of
  // several threads format values, so it is guarded.
  std::map<int, int> valueTextCache_;
  std::mutex valueTextLock_;
  // The sigma and value-text operations build the wiring table on first use
  // from whatever thread asks; building and reading it are guarded.
  std::mutex wiringLock_;
};
