// Writing a settings file of 1,500 keys in 30 sections: through CIniFileMap
// (edited in memory, written once) against the naive way, one write-through
// profile write per key (each reads, changes and rewrites the whole file).
// Argument 0 writes a new file; argument 1 rewrites every value of a file
// that already holds all the keys.
#include "base/CIniFileMap.h"
#include "framework/Profile.h"

#include <benchmark/benchmark.h>

#include "BenchRuns.h"
#include "BenchTarget.h"

#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

constexpr int kSections = 30;
constexpr int kKeysPerSection = 50;

template <typename WriteFn>
void writeSettings(WriteFn&& write, int round) {
  for (int s = 0; s < kSections; ++s) {
    const QString section = QString::asprintf("EQSETTING%d", s + 1);
    for (int k = 0; k < kKeysPerSection; ++k)
      write(section, QString::asprintf("Value%d", k), QString::asprintf("%d.%06d", round, s * 1000 + k));
  }
}

template <typename WriteFn, typename FinishFn>
void run(benchmark::State& state, WriteFn&& write, FinishFn&& finish) {
  QTemporaryDir dir;
  const QString file = dir.filePath("settings.ini");
  const bool existing = state.range(0) != 0;
  if (existing) {
    CIniFileMap map;
    writeSettings([&](const QString& s, const QString& k, const QString& v) { map.WriteProfileString(s, k, v, file); }, 0);
  }
  int round = 1;
  for (auto _ : state) {
    if (!existing) {
      state.PauseTiming();
      QFile::remove(file);
      state.ResumeTiming();
    }
    writeSettings([&](const QString& s, const QString& k, const QString& v) { write(s, k, v, file); }, round++);
    finish();
  }
  if (fw::GetPrivateProfileString("EQSETTING30", "Value49", "", file).isEmpty())
    state.SkipWithError("the settings were not written");
  state.SetItemsProcessed(state.iterations() * kSections * kKeysPerSection);
}

void BM_IniMapWriteSettings(benchmark::State& state) {
  CIniFileMap map;
  run(
      state,
      [&](const QString& s, const QString& k, const QString& v, const QString& f) { map.WriteProfileString(s, k, v, f); },
      [&] { map.Unload(); });
}

void BM_NaivePerKeyProfileWriteSettings(benchmark::State& state) {
  run(
      state,
      [](const QString& s, const QString& k, const QString& v, const QString& f) {
        fw::WritePrivateProfileString(s, k, v, f);
      },
      [] {});
}

}  // namespace

BENCHMARK(BM_IniMapWriteSettings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaivePerKeyProfileWriteSettings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::KeptRuns runs;
  benchmark::RunSpecifiedBenchmarks(&runs);
  benchmark::Shutdown();
  // Against the naive per-key writes of the same run: a new file and a file
  // that already holds every key, in processor time (the system calls'
  // included), which a busy machine leaves alone.
  bool met = true, measured = false;
  for (const char* arg : {"/0", "/1"}) {
    const double map = runs.CpuTime(std::string("BM_IniMapWriteSettings") + arg);
    const double naive = runs.CpuTime(std::string("BM_NaivePerKeyProfileWriteSettings") + arg);
    if (map < 0 || naive <= 0) continue;
    measured = true;
    const std::string what = std::string("CIniFileMap over one profile write per key, ") +
                             (arg[1] == '0' ? "new file" : "existing file");
    const bool ok = map / naive <= 0.1;
    bench::ReportFigure(what.c_str(), map / naive, naive, "at most 0.1", ok);
    met = met && ok;
  }
  if (!measured) return 1;
  return bench::ReportTarget("CIniFileMap in both cases", met);
}
