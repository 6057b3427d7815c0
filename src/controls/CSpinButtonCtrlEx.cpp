/*
 * Turns arrow clicks into steps of a real number. A click reads the buddy's text, adds or
 * subtracts the step and writes the clamped result back, so a number typed by hand is where the
 * next step starts.
 */
#include "controls/CSpinButtonCtrlEx.h"

#include <cstdio>

#include "framework/Numbers.h"

CSpinButtonCtrlEx::CSpinButtonCtrlEx() { MapReflectNotify(fw::UDN_DELTAPOS, &CSpinButtonCtrlEx::OnDeltaPos); }

void CSpinButtonCtrlEx::SetValue(double value) {
  // Both bounds start at 0, so until the owner sets them any value ends up as 0.
  if (value > maximum) value = maximum;
  else if (value < minimum) value = minimum;
  fw::Wnd* buddy = GetBuddy();
  if (!buddy) return;
  if (format_.isEmpty()) {
    buddy->SetWindowText(QString());
    return;
  }
  char text[64];
  std::snprintf(text, sizeof text, format_.toLatin1().constData(), value);
  buddy->SetWindowText(QString::fromLatin1(text));
}

double CSpinButtonCtrlEx::GetValue() const {
  fw::Wnd* buddy = GetBuddy();
  return buddy ? fw::atof(buddy->GetWindowText()) : 0.0;
}

void CSpinButtonCtrlEx::SetStep(double value) {
  step = value;
  // A step of 0.05 prints as 5.000000e-02, which gives "%.2f"; a step of 10 has no negative
  // exponent and gives "%.0f".
  format_ = QStringLiteral("%.%1f").arg(GetDecimalCount(value));
}

int CSpinButtonCtrlEx::GetDecimalCount(double x) const {
  char text[64];
  std::snprintf(text, sizeof text, "%e", x);
  const QString t = QString::fromLatin1(text);
  const int at = static_cast<int>(t.indexOf(QStringLiteral("e-"), 1));
  if (at < 1) return 0;
  return t.mid(at + 2).toInt();
}

void CSpinButtonCtrlEx::OnDeltaPos(fw::NMHDR* header, fw::LRESULT* result) {
  const auto* nm = reinterpret_cast<const fw::NMUPDOWN*>(header);
  // A negative iDelta raises the value.
  const double delta = nm->iDelta < 0 ? step : nm->iDelta > 0 ? -step : 0.0;
  SetValue(GetValue() + delta);
  // The plain control still moves its own position.
  *result = 0;
}
