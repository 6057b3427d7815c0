#pragma once

// The setting-parameter records that the setting panels, the parameter tree
// and CEquipment::CopyData exchange with the model objects, one record per
// panel group. Every record begins with its field mask: bit n selects field
// n (fields numbered from 1, bit 0 unused), -1 selects every field. A get
// fills the selected fields (and the record's available-fields word, where
// it has one); a set applies the selected fields.
//
// Construction leaves every field in a defined state: masks and words 0,
// texts empty, every ParamItem of kind 0 with current 0 and no choices. A
// get that fails part-way therefore never leaves a value that was not
// written by someone.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <iterator>
#include <map>
#include <vector>

#include "framework/WinTypes.h"
#include "instrument/ParamItem.h"
#include "instrument/RangeEntry.h"

// The setting groups, one list: the enum, the groups' names and their count
// all come from it. A group's number is its place in the list, the number the
// panel registry, the batch copy and CEquipment::CopyData know it by (-1 in
// CopyData: every group); the settings files keep these numbers, so a new
// group goes at the end.
// clang-format off
#define PE_SETTING_GROUPS(X)                                                                 \
  X(Wiring) X(Utility) X(Range) X(Scaling) X(SyncSrc) X(Filter) X(UpdateRate) X(Averag)      \
  X(Integration) X(UDefFunction) X(Harmonics) X(HarmGroup) X(DAOutput) X(Display) X(Wave)    \
  X(Delta) X(Measure) X(Frequency) X(Efficiency) X(Motor) X(Aux) X(Display400) X(UDefEvent) \
  X(MotorAux)
// clang-format on

enum class SettingKey : int {
#define PE_SETTING_GROUP_KEY(name) name,
  PE_SETTING_GROUPS(PE_SETTING_GROUP_KEY)
#undef PE_SETTING_GROUP_KEY
};

// The groups' names by number (the batch copy's log names a group by it).
inline constexpr const char* kSettingGroupNames[] = {
#define PE_SETTING_GROUP_NAME(name) #name,
    PE_SETTING_GROUPS(PE_SETTING_GROUP_NAME)
#undef PE_SETTING_GROUP_NAME
};
constexpr int kSettingKeyCount = static_cast<int>(std::size(kSettingGroupNames));

// The setting records the model interface exchanges, one Get<Record> and one
// Set<Record> each (CEquipment): the interface's declarations, its base
// answers and the tests that drive every pair all come from this list, so a
// record added here is in each of them. The order is the interface's.
// clang-format off
#define PE_SETTING_PAIRS(X) \
  X(MotorAuxParam) \
  X(Display400Param) \
  X(WiringParam) \
  X(DeltaParam) \
  X(EfficiencyParam) \
  X(MotorParam) \
  X(AuxParam) \
  X(DAOutputParam) \
  X(MeasureParam) \
  X(WaveParam) \
  X(EventParam) \
  X(UDefParam) \
  X(ScalingParam) \
  X(IntegrationParam) \
  X(DisplayVectorParam) \
  X(DisplayBarParam) \
  X(DisplayTrendParam) \
  X(DisplayWaveParam) \
  X(DisplayNumericParam) \
  X(DisplayParam) \
  X(FrequencyParam) \
  X(HarmGroupParam) \
  X(HarmonicsParam) \
  X(AveragingParam) \
  X(FilterParam) \
  X(UpdateRateParam) \
  X(SyncSrcParam) \
  X(UtilityParam) \
  X(RangeParam)
// clang-format on

// The mask bit of field n. Each record's fields are named next to it
// (`panel::<record>::Field`): the same numbers for every model that fills
// the record and for the panels that select them.
constexpr int FieldBit(int n) { return 1 << n; }

// ---- g 0: the Motor/AUX settings of one motor unit (MTR1 or MTR2) ---------

// The sensor details of one motor channel (speed or torque).
struct MotorSensorDetail {
  ParamItem Pole, SyncSpeedSource, LinearA, LinearB, CalcP1X, CalcP1Y, CalcP2X, CalcP2Y, PulseCount, RatedUpper,
      RatedFreqUpper, RatedLower, RatedFreqLower, PulseRangeUpper, PulseRangeLower;
};

// The sensor details of one auxiliary channel.
struct AuxSensorDetail {
  ParamItem LinearA, LinearB, CalcP1X, CalcP1Y, CalcP2X, CalcP2Y, PulseRangeUpper, PulseRangeLower;
};

// Arrays of two are indexed by the motor of the unit (0 the first motor),
// arrays of four by the auxiliary channel of the unit; MtrConfig and
// EAngleState hold both units (0 MTR1, 1 MTR2) in every record.
struct MotorAuxParam {
  static constexpr std::uint64_t kAll = ~std::uint64_t{0};
  // Word 0 the common fields, 1 the first motor, 2 the second motor, 3 + k
  // auxiliary channel k; bit n selects field n.
  std::array<std::uint64_t, 7> Mask{};
  bool MotorOption = false;   // written by every get
  bool MotorOption2 = false;  // written by every get
  std::array<ParamItem, 2> MtrConfig, EAngleState;
  std::array<ParamItem, 2> SpeedScaling;
  std::array<QString, 2> SpeedUnit;
  std::array<ParamItem, 2> TorqueScaling;
  std::array<QString, 2> TorqueUnit;
  std::array<ParamItem, 2> PmScaling;
  std::array<QString, 2> PmUnit;
  std::array<ParamItem, 2> SpeedSenseType, TorqueSenseType, SpeedAutoRange, TorqueAutoRange, SpeedRange, TorqueRange,
      SpeedLineFilter, TorqueLineFilter, SyncSource, SpeedNoiseFilter, TorqueNoiseFilter;
  // First motor speed, first motor torque, second motor speed, second motor torque.
  std::array<MotorSensorDetail, 4> SensorDetail;
  ParamItem EAngleCorrection, EAngleEnterTarget, HarmTrigger;
  std::array<int, 7> HarmGroupOfElement{};  // 0 group 1, 1 group 2
  std::array<QString, 4> AuxName;
  std::array<ParamItem, 4> AuxScaling;
  std::array<QString, 4> AuxUnit;
  std::array<ParamItem, 4> AuxAutoRange, AuxRange;
  std::array<ParamItem, 2> AuxLineFilter;
  std::array<ParamItem, 4> AuxSenseType, AuxNoiseFilter;
  std::array<AuxSensorDetail, 4> AuxDetail;
};

// The field numbers of MotorAuxParam: word 0's, the motor words' (1, 2) and
// the auxiliary channel words' (3 to 6).
namespace panel::motoraux {  // MotorAuxParam
enum Common : int { MtrConfig1 = 2, EAngleState1, MtrConfig2 = 5, EAngleState2 };
enum Motor : int {
  SpeedScaling = 3,
  SpeedUnit,
  SpeedSenseType,
  SpeedAutoRange,
  SpeedRange,
  SpeedLineFilter,
  SpeedNoiseFilter,
  Pole,
  SyncSpeedSource,
  SpeedLinearA,
  SpeedLinearB,
  SpeedCalcP1X,
  SpeedCalcP1Y,
  SpeedCalcP2X,
  SpeedCalcP2Y,
  SpeedPulseRangeUpper,
  SpeedPulseRangeLower,
  TorqueScaling = 21,
  TorqueUnit,
  TorqueSenseType,
  TorqueAutoRange,
  TorqueRange,
  TorqueLineFilter,
  TorqueNoiseFilter,
  TorqueLinearA,
  TorqueLinearB,
  TorqueCalcP1X,
  TorqueCalcP1Y,
  TorqueCalcP2X,
  TorqueCalcP2Y,
  PulseCount,
  RatedUpper,
  RatedFreqUpper,
  RatedLower,
  RatedFreqLower,
  TorquePulseRangeUpper,
  TorquePulseRangeLower,
  PmScaling = 42,
  PmUnit,
  SyncSource,
  EAngleCorrection = 47,
  EAngleCorrectionClear,
  EAngleAutoEnterExecute,
  EAngleEnterTarget,
  HarmTrigger,
};
enum Aux : int {
  AuxName = 2,
  AuxScaling,
  AuxUnit,
  AuxSenseType,
  AuxAutoRange,
  AuxRange,
  AuxLineFilter,
  AuxNoiseFilter,
  AuxLinearA,
  AuxLinearB,
  AuxCalcP1X,
  AuxCalcP1Y,
  AuxCalcP2X,
  AuxCalcP2Y,
  AuxPulseRangeUpper,
  AuxPulseRangeLower,
};
}  // namespace panel::motoraux

// ---- g 1: the display settings of the QX410 family --------------------------
struct Display400Param {
  int Mask = 0;
  ParamItem DisplayMode;  // 1: IntChoice 0 Normal, 1 Harmonics
  ParamItem FunctionA;    // 3: FunctionChoice
  ParamItem ElementA;     // 4
  ParamItem OrderA;       // 5
  ParamItem FunctionB;    // 7
  ParamItem ElementB;     // 8
  ParamItem FunctionC;    // 10
  ParamItem ElementC;     // 11
  ParamItem FunctionD;    // 13
  ParamItem ElementD;     // 14
  ParamItem Resolution;   // 15: IntChoice 0 High, 1 Low
};

namespace panel::display400 {  // Display400Param
enum Field : int {
  DisplayMode = 1,
  FunctionA = 3,
  ElementA,
  OrderA,
  FunctionB = 7,
  ElementB,
  FunctionC = 10,
  ElementC,
  FunctionD = 13,
  ElementD,
  Resolution,
};
}  // namespace panel::display400

// ---- g 2: wiring ----------------------------------------------------------------
struct WiringParam {
  int Mask = 0;
  int AvailableFields = 0;  // written by every get
  int ElementCount = 0;     // written by every get
  QString PatternText;      // "P1W2,P3W4,..." of the sigma groups; written by every get
  ParamItem SigmaAPattern;       // 2
  ParamItem SigmaAElement;       // 3
  ParamItem SigmaBPattern;       // 5
  ParamItem SigmaBElement;       // 6
  ParamItem SigmaCPattern;       // 8
  ParamItem SigmaCElement;       // 9
  ParamItem ElementIndependent;  // 10
  ParamItem WiringCompensation;  // 11 (per element)
};

namespace panel::wiring {  // WiringParam
enum Field : int {
  SigmaAPattern = 2,
  SigmaAElement,
  SigmaBPattern = 5,
  SigmaBElement,
  SigmaCPattern = 8,
  SigmaCElement,
  ElementIndependent,
  WiringCompensation,
};
}  // namespace panel::wiring

// ---- g 3: delta computation ------------------------------------------------------
struct DeltaParam {
  int Mask = 0;
  int Available = 0;      // written by every get
  int ElementCount = 0;   // 1, written by every get
  QString WiringPattern;  // 1, written by every get
  QString WiringA;        // 3: "1P2W" ... or "---"
  ParamItem DeltaTypeA;   // 4
  QString WiringB;        // 6
  ParamItem DeltaTypeB;   // 7
  QString WiringC;        // 9
  ParamItem DeltaTypeC;   // 10
  ParamItem DeltaMode;    // 11
};

namespace panel::delta {  // DeltaParam
enum Field : int {
  WiringPattern = 1,
  WiringA = 3,
  DeltaTypeA,
  WiringB = 6,
  DeltaTypeB,
  WiringC = 9,
  DeltaTypeC,
  DeltaMode,
};
}  // namespace panel::delta

// ---- g 4: efficiency -------------------------------------------------------------
struct EfficiencyParam {
  int Mask = 0;
  int Available = 0;  // written by every get
  int Enabled = 0;    // bit n: field n may be changed (-1 after a get)
  int ElementCount = 0;
  QString WiringPattern;
  ParamItem Eta1Numerator, Eta1Denominator;  // 3, 4
  ParamItem Eta2Numerator, Eta2Denominator;  // 6, 7
  ParamItem Eta3Numerator, Eta3Denominator;  // 9, 10
  ParamItem Eta4Numerator, Eta4Denominator;  // 12, 13
  std::array<ParamItem, 4> Udef1Items;       // 15 to 18
  std::array<ParamItem, 4> Udef2Items;       // 20 to 23
  ParamItem Compensation;                    // 24: kind 1
};

namespace panel::efficiency {  // EfficiencyParam
enum Field : int {
  Eta1Numerator = 3,
  Eta1Denominator,
  Eta2Numerator = 6,
  Eta2Denominator,
  Eta3Numerator = 9,
  Eta3Denominator,
  Eta4Numerator = 12,
  Eta4Denominator,
  // The terms of the user-defined efficiencies, 15 + term and 20 + term.
  Udef1Item = 15,
  Udef2Item = 20,
  Compensation = 24,
};
}  // namespace panel::efficiency

// ---- g 5: motor evaluation (one motor input pair) -------------------------------------

// The pulse and linear-scale items of one motor input (index 0 speed, 1
// torque). Item j has field number 23 + j in the mask.
struct MotorPulseItems {
  ParamItem Pole, SyncSpeedSource, LinearScaleA, LinearScaleB, LinearScaleP1X, LinearScaleP1Y, LinearScaleP2X,
      LinearScaleP2Y, PulseNumber, RatedUpper, RatedFreqUpper, RatedLower, RatedFreqLower, RangeUpper, RangeLower;
};

struct MotorParam {
  static constexpr std::uint64_t kAll = ~std::uint64_t{0};
  std::uint64_t Mask = 0;  // 64 bits: the low word first, bit n = field n
  std::uint8_t MotorEnable = 0;        // written by every get
  std::uint8_t LinearScaleEnable = 0;  // written by every get
  std::uint8_t EAngleEnable = 0;       // written by every get
  ParamItem SpeedScaling;   // 1
  QString SpeedUnit;        // 2
  ParamItem TorqueScaling;  // 3
  QString TorqueUnit;       // 4
  ParamItem PMScaling;      // 5
  QString PMUnit;           // 6
  ParamItem SenseTypeSpeed, SenseTypeTorque, AnalogAutoRangeSpeed, AnalogAutoRangeTorque, AnalogRangeSpeed,
      AnalogRangeTorque, LineFilter, SyncSource;  // 7 to 14
  std::array<MotorPulseItems, 2> PulseItems;      // 23 + j
  ParamItem EAngleState;            // 18
  ParamItem EAngleCorrectionValue;  // 19
  ParamItem EAngleAutoEnterTarget;  // 22
};

namespace panel::motor {  // MotorParam (64-bit mask)
enum Field : int {
  SpeedScaling = 1,
  SpeedUnit,
  TorqueScaling,
  TorqueUnit,
  PmScaling,
  PmUnit,
  SenseTypeSpeed,
  SenseTypeTorque,
  AutoRangeSpeed,
  AutoRangeTorque,
  RangeSpeed,
  RangeTorque,
  LineFilter,
  SyncSource,
  EAngleState = 18,
  EAngleCorrection,
  EAngleCorrectionClear,
  EAngleAutoEnterExecute,
  EAngleAutoEnterTarget,
  // The items of the speed and torque blocks (PulseItems), 23 + item.
  Pole,
  SyncSpeedSource,
  LinearA,
  LinearB,
  LinearP1X,
  LinearP1Y,
  LinearP2X,
  LinearP2Y,
  PulseNumber,
  RatedUpper,
  RatedFreqUpper,
  RatedLower,
  RatedFreqLower,
  PulseRangeUpper,
  PulseRangeLower,
};
}  // namespace panel::motor

// ---- g 6: auxiliary inputs AUX1 and AUX2 ---------------------------------------------

// A, B, P1[X], P1[Y], P2[X], P2[Y] (fields 14 to 19) and two further items.
struct AuxChannelParam {
  ParamItem A, B, P1X, P1Y, P2X, P2Y, Extra1, Extra2;
};

struct AuxParam {
  int Mask = 0;
  std::array<QString, 2> Name;        // 1, 2
  std::array<ParamItem, 2> Scaling;   // 3, 4
  std::array<QString, 2> Unit;        // 5, 6
  std::array<ParamItem, 2> AutoRange; // 7, 8
  std::array<ParamItem, 2> Range;     // 9, 10
  ParamItem LineFilter;               // 11 (both channels)
  std::array<AuxChannelParam, 2> Channel;
};

namespace panel::aux {  // AuxParam: fields of AUX1, AUX2 in turn
enum Field : int {
  Name1 = 1,
  Name2,
  Scaling1,
  Scaling2,
  Unit1,
  Unit2,
  AutoRange1,
  AutoRange2,
  Range1,
  Range2,
  LineFilter,
  // The linear scaling of the channel the Set names.
  LinearA = 14,
  LinearB,
  LinearP1X,
  LinearP1Y,
  LinearP2X,
  LinearP2Y,
};
}  // namespace panel::aux

// ---- g 7: D/A outputs ------------------------------------------------------------------
struct DAChannelParam {
  ParamItem Function;   // 1: current = index into FunctionList
  ParamItem Element;    // 2
  ParamItem Order;      // 3: choice texts in channel 1 only
  ParamItem RangeMode;  // 4: choice texts in channel 1 only
  ParamItem Max;        // 5: real
  ParamItem Min;        // 6: real
};

struct DAFunctionEntry {
  QString Name;
  bool HasElement = false;
  bool HasOrder = false;
};

struct DAOutputParam {
  int Mask = 0;
  int Available = 0;  // written by every get
  std::array<DAChannelParam, 20> Channel;
  std::vector<DAFunctionEntry> FunctionList;  // "None" first
  int ChannelCount = 0;
};

namespace panel::daoutput {  // DAOutputParam: the fields of every channel
enum Field : int {
  Function = 1,
  Element,
  Order,
  RangeMode,
  Max,
  Min,
};
}  // namespace panel::daoutput

// ---- g 8: measure ----------------------------------------------------------------------------
struct MeasureParam {
  int Mask = 0;
  ParamItem SFormula;           // 1
  ParamItem SQFormula;          // 2
  ParamItem Phase;              // 3
  ParamItem PcFormula;          // 4
  ParamItem P1;                 // 5: real
  ParamItem P2;                 // 6: real
  ParamItem SamplingFrequency;  // 7
  ParamItem MaxHold;            // 8: kind 1
  int Available = 0;            // written by every get
};

namespace panel::measure {  // MeasureParam
enum Field : int {
  SFormula = 1,
  SQFormula,
  Phase,
  PcFormula,
  PcP1,
  PcP2,
  Sampling,
  MaxHold,
};
}  // namespace panel::measure

// ---- g 9: wave -------------------------------------------------------------------------------
struct WaveParam {
  int Mask = 0;
  ParamItem TimeDiv;        // 1
  ParamItem TriggerMode;    // 2
  ParamItem TriggerSource;  // 3
  ParamItem TriggerSlope;   // 4
  ParamItem TriggerLevel;   // 5: real, percent
  int TriggerLocked = 0;    // written by every get
};

namespace panel::wave {  // WaveParam
enum Field : int {
  TimeDiv = 1,
  TriggerMode,
  TriggerSource,
  TriggerSlope,
  TriggerLevel,
};
}  // namespace panel::wave

// ---- g 10: user-defined events ---------------------------------------------------------------
struct EventEntry {
  int State = 0;
  QString Name, Tlabel, Flabel, ConditionString;
  ParamItem ConditionType;  // "Range", "Condition" (choices in event 1 only)
};

struct EventExpression {
  ParamItem ConditionItemFunction, ConditionItemElement, ConditionItemOrder, ConditionOperand1, ConditionOperand2,
      ConditionLimit1, ConditionLimit2;
};

struct EventCombination {
  ParamItem ConditionInverse;                // kind 1
  std::array<ParamItem, 8> ConditionEvent;   // condition items (the models use seven)
  std::array<ParamItem, 8> ConditionLogic;   // operators (the models use six)
};

struct EventItemRow {
  QString Label;
  std::uint8_t HasElement = 0;
  std::uint8_t HasOrder = 0;
};

struct EventParam {
  int Mask = 0;            // the events' own fields
  int ExpressionMask = 0;  // the expression and condition fields
  std::array<EventEntry, 8> Events;
  std::array<EventExpression, 8> Expressions;
  std::array<EventCombination, 8> Combinations;
  std::vector<EventItemRow> ItemRows;
};

// The fields of Mask and of ExpressionMask; the terms and joins of a
// combination alternate (term k, join k) from field 9.
namespace panel::event {  // EventParam
enum Field : int { State = 1, Name, Tlabel, Flabel, ConditionType, ConditionString };
enum Expression : int {
  ItemFunction = 1,
  ItemElement,
  ItemOrder,
  Operand1,
  Limit1,
  Operand2,
  Limit2,
  Inverse,
  FirstTerm,
  FirstJoin,
  LastTerm = FirstTerm + 12,
};
constexpr int Term(int k) { return FirstTerm + 2 * k; }  // k from 0
constexpr int Join(int k) { return FirstJoin + 2 * k; }
}  // namespace panel::event

// ---- g 11: user-defined functions -------------------------------------------------------------
struct UDefItem {
  int State = 0;       // 1: 0 off, 1 on
  QString Number;      // "1" to "20", filled by the get
  QString Name;        // 3
  QString Unit;        // 4
  QString Expression;  // 2
};

struct UDefParam {
  std::uint32_t Mask = 0;
  std::uint32_t Available = 0;  // written by every get
  std::vector<UDefItem> Items;
};

namespace panel::udef {  // UDefParam
enum Field : int {
  State = 1,
  Expression,
  Name,
  Unit,
};
// Every field: a get always offers all four.
constexpr int kEveryField = FieldBit(State) | FieldBit(Expression) | FieldBit(Name) | FieldBit(Unit);
}  // namespace panel::udef

// ---- g 12: scaling (per element) ----------------------------------------------------------------
struct ScalingParam {
  int Mask = 0;
  ParamItem ScalingOn;      // 1: kind 1
  ParamItem VTRatio;        // 2: real
  ParamItem CTRatio;        // 3: real
  ParamItem ScalingFactor;  // 4: real
  ParamItem CTPreset;       // 5: list
};

namespace panel::scaling {  // ScalingParam
enum Field : int {
  ScalingOn = 1,
  VTRatio,
  CTRatio,
  ScalingFactor,
  CTPreset,
};
}  // namespace panel::scaling

// ---- g 13: integration ---------------------------------------------------------------------------
struct IntegrationParam {
  int Mask = 0;
  int Available = 0;               // written by every get
  std::uint8_t IndependentOn = 0;  // written by every get
  ParamItem Independent;           // 1: kind 1
  ParamItem Mode;                  // 2
  ParamItem AutoCal;               // 3: kind 1
  ParamItem Timer;                 // 4: kind 10
  // Lowest hours, minutes, seconds, highest hours, minutes, seconds.
  std::array<int, 6> TimerLimits{};
  ParamItem ReserveStart;  // 5 date, 6 time: kind 8 or 9
  ParamItem ReserveEnd;    // 7 date, 8 time
  ParamItem WPType;        // 9 (per element)
  ParamItem QMode;         // 10 (per element)
  ParamItem DaTimer;       // 11: kind 10
  std::array<int, 6> DaTimerLimits{};
  fw::SYSTEMTIME Clock;  // 12: the instrument's date and time
  int State = 0;         // written by every get: the settings are locked
};

namespace panel::integration {  // IntegrationParam
enum Field : int {
  Independent = 1,
  Mode,
  AutoCal,
  Timer,
  ReserveStartDate,
  ReserveStartTime,
  ReserveEndDate,
  ReserveEndTime,
  WPType,
  QMode,
  DaTimer,
  Clock,
};
}  // namespace panel::integration

// ---- g 14 to 18: display sub-pages (copy 1 area 1, copy 2 area 2) ---------------------------------
struct DisplayVectorParam {
  int Mask = 0;
  int Available = 0;
  ParamItem Format1, Numeric1, Format2, Numeric2;  // 1, 2
  ParamItem Group1, Group2;                        // 3
};

namespace panel::displayvector {  // DisplayVectorParam
enum Field : int {
  Format = 1,
  Numeric,
  Group,
};
}  // namespace panel::displayvector

struct DisplayBarParam {
  int Mask = 0;
  ParamItem Format1, StartOrder1, EndOrder1;  // 1, 2, 3
  int Available = 0;
  ParamItem Format2, StartOrder2, EndOrder2;
  ParamItem Group1, Group2;  // 4
};

namespace panel::displaybar {  // DisplayBarParam
enum Field : int {
  Format = 1,
  StartOrder,
  EndOrder,
  Group,
};
}  // namespace panel::displaybar

struct DisplayTrendParam {
  int Mask = 0;
  ParamItem Format1, TimeDiv1, Interpolate1, Graticule1, ScaleValue1, WaveLabel1;  // 1, 2, 4, 5, 6, 7
  int Available = 0;
  ParamItem Format2, TimeDiv2, Interpolate2, Graticule2, ScaleValue2, WaveLabel2;
  ParamItem Group1, Group2;      // 8
  ParamItem Numeric1, Numeric2;  // 9
};

namespace panel::displaytrend {  // DisplayTrendParam
enum Field : int {
  Format = 1,
  TimeDiv,
  Clear,
  Interpolate,
  Graticule,
  ScaleValue,
  TraceLabel,
  Group,
  Numeric,
};
}  // namespace panel::displaytrend

struct DisplayWaveParam {
  int Mask = 0;
  ParamItem Format1, TimeDiv1;                    // 1, 2
  ParamItem TriggerMode, TriggerSource, TriggerSlope;  // 3, 4, 5 (both areas)
  ParamItem TriggerLevel;                         // 6: real, percent
  ParamItem Interpolate1, Graticule1, ScaleValue1, WaveLabel1;  // 7 to 10
  int TriggerLock = 0;  // written by every get
  int Available = 0;
  ParamItem Format2, TimeDiv2, Interpolate2, Graticule2, ScaleValue2, WaveLabel2;
  ParamItem Group1, Group2;  // 11
};

namespace panel::displaywave {  // DisplayWaveParam
enum Field : int {
  Format = 1,
  TimeDiv,
  TriggerMode,
  TriggerSource,
  TriggerSlope,
  TriggerLevel,
  Interpolate,
  Graticule,
  ScaleValue,
  TraceLabel,
  Group,
};
}  // namespace panel::displaywave

struct DisplayNumericParam {
  int Mask = 0;
  ParamItem Format1, PageNo1;  // 1, 2
  ParamItem Format2, PageNo2;
};

namespace panel::displaynumeric {  // DisplayNumericParam
enum Field : int {
  Format = 1,
  Page,
};
}  // namespace panel::displaynumeric

// ---- g 19: display modes ------------------------------------------------------------------------------
struct DisplayParam {
  int Mask = 0;
  int PageBits = 0;     // written by every get: bit 0 Numeric ... bit 3 Bar, bit 4 Vector
  int ModeIconSet = 0;  // written by every get
  ParamItem Mode1;       // 2: the mode names of area 1
  ParamItem Mode1Kinds;  // IntChoice per mode: the display-kind code
  ParamItem Mode2;       // 3: area 2; an empty list: no second area
  ParamItem Mode2Kinds;
};

namespace panel::display {  // DisplayParam
enum Field : int {
  Mode1 = 2,
  Mode2,
};
// The pages of PageBits: bit n offers page n.
enum Page : int {
  NumericPage = 0,
  WavePage,
  TrendPage,
  BarPage,
  VectorPage,
};
constexpr int PageBit(Page page) { return 1 << page; }
}  // namespace panel::display

// ---- g 20: frequency measurement ------------------------------------------------------------------------
struct FrequencyParam {
  int Mask = 0;
  int FrequencyDisabled = 0;  // written by the model; the panel does not read it
  int ItemCount = 0;          // written by every get: 3 or 2
  ParamItem Frequency1, Frequency2, Frequency3;  // 1, 2, 3
};

namespace panel::frequency {  // FrequencyParam
enum Field : int {
  Frequency1 = 1,
  Frequency2,
  Frequency3,
};
}  // namespace panel::frequency

// ---- g 21: harmonic groups ---------------------------------------------------------------------------------
struct HarmGroupSettings {
  ParamItem PllSource, MinOrder, MaxOrder, ThdFormula, FftPoints;
};

struct HarmGroupParam {
  int Mask = 0;
  std::array<ParamItem, 7> ElementGroup;   // 2 to 8: IntChoice 1 and 2
  std::array<HarmGroupSettings, 2> Group;  // 11 to 20, alternating group 1, group 2
  int GroupLock = 0;                       // written by every get
};

// The element assignment (element e + 1: field 2 + e), then each setting of
// group 1 and group 2 in turn.
namespace panel::harmgroup {  // HarmGroupParam
enum Field : int {
  ElementGroup1 = 2,
  PllSource1 = 11,
  PllSource2,
  MinOrder1,
  MinOrder2,
  MaxOrder1,
  MaxOrder2,
  ThdFormula1,
  ThdFormula2,
  FftPoints1,
  FftPoints2,
};
}  // namespace panel::harmgroup

// ---- g 22: harmonics ----------------------------------------------------------------------------------------
struct HarmonicsParam {
  int Mask = 0;
  int Available = 0;  // written by every get
  ParamItem PllSource, MinOrder, MaxOrder, ThdFormula;  // 1 to 4
};

namespace panel::harmonics {  // HarmonicsParam
enum Field : int {
  PllSource = 1,
  MinOrder,
  MaxOrder,
  ThdFormula,
};
}  // namespace panel::harmonics

// ---- g 23: averaging ----------------------------------------------------------------------------------------
struct AveragingParam {
  int Mask = 0;
  ParamItem AveragingState;  // 1: kind 1
  ParamItem AveragingType;   // 2
  ParamItem AveragingCount;  // 3
};

namespace panel::averaging {  // AveragingParam
enum Field : int {
  State = 1,
  Type,
  Count,
};
}  // namespace panel::averaging

// ---- g 24: filters (per element) ------------------------------------------------------------------------------
struct FilterParam {
  int Mask = 0;
  int TypedInputMask = 0;  // written by every get: bit n, the list of field n takes a typed value
  ParamItem LineFilter;        // 1
  ParamItem LineFilterLimits;  // typed line filter value, kHz
  ParamItem FreqFilter;        // 2
  ParamItem FreqFilterLimits;
  int FreqFilterListOnly = 0;  // the frequency filter is chosen from its list only
  ParamItem LFAdvancedSet;     // 3
  ParamItem LFType;            // 4
  ParamItem LFTypeExtra;       // not read by the panels
  ParamItem LFAAFilter;        // 5
  ParamItem LFDLFNormal;       // 6
  ParamItem LFDLFNormalLimits;
  ParamItem LFDLFHarmonics;    // 7
  ParamItem LFDLFHarmonicsLimits;
  ParamItem FFAdvancedSet;     // 8
  ParamItem FFHPFilter;        // 9
  ParamItem FFHPFilterLimits;
  ParamItem FFRectifierVol;    // 10
  ParamItem FFRectifierCur;    // 11
  ParamItem FFRectifierExtra;  // not read by the panels
  ParamItem FFLevelVol;        // 12
  ParamItem FFLevelVolLimits;
  ParamItem FFLevelCur;        // 13
  ParamItem FFLevelCurLimits;
  ParamItem FF2HPFilter;       // 15
  ParamItem FF2HPFilterLimits;
  ParamItem FF2LevelVol;       // 16
  ParamItem FF2LevelVolLimits;
  ParamItem FF2LevelCur;       // 17
  ParamItem FF2LevelCurLimits;
};

namespace panel::filter {  // FilterParam
enum Field : int {
  LineFilter = 1,
  FreqFilter,
  LFAdvancedSet,
  LFType,
  LFAAFilter,
  LFDLFNormal,
  LFDLFHarmonics,
  FFAdvancedSet,
  FFHPFilter,
  FFRectifierVol,
  FFRectifierCur,
  FFLevelVol,
  FFLevelCur,
  FF2HPFilter = 15,
  FF2LevelVol,
  FF2LevelCur,
};
}  // namespace panel::filter

// ---- g 25: update rate and trigger --------------------------------------------------------------------------------
struct UpdateRateParam {
  int Mask = 0;
  ParamItem UpdateRate;  // 1
  int SensorInput = 0;   // per element: the current comes from the external sensor input
  int Reserved = 0;      // written 0 by the gets
  ParamItem Timeout;           // 2
  ParamItem VoltageRectifier;  // 5
  ParamItem CurrentRectifier;  // 8
  ParamItem SensorRectifier;   // 11
  ParamItem VoltageLevel;      // 6: real, percent
  ParamItem CurrentLevel;      // 9
  ParamItem SensorLevel;       // 12
  ParamItem FreqFilter;        // 13
  ParamItem SyncSrc;           // 14
  ParamItem SignalSelect;      // 15
  ParamItem UpdateMode;        // 16
  ParamItem MeasureMethod;     // 17
  ParamItem Response;          // 18
  ParamItem TriggerMode;       // 20
  ParamItem TriggerSource;     // 21
  ParamItem TriggerSlope;      // 22
  ParamItem TriggerLevel;      // 23: real, percent
};

namespace panel::updaterate {  // UpdateRateParam
enum Field : int {
  UpdateRate = 1,
  Timeout,
  VoltageRectifier = 5,
  VoltageLevel,
  CurrentRectifier = 8,
  CurrentLevel,
  SensorRectifier = 11,
  SensorLevel,
  FreqFilter,
  SyncSrc,
  SignalSelect,
  UpdateMode,
  MeasureMethod,
  Response,
  TriggerMode = 20,
  TriggerSource,
  TriggerSlope,
  TriggerLevel,
};
}  // namespace panel::updaterate

// ---- g 26: synchronization source (per element) ------------------------------------------------------------------------
struct SyncSrcParam {
  int Mask = 0;
  ParamItem SyncSource;  // 1
  int DetailFlag = 0;    // written by every get
  int SensorFlag = 0;    // written by every get for the element
  ParamItem VoltageRectifier;  // 5
  ParamItem CurrentRectifier;  // 8
  ParamItem SensorRectifier;   // 11
  ParamItem VoltageLevel;      // 6
  ParamItem CurrentLevel;      // 9
  ParamItem SensorLevel;       // 12
};

namespace panel::syncsrc {  // SyncSrcParam
enum Field : int {
  SyncSource = 1,
  VoltageRectifier = 5,
  VoltageLevel,
  CurrentRectifier = 8,
  CurrentLevel,
  SensorRectifier = 11,
  SensorLevel,
};
}  // namespace panel::syncsrc

// ---- g 27: utility -----------------------------------------------------------------------------------------------------------
struct UtilityParam {
  int Mask = 0;
  int Available = 0;           // written by every get
  ParamItem CrestFactor;       // 1: IntChoice 3 and 6
  std::uint8_t CF6A = 0;       // crest factor 6A chosen
  std::uint8_t CF6AEnabled = 0;  // the model offers 6A; written by every get
  ParamItem Math;              // 3
};

namespace panel::utility {  // UtilityParam
enum Field : int {
  CrestFactor = 1,
  Initialize,
  Math,
};
}  // namespace panel::utility

// ---- g 28: ranges (per element) ---------------------------------------------------------------------------------------------------
struct RangeParam {
  int Mask = 0;
  int CurrentAuto = 0;   // 2
  int Terminal = 0;      // 3: 1 the external current sensor input
  int CurrentRange = 0;  // 4: row id of the current range
  int VoltageAuto = 0;   // 6
  int VoltageRange = 0;  // 7: row id of the voltage range
  QString CurrentRangeLabel;  // written with 4
  QString VoltageRangeLabel;  // written with 7
  int CurrentRangeUnit = 0;   // written with 4
  int VoltageRangeUnit = 0;   // written with 7
  int CurrentMode = 0;        // 11
  int VoltageMode = 0;        // 12
  int CurrentJump = 0;        // 8: peak-over-jump target row, -1 OFF
  int ExSensorJump = 0;       // 9
  int VoltageJump = 0;        // 10
  ParamItem CurrentSensorRatio;  // 13: real
  ParamItem SensorPreset;        // 14: ordinary elements
  ParamItem ProbePreset;         // 14: current-sensor elements
  std::vector<RangeEntry> VoltageRows;
  std::vector<int> VoltageIndexes;
  std::map<int, std::vector<RangeEntry>> CurrentRows;  // by element
  std::map<int, std::vector<int>> CurrentIndexes;      // by element
  QStringList CurrentEnable;   // 8: command tokens of the enabled ranges
  QStringList ExSensorEnable;  // 9
  QStringList VoltageEnable;   // 10
  std::array<int, 16> ModuleCode{};  // element e at position e, written by every get
  ParamItem CurrentModeList;
  ParamItem VoltageModeList;
  ParamItem CurrentRangeList;    // built with 4
  ParamItem CurrentRangeTokens;  // built with 4, parallel to CurrentRangeList
  std::vector<int> CurrentRangeIndexes;
  ParamItem CrestFactor;                 // 15
  std::uint8_t ExpandMode = 0;           // crest factor 6A chosen
  std::uint8_t ExpandModeAvailable = 0;  // 6A offered
  ParamItem RangeLinkage;                // 16
};

namespace panel::range {  // RangeParam
enum Field : int {
  CurrentAuto = 2,
  Terminal,
  CurrentRange,
  VoltageAuto = 6,
  VoltageRange,
  CurrentJump,
  ExSensorJump,
  VoltageJump,
  CurrentMode,
  VoltageMode,
  CurrentSensorRatio,
  Preset,
  CrestFactor,
  RangeLinkage,
};
}  // namespace panel::range
