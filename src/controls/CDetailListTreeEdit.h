#pragma once

#include <QString>

#include "framework/ui/Edit.h"
#include "framework/ui/TreeCtrl.h"

// CDetailListTreeEdit: the number editor a check tree opens over one cell.
// It takes digits and the copy, paste, cut and backspace keys and beeps at
// anything else; at most 10 characters. Every commit is range-tested: Enter,
// and also leaving the editor by a click elsewhere, hand the text over only
// when its leading integer lies in [minimum, maximum]; otherwise the editor
// stays open (and takes the focus back) until the operator corrects the
// value or presses Escape, which ends the edit without a text. The end is
// one TVN_ENDLABELEDIT record to the tree, which owns and deletes the editor.
class CDetailListTreeEdit : public fw::Edit {
 public:
  static constexpr int kTextLimit = 10;

  CDetailListTreeEdit(fw::HTREEITEM item, int column, const QString& text, int minimum, int maximum);
  QString GetClassName() const override { return QStringLiteral("CDetailListTreeEdit"); }

  fw::HTREEITEM Item() const { return item_; }
  int Column() const { return column_; }
  bool Cancelled() const { return cancelled_; }
  bool Ended() const { return ended_; }
  bool OutOfRange() const { return outOfRange_; }

  // Whether the text, as it would read with ch typed over the selection (ch
  // below 32 types nothing), starts with an integer in the accepted range;
  // sets or clears the out-of-range flag.
  bool validateInput(fw::UINT ch);

  bool PreTranslateMessage(fw::MSG* msg) override;

 protected:
  int OnCreate() override;
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override;
  void OnKillFocus(fw::Wnd* newWnd) override;

 private:
  void focusTree();

  fw::HTREEITEM item_;
  int column_;
  QString startText_;
  int minimum_;
  int maximum_;
  bool enterPressed_ = false;
  bool cancelled_ = false;
  bool ended_ = false;
  bool outOfRange_ = false;
};
