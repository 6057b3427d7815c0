// The main window's view windows, with the program's frames in the test
// process: the toggles' enabling and their guard during a run, the tile
// layouts and their fallback, the view commands, the bounded end of a
// view's threads and the layout files.
#include <gtest/gtest.h>

#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <thread>

#include "StartupTestSupport.h"
#include "app/RecordingView.h"
#include "framework/Messages.h"
#include "framework/ui/FileDialog.h"
#include "framework/ui/Frames.h"
#include "measurement/CMeasureDataThread.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureMessageQueue.h"
#include "measurement/MeasureViewSlots.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CModePlaceholderView.h"
#include "shell/CSplitterFrame.h"
#include "shell/ViewManagerClasses.h"
#include "support/FakeEquipment.h"

namespace main_frame_views_test_names {

using namespace startuptest;
using apptest::Heard;
using apptest::RecordingView;

namespace {

struct Caps {
  bool harmonics, vector, wave;
};

class MainFrameViews : public testing::Test {
 protected:
  void SetUp() override {
    Heard().clear();
    RegisterPaneDialogTemplates();
    RegisterWindowClasses();
    saved_ = GetViewManagerClasses();
    ViewManagerClasses& c = GetViewManagerClasses();
    auto view = [](QString name) { return [name] { return static_cast<fw::View*>(new RecordingView(name)); }; };
    for (int i = 0; i < ModeViewCount; ++i) {
      c.Templates[TemplateMeasure0 + i].View = view(QStringLiteral("m%1").arg(i));
      c.Templates[TemplateAnalyze0 + i].View = view(QStringLiteral("a%1").arg(i));
    }
    c.Templates[TemplateMeasure0 + ModeViewNumericList].Frame = [view] {
      return new CSplitterFrame(view(QStringLiteral("m1item")));
    };
    ASSERT_TRUE(w_.Start());
    frame_ = dynamic_cast<CMainFrame*>(w_.app.GetMainFrame());
    ASSERT_NE(frame_, nullptr);
    // Only the views of these tests (the connect view would stay maximised).
    w_.app.CloseOtherGraphView(AppModeMeasure);
    CMainFrame::SetEndThreadWait(10000);
    ClearMeasureMessages();
  }
  void TearDown() override {
    AppState::Get().MeasureState = 0;
    MeasureViewSlots::Get().Clear();
    // The application ends its instrument threads before the instruments go.
    w_.Exit();
    w_.app.ConfigData.ClearEquipments();
    GetViewManagerClasses() = saved_;
    fw::SetFileDialogHook(nullptr);
  }

  void Use(Caps caps) {
    w_.app.ConfigData.ClearEquipments();
    EquipmentEntry entry;
    entry.Enable = true;
    auto* model = new FakeEquipment;
    model->Value("IsHarmonicsEnable", caps.harmonics);
    model->Value("IsVectorViewEnable", caps.vector);
    model->Value("IsWaveViewEnable", caps.wave);
    entry.Equipment = model;
    w_.app.ConfigData.PutEquipmentEntry(0, entry);
  }
  void CloseAll(int mode) {
    for (int i = 0; i < ModeViewCount; ++i) w_.app.CloseModeViews(mode, i);
  }
  // The measure mode with every view the instruments support.
  void EnterMeasure() {
    CloseAll(AppModeMeasure);
    w_.app.CurrentMode = AppModeMeasure;
    w_.app.SwitchMode(AppModeMeasure, -1);
  }
  fw::CmdUI State(fw::UINT id) {
    fw::CmdUI ui(id);
    EXPECT_TRUE(frame_->UpdateCommand(ui)) << id;
    return ui;
  }
  void Command(fw::UINT id) { frame_->SendMessage(fw::WM_COMMAND, id, 0); }
  fw::MDIChildWnd* Frame(int mode, int slot) {
    fw::View* v = w_.app.GetModeView(mode, slot, 0);
    return v ? dynamic_cast<fw::MDIChildWnd*>(fw::GetViewFrame(v)) : nullptr;
  }
  QRect Geometry(int mode, int slot) {
    fw::MDIChildWnd* f = Frame(mode, slot);
    return f ? f->GetWidget()->geometry() : QRect();
  }
  // Sizes the main window so that the MDI client is width x height, with
  // the measure mode's bars and toolbars shown above it.
  void SizeClient(int width, int height) {
    QWidget* main = frame_->GetWidget();
    main->showNormal();
    frame_->ShowModeBar(AppModeMeasure, true);
    deliverPosted();
    for (int i = 0; i < 3; ++i) {
      const fw::SIZE now = frame_->GetMdiClientSize();
      if (now.cx == width && now.cy == height) return;
      main->resize(main->width() + width - now.cx, main->height() + height - now.cy);
      deliverPosted();
    }
    ASSERT_EQ(frame_->GetMdiClientSize().cx, width);
    ASSERT_EQ(frame_->GetMdiClientSize().cy, height);
  }
  QString TempFile(const char* name) { return dir_.filePath(QString::fromLatin1(name)); }

  WindowedApp w_;
  ViewManagerClasses saved_;
  Script script_;
  CMainFrame* frame_ = nullptr;
  QTemporaryDir dir_;
};

// A layout file from its 32-bit values.
QByteArray Words(std::initializer_list<std::uint32_t> words) {
  QByteArray out;
  for (std::uint32_t w : words)
    for (int b = 0; b < 4; ++b) out.append(char((w >> (8 * b)) & 0xFF));
  return out;
}

void WriteFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(data);
}

}  // namespace

TEST_F(MainFrameViews, TogglesAreEnabledByTheInstrumentsAndTheRunAndCheckedByTheOpenViews) {
  struct Case {
    const char* name;
    Caps caps;
    bool list, bar, vector, wave;
  };
  const Case cases[] = {
      {"harmonics and vectors", {true, true, false}, true, true, true, true},
      {"harmonics, no vectors", {true, false, false}, true, true, false, true},
      {"no harmonics, waves", {false, true, true}, false, false, false, true},
      {"no harmonics, no waves", {false, true, false}, false, false, false, false},
  };
  for (const Case& c : cases) {
    Use(c.caps);
    for (const fw::UINT* ids : {CMainFrame::kMeasureToggle, CMainFrame::kAnalyzeToggle}) {
      EXPECT_TRUE(State(ids[ModeViewNumeric]).Enabled()) << c.name;
      EXPECT_TRUE(State(ids[ModeViewNumericMatrix]).Enabled()) << c.name;
      EXPECT_TRUE(State(ids[ModeViewTrend]).Enabled()) << c.name;
      EXPECT_EQ(State(ids[ModeViewNumericList]).Enabled(), c.list) << c.name;
      EXPECT_EQ(State(ids[ModeViewBar]).Enabled(), c.bar) << c.name;
      EXPECT_EQ(State(ids[ModeViewVector]).Enabled(), c.vector) << c.name;
      EXPECT_EQ(State(ids[ModeViewWave]).Enabled(), c.wave) << c.name;
    }
  }

  // Checks follow the open views of each mode.
  Use({true, true, false});
  EnterMeasure();
  w_.app.CloseModeViews(AppModeMeasure, ModeViewTrend);
  w_.app.SwitchMode(AppModeAnalyze, ModeViewBar);
  for (int slot = 0; slot < ModeViewCount; ++slot) {
    EXPECT_EQ(State(CMainFrame::kMeasureToggle[slot]).Checked(), slot == ModeViewTrend ? 0 : 1) << slot;
    EXPECT_EQ(State(CMainFrame::kAnalyzeToggle[slot]).Checked(), slot == ModeViewBar ? 1 : 0) << slot;
  }

  // In a run: the numeric toggle needs the stop timer off; the wave toggle
  // needs the wave view open at the start (the analyze one always does).
  AppState::Get().MeasureState = 1;
  w_.app.ConfigData.MeasureViews.Numeric.StopTimer = 0;
  EXPECT_TRUE(State(CMainFrame::kMeasureToggle[ModeViewNumeric]).Enabled());
  w_.app.ConfigData.MeasureViews.Numeric.StopTimer = 30;
  EXPECT_FALSE(State(CMainFrame::kMeasureToggle[ModeViewNumeric]).Enabled());
  EXPECT_TRUE(State(CMainFrame::kAnalyzeToggle[ModeViewNumeric]).Enabled());
  frame_->WaveViewOpenAtStart = false;
  EXPECT_FALSE(State(CMainFrame::kMeasureToggle[ModeViewWave]).Enabled());
  EXPECT_FALSE(State(CMainFrame::kAnalyzeToggle[ModeViewWave]).Enabled());
  AppState::Get().MeasureState = 0;
  EXPECT_TRUE(State(CMainFrame::kMeasureToggle[ModeViewNumeric]).Enabled());
  EXPECT_TRUE(State(CMainFrame::kMeasureToggle[ModeViewWave]).Enabled());
  EXPECT_FALSE(State(CMainFrame::kAnalyzeToggle[ModeViewWave]).Enabled());
  frame_->WaveViewOpenAtStart = true;
  w_.app.ConfigData.MeasureViews.Numeric.StopTimer = 0;

  // Cascade and tile need a measure view; the view setting button no run.
  EXPECT_TRUE(State(CMainFrame::kCmdTile).Enabled());
  CloseAll(AppModeMeasure);
  EXPECT_FALSE(State(CMainFrame::kCmdTile).Enabled());
  EXPECT_FALSE(State(CMainFrame::kCmdCascade).Enabled());
  AppState::Get().MeasureState = 3;
  EXPECT_FALSE(State(CMainFrame::kCmdViewSetting).Enabled());
  EXPECT_TRUE(State(CMainFrame::kCmdAnalyzeViewSetting).Enabled());
}

TEST_F(MainFrameViews, TogglesOpenAndCloseAndAViewClosedInARunOpensAgainWhenItsCloseHasRun) {
  Use({true, true, false});
  w_.app.CurrentMode = AppModeMeasure;
  Command(CMainFrame::kMeasureToggle[ModeViewTrend]);
  EXPECT_NE(w_.app.GetModeView(AppModeMeasure, ModeViewTrend), nullptr);
  Command(CMainFrame::kMeasureToggle[ModeViewTrend]);
  EXPECT_EQ(w_.app.GetModeView(AppModeMeasure, ModeViewTrend), nullptr);
  EXPECT_EQ(w_.app.OpenMeasureViews, 0u);

  // In a run the close goes to the data thread; until it has run, the
  // slot's button does nothing more.
  Command(CMainFrame::kMeasureToggle[ModeViewNumericList]);
  fw::View* list = w_.app.GetModeView(AppModeMeasure, ModeViewNumericList);
  ASSERT_NE(list, nullptr);
  // Registered as the list view registers itself when it opens.
  ASSERT_TRUE(MeasureViewSlots::Get().Register(ModeViewNumericList, MeasureViewSlot{list->GetSafeHwnd(), 0, {}}));
  AppState::Get().MeasureState = 1;
  Command(CMainFrame::kMeasureToggle[ModeViewNumericList]);
  std::deque<CMeasureMessage> queued = TakeMeasureMessages();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].code, static_cast<int>(fw::WM_CLOSE_MEASURE_VIEW));
  EXPECT_EQ(queued[0].wParam, static_cast<fw::WPARAM>(ModeViewNumericList));
  EXPECT_TRUE(MeasureFrame::Get().ClosePending[ModeViewNumericList].load());
  Command(CMainFrame::kMeasureToggle[ModeViewNumericList]);
  EXPECT_TRUE(TakeMeasureMessages().empty()) << "a second close queued";
  EXPECT_NE(w_.app.GetModeView(AppModeMeasure, ModeViewNumericList), nullptr);

  // The data thread closes it: the window goes, the button is no longer
  // checked, and a press opens the view again while the run goes on.
  std::thread dataThread([queued] {
    CMeasureDataThread thread;
    thread.ProcessBatch(queued);
  });
  dataThread.join();
  ASSERT_TRUE(pumpUntil([&] { return !w_.app.GetModeView(AppModeMeasure, ModeViewNumericList); }, 10000))
      << "the view closed in the run stays open";
  EXPECT_FALSE(MeasureFrame::Get().ClosePending[ModeViewNumericList].load());
  EXPECT_EQ(State(CMainFrame::kMeasureToggle[ModeViewNumericList]).Checked(), 0);
  EXPECT_TRUE(State(CMainFrame::kMeasureToggle[ModeViewNumericList]).Enabled());
  Command(CMainFrame::kMeasureToggle[ModeViewNumericList]);
  EXPECT_NE(w_.app.GetModeView(AppModeMeasure, ModeViewNumericList), nullptr) << "the button does not open the view";
  EXPECT_EQ(State(CMainFrame::kMeasureToggle[ModeViewNumericList]).Checked(), 1);
  AppState::Get().MeasureState = 0;

  // Analyze toggles: no guard, no threads.
  Command(CMainFrame::kAnalyzeToggle[ModeViewVector]);
  EXPECT_NE(w_.app.GetModeView(AppModeAnalyze, ModeViewVector), nullptr);
  Command(CMainFrame::kAnalyzeToggle[ModeViewVector]);
  EXPECT_EQ(w_.app.GetModeView(AppModeAnalyze, ModeViewVector), nullptr);
}

TEST_F(MainFrameViews, TileLayoutsAToDAndTheHorizontalFallback) {
  SizeClient(1001, 600);
  const int W = 1001, H = 600;
  // Layout A: q = 250, t = 375; the last pixel column stays free.
  Use({true, true, false});
  EnterMeasure();
  Command(CMainFrame::kCmdTile);
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewNumericList), QRect(0, 0, 250, H));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewNumeric), QRect(250, 0, 375, 300));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewVector), QRect(625, 0, 375, 300));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewNumericMatrix), QRect(250, 300, 375, 150));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewTrend), QRect(625, 300, 375, 150));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewBar), QRect(250, 450, 375, 150));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewWave), QRect(625, 450, 375, 150));
  deliverPosted();
  EXPECT_TRUE(frame_->GetWidget()->grab().save(screenshotDir() + QStringLiteral("/measure-views-tiled.png")));

  // Layout B: r = W - q - t = 376 fills the right column.
  Use({true, false, false});
  EnterMeasure();
  Command(CMainFrame::kCmdTile);
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewNumeric), QRect(250, 0, W - 250, 300));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewTrend), QRect(625, 300, 376, 150));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewWave), QRect(625, 450, 376, 150));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewBar), QRect(250, 450, 375, 150));

  // Layout C: w = 500, g = 200.
  Use({false, false, true});
  EnterMeasure();
  Command(CMainFrame::kCmdTile);
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewNumeric), QRect(0, 0, 500, H));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewNumericMatrix), QRect(500, 0, 501, 200));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewTrend), QRect(500, 200, 501, 200));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewWave), QRect(500, 400, 501, 200));

  // Layout D: k = 300.
  Use({false, false, false});
  EnterMeasure();
  Command(CMainFrame::kCmdTile);
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewNumeric), QRect(0, 0, 500, H));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewNumericMatrix), QRect(500, 0, 501, 300));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewTrend), QRect(500, 300, 501, 300));

  // One supported view closed: the horizontal tile, every frame full width.
  Use({true, true, false});
  EnterMeasure();
  w_.app.CloseModeViews(AppModeMeasure, ModeViewBar);
  Frame(AppModeMeasure, ModeViewNumeric)->MDIMaximize();
  Command(CMainFrame::kCmdTile);
  // Rows of H / 6 from the top (a frame's own minimum height may make it
  // taller than its row).
  int row = 0;
  for (fw::MDIChildWnd* f : frame_->GetChildFramesByStacking()) {
    if (!f->GetWidget()->isVisible()) continue;
    EXPECT_EQ(f->GetWidget()->geometry().topLeft(), QPoint(0, row * (H / 6))) << row;
    EXPECT_EQ(f->GetWidget()->width(), W) << row;
    ++row;
  }
  EXPECT_EQ(row, 6);
}

// A view closed and opened again by its button, in a run too, comes back at
// its tile place beside the others, not over them; likewise in analyze.
TEST_F(MainFrameViews, AViewOpenedAgainByItsButtonReturnsToItsTile) {
  SizeClient(1001, 600);
  Use({true, true, false});
  EnterMeasure();
  Command(CMainFrame::kCmdTile);
  const QRect listPlace = Geometry(AppModeMeasure, ModeViewNumericList);
  const QRect sheet = Geometry(AppModeMeasure, ModeViewNumeric);
  const QRect matrix = Geometry(AppModeMeasure, ModeViewNumericMatrix);
  ASSERT_EQ(listPlace, QRect(0, 0, 250, 600));

  // In a run: the close goes through the data thread, the button opens it again.
  fw::View* list = w_.app.GetModeView(AppModeMeasure, ModeViewNumericList);
  ASSERT_TRUE(MeasureViewSlots::Get().Register(ModeViewNumericList, MeasureViewSlot{list->GetSafeHwnd(), 0, {}}));
  AppState::Get().MeasureState = 1;
  Command(CMainFrame::kMeasureToggle[ModeViewNumericList]);
  std::deque<CMeasureMessage> queued = TakeMeasureMessages();
  std::thread dataThread([queued] {
    CMeasureDataThread thread;
    thread.ProcessBatch(queued);
  });
  dataThread.join();
  ASSERT_TRUE(pumpUntil([&] { return !w_.app.GetModeView(AppModeMeasure, ModeViewNumericList); }, 10000));
  Command(CMainFrame::kMeasureToggle[ModeViewNumericList]);
  deliverPosted();
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewNumericList), listPlace);
  EXPECT_FALSE(Geometry(AppModeMeasure, ModeViewNumericList).intersects(sheet));
  EXPECT_FALSE(Geometry(AppModeMeasure, ModeViewNumericList).intersects(matrix));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewNumeric), sheet);
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewNumericMatrix), matrix);
  EXPECT_TRUE(frame_->GetWidget()->grab().save(screenshotDir() + QStringLiteral("/measure-list-reopened.png")));
  AppState::Get().MeasureState = 0;

  // Analyze: the vector view closed and opened again takes its tile place.
  w_.app.CurrentMode = AppModeAnalyze;
  w_.app.SwitchMode(AppModeAnalyze, -1);
  Command(CMainFrame::kCmdTile);
  const QRect vectorPlace = Geometry(AppModeAnalyze, ModeViewVector);
  ASSERT_EQ(vectorPlace, QRect(625, 0, 375, 300));
  Command(CMainFrame::kAnalyzeToggle[ModeViewVector]);
  ASSERT_EQ(w_.app.GetModeView(AppModeAnalyze, ModeViewVector), nullptr);
  Command(CMainFrame::kAnalyzeToggle[ModeViewVector]);
  deliverPosted();
  EXPECT_EQ(Geometry(AppModeAnalyze, ModeViewVector), vectorPlace);
}

TEST_F(MainFrameViews, ViewCommandsReachTheirViews) {
  Use({true, true, false});
  EnterMeasure();
  w_.app.SwitchMode(AppModeAnalyze, ModeViewNumeric);
  EXPECT_TRUE(State(32804).Enabled());
  EXPECT_FALSE(State(32908).Enabled());
  Command(32845);  // the numeric item setting page, remembered
  Command(32804);
  Command(32913);
  Command(CMainFrame::kCmdWaveCsv);
  deliverPosted();
  EXPECT_EQ(Heard(), (QStringList{"m6 csv", "m0 setup 1", "m3 setup 0", "a0 setup 1"}));
  EXPECT_EQ(CAppInterface::Get()->NumericSetupPage, 1);

  // The view setting button: the active frame's view, the list head for
  // its item pane, with the page chosen last.
  Heard().clear();
  fw::MDIChildWnd* list = Frame(AppModeMeasure, ModeViewNumericList);
  list->MDIActivate();
  list->SetActiveView(w_.app.GetModeView(AppModeMeasure, ModeViewNumericList, 1));
  Command(CMainFrame::kCmdViewSetting);
  deliverPosted();
  EXPECT_EQ(Heard(), QStringList{"m1 setup 1"});

  // Without wave records the CSV command is off; the menu check flips.
  EXPECT_FALSE(State(CMainFrame::kCmdWaveCsv).Enabled());
  EXPECT_EQ(State(CMainFrame::kCmdSaveMeasureData).Checked(), 0);
  Command(CMainFrame::kCmdSaveMeasureData);
  EXPECT_EQ(State(CMainFrame::kCmdSaveMeasureData).Checked(), 1);

  // The placeholder views let a run start and the mode go.
  CModePlaceholderView placeholder(AppModeMeasure);
  EXPECT_EQ(placeholder.WindowProc(fw::WM_QUERY_MEASURE_START, 0, 1), 1);
  EXPECT_EQ(placeholder.WindowProc(fw::WM_QUERY_LEAVE, 0, 0), 1);
}

TEST_F(MainFrameViews, EndingAViewsThreadsIsBoundedAndAThreadThatStaysIsKept) {
  Use({true, true, false});
  EnterMeasure();
  // Long enough for a thread that obeys on a loaded machine.
  CMainFrame::SetEndThreadWait(1000);
  auto makeThread = [](QString name, bool obeys) {
    MeasureViewThread t;
    t.name = std::move(name);
    t.event = std::make_shared<fw::Event>();
    t.runFlag = std::make_shared<std::atomic<bool>>(true);
    t.thread = std::make_shared<fw::WorkerThread>(t.name);
    auto run = t.runFlag;
    auto event = t.event;
    auto release = std::make_shared<std::atomic<bool>>(false);
    t.thread->Start([run, event, obeys, release](fw::WorkerControl&) {
      while (obeys ? run->load() : !release->load()) event->Wait(5);
    });
    return std::make_pair(t, release);
  };
  const MeasureViewThread good = makeThread(QStringLiteral("Numeric MeasureUpdateThread"), true).first;
  const auto stuckPair = makeThread(QStringLiteral("Numeric AutoSaveFileThread"), false);
  const MeasureViewThread& stuck = stuckPair.first;
  const auto& release = stuckPair.second;
  MeasureViewSlot entry;
  entry.view = w_.app.GetModeView(AppModeMeasure, ModeViewNumeric)->GetSafeHwnd();
  entry.threads = {good, stuck};
  ASSERT_TRUE(MeasureViewSlots::Get().Register(ModeViewNumeric, entry));
  const int kept = MeasureViewSlots::Get().KeptCount();

  EXPECT_TRUE(frame_->EndThreadOfView(w_.app.GetModeView(AppModeMeasure, ModeViewNumeric), ModeViewNumeric));
  EXPECT_FALSE(good.thread->IsRunning());
  EXPECT_TRUE(stuck.thread->IsRunning());
  EXPECT_EQ(MeasureViewSlots::Get().KeptCount(), kept + 1);
  EXPECT_EQ(w_.app.GetModeView(AppModeMeasure, ModeViewNumeric), nullptr);
  EXPECT_FALSE(MeasureViewSlots::Get().Exists(ModeViewNumeric));
  *release = true;
  EXPECT_TRUE(stuck.thread->Join(5000));
}

TEST_F(MainFrameViews, LayoutFilesHoldTheOpenViewsPlacementsAndStackingAndTheClosedSlots) {
  SizeClient(1001, 600);
  Use({true, true, false});
  EnterMeasure();
  const QString all = TempFile("all.mvl");
  // Every view at a place of its own; the trend view on top, then the wave.
  for (int slot = 0; slot < ModeViewCount; ++slot) {
    fw::WINDOWPLACEMENT p;
    p.rcNormalPosition = fw::RECT{10 * slot, 20 * slot, 10 * slot + 300, 20 * slot + 200};
    Frame(AppModeMeasure, slot)->SetWindowPlacement(p);
  }
  Frame(AppModeMeasure, ModeViewWave)->MDIActivate();
  Frame(AppModeMeasure, ModeViewTrend)->MDIActivate();
  frame_->SaveMeasureLayout(all);
  QFile file(all);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  EXPECT_EQ(saved.size(), 324);
  EXPECT_EQ(saved.left(4), Words({0x80000003u}));
  EXPECT_EQ(saved.mid(44, 4), Words({0x80000006u}));
  // Nothing is left under another name beside the file.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"all.mvl"});

  // Closed views, then the file back: placements, stacking, views reopened.
  CloseAll(AppModeMeasure);
  const QString none = TempFile("none.mvl");
  frame_->SaveMeasureLayout(none);
  EXPECT_EQ(QFileInfo(none).size(), 28);
  w_.app.SwitchMode(AppModeMeasure, ModeViewNumeric);
  frame_->LoadMeasureLayout(all);
  EXPECT_EQ(w_.app.OpenMeasureViews, 0x7Fu);
  for (int slot = 0; slot < ModeViewCount; ++slot)
    EXPECT_EQ(Geometry(AppModeMeasure, slot), QRect(10 * slot, 20 * slot, 300, 200)) << slot;
  const std::vector<fw::MDIChildWnd*> order = frame_->GetChildFramesByStacking();
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], Frame(AppModeMeasure, ModeViewTrend));
  EXPECT_EQ(order[1], Frame(AppModeMeasure, ModeViewWave));

  // The all-closed file closes them all.
  frame_->LoadMeasureLayout(none);
  EXPECT_EQ(w_.app.OpenMeasureViews, 0u);
}

TEST_F(MainFrameViews, OlderFormsBadSlotsUnsupportedViewsAndDamagedFilesLoadSafely) {
  SizeClient(1001, 600);
  auto open = [](int slot, int l, int t, int r, int b) {
    return Words({0x80000000u | unsigned(slot), 0, 1, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, unsigned(l), unsigned(t),
                  unsigned(r), unsigned(b)});
  };
  const QByteArray rows = Words({60, 10, 200, 10});

  // The 6-entry form: its slot 5 is the wave view; the vector view closes.
  Use({true, true, false});
  EnterMeasure();
  const QString six = TempFile("six.mvl");
  WriteFile(six, open(5, 40, 30, 340, 230) + open(0, 0, 0, 200, 100) + Words({1, 2, 3, 4}));
  frame_->LoadMeasureLayout(six);
  EXPECT_EQ(w_.app.OpenMeasureViews, 0x41u);
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewWave), QRect(40, 30, 300, 200));
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewNumeric), QRect(0, 0, 200, 100));

  // Slot 9 in the third entry: the older form from there on (its slot 5 is
  // the wave view, no vector view).
  EnterMeasure();
  const QString nine = TempFile("nine.mvl");
  WriteFile(nine, open(0, 0, 0, 200, 100) + open(5, 50, 50, 250, 150) + Words({9, 1, 2, 3, 4, 6}) + rows);
  frame_->LoadMeasureLayout(nine);
  EXPECT_EQ(w_.app.GetModeView(AppModeMeasure, ModeViewVector), nullptr);
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewWave), QRect(50, 50, 200, 100));

  // A file with the vector view open, on instruments without vectors.
  const QString vector = TempFile("vector.mvl");
  WriteFile(vector,
            open(5, 0, 0, 300, 200) + open(0, 0, 0, 300, 200) + open(1, 0, 0, 300, 200) + Words({2, 3, 4, 6}) + rows);
  Use({true, false, false});
  EnterMeasure();
  frame_->LoadMeasureLayout(vector);
  EXPECT_EQ(w_.app.GetModeView(AppModeMeasure, ModeViewVector), nullptr);
  EXPECT_EQ(w_.app.OpenMeasureViews, 0x03u);

  // A rectangle beyond the client comes back inside it.
  Use({true, true, false});
  EnterMeasure();
  const QString far = TempFile("far.mvl");
  WriteFile(far, open(3, 5000, 4000, 5400, 4300) + Words({0, 1, 2, 4, 5, 6}));
  frame_->LoadMeasureLayout(far);
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewTrend), QRect(1001 - 400, 600 - 300, 400, 300));

  // A truncated file (the splitter rows cut short) takes the fallback: the
  // first reading reopened the closed bar view, the tile of all seven.
  const QString cut = TempFile("cut.mvl");
  WriteFile(cut, (open(1, 0, 0, 300, 200) + Words({0, 2, 3, 4, 5, 6}) + rows).left(44 + 6 * 4 + 12));
  EnterMeasure();
  w_.app.CloseModeViews(AppModeMeasure, ModeViewBar);
  frame_->LoadMeasureLayout(cut);
  EXPECT_EQ(w_.app.OpenMeasureViews, 0x7Fu);
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewNumericList), QRect(0, 0, 250, 600));
  // A missing file: the fallback with the bar view closed, the horizontal tile.
  EnterMeasure();
  w_.app.CloseModeViews(AppModeMeasure, ModeViewBar);
  frame_->LoadMeasureLayout(TempFile("missing.mvl"));
  EXPECT_EQ(w_.app.OpenMeasureViews, 0x6Fu);
  EXPECT_EQ(Geometry(AppModeMeasure, ModeViewNumeric).width(), 1001);
}

TEST_F(MainFrameViews, NoStoredLayoutIsNoFaultAndADamagedFileIsLoggedOnceAsAWarning) {
  SizeClient(1001, 600);
  Use({true, true, false});
  auto layoutLines = [] {
    QStringList lines;
    for (const QString& line : appLog().split(QStringLiteral("\r\n")))
      if (line.contains(QStringLiteral("::LoadLayout]"))) lines << line;
    return lines;
  };
  const QStringList before = layoutLines();
  // The settings hold no layout for the instrument: the layout file is
  // empty, the views take the fallback and nothing is wrong.
  const QString empty = TempFile("empty.mvl");
  WriteFile(empty, QByteArray());
  EnterMeasure();
  frame_->LoadMeasureLayout(empty);
  EXPECT_EQ(layoutLines(), before);
  // A file that ends inside an entry: one warning naming it.
  const QString cut = TempFile("cut.mvl");
  WriteFile(cut, Words({0x80000000u, 0, 1}));
  EnterMeasure();
  frame_->LoadMeasureLayout(cut);
  const QStringList after = layoutLines();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_TRUE(after.back().contains(QStringLiteral("(Warning    )\tTruncated\t") + cut)) << after.back().toStdString();
}

TEST_F(MainFrameViews, LayoutFileCommandsAskWithTheirFiltersAndFolders) {
  Use({true, true, false});
  EnterMeasure();
  std::vector<fw::FileDialogRequest> asked;
  std::optional<QString> answer = TempFile("chosen");
  fw::SetFileDialogHook([&](const fw::FileDialogRequest& r) {
    asked.push_back(r);
    return answer;
  });
  Command(CMainFrame::kCmdSaveMeasureLayout);
  EXPECT_TRUE(QFileInfo::exists(TempFile("chosen.mvl")));
  answer.reset();
  Command(CMainFrame::kCmdLoadMeasureLayoutSamples);
  Command(CMainFrame::kCmdSaveAnalyzeLayout);
  Command(CMainFrame::kCmdLoadAnalyzeLayoutUser);
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_FALSE(asked[0].open);
  EXPECT_EQ(asked[0].filter, QStringLiteral("Measure View Layout(*.mvl)|*.mvl|All Files (*.*)|*.*||"));
  EXPECT_EQ(asked[0].defaultExt, QStringLiteral("mvl"));
  EXPECT_EQ(asked[0].flags, 0x28100Eu);
  EXPECT_EQ(asked[0].initialDir, w_.app.ConfigData.LayoutFolder);
  EXPECT_TRUE(asked[1].open);
  EXPECT_EQ(asked[1].initialDir, w_.app.ConfigData.ProgramFolder + QStringLiteral("Samples"));
  EXPECT_EQ(asked[2].filter, QStringLiteral("Analyze View Layout(*.avl)|*.avl|All Files (*.*)|*.*||"));
  EXPECT_EQ(asked[3].defaultExt, QStringLiteral("avl"));
  EXPECT_TRUE(asked[3].open);
  // Cancel changed nothing.
  EXPECT_EQ(w_.app.OpenMeasureViews, 0x7Fu);
}

}  // namespace main_frame_views_test_names
