// The measurement thread's reconnect against simulated instruments (free
// ports of 127.0.0.1): an instrument that goes away and comes back, one that
// takes the login and then never answers, the operator's answer and the
// stop during each of the reconnect's waits.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>

#include "SimRunWorld.h"
#include "measurement/CMeasureThread.h"
#include "support/FakeApp.h"
#include "support/MainWindowRecorder.h"
#include "support/RegistryEdit.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The application's thread operations as the reconnect calls them.
class ReconnectApp : public FakeApp {
 public:
  void StopAutoRange(int user) override {
    if (user == 0) ++autoRangeStops;
    retryDuringStop = AppState::CommRetryEnabled();
  }
  void StartAutoRangeForMainWindow() override { ++autoRangeStarts; }
  void StartCpuCheckThread() override { ++cpuStarts; }
  bool CheckUsbDevice() override {
    ++usbChecks;
    return usbPresent.load();
  }
  std::atomic<int> autoRangeStops{0}, autoRangeStarts{0}, cpuStarts{0}, usbChecks{0};
  std::atomic<bool> retryDuringStop{true};
  std::atomic<bool> usbPresent{false};
};

class Reconnect : public SimRunWorld {
 public:
  Reconnect() : SimRunWorld(LogDebug) {}
  void SetUp() override {
    SimRunWorld::SetUp();
    MeasureFrame::Services services;
    services.PauseAutoRange = [this] { ++pauses; };
    MeasureFrame::Get().SetServices(services);
  }
  void TearDown() override {
    SimRunWorld::TearDown();
    CMeasureThread::SetReconnectAskWait(10000);
    FinishAppLog();
  }

  void WriteSettings(const QByteArray& lines) {
    QDir().mkpath(QFileInfo(cfg.SettingsFilePath).absolutePath());
    QFile f(cfg.SettingsFilePath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines);
  }

  // n QX7300 at 100 ms on free ports, connected.
  bool StartAndConnect(int n) {
    QStringList names;
    for (int i = 0; i < n; ++i) names << QStringLiteral("QX7300");
    return SimRunWorld::StartAndConnect({QStringLiteral("/EQ:") + names.join(QLatin1Char(',')), QStringLiteral("/PORT:0")},
                                        n, "100.0E-03");
  }
  // A control client of instrument i that is logged in (again).
  simtest::Client& Fresh(int i) {
    clients[std::size_t(i)] = std::make_unique<simtest::Client>();
    EXPECT_TRUE(Control(i).connectAndLogin(quint16(sim.simPort(i))));
    return Control(i);
  }
  bool Serve(const std::function<bool()>& done, int boundMs = 30000) { return SimRunWorld::Serve(done, boundMs); }
  int Asked() {
    int n = 0;
    for (const testsupport::Message& m : mainWindow.Drain()) n += m.message == fw::WM_RECONNECT_PROGRESS_B;
    return n;
  }
  static int Logged(const char* text) { return testlog::Count(QString::fromLatin1(text)); }
  // Stops the measurement; true when its thread ended within two seconds.
  bool StopsAtOnce() {
    const auto start = Clock::now();
    Measure(0).StopMeasure(2);
    const bool ended = (MeasureFrame::Get().ThreadRunFlags().load() & CMeasureThread::kThreadBit) == 0;
    return ended && Clock::now() - start < std::chrono::seconds(2);
  }

  ReconnectApp app;
  testsupport::MainWindowRecorder mainWindow;
  std::atomic<int> pauses{0};
};

constexpr const char* kReconnectNG = "[CMeasureThread::ReconnectMeasure]\t(Information)\tReconnect NG";
constexpr const char* kThreadEnd = "[CMeasureThread::Run]\t(Debug      )\tThread End";

}  // namespace

// The second of three instruments is away for 3 s: passes stop at it (the
// third is tried once, in the pass that succeeds), then the run goes on with
// the auto-range thread back and paused, and commands retried again.
TEST_F(Reconnect, AnInstrumentAwayForAWhileMidRunIsReconnectedAndTheRunGoesOn) {
  ASSERT_TRUE(StartAndConnect(3)) << sim.errors().toStdString();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 3; }));
  ASSERT_EQ(pauses.load(), 1);
  const int firstAsked = Heard(0, "*IDN?");
  const int thirdAsked = Heard(2, "*IDN?");

  const auto away = Clock::now();
  Control(1).send(":SIM:FAUL AWAY,3000");
  ASSERT_TRUE(Serve([&] { return Logged("[CMeasureThread::ReconnectMeasure]\t(Debug      )\tStart") == 1; }));
  const int before = Count(fw::WM_MEASURE_NUMERIC);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= before + 3; }, 60000));
  EXPECT_GE(Clock::now() - away, milliseconds(3000)) << "the run went on only once the instrument was back";

  EXPECT_EQ(Logged("Reconnect OK"), 1);
  EXPECT_EQ(Logged("Reconnect NG"), 0);
  EXPECT_EQ(Asked(), 0);
  EXPECT_EQ(MeasureFrame::Get().ReconnectState.load(), 0);
  EXPECT_EQ(app.autoRangeStops.load(), 1);
  EXPECT_EQ(app.autoRangeStarts.load(), 1);
  EXPECT_EQ(app.cpuStarts.load(), 1);
  EXPECT_EQ(pauses.load(), 2) << "paused again before the new run";
  EXPECT_FALSE(app.retryDuringStop.load()) << "single tries while reconnecting";
  EXPECT_TRUE(AppState::CommRetryEnabled());
  EXPECT_EQ(app.usbChecks.load(), 0);

  // Each reconnect asks "*IDN?" ten times: the first instrument once per
  // pass, the third only in the last pass.
  const int firstPasses = Heard(0, "*IDN?") - firstAsked;
  EXPECT_GE(firstPasses, 20);
  EXPECT_EQ(firstPasses % 10, 0);
  EXPECT_EQ(Heard(2, "*IDN?") - thirdAsked, 10);
  EXPECT_GE(Fresh(1).query(":SIM:COUN? \"*IDN?\"").toInt(), 10);
}

// An instrument that takes the login and drops the link at its first
// command fails seriously: the main window is asked, and 3 gives up.
TEST_F(Reconnect, ASeriousFailureAsksTheMainWindowAndTheAnswerThreeEndsTheThread) {
  ASSERT_TRUE(StartAndConnect(1)) << sim.errors().toStdString();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  Control(0).send(":SIM:FAUL LOGINDROP");
  Control(0).send(":SIM:FAUL DROP,1");
  ASSERT_TRUE(Serve([&] { return MeasureFrame::Get().ReconnectState.load() == 2 && Asked() == 1; }, 60000));
  EXPECT_EQ(Logged("\tReconnect Serious Error"), 1);
  EXPECT_EQ(Logged(kThreadEnd), 0);

  MeasureFrame::Get().ReconnectState = 3;
  ASSERT_TRUE(Serve([&] { return Logged(kThreadEnd) == 1; }, 5000));
  EXPECT_EQ(Logged(kReconnectNG), 1);
  EXPECT_EQ(MeasureFrame::Get().ReconnectState.load(), 0);
  EXPECT_TRUE(AppState::CommRetryEnabled());
  EXPECT_EQ(app.autoRangeStarts.load(), 0);
}

// With [DEBUG] ReconnectError a lasting failure asks after the ask wait,
// and again that long after each answer other than 3; a stop while the
// answer is awaited ends the thread.
TEST_F(Reconnect, UnderTheTestSwitchALastingFailureAsksAfterTheWaitAndAgainAfterEachAnswer) {
  constexpr int kWaitMs = 1500;
  WriteSettings("[DEBUG]\r\nReconnectError=1\r\n");
  CMeasureThread::SetReconnectAskWait(kWaitMs);
  ASSERT_TRUE(StartAndConnect(1)) << sim.errors().toStdString();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  const auto away = Clock::now();
  Control(0).send(":SIM:FAUL AWAY,60000");
  ASSERT_TRUE(Serve([&] { return Asked() == 1; }, 60000));
  EXPECT_GE(Clock::now() - away, milliseconds(kWaitMs));
  EXPECT_EQ(Logged("\tReconnectError Test Start"), 1);
  EXPECT_EQ(Logged("ReconnectError = true"), 1);

  const auto answered = Clock::now();
  MeasureFrame::Get().ReconnectState = 1;  // the operator goes on
  ASSERT_TRUE(Serve([&] { return Asked() == 2; }, 60000));
  EXPECT_GE(Clock::now() - answered, milliseconds(kWaitMs));
  EXPECT_EQ(MeasureFrame::Get().ReconnectState.load(), 2);

  EXPECT_TRUE(StopsAtOnce());
  EXPECT_EQ(Logged(kReconnectNG), 1);
  EXPECT_EQ(MeasureFrame::Get().ReconnectState.load(), 0);
}

// A stop ends the thread within a second while it waits between passes
// (the instrument still away) and while it waits for a USB instrument's
// device to come back.
void StopDuringTheWait(Reconnect& t, int wireKind, const char* waiting) {
  ASSERT_TRUE(t.StartAndConnect(1)) << t.sim.errors().toStdString();
  // The simulator is reached over its port whatever the record's interface.
  registrytest::EditEntry(t.cfg, 0, [&](EquipmentEntry& e) { e.Kind = wireKind; });
  ASSERT_EQ(t.Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(t.Serve([&] { return t.Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  t.Control(0).send(":SIM:FAUL AWAY,60000");
  ASSERT_TRUE(t.Serve([&] { return testlog::Count(QString::fromLatin1(waiting)) >= 2; }, 60000));
  EXPECT_TRUE(t.StopsAtOnce());
  EXPECT_EQ(t.Logged(kReconnectNG), 1);
  EXPECT_EQ(t.Logged(kThreadEnd), 1);
  EXPECT_EQ(t.Asked(), 0);
  EXPECT_EQ(MeasureFrame::Get().ReconnectState.load(), 0);
}

TEST_F(Reconnect, AStopEndsTheThreadWhileItWaitsBetweenPasses) {
  StopDuringTheWait(*this, 1, "[CEquipment::EqReconnect]\t(Debug      )\tStart");
  EXPECT_EQ(app.usbChecks.load(), 0);
}

TEST_F(Reconnect, AStopEndsTheThreadWhileItWaitsForTheUsbDevice) {
  StopDuringTheWait(*this, 0, "\tDriver Check\tStart");
  EXPECT_GE(app.usbChecks.load(), 2);
}
