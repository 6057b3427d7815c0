#pragma once

#include <optional>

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

// A scope that takes the lock only when it is free (or this thread holds it
// already): it never waits. For a reader on the window's thread that is
// asked again and again while measuring (a view's redraw) and must not wait
// behind the measurement thread's exchanges.
class CommLockTryScope {
 public:
  CommLockTryScope();
  ~CommLockTryScope();
  CommLockTryScope(const CommLockTryScope&) = delete;
  CommLockTryScope& operator=(const CommLockTryScope&) = delete;

  // False when another thread held the lock: nothing is held and a reader
  // reads nothing.
  bool Held() const { return held_; }

 private:
  bool held_ = false;
};

// Runs read() under a CommLockTryScope; false, and read() not run, when
// another thread held the lock.
template <class Read>
bool TryWithCommLock(Read&& read) {
  const CommLockTryScope lock;
  if (!lock.Held()) return false;
  read();
  return true;
}

// The last answer a window reader took of a model's settings that another
// thread writes (an integration state the auto-range thread follows while
// measuring). Each Take reads it afresh under CommLock when the lock is
// free; while another thread holds it, the answer last read stands, so that
// a redraw never waits behind an exchange. The first answer of a model is
// waited for (CommLockScope: as any exchange, in slices under the thread's
// reply watch), so that there is one to keep. One thread's (the owner's).
template <class T, class Source = const void*>
class CommLockedAnswer {
 public:
  // read() gives the answer of `source` (a model, or what of it is asked);
  // an answer of another source is not kept for it.
  template <class Read>
  const T& Take(const Source& source, Read&& read) {
    const auto take = [&] { value_ = read(); };
    if (source_ && *source_ == source) {
      TryWithCommLock(take);
    } else if (WithCommLock(take)) {
      source_ = source;
    } else {
      source_.reset();
      value_ = T{};
    }
    return value_;
  }

 private:
  std::optional<Source> source_;
  T value_{};
};
