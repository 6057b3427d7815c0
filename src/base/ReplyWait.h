#pragma once

#include <atomic>

// The command primitives' wait for a reply as someone watching the calling
// thread sees it. Where a watch is installed (the connect pane's connect), a
// reply is awaited in slices of at most kReplyWaitSliceMs, the watch hears
// when a reply is late and when the wait is over, and it can give the wait
// up: a cancelled watch ends the wait at the next slice, and every command
// the thread sends or awaits afterwards fails at once. Without a watch (the
// measurement thread, the batch mode) the primitives wait as they always did.

// The longest single wait while a watch is installed (unless the watch asks
// for shorter ones), and how long a reply may take before the watch hears
// that it is late.
constexpr int kReplyWaitSliceMs = 500;
constexpr int kReplyLateMs = 2000;

// A watch belongs to one thread: it is installed, called and removed there.
// Cancelled() may read state that other threads set (an atomic).
class ReplyWaitWatch {
 public:
  virtual ~ReplyWaitWatch() = default;
  // The reply has been awaited for more than kReplyLateMs; attempt (from 1)
  // of limit is running. Called again when a later attempt starts waiting.
  virtual void ReplyLate(int attempt, int limit) = 0;
  // A late reply came, or the wait for it ended (failed or cancelled).
  virtual void ReplyWaitEnded() = 0;
  // True once the waits of this thread are to be given up.
  virtual bool Cancelled() const = 0;
  // The longest single wait while this watch is installed.
  virtual int SliceMs() const { return kReplyWaitSliceMs; }
  // Called between two slices of a wait that goes on: a watch on the
  // user-interface thread serves its notice there.
  virtual void Waiting() {}
};

// The watch of the calling thread, or null.
ReplyWaitWatch* CurrentReplyWaitWatch();
// True when the calling thread's watch has given its waits up: what fails
// on this thread from now on is the operator's cancel, not a communication
// failure.
bool ReplyWaitsCancelled();

// What the window does after the operator cancelled a wait of its own work
// (the setting panels read the instruments' settings anew, since the
// cancelled work may or may not have reached them): the user-interface
// thread's watch calls it once per cancel. One listener; null removes it.
using WindowCancelListener = void (*)();
void SetWindowCancelListener(WindowCancelListener listener);
void NotifyWindowCancel();

// Installs a watch on the calling thread for its lifetime (the one before
// it comes back afterwards).
class ReplyWaitWatchScope {
 public:
  explicit ReplyWaitWatchScope(ReplyWaitWatch* watch);
  ~ReplyWaitWatchScope();
  ReplyWaitWatchScope(const ReplyWaitWatchScope&) = delete;
  ReplyWaitWatchScope& operator=(const ReplyWaitWatchScope&) = delete;

 private:
  ReplyWaitWatch* previous_;
};

// A watch for a window that waits on a worker (the wait dialogs): the worker
// installs it on its thread, the window polls Late() and, when a reply is
// late, tells the operator and offers Cancel, which calls Cancel(). Every
// member may be called from any thread.
class ReplyWaitNotice : public ReplyWaitWatch {
 public:
  void ReplyLate(int attempt, int limit) override {
    limit_.store(limit);
    attempt_.store(attempt);
  }
  void ReplyWaitEnded() override { attempt_.store(0); }
  bool Cancelled() const override { return cancelled_.load(); }
  // Gives the worker's waits up.
  void Cancel() { cancelled_.store(true); }
  // True while a reply is late, with the running attempt and the limit.
  bool Late(int* attempt = nullptr, int* limit = nullptr) const {
    const int a = attempt_.load();
    if (attempt) *attempt = a;
    if (limit) *limit = limit_.load();
    return a > 0;
  }

 private:
  std::atomic<int> attempt_{0};
  std::atomic<int> limit_{0};
  std::atomic<bool> cancelled_{false};
};
