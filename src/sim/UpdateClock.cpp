#include "sim/UpdateClock.h"

#include <QtGlobal>

#include <time.h>

namespace sim {

UpdateClock& UpdateClock::instance() {
  static UpdateClock clock;
  return clock;
}

namespace {

qint64 MonotonicNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

// The ticks are whole milliseconds from the start, kept on CLOCK_MONOTONIC
// itself: a tick's moment is then one exact number on the machine's clock,
// to which a wake-up is armed without a second reading of the clock.
UpdateClock::UpdateClock() : startNs_(MonotonicNow()) {}

qint64 UpdateClock::elapsedNs() const { return MonotonicNow() - startNs_; }

qint64 UpdateClock::anchor(int periodMs) {
  auto it = anchors_.find(periodMs);
  if (it == anchors_.end()) it = anchors_.insert(periodMs, elapsedNs() / 1000000);
  return *it;
}

qint64 UpdateClock::tick(int periodMs) {
  const int p = qMax(1, periodMs);
  return (elapsedNs() / 1000000 - anchor(p)) / p;
}

qint64 UpdateClock::nsUntil(int periodMs, qint64 tick) {
  const int p = qMax(1, periodMs);
  // tick() counts whole elapsed milliseconds: the tick begins when the
  // elapsed nanoseconds reach its millisecond.
  return qMax<qint64>(0, (anchor(p) + tick * p) * 1000000 - elapsedNs());
}

qint64 UpdateClock::monotonicNs(int periodMs, qint64 tick) {
  const int p = qMax(1, periodMs);
  return startNs_ + (anchor(p) + tick * p) * 1000000;
}

}  // namespace sim
