#include "shell/CMainFrame.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMetaObject>
#include <QToolBar>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/ui/Images.h"

namespace {

const QString kClass = QStringLiteral("CMainFrame");

void Log(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), kClass, QString::fromLatin1(method), description, details, level);
}

// The steps: command, mode, icon, text key (group 1) and whether the step
// needs a connected instrument.
struct Step {
  fw::UINT command;
  int mode;
  int icon;
  int textId;
  const char* text;
};
const Step kSteps[] = {
    {CMainFrame::kStepConnect, AppModeConnect, 258, 21, "Connect"},
    {CMainFrame::kStepSetting, AppModeSetting, 264, 22, "Setting"},
    {CMainFrame::kStepMeasure, AppModeMeasure, 260, 23, "Measure"},
    {CMainFrame::kStepFile, AppModeFile, 263, 25, "File"},
    {CMainFrame::kStepExit, AppModeExit, 259, 27, "Exit"},
};

// The [DEBUG] value for no forced debug instrument.
constexpr int kNoDebugEquipment = 19;

}  // namespace

CMainFrame::CMainFrame() = default;

bool CMainFrame::LoadFrame(fw::UINT, fw::DWORD) {
  // The title is never decorated with a document name.
  if (!CreateFrame(QStringLiteral("PelmoraEfree"), fw::RECT{0, 0, 1280, 860})) return false;
  if (QWidget* w = GetWidget()) w->setMinimumSize(100, 500);
  UpdateCaptions(1);

  if (!assistant_.CreateToolBar(this, 130, QStringLiteral("Assistant Area"))) return false;
  auto* main = qobject_cast<QMainWindow*>(GetWidget());
  auto* bar = qobject_cast<QToolBar*>(assistant_.GetWidget());
  if (main && bar) {
    main->addToolBar(Qt::LeftToolBarArea, bar);
    bar->setOrientation(Qt::Vertical);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  }
  for (const Step& s : kSteps) {
    const QString text = GetLangText(1, s.textId);
    assistant_.AddButton(s.command, s.icon, text.isEmpty() ? QString::fromLatin1(s.text) : text, true);
  }
  showModeStep(AppModeConnect);
  UpdateStepButtons();
  return true;
}

void CMainFrame::UpdateCaptions(int onCreate) {
  if (onCreate) return;
  for (const Step& s : kSteps) {
    const QString text = GetLangText(1, s.textId);
    if (!text.isEmpty()) assistant_.SetButtonText(s.command, text);
  }
}

void CMainFrame::UpdateStepButtons() {
  const CConfigData* config = AppServices::Get().Config();
  const bool connected = config && config->IsAnyEquipmentConnected();
  const bool debugEquipment = config && config->DebugSetting.Equipment != kNoDebugEquipment;
  for (const Step& s : kSteps) {
    bool enabled = true;
    if (s.mode == AppModeMeasure || s.mode == AppModeFile) enabled = connected;
    if (s.mode == AppModeSetting) enabled = connected || debugEquipment;
    assistant_.EnableButton(s.command, enabled);
  }
}

void CMainFrame::showModeStep(int mode) {
  for (const Step& s : kSteps) assistant_.CheckButton(s.command, s.mode == mode);
}

void CMainFrame::ClickedAssist(int mode) {
  CAppInterface* app = CAppInterface::Get();
  if (!app) return;
  auto log = [](const QString& description, const QString& details, LogLevel level) {
    WriteAppLog(QString(), QStringLiteral("CFormViewAssistant"), QStringLiteral("ClickedAssist"), description, details,
                level);
  };
  log(QStringLiteral("Start"), QString(), LogDebug);
  log(QString::asprintf("Assistant Move %d -> %d", app->CurrentMode, mode), QString(), LogInformation);
  if (m_CursorFlag) {
    log(QStringLiteral("m_CursorFlag"), QStringLiteral("true"), LogDebug);
    return;
  }
  if (mode == app->CurrentMode) {
    log(QStringLiteral("assist"), QStringLiteral("same"), LogDebug);
    showModeStep(mode);
    return;
  }
  app->CurrentMode = mode;
  UpdateStepButtons();
  // The new mode's views first, so the frame is never empty, then the old
  // mode's views go.
  app->SwitchMode(mode, -1);
  app->CloseOtherGraphView(mode);
  if (mode == AppModeConnect || mode == AppModeFile || mode == AppModeExit) {
    for (int user = 0; user < 3; ++user) app->StopAutoRange(user);
    app->StopCpuCheckThread();
  }
  // ---- Processor-load thread ----
  // The measure mode has its own, fresh one (when the processor check passed).
  if (mode == AppModeMeasure) {
    app->StopCpuCheckThread();
    app->StartCpuCheckThread();
  }
  log(QStringLiteral("End"), QString(), LogDebug);
}

void CMainFrame::EquipmentException(int kind, int fromReconnect) {
  Log("EquipmentException", QStringLiteral("Exception"),
      QString::asprintf("type %d, reconnect %d", kind, fromReconnect), LogError);
  AppState::Get().CommFailureReported = false;
}

fw::LRESULT CMainFrame::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_DEMO_STARTED: {
      Log("WindowProc", QStringLiteral("===StartDemo==="), QString(), LogInformation);
      if (CAppInterface* app = CAppInterface::Get()) app->SimulatorWindow = static_cast<fw::HWND>(wParam);
      AppState::Get().SimulatorStarted = lParam != 0;
      SetWindowText(QStringLiteral("PelmoraEfree") + QStringLiteral("(DEMO)"));
      return 1;
    }
    case fw::WM_EQUIPMENT_EXCEPTION: EquipmentException(static_cast<int>(wParam), 0); return 1;
    case fw::WM_COMM_RETRY:
      Log("WindowProc", QString::asprintf("Retry Count=%d", static_cast<int>(lParam)), QString(), LogError);
      EquipmentException(static_cast<int>(wParam), 0);
      return 1;
    // ---- Reconnect of a measurement ----
    // The measurement thread's reconnect reports its progress (B: it failed
    // seriously and waits for ReconnectState's answer); the reconnect dialog
    // that shows them and asks the operator takes them here.
    case fw::WM_RECONNECT_PROGRESS_A:
    case fw::WM_RECONNECT_PROGRESS_B:
      Log("WindowProc", QString::asprintf("Reconnect Progress %s", message == fw::WM_RECONNECT_PROGRESS_A ? "A" : "B"),
          QString(), LogDebug);
      return 1;
    case fw::WM_MODE_SWITCHED: showModeStep(static_cast<int>(lParam)); return 1;
    case fw::WM_UPDATE_ASSISTANT: UpdateStepButtons(); return 1;
    default: break;
  }
  return ViewManagerFrame::WindowProc(message, wParam, lParam);
}

bool CMainFrame::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const fw::UINT id = fw::LOWORD(wParam);
  for (const Step& s : kSteps) {
    if (s.command == id) {
      ClickedAssist(s.mode);
      return true;
    }
  }
  if (ViewManagerFrame::OnCommand(wParam, lParam)) return true;
  CAppInterface* app = CAppInterface::Get();
  return app && app->OnCmdMsg(id);
}

void CMainFrame::OnClose() {
  // Only the exit pane closes the program; any other close request is
  // ignored.
  CAppInterface* app = CAppInterface::Get();
  if (!app || !app->ExitConfirmed.load()) return;
  {
    fw::WaitCursor wait;
    app->FinishApplication();
  }
  DestroyWindow();
}

void CMainFrame::OnDestroy() {
  if (AppState::Get().MainWindow.load() == GetSafeHwnd()) AppState::Get().MainWindow = 0;
  if (fw::GetMainWnd() == this) fw::SetMainWnd(nullptr);
  ViewManagerFrame::OnDestroy();
  // The program ends with its main window.
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}
