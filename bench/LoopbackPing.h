#pragma once

// The loopback limit the benchmarks measure against: a plain blocking
// ping-pong over TCP on 127.0.0.1 between this program and a child process
// of its own (between two processes a round trip also pays for switching
// address spaces, as it does to QXSim).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchTarget.h"
#include "Placement.h"

namespace bench {

// As long as QXSim's answer to "*IDN?", so the ping-pong moves the bytes a
// query moves.
inline constexpr char kAnswer[] = "PELMORA,QX7303,Simulator,F2.41\n";

inline int ListenLoopback(std::uint16_t* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sa;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
    std::perror("listen");
    std::exit(1);
  }
  *port = ntohs(sa.sin_port);
  return fd;
}

inline int ConnectLoopback(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    std::perror("connect");
    std::exit(1);
  }
  return fd;
}

inline bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

// The other end of the ping-pong: each received piece answered with kAnswer.
inline void ServePingPong(int fd) {
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  char buf[256];
  for (;;) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0 || !SendAll(fd, kAnswer, sizeof kAnswer - 1)) break;
  }
}

// The limit: this program's client against ServePingPong, passing the same
// bytes as a query and its answer, blocking send and recv on both sides.
class PingPong {
 public:
  explicit PingPong(std::uint16_t port) : fd_(ConnectLoopback(port)) {}
  ~PingPong() { ::close(fd_); }
  bool RoundTrip() {
    static const char query[] = "*IDN?\n";
    if (!SendAll(fd_, query, sizeof query - 1)) return false;
    char buf[256];
    std::size_t got = 0;
    while (got < sizeof kAnswer - 1) {
      const ssize_t n = ::recv(fd_, buf + got, sizeof buf - got, 0);
      if (n <= 0) return false;
      got += std::size_t(n);
    }
    return true;
  }

 private:
  int fd_;
};

// The processors this thread may run on, in ascending order.
inline std::vector<int> AllowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  return cpus;
}

inline bool PinToCpu(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return ::sched_setaffinity(0, sizeof set, &set) == 0;
}

// A child process that answers ping-pongs on a free loopback port. Make
// it before this program starts any thread.
//
// Where the two ends run matters as much as the loopback: on one processor
// a round trip is a switch within one core (a few microseconds), on two a
// wake-up of another core (ten times as long), and on a busy machine a
// pinned end waits for its one processor to come free while others idle
// (several times as long again). A floor is only a floor when its ends run
// as the measured path runs: the program and QXSim are pinned to nothing
// (beyond the benchmark's own processor set), so neither end is by default.
// `serveCpu` pins the child to one processor, for comparison figures.
class PingServer {
 public:
  explicit PingServer(int serveCpu = -1) : serveCpu_(serveCpu) {
    const int listenFd = ListenLoopback(&port_);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (serveCpu_ >= 0) PinToCpu(serveCpu_);
      for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) ::_exit(0);
        std::thread([fd] {
          ServePingPong(fd);
          ::close(fd);
        }).detach();
      }
    }
    ::close(listenFd);
  }
  ~PingServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  PingServer(const PingServer&) = delete;
  PingServer& operator=(const PingServer&) = delete;
  bool ok() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  std::uint16_t port() const { return port_; }
  // The child's processor (-1: not pinned).
  int serveCpu() const { return serveCpu_; }

  // The median round trip in milliseconds over `count` ping-pongs on a new
  // connection; `clientCpu` >= 0 pins this thread to that processor for the
  // time (its processors are given back).
  double MedianRoundTripMs(int count = 2000, int clientCpu = -1) const {
    cpu_set_t before;
    const bool pinned = clientCpu >= 0 && ::sched_getaffinity(0, sizeof before, &before) == 0 && PinToCpu(clientCpu);
    std::vector<double> ms;
    {
      PingPong ping(port_);
      ms = RoundTripsMs(ping, count);
    }
    if (pinned) ::sched_setaffinity(0, sizeof before, &before);
    if (ms.size() < std::size_t(count)) return -1;
    return Median(ms);
  }

  // `count` round trips on `ping`, each in milliseconds (fewer when the
  // connection broke).
  static std::vector<double> RoundTripsMs(PingPong& ping, int count) {
    std::vector<double> ms;
    ms.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
      const auto start = std::chrono::steady_clock::now();
      if (!ping.RoundTrip()) break;
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return ms;
  }

  static double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
  }

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  int serveCpu_ = -1;
};

// The limit in placement `p`, in round trips per second over `count` in a
// row (as the figures set against it count theirs): this program on
// p.ownCpu, the ping-pong child on p.peerCpu. -1 when it could not measure.
inline double LimitPerSecond(const PingServer& server, const Placement& p, int count = 20000) {
  Placed placed(p, server.pid());
  PingPong ping(server.port());
  const std::vector<double> ms = PingServer::RoundTripsMs(ping, count);
  double total = 0;
  for (const double m : ms) total += m;
  return ms.size() == std::size_t(count) && total > 0 ? 1000.0 * double(count) / total : -1;
}

// `rate` (round trips per second, measured in placement `p`) against the
// limit of the same placement measured right before and right after it: at
// the limit, the server's side costs what the ping-pong's does. On a busy
// machine the limit moves by tens of percent within seconds, so the figure
// is judged against both, and how far they lay apart is printed beside it.
// Target: at least 90 % of both. A rate above either limit makes that limit
// invalid.
inline Verdict ReportAgainstLimit(const char* what, double rate, double before, double after, const Placement& p) {
  const std::string line = std::string(what) + " over the loopback limit [" + p.name + "]";
  const double shareBefore = before > 0 && rate > 0 ? rate / before : 0;
  const double shareAfter = after > 0 && rate > 0 ? rate / after : 0;
  const double low = std::min(before, after), high = std::max(before, after);
  std::printf("%s: %.3g of the limit before, %.3g of the one after (the two %.0f %% apart)\n", line.c_str(), shareBefore,
              shareAfter, low > 0 ? (high / low - 1) * 100 : 0.0);
  const bool met = shareBefore >= 0.9 && shareAfter >= 0.9;
  return ReportBounded(line.c_str(), std::min(shareBefore, shareAfter), before < after ? after : before,
                       "at least 0.9 of both", met, Bound::Limit, std::max(shareBefore, shareAfter));
}

}  // namespace bench
