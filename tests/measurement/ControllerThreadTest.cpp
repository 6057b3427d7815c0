// Controller 0 starts and stops the measurement thread; its callback turns
// the thread's reports into queue messages and wave drawing.
#include <gtest/gtest.h>

#include "MeasureTestWorld.h"
#include "ViewStubs.h"
#include "framework/Messages.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

namespace {

// A measurement thread that reports one numeric update and then waits for
// its stop request (a stubborn one also for `release`).
class StubMeasureThread : public MeasureThreadControl {
 public:
  // The state lives apart from the stub because the controller owns and deletes the stub, while
  // the test still has to read `deleted` afterwards. The fields are atomic since the worker loop
  // reads `release` while the test thread writes it.
  struct Shared {
    std::atomic<bool> deleted{false};
    std::atomic<bool> release{false};
    std::atomic<int> initialized{0};
  };
  StubMeasureThread(std::shared_ptr<Shared> shared, bool stubborn) : shared_(std::move(shared)), stubborn_(stubborn) {}
  // Setting `release` here lets a stubborn loop leave. Members are destroyed in reverse order, so
  // thread_ goes first, while the shared state, the flag and the callback that its loop uses still
  // exist.
  ~StubMeasureThread() override {
    shared_->deleted = true;
    shared_->release = true;
  }
  void SetCallback(Callback callback) override { callback_ = std::move(callback); }
  // The comma expression counts the call and then returns 0, the result StartMeasure is expected
  // to hand back with a model present.
  int InitializeMeasure() override { return ++shared_->initialized, 0; }
  bool ResumeThread() override {
    // The loop captures `this`, so the stub must outlive it. It leaves when a stop was requested
    // and, for a stubborn stub, `release` is also set; until then it sleeps in steps of 5.
    return thread_.Start([this](fw::WorkerControl& control) {
      callback_(static_cast<int>(fw::WM_MEASURE_NUMERIC), 5, 1);
      while (!control.StopRequested() || (stubborn_ && !shared_->release)) control.SleepOrStop(5);
    });
  }
  void RequestStop() override { thread_.RequestStop(); }
  bool WaitForEnd(fw::DWORD ms) override { return thread_.Join(ms); }
  void LetEndOnItsOwn() override { thread_.LetEndOnItsOwn(); }

 private:
  std::shared_ptr<Shared> shared_;
  bool stubborn_;
  Callback callback_;
  fw::WorkerThread thread_;
};

class ControllerThreadTest : public MeasureTestWorld {
 protected:
  // The factory holds a pointer to this fixture and has to be removed before the fixture goes,
  // which TearDown does. `made` counts its calls, so a test can tell a reused thread from a new
  // one.
  void Install(bool stubborn) {
    SetMeasureThreadFactory([this, stubborn](CMeasure&) {
      ++made;
      return std::make_unique<StubMeasureThread>(shared, stubborn);
    });
  }
  // `release` comes first so that a stubborn thread still running can end. The factory and the
  // stop wait are set through static or free functions and would otherwise carry over into the
  // next test.
  void TearDown() override {
    shared->release = true;
    SetMeasureThreadFactory(nullptr);
    CMeasure::SetThreadStopWait(60000);
    MeasureTestWorld::TearDown();
  }
  std::shared_ptr<StubMeasureThread::Shared> shared = std::make_shared<StubMeasureThread::Shared>();
  int made = 0;
};

}  // namespace

TEST_F(ControllerThreadTest, AStartRunsTheThreadAndAStopDeletesItOnceEnded) {
  FakeEquipment* eq = Add(0, modelkind::QX7300);
  // The scripted step 3 should appear in the shared MeasureFrame after the start, which shows that
  // the start asked the instrument for it.
  eq->Value("GetMeasureStep", 3);
  Install(false);
  EXPECT_EQ(Measure(0).StartMeasure(1), 0);
  EXPECT_EQ(Measure(0).Kind(), 1);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(shared->initialized.load(), 1);
  EXPECT_EQ(MeasureFrame::Get().MeasureStep.load(), 3);
  // The report is sent from the worker thread, so it may come after StartMeasure has returned. The
  // size of exactly one below holds because the stub calls back once and then just sleeps.
  EXPECT_TRUE(testwait::Until([] { return !IsMeasureMessageQueueEmpty(); })) << "the report reaches the queue";
  const auto queued = TakeMeasureMessages();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].code, static_cast<int>(fw::WM_MEASURE_NUMERIC));
  EXPECT_EQ(queued[0].lParam, 1);
  // A start with another argument while the thread runs succeeds without calling the factory
  // again.
  EXPECT_EQ(Measure(0).StartMeasure(3), 0);
  EXPECT_EQ(made, 1) << "a controller runs one thread";
  EXPECT_EQ(Measure(0).StopMeasure(2), 0);
  // This needs no polling: the stub obeys its stop request, so StopMeasure has waited for the end
  // and deleted the object by the time it returns.
  EXPECT_TRUE(shared->deleted.load());
  EXPECT_EQ(Measure(0).Kind(), 0);
}

TEST_F(ControllerThreadTest, AThreadThatIgnoresTheStopIsLoggedAndKept) {
  testlog::Start();
  Add(0, modelkind::QX7300);
  Install(true);
  // The stub ignores the stop until released, so the whole wait is spent; 50 keeps the test short
  // compared with the 60000 TearDown sets.
  CMeasure::SetThreadStopWait(50);
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  // The stop reports 0 and the kind goes back to 0 even though the wait ran out; the time-out
  // shows just in the log and in the object that is kept.
  EXPECT_EQ(Measure(0).StopMeasure(2), 0);
  EXPECT_FALSE(shared->deleted.load()) << "the object of a running thread is never deleted";
  EXPECT_EQ(testlog::Count(QStringLiteral("[CMeasure::removeMeasureThread]\t(Error      )\tMeasureThread\tTime Out")), 1)
      << testlog::Text().toStdString();
  EXPECT_EQ(Measure(0).Kind(), 0);
  // Once it has ended, the next stop lets it go; a new start makes a new one.
  shared->release = true;
  // The stop is repeated inside the poll because the loop needs a moment to notice `release`, and
  // a stop that comes too early finds the thread still running.
  EXPECT_TRUE(testwait::Until([&] {
    Measure(0).StopMeasure(2);
    return shared->deleted.load();
  }));
}

TEST_F(ControllerThreadTest, AStartWithoutAModelStillRunsTheThreadButFails) {
  Install(false);
  // No instrument was added, so the start returns 1, yet the factory has been called once by then.
  // The integration commands below fail with 1 too.
  EXPECT_EQ(Measure(0).StartMeasure(1), 1);
  EXPECT_EQ(made, 1);
  Measure(0).StopMeasure(2);
  EXPECT_EQ(Measure(0).StartMeasure(4), 1);
  EXPECT_EQ(Measure(0).ResetMeasure(), 1);
}

TEST_F(ControllerThreadTest, IntegrationCommandsGoToTheControllersInstrument) {
  FakeEquipment* eq = Add(2, modelkind::QX7300);
  // The odd result 7 proves that the instrument's answer is passed through unchanged by start,
  // stop and reset. The log shows controller 2 reaching the instrument named eq3, with a different
  // mask for each command.
  eq->Result("SetIntegrate", 7);
  EXPECT_EQ(Measure(2).StartMeasure(4), 7);
  EXPECT_EQ(Measure(2).StopMeasure(5), 7);
  EXPECT_EQ(Measure(2).ResetMeasure(), 7);
  EXPECT_EQ(eq->Log(), QStringList({"eq3 SetIntegrate mask=0x4 element=0", "eq3 SetIntegrate mask=0x8 element=0",
                                    "eq3 SetIntegrate mask=0x10 element=0"}));
}

TEST_F(ControllerThreadTest, TheCallbackQueuesReportsAndDrawsCompleteWaveSets) {
  Add(0, modelkind::QX7300);
  Add(1, modelkind::QX7300);
  // The wave data sits on instrument 1 while the reports below go through controller 0, so the
  // conversion has to reach beyond the controller that received the report.
  config->MeasureViews.Wave[1].Ch[3] = 1;
  CMeasureData trace;
  trace.values = {1.0f};
  trace.dataNo = 4;
  Measure(1).AddWaveData(3, trace);
  ViewRecorder waveView;
  StubUpdateThread waveThread;
  ASSERT_TRUE(MeasureViewSlots::Get().Register(
      6, MeasureViewSlot{waveView.GetSafeHwnd(), 0, {waveThread.Entry(QStringLiteral("Wave MeasureUpdateThread"))}}));

  CMeasure& c = Measure(0);
  c.messageProc(static_cast<int>(fw::WM_MEASURE_WAVE), 0, 0);
  EXPECT_EQ(Measure(1).GetWaveStore().size(), 22u) << "every instrument's controller converts";
  // The wake is awaited before further reports are sent, so that it is counted on its own.
  EXPECT_TRUE(testwait::Until([&] { return waveThread.wakes->load() == 1; }));
  c.messageProc(static_cast<int>(fw::WM_MEASURE_WAVE), 0, 1);
  c.messageProc(static_cast<int>(fw::WM_MEASURE_WAVE), 0, 2);
  const auto received = waveView.Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], std::make_pair(fw::WM_VIEW_UPDATE, fw::LPARAM(1)));
  EXPECT_EQ(received[1], std::make_pair(fw::WM_VIEW_UPDATE, fw::LPARAM(0)));
  EXPECT_TRUE(IsMeasureMessageQueueEmpty()) << "wave reports are handled at once";

  // Unlike the wave reports, these three codes are put in the queue, in the order they came: the
  // last one taken is WM_MEASURE_END.
  for (fw::UINT code : {fw::WM_MEASURE_FAIL, fw::WM_MEASURE_NUMERIC, fw::WM_MEASURE_END})
    c.messageProc(static_cast<int>(code), 0, 0);
  const auto queued = TakeMeasureMessages();
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued[2].code, static_cast<int>(fw::WM_MEASURE_END));
  *waveThread.run = false;
  // The run flag is cleared before the event is set, so a thread woken by it can see that it has
  // to end.
  waveThread.event->Set();
}
