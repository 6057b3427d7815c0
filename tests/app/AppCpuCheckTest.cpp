// The application's processor-load thread operations and the replaceable
// USB check.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <memory>

#include "app/CPelmoraApp.h"
#include "base/AppLog.h"
#include "base/AppState.h"
#include "framework/Event.h"
#include "framework/WorkerThread.h"
#include "measurement/CCPUCheckThread.h"
#include "measurement/MeasureFrame.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

namespace {

// Readings 100 ticks apart, counted; each read first waits for the gate
// when one is given.
class CountingTicks : public CpuTickSource {
 public:
  CountingTicks(std::shared_ptr<std::atomic<int>> reads, std::shared_ptr<fw::Event> gate)
      : reads_(std::move(reads)), gate_(std::move(gate)) {}
  CpuTicks Read() override {
    if (gate_) gate_->Wait(fw::INFINITE);
    const int n = ++*reads_;
    return {static_cast<std::uint64_t>(n) * 50, static_cast<std::uint64_t>(n) * 100};
  }

 private:
  std::shared_ptr<std::atomic<int>> reads_;
  std::shared_ptr<fw::Event> gate_;
};

class AppCpuCheck : public testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    const QString settings = QDir(testenv::root()).filePath(QStringLiteral("cpu.ini"));
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[SYSTEM]\r\nCpuSamplingInterval=1\r\n");
    f.close();
    AppState::Get().SetSettingsFilePath(settings);
  }
  void TearDown() override {
    AppState::Get().SetSettingsFilePath(QString());
    FinishAppLog();
  }
  void UseSource(CPelmoraApp& app, std::shared_ptr<fw::Event> gate = nullptr) {
    app.CpuTickSourceFactory = [reads = reads, gate] { return std::make_unique<CountingTicks>(reads, gate); };
  }
  std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
};

}  // namespace

TEST_F(AppCpuCheck, TheThreadStartsOnlyWhenTheCheckPassedAndSamplesOnlyWhileMeasuring) {
  CPelmoraApp app;
  UseSource(app);
  app.CpuCheckEnabled = false;
  app.StartCpuCheckThread();
  EXPECT_EQ(app.CpuCheckThread, nullptr);
  app.CpuCheckEnabled = true;
  app.CpuLoadAccepted = false;
  app.StartCpuCheckThread();
  ASSERT_NE(app.CpuCheckThread, nullptr);
  EXPECT_TRUE(app.CpuLoadAccepted.load());
  const CCPUCheckThread* first = app.CpuCheckThread.get();
  app.StartCpuCheckThread();
  EXPECT_EQ(app.CpuCheckThread.get(), first) << "one thread at a time";
  ASSERT_TRUE(testwait::Until([&] { return reads->load() == 1; }));  // the first reading only

  // A measurement start switches sampling on, its stop off.
  const MeasureFrame::Services services = MeasureFrame::Get().GetServices();
  ASSERT_TRUE(services.StartCpuCheck && services.StopCpuCheck);
  services.StartCpuCheck();
  ASSERT_TRUE(testwait::Until([&] { return reads->load() >= 5; }));
  services.StopCpuCheck();

  app.StopCpuCheckThread();
  EXPECT_EQ(app.CpuCheckThread, nullptr);
  app.StopCpuCheckThread();  // nothing left to stop
}

// A thread that does not end in time is logged and its object kept (never
// deleted under it); it is let go of once it has ended.
TEST_F(AppCpuCheck, AStopThatTimesOutIsLoggedAndKeepsTheThreadsObject) {
  const int stranded = fw::WorkerThread::StrandedCount();
  auto gate = std::make_shared<fw::Event>(true, false);
  {
    CPelmoraApp app;
    UseSource(app, gate);
    app.CpuCheckEnabled = true;
    app.CpuCheckThreadStopWaitMs = 20;
    app.StartCpuCheckThread();
    ASSERT_NE(app.CpuCheckThread, nullptr);
    app.StopCpuCheckThread();
    EXPECT_EQ(app.CpuCheckThread, nullptr);
    EXPECT_EQ(testlog::Count(QStringLiteral("[CPelmoraApp::StopCpuCheckThread]")), 1);
    EXPECT_EQ(testlog::Count(QStringLiteral("\tTime Out\tCCPUCheckThread")), 1);
    EXPECT_EQ(fw::WorkerThread::StrandedCount(), stranded);
    gate->Set();
    app.CpuCheckThreadStopWaitMs = 10000;
    app.StartCpuCheckThread();
    ASSERT_NE(app.CpuCheckThread, nullptr);
    app.StopCpuCheckThread();
    EXPECT_EQ(app.CpuCheckThread, nullptr);
  }
  // The first thread may still be ending: it was handed over to itself.
  EXPECT_TRUE(testwait::Until([&] { return fw::WorkerThread::StrandedCount() == stranded; }));
  EXPECT_TRUE(testwait::Until([] { return testlog::Count(QStringLiteral("[CCPUCheckThread::Run]")) == 4; }))
      << "two threads started and ended";
}

// A thread still running when the application goes is neither deleted
// under it nor left unjoined: it is handed over to itself and ends on its own.
TEST_F(AppCpuCheck, AThreadStillRunningAtTheEndIsLetGoAndEndsOnItsOwn) {
  const int stranded = fw::WorkerThread::StrandedCount();
  auto gate = std::make_shared<fw::Event>(true, false);
  {
    CPelmoraApp app;
    UseSource(app, gate);
    app.CpuCheckEnabled = true;
    app.CpuCheckThreadStopWaitMs = 20;
    app.StartCpuCheckThread();
    ASSERT_NE(app.CpuCheckThread, nullptr);
  }
  EXPECT_EQ(fw::WorkerThread::StrandedCount(), stranded + 1);
  gate->Set();
  EXPECT_TRUE(testwait::Until([&] { return fw::WorkerThread::StrandedCount() == stranded; }));
}

TEST_F(AppCpuCheck, TheUsbCheckCanBeReplaced) {
  CPelmoraApp app;
  EXPECT_FALSE(app.CheckUsbDevice());
  int calls = 0;
  app.UsbDeviceCheck = [&] { return ++calls % 2 == 1; };
  CAppInterface& base = app;
  EXPECT_TRUE(base.CheckUsbDevice());
  EXPECT_FALSE(base.CheckUsbDevice());
  EXPECT_EQ(calls, 2);
}
