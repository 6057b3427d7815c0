#pragma once

#include "framework/ui/Edit.h"

// fw::MaskedEdit: an edit whose text follows an input template. Each "_" of
// the template is an input position, filled by a character that its mask
// character allows (D a digit, d a digit or space, A a letter or digit, a a
// letter, digit or space, C a letter, c a letter or space, + a sign or space,
// * any printable character) and, when valid characters are set, is one of
// them; every other template character is fixed. An empty position shows
// the placeholder. Typing overwrites from the caret and skips the fixed
// characters; Backspace and Delete put the placeholder back. Without a
// mask it is a plain edit.
//
// The text (GetWindowText) is the text as shown, fixed characters included.
// SetWindowText of a text as long as the template takes it as shown;
// a shorter one fills the input positions in order.
namespace fw {

class MaskedEdit : public Edit {
 public:
  QString GetClassName() const override { return QStringLiteral("MaskedEdit"); }
  // mask and inputTemplate have the same length; the mask has a mask
  // character at each "_" of the template.
  void EnableMask(const QString& mask, const QString& inputTemplate, QChar placeholder = QLatin1Char('_'),
                  const QString& validChars = QString());
  void DisableMask();
  void SetValidChars(const QString& validChars = QString());
  bool HasMask() const { return !mask_.isEmpty(); }
  // Only the typed characters (input positions), without fixed characters.
  QString GetInputText() const;

 protected:
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
  void SetText(const QString& text) override;
  // The handling of a printable character at the caret (beeps when refused).
  void OnCharPrintable(UINT ch, UINT repeat, UINT flags);
  // The value follows the current selection: caret at the first input
  // position at or after it.
  void UpdateFromSelection();

 private:
  bool isInput(int pos) const;
  bool allows(int pos, QChar c) const;
  int nextInput(int from) const;
  int previousInput(int before) const;
  void clearRange(int start, int end);

  QString mask_;
  QString template_;
  QChar placeholder_ = QLatin1Char('_');
  QString valid_;
};

}  // namespace fw
