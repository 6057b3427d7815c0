#include "sim/UpdateClock.h"

#include <QtGlobal>

#include <time.h>

namespace sim {

UpdateClock& UpdateClock::instance() {
  static UpdateClock clock;
  return clock;
}

UpdateClock::UpdateClock() {
  // QElapsedTimer runs on CLOCK_MONOTONIC: its start is now less what it has
  // counted. Taken once, so that every stamp lies on one grid; worked out
  // per stamp, a preemption between the two reads would move the stamp.
  clock_.start();
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  startNs_ = qint64(now.tv_sec) * 1000000000 + now.tv_nsec - clock_.nsecsElapsed();
}

qint64 UpdateClock::anchor(int periodMs) {
  auto it = anchors_.find(periodMs);
  if (it == anchors_.end()) it = anchors_.insert(periodMs, clock_.elapsed());
  return *it;
}

qint64 UpdateClock::tick(int periodMs) {
  const int p = qMax(1, periodMs);
  return (clock_.elapsed() - anchor(p)) / p;
}

qint64 UpdateClock::nsUntil(int periodMs, qint64 tick) {
  const int p = qMax(1, periodMs);
  // tick() counts whole elapsed milliseconds: the tick begins when the
  // elapsed nanoseconds reach its millisecond.
  return qMax<qint64>(0, (anchor(p) + tick * p) * 1000000 - clock_.nsecsElapsed());
}

qint64 UpdateClock::monotonicNs(int periodMs, qint64 tick) {
  const int p = qMax(1, periodMs);
  return startNs_ + (anchor(p) + tick * p) * 1000000;
}

}  // namespace sim
