/*
 * Runs one in-place text edit, from taking the focus on creation to handing over a single result
 * when the focus leaves. Typed characters are filtered one by one through accepts, while
 * IsValidText judges the whole text when Tab or Enter wants to leave. Those keys and Escape only
 * set a flag and move the focus to the tree. OnKillFocus then reads the flags, finishes the text
 * and reports it, so a click elsewhere ends the edit by the same path.
 */
#include "controls/CTreeEdit.h"

#include "controls/TreeEditorEnd.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "measurement/NumberText.h"

CTreeEdit::CTreeEdit(fw::HTREEITEM item, int column, const QString& text)
    : item_(item), column_(column), startText_(text) {}

int CTreeEdit::OnCreate() {
  SetWindowText(startText_);
  SetFocus();
  SetSel(0, -1);
  return 0;
}

bool CTreeEdit::PreTranslateMessage(fw::MSG* msg) {
  // Enter and Escape are the editor's, whatever the windows around it do
  // with them.
  if (msg->message == fw::WM_KEYDOWN && msg->hwnd == GetSafeHwnd() &&
      (msg->wParam == fw::VK_RETURN || msg->wParam == fw::VK_ESCAPE)) {
    OnChar(msg->wParam == fw::VK_RETURN ? 13 : 27, 1, 0);
    return true;
  }
  return fw::Edit::PreTranslateMessage(msg);
}

bool CTreeEdit::accepts(char16_t u) const {
  const bool digit = u >= '0' && u <= '9';
  const bool sign = u == '+' || u == '-';
  switch (charClass) {
    case kText: return u >= 32 && u <= 126;
    case kReal: return digit || sign || u == '.';
    case kExponent: return digit || sign || u == '.' || u == 'E' || u == 'e';
    case kInteger: return digit || sign;
    default: return true;
  }
}

bool CTreeEdit::IsValidText() const {
  const QString t = GetWindowText();
  if (t.isEmpty()) return true;
  const auto isSign = [&](int i) { return i >= 0 && i < t.size() && (t[i] == u'+' || t[i] == u'-'); };
  int signs = 0, points = 0, letters = 0, letterAt = -1, pointAt = -1;
  for (int i = 0; i < t.size(); ++i) {
    if (isSign(i)) ++signs;
    if (t[i] == u'.') {
      ++points;
      pointAt = i;
    }
    if (t[i] == u'E' || t[i] == u'e') {
      ++letters;
      letterAt = i;
    }
  }
  const auto signsLeading = [&] {
    for (int i = 1; i < t.size(); ++i)
      if (isSign(i)) return false;
    return true;
  };
  switch (charClass) {
    case kInteger: return signs <= 1 && signsLeading();
    case kReal: return signs <= 1 && points <= 1 && signsLeading();
    case kExponent: {
      // Two signs are allowed here, one in front and one right after the letter: "-1.5E-3" passes
      // with signs at 0 and 5 and the letter at 4. "1E2.5" fails because its point follows the
      // letter.
      if (signs > 2 || points > 1 || letters > 1) return false;
      for (int i = 0; i < t.size(); ++i)
        if (isSign(i) && i != 0 && !(letterAt >= 0 && i == letterAt + 1)) return false;
      if (points == 1 && letterAt >= 0 && pointAt > letterAt) return false;
      return true;
    }
    default: return true;
  }
}

void CTreeEdit::focusTree() {
  if (fw::Wnd* tree = GetParent()) tree->SetFocus();
}

void CTreeEdit::OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) {
  // Copy, Backspace, paste and cut arrive as control codes below 32, so they must go to the base
  // class before the range check further down rejects them.
  if (ch == 3 || ch == 8 || ch == 22 || ch == 24) {
    fw::Edit::OnChar(ch, repeat, flags);
    return;
  }
  if (ch == 9 || ch == 13) {
    continue_ = true;
    if (IsValidText()) focusTree();
    else fw::MessageBeep();
    return;
  }
  if (ch == 27) {
    cancelled_ = true;
    focusTree();
    return;
  }
  if (ch < 32 || !accepts(static_cast<char16_t>(ch))) {
    fw::MessageBeep();
    return;
  }
  fw::Edit::OnChar(ch, repeat, flags);
}

void CTreeEdit::OnKillFocus(fw::Wnd* newWnd) {
  fw::Edit::OnKillFocus(newWnd);
  if (ended_) return;
  // Set before the report, so that another focus loss during or after it sends nothing.
  ended_ = true;
  QString text = GetWindowText();
  if (!cancelled_) {
    // Only kReal is rewritten; an exponent text goes out as typed. An empty text gets no suffix
    // either, so it stays empty.
    if (charClass == kReal && !text.isEmpty()) text = FormatSignificant(10, fw::atof(text.toLatin1()));
    if (!text.isEmpty()) text += suffix;
  }
  EndTreeTextEdit(this, GetParent(), newWnd, item_, text, cancelled_, continue_, fw::WM_LISTEDIT_END);
}
