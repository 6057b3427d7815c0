#include "framework/LocalPipe.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "framework/CrossProcess.h"
#include "framework/Folders.h"
#include "framework/IpcLog.h"

namespace fw {
namespace {

// How long a write waits for a companion that does not read.
constexpr int kWriteWaitMs = 1000;
// The reader sleeps in its poll until a tool connects or writes or Close
// writes its wake byte (Close sets the stop flag first): it needs no timer.
constexpr int kReaderPollMs = -1;

void logPipeWarning(const QString& description, const QString& details) {
  IpcLog(QStringLiteral("LocalPipe"), QStringLiteral("Create"), description, details, IpcLogWarning);
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// A listening socket at path; a socket file left there by a crashed server
// is replaced (the caller holds the name's lock), anything else refuses.
int listenAt(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (native.isEmpty() || static_cast<size_t>(native.size()) >= sizeof(addr.sun_path)) {
    logPipeWarning(QStringLiteral("name too long"), path);
    return -1;
  }
  std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
  struct stat st {};
  if (::lstat(native.constData(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      logPipeWarning(QStringLiteral("not a socket"), path);
      return -1;
    }
    ::unlink(native.constData());
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::chmod(native.constData(), 0600) != 0 ||
      ::listen(fd, 4) != 0) {
    logPipeWarning(QString::fromLocal8Bit(std::strerror(errno)), path);
    ::close(fd);
    return -1;
  }
  return fd;
}

// Accepts a waiting connection of this user; -1 when none is waiting.
int acceptPeer(int listenFd) {
  for (;;) {
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return -1;
    if (PeerIsThisUser(fd)) return fd;
    IpcLog(QStringLiteral("LocalPipe"), QStringLiteral("Accept"), QStringLiteral("foreign peer refused"), QString(),
           IpcLogWarning);
    ::close(fd);
  }
}

}  // namespace

LocalPipe::~LocalPipe() { Close(); }

QString LocalPipe::SocketPath(const QString& folder, const QString& name, bool inbound) {
  return QDir(folder).filePath(name + (inbound ? QStringLiteral("_IN") : QStringLiteral("_OUT")));
}

bool LocalPipe::Create(const QString& name, Handlers handlers, const QString& folderIn) {
  Close();
  if (name.isEmpty() || name.contains(QLatin1Char('/'))) return false;
  const QString folder = folderIn.isEmpty() ? GetRuntimeFolder() : folderIn;
  if (folder.isEmpty() || (!folderIn.isEmpty() && !EnsurePrivateFolder(folder))) return false;
  // A second server of the same name (another viewer) is refused here.
  if (!lock_.Acquire(name, folder)) return false;
  inPath_ = SocketPath(folder, name, true);
  outPath_ = SocketPath(folder, name, false);
  inListen_ = listenAt(inPath_);
  if (inListen_ >= 0) outListen_ = listenAt(outPath_);
  int wake[2] = {-1, -1};
  if (outListen_ < 0 || ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    Close();
    return false;
  }
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  handlers_ = std::move(handlers);
  stop_ = false;
  try {
    reader_ = std::thread([this] { readerLoop(); });
  } catch (const std::system_error&) {
    Close();
    return false;
  }
  return true;
}

void LocalPipe::Close() {
  stop_ = true;
  if (reader_.joinable()) {
    const char wake = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite_, &wake, 1);
    reader_.join();
  }
  closeFd(wakeRead_);
  closeFd(wakeWrite_);
  {
    std::lock_guard<std::mutex> lock(outMutex_);
    closeFd(outClient_);
  }
  // Only the holder of the name removes its sockets.
  if (inListen_ >= 0) ::unlink(QFile::encodeName(inPath_).constData());
  if (outListen_ >= 0) ::unlink(QFile::encodeName(outPath_).constData());
  closeFd(inListen_);
  closeFd(outListen_);
  lock_.Release();
  handlers_ = Handlers();
}

void LocalPipe::readerLoop() {
  // Named in the system's thread lists as the framework's workers are.
  pthread_setname_np(pthread_self(), "LocalPipe");
  Message buffer{};
  std::size_t filled = 0;
  int client = -1;
  while (!stop_) {
    pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {client >= 0 ? client : inListen_, POLLIN, 0}};
    const int rc = ::poll(fds, 2, kReaderPollMs);
    if (rc < 0 && errno != EINTR) break;
    if (rc <= 0) continue;
    if (fds[0].revents) break;
    if (!fds[1].revents) continue;
    if (client < 0) {
      client = acceptPeer(inListen_);
      filled = 0;
      continue;
    }
    const ssize_t n = ::recv(client, buffer.data() + filled, kMessageSize - filled, 0);
    if (n > 0) {
      filled += static_cast<std::size_t>(n);
      if (filled == kMessageSize) {
        filled = 0;
        if (handlers_.received) handlers_.received(buffer);
      }
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // The companion went away; a part message it left is dropped.
    closeFd(client);
    if (!stop_ && handlers_.closed) handlers_.closed();
    break;
  }
  closeFd(client);
}

bool LocalPipe::Write(const Message& message) {
  std::lock_guard<std::mutex> lock(outMutex_);
  if (outListen_ < 0) return false;
  // The newest companion that connected takes the place of an older one.
  for (int fd; (fd = acceptPeer(outListen_)) >= 0;) {
    closeFd(outClient_);
    outClient_ = fd;
  }
  if (outClient_ < 0) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteWaitMs);
  std::size_t done = 0;
  while (done < kMessageSize) {
    const ssize_t n = ::send(outClient_, message.data() + done, kMessageSize - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      pollfd p{outClient_, POLLOUT, 0};
      if (left > 0 && ::poll(&p, 1, static_cast<int>(left)) > 0) continue;
    }
    // Gone, or not reading: a half-sent message would break the stream.
    closeFd(outClient_);
    break;
  }
  return true;
}

}  // namespace fw
