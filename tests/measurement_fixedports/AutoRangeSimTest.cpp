// The auto-range thread against a simulated QX7300 (on a free port) in the
// measure mode: a range the instrument moves to by itself reaches user 0,
// and a measurement pauses the thread so that its status reads stop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <chrono>

#include "SimHarness.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "measurement/CAutoRangeThread.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureHooks.h"
#include "measurement/MeasureMessageQueue.h"
#include "measurement/MeasureViewSlots.h"
#include "models/common/DataLayout.h"
#include "models/qx7300/RegisterQX7300.h"
#include "support/FakeApp.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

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

class AutoRangeSim : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start(LogWarning);
    ClearModelDrivers();
    RegisterQX7300Driver();
    cfg.InitFolders(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    AppServices::Get().SetConfig(&cfg);
    AppState::Get().SetSettingsFilePath(cfg.SettingsFilePath);
    MeasureFrame::Get().Reset();
    ClearMeasureMessages();
    MeasureViewSlots::Get().Clear();
    InstallMeasurementHooks(cfg);
    app.CurrentMode = AppModeMeasure;
    trafficFile = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
  }
  void TearDown() override {
    thread.RequestStop();
    EXPECT_TRUE(thread.WaitForEnd(20000));
    if (CMeasure* m = MeasureFrame::Get().Measure(0)) m->StopMeasure(2);
    RemoveMeasurementHooks(cfg);
    models::SetDataLayoutSource(nullptr);
    cfg.ClearEquipments();
    ClearMeasureMessages();
    MeasureFrame::Get().Reset();
    AppServices::Get().SetConfig(nullptr);
    AppState::Get().SetSettingsFilePath(QString());
    ClearModelDrivers();
  }

  bool StartAndConnect() {
    if (!sim.start({QStringLiteral("/EQ:QX7300"), QStringLiteral("/PORT:0"), "/LOG:" + trafficFile})) return false;
    if (!client.connectAndLogin(quint16(sim.simPort()))) return false;
    client.send(":COMM:HEAD OFF");
    client.send(":RATE 100.0E-03");
    ConnectionSetting cs;
    cs.Enable = true;
    cs.ModelKind = 7;
    cs.WireKind = 1;
    cs.IP = 0x7F000001;
    cs.SimPort = sim.simPort();
    cs.Serial = QStringLiteral("Simulator");
    if (!cfg.CreateEquipment(0, cs, false)) return false;
    return testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); });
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
  bool Serve(const std::function<bool()>& done, int boundMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    for (;;) {
      for (CMeasureMessage& m : TakeMeasureMessages()) numeric += m.code == static_cast<int>(fw::WM_MEASURE_NUMERIC);
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }

  FakeApp app;
  CConfigData cfg;
  testsim::SimProcess sim;
  simtest::Client client;
  QString trafficFile;
  Window user0;
  CAutoRangeThread thread;
  int numeric = 0;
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
  client.send(":SIM:AUTO:VOLT:ELEM2 600");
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
  ASSERT_TRUE(Serve([&] { return numeric >= 10; }));
  EXPECT_EQ(StatusReads(), reads);
  measure.StopMeasure(2);
  ASSERT_TRUE(testwait::Until([&] { return StatusReads() > reads; }, std::chrono::seconds(20)))
      << "released after the stop";
}
