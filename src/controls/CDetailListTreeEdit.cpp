/*
 * Runs the in-place number editor for one tree cell, from filling the field to reporting the
 * result to the tree. Key presses reach OnChar, Enter and Escape by way of PreTranslateMessage.
 * Ending always goes through a focus change: OnChar moves the focus to the tree, and OnKillFocus
 * then sends the single end record. The flags cancelled_ and ended_ carry the outcome between
 * those steps, so cancelled_ must be set before the focus moves.
 */
#include "controls/CDetailListTreeEdit.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "controls/TreeEditorEnd.h"
#include "framework/ui/Wnd.h"

CDetailListTreeEdit::CDetailListTreeEdit(fw::HTREEITEM item, int column, const QString& text, int minimum, int maximum)
    : item_(item), column_(column), startText_(text), minimum_(minimum), maximum_(maximum) {}

int CDetailListTreeEdit::OnCreate() {
  if (auto* tree = dynamic_cast<fw::TreeCtrl*>(GetParent()); tree && GetWidget())
    GetWidget()->setFont(tree->GetQFont());
  LimitText(kTextLimit);
  SetWindowText(startText_.left(kTextLimit));
  SetFocus();
  SetSel(0, -1);
  return 0;
}

bool CDetailListTreeEdit::PreTranslateMessage(fw::MSG* msg) {
  // Enter and Escape belong to the editor, whatever the dialog around it
  // would do with them (default button, closing).
  if (msg->message == fw::WM_KEYDOWN && msg->hwnd == GetSafeHwnd() &&
      (msg->wParam == fw::VK_RETURN || msg->wParam == fw::VK_ESCAPE)) {
    if (msg->wParam == fw::VK_RETURN) enterPressed_ = true;
    OnChar(msg->wParam == fw::VK_RETURN ? 13 : 27, 1, 0);
    return true;
  }
  return fw::Edit::PreTranslateMessage(msg);
}

// Works on a copy of the text, so the field itself is untouched. With "12" and the 2 selected,
// typing 5 tests 15. Digits after the first non-digit are ignored, so "12a" counts as 12; an empty
// text or one starting with a non-digit fails.
bool CDetailListTreeEdit::validateInput(fw::UINT ch) {
  outOfRange_ = false;
  QString text = GetWindowText();
  if (ch >= 32) {
    int start = 0, end = 0;
    GetSel(start, end);
    start = qBound(0, start, static_cast<int>(text.size()));
    end = qBound(start, end, static_cast<int>(text.size()));
    text.replace(start, end - start, QChar(static_cast<char16_t>(ch)));
  }
  qsizetype digits = 0;
  while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9') ++digits;
  bool ok = digits > 0;
  const qlonglong value = ok ? text.left(digits).toLongLong(&ok) : 0;
  if (!ok || value < minimum_ || value > maximum_) {
    outOfRange_ = true;
    return false;
  }
  return true;
}

void CDetailListTreeEdit::focusTree() {
  if (fw::Wnd* tree = GetParent()) tree->SetFocus();
}

void CDetailListTreeEdit::OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) {
  if (ch == 13) {
    if (validateInput(ch))
      focusTree();
    else
      fw::MessageBeep();
    return;
  }
  if (ch == 27) {
    cancelled_ = true;
    focusTree();
    return;
  }
  // Digits are not range-tested while typing, since a valid number may pass through values below
  // the minimum: with a minimum of 10, "1" comes before "15".
  const bool digit = ch >= '0' && ch <= '9';
  if (digit || ch == 3 || ch == 8 || ch == 22 || ch == 24) {
    fw::Edit::OnChar(ch, repeat, flags);
    return;
  }
  fw::MessageBeep();
}

void CDetailListTreeEdit::OnKillFocus(fw::Wnd* newWnd) {
  if (ended_) {
    fw::Edit::OnKillFocus(newWnd);
    return;
  }
  // A click elsewhere commits as Enter does, so a value out of range must
  // not slip through that way either: keep the editor and its focus.
  if (!cancelled_ && !validateInput(0)) {
    fw::Edit::OnKillFocus(newWnd);
    if (QWidget* w = GetWidget()) {
      QPointer<QWidget> guard(w);
      // The focus is taken back only after the current focus change has finished. By then the
      // editor may be gone or ended, so the guard is tested before any member is read.
      QTimer::singleShot(0, w, [this, guard] {
        if (guard && guard->isVisible() && !ended_) SetFocus();
      });
    }
    return;
  }
  fw::Edit::OnKillFocus(newWnd);
  // Set before the focus moves or the tree is notified, so a further focus loss during either
  // cannot send a second record.
  ended_ = true;
  fw::Wnd* tree = GetParent();
  if (!tree) return;
  if (newWnd == nullptr || newWnd == this) tree->SetFocus();
  const QString text = GetWindowText();
  fw::NMTVDISPINFO info = TreeEndRecord(tree, GetDlgCtrlID(), item_, cancelled_ ? nullptr : &text);
  tree->NotifyParent(&info.hdr);
}
