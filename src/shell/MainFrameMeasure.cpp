// The main window's measuring: start, stop and single update, equipment
// failures and the reconnect of a measurement.
#include "base/AppLog.h"
#include "base/AppState.h"
#include "framework/Messages.h"
#include "shell/CMainFrame.h"

namespace {

void Log(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QStringLiteral("CMainFrame"), QString::fromLatin1(method), description, details, level);
}

}  // namespace

void CMainFrame::EquipmentException(int kind, int fromReconnect) {
  Log("EquipmentException", QStringLiteral("Exception"), QString::asprintf("type %d, reconnect %d", kind, fromReconnect),
      LogError);
  AppState::Get().CommFailureReported = false;
}

bool CMainFrame::OnMeasureCommand(fw::UINT) { return false; }

bool CMainFrame::OnMeasureUpdate(fw::CmdUI&) { return false; }

bool CMainFrame::OnMeasureMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) {
  switch (message) {
    case fw::WM_EQUIPMENT_EXCEPTION: EquipmentException(static_cast<int>(wParam), 0); break;
    case fw::WM_COMM_RETRY:
      Log("WindowProc", QString::asprintf("Retry Count=%d", static_cast<int>(lParam)), QString(), LogError);
      EquipmentException(static_cast<int>(wParam), 0);
      break;
    // The measurement thread's reconnect reports its progress (B: it failed
    // seriously and waits for ReconnectState's answer); the reconnect dialog
    // that shows them and asks the operator takes them here.
    case fw::WM_RECONNECT_PROGRESS_A:
    case fw::WM_RECONNECT_PROGRESS_B:
      Log("WindowProc", QString::asprintf("Reconnect Progress %s", message == fw::WM_RECONNECT_PROGRESS_A ? "A" : "B"),
          QString(), LogDebug);
      break;
    default: return false;
  }
  *result = 1;
  return true;
}

bool CMainFrame::OnMeasureTimer(fw::UINT_PTR) { return false; }

void CMainFrame::OnMeasureStart() {}

void CMainFrame::OnMeasureStop() {}

void CMainFrame::OnMeasureUpdate() {}

void CMainFrame::OnMeasureStop_NoEvent() {}

bool CMainFrame::QueryLeaveMode(int) { return false; }
