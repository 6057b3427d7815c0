#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// A one-shot wake-up at a moment given to the nanosecond: a timer descriptor
// (timerfd) that the event loop hears like a socket. A QTimer counts whole
// milliseconds, so a session waiting for an update would be woken up to a
// millisecond after the update's tick, or before it and then once more.
namespace sim {

class TickWake : public QObject {
 public:
  TickWake(std::function<void()> onWake, QObject* parent = nullptr);
  ~TickWake() override;
  TickWake(const TickWake&) = delete;
  TickWake& operator=(const TickWake&) = delete;

  // Wakes once, nsFromNow from now (at once when 0 or less); an armed
  // wake-up is moved.
  void arm(qint64 nsFromNow);
  // Wakes once when CLOCK_MONOTONIC reaches monotonicNs (at once when it
  // has); an armed wake-up is moved. Armed to the moment itself, the wake-up
  // cannot slip by the time between reading the clock and arming it (a
  // thread taken off its processor in between).
  void armAt(qint64 monotonicNs);
  bool armed() const { return armed_; }

 private:
  void fired();

  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  bool armed_ = false;
  std::function<void()> onWake_;
};

}  // namespace sim
