#include "shell/CHelpThread.h"

#include <QFileInfo>

#include "base/AppLog.h"
#include "framework/Process.h"

void CHelpThread::Run(const QString& manualPath, int page, fw::WorkerControl& control) {
  if (control.StopRequested()) return;
  const QFileInfo file(manualPath);
  auto log = [&](const QString& description) {
    WriteAppLog(QString(), QStringLiteral("CHelpThread"), QStringLiteral("Run"), description,
                QString::asprintf("%s page %d", qPrintable(manualPath), page), LogInformation);
  };
  if (!file.isFile() || file.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0) {
    log(QStringLiteral("No manual"));
    return;
  }
  const qint64 pid = fw::Process::StartDetached(QStringLiteral("xdg-open"), {file.absoluteFilePath()});
  log(pid != 0 ? QStringLiteral("Open") : QStringLiteral("Open Error"));
}
