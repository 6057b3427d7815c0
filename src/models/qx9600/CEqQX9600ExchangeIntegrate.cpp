// The QX9600's integration record of the instrument interface, both ways:
// mode, timers, real-time windows, D/A rated time, auto calibration,
// independent integration, element selection, WP types and Q modes, with
// start, stop and reset, and the instrument's clock.
#include <QString>

#include <algorithm>
#include <array>
#include <vector>

#include "instrument/SettingRecordsGroups.h"
#include "models/common/GroupOps.h"
#include "models/common/SystemRecord.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

enum IntegrateBits : unsigned {
  kMode = 0x1,
  kTimer = 0x2,
  kStart = 0x4,
  kStop = 0x8,
  kReset = 0x10,
  kState = 0x20,
  kAutoCal = 0x40,
  kRealTime = 0x80,
  kRatedTime = 0x100,
  kIndependent = 0x200,
  kSelect = 0x400,
  kWPType = 0x800,
  kQMode = 0x1000,
  kClock = 0x2000,
};

bool Has(const IntegrateGroup& r, unsigned bit) { return (static_cast<unsigned>(r.Mask) & bit) != 0; }
std::size_t At(int element) { return static_cast<std::size_t>(element - 1); }

int IntegElements(const CEqQX9600& eq) { return std::clamp(eq.GetElementNum(false), 0, CEqQX9600::kMaxElements); }

// The elements a record addresses: every element for -1, else its element
// (any other number meaning element 1).
std::vector<int> ElementsOf(const CEqQX9600& eq, const IntegrateGroup& r) {
  std::vector<int> elements;
  if (r.Element == -1) {
    for (int e = 1; e <= IntegElements(eq); ++e) elements.push_back(e);
  } else {
    elements.push_back(r.Element >= 1 && r.Element <= CEqQX9600::kMaxElements ? r.Element : 1);
  }
  if (elements.empty()) elements.push_back(1);
  return elements;
}

// The record's values of one element: its arrays when it addresses every
// element, else its single values.
struct ElementValues {
  IntegrateGroup& r;
  bool all;
  int& Hours(int e) { return all ? r.TimerHours[At(e)] : r.TimerHour; }
  int& Minutes(int e) { return all ? r.TimerMinutes[At(e)] : r.TimerMinute; }
  int& Seconds(int e) { return all ? r.TimerSeconds[At(e)] : r.TimerSecond; }
  std::array<int, 12>& RealTime(int e) { return all ? r.RealTimes[At(e)] : r.RealTime; }
  int& WPType(int e) { return all ? r.WPTypes[At(e)] : r.WPType; }
  int& QMode(int e) { return all ? r.QModes[At(e)] : r.QMode; }
};

std::array<fw::WORD*, 12> RealTimeWords(CEqQX9600::CIntegrate& g, int e) {
  fw::SYSTEMTIME& s = g.RTime[At(e)][0];
  fw::SYSTEMTIME& t = g.RTime[At(e)][1];
  return {&s.wYear, &s.wMonth, &s.wDay, &s.wHour, &s.wMinute, &s.wSecond,
          &t.wYear, &t.wMonth, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond};
}

void CopyTimer(CEqQX9600::CIntegrate& g, IntegrateGroup& r, int e, bool single) {
  const fw::SYSTEMTIME& t = g.Timer[At(e)];
  r.TimerHours[At(e)] = t.wHour, r.TimerMinutes[At(e)] = t.wMinute, r.TimerSeconds[At(e)] = t.wSecond;
  if (single) r.TimerHour = t.wHour, r.TimerMinute = t.wMinute, r.TimerSecond = t.wSecond;
}

void CopyRealTime(CEqQX9600::CIntegrate& g, IntegrateGroup& r, int e, bool single) {
  const std::array<fw::WORD*, 12> words = RealTimeWords(g, e);
  for (std::size_t i = 0; i < words.size(); ++i) {
    r.RealTimes[At(e)][i] = *words[i];
    if (single) r.RealTime[i] = *words[i];
  }
}

}  // namespace

int CEqQX9600::GetIntegrate(IntegrateGroup* record) {
  if (record == nullptr) return 1;
  IntegrateGroup& r = *record;
  return groups::Guard(CEqQX9600::kClassName, "GetIntegrate", groups::Post::No, [&] {
    CIntegrate& g = Integrate;
    if (Has(r, kMode)) r.Mode = g.AutoMode;
    if (Has(r, kRatedTime)) {
      r.DARatedHour = Aoutput.IrTime.wHour;
      r.DARatedMinute = Aoutput.IrTime.wMinute;
      r.DARatedSecond = Aoutput.IrTime.wSecond;
    }
    if (Has(r, kAutoCal)) r.AutoCal = g.AutoCal;
    if (Has(r, kIndependent)) r.Independent = g.Independent;
    const std::vector<int> elements = ElementsOf(*this, r);
    ElementValues v{r, r.Element == -1};
    for (int e : elements) {
      const bool single = e == elements.front();
      if (Has(r, kTimer)) CopyTimer(g, r, e, single);
      if (Has(r, kRealTime)) CopyRealTime(g, r, e, single);
      if (Has(r, kState)) {
        g.QueryState(*this, DeviceId, e);
        r.States[At(e)] = g.State[At(e)];
        if (single) r.State = g.State[At(e)];
      }
      if (Has(r, kSelect)) r.ElementSelect[At(e)] = g.ElementSelect[At(e)] ? 1 : 0;
      if (Has(r, kWPType)) v.WPType(e) = g.WPType[At(e)];
      if (Has(r, kQMode)) v.QMode(e) = g.QMode[At(e)];
    }
    if (Has(r, kClock)) {
      records::SystemRecord clock;
      if (records::systemgroup::QuerySystemTime(*this, DeviceId, clock) == 0) r.SystemTime = clock.SystemTime;
    }
  });
}

// After a start the instrument may have changed ranges: the motor and AUX
// inputs' range settings are read again.
void CEqQX9600::RereadRangesAfterStart() {
  const int id = DeviceId;
  for (int m = 1; m <= GetMotorNum(); ++m) {
    Motor.QuerySpeedAuto(*this, id, m);
    Motor.QueryTorqueAuto(*this, id, m);
    Motor.QuerySpeedRange(*this, id, m);
    Motor.QueryTorqueRange(*this, id, m);
  }
  for (int a = 1; a <= GetAuxNum(); ++a) {
    Aux.QueryAuto(*this, id, a);
    Aux.QueryRange(*this, id, a);
  }
}

int CEqQX9600::SetIntegrate(IntegrateGroup* record) {
  if (record == nullptr) return 1;
  IntegrateGroup& r = *record;
  int result = 0;
  const int caught = groups::Guard(CEqQX9600::kClassName, "SetIntegrate", groups::Post::No, [&] {
    CIntegrate& g = Integrate;
    const int id = DeviceId;
    const std::vector<int> elements = ElementsOf(*this, r);
    ElementValues v{r, r.Element == -1};
    if (Has(r, kMode)) {
      g.AutoMode = r.Mode;
      result = g.SetMode(*this, id);
    }
    if (Has(r, kTimer)) {
      for (int e : elements) {
        fw::SYSTEMTIME& t = g.Timer[At(e)];
        t.wHour = static_cast<fw::WORD>(v.Hours(e));
        t.wMinute = static_cast<fw::WORD>(v.Minutes(e));
        t.wSecond = static_cast<fw::WORD>(v.Seconds(e));
        result = g.SetTimer(*this, id, e);
      }
      CopyTimer(g, r, elements.front(), true);
    }
    if (Has(r, kRatedTime) && IsDAOutputEnable()) {
      Aoutput.IrTime.wHour = static_cast<fw::WORD>(r.DARatedHour);
      Aoutput.IrTime.wMinute = static_cast<fw::WORD>(r.DARatedMinute);
      Aoutput.IrTime.wSecond = static_cast<fw::WORD>(r.DARatedSecond);
      result = Aoutput.SetIRTime(*this, id);
    }
    // Real-time windows mean something only in the real-time modes.
    if (Has(r, kRealTime) && (g.AutoMode == 2 || g.AutoMode == 3)) {
      for (int e : elements) {
        const std::array<fw::WORD*, 12> words = RealTimeWords(g, e);
        for (std::size_t i = 0; i < words.size(); ++i) *words[i] = static_cast<fw::WORD>(v.RealTime(e)[i]);
        result = g.SetRtime(*this, id, e);
      }
      CopyRealTime(g, r, elements.front(), true);
    }
    if (Has(r, kAutoCal)) {
      g.AutoCal = r.AutoCal;
      result = g.SetAutoCal(*this, id);
    }
    if (Has(r, kIndependent)) {
      g.Independent = r.Independent;
      // The windows and timers read back: switching independent integration
      // changes which elements' values the instrument keeps.
      result = g.SetIndependent(*this, id, true);
    }
    if (Has(r, kSelect))
      for (int e : elements) g.ElementSelect[At(e)] = r.ElementSelect[At(e)] != 0;
    if (Has(r, kWPType)) {
      for (int e : elements) {
        g.WPType[At(e)] = v.WPType(e);
        result = g.SetWPType(*this, id, e);
      }
    }
    if (Has(r, kQMode)) {
      for (int e : elements) {
        g.QMode[At(e)] = v.QMode(e);
        result = g.SetQMode(*this, id, e);
      }
    }
    if (Has(r, kStart)) {
      result = g.Start(*this, id);
      RereadRangesAfterStart();
    }
    if (Has(r, kStop)) result = g.Stop(*this, id);
    if (Has(r, kReset)) result = g.Reset(*this, id);
  });
  return caught != 0 ? 1 : result;
}
