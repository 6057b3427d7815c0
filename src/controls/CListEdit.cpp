/*
 * Edits one list cell as text and reports the result when the focus leaves. accepts judges single
 * typed characters, IsValidText the whole text on Enter. Neither Enter nor Escape reports anything
 * itself: each moves the focus to the list, and the focus loss makes OnKillFocus send the record
 * through SendEndOfEdit, which the time-span editor uses too.
 */
#include "controls/CListEdit.h"

#include "framework/Numbers.h"
#include "framework/ui/ListCtrl.h"

CListEdit::CListEdit(int item, int column, const QString& text) : item_(item), column_(column), initialText_(text) {}

int CListEdit::OnCreate() {
  SetWindowText(initialText_);
  SetFocus();
  SetSel(0, -1);
  return 0;
}

bool CListEdit::accepts(QChar c) const {
  const char16_t u = c.unicode();
  const bool digit = u >= '0' && u <= '9';
  switch (kind) {
    case 0:
    case 5: return true;
    case 1: return u >= 0x20 && u <= 0x7E;
    case 2: return digit || u == '+' || u == '-' || u == '.';
    case 3: return digit || u == '+' || u == '-' || u == '.' || u == 'E' || u == 'e';
    case 4: return digit || u == '+' || u == '-';
    default: return false;
  }
}

// Counts signs and points rather than parsing, so an empty text or a lone "-" passes for kinds 2,
// 3 and 4.
bool CListEdit::IsValidText() const {
  const QString t = GetWindowText();
  const int signs = static_cast<int>(t.count(QLatin1Char('+')) + t.count(QLatin1Char('-')));
  const int points = static_cast<int>(t.count(QLatin1Char('.')));
  const auto signAt = [&](int i) { return i >= 0 && i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')); };
  const auto oneLeadingSign = [&] { return signs == 0 || (signs == 1 && signAt(0)); };
  switch (kind) {
    case 0:
    case 1: return true;
    case 2: return oneLeadingSign() && points <= 1;
    case 4: return oneLeadingSign();
    case 3: {
      int e = -1, letters = 0;
      for (int i = 0; i < t.size(); ++i)
        if (t[i] == QLatin1Char('E') || t[i] == QLatin1Char('e')) {
          ++letters;
          e = i;
        }
      if (signs > 2 || points > 1 || letters > 1) return false;
      // A single sign may lead the text or follow the exponent letter; two signs must fill both
      // places. "-1.5E+3" has signs at 0 and 5 around its E at 4 and passes; "5-3" is refused.
      if (signs == 1 && !signAt(0) && !(e >= 0 && signAt(e + 1))) return false;
      if (signs == 2 && !(signAt(0) && e >= 0 && signAt(e + 1))) return false;
      if (points == 1 && e >= 0 && t.indexOf(QLatin1Char('.')) > e) return false;
      return true;
    }
    case 5: {
      if (!oneLeadingSign() || points > 1) return false;
      const double v = fw::atof(t.toLatin1());
      return v >= lower && v <= upper;
    }
    default: return false;
  }
}

void CListEdit::focusList() {
  if (fw::Wnd* list = GetParent()) list->SetFocus();
}

void CListEdit::OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) {
  // Copy, paste, cut and Backspace always pass.
  if (ch == 3 || ch == 22 || ch == 24 || ch == 8) {
    fw::Edit::OnChar(ch, repeat, flags);
    return;
  }
  if (ch == 27) {
    // Set before the focus moves, because OnKillFocus passes it on.
    cancelled_ = true;
    focusList();
    return;
  }
  if (ch == 13) {
    if (IsValidText()) focusList();
    else fw::MessageBeep();
    return;
  }
  if (ch < 0x20 || !accepts(QChar(static_cast<char16_t>(ch)))) {
    fw::MessageBeep();
    return;
  }
  fw::Edit::OnChar(ch, repeat, flags);
}

void CListEdit::OnKillFocus(fw::Wnd* newWnd) {
  fw::Edit::OnKillFocus(newWnd);
  if (sent_) return;
  // Marked before sending: SendEndOfEdit can move the focus and run the list's handlers, and
  // another focus loss must not report again.
  sent_ = true;
  SendEndOfEdit(*this, item_, column_, cancelled_, newWnd);
}

void SendEndOfEdit(fw::Wnd& editor, int item, int column, bool cancelled, fw::Wnd* newWnd) {
  const QString text = editor.GetWindowText();
  fw::NMLVDISPINFO info;
  info.hdr.code = fw::LVN_ENDLABELEDIT;
  info.item.mask = fw::LVIF_TEXT;
  info.item.iItem = item;
  info.item.iSubItem = column;
  // Null means cancelled; an emptied cell arrives as a pointer to an empty text. It points to a
  // local, so a receiver must copy the text before returning.
  info.item.pszText = cancelled ? nullptr : &text;
  info.item.cchTextMax = cancelled ? 0 : static_cast<int>(text.size());
  fw::Wnd* list = editor.GetParent();
  if (!list) return;
  // The list takes the focus unless the user gave it to another window.
  if (newWnd == nullptr || newWnd == &editor) list->SetFocus();
  // The list's parent hears of it as a notification of the list, which the
  // list reflects to itself.
  list->NotifyParent(&info.hdr);
}
