// Query round trips per second that one simulated instrument of QXSim serves,
// measured with a plain blocking socket client (no communication library in
// between), once with both ends on one processor and once on two
// (Placement.h), each judged against the loopback limit measured right
// before and right after it (LimitRuns.h). Run from the build folder:
// bench/bench_sim_roundtrip.
// QXSim is taken from $PE_BIN_DIR or ../bin beside this program.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchRuns.h"
#include "LimitRuns.h"
#include "LoopbackPing.h"
#include "Placement.h"

namespace {

// Zero means no port is known yet. main sets it from QXSim's output before any benchmark runs, and
// runQuery connects to it.
int g_port = 0;

// Owns one blocking connection. Bytes received past the end of a reply stay in buffer_ and begin
// the next one, so replies must be read in the order of their queries.
class RawClient {
 public:
  // Succeeds only if the first line that comes back after the two login lines is exactly "OK". On
  // failure the socket stays in fd_ for the destructor to close.
  bool open(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    // Without TCP_NODELAY the kernel may hold a small query back until earlier data is
    // acknowledged, and that wait would be measured too.
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
    return send("anonymous\n40617395\n") && readLine() == "OK";
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A partial send counts as failure. MSG_NOSIGNAL turns a closed peer into an error return
  // instead of a SIGPIPE that would end the program.
  bool send(const std::string& text) {
    return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
  }
  // One reply: a text line, or a definite-length block and its terminator.
  std::string readReply() {
    // Two bytes decide the kind of reply, so even the shortest needs one character and its line
    // feed.
    if (!fill(2)) return {};
    if (buffer_[0] == '#' && buffer_[1] >= '1' && buffer_[1] <= '9') {
      const size_t digits = size_t(buffer_[1] - '0');
      if (!fill(2 + digits)) return {};
      // Marker and digit count, the length digits, the payload, then one terminator: a header
      // "#565535" has digits = 5 and total = 2 + 5 + 65535 + 1 = 65543.
      const size_t total = 2 + digits + std::stoul(buffer_.substr(2, digits)) + 1;
      if (!fill(total)) return {};
      std::string block = buffer_.substr(0, total);
      buffer_.erase(0, total);
      return block;
    }
    return readLine();
  }
  // Returns the line without its line feed. An empty result means either an empty line or a closed
  // or failed connection.
  std::string readLine() {
    for (;;) {
      const size_t lf = buffer_.find('\n');
      if (lf != std::string::npos) {
        std::string line = buffer_.substr(0, lf);
        buffer_.erase(0, lf + 1);
        return line;
      }
      char chunk[65536];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return {};
      buffer_.append(chunk, size_t(n));
    }
  }

 private:
  // Blocks until buffer_ holds at least n bytes, possibly more. It receives nothing if they are
  // already there.
  bool fill(size_t n) {
    while (buffer_.size() < n) {
      char chunk[65536];
      const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
      if (got <= 0) return false;
      buffer_.append(chunk, size_t(got));
    }
    return true;
  }

  int fd_ = -1;
  std::string buffer_;
};

// Connecting and switching headers off happen before the timed loop. No reply is read for the
// header command, since one would be taken for the first query's answer.
void runQuery(benchmark::State& state, const std::string& command) {
  RawClient client;
  if (!client.open(g_port) || !client.send(":COMM:HEAD OFF\n")) {
    state.SkipWithError("cannot reach QXSim");
    return;
  }
  for (auto _ : state) {
    client.send(command);
    benchmark::DoNotOptimize(client.readReply());
  }
  state.SetItemsProcessed(state.iterations());
  // kIsRate divides by the elapsed time: 50000 iterations in 2 s give 25000. main looks the
  // counter up by this name.
  state.counters["round_trips_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_IdentificationQuery(benchmark::State& state) { runQuery(state, "*IDN?\n"); }
void BM_StatusQuery(benchmark::State& state) { runQuery(state, ":STAT:EESR?\n"); }
void BM_StoredSettingQuery(benchmark::State& state) { runQuery(state, ":INP:VOLT:RANG:ELEM1?\n"); }
void BM_Block64k(benchmark::State& state) { runQuery(state, ":SIM:BLOC? 65535\n"); }

// Wall-clock time is needed because the client mostly sleeps in recv, which processor time would
// leave out.
BENCHMARK(BM_IdentificationQuery)->UseRealTime();
BENCHMARK(BM_StatusQuery)->UseRealTime();
BENCHMARK(BM_StoredSettingQuery)->UseRealTime();
BENCHMARK(BM_Block64k)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The loopback limit's partner, forked before any thread starts.
  bench::PingServer ping;
  if (!ping.ok()) {
    std::fprintf(stderr, "cannot start the ping-pong partner\n");
    return 1;
  }
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const char* binEnv = std::getenv("PE_BIN_DIR");
  const QString bin = (binEnv && *binEnv) ? QString::fromLocal8Bit(binEnv)
                                          : QDir(QCoreApplication::applicationDirPath()).filePath("../bin");
  const QString program = QDir(bin).filePath("QXSim");
  QProcess sim;
  sim.start(program, {"/EQ:QX7300", "/PORT:0"});
  QDeadlineTimer deadline(15000);
  // Ends at the first port found, at the deadline, or when a second passes without new output.
  while (g_port == 0 && !deadline.hasExpired() && sim.waitForReadyRead(1000)) {
    while (sim.canReadLine()) {
      const QByteArray line = sim.readLine().trimmed();
      if (line.startsWith("LISTEN 127.0.0.1:") && g_port == 0) g_port = line.mid(17).toInt();
    }
  }
  if (g_port == 0) {
    std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
    return 1;
  }
  bench::Verdict verdict = bench::Verdict::Met;
  bench::ForEachPlacement(pid_t(sim.processId()), [&](const bench::Placement& p) {
    std::printf("\n[%s: this program on processor %d, QXSim on %d]\n", p.name, p.ownCpu, p.peerCpu);
    // Folding into the running verdict keeps a later placement from replacing an earlier result.
    verdict = bench::Worst(
        verdict, bench::RunAgainstLimit(ping, p,
                                        {{"BM_IdentificationQuery", "round_trips_per_s", R"("*IDN?", plain client)"},
                                         {"BM_StatusQuery", "round_trips_per_s", R"(":STAT:EESR?", plain client)"}},
                                        "^(BM_StoredSettingQuery|BM_Block64k)(/|$)"));
  });
  benchmark::Shutdown();
  sim.terminate();
  sim.waitForFinished(5000);
  return bench::ReportVerdict("plain client over the loopback limit in every placement", verdict);
}
