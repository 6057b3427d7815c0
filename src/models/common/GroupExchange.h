#pragma once

// What the group exchange of several models does the same way: the steps
// of a set (store the record's field in the group member, send it, keep
// the result), the filter, scaling and range records of one input element
// for the models whose element records carry those settings under the same
// names (`LineFilter`, `FreqFilter`, `Scaling`, the four ratios, the ranges
// with their auto flags and `Terminal`, and the single set and query
// operations of those names, each reading its value back), the real-time
// fields of the integration record and the numeric items given back after
// an instrument reset.

#include <array>
#include <vector>

#include "framework/WinTypes.h"
#include "instrument/CEquipment.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/GroupOps.h"
#include "models/common/ItemCodec.h"

namespace models::exchange {

// A set's steps in their order: a step whose bit is in the mask stores the
// value in the member and sends it; the result is the last step's.
class SetSteps {
 public:
  explicit SetSteps(int mask) : mask_(mask) {}
  template <class T, class U, class Send>
  SetSteps& operator()(int bit, T& member, const U& value, Send&& send) {
    if ((mask_ & bit) == 0) return *this;
    member = static_cast<T>(value);
    result_ = send();
    return *this;
  }
  int result() const { return result_; }

 private:
  int mask_;
  int result_ = 0;
};

// The integration record's twelve real-time fields from the start and end
// times, and back (the hours, minutes and seconds only).
inline std::array<int, 12> RealTimeFields(const fw::SYSTEMTIME& s, const fw::SYSTEMTIME& e) {
  return {s.wYear, s.wMonth, s.wDay, s.wHour, s.wMinute, s.wSecond,
          e.wYear, e.wMonth, e.wDay, e.wHour, e.wMinute, e.wSecond};
}
inline void RealTimeFromFields(const std::array<int, 12>& t, fw::SYSTEMTIME& s, fw::SYSTEMTIME& e) {
  const auto w = [](int v) { return groups::TimeWord(v); };
  s = fw::SYSTEMTIME{w(t[0]), w(t[1]), 0, w(t[2]), w(t[3]), w(t[4]), w(t[5]), 0};
  e = fw::SYSTEMTIME{w(t[6]), w(t[7]), 0, w(t[8]), w(t[9]), w(t[10]), w(t[11]), 0};
}

// A new crest factor, sent; the ranges move with it, so the input group is
// read back after a successful set.
template <class In>
int SetCrestFactor(CEquipment& eq, int id, In& input, int crestFactor) {
  input.CrestFactor = crestFactor;
  const int result = input.SetMiscCrestFactor(eq, id);
  return result == 0 ? input.Load(eq, id) : result;
}

template <class El>
void GetFilter(const El& el, FilterGroup& r) {
  if (r.Mask & 0x1) r.LineFilter = el.LineFilter;
  if (r.Mask & 0x2) r.FreqFilter = el.FreqFilter;
}

template <class El>
int SetFilter(CEquipment& eq, int id, El& el, const FilterGroup& r) {
  SetSteps step(r.Mask);
  step(0x1, el.LineFilter, r.LineFilter, [&] { return el.SetLineFilter(eq, id); });
  step(0x2, el.FreqFilter, r.FreqFilter, [&] { return el.SetFreqFilter(eq, id); });
  return step.result();
}

// With several ratio bits the last one listed is left in the record.
template <class El>
void GetScaling(const El& el, ScalingGroup& r) {
  if (r.Mask & 0x1) r.Scaling = el.Scaling;
  if (r.Mask & 0x80) r.RatioValue = el.PtRatio;
  if (r.Mask & 0x800) r.RatioValue = el.CtRatio;
  if (r.Mask & 0x8000) r.RatioValue = el.ScalingFactor;
  if (r.Mask & 0x80000) r.RatioValue = el.CurrentSensorRatio;
}

// Every ratio bit takes the one value field.
template <class El>
int SetScaling(CEquipment& eq, int id, El& el, const ScalingGroup& r) {
  SetSteps step(r.Mask);
  step(0x1, el.Scaling, r.Scaling, [&] { return el.SetScaling(eq, id); });
  step(0x80, el.PtRatio, r.RatioValue, [&] { return el.SetPtRatio(eq, id); });
  step(0x800, el.CtRatio, r.RatioValue, [&] { return el.SetCtRatio(eq, id); });
  step(0x8000, el.ScalingFactor, r.RatioValue, [&] { return el.SetScalingFactor(eq, id); });
  step(0x80000, el.CurrentSensorRatio, r.RatioValue, [&] { return el.SetCurrentSensorRatio(eq, id); });
  return step.result();
}

// A range record's set (not mask -1) on element `el`, 0-based `e`: auto
// flags, terminal (the current range moves to the new terminal's highest),
// ranges, highest or lowest, one step (a step past the element's rows ends
// the set unsent), then the read-backs 0x10000 (voltage) or 0x20000
// (current), whose auto query answers. `fillVoltage` and `fillCurrent`
// write the model's range row texts into the record.
template <class El, class FillVoltage, class FillCurrent>
int SetRangeSteps(CEquipment& eq, int id, El& el, int e, RangeGroup& r, FillVoltage fillVoltage,
                  FillCurrent fillCurrent) {
  const unsigned m = static_cast<unsigned>(r.FieldMask);
  int result = 0;
  if (m & 0x2) {
    el.VoltageRangeAuto = r.VoltageAuto;
    result = el.SetVoltageRangeAuto(eq, id);
  }
  if (m & 0x10) {
    el.CurrentRangeAuto = r.CurrentAuto;
    result = el.SetCurrentRangeAuto(eq, id);
  }
  if (m & 0x8) {
    el.Terminal = r.CurrentSensor;
    el.CurrentRange = eq.GetCurrentRangeMax(el.Terminal == 1, 0);
    result = el.SetCurrentRange(eq, id);
    el.QueryCurrentRange(eq, id);
  }
  if (m & 0x1) {
    el.VoltageRange = r.VoltageRange;
    result = el.SetVoltageRange(eq, id);
  }
  if (m & 0x4) {
    el.CurrentRange = r.CurrentRange;
    result = el.SetCurrentRange(eq, id);
  }
  if (m & (0x100 | 0x800)) {
    el.VoltageRange = (m & 0x100) ? eq.GetVoltageRangeMax(e) : eq.GetVoltageRangeMin(e);
    result = el.SetVoltageRange(eq, id);
  }
  if (m & (0x200 | 0x400)) {
    const int next = el.VoltageRange + ((m & 0x200) ? 1 : 0) - ((m & 0x400) ? 1 : 0);
    if (next < 0 || next < eq.GetVoltageRangeMin(e) || next > eq.GetVoltageRangeMax(e)) return result;
    el.VoltageRange = next;
    result = el.SetVoltageRange(eq, id);
  }
  const bool external = el.Terminal == 1;
  if (m & (0x1000 | 0x8000)) {
    el.CurrentRange = (m & 0x1000) ? eq.GetCurrentRangeMax(external, 0) : eq.GetCurrentRangeMin(external, 0);
    result = el.SetCurrentRange(eq, id);
  }
  if (m & (0x2000 | 0x4000)) {
    const int next = el.CurrentRange + ((m & 0x2000) ? 1 : 0) - ((m & 0x4000) ? 1 : 0);
    if (next < 0 || next < eq.GetCurrentRangeMin(external, e) || next > eq.GetCurrentRangeMax(external, e))
      return result;
    el.CurrentRange = next;
    result = el.SetCurrentRange(eq, id);
  }
  if (m & 0x10000) {
    result = el.QueryVoltageRangeAuto(eq, id);
    el.QueryVoltageRange(eq, id);
    fillVoltage(r, el);
    r.VoltageAuto = el.VoltageRangeAuto;
    return result;
  }
  if (m & 0x20000) {
    result = el.QueryCurrentRangeAuto(eq, id);
    el.QueryCurrentRange(eq, id);
    fillCurrent(r, el);
    r.CurrentAuto = el.CurrentRangeAuto;
  }
  return result;
}

}  // namespace models::exchange
