#pragma once

// What the batch tests share: settings and parameter files in the test's
// world, the program run as a separate process while its result file is
// watched, a window that receives the result messages, and the run's log.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "../core/ConfigTestSupport.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/WaitUntil.h"

namespace batchtest {

using configtest::path;

inline QString writeFile(const QString& name, const QStringList& lines) { return configtest::writeIni(name, lines); }

// A settings file whose instrument section asks the instrument for a value.
inline QString settingsFile(const QString& name = QStringLiteral("setting.cfg")) {
  return writeFile(name, {"[SYSTEM]", "Version=1.01", "[EQTEST1]", "Value=64"});
}

// A result line without its time: "INIT:", "RUN:", "END:", "ERROR:(n)";
// "<bad line: ...>" when it is not one of those followed by the time as
// "%Y/%m/%d %H:%M:%S" (and nothing else, no line end).
inline QString stepOf(const QString& line) {
  static const QRegularExpression form(QStringLiteral("^(INIT:|RUN:|END:|ERROR:\\(\\d+\\))(\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d)$"));
  const QRegularExpressionMatch m = form.match(line);
  return m.hasMatch() ? m.captured(1) : QStringLiteral("<bad line: ") + line + QLatin1Char('>');
}

// The whole application log of the runs in this test's world.
inline QString appLog() {
  QString all;
  QDirIterator it(testenv::configDir(), {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
  QStringList files;
  while (it.hasNext()) files << it.next();
  files.sort();
  for (const QString& f : files) {
    QFile file(f);
    if (file.open(QIODevice::ReadOnly)) all += QString::fromUtf8(file.readAll());
  }
  return all;
}

// A window of the test process that records the result messages.
class ResultWindow : public QObject, public fw::MessageTarget {
 public:
  struct Message {
    fw::UINT message;
    fw::WPARAM wParam;
    fw::LPARAM lParam;
  };
  ResultWindow() { RegisterHandle(this); }
  ~ResultWindow() override { UnregisterHandle(); }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    std::lock_guard lock(mutex_);
    messages_.push_back({message, wParam, lParam});
    return 0;
  }
  // "code/step" of every message received so far.
  QStringList Received() {
    std::lock_guard lock(mutex_);
    QStringList out;
    for (const Message& m : messages_)
      out << QString::asprintf("%u:%llu/%lld", m.message, static_cast<unsigned long long>(m.wParam),
                               static_cast<long long>(m.lParam));
    return out;
  }

 private:
  std::mutex mutex_;
  std::vector<Message> messages_;
};

struct ProgramRun {
  int exitCode = -1;
  bool finished = false;
  QStringList steps;  // every result line seen while the program ran, as stepOf
  bool fileExists = false;
  QString lastLine;
  QString stderrText;
  QString ended;  // how the run ended, for a failure's message: "exit 102", "signal 11", "killed after 60000 ms"
};

// Runs the program with the arguments and watches the result file: every
// line it holds on the way is recorded once. Messages to this process's
// windows are delivered meanwhile.
inline ProgramRun runProgram(const QStringList& args, const QString& resultFile, int timeoutMs = 60000) {
  ProgramRun run;
  QProcess p;
  p.setProgram(testenv::binDir() + QStringLiteral("/PelmoraEfree"));
  p.setArguments(args);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start();
  if (!p.waitForStarted(10000)) {
    run.ended = QStringLiteral("not started: ") + p.errorString();
    return run;
  }
  QElapsedTimer t;
  t.start();
  QString seen;
  auto look = [&] {
    QFile f(resultFile);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QString line = QString::fromUtf8(f.readAll());
    if (!line.isEmpty() && line != seen) run.steps << stepOf(line);
    if (!line.isEmpty()) seen = line;
  };
  while (p.state() != QProcess::NotRunning && t.elapsed() < timeoutMs) {
    look();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    p.waitForFinished(10);
  }
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished(5000);
    run.ended = QStringLiteral("killed after %1 ms").arg(timeoutMs);
    return run;
  }
  look();
  // Posted messages still on their way to this thread.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  run.finished = p.exitStatus() == QProcess::NormalExit;
  run.exitCode = p.exitCode();
  // On a crash Qt gives the signal that ended the program as its exit code.
  run.ended = (run.finished ? QStringLiteral("exit %1") : QStringLiteral("signal %1")).arg(run.exitCode);
  run.fileExists = QFile::exists(resultFile);
  run.lastLine = seen;
  run.stderrText = QString::fromLocal8Bit(p.readAllStandardError());
  return run;
}

// The program run with `args` and a published window of this process as
// its caller (/HWND:), which receives every step; a result file, read by
// polling, may be replaced by the next step (a quick refusal after RUN)
// before a look sees it.
struct WindowRun {
  bool published = false;
  ProgramRun run;
  QStringList steps;  // as the window received them: "INIT:", "RUN:", "END:", "ERROR:(n)"
};
inline WindowRun runSeenByWindow(const QStringList& args) {
  WindowRun out;
  ResultWindow window;
  out.published = window.Publish();
  out.run = runProgram(QStringList(args) << QStringLiteral("/HWND:") + QString::asprintf("%08X", window.GetSafeHwnd()),
                       path(QStringLiteral("result.txt")));
  const QString prefix = QString::asprintf("%u:", fw::WM_BATCH_RESULT);
  for (const QString& m : window.Received()) {
    const QStringList codeStep = m.mid(prefix.size()).split(QLatin1Char('/'));
    const QString code = codeStep.value(0), step = codeStep.value(1);
    out.steps << (step == QLatin1String("1")   ? QStringLiteral("INIT:")
                  : step == QLatin1String("2") ? QStringLiteral("RUN:")
                  : step == QLatin1String("3") ? QStringLiteral("END:")
                                               : QStringLiteral("ERROR:(%1)").arg(code));
  }
  return out;
}

// A settings file written by the program's own driver from the simulated
// instrument on `simPort`, connected as model `kind` from the folder
// `writer` with the drivers `registerDrivers` registers. Whether the
// instrument was created and connected.
inline bool writeSettingsFileFrom(int simPort, int kind, const QString& writer, const QString& cfgFile,
                                  void (*registerDrivers)()) {
  CConfigData cfg;
  cfg.InitFolders(path(writer + QStringLiteral("/PelmoraEfree")));
  AppServices::Get().SetConfig(&cfg);
  registerDrivers();
  ConnectionSetting cs = testsim::SimRecord(kind, simPort);
  cs.Enable = true;
  const bool created = cfg.CreateEquipment(0, cs, false);
  EXPECT_TRUE(created);
  bool connected = false;
  if (created) {
    connected = testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); });
    EXPECT_TRUE(connected);
    cfg.GetEquipmentModel(0)->EquipmentToFile(0, cfgFile);
  }
  cfg.ClearEquipments();
  AppServices::Get().SetConfig(nullptr);
  ClearModelDrivers();
  return connected;
}

}  // namespace batchtest
