#pragma once
// Runs the benchmarks registered with the benchmark library, printing them
// as its console reporter does, and keeps every run so that main can set a
// counter or a time against its target afterwards (BenchTarget.h).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench {

class KeptRuns : public benchmark::ConsoleReporter {
 public:
  KeptRuns() : benchmark::ConsoleReporter(benchmark::ConsoleReporter::OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    kept_.insert(kept_.end(), runs.begin(), runs.end());
    benchmark::ConsoleReporter::ReportRuns(runs);
  }

  // `name` is the benchmark's name with its arguments ("BM_Write/0"); the
  // run settings the library appends ("/min_time:2.000", "/real_time") may
  // follow it.
  // Counter `counter` of the run named `name`; -1 when there is none (the
  // benchmark was filtered out or failed).
  double Counter(const std::string& name, const std::string& counter) const {
    const Run* r = Find(name);
    if (!r) return -1;
    const auto it = r->counters.find(counter);
    return it == r->counters.end() ? -1 : it->second.value;
  }

  // Real time per iteration of the run named `name`, in its time unit; -1
  // when there is none.
  double RealTime(const std::string& name) const {
    const Run* r = Find(name);
    return r ? r->GetAdjustedRealTime() : -1;
  }

  // Processor time of the benchmark's thread per iteration of the run named
  // `name`, in its time unit; -1 when there is none.
  double CpuTime(const std::string& name) const {
    const Run* r = Find(name);
    return r ? r->GetAdjustedCPUTime() : -1;
  }

 private:
  const Run* Find(const std::string& name) const {
    for (const Run& r : kept_)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred && Named(r.benchmark_name(), name)) return &r;
    return nullptr;
  }

  static bool Named(const std::string& full, const std::string& name) {
    return full.compare(0, name.size(), name) == 0 && (full.size() == name.size() || full[name.size()] == '/');
  }

  std::vector<Run> kept_;
};

}  // namespace bench
