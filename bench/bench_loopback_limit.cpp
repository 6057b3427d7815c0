// How close QXSim and the brimlink library come to what loopback TCP allows.
// In one run, interleaved over several rounds, it measures:
//   - a plain C ping-pong between this program and a child process of its
//     own (the limit),
//   - brimlink query round trips to QXSim and to a minimal server that the
//     same child process runs,
//   - 64 KiB and 1 MiB block replies read through brimlink from QXSim and
//     from the minimal server,
// and prints every figure as a share of the limit measured right before and
// right after it (medians of the rounds), QXSim's blocks also as a share of
// the minimal server's block of the same size measured right before and
// right after them, and the processor time the serving process took per
// operation (all its threads), QXSim's set against the minimal server's in
// the same round. Targets, in each placement: brimlink -> QXSim at least
// 95 % of both limits around it in every round; QXSim's processor time a
// query at most 1.05 times the minimal server's; 1 MiB blocks at least 95 %
// of the minimal server's on either side. Only 127.0.0.1 is used; it takes
// about 30 s. Run from the build folder:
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
#include "ProcessorTime.h"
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

// QXSim's process while it runs: a measurement that fails ends this
// program with std::exit, which ends no local object, and QXSim would go
// on running (holding this program's output open) without this.
pid_t g_simPid = -1;
void EndSim() {
  if (g_simPid > 0) ::kill(g_simPid, SIGTERM);
}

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
    g_simPid = pid_;
    if (pid_ > 0) std::atexit(EndSim);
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
      g_simPid = -1;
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

// Operations per second of op over one slice; *serverUs: the processor time
// of process server per operation, in microseconds.
double Rate(const std::function<bool()>& op, pid_t server = 0, double* serverUs = nullptr) {
  const double serverBefore = server > 0 ? bench::ProcessProcessorNs(server) : 0;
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
  if (serverUs) *serverUs = (bench::ProcessProcessorNs(server) - serverBefore) / 1000 / double(count);
  return rate;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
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
    pid_t server;  // the process that serves it
    int minimal;   // for QXSim's blocks: the minimal server's figure of the same size (else -1)
    std::vector<double> rates;
    std::vector<double> serverUs;  // the server's processor time per operation
    // Each round's share of the limit measured right before and right
    // after it; for QXSim's blocks, each round's share of the minimal
    // server's rate measured right before and right after it.
    std::vector<double> limitBefore, limitAfter, minimalBefore, minimalAfter;
  };
  enum { kLimit, kSimQuery, kMinQuery, kSim64k, kMin64k, kSim1m, kMin1m };
  std::vector<Figure> figures = {
      {"loopback ping-pong (limit)", [&] { return limit.RoundTrip(); }, 0, servers.pid(), -1, {}, {}, {}, {}, {}, {}},
      {"brimlink -> QXSim", [&] { return QueryRoundTrip(simId); }, 0, sim.pid(), -1, {}, {}, {}, {}, {}, {}},
      {"brimlink -> minimal server", [&] { return QueryRoundTrip(minId); }, 0, servers.pid(), -1, {}, {}, {}, {}, {},
       {}},
      {"64 KiB blocks, QXSim", [&] { return BlockRoundTrip(simId, block64k, buffer); }, 65536, sim.pid(), kMin64k,
       {}, {}, {}, {}, {}, {}},
      {"64 KiB blocks, minimal server", [&] { return BlockRoundTrip(minId, block64k, buffer); }, 65536,
       servers.pid(), -1, {}, {}, {}, {}, {}, {}},
      {"1 MiB blocks, QXSim", [&] { return BlockRoundTrip(simId, block1m, buffer); }, 1048576, sim.pid(), kMin1m, {},
       {}, {}, {}, {}, {}},
      {"1 MiB blocks, minimal server", [&] { return BlockRoundTrip(minId, block1m, buffer); }, 1048576,
       servers.pid(), -1, {}, {}, {}, {}, {}, {}},
  };
  // Each placement gets its own rounds, with the limit measured in it: a
  // share of the limit is only meaningful when both were measured with the
  // ends where they ran.
  bench::Verdict verdict = bench::Verdict::Met;
  for (const bench::Placement& placement : bench::Placements()) {
    bench::Placed placedServers(placement, servers.pid());
    bench::Placed placedSim(placement, sim.pid());
    if (!placedServers.ok() || !placedSim.ok())
      std::fprintf(stderr, "%s: could not pin both ends; figures are unpinned\n", placement.name);
    for (Figure& f : figures) f = Figure{f.name, f.op, f.bytes, f.server, f.minimal, {}, {}, {}, {}, {}, {}};
    std::printf("\n[%s: this program on processor %d, the servers on %d]\n", placement.name, placement.ownCpu,
                placement.peerCpu);
    for (Figure& f : figures) Rate(f.op);  // warm-up
    // The limit is measured between every two other figures, and each
    // figure is set against the limit just before and just after it; a
    // QXSim block lies between two slices of the minimal server's block of
    // its size. A change of the machine's load between slices then shows
    // as the distance between the two references, not as a change of the
    // figure.
    double before = Rate(figures[kLimit].op);
    figures[kLimit].rates.push_back(before);
    const auto slice = [&](int i) {
      Figure& f = figures[std::size_t(i)];
      double serverUs = 0;
      const double rate = Rate(f.op, f.server, &serverUs);
      f.rates.push_back(rate);
      f.serverUs.push_back(serverUs);
      return rate;
    };
    const auto limitAfter = [&](std::initializer_list<int> measured) {
      const double after = Rate(figures[kLimit].op);
      figures[kLimit].rates.push_back(after);
      for (const int i : measured) {
        Figure& f = figures[std::size_t(i)];
        f.limitBefore.push_back(f.rates.back() / before);
        f.limitAfter.push_back(f.rates.back() / after);
      }
      before = after;
    };
    for (int r = 0; r < rounds; ++r) {
      slice(kSimQuery);
      limitAfter({kSimQuery});
      slice(kMinQuery);
      limitAfter({kMinQuery});
      for (const int block : {kSim64k, kSim1m}) {
        const int minimal = figures[std::size_t(block)].minimal;
        const double minimalBefore = slice(minimal);
        const double rate = slice(block);
        const double minimalAfter = slice(minimal);
        figures[std::size_t(block)].minimalBefore.push_back(rate / minimalBefore);
        figures[std::size_t(block)].minimalAfter.push_back(rate / minimalAfter);
        // The minimal server's two slices share the limits around the three.
        const double after = Rate(figures[kLimit].op);
        figures[kLimit].rates.push_back(after);
        for (const int i : {block, minimal}) {
          Figure& f = figures[std::size_t(i)];
          const double rateOf = i == block ? rate : (minimalBefore + minimalAfter) / 2;
          f.limitBefore.push_back(rateOf / before);
          f.limitAfter.push_back(rateOf / after);
        }
        before = after;
      }
    }

    std::printf("%d rounds, slices of %d ms, medians; shares against the reference right before / right after\n",
                rounds, kSliceMs);
    std::printf("%-32s %12s %8s %15s %15s %14s\n", "figure", "per second", "MB/s", "of limit", "of minimal",
                "server us/op");
    for (std::size_t i = 0; i < figures.size(); ++i) {
      const Figure& f = figures[i];
      const double rate = Median(f.rates);
      std::printf("%-32s %12.0f", f.name, rate);
      if (f.bytes > 0)
        std::printf(" %8.0f", rate * f.bytes / 1e6);
      else
        std::printf(" %8s", "");
      if (i == kLimit)
        std::printf(" %15s", "");
      else
        std::printf("  %5.1f%% /%5.1f%%", Median(f.limitBefore) * 100, Median(f.limitAfter) * 100);
      if (!f.minimalBefore.empty())
        std::printf("  %5.1f%% /%5.1f%%", Median(f.minimalBefore) * 100, Median(f.minimalAfter) * 100);
      else
        std::printf(" %15s", "");
      if (!f.serverUs.empty()) std::printf(" %14.2f", Median(f.serverUs));
      std::printf("\n");
    }
    // How far the limits around one slice lay apart (the larger over the
    // smaller), the median and the widest of the run.
    std::vector<double> spread;
    for (std::size_t k = 1; k < figures[kLimit].rates.size(); ++k) {
      const double a = figures[kLimit].rates[k - 1], b = figures[kLimit].rates[k];
      spread.push_back(std::max(a, b) / std::min(a, b) - 1);
    }
    std::printf("the limit before and after a slice lay %.1f %% apart (median), %.1f %% at most\n",
                Median(spread) * 100, *std::max_element(spread.begin(), spread.end()) * 100);

    // What serving a query costs QXSim against the minimal server, each
    // round's pair: the same client, the same placement, a moment apart.
    std::vector<double> cost;
    for (int r = 0; r < rounds; ++r)
      cost.push_back(figures[kSimQuery].serverUs[std::size_t(r)] / figures[kMinQuery].serverUs[std::size_t(r)]);
    const double costRatio = Median(cost);
    std::printf("QXSim's processor time a query [%s]: %.2f us, the minimal server's %.2f us: %.2f times\n",
                placement.name, Median(figures[kSimQuery].serverUs), Median(figures[kMinQuery].serverUs), costRatio);

    // brimlink -> QXSim in every round, against both limits around it.
    const Figure& q = figures[kSimQuery];
    double worstShare = 2, bestShare = 0;
    for (std::size_t r = 0; r < q.limitBefore.size(); ++r) {
      worstShare = std::min({worstShare, q.limitBefore[r], q.limitAfter[r]});
      bestShare = std::max({bestShare, q.limitBefore[r], q.limitAfter[r]});
    }
    const std::string place = std::string(" [") + placement.name + "]";
    const bool queryMet = worstShare >= 0.95;
    const bench::Verdict query =
        bench::ReportBounded(("brimlink -> QXSim over the loopback limit, the worst round" + place).c_str(), worstShare,
                             Median(figures[kLimit].rates), "at least 0.95 of the limits before and after, every round",
                             queryMet, bench::Bound::Limit, bestShare);
    const bool costMet = costRatio <= 1.05;
    // The minimal server's time is the least a query's serving can take.
    const bench::Verdict costVerdict = bench::ReportBounded(
        ("QXSim's processor time a query over the minimal server's" + place).c_str(), costRatio,
        Median(figures[kMinQuery].serverUs), "at most 1.05", costMet, bench::Bound::Floor, costRatio);
    const Figure& m = figures[kSim1m];
    const double blockShare = std::min(Median(m.minimalBefore), Median(m.minimalAfter));
    const bool blockMet = blockShare >= 0.95;
    const bench::Verdict block =
        bench::ReportBounded(("1 MiB blocks, QXSim over the minimal server" + place).c_str(), blockShare,
                             Median(figures[kMin1m].rates), "at least 0.95 of the minimal server before and after",
                             blockMet, bench::Bound::Limit, std::max(Median(m.minimalBefore), Median(m.minimalAfter)));
    verdict = bench::Worst(verdict, bench::Worst(query, bench::Worst(costVerdict, block)));
  }
  BlkFinish(simId);
  BlkFinish(minId);
  return bench::ReportVerdict("brimlink and QXSim at the loopback limit in every placement", verdict);
}
