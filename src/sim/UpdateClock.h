#pragma once

#include <QElapsedTimer>
#include <QHash>

// The one update clock of the process. Every instrument counts its updates
// as ticks of this clock, and the ticks of one period fall at the same
// instants for every instrument at that period: instruments that measure at
// the same rate update together, so a client that waits for the first
// instrument's ready bit and then reads the others finds each of them one
// update further. The phase of a period is fixed when the first instrument
// of the process takes that period; an instrument that takes it later joins
// that phase. Used on the simulator's one event-loop thread only.
namespace sim {

class UpdateClock {
 public:
  static UpdateClock& instance();

  // Periods of periodMs that have ended since the period's phase began.
  qint64 tick(int periodMs);
  // Nanoseconds from now until tick number `tick` of periodMs begins (0 when
  // it has begun): the moment tick() first counts it.
  qint64 nsUntil(int periodMs, qint64 tick);
  // When tick number `tick` of periodMs begins, on the machine's
  // CLOCK_MONOTONIC in nanoseconds (the clock every process of the machine
  // reads alike: a client can set its own stamps against it).
  qint64 monotonicNs(int periodMs, qint64 tick);

 private:
  UpdateClock();
  qint64 anchor(int periodMs);

  QElapsedTimer clock_;
  qint64 startNs_ = 0;  // clock_'s start on CLOCK_MONOTONIC
  QHash<int, qint64> anchors_;  // period -> when its first tick was counted from
};

}  // namespace sim
