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
#include <functional>
#include <memory>

#include "framework/Event.h"
#include "framework/WindowHandles.h"
#include "sim/EpollDispatcher.h"

namespace {

// Runs f in the thread of `context` and waits until it has run there. The
// calls go through the framework's queued call and the wait through an
// event of its own, so that the thread sanitizer sees what f did come
// before what follows here (Qt's blocking queued call waits in Qt).
void RunInLoopThread(QObject* context, std::function<void()> f) {
  auto done = std::make_shared<fw::Event>(true);
  fw::QueuedCall(context, [f = std::move(f), done] {
    f();
    done->Set();
  });
  EXPECT_TRUE(done->Wait(30000)) << "the call did not run in the loop's thread";
}

}  // namespace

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
  fw::QueuedCall(context, [&] { posted = true; });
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
  RunInLoopThread(context, [context] { delete context; });
  thread.quit();
  EXPECT_TRUE(thread.wait(10000));
  ::close(pair[0]);
  ::close(pair[1]);
}

namespace {

// A loop in a thread of its own with sockets to read ahead.
struct ReadAheadLoop {
  QThread thread;
  sim::EpollDispatcher* loop = new sim::EpollDispatcher;
  QObject* context = new QObject;
  ReadAheadLoop() {
    thread.setEventDispatcher(loop);
    context->moveToThread(&thread);
    thread.start();
  }
  ~ReadAheadLoop() {
    RunInLoopThread(context, [this] { delete context; });
    thread.quit();
    thread.wait(10000);
  }
  void inLoop(const std::function<void()>& f) { RunInLoopThread(context, f); }
};

// Reads a socket for the loop, as a session does.
struct Reader final : sim::EpollDispatcher::Reader {
  std::function<void()> onReadable;
  void readable() override { onReadable(); }
};

struct Pair {
  int fd[2] = {-1, -1};
  Pair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fd); }
  ~Pair() {
    ::close(fd[0]);
    ::close(fd[1]);
  }
};

bool WaitFor(const std::function<bool()>& done) {
  QDeadlineTimer deadline(10000);
  while (!done() && !deadline.hasExpired()) QThread::msleep(2);
  return done();
}

}  // namespace

// A socket read ahead whose input never runs dry (its reader finds the
// next request every time, as with a client on the same processor) still
// leaves the loop to the other descriptors: another socket's input is
// taken while it goes on.
TEST(SimEventLoop, ReadingAheadLeavesOtherSocketsTheirTurn) {
  Pair busy, other;
  std::atomic<bool> feed{true};
  std::atomic<int> busyReads{0};
  std::atomic<bool> otherRead{false};
  Reader busyReader;  // outlives the loop
  ReadAheadLoop l;
  busyReader.onReadable = [&] {
    char c;
    if (::read(busy.fd[0], &c, 1) != 1) return l.loop->readAheadMissed();
    ++busyReads;
    if (feed && ::write(busy.fd[1], "r", 1) == 1) l.loop->armReadAhead(busy.fd[0]);
  };
  l.inLoop([&] {
    new QSocketNotifier(busy.fd[0], QSocketNotifier::Read, l.context);
    l.loop->addReadAhead(busy.fd[0], &busyReader);
    auto* otherReader = new QSocketNotifier(other.fd[0], QSocketNotifier::Read, l.context);
    QObject::connect(otherReader, &QSocketNotifier::activated, l.context, [&] {
      char c;
      if (::read(other.fd[0], &c, 1) == 1) otherRead = true;
    });
  });
  ASSERT_EQ(::write(busy.fd[1], "r", 1), 1);
  ASSERT_TRUE(WaitFor([&] { return busyReads > 100; }));
  ASSERT_EQ(::write(other.fd[1], "o", 1), 1);
  EXPECT_TRUE(WaitFor([&] { return otherRead.load(); }));
  const int before = busyReads;
  EXPECT_TRUE(WaitFor([&] { return busyReads > before + 100; })) << "the busy socket was not read on";
  feed = false;
  l.inLoop([&] { l.loop->removeReadAhead(busy.fd[0]); });
}

// With two sockets that may be read ahead, neither is: their input is
// taken in the order it came, as epoll reports it, also when the one that
// spoke last was armed.
TEST(SimEventLoop, TwoSocketsAreReadInTheOrderTheirInputCame) {
  Pair a, b;
  QList<char> order;  // touched in the loop's thread only
  Reader readers[2];  // outlive the loop
  std::atomic<bool> held{false}, written{false};
  ReadAheadLoop l;
  l.inLoop([&] {
    for (int i = 0; i < 2; ++i) {
      Pair* p = i == 0 ? &a : &b;
      readers[i].onReadable = [&, p] {
        char c;
        if (::read(p->fd[0], &c, 1) != 1) return l.loop->readAheadMissed();
        order << c;
        l.loop->armReadAhead(p->fd[0]);
      };
      new QSocketNotifier(p->fd[0], QSocketNotifier::Read, l.context);
      l.loop->addReadAhead(p->fd[0], &readers[i]);
    }
  });
  // The loop is held in a call while b's input and then a's arrive, and a
  // is armed as it leaves the call.
  fw::QueuedCall(l.context, [&] {
    held = true;
    QDeadlineTimer bound(10000);
    while (!written && !bound.hasExpired()) QThread::msleep(1);
    l.loop->armReadAhead(a.fd[0]);
  });
  ASSERT_TRUE(WaitFor([&] { return held.load(); }));
  ASSERT_EQ(::write(b.fd[1], "b", 1), 1);
  ASSERT_EQ(::write(a.fd[1], "a", 1), 1);
  written = true;
  QList<char> seen;
  ASSERT_TRUE(WaitFor([&] {
    l.inLoop([&] { seen = order; });
    return seen.size() >= 2;
  }));
  EXPECT_EQ(seen, (QList<char>{'b', 'a'}));
  l.inLoop([&] {
    l.loop->removeReadAhead(a.fd[0]);
    l.loop->removeReadAhead(b.fd[0]);
  });
}

// A read ahead may wait for the client's next request, and only a moment:
// a client that goes quiet after its reply does not hold the loop, and
// another socket's input is still taken.
TEST(SimEventLoop, AReadAheadWaitsForTheNextRequestOnlyAMoment) {
  Pair quiet, other;
  std::atomic<int> reads{0}, waitingReads{0};
  std::atomic<bool> otherRead{false};
  Reader quietReader;  // outlives the loop
  ReadAheadLoop l;
  quietReader.onReadable = [&] {
    const int flags = l.loop->readFlags(quiet.fd[0]);
    if (flags == 0) ++waitingReads;
    char c;
    if (::recv(quiet.fd[0], &c, 1, flags) != 1) return l.loop->readAheadMissed();
    ++reads;
    l.loop->armReadAhead(quiet.fd[0]);  // answered and ready for more
  };
  l.inLoop([&] {
    new QSocketNotifier(quiet.fd[0], QSocketNotifier::Read, l.context);
    l.loop->addReadAhead(quiet.fd[0], &quietReader);
    auto* otherReader = new QSocketNotifier(other.fd[0], QSocketNotifier::Read, l.context);
    QObject::connect(otherReader, &QSocketNotifier::activated, l.context, [&] {
      char c;
      if (::recv(other.fd[0], &c, 1, MSG_DONTWAIT) == 1) otherRead = true;
    });
  });
  for (int k = 1; k <= 5; ++k) {
    ASSERT_EQ(::write(quiet.fd[1], "r", 1), 1);
    ASSERT_TRUE(WaitFor([&] { return reads >= k; }));
  }
  ASSERT_TRUE(WaitFor([&] { return waitingReads >= 1; })) << "no read ahead was let wait";
  ASSERT_EQ(::write(other.fd[1], "o", 1), 1);
  EXPECT_TRUE(WaitFor([&] { return otherRead.load(); })) << "the quiet socket's read held the loop";
  l.inLoop([&] { l.loop->removeReadAhead(quiet.fd[0]); });
}

// The loop tells when it wakes and is about to sleep only to those who
// listen, and tells them from the moment they do until they stop.
TEST(SimEventLoop, TellsItsListenersWhenItWakesAndSleeps) {
  Pair p;
  std::atomic<int> awake{0}, blocking{0};
  ReadAheadLoop l;
  QMetaObject::Connection toAwake, toBlock;
  l.inLoop([&] {
    toAwake = QObject::connect(l.loop, &QAbstractEventDispatcher::awake, l.context, [&] { ++awake; });
    toBlock = QObject::connect(l.loop, &QAbstractEventDispatcher::aboutToBlock, l.context, [&] { ++blocking; });
    new QSocketNotifier(p.fd[0], QSocketNotifier::Read, l.context);  // never read: wakes the loop each round
  });
  ASSERT_EQ(::write(p.fd[1], "x", 1), 1);
  EXPECT_TRUE(WaitFor([&] { return awake > 10 && blocking > 10; }));
  l.inLoop([&] {
    QObject::disconnect(toAwake);
    QObject::disconnect(toBlock);
  });
  const int awakeAfter = awake, blockingAfter = blocking;
  l.inLoop([] {});  // a few rounds more
  l.inLoop([] {});
  EXPECT_EQ(awake.load(), awakeAfter);
  EXPECT_EQ(blocking.load(), blockingAfter);
}
