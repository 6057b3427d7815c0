#pragma once

#include <QString>

#include "framework/ui/Edit.h"

// CListEdit: the text editor that a list opens over one cell. It takes the
// focus, filters typed characters by its kind, and when it loses the focus
// hands the text (or, after Escape, nothing) once to its list as a reflected
// LVN_ENDLABELEDIT record. Enter ends the edit only when the text passes
// IsValidText; clicking elsewhere ends it without that test.
//
// Kinds: 0 any text; 1 printable ASCII; 2 a decimal number (digits, one
// leading sign, one point); 3 a number with an exponent; 4 an integer;
// 5 a number within [lower, upper]. Any other kind refuses every typed
// character. Backspace and Ctrl+C, Ctrl+V, Ctrl+X always pass.
class CListEdit : public fw::Edit {
 public:
  CListEdit(int item, int column, const QString& text);
  QString GetClassName() const override { return QStringLiteral("CListEdit"); }

  bool IsValidText() const;

  int kind = 0;
  double lower = 0;
  double upper = 0;

  int Item() const { return item_; }
  int Column() const { return column_; }
  bool Cancelled() const { return cancelled_; }

 protected:
  int OnCreate() override;
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override;
  void OnKillFocus(fw::Wnd* newWnd) override;

 private:
  bool accepts(QChar c) const;
  void focusList();

  int item_;
  int column_;
  QString initialText_;
  bool cancelled_ = false;
  bool sent_ = false;
};

// The end of a cell edit: the editor's text (none when cancelled) goes to its
// list as the reflected LVN_ENDLABELEDIT record; the list takes the focus
// unless newWnd, the window taking it, is another one.
void SendEndOfEdit(fw::Wnd& editor, int item, int column, bool cancelled, fw::Wnd* newWnd);
