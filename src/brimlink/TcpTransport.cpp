/*
 * Opens TCP links within one overall deadline, performs a login exchange when the address asks for
 * it, and moves the bytes afterwards. Open takes a non-blocking socket from ConnectTcp and wraps
 * it in a TcpTransport, whose constructor turns blocking back on. The login then runs over the
 * same Write and Read as later traffic. WriteSome and ReadSome pass MSG_DONTWAIT on each call,
 * while ReadReply depends on the blocking mode and on the receive time-out it last stored in the
 * socket.
 */
#include "brimlink/TcpTransport.h"
#include "brimlink/Deadline.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "base/ReplyWait.h"
#include "brimlink/brimlink.h"

namespace brimlink {
namespace {

int ConnectFailure(int error) {
  switch (error) {
    case ECONNREFUSED:
    case ENETUNREACH:
    case EHOSTUNREACH:
    case EADDRNOTAVAIL:
      return BLK_ERR_NO_DEVICE;
    case ETIMEDOUT:
      return BLK_ERR_TIMEOUT;
    default:
      return BLK_ERR_IO;
  }
}

}  // namespace

int ConnectTcp(std::uint32_t ip, std::uint16_t port, int timeoutMs, int& code, int& osError) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    osError = errno;
    code = BLK_ERR_IO;
    return -1;
  }
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(ip);
  int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
  // An immediate success or any other error skips the wait and is judged by rc below.
  if (rc < 0 && errno == EINPROGRESS) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      pollfd p{fd, POLLOUT, 0};
      const int n = ::poll(&p, 1, RemainingMs(deadline));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(fd);
        osError = n == 0 ? ETIMEDOUT : errno;
        code = n == 0 ? BLK_ERR_TIMEOUT : BLK_ERR_IO;
        return -1;
      }
      break;
    }
    // Writable only means that the attempt is over; SO_ERROR tells how it ended. The result goes
    // into errno so that both kinds of connect failure take the same path below.
    int error = 0;
    socklen_t len = sizeof error;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
    if (error != 0) {
      errno = error;
      rc = -1;
    } else {
      rc = 0;
    }
  }
  if (rc < 0) {
    osError = errno;
    code = ConnectFailure(osError);
    ::close(fd);
    return -1;
  }
  code = BLK_OK;
  osError = 0;
  return fd;
}

int TcpTransport::Open(const TcpAddress& address, int timeoutMs, std::unique_ptr<Transport>& out, int& osError) {
  // Taken before the connect, so the login gets only what is left: with 3000 ms in all and 1200 ms
  // spent connecting, 1800 ms remain.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int code = BLK_OK;
  const int fd = ConnectTcp(address.ip, address.port, timeoutMs, code, osError);
  if (fd < 0) return code;
  auto link = std::make_unique<TcpTransport>(fd);
  if (address.login) {
    // The login: the user line and the password line; the instrument
    // answers "OK" or closes the connection.
    const std::string login = address.user + "\n" + address.password + "\n";
    int rc = link->Write(login.data(), login.size(), RemainingMs(deadline));
    std::string answer;
    // A watched thread (the connect) awaits the answer in slices, as it
    // awaits every reply: a late answer is told, and the watch can give the
    // wait up.
    ReplyWaitWatch* watch = CurrentReplyWaitWatch();
    const auto start = Clock::now();
    bool late = false;
    // Ends at a line feed, a failure or 256 bytes, whichever comes first; asking for 256 minus
    // what has arrived keeps the answer within that limit.
    while (rc == BLK_OK && answer.find('\n') == std::string::npos && answer.size() < 256) {
      if (!watch) {
        rc = link->Read(answer, 256 - answer.size(), RemainingMs(deadline));
        continue;
      }
      if (watch->Cancelled()) {
        rc = BLK_ERR_TIMEOUT;
        break;
      }
      const int remaining = RemainingMs(deadline);
      // A slice of 0 still waits 10 ms, which keeps the loop from spinning, and a slice of 50 with
      // 30 ms left waits 30.
      rc = link->Read(answer, 256 - answer.size(), std::min(remaining, std::max(10, watch->SliceMs())));
      // A slice that ran out while the deadline has not is no failure, so rc goes back to BLK_OK.
      // At the deadline the time-out stays in rc and ends the loop.
      if (rc != BLK_ERR_TIMEOUT || RemainingMs(deadline) == 0) continue;
      rc = BLK_OK;
      if (!late && Clock::now() - start >= std::chrono::milliseconds(kReplyLateMs)) {
        late = true;
        watch->ReplyLate(1, 1);
      }
      watch->Waiting();
    }
    if (late) watch->ReplyWaitEnded();
    osError = link->osError();
    if (rc == BLK_ERR_TIMEOUT) return BLK_ERR_TIMEOUT;
    std::string line = answer.substr(0, answer.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != "OK") return BLK_ERR_LOGIN;
  }
  osError = 0;
  out = std::move(link);
  return BLK_OK;
}

TcpTransport::TcpTransport(int fd) : FdTransport(fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

ssize_t TcpTransport::WriteSome(const char* data, std::size_t size) {
  return ::send(fd(), data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
}

ssize_t TcpTransport::ReadSome(char* data, std::size_t size) { return ::recv(fd(), data, size, MSG_DONTWAIT); }

int TcpTransport::ReadReply(std::string& out, std::size_t max, int timeoutMs) {
  if (max == 0) return BLK_ERR_PARAM;
  if (isShut()) return BLK_ERR_CLOSED;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Set only when the value changes, which spares a system call per reply. Zero is kept out
  // because SO_RCVTIMEO takes it as waiting forever. 2500 ms becomes 2 s and 500000 us.
  if (timeoutMs != receiveTimeoutMs_ && timeoutMs > 0) {
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    if (::setsockopt(fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0) receiveTimeoutMs_ = timeoutMs;
  }
  // Still unequal when the option could not be set or the time-out is zero; recv() would then wait
  // for the wrong time, so the base class reads instead.
  if (timeoutMs != receiveTimeoutMs_) return FdTransport::ReadReply(out, max, timeoutMs);
  char chunk[65536];
  const ssize_t n = ::recv(fd(), chunk, max < sizeof chunk ? max : sizeof chunk, 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && RemainingMs(deadline) == 0) return BLK_ERR_TIMEOUT;
  const int rc = TakeRead(n, chunk, out);
  // Interrupted (or woken early): the bounded wait goes on.
  return rc >= 0 ? rc : Read(out, max, RemainingMs(deadline));
}

int TcpTransport::SetRemote(bool remote) {
  static constexpr char kOn[] = ":COMMunicate:REMote ON\n";
  static constexpr char kOff[] = ":COMMunicate:REMote OFF\n";
  return remote ? Write(kOn, sizeof kOn - 1, timeoutMs_) : Write(kOff, sizeof kOff - 1, timeoutMs_);
}

// shutdown() ends the connection but leaves the descriptor open, so its number cannot pass to
// another file while a thread is still inside recv().
void TcpTransport::Shutdown() {
  FdTransport::Shutdown();
  ::shutdown(fd(), SHUT_RDWR);
}

}  // namespace brimlink
