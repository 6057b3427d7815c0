#include "shell/CHelpThread.h"

#include <QFileInfo>

#include <mutex>

#include "base/AppLog.h"
#include "framework/Process.h"

namespace {

std::mutex openerMutex;
CHelpThread::Opener& opener() {
  static CHelpThread::Opener o;
  return o;
}

void log(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QStringLiteral("CHelpThread"), QString::fromLatin1(method), description, details, level);
}

}  // namespace

void CHelpThread::SetOpener(Opener o) {
  std::lock_guard<std::mutex> lock(openerMutex);
  opener() = std::move(o);
}

void CHelpThread::Run(const QString& manualPath, int page, fw::WorkerControl& control) {
  if (control.StopRequested()) return;
  const QFileInfo file(manualPath);
  if (!file.isFile() || file.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0) {
    log("OpenHelp", QStringLiteral("No manual"), manualPath, LogError);
    return;
  }
  Opener open;
  {
    std::lock_guard<std::mutex> lock(openerMutex);
    open = opener();
  }
  const QString document = file.absoluteFilePath();
  const qint64 pid = open ? open(document) : fw::Process::StartDetached(QStringLiteral("xdg-open"), {document});
  log("OpenHelp", pid != 0 ? QStringLiteral("Open") : QStringLiteral("Open Error"), document, LogInformation);
  // No viewer takes a page from here: the page the operator wanted is logged.
  if (page >= 0) log("OpenHelp", QStringLiteral("Page"), QString::number(page), LogInformation);
}
