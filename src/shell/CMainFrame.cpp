#include "shell/CMainFrame.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppState.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureMessageQueue.h"
#include "panes/CAssistantConnect.h"
#include "panes/CMeasureIntegrate.h"
#include "shell/MainFrameShared.h"
#include "views/CAssistantMeasureVector.h"

namespace {

constexpr fw::UINT kVkF4 = 0x73;
constexpr fw::UINT kSysKeyDown = 0x0104;
// The plain main toolbar's control id.
constexpr fw::UINT kMainToolBarId = 0xE800;
// The first and last reports of the measurement thread that go on to the
// data thread's queue.
constexpr fw::UINT kFirstQueuedReport = fw::WM_MEASURE_NUMERIC;
constexpr fw::UINT kLastQueuedReport = 4036;

// The power events of the desktop, as the frame logs and answers them.
struct PowerEvent {
  fw::WPARAM event;
  const char* name;
  const char* text;
  bool deny;
};
constexpr PowerEvent kPowerEvents[] = {
    {0, "PBT_APMQUERYSUSPEND", "Request for permission to suspend.", true},
    {2, "PBT_APMQUERYSUSPENDFAILED", "Suspension request denied.", false},
    {fw::PBT_APMSUSPEND, "PBT_APMSUSPEND", "System is suspending operation.", false},
    {6, "PBT_APMRESUMECRITICAL", "Operation resuming after critical suspension.", false},
    {7, "PBT_APMRESUMESUSPEND", "Operation is resuming from a low-power state. ", false},
    {9, "PBT_APMBATTERYLOW", "Battery power is low.", false},
    {10, "PBT_APMPOWERSTATUSCHANGE", "Power status has changed.", false},
    {11, "PBT_APMOEMEVENT", "OEM-defined event occurred.", false},
    {fw::PBT_APMRESUMEAUTOMATIC, "PBT_APMRESUMEAUTOMATIC",
     "Operation is resuming automatically from a low-power state.", false},
};
// The query for standby, which has no row of its own.
constexpr fw::WPARAM kQueryStandby = 1;

}  // namespace

CMainFrame::CMainFrame() {
  AppState::Get().MeasureState = 0;
  AppState::Get().IntegrationStatus = 0;
  MeasureFrame::Get().ReconnectState = 0;
}

CMainFrame::~CMainFrame() {
  SetSettingHostCalls(nullptr);
  SetWheelRouter(nullptr);
}

bool CMainFrame::createSettingWindow() {
  auto host = std::make_unique<CDetailParameterMain>();
  auto bar = std::make_unique<CSettingControlBar>();
  bar->DockedWidth = kSettingBarWidth;
  if (!bar->Create(this, host.get(), QStringLiteral("DetailParameter"), CDetailParameterMain::kTemplateId)) {
    if (bar->GetWidget()) bar->DestroyWindow();
    return false;
  }
  host->SetControlBar(bar.get());
  settingMain_ = std::move(host);
  settingBar_ = std::move(bar);
  SetSettingHostCalls(settingMain_.get());
  SetWheelRouter(settingMain_.get());
  return true;
}

bool CMainFrame::LoadFrame(fw::UINT, fw::DWORD) {
  // The title is never decorated with a document name.
  if (!CreateFrame(QStringLiteral("PelmoraEfree"), fw::RECT{0, 0, 1280, 860})) return false;
  // Everyone reaches the frame through the main-window handle.
  AppState::Get().MainWindow = GetSafeHwnd();
  createShareParameter();
  if (QWidget* w = GetWidget()) {
    w->setMinimumSize(kMinTrackWidth, kMinTrackHeight);
    // Only the exit pane closes the program: the window's own close button
    // is not offered.
    w->setWindowFlag(Qt::CustomizeWindowHint, true);
    w->setWindowFlag(Qt::WindowCloseButtonHint, false);
  }
  UpdateCaptions(1);
  // The plain main toolbar: made, then hidden for good.
  if (!mainToolBar_.CreateToolBar(this, kMainToolBarId, QStringLiteral("Standard"))) return false;
  if (!CreateAssistantBar()) return false;
  mainToolBar_.ShowWindow(fw::SW_HIDE);
  // A bar pair that cannot be made leaves the frame without it.
  if (!CreateModeBars()) LogMainFrame("OnCreate", QStringLiteral("CreateModeBars"), QStringLiteral("Error"), LogError);
  ShowModeBar(AppModeConnect, true);
  for (int i = 0; i < MeasureFrame::kControllers; ++i)
    if (CMeasure* m = MeasureFrame::Get().Measure(i)) m->SetEquipmentIndex(i);
  LogMainFrame("OnCreate", QStringLiteral("Create Detai Main"), QString(), LogDebug);
  // A frame without its setting window lives on (the setting mode then
  // shows the tree alone).
  if (!createSettingWindow())
    LogMainFrame("OnCreate", QStringLiteral("Create Detail Main"), QStringLiteral("Error"), LogError);
  integPanel_ = std::make_unique<CMeasureIntegrate>();
  integPanel_->CreatePanel(this);
  return true;
}

fw::LRESULT CMainFrame::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  fw::LRESULT result = 0;
  if (onCoreMessage(message, wParam, lParam, &result)) return result;
  if (OnMeasureMessage(message, wParam, lParam, &result) || OnAssistMessage(message, wParam, lParam, &result) ||
      OnBarsMessage(message, wParam, lParam, &result) || OnViewsMessage(message, wParam, lParam, &result) ||
      OnIntegMessage(message, wParam, lParam, &result) || OnShareMessage(message, wParam, lParam, &result))
    return result;
  // A mode switch also reaches the topics (the assistant marks its step).
  if (message == fw::WM_MODE_SWITCHED) return 1;
  return ViewManagerFrame::WindowProc(message, wParam, lParam);
}

bool CMainFrame::onCoreMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) {
  *result = 1;
  if (message >= kFirstQueuedReport && message <= kLastQueuedReport) {
    PushMeasureMessage(CMeasureMessage(static_cast<int>(message), wParam, lParam));
    return true;
  }
  switch (message) {
    case fw::WM_DEMO_STARTED:
      LogMainFrame("WindowProc", QStringLiteral("===StartDemo==="), QString(), LogInformation);
      if (CAppInterface* app = CAppInterface::Get()) app->SimulatorWindow = static_cast<fw::HWND>(wParam);
      AppState::Get().SimulatorStarted = lParam != 0;
      SetWindowText(QStringLiteral("PelmoraEfree") + QStringLiteral("(DEMO)"));
      return true;
    case fw::WM_RANGE_UPDATED:
      if (fw::HWND bar = ModeBarWindow(AppModeMeasure)) fw::PostMessage(bar, fw::WM_RANGE_UPDATED, 0, 0);
      return true;
    case 3027: return true;
    case fw::WM_MODE_SWITCHED: ShowModeBar(static_cast<int>(lParam), false); return false;  // the topics see it too
    case fw::WM_NULL_COMMAND: PostMessage(fw::WM_COMMAND, kCmdNullToggle, 0); return true;
    case fw::WM_POWERBROADCAST: *result = OnPowerBroadcast(wParam, lParam); return true;
    default: return false;
  }
}

bool CMainFrame::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const fw::UINT id = fw::LOWORD(wParam);
  if (OnAssistCommand(id) || OnMeasureCommand(id) || OnViewsCommand(id) || OnBarsCommand(id) || OnIntegCommand(id) ||
      OnShareCommand(id))
    return true;
  if (ViewManagerFrame::OnCommand(wParam, lParam)) return true;
  CAppInterface* app = CAppInterface::Get();
  return app && app->OnCmdMsg(id);
}

bool CMainFrame::UpdateCommand(fw::CmdUI& ui) {
  return OnAssistUpdate(ui) || OnMeasureUpdate(ui) || OnViewsUpdate(ui) || OnBarsUpdate(ui) || OnIntegUpdate(ui) ||
         OnShareUpdate(ui);
}

void CMainFrame::OnTimer(fw::UINT_PTR id) {
  // Every timer of the frame fires once: its owner re-arms it when needed.
  if (OnMeasureTimer(id) || OnViewsTimer(id) || OnIntegTimer(id) || OnShareTimer(id)) KillTimer(id);
  ViewManagerFrame::OnTimer(id);
}

bool CMainFrame::IsSwallowedKey(fw::UINT message, fw::WPARAM key, bool ctrl, bool alt) {
  // Ctrl+F1 to Ctrl+F4 do nothing.
  if (message == fw::WM_KEYDOWN && ctrl && key >= fw::VK_F1 && key <= kVkF4) return true;
  // Alt+1 to Alt+4 do nothing (whatever the kind of message).
  if (alt && key >= '1' && key <= '4') return true;
  // Alt+F4 never closes the window.
  return (message == fw::WM_KEYDOWN || message == kSysKeyDown) && key == kVkF4;
}

bool CMainFrame::PreTranslateMessage(fw::MSG* msg) {
  const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
  if (IsSwallowedKey(msg->message, msg->wParam, (mods & Qt::ControlModifier) != 0, (mods & Qt::AltModifier) != 0))
    return true;
  // In the setting mode the wheel scrolls the setting page or tree under
  // the cursor, or nothing.
  CAppInterface* app = CAppInterface::Get();
  if (msg->message == fw::WM_MOUSEWHEEL && app && app->CurrentMode == AppModeSetting) {
    // The turn the router hands on to the window it chose goes there.
    if (routingWheel_) return false;
    if (wheelRouter_) {
      routingWheel_ = true;
      struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
      } reset{routingWheel_};
      wheelRouter_->RouteWheel(msg->hwnd, static_cast<short>((msg->wParam >> 16) & 0xFFFF), msg->pt.x, msg->pt.y);
    }
    return true;
  }
  return ViewManagerFrame::PreTranslateMessage(msg);
}

bool CMainFrame::OnSetCursor() {
  QWidget* w = GetWidget();
  if (m_CursorFlag) {
    if (w) w->setCursor(Qt::WaitCursor);
    return true;
  }
  if (w) w->unsetCursor();
  return false;
}

fw::LRESULT CMainFrame::OnPowerBroadcast(fw::WPARAM event, fw::LPARAM data) {
  LogMainFrame("OnPowerBroadcast",
               QString::asprintf("nPowerEvent=0x%08x nEventData=0x%08x", static_cast<unsigned>(event),
                                 static_cast<unsigned>(data)),
               QString(), LogDebug);
  for (const PowerEvent& e : kPowerEvents) {
    if (e.event != event) continue;
    LogMainFrame(e.name, QString::fromLatin1(e.text), QString(), LogDebug);
    return e.deny ? kBroadcastQueryDeny : 0;
  }
  LogMainFrame("default", QStringLiteral("Unknown Event"), QString(), LogDebug);
  return event == kQueryStandby ? kBroadcastQueryDeny : 0;
}

bool CMainFrame::OnQueryEndSession() { return true; }

void CMainFrame::OnEndSession(bool ending) {
  // The session's end closes the window without the exit pane, after the
  // shutdown the exit pane's close runs: the work ends, then everything is
  // saved and the instruments are disconnected.
  if (!ending) return;
  if (CAppInterface* app = CAppInterface::Get()) {
    fw::WaitCursor wait;
    app->FinishApplication();
  }
  DestroyWindow();
}

void CMainFrame::EndWork() {
  CAppInterface* app = CAppInterface::Get();
  if (app) {
    if (auto* pane = dynamic_cast<CAssistantConnect*>(fw::Wnd::FromHandle(app->ModeViewWindow(AppModeConnect, 0, 0))))
      pane->EndWork();
  }
  StopShareParameterPoller();
  // The stop button's way: the thread ends before the recording closes.
  if (AppState::Get().MeasureState.load() != 0) OnMeasureStop_NoEvent();
  for (int i = 0; i < MeasureFrame::kControllers; ++i)
    if (CMeasure* m = MeasureFrame::Get().Measure(i); m && m->HasMeasureThread()) m->StopMeasure(2);
  assistant_.EndThreadOfView();
}

void CMainFrame::OnClose() {
  // Only the exit pane closes the program; any other close request is
  // ignored.
  CAppInterface* app = CAppInterface::Get();
  if (!app || !app->ExitConfirmed.load()) return;
  StopShareParameterPoller();
  {
    fw::WaitCursor wait;
    app->FinishApplication();
  }
  DestroyWindow();
}

void CMainFrame::OnDestroy() {
  endReconnectDialog();
  StopShareParameterPoller();
  CAssistantAnalyzeVector::SetSliderPositionSource(nullptr);
  if (AppState::Get().MainWindow.load() == GetSafeHwnd()) AppState::Get().MainWindow = 0;
  if (fw::GetMainWnd() == this) fw::SetMainWnd(nullptr);
  ViewManagerFrame::OnDestroy();
  // The program ends with its main window.
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}
