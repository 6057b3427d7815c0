// The main window's integration commands (start, stop, reset and setup of
// the instruments' integration), the NULL commands and the settings copy.
#include "base/AppLog.h"
#include "shell/CMainFrame.h"

namespace {

const QString kClass = QStringLiteral("CMainFrame");

void Log(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), kClass, QString::fromLatin1(method), description, details, level);
}

}  // namespace

void CMainFrame::runIntegrationCommand(fw::UINT id) {
  Log("runIntegrationCommand", QStringLiteral("Not available"), QString::number(id), LogDebug);
}

bool CMainFrame::OnIntegCommand(fw::UINT) { return false; }

bool CMainFrame::OnIntegUpdate(fw::CmdUI&) { return false; }

bool CMainFrame::OnIntegMessage(fw::UINT, fw::WPARAM, fw::LPARAM, fw::LRESULT*) { return false; }

bool CMainFrame::OnIntegTimer(fw::UINT_PTR) { return false; }
