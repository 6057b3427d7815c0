// How long QXSim takes to build its measured-data blocks, in process (no
// socket): one simulated QX7304E with every option, the program's normal
// items (34 set, the rest "NONE" up to 1000) and the prime block the
// measure mode reads (mask 1046015, 5.3 KB), then the same with the list
// values. Prints per block the median and the 95th percentile of the build
// time, the median of the processor time it took (the figure a loaded
// machine leaves alone), and the heap allocations per block (malloc calls,
// counted by this program).
//
//   build/bench/bench_sim_blocks [blocks] [command]   (2000; all four blocks)
#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <time.h>

#include "sim/CommandTable.h"
#include "sim/Instrument.h"
#include "sim/ModelProfile.h"
#include "sim/OutBuffer.h"
#include "sim/ScpiParser.h"
#include "BenchTarget.h"

// Every malloc of the process, counted (glibc's own underneath).
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
namespace {
std::atomic<long long> g_mallocs{0};
}
extern "C" void* malloc(size_t n) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
extern "C" void* calloc(size_t k, size_t n) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(k, n);
}
extern "C" void* realloc(void* p, size_t n) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}

namespace {

struct Runner {
  sim::Instrument& inst;
  sim::SessionInfo session{"Simulator", "bench"};
  sim::OutBuffer out;

  qsizetype run(const QByteArray& line) {
    const QList<sim::ScpiCommand> cmds = sim::ParseMessage(line);
    int parts = 0;
    for (const sim::ScpiCommand& cmd : cmds) {
      sim::CommandContext ctx(inst, cmd, session, out, parts);
      inst.execute(ctx);
    }
    const qsizetype n = out.size();
    out.consume(n);
    return n;
  }
};

double ThreadCpuUs() {
  timespec ts{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// Allocations per block, printed with the block's figures.
double Measure(Runner& r, const char* name, const QByteArray& command, int blocks) {
  const QList<sim::ScpiCommand> cmds = sim::ParseMessage(command);
  for (int i = 0; i < 50; ++i) r.run(command);  // warm-up: caches and buffers
  std::vector<double> us, cpu;
  us.reserve(size_t(blocks));
  cpu.reserve(size_t(blocks));
  qsizetype bytes = 0;
  const long long mallocsBefore = g_mallocs.load();
  for (int i = 0; i < blocks; ++i) {
    int parts = 0;
    const double cpuStart = ThreadCpuUs();
    const auto start = std::chrono::steady_clock::now();
    sim::CommandContext ctx(r.inst, cmds.front(), r.session, r.out, parts);
    r.inst.execute(ctx);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    cpu.push_back(ThreadCpuUs() - cpuStart);
    bytes = r.out.size();
    r.out.consume(bytes);
  }
  const double mallocs = double(g_mallocs.load() - mallocsBefore) / blocks;
  std::sort(us.begin(), us.end());
  std::sort(cpu.begin(), cpu.end());
  std::printf("%-34s %8lld bytes %10.1f %10.1f %10.1f %12.1f\n", name, static_cast<long long>(bytes), us[us.size() / 2],
              us[std::min(us.size() - 1, us.size() * 95 / 100)], cpu[cpu.size() / 2], mallocs);
  return mallocs;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int blocks = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
  const sim::ModelProfile* profile = nullptr;
  int elements = 0;
  if (!sim::ResolveModelName("QX7304E", &profile, &elements)) return 1;
  sim::InstrumentConfig config;
  config.profile = profile;
  config.elements = elements;
  config.options = "G6,DT,FQ,DA,MTR,AUX";
  config.hasOptions = true;
  config.updateMs = 50;
  sim::Instrument inst(0, config);
  Runner r{inst};
  // As the measure mode sets them: 1000 normal items of which the first
  // 34 name a function, float blocks, four list items to order 500.
  r.run(":NUM:FORM FLO;:NUM:NORM:NUM 1000;:INP:WIR P3W4,P1W2");
  const char* const functions[] = {"URMS", "IRMS", "P", "S", "Q", "LAMB", "PHI", "FU", "FI", "UPP", "IPP", "WH"};
  for (int i = 0; i < 34; ++i)
    r.run(":NUM:NORM:ITEM" + QByteArray::number(i + 1) + ' ' + functions[i % 12] + ',' +
          QByteArray::number(i % 4 + 1) + ",TOT");
  r.run(":NUM:LIST:NUM 4;:NUM:LIST:ORD 500;:NUM:LIST:ITEM1 U,1;:NUM:LIST:ITEM2 I,1;:NUM:LIST:ITEM3 P,SIGMA;"
        ":NUM:LIST:ITEM4 PHI,2");
  std::printf("%d blocks each; build time in microseconds\n", blocks);
  std::printf("%-34s %14s %10s %10s %10s %12s\n", "block", "size", "median", "p95", "cpu", "mallocs");
  if (argc > 2) {
    Measure(r, argv[2], argv[2], blocks);
    return 0;
  }
  // A block allocates for its command and its framing, never per value: the
  // smallest block holds 1000 values, so a hundred allocations are a
  // handful per block however the values grow.
  const double prime = Measure(r, "prime 1046015 (measure mode)", ":NUM:PRIM? 1046015", blocks);
  const double primeList = Measure(r, "prime 2097151 (with list values)", ":NUM:PRIM? 2097151", blocks / 10);
  const double normal = Measure(r, "normal values", ":NUM:NORM:VAL?", blocks);
  const double list = Measure(r, "list values", ":NUM:LIST:VAL?", blocks / 10);
  const double most = std::max({prime, primeList, normal, list});
  return bench::ReportFigure("allocations per block, the most of the four", most, 1000, "at most 100 (1000 values)",
                             most <= 100);
}
