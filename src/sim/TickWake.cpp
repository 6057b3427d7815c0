#include "sim/TickWake.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

namespace sim {

TickWake::TickWake(std::function<void()> onWake, QObject* parent)
    : QObject(parent), onWake_(std::move(onWake)) {
  fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { fired(); });
}

TickWake::~TickWake() {
  delete notifier_;
  ::close(fd_);
}

void TickWake::arm(qint64 nsFromNow) {
  // A zero time would disarm the descriptor: "at once" is one nanosecond.
  const qint64 ns = nsFromNow > 0 ? nsFromNow : 1;
  itimerspec when{};
  when.it_value.tv_sec = time_t(ns / 1000000000);
  when.it_value.tv_nsec = long(ns % 1000000000);
  ::timerfd_settime(fd_, 0, &when, nullptr);
  armed_ = true;
}

void TickWake::armAt(qint64 monotonicNs) {
  // A zero time would disarm the descriptor; one long past fires at once.
  const qint64 ns = monotonicNs > 0 ? monotonicNs : 1;
  itimerspec when{};
  when.it_value.tv_sec = time_t(ns / 1000000000);
  when.it_value.tv_nsec = long(ns % 1000000000);
  ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &when, nullptr);
  armed_ = true;
}

void TickWake::fired() {
  std::uint64_t expirations = 0;
  // Nothing to read: the wake-up was moved after it had come.
  if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations) return;
  armed_ = false;
  onWake_();
}

}  // namespace sim
