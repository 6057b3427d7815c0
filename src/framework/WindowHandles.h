#pragma once

#include "framework/WinTypes.h"

#include <QString>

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
  HWND hwnd_ = 0;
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

// The local target of a handle, or nullptr. Only meaningful on the target's
// own thread (the pointer may die at any time on another one).
MessageTarget* FromHandle(HWND hwnd);

}  // namespace fw
