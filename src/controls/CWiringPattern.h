#pragma once

#include <QString>

#include "framework/ui/GdiObjects.h"
#include "framework/ui/Static.h"

// CWiringPattern: three lines of fixed-pitch text over an instrument's
// wiring choices: the element numbers, each wiring group's name under the
// elements it spans, and the group's sum label (SigmaA, SigmaB, SigmaC).
// The owner binds the three statics to its dialog's controls, writes the
// element count, the pattern ("P1W3,P3W4": groups in element order) and
// the split flag (two-element wiring over elements 1 and 3), then calls
// CreatePatternFont and UpdatePatternText.
class CWiringPattern {
 public:
  fw::Static headerStatic;
  fw::Static wiringStatic;
  fw::Static sumStatic;

  int elementCount = 1;  // 1 to 7
  QString pattern = QStringLiteral("P1W2");
  bool split = false;

  struct Lines {
    QString header, wiring, sum;
  };
  // The three lines for the members.
  Lines Compose() const;
  static Lines Compose(int elementCount, const QString& pattern, bool split);

  // A new 12-pixel, 8-wide fixed-pitch font for the three lines.
  void CreatePatternFont();
  const fw::Font& PatternFont() const { return font_; }
  // Sets the lines (and the font) on the statics that exist.
  void UpdatePatternText();

 private:
  fw::Font font_;
};
