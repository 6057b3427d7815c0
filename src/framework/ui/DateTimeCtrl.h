#pragma once

#include "framework/WinTypes.h"
#include "framework/ui/Wnd.h"

// fw::DateTimeCtrl: the date or time picker. DTS_SHORTDATECENTURYFORMAT shows
// the date as year/month/day with four-digit years, DTS_TIMEFORMAT the time
// as hour:minute:second; DTS_RIGHTALIGN puts the text at the right. The
// user's changes send DTN_DATETIMECHANGE (NMDATETIMECHANGE); SetTime from
// code sends nothing. A range keeps the value between its ends.
namespace fw {

constexpr DWORD DTS_UPDOWN = 0x0001;
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
constexpr DWORD DTS_TIMEFORMAT = 0x0009;
constexpr DWORD DTS_SHORTDATECENTURYFORMAT = 0x000C;
constexpr DWORD DTS_RIGHTALIGN = 0x0020;

// GetRange / SetRange flags.
constexpr DWORD GDTR_MIN = 0x0001;
constexpr DWORD GDTR_MAX = 0x0002;

struct NMDATETIMECHANGE {
  NMHDR hdr;
  DWORD dwFlags = 0;  // 0: a valid time
  SYSTEMTIME st;
};

class DateTimeCtrl : public Wnd {
 public:
  QString GetClassName() const override { return QStringLiteral("DateTimeCtrl"); }
  bool SetTime(const SYSTEMTIME& time);
  // Year, month, day, hour, minute and second of the value (day of the week
  // and milliseconds as the date gives them).
  bool GetTime(SYSTEMTIME& time) const;
  // Keeps the value within the given ends (flags GDTR_MIN, GDTR_MAX).
  bool SetRange(DWORD flags, const SYSTEMTIME* range);
  DWORD GetRange(SYSTEMTIME* range) const;
  // The displayed text.
  QString GetDisplayText() const;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  bool DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) override;

 private:
  int silent_ = 0;
  DWORD rangeFlags_ = 0;
  SYSTEMTIME range_[2];
};

}  // namespace fw
