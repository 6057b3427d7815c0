#include "shell/CHelpThread.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

#include "base/AppLog.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "framework/Process.h"

namespace {

std::mutex starterMutex;
CHelpThread::Starter& starter() {
  static CHelpThread::Starter s;
  return s;
}

void log(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QStringLiteral("CHelpThread"), QString::fromLatin1(method), description, details, level);
}

// The viewers that open a document at a page given on their command line,
// in the order they are looked for; `page` counts from 1.
struct PageViewer {
  const char* name;
  QStringList (*arguments)(const QString& document, int page);
};
const PageViewer kPageViewers[] = {
    {"evince",
     [](const QString& d, int p) {
       return QStringList{QStringLiteral("--page-index=%1").arg(p), d};
     }},
    {"okular",
     [](const QString& d, int p) {
       return QStringList{QStringLiteral("--page"), QString::number(p), d};
     }},
    {"zathura",
     [](const QString& d, int p) {
       return QStringList{QStringLiteral("--page"), QString::number(p), d};
     }},
    // The page follows the file name; a name that holds '#' itself cannot
    // carry one.
    {"qpdfview",
     [](const QString& d, int p) { return QStringList{d.contains(u'#') ? d : d + QStringLiteral("#%1").arg(p)}; }},
};

// Whether the desktop names an application for PDF documents. The opener
// starts, finds nothing to hand the document to and ends without a word, so
// it is asked first. A desktop without the query, or one that does not
// answer in time, is trusted to open it.
bool DesktopOpensPdf() {
  const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (query.isEmpty()) return true;
  fw::Process p;
  p.SetCaptureOutput(true);
  if (!p.Start(query, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")}))
    return true;
  if (!p.Wait(5000)) return true;
  return p.ExitCode() == 0 && !p.ReadOutput().trimmed().isEmpty();
}

}  // namespace

void CHelpThread::SetStarter(Starter s) {
  std::lock_guard<std::mutex> lock(starterMutex);
  starter() = std::move(s);
}

CHelpThread::Viewer CHelpThread::FindViewer(const QString& document, int page) {
  if (page >= 1) {
    for (const PageViewer& v : kPageViewers) {
      const QString program = QStandardPaths::findExecutable(QString::fromLatin1(v.name));
      if (!program.isEmpty()) return {program, v.arguments(document, page)};
    }
  }
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (!opener.isEmpty() && DesktopOpensPdf()) return {opener, {document}};
  // No default viewer: any viewer of the table, at the document's first page.
  for (const PageViewer& v : kPageViewers) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(v.name));
    if (!program.isEmpty()) return {program, {document}};
  }
  return {};
}

void CHelpThread::Run(const QString& manualPath, int page, fw::WorkerControl& control) {
  if (control.StopRequested()) return;
  const QFileInfo file(manualPath);
  if (!file.isFile() || file.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0) {
    log("OpenHelp", QStringLiteral("No manual"), manualPath, LogError);
    return;
  }
  const QString document = file.absoluteFilePath();
  const Viewer viewer = FindViewer(document, page);
  qint64 pid = 0;
  if (!viewer.program.isEmpty()) {
    Starter start;
    {
      std::lock_guard<std::mutex> lock(starterMutex);
      start = starter();
    }
    pid =
        start ? start(viewer.program, viewer.arguments) : fw::Process::StartDetached(viewer.program, viewer.arguments);
  }
  log("OpenHelp", pid != 0 ? QStringLiteral("Open") : QStringLiteral("Open Error"),
      viewer.program.isEmpty() ? document : viewer.program + u' ' + viewer.arguments.join(u' '), LogInformation);
  if (page >= 1) log("OpenHelp", QStringLiteral("Page"), QString::number(page), LogInformation);
  if (pid == 0) ShowMessageBox(GetLangText(kLangGroupMessage, kNoPdfViewerTextId), fw::MB_OK | fw::MB_ICONEXCLAMATION);
}
