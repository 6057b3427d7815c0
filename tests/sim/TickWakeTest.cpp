#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <time.h>

#include "sim/TickWake.h"

// The simulator's wake-up at an update tick: it comes once, never before its
// time, and a wake-up moved before it came comes only at its new time.
namespace {

// Serves events until `wakes` reaches `count` or 10 s have passed.
bool serveUntil(const int& wakes, int count) {
  QElapsedTimer bound;
  bound.start();
  while (wakes < count && bound.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return wakes >= count;
}

TEST(SimTickWake, WakesOnceNotBeforeItsTime) {
  struct Case {
    const char* name;
    qint64 firstNs;  // armed first (-1: not)
    qint64 ns;       // then armed to this
  };
  const Case cases[] = {
      {"in 30 ms", -1, 30000000},
      {"at once (0 must not disarm)", -1, 0},
      {"a wake-up in the past comes at once", -1, -5000000},
      {"moved from 60 s to 20 ms", 60000000000LL, 20000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int wakes = 0;
    sim::TickWake wake([&] { ++wakes; });
    EXPECT_FALSE(wake.armed());
    QElapsedTimer since;
    since.start();
    if (c.firstNs >= 0) wake.arm(c.firstNs);
    wake.arm(c.ns);
    EXPECT_TRUE(wake.armed());
    ASSERT_TRUE(serveUntil(wakes, 1));
    EXPECT_GE(since.nsecsElapsed(), c.ns);
    EXPECT_FALSE(wake.armed());
    // Nothing more comes: neither a second expiry nor the wake-up it moved.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(wakes, 1);
  }
}

// Armed to a moment of CLOCK_MONOTONIC (the update clock's ticks are such
// moments): it wakes at that moment, not before; a moment already past
// wakes at once.
TEST(SimTickWake, ArmedToAMomentWakesThenNotBefore) {
  const auto monotonicNs = [] {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
  };
  for (const qint64 offsetNs : {qint64(25000000), qint64(-5000000)}) {
    SCOPED_TRACE(offsetNs);
    int wakes = 0;
    qint64 wokeAt = 0;
    sim::TickWake wake([&] {
      ++wakes;
      wokeAt = monotonicNs();
    });
    const qint64 at = monotonicNs() + offsetNs;
    wake.armAt(at);
    EXPECT_TRUE(wake.armed());
    ASSERT_TRUE(serveUntil(wakes, 1));
    EXPECT_GE(wokeAt, at);
    EXPECT_FALSE(wake.armed());
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(wakes, 1);
  }
}

}  // namespace
