// The end of the session (SIGTERM, as a desktop that logs out sends it) in
// demo mode while the program measures, connects or is connected: the signal
// reaches the program through its own handler, the program's event loop
// ends, and the shutdown that follows, as main runs it, ends the work before
// it saves and disconnects while the main window, and with it the demo's
// simulator, is still there. The recording being written is closed whole,
// and nothing fails on the way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "FamilyWindow.h"
#include "RecordFile.h"
#include "SimHarness.h"
#include "StartupTestSupport.h"
#include "app/SessionEnd.h"
#include "base/AppInterface.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "instrument/DemoModels.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelKindTable.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureRecorder.h"
#include "panes/CAssistantConnect.h"
#include "shell/CDemoStartDlg.h"
#include "shell/CMainFrame.h"
#include "shell/CModeToolBar.h"
#include "shell/DemoPackage.h"
#include "support/FamilyCoverage.h"
#include "support/SimProcess.h"
#include "support/SimProfileNeeds.h"

namespace session_end_demo_test_names {

using namespace startuptest;

namespace {

constexpr int kOnline = 1023;  // the connect pane's online button
constexpr int kDemoPort = 50001;
// What the program's loop gives when the session's end did not end it.
constexpr int kLoopNotEnded = 99;

struct Family {
  const char* name;  // the simulator's model
  int model;         // the demo package's model index
  // Its recording ends with the setup image its driver keeps (as its test
  // folder declares).
  bool setupImage;
};

void PrintTo(const Family& f, std::ostream* os) { *os << f.name; }

// The demo's models (by the demo entry's model index) that the whole-window
// suites take (tests/drivers/<folder>/<Folder>Profiles.cpp), the first of
// each family.
std::vector<Family> Families() {
  std::vector<Family> out;
  std::set<ModelFamily> seen;
  const std::vector<simprofiles::Needs> taken = simprofiles::Taken();
  for (int index = 0; index < DemoModelCount(); ++index) {
    const char* name = DemoModelName(index);
    const auto it = std::find_if(taken.begin(), taken.end(),
                                 [&](const simprofiles::Needs& n) { return std::string_view(n.profile) == name; });
    if (it == taken.end()) continue;
    if (const ModelKindRow* row = FindModelKind(sim::FindProfile(name)->kind); row && seen.insert(row->Family).second)
      out.push_back({name, index, it->recordingSetupImage});
  }
  return out;
}

// The QX7300's demo model, for the tests of one family.
Family Qx7300() {
  for (const Family& f : Families())
    if (std::string_view(f.name) == "QX7300") return f;
  ADD_FAILURE() << "the demo has no QX7300";
  return {"QX7300", 0, false};
}

QString DemoFolder() {
  CConfigData probe;
  probe.InitFolders(testenv::binDir() + QStringLiteral("/PelmoraEfree"));
  QDir().mkpath(probe.SimDataFolder);
  return probe.SimDataFolder;
}

// The application log's error lines from the session's end on.
QStringList ErrorsAfterTheSessionEnd() {
  const QStringList lines = appLog().split(QStringLiteral("\r\n"));
  QStringList errors;
  bool ended = false;
  for (const QString& line : lines) {
    ended = ended || line.contains(QStringLiteral("[CPelmoraApp::EndSession]"));
    if (ended && line.contains(QStringLiteral("\t(Error"))) errors << line;
  }
  EXPECT_TRUE(ended) << "the session's end is not in the log";
  return errors;
}

// Calls `seen` when the watched window is hidden.
class WindowEndWatch : public QObject {
 public:
  explicit WindowEndWatch(std::function<void()> seen) : seen_(std::move(seen)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide && seen_) std::exchange(seen_, nullptr)();
    return false;
  }

 private:
  std::function<void()> seen_;
};

class SessionEndDemo : public testing::Test {
 protected:
  void TearDown() override {
    end_.reset();
    if (w_) {
      if (AppState::Get().MeasureState.load() != 0 && frame_) frame_->OnMeasureStop_NoEvent();
      if (!w_->exited) w_->Exit();
    }
    w_.reset();
    script_.reset();
    CAssistantConnect::NewConnectionRows.clear();
    ClearModelDrivers();
  }

  // The program started in demo mode with the family's package chosen, its
  // simulator ready and the connect pane listing it as the device search
  // lists it; the session's end caught as main catches it.
  void Start(const Family& f) {
    family_ = f;
    {
      // The row the search makes for the simulator: its kind and model as
      // the identification names them.
      testsim::SimProcess probe({QStringLiteral("/EQ:") + QLatin1String(f.name)});
      ASSERT_TRUE(probe.ready()) << probe.errors().toStdString();
      QString display;
      const int kind = familytest::IdentifyAsTheSearchDoes(probe.simPort(0), display);
      ASSERT_GE(kind, 0) << f.name;
      ConnectionSetting row;
      row.Enable = true;
      row.ModelKind = kind;
      row.WireKind = 1;
      row.IP = 0x7F000001;
      row.SimPort = kDemoPort;
      row.Serial = QStringLiteral("Simulator");
      row.Model = display;
      CAssistantConnect::NewConnectionRows = {row};
    }
    writeSettings(demoSettings() << "LogLevel=4" << "CreateBinary=1");
    DemoEntry e;
    e.name = QLatin1String(f.name) + QStringLiteral(".demo");
    e.ModelIndex = f.model;
    e.PackagePath = DemoFolder() + e.name;
    ASSERT_TRUE(demopackage::WriteDemoPackage(e));
    script_ = std::make_unique<Script>([](fw::Dialog& dialog) -> std::optional<fw::INT_PTR> {
      auto* list = dynamic_cast<CDemoStartDlg*>(&dialog);
      EXPECT_NE(list, nullptr);
      if (CDemoButton* button = list ? list->List().Button(0) : nullptr) button->Click();
      deliverPosted();
      return std::nullopt;
    });
    ClearModelDrivers();
    RegisterModelDrivers();
    w_ = std::make_unique<WindowedApp>();
    w_->app.ConnectInterface = 1;
    ASSERT_TRUE(w_->Start());
    frame_ = dynamic_cast<CMainFrame*>(w_->app.GetMainFrame());
    ASSERT_NE(frame_, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return w_->app.SimulatorWindow != 0; }, 20000));
    end_ = std::make_unique<SessionEnd>(w_->app);
  }

  CAssistantConnect* Pane() { return dynamic_cast<CAssistantConnect*>(w_->app.GetModeView(AppModeConnect, 0)); }
  void ClickOnline() {
    CAssistantConnect* pane = Pane();
    ASSERT_NE(pane, nullptr);
    auto* online = dynamic_cast<fw::Button*>(pane->GetDlgItem(kOnline));
    ASSERT_NE(online, nullptr);
    online->Click();
  }
  void Connect() {
    ASSERT_NO_FATAL_FAILURE(ClickOnline());
    ASSERT_TRUE(pumpUntil([&] { return !Pane()->Busy(); }, 90000));
    ASSERT_TRUE(Pane()->Online());
    ASSERT_EQ(w_->app.ConfigData.GetEquipmentCount(), 1);
  }
  // The measure step, the start button, and a recording that holds records.
  void Measure() {
    ASSERT_TRUE(pumpUntil([&] { return frame_->Assistant().EnabledSteps() & (1 << AppModeMeasure); }, 10000));
    ASSERT_TRUE(frame_->Assistant().PressControl(CMainFrame::kStepMeasure));
    deliverPosted();
    CMeasureToolBar* bar = frame_->MeasureToolBar(0);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return bar->IsButtonEnabled(CMainFrame::kCmdMeasureStart); }, 10000));
    bar->PressButton(CMainFrame::kCmdMeasureStart);
    deliverPosted();
    ASSERT_EQ(AppState::Get().MeasureState.load(), 1);
    ASSERT_TRUE(pumpUntil([&] { return Recording().size() > 4096; }, 30000)) << "nothing is recorded";
  }
  QByteArray Recording() const {
    const QDir data(w_->app.ConfigData.DataFolder);
    const QStringList files = data.entryList({QStringLiteral("*.fdt")}, QDir::Files);
    if (files.size() != 1) return QByteArray();
    QFile f(data.filePath(files[0]));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The system ends the session: SIGTERM to this process. The program's
  // loop runs until the session's end has ended it (bounded), then the
  // shutdown runs as main runs it. The loop's result.
  int EndBySignal() {
    // The window is hidden as it is destroyed (its widget is deleted later).
    WindowEndWatch watch([this] { equipmentAtWindowEnd_ = w_->app.ConfigData.GetEquipmentCount(); });
    frame_->GetWidget()->installEventFilter(&watch);
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(kLoopNotEnded); });
    bound.start(60000);
    ::kill(::getpid(), SIGTERM);
    const int loop = QApplication::exec();
    w_->Exit();
    return loop;
  }

  Family family_{};
  std::unique_ptr<Script> script_;
  std::unique_ptr<WindowedApp> w_;
  CMainFrame* frame_ = nullptr;
  std::unique_ptr<SessionEnd> end_;
  // The instruments still registered when the main window went.
  int equipmentAtWindowEnd_ = -1;
};

class SessionEndWhileMeasuring : public SessionEndDemo, public testing::WithParamInterface<Family> {};

}  // namespace

TEST_P(SessionEndWhileMeasuring, StopsTheRunClosesItsRecordingWholeAndSavesBeforeTheWindowGoes) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(Measure());

  EXPECT_EQ(EndBySignal(), 0);
  EXPECT_EQ(equipmentAtWindowEnd_, 0) << "the instruments are saved and disconnected before the window goes";
  EXPECT_FALSE(MeasureFrame::Get().Measure(0)->HasMeasureThread()) << "the measurement thread outlives the program";
  EXPECT_EQ(AppState::Get().MeasureState.load(), 0);
  // The recording holds whole records to its end, then the setup image where
  // the family has one: its close ran after the last record.
  QByteArray rest;
  const std::vector<recordfile::Record> records = recordfile::Read(Recording(), &rest);
  EXPECT_FALSE(records.empty());
  EXPECT_EQ(rest.size(), GetParam().setupImage ? MeasureRecorder::kSetupImageBytes : 0);
  const QStringList errors = ErrorsAfterTheSessionEnd();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(appLog().trimmed().endsWith(QStringLiteral("Pelmora\tStop")));
  EXPECT_EQ(ini("SYSTEM", "Simulator"), QStringLiteral("PelmoraEfree"));
}

INSTANTIATE_TEST_SUITE_P(Families, SessionEndWhileMeasuring, testing::ValuesIn(Families()),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

// Every family that measures has a demo model here (one the whole-window
// suites take), or is named with why not.
TEST(SessionEndWhileMeasuringFamilies, CoverEveryFamily) {
  std::vector<int> kinds;
  for (const Family& f : Families()) kinds.push_back(sim::FindProfile(f.name)->kind);
  std::vector<familycoverage::LeftOut> leftOut = simprofiles::NotConcerned(simprofiles::Measures);
  leftOut.push_back(familycoverage::kPowerScopeAsBase);
  EXPECT_EQ(simprofiles::Missing(kinds, leftOut), std::vector<std::string>{});
}

TEST_F(SessionEndDemo, WhileConnectedSavesAndDisconnectsBeforeTheWindowGoes) {
  ASSERT_NO_FATAL_FAILURE(Start(Qx7300()));
  ASSERT_NO_FATAL_FAILURE(Connect());

  EXPECT_EQ(EndBySignal(), 0);
  EXPECT_EQ(equipmentAtWindowEnd_, 0);
  const QStringList errors = ErrorsAfterTheSessionEnd();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(appLog().trimmed().endsWith(QStringLiteral("Pelmora\tStop")));
}

// The connect waits for a reply that never comes: the session's end gives
// the connect up instead of waiting out the retries, and the program ends
// with nothing left connected.
TEST_F(SessionEndDemo, WhileConnectingGivesTheConnectUpAndEnds) {
  ASSERT_NO_FATAL_FAILURE(Start(Qx7300()));
  simtest::Client control;
  ASSERT_TRUE(control.connectAndLogin(kDemoPort));
  // A query of the QX7300's load goes unanswered.
  control.send(":SIM:FAUL FAIL,\":NUM:LIST:NUM?\"");
  ASSERT_TRUE(control.query(":SIM:FAUL?").contains(":NUM:LIST:NUM?")) << "the fault is not in force";
  ASSERT_NO_FATAL_FAILURE(ClickOnline());
  // The connect waits for a late reply.
  ASSERT_TRUE(pumpUntil([&] { return Pane()->WaitNotice() != nullptr; }, 20000));

  QElapsedTimer t;
  t.start();
  EXPECT_EQ(EndBySignal(), 0);
  EXPECT_LT(t.elapsed(), 30000) << "the held reply was waited for";
  EXPECT_EQ(equipmentAtWindowEnd_, 0);
  EXPECT_EQ(w_->app.ConfigData.GetEquipmentCount(), 0);
  EXPECT_TRUE(appLog().trimmed().endsWith(QStringLiteral("Pelmora\tStop")));
}

}  // namespace session_end_demo_test_names
