// Redrawing the trend and wave views' graph windows: six windows stacked in
// a 1600 x 1000 frame as the views lay them out (height / 6 each, 3 pixels
// apart), the trend view's 16 traces of 101 values and the wave view's 22
// channels of 1602 samples shared among them, dotted grids, scale texts on.
// Each view is painted 200 times through the windows' own paint; prints the
// median and 95th percentile per view, and for scale the median of the
// window layer drawing the wave case's segments alone into one bitmap, all
// in the main thread's processor time (a busy machine stretches a paint's
// wall time with its waits for a processor, not its work).
// Target: the 95th percentile under 50 ms, the QX7300's fastest update
// interval. With GRAPH_BENCH_SAVE set to a folder, the two views' pictures
// are saved there.
#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/ui/DC.h"
#include "framework/ui/Wnd.h"
#include "models/qx7300/CEqQX7300.h"
#include "views/CGraphWindow.h"
#include "BenchTarget.h"
#include "ProcessorTime.h"

namespace {

constexpr int kWidth = 1600, kHeight = 1000;
constexpr int kWindows = 6;
constexpr int kPaints = 200;
constexpr int kTraces = 16, kTrendValues = 101;
constexpr int kChannels = 22, kWaveSamples = 1602;

struct Stats {
  double median = 0, p95 = 0;
};

Stats Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * (ms.size() - 1) + 0.5))]; };
  return Stats{at(0.5), at(0.95)};
}

fw::RECT WindowRect(int i) {
  const int h = kHeight / kWindows;
  return fw::RECT{0, i * h, kWidth, i * h + h - 3};
}

// A sample of channel or trace c: a few periods of a sine with a harmonic.
float Sample(int c, int i, int count) {
  const double t = static_cast<double>(i) / count * 2 * M_PI * (3 + c % 4);
  return static_cast<float>(0.8 * std::sin(t + c) + 0.15 * std::sin(5 * t));
}

// One view: a frame with six graph windows of a kind.
class View {
 public:
  View(fw::UINT kindId, unsigned points) {
    frame_.Create(0, fw::RECT{0, 0, kWidth, kHeight}, nullptr, 0, QStringLiteral("view"));
    for (int i = 0; i < kWindows; ++i) {
      windows_[i] = std::make_unique<CGraphWindow>();
      windows_[i]->Create(fw::WS_VISIBLE, WindowRect(i), &frame_, kindId + i, points);
      windows_[i]->gridKind = 0;
      windows_[i]->scaleTextOn = 1;
    }
    frame_.GetWidget()->show();
  }
  CGraphWindow& operator[](int i) { return *windows_[i]; }
  QPixmap Grab() { return frame_.GetWidget()->grab(); }
  // One redraw of the whole view, in milliseconds.
  double Paint() {
    const double from = bench::ThreadProcessorNs();
    const QPixmap picture = frame_.GetWidget()->grab();
    const double ms = (bench::ThreadProcessorNs() - from) / 1e6;
    if (picture.isNull()) std::printf("no picture\n");
    return ms;
  }

 private:
  fw::Wnd frame_;
  std::unique_ptr<CGraphWindow> windows_[kWindows];
};

Stats Measure(View& view) {
  view.Paint();  // caches filled, fonts loaded
  std::vector<double> ms;
  for (int n = 0; n < kPaints; ++n) ms.push_back(view.Paint());
  return Summarise(ms);
}

// The wave case's segments drawn by the window layer alone: each channel as
// one run of 1601 one-pixel lines in its window's rows, no grid, no text.
Stats MeasureSegmentsAlone() {
  std::vector<std::vector<fw::POINT>> runs;
  for (int c = 0; c < kChannels; ++c) {
    const fw::RECT r = WindowRect(c % kWindows);
    const int h = r.bottom - r.top;
    std::vector<fw::POINT> run;
    for (int i = 0; i < kWaveSamples; ++i)
      run.push_back(fw::POINT{static_cast<int>(static_cast<float>(i) * kWidth / kWaveSamples),
                              r.top + h - static_cast<int>(h * (Sample(c, i, kWaveSamples) + 1.0f) / 2.0f)});
    runs.push_back(std::move(run));
  }
  fw::DC dc;
  dc.CreateCompatibleDC(nullptr);
  fw::Bitmap bitmap;
  bitmap.CreateBitmap(kWidth, kHeight);
  dc.SelectObject(&bitmap);
  std::vector<double> ms;
  for (int n = 0; n <= kPaints; ++n) {
    const double from = bench::ThreadProcessorNs();
    dc.FillSolidRect(0, 0, kWidth, kHeight, 0);
    for (int c = 0; c < kChannels; ++c) {
      fw::Pen pen(fw::PS_SOLID, 1, 0x00FFFF);
      fw::Pen* old = dc.SelectObject(&pen);
      dc.MoveTo(runs[c][0]);
      for (size_t i = 1; i < runs[c].size(); ++i) dc.LineTo(runs[c][i]);
      dc.SelectObject(old);
    }
    if (n > 0) ms.push_back((bench::ThreadProcessorNs() - from) / 1e6);
  }
  return Summarise(ms);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  CConfigData config;
  CEqQX7300 model;
  EquipmentEntry entry;
  config.GetEquipmentEntry(0, entry);
  entry.Enable = true;
  entry.EqID = modelkind::QX7300;
  entry.Equipment = &model;
  config.PutEquipmentEntry(0, entry);
  config.AppHooks.MeasureEquipment = [] { return 0; };
  config.AppHooks.AnalyzeEquipment = [] { return 0; };
  AppServices::Get().SetConfig(&config);

  // Trend: trace t in window t % 6, each with its own function and colour.
  TrendViewSetting& trend = config.MeasureViews.Trend;
  View trendView(kGraphIdTrend, 0);
  for (int t = 0; t < kTraces; ++t) {
    trend.Function[t] = t;
    trend.Window[t] = t % kWindows;
    CGraphWindow& w = trendView[t % kWindows];
    w.SetTrace(t, 0x00FFFF ^ (t * 0x101010), 0, 0, true);
    w.Lock();
    w.traces[t].upper = 1.0f;
    w.traces[t].lower = -1.0f;
    for (int i = 0; i < kTrendValues; ++i) w.trendData[t].push_back(GraphWord(Sample(t, i, kTrendValues)));
    w.Unlock();
  }

  // Wave: channel c in window c % 6.
  View waveView(kGraphIdWave, kWaveSamples);
  for (int c = 0; c < kChannels; ++c) {
    CGraphWindow& w = waveView[c % kWindows];
    w.SetTrace(c, 0x00FF00 ^ (c * 0x0F0F0F), 0, 0, true);
    w.Lock();
    w.traces[c].upper = 1.0f;
    w.traces[c].lower = -1.0f;
    w.waveData[c].resize(kWaveSamples);
    for (int i = 0; i < kWaveSamples; ++i) w.waveData[c][i] = Sample(c, i, kWaveSamples);
    w.Unlock();
  }

  // The views take their models' answers before every redraw; so does the
  // benchmark, once, since nothing changes between its paints.
  for (int i = 0; i < kWindows; ++i) {
    trendView[i].TakeModelAnswers();
    waveView[i].TakeModelAnswers();
  }

  if (qEnvironmentVariableIsSet("GRAPH_BENCH_SAVE")) {
    trendView.Grab().save(qEnvironmentVariable("GRAPH_BENCH_SAVE") + QStringLiteral("/trend.png"));
    waveView.Grab().save(qEnvironmentVariable("GRAPH_BENCH_SAVE") + QStringLiteral("/wave.png"));
  }
  const Stats trendStats = Measure(trendView);
  const Stats waveStats = Measure(waveView);
  const Stats alone = MeasureSegmentsAlone();
  std::printf("graph redraw, %d paints of six windows in %d x %d, processor time (target: 95th percentile under "
              "50 ms)\n",
              kPaints, kWidth, kHeight);
  std::printf("  trend view (%d traces x %d values): median %.2f ms, 95th percentile %.2f ms\n", kTraces,
              kTrendValues, trendStats.median, trendStats.p95);
  std::printf("  wave view (%d channels x %d samples): median %.2f ms, 95th percentile %.2f ms\n", kChannels,
              kWaveSamples, waveStats.median, waveStats.p95);
  std::printf("  reference, the window layer drawing the wave case's %d segments alone: median %.2f ms\n",
              kChannels * (kWaveSamples - 1), alone.median);
  if (alone.median > 0)
    std::printf("  wave view / reference: %.2f (trend view / reference: %.2f)\n", waveStats.median / alone.median,
                trendStats.median / alone.median);
  AppServices::Get().SetConfig(nullptr);
  config.DropEquipmentEntries();
  // The QX7300's fastest update interval: a redraw must fit in it.
  bench::ReportFigure("trend view redraw, 95th percentile ms", trendStats.p95, alone.median, "under 50 ms",
                      trendStats.p95 < 50.0);
  return bench::ReportFigure("wave view redraw, 95th percentile ms", waveStats.p95, alone.median, "under 50 ms",
                             waveStats.p95 < 50.0);
}
