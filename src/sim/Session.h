#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include "sim/EpollDispatcher.h"
#include "sim/Instrument.h"
#include "sim/OutBuffer.h"
#include "sim/ScpiParser.h"

// One client connection to a simulated instrument: the login (when the
// listener asks for one), the framing of received bytes into program
// messages, execution in order, and the reply lines. A session handles its
// commands strictly one after the other: a delayed reply or ":COMM:WAIT"
// holds everything behind it. It deletes itself when the connection ends.
//
// It works on the socket descriptor itself: one read when the socket has
// input, each reply line sent at once, and only what the kernel does not
// take waits for the socket to drain (the session runs no command meanwhile,
// so a client that reads nothing is held back by TCP, not buffered).
namespace sim {

class TrafficLog;

enum class LoginMode {
  None,             // raw socket
  Password,         // user "anonymous" and the simulator password
  NetworkAnonymous  // user "anonymous", empty password; a raw "*IDN?" is answered too
};

struct SessionSetup {
  LoginMode login = LoginMode::None;
  QByteArray password;  // for LoginMode::Password
  QByteArray serial;    // identification serial on this listener
};

class Session : public QObject, private EpollDispatcher::Reader {
  Q_OBJECT
 public:
  static constexpr int kLoginTimeoutMs = 10000;
  static constexpr qsizetype kMaxLoginLine = 256;
  // The replies of one message may not exceed this.
  static constexpr qint64 kMaxPendingOutput = 64 << 20;
  // A held session reads no more once this much input waits.
  static constexpr qsizetype kMaxPendingInput = 40 << 20;
  // Input that held sessions of the process read ahead, all together: once
  // it is reached, no held session reads more (each one that runs reads on),
  // so only a few held sessions ever keep a full read-ahead.
  static constexpr qint64 kMaxHeldInput = 96 << 20;
  // Bytes taken from the socket per read.
  static constexpr qsizetype kReadChunk = 64 << 10;
  // How long a held session keeps its client back at the input bound. After
  // that it reads on and drops what it reads beyond the bound: only reading
  // lets a client's end of input through when the client closed with its
  // send queue full (its FIN waits behind bytes at our closed window).
  static constexpr int kMaxBlockedMs = 10000;

  // Takes over fd, a connected TCP socket.
  Session(int fd, Instrument* instrument, const SessionSetup& setup, TrafficLog* log, QObject* parent = nullptr);
  ~Session() override;

 private:
  enum class State { User, Password, Commands, Closing, Closed };

  void onReadable();
  void readable() override { onReadable(); }
  void onWritable();
  void onHangup();
  void onInputEnded();
  void countInput();
  bool hasInputRoom() const;
  void onBlockedTooLong();
  void handleLogin();
  bool runnable() const;
  void pump();
  QList<ScpiCommand> parse(const QByteArray& message);
  void executeOne(const ScpiCommand& cmd);
  void finishMessage();
  void sendLine(const QByteArray& line);
  void flush();
  void updateNotifiers();
  static void enable(QSocketNotifier& notifier, bool& on, bool want);
  void onEvent();
  void close(const char* why);

  int fd_;
  // QXSim's own loop, which reads the session ahead while it is the only
  // one (null under another loop).
  EpollDispatcher* loop_ = nullptr;
  QSocketNotifier readNotifier_;
  QSocketNotifier writeNotifier_;
  // While the session reads no more: the client's end of input, hang-up or
  // error.
  QSocketNotifier hangupNotifier_;
  // Whether each notifier is enabled, as enable() last set it (a notifier
  // starts enabled).
  bool readOn_ = true, writeOn_ = true, hangupOn_ = true;
  Instrument* instrument_;
  SessionSetup setup_;
  TrafficLog* log_;
  SessionInfo info_;
  State state_;
  bool peerClosed_ = false;
  QByteArray loginBuffer_;
  QByteArray user_;
  MessageReader reader_;
  QByteArray message_;       // the message being taken from reader_, its memory kept
  qint64 countedInput_ = 0;  // this session's part of heldInput_
  // Started when the session stops reading at its bound; when it runs out
  // the session reads on and drops (dropping_) until it has room again.
  QTimer blockedTimer_;
  bool dropping_ = false;
  static inline qint64 heldInput_ = 0;  // input read ahead by every session
  QList<ScpiCommand> pending_;
  qsizetype nextCommand_ = 0;
  QHash<QByteArray, QList<ScpiCommand>> parsed_;  // recent messages, parsed
  QByteArray lastMessage_;                         // the last of them (its memory kept)
  QList<ScpiCommand> lastParsed_;                  // and its commands (empty: none yet)
  OutBuffer out_;
  qsizetype messageStart_ = 0;  // where the replies of the running message begin in out_
  int replyParts_ = 0;          // replies of the running message so far
  bool delaying_ = false;
  // The command at nextCommand_ has served its hold (a header DELAY).
  bool holdPassed_ = false;
  quint32 waitMask_ = 0;
  bool pumping_ = false;
  QTimer loginTimer_;
  // ---- Drop after login ----
  // Closed at its first command (a LOGINDROP fault when it was made).
  bool dropAtFirstCommand_ = false;
};

}  // namespace sim
