// Query round trips per second against QXSim on loopback: the library alone
// ("*IDN?" through BlkSend/BlkReceive) and the whole command primitive
// (CEquipment::Query under CommLock), once with both ends on one processor
// and once on two (Placement.h), each judged against the loopback limit
// measured right before and right after it (LimitRuns.h). Run from the
// build folder: build/bench/bench_brimlink_roundtrip
// QXSim is taken from ../bin next to this program (or $PE_BIN_DIR).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchRuns.h"
#include "LimitRuns.h"
#include "LoopbackPing.h"
#include "Placement.h"
#include "brimlink/brimlink.h"
#include "base/AppLog.h"
#include "instrument/CEquipment.h"

namespace {

// Stays 0 until main has read the port from QXSim's output. Both benchmarks build their connection
// from it, so they may run only after that.
int g_simPort = 0;

// Connects before the timed loop and closes after it, so only the exchanges count. Google
// Benchmark may call the function several times while it looks for an iteration count that fills
// the minimum time, so each call needs a connection of its own.
void LibraryRoundTrip(benchmark::State& state) {
  const std::string address = "127.0.0.1," + std::to_string(g_simPort) + ",anonymous,40617395";
  int id = -1;
  if (BlkInitializeEx(4, address.c_str(), &id, 50) != 0) {
    state.SkipWithError("cannot open the simulator");
    return;
  }
  BlkSetTerm(id, 2, 1);
  BlkSetTimeout(id, 30);
  char buffer[8192];
  for (auto _ : state) {
    int count = 0;
    // One query is in flight at a time, so the rate is the inverse of the latency: 20 us per
    // exchange gives 50,000 per second. A failed send skips the receive.
    if (BlkSend(id, "*IDN?") != 0 || BlkReceive(id, buffer, sizeof buffer, &count) != 0) {
      state.SkipWithError("round trip failed");
      break;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations());
  // main hands this counter name to RunAgainstLimit, as it does the function's name, so the
  // spellings must stay the same.
  state.counters["round_trips_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  BlkFinish(id);
}

void PrimitiveRoundTrip(benchmark::State& state) {
  CEquipment eq;
  ConnectionSetting cs;
  cs.WireKind = 1;
  cs.ModelKind = 14;
  cs.IP = kSimulatorIp;
  cs.SimPort = g_simPort;
  if (eq.EqConnect(cs, false) != 0) {
    state.SkipWithError("cannot connect to the simulator");
    return;
  }
  QString reply;
  for (auto _ : state) {
    // Same query text as in LibraryRoundTrip, so the difference between the two rates is what
    // CEquipment adds.
    if (eq.Query(eq.DeviceId, QStringLiteral("*IDN?"), reply) != 0) {
      state.SkipWithError("query failed");
      break;
    }
    benchmark::DoNotOptimize(reply);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["round_trips_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  eq.EqDisconnect(false);
}

// Real time makes the rates count the wait for the reply, which the thread's processor time would
// leave out.
BENCHMARK(LibraryRoundTrip)->MinTime(2.0)->UseRealTime();
BENCHMARK(PrimitiveRoundTrip)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The loopback limit's partner, forked before any thread starts.
  bench::PingServer ping;
  if (!ping.ok()) {
    std::fprintf(stderr, "cannot start the ping-pong partner\n");
    return 1;
  }
  QCoreApplication app(argc, argv);
  const char* binEnv = std::getenv("PE_BIN_DIR");
  const QString bin = (binEnv && *binEnv) ? QString::fromLocal8Bit(binEnv)
                                          : QDir(QCoreApplication::applicationDirPath() + "/../bin").absolutePath();
  QProcess sim;
  sim.start(bin + QStringLiteral("/QXSim"), {QStringLiteral("/EQ:QX7303E"), QStringLiteral("/PORT:0")});
  if (!sim.waitForStarted(10000)) {
    std::fprintf(stderr, "cannot start %s/QXSim\n", qPrintable(bin));
    return 1;
  }
  QElapsedTimer t;
  t.start();
  QByteArray out;
  // The text may arrive in pieces, so it is gathered before the search; the 200 ms wait lets the
  // deadline be checked even when QXSim is silent.
  while (t.elapsed() < 15000 && !out.contains("READY\n")) {
    sim.waitForReadyRead(200);
    out += sim.readAllStandardOutput();
  }
  const qsizetype at = out.indexOf("LISTEN 127.0.0.1:");
  if (at < 0) {
    std::fprintf(stderr, "QXSim did not report its port\n");
    return 1;
  }
  g_simPort = std::atoi(out.constData() + at + 17);
  benchmark::Initialize(&argc, argv);
  bench::Verdict verdict = bench::Verdict::Met;
  // With processors 0 to 3, the first pass has both ends on 3, the second this program on 2 and
  // QXSim on 3.
  bench::ForEachPlacement(pid_t(sim.processId()), [&](const bench::Placement& p) {
    std::printf("\n[%s: this program on processor %d, QXSim on %d]\n", p.name, p.ownCpu, p.peerCpu);
    // The ping partner is a third process that ForEachPlacement does not pin, so p is passed along
    // with it.
    verdict = bench::Worst(
        verdict, bench::RunAgainstLimit(
                     ping, p,
                     {{"LibraryRoundTrip", "round_trips_per_second", R"("*IDN?" through the library)"},
                      {"PrimitiveRoundTrip", "round_trips_per_second", R"("*IDN?" through CEquipment::Query)"}},
                     ""));
  });
  benchmark::Shutdown();
  sim.terminate();
  if (!sim.waitForFinished(5000)) sim.kill();
  return bench::ReportVerdict("round trips over the loopback limit in every placement", verdict);
}
