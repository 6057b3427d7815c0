// The assistant in the running main window: which steps can be taken, the
// switches it refuses, the measure mode's one data thread, the stop of the
// view threads, the bar's size, and the view frames' right press.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QMouseEvent>

#include <atomic>
#include <functional>
#include <memory>

#include "StartupTestSupport.h"
#include "app/RecordingView.h"
#include "base/AppLog.h"
#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/WorkerThread.h"
#include "measurement/CMeasure.h"
#include "measurement/CMeasureDataThread.h"
#include "measurement/MeasureViewSlots.h"
#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CSplitterFrame.h"
#include "shell/ViewManagerClasses.h"
#include "support/FakeEquipment.h"
#include "support/MeasureThreadStub.h"
#include "support/WaitUntil.h"

namespace assistant_test_names {

using namespace startuptest;
using apptest::Heard;
using apptest::RecordingView;

namespace {

using A = CFormViewAssistant;

// A model that answers the version-15 compatibility question as told.
class Model : public FakeEquipment {
 public:
  bool IsCompatibleSetting15() const override { return compatible; }
  bool compatible = true;
};

// The mode switch's questions to the frame, answered by the test.
class Host : public AssistantHost {
 public:
  bool IsBusy() const override { return false; }
  bool LeaveCalculator() override { return true; }
  bool QueryLeaveMode(int mode) override {
    asked.push_back(mode);
    return keep;
  }
  void SaveModeLayout(int) override {}
  void EnterModeLayout(int) override {}
  int MeasureBarEquipment() const override { return 1; }
  bool keep = false;
  std::vector<int> asked;
};

class Assistant : public testing::Test {
 protected:
  void SetUp() override {
    Heard().clear();
    RegisterPaneDialogTemplates();
    saved_ = GetViewManagerClasses();
    ViewManagerClasses& c = GetViewManagerClasses();
    auto view = [](QString name) { return [name] { return static_cast<fw::View*>(new RecordingView(name)); }; };
    c.Templates[TemplateConnect].View = view(QStringLiteral("connect"));
    c.Templates[TemplateSetting].View = view(QStringLiteral("setting"));
    for (int i = 0; i < ModeViewCount; ++i)
      c.Templates[TemplateMeasure0 + i].View = view(QStringLiteral("measure%1").arg(i));
    c.Templates[TemplateMeasure0 + ModeViewNumericList].Frame = [view] {
      return new CSplitterFrame(view(QStringLiteral("measure1item")));
    };
    // The log runs at the debug level from the start: the shared parameter
    // block publishes the level the program starts with, and its poller
    // takes it back at any moment.
    writeSettings({QStringLiteral("[SYSTEM]"), QStringLiteral("LogLevel=4")});
    ASSERT_TRUE(w_.Start());
    frame_ = dynamic_cast<CMainFrame*>(w_.app.GetMainFrame());
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    MeasureViewSlots::Get().Clear();
    AppState::Get().MeasureState = 0;
    AppState::Get().IntegrationStatus = 0;
    // The application ends its instrument threads before the instruments go.
    w_.Exit();
    w_.app.ConfigData.ClearEquipments();
    GetViewManagerClasses() = saved_;
  }

  Model* Connect(int index, bool connected = true, bool compatible = true) {
    auto* model = new Model;
    model->Connected = connected;
    model->compatible = compatible;
    EquipmentEntry entry;
    entry.Enable = true;
    entry.Equipment = model;
    w_.app.ConfigData.PutEquipmentEntry(index, entry);
    return model;
  }
  CFormViewAssistant& panel() { return frame_->Assistant(); }
  void Press(fw::UINT step) {
    ASSERT_TRUE(panel().PressControl(step)) << step;
    deliverPosted();
  }
  int Mode() const { return w_.app.CurrentMode; }
  // An entry of the assistant's log by its description and details.
  bool Logged(const char* entry) const {
    return appLog().contains(QStringLiteral(")\t") + QString::fromLatin1(entry) + QStringLiteral("\r\n"));
  }

  WindowedApp w_;
  ViewManagerClasses saved_;
  Script script_;
  CMainFrame* frame_ = nullptr;
};

constexpr int Bit(int mode) { return 1 << mode; }
// Mode 5 has no step; its bit stays as it starts.
constexpr int kNoStep = Bit(5);

}  // namespace

TEST_F(Assistant, StepsAreEnabledByTheConnectedInstrumentsAndOnlyMeasureWhileMeasuring) {
  constexpr int kAlways = Bit(AppModeConnect) | Bit(AppModeExit);
  constexpr int kConnected = kAlways | Bit(AppModeSetting) | Bit(AppModeMeasure) | Bit(AppModeFile);
  struct Case {
    const char* name;
    int connected;  // -1 none; 0 compatible; 1 refusing version 15
    int debugEquipment;
    bool measuring;
    int steps;
  } cases[] = {
      {"nothing connected", -1, 19, false, kAlways},
      {"a forced debug equipment", -1, 3, false, kAlways | Bit(AppModeSetting)},
      {"an instrument", 0, 19, false, kConnected},
      {"a model refusing version 15", 1, 19, false, kConnected & ~Bit(AppModeMeasure)},
      {"measuring", 0, 19, true, Bit(AppModeMeasure)},
  };
  for (const Case& c : cases) {
    w_.app.ConfigData.ClearEquipments();
    Connect(1, false);  // registered, not connected: never counts
    if (c.connected >= 0) Connect(2, true, c.connected == 0);
    w_.app.ConfigData.DebugSetting.Equipment = c.debugEquipment;
    frame_->UpdateStepButtons(c.measuring);
    EXPECT_EQ(panel().EnabledSteps() & ~kNoStep, c.steps) << c.name;
    EXPECT_EQ(panel().StepIcon(A::kMeasure), (c.steps & Bit(AppModeMeasure)) ? 137 : 136) << c.name;
    EXPECT_EQ(panel().StepIcon(A::kExit), (c.steps & Bit(AppModeExit)) ? 141 : 140) << c.name;
    EXPECT_EQ(panel().StepIcon(A::kAnalyze), 530) << c.name;
  }
  // The frame's own notice recomputes them.
  w_.app.ConfigData.ClearEquipments();
  w_.app.ConfigData.DebugSetting.Equipment = 19;
  frame_->SendMessage(fw::WM_UPDATE_ASSISTANT, 0, 0);
  EXPECT_EQ(panel().EnabledSteps() & ~kNoStep, kAlways);
}

TEST_F(Assistant, RefusedSwitchesLeaveTheModeAsItWas) {
  // The step of the current mode.
  Press(A::kConnect);
  EXPECT_TRUE(Logged("assist\tsame"));
  // A disabled step: nothing without a run.
  Press(A::kMeasure);
  EXPECT_EQ(Mode(), AppModeConnect);
  EXPECT_TRUE(script_.boxes.empty());
  // The frame is busy.
  Connect(0);
  frame_->UpdateStepButtons(false);
  frame_->m_CursorFlag = 1;
  Press(A::kMeasure);
  EXPECT_EQ(Mode(), AppModeConnect);
  EXPECT_TRUE(Logged("m_CursorFlag\ttrue"));
  frame_->m_CursorFlag = 0;

  // During a run every other step is refused with the stop-first message.
  Press(A::kMeasure);
  ASSERT_EQ(Mode(), AppModeMeasure);
  // The frame's own start of a run (a single update, on a stand-in thread
  // that runs until it is stopped) closes every step but measure.
  std::atomic<bool> reconnect{false};
  SetMeasureThreadFactory([&](CMeasure&) { return std::make_unique<MeasureThreadStub>(&reconnect); });
  frame_->OnMeasureUpdate();
  ASSERT_EQ(static_cast<int>(AppState::Get().MeasureState), 3);
  EXPECT_EQ(panel().EnabledSteps() & ~kNoStep, Bit(AppModeMeasure));
  for (int state : {1, 3}) {
    AppState::Get().MeasureState = state;
    script_.boxes.clear();
    Press(A::kFile);
    EXPECT_EQ(Mode(), AppModeMeasure) << state;
    ASSERT_EQ(script_.boxes.size(), 1u) << state;
    EXPECT_EQ(script_.boxes[0].text, GetLangText(17, 1036));
  }
  // An integration that runs outside a measurement refuses as well.
  AppState::Get().MeasureState = 0;
  AppState::Get().IntegrationStatus = 4;
  script_.boxes.clear();
  Press(A::kExit);
  EXPECT_EQ(script_.boxes.size(), 1u);
  EXPECT_EQ(Mode(), AppModeMeasure);
  AppState::Get().IntegrationStatus = 0;
  frame_->OnMeasureStop_NoEvent();
  SetMeasureThreadFactory(nullptr);
}

TEST_F(Assistant, AViewThatRefusesToBeLeftKeepsTheModeButConnectAndExitStayOpenFromSetting) {
  // The panel's switch with the frame's answers scripted: the measure
  // views (or the operator's No to the integration reset) keep measure mode.
  Connect(0);
  Host host;
  CFormViewAssistant standalone;
  ASSERT_TRUE(standalone.CreatePanel(frame_, &host));
  standalone.ClickedAssist(AppModeMeasure);
  ASSERT_EQ(Mode(), AppModeMeasure);
  host.keep = true;
  standalone.ClickedAssist(AppModeSetting);
  EXPECT_EQ(Mode(), AppModeMeasure);
  EXPECT_TRUE(Logged("IsViewError\tMeasure Integ not stop"));
  host.keep = false;
  standalone.ClickedAssist(AppModeSetting);
  ASSERT_EQ(Mode(), AppModeSetting);
  // The setting view refuses: only connect and exit can still be reached.
  host.keep = true;
  standalone.ClickedAssist(AppModeFile);
  EXPECT_EQ(Mode(), AppModeSetting);
  standalone.ClickedAssist(AppModeMeasure);
  EXPECT_EQ(Mode(), AppModeSetting);
  standalone.ClickedAssist(AppModeExit);
  EXPECT_EQ(Mode(), AppModeExit);
  EXPECT_EQ(host.asked, (std::vector<int>{AppModeConnect, AppModeMeasure, AppModeMeasure, AppModeSetting,
                                          AppModeSetting, AppModeSetting}));
  standalone.DestroyWindow();
}

TEST_F(Assistant, AClickWhileASwitchRunsIsIgnored) {
  Connect(0);
  frame_->UpdateStepButtons(false);
  w_.app.StepSwitchGuard = true;
  Press(A::kMeasure);
  EXPECT_EQ(Mode(), AppModeConnect);
  w_.app.StepSwitchGuard = false;
  w_.app.ViewTogglePending[3] = true;
  Press(A::kMeasure);
  EXPECT_EQ(Mode(), AppModeMeasure);
  EXPECT_FALSE(w_.app.ViewTogglePending[3]) << "a step click clears the pending toggles";
  EXPECT_FALSE(w_.app.StepSwitchGuard);
}

TEST_F(Assistant, EnteringMeasureModeAgainStartsNoSecondDataThreadAndLeavingItStopsIt) {
  Connect(0);
  frame_->UpdateStepButtons(false);
  w_.app.StartMeasureDataThread();
  CMeasureDataThread* running = w_.app.MeasureDataThread.get();
  ASSERT_NE(running, nullptr);
  Press(A::kMeasure);
  ASSERT_EQ(Mode(), AppModeMeasure);
  EXPECT_EQ(w_.app.MeasureDataThread.get(), running);
  // The first measure view opened as a normal window.
  fw::View* numeric = w_.app.GetModeView(AppModeMeasure, ModeViewNumeric);
  ASSERT_NE(numeric, nullptr);
  EXPECT_FALSE(fw::GetViewFrame(numeric)->GetWidget()->isMaximized());
  Press(A::kConnect);
  EXPECT_EQ(Mode(), AppModeConnect);
  EXPECT_EQ(w_.app.MeasureDataThread, nullptr);
  EXPECT_TRUE(Logged("CloseWindow End\t"));
}

// The program ends with its main window still in the measure mode: the
// threads that talk to the instruments have ended before an instrument is
// deleted.
TEST_F(Assistant, AnExitInTheMeasureModeEndsTheInstrumentThreadsBeforeTheInstrumentsGo) {
  struct Watched : Model {
    std::function<void()> onDelete;
    ~Watched() override {
      if (onDelete) onDelete();
    }
  };
  auto* model = new Watched;
  model->Connected = true;
  EquipmentEntry entry;
  entry.Enable = true;
  entry.Equipment = model;
  w_.app.ConfigData.PutEquipmentEntry(0, entry);
  frame_->UpdateStepButtons(false);
  Press(A::kMeasure);
  ASSERT_EQ(Mode(), AppModeMeasure);
  ASSERT_NE(w_.app.MeasureDataThread, nullptr);
  ASSERT_NE(w_.app.AutoRangeThread, nullptr);
  int deleted = 0;
  bool threadsGone = false;
  model->onDelete = [&] {
    ++deleted;
    threadsGone = !w_.app.MeasureDataThread && !w_.app.AutoRangeThread;
  };
  w_.Exit();
  ASSERT_EQ(deleted, 1);
  EXPECT_TRUE(threadsGone);
}

TEST_F(Assistant, LeavingMeasureModeStopsTheViewThreadsAndKeepsOneThatDoesNotEnd) {
  // Slot 0 has a thread that ends when woken with its flag cleared, and one
  // that does not end before the test lets it.
  auto makeThread = [](QString name, std::shared_ptr<std::atomic<bool>> release) {
    MeasureViewThread t;
    t.name = std::move(name);
    t.event = std::make_shared<fw::Event>();
    t.runFlag = std::make_shared<std::atomic<bool>>(true);
    t.thread = std::make_shared<fw::WorkerThread>(t.name);
    auto event = t.event;
    auto run = t.runFlag;
    t.thread->Start([event, run, release] {
      while (run->load() || (release && !release->load())) event->Wait(1000);
    });
    return t;
  };
  auto release = std::make_shared<std::atomic<bool>>(false);
  MeasureViewSlot slot;
  slot.view = frame_->GetSafeHwnd();
  slot.threads.push_back(makeThread(QStringLiteral("Numeric MeasureUpdateThread"), nullptr));
  slot.threads.push_back(makeThread(QStringLiteral("Stuck"), release));
  ASSERT_TRUE(MeasureViewSlots::Get().Register(0, slot));
  std::weak_ptr<fw::WorkerThread> ending = slot.threads[0].thread;
  slot = MeasureViewSlot{};
  w_.app.OpenMeasureViews = 1;
  const int kept = MeasureViewSlots::Get().KeptCount();
  const int stranded = fw::WorkerThread::StrandedCount();
  panel().ViewThreadWaitMs = 200;
  panel().EndThreadOfView();
  EXPECT_TRUE(ending.expired()) << "the ended thread is gone";
  EXPECT_EQ(MeasureViewSlots::Get().KeptCount(), kept + 1);
  // The kept thread is left to end on its own: the process waits for it
  // (bounded) before it ends, and nothing is left unjoined once it has.
  EXPECT_EQ(fw::WorkerThread::StrandedCount(), stranded + 1);
  EXPECT_TRUE(Logged("Time Out\tStuck"));
  EXPECT_TRUE(Logged("Numeric MeasureUpdateThread End\tview = 0"));
  ASSERT_TRUE(MeasureViewSlots::Get().Exists(0)) << "the view stays registered";
  EXPECT_TRUE(MeasureViewSlots::Get().Find(0)->threads.empty());
  release->store(true);
  EXPECT_TRUE(testwait::Until([&] { return fw::WorkerThread::StrandedCount() == stranded; }));
  EXPECT_EQ(MeasureViewSlots::Get().KeptCount(), kept);
}

TEST_F(Assistant, TheBarIsEightySixPixelsWideAndTheAnalyzeStepIsNeverShown) {
  deliverPosted();
  CAssistantBar& bar = frame_->AssistantBar();
  EXPECT_EQ(bar.GetWidget()->width(), 86);
  EXPECT_EQ(bar.CalcFixedLayout(false, false).cx, 86);
  EXPECT_EQ(bar.CalcFixedLayout(true, false).cy, 32767);
  EXPECT_FALSE(panel().PressControl(A::kAnalyze));
  EXPECT_FALSE(panel().Control(A::kAnalyze)->GetWidget()->isVisible());
  EXPECT_FALSE(panel().Control(1007)->GetWidget()->isVisible());
  EXPECT_TRUE(panel().Control(A::kExit)->GetWidget()->isVisible());
  // Analyze mode is refused even when asked for directly.
  frame_->ClickedAssist(AppModeAnalyze);
  EXPECT_EQ(Mode(), AppModeConnect);
  // The steps follow the art's sizes, centred, the first 7 pixels down.
  const fw::SIZE step = panel().StepSize();
  EXPECT_EQ(step.cx, 54);
  EXPECT_EQ(step.cy, 54);
  EXPECT_EQ(panel().HelpSize().cx, 31);
  EXPECT_EQ(panel().Control(A::kHelp)->GetWidget()->width(), 31);
  QWidget* connect = panel().Control(A::kConnect)->GetWidget();
  EXPECT_EQ(connect->size(), QSize(step.cx, step.cy));
  EXPECT_EQ(connect->y(), 7);
  EXPECT_EQ(connect->x(), (panel().GetWidget()->width() - step.cx) / 2);
  EXPECT_EQ(panel().ToolTipText(A::kExit), GetLangText(1, 27));
  // The help button opens the manual of the current mode; without one it
  // only logs.
  w_.app.ConfigData.ManualFiles[0].clear();
  EXPECT_TRUE(panel().PressControl(A::kHelp));
  EXPECT_TRUE(Logged("File Not Found\tError"));
  deliverPosted();
  EXPECT_TRUE(bar.GetWidget()->grab().save(screenshotDir() + QStringLiteral("/assistant.png")));
}

TEST_F(Assistant, ARightPressOnAMeasureViewFrameOpensItsSetupOutsideTheNumericZone) {
  Connect(0);
  frame_->UpdateStepButtons(false);
  Press(A::kMeasure);
  ASSERT_EQ(Mode(), AppModeMeasure);
  auto press = [](QWidget* w, QPoint at, Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
    deliverPosted();
  };
  fw::View* trend = w_.app.GetModeView(AppModeMeasure, ModeViewTrend);
  ASSERT_NE(trend, nullptr);
  auto* sub = qobject_cast<QMdiSubWindow*>(fw::GetViewFrame(trend)->GetWidget());
  ASSERT_NE(sub, nullptr);
  sub->showNormal();
  ASSERT_GT(sub->widget()->geometry().top(), 4) << "the frame has a caption";
  w_.app.NumericSetupPage = 1;
  Heard().clear();
  press(sub, QPoint(sub->width() / 2, 3), Qt::RightButton);
  press(sub, QPoint(sub->width() / 2, 3), Qt::LeftButton);
  EXPECT_EQ(Heard(), QStringList{QStringLiteral("measure3 setup 1")});

  // The numeric view's zone keeps a right press for the view.
  fw::View* numeric = w_.app.GetModeView(AppModeMeasure, ModeViewNumeric);
  auto* frame = dynamic_cast<CChildFrame*>(fw::GetViewFrame(numeric));
  ASSERT_NE(frame, nullptr);
  frame->ExclusionZone = fw::RECT{0, 0, 20, 20};
  Heard().clear();
  press(numeric->GetWidget(), QPoint(5, 5), Qt::RightButton);
  EXPECT_TRUE(Heard().isEmpty());
  press(numeric->GetWidget(), QPoint(30, 30), Qt::RightButton);
  EXPECT_EQ(Heard(), QStringList{QStringLiteral("measure0 setup 1")});

  // Outside measure and analyze mode a right press is an ordinary one.
  Press(A::kConnect);
  fw::View* connect = w_.app.GetModeView(AppModeConnect, 0);
  Heard().clear();
  press(connect->GetWidget(), QPoint(5, 5), Qt::RightButton);
  EXPECT_TRUE(Heard().isEmpty());
}

TEST_F(Assistant, TheNumericListFrameKeepsItsMinimumAndSendsARightPressToItsHead) {
  Connect(0)->Value(QStringLiteral("IsHarmonicsEnable"), 1);
  frame_->UpdateStepButtons(false);
  Press(A::kMeasure);
  w_.app.SwitchMode(AppModeMeasure, ModeViewNumericList);
  fw::View* head = w_.app.GetModeView(AppModeMeasure, ModeViewNumericList, 0);
  ASSERT_NE(head, nullptr);
  auto* frame = dynamic_cast<CSplitterFrame*>(fw::GetViewFrame(head));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetWidget()->minimumSize(), QSize(100, 150));
  int height = 0, minimum = 0;
  frame->Splitter().GetRowInfo(0, height, minimum);
  EXPECT_EQ(height, 50);
  auto* sub = qobject_cast<QMdiSubWindow*>(frame->GetWidget());
  ASSERT_NE(sub, nullptr);
  sub->showNormal();
  w_.app.NumericSetupPage = 1;  // the list's setup has one page
  Heard().clear();
  QMouseEvent e(QEvent::MouseButtonPress, QPointF(sub->width() / 2, 3), sub->mapToGlobal(QPointF(sub->width() / 2, 3)),
                Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(sub, &e);
  deliverPosted();
  EXPECT_EQ(Heard(), QStringList{QStringLiteral("measure1 setup 0")});
}

TEST_F(Assistant, TheTooltipsAndHelpTextsFollowTheLanguage) {
  EXPECT_EQ(panel().HelpMenuTexts().at(32821), GetLangText(15, 868));
  EXPECT_EQ(panel().HelpMenuTexts().count(32897), 0u) << "no text, no entry";
  const QString original = GetLangText(1, 27);
  LangTextStore::Instance().SetCurrentTexts({{MakeLangKey(1, 27), QStringLiteral("Ende")}});
  w_.app.ResetLanguage(false);
  EXPECT_EQ(panel().ToolTipText(A::kExit), QStringLiteral("Ende"));
  EXPECT_EQ(panel().Control(A::kExit)->GetWidget()->toolTip(), QStringLiteral("Ende"));
  LangTextStore::Instance().SetCurrentTexts({{MakeLangKey(1, 27), original}});
}

}  // namespace assistant_test_names
