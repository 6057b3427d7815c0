#pragma once

// QXSim started as a separate program, with free ports (/PORT:0). The
// listeners come from its "LISTEN <addr>:<port>" lines, read up to "READY".

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstdint>
#include <vector>

#include <sys/prctl.h>

#include "support/TestEnv.h"

namespace testsim {

struct Listener {
  QString address;
  int port = 0;
};

class SimProcess {
 public:
  explicit SimProcess(const QStringList& args) {
    process_.setProgram(testenv::binDir() + QStringLiteral("/QXSim"));
    QStringList all = args;
    all << QStringLiteral("/PORT:0");
    process_.setArguments(all);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    // A test process that dies (crash, time-out) takes its simulator along.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.start();
    if (!process_.waitForStarted(10000)) return;
    QElapsedTimer t;
    t.start();
    QByteArray pending;
    while (t.elapsed() < 15000) {
      if (!process_.waitForReadyRead(200) && process_.state() != QProcess::Running) break;
      pending += process_.readAllStandardOutput();
      qsizetype lf;
      while ((lf = pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending.left(lf)).trimmed();
        pending.remove(0, lf + 1);
        if (line == QLatin1String("READY")) {
          ready_ = true;
          return;
        }
        if (line.startsWith(QLatin1String("LISTEN "))) {
          const QString where = line.mid(7);
          const qsizetype colon = where.lastIndexOf(QLatin1Char(':'));
          listeners_.push_back({where.left(colon), where.mid(colon + 1).toInt()});
        }
      }
    }
  }
  ~SimProcess() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  bool ready() const { return ready_; }
  QString errors() { return QString::fromUtf8(process_.readAllStandardError()); }
  // The i-th 127.0.0.1 listener's port.
  int simPort(int i = 0) const {
    int n = 0;
    for (const Listener& l : listeners_)
      if (l.address == QLatin1String("127.0.0.1") && n++ == i) return l.port;
    return 0;
  }
  const std::vector<Listener>& listeners() const { return listeners_; }

 private:
  QProcess process_;
  bool ready_ = false;
  std::vector<Listener> listeners_;
};

}  // namespace testsim
