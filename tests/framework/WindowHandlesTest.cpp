/*
 * Checks how messages and queued calls find their way to the object behind a handle. PostMessage
 * queues a message for the thread of its target, while SendMessage runs the handler directly when
 * called on that thread. Queued work on the test's own thread needs the event loop, so the tests
 * pump with pumpUntil until the expected state is reached, and use drainEvents where nothing may
 * arrive. RecordingTarget notes the messages with their parameters and thread, which is what the
 * tests compare. The last tests add MessageHold, which keeps posts back, and QueuedCall, which is
 * tied to a context object.
 */
#include "IpcTestSupport.h"

#include "framework/Event.h"
#include "framework/IpcLog.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <unistd.h>

using ipctest::RecordingTarget;
using ipctest::drainEvents;
using ipctest::pumpUntil;

TEST(WindowHandles, PostIsQueuedAndDeliveredInOrderWithItsParameters) {
  RecordingTarget target;
  const fw::HWND h = target.GetSafeHwnd();
  ASSERT_NE(h, 0u);
  EXPECT_TRUE(fw::IsWindow(h));
  EXPECT_EQ(fw::FromHandle(h), &target);

  EXPECT_TRUE(fw::PostMessage(h, fw::WM_MEASURE_END, 0, 1));
  EXPECT_TRUE(fw::PostMessage(h, fw::WM_COMM_RETRY, 3, -7));
  EXPECT_EQ(target.count.load(), 0) << "a post never runs the handler at once";
  ASSERT_TRUE(pumpUntil([&] { return target.count == 2; }));
  const auto got = target.snapshot();
  EXPECT_EQ(got[0].message, fw::WM_MEASURE_END);
  EXPECT_EQ(got[0].lParam, 1);
  EXPECT_EQ(got[1].message, fw::WM_COMM_RETRY);
  EXPECT_EQ(got[1].wParam, 3u);
  EXPECT_EQ(got[1].lParam, -7);
}

TEST(WindowHandles, PostToAGoneHandleIsDroppedAndReportsFailure) {
  fw::HWND h = 0;
  {
    RecordingTarget target;
    h = target.GetSafeHwnd();
  }
  EXPECT_FALSE(fw::IsWindow(h));
  EXPECT_FALSE(fw::PostMessage(h, fw::WM_USER, 0, 0));
  // Zero is also a result that a handler may return, so it does not tell a caller that the window
  // is gone.
  EXPECT_EQ(fw::SendMessage(h, fw::WM_USER, 0, 0), 0);
  EXPECT_EQ(fw::FromHandle(h), nullptr);
  EXPECT_FALSE(fw::PostMessage(0, fw::WM_USER, 0, 0));
  EXPECT_FALSE(fw::IsWindow(0));
}

TEST(WindowHandles, MessageQueuedBeforeTheTargetDiesIsNeverDelivered) {
  auto target = std::make_unique<RecordingTarget>();
  const fw::HWND h = target->GetSafeHwnd();
  // True means that the message was queued, not that it will be delivered: the target dies before
  // the events run.
  ASSERT_TRUE(fw::PostMessage(h, fw::WM_USER, 1, 2));
  std::atomic<int> calls{0};
  // A new target registered meanwhile must not receive the old one's mail.
  target.reset();
  RecordingTarget other;
  other.onMessage = [&](fw::UINT, fw::WPARAM, fw::LPARAM) { return ++calls, 0; };
  drainEvents();
  EXPECT_EQ(calls.load(), 0);
  EXPECT_NE(other.GetSafeHwnd(), h) << "a freed number is not handed out again at once";
}

TEST(WindowHandles, UnregisteredTargetStopsReceivingBeforeItsDestructor) {
  RecordingTarget target;
  const fw::HWND h = target.GetSafeHwnd();
  ASSERT_TRUE(fw::PostMessage(h, fw::WM_USER, 0, 0));
  target.UnregisterHandle();
  // The object forgets its number at once, so the old one has to be kept in h for the post at the
  // end.
  EXPECT_EQ(target.GetSafeHwnd(), 0u);
  drainEvents();
  EXPECT_EQ(target.count.load(), 0);
  EXPECT_FALSE(fw::PostMessage(h, fw::WM_USER, 0, 0));
}

TEST(WindowHandles, PostFromAnotherThreadRunsOnTheOwnersThread) {
  RecordingTarget target;
  const fw::HWND h = target.GetSafeHwnd();
  std::atomic<bool> posted{false};
  std::thread worker([&] { posted = fw::PostMessage(h, fw::WM_MEASURE_NUMERIC, 10, 20); });
  // The worker has ended before any events are pumped here, so its post cannot have waited for the
  // handler to run.
  worker.join();
  EXPECT_TRUE(posted.load());
  ASSERT_TRUE(pumpUntil([&] { return target.count == 1; }));
  EXPECT_EQ(target.snapshot()[0].thread, QThread::currentThread());
}

TEST(WindowHandles, TargetOfAWorkerThreadReceivesOnThatThread) {
  QThread thread;
  thread.start();
  auto* target = new RecordingTarget(false);
  target->moveToThread(&thread);
  // Registered only after the move, when the target already belongs to the thread that is to
  // receive its messages.
  const fw::HWND h = target->Register();
  ASSERT_TRUE(fw::PostMessage(h, fw::WM_USER + 1, 0, 0));
  ASSERT_TRUE(pumpUntil([&] { return target->count == 1; }));
  EXPECT_EQ(target->snapshot()[0].thread, &thread);
  // Sending from here is not synchronous across threads: it becomes a post.
  EXPECT_EQ(fw::SendMessage(h, fw::WM_USER + 2, 0, 0), 0);
  ASSERT_TRUE(pumpUntil([&] { return target->count == 2; }));
  // Deleted on its own thread, through the framework's queued call (which
  // the thread sanitizer sees, unlike Qt's blocking call).
  fw::Event deleted(true);
  fw::QueuedCall(target, [target, &deleted] {
    delete target;
    deleted.Set();
  });
  // The wait has two purposes: the queued call refers to the event on this stack, and the thread
  // must still be serving its event loop when the deletion comes up, so quit may only follow it.
  ASSERT_TRUE(deleted.Wait(30000));
  EXPECT_FALSE(fw::IsWindow(h));
  thread.quit();
  thread.wait();
}

TEST(WindowHandles, SendOnTheOwnersThreadIsSynchronousAndReturnsTheResult) {
  RecordingTarget target;
  target.onMessage = [](fw::UINT, fw::WPARAM w, fw::LPARAM l) {
    return static_cast<fw::LRESULT>(w) * 100 + l;
  };
  // The handler computes 4 * 100 + 2 = 402. The count is 1 without any pumping, so the handler ran
  // inside the call.
  EXPECT_EQ(fw::SendMessage(target.GetSafeHwnd(), fw::WM_QUERY_LEAVE, 4, 2), 402);
  EXPECT_EQ(target.count.load(), 1);
}

TEST(WindowHandles, WindowClosingItselfInsideItsHandlerDropsLaterMessages) {
  auto* target = new RecordingTarget;
  const fw::HWND h = target->GetSafeHwnd();
  // The handler deletes the target it belongs to, so after the delete it must not use the target
  // again and only returns a constant.
  target->onMessage = [target](fw::UINT message, fw::WPARAM, fw::LPARAM) -> fw::LRESULT {
    if (message == fw::WM_CLOSE) delete target;
    return 0;
  };
  ASSERT_TRUE(fw::PostMessage(h, fw::WM_CLOSE, 0, 0));
  ASSERT_TRUE(fw::PostMessage(h, fw::WM_USER, 0, 0));
  // Waits on the handle, because the target's own count cannot be read once the target is deleted.
  ASSERT_TRUE(pumpUntil([&] { return !fw::IsWindow(h); }));
  drainEvents();  // the second message finds nobody and is dropped
  EXPECT_FALSE(fw::PostMessage(h, fw::WM_USER, 0, 0));
}

namespace {
// Holds the number of the last message whose handler threw; the callback below is a free function
// and has no other place to leave it.
std::atomic<unsigned> g_reportedMessage{0};
void recordDispatchException(std::exception_ptr, unsigned int message) {
  g_reportedMessage = message;
}
}  // namespace

TEST(WindowHandles, ExceptionFromAHandlerIsReportedAndDoesNotEscape) {
  fw::SetDispatchExceptionHandler(&recordDispatchException);
  RecordingTarget target;
  target.onMessage = [](fw::UINT, fw::WPARAM, fw::LPARAM) -> fw::LRESULT {
    throw std::runtime_error("handler failed");
  };
  ASSERT_TRUE(fw::PostMessage(target.GetSafeHwnd(), fw::WM_MEASURE_FAIL, 0, 0));
  ASSERT_TRUE(pumpUntil([&] { return g_reportedMessage.load() == fw::WM_MEASURE_FAIL; }));
  // A sent message gives 0 when its handler throws. Its number differs from that of the posted
  // one, so this report cannot be mistaken for the earlier one.
  EXPECT_EQ(fw::SendMessage(target.GetSafeHwnd(), fw::WM_MEASURE_ERROR, 0, 0), 0);
  EXPECT_EQ(g_reportedMessage.load(), fw::WM_MEASURE_ERROR);
  // Taken out again so that exceptions in later tests are not reported here.
  fw::SetDispatchExceptionHandler(nullptr);
}

TEST(WindowHandles, NumbersCarryTheProcessIdAndStayUniqueBeyondOneBlock) {
  std::vector<std::unique_ptr<RecordingTarget>> targets;
  std::set<fw::HWND> seen;
  // A block has 1024 numbers, the values of the low 10 bits. With 1100 targets alive at once, at
  // least 76 need numbers from outside the first block.
  for (int i = 0; i < 1100; ++i) {
    targets.push_back(std::make_unique<RecordingTarget>());
    const fw::HWND h = targets.back()->GetSafeHwnd();
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(seen.insert(h).second) << "duplicate handle " << h;
  }
  // The low 22 bits of the process id stand above the 10 bits of the count. Process 5000 would
  // have the numbers from 5000 * 1024 = 5120000 to 5121023. The check asks for any match, not for
  // all, since the numbers beyond the first 1024 cannot have the same upper bits.
  const fw::HWND pidBlock = static_cast<fw::HWND>(::getpid()) & 0x3FFFFF;
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](fw::HWND h) { return h >> 10 == pidBlock; }));
  // Every one of them is reachable, also those of the extra block.
  ASSERT_TRUE(fw::PostMessage(targets.back()->GetSafeHwnd(), fw::WM_USER, 0, 0));
  ASSERT_TRUE(pumpUntil([&] { return targets.back()->count == 1; }));
}

// While a hold lives, posted messages and queued calls wait; when it ends
// they come in the order they were posted, ahead of what is posted later.
// A message to a target that died meanwhile is still dropped.
TEST(WindowHandles, AHoldKeepsPostsAndCallsAndGivesThemBackInOrder) {
  RecordingTarget target;
  auto gone = std::make_unique<RecordingTarget>();
  const fw::HWND h = target.GetSafeHwnd();
  std::vector<int> calls;
  {
    fw::MessageHold hold;
    EXPECT_TRUE(fw::MessagesHeld());
    ASSERT_TRUE(fw::PostMessage(h, fw::WM_USER, 1, 0));
    // The call notes how many messages the target has had when it runs. A 1 means that it came
    // after the first post and before the second.
    fw::PostCall([&] { calls.push_back(int(target.count.load())); });
    ASSERT_TRUE(fw::PostMessage(gone->GetSafeHwnd(), fw::WM_USER, 9, 0));
    ASSERT_TRUE(fw::PostMessage(h, fw::WM_USER, 2, 0));
    {
      // The end of the inner hold must not let anything go while the outer one lives, which the
      // drain below checks.
      fw::MessageHold inner;  // holds nest
    }
    drainEvents();
    EXPECT_EQ(target.count.load(), 0) << "a held post ran";
    EXPECT_TRUE(calls.empty()) << "a held call ran";
    // Its message is already held, so it has to be dropped when the hold ends. That leaves three
    // deliveries, with the parameters 1, 2 and 3.
    gone.reset();
  }
  EXPECT_FALSE(fw::MessagesHeld());
  // Posted after the hold has ended but before events are pumped again, so the held messages are
  // still undelivered and could be overtaken.
  ASSERT_TRUE(fw::PostMessage(h, fw::WM_USER, 3, 0));
  ASSERT_TRUE(pumpUntil([&] { return target.count == 3; }));
  const auto got = target.snapshot();
  EXPECT_EQ(got[0].wParam, 1u);
  EXPECT_EQ(got[1].wParam, 2u);
  EXPECT_EQ(got[2].wParam, 3u) << "a later post overtook the held ones";
  EXPECT_EQ(calls, std::vector<int>({1})) << "the call kept its place between the posts";
}

// A queued call runs on the thread of its context, from a worker as from
// the context's own thread; a hold does not keep it (Qt's queued calls are
// served while a window waits); a context that is gone by then drops it.
TEST(WindowHandles, AQueuedCallRunsOnItsContextsThreadUnheldAndNotAfterTheContext) {
  QObject here;
  std::vector<QThread*> ranOn;
  {
    fw::MessageHold hold;
    // The worker only queues the call. The vector is touched by this thread alone, when the call
    // runs during the pumping, so it needs no lock.
    std::thread worker([&] { fw::QueuedCall(&here, [&] { ranOn.push_back(QThread::currentThread()); }); });
    worker.join();
    // Pumped while the hold is still alive; the call has to come through all the same.
    ASSERT_TRUE(pumpUntil([&] { return ranOn.size() == 1; })) << "a hold kept the call, or it never ran";
  }
  EXPECT_EQ(ranOn[0], QThread::currentThread());

  QThread thread;
  thread.start();
  auto* there = new QObject;
  there->moveToThread(&thread);
  fw::Event ran(true);
  QThread* runner = nullptr;
  // runner can be a plain pointer because it is written before Set and read only after Wait has
  // returned.
  fw::QueuedCall(there, [&] {
    runner = QThread::currentThread();
    ran.Set();
  });
  ASSERT_TRUE(ran.Wait(30000));
  EXPECT_EQ(runner, &thread);

  auto gone = std::make_unique<QObject>();
  bool late = false;
  // The context lives on this thread, so the call cannot run before events are drained, and by
  // then the context has been destroyed.
  fw::QueuedCall(gone.get(), [&] { late = true; });
  gone.reset();
  drainEvents();
  EXPECT_FALSE(late) << "the call ran after its context was gone";

  fw::Event deleted(true);
  fw::QueuedCall(there, [there, &deleted] {
    delete there;
    deleted.Set();
  });
  // The context must be deleted by its own thread before quit ends the event loop that serves the
  // call.
  ASSERT_TRUE(deleted.Wait(30000));
  thread.quit();
  thread.wait();
}
