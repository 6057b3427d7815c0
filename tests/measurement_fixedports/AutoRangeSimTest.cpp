// The auto-range thread against a simulated QX7300 (on a free port) in the
// measure mode: a range the instrument moves to by itself reaches user 0,
// and a measurement pauses the thread so that its status reads stop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <atomic>

#include "SimRunWorld.h"
#include "core/ViewManager.h"
#include "framework/WindowHandles.h"
#include "instrument/CEquipment.h"
#include "measurement/CAutoRangeThread.h"
#include "support/FakeApp.h"

namespace {

// User 0: counts the range reports posted to it.
class Window : public QObject, public fw::MessageTarget {
 public:
  Window() { handle = RegisterHandle(this); }
  ~Window() override { UnregisterHandle(); }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM, fw::LPARAM) override {
    if (message == fw::WM_RANGE_UPDATED) ++reports;
    return 0;
  }
  int Reports() {
    QCoreApplication::sendPostedEvents();
    return reports;
  }
  fw::HWND handle = 0;
  std::atomic<int> reports{0};
};

class AutoRangeSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    app.CurrentMode = AppModeMeasure;
    trafficFile = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
  }
  void TearDown() override {
    thread.RequestStop();
    EXPECT_TRUE(thread.WaitForEnd(20000));
    SimRunWorld::TearDown();
  }

  // One QX7300 on a free port at 100 ms, its traffic logged.
  bool StartAndConnect() {
    return SimRunWorld::StartAndConnect({QStringLiteral("/EQ:QX7300"), QStringLiteral("/PORT:0"), "/LOG:" + trafficFile},
                                        1, "100.0E-03");
  }
  CEquipment* Model() const {
    EquipmentEntry e;
    return cfg.GetEquipmentEntry(0, e) ? e.Equipment : nullptr;
  }
  // Status reads (":NUM:PRIM? 0") that reached the instrument so far.
  int StatusReads() const {
    QFile f(trafficFile);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression read(QStringLiteral(R"(> :NUM:PRIM\? 0$)"), QRegularExpression::MultilineOption);
    return static_cast<int>(QString::fromLatin1(f.readAll()).count(read));
  }

  FakeApp app;
  QString trafficFile;
  Window user0;
  CAutoRangeThread thread;
};

}  // namespace

TEST_F(AutoRangeSim, AMovedRangeIsReportedWithinTwoPassesAndAMeasurementStopsTheStatusReads) {
  ASSERT_TRUE(StartAndConnect()) << sim.errors().toStdString();
  CEquipment* eq = Model();
  ASSERT_NE(eq, nullptr);
  // Voltage auto range on for every element, through the model so that it
  // knows it too.
  for (int e = 1; e <= eq->GetElementNum(false); ++e) {
    RangeGroup r;
    r.FieldMask = 0x2;
    r.VoltageAuto = 1;
    r.ElementNumber = e;
    ASSERT_EQ(eq->SetRange(&r), 0);
  }
  thread.AddUser(0, user0.handle);
  thread.RefreshChecks();
  thread.SetPassInterval(100);
  ASSERT_TRUE(thread.Resume());
  ASSERT_TRUE(thread.WaitForPasses(2, 20000));
  EXPECT_GT(StatusReads(), 0) << "each pass reads the status block";
  EXPECT_EQ(user0.Reports(), 0) << "nothing moved yet";

  const int before = thread.Passes();
  Control(0).send(":SIM:AUTO:VOLT:ELEM2 600");
  ASSERT_TRUE(thread.WaitForPasses(before + 2, 20000));
  EXPECT_EQ(user0.Reports(), 1) << "within two passes";
  ASSERT_TRUE(thread.WaitForPasses(before + 4, 20000));
  EXPECT_EQ(user0.Reports(), 1) << "once: the model follows the new range";
  EXPECT_FALSE(thread.EndedByFailure());

  // A measurement pauses the thread: no status read while it runs.
  MeasureFrame::Services services = MeasureFrame::Get().GetServices();
  services.PauseAutoRange = [this] { thread.Pause(20000); };
  services.ReleaseAutoRange = [this] { thread.Release(); };
  MeasureFrame::Get().SetServices(services);
  CMeasure& measure = *MeasureFrame::Get().Measure(0);
  ASSERT_EQ(measure.StartMeasure(1), 0);
  ASSERT_TRUE(thread.Paused());
  const int reads = StatusReads();
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 10; }, 20000));
  EXPECT_EQ(StatusReads(), reads);
  measure.StopMeasure(2);
  ASSERT_TRUE(testwait::Until([&] { return StatusReads() > reads; }, std::chrono::seconds(20)))
      << "released after the stop";
}
