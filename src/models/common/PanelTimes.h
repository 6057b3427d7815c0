#pragma once

// Times on the setting panels: the integration timer and the D/A rated
// time are durations (hours, minutes, seconds), the real-time window's
// start and end are moments (a date and a time). A panel edits a date and a
// time as two items, so each compares only its own half.

#include <array>

#include "framework/WinTypes.h"
#include "instrument/ParamItem.h"

namespace models {

inline fw::SYSTEMTIME Duration(int hour, int minute, int second) {
  fw::SYSTEMTIME t;
  t.wHour = static_cast<fw::WORD>(hour);
  t.wMinute = static_cast<fw::WORD>(minute);
  t.wSecond = static_cast<fw::WORD>(second);
  return t;
}

inline fw::SYSTEMTIME Moment(int year, int month, int day, int hour, int minute, int second) {
  fw::SYSTEMTIME t = Duration(hour, minute, second);
  t.wYear = static_cast<fw::WORD>(year);
  t.wMonth = static_cast<fw::WORD>(month);
  t.wDay = static_cast<fw::WORD>(day);
  return t;
}

inline bool SameTime(const fw::SYSTEMTIME& a, const fw::SYSTEMTIME& b) {
  return a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}
inline bool SameDate(const fw::SYSTEMTIME& a, const fw::SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

// A duration item (the integration timer, the D/A rated time): 0:00:00 to
// 10000:00:00, with the six limit words the panel reads (lowest 0:0:0,
// highest 100000:59:59).
inline void FillDuration(ParamItem& item, std::array<int, 6>& limits, const fw::SYSTEMTIME& value) {
  item.kind = 10;
  item.Clear();
  item.AddRangePair(value, fw::SYSTEMTIME{}, Duration(10000, 0, 0));
  limits = {0, 0, 0, 100000, 59, 59};
}

// A moment item of the given kind (8 the date, 9 the time), 2001-01-01
// 00:00:00 to 2099-12-31 23:59:59.
inline void FillMoment(ParamItem& item, int kind, const fw::SYSTEMTIME& value) {
  item.kind = kind;
  item.Clear();
  item.AddRangePair(value, Moment(2001, 1, 1, 0, 0, 0), Moment(2099, 12, 31, 23, 59, 59));
}

// The value a time item holds; zero when it holds none.
inline fw::SYSTEMTIME FirstTime(const ParamItem& item) {
  return item.Count() > 0 ? item.GetFirstRange() : fw::SYSTEMTIME{};
}

}  // namespace models
