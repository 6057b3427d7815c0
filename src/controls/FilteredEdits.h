#pragma once

#include <limits>

#include "framework/ui/Edit.h"

// The setting panels' edits that filter what the user types. They never
// report a value: the owner reads the text.

// CFloatEdit: digits, a sign only at the start of the text, one point (or a
// point that replaces the whole text). Other characters beep. The four
// fields are the owner's (the edit does not use them).
class CFloatEdit : public fw::Edit {
 public:
  QString GetClassName() const override { return QStringLiteral("CFloatEdit"); }
  int digits = 4;
  int decimals = 1;
  float lower = std::numeric_limits<float>::lowest();
  float upper = std::numeric_limits<float>::max();

 protected:
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override;
};

// CDoubleEdit: the same rules, with the owner's bounds as doubles.
class CDoubleEdit : public fw::Edit {
 public:
  CDoubleEdit(double lowerBound = std::numeric_limits<double>::lowest(),
              double upperBound = std::numeric_limits<double>::max())
      : lower(lowerBound), upper(upperBound) {}
  QString GetClassName() const override { return QStringLiteral("CDoubleEdit"); }
  int digits = 1;
  int decimals = 1;
  double lower;
  double upper;

 protected:
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override;
};

// CEditEx: printable ASCII (space to tilde) and Backspace; other characters beep.
class CEditEx : public fw::Edit {
 public:
  QString GetClassName() const override { return QStringLiteral("CEditEx"); }

 protected:
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override;
};

// The number rule of CFloatEdit and CDoubleEdit: whether ch may be typed into
// edit with its current text and selection.
bool AcceptsNumberChar(const fw::Edit& edit, fw::UINT ch);
