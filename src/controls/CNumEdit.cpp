/*
 * Filters typed characters through Judge, a static function that depends on its arguments alone,
 * and OnChar carries out its verdict. Enter is caught earlier, in PreTranslateMessage, before it
 * can become a character.
 */
#include "controls/CNumEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

CNumEdit::Verdict CNumEdit::Judge(fw::UINT ch, const QString& text, int selStart, int selEnd, bool enable,
                                  bool allowMinus) {
  if (!enable) return Verdict::Drop;
  const bool punctuation = ch >= 0x20 && ch <= 0x2F && ch != '.' && ch != '-';
  // The digits 0x30 to 0x39 lie between the two refused ranges and so pass.
  const bool lettersAndSymbols = ch >= 0x3A && ch <= 0xFE && ch != 0x7F;
  if (punctuation || lettersAndSymbols || (ch == '-' && !allowMinus)) return Verdict::Beep;
  // A fully selected text is about to be replaced, so its point or minus doesn't count: with "1.5"
  // all selected a new point passes, with the caret at its end it beeps.
  const bool wholeSelected = selStart == 0 && selEnd >= text.size();
  if (ch == '.' && text.contains(QLatin1Char('.')) && !wholeSelected) return Verdict::Beep;
  // The minus must also go in at position 0.
  if (ch == '-' && ((text.contains(QLatin1Char('-')) && !wholeSelected) || selStart != 0)) return Verdict::Beep;
  return Verdict::Pass;
}

void CNumEdit::OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) {
  int start = 0;
  int end = 0;
  GetSel(start, end);
  switch (Judge(ch, GetWindowText(), start, end, m_bEnable, m_bAllowMinus)) {
    case Verdict::Pass: fw::Edit::OnChar(ch, repeat, flags); break;
    case Verdict::Beep: fw::MessageBeep(); break;
    case Verdict::Drop: break;
  }
}

void CNumEdit::EnableTyping(bool enable) {
  m_bEnable = enable;
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) line->setReadOnly(!enable);
}

bool CNumEdit::PreTranslateMessage(fw::MSG* msg) {
  if (msg->message == fw::WM_KEYDOWN && msg->wParam == fw::VK_RETURN && msg->hwnd == GetSafeHwnd() && GetWidget()) {
    // Enter goes on as Tab: the focus moves to the next control and the
    // dialog's default button is not pressed.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(GetWidget(), &tab);
    // Reporting the message as handled keeps Enter from the dialog.
    return true;
  }
  return fw::Edit::PreTranslateMessage(msg);
}
