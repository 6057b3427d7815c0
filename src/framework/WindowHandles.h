#pragma once

#include "framework/WinTypes.h"

#include <QString>

#include <atomic>
#include <functional>

class QObject;

// Window handles and private messages.
//
// Every object that receives private messages registers itself in one
// process-wide handle table and gets a handle number. Posting to a handle is
// thread-safe; the message is delivered through Qt's event loop on the thread
// of the QObject that was registered, and is dropped silently when the handle
// is gone (also when the target dies between the post and the delivery).
//
// Handle numbers are unique on the machine: a block id in the high 22 bits
// (the process id; a process with more than 1024 live targets also uses the
// ids of threads it keeps for that) and a slot in the low 10 bits (see
// docs/threads-and-ipc.md). Targets need an event loop on their thread. A published handle is reachable from other
// processes through a Unix-domain socket "wnd-%08X" in the runtime folder.
namespace fw {

class MessageTarget {
 public:
  MessageTarget() = default;
  MessageTarget(const MessageTarget&) = delete;
  MessageTarget& operator=(const MessageTarget&) = delete;
  // Unregisters (and unpublishes); messages posted later are dropped.
  virtual ~MessageTarget();

  // 0 before RegisterHandle and after UnregisterHandle.
  HWND GetSafeHwnd() const;

  // Handles one message on the owner thread.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

  // Makes the handle reachable from other processes of this user (listens on
  // the socket "wnd-%08X" in the runtime folder). The handle must already be
  // registered; returns false when it is not or the socket cannot be made.
  bool Publish();
  // The same under a given runtime folder (tests, or a program that was
  // handed its folder).
  bool Publish(const QString& runtimeFolder);
  bool IsPublished() const;

  // Stops receiving now (a window whose members die before its base does).
  void UnregisterHandle();

 protected:
  // Registers this target; messages are delivered on self's thread. Returns
  // the existing handle when called again.
  HWND RegisterHandle(QObject* self);

 private:
  // Read from any thread (a worker posts to a dialog it waits for).
  std::atomic<HWND> hwnd_{0};
};

// Queues a message for the target's thread. Any thread. Returns false (and
// drops the message) when the handle is neither local nor a published window
// of another process that answers.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Synchronous delivery for a local target on the calling thread (a send
// between windows of the UI thread). A target of another thread or process
// gets a post instead and the result is 0. Returns 0 when the handle is gone.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// True when the handle is a live local target, or a published window of
// another process whose socket answers.
bool IsWindow(HWND hwnd);

// True only when the handle is known to be no window: not a live local
// target, or another process's number whose socket is missing or refuses
// (its process ended) or whose process answers that it is no window. A
// process that holds the socket but does not answer within the bound (busy,
// slowed down, stopped in a debugger) is not gone: IsWindow is false for it,
// this is false too. For a watch that ends something when a window goes.
bool IsWindowGone(HWND hwnd);

// The local target of a handle, or nullptr. Only meaningful on the target's
// own thread (the pointer may die at any time on another one).
MessageTarget* FromHandle(HWND hwnd);

// Runs fn on the application's thread from its event loop, in the order of
// the calls. Any thread; without an application object fn runs at once.
void PostCall(std::function<void()> fn);

// Runs fn on the thread of `context` from its event loop, as a queued Qt
// call (QMetaObject::invokeMethod with Qt::QueuedConnection) does: a hold
// (below) does not keep it, and it is dropped when `context` is gone by
// then. Any thread. Use it (or PostCall, PostMessage) for whatever a worker
// hands to the window's thread, not invokeMethod: these tell
// ThreadSanitizer that the call comes after everything the poster did
// before it (framework/ThreadSanitizer.h).
void QueuedCall(QObject* context, std::function<void()> fn);

// While a hold lives on a thread, the messages posted to the targets of that
// thread, the ticks of its windows' timers and the calls of PostCall wait:
// a window that waits in the middle of its work and meanwhile serves only a
// notice of its own meets none of the program's other work half-way. When
// the thread's last hold ends, what waited is queued again in the order it
// came, ahead of what comes later; a tick that fell into the hold is not
// repeated (the timer ticks again at its interval). Holds nest.
class MessageHold {
 public:
  MessageHold();
  ~MessageHold();
  MessageHold(const MessageHold&) = delete;
  MessageHold& operator=(const MessageHold&) = delete;
};

// True while a hold lives on the calling thread.
bool MessagesHeld();

}  // namespace fw
