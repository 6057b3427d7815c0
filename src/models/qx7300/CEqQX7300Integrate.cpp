// The QX7300's integration operations of the instrument interface: the
// integration record both ways (with start, stop and reset) and the
// integration status from the instrument's state.

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "instrument/SettingRecordsGroups.h"
#include "models/common/GroupOps.h"
#include "models/common/IntegrateExchange.h"
#include "models/common/IntegrationStatus.h"
#include "models/qx7300/CEqQX7300.h"

namespace {

namespace integ = records::integrate;

using records::IntegrateRecord;

int IntegElements(const CEqQX7300& eq) {
  return std::clamp(eq.GetElementNum(false), 0, records::IntegrateRecord::kElements);
}

// The elements a record addresses: every element for -1, else its element
// (any value outside 1 to 6 meaning element 1).
std::vector<int> ElementsOf(const CEqQX7300& eq, const IntegrateGroup& r) {
  std::vector<int> elements;
  if (r.Element == -1) {
    for (int e = 1; e <= IntegElements(eq); ++e) elements.push_back(e);
  } else {
    elements.push_back(r.Element >= 1 && r.Element <= records::IntegrateRecord::kElements ? r.Element : 1);
  }
  return elements;
}

std::array<fw::WORD*, 12> RealTimeWords(records::IntegrateRecord& g, int e) {
  fw::SYSTEMTIME& s = g.RealTimeStart[integ::At(e)];
  fw::SYSTEMTIME& t = g.RealTimeEnd[integ::At(e)];
  return {&s.wYear, &s.wMonth, &s.wDay, &s.wHour, &s.wMinute, &s.wSecond,
          &t.wYear, &t.wMonth, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond};
}

// The group's timer and real-time points of element e into the record: its
// arrays, and its single values when e is the element they stand for.
void CopyTimer(records::IntegrateRecord& g, IntegrateGroup& r, int e, bool single) {
  const records::IntegrateRecord::Timer& t = g.Timers[integ::At(e)];
  r.TimerHours[integ::At(e)] = t.Hour, r.TimerMinutes[integ::At(e)] = t.Minute, r.TimerSeconds[integ::At(e)] = t.Second;
  if (single) r.TimerHour = t.Hour, r.TimerMinute = t.Minute, r.TimerSecond = t.Second;
}

void CopyRealTime(records::IntegrateRecord& g, IntegrateGroup& r, int e, bool single) {
  const std::array<fw::WORD*, 12> words = RealTimeWords(g, e);
  for (std::size_t i = 0; i < words.size(); ++i) {
    r.RealTimes[integ::At(e)][i] = *words[i];
    if (single) r.RealTime[i] = *words[i];
  }
}

// Copies the record's per-element values of the group (the states read
// first with 0x20).
void GetElementValues(CEqQX7300& eq, IntegrateGroup& r, const std::vector<int>& elements) {
  records::IntegrateRecord& g = eq.Integrate;
  integ::ElementValues v{r, r.Element == -1};
  // A timer the instrument did not report is no value to pass on: the
  // record given holds no timer then.
  const auto leaveOut = [&](unsigned bit, const std::array<records::ReadMark, 6>& marks) {
    if (integ::Has(r, bit) &&
        std::any_of(elements.begin(), elements.end(), [&](int e) { return marks[integ::At(e)].Unread(); }))
      r.Mask = static_cast<int>(static_cast<unsigned>(r.Mask) & ~bit);
  };
  leaveOut(integ::kTimer, g.TimerMark);
  // So is a list word the setup block gave outside its list.
  leaveOut(integ::kWPType, g.WPTypeMark);
  leaveOut(integ::kQMode, g.QModeMark);
  for (int e : elements) {
    const bool single = e == elements.front();
    if (integ::Has(r, integ::kTimer)) CopyTimer(g, r, e, single);
    if (integ::Has(r, integ::kRealTime)) CopyRealTime(g, r, e, single);
    if (integ::Has(r, integ::kState)) {
      records::integrate::QueryState(eq, eq.DeviceId, g, e);
      r.States[integ::At(e)] = g.State[integ::At(e)];
      if (single) r.State = g.State[integ::At(e)];
    }
    if (integ::Has(r, integ::kSelect)) r.ElementSelect[integ::At(e)] = g.Selected[integ::At(e)];
    if (integ::Has(r, integ::kWPType)) v.WPType(e) = g.WPType[integ::At(e)];
    if (integ::Has(r, integ::kQMode)) v.QMode(e) = g.QMode[integ::At(e)];
  }
}

// After a start the instrument may have changed ranges: every element's,
// the motor's and the AUX inputs' range settings are read again.
void RereadRanges(CEqQX7300& eq) {
  const int id = eq.DeviceId;
  for (int k = 0; k < IntegElements(eq); ++k) {
    qx7300::CInputElement& element = eq.Input.Elements[static_cast<std::size_t>(k)];
    element.QueryVoltageRangeAuto(eq, id);
    element.QueryCurrentRangeAuto(eq, id);
    element.QueryVoltageRange(eq, id);
    element.QueryCurrentRange(eq, id);
  }
  if (eq.IsMotorEnable()) {
    eq.Motor.QuerySpeedAuto(eq, id);
    eq.Motor.QueryTorqueAuto(eq, id);
    eq.Motor.QuerySpeedRange(eq, id);
    eq.Motor.QueryTorqueRange(eq, id);
  }
  if (eq.IsAuxEnable()) {
    for (int input = 1; input <= records::AuxRecord::kInputCount; ++input) {
      records::aux::QueryAuto(eq, id, eq.Aux, input);
      records::aux::QueryRange(eq, id, eq.Aux, input);
    }
  }
}

// The per-element settings of SetIntegrate (timer, real-time points, WP
// type, Q mode) and those of the whole instrument between them, in their
// order: stored, sent and, for timer and real time, copied back. `result`
// takes the result of each operation that runs.
void SetRecordValues(CEqQX7300& eq, IntegrateGroup& r, const std::vector<int>& elements, int& result) {
  records::IntegrateRecord& g = eq.Integrate;
  const int id = eq.DeviceId;
  integ::ElementValues v{r, r.Element == -1};
  const bool realTimeMode = g.Mode == 2 || g.Mode == 3;
  for (int e : elements) {
    if (!integ::Has(r, integ::kTimer)) break;
    g.Timers[integ::At(e)] = {groups::TimeWord(v.Hours(e)), groups::TimeWord(v.Minutes(e)),
                              groups::TimeWord(v.Seconds(e))};
    result = integ::SetTimer(eq, id, g, e);
  }
  if (integ::Has(r, integ::kTimer)) CopyTimer(g, r, elements.front(), true);
  if (integ::Has(r, integ::kRatedTime) && eq.IsDAOutputEnable()) {
    eq.Aoutput.IrTime.wHour = groups::TimeWord(r.DARatedHour);
    eq.Aoutput.IrTime.wMinute = groups::TimeWord(r.DARatedMinute);
    eq.Aoutput.IrTime.wSecond = groups::TimeWord(r.DARatedSecond);
    eq.Aoutput.IrTimeMark.MarkRead();  // a time given is sent as given
    result = records::aoutput::SetIRTime(eq, id, eq.Aoutput);
  }
  if (integ::Has(r, integ::kRealTime) && realTimeMode) {
    for (int e : elements) {
      const std::array<fw::WORD*, 12> words = RealTimeWords(g, e);
      for (std::size_t i = 0; i < words.size(); ++i) *words[i] = groups::TimeWord(v.RealTime(e)[i]);
      result = integ::SetRtime(eq, id, g, e);
    }
    CopyRealTime(g, r, elements.front(), true);
  }
  if (integ::Has(r, integ::kAutoCal)) {
    g.AutoCal = r.AutoCal;
    result = integ::SetAutoCal(eq, id, g);
  }
  if (integ::Has(r, integ::kIndependent)) {
    g.Independent = r.Independent;
    // The windows and timers read back: switching independent integration
    // changes which elements' values the instrument keeps.
    result = integ::SetIndependent(eq, id, g, true);
  }
  for (int e : elements) {
    if (integ::Has(r, integ::kSelect)) g.Selected[integ::At(e)] = r.ElementSelect[integ::At(e)];
  }
  for (int e : elements) {
    if (!integ::Has(r, integ::kWPType)) break;
    g.WPType[integ::At(e)] = v.WPType(e);
    result = integ::SetWPType(eq, id, g, e);
  }
  for (int e : elements) {
    if (!integ::Has(r, integ::kQMode)) break;
    g.QMode[integ::At(e)] = v.QMode(e);
    result = integ::SetQMode(eq, id, g, e);
  }
}

}  // namespace

int CEqQX7300::GetIntegrate(IntegrateGroup* record) {
  if (record == nullptr) return 1;
  IntegrateGroup& r = *record;
  return groups::Guard(CEqQX7300::kClassName, "GetIntegrate", groups::Post::No, [&] {
    // A switch or mode the instrument did not report is left out.
    const auto leaveOut = [&](unsigned bit, const records::ReadMark& mark) {
      if (mark.Unread()) r.Mask = static_cast<int>(static_cast<unsigned>(r.Mask) & ~bit);
    };
    leaveOut(integ::kMode, Integrate.ModeMark);
    leaveOut(integ::kAutoCal, Integrate.AutoCalMark);
    leaveOut(integ::kIndependent, Integrate.IndependentMark);
    if (integ::Has(r, integ::kMode)) r.Mode = Integrate.Mode;
    integ::GetRatedTime(r, Aoutput.IrTime.wHour, Aoutput.IrTime.wMinute, Aoutput.IrTime.wSecond,
                        Aoutput.IrTimeMark);
    if (integ::Has(r, integ::kAutoCal)) r.AutoCal = Integrate.AutoCal;
    if (integ::Has(r, integ::kIndependent)) r.Independent = Integrate.Independent;
    GetElementValues(*this, r, ElementsOf(*this, r));
    if (integ::Has(r, integ::kClock) && System.QuerySystemTime(*this, DeviceId) == 0) r.SystemTime = System.SystemTime;
  });
}

int CEqQX7300::SetIntegrate(IntegrateGroup* record) {
  if (record == nullptr) return 1;
  IntegrateGroup& r = *record;
  int result = 0;
  const int caught = groups::Guard(CEqQX7300::kClassName, "SetIntegrate", groups::Post::No, [&] {
    if (integ::Has(r, integ::kMode)) {
      Integrate.Mode = r.Mode;
      result = integ::SetMode(*this, DeviceId, Integrate);
    }
    SetRecordValues(*this, r, ElementsOf(*this, r), result);
    if (integ::Has(r, integ::kStart)) {
      result = integ::Start(*this, DeviceId, Integrate);
      RereadRanges(*this);
    }
    if (integ::Has(r, integ::kStop)) result = integ::Stop(*this, DeviceId, Integrate);
    if (integ::Has(r, integ::kReset)) result = integ::Reset(*this, DeviceId, Integrate);
  });
  return caught != 0 ? 1 : result;
}

bool CEqQX7300::UpdateIntegStatus(int element) {
  if (element == 0) return true;
  const int caught = groups::Guard(CEqQX7300::kClassName, "UpdateIntegStatus", groups::Post::No, [&] {
    std::vector<int> elements{element};
    if (element == -1) {
      elements = {1};
      for (int e = 2; Integrate.Independent != 0 && e <= IntegElements(*this); ++e) elements.push_back(e);
    }
    for (int e : elements) {
      const auto k = static_cast<std::size_t>(std::max(e, 1) - 1);
      const records::IntegrateRecord::Timer timer =
          k < Integrate.Timers.size() ? Integrate.Timers[k] : records::IntegrateRecord::Timer{};
      // A normal integration with a timer may have run out since the last
      // look.
      if (Integrate.Mode == 0 && (timer.Hour != 0 || timer.Minute != 0 || timer.Second != 0)) {
        records::integrate::QueryState(*this, DeviceId, Integrate, e);
        if (Integrate.State[k] == records::IntegrateRecord::TimeUp) AppState::Get().IntegrationStatus = 6;
      }
      records::integrate::QueryState(*this, DeviceId, Integrate, e);
      records::ShowIntegrationState(Integrate.State[k], Integrate.Mode, false);
    }
  });
  return caught == 0;
}
