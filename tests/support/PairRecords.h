/*
 * Drives each setting pair through one generic round trip. All() hands out a table of Pair entries
 * whose run pointers are instantiations of Run; each call makes a record, puts the Get's masks in
 * it, fills it from the equipment, walks its fields, replaces the masks and hands it to the Set.
 * The walk goes from Fields through detail::Each to the Visit overloads, which break parts and
 * arrays down until a Changer callback receives a reference to the value. Nothing is kept between
 * runs here except the table, so state that must outlive one call belongs in the Changer.
 */
#pragma once

// Every setting-panel pair of the model interface as one table, and a walk
// over every field of each record, for tests and fuzz targets that drive
// all pairs of all drivers alike: a record is filled by the pair's Get,
// its fields changed by a `Changer` (the next choice, a bound, random
// contents), and handed to the pair's Set. The pairs are the interface's
// own list (PE_SETTING_PAIRS); a record added to it without its Fields
// below does not compile.

#include <QString>

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "instrument/CEquipment.h"
#include "instrument/ParamItem.h"
#include "instrument/SettingRecords.h"

namespace pairs {

// What a run does with a record: the masks of the Get and of the Set, and
// each field in turn.
class Changer {
 public:
  virtual ~Changer() = default;
  // A mask word: every bit for a whole record.
  virtual std::uint64_t GetMask() = 0;
  // Asked only after the fields have been visited, so an implementation can choose the bits from
  // what it changed. It is called once for each mask word, which can be several times per run.
  virtual std::uint64_t SetMask() = 0;
  // The reference points into the record itself; what is written here is what the Set receives.
  virtual void Item(ParamItem& item) = 0;
  virtual void Text(QString& text) = 0;
  // Also receives the byte fields, widened to int, so a value outside 0 to 255 does not survive
  // for those.
  virtual void Number(int& value) = 0;
  // Between the Get and the Set.
  virtual void BeforeSet() {}
};

namespace detail {
// The records' parts, declared first: an array of them is visited part by part.
inline void Visit(Changer& c, MotorSensorDetail& d);
// These declarations must stay above the array template. Its inner call finds overloads declared
// before it, or ones in the namespaces of the argument types, and detail is not among those; a
// part declared only further down would not be found as an array element.
inline void Visit(Changer& c, AuxSensorDetail& d);
inline void Visit(Changer& c, MotorPulseItems& d);
inline void Visit(Changer& c, AuxChannelParam& d);
inline void Visit(Changer& c, DAChannelParam& d);
inline void Visit(Changer& c, EventEntry& e);
inline void Visit(Changer& c, EventExpression& e);
inline void Visit(Changer& c, EventCombination& e);
inline void Visit(Changer& c, HarmGroupSettings& g);
inline void Visit(Changer& c, ParamItem& x) { c.Item(x); }
inline void Visit(Changer& c, QString& x) { c.Text(x); }
// A non-const reference takes no converted value, so a field of another arithmetic or enum type
// does not compile until it gets an overload of its own.
inline void Visit(Changer& c, int& x) { c.Number(x); }
// An int reference cannot bind to a byte, so the value goes through a local and is written back.
// The cast keeps the low eight bits: 256 is stored as 0 and -1 as 255.
inline void Visit(Changer& c, std::uint8_t& x) {
  int v = x;
  c.Number(v);
  x = static_cast<std::uint8_t>(v);
}
// Elements are visited in index order. An array of arrays comes back to this template for each
// inner array, down to an element type with its own overload.
template <class T, std::size_t N>
void Visit(Changer& c, std::array<T, N>& xs) {
  for (T& x : xs) Visit(c, x);
}
// The list holds pointers so that the loop reaches the members in place; a list of values would
// change copies. All entries must be ParamItem. A member added to the struct still compiles when
// it is not listed here, but is then not visited.
inline void Visit(Changer& c, MotorSensorDetail& d) {
  for (ParamItem* p : {&d.Pole, &d.SyncSpeedSource, &d.LinearA, &d.LinearB, &d.CalcP1X, &d.CalcP1Y, &d.CalcP2X,
                       &d.CalcP2Y, &d.PulseCount, &d.RatedUpper, &d.RatedFreqUpper, &d.RatedLower, &d.RatedFreqLower,
                       &d.PulseRangeUpper, &d.PulseRangeLower})
    c.Item(*p);
}
inline void Visit(Changer& c, AuxSensorDetail& d) {
  for (ParamItem* p :
       {&d.LinearA, &d.LinearB, &d.CalcP1X, &d.CalcP1Y, &d.CalcP2X, &d.CalcP2Y, &d.PulseRangeUpper, &d.PulseRangeLower})
    c.Item(*p);
}
inline void Visit(Changer& c, MotorPulseItems& d) {
  for (ParamItem* p : {&d.Pole, &d.SyncSpeedSource, &d.LinearScaleA, &d.LinearScaleB, &d.LinearScaleP1X,
                       &d.LinearScaleP1Y, &d.LinearScaleP2X, &d.LinearScaleP2Y, &d.PulseNumber, &d.RatedUpper,
                       &d.RatedFreqUpper, &d.RatedLower, &d.RatedFreqLower, &d.RangeUpper, &d.RangeLower})
    c.Item(*p);
}
inline void Visit(Changer& c, AuxChannelParam& d) {
  for (ParamItem* p : {&d.A, &d.B, &d.P1X, &d.P1Y, &d.P2X, &d.P2Y, &d.Extra1, &d.Extra2}) c.Item(*p);
}
inline void Visit(Changer& c, DAChannelParam& d) {
  for (ParamItem* p : {&d.Function, &d.Element, &d.Order, &d.RangeMode, &d.Max, &d.Min}) c.Item(*p);
}
// The order of the calls is fixed: the state, the four texts, then the condition type. A changer
// that draws its values from a sequence gives different contents if this order changes.
inline void Visit(Changer& c, EventEntry& e) {
  c.Number(e.State);
  for (QString* t : {&e.Name, &e.Tlabel, &e.Flabel, &e.ConditionString}) c.Text(*t);
  c.Item(e.ConditionType);
}
inline void Visit(Changer& c, EventExpression& e) {
  for (ParamItem* p : {&e.ConditionItemFunction, &e.ConditionItemElement, &e.ConditionItemOrder, &e.ConditionOperand1,
                       &e.ConditionOperand2, &e.ConditionLimit1, &e.ConditionLimit2})
    c.Item(*p);
}
// The last two members go through Visit rather than Item, so their declared type picks the
// overload and an array is walked element by element.
inline void Visit(Changer& c, EventCombination& e) {
  c.Item(e.ConditionInverse);
  Visit(c, e.ConditionEvent);
  Visit(c, e.ConditionLogic);
}
inline void Visit(Changer& c, HarmGroupSettings& g) {
  for (ParamItem* p : {&g.PllSource, &g.MinOrder, &g.MaxOrder, &g.ThdFormula, &g.FftPoints}) c.Item(*p);
}
// The fold over the comma operator visits the fields strictly from left to right, so the argument
// order in each Fields below is the order the changer sees.
template <class... T>
void Each(Changer& c, T&... fields) {
  (Visit(c, fields), ...);
}
}  // namespace detail

// Each record's fields.
inline void Fields(Changer& c, MotorAuxParam& r) {
  // A field left out of this list keeps what the Get put there and goes to the Set unchanged.
  detail::Each(c, r.MtrConfig, r.EAngleState, r.SpeedScaling, r.SpeedUnit, r.TorqueScaling, r.TorqueUnit, r.PmScaling,
               r.PmUnit, r.SpeedSenseType, r.TorqueSenseType, r.SpeedAutoRange, r.TorqueAutoRange, r.SpeedRange,
               r.TorqueRange, r.SpeedLineFilter, r.TorqueLineFilter, r.SyncSource, r.SpeedNoiseFilter,
               r.TorqueNoiseFilter, r.SensorDetail, r.EAngleCorrection, r.EAngleEnterTarget, r.HarmTrigger, r.AuxName,
               r.AuxScaling, r.AuxUnit, r.AuxAutoRange, r.AuxRange, r.AuxLineFilter, r.AuxSenseType, r.AuxNoiseFilter,
               r.AuxDetail);
}
inline void Fields(Changer& c, Display400Param& r) {
  detail::Each(c, r.DisplayMode, r.FunctionA, r.ElementA, r.OrderA, r.FunctionB, r.ElementB, r.FunctionC, r.ElementC,
               r.FunctionD, r.ElementD, r.Resolution);
}
inline void Fields(Changer& c, WiringParam& r) {
  detail::Each(c, r.SigmaAPattern, r.SigmaAElement, r.SigmaBPattern, r.SigmaBElement, r.SigmaCPattern, r.SigmaCElement,
               r.ElementIndependent, r.WiringCompensation);
}
inline void Fields(Changer& c, DeltaParam& r) {
  detail::Each(c, r.WiringA, r.DeltaTypeA, r.WiringB, r.DeltaTypeB, r.WiringC, r.DeltaTypeC, r.DeltaMode);
}
inline void Fields(Changer& c, EfficiencyParam& r) {
  detail::Each(c, r.Eta1Numerator, r.Eta1Denominator, r.Eta2Numerator, r.Eta2Denominator, r.Eta3Numerator,
               r.Eta3Denominator, r.Eta4Numerator, r.Eta4Denominator, r.Udef1Items, r.Udef2Items, r.Compensation);
}
inline void Fields(Changer& c, MotorParam& r) {
  detail::Each(c, r.SpeedScaling, r.SpeedUnit, r.TorqueScaling, r.TorqueUnit, r.PMScaling, r.PMUnit, r.SenseTypeSpeed,
               r.SenseTypeTorque, r.AnalogAutoRangeSpeed, r.AnalogAutoRangeTorque, r.AnalogRangeSpeed,
               r.AnalogRangeTorque, r.LineFilter, r.SyncSource, r.PulseItems, r.EAngleState, r.EAngleCorrectionValue,
               r.EAngleAutoEnterTarget);
}
inline void Fields(Changer& c, AuxParam& r) {
  detail::Each(c, r.Name, r.Scaling, r.Unit, r.AutoRange, r.Range, r.LineFilter, r.Channel);
}
inline void Fields(Changer& c, DAOutputParam& r) { detail::Each(c, r.Channel); }
inline void Fields(Changer& c, MeasureParam& r) {
  detail::Each(c, r.SFormula, r.SQFormula, r.Phase, r.PcFormula, r.P1, r.P2, r.SamplingFrequency, r.MaxHold);
}
inline void Fields(Changer& c, WaveParam& r) {
  detail::Each(c, r.TimeDiv, r.TriggerMode, r.TriggerSource, r.TriggerSlope, r.TriggerLevel);
}
// The three members are finished one after another: the changer sees all of Events before the
// first of Expressions, and those before Combinations.
inline void Fields(Changer& c, EventParam& r) { detail::Each(c, r.Events, r.Expressions, r.Combinations); }
// The items are walked one at a time, with state, name, unit and expression of one item before the
// next item's state.
inline void Fields(Changer& c, UDefParam& r) {
  for (UDefItem& item : r.Items) detail::Each(c, item.State, item.Name, item.Unit, item.Expression);
}
inline void Fields(Changer& c, ScalingParam& r) {
  detail::Each(c, r.ScalingOn, r.VTRatio, r.CTRatio, r.ScalingFactor, r.CTPreset);
}
inline void Fields(Changer& c, IntegrationParam& r) {
  detail::Each(c, r.Independent, r.Mode, r.AutoCal, r.Timer, r.ReserveStart, r.ReserveEnd, r.WPType, r.QMode,
               r.DaTimer);
}
inline void Fields(Changer& c, DisplayVectorParam& r) {
  detail::Each(c, r.Format1, r.Numeric1, r.Format2, r.Numeric2, r.Group1, r.Group2);
}
inline void Fields(Changer& c, DisplayBarParam& r) {
  detail::Each(c, r.Format1, r.StartOrder1, r.EndOrder1, r.Format2, r.StartOrder2, r.EndOrder2, r.Group1, r.Group2);
}
inline void Fields(Changer& c, DisplayTrendParam& r) {
  detail::Each(c, r.Format1, r.TimeDiv1, r.Interpolate1, r.Graticule1, r.ScaleValue1, r.WaveLabel1, r.Format2,
               r.TimeDiv2, r.Interpolate2, r.Graticule2, r.ScaleValue2, r.WaveLabel2, r.Group1, r.Group2, r.Numeric1,
               r.Numeric2);
}
inline void Fields(Changer& c, DisplayWaveParam& r) {
  detail::Each(c, r.Format1, r.TimeDiv1, r.TriggerMode, r.TriggerSource, r.TriggerSlope, r.TriggerLevel, r.Interpolate1,
               r.Graticule1, r.ScaleValue1, r.WaveLabel1, r.Format2, r.TimeDiv2, r.Interpolate2, r.Graticule2,
               r.ScaleValue2, r.WaveLabel2, r.Group1, r.Group2);
}
inline void Fields(Changer& c, DisplayNumericParam& r) { detail::Each(c, r.Format1, r.PageNo1, r.Format2, r.PageNo2); }
inline void Fields(Changer& c, DisplayParam& r) { detail::Each(c, r.Mode1, r.Mode1Kinds, r.Mode2, r.Mode2Kinds); }
inline void Fields(Changer& c, FrequencyParam& r) { detail::Each(c, r.Frequency1, r.Frequency2, r.Frequency3); }
inline void Fields(Changer& c, HarmGroupParam& r) { detail::Each(c, r.ElementGroup, r.Group); }
inline void Fields(Changer& c, HarmonicsParam& r) {
  detail::Each(c, r.PllSource, r.MinOrder, r.MaxOrder, r.ThdFormula);
}
inline void Fields(Changer& c, AveragingParam& r) {
  detail::Each(c, r.AveragingState, r.AveragingType, r.AveragingCount);
}
inline void Fields(Changer& c, FilterParam& r) {
  detail::Each(c, r.LineFilter, r.LineFilterLimits, r.FreqFilter, r.FreqFilterLimits, r.LFAdvancedSet, r.LFType,
               r.LFAAFilter, r.LFDLFNormal, r.LFDLFNormalLimits, r.LFDLFHarmonics, r.LFDLFHarmonicsLimits,
               r.FFAdvancedSet, r.FFHPFilter, r.FFHPFilterLimits, r.FFRectifierVol, r.FFRectifierCur, r.FFLevelVol,
               r.FFLevelVolLimits, r.FFLevelCur, r.FFLevelCurLimits, r.FF2HPFilter, r.FF2HPFilterLimits, r.FF2LevelVol,
               r.FF2LevelVolLimits, r.FF2LevelCur, r.FF2LevelCurLimits);
}
inline void Fields(Changer& c, UpdateRateParam& r) {
  detail::Each(c, r.UpdateRate, r.Timeout, r.VoltageRectifier, r.CurrentRectifier, r.SensorRectifier, r.VoltageLevel,
               r.CurrentLevel, r.SensorLevel, r.FreqFilter, r.SyncSrc, r.SignalSelect, r.UpdateMode, r.MeasureMethod,
               r.Response, r.TriggerMode, r.TriggerSource, r.TriggerSlope, r.TriggerLevel);
}
inline void Fields(Changer& c, SyncSrcParam& r) {
  detail::Each(c, r.SyncSource, r.VoltageRectifier, r.CurrentRectifier, r.SensorRectifier, r.VoltageLevel,
               r.CurrentLevel, r.SensorLevel);
}
inline void Fields(Changer& c, UtilityParam& r) { detail::Each(c, r.CrestFactor, r.CF6A, r.Math); }
inline void Fields(Changer& c, RangeParam& r) {
  detail::Each(c, r.CurrentAuto, r.Terminal, r.CurrentRange, r.VoltageAuto, r.VoltageRange, r.CurrentMode,
               r.VoltageMode, r.CurrentJump, r.ExSensorJump, r.VoltageJump, r.CurrentSensorRatio, r.SensorPreset,
               r.ProbePreset, r.CrestFactor, r.ExpandMode, r.RangeLinkage);
}

// The record's mask words.
namespace detail {
// Keeps the low 32 bits: a word with all 64 bits set becomes -1, which is still every bit of the
// int, while a word with only bit 32 set becomes 0.
inline void SetMasks(int& mask, std::uint64_t bits) { mask = static_cast<int>(bits); }
inline void SetMasks(std::uint32_t& mask, std::uint64_t bits) { mask = static_cast<std::uint32_t>(bits); }
inline void SetMasks(std::uint64_t& mask, std::uint64_t bits) { mask = bits; }
}  // namespace detail
// Fills the record's mask words from the changer, for the Get or for the Set. The words are asked
// for anew each time, so the Get's masks do not carry over to the Set.
template <class R>
void SetMasks(R& r, Changer& c, bool get) {
  const auto next = [&] { return get ? c.GetMask() : c.SetMask(); };
  // The branch is chosen at compile time because neither assignment compiles for the other kind of
  // mask. The match is exact: an array of another length falls to the single-word branch, where no
  // overload takes it.
  if constexpr (std::is_same_v<decltype(r.Mask), std::array<std::uint64_t, 7>>) {
    // The changer is asked seven times, once per word from index 0, and may answer differently
    // each time.
    for (std::uint64_t& m : r.Mask) m = next();
  } else {
    detail::SetMasks(r.Mask, next());
  }
  // The event record has a second mask for its expressions, so the changer is asked once more,
  // after Mask. The word is cut to an int.
  if constexpr (std::is_same_v<R, EventParam>) r.ExpressionMask = static_cast<int>(next());
}

// One pair: Get into a fresh record, let the changer change it, Set it.
struct Pair {
  const char* name;
  // Answers the Set's result.
  int (*run)(CEquipment& eq, int element, Changer& c);
};

// The two member functions are template arguments, so each instantiation is a plain function
// without captures and fits Pair's run pointer. Both must have exactly this signature.
template <class R, int (CEquipment::*Get)(R*, int, int, int), int (CEquipment::*Set)(R*, int, int, int)>
int Run(CEquipment& eq, int element, Changer& c) {
  R r;
  // The masks travel inside the record, so they have to be in place before the Get is called.
  SetMasks(r, c, true);
  (eq.*Get)(&r, element, 0, 0);
  // The Get's answer is not looked at: the fields are visited and the Set is called even when the
  // Get reports a failure.
  Fields(c, r);
  SetMasks(r, c, false);
  // The record is complete here, masks included, and the changer is not called again before the
  // Set.
  c.BeforeSet();
  return (eq.*Set)(&r, element, 0, 0);
}

// Every pair of the model interface (PE_SETTING_PAIRS).
inline const std::vector<Pair>& All() {
// The record's type name must also be the ending of its Get and Set. For MotorParam this gives the
// name "MotorParam" with GetMotorParam and SetMotorParam. The macro adds no comma after an entry,
// so the separators come from the interface's list.
#define PE_PAIR(R) Pair{#R, &Run<R, &CEquipment::Get##R, &CEquipment::Set##R>},
  // Built on the first call and kept until the program ends, so the returned reference and
  // pointers to its entries stay valid.
  static const std::vector<Pair> all = {PE_SETTING_PAIRS(PE_PAIR)};
  return all;
}
#undef PE_PAIR

}  // namespace pairs
