/*
 * Checks each typed character before the base edit sees it: the handlers either pass it on to
 * fw::Edit::OnChar or beep and drop it.
 */
#include "controls/FilteredEdits.h"

bool AcceptsNumberChar(const fw::Edit& edit, fw::UINT ch) {
  if ((ch >= '0' && ch <= '9') || ch == 8) return true;
  int start = 0, end = 0;
  edit.GetSel(start, end);
  // With the caret behind the 1 of "12" start is 1, so a sign is refused.
  if (ch == '+' || ch == '-') return start == 0;
  if (ch == '.') {
    const QString text = edit.GetWindowText();
    // With all of "1.5" selected a point is accepted because it replaces the old one; with only
    // "5" selected the old point remains and a second is refused.
    const bool wholeSelected = start == 0 && end == text.size();
    return wholeSelected || !text.contains(QLatin1Char('.'));
  }
  return false;
}

void CFloatEdit::OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) {
  if (AcceptsNumberChar(*this, ch)) fw::Edit::OnChar(ch, repeat, flags);
  else fw::MessageBeep();
}

void CDoubleEdit::OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) {
  if (AcceptsNumberChar(*this, ch)) fw::Edit::OnChar(ch, repeat, flags);
  else fw::MessageBeep();
}

void CEditEx::OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) {
  if ((ch >= 0x20 && ch <= 0x7E) || ch == 8) fw::Edit::OnChar(ch, repeat, flags);
  else fw::MessageBeep();
}
