/*
 * The watch is a thread-local pointer that scopes save and restore, so nested scopes must end in
 * reverse order; the cancel listener is one atomic shared by the threads.
 */
#include "base/ReplyWait.h"

#include <atomic>

namespace {

thread_local ReplyWaitWatch* t_watch = nullptr;
std::atomic<WindowCancelListener> g_windowCancel{nullptr};

}  // namespace

ReplyWaitWatch* CurrentReplyWaitWatch() { return t_watch; }

bool ReplyWaitsCancelled() { return t_watch && t_watch->Cancelled(); }

ReplyWaitWatchScope::ReplyWaitWatchScope(ReplyWaitWatch* watch) : previous_(t_watch) { t_watch = watch; }

ReplyWaitWatchScope::~ReplyWaitWatchScope() { t_watch = previous_; }

void SetWindowCancelListener(WindowCancelListener listener) { g_windowCancel = listener; }

void NotifyWindowCancel() {
  // Loaded once, so a removal on another thread cannot make it null between the test and the call.
  if (const WindowCancelListener listener = g_windowCancel.load()) listener();
}
