// The application's auto-range operations: the thread lives while some
// window uses it, a failed thread is replaced, a stop that times out keeps
// the thread, and a measurement start pauses it.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <map>
#include <memory>

#include "app/CPelmoraApp.h"
#include "base/AppState.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/ui/Wnd.h"
#include "measurement/CAutoRangeThread.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "support/FakeEquipment.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

namespace {

// A panel window that counts the thread's end reports.
class Panel : public fw::Wnd {
 public:
  // Counts the report and still hands it to the base class, so the panel otherwise behaves like an
  // ordinary window.
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_MEASURE_END) ++ends;
    return fw::Wnd::WindowProc(message, wParam, lParam);
  }
  // Delivers the events waiting in the queue before reading the counter; reading the field
  // directly could miss a report that has been posted but not yet handled.
  int Ends() {
    QCoreApplication::sendPostedEvents();
    return ends;
  }
  int ends = 0;
};

// Each test gets its own application object, while the program state and the measure frame are
// singletons that outlive it and are therefore reset both before and after a test.
class AutoRangeService : public testing::Test {
 protected:
  void SetUp() override {
    testlog::Start(LogDebug);
    AppState::Get().CommFailureReported = false;
    MeasureFrame::Get().Reset();
    app = std::make_unique<CPelmoraApp>();
    app->AutoRangePassMs = 20;
    app->CurrentMode = AppModeMeasure;
    // Both panels need real window handles: the interface form of start and stop names a window by
    // its handle, and handle 0 is turned away.
    for (Panel* p : {&a, &b}) {
      ASSERT_TRUE(p->Create(0, fw::RECT{0, 0, 40, 30}, nullptr, 0, QStringLiteral("panel")));
      ASSERT_NE(p->GetSafeHwnd(), 0u);
    }
  }
  void TearDown() override {
    // The application has to go first. The panels are declared after it, so plain member
    // destruction would remove them while the application, and any thread still registered for
    // them, was alive.
    app.reset();
    MeasureFrame::Get().Reset();
    AppState::Get().CommFailureReported = false;
  }
  FakeEquipment* AddInstrument(bool layout) {
    auto* eq = new FakeEquipment(QStringLiteral("eq1"));
    eq->Connected = true;
    eq->Value(QStringLiteral("GetElementNum"), 1);
    // Layout models read the status block, which the fake cannot give:
    // their check fails.
    eq->Value(QStringLiteral("IsMotorAuxChannel2"), layout ? 1 : 0);
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = 7;
    e.Equipment = eq;
    app->ConfigData.PutEquipmentEntry(0, e);
    // A plain second pointer, so that a test can change the fake's answers later. It is valid only
    // as long as the application's store holds the entry.
    registry[0] = eq;
    return eq;
  }

  std::map<int, FakeEquipment*> registry;  // owned by the application's store
  std::unique_ptr<CPelmoraApp> app;
  Panel a, b;
};

TEST_F(AutoRangeService, TheThreadRunsWhileAnyWindowUsesIt) {
  // User numbers run from 0 to 2; the values just outside that range on either side must not
  // create a thread.
  app->StartAutoRange(3, &a);
  app->StartAutoRange(-1, &a);
  EXPECT_EQ(app->AutoRangeThread, nullptr) << "no such user";
  app->StartAutoRange(1, &a);
  ASSERT_NE(app->AutoRangeThread, nullptr);
  CAutoRangeThread* thread = app->AutoRangeThread.get();
  EXPECT_EQ(thread->CheckFlags(), CAutoRangeThread::kAllChecks);
  app->StartAutoRange(1, &b);
  app->StartAutoRange(0, &b);
  EXPECT_EQ(app->AutoRangeThread.get(), thread) << "one thread for every user";
  // One bit for each user slot in use: slots 0 and 1 give 1 + 2 = 3, however many windows share a
  // slot.
  EXPECT_EQ(thread->UserBits(), 0x3);
  app->StopAutoRange(1, &a);
  // Without a window the whole slot is emptied, here of b. Bit 0 goes and 0x3 becomes 0x2, since
  // slot 1 lost only a.
  app->StopAutoRange(0);
  ASSERT_EQ(app->AutoRangeThread.get(), thread) << "b still uses user 1";
  EXPECT_EQ(thread->UserBits(), 0x2);
  app->StopAutoRange(1, &b);
  EXPECT_EQ(app->AutoRangeThread, nullptr);
  EXPECT_EQ(b.Ends(), 2) << "once for each user slot b was the last of";
  EXPECT_EQ(a.Ends(), 0) << "a had left";
}

// Panels below the application reach the same thread through the
// interface by their window handles; two panels share user 1.
TEST_F(AutoRangeService, PanelsShareAUserSlotByWindowHandleThroughTheInterface) {
  CAppInterface* services = CAppInterface::Get();
  ASSERT_EQ(services, app.get());
  services->StartAutoRange(1, fw::HWND{0});
  services->StartAutoRange(3, a.GetSafeHwnd());
  EXPECT_EQ(app->AutoRangeThread, nullptr) << "no window or no such user";
  services->StartAutoRange(1, a.GetSafeHwnd());
  services->StartAutoRange(1, b.GetSafeHwnd());
  ASSERT_NE(app->AutoRangeThread, nullptr);
  CAutoRangeThread* thread = app->AutoRangeThread.get();
  services->RefreshAutoRange();
  EXPECT_EQ(thread->CheckFlags(), CAutoRangeThread::kAllChecks);
  services->StopAutoRange(1, a.GetSafeHwnd());
  services->StopAutoRange(1, a.GetSafeHwnd());  // a second stop of a changes nothing
  ASSERT_EQ(app->AutoRangeThread.get(), thread) << "b still uses user 1";
  EXPECT_EQ(thread->UserBits(), 0x2);
  services->StopAutoRange(1, b.GetSafeHwnd());
  EXPECT_EQ(app->AutoRangeThread, nullptr);
  EXPECT_EQ(b.Ends(), 1);
  EXPECT_EQ(a.Ends(), 0);
}

TEST_F(AutoRangeService, GoingOfflineRemovesEveryUser) {
  app->StartAutoRange(0, &a);
  app->StartAutoRange(1, &a);
  app->StartAutoRange(2, &b);
  // No window is named, so slot 1 is freed as well although a also held slot 0; the thread goes
  // with the last slot.
  for (int user = 0; user < 3; ++user) app->StopAutoRange(user);
  EXPECT_EQ(app->AutoRangeThread, nullptr);
}

TEST_F(AutoRangeService, ALostLinkSilencesTheUsersWindowsButTheThreadStillStops) {
  app->ClearAutoRangeUsers();  // no thread: nothing happens
  app->StartAutoRange(0, &a);
  app->StartAutoRange(2, &b);
  ASSERT_NE(app->AutoRangeThread, nullptr);
  CAutoRangeThread* thread = app->AutoRangeThread.get();
  app->ClearAutoRangeUsers();
  EXPECT_TRUE(thread->Users(0).empty());
  EXPECT_TRUE(thread->Users(2).empty());
  // Only the window lists are emptied. Slots 0 and 2 stay marked, 1 + 4 = 5, and those bits keep
  // the thread alive until each slot is stopped.
  EXPECT_EQ(thread->UserBits(), 0x5) << "the users stay registered";
  EXPECT_FALSE(thread->HasEnded());
  // Slot 1 was never started; stopping it along with the others does no harm.
  for (int user = 0; user < 3; ++user) app->StopAutoRange(user);
  EXPECT_EQ(app->AutoRangeThread, nullptr) << "going offline still stops it";
  EXPECT_EQ(a.Ends(), 0);
  EXPECT_EQ(b.Ends(), 0) << "forgotten windows hear nothing of its end";
}

TEST_F(AutoRangeService, AThreadAFailureEndedIsReplacedByTheNextStart) {
  AddInstrument(true);
  app->StartAutoRange(0, &a);
  ASSERT_NE(app->AutoRangeThread, nullptr);
  CAutoRangeThread* failed = app->AutoRangeThread.get();
  ASSERT_TRUE(testwait::Until([&] { return failed->HasEnded(); }));
  EXPECT_TRUE(failed->EndedByFailure());
  // Must be changed before the next start, or the replacement would fail the same check. From that
  // start on, the old thread's pointer must not be used.
  registry[0]->Value(QStringLiteral("IsMotorAuxChannel2"), 0);  // the next one runs
  app->StartAutoRange(2, &b);
  ASSERT_NE(app->AutoRangeThread, nullptr);
  EXPECT_FALSE(app->AutoRangeThread->HasEnded());
  // User 2 alone gives 4; a result of 5 would mean that user 0 had been carried over from the
  // failed thread.
  EXPECT_EQ(app->AutoRangeThread->UserBits(), 0x4) << "a fresh thread with the new user";
}

TEST_F(AutoRangeService, AStopThatTimesOutIsLoggedAndTheThreadKept) {
  FakeEquipment* eq = AddInstrument(false);
  std::atomic<bool> hang{true}, inside{false};
  // The handler holds the thread inside an instrument read. It captures locals of this test by
  // reference, so the thread has to be finished before the test returns; the wait for the end
  // report at the bottom ensures that. The 30 second limit keeps a forgotten release from blocking
  // for good.
  eq->OnGet<RangeGroup>([&](RangeGroup&, int) {
    inside = true;
    testwait::Until([&] { return !hang.load(); }, std::chrono::seconds(30));
    return 0;
  });
  app->AutoRangeStopWaitMs = 50;
  app->StartAutoRange(0, &a);
  // Stopping earlier could catch the thread before it entered the read, and it would then end in
  // time without a timeout.
  ASSERT_TRUE(testwait::Until([&] { return inside.load(); }));
  app->StopAutoRange(0);
  EXPECT_EQ(app->AutoRangeThread, nullptr);
  EXPECT_EQ(testlog::Count(QStringLiteral("StopAutoRange")), 1);
  // Kept, not deleted under the thread: it ends and reports once let go.
  hang = false;
  EXPECT_TRUE(testwait::Until([&] { return a.Ends() == 1; }));
}

TEST_F(AutoRangeService, AMeasurementStartPausesTheThreadAndItsStopReleasesIt) {
  AddInstrument(false);
  // No measurement thread: against the fake it would fail, and its reconnect
  // stops the auto-range thread whenever the start and the stop lie apart.
  SetMeasureThreadFactory(nullptr);
  app->StartAutoRange(0, &a);
  CAutoRangeThread* thread = app->AutoRangeThread.get();
  ASSERT_TRUE(thread->WaitForPasses(1, 10000));
  ASSERT_EQ(MeasureFrame::Get().Measure(0)->StartMeasure(1), 0);
  EXPECT_TRUE(thread->Paused()) << "paused before the start returns";
  // Read while the thread is paused, so one pass more than this can only come from work done after
  // the release.
  const int passes = thread->Passes();
  MeasureFrame::Get().Measure(0)->StopMeasure(2);
  EXPECT_FALSE(thread->PauseRequested());
  EXPECT_TRUE(thread->WaitForPasses(passes + 1, 10000));
}

}  // namespace
