// The group records of the QX7300: what the measurement engine, the
// auto-range thread, the main window and the configuration store read and
// change through CEquipment's group operations.

#include <QString>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "base/AppLog.h"
#include "base/CQxException.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/TrendItems.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/Editions.h"
#include "models/qx7300/RangeTables.h"
#include "models/qx7300/ValueFormat.h"

namespace {

using Element = qx7300::CInputElement;

// The update rates in seconds (index 9 is AUTO, which counts as the fastest),
// the AUTO time-outs, and the values of the motor and AUX range texts.
constexpr std::array<double, 9> kRateSeconds = {0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0};
constexpr double kAutoRateSeconds = 0.05;
constexpr std::array<float, 4> kAutoTimeoutSeconds = {1.0f, 5.0f, 10.0f, 20.0f};
constexpr std::array<float, 5> kMotorRangeValues = {1.0f, 2.0f, 5.0f, 10.0f, 20.0f};
constexpr std::array<float, 9> kAuxRangeValues = {0.05f, 0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f};
// The Element value with which a setup record addresses every element at once.
constexpr int kAllElements = -1;

template <std::size_t N>
float ValueAt(const std::array<float, N>& table, int index) {
  // An index outside the table gives 0, so a motor or AUX limit computed from it collapses to zero
  // and nothing is read past the array.
  return index >= 0 && index < static_cast<int>(N) ? table[static_cast<std::size_t>(index)] : 0.0f;
}

void LogStep(const char* method, const char* description) {
  WriteAppLog(QString(), QString::fromLatin1(CEqQX7300::kClassName), QString::fromLatin1(method),
              QString::fromLatin1(description), QString(), LogDebug);
}

// An element number of a record that names no element is element 1.
int DirectElement(int element) { return element >= 1 && element <= 6 ? element : 1; }

// One flagged step of a Set: its mask bit and what it stores and sends.
struct Step {
  int bit;
  // The callables capture locals of the Set by reference, so a step list has to be run before the
  // method that built it returns.
  std::function<int()> run;
};

// Runs the flagged steps in order; the first nonzero result ends the walk.
int RunSteps(int mask, const std::vector<Step>& steps) {
  // The order of the list, not of the bits, decides the order of the commands. Steps done before a
  // failure stay in effect: if averaging is set with mask 0x5 and the state step fails, the count
  // is not sent and the new state stays stored.
  for (const Step& s : steps) {
    if ((mask & s.bit) == 0) continue;
    if (const int result = s.run(); result != 0) return result;
  }
  return 0;
}

// A Set's catch: log the failure and answer 1; a nonzero group result
// without an exception is passed on.
int Guarded(const char* method, groups::Post post, const std::function<int()>& body) {
  // The body's value leaves through this variable, since the lambda handed to Guard returns
  // nothing. If the body throws, it is still 0 and the caller gets the guard's own answer.
  int result = 0;
  const int caught = groups::Guard(CEqQX7300::kClassName, method, post, [&] { result = body(); });
  return caught != 0 ? caught : result;
}

}  // namespace

// AUTO (the QX7300E/R's last row) has no fixed period.
double CEqQX7300::GetUpdateRatePeriod(int row) const {
  // Rows outside the table, AUTO included, give 0, so a caller that divides by the period must
  // test for it first.
  return row >= 0 && row < static_cast<int>(kRateSeconds.size()) ? kRateSeconds[static_cast<std::size_t>(row)] : 0.0;
}

double CEqQX7300::UpdateRateSeconds(int index) const {
  // Row 3 gives 0.5 s. Row 9 gives 0.05 s on the editions IsQX7300ER accepts and 0 on the others,
  // like an unknown row.
  if (index >= 0 && index < static_cast<int>(kRateSeconds.size())) return kRateSeconds[static_cast<std::size_t>(index)];
  return index == 9 && qx7300::IsQX7300ER(GetEquipmentKind()) ? kAutoRateSeconds : 0.0;
}

// ---- Setup ------------------------------------------------------------------

namespace {

// The element of a record that may name a display object: an element
// number, or an object that resolves to the first element of its unit.
int ResolvedElement(CEqQX7300& eq, int element) {
  if (element >= 1 && element <= 6) return element;
  int wiring = 0;
  // Indexes are 0-based on both sides of this call, hence the - 1 and + 1. Number 7 asks for index
  // 6; if the answer is 3, the result is element 4. An answer of -1 becomes 0, which falls back to
  // element 1.
  const int resolved = eq.GetElementRange(element - 1, &wiring) + 1;
  return resolved >= 1 && resolved <= 6 ? resolved : 1;
}

// The NULL conditions the record asks for: the motor and AUX inputs, then
// voltage and current of the element (or of every element).
void QueryNullConditions(CEqQX7300& eq, int id, int element) {
  // GetSetup calls this before it copies the conditions out of Input, so the record gets fresh
  // words. No result is looked at here; an exception is what ends the sequence early.
  qx7300::CInput& in = eq.Input;
  in.QueryNullConditionSpeed(eq, id);
  in.QueryNullConditionTorque(eq, id);
  in.QueryNullConditionAux(eq, id, 1);
  in.QueryNullConditionAux(eq, id, 2);
  // Clamped to six, the number of element slots in Input, so an unexpected element count cannot
  // lead to a query outside them.
  const int n = std::clamp(eq.GetElementNum(false), 0, 6);
  for (int e = 1; e <= n; ++e) {
    if (element != kAllElements && e != element) continue;
    in.QueryNullConditionVoltage(eq, id, e);
    in.QueryNullConditionCurrent(eq, id, e);
  }
}

// Copies the per-element words of the record: every element's with -1,
// else the element's own.
void CopyElementWords(std::array<int, 7>& out, const std::array<int, 6>& in, int element) {
  // Element e sits at index e - 1 in both arrays, so element 3 copies index 2 alone. The record's
  // array has a seventh slot that is not written, and unselected elements keep the caller's words.
  for (int e = 1; e <= 6; ++e)
    if (element == kAllElements || e == element)
      out[static_cast<std::size_t>(e - 1)] = in[static_cast<std::size_t>(e - 1)];
}

}  // namespace

// Fills the fields whose mask bits are set and leaves the others as the caller had them. Apart
// from the NULL conditions, the values come from the settings already held, without a query.
int CEqQX7300::GetSetup(SetupGroup* r) {
  // The -1 has to be caught before resolving, because ResolvedElement would turn it into a single
  // element.
  const int element = r->Element == kAllElements ? kAllElements : ResolvedElement(*this, r->Element);
  return Guarded("GetSetup", groups::Post::No, [&] {
    // 0xFC0000 joins the six condition bits 0x40000 to 0x800000. One of them is enough to query
    // the motor and AUX conditions as well as those of the chosen elements.
    if ((r->Mask & 0xFC0000) != 0) QueryNullConditions(*this, DeviceId, element);
    const int m = r->Mask;
    // The measure mode is a constant, as is CurrentMode further down; no setting is read for
    // either.
    if (m & 0x1) r->MeasureMode = 4;
    if (m & 0x2) r->Wiring = Input.Wiring;
    if (m & 0x4) {
      r->UpdateRate = Rate.UpdateRate;
      // The seconds are derived from the row in the same step, so both fields of the record agree.
      // The time-out next to them is 0 on editions without the AUTO rate.
      r->UpdateRateSec = static_cast<float>(UpdateRateSeconds(Rate.UpdateRate));
      r->AutoTimeoutSec =
          qx7300::IsQX7300ER(GetEquipmentKind()) ? ValueAt(kAutoTimeoutSeconds, Rate.UpdateRateTimeout) : 0.0f;
    }
    // The record has room for one sync source, so a request for all elements is answered with that
    // of element 1: DirectElement maps -1 to 1.
    if (m & 0x8) r->SyncSrc = Input.Elements[static_cast<std::size_t>(DirectElement(element) - 1)].Synchronize;
    if (m & 0x100) r->MaxHold = MeasureCalc.MaxHold;
    if (m & 0x200) r->CurrentMode = 4;
    if (m & 0x400) r->NullState = Input.Null;
    if (m & 0x800) r->NullTargetMode = Input.NullTargetMode;
    if (m & 0x1000) r->NullTargetSpeed = Input.NullTargetSpeed;
    if (m & 0x2000) r->NullTargetTorque = Input.NullTargetTorque;
    if (m & 0x4000) r->NullTargetAux1 = Input.NullTargetAux[0];
    if (m & 0x8000) r->NullTargetAux2 = Input.NullTargetAux[1];
    if (m & 0x10000) CopyElementWords(r->NullTargetVoltage, Input.NullTargetVoltage, element);
    if (m & 0x20000) CopyElementWords(r->NullTargetCurrent, Input.NullTargetCurrent, element);
    if (m & 0x40000) r->NullConditionSpeed = Input.NullConditionSpeed;
    if (m & 0x80000) r->NullConditionTorque = Input.NullConditionTorque;
    if (m & 0x100000) r->NullConditionAux1 = Input.NullConditionAux[0];
    if (m & 0x200000) r->NullConditionAux2 = Input.NullConditionAux[1];
    if (m & 0x400000) CopyElementWords(r->NullConditionVoltage, Input.NullConditionVoltage, element);
    if (m & 0x800000) CopyElementWords(r->NullConditionCurrent, Input.NullConditionCurrent, element);
    return 0;
  });
}

namespace {

// The motor's NULL targets have no set operation of their own in the input
// group: the target's word goes into the command and is read back.
int SendMotorNullTarget(CEqQX7300& eq, int id, int value, const char* command, const char* name) {
  static const char* const kTargets[] = {"ON", "HOLD", "OFF"};
  // The value is an index into the three words, so 1 sends HOLD. Others are refused before a
  // command is formed, which also protects the array access below.
  if (value < 0 || value > 2) groups::ThrowValue(name, QStringLiteral("target"), QString::number(value));
  groups::Send(eq, id, groups::FormatCommand(command, {QString::fromLatin1(kTargets[value])}),
               QString::fromLatin1(name) + QStringLiteral("::SendData Error"));
  return 0;
}

// A NULL target of voltage or current: with -1 element 1's word goes to
// every element, which are then read back one by one.
int SendElementTargets(CEqQX7300& eq, int id, std::array<int, 6>& kept, const std::array<int, 7>& words, int element,
                       int (qx7300::CInput::*set)(CEquipment&, int, int),
                       int (qx7300::CInput::*query)(CEquipment&, int, int)) {
  qx7300::CInput& in = eq.Input;
  if (element != kAllElements) {
    const auto e = static_cast<std::size_t>(element - 1);
    // The set operation receives the element number but no value, so the word must be in Input
    // before the call.
    kept[e] = words[e];
    return (in.*set)(eq, id, element);
  }
  kept[0] = words[0];
  // Element number 0 makes the command address all elements. Only the first word is stored here;
  // the queries that follow bring the other elements up to date, and they run even when the set
  // returned nonzero. The answer is the set's result.
  const int result = (in.*set)(eq, id, 0);
  const int n = std::clamp(eq.GetElementNum(false), 0, 6);
  for (int e = 1; e <= n; ++e) (in.*query)(eq, id, e);
  return result;
}

}  // namespace

int CEqQX7300::SetSetup(SetupGroup* r) {
  const int id = DeviceId;
  // Elements are taken as plain numbers here, without resolving display objects. The value -1
  // keeps its meaning for the voltage and current NULL targets; for the sync source it falls to
  // element 1.
  const int target = r->Element == kAllElements ? kAllElements : DirectElement(r->Element);
  Element& el = Input.Elements[static_cast<std::size_t>(DirectElement(r->Element) - 1)];
  qx7300::CInput& in = Input;
  // The steps store the new value in the settings first, because the set operations get no value
  // argument and have to find it there. None of the steps puts the old value back when its command
  // fails.
  const std::vector<Step> steps = {
      {0x2,
       [&] {
         in.Wiring = r->Wiring;
         return in.SetWiring(*this, id);
       }},
      {0x4,
       [&] {
         Rate.UpdateRate = r->UpdateRate;
         // Written back to the record before the command goes out, so the caller sees the seconds
         // of the requested row even if the set fails.
         r->UpdateRateSec = static_cast<float>(UpdateRateSeconds(r->UpdateRate));
         return Rate.SetUpdateRate(*this, id);
       }},
      {0x8,
       [&] {
         el.Synchronize = r->SyncSrc;
         return el.SetSynchronize(*this, id);
       }},
      {0x100,
       [&] {
         MeasureCalc.MaxHold = r->MaxHold;
         return records::measurecalc::SetMaxHold(*this, id, MeasureCalc);
       }},
      {0x400,
       [&] {
         in.Null = r->NullState;
         return in.SetNull(*this, id);
       }},
      {0x800,
       [&] {
         in.NullTargetMode = r->NullTargetMode;
         return in.SetNullTargetMode(*this, id);
       }},
      {0x1000,
       [&] {
         in.NullTargetSpeed = r->NullTargetSpeed;
         // Without motor inputs the target is kept in Input but no command goes out, and the step
         // counts as done so that the walk continues. The torque step follows the same rule.
         if (!IsMotorEnable()) return 0;
         // This helper returns 0 or throws, so its result needs no test; the answer of the step is
         // that of the query.
         SendMotorNullTarget(*this, id, in.NullTargetSpeed, ":INP:NULL:TARG:SPE %s", "SetNullTargetSpeed");
         return in.QueryNullTargetSpeed(*this, id);
       }},
      {0x2000,
       [&] {
         in.NullTargetTorque = r->NullTargetTorque;
         if (!IsMotorEnable()) return 0;
         SendMotorNullTarget(*this, id, in.NullTargetTorque, ":INP:NULL:TARG:TORQ %s", "SetNullTargetTorque");
         return in.QueryNullTargetTorque(*this, id);
       }},
      {0x4000,
       [&] {
         // AUX inputs count from 0 in the array but from 1 in the set call, so index 0 goes with
         // input 1.
         in.NullTargetAux[0] = r->NullTargetAux1;
         return in.SetNullTargetAux(*this, id, 1);
       }},
      {0x8000,
       [&] {
         in.NullTargetAux[1] = r->NullTargetAux2;
         return in.SetNullTargetAux(*this, id, 2);
       }},
      {0x10000,
       [&] {
         return SendElementTargets(*this, id, in.NullTargetVoltage, r->NullTargetVoltage, target,
                                   &qx7300::CInput::SetNullTargetVoltage, &qx7300::CInput::QueryNullTargetVoltage);
       }},
      {0x20000,
       [&] {
         return SendElementTargets(*this, id, in.NullTargetCurrent, r->NullTargetCurrent, target,
                                   &qx7300::CInput::SetNullTargetCurrent, &qx7300::CInput::QueryNullTargetCurrent);
       }},
  };
  // Mask bits without a step are passed over without an error, for example 0x1 for the measure
  // mode and the condition bits from 0x40000 up.
  return Guarded("SetSetup", groups::Post::No, [&] { return RunSteps(r->Mask, steps); });
}

// ---- Averaging, filters, scaling ----------------------------------------------

int CEqQX7300::GetAveraging(AveragingGroup* r) {
  // Answers from MeasureCalc without asking the instrument; fields whose bit is clear keep the
  // caller's values.
  if (r->Mask & 0x1) r->AverageState = MeasureCalc.AveState;
  if (r->Mask & 0x2) r->AverageType = MeasureCalc.AveType;
  if (r->Mask & 0x4) r->AverageCount = MeasureCalc.AveCount;
  return 0;
}

int CEqQX7300::SetAveraging(AveragingGroup* r) {
  const int id = DeviceId;
  // All three set operations take their value from this object, which is why each step stores into
  // it before the call.
  qx7300::CMeasureCalc& mc = MeasureCalc;
  const std::vector<Step> steps = {
      {0x1,
       [&] {
         mc.AveState = r->AverageState;
         return records::measurecalc::SetAverageState(*this, id, mc);
       }},
      {0x2,
       [&] {
         mc.AveType = r->AverageType;
         return mc.SetAverageType(*this, id);
       }},
      {0x4,
       [&] {
         mc.AveCount = r->AverageCount;
         return records::measurecalc::SetAverageCount(*this, id, mc);
       }},
  };
  return Guarded("SetAveraging", groups::Post::No, [&] { return RunSteps(r->Mask, steps); });
}

int CEqQX7300::GetFilter(FilterGroup* r) {
  const Element& el = Input.Elements[static_cast<std::size_t>(DirectElement(r->Element) - 1)];
  if (r->Mask & 0x1) r->LineFilter = el.LineFilter;
  // At the automatic update rate the instrument filters with its own setting.
  if (r->Mask & 0x2) r->FreqFilter = UpdateRateAuto != 0 ? el.SyncSourceFilter : el.FreqFilter;
  return 0;
}

int CEqQX7300::SetFilter(FilterGroup* r) {
  const int id = DeviceId;
  Element& el = Input.Elements[static_cast<std::size_t>(DirectElement(r->Element) - 1)];
  const std::vector<Step> steps = {
      {0x1,
       [&] {
         el.LineFilter = r->LineFilter;
         return el.SetLineFilter(*this, id);
       }},
      {0x2,
       [&] {
         // While UpdateRateAuto is nonzero, GetFilter answers with SyncSourceFilter, so the value
         // stored here does not show up there.
         el.FreqFilter = r->FreqFilter;
         return el.SetFreqFilter(*this, id);
       }},
  };
  return Guarded("SetFilter", groups::Post::No, [&] { return RunSteps(r->Mask, steps); });
}

namespace {

// The scaling ratios by their mask bits, in the order a Set applies them.
struct RatioField {
  int bit;
  double Element::*field;
  int (Element::*set)(CEquipment&, int, int);
};
// A row ties a mask bit to the ratio and to the operation that sends it. GetScaling and SetScaling
// both walk this table, so a new row extends the two together.
const RatioField kRatios[] = {
    {0x80, &Element::PtRatio, &Element::SetPtRatio},
    {0x800, &Element::CtRatio, &Element::SetCtRatio},
    {0x8000, &Element::ScalingFactor, &Element::SetScalingFactor},
    {0x80000, &Element::CurrentSensorRatio, &Element::SetCurrentSensorRatio},
};

}  // namespace

int CEqQX7300::GetScaling(ScalingGroup* r) {
  const Element& el = Input.Elements[static_cast<std::size_t>(DirectElement(r->Element) - 1)];
  if (r->Mask & 0x1) r->Scaling = el.Scaling;
  // The record has a single RatioValue, so two ratios need two calls. With 0x80 and 0x800 both
  // set, the later row wins and the CT ratio is returned.
  for (const RatioField& f : kRatios)
    if (r->Mask & f.bit) r->RatioValue = el.*f.field;
  return 0;
}

int CEqQX7300::SetScaling(ScalingGroup* r) {
  const int id = DeviceId;
  Element& el = Input.Elements[static_cast<std::size_t>(DirectElement(r->Element) - 1)];
  std::vector<Step> steps = {{0x1, [&] {
                                el.Scaling = r->Scaling;
                                return el.SetScaling(*this, id);
                              }}};
  // These steps follow the scaling switch, so mask 0x81 sends the switch first and then the PT
  // ratio. If several ratio bits are set, the same RatioValue goes to each of those ratios.
  for (const RatioField& f : kRatios)
    steps.push_back({f.bit, [&, f] {
                       // The table row f is copied into the step, because the steps run after this
                       // loop has ended.
                       el.*f.field = r->RatioValue;
                       return (el.*f.set)(*this, id, 0);
                     }});
  return Guarded("SetScaling", groups::Post::No, [&] { return RunSteps(r->Mask, steps); });
}

// ---- Ranges -------------------------------------------------------------------

namespace {

void FillVoltage(const Element& el, RangeGroup& r) {
  // Text, value and unit are taken from one table row, so they cannot disagree with each other.
  const RangeEntry& row = qx7300::VoltageRow(el.VoltageRange);
  r.VoltageAuto = el.VoltageRangeAuto;
  r.VoltageRange = el.VoltageRange;
  r.VoltageRangeText = row.label;
  r.VoltageRangeValue = row.value;
  r.VoltageUnitCode = row.unitCode;
}

void FillCurrent(const CEqQX7300& eq, const Element& el, RangeGroup& r) {
  const RangeEntry& row = qx7300::CurrentRow(el.CurrentRange);
  r.CurrentAuto = el.CurrentRangeAuto;
  r.CurrentSensor = el.Terminal;
  r.CurrentRange = el.CurrentRange;
  // This stays the plain table value even when the text and unit are replaced by the scaled ones
  // below, so the two may show different figures.
  r.CurrentRangeValue = row.value;
  r.CurrentRangeText = row.label;
  r.CurrentUnitCode = row.unitCode;
  // A sensor range shown as the measured current: the label scales with the
  // sensor and CT ratios.
  if (el.Terminal == 1 && el.ExSensorDisplay == 1)
    eq.GetSensorRangeText(el.CurrentRange, el.Element, 1, &r.CurrentRangeText, &r.CurrentUnitCode);
}

// One step up or down from `index`; -1 when the new index is negative or
// outside [low, high] (nothing is sent then).
int SteppedIndex(int index, int mask, int up, int down, int low, int high) {
  // With limits 3 to 8, a step up from 5 gives 6, and a step up from 8 gives 9, which is outside
  // and becomes -1. If both bits are set they cancel out, and the unchanged index is returned and
  // sent again.
  const int next = index + ((mask & up) ? 1 : 0) - ((mask & down) ? 1 : 0);
  return next < 0 || next < low || next > high ? -1 : next;
}

}  // namespace

// Fills the whole record whatever its FieldMask says, using the settings already held. A display
// object is answered with the ranges of its unit's first element.
int CEqQX7300::GetRange(RangeGroup* r) {
  const Element& el = Input.Elements[static_cast<std::size_t>(ResolvedElement(*this, r->ElementNumber) - 1)];
  FillVoltage(el, *r);
  FillCurrent(*this, el, *r);
  return 0;
}

int CEqQX7300::SetRange(RangeGroup* r) {
  const int id = DeviceId;
  const int element = ResolvedElement(*this, r->ElementNumber);
  const int index = element - 1;
  Element& el = Input.Elements[static_cast<std::size_t>(index)];
  el.GetCurrentType(*this);  // refuses a terminal with no current ranges
  // A mask of -1 means a refresh of the settings. It has to be handled first, because it would
  // match every bit test further down. The record itself is not filled; GetRange delivers the new
  // values.
  if (r->FieldMask == -1) {
    el.QueryVoltageRange(*this, id);
    el.QueryVoltageRangeAuto(*this, id);
    el.QueryCurrentRange(*this, id);
    el.QueryCurrentRangeAuto(*this, id);
    return 0;
  }
  const int m = r->FieldMask;
  // Both helpers store the row before sending, so later parts of the same call, such as a step up,
  // start from the row just chosen.
  auto setVoltage = [&](int row) {
    el.VoltageRange = row;
    return el.SetVoltageRange(*this, id);
  };
  auto setCurrent = [&](int row) {
    el.CurrentRange = row;
    return el.SetCurrentRange(*this, id);
  };
  return Guarded("SetRange", groups::Post::No, [&] {
    // The actions run in a fixed order: auto flags, sensor switch, explicit rows, limits, steps,
    // queries. Unlike RunSteps, a nonzero result does not end the walk; the result of the last
    // action that ran is returned.
    int result = 0;
    if (m & 0x2) {
      el.VoltageRangeAuto = r->VoltageAuto;
      result = el.SetVoltageRangeAuto(*this, id);
    }
    if (m & 0x10) {
      el.CurrentRangeAuto = r->CurrentAuto;
      result = el.SetCurrentRangeAuto(*this, id);
    }
    if (m & 0x8) {
      // A row of the former input need not exist for the new one, so the switch also selects the
      // maximum range of the new input. Terminal must be stored first because that lookup depends
      // on it. The range is then read back.
      el.Terminal = r->CurrentSensor;
      result = setCurrent(GetCurrentRangeMax(el.Terminal == 1, index));
      el.QueryCurrentRange(*this, id);
    }
    if (m & 0x1) result = setVoltage(r->VoltageRange);
    // Comes after the sensor switch, so a record with 0x8 and 0x4 ends on the row it asks for
    // instead of the maximum.
    if (m & 0x4) result = setCurrent(r->CurrentRange);
    // If both limit bits are set, the maximum wins; the current range below follows the same rule.
    if (m & 0x100)
      result = setVoltage(GetVoltageRangeMax(index));
    else if (m & 0x800)
      result = setVoltage(GetVoltageRangeMin(index));
    // 0x600 joins the step up, 0x200, and the step down, 0x400.
    if (m & 0x600) {
      const int next =
          SteppedIndex(el.VoltageRange, m, 0x200, 0x400, GetVoltageRangeMin(index), GetVoltageRangeMax(index));
      // A step past either end sends nothing and leaves the method, so the current range actions
      // and the queries of the same mask are skipped as well.
      if (next < 0) return result;
      result = setVoltage(next);
    }
    // Read only now, because the sensor switch above may have changed Terminal, and the limits and
    // steps below must use the rows of the new input.
    const bool sensor = el.Terminal == 1;
    if (m & 0x1000)
      result = setCurrent(GetCurrentRangeMax(sensor, index));
    else if (m & 0x8000)
      result = setCurrent(GetCurrentRangeMin(sensor, index));
    if (m & 0x6000) {
      const int next = SteppedIndex(el.CurrentRange, m, 0x2000, 0x4000, GetCurrentRangeMin(sensor, index),
                                    GetCurrentRangeMax(sensor, index));
      if (next < 0) return result;
      result = setCurrent(next);
    }
    if (m & 0x10000) {
      // The result of this first query replaces those of the earlier actions. The record is filled
      // after both queries so that it carries what they stored. Because of the return, 0x20000 has
      // no effect when 0x10000 is set too.
      const int first = el.QueryVoltageRangeAuto(*this, id);
      el.QueryVoltageRange(*this, id);
      FillVoltage(el, *r);
      return first;
    }
    if (m & 0x20000) {
      const int first = el.QueryCurrentRangeAuto(*this, id);
      el.QueryCurrentRange(*this, id);
      FillCurrent(*this, el, *r);
      return first;
    }
    return result;
  });
}

// ---- Numeric items --------------------------------------------------------------

namespace {

void FillItem(NumericGroup& r, const models::ItemCode& item) {
  r.Function = item.function;
  r.Element = item.element;
  r.Order = item.order;
}

// The item at `index` of a list whose first `count` entries are in use;
// none (-1, -1, -1) beyond them.
template <std::size_t N>
models::ItemCode ItemAt(const std::array<models::ItemCode, N>& items, int count, int index) {
  // Tested against the array size as well as the count, since a count larger than the array would
  // otherwise let the index run past its end.
  if (index < 0 || index >= count || index >= static_cast<int>(N)) return {};
  return items[static_cast<std::size_t>(index)];
}

// The slot of a set, refused before anything is sent when it has no place.
template <std::size_t N>
models::ItemCode& ItemSlot(std::array<models::ItemCode, N>& items, int index, const char* name) {
  // The count in use plays no part here, unlike in ItemAt, so a slot beyond it can be set. Callers
  // assign through the returned reference.
  if (index < 0 || index >= static_cast<int>(N))
    groups::ThrowValue(name, QStringLiteral("index"), QString::number(index));
  return items[static_cast<std::size_t>(index)];
}

}  // namespace

int CEqQX7300::GetNumeric(NumericGroup* r) {
  // Normal and list items share the record's fields, so a caller asks for one kind at a time. With
  // 0x1 and 0x4 both set, the list count is what remains, and 0x2 with 0x8 likewise leaves the
  // list item.
  if (r->Mask & 0x1) r->ItemCount = Numeric.NormalNumber;
  if (r->Mask & 0x4) r->ItemCount = Numeric.ListNumber;
  if (r->Mask & 0x2) FillItem(*r, ItemAt(Numeric.NormalItems, Numeric.NormalNumber, r->ItemIndex));
  if (r->Mask & 0x8) FillItem(*r, ItemAt(Numeric.ListItems, Numeric.ListNumber, r->ItemIndex));
  return 0;
}

int CEqQX7300::SetNumeric(NumericGroup* r) {
  const int id = DeviceId;
  qx7300::CNumeric& num = Numeric;
  const models::ItemCode item{r->Function, r->Element, r->Order};
  const std::vector<Step> steps = {
      // The instrument outputs every item the program may ask for.
      {0x1,
       [&] {
         // The limit is used whatever ItemCount the record carries.
         num.NormalNumber = GetNumNormItemLimit();
         return records::numeric::SetNumericNumber(*this, id, num);
       }},
      {0x2,
       [&] {
         // The slot is checked and filled before the command, so a bad index throws with nothing
         // sent. Indexes count from 0 and the commands from 1: index 0 is item 1. The item is read
         // back only when the set returned 0.
         ItemSlot(num.NormalItems, r->ItemIndex, "SetNumericItem") = item;
         const int result = num.SetNumericItem(*this, id, r->ItemIndex + 1);
         return result != 0 ? result : num.QueryNumericItem(*this, id, r->ItemIndex + 1, false);
       }},
      {0x4, [&] { return records::numeric::SetListNumber(*this, id, num); }},
      {0x8,
       [&] {
         // List items follow the same index rule, but they are not read back after the set.
         ItemSlot(num.ListItems, r->ItemIndex, "SetListItem") = item;
         return num.SetListItem(*this, id, r->ItemIndex + 1);
       }},
  };
  return Guarded("SetNumeric", groups::Post::Yes, [&] { return RunSteps(r->Mask, steps); });
}

// ---- Utility --------------------------------------------------------------------

int CEqQX7300::GetUtility(UtilityGroup* r) {
  if (r->Mask & 0x1) {
    r->CrestFactor = Input.CrestFactor;
    // The second crest factor field travels as ExpandMode in the settings; SetUtility stores it
    // there again.
    r->CrestFactorA = Input.ExpandMode;
    r->CrestFactorAAvailable = Input.KindQX7300ER;
  }
  return 0;
}

namespace {

// Resets the instrument and gives it back the numeric items it had: the
// reset clears them, and the views keep asking for them.
int InitializeKeepingItems(CEqQX7300& eq) {
  const int limit = static_cast<int>(eq.Numeric.NormalItems.size());
  // A count of 10 keeps the first ten items, a count of 0 or less keeps every slot, and a count
  // above the array size is cut to it.
  const int count = eq.Numeric.NormalNumber <= 0 ? limit : std::min(eq.Numeric.NormalNumber, limit);
  // The vector is a copy, so the items survive when the reset clears those in Numeric.
  return models::InitializeKeepingItems(
      eq, std::vector<models::ItemCode>(eq.Numeric.NormalItems.begin(), eq.Numeric.NormalItems.begin() + count),
      models::InitializeAnswer::ResetOnly);
}

}  // namespace

int CEqQX7300::SetUtility(UtilityGroup* r) {
  const int id = DeviceId;
  return Guarded("SetUtility", groups::Post::No, [&] {
    int result = 0;
    if (r->Mask & 0x1) {
      // Both fields are stored before the call because SetCrestFactor gets no value argument. A
      // caller changing one of them must therefore fill in the other with its present value.
      Input.CrestFactor = r->CrestFactor;
      Input.ExpandMode = r->CrestFactorA;
      result = Input.SetCrestFactor(*this, id);
      // The range lookups depend on the crest factor, so the input settings are loaded again once
      // it has changed. After a failed set they are left as they are.
      if (result == 0) Input.Load(*this, id);
    }
    // The reset runs after the crest factor change, and its result replaces that of the change
    // when both bits are set.
    if (r->Mask & 0x2) result = InitializeKeepingItems(*this);
    return result;
  });
}

// ---- Waveform time per division -------------------------------------------------

int CEqQX7300::GetWave(WaveGroup* r) {
  if ((r->Mask & 0x1) == 0) return 0;
  return Guarded("GetWave", groups::Post::No, [&] {
    LogStep("GetWave", "Start");
    // The time per division is queried on each read, so the index put into the record is not an
    // old one. The milliseconds come from GetUpdateRateValue: 0.5 gives 500.
    Display.QueryWaveTdiv(*this, DeviceId);
    r->TimeDivIndex = Display.WaveTdiv;
    r->TimeDivMs = GetUpdateRateValue() * 1000.0;
    LogStep("GetWave", "End");
    return 0;
  });
}

int CEqQX7300::SetWave(WaveGroup* r) {
  if ((r->Mask & 0x1) == 0) return 0;
  return Guarded("SetWave", groups::Post::No, [&] {
    LogStep("SetWave", "Start");
    // The command takes seconds while the record holds milliseconds, so 50 is sent as 0.05.
    // Afterwards the record is overwritten from the query and GetUpdateRateValue, and the caller's
    // own figure is lost.
    groups::Send(*this, DeviceId, groups::FormatCommand(":DISP:WAVE:TDIV %e", {r->TimeDivMs / 1000.0}),
                 QStringLiteral("SetWave::SendData Error"));
    Display.QueryWaveTdiv(*this, DeviceId);
    r->TimeDivIndex = Display.WaveTdiv;
    r->TimeDivMs = GetUpdateRateValue() * 1000.0;
    LogStep("SetWave", "End");
    return 0;
  });
}

// ---- Motor and AUX ranges ---------------------------------------------------------

namespace {

// A motor input's limits: an analogue input spans plus and minus its scaled
// range; a pulse input its two pulse limits.
std::pair<float, float> MotorLimits(const qx7300::CMotor& motor, int input) {
  // Input 0 is speed; other values mean torque.
  const int type = input == 0 ? motor.SpeedType : motor.TorqueType;
  const float upper = qx7300::GetMotorRangeValue(input, true, motor);
  const float lower = qx7300::GetMotorRangeValue(input, false, motor);
  if (type != 0) return {upper, lower};
  const float range = ValueAt(kMotorRangeValues, input == 0 ? motor.SpeedRange : motor.TorqueRange);
  // With both scaled values at 100 and range row 1, which stands for 2.0, the limits are 200 and
  // -200. A pulse input with the same values has returned 100 and 100 above. An unknown range row
  // gives 0 for both.
  return {upper * range, -(lower * range)};
}

float AuxUpper(const records::AuxRecord::Entry& aux) {
  // With Scaling 2, Avalue 1 and range row 6, which stands for 5.0, the upper limit is 10, and
  // GetAuxRange reports -10 as the lower one.
  const auto scale = static_cast<float>(aux.Scaling * aux.Avalue);
  return scale * ValueAt(kAuxRangeValues, aux.Range);
}

}  // namespace

int CEqQX7300::GetMotorRange(MotorRangeGroup* r) {
  // The limits are filled in whatever the mask says; the mask bits govern the range rows alone.
  // GetAuxRange works the same way.
  std::tie(r->SpeedUpper, r->SpeedLower) = MotorLimits(Motor, 0);
  std::tie(r->TorqueUpper, r->TorqueLower) = MotorLimits(Motor, 1);
  if (r->Mask & 0x1) r->SpeedRange = Motor.SpeedRange;
  if (r->Mask & 0x2) r->TorqueRange = Motor.TorqueRange;
  return 0;
}

int CEqQX7300::GetAuxRange(AuxRangeGroup* r) {
  r->Upper1 = AuxUpper(Aux.Entries[0]);
  r->Lower1 = -r->Upper1;
  r->Upper2 = AuxUpper(Aux.Entries[1]);
  r->Lower2 = -r->Upper2;
  if (r->Mask & 0x1) r->Range1 = Aux.Entries[0].Range;
  if (r->Mask & 0x2) r->Range2 = Aux.Entries[1].Range;
  return 0;
}

int CEqQX7300::SetMotorRange(MotorRangeGroup* r) {
  // Sends no new range: it queries the row from the instrument and hands it back in the record.
  // One input is handled per call, so with both bits set the speed range is read and the torque
  // range is not.
  return Guarded("SetMotorRange", groups::Post::No, [&] {
    if (r->Mask & 0x1) {
      const int result = Motor.QuerySpeedRange(*this, DeviceId);
      r->SpeedRange = Motor.SpeedRange;
      return result;
    }
    if (r->Mask & 0x2) {
      const int result = Motor.QueryTorqueRange(*this, DeviceId);
      r->TorqueRange = Motor.TorqueRange;
      return result;
    }
    return 0;
  });
}

int CEqQX7300::SetAuxRange(AuxRangeGroup* r) {
  return Guarded("SetAuxRange", groups::Post::No, [&] {
    for (int input = 1; input <= 2; ++input) {
      // The input number doubles as its mask bit, which works for inputs 1 and 2 but would not for
      // a third, since 3 covers both bits.
      if ((r->Mask & input) == 0) continue;
      const int result = records::aux::QueryRange(*this, DeviceId, Aux, input);
      (input == 1 ? r->Range1 : r->Range2) = Aux.Entries[static_cast<std::size_t>(input - 1)].Range;
      // Returns after the first flagged input: mask 3 reads input 1 and leaves Range2 as the
      // caller had it.
      return result;
    }
    return 0;
  });
}
