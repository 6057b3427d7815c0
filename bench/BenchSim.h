#pragma once

// What the benchmarks against the simulated instruments share: the commands
// a traffic log holds and the round trip of one query through the library.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include <pthread.h>
#include <time.h>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"
#include "sim/CommandLine.h"
#include "sim/EpollDispatcher.h"
#include "sim/SimServer.h"
#include "sim/SimSettings.h"
#include "BenchTarget.h"
#include "Placement.h"

namespace bench {

// QXSim (from the program folder beside the benchmark's, or $PE_BENCH_SIM)
// as its own process with `args` and the switches in $PE_BENCH_SIM_ARGS
// (e.g. "/LOG:/tmp/traffic.log"), on free ports: the ports of its
// listeners once it is ready, none when it did not start or get ready
// within 15 s.
inline std::vector<int> StartSim(QProcess& sim, const QStringList& args) {
  QString program = qEnvironmentVariable("PE_BENCH_SIM");
  if (program.isEmpty())
    program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/QXSim"));
  const QStringList extra = qEnvironmentVariable("PE_BENCH_SIM_ARGS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
  sim.start(program, args + extra + QStringList{QStringLiteral("/PORT:0")});
  if (!sim.waitForStarted(10000)) return {};
  QByteArray out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < end) {
    sim.waitForReadyRead(100);
    out += sim.readAllStandardOutput();
    if (out.contains("READY")) break;
  }
  std::vector<int> ports;
  if (!out.contains("READY")) return ports;
  for (const QByteArray& line : out.split('\n'))
    if (line.startsWith("LISTEN 127.0.0.1:")) ports.push_back(line.mid(17).trimmed().toInt());
  return ports;
}

// QXSim's instruments served from a thread of this process (over
// 127.0.0.1, on free ports).
class InProcessSim {
 public:
  ~InProcessSim() { stop(); }

  // QXSim's command line (its ports chosen here); at least `instruments`
  // listeners. trafficLog empty: no log.
  bool start(QStringList args, const QString& trafficLog, int instruments) {
    sim::Options options;
    QString error;
    args << QStringLiteral("/PORT:0");
    if (!sim::ParseCommandLine(args, &options, &error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return false;
    }
    options.server.password = sim::SimulatorPassword();
    thread_.setEventDispatcher(new sim::EpollDispatcher);
    anchor_ = new QObject;
    anchor_->moveToThread(&thread_);
    thread_.start();
    bool ok = false;
    QMetaObject::invokeMethod(
        anchor_,
        [&] {
          threadId_ = pid_t(::gettid());
          server_ = new sim::SimServer(anchor_);
          if (!trafficLog.isEmpty() && !server_->trafficLog().openFile(trafficLog)) return;
          ok = server_->start(options.server, &error);
          for (const sim::ListenerAddress& l : server_->listeners()) ports_.append(l.port);
        },
        Qt::BlockingQueuedConnection);
    if (!ok) std::fprintf(stderr, "QXSim: %s\n", qPrintable(error));
    return ok && ports_.size() >= instruments;
  }
  void stop() {
    if (!thread_.isRunning()) return;
    // The listeners go on their own thread; the bare anchor after it ended.
    QMetaObject::invokeMethod(
        anchor_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete anchor_;
  }
  int port(int i) const { return ports_.value(i); }
  // The thread that serves the instruments (Placement.h).
  pid_t threadId() const { return threadId_; }

 private:
  QThread thread_;
  QObject* anchor_ = nullptr;
  sim::SimServer* server_ = nullptr;
  QList<int> ports_;
  pid_t threadId_ = 0;
};

// QXSim's update ticks on this machine's CLOCK_MONOTONIC (steady_clock):
// update `count` began at `ns`, one every `periodMs`.
struct SimTicks {
  using Clock = std::chrono::steady_clock;
  std::int64_t count = -1;
  std::int64_t ns = 0;
  int periodMs = 0;

  bool Read(CEquipment& eq) {
    QString reply;
    if (eq.Query(eq.DeviceId, QStringLiteral(":SIM:UPD:TICK?"), reply, false) != 0) return false;
    const QStringList f = reply.trimmed().split(QLatin1Char(','));
    if (f.size() != 3) return false;
    count = f[0].toLongLong();
    ns = f[1].toLongLong();
    periodMs = f[2].toInt();
    return periodMs > 0;
  }
  // The tick of the update whose 16-bit counter word is `word`, the one
  // nearest to the reference update.
  Clock::time_point Of(std::int64_t word) const {
    std::int64_t step = (word - count) % 0x10000;
    if (step > 0x8000) step -= 0x10000;
    if (step < -0x8000) step += 0x10000;
    return Clock::time_point(std::chrono::nanoseconds(ns + step * periodMs * 1000000LL));
  }
};

// Times this process was not running: a thread that sleeps 2 ms at a time
// and notes every wake-up that came more than `thresholdMs` late. A stall
// it sees held every thread of the process (no processor was given to it,
// or the whole machine stood still), not one waiting on a lock or a socket.
class StallWatch {
 public:
  using Clock = std::chrono::steady_clock;
  struct Stall {
    Clock::time_point from;
    Clock::time_point to;
    double Ms() const { return std::chrono::duration<double, std::milli>(to - from).count(); }
  };

  explicit StallWatch(double thresholdMs = 10.0) : threshold_(std::chrono::microseconds(long(thresholdMs * 1000))) {
    thread_ = std::thread([this] {
      Clock::time_point last = Clock::now();
      while (!stop_.load()) {
        const timespec pause{0, 2000000};
        ::clock_nanosleep(CLOCK_MONOTONIC, 0, &pause, nullptr);
        const Clock::time_point now = Clock::now();
        if (now - last > threshold_) {
          std::lock_guard lock(lock_);
          stalls_.push_back({last, now});
        }
        last = now;
      }
    });
  }
  ~StallWatch() {
    stop_ = true;
    thread_.join();
  }
  StallWatch(const StallWatch&) = delete;
  StallWatch& operator=(const StallWatch&) = delete;

  std::vector<Stall> Stalls() const {
    std::lock_guard lock(lock_);
    return stalls_;
  }
  // The processor time the watch thread itself has taken so far, in
  // seconds: a benchmark's cost, not the program's.
  double CpuSeconds() {
    clockid_t clock{};
    timespec t{};
    if (::pthread_getcpuclockid(thread_.native_handle(), &clock) != 0 || ::clock_gettime(clock, &t) != 0) return 0;
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
  }
  // The longest stall that overlaps [from, to]; 0 when none.
  double LongestWithin(Clock::time_point from, Clock::time_point to) const {
    double longest = 0;
    for (const Stall& s : Stalls())
      if (s.to >= from && s.from <= to) longest = std::max(longest, s.Ms());
    return longest;
  }

 private:
  Clock::duration threshold_;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::vector<Stall> stalls_;
  std::thread thread_;
};

// Commands the simulator logged (lines "... > command").
inline int LoggedCommands(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  int n = 0;
  for (const QByteArray& line : f.readAll().split('\n')) n += line.contains("] ") && line.contains(" > ") ? 1 : 0;
  return n;
}

// The round trip of `command` in nanoseconds through the library: after a
// warm-up, the best of `batches` batches of `perBatch` queries.
inline double QueryRoundTrip(CEquipment& eq, const QString& command, int batches = 5, int perBatch = 500) {
  QString reply;
  for (int i = 0; i < 200; ++i) eq.Query(eq.DeviceId, command, reply);
  QElapsedTimer timer;
  double best = -1;
  for (int r = 0; r < batches; ++r) {
    timer.restart();
    for (int i = 0; i < perBatch; ++i) eq.Query(eq.DeviceId, command, reply);
    const double batch = double(timer.nsecsElapsed()) / perBatch;
    if (best < 0 || batch < best) best = batch;
  }
  return best;
}

// The best of `repeats` runs of `run`, in nanoseconds.
inline qint64 BestNs(int repeats, const std::function<void()>& run) {
  QElapsedTimer timer;
  qint64 best = -1;
  for (int r = 0; r < repeats; ++r) {
    timer.restart();
    run();
    const qint64 t = timer.nsecsElapsed();
    if (best < 0 || t < best) best = t;
  }
  return best;
}

}  // namespace bench

namespace bench {

// A load timed against its reference in the same run. The reference is
// made the way a load runs: `exchanges` consecutive query/reply exchanges
// of one cheap query, one after the other, against the same simulated
// instrument through the same library path, no command line sent twice in
// a row of 64 (see Spellings). A run of consecutive exchanges
// pays what a single best round trip does not: each exchange waits for the
// other process to be woken (on a quiet machine its processor may have gone
// to sleep in between). The load and its reference run alternately, a
// reference before the first load and after every load, so that each load
// has one reference right before it and one right after it: on a busy
// machine a round trip moves by tens of percent within seconds, and a load
// is judged against both neighbours, not against one taken a while apart.
struct LoadRun {
  const char* placement = "";  // where both ends ran (Placement.h)
  int exchanges = 0;
  double loadNs = 0;       // median of the load's runs
  double referenceNs = 0;  // median of the references' runs (all the exchanges)
  // Medians over the rounds of each load over the reference right before
  // it and over the one right after it; and of how far the two references
  // around a load lie apart (the larger over the smaller, minus one).
  double ratioBefore = 0, ratioAfter = 0, spread = 0;
  // Processor time per exchange, averaged over the runs: of this thread
  // (the driver and the library) and of the simulator's event loop (0 when
  // not known), in the load and in its reference.
  double loadClientNs = 0, loadSimNs = 0;
  double referenceClientNs = 0, referenceSimNs = 0;
  // The load against both its references: the worse of the two.
  double Ratio() const { return std::max(ratioBefore, ratioAfter); }
  double ExchangeNs() const { return exchanges > 0 ? referenceNs / exchanges : 0.0; }
};

// A load in every placement (one core, two cores), each against its own
// reference; the target is met only where it is met in every placement.
struct LoadFigure {
  std::vector<LoadRun> runs;
  double Ratio() const {
    double worst = 0;
    for (const LoadRun& r : runs) worst = std::max(worst, r.Ratio());
    return worst;
  }
  // The reference's exchange in the first placement (one core).
  double ExchangeNs() const { return runs.empty() ? 0.0 : runs.front().ExchangeNs(); }
};

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Processor time in nanoseconds of the main thread of process `pid` (the
// simulator's event loop; 0 when it cannot be read) and of this thread.
inline double ThreadCpuNs(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/schedstat").arg(pid));
  if (pid <= 0 || !f.open(QIODevice::ReadOnly)) return 0;
  return f.readAll().split(' ').value(0).toDouble();
}
inline double OwnCpuNs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The spellings of `query` a reference sends in turn: its letters in upper
// and lower case by the bits of the spelling's number, as many as there
// are (at most 256). QXSim keeps each session's latest parsed command lines
// and takes a repeated line from there; a load never repeats a line, so
// neither may its reference.
inline QStringList Spellings(const QString& query) {
  QList<qsizetype> letters;
  for (qsizetype i = 0; i < query.size(); ++i)
    if (query[i].isLetter()) letters.append(i);
  const int count = 1 << std::min<qsizetype>(letters.size(), 8);
  QStringList out;
  for (int n = 0; n < count; ++n) {
    QString text = query.toUpper();
    for (int b = 0; b < 8 && b < letters.size(); ++b)
      if (n & (1 << b)) text[letters[b]] = text[letters[b]].toLower();
    out.append(text);
  }
  return out;
}

// `exchanges` consecutive exchanges of `query` (its spellings in turn), in
// nanoseconds.
inline double ConsecutiveExchanges(CEquipment& eq, const QStringList& spellings, int exchanges) {
  QString reply;
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < exchanges; ++i) eq.Query(eq.DeviceId, spellings[i % spellings.size()], reply);
  return double(timer.nsecsElapsed());
}

// After one warm-up of each, `repeats` loads, each between two references
// (the load's own exchanges counted beforehand), in the placement the
// caller has pinned. simPid: the simulator's process, for its processor
// time (0: not known). `prepare`, when given, runs before every load,
// untimed (a copy resets its target).
inline LoadRun TimeLoadHere(CEquipment& eq, const QString& query, int exchanges, const std::function<void()>& load,
                            qint64 simPid, int repeats, const std::function<void()>& prepare = {}) {
  LoadRun f;
  f.exchanges = exchanges;
  if (exchanges <= 0 || repeats <= 0) return f;
  const QStringList spellings = Spellings(query);
  ConsecutiveExchanges(eq, spellings, exchanges);
  if (prepare) prepare();
  load();
  std::vector<double> loads, references;
  QElapsedTimer timer;
  const double perExchange = double(repeats) * exchanges;
  const auto reference = [&] {
    const double sim0 = ThreadCpuNs(simPid), own0 = OwnCpuNs();
    references.push_back(ConsecutiveExchanges(eq, spellings, exchanges));
    f.referenceSimNs += (ThreadCpuNs(simPid) - sim0) / (perExchange + exchanges);
    f.referenceClientNs += (OwnCpuNs() - own0) / (perExchange + exchanges);
  };
  reference();
  for (int r = 0; r < repeats; ++r) {
    if (prepare) prepare();
    const double sim1 = ThreadCpuNs(simPid), own1 = OwnCpuNs();
    timer.restart();
    load();
    loads.push_back(double(timer.nsecsElapsed()));
    const double sim2 = ThreadCpuNs(simPid), own2 = OwnCpuNs();
    f.loadSimNs += (sim2 - sim1) / perExchange;
    f.loadClientNs += (own2 - own1) / perExchange;
    reference();
  }
  std::vector<double> before, after, spread;
  for (std::size_t r = 0; r < loads.size(); ++r) {
    const double a = references[r], b = references[r + 1];
    before.push_back(a > 0 ? loads[r] / a : 0.0);
    after.push_back(b > 0 ? loads[r] / b : 0.0);
    spread.push_back(std::min(a, b) > 0 ? std::max(a, b) / std::min(a, b) - 1.0 : 0.0);
  }
  f.loadNs = Median(loads);
  f.referenceNs = Median(references);
  f.ratioBefore = Median(before);
  f.ratioAfter = Median(after);
  f.spread = Median(spread);
  return f;
}

// The load and its reference in every placement, the simulator's process
// pinned with this one (an in-process simulator, simPid 0, runs wherever
// this process's threads are pinned).
inline LoadFigure TimeLoad(CEquipment& eq, const QString& query, int exchanges, const std::function<void()>& load,
                           qint64 simPid, int repeats = 5) {
  LoadFigure figure;
  ForEachPlacement(pid_t(simPid), [&](const Placement& p) {
    LoadRun run = TimeLoadHere(eq, query, exchanges, load, simPid, repeats);
    run.placement = p.name;
    figure.runs.push_back(run);
  });
  return figure;
}

// Two lines a placement: the load's exchanges, its time, the reference's
// time per exchange, the ratios to the references before and after it, how
// far those lay apart, the target and whether it is met against both; the
// processor time per exchange on each side.
inline void PrintLoad(const char* name, const LoadFigure& f, const QString& query, double target = 1.5) {
  for (const LoadRun& r : f.runs) {
    std::printf("%s [%s]: %d exchanges, %.2f ms; %d x %s %.2f ms (%.1f us each); ratio %.2f to the reference "
                "before, %.2f after (the two %.0f %% apart), target <= %.2f: %s\n",
                name, r.placement, r.exchanges, r.loadNs / 1e6, r.exchanges, qPrintable(query), r.referenceNs / 1e6,
                r.ExchangeNs() / 1000.0, r.ratioBefore, r.ratioAfter, r.spread * 100, target,
                r.Ratio() <= target ? "met" : "NOT MET");
    std::printf("  processor time per exchange, driver / simulator: load %.1f / %.1f us, reference %.1f / %.1f us\n",
                r.loadClientNs / 1000.0, r.loadSimNs / 1000.0, r.referenceClientNs / 1000.0, r.referenceSimNs / 1000.0);
  }
}

// The whole-instrument Load of a model against QXSim as a ratio to as many
// consecutive exchanges of `query` in the same run (TimeLoad): the
// exchanges are counted in the traffic log of a simulator of their own
// (logging slows it, so nothing is timed there). `connect` connects and
// initialises a fresh model object on a port. Prints the figures and whether
// `target` is met; the exit code: 1 when the simulator cannot be reached,
// else 0.
template <class Model, class Connect>
int LoadRatio(const char* name, const QStringList& simArgs, Connect connect, double target = 1.5,
              const QString& query = QStringLiteral(":COMM:HEAD?")) {
  const QString log =
      QDir::temp().filePath(QStringLiteral("pe-bench-load-%1.log").arg(QCoreApplication::applicationPid()));
  QFile::remove(log);
  int exchanges = 0;
  {
    QProcess sim;
    Model eq;
    const std::vector<int> ports = StartSim(sim, simArgs + QStringList{QStringLiteral("/LOG:%1").arg(log)});
    if (ports.empty() || !connect(eq, ports.front())) {
      std::fprintf(stderr, "cannot reach QXSim\n");
      return 1;
    }
    const int before = LoggedCommands(log);
    eq.Load();
    eq.EqDisconnect(false);
    sim.terminate();
    sim.waitForFinished(5000);
    exchanges = LoggedCommands(log) - before;
  }
  QFile::remove(log);
  QProcess sim;
  Model eq;
  const std::vector<int> ports = StartSim(sim, simArgs);
  if (ports.empty() || !connect(eq, ports.front())) {
    std::fprintf(stderr, "cannot reach QXSim\n");
    return 1;
  }
  const LoadFigure f = TimeLoad(
      eq, query, exchanges, [&] { eq.Load(); }, sim.processId());
  PrintLoad((QByteArray(name) + "::Load").constData(), f, query, target);
  eq.EqDisconnect(false);
  sim.terminate();
  sim.waitForFinished(5000);
  return ReportTarget(name, f.Ratio() <= target);
}

// The LAN record that reaches the simulated instrument of model kind
// `kind` on `port`.
inline ConnectionSetting SimRecord(int kind, int port) {
  ConnectionSetting record;
  record.ModelKind = kind;
  record.WireKind = 1;
  record.IP = kSimulatorIp;
  record.Serial = QStringLiteral("Simulator");
  record.SimPort = port;
  return record;
}

// `eq` connected over the LAN to the simulated instrument of model kind
// `kind` on `port` and initialised with `initFlag`.
inline bool ConnectSim(CEquipment& eq, int kind, int port, int initFlag) {
  return eq.EqConnect(SimRecord(kind, port), false) == 0 && eq.Initialize(initFlag) == 0;
}

// The instrument's queued errors, printed; their number.
inline int ReportErrors(CEquipment& eq, const char* what) {
  int n = 0;
  QString reply;
  while (eq.Query(eq.DeviceId, QStringLiteral(":STAT:ERR?"), reply) == 0 && !reply.startsWith(QLatin1Char('0'))) {
    std::printf("%s: %s\n", what, qPrintable(reply));
    if (++n == 50) break;
  }
  return n;
}

// The source and the target of a copy, registered as entries 0 and 1, the
// source's settings moved by `sourceSettings` (any the instrument refused
// reported) before it loads, the target reset.
template <class Model>
struct CopyPair {
  static constexpr int kSource = 0;
  static constexpr int kTarget = 1;
  Model source, target;
  CConfigData cfg;

  bool open(const InProcessSim& sim, int kind, std::span<const char* const> sourceSettings) {
    if (!ConnectSim(source, kind, sim.port(kSource), 0) || !ConnectSim(target, kind, sim.port(kTarget), 0))
      return false;
    for (const char* command : sourceSettings) {
      source.Set(source.DeviceId, QString::fromLatin1(command));
      ReportErrors(source, command);
    }
    if (source.Load() != 0) return false;
    EquipmentEntry entry;
    entry.Equipment = &source;
    cfg.PutEquipmentEntry(kSource, entry);
    entry.Equipment = &target;
    cfg.PutEquipmentEntry(kTarget, entry);
    AppServices::Get().SetConfig(&cfg);
    return resetTarget();
  }
  bool resetTarget() {
    target.Set(target.DeviceId, QStringLiteral("*RST"));
    return target.Load() == 0;
  }
  ~CopyPair() {
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();  // the objects are this struct's
    source.EqDisconnect(false);
    target.EqDisconnect(false);
  }
};

// The copy of every setting group, CopyData(target, -1), between two
// instruments of model kind `kind` that QXSim serves in this process from
// `simArgs` (at least two listeners), as a ratio to as many consecutive
// exchanges of one stored-setting query in the same run through the same
// library path. The commands of one copy are counted in the traffic log of
// a first run (logging slows the simulator, so nothing is timed there); the
// copy is timed as the median of a few, each between two references, the
// target reset and reloaded before each, untimed. Prints the figures and whether the ratio
// is within 1.5; the exit code: 1 when the instruments cannot be reached,
// else 0.
template <class Model>
int CopyRatio(const QStringList& simArgs, int kind, std::span<const char* const> sourceSettings) {
  using Pair = CopyPair<Model>;
  constexpr int kRepeats = 5;

  int commands = 0;
  {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("traffic.log"));
    InProcessSim sim;
    Pair pair;
    if (!sim.start(simArgs, log, 2) || !pair.open(sim, kind, sourceSettings)) {
      std::fprintf(stderr, "cannot reach the simulated instruments\n");
      return 1;
    }
    const int before = LoggedCommands(log);
    const int result = pair.source.CopyData(Pair::kTarget, -1);
    commands = LoggedCommands(log) - before;
    std::printf("CopyData(-1): result %d, %d commands\n", result, commands);
    ReportErrors(pair.target, "target refused a copied setting");
  }

  InProcessSim sim;
  Pair pair;
  if (!sim.start(simArgs, QString(), 2) || !pair.open(sim, kind, sourceSettings)) {
    std::fprintf(stderr, "cannot reach the simulated instruments\n");
    return 1;
  }
  if (commands == 0) {
    std::printf("CopyData(-1): no command: no group was applied, no ratio\n");
    return 0;
  }
  bool met = true, reloaded = true;
  // Both ends in every placement, each copy between two references, as the
  // loads are timed: as many consecutive exchanges of one stored-setting
  // query, as the groups send them; the target reset and reloaded before
  // each copy, untimed.
  const QString query = QStringLiteral(":INP:CFAC?");
  ForEachPlacementOfThread(sim.threadId(), [&](const Placement& p) {
    LoadRun run = TimeLoadHere(
        pair.target, query, commands, [&] { pair.source.CopyData(Pair::kTarget, -1); }, 0, kRepeats,
        [&] { reloaded = pair.resetTarget() && reloaded; });
    if (!reloaded) return;
    run.placement = p.name;
    PrintLoad("CopyData(-1)", LoadFigure{{run}}, query);
    met = met && run.Ratio() <= 1.5;
  });
  if (!reloaded) {
    std::fprintf(stderr, "the target did not reload\n");
    return 1;
  }
  return ReportTarget("copy in every placement", met);
}

}  // namespace bench
