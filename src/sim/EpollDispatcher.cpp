#include "sim/EpollDispatcher.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include "framework/ThreadSanitizer.h"

namespace sim {

EpollDispatcher::EpollDispatcher(QObject* parent) : QAbstractEventDispatcher(parent) {
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = wake_;
  ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
}

EpollDispatcher::~EpollDispatcher() {
  // After every wake-up from another thread (wakeUp).
  fw::HandOverAcquire(this);
  ::close(wake_);
  ::close(epoll_);
}

qint64 EpollDispatcher::nowMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

qint64 EpollDispatcher::nowNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void EpollDispatcher::updateWatch(int fd) {
  const auto it = watches_.find(fd);
  if (it == watches_.end()) return;
  Watch& w = it->second;
  // An exception notifier also hears the peer's end of input and the
  // connection's hang-up or error: a session that reads no more (held at its
  // input bound) still learns that its client has gone.
  const quint32 want = (w.read ? quint32(EPOLLIN) : 0u) | (w.write ? quint32(EPOLLOUT) : 0u) |
                       (w.exception ? quint32(EPOLLPRI | EPOLLRDHUP) : 0u);
  if (want == w.events) {
    if (!want) watches_.erase(it);
    return;
  }
  epoll_event ev{};
  ev.events = want;
  ev.data.fd = fd;
  if (!want) {
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, &ev);
    watches_.erase(it);
    return;
  }
  // A descriptor closed while watched left epoll by itself; one reused
  // under the same number may still be in it.
  if (w.events == 0) {
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) < 0 && errno == EEXIST) ::epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &ev);
  } else if (::epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &ev) < 0 && errno == ENOENT) {
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
  }
  w.events = want;
}

void EpollDispatcher::registerSocketNotifier(QSocketNotifier* notifier) {
  const int fd = int(notifier->socket());
  Watch& w = watches_[fd];
  switch (notifier->type()) {
    case QSocketNotifier::Read: w.read = notifier; break;
    case QSocketNotifier::Write: w.write = notifier; break;
    case QSocketNotifier::Exception: w.exception = notifier; break;
  }
  updateWatch(fd);
}

void EpollDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier) {
  const int fd = int(notifier->socket());
  const auto it = watches_.find(fd);
  if (it == watches_.end()) return;
  Watch& w = it->second;
  if (w.read == notifier) w.read = nullptr;
  if (w.write == notifier) w.write = nullptr;
  if (w.exception == notifier) w.exception = nullptr;
  updateWatch(fd);
}

void EpollDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) {
  timers_.push_back({timerId, interval, timerType, object, nowMs() + interval});
}

bool EpollDispatcher::unregisterTimer(int timerId) {
  const auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == timerId; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

bool EpollDispatcher::unregisterTimers(QObject* object) {
  const auto before = timers_.size();
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.object == object; }),
                timers_.end());
  return timers_.size() != before;
}

QList<QAbstractEventDispatcher::TimerInfo> EpollDispatcher::registeredTimers(QObject* object) const {
  QList<TimerInfo> list;
  for (const Timer& t : timers_)
    if (t.object == object) list.append(TimerInfo(t.id, int(t.interval), t.type));
  return list;
}

int EpollDispatcher::remainingTime(int timerId) {
  for (const Timer& t : timers_)
    if (t.id == timerId) return int(qMax<qint64>(0, t.due - nowMs()));
  return -1;
}

void EpollDispatcher::wakeUp() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
  // Called from any thread (a post, the end of the loop); Qt lets the
  // loop's thread destroy the loop only after the call (its own lock, which
  // the thread sanitizer cannot see).
  fw::HandOverRelease(this);
}

void EpollDispatcher::interrupt() {
  interrupted_.store(true);
  wakeUp();
}

int EpollDispatcher::waitMs() const {
  if (timers_.empty()) return -1;
  qint64 due = timers_.front().due;
  for (const Timer& t : timers_) due = qMin(due, t.due);
  return int(qBound(qint64(0), due - nowMs(), qint64(24) * 3600 * 1000));
}

bool EpollDispatcher::activateTimers() {
  if (timers_.empty()) return false;
  const qint64 now = nowMs();
  std::vector<int> due;
  for (const Timer& t : timers_)
    if (t.due <= now) due.push_back(t.id);
  for (int id : due) {
    // A timer may be stopped, or another one started, by the one before.
    const auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
    if (it == timers_.end()) continue;
    it->due += qMax<qint64>(it->interval, 1);
    if (it->due <= now) it->due = now + it->interval;
    QObject* object = it->object;
    QTimerEvent event(id);
    QCoreApplication::sendEvent(object, &event);
  }
  return !due.empty();
}

void EpollDispatcher::connectNotify(const QMetaMethod& signal) {
  if (signal == QMetaMethod::fromSignal(&QAbstractEventDispatcher::awake)) tellAwake_ = true;
  if (signal == QMetaMethod::fromSignal(&QAbstractEventDispatcher::aboutToBlock)) tellBlock_ = true;
}

void EpollDispatcher::disconnectNotify(const QMetaMethod&) {
  // Asked again in the next round, not here: a signal may have more than
  // one receiver, and this is called under the lock isSignalConnected takes.
  recheckListeners_ = true;
}

void EpollDispatcher::addReadAhead(int fd, Reader* reader) {
  readers_[fd] = reader;
  // Blocking, so that a read ahead may wait for the request, but only once
  // the timeout is set: without it a read that waits could wait for ever.
  timeval timeout{0, suseconds_t(kReadAheadWaitNs / 1000)};
  socklen_t size = sizeof timeout;
  if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0 ||
      ::getsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, &size) != 0 || (timeout.tv_sec == 0 && timeout.tv_usec == 0))
    return;
  readWaitNs_ = std::max(readWaitNs_, qint64(timeout.tv_sec) * 1000000000 + qint64(timeout.tv_usec) * 1000);
  if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

int EpollDispatcher::readFlags(int fd) const { return fd == waitFd_ ? 0 : MSG_DONTWAIT; }

bool EpollDispatcher::timerDueWithin(qint64 ns) const {
  if (timers_.empty()) return false;
  qint64 due = timers_.front().due;
  for (const Timer& t : timers_) due = qMin(due, t.due);
  // Timers are kept in whole milliseconds: one more for the part of the
  // current one already gone.
  return due - nowMs() <= ns / 1000000 + 1;
}

void EpollDispatcher::removeReadAhead(int fd) {
  readers_.erase(fd);
  if (armedFd_ == fd) armedFd_ = -1;
}

void EpollDispatcher::armReadAhead(int fd) { armedFd_ = fd; }

void EpollDispatcher::readAheadMissed() { missed_ = true; }

bool EpollDispatcher::fire(int fd, QSocketNotifier* Watch::*which) {
  // Looked up again for each notifier: the one before may have removed it.
  const auto it = watches_.find(fd);
  if (it == watches_.end() || !(it->second.*which)) return false;
  if (which == &Watch::read) {
    if (const auto r = readers_.find(fd); r != readers_.end()) {
      r->second->readable();
      return true;
    }
  }
  QEvent event(QEvent::SockAct);
  QCoreApplication::sendEvent(it->second.*which, &event);
  return true;
}

bool EpollDispatcher::readAhead() {
  const int fd = std::exchange(armedFd_, -1);
  if (fd < 0 || readers_.size() != 1 || readers_.begin()->first != fd) return false;
  if (pause_ > 0) {
    --pause_;
    return false;
  }
  const qint64 since = nowNs() - lastWaitNs_;
  if (aheadRounds_ >= kReadAheadRounds || since >= kReadAheadSpanNs) return false;
  ++aheadRounds_;
  missed_ = false;
  if (!timerDueWithin(readWaitNs_)) waitFd_ = fd;
  const bool fired = fire(fd, &Watch::read);
  waitFd_ = -1;
  if (!fired) return false;
  if (!missed_) {
    nextPause_ = 0;
    return true;
  }
  // A miss is a client that sent nothing within the read's timeout; one
  // that misses again and again is one that asks now and then, and epoll
  // hears it as well.
  pause_ = nextPause_;
  nextPause_ = std::clamp(nextPause_ * 2, 1, kMaxReadAheadPause);
  return false;
}

bool EpollDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags) {
  // Every round trip passes here: a signal nobody listens to is not
  // emitted (an emit costs about a hundred instructions even then, and so
  // does asking whether it is connected: connectNotify keeps the answer).
  if (recheckListeners_.load(std::memory_order_relaxed) && recheckListeners_.exchange(false)) {
    tellAwake_ = isSignalConnected(QMetaMethod::fromSignal(&QAbstractEventDispatcher::awake));
    tellBlock_ = isSignalConnected(QMetaMethod::fromSignal(&QAbstractEventDispatcher::aboutToBlock));
  }
  const bool tellAwake = tellAwake_.load(std::memory_order_relaxed);
  interrupted_.store(false);
  if (tellAwake) emit awake();
  QCoreApplication::sendPostedEvents();
  const bool wait = (flags & QEventLoop::WaitForMoreEvents) && !interrupted_.load();
  // Events posted meanwhile have written to the eventfd: no sleep then.
  if (wait && readAhead()) {
    // The armed socket had input and was served; timers due meanwhile run
    // as they would after a wait.
    if (!interrupted_.load() && !(flags & QEventLoop::X11ExcludeTimers)) activateTimers();
    return true;
  }
  if (wait && tellBlock_.load(std::memory_order_relaxed)) emit aboutToBlock();
  epoll_event events[64];
  int n = ::epoll_wait(epoll_, events, 64, wait ? waitMs() : 0);
  if (n < 0) n = 0;  // interrupted by a signal: go round again
  if (!readers_.empty()) {
    lastWaitNs_ = nowNs();
    aheadRounds_ = 0;
  }
  if (wait && tellAwake_.load(std::memory_order_relaxed)) emit awake();
  bool any = false;
  for (int i = 0; i < n && !interrupted_.load(); ++i) {
    const int fd = events[i].data.fd;
    const quint32 ev = events[i].events;
    if (fd == wake_) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t r = ::read(wake_, &count, sizeof count);
      continue;
    }
    if (ev & (EPOLLIN | EPOLLHUP | EPOLLERR)) any = fire(fd, &Watch::read) || any;
    if (ev & (EPOLLOUT | EPOLLHUP | EPOLLERR)) any = fire(fd, &Watch::write) || any;
    if (ev & (EPOLLPRI | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) any = fire(fd, &Watch::exception) || any;
  }
  if (!interrupted_.load() && !(flags & QEventLoop::X11ExcludeTimers)) any = activateTimers() || any;
  return any;
}

}  // namespace sim
