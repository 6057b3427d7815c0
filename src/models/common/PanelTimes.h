#pragma once

// Times on the setting panels: the integration timer and the D/A rated
// time are durations (hours, minutes, seconds), the real-time window's
// start and end are moments (a date and a time). A panel edits a date and a
// time as two items, so each compares only its own half.

#include <QDate>

#include <array>

#include "framework/WinTypes.h"
#include "instrument/ParamItem.h"
#include "models/common/DateLimits.h"
#include "models/common/PanelRows.h"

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

// The value a time item holds; zero when it holds none.
inline fw::SYSTEMTIME FirstTime(const ParamItem& item) {
  return item.Count() > 0 ? item.GetFirstRange() : fw::SYSTEMTIME{};
}

// The longest duration (integration timer, D/A rated time) an instrument of
// any family takes: 10000:00:00.
inline fw::SYSTEMTIME LongestDuration() { return Duration(10000, 0, 0); }

// A duration an instrument takes: minutes and seconds below 60, at most the
// longest duration.
inline bool DurationAllowed(const fw::SYSTEMTIME& t) {
  const fw::SYSTEMTIME high = LongestDuration();
  if (t.wMinute >= 60 || t.wSecond >= 60) return false;
  return t.wHour < high.wHour || (t.wHour == high.wHour && t.wMinute == 0 && t.wSecond == 0);
}

// A duration item (the integration timer, the D/A rated time): 0:00:00 to
// the longest duration, with the six limit words the panel reads (lowest
// 0:0:0, highest 100000:59:59, what the panel's field can hold). Every
// model's pair fills its durations with it, so every panel refuses the
// same values before anything is sent.
inline void FillDuration(ParamItem& item, std::array<int, 6>& limits, const fw::SYSTEMTIME& value) {
  item.kind = 10;
  item.Clear();
  item.AddRangePair(value, fw::SYSTEMTIME{}, LongestDuration());
  limits = {0, 0, 0, 100000, 59, 59};
}

// A duration item taken into a stored hour, minute and second: the same
// value, a new one stored, or a value no instrument takes refused (nothing
// stored, so nothing is sent).
template <class H, class M, class S>
::panel::Change TakeDuration(const ParamItem& item, H& hour, M& minute, S& second) {
  const fw::SYSTEMTIME t = FirstTime(item);
  if (t.wHour == static_cast<int>(hour) && t.wMinute == static_cast<int>(minute) &&
      t.wSecond == static_cast<int>(second))
    return ::panel::Change::Same;
  if (!DurationAllowed(t)) return ::panel::Change::Refused;
  hour = static_cast<H>(t.wHour);
  minute = static_cast<M>(t.wMinute);
  second = static_cast<S>(t.wSecond);
  return ::panel::Change::Stored;
}
inline ::panel::Change TakeDuration(const ParamItem& item, fw::SYSTEMTIME& stored) {
  return TakeDuration(item, stored.wHour, stored.wMinute, stored.wSecond);
}

// A moment item of the given kind (8 the date, 9 the time), over the
// points in time the instruments hold.
inline void FillMoment(ParamItem& item, int kind, const fw::SYSTEMTIME& value) {
  item.kind = kind;
  item.Clear();
  item.AddRangePair(value, Moment(groups::kFirstYear, 1, 1, 0, 0, 0), Moment(groups::kLastYear, 12, 31, 23, 59, 59));
}

// A time of day a moment holds: 0:00:00 to 23:59:59.
inline bool TimeOfDayAllowed(const fw::SYSTEMTIME& t) { return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60; }

// A date of the calendar within a moment item's limits (its second and
// third entries, where it has them).
inline bool DateAllowed(const ParamItem& item, const fw::SYSTEMTIME& t) {
  if (!QDate::isValid(t.wYear, t.wMonth, t.wDay)) return false;
  const auto day = [](const fw::SYSTEMTIME& d) { return d.wYear * 10000 + d.wMonth * 100 + d.wDay; };
  const TimeChoice* low = item.TimeAt(1);
  const TimeChoice* high = item.TimeAt(2);
  return (low == nullptr || day(t) >= day(low->value)) && (high == nullptr || day(t) <= day(high->value));
}

// A moment item's half, its date or its time of day, taken into a stored
// moment: the same, that half stored, or refused (a date outside the
// calendar or the item's limits, a time past 23:59:59). A refused half is
// not stored, so nothing is sent and the record keeps the instrument's
// moment.
inline ::panel::Change TakeMoment(const ParamItem& item, fw::SYSTEMTIME& stored, bool date) {
  const fw::SYSTEMTIME t = FirstTime(item);
  if (date ? SameDate(t, stored) : SameTime(t, stored)) return ::panel::Change::Same;
  if (date ? !DateAllowed(item, t) : !TimeOfDayAllowed(t)) return ::panel::Change::Refused;
  if (date) {
    stored.wYear = t.wYear;
    stored.wMonth = t.wMonth;
    stored.wDay = t.wDay;
  } else {
    stored.wHour = t.wHour;
    stored.wMinute = t.wMinute;
    stored.wSecond = t.wSecond;
  }
  return ::panel::Change::Stored;
}

}  // namespace models
