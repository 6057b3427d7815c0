#include "shell/CMainFrame.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppState.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"

namespace {

const QString kClass = QStringLiteral("CMainFrame");

void Log(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), kClass, QString::fromLatin1(method), description, details, level);
}

}  // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

bool CMainFrame::LoadFrame(fw::UINT, fw::DWORD) {
  // The title is never decorated with a document name.
  if (!CreateFrame(QStringLiteral("PelmoraEfree"), fw::RECT{0, 0, 1280, 860})) return false;
  if (QWidget* w = GetWidget()) w->setMinimumSize(100, 500);
  UpdateCaptions(1);
  if (!CreateAssistantBar()) return false;
  if (!CreateModeBars()) return false;
  ShowModeBar(AppModeConnect, true);
  return true;
}

fw::LRESULT CMainFrame::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_DEMO_STARTED) {
    Log("WindowProc", QStringLiteral("===StartDemo==="), QString(), LogInformation);
    if (CAppInterface* app = CAppInterface::Get()) app->SimulatorWindow = static_cast<fw::HWND>(wParam);
    AppState::Get().SimulatorStarted = lParam != 0;
    SetWindowText(QStringLiteral("PelmoraEfree") + QStringLiteral("(DEMO)"));
    return 1;
  }
  fw::LRESULT result = 0;
  if (OnMeasureMessage(message, wParam, lParam, &result) || OnAssistMessage(message, wParam, lParam, &result) ||
      OnBarsMessage(message, wParam, lParam, &result) || OnViewsMessage(message, wParam, lParam, &result))
    return result;
  return ViewManagerFrame::WindowProc(message, wParam, lParam);
}

bool CMainFrame::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const fw::UINT id = fw::LOWORD(wParam);
  if (OnAssistCommand(id) || OnMeasureCommand(id) || OnViewsCommand(id) || OnBarsCommand(id)) return true;
  if (ViewManagerFrame::OnCommand(wParam, lParam)) return true;
  CAppInterface* app = CAppInterface::Get();
  return app && app->OnCmdMsg(id);
}

bool CMainFrame::UpdateCommand(fw::CmdUI& ui) {
  return OnAssistUpdate(ui) || OnMeasureUpdate(ui) || OnViewsUpdate(ui) || OnBarsUpdate(ui);
}

void CMainFrame::OnTimer(fw::UINT_PTR id) {
  // Every timer of the frame fires once: its owner re-arms it when needed.
  if (OnMeasureTimer(id) || OnViewsTimer(id)) KillTimer(id);
  ViewManagerFrame::OnTimer(id);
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
