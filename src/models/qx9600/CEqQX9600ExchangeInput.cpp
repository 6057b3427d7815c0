// The QX9600's input-side group records of the instrument interface:
// set-up (wiring, update rate, synchronization, max hold, NULL, motor
// inputs), averaging, filters, scaling and ranges. A get copies the cached
// settings (querying only the NULL conditions and the sensor-range
// display); a set stores the value and calls the group's command.
#include <QString>

#include <algorithm>
#include <vector>

#include "framework/Numbers.h"
#include "base/CQxException.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/GroupOps.h"
#include "models/common/GroupReply.h"
#include "models/common/MeasureCalcRecords.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

using qx9600::MaskHas;

// Update-rate seconds of the rate tokens, and the automatic update's time-outs.
constexpr double kAutoTimeoutSeconds[] = {1.0, 5.0, 10.0, 20.0};
// Doubles as the fallback in UpdateRateSeconds when the cached rate index yields no token, so that
// function returns 0.05 there and not zero.
constexpr double kAutoRateSeconds = 0.05;

// Indexed by the target value itself, 0 to 2: value 1 turns into ":INP:NULL:TARG:SPE HOLD". The
// order is therefore part of the record's meaning, and motorTarget checks the range before it
// indexes.
const char* const kNullTargetStates[] = {"ON", "HOLD", "OFF"};

// An element number 1 to 7, or 1 for any other.
int PlainElement(int number) { return number >= 1 && number <= CEqQX9600::kMaxElements ? number : 1; }

// Element numbers count from 1 and the arrays from 0. There is no check here: number 0 would give
// -1, which wraps to a huge unsigned index. Callers in this file pass numbers that PlainElement or
// ExchangeElement has already brought into 1 to 7.
std::size_t Slot(int number) { return static_cast<std::size_t>(number - 1); }

}  // namespace

// A number outside 1 to 7 names a sum group: the first element of its
// wiring unit; 1 when that gives no element.
int CEqQX9600::ExchangeElement(int number) {
  if (number >= 1 && number <= kMaxElements) return number;
  // GetElementRange works with zero-based indexes, hence the -1 going in and the +1 coming out.
  // For number 8 it is asked about index 7; an answer of 3 means element 4, while an answer of -1
  // becomes 0 and falls back to element 1.
  const int element = GetElementRange(number - 1, nullptr) + 1;
  return element < 1 || element > kMaxElements ? 1 : element;
}

// Translates a given row of the rate table, whatever rate is in use. A row without a token gives
// 0.0, so a caller that divides by the period has to test for zero first.
double CEqQX9600::GetUpdateRatePeriod(int row) const {
  const char* token = groups::TokenAt(CRate::RateTokens(), row);
  return token != nullptr ? fw::atof(token) : 0.0;
}

double CEqQX9600::UpdateRateSeconds() const {
  // The automatic mode is tested first because Rate.UpdateRate may still hold the index of an
  // earlier fixed rate, which must not be reported while the automatic update runs.
  if (AutoUpdateMode) return kAutoRateSeconds;
  const char* token = groups::TokenAt(CRate::RateTokens(), Rate.UpdateRate);
  return token != nullptr ? fw::atof(token) : kAutoRateSeconds;
}

// ---- Set-up ----------------------------------------------------------------------

int CEqQX9600::GetSetup(SetupGroup* record) {
  if (record == nullptr) return 1;
  SetupGroup& r = *record;
  const int m = r.Mask;
  return groups::Guard(CEqQX9600::kClassName, "GetSetup", groups::Post::No, [&] {
    const int id = DeviceId;
    const int element = ExchangeElement(r.Element);
    // Element -1 asks for the per-element arrays as a whole. The single fields, such as SyncSrc,
    // still need one element, and they use the number that ExchangeElement worked out above.
    const bool all = r.Element == -1;
    const int count = std::min(GetElementNum(false), kMaxElements);
    if (MaskHas(m, 0x1)) r.MeasureMode = 4;
    if (MaskHas(m, 0x2)) r.Wiring = Input.Wiring;
    if (MaskHas(m, 0x4)) {
      r.UpdateRate = Rate.UpdateRate;
      r.UpdateRateSec = static_cast<float>(UpdateRateSeconds());
      const int t = Rate.UpdateRateTimeout;
      // The time-out index is checked before it reaches the four-entry table: index 2 gives 10
      // seconds, while 4 or -1 gives 0.
      r.AutoTimeoutSec = t >= 0 && t < 4 ? static_cast<float>(kAutoTimeoutSeconds[t]) : 0.0f;
    }
    if (MaskHas(m, 0x8)) r.SyncSrc = Input.Element[Slot(element)].Synchronize;
    if (MaskHas(m, 0x100)) r.MaxHold = MeasureCalc.MaxHold;
    if (MaskHas(m, 0x200)) r.CurrentMode = 4;
    if (MaskHas(m, 0x400)) r.NullState = Input.Null;
    if (MaskHas(m, 0x800)) r.NullTargetMode = Input.NullTargetMode;
    if (MaskHas(m, 0x1000)) r.NullTargetSpeed = Input.NullTargetSpeed;
    if (MaskHas(m, 0x2000)) r.NullTargetTorque = Input.NullTargetTorque;
    if (MaskHas(m, 0x4000)) r.NullTargetAux1 = Input.NullTargetAux[0];
    if (MaskHas(m, 0x8000)) r.NullTargetAux2 = Input.NullTargetAux[1];
    // With -1 the seven slots are copied, including those above the number of fitted elements,
    // which hold whatever the cache has. Otherwise one slot is written and the record's other
    // slots keep the caller's values, so a caller can collect elements over several gets.
    const auto copyElements = [&](const std::array<int, kMaxElements>& from, std::array<int, 7>& to) {
      if (all)
        std::copy(from.begin(), from.end(), to.begin());
      else
        to[Slot(element)] = from[Slot(element)];
    };
    if (MaskHas(m, 0x10000)) copyElements(Input.NullTargetVoltage, r.NullTargetVoltage);
    if (MaskHas(m, 0x20000)) copyElements(Input.NullTargetCurrent, r.NullTargetCurrent);
    // The conditions are queried first because the copy below takes them from the cache. The
    // record gets the four speeds as an array and the first one again in its single field; torque
    // follows the same pattern.
    if (MaskHas(m, 0x40000)) {
      for (int k = 1; k <= 4; ++k) Input.QueryNullConditionSpeed(*this, id, k);
      std::copy(Input.NullConditionSpeed.begin(), Input.NullConditionSpeed.end(), r.NullConditionSpeeds.begin());
      r.NullConditionSpeed = Input.NullConditionSpeed[0];
    }
    if (MaskHas(m, 0x80000)) {
      for (int k = 1; k <= 4; ++k) Input.QueryNullConditionTorque(*this, id, k);
      std::copy(Input.NullConditionTorque.begin(), Input.NullConditionTorque.end(), r.NullConditionTorques.begin());
      r.NullConditionTorque = Input.NullConditionTorque[0];
    }
    // The mask covers the two bits 0x100000 and 0x200000, which share one branch: eight AUX
    // conditions are refreshed and both single fields are filled together.
    if (MaskHas(m, 0x300000)) {
      for (int k = 1; k <= 8; ++k) Input.QueryNullConditionAux(*this, id, k);
      std::copy(Input.NullConditionAux.begin(), Input.NullConditionAux.end(), r.NullConditionAuxes.begin());
      r.NullConditionAux1 = Input.NullConditionAux[0];
      r.NullConditionAux2 = Input.NullConditionAux[1];
    }
    // Takes the query as a member pointer so that voltage and current share the element choice.
    // With -1 it asks only for fitted elements, 1 to count; with four fitted, slots 5 to 7 are not
    // refreshed, though copyElements still copies them.
    const auto queryConditions = [&](int (CInput::*query)(CEquipment&, int, int)) {
      if (!all) {
        (Input.*query)(*this, id, element);
        return;
      }
      for (int e = 1; e <= count; ++e) (Input.*query)(*this, id, e);
    };
    if (MaskHas(m, 0x400000)) {
      queryConditions(&CInput::QueryNullConditionVoltage);
      copyElements(Input.NullConditionVoltage, r.NullConditionVoltage);
    }
    if (MaskHas(m, 0x800000)) {
      queryConditions(&CInput::QueryNullConditionCurrent);
      copyElements(Input.NullConditionCurrent, r.NullConditionCurrent);
    }
    if (MaskHas(m, 0x1000000)) r.MtrConfig = Input.MtrConfig;
  });
}

// Mask bits are handled in the fixed order below, whatever the caller had in mind, and several may
// be set at once. The return value is that of the last step that stored one; a nonzero code from
// Guard replaces it with 1.
int CEqQX9600::SetSetup(SetupGroup* record) {
  if (record == nullptr) return 1;
  SetupGroup& r = *record;
  const int m = r.Mask;
  int result = 0;
  const int caught = groups::Guard(CEqQX9600::kClassName, "SetSetup", groups::Post::No, [&] {
    const int id = DeviceId;
    // Element -1 is outside 1 to 7 and so becomes 1 here. In such a record the synchronization
    // source goes to element 1, while the voltage and current NULL targets below look at `all` and
    // reach the other elements too.
    const int element = PlainElement(r.Element);
    const bool all = r.Element == -1;
    CInputElement& el = Input.Element[Slot(element)];
    if (MaskHas(m, 0x2)) {
      // The setters take no value argument, only the equipment and the device id, so the new value
      // has to be in the cache before the call. The same store-then-send order holds for the steps
      // that follow.
      Input.Wiring = r.Wiring;
      result = Input.SetWiring(*this, id);
    }
    if (MaskHas(m, 0x4)) {
      Rate.UpdateRate = r.UpdateRate;
      result = Rate.SetUpdateRate(*this, id);
      // The record is also an output here: the caller gets back the seconds that belong to the
      // index it sent. An index without a token leaves UpdateRateSec as the caller had it.
      const char* token = groups::TokenAt(CRate::RateTokens(), r.UpdateRate);
      if (token != nullptr) r.UpdateRateSec = static_cast<float>(fw::atof(token));
    }
    if (MaskHas(m, 0x8)) {
      el.Synchronize = r.SyncSrc;
      result = el.SetSynchronize(*this, id);
    }
    if (MaskHas(m, 0x100)) {
      MeasureCalc.MaxHold = r.MaxHold;
      result = records::measurecalc::SetMaxHold(*this, id, MeasureCalc);
    }
    if (MaskHas(m, 0x400)) {
      Input.Null = r.NullState;
      result = Input.SetNull(*this, id);
    }
    if (MaskHas(m, 0x800)) {
      Input.NullTargetMode = r.NullTargetMode;
      result = Input.SetNullTargetMode(*this, id);
    }
    // The single motor targets exist only with the motor option.
    const auto motorTarget = [&](int value, int& cached, const char* command, const char* failure,
                                 int (CInput::*query)(CEquipment&, int)) {
      // The value is cached even without the motor option; then the lambda returns before anything
      // is sent and `result` stays as it was. With the option, a failed send throws, which leaves
      // the whole set-up lambda, so later mask bits are not handled, while earlier ones have
      // already gone out.
      cached = value;
      if (!OptMotor) return;
      if (value < 0 || value > 2) groups::ThrowValue(failure, QStringLiteral("NullTarget"), QString::number(value));
      if (Set(id, QString::asprintf(command, kNullTargetStates[value])) != 0)
        throw CQxException(QString::fromLatin1(failure) + QStringLiteral("::SendData Error"));
      result = (Input.*query)(*this, id);
    };
    if (MaskHas(m, 0x1000))
      motorTarget(r.NullTargetSpeed, Input.NullTargetSpeed, ":INP:NULL:TARG:SPE %s", "SetNullTargetSpeed",
                  &CInput::QueryNullTargetSpeed);
    if (MaskHas(m, 0x2000))
      motorTarget(r.NullTargetTorque, Input.NullTargetTorque, ":INP:NULL:TARG:TORQ %s", "SetNullTargetTorque",
                  &CInput::QueryNullTargetTorque);
    // AUX targets are numbered from 1 in the command but from 0 in the cache: slot 0 goes out as
    // number 1, slot 1 as number 2.
    if (MaskHas(m, 0x4000)) {
      Input.NullTargetAux[0] = r.NullTargetAux1;
      result = Input.SetNullTargetAux(*this, id, 1);
    }
    if (MaskHas(m, 0x8000)) {
      Input.NullTargetAux[1] = r.NullTargetAux2;
      result = Input.SetNullTargetAux(*this, id, 2);
    }
    // Element -1 sends the first value to every element in one command and
    // reads each element back.
    const auto elementTargets = [&](const std::array<int, 7>& values, std::array<int, kMaxElements>& cached,
                                    int (CInput::*set)(CEquipment&, int, int),
                                    int (CInput::*query)(CEquipment&, int, int)) {
      if (!all) {
        cached[Slot(element)] = values[Slot(element)];
        result = (Input.*set)(*this, id, element);
        return;
      }
      // Element number 0 stands for the command to every element, and its value is taken from
      // cache slot 0, which is why values[0] is stored there first. The queries that follow bring
      // the other slots in line; without them they would keep their old targets.
      cached[0] = values[0];
      result = (Input.*set)(*this, id, 0);
      for (int e = 1; e <= std::min(GetElementNum(false), kMaxElements); ++e) result = (Input.*query)(*this, id, e);
    };
    if (MaskHas(m, 0x10000))
      elementTargets(r.NullTargetVoltage, Input.NullTargetVoltage, &CInput::SetNullTargetVoltage,
                     &CInput::QueryNullTargetVoltage);
    if (MaskHas(m, 0x20000))
      elementTargets(r.NullTargetCurrent, Input.NullTargetCurrent, &CInput::SetNullTargetCurrent,
                     &CInput::QueryNullTargetCurrent);
    if (MaskHas(m, 0x1000000)) {
      Input.MtrConfig = r.MtrConfig;
      Input.SetMtrConfig(*this, id, 1);
      result = Input.SetMtrConfig(*this, id, 2);
    }
  });
  return caught != 0 ? 1 : result;
}

// ---- Averaging, filters, scaling ---------------------------------------------------

int CEqQX9600::GetAveraging(AveragingGroup* record) {
  // No Guard is needed because this is a plain copy from the cache with no instrument traffic.
  // Fields whose bit is clear keep the caller's content, and an empty mask still returns 0.
  if (record == nullptr) return 1;
  if (MaskHas(record->Mask, 0x1)) record->AverageState = MeasureCalc.AveState;
  if (MaskHas(record->Mask, 0x2)) record->AverageType = MeasureCalc.AveType;
  if (MaskHas(record->Mask, 0x4)) record->AverageCount = MeasureCalc.AveCount;
  return 0;
}

int CEqQX9600::SetAveraging(AveragingGroup* record) {
  if (record == nullptr) return 1;
  AveragingGroup& r = *record;
  int result = 0;
  const int caught = groups::Guard(CEqQX9600::kClassName, "SetAveraging", groups::Post::No, [&] {
    const int id = DeviceId;
    if (MaskHas(r.Mask, 0x1)) {
      // State and count go through shared helpers that receive MeasureCalc as a whole, so the
      // cached field is the only way the new value reaches them. Storing it after the call would
      // send the previous one.
      MeasureCalc.AveState = r.AverageState;
      result = records::measurecalc::SetAverageState(*this, id, MeasureCalc);
    }
    if (MaskHas(r.Mask, 0x2)) {
      MeasureCalc.AveType = r.AverageType;
      result = MeasureCalc.SetAverageType(*this, id);
    }
    if (MaskHas(r.Mask, 0x4)) {
      MeasureCalc.AveCount = r.AverageCount;
      result = records::measurecalc::SetAverageCount(*this, id, MeasureCalc);
    }
  });
  return caught != 0 ? 1 : result;
}

int CEqQX9600::GetFilter(FilterGroup* record) {
  if (record == nullptr) return 1;
  // The filter calls use PlainElement, so a sum group number such as 8 reads element 1 and is not
  // traced to its wiring unit.
  const CInputElement& el = Input.Element[Slot(PlainElement(record->Element))];
  if (MaskHas(record->Mask, 0x1)) record->LineFilter = el.LineFilter;
  // With the automatic update the instrument filters by its own setting.
  if (MaskHas(record->Mask, 0x2)) record->FreqFilter = AutoUpdateMode ? el.SyncSourceFilter : el.FreqFilter;
  return 0;
}

int CEqQX9600::SetFilter(FilterGroup* record) {
  if (record == nullptr) return 1;
  FilterGroup& r = *record;
  int result = 0;
  const int caught = groups::Guard(CEqQX9600::kClassName, "SetFilter", groups::Post::No, [&] {
    CInputElement& el = Input.Element[Slot(PlainElement(r.Element))];
    if (MaskHas(r.Mask, 0x1)) {
      el.LineFilter = r.LineFilter;
      result = el.SetLineFilter(*this, DeviceId);
    }
    if (MaskHas(r.Mask, 0x2)) {
      el.FreqFilter = r.FreqFilter;
      result = el.SetFreqFilter(*this, DeviceId);
    }
  });
  return caught != 0 ? 1 : result;
}

int CEqQX9600::GetScaling(ScalingGroup* record) {
  if (record == nullptr) return 1;
  ScalingGroup& r = *record;
  const CInputElement& el = Input.Element[Slot(PlainElement(r.Element))];
  if (MaskHas(r.Mask, 0x1)) r.Scaling = el.Scaling;
  // One value field: the last ratio the mask selects wins.
  if (MaskHas(r.Mask, 0x80)) r.RatioValue = el.PtRatio;
  // The order of these lines decides the result. With mask 0x880, PtRatio 10 and CtRatio 200,
  // RatioValue is first 10 and then 200, so the caller sees 200. To read several ratios, call once
  // for each.
  if (MaskHas(r.Mask, 0x800)) r.RatioValue = el.CtRatio;
  if (MaskHas(r.Mask, 0x8000)) r.RatioValue = el.ScalingFactor;
  if (MaskHas(r.Mask, 0x80000)) r.RatioValue = el.CurrentSensorRatio;
  return 0;
}

int CEqQX9600::SetScaling(ScalingGroup* record) {
  if (record == nullptr) return 1;
  ScalingGroup& r = *record;
  int result = 0;
  const int caught = groups::Guard(CEqQX9600::kClassName, "SetScaling", groups::Post::No, [&] {
    CInputElement& el = Input.Element[Slot(PlainElement(r.Element))];
    const int id = DeviceId;
    if (MaskHas(r.Mask, 0x1)) {
      el.Scaling = r.Scaling;
      result = el.SetScaling(*this, id);
    }
    // Ties each mask bit to its cached field and its setter. The record has a single RatioValue,
    // so mask 0x880 with value 10 sets both PtRatio and CtRatio to 10. The bits must match those
    // tested in GetScaling; a new ratio needs a row here and a line there.
    const struct {
      unsigned bit;
      double CInputElement::*field;
      int (CInputElement::*set)(CEquipment&, int);
    } ratios[] = {{0x80, &CInputElement::PtRatio, &CInputElement::SetPtRatio},
                  {0x800, &CInputElement::CtRatio, &CInputElement::SetCtRatio},
                  {0x8000, &CInputElement::ScalingFactor, &CInputElement::SetScalingFactor},
                  {0x80000, &CInputElement::CurrentSensorRatio, &CInputElement::SetCurrentSensorRatio}};
    for (const auto& ratio : ratios) {
      if (!MaskHas(r.Mask, ratio.bit)) continue;
      el.*ratio.field = r.RatioValue;
      result = (el.*ratio.set)(*this, id);
    }
  });
  return caught != 0 ? 1 : result;
}

// ---- Ranges ------------------------------------------------------------------------

void CEqQX9600::FillVoltageRange(int element, RangeGroup& r) const {
  // Works from the cache alone, so a caller wanting the instrument's present range must query it
  // first, as SetRange does for bit 0x10000. The element must already be 1 to 7.
  const CInputElement& el = Input.Element[Slot(element)];
  const RangeEntry& row = qx9600::VoltageRow(el.VoltageRange);
  r.VoltageRange = el.VoltageRange;
  r.VoltageRangeText = row.number;
  r.VoltageUnitCode = row.unitCode;
}

void CEqQX9600::FillCurrentRange(int element, RangeGroup& r) {
  CInputElement& el = Input.Element[Slot(element)];
  // The display flag decides between the two texts below, so it is refreshed before the test. This
  // query is why the function cannot be const like its voltage counterpart, and why a get with bit
  // 0x4 causes instrument traffic.
  el.QueryExSensorDisplay(*this, DeviceId);
  r.CurrentRange = el.CurrentRange;
  // With the flag at 1 the text and unit are worked out for this element by
  // FormatCurrentRangeText; otherwise they come straight from the range table. CurrentRange holds
  // the plain index in both cases.
  if (el.ExSensorDisplay == 1) {
    FormatCurrentRangeText(el.CurrentRange, element, false, &r.CurrentRangeText, &r.CurrentUnitCode, 0);
    return;
  }
  const RangeEntry& row = qx9600::CurrentRow(el.CurrentRange);
  r.CurrentRangeText = row.number;
  r.CurrentUnitCode = row.unitCode;
}

int CEqQX9600::GetRange(RangeGroup* record) {
  if (record == nullptr) return 1;
  RangeGroup& r = *record;
  const int element = ExchangeElement(r.ElementNumber);
  return groups::Guard(CEqQX9600::kClassName, "GetRange", groups::Post::No, [&] {
    const CInputElement& el = Input.Element[Slot(element)];
    // These five low bits select the same fields as in SetRange. The bits from 0x100 upwards are
    // actions that only SetRange knows, so a get ignores them.
    if (MaskHas(r.FieldMask, 0x1)) FillVoltageRange(element, r);
    if (MaskHas(r.FieldMask, 0x2)) r.VoltageAuto = el.VoltageRangeAuto;
    if (MaskHas(r.FieldMask, 0x4)) FillCurrentRange(element, r);
    if (MaskHas(r.FieldMask, 0x8)) r.CurrentSensor = el.Terminal;
    if (MaskHas(r.FieldMask, 0x10)) r.CurrentAuto = el.CurrentRangeAuto;
  });
}

namespace {

// One step up and/or down from `index` (both cancel); -1 when the new index
// is negative or outside [low, high]: nothing is sent then.
int SteppedIndex(int index, int mask, unsigned up, unsigned down, int low, int high) {
  // With limits 0 to 7, index 7 and the up bit give 8, which is above the limit, so the answer is
  // -1. Index 3 with both bits gives 3 again, which is valid and is sent once more.
  const int next = index + (MaskHas(mask, up) ? 1 : 0) - (MaskHas(mask, down) ? 1 : 0);
  return next < 0 || next < low || next > high ? -1 : next;
}

}  // namespace

int CEqQX9600::SetRange(RangeGroup* record) {
  if (record == nullptr) return 1;
  RangeGroup& r = *record;
  const int element = ExchangeElement(r.ElementNumber);
  const int index = element - 1;
  const int m = r.FieldMask;
  int result = 0;
  const int caught = groups::Guard(CEqQX9600::kClassName, "SetRange", groups::Post::No, [&] {
    const int id = DeviceId;
    CInputElement& el = Input.Element[Slot(element)];
    // -1 has every bit set, so this test must come before the single bits; otherwise a refresh
    // request would run as a mixture of set, step and limit actions. It only renews the cached
    // ranges and auto flags and does not fill the record.
    if (m == -1) {
      el.QueryVoltageRange(*this, id);
      el.QueryVoltageRangeAuto(*this, id);
      el.QueryCurrentRange(*this, id);
      el.QueryCurrentRangeAuto(*this, id);
      result = 0;
      return;
    }
    const auto setVoltage = [&](int row) {
      el.VoltageRange = row;
      return el.SetVoltageRange(*this, id);
    };
    const auto setCurrent = [&](int row) {
      el.CurrentRange = row;
      return el.SetCurrentRange(*this, id);
    };
    // Auto flags go out first and given ranges after them, so a record with both ends with its
    // given range. Limits and steps come later still and start from what these lines left in the
    // cache.
    if (MaskHas(m, 0x2)) {
      el.VoltageRangeAuto = r.VoltageAuto;
      result = el.SetVoltageRangeAuto(*this, id);
    }
    if (MaskHas(m, 0x10)) {
      el.CurrentRangeAuto = r.CurrentAuto;
      result = el.SetCurrentRangeAuto(*this, id);
    }
    // The limits of the current range depend on the terminal, so an index from the former terminal
    // may not fit the new one. The range therefore starts at the new terminal's highest index and
    // is then read back. A range given with bit 0x4 replaces it just below.
    if (MaskHas(m, 0x8)) {
      el.Terminal = r.CurrentSensor;
      setCurrent(GetCurrentRangeMax(el.Terminal == 1, 0));
      result = el.QueryCurrentRange(*this, id);
    }
    if (MaskHas(m, 0x1)) result = setVoltage(r.VoltageRange);
    if (MaskHas(m, 0x4)) result = setCurrent(r.CurrentRange);
    // Highest and lowest exclude each other: when both bits are set, the highest range wins.
    if (MaskHas(m, 0x100))
      result = setVoltage(GetVoltageRangeMax(index));
    else if (MaskHas(m, 0x800))
      result = setVoltage(GetVoltageRangeMin(index));
    // The step starts from the cached index, which an earlier line may have just changed. Mask
    // 0x201 with VoltageRange 3 first sets 3 and then steps to 4, if the upper limit allows it.
    if (MaskHas(m, 0x600)) {
      const int next =
          SteppedIndex(el.VoltageRange, m, 0x200, 0x400, GetVoltageRangeMin(index), GetVoltageRangeMax(index));
      // A step past the limit ends the whole lambda: no current-range action and no read-back
      // follows, and `result` keeps the code of the steps before it.
      if (next < 0) return;
      result = setVoltage(next);
    }
    // Taken after the terminal step, so that the current limits below belong to the terminal
    // chosen in this same record.
    const bool sensor = el.Terminal == 1;
    if (MaskHas(m, 0x1000))
      result = setCurrent(GetCurrentRangeMax(sensor, 0));
    else if (MaskHas(m, 0x8000))
      result = setCurrent(GetCurrentRangeMin(sensor, 0));
    if (MaskHas(m, 0x6000)) {
      const int next = SteppedIndex(el.CurrentRange, m, 0x2000, 0x4000, GetCurrentRangeMin(sensor, index),
                                    GetCurrentRangeMax(sensor, index));
      if (next < 0) return;
      result = setCurrent(next);
    }
    if (MaskHas(m, 0x10000)) {
      // The instrument is asked before the fill because FillVoltageRange reads the cache. The
      // caller thus gets the range that holds after the changes above.
      result = el.QueryVoltageRangeAuto(*this, id);
      el.QueryVoltageRange(*this, id);
      FillVoltageRange(element, r);
      return;
    }
    if (MaskHas(m, 0x20000)) {
      result = el.QueryCurrentRangeAuto(*this, id);
      el.QueryCurrentRange(*this, id);
      FillCurrentRange(element, r);
    }
  });
  return caught != 0 ? 1 : result;
}
