#pragma once

// The interface's integration record (IntegrateGroup) as the models with
// per-element integration exchange it: the bits of its mask and its values
// of one element.

#include <array>
#include <cstddef>

#include "instrument/SettingRecordsGroups.h"
#include "models/common/ReadMark.h"

namespace records::integrate {

// The bits of IntegrateGroup::Mask.
enum GroupBit : unsigned {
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

// Whether the record's mask selects the bit.
inline bool Has(const IntegrateGroup& r, unsigned bit) { return (static_cast<unsigned>(r.Mask) & bit) != 0; }
// Element e (from 1) as an array position.
inline std::size_t At(int element) { return static_cast<std::size_t>(element - 1); }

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

// The D/A rated time into the record where its mask asks for it. A time
// the record holds unread (ReadMark) is none the instrument reported: its
// bit leaves the mask, so nothing carries it on.
template <class H, class M, class S>
void GetRatedTime(IntegrateGroup& r, const H& hour, const M& minute, const S& second, const ReadMark& mark) {
  if (!Has(r, kRatedTime)) return;
  if (mark.Unread()) {
    r.Mask = static_cast<int>(static_cast<unsigned>(r.Mask) & ~unsigned{kRatedTime});
    return;
  }
  r.DARatedHour = static_cast<int>(hour);
  r.DARatedMinute = static_cast<int>(minute);
  r.DARatedSecond = static_cast<int>(second);
}

}  // namespace records::integrate
