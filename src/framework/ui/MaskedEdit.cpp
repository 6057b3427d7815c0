/*
 * Keeps an edit's text laid out as a template in which only the '_' positions that the mask also
 * covers can be filled; the rest are fixed literals. Typing, Backspace, Delete and SetText
 * overwrite characters in place, so positions in the text, template and mask stay aligned.
 * EnableMask comes first; while HasMask is false, text and keys go straight to Edit.
 */
#include "framework/ui/MaskedEdit.h"

namespace fw {

void MaskedEdit::EnableMask(const QString& mask, const QString& inputTemplate, QChar placeholder,
                            const QString& validChars) {
  mask_ = mask;
  template_ = inputTemplate;
  placeholder_ = placeholder;
  valid_ = validChars;
  QString shown = template_;
  for (int i = 0; i < shown.size(); ++i)
    if (isInput(i)) shown[i] = placeholder_;
  // Goes to the base class because the text is already laid out; this class's own SetText would
  // run it through the mask again.
  Edit::SetText(shown);
}

// The text on display, the placeholder and the valid characters stay as they are.
void MaskedEdit::DisableMask() {
  mask_.clear();
  template_.clear();
}

void MaskedEdit::SetValidChars(const QString& validChars) { valid_ = validChars; }

bool MaskedEdit::isInput(int pos) const {
  return pos >= 0 && pos < template_.size() && pos < mask_.size() && template_[pos] == QLatin1Char('_');
}

// A character must pass both tests: the valid set, where empty means no limit, and the class at
// this mask position. An unknown mask letter accepts nothing.
bool MaskedEdit::allows(int pos, QChar c) const {
  if (!isInput(pos)) return false;
  if (!valid_.isEmpty() && !valid_.contains(c)) return false;
  const char16_t u = c.unicode();
  const bool digit = u >= '0' && u <= '9';
  const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
  switch (mask_[pos].unicode()) {
    case 'D': return digit;
    case 'd': return digit || u == ' ';
    case 'A': return digit || letter;
    case 'a': return digit || letter || u == ' ';
    case 'C': return letter;
    case 'c': return letter || u == ' ';
    case '+': return u == '+' || u == '-' || u == ' ';
    case '*': return u >= 0x20 && u <= 0x7E;
    default: return false;
  }
}

int MaskedEdit::nextInput(int from) const {
  for (int i = std::max(0, from); i < template_.size(); ++i)
    if (isInput(i)) return i;
  return -1;
}

// The search excludes before itself: in "__/__" with the caret at 3 it skips the '/' at 2 and
// returns 1.
int MaskedEdit::previousInput(int before) const {
  for (int i = std::min(before, static_cast<int>(template_.size())) - 1; i >= 0; --i)
    if (isInput(i)) return i;
  return -1;
}

void MaskedEdit::clearRange(int start, int end) {
  QString text = GetWindowText();
  for (int i = start; i < end && i < text.size(); ++i)
    if (isInput(i)) text[i] = placeholder_;
  Edit::SetText(text);
}

// Literals are dropped but unfilled positions stay as placeholders, so "12/3_" gives "123_".
QString MaskedEdit::GetInputText() const {
  if (!HasMask()) return GetWindowText();
  const QString text = GetWindowText();
  QString out;
  for (int i = 0; i < text.size(); ++i)
    if (isInput(i)) out += text[i];
  return out;
}

void MaskedEdit::SetText(const QString& text) {
  if (!HasMask()) {
    Edit::SetText(text);
    return;
  }
  QString shown = template_;
  // Text as long as the template is matched position by position, its literals ignored.
  if (text.size() == template_.size()) {
    for (int i = 0; i < shown.size(); ++i) shown[i] = isInput(i) ? (allows(i, text[i]) ? text[i] : placeholder_) : template_[i];
  } else {
    int from = 0;
    for (int i = 0; i < shown.size(); ++i) {
      if (!isInput(i)) continue;
      shown[i] = from < text.size() && allows(i, text[from]) ? text[from] : placeholder_;
      // A rejected character still uses up its position: for "__/__" with digit masks, "1a34"
      // shows 1, a placeholder, then "/34".
      ++from;
    }
  }
  Edit::SetText(shown);
}

void MaskedEdit::OnCharPrintable(UINT ch, UINT, UINT) {
  int start = 0, end = 0;
  GetSel(start, end);
  const int pos = nextInput(start);
  const QChar c(static_cast<char16_t>(ch));
  // Tested before the selection is cleared, so a refused key changes nothing.
  if (pos < 0 || !allows(pos, c)) {
    MessageBeep();
    return;
  }
  if (end > start) clearRange(start, end);
  QString text = GetWindowText();
  text[pos] = c;
  Edit::SetText(text);
  const int next = nextInput(pos + 1);
  const int caret = next < 0 ? static_cast<int>(text.size()) : next;
  SetSel(caret, caret);
  NotifyParent(EN_UPDATE);
  NotifyParent(EN_CHANGE);
}

void MaskedEdit::UpdateFromSelection() {
  if (!HasMask()) return;
  int start = 0, end = 0;
  GetSel(start, end);
  // A real selection is left alone; only a bare caret moves on to the next input position.
  if (end > start) return;
  const int pos = nextInput(start);
  if (pos >= 0 && pos != start) SetSel(pos, pos);
}

void MaskedEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (!HasMask()) {
    Edit::OnChar(ch, repeat, flags);
    return;
  }
  if (ch >= 0x20 && ch != 0x7F) {
    OnCharPrintable(ch, repeat, flags);
    return;
  }
  if (ch == 8) {
    int start = 0, end = 0;
    GetSel(start, end);
    if (end > start) {
      clearRange(start, end);
      SetSel(start, start);
    } else if (const int pos = previousInput(start); pos >= 0) {
      clearRange(pos, pos + 1);
      SetSel(pos, pos);
    }
    NotifyParent(EN_CHANGE);
    return;
  }
  // Copy and the like keep their meaning; other control characters do nothing.
  if (ch == 3) Edit::OnChar(ch, repeat, flags);
}

void MaskedEdit::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
  if (HasMask() && vk == VK_DELETE) {
    int start = 0, end = 0;
    GetSel(start, end);
    // Without a selection this covers the one character after the caret; a literal there stays.
    clearRange(start, std::max(end, start + 1));
    SetSel(start, start);
    NotifyParent(EN_CHANGE);
    return;
  }
  Edit::OnKeyDown(vk, repeat, flags);
}

}  // namespace fw
