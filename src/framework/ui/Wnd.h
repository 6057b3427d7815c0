#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "framework/UiConstants.h"
#include "framework/WindowHandles.h"
#include "framework/ui/UiTypes.h"

class QEvent;
class QKeyEvent;
class QTimer;

// fw::Wnd, the window every dialog, control, view and frame of the program is
// written on.
//
// A Wnd is a C++ object whose Qt widget is created later (Create, or from a
// dialog template) and may be destroyed before the object (DestroyWindow), as
// the program's windows have always behaved: a panel object exists before
// its window, a default instance never gets one. While it has a widget the
// Wnd is registered in the handle table, so fw::PostMessage to GetSafeHwnd()
// reaches WindowProc on the UI thread.
//
// Everything that reaches program code from Qt passes one dispatcher:
// widget events become the On* handlers (OnPaint, OnSize, OnLButtonDown,
// OnKeyDown, OnChar, OnKillFocus...), control notifications become WM_COMMAND
// and WM_NOTIFY messages to the parent's WindowProc, which looks them up in
// its message map by (control id, notification code). An exception a handler
// lets through is caught there and reported through fw::ReportDispatchException
// (IpcLog.h); it never reaches Qt's event loop.
//
// The default processing of an event (what the Qt widget would have done) runs
// when the handler calls Default() or the base class's handler; a handler that
// does not call it replaces the default, as an override always has.
namespace fw {

class Font;
class Wnd;

// The message being dispatched on this thread by the window layer
// (WM_COMMAND, WM_NOTIFY, WM_TIMER, sent messages), or null. During a
// notification handler LOWORD(GetCurrentMessage()->wParam) is the sender's id.
const MSG* GetCurrentMessage();
// The control id of the sender of the WM_COMMAND or WM_NOTIFY being handled,
// 0 outside a notification.
UINT GetCurrentSenderId();

// The application's own look at mouse, wheel and key input of any window, after
// the windows' PreTranslateMessage (target first, then its parents) declined
// it. Return true to eat the input. UI thread only.
using PreTranslateHook = std::function<bool(MSG* msg)>;
void SetPreTranslateHook(PreTranslateHook hook);

// Internal: a Qt widget that carries a Wnd. Every widget a Wnd creates
// derives from this through WndWidget<>.
class WndHost {
 public:
  virtual ~WndHost() = default;
  Wnd* wnd() const { return wnd_; }

 protected:
  friend class Wnd;
  void hostDestroyed(QWidget* self);
  bool routeEvent(QWidget* self, QEvent* e, const std::function<bool(QEvent*)>& base, bool& result);
  Wnd* wnd_ = nullptr;
};

// The Qt widget of a Wnd: a Qt widget class with its events routed through
// the Wnd. One fw control class = one WndWidget<QtClass> (or a subclass of it
// for the few virtuals a control must catch, such as a combo's pop-up).
template <class Base>
class WndWidget : public Base, public WndHost {
 public:
  WndWidget(Wnd* wnd, QWidget* parent) : Base(parent) { wnd_ = wnd; }
  ~WndWidget() override { hostDestroyed(this); }

 protected:
  bool event(QEvent* e) override {
    bool result = false;
    if (routeEvent(
            this, e, [this](QEvent* ev) { return Base::event(ev); }, result))
      return result;
    return Base::event(e);
  }
};

class Wnd : public MessageTarget {
 public:
  Wnd();
  ~Wnd() override;

  // ---- Identity ------------------------------------------------------------
  QWidget* GetWidget() const { return widget_.data(); }
  // The Wnd of exactly this widget, or null.
  static Wnd* FromWidget(const QWidget* widget);
  // The Wnd of this widget or of its nearest ancestor that has one.
  static Wnd* FromWidgetOrAncestor(const QWidget* widget);
  // The local window of a handle, or null.
  static Wnd* FromHandle(HWND hwnd);
  // For log entries: the class name the window reports (overridden by
  // classes that log under their own name).
  virtual QString GetClassName() const { return QStringLiteral("Wnd"); }

  // ---- Creation and destruction --------------------------------------------
  // Creates the window: a child of parent when style has WS_CHILD, else a
  // top-level window owned by parent. rect is in the parent's client
  // coordinates (screen for top-level windows).
  virtual bool Create(DWORD style, const RECT& rect, Wnd* parent, UINT id, const QString& text = QString());
  // Destroys the window now (OnDestroy, then PostNcDestroy); the object stays.
  virtual bool DestroyWindow();

  DWORD GetStyle() const { return style_; }
  // Changes the stored style; the bits a control can change at run time
  // (WS_DISABLED, WS_VISIBLE, ES_READONLY...) take effect (StyleChanged).
  void ModifyStyle(DWORD remove, DWORD add);
  int GetDlgCtrlID() const { return id_; }
  void SetDlgCtrlID(int id) { id_ = id; }
  Wnd* GetParent() const;
  // The window given as parent at creation: for a pop-up its owner (a
  // pop-up's Qt parent is the owner's top-level window), for a child its
  // parent. Null when that window is gone.
  Wnd* GetOwner() const;
  Wnd* GetTopLevelParent() const;
  // The child window with this control id (direct children first, then
  // deeper), or null.
  Wnd* GetDlgItem(int id) const;

  // ---- Geometry (pixels; client rectangles start at 0, 0) -------------------
  void MoveWindow(int x, int y, int width, int height, bool repaint = true);
  void MoveWindow(const RECT& rect, bool repaint = true);
  // Position, size, z-order (after: null = top) and visibility by SWP_* flags.
  bool SetWindowPos(const Wnd* after, int x, int y, int cx, int cy, UINT flags);
  void GetClientRect(RECT* rect) const;
  // In screen coordinates, as always; ScreenToClient of the parent gives the
  // rectangle in the parent's client area.
  void GetWindowRect(RECT* rect) const;
  void ScreenToClient(POINT* point) const;
  void ScreenToClient(RECT* rect) const;
  void ClientToScreen(POINT* point) const;
  void ClientToScreen(RECT* rect) const;

  // ---- State ----------------------------------------------------------------
  bool ShowWindow(int cmd);
  bool IsWindowVisible() const;
  bool EnableWindow(bool enable = true);
  bool IsWindowEnabled() const;
  void SetWindowText(const QString& text);
  QString GetWindowText() const;
  void GetWindowText(QString& text) const { text = GetWindowText(); }
  int GetWindowTextLength() const { return static_cast<int>(GetWindowText().size()); }
  void SetFont(const Font* font, bool redraw = true);
  // Suspends (false) and resumes (true) painting.
  void SetRedraw(bool redraw = true);
  void Invalidate(bool erase = true);
  void InvalidateRect(const RECT* rect, bool erase = true);
  // Paints pending invalid areas now (in a PaintsInNextPass scope: in the
  // next paint pass).
  void UpdateWindow();
  // Invalidates (the whole window) and with RDW_UPDATENOW paints at once.
  bool RedrawWindow(const RECT* rect = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  // No painting of the window (and its children) until unlocked.
  bool LockWindowUpdate();
  void UnlockWindowUpdate();
  bool SetForegroundWindow();
  // The wait cursor over the whole program (nested calls count).
  void BeginWaitCursor();
  void EndWaitCursor();
  Wnd* SetFocus();
  static Wnd* GetFocus();
  // Background colour of the client area (the dialog brush of a colour
  // request) and text colour of the window's own text.
  void SetBackgroundColor(COLORREF color);
  void SetTextColor(COLORREF color);

  // ---- Messages and timers --------------------------------------------------
  // Delivers now, on the calling (UI) thread, through WindowProc.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Queues for this window (any thread may use fw::PostMessage with the
  // handle instead).
  bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Starts or restarts timer id; WM_TIMER (OnTimer) every elapse ms.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse);
  bool KillTimer(UINT_PTR id);

  // The message dispatcher: message-map entries, then WM_COMMAND (OnCommand),
  // WM_NOTIFY (OnNotify), WM_TIMER (OnTimer), WM_CLOSE (OnClose), scroll
  // messages, WM_SETREDRAW (SetRedraw), then DefWindowProc. Overrides handle their private messages and
  // pass the rest to the base.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Sees mouse, wheel and key input of this window and its children before they do;
  // returning true eats it. Called from the target window up to its top-level window.
  virtual bool PreTranslateMessage(MSG* msg);
  // Command and notification maps; true when handled.
  virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
  virtual bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);

  // A control tells its parent (WM_COMMAND with its id and the code), unless
  // its own reflected entry handles it. Kill-focus notifications are not
  // delivered while a kill-focus handler of the same parent is running (a
  // handler that shows a message box must not run again inside it).
  void NotifyParent(UINT code);
  // The same with a WM_NOTIFY record; hwndFrom and idFrom are filled in.
  LRESULT NotifyParent(NMHDR* header);
  // A kill-focus notification (EN_KILLFOCUS, CBN_KILLFOCUS...), with the
  // re-entry rule above.
  void NotifyParentFocusLoss(UINT code);
  // After a control's default handling of a focus event: setCode on gaining
  // the focus, killCode (by NotifyParentFocusLoss) on losing it.
  void NotifyFocusChange(const QEvent* e, UINT setCode, UINT killCode);

  // ---- Event handlers --------------------------------------------------------
  virtual int OnCreate();  // -1 fails Create
  virtual void OnPaint();
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnShowWindow(bool show, UINT status);
  virtual void OnLButtonDown(UINT flags, POINT point);
  virtual void OnLButtonUp(UINT flags, POINT point);
  virtual void OnLButtonDblClk(UINT flags, POINT point);
  virtual void OnRButtonDown(UINT flags, POINT point);
  virtual void OnRButtonUp(UINT flags, POINT point);
  virtual void OnRButtonDblClk(UINT flags, POINT point);
  virtual void OnMouseMove(UINT flags, POINT point);
  virtual bool OnMouseWheel(UINT flags, short delta, POINT screenPoint);
  virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT vk, UINT repeat, UINT flags);
  // A character typed (after OnKeyDown let the key through): printable
  // characters, backspace (8), tab (9), Enter (13), Escape (27) and
  // Ctrl+letter as 1..26 (Ctrl+C 3, Ctrl+V 22, Ctrl+X 24).
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnSetFocus(Wnd* oldWnd);
  virtual void OnKillFocus(Wnd* newWnd);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnClose();
  virtual void OnDestroy();
  // Last call for a window whose widget is gone; self-deleting windows
  // (frames, views) delete themselves here.
  virtual void PostNcDestroy();
  virtual void OnContextMenu(Wnd* wnd, POINT screenPoint);
  virtual void OnHScroll(UINT code, UINT pos, Wnd* bar);
  virtual void OnVScroll(UINT code, UINT pos, Wnd* bar);
  // Owner drawing of a control created with an owner-draw style.
  virtual void DrawItem(DRAWITEMSTRUCT* item);

  // Runs the default processing of the event being handled (once).
  void Default();

 protected:
  // A window that keeps the picture of its contents may answer an
  // invalidation of the whole of them (Invalidate, RedrawWindow without a
  // rectangle) by bringing that picture up to date and asking for a paint
  // of what changed in it only: true when it did.
  virtual bool InvalidateContents() { return false; }
  // UpdateWindow of such a window: paints what it asked for now (true:
  // done; false: the whole window is painted).
  virtual bool UpdateContentsNow() { return false; }

  // ---- Message maps: call in the constructor -------------------------------
  // ON_BN_CLICKED(id, f), ON_EN_KILLFOCUS(id, f), ON_CBN_SELCHANGE(id, f)...:
  //   MapCommand(id, BN_CLICKED, &C::f)
  template <class T>
  void MapCommand(UINT id, UINT code, void (T::*fn)()) {
    T* self = static_cast<T*>(this);
    commandMap_.push_back({id, id, code, [self, fn](UINT) { (self->*fn)(); }});
  }
  // ON_CONTROL_RANGE(code, first, last, f): f receives the sender's id.
  template <class T>
  void MapCommandRange(UINT first, UINT last, UINT code, void (T::*fn)(UINT)) {
    T* self = static_cast<T*>(this);
    commandMap_.push_back({first, last, code, [self, fn](UINT id) { (self->*fn)(id); }});
  }
  // ON_NOTIFY(code, id, f)
  template <class T>
  void MapNotify(UINT id, UINT code, void (T::*fn)(NMHDR*, LRESULT*)) {
    T* self = static_cast<T*>(this);
    notifyMap_.push_back({id, id, code, [self, fn](UINT, NMHDR* h, LRESULT* r) { (self->*fn)(h, r); }});
  }
  // ON_NOTIFY_RANGE(code, first, last, f)
  template <class T>
  void MapNotifyRange(UINT first, UINT last, UINT code, void (T::*fn)(UINT, NMHDR*, LRESULT*)) {
    T* self = static_cast<T*>(this);
    notifyMap_.push_back({first, last, code, [self, fn](UINT id, NMHDR* h, LRESULT* r) { (self->*fn)(id, h, r); }});
  }
  // ON_MESSAGE(message, f)
  template <class T>
  void MapMessage(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM)) {
    T* self = static_cast<T*>(this);
    messageMap_[message] = [self, fn](WPARAM w, LPARAM l) { return (self->*fn)(w, l); };
  }
  // ON_CONTROL_REFLECT(code, f): a control handles its own notification;
  // the parent does not get it.
  template <class T>
  void MapReflectCommand(UINT code, void (T::*fn)()) {
    T* self = static_cast<T*>(this);
    reflectCommands_[code] = [self, fn]() { (self->*fn)(); };
  }
  // ON_NOTIFY_REFLECT(code, f)
  template <class T>
  void MapReflectNotify(UINT code, void (T::*fn)(NMHDR*, LRESULT*)) {
    T* self = static_cast<T*>(this);
    reflectNotifies_[code] = [self, fn](NMHDR* h, LRESULT* r) { (self->*fn)(h, r); };
  }

  // ---- For window classes ----------------------------------------------------
  // Makes the Qt widget of this window; the default is a plain widget.
  virtual QWidget* CreateWidget(QWidget* parent, DWORD style);
  // Where child windows go (a frame's client area).
  virtual QWidget* ContainerWidget() const { return widget_.data(); }
  // The rectangle a MoveWindow really gives the window (a drop-down combo
  // keeps its closed height and takes the rest as the height of its list).
  virtual RECT AdjustMoveRect(const RECT& rect) { return rect; }
  // Applies style bits that changed (ModifyStyle).
  virtual void StyleChanged(DWORD oldStyle, DWORD newStyle);
  virtual void SetText(const QString& text);
  virtual QString Text() const;
  // The default processing of an event: the Qt widget's own handling. A
  // control adds the notifications its default processing sends (an edit's
  // EN_KILLFOCUS after its focus-loss handling).
  virtual bool DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base);
  // True for a control that takes Tab as input (a multi-line edit); for any
  // other control of a dialog Tab and Shift+Tab move the focus on, as the
  // dialog's keyboard handling does, before the control's own key and
  // character handlers (a character filter) see them.
  virtual bool WantsTab() const { return false; }
  // Attaches a widget made outside CreateWidget (frames wrapping Qt parts).
  void AttachWidget(QWidget* widget, DWORD style, int id);
  // Runs fn as a dispatch of message: exceptions are reported, not thrown.
  bool Guarded(UINT message, const std::function<void()>& fn);

 private:
  friend class WndHost;
  struct CommandEntry {
    UINT first, last, code;
    std::function<void(UINT)> fn;
  };
  struct NotifyEntry {
    UINT first, last, code;
    std::function<void(UINT, NMHDR*, LRESULT*)> fn;
  };

  void widgetGone(bool callHandlers);
  void releaseWidget();
  void detachSubtree();
  bool dispatchEvent(QEvent* e, const std::function<bool(QEvent*)>& base, bool& result);
  // Tab or Shift+Tab typed into a control of a dialog that does not take it.
  bool isDialogTab(const QKeyEvent* k) const;
  LRESULT dispatchMessage(UINT message, WPARAM wParam, LPARAM lParam);

  QPointer<QWidget> widget_;
  DWORD style_ = 0;
  int id_ = 0;
  HWND owner_ = 0;
  int killFocusDepth_ = 0;
  std::map<UINT_PTR, QTimer*> timers_;
  std::vector<CommandEntry> commandMap_;
  std::vector<NotifyEntry> notifyMap_;
  std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> messageMap_;
  std::map<UINT, std::function<void()>> reflectCommands_;
  std::map<UINT, std::function<void(NMHDR*, LRESULT*)>> reflectNotifies_;
};

// The wait cursor for a scope ("with the wait cursor").
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// For a scope on the user-interface thread: UpdateWindow (and RedrawWindow
// with RDW_UPDATENOW) leaves what it would paint at once to the window's
// next paint pass, which follows as soon as the work at hand is done. The
// views showing one measured update each paint now; in such a scope they
// share one pass over the window and one flush to the screen instead of a
// pass each. Nested scopes count.
class PaintsInNextPass {
 public:
  PaintsInNextPass();
  ~PaintsInNextPass();
  PaintsInNextPass(const PaintsInNextPass&) = delete;
  PaintsInNextPass& operator=(const PaintsInNextPass&) = delete;
  static bool Active();
};

// Message beep for rejected input.
void MessageBeep();

// The program's main window (set by the application; owner of message
// boxes and modal dialogs without another owner).
void SetMainWnd(Wnd* wnd);
Wnd* GetMainWnd();

}  // namespace fw
