// The locks that are waited for with a bound (framework/TimedMutex.h,
// CriticalSection). In the ThreadSanitizer build they take another lock
// call than the standard library's; these tests hold both to the same
// behaviour, and the data test is what that build's runtime judges: a
// waited lock it cannot see makes every read under it a race.

#include "framework/CriticalSection.h"
#include "framework/TimedMutex.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <thread>

#include "support/WaitUntil.h"

namespace {

template <class Lock>
void ExpectBoundedWaitAndHandOver(Lock& lock) {
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    lock.lock();
    held = true;
    testwait::Until([&] { return release.load(); });
    lock.unlock();
  });
  ASSERT_TRUE(testwait::Until([&] { return held.load(); }));

  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(lock.try_lock_for(std::chrono::milliseconds(150)));
  EXPECT_GE(t.elapsed(), 145) << "the wait gave up before its bound";
  EXPECT_FALSE(lock.try_lock());

  std::thread releaser([&] {
    std::this_thread::yield();
    release = true;
  });
  t.restart();
  EXPECT_TRUE(lock.try_lock_for(std::chrono::seconds(20)));
  EXPECT_LT(t.elapsed(), 10000);
  lock.unlock();
  releaser.join();
  holder.join();
}

// CriticalSection's own names, for the same checks.
struct SectionAsLockable {
  fw::CriticalSection cs;
  void lock() { cs.Lock(); }
  bool try_lock() { return cs.TryLock(); }
  template <class D>
  bool try_lock_for(D d) {
    return cs.TryLockFor(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()));
  }
  void unlock() { cs.Unlock(); }
};

}  // namespace

TEST(TimedLock, AWaitEndsAtItsBoundWithoutTheLockAndTakesItOnceTheHolderLetsGo) {
  fw::TimedMutex plain;
  ExpectBoundedWaitAndHandOver(plain);
  fw::RecursiveTimedMutex recursive;
  ExpectBoundedWaitAndHandOver(recursive);
  SectionAsLockable section;
  ExpectBoundedWaitAndHandOver(section);
}

TEST(TimedLock, TheRecursiveLocksAreEnteredAgainByTheirHolder) {
  fw::CriticalSection cs;
  cs.Lock();
  EXPECT_TRUE(cs.TryLockFor(10));
  EXPECT_TRUE(cs.TryLock());
  cs.Unlock();
  cs.Unlock();
  std::atomic<bool> free{false};
  std::thread other([&] { free = !cs.TryLock(); });
  other.join();
  EXPECT_TRUE(free) << "still held once: another thread must not get it";
  cs.Unlock();
  std::thread after([&] {
    free = cs.TryLockFor(1000);
    if (free) cs.Unlock();
  });
  after.join();
  EXPECT_TRUE(free);
}

// What one thread writes under the lock, another reads under a waited lock
// (as the instrument line's waits do): ordered by the lock, no race.
TEST(TimedLock, WhatOneThreadWritesUnderTheLockAnotherReadsUnderAWaitedLock) {
  fw::CriticalSection cs;
  fw::TimedMutex m;
  long section = 0, plain = 0;
  constexpr long kLast = 300;
  std::thread writer([&] {
    for (long i = 1; i <= kLast; ++i) {
      {
        fw::SingleLock hold(cs);
        section = i;
      }
      std::lock_guard hold(m);
      plain = i;
    }
  });
  long seenSection = 0, seenPlain = 0;
  while (seenSection < kLast || seenPlain < kLast) {
    ASSERT_TRUE(cs.TryLockFor(10000));
    seenSection = section;
    cs.Unlock();
    std::unique_lock hold(m, std::chrono::seconds(10));
    ASSERT_TRUE(hold.owns_lock());
    seenPlain = plain;
  }
  writer.join();
}
