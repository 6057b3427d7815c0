#pragma once

// CommLock (AppState::CommLock), the one lock of the instruments and of the
// models' settings (docs/threads-and-ipc.md, "Data that several threads
// touch"). The command primitives hold it for each exchange. A model
// operation that writes settings runs inside one scope that covers the
// exchange and the parse of the reply; a thread that reads settings another
// thread writes (the measure bar and the views while measuring, the
// measurement and auto-range threads) holds one around its read. The lock
// is re-entrant: a scope inside another of the same thread costs a count.
//
// Never held across a message box or a post to the window: the primitives
// post what they report when the thread's outermost scope ends.
class CommLockScope {
 public:
  // Takes the lock. A thread with a reply watch (the window's) waits for it
  // in slices, as it waits for a reply: the watch hears of a long wait and
  // may give it up.
  CommLockScope();
  ~CommLockScope();
  CommLockScope(const CommLockScope&) = delete;
  CommLockScope& operator=(const CommLockScope&) = delete;

  // False when the thread's watch gave the wait for the lock up (the
  // operator's cancel): nothing is held, every command of the thread fails
  // from now on, and a reader reads nothing.
  bool Held() const { return held_; }

 private:
  bool held_ = true;
};

// Runs read() under a CommLockScope; false, and read() not run, when the
// wait for the lock was given up.
template <class Read>
bool WithCommLock(Read&& read) {
  const CommLockScope lock;
  if (!lock.Held()) return false;
  read();
  return true;
}
