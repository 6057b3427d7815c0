/*
 * Tests the waitable events: auto-reset and manual-reset behaviour, timeouts, waiting on several
 * events at once and sharing by name. Waits of 0 ms serve to look at the state, but on an
 * auto-reset event a successful one also clears it. Where a second thread sets the event, a flag
 * or counter tells it when the wait is about to begin.
 */
#include "framework/Event.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <thread>

#include "support/WaitUntil.h"

TEST(Event, AutoResetIsConsumedByOneWaitManualResetStaysUntilReset) {
  fw::Event autoEvent;  // default: auto-reset, not signalled
  EXPECT_FALSE(autoEvent.Wait(0));
  autoEvent.Set();
  EXPECT_TRUE(autoEvent.Wait(0));
  EXPECT_FALSE(autoEvent.Wait(0)) << "the first wait consumed it";

  fw::Event manual(true, true);
  EXPECT_TRUE(manual.Wait(0));
  EXPECT_TRUE(manual.Wait(0));
  EXPECT_EQ(fw::WaitForSingleObject(manual, 0), fw::WAIT_OBJECT_0);
  manual.Reset();
  EXPECT_EQ(fw::WaitForSingleObject(manual, 0), fw::WAIT_TIMEOUT);
}

TEST(Event, TimedWaitEndsAfterItsBoundAndASetWakesItEarly) {
  fw::Event event;
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(event.Wait(80));
  // The limit is 5 ms below the requested 80 to allow for timer rounding.
  EXPECT_GE(t.elapsed(), 75);

  std::atomic<bool> waiting{false};
  std::thread setter([&] {
    testwait::Until([&] { return waiting.load(); });
    event.Set();
  });
  t.restart();
  // The flag goes up just before the wait, so Set may still come first. The result is the same,
  // because the event stays signalled until a wait consumes it.
  waiting = true;
  EXPECT_TRUE(event.Wait(10000));
  EXPECT_LT(t.elapsed(), 5000);
  setter.join();
}

TEST(Event, OneSetOfAnAutoResetEventReleasesExactlyOneOfTwoWaiters) {
  fw::Event event;
  std::atomic<int> woken{0}, waiting{0};
  auto waiter = [&] {
    ++waiting;
    // The waiter that gets nothing gives up after 600 ms, so both joins return.
    if (event.Wait(600)) ++woken;
  };
  std::thread a(waiter), b(waiter);
  testwait::Until([&] { return waiting == 2; });
  event.Set();
  a.join();
  b.join();
  EXPECT_EQ(woken.load(), 1);
}

TEST(Event, WaitForAnyReturnsTheSignalledOneAndConsumesIt) {
  fw::Event first, second;
  fw::Event manual(true, false);
  // The result is the index of the signalled event in the list, or -1 on timeout.
  EXPECT_EQ(fw::WaitForAny({&first, &second, &manual}, 20), -1);

  second.Set();
  EXPECT_EQ(fw::WaitForAny({&first, &second, &manual}, 0), 1);
  EXPECT_FALSE(second.IsSet());

  std::atomic<bool> waiting{false};
  std::thread setter([&] {
    testwait::Until([&] { return waiting.load(); });
    manual.Set();
  });
  waiting = true;
  EXPECT_EQ(fw::WaitForAny({&first, &second, &manual}, 10000), 2);
  setter.join();
  EXPECT_TRUE(manual.IsSet()) << "a manual-reset event stays signalled";
}

TEST(Event, NamedEventIsSharedByNameWhileHeld) {
  bool existed = true;
  auto created = fw::CreateNamedEvent("CMeasureNumeric_MeasureUpdateEvent", false, false, &existed);
  EXPECT_FALSE(existed);
  // The manual-reset and initially-set arguments differ from the first call on purpose; for a name
  // that exists they have no effect.
  auto opened = fw::CreateNamedEvent("CMeasureNumeric_MeasureUpdateEvent", true, true, &existed);
  EXPECT_TRUE(existed);
  ASSERT_EQ(created, opened);
  EXPECT_FALSE(opened->IsManualReset()) << "creation decides the kind";
  EXPECT_EQ(fw::OpenNamedEvent("CMeasureNumeric_MeasureUpdateEvent"), created);
  EXPECT_NE(fw::CreateNamedEvent("CMeasureBar_MeasureUpdateEvent"), created);

  created->Set();
  // Set through one pointer is seen through the other, as both refer to the same event.
  EXPECT_TRUE(opened->Wait(0));

  // Both references have to go before the name is free. The next creation then makes a new event,
  // and this time its own arguments apply.
  created.reset();
  opened.reset();
  EXPECT_EQ(fw::OpenNamedEvent("CMeasureNumeric_MeasureUpdateEvent"), nullptr);
  auto fresh = fw::CreateNamedEvent("CMeasureNumeric_MeasureUpdateEvent", true, true, &existed);
  EXPECT_FALSE(existed);
  EXPECT_TRUE(fresh->IsManualReset());
  EXPECT_TRUE(fresh->IsSet());
}
