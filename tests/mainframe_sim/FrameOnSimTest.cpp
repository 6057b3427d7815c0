// The main window measuring simulated QX7300s: the commands of a start, a
// single update and a stop reach the instrument; a lost link is ridden out
// behind the reconnect dialog; failures that are not take the program
// offline.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "SimRunWorld.h"
#include "core/ViewManager.h"
#include "shell/CMainFrame.h"
#include "support/FakeApp.h"
#include "support/SharedReconnectDialog.h"

namespace {

class FrameOnSim : public SimRunWorld {
 public:
  FrameOnSim() : SimRunWorld(LogDebug) {}
  void SetUp() override {
    SimRunWorld::SetUp();
    AppState::Get().CommFailureReported = false;
    SetReconnectDialogFactory(SharedReconnectDialog::Factory(dialog));
  }
  void TearDown() override {
    if (frame) frame->OnMeasureStop();
    SimRunWorld::TearDown();
    frame.reset();
    SetReconnectDialogFactory(nullptr);
    AppState::Get().MeasureState = 0;
    AppState::Get().CommFailureReported = false;
    FinishAppLog();
  }

  // n QX7300 at 100 ms, `first` sent to the first one before, connected,
  // and the main window.
  bool Connect(int n, const QList<QByteArray>& first = {}) {
    QStringList names;
    for (int i = 0; i < n; ++i) names << QStringLiteral("QX7300");
    if (!StartAndConnect({QStringLiteral("/EQ:") + names.join(QLatin1Char(',')), QStringLiteral("/PORT:0")}, n,
                         "100.0E-03", first))
      return false;
    frame = std::make_unique<CMainFrame>();
    return frame->LoadFrame(128, 0);
  }
  // Serves the user-interface thread until done() (bounded); the end
  // reports of the measurement go on to the main window as the data
  // thread passes them.
  bool Run(const std::function<bool()>& done, int boundMs = 30000) {
    return Serve(
        [&] {
          for (std::size_t i = forwarded_; i < messages.size(); ++i)
            if (messages[i].code == static_cast<int>(fw::WM_MEASURE_END))
              fw::PostMessage(frame->GetSafeHwnd(), fw::WM_MEASURE_END, 0, 0);
          forwarded_ = messages.size();
          return done();
        },
        boundMs);
  }
  static int State() { return AppState::Get().MeasureState.load(); }
  bool Offline() const { return cfg.GetEquipmentCount() == 0; }

  FakeApp app;
  std::shared_ptr<HeadlessReconnectDialog> dialog = std::make_shared<HeadlessReconnectDialog>();
  std::unique_ptr<CMainFrame> frame;

 private:
  std::size_t forwarded_ = 0;
};

}  // namespace

TEST_F(FrameOnSim, AStartAnUpdateAndAStopReachTheInstrument) {
  ASSERT_TRUE(Connect(1)) << sim.errors().toStdString();
  const int clears = Heard(0, "*CLS");
  frame->OnMeasureStart();
  EXPECT_EQ(State(), 1);
  EXPECT_GT(Heard(0, "*CLS"), clears);
  ASSERT_TRUE(Run([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 3; }));
  EXPECT_GE(Heard(0, "INTEG:STAT?"), 1);

  frame->OnMeasureStop();
  ASSERT_TRUE(Run([] { return State() == 0; }));
  EXPECT_FALSE(Measure(0).HasMeasureThread());

  const int before = Count(fw::WM_MEASURE_NUMERIC);
  frame->OnMeasureUpdate();
  EXPECT_EQ(State(), 3);
  ASSERT_TRUE(Run([] { return State() == 0; })) << "a single update ends by itself";
  EXPECT_GE(Count(fw::WM_MEASURE_NUMERIC), before + 1);
  EXPECT_TRUE(app.messages.empty());
  EXPECT_FALSE(Offline());
}

// The instrument is away for 3 s in a run: the dialog shows, the run goes
// on once it is back, and OK closes the dialog for good.
TEST_F(FrameOnSim, AnInstrumentAwayMidRunIsRiddenOutBehindTheReconnectDialog) {
  ASSERT_TRUE(Connect(1)) << sim.errors().toStdString();
  frame->OnMeasureStart();
  ASSERT_TRUE(Run([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  Control(0).send(":SIM:FAUL AWAY,3000");
  ASSERT_TRUE(Run([&] { return dialog->IsShown(); }));
  EXPECT_TRUE(frame->IsReconnecting());
  const int before = Count(fw::WM_MEASURE_NUMERIC);
  ASSERT_TRUE(Run([&] { return Count(fw::WM_MEASURE_NUMERIC) >= before + 3; }, 60000)) << "measuring resumes";
  EXPECT_TRUE(dialog->IsShown()) << "until the operator closes it";
  ASSERT_TRUE(dialog->PressOk());
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(frame->IsReconnecting());
  EXPECT_EQ(State(), 1);
  EXPECT_FALSE(Offline());
  EXPECT_TRUE(app.messages.empty());
}

// Four instruments measure and the second is away for a while: the
// measurement thread reconnects them all, and each one's status set-up reads
// its NULL state back, while the window's idle pass asks the NULL toggle's
// state at every turn. The toggle shows the measure bar's instrument's NULL
// (on, the others' off) throughout, the instruments keep theirs and
// measuring resumes. Built with
// ThreadSanitizer, the run also checks that the idle pass never reads a
// setting the reconnect writes without CommLock between them.
TEST_F(FrameOnSim, TheIdlePassShowsTheNullStateWhileFourInstrumentsAreReconnected) {
  ASSERT_TRUE(Connect(4, {":INP:NULL:STAT ON"})) << sim.errors().toStdString();
  const auto toggle = [&] {
    fw::CmdUI ui(CMainFrame::kCmdNullToggle);
    EXPECT_TRUE(frame->UpdateCommand(ui));
    return ui.Checked();
  };
  ASSERT_EQ(toggle(), 1);
  frame->OnMeasureStart();
  ASSERT_TRUE(Run([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  const int nullQueries = Heard(0, "INP:NULL:STAT?");
  Control(1).send(":SIM:FAUL AWAY,2000");
  int shownOff = 0;
  const auto idlePass = [&] {
    if (toggle() != 1) ++shownOff;
  };
  ASSERT_TRUE(Run([&] {
    idlePass();
    return dialog->IsShown();
  }));
  const int before = Count(fw::WM_MEASURE_NUMERIC);
  // A reconnect attempt that reaches an instrument still away waits out its
  // reply time before the next attempt, once per instrument: on a slow
  // (sanitized, loaded) machine that alone can pass a minute.
  ASSERT_TRUE(Run(
      [&] {
        idlePass();
        return Count(fw::WM_MEASURE_NUMERIC) >= before + 3;
      },
      180000))
      << "measuring resumes";
  EXPECT_GT(Heard(0, "INP:NULL:STAT?"), nullQueries) << "the reconnect read the NULL state back";
  EXPECT_EQ(shownOff, 0) << "the toggle showed NULL off while the instrument had it on";
  for (int i = 0; i < 4; ++i) {
    clients[std::size_t(i)] = std::make_unique<simtest::Client>();
    ASSERT_TRUE(Control(i).connectAndLogin(quint16(sim.simPort(i)))) << i;
    EXPECT_EQ(Control(i).query(":INP:NULL:STAT?").trimmed(), i == 0 ? "1" : "0") << i;
  }
  ASSERT_TRUE(dialog->PressOk());
  EXPECT_EQ(State(), 1);
  EXPECT_FALSE(Offline());
  EXPECT_TRUE(app.messages.empty());
}

// An instrument that takes the login and then never answers fails the
// reconnect seriously: OK gives up, and the program is offline in the
// connect mode without the communication box.
TEST_F(FrameOnSim, AnInstrumentThatDropsAfterItsLoginTakesTheRunOfflineSilently) {
  ASSERT_TRUE(Connect(1)) << sim.errors().toStdString();
  app.CurrentMode = AppModeMeasure;
  frame->OnMeasureStart();
  ASSERT_TRUE(Run([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  Control(0).send(":SIM:FAUL LOGINDROP");
  Control(0).send(":SIM:FAUL DROP,1");
  ASSERT_TRUE(Run([&] { return dialog->LastProgress() == fw::WM_RECONNECT_PROGRESS_B; }, 60000));
  EXPECT_EQ(MeasureFrame::Get().ReconnectState.load(), 2);
  ASSERT_TRUE(dialog->PressOk());
  ASSERT_TRUE(Run([&] { return Offline() && State() == 0; }, 30000));
  EXPECT_EQ(std::count(app.messages.begin(), app.messages.end(), 514), 0);
  EXPECT_EQ(app.CurrentMode, AppModeConnect);
  EXPECT_TRUE(app.ConnectionLostFlag);
}

// A peak-over report goes offline with its box; a failure while waiting
// for data outside a run only stops.
TEST_F(FrameOnSim, APeakOverGoesOfflineAndAWaitFailureOutsideARunOnlyStops) {
  ASSERT_TRUE(Connect(1)) << sim.errors().toStdString();
  fw::PostMessage(frame->GetSafeHwnd(), fw::WM_EQUIPMENT_EXCEPTION, 3, 0);
  ASSERT_TRUE(Run([&] { return !app.messages.empty(); }));
  EXPECT_EQ(app.messages, std::vector<int>({521}));
  EXPECT_FALSE(Offline());
  EXPECT_EQ(Control(0).query("*IDN?").isEmpty(), false);

  frame->OnMeasureStart();
  ASSERT_TRUE(Run([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  fw::PostMessage(frame->GetSafeHwnd(), fw::WM_EQUIPMENT_EXCEPTION, 1, 0);
  ASSERT_TRUE(Run([&] { return Offline(); }));
  EXPECT_EQ(app.messages, std::vector<int>({521, 518}));
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(Measure(0).HasMeasureThread());
}
