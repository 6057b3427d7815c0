/*
 * Moves bytes over a non-blocking descriptor by trying the read or write first and polling only
 * when it would block; ReadReply alone waits before it reads. Waits also watch an eventfd, through
 * which Shutdown wakes a blocked thread. Once shut_ is set, reads, writes and waits return
 * BLK_ERR_CLOSED, and it is never reset. An ended stream is remembered separately and stops later
 * writes, while reads still go to the descriptor.
 */
#include "brimlink/FdTransport.h"
#include "brimlink/Deadline.h"

#include <cerrno>
#include <cstdint>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "brimlink/brimlink.h"

namespace brimlink {
namespace {

// Input dropped by one DiscardInput at most: what is waiting is bounded, a
// peer that never stops sending is not drained for ever.
constexpr std::size_t kMaxDiscard = 64u * 1024u * 1024u;

}  // namespace

FdTransport::FdTransport(int fd) : fd_(fd) {
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

FdTransport::~FdTransport() {
  if (fd_ >= 0) ::close(fd_);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

// The flag is set before the wake-up, so the woken thread finds it. The eventfd is never read back
// and stays readable, so a later poll returns at once too.
void FdTransport::Shutdown() {
  shut_.store(true);
  if (wakeFd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
  }
}

// The deadline is fixed on entry, so interrupted polls do not lengthen the wait. With a time-out
// of 0 the descriptor is still polled once. Shutdown is tested before readiness and wins over
// waiting data.
int FdTransport::Wait(short events, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (shut_.load()) return BLK_ERR_CLOSED;
    pollfd fds[2] = {{fd_, events, 0}, {wakeFd_, POLLIN, 0}};
    const int n = ::poll(fds, wakeFd_ >= 0 ? 2 : 1, RemainingMs(deadline));
    if (n < 0) {
      if (errno == EINTR) continue;
      osError_ = errno;
      return BLK_ERR_IO;
    }
    if (shut_.load()) return BLK_ERR_CLOSED;
    // A hang-up or error is "ready": the read or write that follows reports it.
    if (n > 0 && fds[0].revents != 0) return BLK_OK;
    if (RemainingMs(deadline) == 0) return BLK_ERR_TIMEOUT;
  }
}

int FdTransport::FailureCode(int error) {
  osError_ = error;
  switch (error) {
    case EPIPE:
    case ECONNRESET:
    case ECONNABORTED:
    case ENOTCONN:
    case EIO:  // a terminal whose other side is gone
    case ENODEV:
    case ENXIO:
      peerClosed_ = true;
      return BLK_ERR_CLOSED;
    case ETIMEDOUT:
      return BLK_ERR_TIMEOUT;
    default:
      return BLK_ERR_IO;
  }
}

ssize_t FdTransport::WriteSome(const char* data, std::size_t size) { return ::write(fd_, data, size); }

// The time-out bounds each wait for room, not the whole message: with 1000 ms, three stalls of 900
// ms still succeed. On failure the caller is not told how much went out.
int FdTransport::Write(const char* data, std::size_t size, int timeoutMs) {
  if (peerClosed_) return BLK_ERR_CLOSED;
  while (size > 0) {
    if (shut_.load()) return BLK_ERR_CLOSED;
    const ssize_t n = WriteSome(data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int rc = Wait(POLLOUT, timeoutMs);
      if (rc != BLK_OK) return rc;
      continue;
    }
    return FailureCode(n < 0 ? errno : EIO);
  }
  return BLK_OK;
}

ssize_t FdTransport::ReadSome(char* data, std::size_t size) { return ::read(fd_, data, size); }

// The -1 for "try again" works because Read returns any result of 0 or more to its caller, so
// library codes must not be negative. errno must still be that of the read when this is called.
int FdTransport::TakeRead(ssize_t n, const char* chunk, std::string& out) {
  if (shut_.load()) return BLK_ERR_CLOSED;
  if (n > 0) {
    out.append(chunk, static_cast<std::size_t>(n));
    return BLK_OK;
  }
  if (n == 0) {
    osError_ = 0;
    peerClosed_ = true;
    return BLK_ERR_CLOSED;
  }
  if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return -1;
  return FailureCode(errno);
}

int FdTransport::Read(std::string& out, std::size_t max, int timeoutMs) {
  if (max == 0) return BLK_ERR_PARAM;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char chunk[65536];
  for (;;) {
    if (shut_.load()) return BLK_ERR_CLOSED;
    const int rc = TakeRead(ReadSome(chunk, max < sizeof chunk ? max : sizeof chunk), chunk, out);
    if (rc >= 0) return rc;
    const int wait = Wait(POLLIN, RemainingMs(deadline));
    if (wait != BLK_OK) return wait;
  }
}

int FdTransport::ReadReply(std::string& out, std::size_t max, int timeoutMs) {
  if (max == 0) return BLK_ERR_PARAM;
  // One wait, then the read: a read first would only find nothing.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const int rc = Wait(POLLIN, timeoutMs);
  if (rc != BLK_OK) return rc;
  // Readiness can prove empty, so Read gets what remains of the time-out and may wait again.
  return Read(out, max, RemainingMs(deadline));
}

void FdTransport::DiscardInput() {
  char chunk[65536];
  std::size_t dropped = 0;
  while (dropped < kMaxDiscard && !shut_.load()) {
    const ssize_t n = ReadSome(chunk, sizeof chunk);
    if (n > 0) {
      dropped += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Remembered here so that the next Write is refused without touching the descriptor.
    if (n == 0) peerClosed_ = true;
    break;  // nothing waiting (EAGAIN), or an error the next read reports
  }
}

}  // namespace brimlink
