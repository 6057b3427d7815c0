#pragma once

#include <QString>

#include "framework/ui/Edit.h"
#include "framework/ui/TreeCtrl.h"

// CTreeEdit: the text editor a parameter tree opens over one cell. It filters
// typed characters by its character class; Tab and Enter end the edit (when
// the number is well formed) and ask the tree for the next column, Escape
// ends it without a value. When it loses the focus it sends its tree, once,
// WM_LISTEDIT_END (or WM_LISTEDIT_END_NEXT after Tab or Enter) with a
// TVN_ENDLABELEDIT record: the text, a real number rewritten with 10
// significant digits and the unit suffix appended, or no text when
// cancelled. The tree owns and deletes it.
class CTreeEdit : public fw::Edit {
 public:
  // Character classes.
  enum : int { kAny = 0, kText = 1, kReal = 2, kExponent = 3, kInteger = 4 };

  CTreeEdit(fw::HTREEITEM item, int column, const QString& text);
  QString GetClassName() const override { return QStringLiteral("CTreeEdit"); }

  // Tab and Enter only pass a text that this accepts.
  bool IsValidText() const;

  QString suffix;
  int charClass = kAny;

  fw::HTREEITEM Item() const { return item_; }
  int Column() const { return column_; }
  bool Cancelled() const { return cancelled_; }
  bool Ended() const { return ended_; }

  bool PreTranslateMessage(fw::MSG* msg) override;

 protected:
  int OnCreate() override;
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override;
  void OnKillFocus(fw::Wnd* newWnd) override;

 private:
  bool accepts(char16_t c) const;
  void focusTree();

  fw::HTREEITEM item_;
  int column_;
  QString startText_;
  bool cancelled_ = false;
  bool continue_ = false;
  bool ended_ = false;
};
