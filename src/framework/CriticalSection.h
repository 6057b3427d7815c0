#pragma once

#include <chrono>

#include "framework/TimedMutex.h"

namespace fw {

// A re-entrant lock: the same thread may enter it again while holding it
// (the shared lock table and the command lock rely on that).
class CriticalSection {
 public:
  void Lock() { m_.lock(); }
  bool TryLock() { return m_.try_lock(); }
  // Waits at most ms for the lock.
  bool TryLockFor(int ms) { return m_.try_lock_for(std::chrono::milliseconds(ms)); }
  void Unlock() { m_.unlock(); }

  // Standard Lockable names, so std::lock_guard / std::unique_lock work.
  void lock() { m_.lock(); }
  bool try_lock() { return m_.try_lock(); }
  void unlock() { m_.unlock(); }

 private:
  RecursiveTimedMutex m_;
};

// Scoped holder of a CriticalSection.
class SingleLock {
 public:
  explicit SingleLock(CriticalSection& cs) : cs_(cs) { cs_.Lock(); }
  ~SingleLock() { cs_.Unlock(); }
  SingleLock(const SingleLock&) = delete;
  SingleLock& operator=(const SingleLock&) = delete;

 private:
  CriticalSection& cs_;
};

}  // namespace fw
