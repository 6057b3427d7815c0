/*
 * Runs a message-style window class on top of Qt widgets. A Qt event reaches a window through its
 * host widget and dispatchEvent, which turns it into a virtual handler call; the handler decides
 * through Default() whether Qt's own handling runs as well. Messages sent by code go through
 * SendMessage and WindowProc to the handler maps instead. Two per-thread stacks record the events
 * and messages in progress, so nested handling works. Windows are mostly remembered by handle and
 * looked up again after a call that may have destroyed them. Create must succeed before most calls
 * have an effect, since they return early without a widget.
 */
#include "framework/ui/Wnd.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <atomic>

#include "framework/IpcLog.h"
#include "framework/ui/CommandUpdate.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/KeyCodes.h"
#include "framework/ui/TemplateWnd.h"

namespace fw {
namespace {

// One event being handled by a Wnd: what Default() runs.
struct EventScope {
  Wnd* wnd = nullptr;
  QEvent* event = nullptr;
  // Borrowed from the caller of dispatchEvent, so it is valid only while that call is on the
  // stack.
  const std::function<bool(QEvent*)>* base = nullptr;
  // Set once Qt's handling has run; a second Default() in the same handler then does nothing.
  bool defaultDone = false;
  bool baseResult = false;
  // Key presses: Default() in OnKeyDown/OnChar only lets the key go on.
  bool deferred = false;
  // The answer of a deferred scope: dispatchEvent reads it after OnKeyDown and again after OnChar.
  bool defaultWanted = false;
};

// Innermost event last. The entries point to locals of dispatchEvent, so each push needs its pop
// before that call returns.
thread_local std::vector<EventScope*> t_events;
thread_local std::vector<MSG> t_messages;

// Keeps a message on the stack for the length of a C++ scope. The destructor pops it even when a
// handler throws, so the stack stays in step with the calls.
struct MessageScope {
  MessageScope(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The point is left at 0,0 here; only the input filter fills it in.
    t_messages.push_back(MSG{hwnd, message, wParam, lParam, POINT{}});
    // A handled message may change what a command's state shows.
    NoteHandledMessage();
  }
  ~MessageScope() { t_messages.pop_back(); }
};

PreTranslateHook& preTranslateHook() {
  static PreTranslateHook hook;
  return hook;
}

// Kept as a handle and not as a pointer, so that GetMainWnd looks the window up afresh each time.
std::atomic<HWND> g_mainWnd{0};

UINT mouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  UINT f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

// Translates a Qt key to a virtual key code, 0 when there is none. The tests run from ranges to
// single keys, and the order matters where a key has two meanings.
UINT virtualKey(const QKeyEvent* k) {
  const int key = k->key();
  // Qt reports the same key value for "a" and "A", so the result is the capital letter in both
  // cases.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
  // Tested before the keypad modifier, so digits of the keypad and of the main block give the same
  // codes.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
  // The function keys are consecutive on both sides: F5 is Key_F1 + 4 and becomes VK_F1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
  // The keypad's operators have codes of their own, so they must be caught before the switch below
  // maps plus and minus to the main block's keys.
  if (k->modifiers() & Qt::KeypadModifier) {
    switch (key) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period:
      case Qt::Key_Comma: return VK_DECIMAL;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  }
  // Qt names the character, while a virtual key names the key: the plain and the shifted character
  // of one key therefore share a code, such as comma and less-than.
  switch (key) {
    case Qt::Key_Equal:
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
  }
}

// The character a key press types, 0 for none.
UINT typedChar(const QKeyEvent* k) {
  const QString text = k->text();
  if (!text.isEmpty()) {
    // Only the first UTF-16 unit is looked at; further text of the same key press is not reported.
    const UINT c = text.at(0).unicode();
    if (c == 0x7F) return 0;  // Delete types nothing
    return c;
  }
  // Reached when Qt delivers no text for the key; these keys still have a control character.
  switch (k->key()) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Escape: return 0x1B;
    default: break;
  }
  // Control with a letter gives the control characters 1 to 26: Ctrl+C is 1 + 2 = 3.
  if ((k->modifiers() & Qt::ControlModifier) && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z)
    return static_cast<UINT>(1 + (k->key() - Qt::Key_A));
  return 0;
}

// PreTranslateMessage: mouse, wheel and key input of any window, first to
// the target window and its parents, then to the application's hook.
class PreTranslateFilter : public QObject {
 public:
  // Installs the single filter on the first call that finds an application object. Without one it
  // returns with nothing recorded, so a later AttachWidget tries again.
  static void ensureInstalled() {
    static PreTranslateFilter* filter = nullptr;
    if (filter || !qApp) return;
    filter = new PreTranslateFilter;
    filter->setParent(qApp);
    // A filter on the application object sees an event before the receiving widget does, which is
    // what lets PreTranslateMessage swallow input.
    qApp->installEventFilter(filter);
  }

  // Returning true stops the event. Types other than mouse, wheel and key input leave at once, so
  // the filter costs little for the rest.
  bool eventFilter(QObject* obj, QEvent* e) override {
    UINT message = 0;
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        const auto b = static_cast<QMouseEvent*>(e)->button();
        message = b == Qt::RightButton ? WM_RBUTTONDOWN : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
        break;
      }
      case QEvent::MouseButtonRelease: {
        const auto b = static_cast<QMouseEvent*>(e)->button();
        message = b == Qt::RightButton ? WM_RBUTTONUP : b == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
        break;
      }
      case QEvent::MouseButtonDblClick:
        message = static_cast<QMouseEvent*>(e)->button() == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
        break;
      case QEvent::MouseMove: message = WM_MOUSEMOVE; break;
      case QEvent::Wheel: message = WM_MOUSEWHEEL; break;
      case QEvent::KeyPress: message = WM_KEYDOWN; break;
      case QEvent::KeyRelease: message = WM_KEYUP; break;
      default: return false;
    }
    auto* widget = qobject_cast<QWidget*>(obj);
    // Qt also delivers input to objects that are not widgets, such as the native window object;
    // those are passed over.
    if (!widget) return false;
    // Propagation hands the same event to each parent; look at it once.
    const auto stamp = static_cast<QInputEvent*>(e)->timestamp();
    // The address alone would not do, because a later event may be created in the same place; type
    // and time stamp must match too. The stored answer is repeated, so an eaten event stays eaten.
    if (e == lastEvent_ && e->type() == lastType_ && stamp == lastStamp_) return lastResult_;
    lastEvent_ = e;
    lastType_ = e->type();
    lastStamp_ = stamp;
    lastResult_ = false;

    // The receiver may be a plain widget inside a window, such as a viewport, so the nearest
    // enclosing Wnd becomes the target.
    Wnd* target = Wnd::FromWidgetOrAncestor(widget);
    MSG msg;
    msg.message = message;
    if (target) msg.hwnd = target->GetSafeHwnd();
    if (message == WM_KEYDOWN || message == WM_KEYUP) {
      msg.wParam = virtualKey(static_cast<QKeyEvent*>(e));
    } else if (message == WM_MOUSEWHEEL) {
      // The turn in 1/120 notches in the high word, the buttons and keys
      // held in the low word, and the pointer in screen coordinates.
      auto* w = static_cast<QWheelEvent*>(e);
      const QPoint global = w->globalPosition().toPoint();
      // The cast keeps the sign in 16 bits: a turn of -120 becomes 0xFF88 in the high word.
      msg.wParam = MAKEWPARAM(mouseFlags(w->buttons(), w->modifiers()), static_cast<WORD>(w->angleDelta().y()));
      msg.lParam = MAKELPARAM(static_cast<unsigned>(global.x()), static_cast<unsigned>(global.y()));
      msg.pt = FromQPoint(global);
    } else {
      auto* m = static_cast<QMouseEvent*>(e);
      QPoint p = m->position().toPoint();
      // The position is relative to the widget that got the event. Handlers expect the target's
      // coordinates, so it is mapped when the two differ.
      if (target && target->GetWidget() && target->GetWidget() != widget) p = widget->mapTo(target->GetWidget(), p);
      msg.wParam = mouseFlags(m->buttons(), m->modifiers());
      // Each coordinate keeps its low 16 bits: (-5, 10) packs to 0x000AFFFB, and GET_X_LPARAM
      // reads -5 back through the cast to short.
      msg.lParam = MAKELPARAM(static_cast<unsigned>(p.x()), static_cast<unsigned>(p.y()));
      msg.pt = FromQPoint(m->globalPosition().toPoint());
    }
    // Walk by handle: a window may go away inside its own PreTranslateMessage.
    HWND hwnd = target ? target->GetSafeHwnd() : 0;
    while (Wnd* w = Wnd::FromHandle(hwnd)) {
      // Read before the call, because w may no longer exist after it.
      Wnd* parent = w->GetParent();
      const HWND parentHwnd = parent ? parent->GetSafeHwnd() : 0;
      bool eaten = false;
      try {
        eaten = w->PreTranslateMessage(&msg) != 0;
      } catch (...) {
        // A window that throws counts as not having eaten the message, and the walk goes on with
        // its parent.
        ReportDispatchException(std::current_exception(), message);
      }
      if (eaten) return lastResult_ = true;
      hwnd = parentHwnd;
    }
    // The application's hook comes last and sees only what no window has eaten. An empty hook is
    // skipped.
    if (const PreTranslateHook& hook = preTranslateHook()) {
      try {
        if (hook(&msg)) return lastResult_ = true;
      } catch (...) {
        ReportDispatchException(std::current_exception(), message);
      }
    }
    return false;
  }

 private:
  const QEvent* lastEvent_ = nullptr;
  QEvent::Type lastType_ = QEvent::None;
  quint64 lastStamp_ = 0;
  bool lastResult_ = false;
};

}  // namespace

// ---- Free functions -----------------------------------------------------------

const MSG* GetCurrentMessage() { return t_messages.empty() ? nullptr : &t_messages.back(); }

// Searches from the innermost message outwards, so a handler that runs nested in a command, for
// instance through a message it sent, still finds the control that started it. The result is 0
// when no command or notification is in progress.
UINT GetCurrentSenderId() {
  for (auto it = t_messages.rbegin(); it != t_messages.rend(); ++it) {
    if (it->message == WM_COMMAND) return LOWORD(it->wParam);
    if (it->message == WM_NOTIFY)
      return it->lParam ? static_cast<UINT>(reinterpret_cast<const NMHDR*>(it->lParam)->idFrom)
                        : static_cast<UINT>(it->wParam);
  }
  return 0;
}

// Replaces the earlier hook; there is only one. Passing an empty function switches it off.
void SetPreTranslateHook(PreTranslateHook hook) { preTranslateHook() = std::move(hook); }

void MessageBeep() { QApplication::beep(); }

void SetMainWnd(Wnd* wnd) { g_mainWnd.store(wnd ? wnd->GetSafeHwnd() : 0); }

Wnd* GetMainWnd() { return Wnd::FromHandle(g_mainWnd.load()); }

// ---- WndHost ------------------------------------------------------------------

void WndHost::hostDestroyed(QWidget*) {
  // The widget is being destroyed by Qt and not through DestroyWindow. The link is cut first, so
  // that events arriving during the handlers are no longer routed to the window.
  if (Wnd* w = wnd_) {
    wnd_ = nullptr;
    w->widgetGone(true);
  }
}

// False tells the host that no window took the event. With a window attached, true means that
// result holds the answer.
bool WndHost::routeEvent(QWidget*, QEvent* e, const std::function<bool(QEvent*)>& base, bool& result) {
  if (!wnd_) return false;
  return wnd_->dispatchEvent(e, base, result);
}

// ---- Wnd ----------------------------------------------------------------------

Wnd::Wnd() = default;

// Gives up the widget without calling this window's OnDestroy or PostNcDestroy: in a destructor a
// virtual call no longer reaches the derived class. The windows inside it still get both calls.
Wnd::~Wnd() {
  if (QWidget* w = widget_.data()) {
    detachSubtree();
    releaseWidget();
    w->hide();
    w->deleteLater();
  }
}

// A widget belongs to a Wnd only if it is also a WndHost. A null widget gives null, since the cast
// passes null through.
Wnd* Wnd::FromWidget(const QWidget* widget) {
  auto* host = dynamic_cast<const WndHost*>(widget);
  return host ? host->wnd() : nullptr;
}

// Starts with the widget itself, so a window's own widget yields that window and not its parent.
Wnd* Wnd::FromWidgetOrAncestor(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (Wnd* wnd = FromWidget(w)) return wnd;
  return nullptr;
}

// Gives null when the handle belongs to an object that is not a Wnd.
Wnd* Wnd::FromHandle(HWND hwnd) { return dynamic_cast<Wnd*>(fw::FromHandle(hwnd)); }

QWidget* Wnd::CreateWidget(QWidget* parent, DWORD) { return new WndWidget<QWidget>(this, parent); }

// Ties a widget to this window. After the host link is set, Qt events start to arrive here, so
// style and id are stored before it.
void Wnd::AttachWidget(QWidget* widget, DWORD style, int id) {
  widget_ = widget;
  style_ = style;
  id_ = id;
  if (auto* host = dynamic_cast<WndHost*>(widget)) host->wnd_ = this;
  // Without tracking, Qt reports mouse moves only while a button is held.
  widget->setMouseTracking(true);
  RegisterHandle(widget);
  PreTranslateFilter::ensureInstalled();
}

// Builds the widget, places it, runs OnCreate and only then shows it. Returns false if the window
// already exists, if a child has no parent widget, or if OnCreate refuses with -1.
bool Wnd::Create(DWORD style, const RECT& rect, Wnd* parent, UINT id, const QString& text) {
  if (widget_) return false;
  QWidget* parentWidget = parent ? parent->ContainerWidget() : nullptr;
  const bool child = (style & WS_CHILD) != 0;
  if (child && !parentWidget) return false;
  // A child sits in the parent's container widget. A top-level window is owned by the parent's
  // whole window instead, whichever inner control was passed.
  QWidget* owner = child ? parentWidget : (parentWidget ? parentWidget->window() : nullptr);
  QWidget* w = CreateWidget(owner, style);
  if (!w) return false;
  if (!child) w->setWindowFlag(Qt::Window, true);
  AttachWidget(w, style, static_cast<int>(id));
  owner_ = parent ? parent->GetSafeHwnd() : 0;
  // A null string leaves the text untouched, while an empty one that is not null is set.
  if (!text.isNull()) SetText(text);
  w->setEnabled(!(style & WS_DISABLED));
  // Placed before OnCreate so that the handler finds the final size. MoveWindow reports a size
  // change of a hidden window at once, so OnSize may run before OnCreate.
  MoveWindow(rect, false);
  int rc = 0;
  // When OnCreate throws, rc keeps its 0, so only an explicit -1 cancels the creation.
  Guarded(WM_CREATE, [&] { rc = OnCreate(); });
  if (rc == -1) {
    DestroyWindow();
    return false;
  }
  // OnCreate may have destroyed the window itself without returning -1.
  if (!widget_) return false;
  if (style & WS_VISIBLE)
    widget_->show();
  else
    widget_->hide();
  return true;
}

// Tells every window below this one that its widget is going away, at any depth. The widgets are
// not deleted here; they go with the parent widget.
void Wnd::detachSubtree() {
  if (!widget_) return;
  const auto children = widget_->findChildren<QWidget*>();
  for (QWidget* child : children) {
    auto* host = dynamic_cast<WndHost*>(child);
    if (host && host->wnd_) {
      Wnd* w = host->wnd_;
      // Cut before the call, so the later destruction of the child widget does not report the same
      // window a second time.
      host->wnd_ = nullptr;
      w->widgetGone(true);
    }
  }
}

// Ends the tie between window and widget without calling handlers. The caller must keep its own
// pointer to the widget if it still wants to hide or delete it.
void Wnd::releaseWidget() {
  if (auto* host = dynamic_cast<WndHost*>(widget_.data())) host->wnd_ = nullptr;
  for (auto& [id, timer] : timers_) {
    timer->stop();
    // Deferred, because the window may be closing inside this timer's own timeout signal.
    timer->deleteLater();
  }
  timers_.clear();
  widget_ = nullptr;
  UnregisterHandle();
}

// The path for a widget that Qt or a parent takes away; it therefore does not delete the widget. A
// second call returns at once, since widget_ is already null.
void Wnd::widgetGone(bool callHandlers) {
  if (!widget_) return;
  if (callHandlers) Guarded(WM_DESTROY, [this] { OnDestroy(); });
  releaseWidget();
  // Last: may delete this.
  if (callHandlers) Guarded(WM_NULL, [this] { PostNcDestroy(); });
}

// The path for closing by the program. OnDestroy runs while the widget and the children still
// exist; then the children are told, the tie is cut, and PostNcDestroy comes last because it may
// delete this.
bool Wnd::DestroyWindow() {
  if (!widget_) return false;
  QWidget* w = widget_;
  Guarded(WM_DESTROY, [this] { OnDestroy(); });
  if (!widget_) return true;  // destroyed inside OnDestroy
  detachSubtree();
  releaseWidget();
  // The host link is already cut, so the hide event does not reach OnShowWindow any more.
  w->hide();
  // Deferred: the window may be going away inside one of its own events.
  w->deleteLater();
  Guarded(WM_NULL, [this] { PostNcDestroy(); });
  return true;
}

void Wnd::ModifyStyle(DWORD remove, DWORD add) {
  const DWORD old = style_;
  // Removal comes first, so a bit named in both masks ends up set.
  style_ = (style_ & ~remove) | add;
  if (old != style_ && widget_) StyleChanged(old, style_);
}

void Wnd::StyleChanged(DWORD oldStyle, DWORD newStyle) {
  // The exclusive or leaves just the bits that changed. Only these two styles act on the widget
  // here, and the caller has made sure that there is one.
  if ((oldStyle ^ newStyle) & WS_DISABLED) widget_->setEnabled(!(newStyle & WS_DISABLED));
  if ((oldStyle ^ newStyle) & WS_VISIBLE) widget_->setVisible((newStyle & WS_VISIBLE) != 0);
}

// Plain widgets in between are skipped. For an owned top-level window the Qt parent is the owner's
// window, so this returns that window although the two are not nested on screen.
Wnd* Wnd::GetParent() const {
  if (!widget_) return nullptr;
  return FromWidgetOrAncestor(widget_->parentWidget());
}

Wnd* Wnd::GetOwner() const {
  if (!widget_) return nullptr;
  // The parent given to Create has priority; the widget tree is asked only when none was given.
  return owner_ ? FromHandle(owner_) : GetParent();
}

Wnd* Wnd::GetTopLevelParent() const {
  if (!widget_) return nullptr;
  return FromWidgetOrAncestor(widget_->window());
}

// Finds a control by id. Direct children win over deeper ones, so an equal id inside a nested page
// does not hide the dialog's own control.
Wnd* Wnd::GetDlgItem(int id) const {
  if (!widget_) return nullptr;
  // Direct children first (the controls of a dialog), then deeper ones.
  const auto direct = ContainerWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* c : direct)
    if (Wnd* w = FromWidget(c); w && w->id_ == id) return w;
  const auto all = widget_->findChildren<QWidget*>();
  for (QWidget* c : all)
    if (Wnd* w = FromWidget(c); w && w != this && w->id_ == id) return w;
  return nullptr;
}

void Wnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
  MoveWindow(RECT{x, y, x + width, y + height}, repaint);
}

// Places the window in its parent's coordinates, or on the screen for a top-level one.
// AdjustMoveRect can alter the rectangle first, and a negative width or height is then raised to
// 0.
void Wnd::MoveWindow(const RECT& rect, bool repaint) {
  if (!widget_) return;
  const QSize old = widget_->size();
  const QRect r = ToQRect(AdjustMoveRect(rect));
  const QSize size(qMax(0, r.width()), qMax(0, r.height()));
  // A dialog window's size is fixed for the user only: the program's move
  // gives it the new size.
  if (widget_->isWindow() && widget_->minimumSize() == widget_->maximumSize() && size != old)
    widget_->setFixedSize(size);
  widget_->setGeometry(QRect(r.topLeft(), size));
  // A hidden window hears about its new size now, not when it is shown.
  if (!widget_->isVisible() && old != widget_->size()) {
    QResizeEvent ev(widget_->size(), old);
    QCoreApplication::sendEvent(widget_, &ev);
    // Clears Qt's note that a resize is still owed; otherwise the same change would be reported
    // again on showing.
    widget_->setAttribute(Qt::WA_PendingResizeEvent, false);
  }
  if (repaint) widget_->update();
}

// Starts from the present geometry and changes only what the flags allow, so a pure move keeps the
// size and a pure resize keeps the corner.
bool Wnd::SetWindowPos(const Wnd* after, int x, int y, int cx, int cy, UINT flags) {
  if (!widget_) return false;
  const QRect g = widget_->geometry();
  RECT r{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
  // Shifts by the difference: with left at 10 and x = 30 both edges move by 20 and the width
  // stays.
  if (!(flags & SWP_NOMOVE)) OffsetRect(r, x - r.left, y - r.top);
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + cx;
    r.bottom = r.top + cy;
  }
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) MoveWindow(r, !(flags & SWP_NOREDRAW));
  if (!(flags & SWP_NOZORDER)) {
    // Qt can order only siblings. With a sibling given, this window goes directly beneath it; in
    // other cases it goes to the top.
    if (after && after->GetWidget() && after->GetWidget()->parentWidget() == widget_->parentWidget())
      widget_->stackUnder(after->GetWidget());
    else
      widget_->raise();
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  return true;
}

void Wnd::GetClientRect(RECT* rect) const {
  if (!rect) return;
  const QWidget* c = widget_;
  *rect = c ? RECT{0, 0, c->width(), c->height()} : RECT{};
}

void Wnd::GetWindowRect(RECT* rect) const {
  if (!rect) return;
  if (!widget_) {
    *rect = RECT{};
    return;
  }
  // The widget's own origin in screen coordinates, so for a top-level window the frame drawn by
  // the system is not included.
  const QPoint tl = widget_->mapToGlobal(QPoint(0, 0));
  *rect = RECT{tl.x(), tl.y(), tl.x() + widget_->width(), tl.y() + widget_->height()};
}

void Wnd::ScreenToClient(POINT* p) const {
  if (!p || !widget_) return;
  *p = FromQPoint(widget_->mapFromGlobal(ToQPoint(*p)));
}

void Wnd::ScreenToClient(RECT* r) const {
  if (!r || !widget_) return;
  // Mapping the screen's origin gives the shift for all four edges: for a window at (300, 200) it
  // is (-300, -200), and a left edge of 310 becomes 10.
  const QPoint d = widget_->mapFromGlobal(QPoint(0, 0));
  OffsetRect(*r, d.x(), d.y());
}

void Wnd::ClientToScreen(POINT* p) const {
  if (!p || !widget_) return;
  *p = FromQPoint(widget_->mapToGlobal(ToQPoint(*p)));
}

void Wnd::ClientToScreen(RECT* r) const {
  if (!r || !widget_) return;
  const QPoint d = widget_->mapToGlobal(QPoint(0, 0));
  OffsetRect(*r, d.x(), d.y());
}

// Returns whether the window was visible before the call, not whether it worked.
bool Wnd::ShowWindow(int cmd) {
  if (!widget_) return false;
  const bool was = widget_->isVisible();
  const bool topLevel = widget_->isWindow();
  switch (cmd) {
    case SW_HIDE: widget_->hide(); break;
    case SW_SHOWMAXIMIZED: widget_->showMaximized(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: widget_->showMinimized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      // A child that is neither maximized nor minimized is merely shown, so its window state is
      // left alone.
      if (topLevel || widget_->isMaximized() || widget_->isMinimized())
        widget_->showNormal();
      else
        widget_->show();
      break;
    default: widget_->show(); break;
  }
  // Showing or hiding runs handlers that may destroy the window, so the widget is tested again.
  // The style bit then follows the actual state and not the command.
  if (widget_) {
    if (widget_->isVisible())
      style_ |= WS_VISIBLE;
    else
      style_ &= ~WS_VISIBLE;
  }
  return was;
}

bool Wnd::IsWindowVisible() const { return widget_ && widget_->isVisible(); }

bool Wnd::EnableWindow(bool enable) {
  if (!widget_) return false;
  // Qt also reports a widget as disabled when one of its parents is, so the returned value covers
  // that case.
  const bool wasDisabled = !widget_->isEnabled();
  widget_->setEnabled(enable);
  if (enable)
    style_ &= ~WS_DISABLED;
  else
    style_ |= WS_DISABLED;
  return wasDisabled;
}

bool Wnd::IsWindowEnabled() const { return widget_ && widget_->isEnabled(); }

void Wnd::SetWindowText(const QString& text) {
  if (widget_) SetText(text);
}

QString Wnd::GetWindowText() const { return widget_ ? Text() : QString(); }

// Needs a widget, as Text does; the public SetWindowText and GetWindowText test for it before
// calling.
void Wnd::SetText(const QString& text) { widget_->setWindowTitle(text); }

QString Wnd::Text() const { return widget_->windowTitle(); }

void Wnd::SetFont(const Font* font, bool redraw) {
  if (!widget_ || !font) return;
  widget_->setFont(font->qfont());
  if (redraw) widget_->update();
}

// Works on the same Qt switch as LockWindowUpdate. It is a plain on/off state and not a count, so
// one call to turn it on ends all earlier requests to turn it off.
void Wnd::SetRedraw(bool redraw) {
  if (widget_) widget_->setUpdatesEnabled(redraw);
}

namespace {
// A scroll area (a report list, a tree, a property grid) draws its contents
// in its viewport, a child that covers its client area. Invalidating the
// window means the client area, as it does for any window: the viewport
// alone. Updating the area itself would repaint its frame, header and scroll
// bars with it (Qt repaints the children inside a dirty rectangle), which
// change only when they say so themselves, and that repaint cost more than
// the rows at a measurement's update rate.
QWidget* ContentsSurface(QWidget* widget) {
  auto* area = qobject_cast<QAbstractScrollArea*>(widget);
  return area ? area->viewport() : nullptr;
}
}  // namespace

void Wnd::Invalidate(bool) { InvalidateRect(nullptr); }

void Wnd::InvalidateRect(const RECT* rect, bool) {
  if (!widget_) return;
  // A whole invalidation is first offered to InvalidateContents; true means it has been dealt
  // with. A partial one goes straight to the widget.
  if (!rect && InvalidateContents()) return;
  QWidget* target = ContentsSurface(widget_);
  if (!target) target = widget_;
  // The contents draw in the viewport's coordinates (a list's item
  // rectangles), so a rectangle of them is one of the viewport's.
  if (rect)
    target->update(ToQRect(*rect));
  else
    target->update();
}

namespace {
int g_paintsInNextPass = 0;  // user-interface thread only
}  // namespace

// A count and not a flag, so scopes may nest and the effect lasts until the outermost one ends.
PaintsInNextPass::PaintsInNextPass() { ++g_paintsInNextPass; }
PaintsInNextPass::~PaintsInNextPass() { --g_paintsInNextPass; }
bool PaintsInNextPass::Active() { return g_paintsInNextPass > 0; }

// Paints at once what is invalid, in three stages: the window's own UpdateContentsNow, then the
// wait for the next pass if such a scope is open, then a direct repaint.
void Wnd::UpdateWindow() {
  if (!widget_ || !widget_->isVisible()) return;
  if (UpdateContentsNow()) return;
  // What is invalid is marked already; the pass Qt has asked for paints it.
  if (PaintsInNextPass::Active()) return;
  QWidget* target = ContentsSurface(widget_);
  if (!target) target = widget_;
  target->repaint();
}

bool Wnd::RedrawWindow(const RECT* rect, UINT flags) {
  if (!widget_) return false;
  InvalidateRect(rect);
  // Without this flag the area is only marked, and Qt paints it when control returns to the event
  // loop.
  if (flags & RDW_UPDATENOW) UpdateWindow();
  return true;
}

bool Wnd::LockWindowUpdate() {
  if (!widget_) return false;
  widget_->setUpdatesEnabled(false);
  return true;
}

void Wnd::UnlockWindowUpdate() {
  if (widget_) widget_->setUpdatesEnabled(true);
}

bool Wnd::SetForegroundWindow() {
  if (!widget_) return false;
  widget_->window()->raise();
  widget_->window()->activateWindow();
  return true;
}

// Qt keeps override cursors on a stack, so each call needs its own EndWaitCursor; the WaitCursor
// class pairs the two by scope.
void Wnd::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void Wnd::EndWaitCursor() {
  if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

WaitCursor::~WaitCursor() {
  if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// Returns the window that had the focus before, read before the change. It may be null.
Wnd* Wnd::SetFocus() {
  Wnd* old = GetFocus();
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
  return old;
}

// The focus may be in a plain widget inside a window, so the enclosing Wnd is returned.
Wnd* Wnd::GetFocus() { return FromWidgetOrAncestor(QApplication::focusWidget()); }

void Wnd::SetBackgroundColor(COLORREF color) {
  if (!widget_) return;
  QPalette pal = widget_->palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  widget_->setPalette(pal);
  // Qt does not fill a child's background from its own palette by default; without this the colour
  // would not show.
  widget_->setAutoFillBackground(true);
}

void Wnd::SetTextColor(COLORREF color) {
  if (!widget_) return;
  QPalette pal = widget_->palette();
  // Widgets take their text colour from different palette roles: labels from the first, buttons
  // from the second, edit fields and lists from the third.
  pal.setColor(QPalette::WindowText, ToQColor(color));
  pal.setColor(QPalette::ButtonText, ToQColor(color));
  pal.setColor(QPalette::Text, ToQColor(color));
  widget_->setPalette(pal);
}

// ---- Messages -------------------------------------------------------------------

bool Wnd::Guarded(UINT message, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    ReportDispatchException(std::current_exception(), message);
    return false;
  }
}

LRESULT Wnd::dispatchMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  MessageScope scope(GetSafeHwnd(), message, wParam, lParam);
  return WindowProc(message, wParam, lParam);
}

// Handles the message before returning. If the handler throws, the caller gets 0.
LRESULT Wnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  Guarded(message, [&] { result = dispatchMessage(message, wParam, lParam); });
  return result;
}

bool Wnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return fw::PostMessage(GetSafeHwnd(), message, wParam, lParam);
}

UINT_PTR Wnd::SetTimer(UINT_PTR id, UINT elapse) {
  if (!widget_) return 0;
  // Creates a null entry for a new id. For an id in use the existing timer is kept and only
  // restarted with the new interval, so its signal is never connected twice.
  QTimer*& timer = timers_[id];
  if (!timer) {
    timer = new QTimer(widget_);
    // The callback holds the handle and not this, so a tick looks the window up and is dropped if
    // it no longer exists.
    const HWND hwnd = GetSafeHwnd();
    QObject::connect(timer, &QTimer::timeout, timer, [hwnd, id] {
      if (MessagesHeld()) return;  // the timer ticks again at its interval
      if (Wnd* w = Wnd::FromHandle(hwnd)) w->SendMessage(WM_TIMER, id, 0);
    });
  }
  timer->start(static_cast<int>(elapse));
  return id;
}

bool Wnd::KillTimer(UINT_PTR id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return false;
  it->second->stop();
  // KillTimer is often called from OnTimer, inside the signal of this very timer, so the deletion
  // has to wait.
  it->second->deleteLater();
  timers_.erase(it);
  return true;
}

// Looks in messageMap_ first, so a registered entry replaces the built-in handling below. Commands
// and notifications that nobody takes go on to DefWindowProc, while the other cases end here.
LRESULT Wnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Opened here as well as in dispatchMessage, so a direct call of WindowProc is recorded too.
  MessageScope scope(GetSafeHwnd(), message, wParam, lParam);
  if (auto it = messageMap_.find(message); it != messageMap_.end()) return it->second(wParam, lParam);
  switch (message) {
    case WM_COMMAND:
      if (OnCommand(wParam, lParam)) return 0;
      break;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (OnNotify(wParam, lParam, &result)) return result;
      break;
    }
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_SETREDRAW: SetRedraw(wParam != 0); return 0;
    case WM_HSCROLL: OnHScroll(LOWORD(wParam), HIWORD(wParam), FromHandle(static_cast<HWND>(lParam))); return 0;
    case WM_VSCROLL: OnVScroll(LOWORD(wParam), HIWORD(wParam), FromHandle(static_cast<HWND>(lParam))); return 0;
    default: break;
  }
  return DefWindowProc(message, wParam, lParam);
}

LRESULT Wnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }

bool Wnd::PreTranslateMessage(MSG*) { return false; }

// Splits wParam into control id and notification code and runs the first entry that fits. Both
// ends of an id range belong to it, so for overlapping ranges the order of registration decides.
bool Wnd::OnCommand(WPARAM wParam, LPARAM) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  for (const CommandEntry& e : commandMap_) {
    if (id >= e.first && id <= e.last && code == e.code) {
      auto fn = e.fn;  // the map may change inside the handler
      fn(id);
      return true;
    }
  }
  return false;
}

bool Wnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return false;
  const UINT id = static_cast<UINT>(header->idFrom);
  for (const NotifyEntry& e : notifyMap_) {
    if (id >= e.first && id <= e.last && header->code == e.code) {
      LRESULT local = 0;
      // Copied for the same reason as in OnCommand: the handler may change the map while it runs.
      auto fn = e.fn;
      // Handlers get a valid place for their result even if the caller wants none.
      fn(id, header, result ? result : &local);
      return true;
    }
  }
  return false;
}

// Reports a control's event as WM_COMMAND. A handler registered on the control itself for this
// code takes it, and the parent then hears nothing.
void Wnd::NotifyParent(UINT code) {
  if (auto it = reflectCommands_.find(code); it != reflectCommands_.end()) {
    auto fn = it->second;
    Guarded(WM_COMMAND, fn);
    return;
  }
  Wnd* parent = GetParent();
  if (!parent) return;
  // Id in the low word, code in the high word: id 0x12 with code 0x200 gives 0x02000012, which
  // OnCommand takes apart again.
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id_), code), static_cast<LPARAM>(GetSafeHwnd()));
}

// Sends a WM_NOTIFY record to the parent and returns its answer, 0 without a parent. The sender
// fields are filled in here, so the caller sets only the code and its own data. A handler on the
// control itself goes first, as for commands.
LRESULT Wnd::NotifyParent(NMHDR* header) {
  if (!header) return 0;
  header->hwndFrom = GetSafeHwnd();
  header->idFrom = static_cast<UINT_PTR>(id_);
  if (auto it = reflectNotifies_.find(header->code); it != reflectNotifies_.end()) {
    LRESULT result = 0;
    auto fn = it->second;
    // This path does not go through SendMessage, so the message is recorded by hand;
    // GetCurrentSenderId would not find it otherwise.
    MessageScope scope(GetSafeHwnd(), WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
    Guarded(WM_NOTIFY, [&] { fn(header, &result); });
    return result;
  }
  Wnd* parent = GetParent();
  if (!parent) return 0;
  const bool focusLoss = header->code == NM_KILLFOCUS;
  // The parent is still handling a focus loss, and its handler may move the focus itself, for
  // example by opening a message box. The loss this causes is dropped, so the handler is not
  // entered again.
  if (focusLoss && parent->killFocusDepth_ > 0) return 0;
  const HWND parentHwnd = parent->GetSafeHwnd();
  if (focusLoss) ++parent->killFocusDepth_;
  const LRESULT r = parent->SendMessage(WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
  if (focusLoss)
    if (Wnd* p = FromHandle(parentHwnd)) --p->killFocusDepth_;
  return r;
}

// Applies the same guard to WM_COMMAND notifications and shares the parent's count with the
// WM_NOTIFY path. Without a parent nothing is sent, not even to a handler on the control itself.
void Wnd::NotifyParentFocusLoss(UINT code) {
  Wnd* parent = GetParent();
  if (!parent || parent->killFocusDepth_ > 0) return;
  const HWND parentHwnd = parent->GetSafeHwnd();
  ++parent->killFocusDepth_;
  NotifyParent(code);
  if (Wnd* p = FromHandle(parentHwnd)) --p->killFocusDepth_;
}

// Only the loss of focus passes the guard; a gain is reported each time.
void Wnd::NotifyFocusChange(const QEvent* e, UINT setCode, UINT killCode) {
  if (e->type() == QEvent::FocusOut)
    NotifyParentFocusLoss(killCode);
  else if (e->type() == QEvent::FocusIn)
    NotifyParent(setCode);
}

// ---- Events ---------------------------------------------------------------------

void Wnd::Default() {
  if (t_events.empty()) return;
  EventScope* scope = t_events.back();
  // The innermost event belongs to another window, and its handling must not be started from here.
  if (scope->wnd != this) return;
  if (scope->deferred) {
    scope->defaultWanted = true;
    return;
  }
  if (scope->defaultDone) return;
  // Set before the call, so that a nested Default() for the same event cannot run it twice.
  scope->defaultDone = true;
  scope->baseResult = DefaultEvent(scope->event, *scope->base);
}

bool Wnd::DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) { return base(e); }

// True for Tab or Shift+Tab in a child of a TemplateWnd that does not want the key itself. With
// Ctrl or Alt held the key counts as ordinary input.
bool Wnd::isDialogTab(const QKeyEvent* k) const {
  if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) return false;
  if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  return !WantsTab() && (GetStyle() & WS_CHILD) && dynamic_cast<const TemplateWnd*>(GetParent()) != nullptr;
}

// Translates one Qt event into a handler call. False leaves the event to the host widget; true
// means it is dealt with and result is the answer for Qt. Most cases only choose a message number
// and a handler, which the common part at the end runs; key presses and closing have their own
// paths.
bool Wnd::dispatchEvent(QEvent* e, const std::function<bool(QEvent*)>& base, bool& result) {
  const auto type = e->type();
  UINT message = 0;
  std::function<void()> handler;
  switch (type) {
    case QEvent::Paint:
      message = WM_PAINT;
      handler = [this] { OnPaint(); };
      break;
    case QEvent::Resize: {
      auto* r = static_cast<QResizeEvent*>(e);
      const UINT kind = widget_->isMinimized()   ? SIZE_MINIMIZED
                        : widget_->isMaximized() ? SIZE_MAXIMIZED
                                                 : SIZE_RESTORED;
      message = WM_SIZE;
      handler = [this, kind, s = r->size()] { OnSize(kind, s.width(), s.height()); };
      break;
    }
    case QEvent::Move: {
      message = WM_MOVE;
      handler = [this, p = widget_->pos()] { OnMove(p.x(), p.y()); };
      break;
    }
    case QEvent::Show:
    case QEvent::Hide:
      message = WM_SHOWWINDOW;
      handler = [this, show = type == QEvent::Show] { OnShowWindow(show, 0); };
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(e);
      const UINT flags = mouseFlags(m->buttons(), m->modifiers());
      const POINT p = FromQPoint(m->position().toPoint());
      const bool right = m->button() == Qt::RightButton;
      // Only the left and right buttons have handlers; the others stay with Qt.
      if (m->button() != Qt::LeftButton && !right) return false;
      if (type == QEvent::MouseButtonPress) {
        message = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        handler = right ? std::function<void()>([this, flags, p] { OnRButtonDown(flags, p); })
                        : std::function<void()>([this, flags, p] { OnLButtonDown(flags, p); });
      } else if (type == QEvent::MouseButtonRelease) {
        message = right ? WM_RBUTTONUP : WM_LBUTTONUP;
        handler = right ? std::function<void()>([this, flags, p] { OnRButtonUp(flags, p); })
                        : std::function<void()>([this, flags, p] { OnLButtonUp(flags, p); });
      } else {
        message = right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
        handler = right ? std::function<void()>([this, flags, p] { OnRButtonDblClk(flags, p); })
                        : std::function<void()>([this, flags, p] { OnLButtonDblClk(flags, p); });
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      message = WM_MOUSEMOVE;
      handler = [this, flags = mouseFlags(m->buttons(), m->modifiers()), p = FromQPoint(m->position().toPoint())] {
        OnMouseMove(flags, p);
      };
      break;
    }
    case QEvent::Wheel: {
      auto* w = static_cast<QWheelEvent*>(e);
      message = WM_MOUSEWHEEL;
      // Qt counts 120 for a usual wheel notch, as the handler expects. The point is in screen
      // coordinates here, unlike in the other mouse handlers.
      handler = [this, flags = mouseFlags(w->buttons(), w->modifiers()), d = w->angleDelta().y(),
                 p = FromQPoint(w->globalPosition().toPoint())] { OnMouseWheel(flags, static_cast<short>(d), p); };
      break;
    }
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      if (isDialogTab(k)) {
        // The dialog's part: the focus moves on (the control it leaves
        // sends its kill-focus notification); the control never sees the key.
        result = DefaultEvent(e, base);
        return true;
      }
      const UINT vk = virtualKey(k);
      const UINT ch = typedChar(k);
      // The flag marks a repeat from a key that is held down.
      const UINT flags = k->isAutoRepeat() ? 0x4000u : 0u;
      EventScope scope;
      scope.wnd = this;
      scope.event = e;
      scope.base = &base;
      // Qt handles a key press in one step, but there are two handlers to ask. Default() therefore
      // only notes the wish, and the key is passed on after both have answered.
      scope.deferred = true;
      t_events.push_back(&scope);
      Guarded(WM_KEYDOWN, [&] { OnKeyDown(vk, 1, flags); });
      bool pass = scope.defaultWanted;
      // OnChar follows only if OnKeyDown let the key go on and the key types something. An "a"
      // gives OnKeyDown with 65 and then OnChar with 97, while an arrow key stops after OnKeyDown.
      if (pass && ch) {
        scope.defaultWanted = false;
        Guarded(WM_CHAR, [&] { OnChar(ch, 1, flags); });
        pass = scope.defaultWanted;
      }
      t_events.pop_back();
      if (pass) {
        result = DefaultEvent(e, base);
      } else {
        // One of the handlers kept the key. Accepting it stops Qt from offering it to the parent
        // widget.
        e->accept();
        result = true;
      }
      return true;
    }
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      message = WM_KEYUP;
      handler = [this, vk = virtualKey(k)] { OnKeyUp(vk, 1, 0); };
      break;
    }
    case QEvent::FocusIn:
      message = WM_SETFOCUS;
      handler = [this] { OnSetFocus(nullptr); };
      break;
    case QEvent::FocusOut: {
      // A pop-up (menu, combo list) does not take the focus from a window.
      const auto reason = static_cast<QFocusEvent*>(e)->reason();
      if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason) return false;
      message = WM_KILLFOCUS;
      handler = [this] { OnKillFocus(FromWidgetOrAncestor(QApplication::focusWidget())); };
      break;
    }
    case QEvent::WindowDeactivate: {
      // A top-level window (a pop-up page, a dialog) hears that it lost the
      // activation; Qt's own handling goes on.
      if (widget_ && widget_->isWindow()) SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
      return false;
    }
    case QEvent::Close: {
      // Closing is the window's decision (OnClose); Qt never closes it itself.
      e->ignore();
      const HWND hwnd = GetSafeHwnd();
      if (Wnd* w = FromHandle(hwnd)) w->SendMessage(WM_CLOSE, 0, 0);
      result = true;
      return true;
    }
    case QEvent::ContextMenu: {
      auto* c = static_cast<QContextMenuEvent*>(e);
      message = WM_CONTEXTMENU;
      handler = [this, p = FromQPoint(c->globalPos())] { OnContextMenu(this, p); };
      break;
    }
    default: return false;
  }

  // From here on the handler may destroy the window, so after it has run only locals and the event
  // are used.
  EventScope scope;
  scope.wnd = this;
  scope.event = e;
  scope.base = &base;
  t_events.push_back(&scope);
  Guarded(message, handler);
  t_events.pop_back();
  // A handler that did not call Default() has consumed the event, and it does not travel on to the
  // parent widget. The same holds for one that threw before calling it.
  if (scope.defaultDone) {
    result = scope.baseResult;
  } else {
    e->accept();
    result = true;
  }
  return true;
}

int Wnd::OnCreate() { return 0; }
// The defaults for Qt events pass the event on. An override that leaves out Default() or the base
// call replaces Qt's behaviour, which for OnPaint means that the widget draws nothing of its own.
void Wnd::OnPaint() { Default(); }
void Wnd::OnSize(UINT, int, int) { Default(); }
void Wnd::OnMove(int, int) { Default(); }
void Wnd::OnShowWindow(bool, UINT) { Default(); }
void Wnd::OnLButtonDown(UINT, POINT) { Default(); }
void Wnd::OnLButtonUp(UINT, POINT) { Default(); }
void Wnd::OnLButtonDblClk(UINT, POINT) { Default(); }
void Wnd::OnRButtonDown(UINT, POINT) { Default(); }
void Wnd::OnRButtonUp(UINT, POINT) { Default(); }
void Wnd::OnRButtonDblClk(UINT, POINT) { Default(); }
void Wnd::OnMouseMove(UINT, POINT) { Default(); }
// dispatchEvent ignores the returned value; whether the wheel event goes on depends on Default()
// alone.
bool Wnd::OnMouseWheel(UINT, short, POINT) {
  Default();
  return true;
}
void Wnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void Wnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void Wnd::OnChar(UINT, UINT, UINT) { Default(); }
void Wnd::OnSetFocus(Wnd*) { Default(); }
void Wnd::OnKillFocus(Wnd*) { Default(); }
// Comes as a message and not as a Qt event, so there is no default handling to pass on to; the
// same goes for the scroll handlers.
void Wnd::OnTimer(UINT_PTR) {}
// Override without calling this to keep the window open, for instance after asking the user.
void Wnd::OnClose() { DestroyWindow(); }
void Wnd::OnDestroy() {}
// The last call a window gets when its widget goes, with the handle already released. An override
// may delete this here.
void Wnd::PostNcDestroy() {}
void Wnd::OnContextMenu(Wnd*, POINT) { Default(); }
void Wnd::OnHScroll(UINT, UINT, Wnd*) {}
void Wnd::OnVScroll(UINT, UINT, Wnd*) {}
void Wnd::DrawItem(DRAWITEMSTRUCT*) {}

}  // namespace fw
