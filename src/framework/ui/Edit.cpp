/*
 * Puts one edit control interface over two Qt widgets, a QPlainTextEdit for ES_MULTILINE and a
 * QLineEdit otherwise. CreateWidget makes the choice, and the other methods find the widget by
 * cast and do nothing, or return an empty value, when there is none. Typing sends the parent
 * EN_UPDATE, then EN_CHANGE, while SetText sends neither. WindowProc leads the EM_ messages to the
 * same methods, and DefaultEvent filters typed characters by the style bits.
 */
#include "framework/ui/Edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace fw {
namespace {

QLineEdit* lineOf(QWidget* w) { return qobject_cast<QLineEdit*>(w); }
QPlainTextEdit* textOf(QWidget* w) { return qobject_cast<QPlainTextEdit*>(w); }

// Runs at creation and after each style change, so it sets both states of every property it
// handles. The alignment is applied to the single-line widget only.
void applyStyle(QWidget* w, DWORD style) {
  Qt::Alignment align = Qt::AlignLeft;
  if (style & ES_RIGHT) align = Qt::AlignRight;
  // Alignment is a two-bit field: with both bits set this comparison fails and the right alignment
  // stays.
  if ((style & 0x3) == ES_CENTER) align = Qt::AlignHCenter;
  if (auto* line = lineOf(w)) {
    line->setAlignment(align | Qt::AlignVCenter);
    line->setReadOnly((style & ES_READONLY) != 0);
    line->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    line->setFrame((style & WS_BORDER) != 0);
  } else if (auto* text = textOf(w)) {
    text->setReadOnly((style & ES_READONLY) != 0);
    text->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    text->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Either bit turns wrapping off. With ES_AUTOHSCROLL alone there is no scroll bar, and a long
    // line scrolls with the caret.
    text->setLineWrapMode((style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap
                                                                  : QPlainTextEdit::WidgetWidth);
  }
}

}  // namespace

QWidget* Edit::CreateWidget(QWidget* parent, DWORD style) {
  QWidget* w = nullptr;
  if (style & ES_MULTILINE) {
    auto* text = new WndWidget<QPlainTextEdit>(this, parent);
    // textChanged also fires when code sets the text, hence the silent_ test.
    QObject::connect(text, &QPlainTextEdit::textChanged, text, [this] {
      if (silent_) return;
      NotifyParent(EN_UPDATE);
      NotifyParent(EN_CHANGE);
    });
    w = text;
  } else {
    auto* line = new WndWidget<QLineEdit>(this, parent);
    line->setMaxLength(32767);
    // QLineEdit does not emit textEdited for setText, so SetText needs no guard on this side.
    QObject::connect(line, &QLineEdit::textEdited, line, [this] {
      NotifyParent(EN_UPDATE);
      NotifyParent(EN_CHANGE);
    });
    w = line;
  }
  // Without WS_TABSTOP the Tab key passes the edit by, but a click still focuses it.
  w->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  applyStyle(w, style);
  return w;
}

// Makes the edit as a child of an existing combo widget; an Edit that already has a widget is
// refused. The fixed style has no WS_TABSTOP and no WS_BORDER, so the edit takes focus by click
// only and draws no frame.
bool Edit::CreateAsComboEdit(QWidget* combo, int id) {
  if (GetWidget() || !combo) return false;
  const DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
  QWidget* w = CreateWidget(combo, style);
  if (!w) return false;
  AttachWidget(w, style, id);
  return true;
}

// Changing ES_MULTILINE here does not swap the widget; that bit counts only in CreateWidget.
// Without a widget, applyStyle finds neither kind and does nothing.
void Edit::StyleChanged(DWORD oldStyle, DWORD newStyle) {
  Wnd::StyleChanged(oldStyle, newStyle);
  applyStyle(GetWidget(), newStyle);
}

void Edit::SetText(const QString& text) {
  ++silent_;
  if (auto* line = lineOf(GetWidget())) {
    line->setText(text);
    // setText leaves the caret at the end; moving it back shows the start of a long text.
    line->setCursorPosition(0);
  } else if (auto* plain = textOf(GetWidget())) {
    QString t = text;
    // Lines are stored with \n alone and Text puts the \r back. Positions in SetSel and GetSel
    // therefore count one character per break: in "a\r\nb" the b is at 3 in Text() but at position
    // 2 here.
    t.remove(QLatin1Char('\r'));
    plain->setPlainText(t);
  }
  --silent_;
}

QString Edit::Text() const {
  if (auto* line = lineOf(GetWidget())) return line->text();
  if (auto* plain = textOf(GetWidget())) return plain->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return QString();
}

// A negative start removes the selection and a negative end means the end of the text, so (0, -1)
// selects everything. The last argument is ignored.
void Edit::SetSel(int start, int end, bool) {
  if (auto* line = lineOf(GetWidget())) {
    if (start < 0) {
      line->deselect();
      return;
    }
    const int len = static_cast<int>(line->text().size());
    if (end < 0 || end > len) end = len;
    if (start > len) start = len;
    // setSelection takes a start and a length, so the ends must be in order: (4, 1) becomes start
    // 1, length 3.
    if (end < start) std::swap(start, end);
    line->setSelection(start, end - start);
  } else if (auto* plain = textOf(GetWidget())) {
    QTextCursor c = plain->textCursor();
    if (start < 0) {
      c.clearSelection();
    } else {
      const int len = static_cast<int>(plain->toPlainText().size());
      if (end < 0 || end > len) end = len;
      // The anchor goes to start and the caret to end, so a reversed pair needs no swap. Both are
      // clamped because QTextCursor rejects a position outside the document.
      c.setPosition(qMin(start, len));
      c.setPosition(end, QTextCursor::KeepAnchor);
    }
    // textCursor() returned a copy, so the selection shows only once it is set back.
    plain->setTextCursor(c);
  }
}

// Without a selection both ends are the caret position; without a widget both are 0.
void Edit::GetSel(int& start, int& end) const {
  start = end = 0;
  if (auto* line = lineOf(GetWidget())) {
    if (line->hasSelectedText()) {
      start = line->selectionStart();
      end = line->selectionEnd();
    } else {
      start = end = line->cursorPosition();
    }
  } else if (auto* plain = textOf(GetWidget())) {
    const QTextCursor c = plain->textCursor();
    start = c.selectionStart();
    end = c.selectionEnd();
  }
}

void Edit::ReplaceSel(const QString& text, bool) {
  ++silent_;
  if (auto* line = lineOf(GetWidget()))
    line->insert(text);
  else if (auto* plain = textOf(GetWidget()))
    plain->insertPlainText(text);
  --silent_;
}

// Zero or less restores the 32767 that CreateWidget sets. QLineEdit cuts text already longer than
// the new limit.
void Edit::LimitText(int max) {
  if (auto* line = lineOf(GetWidget())) line->setMaxLength(max <= 0 ? 32767 : max);
}

int Edit::GetLimitText() const {
  if (auto* line = lineOf(GetWidget())) return line->maxLength();
  return 0;
}

// Changes the style bit rather than the widget, because applyStyle derives the read-only state
// from the style and would undo a direct setting at the next style change.
bool Edit::SetReadOnly(bool readOnly) {
  ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
  return true;
}

void Edit::Cut() {
  if (auto* line = lineOf(GetWidget()))
    line->cut();
  else if (auto* plain = textOf(GetWidget()))
    plain->cut();
}

void Edit::Copy() {
  if (auto* line = lineOf(GetWidget()))
    line->copy();
  else if (auto* plain = textOf(GetWidget()))
    plain->copy();
}

void Edit::Paste() {
  if (auto* line = lineOf(GetWidget()))
    line->paste();
  else if (auto* plain = textOf(GetWidget()))
    plain->paste();
}

void Edit::Clear() {
  if (auto* line = lineOf(GetWidget()))
    line->del();
  else if (auto* plain = textOf(GetWidget()))
    plain->textCursor().removeSelectedText();
}

// True means there was a widget to ask, not that something was undone.
bool Edit::Undo() {
  if (auto* line = lineOf(GetWidget())) {
    line->undo();
    return true;
  }
  if (auto* plain = textOf(GetWidget())) {
    plain->undo();
    return true;
  }
  return false;
}

// Counts blocks, the lines between breaks: a long line wrapped over three rows is still one.
int Edit::GetLineCount() const {
  if (auto* plain = textOf(GetWidget())) return plain->blockCount();
  return GetWidget() ? 1 : 0;
}

LRESULT Edit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_SETSEL: SetSel(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case EM_GETSEL: {
      int s = 0, e = 0;
      GetSel(s, e);
      // Start goes in the low 16 bits and end in the high ones: a selection from 2 to 5 returns
      // 0x00050002.
      return MAKELPARAM(static_cast<unsigned>(s), static_cast<unsigned>(e));
    }
    case EM_SCROLLCARET: return 1;
    case EM_REPLACESEL:
      // lParam must point to a QString, not to a character buffer; zero is ignored.
      if (lParam) ReplaceSel(*reinterpret_cast<const QString*>(lParam));
      return 0;
    case EM_LIMITTEXT: LimitText(static_cast<int>(wParam)); return 0;
    case EM_SETREADONLY: SetReadOnly(wParam != 0); return 1;
    default: return Wnd::WindowProc(message, wParam, lParam);
  }
}

bool Edit::DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const QString text = k->text();
    const QChar c = text.isEmpty() ? QChar() : text.at(0);
    // Backspace (0x08), Enter (0x0D) and Delete (0x7F) carry text too, so they are excluded here,
    // as are Ctrl shortcuts; otherwise ES_NUMBER would block them.
    const bool printable =
        !text.isEmpty() && c.unicode() >= 0x20 && c.unicode() != 0x7F && !(k->modifiers() & Qt::ControlModifier);
    if (printable && (GetStyle() & ES_NUMBER) && !c.isDigit()) {
      MessageBeep();
      // Accepted and reported as handled, so the refused key does not travel on to the parent
      // widget.
      e->accept();
      return true;
    }
    if (printable && (GetStyle() & (ES_UPPERCASE | ES_LOWERCASE))) {
      const QString changed = (GetStyle() & ES_UPPERCASE) ? text.toUpper() : text.toLower();
      if (changed != text) {
        // The event's text is replaced through a copy: with ES_UPPERCASE a typed "a" arrives as
        // "A" with the same key code and modifiers. Qt looks at the original event afterwards, so
        // the copy's accepted state is carried back to it.
        QKeyEvent other(k->type(), k->key(), k->modifiers(), changed, k->isAutoRepeat(), k->count());
        const bool r = base(&other);
        e->setAccepted(other.isAccepted());
        return r;
      }
    }
    return base(e);
  }
  // Key presses have returned above, so focus events pass here. The widget handles them first, and
  // the parent is told afterwards.
  const bool result = base(e);
  NotifyFocusChange(e, EN_SETFOCUS, EN_KILLFOCUS);
  return result;
}

}  // namespace fw
