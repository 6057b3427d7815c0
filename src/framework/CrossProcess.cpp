#include "framework/CrossProcess.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include "framework/Folders.h"
#include "framework/IpcHandleTable.h"
#include "framework/IpcLog.h"

namespace fw {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kMagic = 0x4D575045;  // "PEWM" read as little-endian bytes
constexpr size_t kFrameSize = 32;
constexpr size_t kAnswerSize = 4;
constexpr std::uint32_t kKindPost = 1;
constexpr std::uint32_t kKindProbe = 2;

struct Frame {
  std::uint32_t magic = kMagic;
  std::uint32_t kind = 0;
  std::uint32_t hwnd = 0;
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
};

void putLe(unsigned char* p, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint64_t getLe(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}

void encode(const Frame& f, unsigned char* out) {
  putLe(out, f.magic, 4);
  putLe(out + 4, f.kind, 4);
  putLe(out + 8, f.hwnd, 4);
  putLe(out + 12, f.message, 4);
  putLe(out + 16, f.wParam, 8);
  putLe(out + 24, static_cast<std::uint64_t>(f.lParam), 8);
}

Frame decode(const unsigned char* in) {
  Frame f;
  f.magic = static_cast<std::uint32_t>(getLe(in, 4));
  f.kind = static_cast<std::uint32_t>(getLe(in + 4, 4));
  f.hwnd = static_cast<std::uint32_t>(getLe(in + 8, 4));
  f.message = static_cast<std::uint32_t>(getLe(in + 12, 4));
  f.wParam = getLe(in + 16, 8);
  f.lParam = static_cast<std::int64_t>(getLe(in + 24, 8));
  return f;
}

bool makeAddress(const QByteArray& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof(*addr));
  addr->sun_family = AF_UNIX;
  if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof(addr->sun_path)) return false;
  std::memcpy(addr->sun_path, path.constData(), static_cast<size_t>(path.size()));
  return true;
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

void logCrossProcessWarning(const QString& method, const QString& description, const QString& details) {
  IpcLog(QStringLiteral("CrossProcess"), method, description, details, IpcLogWarning);
}

int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for events on one descriptor until the deadline; false on time-out.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int rc = ::poll(&p, 1, remainingMs(deadline));
    if (rc > 0) return true;
    if (rc == 0) return false;
    if (errno != EINTR) return false;
  }
}

// Connects to the socket of a handle: the descriptor, or -1 with *outcome
// saying whether nothing of this user listens there (Gone) or the listener
// did not take the connection in time (NoAnswer).
int connectToHandle(const QByteArray& path, Clock::time_point deadline, ForeignHandle* outcome) {
  *outcome = ForeignHandle::Gone;
  sockaddr_un addr;
  if (!makeAddress(path, &addr)) return -1;
  struct stat st {};
  // Only a socket that this user made is spoken to.
  if (::lstat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    // Nothing is known of the other side.
    *outcome = ForeignHandle::NoAnswer;
    return -1;
  }
  for (;;) {
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) break;
    if (errno == EINTR) continue;
    if (errno == EAGAIN) {
      // The listener's queue is full: its process lives but does not take
      // connections now.
      if (remainingMs(deadline) > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      *outcome = ForeignHandle::NoAnswer;
    } else if (errno == EINPROGRESS) {
      if (!waitFor(fd, POLLOUT, deadline)) {
        *outcome = ForeignHandle::NoAnswer;
      } else {
        int err = 0;
        socklen_t len = sizeof(err);
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) break;
      }
    }
    // Anything else (refused: the socket's process ended) is no window.
    ::close(fd);
    return -1;
  }
  if (!PeerIsThisUser(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends (or receives) exactly len bytes before the deadline.
bool transferAll(int fd, unsigned char* buf, size_t len, bool sending, Clock::time_point deadline) {
  size_t done = 0;
  while (done < len) {
    const ssize_t n =
        sending ? ::send(fd, buf + done, len - done, MSG_NOSIGNAL) : ::recv(fd, buf + done, len - done, 0);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN && waitFor(fd, sending ? POLLOUT : POLLIN, deadline)) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

// A process descriptor (pidfd) of the process at the other end of a
// connected Unix-domain socket, or -1. The kernel hands it over with the
// connection where it can (exact even if that process ends meanwhile);
// otherwise it is opened from the peer's process id, which the caller has
// just seen answer.
int peerProcessDescriptor(int fd) {
#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif
  int pidfd = -1;
  socklen_t len = sizeof(pidfd);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERPIDFD, &pidfd, &len) == 0 && pidfd >= 0) return pidfd;
  struct ucred cred {};
  len = sizeof(cred);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.pid <= 0) return -1;
  const long opened = ::syscall(SYS_pidfd_open, cred.pid, 0);
  if (opened < 0) return -1;
  ::fcntl(static_cast<int>(opened), F_SETFD, FD_CLOEXEC);
  return static_cast<int>(opened);
}

// Sends one frame and reads the answer: Live for 1, Gone for 0 or no
// socket that listens, NoAnswer when the answer did not come in time (or
// the connection ended before it: the next exchange tells which). With
// `process`, a Live answer also gives a descriptor of the answering
// process (-1 when none could be had; else the caller closes it).
ForeignHandle exchange(const Frame& frame, const QString& folderIn, int* process = nullptr) {
  const QString folder = folderIn.isEmpty() ? GetRuntimeFolder() : folderIn;
  if (folder.isEmpty()) return ForeignHandle::Gone;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kCrossProcessTimeoutMs);
  ForeignHandle outcome = ForeignHandle::Gone;
  const int fd = connectToHandle(QFile::encodeName(HandleSocketPath(folder, frame.hwnd)), deadline, &outcome);
  if (fd < 0) return outcome;
  unsigned char out[kFrameSize];
  encode(frame, out);
  unsigned char in[kAnswerSize];
  const bool answered =
      transferAll(fd, out, kFrameSize, true, deadline) && transferAll(fd, in, kAnswerSize, false, deadline);
  const ForeignHandle found =
      !answered ? ForeignHandle::NoAnswer : getLe(in, 4) == 1 ? ForeignHandle::Live : ForeignHandle::Gone;
  if (process && found == ForeignHandle::Live) *process = peerProcessDescriptor(fd);
  ::close(fd);
  return found;
}

// The one thread that answers every socket of this process.
class Listener {
 public:
  static Listener& instance() {
    // Kept for the life of the process; the guard below only stops the thread.
    static Listener* listener = new Listener;
    return *listener;
  }

  bool publish(HWND hwnd, const QString& folderIn) {
    if (!ipc::IsLocalWindow(hwnd)) return false;
    std::lock_guard<std::mutex> lock(m_);
    if (published_.count(hwnd)) return true;
    QString folder = folderIn;
    if (folder.isEmpty()) {
      folder = GetRuntimeFolder();
    } else if (!EnsurePrivateFolder(folder)) {
      folder.clear();
    }
    if (folder.isEmpty()) {
      logCrossProcessWarning(QStringLiteral("Publish"), QStringLiteral("no private runtime folder"), folderIn);
      return false;
    }
    const QByteArray path = QFile::encodeName(HandleSocketPath(folder, hwnd));
    sockaddr_un addr;
    if (!makeAddress(path, &addr)) {
      logCrossProcessWarning(QStringLiteral("Publish"), QStringLiteral("socket path too long"),
                             QString::fromLocal8Bit(path));
      return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    int rc = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    if (rc != 0 && errno == EADDRINUSE && removeStaleSocket(path)) {
      rc = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    }
    if (rc != 0 || ::chmod(path.constData(), 0600) != 0 || ::listen(fd, 32) != 0) {
      logCrossProcessWarning(QStringLiteral("Publish"), QStringLiteral("cannot listen"),
                             QString::fromLocal8Bit(path) + ": " + errnoText());
      ::close(fd);
      return false;
    }
    struct stat st {};
    ::lstat(path.constData(), &st);
    published_[hwnd] = Published{fd, path, st.st_dev, st.st_ino};
    if (!thread_.joinable()) {
      wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      thread_ = std::thread([this] { run(); });
      static ShutdownGuard guard;
    }
    wake();
    return true;
  }

  void unpublish(HWND hwnd) {
    std::lock_guard<std::mutex> lock(m_);
    auto it = published_.find(hwnd);
    if (it == published_.end()) return;
    removeSocketFile(it->second);
    // The thread may be polling the descriptor right now; it closes it.
    toClose_.push_back(it->second.fd);
    published_.erase(it);
    wake();
  }

  bool isPublished(HWND hwnd) {
    std::lock_guard<std::mutex> lock(m_);
    return published_.count(hwnd) != 0;
  }

 private:
  struct Published {
    int fd = -1;
    QByteArray path;
    dev_t dev = 0;
    ino_t ino = 0;
  };
  struct Client {
    int fd = -1;
    HWND hwnd = 0;
    unsigned char buf[kFrameSize] = {};
    size_t got = 0;
    Clock::time_point deadline;
  };

  // Stops the thread and removes the sockets when the process ends normally.
  struct ShutdownGuard {
    ~ShutdownGuard() { Listener::instance().shutdown(); }
  };

  Listener() = default;

  // Removes the file only while it is still the socket this process made.
  static void removeSocketFile(const Published& p) {
    struct stat st {};
    if (::lstat(p.path.constData(), &st) == 0 && st.st_dev == p.dev && st.st_ino == p.ino) ::unlink(p.path.constData());
  }

  // A socket left by a process that ended without cleaning up: nobody answers.
  static bool removeStaleSocket(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) return false;
    sockaddr_un addr;
    if (!makeAddress(path, &addr)) return false;
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const int rc = ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    const int err = errno;
    ::close(probe);
    if (rc == 0 || err != ECONNREFUSED) return false;
    return ::unlink(path.constData()) == 0;
  }

  void wake() {
    if (wake_ >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof(one));
    }
  }

  void shutdown() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
      wake();
    }
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(m_);
    for (auto& [hwnd, p] : published_) {
      removeSocketFile(p);
      ::close(p.fd);
    }
    published_.clear();
    for (int fd : toClose_) ::close(fd);
    toClose_.clear();
  }

  static void answer(Client& c) {
    const Frame f = decode(c.buf);
    bool ok = false;
    if (f.magic == kMagic && f.hwnd == c.hwnd) {
      if (f.kind == kKindPost)
        ok = ipc::PostLocal(f.hwnd, f.message, static_cast<WPARAM>(f.wParam), static_cast<LPARAM>(f.lParam));
      else if (f.kind == kKindProbe)
        ok = ipc::IsLocalWindow(f.hwnd);
    }
    unsigned char out[kAnswerSize];
    putLe(out, ok ? 1 : 0, 4);
    // Four bytes always fit into a fresh socket's buffer.
    [[maybe_unused]] const ssize_t n = ::send(c.fd, out, kAnswerSize, MSG_NOSIGNAL);
  }

  void run() {
    // Named in the system's thread lists as the framework's workers are.
    pthread_setname_np(pthread_self(), "CrossProcess");
    std::vector<Client> clients;
    std::vector<std::pair<int, HWND>> listens;
    std::vector<pollfd> fds;
    for (;;) {
      listens.clear();
      {
        std::lock_guard<std::mutex> lock(m_);
        if (stop_) break;
        for (int fd : toClose_) ::close(fd);
        toClose_.clear();
        for (auto& [hwnd, p] : published_) listens.emplace_back(p.fd, hwnd);
      }
      fds.clear();
      fds.push_back({wake_, POLLIN, 0});
      for (auto& [fd, hwnd] : listens) fds.push_back({fd, POLLIN, 0});
      // Without a client in the middle of its frame nothing falls due: a
      // connection, a publish, an unpublish and the shutdown each wake the
      // poll, so it waits without a bound and the thread sleeps while no
      // other process talks to this one.
      int timeout = -1;
      for (auto& c : clients) {
        fds.push_back({c.fd, POLLIN, 0});
        const int left = remainingMs(c.deadline);
        timeout = timeout < 0 ? left : std::min(timeout, left);
      }
      const int rc = ::poll(fds.data(), fds.size(), timeout);
      if (rc < 0 && errno != EINTR) break;
      if (rc > 0 && (fds[0].revents & POLLIN)) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof(count));
      }
      // Clients first: their indices follow the listening sockets.
      std::vector<Client> keep;
      for (size_t i = 0; i < clients.size(); ++i) {
        Client& c = clients[i];
        const short revents = rc > 0 ? fds[1 + listens.size() + i].revents : 0;
        bool done = false;
        if (revents) {
          const ssize_t n = ::recv(c.fd, c.buf + c.got, kFrameSize - c.got, 0);
          if (n > 0) {
            c.got += static_cast<size_t>(n);
            if (c.got == kFrameSize) {
              answer(c);
              done = true;
            }
          } else if (!(n < 0 && (errno == EAGAIN || errno == EINTR))) {
            done = true;
          }
        }
        if (!done && Clock::now() >= c.deadline) done = true;
        if (done)
          ::close(c.fd);
        else
          keep.push_back(c);
      }
      clients.swap(keep);
      for (size_t i = 0; rc > 0 && i < listens.size(); ++i) {
        if (!(fds[1 + i].revents & POLLIN)) continue;
        for (int k = 0; k < 16; ++k) {
          const int cfd = ::accept4(listens[i].first, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
          if (cfd < 0) break;
          if (!PeerIsThisUser(cfd)) {
            ::close(cfd);
            logCrossProcessWarning(QStringLiteral("Listen"), QStringLiteral("peer of another user refused"),
                                   QString::asprintf("%08X", listens[i].second));
            continue;
          }
          Client c;
          c.fd = cfd;
          c.hwnd = listens[i].second;
          c.deadline = Clock::now() + std::chrono::milliseconds(kCrossProcessTimeoutMs);
          clients.push_back(c);
        }
      }
    }
    for (auto& c : clients) ::close(c.fd);
  }

  std::mutex m_;
  std::unordered_map<HWND, Published> published_;
  std::vector<int> toClose_;
  int wake_ = -1;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace

QString HandleSocketPath(const QString& folder, HWND hwnd) {
  return QDir(folder).filePath(QString::asprintf("wnd-%08X", hwnd));
}

bool PublishHandle(HWND hwnd, const QString& folder) { return hwnd != 0 && Listener::instance().publish(hwnd, folder); }

void UnpublishHandle(HWND hwnd) {
  if (hwnd) Listener::instance().unpublish(hwnd);
}

bool IsHandlePublished(HWND hwnd) { return hwnd != 0 && Listener::instance().isPublished(hwnd); }

bool PostToForeignHandle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const QString& folder) {
  if (!hwnd) return false;
  Frame f;
  f.kind = kKindPost;
  f.hwnd = hwnd;
  f.message = message;
  f.wParam = static_cast<std::uint64_t>(wParam);
  f.lParam = static_cast<std::int64_t>(lParam);
  return exchange(f, folder) == ForeignHandle::Live;
}

bool ProbeForeignHandle(HWND hwnd, const QString& folder) {
  return QueryForeignHandle(hwnd, folder) == ForeignHandle::Live;
}

ForeignHandle QueryForeignHandle(HWND hwnd, const QString& folder) {
  if (!hwnd) return ForeignHandle::Gone;
  Frame f;
  f.kind = kKindProbe;
  f.hwnd = hwnd;
  return exchange(f, folder);
}

int OpenHandleProcess(HWND hwnd, const QString& folder) {
  if (!hwnd) return -1;
  Frame f;
  f.kind = kKindProbe;
  f.hwnd = hwnd;
  int process = -1;
  return exchange(f, folder, &process) == ForeignHandle::Live ? process : -1;
}

bool PeerIsThisUser(int fd) {
  struct ucred cred {};
  socklen_t len = sizeof(cred);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

}  // namespace fw
