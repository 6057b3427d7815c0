// How close QXSim and the brimlink library come to what loopback TCP allows.
// In one run, interleaved over several rounds, it measures:
//   - a plain C ping-pong between this program and a child process of its
//     own (the limit),
//   - brimlink query round trips to QXSim and to a minimal server that the
//     same child process runs,
//   - 64 KiB and 1 MiB block replies read through brimlink from QXSim and
//     from the minimal server,
// and prints every figure as a share of the limit measured right before and
// after it (median of the rounds), the blocks also as a share of the minimal
// server's rate, and the processor time the serving process took per
// operation (all its threads), QXSim's set against the minimal server's in
// the same round. Only 127.0.0.1 is used; it takes about 15 s. Run from the
// build folder:
//   build/bench/bench_loopback_limit [rounds]
// QXSim is taken from $PE_BIN_DIR or ../bin beside this program.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BenchTarget.h"
#include "LoopbackPing.h"
#include "Placement.h"
#include "brimlink/brimlink.h"

extern char** environ;

namespace {

using bench::ConnectLoopback;
using bench::kAnswer;
using bench::ListenLoopback;
using bench::PingPong;
using bench::SendAll;
using bench::ServePingPong;
using Clock = std::chrono::steady_clock;

constexpr int kSliceMs = 100;
const char kQuery[] = "*IDN?";

// Serves one connection with blocking recv and send: every line is answered
// at once, ":SIM:BLOC? <n>" with an n-byte block, anything else with kAnswer.
void ServeLines(int fd) {
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::string in;
  std::vector<std::string> blocks;  // made once per size
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    in.append(chunk, std::size_t(n));
    for (std::size_t lf; (lf = in.find('\n')) != std::string::npos; in.erase(0, lf + 1)) {
      if (in.compare(0, 11, ":SIM:BLOC? ") != 0) {
        if (!SendAll(fd, kAnswer, sizeof kAnswer - 1)) return;
        continue;
      }
      const std::size_t size = std::strtoul(in.c_str() + 11, nullptr, 10);
      const std::string len = std::to_string(size);
      const std::string head = "#" + std::to_string(len.size()) + len;
      std::string* block = nullptr;
      for (std::string& b : blocks)
        if (b.size() == head.size() + size + 1) block = &b;
      if (!block) {
        std::string b = head;
        for (std::size_t k = 0; k < size; ++k) b.push_back(char(k & 0xff));
        b.push_back('\n');
        blocks.push_back(std::move(b));
        block = &blocks.back();
      }
      if (!SendAll(fd, block->data(), block->size())) return;
    }
  }
}

// The ping-pong server and the minimal server run in a child process of
// their own, as QXSim does: between two processes a round trip also pays
// for switching address spaces, which threads of one process never do.
class ServerProcess {
 public:
  ServerProcess() {
    const int pingListen = ListenLoopback(&pingPort_);
    const int minimalListen = ListenLoopback(&minimalPort_);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      std::thread([pingListen] {
        for (;;) {
          const int fd = ::accept4(pingListen, nullptr, nullptr, SOCK_CLOEXEC);
          if (fd < 0) return;
          std::thread([fd] { ServePingPong(fd); ::close(fd); }).detach();
        }
      }).detach();
      for (;;) {
        const int fd = ::accept4(minimalListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) ::_exit(0);
        std::thread([fd] { ServeLines(fd); ::close(fd); }).detach();
      }
    }
    ::close(pingListen);
    ::close(minimalListen);
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  bool ok() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  std::uint16_t pingPort() const { return pingPort_; }
  std::uint16_t minimalPort() const { return minimalPort_; }

 private:
  pid_t pid_ = -1;
  std::uint16_t pingPort_ = 0;
  std::uint16_t minimalPort_ = 0;
};

// QXSim on a free port of 127.0.0.1, with a settings folder of its own so
// that its password is the default one.
class SimChild {
 public:
  explicit SimChild(const std::string& program) {
    char folder[] = "/tmp/bench_loopback_XXXXXX";
    if (::mkdtemp(folder)) folder_ = folder;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + folder_};
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string a0 = program, a1 = "/EQ:QX7303", a2 = "/PORT:0";
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (pid_ > 0 && text.find("READY\n") == std::string::npos && Clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 500) <= 0) continue;
      char chunk[512];
      const ssize_t n = ::read(out[0], chunk, sizeof chunk);
      if (n <= 0) break;
      text.append(chunk, std::size_t(n));
    }
    ::close(out[0]);
    const std::size_t at = text.find("LISTEN 127.0.0.1:");
    if (at != std::string::npos && text.find("READY\n") != std::string::npos)
      port_ = std::uint16_t(std::atoi(text.c_str() + at + 17));
  }
  ~SimChild() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (!folder_.empty()) {
      std::string dir = folder_ + "/QXSim";
      ::unlink((dir + "/QXSim.ini").c_str());
      ::rmdir(dir.c_str());
      ::rmdir(folder_.c_str());
    }
  }
  std::uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::string folder_;
};

int OpenDevice(int wire, const std::string& address) {
  int id = -1;
  if (BlkInitializeEx(wire, address.c_str(), &id, 50) != BLK_OK) {
    std::fprintf(stderr, "cannot open %s\n", address.c_str());
    std::exit(1);
  }
  BlkSetTerm(id, 2, 1);
  BlkSetTimeout(id, 50);
  return id;
}

bool QueryRoundTrip(int id) {
  char buf[256];
  int count = 0;
  return BlkSend(id, kQuery) == BLK_OK && BlkReceive(id, buf, sizeof buf, &count) == BLK_OK &&
         count == int(sizeof kAnswer - 1);
}

bool BlockRoundTrip(int id, const std::string& command, std::vector<char>& buffer) {
  int length = 0;
  if (BlkSend(id, command.c_str()) != BLK_OK || BlkReceiveBlockHeader(id, &length) != BLK_OK) return false;
  if (buffer.size() < std::size_t(length) + 1) buffer.resize(std::size_t(length) + 1);
  int pos = 0, end = 0;
  while (!end) {
    int read = 0;
    if (BlkReceiveBlockData(id, buffer.data() + pos, length + 1 - pos, &read, &end) != BLK_OK) return false;
    pos += read;
  }
  return pos == length + 1 && buffer[std::size_t(length) - 1] == char((length - 1) & 0xff);
}

// Processor time of every thread of process pid so far, in nanoseconds.
double ProcessorNs(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  double ns = 0;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    if (FILE* f = std::fopen((dir + "/" + e->d_name + "/schedstat").c_str(), "r")) {
      unsigned long long run = 0;
      if (std::fscanf(f, "%llu", &run) == 1) ns += double(run);
      std::fclose(f);
    }
  }
  ::closedir(d);
  return ns;
}

// Operations per second of op over one slice; *serverUs: the processor time
// of process server per operation, in microseconds.
double Rate(const std::function<bool()>& op, pid_t server = 0, double* serverUs = nullptr) {
  const double serverBefore = server > 0 ? ProcessorNs(server) : 0;
  const auto start = Clock::now();
  const auto stop = start + std::chrono::milliseconds(kSliceMs);
  long count = 0;
  do {
    if (!op()) {
      std::fprintf(stderr, "a round trip failed\n");
      std::exit(1);
    }
    ++count;
  } while (Clock::now() < stop);
  const double rate = double(count) / std::chrono::duration<double>(Clock::now() - start).count();
  if (serverUs) *serverUs = (ProcessorNs(server) - serverBefore) / 1000 / double(count);
  return rate;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string BinDir(const char* argv0) {
  if (const char* env = std::getenv("PE_BIN_DIR"); env && *env) return env;
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = n > 0 ? std::string(self, std::size_t(n)) : std::string(argv0);
  path.erase(path.rfind('/') + 1);
  return path + "../bin";
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  ServerProcess servers;  // before any thread of this process exists
  if (!servers.ok()) {
    std::perror("fork");
    return 1;
  }
  SimChild sim(BinDir(argv[0]) + "/QXSim");
  if (!sim.port()) {
    std::fprintf(stderr, "QXSim did not start (PE_BIN_DIR or ../bin)\n");
    return 1;
  }
  PingPong limit(servers.pingPort());
  const int simId = OpenDevice(4, "127.0.0.1," + std::to_string(sim.port()) + ",anonymous,40617395");
  const int minId = OpenDevice(8, "127.0.0.1," + std::to_string(servers.minimalPort()));
  std::vector<char> buffer;
  const std::string block64k = ":SIM:BLOC? 65536", block1m = ":SIM:BLOC? 1048576";

  struct Figure {
    const char* name;
    std::function<bool()> op;
    double bytes;  // per operation, for blocks
    std::vector<double> rates;
    pid_t server = 0;              // the process that serves it
    std::vector<double> serverUs;  // its processor time per operation
  };
  std::vector<Figure> figures = {
      {"loopback ping-pong (limit)", [&] { return limit.RoundTrip(); }, 0, {}, servers.pid(), {}},
      {"brimlink -> QXSim", [&] { return QueryRoundTrip(simId); }, 0, {}, sim.pid(), {}},
      {"brimlink -> minimal server", [&] { return QueryRoundTrip(minId); }, 0, {}, servers.pid(), {}},
      {"64 KiB blocks, QXSim", [&] { return BlockRoundTrip(simId, block64k, buffer); }, 65536, {}, sim.pid(), {}},
      {"64 KiB blocks, minimal server", [&] { return BlockRoundTrip(minId, block64k, buffer); }, 65536, {},
       servers.pid(), {}},
      {"1 MiB blocks, QXSim", [&] { return BlockRoundTrip(simId, block1m, buffer); }, 1048576, {}, sim.pid(), {}},
      {"1 MiB blocks, minimal server", [&] { return BlockRoundTrip(minId, block1m, buffer); }, 1048576, {},
       servers.pid(), {}},
  };
  // Each placement gets its own rounds, with the limit measured in it: a
  // share of the limit is only meaningful when both were measured with the
  // ends where they ran.
  bool met = true;
  for (const bench::Placement& placement : bench::Placements()) {
    bench::Placed placedServers(placement, servers.pid());
    bench::Placed placedSim(placement, sim.pid());
    if (!placedServers.ok() || !placedSim.ok())
      std::fprintf(stderr, "%s: could not pin both ends; figures are unpinned\n", placement.name);
    for (Figure& f : figures) {
      f.rates.clear();
      f.serverUs.clear();
    }
    std::printf("\n[%s: this program on processor %d, the servers on %d]\n", placement.name, placement.ownCpu,
                placement.peerCpu);
    for (Figure& f : figures) Rate(f.op);  // warm-up
    // The limit is measured between every two other figures, and each figure
    // is set against the mean of the limit just before and just after it, so
    // that a change of the machine's load between slices cancels out.
    std::vector<std::vector<double>> shares(figures.size());
    double before = Rate(figures[0].op);
    figures[0].rates.push_back(before);
    for (int r = 0; r < rounds; ++r) {
      for (std::size_t i = 1; i < figures.size(); ++i) {
        double serverUs = 0;
        const double rate = Rate(figures[i].op, figures[i].server, &serverUs);
        const double after = Rate(figures[0].op);
        figures[i].rates.push_back(rate);
        figures[i].serverUs.push_back(serverUs);
        figures[0].rates.push_back(after);
        shares[i].push_back(rate / ((before + after) / 2));
        before = after;
      }
    }
    shares[0].assign(1, 1.0);

    std::printf("%d rounds, slices of %d ms, medians\n", rounds, kSliceMs);
    std::printf("%-32s %12s %10s %10s %12s %14s\n", "figure", "per second", "MB/s", "of limit", "of minimal",
                "server us/op");
    for (std::size_t i = 0; i < figures.size(); ++i) {
      const Figure& f = figures[i];
      const double rate = Median(f.rates);
      std::printf("%-32s %12.0f", f.name, rate);
      if (f.bytes > 0)
        std::printf(" %10.0f", rate * f.bytes / 1e6);
      else
        std::printf(" %10s", "");
      std::printf(" %9.1f%%", Median(shares[i]) * 100);
      // QXSim's blocks against the minimal server's, each round's pair.
      if (f.bytes > 0 && i + 1 < figures.size() && figures[i + 1].bytes == f.bytes) {
        std::vector<double> s;
        for (int r = 0; r < rounds; ++r) s.push_back(f.rates[std::size_t(r)] / figures[i + 1].rates[std::size_t(r)]);
        std::printf(" %11.1f%%", Median(s) * 100);
      } else {
        std::printf(" %12s", "");
      }
      if (!f.serverUs.empty()) std::printf(" %14.2f", Median(f.serverUs));
      std::printf("\n");
    }
    // What serving a query costs QXSim against the minimal server, each
    // round's pair: the same client, the same placement, a moment apart.
    std::vector<double> cost;
    for (int r = 0; r < rounds; ++r)
      cost.push_back(figures[1].serverUs[std::size_t(r)] / figures[2].serverUs[std::size_t(r)]);
    std::printf("QXSim's processor time a query [%s]: %.2f us, the minimal server's %.2f us: %.2f times\n",
                placement.name, Median(figures[1].serverUs), Median(figures[2].serverUs), Median(cost));
    const double simShare = Median(shares[1]) * 100;
    std::printf("brimlink -> QXSim [%s]: %.1f%% of the limit, target >= 90%%: %s\n", placement.name, simShare,
                simShare >= 90 ? "met" : "NOT MET");
    met = met && simShare >= 90;
  }
  BlkFinish(simId);
  BlkFinish(minId);
  return bench::ReportTarget("brimlink -> QXSim in every placement", met);
}
