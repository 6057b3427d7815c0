// The main window's core: closing, keys, power events, cursor and the
// routing of private messages.
#include <QWidget>

#include "MainFrameWorld.h"

namespace frame_core_test_names {

using namespace mainframetest;

namespace {

using FrameCore = MainFrameWorld;

// A frame whose measure bar is a recording window.
class BarFrame : public CMainFrame {
 public:
  // Modes other than measure get no bar window, so a message meant for the measure bar can only
  // turn up in this recording one.
  fw::HWND ModeBarWindow(int mode) const override { return mode == AppModeMeasure ? bar.GetSafeHwnd() : 0; }
  // Mutable because the const override above needs the bar as a non-const object.
  mutable ViewStub bar;
};

}  // namespace

// A close request is dropped until ExitConfirmed is set; only then does the same WM_CLOSE destroy
// the window.
TEST_F(FrameCore, OnlyTheExitPaneClosesTheWindow) {
  const fw::HWND hwnd = frame->GetSafeHwnd();
  // Line feeds stand for log entries here, so an equal count after the close proves that nothing
  // was written.
  const int linesBefore = testlog::Text().count(QLatin1Char('\n'));
  frame->SendMessage(fw::WM_CLOSE, 0, 0);
  Deliver();
  EXPECT_TRUE(fw::IsWindow(hwnd));
  EXPECT_EQ(testlog::Text().count(QLatin1Char('\n')), linesBefore) << "an ignored close logs nothing";
  // Asked before ExitConfirmed is set, so the consent does not depend on the exit pane.
  EXPECT_TRUE(frame->OnQueryEndSession()) << "the session may always end";
  app.ExitConfirmed = true;
  frame->SendMessage(fw::WM_CLOSE, 0, 0);
  Deliver();
  EXPECT_FALSE(fw::IsWindow(hwnd));
  app.ExitConfirmed = false;
}

// OnEndSession(false) means the session goes on after all and leaves the window alone; true
// destroys it although ExitConfirmed was not set here. TearDown then has to let go of the frame
// pointer instead of deleting it again.
TEST_F(FrameCore, TheSessionEndClosesTheWindowWithoutTheExitPane) {
  const fw::HWND hwnd = frame->GetSafeHwnd();
  frame->OnEndSession(false);
  EXPECT_TRUE(fw::IsWindow(hwnd));
  frame->OnEndSession(true);
  EXPECT_FALSE(fw::IsWindow(hwnd));
}

TEST_F(FrameCore, CloseKeysAndTheModeShortcutsAreSwallowed) {
  struct Key {
    fw::UINT message;
    fw::WPARAM key;
    bool ctrl, alt, swallowed;
  };
  // Windows reports a key pressed together with Alt as this message rather than WM_KEYDOWN, so the
  // table holds Alt+F4 under both.
  constexpr fw::UINT kSysKeyDown = 0x0104;
  // The rows mark the borders of the rule: F4 goes with or without Alt, F1 only with Ctrl, and the
  // digit shortcuts end between Alt+4 and Alt+5.
  const Key keys[] = {
      {fw::WM_KEYDOWN, 0x73, false, true, true},   // Alt+F4
      {kSysKeyDown, 0x73, false, true, true},      // Alt+F4 as a system key
      {fw::WM_KEYDOWN, 0x73, false, false, true},  // F4
      {fw::WM_KEYDOWN, 0x70, true, false, true},   // Ctrl+F1
      {fw::WM_KEYDOWN, 0x72, true, false, true},   // Ctrl+F3
      {fw::WM_KEYDOWN, 0x74, true, false, false},  // Ctrl+F5
      {fw::WM_KEYDOWN, 0x70, false, false, false},  // F1 (help)
      {fw::WM_KEYDOWN, '1', false, true, true},    // Alt+1
      {fw::WM_KEYUP, '4', false, true, true},      // Alt+4, any message
      {fw::WM_KEYDOWN, '5', false, true, false},   // Alt+5
      {fw::WM_KEYDOWN, '1', false, false, false},  // 1
  };
  for (const Key& k : keys) {
    SCOPED_TRACE(testing::Message() << "message " << k.message << " key " << k.key << " ctrl " << k.ctrl << " alt "
                                    << k.alt);
    // The modifiers are arguments, so the rule is checked without any real keyboard state.
    EXPECT_EQ(CMainFrame::IsSwallowedKey(k.message, k.key, k.ctrl, k.alt), k.swallowed);
  }
  // F4 is swallowed with or without Alt, so this pass through the real message path does not
  // depend on whether Alt is down.
  fw::MSG f4;
  f4.message = fw::WM_KEYDOWN;
  f4.wParam = 0x73;
  EXPECT_TRUE(frame->PreTranslateMessage(&f4));
}

TEST_F(FrameCore, TheSettingModeWheelGoesThroughTheSettingHostsRule) {
  struct Router : SettingWheelRouter {
    void RouteWheel(fw::HWND, int delta, int, int) override { ++routed, lastDelta = delta; }
    int routed = 0;
    int lastDelta = 0;
  } router;
  fw::MSG wheel;
  wheel.message = fw::WM_MOUSEWHEEL;
  // The high word carries the signed wheel delta: 0xFF88 is 65416, and as a 16-bit value 65416 -
  // 65536 = -120. The cast comes before the shift so that the shift does not overflow an int.
  wheel.wParam = fw::WPARAM(0xFF88) << 16;  // one notch towards the user
  app.CurrentMode = AppModeMeasure;
  EXPECT_FALSE(frame->PreTranslateMessage(&wheel));
  app.CurrentMode = AppModeSetting;
  EXPECT_TRUE(frame->PreTranslateMessage(&wheel)) << "no host: swallowed";
  frame->SetWheelRouter(&router);
  EXPECT_TRUE(frame->PreTranslateMessage(&wheel));
  // Three wheel messages were sent, but the first two came before the router was set, so only the
  // last one counts.
  EXPECT_EQ(router.routed, 1);
  EXPECT_EQ(router.lastDelta, -120);
  // The router is a local of this test and the frame lives on until TearDown, so the frame must
  // not keep the pointer.
  frame->SetWheelRouter(nullptr);
  app.CurrentMode = AppModeConnect;
}

// Events 0 and 1 are denied and the others answer 0. Event 1 has no log name of its own and shares
// "default" with the unknown event 99.
TEST_F(FrameCore, SuspendAndStandbyQueriesAreRefusedAndOtherEventsOnlyLogged) {
  struct Power {
    fw::WPARAM event;
    fw::LRESULT answer;
    const char* method;
  };
  const Power events[] = {
      {0, CMainFrame::kBroadcastQueryDeny, "PBT_APMQUERYSUSPEND"},
      {1, CMainFrame::kBroadcastQueryDeny, "default"},
      {4, 0, "PBT_APMSUSPEND"},
      {7, 0, "PBT_APMRESUMESUSPEND"},
      {18, 0, "PBT_APMRESUMEAUTOMATIC"},
      {99, 0, "default"},
  };
  for (const Power& p : events) {
    SCOPED_TRACE(p.method);
    EXPECT_EQ(frame->OnPowerBroadcast(p.event, 0x10), p.answer);
    // At least one, not exactly one: the log is not emptied between rows, so "default" is found
    // twice by the time event 99 is checked.
    EXPECT_GE(testlog::Count(QStringLiteral("[CMainFrame::%1]").arg(QLatin1String(p.method))), 1);
  }
  // Event 99 is 0x63, logged with eight hex digits. All rows send the same data, so the event
  // number makes this line unique.
  EXPECT_EQ(testlog::Count(QStringLiteral("nPowerEvent=0x00000063 nEventData=0x00000010")), 1);
}

TEST_F(FrameCore, TheFrameHasItsMinimumSizeAndTheWaitCursorWhileBusy) {
  QWidget* w = frame->GetWidget();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->minimumSize(), QSize(100, 500));
  frame->SetCursorFlag(true);
  EXPECT_EQ(w->cursor().shape(), Qt::WaitCursor);
  frame->SetCursorFlag(false);
  EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
  // The expected count follows the frame at hand: no log line if it has a setting bar, exactly one
  // if it has none.
  EXPECT_EQ(testlog::Count(QStringLiteral("Create Detail Main")), frame->SettingBar() ? 0 : 1)
      << "a frame without its setting window says so";
}

// The private messages the core routes itself.
TEST_F(FrameCore, PrivateMessagesGoToTheirReceivers) {
  Send(fw::WM_DEMO_STARTED, 0, 1);
  EXPECT_EQ(frame->GetWidget()->windowTitle(), QStringLiteral("PelmoraEfree(DEMO)"));
  EXPECT_TRUE(AppState::Get().SimulatorStarted.load());
  // AppState outlives the test and TearDown does not reset this flag, so it is cleared here for
  // the tests that follow.
  AppState::Get().SimulatorStarted = false;

  // This code ends up in the measure message queue with its wParam unchanged. SetUp emptied the
  // queue, so exactly one entry is expected.
  EXPECT_EQ(Send(4031, 7, 9), 1);
  const auto queued = TakeMeasureMessages();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued.front().code, 4031);
  EXPECT_EQ(queued.front().wParam, 7u);

  // The NULL setup's request reaches the frame's NULL toggle.
  Instrument* eq = Add(0);
  // The request is answered at once, but the setup is checked only after Deliver has served the
  // posted messages. The empty command list below shows that it did not pass through the
  // application's OnCmdMsg.
  EXPECT_EQ(Send(fw::WM_NULL_COMMAND), 1);
  Deliver();
  ASSERT_EQ(eq->Sent<SetupGroup>().size(), 1u);
  EXPECT_EQ(eq->Sent<SetupGroup>().back().Mask, 0x400);
  EXPECT_EQ(eq->Sent<SetupGroup>().back().NullState, 1);
  EXPECT_TRUE(app.commands.empty());
  EXPECT_EQ(Send(3027), 1);

  // The fixture's frame goes before the second one is loaded. From here on Send must not be used,
  // since it would go through the empty pointer; TearDown copes with it.
  frame.reset();
  BarFrame barFrame;
  ASSERT_TRUE(barFrame.LoadFrame(128, 0));
  barFrame.SendMessage(fw::WM_RANGE_UPDATED, 3, 4);
  Deliver();
  ASSERT_EQ(barFrame.bar.Count(fw::WM_RANGE_UPDATED), 1);
  // The message was sent with wParam 3 but reaches the bar with 0, so the frame does not hand the
  // value on.
  EXPECT_EQ(barFrame.bar.got.front().wParam, 0u);
}

// The analyze bar's record count and slider reach every analyze view the
// application has, the numeric list's item view too, and no other mode's.
TEST_F(FrameCore, TheAnalyzeBarDrivesTheApplicationsAnalyzeViews) {
  // A view window that records the messages it is sent.
  class View : public fw::Wnd {
   public:
    View() { Create(0, fw::RECT{0, 0, 10, 10}, nullptr, 0); }
    fw::LRESULT WindowProc(fw::UINT m, fw::WPARAM w, fw::LPARAM l) override {
      // Only these two messages are recorded, so those from creating the window cannot disturb the
      // exact comparisons below. Everything still goes on to the base class.
      if (m == fw::WM_VIEW_SETUP_CHANGED || m == fw::WM_VIEW_REFRESH) got.push_back(m);
      return fw::Wnd::WindowProc(m, w, l);
    }
    std::vector<fw::UINT> got;
  };
  View trend, list, item, vector, measureTrend;
  // The key is mode, slot and view number. The numeric list is entered twice, as number 0 for the
  // list and number 1 for its item view.
  app.windows[{AppModeAnalyze, 0, 0}] = trend.GetSafeHwnd();
  app.windows[{AppModeAnalyze, ModeViewNumericList, 0}] = list.GetSafeHwnd();
  app.windows[{AppModeAnalyze, ModeViewNumericList, 1}] = item.GetSafeHwnd();
  app.windows[{AppModeAnalyze, 6, 0}] = vector.GetSafeHwnd();
  // The counterexample: a measure view that must receive nothing from either step.
  app.windows[{AppModeMeasure, 0, 0}] = measureTrend.GetSafeHwnd();
  auto* bar = dynamic_cast<CDialogBarAnalyze*>(frame->ModeBar(AppModeAnalyze));
  ASSERT_NE(bar, nullptr);

  // The message carries the address of this local. That works because SendMessage returns only
  // after the bar has handled it.
  qint64 lastRecord = 9;
  EXPECT_EQ(bar->SendMessage(fw::WM_ANALYZE_RANGE, 0, reinterpret_cast<fw::LPARAM>(&lastRecord)), 1);
  EXPECT_EQ(bar->Slider.GetRangeMax(), 9);
  for (View* view : {&trend, &list, &item, &vector}) {
    // The comparison is exact: each view is told of the changed setup first and refreshed second,
    // once each.
    EXPECT_EQ(view->got, std::vector<fw::UINT>({fw::WM_VIEW_SETUP_CHANGED, fw::WM_VIEW_REFRESH}));
    // Emptied so that the next loop sees only what the slider move causes.
    view->got.clear();
  }
  bar->Slider.UserMove(4);
  for (View* view : {&trend, &list, &item, &vector}) {
    ASSERT_FALSE(view->got.empty());
    // Only the first message is fixed; a slider move may refresh a view more than once.
    EXPECT_EQ(view->got.front(), fw::WM_VIEW_REFRESH);
  }
  EXPECT_TRUE(measureTrend.got.empty());
}

}  // namespace frame_core_test_names
