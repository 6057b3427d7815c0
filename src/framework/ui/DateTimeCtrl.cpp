/*
 * Shows a date or a time in a QDateTimeEdit and trades its value with callers as SYSTEMTIME. toQt
 * and fromQt convert in the two directions for the setters, the getter and the change
 * notification. silent_ links the setters to the dateTimeChanged handler: while it is above zero
 * the handler returns at once, so a change made by SetTime or SetRange never reaches the parent.
 * The range is held twice, in the widget, which enforces it, and in range_, which GetRange reads
 * back.
 */
#include "framework/ui/DateTimeCtrl.h"

#include <QDateTimeEdit>
#include <QEvent>

namespace fw {
namespace {

QDateTimeEdit* editOf(QWidget* w) { return qobject_cast<QDateTimeEdit*>(w); }

QDateTime toQt(const SYSTEMTIME& t) {
  return QDateTime(QDate(t.wYear, t.wMonth, t.wDay), QTime(t.wHour, t.wMinute, t.wSecond, t.wMilliseconds));
}

SYSTEMTIME fromQt(const QDateTime& dt) {
  SYSTEMTIME t;
  const QDate d = dt.date();
  const QTime tm = dt.time();
  t.wYear = static_cast<WORD>(d.year());
  t.wMonth = static_cast<WORD>(d.month());
  t.wDay = static_cast<WORD>(d.day());
  // Qt counts Monday 1 to Sunday 7, SYSTEMTIME Sunday 0 to Saturday 6: 7 % 7 gives 0 and the other
  // days keep their number.
  t.wDayOfWeek = static_cast<WORD>(d.dayOfWeek() % 7);
  t.wHour = static_cast<WORD>(tm.hour());
  t.wMinute = static_cast<WORD>(tm.minute());
  t.wSecond = static_cast<WORD>(tm.second());
  t.wMilliseconds = static_cast<WORD>(tm.msec());
  return t;
}

}  // namespace

QWidget* DateTimeCtrl::CreateWidget(QWidget* parent, DWORD style) {
  auto* w = new WndWidget<QDateTimeEdit>(this, parent);
  // The whole low nibble is compared because the formats share bits: 0x000C also has the 0x0008
  // bit of DTS_TIMEFORMAT (0x0009), but is a date.
  const bool time = (style & 0x000F) == DTS_TIMEFORMAT;
  w->setDisplayFormat(time ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy/MM/dd"));
  w->setTimeSpec(Qt::LocalTime);
  w->setAlignment((style & DTS_RIGHTALIGN) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
  w->setButtonSymbols((style & DTS_UPDOWN) || time ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
  w->setCalendarPopup(!time && !(style & DTS_UPDOWN));
  w->setFocusPolicy(Qt::StrongFocus);
  // Set before the connect below, so the starting value is not reported as a change.
  w->setDateTime(QDateTime::currentDateTime());
  QObject::connect(w, &QDateTimeEdit::dateTimeChanged, w, [this](const QDateTime& dt) {
    if (silent_) return;
    NMDATETIMECHANGE nm;
    nm.hdr.code = DTN_DATETIMECHANGE;
    nm.st = fromQt(dt);
    NotifyParent(&nm.hdr);
  });
  return w;
}

bool DateTimeCtrl::SetTime(const SYSTEMTIME& time) {
  auto* w = editOf(GetWidget());
  if (!w) return false;
  SYSTEMTIME t = time;
  // A record with the date or time part left zero keeps a valid date: the
  // picker of the other part never shows it.
  if (t.wYear == 0 && t.wMonth == 0 && t.wDay == 0) {
    t.wYear = 2000;
    t.wMonth = 1;
    t.wDay = 1;
  }
  const QDateTime dt = toQt(t);
  // A partly zero date such as month 0 of 2024, or an hour of 25, ends here with the shown value
  // unchanged.
  if (!dt.isValid()) return false;
  ++silent_;
  w->setDateTime(dt);
  --silent_;
  return true;
}

bool DateTimeCtrl::GetTime(SYSTEMTIME& time) const {
  auto* w = editOf(GetWidget());
  if (!w) return false;
  time = fromQt(w->dateTime());
  return true;
}

bool DateTimeCtrl::SetRange(DWORD flags, const SYSTEMTIME* range) {
  auto* w = editOf(GetWidget());
  if (!w || !range) return false;
  // Both elements of range are read below whatever the flags say, so the caller must pass an array
  // of two.
  rangeFlags_ = flags & (GDTR_MIN | GDTR_MAX);
  range_[0] = range[0];
  range_[1] = range[1];
  // A new end can move the current value, which emits dateTimeChanged. The old ends are cleared
  // first, so an end missing from flags no longer applies.
  ++silent_;
  w->clearMinimumDateTime();
  w->clearMaximumDateTime();
  if (flags & GDTR_MIN) w->setMinimumDateTime(toQt(range[0]));
  if (flags & GDTR_MAX) w->setMaximumDateTime(toQt(range[1]));
  --silent_;
  return true;
}

DWORD DateTimeCtrl::GetRange(SYSTEMTIME* range) const {
  if (range) {
    range[0] = range_[0];
    range[1] = range_[1];
  }
  return rangeFlags_;
}

QString DateTimeCtrl::GetDisplayText() const {
  auto* w = editOf(GetWidget());
  return w ? w->text() : QString();
}

bool DateTimeCtrl::DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) {
  // The widget goes first, so the owner reads the value as Qt's focus-out handling leaves it.
  const bool handled = base(e);
  // The owner checks the picked value when the picker loses the focus.
  if (e->type() == QEvent::FocusOut) {
    NMHDR header;
    header.code = NM_KILLFOCUS;
    NotifyParent(&header);
  }
  return handled;
}

}  // namespace fw
