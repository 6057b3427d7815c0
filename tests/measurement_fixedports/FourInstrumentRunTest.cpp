// A measurement over four simulated instruments on 127.0.0.1:50001-50004:
// the engine's thread, controllers and queue as the program runs them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <chrono>

#include "SimHarness.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/Messages.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "measurement/CMeasure.h"
#include "measurement/CMeasureThread.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureHooks.h"
#include "measurement/MeasureMessageQueue.h"
#include "measurement/MeasureViewSlots.h"
#include "models/common/DataLayout.h"
#include "models/qx7300/RegisterQX7300.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

namespace {

constexpr int kInstruments = 4;

class FourInstrumentRun : public ::testing::Test {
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
  }
  void TearDown() override {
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

  // Starts four QX7300 on the fixed ports at one rate and connects them.
  bool StartAndConnect(const QByteArray& rate) {
    if (!sim.start({QStringLiteral("/EQ:QX7300,QX7300,QX7300,QX7300")})) return false;
    for (int i = 0; i < kInstruments; ++i) {
      clients.emplace_back(std::make_unique<simtest::Client>());
      if (!clients.back()->connectAndLogin(quint16(50001 + i))) return false;
      clients.back()->send(":COMM:HEAD OFF");
      clients.back()->send(":RATE " + rate);
      ConnectionSetting cs;
      cs.Enable = true;
      cs.ModelKind = 7;
      cs.WireKind = 1;
      cs.IP = 0x7F000001;
      cs.SimPort = 50001 + i;
      cs.Serial = QStringLiteral("Simulator");
      if (!cfg.CreateEquipment(i, cs, false)) return false;
    }
    return testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); });
  }
  static CMeasure& Measure(int k) { return *MeasureFrame::Get().Measure(k); }
  // Serves the UI thread and collects the queue until done() (bounded).
  bool Serve(const std::function<bool()>& done, int boundMs = 15000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    for (;;) {
      for (CMeasureMessage& m : TakeMeasureMessages()) messages.push_back(m);
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }
  int Count(fw::UINT code) const {
    int n = 0;
    for (const CMeasureMessage& m : messages) n += m.code == static_cast<int>(code);
    return n;
  }
  int Heard(int i, const char* header) {
    return clients[std::size_t(i)]->query(QByteArray(":SIM:COUN? \"") + header + '"').toInt();
  }
  static bool ThreadAlive() {
    return (MeasureFrame::Get().ThreadRunFlags().load() & CMeasureThread::kThreadBit) != 0;
  }

  CConfigData cfg;
  testsim::SimProcess sim;
  std::vector<std::unique_ptr<simtest::Client>> clients;
  std::vector<CMeasureMessage> messages;
};

}  // namespace

// Every instrument is set up and read with its own request; each
// controller's snapshots follow the instrument's counter word.
TEST_F(FourInstrumentRun, AContinuousRunReadsEveryInstrumentInCounterOrder) {
  ASSERT_TRUE(StartAndConnect("100.0E-03")) << sim.errors().toStdString();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 8; }));
  Measure(0).StopMeasure(2);
  EXPECT_FALSE(ThreadAlive());
  Serve([] { return true; });
  EXPECT_EQ(Count(fw::WM_MEASURE_END), 1);
  EXPECT_EQ(Count(fw::WM_EQUIPMENT_EXCEPTION), 0);
  for (int k = 0; k < kInstruments; ++k) {
    SCOPED_TRACE(k);
    EXPECT_GE(Heard(k, "NUM:FORM"), 1) << "set-up commands reach each instrument";
    EXPECT_GE(Heard(k, "NUM:PRIM?"), 8);
    const PrimeRequest r = Measure(k).GetPrimeRequest();
    EXPECT_NE(r.requestMask, 0);
    std::vector<int> numbers;
    while (Measure(k).NumericInputCount() > 0) {
      Measure(k).ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
      numbers.push_back(Measure(k).GetLatestData().primeNo);
    }
    ASSERT_GE(numbers.size(), 8u);
    // In counter order (no wrap in so short a run).
    for (std::size_t i = 1; i < numbers.size(); ++i) EXPECT_GE(numbers[i], numbers[i - 1]);
    EXPECT_EQ(Measure(k).GetLatestData().values.size(), static_cast<std::size_t>(r.itemCount));
  }
}

// The simulator goes away: one exception report at most, the run ends.
TEST_F(FourInstrumentRun, ADroppedLinkEndsTheRun) {
  ASSERT_TRUE(StartAndConnect("100.0E-03")) << sim.errors().toStdString();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  sim.stop();
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_END) >= 1; }, 60000));
  EXPECT_LE(Count(fw::WM_EQUIPMENT_EXCEPTION), 1);
  Measure(0).StopMeasure(2);
  EXPECT_FALSE(ThreadAlive());
  Serve([] { return true; });
  EXPECT_EQ(Count(fw::WM_MEASURE_END), 1);
}

// At 200 ms a stop while the thread waits for an update ends it within 1 s.
TEST_F(FourInstrumentRun, AStopDuringTheUpdateWaitEndsWithinASecond) {
  ASSERT_TRUE(StartAndConnect("200.0E-03")) << sim.errors().toStdString();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  const auto start = std::chrono::steady_clock::now();
  Measure(0).StopMeasure(2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(ThreadAlive());
}
