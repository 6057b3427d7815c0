#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include "sim/Instrument.h"
#include "sim/ScpiParser.h"

// One client connection to a simulated instrument: the login (when the
// listener asks for one), the framing of received bytes into program
// messages, execution in order, and the reply lines. A session handles its
// commands strictly one after the other: a delayed reply or ":COMM:WAIT"
// holds everything behind it. It deletes itself when the connection ends.
namespace sim {

class TrafficLog;

enum class LoginMode {
  None,            // raw socket
  Password,        // user "anonymous" and the simulator password
  NetworkAnonymous // user "anonymous", empty password; a raw "*IDN?" is answered too
};

struct SessionSetup {
  LoginMode login = LoginMode::None;
  QByteArray password;   // for LoginMode::Password
  QByteArray serial;     // identification serial on this listener
};

class Session : public QObject {
  Q_OBJECT
 public:
  static constexpr int kLoginTimeoutMs = 10000;
  static constexpr qsizetype kMaxLoginLine = 256;
  static constexpr qint64 kMaxPendingOutput = 64 << 20;
  static constexpr qsizetype kMaxPendingInput = 40 << 20;
  static constexpr qint64 kSocketReadBuffer = 1 << 20;

  Session(QTcpSocket* socket, Instrument* instrument, const SessionSetup& setup, TrafficLog* log,
          QObject* parent = nullptr);

 private:
  enum class State { User, Password, Commands, Closed };

  void onReadyRead();
  void handleLogin();
  void pump();
  void executeOne(const ScpiCommand& cmd);
  void finishMessage();
  void send(const QByteArray& line);
  void onEvent();
  void close(bool abort, const char* why);

  QPointer<QTcpSocket> socket_;
  Instrument* instrument_;
  SessionSetup setup_;
  TrafficLog* log_;
  SessionInfo info_;
  State state_;
  QByteArray loginBuffer_;
  QByteArray user_;
  MessageReader reader_;
  QList<ScpiCommand> pending_;
  QList<QByteArray> replyParts_;
  bool delaying_ = false;
  quint32 waitMask_ = 0;
  bool pumping_ = false;
  QTimer loginTimer_;
};

}  // namespace sim
