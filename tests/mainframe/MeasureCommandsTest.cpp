// Start, stop and single update of a measurement from the main window, the
// command states and the end of a run.
#include "MainFrameWorld.h"
#include "framework/ui/CommandUpdate.h"
#include "shell/CModeToolBar.h"

namespace measure_commands_test_names {

using namespace mainframetest;

namespace {

using MeasureCommands = MainFrameWorld;

struct StateCase {
  int state;
  int trigger;
  bool start, stop, update;
};

}  // namespace

TEST_F(MeasureCommands, StartStopAndUpdateAreEnabledByTheMeasureStateAndTheTrigger) {
  const StateCase cases[] = {
      {0, 0, true, false, true},  {1, 0, false, true, false}, {3, 0, false, false, false},
      {3, 1, false, true, false}, {0, 1, true, false, true},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " trigger " << c.trigger);
    AppState::Get().MeasureState = c.state;
    MeasureFrame::Get().TriggerMode = c.trigger;
    EXPECT_EQ(Enabled(CMainFrame::kCmdMeasureStart), c.start);
    EXPECT_EQ(Enabled(CMainFrame::kCmdMeasureStop), c.stop);
    EXPECT_EQ(Enabled(CMainFrame::kCmdMeasureUpdate), c.update);
  }
}

// One instrument: status clear, fresh rates and pacing from the settings
// file, the views asked, a thread started; Stop asks the thread, the end
// report ends the run and tells the views.
TEST_F(MeasureCommands, AStartedRunIsStoppedByTheEndReportOfItsThread) {
  WriteSettings("[SYSTEM]\r\nMeasureMinDispRate=250\r\n");
  Instrument* eq = Add(0);
  ViewStub numeric, wave;
  app.views[{AppModeMeasure, ModeViewNumeric}] = &numeric;
  app.views[{AppModeMeasure, ModeViewWave}] = &wave;
  MeasureFrame::Get().TriggerMode = 1;

  ASSERT_TRUE(frame->OnCommand(CMainFrame::kCmdMeasureStart, 0));
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(eq->statusClears.load(), 1);
  EXPECT_EQ(app.rateRefreshes, 1);
  EXPECT_EQ(MeasureFrame::Get().TriggerMode.load(), 0) << "cleared by the start";
  EXPECT_EQ(MeasureFrame::Get().Intervals().Numeric, 250u);
  EXPECT_EQ(cfg.DisplayRateSetting.MeasureMinDispRate, 250);
  EXPECT_TRUE(MeasureFrame::Get().FirstUpdate[ModeViewWave].load());
  ASSERT_EQ(numeric.Count(fw::WM_QUERY_MEASURE_START), 1);
  EXPECT_EQ(numeric.got.front().lParam, 1);
  EXPECT_EQ(wave.Count(fw::WM_QUERY_MEASURE_START), 1);
  EXPECT_TRUE(Controller().HasMeasureThread());
  EXPECT_TRUE(eq->Sent<SetupGroup>().empty()) << "one instrument: no rate alignment";

  // A second start while measuring does nothing.
  frame->OnMeasureStart();
  EXPECT_EQ(eq->statusClears.load(), 1);

  frame->OnMeasureStop();
  EXPECT_FALSE(Controller().HasMeasureThread());
  EXPECT_EQ(State(), 1) << "the end report ends the run";
  Send(fw::WM_MEASURE_END);
  EXPECT_EQ(State(), 0);
  Deliver();
  EXPECT_EQ(numeric.Count(fw::WM_MEASURE_STOPPED), 1);
  EXPECT_EQ(wave.Count(fw::WM_MEASURE_STOPPED), 1);
}

// The toolbars show a started run at once, without waiting for an idle
// pass (no events are served between the start and the look).
TEST_F(MeasureCommands, TheToolbarsShowAStartedRunAtOnce) {
  Add(0);
  CMeasureToolBar* bar = frame->MeasureToolBar(0);
  ASSERT_NE(bar, nullptr);
  fw::UpdateCommandStates(frame.get());
  ASSERT_TRUE(bar->IsButtonEnabled(CMainFrame::kCmdMeasureStart));
  ASSERT_FALSE(bar->IsButtonEnabled(CMainFrame::kCmdMeasureStop));
  frame->OnMeasureStart();
  ASSERT_EQ(State(), 1);
  EXPECT_FALSE(bar->IsButtonEnabled(CMainFrame::kCmdMeasureStart));
  EXPECT_FALSE(bar->IsButtonEnabled(CMainFrame::kCmdMeasureUpdate));
  EXPECT_TRUE(bar->IsButtonEnabled(CMainFrame::kCmdMeasureStop));
}

TEST_F(MeasureCommands, AViewThatRefusesKeepsTheMeasurementFromStarting) {
  Instrument* eq = Add(0);
  ViewStub numeric, trend;
  trend.answer = 0;
  app.views[{AppModeMeasure, ModeViewNumeric}] = &numeric;
  app.views[{AppModeMeasure, ModeViewTrend}] = &trend;
  frame->OnMeasureStart();
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(Controller().HasMeasureThread());
  EXPECT_EQ(eq->statusClears.load(), 1) << "the status clear comes before the question";
  frame->OnMeasureUpdate();
  EXPECT_EQ(State(), 0);
  ASSERT_EQ(trend.Count(fw::WM_QUERY_MEASURE_START), 2);
  EXPECT_EQ(trend.got.back().lParam, 3);
}

// Two instruments, the first a QX423 at its fastest rate: the continuity
// warning is posted once per answer, the second takes the first's rate,
// and No ends the run.
TEST_F(MeasureCommands, TheContinuityWarningComesOnceAndNoEndsTheRun) {
  Instrument* first = Add(0, modelkind::QX423);
  Instrument* second = Add(1, modelkind::QX423);
  SetupGroup fastest;
  fastest.UpdateRate = 0;
  first->Answer(fastest);
  SetupGroup slow;
  slow.UpdateRate = 5;
  second->Answer(slow);
  app.answer = [](int, unsigned) { return fw::IDNO; };

  frame->OnMeasureStart();
  EXPECT_EQ(State(), 1);
  ASSERT_EQ(second->Sent<SetupGroup>().size(), 1u);
  EXPECT_EQ(second->Sent<SetupGroup>().back().UpdateRate, 0);
  EXPECT_EQ(second->Sent<SetupGroup>().back().Mask, 4);
  EXPECT_TRUE(MeasureFrame::Get().WarningBoxPending.load());

  // Stopped and started again before the box came up: no second warning.
  frame->OnMeasureStop();
  Send(fw::WM_MEASURE_END);
  frame->OnMeasureStart();
  Deliver();
  EXPECT_EQ(app.messages.size(), 1u) << "one warning box";
  EXPECT_EQ(State(), 0) << "No ended the run";
  EXPECT_FALSE(Controller().HasMeasureThread());
  EXPECT_FALSE(MeasureFrame::Get().WarningBoxPending.load());
}

// The later edition of the QX423 keeps every reading at its fastest rate:
// no warning, and the run goes on.
TEST_F(MeasureCommands, NoContinuityWarningForAModelThatKeepsEveryReading) {
  Instrument* first = Add(0, modelkind::QX423E);
  Instrument* second = Add(1, modelkind::QX423E);
  SetupGroup fastest;
  fastest.UpdateRate = 0;
  first->Answer(fastest);
  second->Answer(fastest);
  app.answer = [](int, unsigned) { return fw::IDNO; };

  frame->OnMeasureStart();
  Deliver();
  EXPECT_FALSE(MeasureFrame::Get().WarningBoxPending.load());
  EXPECT_TRUE(app.messages.empty()) << "no warning box";
  EXPECT_EQ(State(), 1) << "the run goes on";
  frame->OnMeasureStop();
  Send(fw::WM_MEASURE_END);
}

TEST_F(MeasureCommands, AStartIsAbandonedWhenASecondInstrumentCannotTakeTheRate) {
  Add(0);
  Add(1)->Throw(QStringLiteral("GetSetup"));
  frame->OnMeasureStart();
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(Controller().HasMeasureThread());
  EXPECT_EQ(testlog::Count(QStringLiteral("NotifyMasureStart]\t(Error      )\tException")), 1);
}

// A single update ends by itself; Stop is offered during it only with the
// trigger set.
TEST_F(MeasureCommands, ASingleUpdateRunsOnceAndEndsByItsEndReport) {
  Add(0);
  Add(1);
  frame->OnMeasureUpdate();
  EXPECT_EQ(State(), 3);
  EXPECT_EQ(Controller().Kind(), 3);
  frame->OnMeasureStop();
  EXPECT_TRUE(Controller().HasMeasureThread()) << "no trigger: Stop does nothing";
  frame->OnMeasureUpdate();
  EXPECT_EQ(State(), 3);
  Send(fw::WM_MEASURE_END);
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(Controller().HasMeasureThread());
}

TEST_F(MeasureCommands, AnEndReportDuringAReconnectDoesNotEndTheRun) {
  Add(0);
  frame->OnMeasureStart();
  pending = true;
  for (fw::UINT m : {fw::WM_MEASURE_END, fw::WM_MEASURE_ERROR, fw::WM_MEASURE_FAIL}) Send(m);
  EXPECT_EQ(State(), 1);
  EXPECT_TRUE(Controller().HasMeasureThread());
  pending = false;
  Send(fw::WM_MEASURE_FAIL);
  EXPECT_EQ(State(), 0);
}

// Leaving the measure mode: refused while integrating, asked while the
// integration is stopped, and any view may keep the mode.
TEST_F(MeasureCommands, TheMeasureModeIsLeftOnlyWhenTheIntegrationAndEveryViewAgree) {
  ViewStub numeric, bar;
  app.views[{AppModeMeasure, ModeViewNumeric}] = &numeric;
  app.views[{AppModeMeasure, ModeViewBar}] = &bar;
  AppState::Get().IntegrationStatus = 4;
  EXPECT_TRUE(frame->QueryLeaveMode(AppModeMeasure));
  EXPECT_TRUE(app.messages.empty()) << "no question while integrating";

  AppState::Get().IntegrationStatus = 5;
  app.answer = [](int, unsigned) { return fw::IDNO; };
  EXPECT_TRUE(frame->QueryLeaveMode(AppModeMeasure));
  EXPECT_EQ(app.messages, std::vector<int>({603}));
  EXPECT_EQ(numeric.Count(fw::WM_QUERY_LEAVE), 0);

  app.answer = [](int, unsigned) { return fw::IDYES; };
  EXPECT_FALSE(frame->QueryLeaveMode(AppModeMeasure));
  EXPECT_EQ(bar.Count(fw::WM_QUERY_LEAVE), 1);

  AppState::Get().IntegrationStatus = 0;
  bar.answer = 0;
  EXPECT_TRUE(frame->QueryLeaveMode(AppModeMeasure));

  ViewStub setting;
  app.views[{AppModeSetting, 0}] = &setting;
  EXPECT_FALSE(frame->QueryLeaveMode(AppModeSetting));
  setting.answer = 0;
  EXPECT_TRUE(frame->QueryLeaveMode(AppModeSetting));
  EXPECT_FALSE(frame->QueryLeaveMode(AppModeFile));
}

}  // namespace measure_commands_test_names
