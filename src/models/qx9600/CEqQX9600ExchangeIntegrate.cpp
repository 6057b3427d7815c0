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
#include "models/common/IntegrateExchange.h"
#include "models/common/SystemRecord.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

namespace integ = records::integrate;

// Clamped to 0 to 7 because the result bounds a loop whose element numbers index fixed arrays: a
// negative count becomes 0 and a larger one 7.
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
  // An element count of 0 leaves the list empty for -1. Element 1 is put in so that callers may
  // use elements.front() without testing.
  if (elements.empty()) elements.push_back(1);
  return elements;
}

std::array<fw::WORD*, 12> RealTimeWords(CEqQX9600::CIntegrate& g, int e) {
  // The pointers lead into the cached windows themselves, so reading through them gives the cache
  // and writing changes it. Words 0 to 5 are the first time, year to second, and 6 to 11 the
  // second one: word 7 is the second time's month. RealTime in the record uses the same order.
  fw::SYSTEMTIME& s = g.RTime[integ::At(e)][0];
  fw::SYSTEMTIME& t = g.RTime[integ::At(e)][1];
  return {&s.wYear, &s.wMonth, &s.wDay, &s.wHour, &s.wMinute, &s.wSecond,
          &t.wYear, &t.wMonth, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond};
}

void CopyTimer(CEqQX9600::CIntegrate& g, IntegrateGroup& r, int e, bool single) {
  const fw::SYSTEMTIME& t = g.Timer[integ::At(e)];
  r.TimerHours[integ::At(e)] = t.wHour, r.TimerMinutes[integ::At(e)] = t.wMinute,
  r.TimerSeconds[integ::At(e)] = t.wSecond;
  // `single` also fills the record's plain timer fields, for callers that deal with one element
  // and don't read the arrays.
  if (single) r.TimerHour = t.wHour, r.TimerMinute = t.wMinute, r.TimerSecond = t.wSecond;
}

void CopyRealTime(CEqQX9600::CIntegrate& g, IntegrateGroup& r, int e, bool single) {
  const std::array<fw::WORD*, 12> words = RealTimeWords(g, e);
  for (std::size_t i = 0; i < words.size(); ++i) {
    r.RealTimes[integ::At(e)][i] = *words[i];
    if (single) r.RealTime[i] = *words[i];
  }
}

}  // namespace

int CEqQX9600::GetIntegrate(IntegrateGroup* record) {
  if (record == nullptr) return 1;
  IntegrateGroup& r = *record;
  return groups::Guard(CEqQX9600::kClassName, "GetIntegrate", groups::Post::No, [&] {
    CIntegrate& g = Integrate;
    if (integ::Has(r, integ::kMode)) r.Mode = g.AutoMode;
    integ::GetRatedTime(r, Aoutput.IrTime.wHour, Aoutput.IrTime.wMinute, Aoutput.IrTime.wSecond,
                        Aoutput.IrTimeMark);
    if (integ::Has(r, integ::kAutoCal)) r.AutoCal = g.AutoCal;
    if (integ::Has(r, integ::kIndependent)) r.Independent = g.Independent;
    const std::vector<int> elements = ElementsOf(*this, r);
    // Told whether the record addresses every element. Its accessors give assignable places in the
    // record, so a get writes and a set reads through the same calls.
    integ::ElementValues v{r, r.Element == -1};
    for (int e : elements) {
      // The first addressed element supplies the single fields: element 1 for -1, element 3 for a
      // record that names 3.
      const bool single = e == elements.front();
      if (integ::Has(r, integ::kTimer)) CopyTimer(g, r, e, single);
      if (integ::Has(r, integ::kRealTime)) CopyRealTime(g, r, e, single);
      if (integ::Has(r, integ::kState)) {
        // The state changes while the instrument runs, so it is asked for at every get, whereas
        // the timers and windows above come from the cache.
        g.QueryState(*this, DeviceId, e);
        r.States[integ::At(e)] = g.State[integ::At(e)];
        if (single) r.State = g.State[integ::At(e)];
      }
      if (integ::Has(r, integ::kSelect)) r.ElementSelect[integ::At(e)] = g.ElementSelect[integ::At(e)] ? 1 : 0;
      if (integ::Has(r, integ::kWPType)) v.WPType(e) = g.WPType[integ::At(e)];
      if (integ::Has(r, integ::kQMode)) v.QMode(e) = g.QMode[integ::At(e)];
    }
    if (integ::Has(r, integ::kClock)) {
      records::SystemRecord clock;
      // SystemTime is overwritten only when the query succeeds; otherwise the record keeps the
      // time the caller put in.
      if (records::systemgroup::QuerySystemTime(*this, DeviceId, clock) == 0) r.SystemTime = clock.SystemTime;
    }
  });
}

// After a start the instrument may have changed ranges: the motor and AUX
// inputs' range settings are read again.
void CEqQX9600::RereadRangesAfterStart() {
  const int id = DeviceId;
  // Motors and AUX inputs are numbered from 1, and a count of 0 skips the loop, so no test for the
  // options is needed.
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
    integ::ElementValues v{r, r.Element == -1};
    // The mode must come first: the real-time step below tests g.AutoMode, so a record that
    // carries mode 2 together with its windows is judged by the new mode and not by the previous
    // one.
    if (integ::Has(r, integ::kMode)) {
      g.AutoMode = r.Mode;
      result = g.SetMode(*this, id);
    }
    if (integ::Has(r, integ::kTimer)) {
      for (int e : elements) {
        fw::SYSTEMTIME& t = g.Timer[integ::At(e)];
        t.wHour = groups::TimeWord(v.Hours(e));
        t.wMinute = groups::TimeWord(v.Minutes(e));
        t.wSecond = groups::TimeWord(v.Seconds(e));
        result = g.SetTimer(*this, id, e);
      }
      // Puts the first element's timer, as now cached, back into the record, including the single
      // fields.
      CopyTimer(g, r, elements.front(), true);
    }
    // Without the D/A output the rated time is neither cached nor sent, and `result` keeps its
    // earlier value.
    if (integ::Has(r, integ::kRatedTime) && IsDAOutputEnable()) {
      Aoutput.IrTime.wHour = groups::TimeWord(r.DARatedHour);
      Aoutput.IrTime.wMinute = groups::TimeWord(r.DARatedMinute);
      Aoutput.IrTime.wSecond = groups::TimeWord(r.DARatedSecond);
      Aoutput.IrTimeMark.MarkRead();  // a time given is sent as given
      result = Aoutput.SetIRTime(*this, id);
    }
    // Real-time windows mean something only in the real-time modes.
    if (integ::Has(r, integ::kRealTime) && (g.AutoMode == 2 || g.AutoMode == 3)) {
      for (int e : elements) {
        const std::array<fw::WORD*, 12> words = RealTimeWords(g, e);
        // Writes the twelve words straight into the cached window, which SetRtime then sends for
        // this element. In modes other than 2 and 3 the record's windows are dropped without
        // touching the cache.
        for (std::size_t i = 0; i < words.size(); ++i) *words[i] = groups::TimeWord(v.RealTime(e)[i]);
        result = g.SetRtime(*this, id, e);
      }
      CopyRealTime(g, r, elements.front(), true);
    }
    if (integ::Has(r, integ::kAutoCal)) {
      g.AutoCal = r.AutoCal;
      result = g.SetAutoCal(*this, id);
    }
    if (integ::Has(r, integ::kIndependent)) {
      g.Independent = r.Independent;
      // The windows and timers read back: switching independent integration
      // changes which elements' values the instrument keeps.
      result = g.SetIndependent(*this, id, true);
    }
    // Changes the cache only; no command goes out in this step. It stands before the start, stop
    // and reset steps, so they run with the new selection cached.
    if (integ::Has(r, integ::kSelect))
      for (int e : elements) g.ElementSelect[integ::At(e)] = r.ElementSelect[integ::At(e)] != 0;
    if (integ::Has(r, integ::kWPType)) {
      for (int e : elements) {
        g.WPType[integ::At(e)] = v.WPType(e);
        result = g.SetWPType(*this, id, e);
      }
    }
    if (integ::Has(r, integ::kQMode)) {
      for (int e : elements) {
        g.QMode[integ::At(e)] = v.QMode(e);
        result = g.SetQMode(*this, id, e);
      }
    }
    // Start comes after the settings so that integration begins with those of this record. Stop
    // precedes reset, so a record with both bits stops first and then resets.
    if (integ::Has(r, integ::kStart)) {
      result = g.Start(*this, id);
      RereadRangesAfterStart();
    }
    if (integ::Has(r, integ::kStop)) result = g.Stop(*this, id);
    if (integ::Has(r, integ::kReset)) result = g.Reset(*this, id);
  });
  return caught != 0 ? 1 : result;
}
