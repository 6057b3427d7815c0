// How much the QX8500's value texts cost beyond printing the number: the
// 91 functions of the main table, 1,000 values each, through GetValueText
// (marker decision, range, digit table, prefix), divided by printing the
// same values with one of the value formats ("%5.2f%c") into a text in the
// same run. Target: at most 3. Run from the build folder:
// bench/bench_qx8500_values.
#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "models/qx8500/CEqQX8500.h"
#include "BenchTarget.h"
#include "ProcessorTime.h"

namespace {

constexpr int kFunctions = 91;
constexpr int kValues = 1000;
constexpr int kRounds = 7;

// Values over many decades, both signs, as a display update sees them.
std::vector<float> Values() {
  std::vector<float> v;
  v.reserve(kValues);
  for (int k = 0; k < kValues; ++k) {
    const float mantissa = 1.0f + float(k % 97) / 13.0f;
    const float decade = std::pow(10.0f, float(k % 9) - 3.0f);
    v.push_back((k % 5 == 0 ? -1.0f : 1.0f) * mantissa * decade);
  }
  return v;
}

// The best of the rounds, in nanoseconds of the thread's processor time
// (a busy machine stretches the wall time, not that); `sink` keeps the
// texts alive.
template <class F>
qint64 Best(F&& body) {
  qint64 best = -1;
  for (int r = 0; r < kRounds; ++r) {
    const double from = bench::ThreadProcessorNs();
    body();
    const qint64 ns = qint64(bench::ThreadProcessorNs() - from);
    best = best < 0 ? ns : std::min(best, ns);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  CEqQX8500 eq;
  eq.ElementCount = 4;
  const std::vector<float> values = Values();
  ScaledRangeArgs args;
  args.voltageRange = 150.0f;
  args.currentRange = 5.0f;
  qsizetype sink = 0;

  const qint64 texts = Best([&] {
    for (int f = 0; f < kFunctions; ++f)
      for (const float v : values) sink += eq.GetValueText(v, f, args, 32).size();
  });
  const qint64 printed = Best([&] {
    for (int f = 0; f < kFunctions; ++f)
      for (const float v : values) sink += QString::asprintf("%5.2f%c", double(v), ' ').size();
  });
  const double ratio = double(texts) / double(std::max<qint64>(printed, 1));
  std::printf("GetValueText: %.1f ns per value, printf reference %.1f ns: ratio %.2f (target at most 3) [%lld]\n",
              double(texts) / (kFunctions * kValues), double(printed) / (kFunctions * kValues), ratio,
              static_cast<long long>(sink % 10));
  return bench::ReportFigure("GetValueText over printf", ratio, double(printed) / (kFunctions * kValues), "at most 3",
                             ratio <= 3.0);
}
