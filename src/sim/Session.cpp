#include "sim/Session.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sim/TrafficLog.h"

namespace sim {
namespace {

// Parsed messages kept per session: polling programs repeat a few lines.
constexpr qsizetype kParsedMessages = 64;
constexpr qsizetype kMaxParsedMessage = 256;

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

QByteArray peerText(int fd) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 || sa.sin_family != AF_INET) return "?";
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text);
  return QByteArray(text) + ':' + QByteArray::number(ntohs(sa.sin_port));
}

}  // namespace

Session::Session(int fd, Instrument* instrument, const SessionSetup& setup, TrafficLog* log, QObject* parent)
    : QObject(parent),
      fd_(fd),
      loop_(dynamic_cast<EpollDispatcher*>(QAbstractEventDispatcher::instance(thread()))),
      readNotifier_(fd, QSocketNotifier::Read),
      writeNotifier_(fd, QSocketNotifier::Write),
      hangupNotifier_(fd, QSocketNotifier::Exception),
      instrument_(instrument),
      setup_(setup),
      log_(log) {
  const int flags = ::fcntl(fd_, F_GETFL);
  ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
  const int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  info_.serial = setup.serial;
  info_.peer = peerText(fd_);
  state_ = setup.login == LoginMode::None ? State::Commands : State::User;
  if (loop_) loop_->addReadAhead(fd_, this);
  enable(writeNotifier_, writeOn_, false);
  enable(hangupNotifier_, hangupOn_, false);
  connect(&readNotifier_, &QSocketNotifier::activated, this, &Session::onReadable);
  connect(&writeNotifier_, &QSocketNotifier::activated, this, &Session::onWritable);
  connect(&hangupNotifier_, &QSocketNotifier::activated, this, &Session::onHangup);
  instrument->sessionOpened();
  connect(instrument, &Instrument::eventRaised, this, &Session::onEvent);
  blockedTimer_.setSingleShot(true);
  connect(&blockedTimer_, &QTimer::timeout, this, &Session::onBlockedTooLong);
  if (state_ == State::User) {
    loginTimer_.setSingleShot(true);
    connect(&loginTimer_, &QTimer::timeout, this, [this] { close("login timed out"); });
    loginTimer_.start(kLoginTimeoutMs);
  }
  log_->write(instrument_->index(), info_.peer, '-', "connected");
  // ---- Away and drop after login ----
  // An instrument that is away takes no connection: it is closed at once.
  connect(instrument, &Instrument::awayStarted, this, [this] { close("dropped: instrument away"); });
  if (instrument->faults().away()) {
    close("refused: instrument away");
    return;
  }
  dropAtFirstCommand_ = instrument->faults().takeLoginDrop();
}

Session::~Session() {
  if (fd_ >= 0) {
    if (loop_) loop_->removeReadAhead(fd_);
    ::close(fd_);
    instrument_->sessionClosed();
  }
  heldInput_ -= countedInput_;
}

void Session::close(const char* why) {
  if (state_ == State::Closed) return;
  state_ = State::Closed;
  loginTimer_.stop();
  blockedTimer_.stop();
  enable(readNotifier_, readOn_, false);
  enable(writeNotifier_, writeOn_, false);
  enable(hangupNotifier_, hangupOn_, false);
  log_->write(instrument_->index(), info_.peer, '-', why);
  if (loop_) loop_->removeReadAhead(fd_);
  ::close(fd_);
  fd_ = -1;
  instrument_->sessionClosed();
  deleteLater();
}

void Session::enable(QSocketNotifier& notifier, bool& on, bool want) {
  // Every round of a session sets its notifiers; most rounds change none,
  // and Qt's call costs more than this test.
  if (on == want) return;
  on = want;
  notifier.setEnabled(want);
}

void Session::onReadable() {
  if (state_ == State::Closed || state_ == State::Closing) return;
  char chunk[kReadChunk];
  // Read ahead by QXSim's loop, the read may wait a moment for the client's
  // next request (the socket is blocking then; see EpollDispatcher).
  const ssize_t n = ::recv(fd_, chunk, sizeof chunk, loop_ ? loop_->readFlags(fd_) : MSG_DONTWAIT);
  if (n < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      if (loop_) loop_->readAheadMissed();
      return;
    }
    return close("disconnected");
  }
  if (n == 0) return onInputEnded();
  if (state_ != State::Commands) {
    loginBuffer_.append(chunk, n);
    handleLogin();
  } else if (dropping_ && !hasInputRoom()) {
    // Held past its time at the bound: what comes now is lost. Reading it
    // lets the end of a client that has gone reach the session.
    return updateNotifiers();
  } else {
    reader_.append(chunk, n);
  }
  pump();
  updateNotifiers();
  // Answered and ready for more: the client's next request is likely
  // there already.
  if (loop_ && !dropping_ && readOn_ && runnable()) loop_->armReadAhead(fd_);
}

void Session::onInputEnded() {
  // The client sent its last bytes: carry out what is complete, send the
  // replies, then close.
  peerClosed_ = true;
  pump();
  if (state_ == State::Closed) return;
  if (out_.isEmpty()) return close("disconnected");
  state_ = State::Closing;
  updateNotifiers();
}

void Session::onHangup() {
  if (state_ == State::Closed || state_ == State::Closing) return;
  // Not reading, the session heard that the client ended its input or that
  // the connection broke. A broken one is gone at once; an ended input ends
  // the session as end of file does, though the client's last bytes wait
  // unread: a held session drops what it holds at end of file either way.
  int error = 0;
  socklen_t len = sizeof error;
  if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error != 0) return close("disconnected");
  onInputEnded();
}

void Session::onWritable() {
  flush();
  if (!out_.isEmpty() || state_ == State::Closed) return;
  if (state_ == State::Closing) return close("disconnected");
  pump();
  updateNotifiers();
}

void Session::countInput() {
  const qint64 now = reader_.buffered();
  heldInput_ += now - countedInput_;
  countedInput_ = now;
}

bool Session::hasInputRoom() const {
  const bool held = state_ == State::Commands && !runnable();
  return reader_.buffered() < kMaxPendingInput && (!held || heldInput_ < kMaxHeldInput);
}

void Session::updateNotifiers() {
  if (state_ == State::Closed) return;
  countInput();
  enable(writeNotifier_, writeOn_, !out_.isEmpty());
  // While the session is held its input stays in the kernel once a good
  // amount is queued here, or the held sessions together hold their share,
  // and the client feels the back-pressure. A session that can run reads on.
  // A client that ends with its own send queue full ends behind the bytes
  // we do not take: after kMaxBlockedMs at the bound the session reads on
  // and drops, so that end arrives.
  const bool open = !peerClosed_ && state_ != State::Closing;
  const bool room = hasInputRoom();
  if (!open || room) {
    blockedTimer_.stop();
    dropping_ = false;
  } else if (!dropping_ && !blockedTimer_.isActive()) {
    blockedTimer_.start(kMaxBlockedMs);
  }
  enable(readNotifier_, readOn_, open && (room || dropping_));
  enable(hangupNotifier_, hangupOn_, open && !room && !dropping_);
}

void Session::onBlockedTooLong() {
  if (state_ != State::Commands || hasInputRoom()) return updateNotifiers();
  dropping_ = true;
  instrument_->pushError(-223, "Too much data");
  log_->write(instrument_->index(), info_.peer, '-', "held at the input bound too long: further input dropped");
  updateNotifiers();
}

void Session::handleLogin() {
  for (;;) {
    const qsizetype lf = loginBuffer_.indexOf('\n');
    if (lf < 0) {
      if (loginBuffer_.size() > kMaxLoginLine) close("login refused (line too long)");
      return;
    }
    if (lf > kMaxLoginLine) return close("login refused (line too long)");
    const QByteArray line = withoutCr(loginBuffer_.left(lf));
    if (state_ == State::User) {
      if (setup_.login == LoginMode::NetworkAnonymous && line.trimmed().compare("*IDN?", Qt::CaseInsensitive) == 0) {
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
    const QByteArray expected = setup_.login == LoginMode::Password ? setup_.password : QByteArray();
    const bool ok = user_ == "anonymous" && sameSecret(line, expected);
    loginBuffer_.remove(0, lf + 1);
    if (!ok) return close("login refused");
    loginTimer_.stop();
    state_ = State::Commands;
    log_->write(instrument_->index(), info_.peer, '-', "login accepted");
    sendLine("OK\n");
    reader_.append(loginBuffer_);
    loginBuffer_.clear();
    return;
  }
}

bool Session::runnable() const { return state_ == State::Commands && !delaying_ && !waitMask_ && out_.isEmpty(); }

QList<ScpiCommand> Session::parse(const QByteArray& message) {
  if (message.size() > kMaxParsedMessage) return ParseMessage(message);
  // A client that polls sends one line again and again: it is compared
  // with the last before it is hashed.
  if (!lastParsed_.isEmpty() && message.size() == lastMessage_.size() &&
      std::memcmp(message.constData(), lastMessage_.constData(), size_t(message.size())) == 0)
    return lastParsed_;
  auto it = parsed_.constFind(message);
  if (it == parsed_.cend()) {
    if (parsed_.size() >= kParsedMessages) parsed_.clear();
    it = parsed_.insert(message, ParseMessage(message));
  }
  lastMessage_.resize(message.size());
  std::memcpy(lastMessage_.data(), message.constData(), size_t(message.size()));
  lastParsed_ = *it;
  return lastParsed_;
}

void Session::pump() {
  if (pumping_) return;  // re-entered from a signal while executing
  pumping_ = true;
  while (runnable()) {
    if (nextCommand_ >= pending_.size()) {
      QByteArray& message = message_;
      const MessageReader::Result r = reader_.next(&message);
      if (r == MessageReader::Result::None) break;
      if (r == MessageReader::Result::TooLong) {
        instrument_->pushError(-223, "Too much data");
        log_->write(instrument_->index(), info_.peer, '-', "message over the size limit dropped");
        continue;
      }
      if (log_->enabled()) log_->write(instrument_->index(), info_.peer, '>', message);
      pending_ = parse(message);
      // A long one (a block) does not keep its memory with the session.
      if (message.size() > kMaxParsedMessage) message.clear();
      nextCommand_ = 0;
      messageStart_ = out_.size();
      replyParts_ = 0;
      continue;
    }
    executeOne(pending_.at(nextCommand_++));
  }
  pumping_ = false;
}

void Session::executeOne(const ScpiCommand& cmd) {
  // ---- Drop after login ----
  if (dropAtFirstCommand_ && !cmd.simulator) {
    log_->write(instrument_->index(), info_.peer, '-', "fault: new connection dropped at " + cmd.text.left(80));
    return close("dropped");
  }
  // ---- Held commands ----
  // A DELAY armed for this header holds the command itself (also one with
  // no reply): nothing of the session runs until it is carried out.
  if (!holdPassed_ && !cmd.simulator) {
    if (const int hold = instrument_->faults().takeHold(cmd); hold > 0) {
      log_->write(instrument_->index(), info_.peer, '-', "fault: command held: " + cmd.text.left(80));
      --nextCommand_;  // the same command runs when the hold ends
      holdPassed_ = true;
      delaying_ = true;
      QTimer::singleShot(hold, this, [this] {
        delaying_ = false;
        if (state_ != State::Commands) return;
        pump();
        updateNotifiers();
      });
      return;
    }
  }
  holdPassed_ = false;
  CommandContext ctx(*instrument_, cmd, info_, out_, replyParts_);
  const qint64 errorsBefore = instrument_->errorsQueued();
  const Instrument::Outcome outcome = instrument_->execute(ctx);
  if (instrument_->errorsQueued() != errorsBefore && log_->enabled())
    log_->write(instrument_->index(), info_.peer, '-',
                "error " + instrument_->lastError() + " at " + cmd.text.left(200));
  if (outcome == Instrument::Outcome::Drop) {
    log_->write(instrument_->index(), info_.peer, '-', "fault: link dropped at " + cmd.text.left(80));
    return close("dropped");
  }
  if (outcome == Instrument::Outcome::Fail)
    log_->write(instrument_->index(), info_.peer, '-', "fault: command failed: " + cmd.text.left(80));
  if (out_.size() > kMaxPendingOutput) return close("replies of one message over the output limit");
  if (ctx.waitMask && !(instrument_->eventRegister() & ctx.waitMask)) {
    waitMask_ = ctx.waitMask;
    instrument_->wakeAtNextUpdate();
  }
  if (cmd.lastInMessage) finishMessage();
}

void Session::finishMessage() {
  if (replyParts_ == 0) return;
  const qsizetype size = out_.size() - messageStart_;
  out_.append('\n');
  const int delay = instrument_->takeReplyDelay();
  if (delay <= 0) {
    if (log_->enabled())
      log_->write(instrument_->index(), info_.peer, '<', QByteArray(out_.data() + messageStart_, size));
    return flush();
  }
  const QByteArray line(out_.data() + messageStart_, size + 1);
  out_.truncate(messageStart_);
  delaying_ = true;
  QTimer::singleShot(delay, this, [this, line] {
    delaying_ = false;
    if (state_ != State::Commands) return;
    sendLine(line);
    pump();
    updateNotifiers();
  });
}

void Session::sendLine(const QByteArray& line) {
  if (state_ == State::Closed) return;
  log_->write(instrument_->index(), info_.peer, '<', line.endsWith('\n') ? line.chopped(1) : line);
  out_.append(line);
  flush();
}

void Session::flush() {
  while (!out_.isEmpty() && state_ != State::Closed) {
    const ssize_t n = ::send(fd_, out_.data(), size_t(out_.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      out_.consume(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;  // the write notifier goes on
    return close("disconnected");
  }
  if (state_ != State::Closed) enable(writeNotifier_, writeOn_, !out_.isEmpty());
}

void Session::onEvent() {
  if (!waitMask_) return;
  if (!(instrument_->eventRegister() & waitMask_)) return instrument_->wakeAtNextUpdate();
  waitMask_ = 0;
  pump();
  updateNotifiers();
}

}  // namespace sim
