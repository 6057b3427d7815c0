#pragma once
// Round-trip benchmarks of the benchmark library set against the loopback
// limit, the limit measured right before and right after each of them in
// the same placement (LoopbackPing.h), so that each is judged against two
// limits a moment apart rather than one taken while the others ran.

#include <string>
#include <vector>

#include "BenchRuns.h"
#include "LoopbackPing.h"
#include "Placement.h"

namespace bench {

struct LimitJudged {
  const char* benchmark;  // its registered name
  const char* counter;    // its counter of round trips per second
  const char* what;       // what the report line calls it
};

// In placement `p` (already pinned): the limit, then each of `judged` in
// turn followed by the limit again, each reported against the limits on
// either side; then the benchmarks `others` names (a filter; empty: none),
// reported by the library alone. The worst of their verdicts.
inline Verdict RunAgainstLimit(const PingServer& ping, const Placement& p, const std::vector<LimitJudged>& judged,
                               const std::string& others) {
  double before = LimitPerSecond(ping, p);
  std::printf("loopback limit (ping-pong, same placement): %.0f round trips per second\n", before);
  std::fflush(stdout);
  Verdict verdict = Verdict::Met;
  for (const LimitJudged& j : judged) {
    // A reporter of its own per run: the library's default one reports a
    // second run to nobody.
    KeptRuns runs;
    benchmark::RunSpecifiedBenchmarks(&runs, std::string("^") + j.benchmark + "(/|$)");
    const double after = LimitPerSecond(ping, p);
    std::printf("loopback limit after it: %.0f round trips per second\n", after);
    verdict = Worst(verdict, ReportAgainstLimit(j.what, runs.Counter(j.benchmark, j.counter), before, after, p));
    std::fflush(stdout);
    before = after;
  }
  if (!others.empty()) {
    KeptRuns runs;
    benchmark::RunSpecifiedBenchmarks(&runs, others);
  }
  return verdict;
}

}  // namespace bench
