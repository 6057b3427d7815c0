#pragma once

#include <QString>

#include "framework/ui/Edit.h"

// CNumEdit: an edit that takes only the characters of a decimal number
// (digits, one point, a minus sign at the start when allowed). Other
// printable characters beep; while typing is not enabled every character is
// dropped without a sound. Control characters, DEL and characters from
// U+00FF up (full-width input) pass, so editing keys and input methods keep
// working. Enter moves the focus on to the next control (as Tab does) instead
// of closing the dialog. Pasted text is not filtered.
class CNumEdit : public fw::Edit {
 public:
  QString GetClassName() const override { return QStringLiteral("CNumEdit"); }

  // What the filter does with one typed character.
  enum class Verdict { Pass, Beep, Drop };
  // The filter for character ch typed into text with the selection
  // [selStart, selEnd).
  static Verdict Judge(fw::UINT ch, const QString& text, int selStart, int selEnd, bool enable, bool allowMinus);

  bool PreTranslateMessage(fw::MSG* msg) override;

  // Typing allowed (the owner enables it).
  bool m_bEnable = false;
  // Allows typing or not, and shows it: a field that takes no typing is
  // read-only, so that it shows no caret when it has the focus and takes no
  // paste (the choices of its list still show in it).
  void EnableTyping(bool enable);
  // A leading minus sign allowed.
  bool m_bAllowMinus = false;

 protected:
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override;
};
