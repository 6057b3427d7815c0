/*
 * Runs the QXSim program as a child process and learns from its standard output when it serves and
 * where. Starting reads "LISTEN address:port" lines into a list until "READY" arrives, and a run
 * refused because a port is in use is tried again until one deadline, shared by all attempts, runs
 * short. Ports can be looked up only after a successful start, and a child still running at
 * destruction is terminated, then killed.
 */
#include "SimProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <csignal>

#include <sys/prctl.h>

#include "TestEnv.h"

namespace testsim {

SimProcess::SimProcess(const QStringList& args) { start(args + QStringList{QStringLiteral("/PORT:0")}); }

SimProcess::~SimProcess() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

bool SimProcess::start(const QStringList& args, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  // A simulator started again serves on new ports: none of the last run's.
  listeners_.clear();
  ready_ = false;
  for (;;) {
    if (startOnce(args, deadline)) return true;
    // Still running means no READY in time: the child is left for the destructor or stop() to end.
    if (process_.state() != QProcess::NotRunning) return false;
    // Peeked, not read: a caller may read the refusal itself.
    process_.setReadChannel(QProcess::StandardError);
    const QByteArray err = process_.peek(1 << 16);
    process_.setReadChannel(QProcess::StandardOutput);
    // 300 ms covers the 200 ms pause below and leaves some time for another attempt.
    if (!err.contains("already in use") || deadline.remainingTime() < 300) return false;
    listeners_.clear();
    QThread::msleep(200);
  }
}

bool SimProcess::startOnce(const QStringList& args, const QDeadlineTimer& deadline) {
  process_.setProgram(testenv::binDir() + QStringLiteral("/QXSim"));
  process_.setArguments(args);
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  // Runs in the child before exec: the kernel sends it SIGTERM when the thread that started it
  // dies, so a crashed test leaves no simulator behind.
  process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  process_.start();
  if (!process_.waitForStarted(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) return false;
  for (;;) {
    while (process_.canReadLine()) {
      const QByteArray line = process_.readLine().trimmed();
      if (line == "READY") {
        ready_ = true;
        return true;
      }
      if (line.startsWith("LISTEN ")) {
        const QByteArray where = line.mid(7);
        const qsizetype colon = where.lastIndexOf(':');
        listeners_.push_back({QString::fromLatin1(where.left(colon)), where.mid(colon + 1).toInt()});
      }
    }
    if (deadline.hasExpired()) return false;
    if (process_.state() == QProcess::NotRunning) {
      process_.waitForFinished(0);
      return false;
    }
    process_.waitForReadyRead(static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, 200)));
  }
}

QString SimProcess::errors() { return QString::fromUtf8(process_.readAllStandardError()); }

int SimProcess::simPort(int i) const {
  int n = 0;
  for (const Listener& l : listeners_)
    if (l.address == QLatin1String("127.0.0.1") && n++ == i) return l.port;
  return 0;
}

// Waits in 50 ms slices so the test's own events still run. -1 means still running or ended by a
// crash.
int SimProcess::waitExit(int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (process_.state() != QProcess::NotRunning && t.elapsed() < timeoutMs) {
    process_.waitForFinished(50);
    QCoreApplication::processEvents();
  }
  if (process_.state() != QProcess::NotRunning) return -1;
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

int SimProcess::stop() {
  process_.terminate();
  return waitExit();
}

}  // namespace testsim
