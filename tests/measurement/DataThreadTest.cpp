// The data thread: display pacing, the batch dispatch, the views' wake-up
// and the closing of a view.
#include <gtest/gtest.h>

#include <QThread>

#include "MeasureTestWorld.h"
#include "ViewStubs.h"
#include "base/AppState.h"
#include "framework/Messages.h"
#include "measurement/CMeasureDataThread.h"
#include "support/MainWindowRecorder.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

namespace {

// A batch of fewer than two reports shortens an interval by 100 and one of more than two lengthens
// it by 200, within 100 to 1000. An instrument faster than 500 can have all intervals pinned to
// 500. The expected values of the pacing tests are worked out from these numbers.
DisplayRateSettings Defaults() {
  DisplayRateSettings s;
  s.MeasureNextMargin = 30;
  s.MeasureMinDispRate = 100;
  s.MeasureMaxDispRate = 1000;
  s.MeasureDispRateStrideUp = 100;
  s.MeasureDispRateStrideDown = 200;
  s.MeasureStoreRangeTop = 2;
  s.MeasureStoreRangeBottom = 2;
  s.CpuDispAdjustRate = 500;
  s.CpuMaxDispRate = 500;
  return s;
}

// The views other than trend and numeric share one value here, as the pacing tests move them
// together.
DisplayIntervals Make(unsigned trend, unsigned numeric, unsigned other) {
  DisplayIntervals d;
  d.Trend = trend;
  d.Numeric = numeric;
  for (unsigned& o : d.Other) o = other;
  return d;
}

// The update number travels as the last argument and comes back as the lParam of the elapsed-time
// message.
CMeasureMessage Numeric(int update) { return CMeasureMessage(static_cast<int>(fw::WM_MEASURE_NUMERIC), 0, update); }

class DataThreadTest : public MeasureTestWorld {
 protected:
  void SetUp() override {
    MeasureTestWorld::SetUp();
    config->DisplayRateSetting = Defaults();
    // Starts the pacing at an interval of 100, from which the due times in the tests below are
    // reckoned.
    MeasureFrame::Get().ResetPacing(100);
    eq = Add(0, modelkind::QX7300);
    eq->Value("IsHarmonicsEnable", 1);
    eq->Value("IsVectorViewEnable", 1);
    eq->Value("IsWaveViewEnable", 1);
    // At 1000 the instrument is slower than the 500 limit, so the fixture's tests run with
    // ordinary pacing.
    AppState::Get().MeasureUpdateInterval = 1000;
    AppState::Get().MeasureState = 1;
  }
  // The application state is global, so it is put back before the base class takes its world down.
  void TearDown() override {
    AppState::Get().MeasureState = 0;
    AppState::Get().MeasureUpdateInterval = 0;
    MeasureTestWorld::TearDown();
  }
  // A numeric snapshot taken `ms` after the first one.
  void Snapshot(int ms) {
    // The pacing goes by the time stamped on the data, so tests can move it without sleeping. The
    // time is split into seconds and milliseconds, 1250 giving 1 and 250, and must stay below one
    // minute because no minute is set.
    CMeasureData d;
    d.values = {0};
    d.time.wYear = 2026;
    d.time.wMonth = 1;
    d.time.wDay = 1;
    d.time.wSecond = static_cast<fw::WORD>(ms / 1000);
    d.time.wMilliseconds = static_cast<fw::WORD>(ms % 1000);
    Measure(0).AddNumericData(d);
  }

  FakeEquipment* eq = nullptr;
};

}  // namespace

TEST(DisplayPacing, IntervalsFollowTheBatchSize) {
  struct Case {
    const char* name;
    DisplayIntervals before;
    int n;
    unsigned updateInterval;
    bool cpuCheck;
    DisplayIntervals after;
  };
  // One interval changes per step, the longest for a short batch and the shortest for a long one.
  // Ties go to the trend when shortening and to the other views when lengthening. The limits cut a
  // step off: 150 - 100 gives 100, not 50, and 900 + 200 gives 1000, not 1100.
  const Case cases[] = {
      {"one report shortens the longest", Make(300, 200, 200), 1, 1000, true, Make(200, 200, 200)},
      {"two reports keep", Make(300, 200, 200), 2, 1000, true, Make(300, 200, 200)},
      {"three reports lengthen the shortest", Make(300, 200, 200), 3, 1000, true, Make(300, 200, 400)},
      {"all equal, short batch: the trend first", Make(300, 300, 300), 1, 1000, true, Make(200, 300, 300)},
      {"all equal, long batch: the other views first", Make(300, 300, 300), 5, 1000, true, Make(300, 300, 500)},
      {"numeric longest, short batch", Make(200, 300, 300), 1, 1000, true, Make(200, 200, 300)},
      {"other views longest, short batch", Make(200, 200, 300), 1, 1000, true, Make(200, 200, 200)},
      {"not below the minimum", Make(150, 100, 100), 0, 1000, true, Make(100, 100, 100)},
      {"trend shortest of a long batch", Make(100, 300, 300), 3, 1000, true, Make(300, 300, 300)},
      {"numeric shortest of a long batch", Make(300, 100, 300), 3, 1000, true, Make(300, 300, 300)},
      {"others lengthen to 300", Make(300, 300, 100), 3, 1000, true, Make(300, 300, 300)},
      {"not above the maximum", Make(1000, 1000, 900), 3, 1000, true, Make(1000, 1000, 1000)},
      {"a fast instrument without the processor check pins all", Make(300, 200, 100), 1, 400, false,
       Make(500, 500, 500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayIntervals d = c.before;
    // The function may change both the intervals and this flag, so each row starts with its own
    // copies.
    bool first = true;
    CMeasureDataThread::AdaptDisplayIntervals(d, c.n, Defaults(), c.updateInterval, c.cpuCheck, true, first);
    EXPECT_EQ(d, c.after) << d.Trend << " " << d.Numeric << " " << d.Other[0];
  }
}

TEST(DisplayPacing, AnOverloadedProcessorPinsUntilTheLoadIsAcceptedAgain) {
  DisplayIntervals d = Make(300, 300, 300);
  // The flag remembers across calls whether the intervals were pinned: the overloaded call clears
  // it, and the next accepted one sets it again.
  bool first = true;
  CMeasureDataThread::AdaptDisplayIntervals(d, 1, Defaults(), 400, true, false, first);
  EXPECT_EQ(d, Make(500, 500, 500));
  EXPECT_FALSE(first);
  // The intervals drop from 500 straight to 100 rather than by one stride to 400. The third call
  // is ordinary pacing again, where the minimum holds them at 100.
  CMeasureDataThread::AdaptDisplayIntervals(d, 1, Defaults(), 400, true, true, first);
  EXPECT_EQ(d, Make(100, 100, 100)) << "back to the minimum once";
  EXPECT_TRUE(first);
  CMeasureDataThread::AdaptDisplayIntervals(d, 1, Defaults(), 400, true, true, first);
  EXPECT_EQ(d, Make(100, 100, 100));
}

TEST_F(DataThreadTest, TheEndOfARunDropsTheRestOfItsBatch) {
  testsupport::MainWindowRecorder main;
  // Three snapshots wait and a report converts one of them, so the data count tells how many
  // reports were handled.
  Snapshot(0);
  Snapshot(100);
  Snapshot(200);
  PushMeasureMessage(Numeric(9));  // queued after the batch was taken
  CMeasureDataThread thread;
  // The second report follows the end in the batch and must be dropped along with the one already
  // in the queue; the end itself is passed on once to the main window.
  thread.ProcessBatch({Numeric(1), CMeasureMessage(static_cast<int>(fw::WM_MEASURE_END), 0, 0), Numeric(2)});
  EXPECT_EQ(Measure(0).GetDataCount(), 1) << "only the report before the end was converted";
  EXPECT_TRUE(IsMeasureMessageQueueEmpty());
  const auto posted = main.Drain();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, fw::WM_MEASURE_END);
}

TEST_F(DataThreadTest, AReportWithoutOpenViewsOnlyConvertsData) {
  // No view slot is registered, so the conversion cannot depend on a view being open.
  Snapshot(0);
  CMeasureDataThread thread;
  thread.ProcessBatch({Numeric(1)});
  EXPECT_EQ(Measure(0).GetDataCount(), 1);
}

TEST_F(DataThreadTest, DueViewsAreWokenAndTheTrendViewIsToldBetweenTimes) {
  ViewRecorder numeric, trend;
  StubUpdateThread numericThread, autoSave;
  // The second argument of the auto-save entry is false, which keeps that thread out of the
  // wake-ups for new data.
  ASSERT_TRUE(MeasureViewSlots::Get().Register(
      0, MeasureViewSlot{numeric.GetSafeHwnd(),
                         0,
                         {numericThread.Entry(QStringLiteral("Numeric MeasureUpdateThread")),
                          autoSave.Entry(QStringLiteral("Numeric AutoSaveFileThread"), false)}}));
  // The trend slot has no threads, so what reaches this view can be seen from its window messages
  // alone.
  ASSERT_TRUE(MeasureViewSlots::Get().Register(3, MeasureViewSlot{trend.GetSafeHwnd(), 0, {}}));
  CMeasureDataThread thread;
  Snapshot(0);
  thread.ProcessBatch({Numeric(1)});  // due: next at 0 + 100
  // Two wakes of an auto-reset event before the view thread waits again
  // count once: the view thread takes this one before the next batch.
  ASSERT_TRUE(testwait::Until([&] { return numericThread.wakes->load() == 1; }));
  Snapshot(50);
  // The margin of 30 lets a report count as due slightly early: 80 falls short of 100 here, while
  // 70 + 30 just reaches it for the next one. The report between gives the trend view
  // WM_TREND_UPDATE instead of WM_VIEW_UPDATE.
  thread.ProcessBatch({Numeric(2)});  // 50 + 30 < 100: not due
  Snapshot(70);
  thread.ProcessBatch({Numeric(3)});  // 70 + 30 >= 100: due

  EXPECT_TRUE(testwait::Until([&] { return numericThread.wakes->load() == 2; }));
  EXPECT_EQ(autoSave.wakes->load(), 0) << "the CSV thread is not woken by updates";
  const auto n = numeric.Received();
  ASSERT_EQ(n.size(), 3u) << "the elapsed time goes out with every report";
  for (const auto& [message, lParam] : n) EXPECT_EQ(message, fw::WM_MEASURE_ELAPSED);
  // The message carries the update number of its report, here that of the third one.
  EXPECT_EQ(n[2].second, 3);
  const auto t = trend.Received();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].first, fw::WM_VIEW_UPDATE);
  EXPECT_EQ(t[1].first, fw::WM_TREND_UPDATE);
  EXPECT_EQ(t[2].first, fw::WM_VIEW_UPDATE);
  for (auto* s : {&numericThread, &autoSave}) *s->run = false, s->event->Set();
}

TEST_F(DataThreadTest, ClosingAViewWhoseThreadIgnoresItsFlagKeepsTheThread) {
  testlog::Start();
  // The stubborn thread uses up this wait, so it is made short; the last line of the test sets
  // 10000 again because the value is static.
  CMeasureDataThread::SetCloseWait(200);
  std::atomic<bool> closedOnUiThread{false};
  int closedSlot = -1;
  MeasureFrame::Services services;
  // Records the slot, and whether the call came on the application's thread with mode 2, for the
  // checks after the events are delivered.
  services.CloseModeViews = [&](int mode, int slot) {
    closedOnUiThread = QThread::currentThread() == QCoreApplication::instance()->thread() && mode == 2;
    closedSlot = slot;
  };
  MeasureFrame::Get().SetServices(services);
  ViewRecorder bar;
  StubUpdateThread stubborn(true);
  // Watches the thread object without owning it. The test's own reference is dropped after
  // registration, so the object stays alive just as long as something else holds it.
  std::weak_ptr<fw::WorkerThread> object = stubborn.thread;
  ASSERT_TRUE(MeasureViewSlots::Get().Register(
      4, MeasureViewSlot{bar.GetSafeHwnd(), 0, {stubborn.Entry(QStringLiteral("Bar MeasureUpdateThread"))}}));
  stubborn.thread.reset();
  MeasureFrame::Get().ClosePending[4] = true;

  // The close runs on a worker, as the data thread runs it.
  std::thread worker([] {
    CMeasureDataThread thread;
    thread.ProcessBatch({CMeasureMessage(static_cast<int>(fw::WM_CLOSE_MEASURE_VIEW), 4, 0)});
  });
  worker.join();
  // The slot is free and the pending mark is gone even though the thread did not end; its object
  // has moved to the kept ones, counted below.
  EXPECT_FALSE(MeasureViewSlots::Get().Exists(4));
  EXPECT_FALSE(MeasureFrame::Get().ClosePending[4].load());
  EXPECT_EQ(MeasureViewSlots::Get().KeptCount(), 1);
  EXPECT_FALSE(object.expired()) << "the running thread's object is not deleted";
  EXPECT_GE(stubborn.wakes->load(), 1) << "re-signalled while waiting";
  EXPECT_EQ(testlog::Count(QStringLiteral("Bar MeasureUpdateThread\tTime Out")), 1) << testlog::Text().toStdString();
  // The worker cannot close views itself, so the close was posted to this thread. It runs when the
  // events are delivered here, which is why the callback's results are checked after this line.
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(closedOnUiThread.load());
  EXPECT_EQ(closedSlot, 4);

  *stubborn.release = true;
  // The release is set before the event, so the woken thread can end; the kept object is then let
  // go, which the poll waits for.
  stubborn.event->Set();
  EXPECT_TRUE(testwait::Until([] { return MeasureViewSlots::Get().KeptCount() == 0; }));
  CMeasureDataThread::SetCloseWait(10000);
}

TEST_F(DataThreadTest, TheRunningThreadHandlesQueuedReports) {
  CMeasureDataThread thread;
  // The run flag is already set by the constructor, before the thread has been started.
  EXPECT_TRUE(MeasureFrame::Get().ThreadRunFlags().load() & CMeasureDataThread::kRunFlag);
  ASSERT_TRUE(thread.Start());
  // The snapshot is stored before its report is queued, because the running thread may take the
  // report at once and needs data to convert.
  Snapshot(0);
  PushMeasureMessage(Numeric(1));
  EXPECT_TRUE(testwait::Until([&] { return Measure(0).GetDataCount() == 1; }));
  thread.RequestStop();
  EXPECT_TRUE(thread.WaitForEnd(10000));
}

// Between reports the thread has nothing to do: it sleeps until a report or
// its stop comes, and wakes for neither timer nor poll (an idle measure mode
// costs no processor time).
TEST_F(DataThreadTest, AnIdleThreadSleepsUntilAReportOrItsStop) {
  CMeasureDataThread thread;
  // The helper gives back the ids of the threads that the start created. An empty set would make
  // the wake-up count below meaningless, hence the assertion.
  const std::set<pid_t> started = testwait::StartedAsleep([&] { ASSERT_TRUE(thread.Start()); });
  ASSERT_FALSE(started.empty());
  const long long asleep = testwait::Wakeups(started);
  // A passing run uses the full 1500 ms, since the poll has to find nothing. Up to two extra
  // wake-ups are tolerated; a periodic timer or poll would soon exceed them.
  EXPECT_FALSE(
      testwait::Until([&] { return testwait::Wakeups(started) > asleep + 2; }, std::chrono::milliseconds(1500)))
      << "the idle thread woke " << testwait::Wakeups(started) - asleep << " times in 1.5 s";

  Snapshot(0);
  // A report after the long sleep shows that the thread can still be woken, and the stop then ends
  // it while it waits again.
  PushMeasureMessage(Numeric(1));
  EXPECT_TRUE(testwait::Until([&] { return Measure(0).GetDataCount() == 1; }));
  thread.RequestStop();
  EXPECT_TRUE(thread.WaitForEnd(10000));
}
