/*
 * Plays the instrument's end of a TCP link inside the test process. ScriptedServer accepts
 * connections on one thread and hands each socket to a Conn, through which the session function
 * reads and writes. One eventfd ties the shutdown together: Stop writes it once and nothing reads
 * it, so it stays readable and wakes the accept loop and any Conn waiting in poll. A test checks
 * ok() before using the address, and whatever a session captures by reference must outlive the
 * server, because sessions may run until Stop has joined them.
 */
#pragma once

// An instrument stand-in for tests: a TCP server on a loopback address of
// its own in 127.21.0.0/16 (never in 127.21.250.0/24, which the search test
// owns), port 5025 unless told. Each connection runs a session function on
// its own thread; LineSession turns a reply function into such a session.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/LineBuffer.h"

namespace testsrv {

// One accepted connection, seen from the instrument's side.
class Conn {
 public:
  // Takes over fd and closes it; stopFd is only borrowed from the server, which closes it after
  // the sessions have ended.
  Conn(int fd, int stopFd) : fd_(fd), stopFd_(stopFd) {}
  ~Conn() { Close(); }

  // Reads one line (without its LF); false on close, stop or time-out.
  bool ReadLine(std::string& line, int timeoutMs = 60000) {
    // Looks in the buffer before waiting, since one recv may have brought several lines. The
    // time-out holds for each wait, not for the whole line.
    while (!testlines::TakeLine(buf_, line))
      if (!Fill(timeoutMs)) return false;
    return true;
  }
  // Reads exactly n bytes.
  bool ReadExact(std::string& out, std::size_t n, int timeoutMs = 10000) {
    // Shares buf_ with ReadLine, so the two can be mixed. With 10 bytes buffered and n = 4, four
    // are returned and six stay for the next read. On failure out is untouched and the bytes
    // received so far stay buffered.
    while (buf_.size() < n)
      if (!Fill(timeoutMs)) return false;
    out = buf_.substr(0, n);
    buf_.erase(0, n);
    return true;
  }
  bool Write(const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a peer that has
      // gone into an error return; otherwise SIGPIPE would end the test process.
      const ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second Close harmless: the destructor runs after a session's own Close, when the
    // descriptor number may already belong to another socket.
    fd_ = -1;
  }
  // Waits (bounded, stop-aware) without reading.
  void Pause(int ms) {
    pollfd p{stopFd_, POLLIN, 0};
    ::poll(&p, 1, ms);
  }

 private:
  bool Fill(int timeoutMs) {
    if (fd_ < 0) return false;
    pollfd p[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    // Stop wins over data that is ready at the same time. A time-out and a poll error both end the
    // read.
    if (::poll(p, 2, timeoutMs) <= 0 || p[1].revents) return false;
    char chunk[65536];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buf_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  int fd_;
  int stopFd_;
  std::string buf_;
};

using Session = std::function<void(Conn&)>;

class ScriptedServer {
 public:
  // fixedIp: serve on this address (host order) instead of a random one.
  explicit ScriptedServer(Session session, std::uint16_t port = 5025, std::uint32_t fixedIp = 0)
      : session_(std::move(session)) {
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    // Mixing the process id into the clock value lets test processes started together try
    // different addresses.
    std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     static_cast<unsigned>(::getpid()));
    for (int attempt = 0; attempt < 200 && listenFd_ < 0; ++attempt) {
      std::uint32_t ip = fixedIp;
      if (!ip) {
        // Gives 1 to 254, with 250 moved to 251 to stay out of the search test's range. A third
        // byte of 7 and a last byte of 9 make 127.21.7.9.
        std::uint32_t third = 1 + rng() % 254;
        if (third == 250) third = 251;
        ip = (127u << 24) | (21u << 16) | (third << 8) | (1 + rng() % 254);
      }
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const int one = 1;
      ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
      sockaddr_in sa{};
      sa.sin_family = AF_INET;
      sa.sin_port = htons(port);
      sa.sin_addr.s_addr = htonl(ip);
      if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 && ::listen(fd, 64) == 0) {
        socklen_t len = sizeof sa;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
        listenFd_ = fd;
        ip_ = ip;
        port_ = ntohs(sa.sin_port);
      } else {
        ::close(fd);
        // A fixed address would be the same on the next attempt, so only random ones are tried
        // again.
        if (fixedIp) break;
      }
    }
    // Started last, because AcceptLoop reads listenFd_ without a lock.
    if (listenFd_ >= 0) thread_ = std::thread([this] { AcceptLoop(); });
  }
  ~ScriptedServer() { Stop(); }

  void Stop() {
    // A test may call Stop itself; the destructor's call then does nothing.
    if (stopped_.exchange(true)) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(stopFd_, &one, sizeof one);
    // The accept thread is joined before the sessions are collected, so none can be added
    // afterwards. The descriptors are closed last, since the threads poll them until they end.
    if (thread_.joinable()) thread_.join();
    std::vector<std::thread> sessions;
    {
      std::lock_guard lock(mutex_);
      sessions.swap(sessions_);
    }
    for (auto& t : sessions) t.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    ::close(stopFd_);
  }

  bool ok() const { return listenFd_ >= 0; }
  std::uint32_t ip() const { return ip_; }
  std::uint16_t port() const { return port_; }
  std::string address() const {
    return std::to_string(ip_ >> 24) + "." + std::to_string((ip_ >> 16) & 255) + "." +
           std::to_string((ip_ >> 8) & 255) + "." + std::to_string(ip_ & 255);
  }
  int connections() const { return connections_.load(); }

 private:
  void AcceptLoop() {
    for (;;) {
      pollfd p[2] = {{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
      if (::poll(p, 2, -1) < 0 && errno != EINTR) return;
      if (p[1].revents) return;
      if (!(p[0].revents & POLLIN)) continue;
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++connections_;
      std::lock_guard lock(mutex_);
      // The thread builds the Conn itself, so the socket closes when the session function returns.
      // Finished threads stay in the vector until Stop joins them.
      sessions_.emplace_back([this, fd] {
        Conn c(fd, stopFd_);
        session_(c);
      });
    }
  }

  // Shared by all connection threads, which may call it at the same time.
  Session session_;
  int listenFd_ = -1;
  int stopFd_ = -1;
  std::uint32_t ip_ = 0;
  std::uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::thread> sessions_;
  std::atomic<bool> stopped_{false};
  std::atomic<int> connections_{0};
};

// A session that answers each command line with reply(line): a value is
// sent followed by LF, nullopt sends nothing. Lines are also recorded.
class LineLog {
 public:
  // Called on session threads while the test thread may read, so the methods lock and Lines hands
  // out a copy.
  void Add(const std::string& line) {
    std::lock_guard lock(m_);
    lines_.push_back(line);
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(m_);
    return lines_;
  }
  void RemoveLast(const std::string& line) {
    std::lock_guard lock(m_);
    if (!lines_.empty() && lines_.back() == line) lines_.pop_back();
  }

 private:
  mutable std::mutex m_;
  std::vector<std::string> lines_;
};

// The session keeps log as a plain pointer, so the log has to be declared before the server in a
// test.
inline Session LineSession(std::function<std::optional<std::string>(const std::string&)> reply,
                           LineLog* log = nullptr) {
  return [reply = std::move(reply), log](Conn& c) {
    std::string line;
    while (c.ReadLine(line)) {
      // Drops the CR of a CR LF ending, so reply and log see the same text for either terminator.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (log) log->Add(line);
      if (auto r = reply(line)) {
        if (!c.Write(*r + "\n")) return;
      }
    }
  };
}

}  // namespace testsrv
