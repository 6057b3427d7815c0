#include "sim/Session.h"

#include "sim/TrafficLog.h"

namespace sim {
namespace {

// Compares without stopping at the first difference, so the time taken does
// not tell how much of a guess was right.
bool sameSecret(const QByteArray& given, const QByteArray& expected) {
  unsigned diff = given.size() != expected.size() ? 1u : 0u;
  for (qsizetype i = 0; i < given.size(); ++i) {
    const uchar e = expected.isEmpty() ? 0 : uchar(expected[i % expected.size()]);
    diff |= unsigned(uchar(given[i]) ^ e);
  }
  return diff == 0;
}

QByteArray withoutCr(QByteArray line) {
  while (line.endsWith('\r')) line.chop(1);
  return line;
}

}  // namespace

Session::Session(QTcpSocket* socket, Instrument* instrument, const SessionSetup& setup,
                 TrafficLog* log, QObject* parent)
    : QObject(parent), socket_(socket), instrument_(instrument), setup_(setup), log_(log) {
  socket->setParent(this);
  info_.serial = setup.serial;
  info_.peer = (socket->peerAddress().toString() + ':' + QString::number(socket->peerPort())).toLatin1();
  state_ = setup.login == LoginMode::None ? State::Commands : State::User;
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  // The socket keeps only this much unread, so that a held session's input
  // stays in the kernel and TCP holds the client back.
  socket->setReadBufferSize(kSocketReadBuffer);
  connect(socket, &QTcpSocket::readyRead, this, &Session::onReadyRead);
  connect(socket, &QTcpSocket::disconnected, this, [this] { close(false, "disconnected"); });
  connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    if (socket_ && socket_->state() != QAbstractSocket::ConnectedState) close(false, "disconnected");
  });
  connect(instrument, &Instrument::eventRaised, this, &Session::onEvent);
  if (state_ == State::User) {
    loginTimer_.setSingleShot(true);
    connect(&loginTimer_, &QTimer::timeout, this, [this] { close(false, "login timed out"); });
    loginTimer_.start(kLoginTimeoutMs);
  }
  log_->write(instrument_->index(), info_.peer, '-', "connected");
  if (socket->bytesAvailable() > 0) QTimer::singleShot(0, this, &Session::onReadyRead);
}

void Session::close(bool abort, const char* why) {
  if (state_ == State::Closed) return;
  state_ = State::Closed;
  loginTimer_.stop();
  log_->write(instrument_->index(), info_.peer, '-', why);
  if (socket_) {
    socket_->disconnect(this);
    if (abort)
      socket_->abort();
    else
      socket_->disconnectFromHost();
  }
  deleteLater();
}

void Session::onReadyRead() {
  if (state_ == State::Closed || !socket_) return;
  if (state_ != State::Commands) {
    loginBuffer_.append(socket_->readAll());
    handleLogin();
    if (state_ != State::Commands) return;
  }
  // While a delay or a wait holds the session, leave the bytes in the socket
  // (the client then feels the back-pressure) once a good amount is queued.
  if (reader_.buffered() < kMaxPendingInput) reader_.append(socket_->readAll());
  pump();
}

void Session::handleLogin() {
  for (;;) {
    const qsizetype lf = loginBuffer_.indexOf('\n');
    if (lf < 0) {
      if (loginBuffer_.size() > kMaxLoginLine) close(false, "login refused (line too long)");
      return;
    }
    if (lf > kMaxLoginLine) return close(false, "login refused (line too long)");
    const QByteArray line = withoutCr(loginBuffer_.left(lf));
    if (state_ == State::User) {
      if (setup_.login == LoginMode::NetworkAnonymous &&
          line.trimmed().compare("*IDN?", Qt::CaseInsensitive) == 0) {
        // A raw identification probe on a login port: answer it and go on
        // without login (this port's login has no secret to protect).
        loginTimer_.stop();
        state_ = State::Commands;
        reader_.append(loginBuffer_);
        loginBuffer_.clear();
        log_->write(instrument_->index(), info_.peer, '-', "raw identification probe");
        return;
      }
      user_ = line;
      loginBuffer_.remove(0, lf + 1);
      state_ = State::Password;
      continue;
    }
    // The password line.
    const QByteArray expected =
        setup_.login == LoginMode::Password ? setup_.password : QByteArray();
    const bool ok = user_ == "anonymous" && sameSecret(line, expected);
    loginBuffer_.remove(0, lf + 1);
    if (!ok) return close(false, "login refused");
    loginTimer_.stop();
    state_ = State::Commands;
    log_->write(instrument_->index(), info_.peer, '-', "login accepted");
    send("OK\n");
    reader_.append(loginBuffer_);
    loginBuffer_.clear();
    return;
  }
}

void Session::pump() {
  if (pumping_) return;  // re-entered from a signal while executing
  pumping_ = true;
  while (state_ == State::Commands && !delaying_ && !waitMask_) {
    if (pending_.isEmpty()) {
      QByteArray message;
      const MessageReader::Result r = reader_.next(&message);
      if (r == MessageReader::Result::None) {
        // Input left in the socket while the session was held comes now.
        if (!socket_ || socket_->bytesAvailable() == 0) break;
        reader_.append(socket_->readAll());
        continue;
      }
      if (r == MessageReader::Result::TooLong) {
        instrument_->pushError(-223, "Too much data");
        log_->write(instrument_->index(), info_.peer, '-', "message over the size limit dropped");
        continue;
      }
      log_->write(instrument_->index(), info_.peer, '>', message);
      pending_ = ParseMessage(message);
      continue;
    }
    const ScpiCommand cmd = pending_.takeFirst();
    executeOne(cmd);
  }
  pumping_ = false;
}

void Session::executeOne(const ScpiCommand& cmd) {
  CommandContext ctx(*instrument_, cmd, info_);
  const Instrument::Outcome outcome = instrument_->execute(ctx);
  if (outcome == Instrument::Outcome::Drop) {
    log_->write(instrument_->index(), info_.peer, '-', "fault: link dropped at " + cmd.text.left(80));
    pending_.clear();
    return close(true, "dropped");
  }
  if (outcome == Instrument::Outcome::Fail)
    log_->write(instrument_->index(), info_.peer, '-', "fault: command failed: " + cmd.text.left(80));
  replyParts_.append(ctx.replies);
  if (ctx.waitMask && !(instrument_->eventRegister() & ctx.waitMask)) waitMask_ = ctx.waitMask;
  if (cmd.lastInMessage) finishMessage();
}

void Session::finishMessage() {
  if (replyParts_.isEmpty()) return;
  const QByteArray line = replyParts_.join(';') + '\n';
  replyParts_.clear();
  const int delay = instrument_->takeReplyDelay();
  if (delay <= 0) return send(line);
  delaying_ = true;
  QTimer::singleShot(delay, this, [this, line] {
    delaying_ = false;
    if (state_ == State::Closed) return;
    send(line);
    pump();
  });
}

void Session::send(const QByteArray& line) {
  if (!socket_ || state_ == State::Closed) return;
  log_->write(instrument_->index(), info_.peer, '<', line.endsWith('\n') ? line.chopped(1) : line);
  socket_->write(line);
  if (socket_->bytesToWrite() > kMaxPendingOutput) close(true, "client does not read its replies");
}

void Session::onEvent() {
  if (!waitMask_ || !(instrument_->eventRegister() & waitMask_)) return;
  waitMask_ = 0;
  pump();
}

}  // namespace sim
