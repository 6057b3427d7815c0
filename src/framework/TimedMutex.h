#pragma once

// Locks that can be waited for with a bound: fw::TimedMutex and
// fw::RecursiveTimedMutex, with the standard names (lock, try_lock,
// try_lock_for, unlock), so std::lock_guard and std::unique_lock work.
//
// They are the standard library's std::timed_mutex and
// std::recursive_timed_mutex, except in a ThreadSanitizer build: there the
// library's try_lock_for waits with pthread_mutex_clocklock, which clang
// 14's runtime does not intercept, so it never sees that lock taken and
// reports its unlock as the unlock of a lock nobody holds, and every
// access under it as unprotected. That build takes the same POSIX lock and
// waits with pthread_mutex_timedlock, which the runtime intercepts.

#include <chrono>
#include <mutex>

#include "framework/ThreadSanitizer.h"

#ifdef PE_THREAD_SANITIZER
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#endif

namespace fw {

#ifndef PE_THREAD_SANITIZER

using TimedMutex = std::timed_mutex;
using RecursiveTimedMutex = std::recursive_timed_mutex;

#else

template <bool Recursive>
class PosixTimedMutex {
 public:
  PosixTimedMutex() {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, Recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL);
    pthread_mutex_init(&m_, &attr);
    pthread_mutexattr_destroy(&attr);
  }
  ~PosixTimedMutex() { pthread_mutex_destroy(&m_); }
  PosixTimedMutex(const PosixTimedMutex&) = delete;
  PosixTimedMutex& operator=(const PosixTimedMutex&) = delete;

  void lock() { pthread_mutex_lock(&m_); }
  bool try_lock() { return pthread_mutex_trylock(&m_) == 0; }
  void unlock() { pthread_mutex_unlock(&m_); }

  // The bound runs on the steady clock, as the standard lock's does;
  // timedlock's deadline is on the real-time clock, so it waits in short
  // slices and a clock step costs at most one slice.
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& timeout) {
    using namespace std::chrono;
    const steady_clock::time_point deadline = steady_clock::now() + ceil<nanoseconds>(timeout);
    for (;;) {
      const nanoseconds left = deadline - steady_clock::now();
      if (left <= nanoseconds::zero()) return try_lock();
      const nanoseconds slice = std::min<nanoseconds>(left, milliseconds(100));
      timespec until{};
      clock_gettime(CLOCK_REALTIME, &until);
      const long long ns = until.tv_nsec + slice.count();
      until.tv_sec += static_cast<time_t>(ns / 1000000000);
      until.tv_nsec = static_cast<long>(ns % 1000000000);
      const int rc = pthread_mutex_timedlock(&m_, &until);
      if (rc == 0) return true;
      if (rc != ETIMEDOUT) return false;
    }
  }

 private:
  pthread_mutex_t m_;
};

using TimedMutex = PosixTimedMutex<false>;
using RecursiveTimedMutex = PosixTimedMutex<true>;

#endif

}  // namespace fw
