// How long a measured value takes from the instrument's update to the
// screen: one or four simulated QX7300E at their fastest rate
// ("50.0E-03"), every measure view open on the first (headless; the numeric
// view with 200 items, the numeric list with both panes and orders to 500),
// the engine and its data thread running as in the measure mode.
//
// The clock starts at QXSim's update tick: QXSim tells when an update's
// tick began on the machine's CLOCK_MONOTONIC (":SIMulator:UPDate:TICK?"),
// and every instrument at one period updates at the same ticks. Prints
//   - tick to store: the update's snapshots of every instrument converted
//     into the store, where the views read them (they are woken then),
//     median and 95th percentile, also as ratios to the two round-trip
//     floors of the same run (target: median at most 20 times the back-to-
//     back floor; in the one-core placement at most 10 times);
//   - per view the time from the tick to the end of the paint that shows
//     the update (the wave view: from the conversion of its set), the
//     snapshots shown of those that arrived, and the 95th percentile of the
//     time from the snapshot's arrival to that paint as a ratio to the
//     update interval (target: under 1).
// The floors are what the same exchanges take over the loopback with a
// plain partner (a ping-pong with a child process): the round trips an
// update needs (the ready query of the first instrument and one prime
// block per instrument). Their ends are placed as the path's are: in a
// pinned run (PE_BENCH_PLACEMENT) on the program's and QXSim's processors;
// in an unpinned run, where the path's round trips cross between
// processors, on two processors, one each. They run in turn with the
// path: in every period, halfway between two ticks, a thread that slept
// since the last period makes those round trips against a partner that
// slept as long (as the engine and QXSim sleep between updates: the first
// round trip wakes the partner), and right after them as many again, back
// to back with both ends awake. Two floors, side by side in every run, each the median of
// its sums:
//   - back to back: the reference the target (median at most 20 times
//     the floor, 10 on one core) is set against, a plain ping-pong's
//     round trips;
//   - after a sleep: the round trips as the path makes them, each update
//     waking both ends; under load it grows several times over the first,
//     as the path's wake-ups do.
// An update whose way from its tick to the store overlaps a floor sample
// is left out of the figures. For comparison the round trip back to back
// with its ends pinned to nothing (in a pinned run: placed as the run's),
// to two processors (the last two of the benchmark's, or those of
// $PE_BENCH_CPUS) and to one is printed, before and after the run.
//
// It also prints the processor time the user-interface thread took while
// the instrument measured (what the open views cost: their copies, texts
// and paints), as a share of a core, per update, and per update as a ratio
// to a reference drawn in the same run: an 800 x 600 picture of 100 value
// texts drawn with plain fw::DC calls (the least of 30 drawings). With a
// period and a view name only that view is open (the numeric list with both
// panes; "none" opens no view), so each view's cost is measured apart.
//
//   build/bench/bench_view_latency [seconds] [instruments] [period ms] [view]
//   (60, 1 or 4, 50 (the instrument's update rate), every view)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QEventLoop>

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchSim.h"
#include "LoopbackPing.h"
#include "Placement.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/SystemSettings.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "core/ViewManager.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Wnd.h"
#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"
#include "measurement/CMeasure.h"
#include "measurement/CMeasureDataThread.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureHooks.h"
#include "measurement/MeasureViewSlots.h"
#include "models/qx7300/RegisterQX7300.h"
#include "shell/ShellWindowClasses.h"
#include "shell/ViewManagerClasses.h"
#include "views/BarViewCompute.h"
#include "views/CGraphWindow.h"
#include "views/CMeasureNumlistHead.h"
#include "views/CMeasureNumlistItem.h"
#include "views/CMeasureViewBase.h"
#include "BenchTarget.h"

namespace {

using Clock = std::chrono::steady_clock;

// The view slots, then the numeric list's second pane (the order list),
// which shares its slot with the head pane.
constexpr int kItemPane = ModeViewCount;
constexpr int kTimedViews = ModeViewCount + 1;
const char* const kViewNames[kTimedViews] = {"numeric", "n-list head", "matrix", "trend",
                                             "bar",     "vector",      "wave",   "n-list item"};

// Arrival times by (wave, number), and the latencies of the paints per
// view slot.
struct Timing {
  std::mutex lock;
  std::map<std::pair<bool, std::int64_t>, Clock::time_point> arrived;
  // When each instrument's snapshot reached the store (instrument, counter
  // word, time), and when each view's paint of a snapshot ended.
  struct Stored {
    int equipment;
    std::int64_t number;
    Clock::time_point at;
  };
  std::vector<Stored> stored;
  std::array<std::map<std::int64_t, Clock::time_point>, kTimedViews> painted;
  std::vector<Clock::time_point> numericArrivals;
  std::array<std::vector<double>, kTimedViews> latencyMs;
  std::array<std::map<std::int64_t, bool>, kTimedViews> shown;
  long long waveSets = 0;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t at = std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size() - 1) + 0.5));
  return v[at];
}

using Ticks = bench::SimTicks;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The calling thread's processor time in milliseconds.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The reference picture: an 800 x 600 picture filled and 100 value texts
// drawn into their cells with plain fw::DC calls; the least processor time
// of 30 drawings (the steadiest figure on a busy machine).
double ReferencePaintMs() {
  QImage image(800, 600, QImage::Format_RGB32);
  std::vector<double> times;
  for (int n = 0; n < 30; ++n) {
    const double from = ThreadCpuMs();
    fw::SurfaceDC dc(&image);
    dc.SelectObject(fw::GetStockFont(fw::DEFAULT_GUI_FONT));
    dc.SetBkMode(fw::TRANSPARENT);
    dc.FillSolidRect(0, 0, 800, 600, fw::RGB(255, 255, 255));
    for (int i = 0; i < 100; ++i) {
      fw::RECT cell{(i % 5) * 160, (i / 5) * 20, (i % 5) * 160 + 150, (i / 5) * 20 + 20};
      dc.DrawText(QString::number(0.1234 + i + n, 'f', 4), &cell, fw::DT_RIGHT | fw::DT_SINGLELINE | fw::DT_VCENTER);
    }
    times.push_back(ThreadCpuMs() - from);
  }
  return *std::min_element(times.begin(), times.end());
}

}  // namespace

int main(int argc, char** argv) {
  // The floor's partner processes, before any thread exists: one pinned to
  // nothing, one pinned to the last of the benchmark's processors (the
  // placements' peer, $PE_BENCH_CPUS honoured), where the floor of an
  // unpinned run and the comparison's pinned round trips are taken.
  const std::vector<bench::Placement> placements = bench::Placements();
  const int pinCpu = placements.size() >= 2 ? placements[1].peerCpu : -1;
  const int otherCpu = placements.size() >= 2 ? placements[1].ownCpu : -1;
  bench::PingServer ping;
  bench::PingServer pinnedPing(pinCpu);
  if (!ping.ok() || !pinnedPing.ok()) return 1;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const int instruments = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 4) : 1;
  const int periodMs = argc > 3 ? std::clamp(std::atoi(argv[3]), 50, 2000) : 50;
  const QString onlyView = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
  const QString rate = QString::asprintf("%.1fE-03", double(periodMs));
  const double referenceMs = ReferencePaintMs();

  QProcess sim;
  QStringList models;
  for (int i = 0; i < instruments; ++i) models << QStringLiteral("QX7300E");
  const std::vector<int> ports = bench::StartSim(
      sim, {QStringLiteral("/EQ:") + models.join(QLatin1Char(',')), QStringLiteral("/OPT:G6,DT,FQ,DA,MTR,AUX")});
  if (ports.size() < std::size_t(instruments)) {
    std::fprintf(stderr, "cannot start the simulator\n");
    return 1;
  }
  // $PE_BENCH_PLACEMENT ("one core" or "two cores") pins the program, QXSim
  // and the floor's partner for the whole run (Placement.h), so that the
  // ratios to the floor compare ends placed alike; unset, none is pinned.
  //
  // The floor is taken at the path's placement: pinned, its thread runs on
  // the program's processor and its partner on QXSim's; unpinned, the
  // path's threads and QXSim's spread over several processors (an update's
  // round trips cross from one to another), so the floor's ends run on two
  // processors of their own, its thread on one and its partner on the
  // other (one processor alone would give a switch within a core, a floor
  // several times below any path that crosses).
  std::unique_ptr<bench::Placed> placedSim, placedFloor;
  bench::Placement placement{};
  const bench::PingServer* floorPartner = &ping;
  int floorCpu = -1;  // the floor thread's processor in an unpinned run
  std::string floorPlace = "ends pinned to nothing (the benchmark may use one processor only)";
  if (bench::PlacementFromEnvironment(&placement)) {
    placedSim = std::make_unique<bench::Placed>(placement, pid_t(sim.processId()));
    placedFloor = std::make_unique<bench::Placed>(placement, ping.pid());
    std::printf("[%s: the program on processor %d, QXSim and the floor's partner on %d]\n", placement.name,
                placement.ownCpu, placement.peerCpu);
    floorPlace = placement.ownCpu == placement.peerCpu
                     ? "ends on processor " + std::to_string(placement.ownCpu) + " with the program and QXSim"
                     : "ends on processors " + std::to_string(placement.ownCpu) + " and " +
                           std::to_string(placement.peerCpu) + " with the program and QXSim";
  } else if (otherCpu >= 0) {
    floorPartner = &pinnedPing;
    floorCpu = otherCpu;
    floorPlace = "ends on processors " + std::to_string(otherCpu) + " and " + std::to_string(pinCpu) +
                 ", one each, as the unpinned path's spread";
  }
  QTemporaryDir dir;
  const QString logFolder = QDir(dir.path()).filePath(QStringLiteral("log"));
  QDir().mkpath(logFolder);
  // The log's level is the highest it writes: errors included, so that a
  // run without snapshots shows its cause.
  InitAppLog(LogError, logFolder);
  CConfigData cfg;
  cfg.InitFolders(QDir(dir.path()).filePath(QStringLiteral("PelmoraEfree")));
  AppServices::Get().SetConfig(&cfg);
  AppState::Get().SetSettingsFilePath(cfg.SettingsFilePath);
  RegisterQX7300Driver();
  for (int i = 0; i < instruments; ++i) {
    ConnectionSetting cs;
    cs.Enable = true;
    cs.ModelKind = 14;
    cs.WireKind = 1;
    cs.IP = 0x7F000001;
    cs.SimPort = ports[std::size_t(i)];
    cs.Serial = QStringLiteral("Simulator");
    if (!cfg.CreateEquipment(i, cs, false)) return 1;
  }
  bool connected = false;
  std::thread worker([&] { connected = ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); });
  worker.join();
  if (!connected) {
    std::fprintf(stderr, "cannot connect the simulated instrument\n");
    return 1;
  }
  std::vector<CEquipment*> eqs;
  for (int i = 0; i < instruments; ++i) {
    EquipmentEntry e;
    cfg.GetEquipmentEntry(i, e);
    eqs.push_back(e.Equipment);
    QString reply;
    e.Equipment->Query(e.Equipment->DeviceId, QStringLiteral(":RATE %1;:INP:WIR P3W4,P1W2;:RATE?").arg(rate), reply, false);
    e.Equipment->Load();
  }
  EquipmentEntry entry;
  cfg.GetEquipmentEntry(0, entry);
  InstallMeasurementHooks(cfg);
  // The numeric view with its largest item count but one: 200 items.
  cfg.MeasureViews.Numeric.Items = 3;
  // The bar view: U of element 1 to order 50, in the instrument's harmonic
  // list; the vector view: the three-phase unit of elements 1 to 3.
  BarViewSetting& bar = cfg.MeasureViews.Bar[0];
  bar.Trace[0] = 1, bar.Function[0] = 0, bar.Element[0] = 0, bar.EndOrder = 50;
  barview::RebuildHarmonicItems(bar, cfg.MeasureViews.NumericList[0]);
  // Every instrument's block carries the list items of this set (the
  // engine lays out each instrument's block by it), so every instrument's
  // list is programmed from it again, as the connection did with the set of
  // that time. Programming the first alone leaves the others sending the
  // connection's list, a block the engine refuses ("QueryNumPrime Error").
  for (CEquipment* eq : eqs) eq->SetNumericListParam();
  VectorViewSetting& vector = cfg.MeasureViews.Vector[0];
  vector.Trace[0] = 1, vector.Object[0] = 4, vector.Numeric = 1;
  vector.UMag[0] = vector.IMag[0] = 1.0f;
  // The wave view: U1, I1 and I2, scaled to their ranges.
  WaveViewSetting& wave = cfg.MeasureViews.Wave[0];
  wave.AutoRange = 1;
  for (int k = 0; k < CGraphWindow::kWaveChannels; ++k) wave.VZoom[k] = 1.0f;
  wave.Ch[0] = wave.Ch[1] = wave.Ch[3] = 1;

  Timing timing;
  CMeasure::SetArrivalHook([&](int equipment, bool wave, std::int64_t number) {
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(timing.lock);
    if (!wave) timing.stored.push_back({equipment, number, now});
    if (equipment != 0) return;
    timing.arrived[{wave, number}] = now;
    if (wave)
      ++timing.waveSets;
    else
      timing.numericArrivals.push_back(now);
  });
  CMeasureViewBase::SetPaintHook([&](int slot, std::int64_t number, const CMeasureViewBase* view) {
    if (slot < 0 || slot >= ModeViewCount) return;
    const Clock::time_point now = Clock::now();
    const int timed = dynamic_cast<const CMeasureNumlistItem*>(view) ? kItemPane : slot;
    std::lock_guard lock(timing.lock);
    const auto it = timing.arrived.find({slot == ModeViewWave, number});
    if (it == timing.arrived.end()) return;
    auto& shown = timing.shown[std::size_t(timed)];
    // Each snapshot counts once per view: at its first paint.
    if (!shown.emplace(number, true).second) return;
    timing.painted[std::size_t(timed)].emplace(number, now);
    timing.latencyMs[std::size_t(timed)].push_back(std::chrono::duration<double, std::milli>(now - it->second).count());
  });

  // Every measure view in a window of its own, as the measure mode opens
  // them; the numeric list's order pane beside its head pane.
  RegisterWindowClasses();
  ViewManagerClasses& classes = GetViewManagerClasses();
  std::vector<fw::Wnd*> hosts;
  std::vector<fw::HWND> views;
  auto open = [&](fw::View* view, const char* name, const std::function<void(fw::View&)>& before) {
    auto* host = new fw::Wnd;
    host->Create(0, fw::RECT{0, 0, 800, 600}, nullptr, 0, QString::fromLatin1(name));
    hosts.push_back(host);
    if (!view->CreateView(host, fw::AFX_IDW_PANE_FIRST, nullptr)) return false;
    view->MoveWindow(0, 0, 800, 600);
    if (before) before(*view);
    view->OnInitialUpdate();
    host->ShowWindow(fw::SW_SHOW);
    views.push_back(view->GetSafeHwnd());
    return true;
  };
  // One view alone: its name, or "n-list" for both panes of the numeric list.
  const auto wanted = [&](int slot) {
    if (onlyView.isEmpty()) return true;
    if (slot == ModeViewNumericList || slot == kItemPane) return onlyView == QLatin1String("n-list");
    return onlyView == QLatin1String(kViewNames[slot]);
  };
  fw::HWND itemPane = 0;
  if (wanted(kItemPane)) {
    if (!open(new CMeasureNumlistItem, kViewNames[kItemPane], nullptr)) return 1;
    itemPane = views.back();
  }
  for (int slot = 0; slot < ModeViewCount; ++slot) {
    if (!wanted(slot)) continue;
    const fw::ViewFactory& make = classes.Templates[TemplateMeasure0 + slot].View;
    fw::View* view = make ? make() : nullptr;
    if (!dynamic_cast<CMeasureViewBase*>(view)) {
      delete view;
      continue;
    }
    const bool opened = open(view, kViewNames[slot], [&](fw::View& v) {
      if (auto* head = dynamic_cast<CMeasureNumlistHead*>(&v)) head->pairedItem = itemPane;
    });
    if (!opened) return 1;
  }
  CMeasureDataThread dataThread;
  dataThread.Start();

  CMeasure& first = *MeasureFrame::Get().Measure(0);
  MeasureFrame::Get().ClearMeasureData(0);
  // The display-rate settings as the measure mode reads them at the start
  // of a run (the settings file's [SYSTEM] keys, else their defaults).
  systemsettings::ReadDisplayRates(cfg.DisplayRateSetting, AppState::Get().SettingsFilePath());
  MeasureFrame::Get().ResetPacing(static_cast<unsigned>(std::max(0, cfg.DisplayRateSetting.MeasureMinDispRate)));
  AppState::Get().MeasureState = 1;
  for (auto& f : AppState::Get().ViewRedrawPending) f = 1;
  const double looseBefore = ping.MedianRoundTripMs(2000);
  const double twoCoresBefore = pinnedPing.MedianRoundTripMs(2000, otherCpu);
  // Each instrument counts its own updates; their ticks are the same.
  std::vector<Ticks> ticks;
  ticks.resize(std::size_t(instruments));
  for (int i = 0; i < instruments; ++i)
    if (!ticks[std::size_t(i)].Read(*eqs[std::size_t(i)])) {
      std::fprintf(stderr, "the simulator tells no update tick\n");
      return 1;
    }
  first.StartMeasure(1);
  const double uiFrom = ThreadCpuMs();
  // The floors' samples: when each began, when its round trips after the
  // sleep ended and when as many back to back after them ended.
  struct FloorSample {
    Clock::time_point from, slept, backToBack;
  };
  std::vector<FloorSample> floorSamples;
  std::atomic<bool> floorStop{false};
  std::thread floorThread([&] {
    if (floorCpu >= 0) bench::PinToCpu(floorCpu);
    bench::PingPong link(floorPartner->port());
    const auto period = std::chrono::nanoseconds(std::int64_t(ticks[0].periodMs) * 1000000);
    const Clock::time_point reference = ticks[0].Of(ticks[0].count) + period / 2;
    while (!floorStop.load()) {
      Clock::time_point at = reference + ((Clock::now() - reference) / period + 1) * period;
      std::this_thread::sleep_until(at);
      const Clock::time_point from = Clock::now();
      bool ok = true;
      for (int i = 0; i < 1 + instruments && ok; ++i) ok = link.RoundTrip();
      const Clock::time_point slept = Clock::now();
      for (int i = 0; i < 1 + instruments && ok; ++i) ok = link.RoundTrip();
      if (!ok) break;
      floorSamples.push_back({from, slept, Clock::now()});
    }
  });
  {
    // The program's own event loop: it sleeps until something is due, so
    // the thread's processor time is what the views cost.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
  }
  const double uiMs = ThreadCpuMs() - uiFrom;
  floorStop = true;
  floorThread.join();
  first.StopMeasure(2);
  AppState::Get().MeasureState = 0;
  const auto drainEnd = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < drainEnd) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  dataThread.RequestStop();
  dataThread.WaitForEnd(60000);
  const double looseAfter = ping.MedianRoundTripMs(2000);
  const double twoCoresAfter = pinnedPing.MedianRoundTripMs(2000, otherCpu);
  const double oneCore = pinnedPing.MedianRoundTripMs(2000, pinCpu);
  Ticks ticksAfter;
  // (The stamps of two answers differ by the moment each is taken: under
  // 0.1 ms.)
  const bool ticksKept =
      ticksAfter.Read(*eqs[0]) && std::abs(Ms(ticksAfter.Of(ticks[0].count) - ticks[0].Of(ticks[0].count))) < 0.1;
  for (fw::HWND h : views)
    if (fw::Wnd* w = fw::Wnd::FromHandle(h)) w->DestroyWindow();
  for (fw::Wnd* host : hosts) {
    host->DestroyWindow();
    delete host;
  }
  CMeasureViewBase::SetPaintHook(nullptr);
  CMeasure::SetArrivalHook(nullptr);
  MeasureViewSlots::Get().Clear();
  FinishAppLog();
  // A run whose engine met errors (a refused block ends the run and
  // reconnects, over and over) measures nothing sound: its first error
  // lines say why.
  {
    QList<QByteArray> errors;
    for (const QFileInfo& f : QDir(logFolder).entryInfoList({QStringLiteral("*.log")}, QDir::Files)) {
      QFile log(f.filePath());
      if (!log.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray& line : log.readAll().split('\n'))
        if (line.contains("(Error")) errors.push_back(line);
    }
    if (!errors.isEmpty() || timing.numericArrivals.empty())
      std::fprintf(stderr, "the run's log holds %lld error line(s)%s\n", static_cast<long long>(errors.size()),
                   errors.isEmpty() ? "" : ", the first:");
    for (qsizetype i = 0; i < std::min<qsizetype>(errors.size(), 8); ++i)
      std::fprintf(stderr, "  %s\n", errors[i].constData());
  }

  std::lock_guard lock(timing.lock);
  // The reference of this run: the instrument's update interval as the
  // snapshots arrived (median gap).
  std::vector<double> gaps;
  for (std::size_t i = 1; i < timing.numericArrivals.size(); ++i)
    gaps.push_back(
        std::chrono::duration<double, std::milli>(timing.numericArrivals[i] - timing.numericArrivals[i - 1]).count());
  const double interval = Percentile(gaps, 0.5);
  const long long snapshots = static_cast<long long>(timing.numericArrivals.size());
  std::printf(
      "%d s at \"%s\", %d instrument(s): %lld snapshots, %lld wave sets; update interval measured %.1f ms\n",
      seconds, qPrintable(rate), instruments, snapshots, timing.waveSets, interval);
  std::printf(
      "views open: %s; user-interface thread: %.0f ms of processor time = %.2f %% of a core, %.3f ms per update "
      "= %.2f times the reference picture (%.3f ms)\n",
      onlyView.isEmpty() ? "all" : qPrintable(onlyView), uiMs, uiMs / (10.0 * seconds),
      snapshots ? uiMs / double(snapshots) : 0.0,
      snapshots && referenceMs > 0 ? uiMs / double(snapshots) / referenceMs : 0.0, referenceMs);
  // From the tick to the store (every instrument's snapshot of the update
  // converted) and to each view's paint.
  std::vector<double> floorMs;
  std::vector<double> backToBackMs;
  for (const FloorSample& f : floorSamples) {
    floorMs.push_back(Ms(f.slept - f.from));
    backToBackMs.push_back(Ms(f.backToBack - f.slept));
  }
  const double floor = Percentile(floorMs, 0.5);
  const double backToBack = Percentile(backToBackMs, 0.5);
  // Each instrument stamps its own tick, a few microseconds apart from the
  // others' and with its own count: an update is the period slot its ticks
  // fall in, it began at the earliest of them, and it reached the store
  // when the last instrument's snapshot of it did (an update read twice
  // counts at its first store).
  struct Update {
    Clock::time_point tick = Clock::time_point::max();
    std::map<int, Clock::time_point> stored;
  };
  std::map<std::int64_t, Update> byTick;
  const Clock::time_point reference = ticks[0].Of(ticks[0].count);
  for (const Timing::Stored& s : timing.stored) {
    const Clock::time_point tick = ticks[std::size_t(s.equipment)].Of(s.number);
    Update& u = byTick[std::llround(Ms(tick - reference) / ticks[0].periodMs)];
    u.tick = std::min(u.tick, tick);
    u.stored.emplace(s.equipment, s.at);
  }
  std::vector<double> toStore;
  int besideFloor = 0;
  for (const auto& [slot, u] : byTick) {
    if (int(u.stored.size()) != instruments) continue;
    Clock::time_point last = u.tick;
    for (const auto& [equipment, at] : u.stored) last = std::max(last, at);
    const bool overlaps = std::any_of(floorSamples.begin(), floorSamples.end(), [&, first = u.tick](const auto& b) {
      return b.from <= last && b.backToBack >= first;
    });
    if (overlaps) {
      ++besideFloor;
      continue;
    }
    toStore.push_back(Ms(last - u.tick));
  }
  std::printf(
      "floors: %d round trips, %s, %zu samples (one between each two updates; %d updates beside a sample left "
      "out)%s\n",
      1 + instruments, floorPlace.c_str(), floorMs.size(), besideFloor,
      ticksKept ? "" : " [the simulator's ticks moved during the run]");
  std::printf("  back to back (the target's reference): median %.3f ms, p95 %.3f ms\n", backToBack,
              Percentile(backToBackMs, 0.95));
  std::printf("  after a sleep (as the path makes them): median %.3f ms, p95 %.3f ms (%.1f times back to back)\n",
              floor, Percentile(floorMs, 0.95), backToBack > 0 ? floor / backToBack : 0.0);
  std::printf(
      "       (for comparison, one round trip back to back, before / after the run: %s %.4f / %.4f ms; pinned to "
      "cores %d and %d %.4f / %.4f ms; both on core %d %.4f ms after)\n",
      placedSim ? "ends placed as the run's" : "ends pinned to nothing", looseBefore, looseAfter, otherCpu, pinCpu,
      twoCoresBefore, twoCoresAfter, pinCpu, oneCore);
  std::printf("%-13s %10s %10s %16s %16s %14s\n", "tick to", "median ms", "p95 ms", "median/b2b(<=20)",
              "median/slept", "p95/slept");
  const auto tickRow = [&](const char* name, const std::vector<double>& v) {
    if (v.empty()) return (void)std::printf("%-13s %10s\n", name, "-");
    std::printf("%-13s %10.3f %10.3f %16.1f %16.1f %14.1f\n", name, Percentile(v, 0.5), Percentile(v, 0.95),
                backToBack > 0 ? Percentile(v, 0.5) / backToBack : 0.0, Percentile(v, 0.5) / floor,
                Percentile(v, 0.95) / floor);
  };
  tickRow("store", toStore);
  const double storeRatio = toStore.empty() || backToBack <= 0 ? -1 : Percentile(toStore, 0.5) / backToBack;
  for (int slot = 0; slot < kTimedViews; ++slot) {
    if (slot == ModeViewWave) continue;
    std::vector<double> v;
    for (const auto& [number, at] : timing.painted[std::size_t(slot)]) v.push_back(Ms(at - ticks[0].Of(number)));
    tickRow(kViewNames[slot], v);
  }
  std::printf("\narrival to paint:\n");
  std::printf("%-13s %10s %10s %16s %14s\n", "view", "median ms", "p95 ms", "shown/arrived", "p95/interval");
  double worstP95 = 0;  // the slowest view's 95th percentile, arrival to paint
  for (int slot = 0; slot < kTimedViews; ++slot) {
    const std::vector<double>& v = timing.latencyMs[std::size_t(slot)];
    const long long arrived = slot == ModeViewWave ? timing.waveSets : snapshots;
    if (v.empty()) {
      std::printf("%-13s %10s %10s %9d/%-6lld %14s\n", kViewNames[slot], "-", "-", 0, arrived, "-");
      continue;
    }
    const double p95 = Percentile(v, 0.95);
    worstP95 = std::max(worstP95, p95);
    std::printf("%-13s %10.2f %10.2f %9zu/%-6lld %14.2f\n", kViewNames[slot], Percentile(v, 0.5), p95, v.size(),
                arrived, interval > 0 ? p95 / interval : 0.0);
  }

  RemoveMeasurementHooks(cfg);
  cfg.ClearEquipments();
  AppServices::Get().SetConfig(nullptr);
  sim.terminate();
  sim.waitForFinished(5000);
  if (storeRatio < 0 || interval <= 0) return 1;
  const std::string place = " [" + (placedSim ? std::string(placement.name) : std::string("unpinned")) + "]";
  // On one core the floor and the path pay the same switches, nothing
  // crosses between processors: there the path is held closer to it.
  const bool oneCorePlaced = placedSim && placement.ownCpu == placement.peerCpu;
  const double storeTarget = oneCorePlaced ? 10.0 : 20.0;
  // Back to back is the least an update's way to the store can take: a
  // median below it says the floor was measured on a worse moment.
  bench::ReportBounded(("tick to store, median over back to back" + place).c_str(), storeRatio, backToBack,
                       oneCorePlaced ? "at most 10" : "at most 20", storeRatio <= storeTarget, bench::Bound::Floor,
                       storeRatio);
  return bench::ReportFigure(("slowest view, p95 arrival to paint over the update interval" + place).c_str(),
                             worstP95 / interval, interval, "under 1", worstP95 < interval);
}
