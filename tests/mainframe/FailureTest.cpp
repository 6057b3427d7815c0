// Equipment failures: the offline path, the stop that keeps the
// connection, and the reconnect with its dialog.
#include "MainFrameWorld.h"

namespace failure_test_names {

using namespace mainframetest;

namespace {

class Failures : public MainFrameWorld {
 public:
  bool Offline() const { return cfg.GetEquipmentCount() == 0; }
};

struct OfflineCase {
  const char* name;
  int kind;
  bool measuring;
  int fromReconnect;
  std::vector<int> boxes;
};

}  // namespace

// Every report that is not ridden out disconnects, empties the registry,
// stops the threads and tells the connect pane; the box says why (none
// after a failed reconnect).
TEST_F(Failures, AFailureThatIsNotRiddenOutGoesOffline) {
  const OfflineCase cases[] = {
      {"peak over in a run", 1, true, 0, {518}},
      {"PLL sync", 2, false, 0, {519}},
      {"communication, not measuring", 0, false, 0, {514}},
      {"an unknown kind", 9, true, 0, {514}},
      {"a failed reconnect", 0, true, 1, {}},
  };
  for (const OfflineCase& c : cases) {
    SCOPED_TRACE(c.name);
    app.messages.clear();
    app.autoRangeStops.clear();
    app.dataThreadStops = 0;
    app.ConnectionLostFlag = false;
    Add(0);
    AppState::Get().IntegrationStatus = 5;
    if (c.measuring) frame->OnMeasureStart();
    AppState::Get().CommFailureReported = true;
    Send(c.fromReconnect ? fw::WM_RECONNECT_EXCEPTION : fw::WM_EQUIPMENT_EXCEPTION, static_cast<fw::WPARAM>(c.kind));
    EXPECT_EQ(app.messages, c.boxes);
    EXPECT_TRUE(Offline());
    EXPECT_EQ(State(), 0);
    EXPECT_FALSE(Controller().HasMeasureThread());
    // A report from the instruments first silences the auto-range
    // thread's windows (-1); going offline then stops its three users.
    EXPECT_EQ(app.autoRangeStops, c.fromReconnect ? std::vector<int>({0, 1, 2}) : std::vector<int>({-1, 0, 1, 2}));
    EXPECT_EQ(app.dataThreadStops, 1);
    EXPECT_EQ(app.measureEquipment, 0);
    EXPECT_TRUE(app.ConnectionLostFlag);
    EXPECT_EQ(AppState::Get().IntegrationStatus.load(), 0);
    EXPECT_FALSE(AppState::Get().CommFailureReported.load()) << "the report guard opens again";
    EXPECT_FALSE(frame->IsReconnecting());
  }
}

// A failure while waiting for data, outside a run: the measurement ends,
// the instruments stay connected.
TEST_F(Failures, AWaitFailureOutsideARunOnlyStops) {
  Add(0);
  frame->OnMeasureUpdate();
  Send(fw::WM_EQUIPMENT_EXCEPTION, 3);
  EXPECT_EQ(app.messages, std::vector<int>({521}));
  EXPECT_FALSE(Offline());
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(app.autoRangeStops, std::vector<int>({-1})) << "windows silenced, no user stopped";
  // Already reported by the one who found it: no second box.
  AppState::Get().CommFailureReported = true;
  Send(fw::WM_COMM_RETRY, 3, 20);
  EXPECT_EQ(app.messages.size(), 1u);
  EXPECT_FALSE(Offline());
  EXPECT_EQ(testlog::Count(QStringLiteral("Retry Count=20")), 1);
}

TEST_F(Failures, AnInstrumentThatCannotReconnectTakesTheRunOffline) {
  Add(0);
  Add(1)->reconnects = false;
  frame->OnMeasureStart();
  Send(fw::WM_EQUIPMENT_EXCEPTION, 0);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(app.messages, std::vector<int>({514}));
  EXPECT_TRUE(Offline());
}

// A communication failure in a run shows the dialog while the thread
// reconnects; closed early it comes back; once the thread is back, OK
// closes it for good and the run goes on.
TEST_F(Failures, ALostLinkInARunShowsTheReconnectDialogUntilTheThreadIsBack) {
  Add(0);
  Add(1);
  frame->OnMeasureStart();
  pending = true;
  Send(fw::WM_EQUIPMENT_EXCEPTION, 0);
  ASSERT_TRUE(dialog->IsShown());
  EXPECT_EQ(MeasureFrame::Get().ReconnectState.load(), 1);
  EXPECT_TRUE(frame->IsReconnecting());
  EXPECT_EQ(testlog::Count(QStringLiteral("EquipmentException]\t(Information)\tReconnect")), 1);
  Send(fw::WM_MEASURE_END);
  Send(fw::WM_EQUIPMENT_EXCEPTION, 3);  // a second report: no second dialog
  EXPECT_EQ(dialog->Shows(), 1);
  EXPECT_EQ(State(), 1);

  Send(fw::WM_RECONNECT_PROGRESS_A);
  EXPECT_EQ(dialog->LastProgress(), fw::WM_RECONNECT_PROGRESS_A);
  ASSERT_TRUE(dialog->PressOk());
  EXPECT_TRUE(dialog->IsShown()) << "closed while reconnecting: shown again";
  EXPECT_EQ(dialog->Shows(), 2);

  pending = false;  // the thread is back and measures again
  AppState::Get().IntegrationStatus = 4;
  ASSERT_TRUE(dialog->PressOk());
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(frame->IsReconnecting());
  EXPECT_EQ(frame->ReconnectDialogShown(), nullptr);
  EXPECT_EQ(frame->IntegrateState, 4) << "the integration display follows the instrument again";
  Deliver();
  EXPECT_EQ(dialog->Shows(), 2);
  EXPECT_EQ(State(), 1);
  EXPECT_FALSE(Offline());
  EXPECT_TRUE(app.messages.empty());
}

// The thread's reconnect failed seriously: OK gives it up (3) and the
// frame goes offline without the communication box.
TEST_F(Failures, AFailedReconnectIsGivenUpByOkAndGoesOfflineSilently) {
  Add(0);
  frame->OnMeasureStart();
  pending = true;
  Send(fw::WM_EQUIPMENT_EXCEPTION, 0);
  MeasureFrame::Get().ReconnectState = 2;
  Send(fw::WM_RECONNECT_PROGRESS_B);
  EXPECT_EQ(dialog->LastProgress(), fw::WM_RECONNECT_PROGRESS_B);
  ASSERT_TRUE(dialog->PressOk());
  EXPECT_EQ(MeasureFrame::Get().ReconnectState.load(), 3);
  EXPECT_FALSE(dialog->IsShown());
  pending = false;
  Deliver();  // the posted WM_RECONNECT_EXCEPTION
  EXPECT_TRUE(Offline());
  EXPECT_TRUE(app.messages.empty());
  EXPECT_EQ(State(), 0);
  // Progress after the end reaches no dialog.
  Send(fw::WM_RECONNECT_PROGRESS_A);
  EXPECT_EQ(dialog->LastProgress(), fw::WM_RECONNECT_PROGRESS_B);
}

// The thread's reconnect failed seriously before the frame heard of the
// failure: its question is not overwritten, the dialog opens in its failed
// form, and OK gives up.
TEST_F(Failures, ASeriousFailureBeforeTheDialogCameUpIsStillAnswered) {
  Add(0);
  frame->OnMeasureStart();
  pending = true;
  MeasureFrame::Get().ReconnectState = 2;
  Send(fw::WM_RECONNECT_PROGRESS_B);  // no dialog yet
  Send(fw::WM_EQUIPMENT_EXCEPTION, 0);
  ASSERT_TRUE(dialog->IsShown());
  EXPECT_EQ(MeasureFrame::Get().ReconnectState.load(), 2);
  EXPECT_EQ(dialog->LastProgress(), fw::WM_RECONNECT_PROGRESS_B);
  ASSERT_TRUE(dialog->PressOk());
  EXPECT_EQ(MeasureFrame::Get().ReconnectState.load(), 3);
  pending = false;
  Deliver();
  EXPECT_TRUE(Offline());
  EXPECT_TRUE(app.messages.empty());
}

}  // namespace failure_test_names
