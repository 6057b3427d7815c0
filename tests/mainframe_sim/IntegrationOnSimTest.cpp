// The main window's integration commands on simulated QX7300s: start, stop
// and reset reach every instrument and step the command states; a refusal
// shows its text and changes nothing; a notice lets the start go on.
#include "FrameSimWorld.h"
#include "base/LangText.h"

using framesim::FrameSimWorld;

namespace {

using IntegrationOnSim = FrameSimWorld;

struct Commands {
  bool start, stop, reset, setup;
};

void ExpectCommands(FrameSimWorld& w, Commands c) {
  EXPECT_EQ(w.Enabled(CMainFrame::kCmdIntegStart), c.start);
  EXPECT_EQ(w.Enabled(CMainFrame::kCmdIntegStop), c.stop);
  EXPECT_EQ(w.Enabled(CMainFrame::kCmdIntegReset), c.reset);
  EXPECT_EQ(w.Enabled(CMainFrame::kCmdIntegSetup), c.setup);
}

int Status() { return AppState::Get().IntegrationStatus.load(); }

}  // namespace

TEST_F(IntegrationOnSim, StartStopAndResetStepEveryInstrumentAndTheCommandStates) {
  ASSERT_TRUE(Connect(2)) << sim.errors().toStdString();
  ExpectCommands(*this, {true, false, false, true});

  Command(CMainFrame::kCmdIntegStart);
  EXPECT_EQ(frame->IntegrateState, 4);
  EXPECT_EQ(Status(), 4);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Ask(i, ":INTEG:STAT?"), "STAR") << i;
  EXPECT_TRUE(frame->IsIntegrationTimerArmed(CMainFrame::kTimerIntegAlign));
  EXPECT_TRUE(frame->IsIntegrationTimerArmed(CMainFrame::kTimerIntegStates));
  ExpectCommands(*this, {false, true, false, false});

  Command(CMainFrame::kCmdIntegStop);
  EXPECT_EQ(frame->IntegrateState, 5);
  EXPECT_EQ(Status(), 5);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Ask(i, ":INTEG:STAT?"), "STOP") << i;
  EXPECT_FALSE(frame->IsIntegrationTimerArmed(CMainFrame::kTimerIntegAlign));
  ExpectCommands(*this, {true, false, true, false});

  Command(CMainFrame::kCmdIntegReset);
  EXPECT_EQ(frame->IntegrateState, 6);
  EXPECT_EQ(Status(), 6);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Ask(i, ":INTEG:STAT?"), "RES") << i;
  ExpectCommands(*this, {false, false, true, false});
  // Start comes back once the instruments report another state.
  AppState::Get().IntegrationStatus = 0;
  EXPECT_TRUE(Enabled(CMainFrame::kCmdIntegStart));
  EXPECT_TRUE(app.boxes.empty());
}

// Instrument 1's answer decides: a refusal (7, already integrating) shows
// its error and leaves everything idle; a notice (17, the instrument's
// error 88 after the start) is shown and the start goes on.
TEST_F(IntegrationOnSim, ARefusalShowsItsErrorAndANoticeLetsTheStartGoOn) {
  ASSERT_TRUE(Connect(2)) << sim.errors().toStdString();
  Control(0).send(":INTEG:STAR");
  Command(CMainFrame::kCmdIntegStart);
  ASSERT_EQ(app.boxes.size(), 1u);
  EXPECT_EQ(app.boxes[0].text, GetLangText(17, 1013));
  EXPECT_EQ(app.boxes[0].icon, fw::MB_ICONERROR);
  EXPECT_EQ(frame->IntegrateState, 0);
  EXPECT_EQ(Status(), 0);
  EXPECT_FALSE(frame->IsIntegrationTimerArmed(CMainFrame::kTimerIntegAlign));
  EXPECT_FALSE(frame->IsIntegrationTimerArmed(CMainFrame::kTimerIntegStates));
  EXPECT_EQ(Ask(1, ":INTEG:STAT?"), "RES") << "the others are not asked";

  Control(0).send(":INTEG:STOP;:INTEG:RES;:SIM:INTEG:FAIL 88");
  ASSERT_EQ(Ask(0, ":INTEG:STAT?"), "RES");
  Command(CMainFrame::kCmdIntegStart);
  ASSERT_EQ(app.boxes.size(), 2u);
  EXPECT_EQ(app.boxes[1].text, GetLangText(17, 965));
  EXPECT_EQ(app.boxes[1].icon, fw::MB_ICONINFORMATION);
  EXPECT_EQ(frame->IntegrateState, 4);
  EXPECT_EQ(Status(), 4);
  EXPECT_EQ(Ask(1, ":INTEG:STAT?"), "STAR");
  EXPECT_TRUE(frame->IsIntegrationTimerArmed(CMainFrame::kTimerIntegAlign));
  EXPECT_TRUE(frame->IsIntegrationTimerArmed(CMainFrame::kTimerIntegStates));
}
