// The whole program's main window on its own settings folder measuring
// simulated QX7300s, driven as the operator drives it: the connect pane's
// button, the assistant's steps and the measure toolbar's buttons. Each
// mode of the window is saved as a picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "SimHarness.h"
#include "StartupTestSupport.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/ui/Button.h"
#include "framework/ui/ListCtrl.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelKindTable.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "panels/tree/CParameterTreeView.h"
#include "panels/base/CSettingBase.h"
#include "panels/base/ParameterTree.h"
#include "panels/base/SettingKey.h"
#include "panes/CAssistantConnect.h"
#include "panes/CAssistantFile.h"
#include "shell/CMainFrame.h"
#include "shell/CModeToolBar.h"
#include "support/SimProfileNeeds.h"
#include "views/CMeasureViewBase.h"

namespace main_window_on_sim_test_names {

using namespace startuptest;

namespace {

constexpr int kOnline = 1023;  // the connect pane's online button

class MainWindowOnSim : public testing::Test {
 protected:
  void TearDown() override {
    if (frame_ && AppState::Get().MeasureState.load() != 0) {
      frame_->OnMeasureStop();
      pumpUntil([] { return AppState::Get().MeasureState.load() == 0; }, 30000);
    }
    MeasureViewSlots::Get().Clear();
    CAssistantConnect::NewConnectionRows.clear();
    if (w_) w_->Exit();
    w_.reset();
    ClearModelDrivers();
  }

  // n simulated QX7300s (instrument i at rates[i]) in the connect pane's
  // list, and the program started.
  void Start(const std::vector<QByteArray>& rates) { Start(rates, QStringLiteral("QX7300"), 7); }
  // The same with instruments of another model (the simulator's profile
  // name and the model kind); an empty rate leaves the instrument's own.
  void Start(const std::vector<QByteArray>& rates, const QString& model, int kind) {
    QStringList names;
    for (std::size_t i = 0; i < rates.size(); ++i) names << model;
    traffic_ = testenv::makeDir(QStringLiteral("sim")) + QStringLiteral("/traffic.log");
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + names.join(QLatin1Char(',')), QStringLiteral("/PORT:0"),
                            QStringLiteral("/LOG:") + traffic_}))
        << sim_.errors().toStdString();
    CAssistantConnect::NewConnectionRows.clear();
    for (std::size_t i = 0; i < rates.size(); ++i) {
      controls_.emplace_back(std::make_unique<simtest::Client>());
      simtest::Client& c = *controls_.back();
      ASSERT_TRUE(c.connectAndLogin(quint16(sim_.simPort(int(i)))));
      c.send(":COMM:HEAD OFF");
      if (!rates[i].isEmpty()) {
        c.send(":RATE " + rates[i]);
        ASSERT_FALSE(c.query(":RATE?").isEmpty());
      }
      ConnectionSetting row;
      row.Enable = true;
      row.ModelKind = kind;
      row.WireKind = 1;
      row.IP = 0x7F000001;
      row.SimPort = sim_.simPort(int(i));
      row.Serial = QStringLiteral("SIM000%1").arg(i + 1);
      row.Model = model;
      CAssistantConnect::NewConnectionRows.push_back(row);
    }
    // The drivers, as the program's start registers them.
    ClearModelDrivers();
    RegisterModelDrivers();
    w_ = std::make_unique<WindowedApp>();
    w_->app.ConnectInterface = 1;
    ASSERT_TRUE(w_->Start());
    frame_ = dynamic_cast<CMainFrame*>(w_->app.GetMainFrame());
    ASSERT_NE(frame_, nullptr);
    frame_->GetWidget()->resize(1280, 900);
    deliverPosted();
  }
  // The online button of the connect pane, and the wait for its worker.
  void Connect() {
    auto* pane = dynamic_cast<CAssistantConnect*>(w_->app.GetModeView(AppModeConnect, 0));
    ASSERT_NE(pane, nullptr);
    auto* online = dynamic_cast<fw::Button*>(pane->GetDlgItem(kOnline));
    ASSERT_NE(online, nullptr);
    online->Click();
    ASSERT_TRUE(pumpUntil([&] { return !pane->Busy(); }, 90000));
    ASSERT_TRUE(pane->Online());
    ASSERT_EQ(w_->app.ConfigData.GetEquipmentCount(), int(controls_.size()));
  }
  void Step(fw::UINT step) {
    ASSERT_TRUE(frame_->Assistant().PressControl(step)) << step;
    deliverPosted();
  }
  int Mode() const { return w_->app.CurrentMode; }
  // A step as the operator takes it: pressed again until the window has
  // finished what it was busy with and shows the step's mode.
  bool StepTo(fw::UINT step, int mode) {
    return pumpUntil(
        [&] {
          if (Mode() != mode) frame_->Assistant().PressControl(step);
          return Mode() == mode;
        },
        15000);
  }
  // A button of the shown measure toolbar, as the operator clicks it once
  // the idle pass has enabled it.
  void Toolbar(fw::UINT id) {
    CMeasureToolBar* bar = frame_->MeasureToolBar(0);
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->CommandToIndex(id), 0) << id;
    ASSERT_TRUE(pumpUntil([&] { return bar->IsButtonEnabled(id); }, 10000)) << id;
    bar->PressButton(id);
    deliverPosted();
  }
  int Heard(std::size_t i, const char* header) {
    return controls_[i]->query(QByteArray(":SIM:COUN? \"") + header + '"').toInt();
  }
  // The commands the instruments received, as the traffic log lists them.
  QByteArray Traffic() const {
    QFile f(traffic_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static int State() { return AppState::Get().MeasureState.load(); }
  bool Shot(const char* name) {
    deliverPosted();
    const QString dir = screenshotDir() + QStringLiteral("/shell");
    QDir().mkpath(dir);
    return frame_->GetWidget()->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + ".png");
  }

  // The setting tree's groups under its root ("Setting"), by their labels.
  QStringList TreeGroups() const {
    auto* view = dynamic_cast<CParameterTreeView*>(GetParameterTreeView());
    if (!view) return {};
    const CTreeCtrlEx& tree = view->Tree();
    QStringList groups;
    for (fw::HTREEITEM g = tree.GetChildItem(view->RootItem()); g; g = tree.GetNextSiblingItem(g))
      groups << tree.GetItemText(g);
    return groups;
  }

  // Every item of the setting tree below its root, one line each: its text
  // (label and cells) after its depth.
  QStringList TreeTexts() const {
    auto* view = dynamic_cast<CParameterTreeView*>(GetParameterTreeView());
    if (!view) return {};
    const CTreeCtrlEx& tree = view->Tree();
    QStringList lines;
    std::function<void(fw::HTREEITEM, int)> walk = [&](fw::HTREEITEM parent, int depth) {
      for (fw::HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
        lines << QString::number(depth) + QLatin1Char(' ') + tree.GetItemText(item);
        walk(item, depth + 1);
      }
    };
    walk(view->RootItem(), 1);
    return lines;
  }
  // Saves a settings file from the file step and loads it again, Yes to
  // both questions; `between` runs after the save.
  void SaveAndLoad(const std::function<void()>& between = {}) {
    ASSERT_TRUE(StepTo(CMainFrame::kStepFile, AppModeFile));
    auto* pane = dynamic_cast<CAssistantFile*>(w_->app.GetModeView(AppModeFile, 0));
    ASSERT_NE(pane, nullptr);
    dynamic_cast<fw::Button*>(pane->GetDlgItem(1110))->Click();  // Save
    deliverPosted();
    ASSERT_GE(pane->List().GetNextItem(-1, fw::LVNI_SELECTED), 0) << "the saved file is the selected row";
    if (between) between();
    fw::SetMessageBoxHook([](const fw::MessageBoxRequest& r) {
      return (r.type & fw::MB_TYPEMASK) == fw::MB_YESNO ? int(fw::IDYES) : fw::DefaultMessageBoxAnswer(r.type);
    });
    dynamic_cast<fw::Button*>(pane->GetDlgItem(1111))->Click();  // Load
    deliverPosted();
  }
  // The update rate row's cell of the first instrument.
  static QString RateCell() {
    QString text;
    GetParameterTreeView()->GetItemValue(kSettingUpdateRate, -1, 1, 0, 0, &text);
    return text;
  }

  testsim::SimProcess sim_;
  std::vector<std::unique_ptr<simtest::Client>> controls_;
  QString traffic_;
  Script script_;
  std::unique_ptr<WindowedApp> w_;
  CMainFrame* frame_ = nullptr;
};

}  // namespace

TEST_F(MainWindowOnSim, MeasuresAQX7300ThroughTheStepsAndTheToolbar) {
  ASSERT_NO_FATAL_FAILURE(Start({"100.0E-03"}));
  EXPECT_TRUE(Shot("connect-mode"));
  ASSERT_NO_FATAL_FAILURE(Connect());
  EXPECT_TRUE(Shot("connect-mode-online"));

  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepSetting));
  EXPECT_EQ(Mode(), AppModeSetting);
  EXPECT_TRUE(Shot("setting-mode"));

  // The measure step clears the instrument's status and asks its
  // integration state.
  const qsizetype mark = Traffic().size();
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepMeasure));
  ASSERT_EQ(Mode(), AppModeMeasure);
  EXPECT_TRUE(pumpUntil([&] { return Traffic().mid(mark).contains(":INTEG:STAT?"); }, 10000));
  EXPECT_TRUE(Traffic().mid(mark).contains("*CLS"));
  EXPECT_TRUE(Shot("measure-mode"));

  // Start: the status is cleared again and the data read until the stop.
  const int clears = Heard(0, "*CLS");
  const int blocks = Heard(0, "NUM:PRIM?");
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStart));
  EXPECT_EQ(State(), 1);
  EXPECT_GT(Heard(0, "*CLS"), clears);
  EXPECT_TRUE(pumpUntil([&] { return Heard(0, "NUM:PRIM?") >= blocks + 3; }, 15000));
  // Tile: the numeric list takes the left quarter of the whole height.
  fw::View* list = w_->app.GetModeView(AppModeMeasure, ModeViewNumericList);
  ASSERT_NE(list, nullptr);
  QWidget* listFrame = fw::GetViewFrame(list)->GetWidget();
  listFrame->showNormal();
  listFrame->setGeometry(QRect(50, 40, 200, 150));
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdTile));
  const fw::SIZE client = frame_->GetMdiClientSize();
  EXPECT_EQ(listFrame->geometry(), QRect(0, 0, int(client.cx) / 4, int(client.cy)));
  EXPECT_TRUE(Shot("measure-mode-running"));
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStop));
  ASSERT_TRUE(pumpUntil([] { return State() == 0; }, 30000));

  // A single update ends by itself.
  const int reads = Heard(0, "NUM:PRIM?");
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureUpdate));
  ASSERT_TRUE(pumpUntil([] { return State() == 0; }, 30000)) << "a single update ends by itself";
  EXPECT_GT(Heard(0, "NUM:PRIM?"), reads);

  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepFile));
  EXPECT_EQ(Mode(), AppModeFile);
  EXPECT_TRUE(Shot("file-mode"));
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepExit));
  EXPECT_EQ(Mode(), AppModeExit);
  EXPECT_TRUE(Shot("exit-mode"));
  // Analyze mode is never entered: its bars as the mode switch shows them.
  frame_->ShowModeBar(AppModeAnalyze, true);
  EXPECT_TRUE(Shot("analyze-bars"));
  frame_->ShowModeBar(AppModeExit, true);
  EXPECT_TRUE(script_.boxes.empty());
}

// Leaving writes the layout file (and keeps it with the instrument's
// settings); entering takes the kept layout back: an earlier layout kept in
// place of the one written on leaving is the one that comes back.
TEST_F(MainWindowOnSim, LeavingAndEnteringMeasureModeRestoresTheLayoutFromItsFile) {
  ASSERT_NO_FATAL_FAILURE(Start({"100.0E-03"}));
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepMeasure));
  ASSERT_EQ(Mode(), AppModeMeasure);
  auto numericFrame = [&]() -> QWidget* {
    fw::View* numeric = w_->app.GetModeView(AppModeMeasure, ModeViewNumeric);
    return numeric ? fw::GetViewFrame(numeric)->GetWidget() : nullptr;
  };
  ASSERT_NE(numericFrame(), nullptr);
  numericFrame()->showNormal();
  numericFrame()->setGeometry(QRect(37, 29, 411, 263));
  deliverPosted();
  const QRect earlier = numericFrame()->geometry();
  const QString saved = testenv::makeDir(QStringLiteral("layouts")) + QStringLiteral("/earlier.mvl");
  frame_->SaveMeasureLayout(saved);
  numericFrame()->setGeometry(QRect(120, 80, 500, 300));
  deliverPosted();
  ASSERT_NE(numericFrame()->geometry(), earlier);

  const QString layout = w_->app.ConfigData.MeasureLayoutPath;
  QFile::remove(layout);
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepConnect));
  ASSERT_EQ(Mode(), AppModeConnect);
  ASSERT_TRUE(QFile::exists(layout)) << "leaving writes the layout file";
  ASSERT_EQ(numericFrame(), nullptr) << "leaving closes the views";
  QFile written(layout);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  QFile earlierFile(saved);
  ASSERT_TRUE(earlierFile.open(QIODevice::ReadOnly));
  ASSERT_EQ(written.size(), earlierFile.size());
  ASSERT_NE(written.readAll(), earlierFile.readAll()) << "the file holds the last placement";
  ASSERT_TRUE(QFile::remove(layout));
  ASSERT_TRUE(QFile::copy(saved, layout));
  CConfigData& config = w_->app.ConfigData;
  ASSERT_TRUE(config.WriteViewLayout(config.SettingsFilePath, w_->app.ModeEquipment(AppModeMeasure)));
  QFile::remove(layout);
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepMeasure));
  ASSERT_EQ(Mode(), AppModeMeasure);
  ASSERT_NE(numericFrame(), nullptr);
  EXPECT_EQ(numericFrame()->geometry(), earlier);
}

TEST_F(MainWindowOnSim, ASecondInstrumentTakesTheFirstsUpdateRateAtTheStart) {
  ASSERT_NO_FATAL_FAILURE(Start({"200.0E-03", "500.0E-03"}));
  ASSERT_NO_FATAL_FAILURE(Connect());
  const QByteArray first = controls_[0]->query(":RATE?");
  ASSERT_NE(controls_[1]->query(":RATE?"), first);
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepMeasure));
  ASSERT_EQ(Mode(), AppModeMeasure);
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStart));
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(controls_[1]->query(":RATE?"), first);
  EXPECT_EQ(controls_[0]->query(":RATE?"), first);
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStop));
  ASSERT_TRUE(pumpUntil([] { return State() == 0; }, 30000));
}

// Every view the instrument allows, measuring: the views' threads run while
// the mode is shown and none is left once it is left. The same views in the
// analyze mode run no thread and write no file.
TEST_F(MainWindowOnSim, LeavingTheMeasureModeEndsEveryViewThreadAndAnalyzeViewsRunNone) {
  ASSERT_NO_FATAL_FAILURE(Start({"100.0E-03"}));
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepMeasure));
  ASSERT_EQ(Mode(), AppModeMeasure);
  const unsigned supported = CMainFrame::SupportedViewSlots();
  for (int slot = 0; slot < ModeViewCount; ++slot)
    if ((supported & (1u << slot)) && !w_->app.GetModeView(AppModeMeasure, slot))
      w_->app.SwitchMode(AppModeMeasure, slot);
  deliverPosted();
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStart));
  const int blocks = Heard(0, "NUM:PRIM?");
  EXPECT_TRUE(pumpUntil([&] { return Heard(0, "NUM:PRIM?") >= blocks + 3; }, 15000));
  EXPECT_NE(w_->app.RunningThreadFlags(), 0u) << "the views' update threads run";
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStop));
  ASSERT_TRUE(pumpUntil([] { return State() == 0; }, 30000));
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepFile));
  ASSERT_EQ(Mode(), AppModeFile);
  EXPECT_TRUE(pumpUntil([&] { return w_->app.RunningThreadFlags() == 0; }, 15000))
      << std::hex << w_->app.RunningThreadFlags();
  for (int slot = 0; slot < MeasureViewSlots::kSlots; ++slot) {
    const std::optional<MeasureViewSlot> entry = MeasureViewSlots::Get().Find(slot);
    EXPECT_TRUE(!entry || entry->threads.empty()) << slot;
  }

  const QStringList before = QDir(w_->app.ConfigData.DataFolder).entryList(QDir::Files);
  for (int slot = 0; slot < ModeViewCount; ++slot)
    if (supported & (1u << slot)) w_->app.SwitchMode(AppModeAnalyze, slot);
  deliverPosted();
  for (int slot = 0; slot < ModeViewCount; ++slot) {
    if (!(supported & (1u << slot))) continue;
    auto* view = dynamic_cast<CMeasureViewBase*>(w_->app.GetModeView(AppModeAnalyze, slot));
    if (!view) continue;  // a kind not built as a measure view yet
    EXPECT_TRUE(view->IsAnalyzeView()) << slot;
    EXPECT_FALSE(view->HasUpdateThreads()) << slot;
    view->SendMessage(fw::WM_VIEW_REFRESH, 0, 0);
  }
  EXPECT_EQ(w_->app.RunningThreadFlags(), 0u);
  EXPECT_EQ(QDir(w_->app.ConfigData.DataFolder).entryList(QDir::Files), before) << "analyze views write no file";
}

// The setting views are kept while other steps are shown; a settings file
// loaded from the file step while connected makes them anew, and the
// setting step then shows the whole parameter tree again with the file's
// values.
TEST_F(MainWindowOnSim, TheSettingTreeIsWholeAfterLeavingTheStepAndAfterASettingsFileLoad) {
  ASSERT_NO_FATAL_FAILURE(Start({"100.0E-03"}));
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_TRUE(StepTo(CMainFrame::kStepSetting, AppModeSetting));
  ASSERT_TRUE(pumpUntil([&] { return TreeGroups().size() > 3 && !RateCell().isEmpty(); }, 15000));
  const QStringList groups = TreeGroups();
  const QString rate = RateCell();
  auto whole = [&] { return TreeGroups() == groups && RateCell() == rate; };
  auto shown = [&] { return (TreeGroups().join(QLatin1Char(',')) + QStringLiteral(" / ") + RateCell()).toStdString(); };

  ASSERT_TRUE(StepTo(CMainFrame::kStepFile, AppModeFile));
  ASSERT_TRUE(StepTo(CMainFrame::kStepSetting, AppModeSetting));
  EXPECT_TRUE(pumpUntil(whole, 15000)) << "left and entered again: " << shown();

  QByteArray saved;
  ASSERT_NO_FATAL_FAILURE(SaveAndLoad([&] {
    saved = controls_[0]->query(":RATE?");
    controls_[0]->send(":RATE 500.0E-03");
    ASSERT_NE(controls_[0]->query(":RATE?"), saved);
  }));
  EXPECT_EQ(controls_[0]->query(":RATE?"), saved);

  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(StepTo(CMainFrame::kStepSetting, AppModeSetting));
    EXPECT_TRUE(pumpUntil(whole, 15000)) << "after the load, entry " << round + 1 << ": " << shown();
    ASSERT_TRUE(StepTo(CMainFrame::kStepFile, AppModeFile));
  }
}

// The same road for the other families: after the load the tree holds
// every row it held before, with the values of the file.
namespace {

struct Family {
  const char* model;
  int kind;
};

void PrintTo(const Family& f, std::ostream* os) { *os << f.model; }

// The first profile of every family the whole-window suites take
// (tests/drivers/<folder>/<Folder>Profiles.cpp) but the QX7300's, whose
// road is the one above.
std::vector<Family> OtherFamilies() {
  std::set<ModelFamily> seen = {FindModelKind(modelkind::QX7300)->Family};
  std::vector<Family> out;
  for (const simprofiles::Needs& n : simprofiles::Taken()) {
    const int kind = sim::FindProfile(n.profile)->kind;
    if (const ModelKindRow* row = FindModelKind(kind); row && seen.insert(row->Family).second)
      out.push_back({n.profile, kind});
  }
  return out;
}

class SettingTreeAfterALoad : public MainWindowOnSim, public testing::WithParamInterface<Family> {};

}  // namespace

TEST_P(SettingTreeAfterALoad, IsWholeWithTheFilesValues) {
  ASSERT_NO_FATAL_FAILURE(Start({QByteArray()}, QLatin1String(GetParam().model), GetParam().kind));
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_TRUE(StepTo(CMainFrame::kStepSetting, AppModeSetting));
  ASSERT_TRUE(pumpUntil([&] { return !TreeGroups().isEmpty() && PendingLoadCount() == 0; }, 30000));
  // Entered again, the panels' later loads have filled every cell they
  // fill (the wave time/div in every element's column).
  ASSERT_TRUE(StepTo(CMainFrame::kStepFile, AppModeFile));
  ASSERT_TRUE(StepTo(CMainFrame::kStepSetting, AppModeSetting));
  QStringList before;
  ASSERT_TRUE(pumpUntil(
      [&] {
        const QStringList now = TreeTexts();
        const bool settled = !now.isEmpty() && now == before;
        before = now;
        return settled;
      },
      30000));
  ASSERT_NO_FATAL_FAILURE(SaveAndLoad());
  QStringList groups;
  for (const QString& line : before)
    if (line.startsWith(QLatin1String("1 "))) groups << line.mid(2);
  ASSERT_TRUE(StepTo(CMainFrame::kStepSetting, AppModeSetting));
  EXPECT_TRUE(pumpUntil([&] { return TreeGroups() == groups && PendingLoadCount() == 0; }, 30000))
      << TreeGroups().join(QLatin1Char(',')).toStdString();
  // Every row with the file's values, compared as above: entered again.
  ASSERT_TRUE(StepTo(CMainFrame::kStepFile, AppModeFile));
  ASSERT_TRUE(StepTo(CMainFrame::kStepSetting, AppModeSetting));
  EXPECT_TRUE(pumpUntil([&] { return TreeTexts() == before; }, 30000))
      << TreeTexts().join(QLatin1Char('\n')).toStdString() << "\n----\n"
      << before.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Families, SettingTreeAfterALoad, testing::ValuesIn(OtherFamilies()),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.model); });

}  // namespace main_window_on_sim_test_names
