#pragma once

// Talks to the QXSim program of the build (support/SimProcess.h) over TCP
// the way an instrument client does (a small client of its own, not the
// program's communication library). Header-only so that other test folders
// can use it.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QTcpSocket>

#include "support/SimProcess.h"

namespace simtest {

// A blocking client of one simulated instrument.
class Client {
 public:
  // Without delay: a short line after one not yet acknowledged goes out at
  // once instead of waiting for the acknowledgement (tens of milliseconds).
  bool connectTo(const QString& host, quint16 port) {
    host_ = host;
    port_ = port;
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(5000)) return false;
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
  }

  // Sends the two login lines; true when the server answered "OK".
  bool login(const QByteArray& user = "anonymous", const QByteArray& password = "40617395") {
    send(user);
    send(password);
    bool ok = false;
    return readLine(5000, &ok) == "OK" && ok;
  }

  bool connectAndLogin(quint16 port) { return connectTo(QStringLiteral("127.0.0.1"), port) && login(); }

  // A new session in place of this one, logged in again: what the old one
  // still had on its way (the late reply of a query given up on) is dropped
  // with it, so it is never read as the reply to a later query. The
  // session's own settings (the header mode, say) start again.
  bool reconnect() {
    socket.abort();
    return connectTo(host_, port_) && login();
  }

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

  // At least `bytes` bytes (waiting up to timeoutMs for them), and whatever
  // follows them at once.
  QByteArray readAtLeast(int bytes, int timeoutMs = 5000) {
    QByteArray all;
    QDeadlineTimer deadline(timeoutMs);
    while (all.size() < bytes && !deadline.hasExpired()) {
      socket.waitForReadyRead(20);
      all.append(socket.readAll());
    }
    return all + readFor(50);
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

  // Sends a query and reads its definite-length block reply (and the LF);
  // empty on a time-out (*timedOut true) or another reply.
  QByteArray queryBlock(const QByteArray& query, int timeoutMs = 5000, bool* timedOut = nullptr) {
    send(query);
    QDeadlineTimer deadline(timeoutMs);
    if (timedOut) *timedOut = false;
    auto need = [&](qint64 n) {
      while (socket.bytesAvailable() < n && !deadline.hasExpired()) socket.waitForReadyRead(50);
      if (socket.bytesAvailable() < n && timedOut) *timedOut = true;
      return socket.bytesAvailable() >= n;
    };
    if (!need(2)) return {};
    const QByteArray head = socket.read(2);
    if (head[0] != '#') return {};
    const int digits = head[1] - '0';
    if (!need(digits)) return {};
    const qint64 len = socket.read(digits).toLongLong();
    if (!need(len + 1)) return {};
    QByteArray data = socket.read(len);
    socket.read(1);  // LF
    return data;
  }

  QTcpSocket socket;

 private:
  QString host_;
  quint16 port_ = 0;
};

// One simulated instrument of the given model, logged in, replies without
// header. started tells whether all of that worked.
struct LoggedIn {
  explicit LoggedIn(const QString& model, const QStringList& extra = {}) {
    started = sim.start(QStringList{"/EQ:" + model, "/PORT:0"} + extra) && client.connectAndLogin(sim.simPort());
    if (started) client.send(":COMM:HEAD OFF");
  }
  testsim::SimProcess sim;
  Client client;
  bool started = false;
};

// The error queue's reply when it is empty, and its first entry.
inline const QByteArray kNoError = "0,\"No error\"";
inline QByteArray lastError(Client& c) { return c.query(":STAT:ERR?"); }

// A set (none when empty), then a query and the reply it must give; after
// the table the error queue must be empty.
struct Exchange {
  QByteArray set, query, reply;
};

inline void expectExchanges(Client& c, const QList<Exchange>& cases) {
  for (const Exchange& k : cases) {
    if (!k.set.isEmpty()) c.send(k.set);
    EXPECT_EQ(c.query(k.query), k.reply) << k.set.constData() << " / " << k.query.constData();
  }
  EXPECT_EQ(lastError(c), kNoError);
}

// Sends a set and expects it refused with -224, the setting unchanged.
inline void expectRefused(Client& c, const QByteArray& set, const QByteArray& query, const QByteArray& unchanged) {
  c.send(set);
  EXPECT_EQ(lastError(c), "-224,\"Illegal parameter value\"") << set.constData();
  EXPECT_EQ(c.query(query), unchanged) << set.constData();
}

}  // namespace simtest
