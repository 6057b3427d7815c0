// Message maps: notifications for user actions only, the sender's id during
// dispatch, exceptions caught at the dispatcher, the focus-loss guard,
// timers and private messages posted from other threads.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "UiTestSupport.h"
#include "framework/IpcLog.h"

namespace message_map_test_names {

using namespace uitest;

TEST(UiMessageMap, CodeChangesNotifyNothingWhileUserActionsDo) {
  HostWindow host;
  ScalingPanel panel(&host);
  ASSERT_TRUE(panel.Create());
  auto* combo = static_cast<fw::ComboBox*>(panel.GetDlgItem(1532));
  // Everything the program does to its own controls stays silent.
  combo->AddString(QStringLiteral("KS65"));
  combo->AddString(QStringLiteral("KS250"));
  combo->SetCurSel(1);
  combo->ResetContent();
  combo->AddString(QStringLiteral("KS65"));
  combo->AddString(QStringLiteral("KS250"));
  combo->SelectString(-1, QStringLiteral("KS6"));
  panel.CheckRadioButton(1066, 1067, 1067);
  panel.SetDlgItemText(1061, QStringLiteral("5"));
  panel.ScalingIndex = 0;
  panel.PresetIndex = 0;
  panel.UpdateData(false);
  EXPECT_TRUE(panel.handled.empty());

  // The user picks the next preset with the keyboard, then clicks ON.
  userKey(combo->GetWidget(), Qt::Key_Down);
  ASSERT_EQ(panel.handled.size(), 1u);
  EXPECT_EQ(panel.handled[0].handler, QStringLiteral("OnSelChangeCTPreset"));
  EXPECT_EQ(panel.handled[0].sender, 1532u);
  EXPECT_EQ(combo->GetCurSel(), 1);

  userClick(panel.GetDlgItem(1067)->GetWidget());
  ASSERT_EQ(panel.handled.size(), 3u);
  // OnClickedScalingOn calls OnClickedScaling: both see the sender 1067.
  EXPECT_EQ(panel.handled[1].handler, QStringLiteral("OnClickedScalingOn"));
  EXPECT_EQ(panel.handled[1].sender, 1067u);
  EXPECT_EQ(panel.handled[2].handler, QStringLiteral("OnClickedScaling"));
  EXPECT_EQ(panel.handled[2].sender, 1067u);
  EXPECT_EQ(fw::GetCurrentSenderId(), 0u);  // outside dispatch
}

TEST(UiMessageMap, ChoosingFromTheOpenComboListNotifiesOpenCloseAndOneSelectionChange) {
  HostWindow host;
  ScalingPanel panel(&host);
  ASSERT_TRUE(panel.Create());
  std::vector<fw::UINT> codes;
  struct Probe : fw::Dialog {
    using fw::Dialog::Dialog;
    bool OnCommand(fw::WPARAM w, fw::LPARAM l) override {
      if (fw::LOWORD(w) == 1532) codes->push_back(fw::HIWORD(w));
      return fw::Dialog::OnCommand(w, l);
    }
    std::vector<fw::UINT>* codes = nullptr;
  } probe(Template402(), &host);
  probe.codes = &codes;
  ASSERT_TRUE(probe.Create());
  activate(host.GetWidget());
  auto* combo = static_cast<fw::ComboBox*>(probe.GetDlgItem(1532));
  for (const char* s : {"KS65", "KS250", "KS1250"}) combo->AddString(QString::fromLatin1(s));
  auto* qcombo = qobject_cast<QComboBox*>(combo->GetWidget());
  qcombo->showPopup();
  QAbstractItemView* list = qcombo->view();
  ASSERT_TRUE(pumpUntil([&] { return list->isVisible(); }));
  // The user clicks the third item of the open list.
  const QPointF at = list->visualRect(list->model()->index(2, 0)).center();
  const QPointF global = list->viewport()->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &release);
  deliverPosted();
  EXPECT_EQ(combo->GetCurSel(), 2);
  // Closing and the selection change come in either order, as they always could.
  ASSERT_EQ(codes.size(), 3u);
  EXPECT_EQ(codes[0], fw::CBN_DROPDOWN);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), fw::CBN_SELCHANGE), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), fw::CBN_CLOSEUP), 1);
}

namespace {
std::atomic<int> g_reported{0};
std::atomic<unsigned> g_reportedMessage{0};
void recordException(std::exception_ptr, unsigned int message) {
  ++g_reported;
  g_reportedMessage = message;
}
struct ExceptionCapture {
  ExceptionCapture() {
    g_reported = 0;
    fw::SetDispatchExceptionHandler(&recordException);
  }
  ~ExceptionCapture() { fw::SetDispatchExceptionHandler(nullptr); }
};
}  // namespace

TEST(UiMessageMap, AnExceptionFromAHandlerIsReportedAndDispatchGoesOn) {
  ExceptionCapture capture;
  HostWindow host;
  ScalingPanel panel(&host);
  ASSERT_TRUE(panel.Create());
  panel.onScaling = [] { throw std::runtime_error("equipment gone"); };
  userClick(panel.GetDlgItem(1066)->GetWidget());
  EXPECT_EQ(g_reported.load(), 1);
  EXPECT_EQ(g_reportedMessage.load(), fw::WM_COMMAND);
  // The window still works: the next click is dispatched and reported again.
  userClick(panel.GetDlgItem(1067)->GetWidget());
  EXPECT_EQ(g_reported.load(), 2);
  EXPECT_EQ(panel.handled.size(), 3u);
}

namespace {
std::vector<QString> g_logged;
void captureLog(const QString&, const QString& cls, const QString& method, const QString& description,
                const QString& details, int level) {
  g_logged.push_back(QStringList{cls, method, description, details, QString::number(level)}.join(QLatin1Char('|')));
}
}  // namespace

TEST(UiMessageMap, WithoutAnInstalledReporterTheExceptionIsLogged) {
  g_logged.clear();
  fw::SetIpcLogSink(&captureLog);
  HostWindow host;
  ScalingPanel panel(&host);
  ASSERT_TRUE(panel.Create());
  panel.onScaling = [] { throw std::runtime_error("equipment gone"); };
  userClick(panel.GetDlgItem(1066)->GetWidget());
  fw::SetIpcLogSink(nullptr);
  ASSERT_EQ(g_logged.size(), 1u);
  EXPECT_TRUE(g_logged[0].contains(QStringLiteral("Exception")));
  EXPECT_TRUE(g_logged[0].contains(QStringLiteral("equipment gone")));
  EXPECT_TRUE(g_logged[0].endsWith(QStringLiteral("|2")));  // level Error
}

namespace {
class ThrowingPainter : public fw::Wnd {
 public:
  void OnPaint() override { throw 42; }
};
}  // namespace

TEST(UiMessageMap, AnExceptionFromAnEventHandlerNeverReachesQt) {
  ExceptionCapture capture;
  ThrowingPainter w;
  ASSERT_TRUE(w.Create(fw::WS_VISIBLE, fw::RECT{0, 0, 50, 50}, nullptr, 0));
  w.GetWidget()->grab();
  EXPECT_EQ(g_reported.load(), 1);
  EXPECT_EQ(g_reportedMessage.load(), fw::WM_PAINT);
}

TEST(UiMessageMap, AFocusLossHandlerThatShowsABoxDoesNotRunAgainInsideIt) {
  HostWindow host;
  ScalingPanel panel(&host);
  ASSERT_TRUE(panel.Create());
  activate(host.GetWidget());
  fw::Wnd* vt = panel.GetDlgItem(1061);
  fw::Wnd* ct = panel.GetDlgItem(1074);
  fw::Wnd* factor = panel.GetDlgItem(1079);
  // As a rejected value does: the handler takes the focus back and shows a box.
  panel.onKillFocus = [&] {
    vt->SetFocus();
    fw::MessageBox(QStringLiteral("Please input a value from 0.0001 to 99999.9999."), QString(), fw::MB_ICONERROR,
                   &panel);
  };
  // While the box is up the focus moves again (the box takes it).
  MessageBoxScript script([&](const fw::MessageBoxRequest&) {
    factor->SetFocus();
    return fw::IDOK;
  });
  vt->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return fw::Wnd::GetFocus() == vt; }));
  ct->SetFocus();
  deliverPosted();
  int runs = 0;
  for (const Handled& h : panel.handled)
    if (h.handler == QStringLiteral("OnKillFocusVTRatio")) ++runs;
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(fw::TakeMessageBoxRecords().size(), 1u);
  // Once the handler has returned, the next focus loss is handled again.
  vt->SetFocus();
  deliverPosted();
  ct->SetFocus();
  deliverPosted();
  runs = 0;
  for (const Handled& h : panel.handled)
    if (h.handler == QStringLiteral("OnKillFocusVTRatio")) ++runs;
  EXPECT_EQ(runs, 2);
}

namespace {
class Receiver : public fw::Wnd {
 public:
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_RELOAD_SETTINGS) {
      seen.push_back({wParam, lParam});
      onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
      return 1;
    }
    return fw::Wnd::WindowProc(message, wParam, lParam);
  }
  void OnTimer(fw::UINT_PTR id) override {
    ticks.push_back(id);
    if (ticks.size() == 3) KillTimer(id);
  }
  std::vector<std::pair<fw::WPARAM, fw::LPARAM>> seen;
  std::vector<fw::UINT_PTR> ticks;
  bool onUiThread = false;
};
}  // namespace

TEST(UiMessageMap, APrivateMessagePostedFromAnotherThreadReachesWindowProc) {
  Receiver r;
  ASSERT_TRUE(r.Create(0, fw::RECT{0, 0, 10, 10}, nullptr, 0));
  const fw::HWND hwnd = r.GetSafeHwnd();
  ASSERT_NE(hwnd, 0u);
  std::thread worker([hwnd] { fw::PostMessage(hwnd, fw::WM_RELOAD_SETTINGS, 7, -9); });
  worker.join();
  ASSERT_TRUE(pumpUntil([&] { return !r.seen.empty(); }));
  EXPECT_EQ(r.seen[0].first, 7u);
  EXPECT_EQ(r.seen[0].second, -9);
  EXPECT_TRUE(r.onUiThread);
  // Once the window is gone, posts to its handle are dropped.
  r.DestroyWindow();
  EXPECT_FALSE(fw::PostMessage(hwnd, fw::WM_RELOAD_SETTINGS, 0, 0));
}

TEST(UiMessageMap, TimersTickByIdUntilKilled) {
  Receiver r;
  ASSERT_TRUE(r.Create(0, fw::RECT{0, 0, 10, 10}, nullptr, 0));
  r.SetTimer(5, 5);
  ASSERT_TRUE(pumpUntil([&] { return r.ticks.size() >= 3; }));
  // A witness timer of the same period ticks several times more: a live
  // timer 5 would have ticked again meanwhile.
  int witnessTicks = 0;
  QTimer witness;
  QObject::connect(&witness, &QTimer::timeout, [&] { ++witnessTicks; });
  witness.start(5);
  ASSERT_TRUE(pumpUntil([&] { return witnessTicks >= 6; }));
  EXPECT_EQ(r.ticks, (std::vector<fw::UINT_PTR>{5, 5, 5}));
  EXPECT_FALSE(r.KillTimer(5));
}

TEST(UiMessageMap, EnterAndEscapeReachTheInnermostDialogAsCommands) {
  HostWindow host;
  ScalingPanel panel(&host);
  ASSERT_TRUE(panel.Create());
  struct Probe : fw::Dialog {
    using fw::Dialog::Dialog;
    void OnOK() override { ++ok; }
    void OnCancel() override { ++cancel; }
    int ok = 0, cancel = 0;
  };
  Probe probe(Template402(), &host);
  ASSERT_TRUE(probe.Create());
  userKey(probe.GetDlgItem(1061)->GetWidget(), Qt::Key_Return, QStringLiteral("\r"));
  userKey(probe.GetDlgItem(1074)->GetWidget(), Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_EQ(probe.ok, 1);
  EXPECT_EQ(probe.cancel, 1);
}

namespace {
// Eats the letter X typed anywhere in the panel, as panels relay input to
// their tooltips before the controls see it.
class FilteringPanel : public ScalingPanel {
 public:
  using ScalingPanel::ScalingPanel;
  bool PreTranslateMessage(fw::MSG* msg) override {
    seen.push_back(msg->message);
    return (msg->message == fw::WM_KEYDOWN && msg->wParam == 'X') || (msg->message == fw::WM_MOUSEWHEEL && eatWheel);
  }
  std::vector<fw::UINT> seen;
  bool eatWheel = false;
};

// Counts the wheel events that reach a widget.
class WheelCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Wheel) ++count;
    return false;
  }
  int count = 0;
};
}  // namespace

TEST(UiMessageMap, PreTranslateMessageSeesInputOfChildrenFirstAndMayEatIt) {
  HostWindow host;
  FilteringPanel panel(&host);
  ASSERT_TRUE(panel.Create());
  std::vector<fw::MSG> hooked;
  fw::SetPreTranslateHook([&](fw::MSG* msg) {
    hooked.push_back(*msg);
    return false;
  });
  QWidget* edit = panel.GetDlgItem(1061)->GetWidget();
  userKey(edit, Qt::Key_X, QStringLiteral("x"));
  userKey(edit, Qt::Key_7, QStringLiteral("7"));
  EXPECT_EQ(panel.GetDlgItemText(1061), QStringLiteral("7"));
  userClick(panel.GetDlgItem(1067)->GetWidget());
  fw::SetPreTranslateHook(nullptr);
  EXPECT_EQ(panel.IsDlgButtonChecked(1067), static_cast<fw::UINT>(fw::BST_CHECKED));
  // Each input reached the panel once; the application's hook saw what the
  // windows let through, addressed to the control.
  EXPECT_EQ(std::count(panel.seen.begin(), panel.seen.end(), fw::WM_KEYDOWN), 2);
  EXPECT_EQ(std::count(panel.seen.begin(), panel.seen.end(), fw::WM_LBUTTONDOWN), 1);
  auto press =
      std::find_if(hooked.begin(), hooked.end(), [](const fw::MSG& m) { return m.message == fw::WM_LBUTTONDOWN; });
  ASSERT_NE(press, hooked.end());
  EXPECT_EQ(press->hwnd, panel.GetDlgItem(1067)->GetSafeHwnd());
  EXPECT_EQ(std::count_if(hooked.begin(), hooked.end(),
                          [](const fw::MSG& m) { return m.message == fw::WM_KEYDOWN && m.wParam == 'X'; }),
            0);
}

TEST(UiMessageMap, TheWheelIsPreTranslatedWithItsTurnAndScreenPointAndMayBeEaten) {
  HostWindow host;
  FilteringPanel panel(&host);
  ASSERT_TRUE(panel.Create());
  std::vector<fw::MSG> hooked;
  fw::SetPreTranslateHook([&](fw::MSG* msg) {
    if (msg->message == fw::WM_MOUSEWHEEL) hooked.push_back(*msg);
    return false;
  });
  fw::Wnd* list = panel.GetDlgItem(1532);
  WheelCounter arrived;
  list->GetWidget()->installEventFilter(&arrived);
  const QPoint at(5, 4);
  // One notch towards the user: the panel lets it go, the hook sees it
  // addressed to the list, and the list gets it.
  userWheel(list->GetWidget(), -120, QPointF(at));
  ASSERT_EQ(hooked.size(), 1u);
  const fw::MSG& m = hooked[0];
  EXPECT_EQ(m.hwnd, list->GetSafeHwnd());
  EXPECT_EQ(static_cast<short>(fw::HIWORD(m.wParam)), -120);
  const QPoint screen = list->GetWidget()->mapToGlobal(at);
  EXPECT_EQ(m.pt.x, screen.x());
  EXPECT_EQ(m.pt.y, screen.y());
  EXPECT_EQ(static_cast<short>(fw::LOWORD(static_cast<std::uintptr_t>(m.lParam))), screen.x()) << "screen coordinates";
  EXPECT_EQ(static_cast<short>(fw::HIWORD(static_cast<std::uintptr_t>(m.lParam))), screen.y());
  EXPECT_EQ(arrived.count, 1);
  // The panel eats the next: neither the hook nor the list sees it.
  panel.eatWheel = true;
  userWheel(list->GetWidget(), 240, QPointF(at));
  fw::SetPreTranslateHook(nullptr);
  EXPECT_EQ(hooked.size(), 1u);
  EXPECT_EQ(arrived.count, 1);
  EXPECT_EQ(std::count(panel.seen.begin(), panel.seen.end(), fw::WM_MOUSEWHEEL), 2);
  list->GetWidget()->removeEventFilter(&arrived);
}

}  // namespace message_map_test_names
