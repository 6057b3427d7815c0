#pragma once

// Starts the QXSim program of the build and talks to it over TCP the way an
// instrument client does (a small client of its own, not the program's
// communication library). Header-only so that other test folders can use it.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>

#include "support/TestEnv.h"

namespace simtest {

struct Listener {
  QString address;
  quint16 port = 0;
};

// One QXSim process. start() returns once it printed READY.
class SimRun {
 public:
  ~SimRun() {
    if (proc.state() != QProcess::NotRunning) {
      proc.kill();
      proc.waitForFinished(5000);
    }
  }

  static QString program() { return testenv::binDir() + QStringLiteral("/QXSim"); }

  bool start(const QStringList& args, int timeoutMs = 15000) {
    proc.setProgram(program());
    proc.setArguments(args);
    proc.setProcessChannelMode(QProcess::SeparateChannels);
    proc.start();
    if (!proc.waitForStarted(timeoutMs)) return false;
    QDeadlineTimer deadline(timeoutMs);
    QByteArray out;
    while (!deadline.hasExpired()) {
      while (proc.canReadLine()) {
        const QByteArray line = proc.readLine().trimmed();
        if (line == "READY") return true;
        if (line.startsWith("LISTEN ")) {
          const QByteArray where = line.mid(7);
          const qsizetype colon = where.lastIndexOf(':');
          listeners.append({QString::fromLatin1(where.left(colon)), quint16(where.mid(colon + 1).toUInt())});
        }
      }
      if (proc.state() == QProcess::NotRunning) return false;
      proc.waitForReadyRead(100);
      QCoreApplication::processEvents();
    }
    return false;
  }

  quint16 port(int i = 0) const {
    int n = 0;
    for (const Listener& l : listeners)
      if (l.address == QLatin1String("127.0.0.1") && n++ == i) return l.port;
    return 0;
  }

  // Waits for the process to end by itself; the exit code or -1.
  int waitExit(int timeoutMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (proc.state() != QProcess::NotRunning && t.elapsed() < timeoutMs) {
      proc.waitForFinished(50);
      QCoreApplication::processEvents();
    }
    if (proc.state() != QProcess::NotRunning) return -1;
    return proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
  }

  // SIGTERM, then the exit code.
  int stop() {
    proc.terminate();
    return waitExit();
  }

  QProcess proc;
  QList<Listener> listeners;
};

// A blocking client of one simulated instrument.
class Client {
 public:
  bool connectTo(const QString& host, quint16 port) {
    socket.connectToHost(host, port);
    return socket.waitForConnected(5000);
  }

  // Sends the two login lines; true when the server answered "OK".
  bool login(const QByteArray& user = "anonymous", const QByteArray& password = "40617395") {
    send(user);
    send(password);
    bool ok = false;
    return readLine(5000, &ok) == "OK" && ok;
  }

  bool connectAndLogin(quint16 port) { return connectTo(QStringLiteral("127.0.0.1"), port) && login(); }

  void send(const QByteArray& line) { sendRaw(line + '\n'); }
  void sendRaw(const QByteArray& bytes) {
    socket.write(bytes);
    socket.flush();
  }

  // One reply line without its LF; *ok false on time-out or close.
  QByteArray readLine(int timeoutMs = 5000, bool* ok = nullptr) {
    QDeadlineTimer deadline(timeoutMs);
    while (!socket.canReadLine()) {
      if (deadline.hasExpired() || socket.state() != QAbstractSocket::ConnectedState) {
        if (socket.canReadLine()) break;
        if (ok) *ok = false;
        return {};
      }
      socket.waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(50, deadline.remainingTime()))));
    }
    if (ok) *ok = true;
    QByteArray line = socket.readLine();
    line.chop(1);
    return line;
  }

  QByteArray query(const QByteArray& command, int timeoutMs = 5000) {
    send(command);
    return readLine(timeoutMs);
  }

  // Everything that arrives within timeoutMs.
  QByteArray readFor(int timeoutMs) {
    QByteArray all;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
      socket.waitForReadyRead(20);
      all.append(socket.readAll());
    }
    return all;
  }

  // True when the server closed the connection within timeoutMs.
  bool closedWithin(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
      if (socket.state() == QAbstractSocket::UnconnectedState) return true;
      socket.waitForReadyRead(20);
      socket.readAll();
    }
    return socket.state() == QAbstractSocket::UnconnectedState;
  }

  QTcpSocket socket;
};

// One simulated instrument of the given model, logged in, replies without
// header. started tells whether all of that worked.
struct LoggedIn {
  explicit LoggedIn(const QString& model, const QStringList& extra = {}) {
    started = sim.start(QStringList{"/EQ:" + model, "/PORT:0"} + extra) && client.connectAndLogin(sim.port());
    if (started) client.send(":COMM:HEAD OFF");
  }
  SimRun sim;
  Client client;
  bool started = false;
};

}  // namespace simtest
