// QXSim's event loop (sim::EpollDispatcher), run in a thread of its own:
// socket notifiers, timers that stop themselves or others, posted events,
// wake-ups from another thread.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include "sim/EpollDispatcher.h"

TEST(SimEventLoop, DeliversSocketsTimersAndPostedEvents) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair), 0);
  QThread thread;
  thread.setEventDispatcher(new sim::EpollDispatcher);
  std::atomic<int> readBytes{0}, repeats{0}, singleShots{0}, writable{0};
  std::atomic<bool> stoppedTimerFired{false}, laterTimerFired{false};
  QObject* context = new QObject;
  context->moveToThread(&thread);
  QObject::connect(&thread, &QThread::started, context, [&, context] {
    auto* reader = new QSocketNotifier(pair[0], QSocketNotifier::Read, context);
    QObject::connect(reader, &QSocketNotifier::activated, context, [&] {
      char buf[64];
      const ssize_t n = ::read(pair[0], buf, sizeof buf);
      if (n > 0) readBytes += int(n);
    });
    // A write notifier fires once, then turns itself off.
    auto* writer = new QSocketNotifier(pair[0], QSocketNotifier::Write, context);
    QObject::connect(writer, &QSocketNotifier::activated, context, [&, writer] {
      ++writable;
      writer->setEnabled(false);
    });
    auto* repeating = new QTimer(context);
    auto* stopped = new QTimer(context);
    stopped->setSingleShot(true);
    QObject::connect(stopped, &QTimer::timeout, context, [&] { stoppedTimerFired = true; });
    QObject::connect(repeating, &QTimer::timeout, context, [&, repeating, stopped] {
      if (++repeats == 3) {
        repeating->stop();
        stopped->stop();  // due later: must never fire
      }
    });
    repeating->start(10);
    stopped->start(200);
    QTimer::singleShot(0, context, [&] { ++singleShots; });
    QTimer::singleShot(30, context, [&] { ++singleShots; });
    // Due after the stopped one: once it fired, that one would have too.
    QTimer::singleShot(400, context, [&] { laterTimerFired = true; });
  });
  thread.start();
  // Bytes written from this thread wake the loop.
  ASSERT_EQ(::write(pair[1], "abc", 3), 3);
  QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired() && (readBytes < 3 || repeats < 3 || singleShots < 2 || writable < 1))
    QThread::msleep(5);
  EXPECT_EQ(readBytes.load(), 3);
  EXPECT_EQ(repeats.load(), 3);
  EXPECT_EQ(singleShots.load(), 2);
  EXPECT_EQ(writable.load(), 1);
  // A call posted from here runs in the loop, and quitting ends it.
  std::atomic<bool> posted{false};
  QMetaObject::invokeMethod(context, [&] { posted = true; });
  deadline.setRemainingTime(10000);
  while (!deadline.hasExpired() && !posted) QThread::msleep(5);
  EXPECT_TRUE(posted.load());
  while (!deadline.hasExpired() && !laterTimerFired) QThread::msleep(5);
  EXPECT_TRUE(laterTimerFired.load());
  EXPECT_FALSE(stoppedTimerFired.load());
  EXPECT_EQ(repeats.load(), 3);
  // The context and its children go in their own thread before it quits: a
  // call still queued when the loop ends would never run, and they would
  // be lost.
  QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
  thread.quit();
  EXPECT_TRUE(thread.wait(10000));
  ::close(pair[0]);
  ::close(pair[1]);
}
