/*
 * Runs small functions on worker threads and checks how they are stopped, joined, named and
 * outlived by their owner. A lambda handed to Start may take a control object, through which
 * SleepOrStop and StopRequested bring the stop request into the thread. Results come back through
 * variables captured by reference, so each test waits for its thread before they go out of scope.
 * The count of stranded threads is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <pthread.h>

#include "framework/WorkerThread.h"
#include "support/WaitUntil.h"

TEST(WorkerThread, StopEndsASleepingWorkerPromptlyWithinItsBound) {
  fw::WorkerThread worker(QStringLiteral("poller"));
  std::atomic<int> rounds{0};
  std::atomic<bool> sleeping{false};
  ASSERT_TRUE(worker.Start([&](fw::WorkerControl& ctl) {
    sleeping = true;
    while (!ctl.SleepOrStop(10000)) ++rounds;
  }));
  EXPECT_TRUE(worker.IsRunning());
  EXPECT_FALSE(worker.Start([] {})) << "one thread per object at a time";
  // Without this wait Stop could come before the function has begun, and the test would say
  // nothing about a sleeping worker.
  ASSERT_TRUE(testwait::Until([&] { return sleeping.load(); }));

  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(worker.Stop(3000));
  EXPECT_LT(t.elapsed(), 1000) << "the stop event cuts the 10 s sleep short";
  EXPECT_FALSE(worker.IsRunning());
  // The first SleepOrStop returned true, so the loop body never ran; a sleep that ends by timeout
  // returns false and counts a round.
  EXPECT_EQ(rounds.load(), 0);
  EXPECT_TRUE(worker.StopRequested());

  // The object can run again.
  std::atomic<bool> ran{false};
  ASSERT_TRUE(worker.Start([&] { ran = true; }));
  EXPECT_TRUE(worker.Join(3000));
  EXPECT_TRUE(ran.load());
}

TEST(WorkerThread, WorkerOverrunningItsBoundOutlivesItsObjectSafely) {
  std::atomic<bool> sawStop{false};
  std::atomic<bool> done{false};
  std::atomic<bool> released{false};
  auto worker = std::make_unique<fw::WorkerThread>(QStringLiteral("stubborn"));
  worker->SetDestroyWait(20);
  ASSERT_TRUE(worker->Start([&](fw::WorkerControl& ctl) {
    // Ignores the stop request for a while (a blocking call, say) ...
    testwait::Until([&] { return released.load(); }, std::chrono::seconds(30));
    // ... then still uses its control after the object is gone.
    sawStop = ctl.StopRequested() && ctl.SleepOrStop(10000);
    // Set last, so whoever sees done as true also sees the final sawStop.
    done = true;
  }));
  EXPECT_FALSE(worker->Stop(20));
  EXPECT_TRUE(worker->IsRunning());
  worker.reset();
  EXPECT_FALSE(done.load());
  EXPECT_EQ(fw::WorkerThread::StrandedCount(), 1);
  // Released only after reset(), so the worker's use of its control surely comes after the
  // object's end.
  released = true;

  EXPECT_TRUE(fw::WorkerThread::WaitStranded(5000));
  EXPECT_TRUE(done.load());
  EXPECT_TRUE(sawStop.load());
  EXPECT_EQ(fw::WorkerThread::StrandedCount(), 0);
}

TEST(WorkerThread, ExceptionLeavingTheFunctionEndsOnlyThatThread) {
  fw::WorkerThread worker;
  ASSERT_TRUE(worker.Start([] { throw std::runtime_error("boom"); }));
  EXPECT_TRUE(worker.Join(3000));
  EXPECT_FALSE(worker.IsRunning());
}

TEST(WorkerThread, ObjectDestroyedWithoutStopAsksItsThreadToEnd) {
  std::atomic<bool> ended{false};
  {
    fw::WorkerThread worker;
    ASSERT_TRUE(worker.Start([&](fw::WorkerControl& ctl) {
      while (!ctl.SleepOrStop(10000)) {
      }
      ended = true;
    }));
  }
  // Read straight after the block: the destructor must have waited for the function to finish, not
  // merely asked it to.
  EXPECT_TRUE(ended.load());
  EXPECT_EQ(fw::WorkerThread::StrandedCount(), 0);
}

// The system's lists show each worker under its name (cut to 15 bytes).
TEST(WorkerThread, TheThreadCarriesItsName) {
  for (const char* name : {"CMeasureThread", "CMeasureDataThread"}) {
    fw::WorkerThread worker(QString::fromLatin1(name));
    char seen[16] = {};
    ASSERT_TRUE(worker.Start([&] { pthread_getname_np(pthread_self(), seen, sizeof seen); }));
    ASSERT_TRUE(worker.Join(3000));
    // "CMeasureThread" has 14 characters and fits whole; "CMeasureDataThread" has 18 and is seen
    // as "CMeasureDataThr". The 16th byte of the buffer holds the terminator.
    EXPECT_EQ(std::string(seen), std::string(name).substr(0, 15));
  }
}
