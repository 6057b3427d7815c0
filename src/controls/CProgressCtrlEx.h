#pragma once

#include <QString>

#include "framework/ui/ProgressCtrl.h"

// CProgressCtrlEx: a progress bar with a centred text over it (the window
// text; a default text while it is empty). The connect step creates it with
// range 1..100 and step 2 and calls StepWithText after each group of
// settings it has read.
class CProgressCtrlEx : public fw::ProgressCtrl {
 public:
  QString GetClassName() const override { return QStringLiteral("CProgressCtrlEx"); }

  // Stores the text, steps the bar and repaints at once.
  void StepWithText(const QString& text);
  // The text drawn: the stored one, or the default while it is empty.
  QString ShownText() const;
  // The height of the font the text is drawn in: 10, or smaller (7 at the
  // least) where the text would not fit the bar; below that it is cut at
  // its end.
  int TextFontHeight() const;
  // The width of the filled part for a client width.
  int FilledWidth(int clientWidth) const;

 protected:
  void OnPaint() override;
  void SetText(const QString& text) override;
  QString Text() const override;

 private:
  QString text_;
};
