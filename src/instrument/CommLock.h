#pragma once

#include <functional>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>

// CommLock (AppState::CommLock), the one lock of the instruments and of the
// models' settings (docs/threads-and-ipc.md, "Data that several threads
// touch"). The command primitives hold it for each exchange. A model
// operation that writes settings runs inside one hold that covers the
// exchange and the parse of the reply; a thread that reads settings another
// thread writes (the measure bar and the views while measuring, the
// measurement and auto-range threads) holds one around its read. The lock
// is re-entrant: a hold inside another of the same thread costs a count.
//
// Never held across a message box or a post to the window: the primitives
// post what they report when the thread's outermost hold ends.
//
// The lock is held only around a function (WithCommLock, UnderCommLock,
// TryWithCommLock, WindowReadWithCommLock): a wait the operator gave up
// does not run it, so that nothing is read or written without the lock.

namespace eqdetail {
class ExchangeLock;

// Runs work() when the hold was taken. Answers true (void work) or work()'s
// answer; false (nothing) when it was not run.
template <class Work>
auto RunIfHeld(bool held, Work& work) {
  using Answer = std::invoke_result_t<Work&>;
  if constexpr (std::is_void_v<Answer>) {
    if (!held) return false;
    work();
    return true;
  } else {
    if (!held) return std::optional<Answer>();
    return std::optional<Answer>(work());
  }
}
}  // namespace eqdetail

// Whether a waiting hold would wait behind a measurement: true on the
// window's thread while a measurement runs (continuously or a single
// update, with a reconnect inside it). Such a thread reads settings only
// without waiting (WindowReadWithCommLock, TryWithCommLock,
// CommLockedAnswer) or takes what the measurement thread hands over with
// each block.
bool CommLockWaitWouldStallWindow();

// Called (on the window's thread) when it is about to wait for CommLock to
// read settings while a measurement runs (WithCommLock): a reader that
// should not wait. None by default; the tests install one that fails the
// running test. Set before any thread reads.
void SetWindowCommLockWaitReport(std::function<void()> report);

// The lock's hold for one function. Made only by the forms below (and the
// command primitives'), so that no code runs in a scope that is not held.
class CommLockScope {
 public:
  // What a hold is for. kRead: a read of settings another thread writes (no
  // exchange); on the window's thread while measuring it is reported (see
  // SetWindowCommLockWaitReport). kExchange: a model operation that sends
  // and reads back (an operator's command), which waits as any exchange.
  enum class Kind { kRead, kExchange };

  ~CommLockScope();
  CommLockScope(const CommLockScope&) = delete;
  CommLockScope& operator=(const CommLockScope&) = delete;

  // Takes the lock and runs work() in it. A thread with a reply watch (the
  // window's) waits in slices, as it waits for a reply: the watch hears of
  // a long wait and may give it up; then work() is not run. Answers true
  // (void work) or work()'s answer, nothing when it was not run.
  template <class Work>
  static auto Run(Kind kind, Work&& work) {
    const CommLockScope lock(kind);
    return eqdetail::RunIfHeld(lock.held_, work);
  }

 private:
  friend class eqdetail::ExchangeLock;
  explicit CommLockScope(Kind kind);
  bool held_ = true;
};

// Runs read() under CommLock, waiting for it. Answers true (or read()'s
// answer); false (nothing), read() not run, when the wait was given up.
// Not for the window's thread while measuring (WindowReadWithCommLock).
template <class Read>
auto WithCommLock(Read&& read) {
  return CommLockScope::Run(CommLockScope::Kind::kRead, std::forward<Read>(read));
}

// Runs a model operation that exchanges with the instrument (a query and
// the parse of its reply, sends and their read-back, a section of a
// settings file) under one CommLock hold. Answers as WithCommLock.
template <class Work>
auto UnderCommLock(Work&& work) {
  return CommLockScope::Run(CommLockScope::Kind::kExchange, std::forward<Work>(work));
}

// A hold that takes the lock only when it is free (or this thread holds it
// already): it never waits.
class CommLockTryScope {
 public:
  ~CommLockTryScope();
  CommLockTryScope(const CommLockTryScope&) = delete;
  CommLockTryScope& operator=(const CommLockTryScope&) = delete;

  template <class Work>
  static auto Run(Work&& work) {
    const CommLockTryScope lock;
    return eqdetail::RunIfHeld(lock.held_, work);
  }

 private:
  CommLockTryScope();
  bool held_ = false;
};

// Runs read() under CommLock when it is free; false (nothing), read() not
// run, when another thread held it. For a reader on the window's thread
// that is asked again and again while measuring (a view's redraw) and must
// not wait behind the measurement thread's exchanges.
template <class Read>
auto TryWithCommLock(Read&& read) {
  return CommLockTryScope::Run(std::forward<Read>(read));
}

// A read of the window's thread: waits for the lock as WithCommLock, except
// while a measurement runs, when it reads only if the lock is free (as
// TryWithCommLock): not read, the reader keeps what it showed.
template <class Read>
auto WindowReadWithCommLock(Read&& read) {
  if (CommLockWaitWouldStallWindow()) return TryWithCommLock(std::forward<Read>(read));
  return WithCommLock(std::forward<Read>(read));
}

// The last answer a window reader took of a model's settings that another
// thread writes (an integration state the auto-range thread follows while
// measuring). Each Take reads it afresh under CommLock when the lock is
// free; while another thread holds it, the answer last read stands, so that
// a redraw never waits behind an exchange. The first answer of a model is
// waited for (as any exchange, in slices under the thread's reply watch),
// so that there is one to keep, except on the window's thread while a
// measurement runs: there it too is read only when the lock is free, and
// until then Take gives the empty answer (T{}) and asks again next time.
// One thread's (the owner's).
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
    } else if (WindowReadWithCommLock(take)) {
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

// CommLockedAnswer for several questions of one reader (an element's range
// of each model): each key keeps its own last answer. One thread's (a
// reader asked from several threads keeps one per thread: thread_local).
template <class T, class Key>
class CommLockedAnswers {
 public:
  template <class Read>
  const T& Take(const Key& key, Read&& read) {
    return answers_[key].Take(key, std::forward<Read>(read));
  }

 private:
  std::map<Key, CommLockedAnswer<T, Key>> answers_;
};
