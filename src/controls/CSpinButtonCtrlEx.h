#pragma once

#include <QString>

#include "framework/ui/SpinButton.h"

// CSpinButtonCtrlEx: up-down arrows that step a real value shown as text in
// the buddy edit, instead of the integer position of the plain spin button.
// The owner gives the step (which also fixes the decimals shown), the minimum
// and the maximum, and reads the value back from the edit. The value itself
// is not kept here: it is the buddy's text.
class CSpinButtonCtrlEx : public fw::SpinButton {
 public:
  CSpinButtonCtrlEx();
  QString GetClassName() const override { return QStringLiteral("CSpinButtonCtrlEx"); }

  // Clamps to minimum..maximum and writes the buddy's text in the display
  // format (an empty text before SetStep gave a format).
  void SetValue(double value);
  // The buddy's text as a number; 0 when it is not one.
  double GetValue() const;
  // The step of one arrow click; the display format gets as many decimals as
  // GetDecimalCount(step).
  void SetStep(double step);
  double GetStep() const { return step; }
  // The decimals a step needs: the exponent of its "%e" form when negative,
  // else 0 (so 0.25 counts as one decimal, as its exponent says).
  virtual int GetDecimalCount(double x) const;

  double minimum = 0;
  double maximum = 0;
  const QString& DisplayFormat() const { return format_; }

 private:
  void OnDeltaPos(fw::NMHDR* header, fw::LRESULT* result);

  double step = 1.0;
  QString format_;
};
