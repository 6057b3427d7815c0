// A measurement over four simulated QX7300 at their fastest rate
// ("50.0E-03"), run as the measure mode runs it: the engine's thread reads
// every update of every instrument, the data thread converts the snapshots
// and wakes stand-in views (numeric, list, matrix, trend, bar, vector; no
// wave view) at their display intervals, paced by the display-rate
// settings the measure mode reads. Prints the updates expected and
// reported, the updates missed (gaps in each instrument's counter word, and
// the simulator's updates between the engine's first and last read minus
// the engine's updates, with the updates before the first read and after
// the last one shown apart) and the processor time per update: of the
// program (the engine, its data thread and the stand-in views), of this
// benchmark's own work in the same process (its watch threads, which wake
// 500 times a second, its main loop, which samples /proc every 20 ms, and
// its hook on each stored snapshot), and of the simulator.
//
// Each missed update is listed: when its tick came (seconds from the start
// of the run), how long after that tick the next snapshot reached the
// store, how long the engine had waited for the instrument's update notice
// before that read (the snapshot's wait time), and the longest time this
// process was not running around it (a watch thread that sleeps 2 ms at a
// time and notes late wake-ups), and the longest time any one thread of
// this process and the simulator's event loop waited, ready to run, for a
// processor (the kernel's run-queue wait, sampled every 20 ms). A miss
// during such a stall or wait is the machine's: a thread of the engine or
// of the simulator was held. A wait for the update notice longer than the
// period means the notice came late. Below each miss, the states of the
// engine's thread, the data thread and the simulator's event loop over the
// period before the tick up to the next snapshot (sampled every 2 ms: what
// they slept in, whether they were held in the kernel, their major page
// faults), and the processor time the machine's host took meanwhile.
// Then the time from the tick to the next snapshot laid out on the three
// threads of the way (the simulator's loop, the engine's thread, the data
// thread): what each waited for a processor and ran, and the rest, not
// accounted for. One of them is always due to act on that way, so a miss
// held by the machine's scheduler leaves next to nothing over, however
// its waits are spread over the threads (two waits under a period each,
// one after the other, lose an update as one long one does), while a
// thread that slept while due (a wake-up armed late, a wait with a bound,
// a lock, a stopped process; also the host taking the processor from a
// running thread) leaves its sleep over. The last lines count the misses
// of each kind.
//
// The figure that counts is a 10-minute run on an idle machine (target: no
// update missed); a shorter run takes a duration in seconds. The reference,
// the simulator's own update count, is taken in the same run. Unpinned, the
// scheduler places the program and QXSim as it would for the operator;
// PE_BENCH_PLACEMENT="one core" runs both on one processor (each waits for
// the other's work), "two cores" each on a processor of its own.
//
//   build/bench/bench_measure_run [seconds]     (default 600)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "BenchSim.h"
#include "Placement.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/SystemSettings.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/Event.h"
#include "framework/WorkerThread.h"
#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "measurement/CMeasure.h"
#include "measurement/CMeasureDataThread.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureHooks.h"
#include "measurement/MeasureMessageQueue.h"
#include "measurement/MeasureViewSlots.h"
#include "models/qx7300/RegisterQX7300.h"
#include "BenchTarget.h"

namespace {

constexpr int kInstruments = 4;
constexpr double kPeriodMs = 50.0;
constexpr int kCounterWrap = 0x10000;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The processor time of every thread of process pid so far, in seconds
// (the threads' run time of /proc/<pid>/task/*/schedstat).
double ProcessCpuSeconds(qint64 pid) {
  double ns = 0;
  const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
  for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile f(tasks + QLatin1Char('/') + tid + QStringLiteral("/schedstat"));
    if (f.open(QIODevice::ReadOnly)) ns += f.readAll().split(' ').value(0).toDouble();
  }
  return ns / 1e9;
}

long long SimUpdates(CEquipment& eq) {
  QString reply;
  eq.Query(eq.DeviceId, QStringLiteral(":SIM:UPD:COUN?"), reply, false);
  return reply.trimmed().toLongLong();
}

// A measure view as the data thread sees it: an update thread that waits
// on its event and, when woken, takes the newest snapshot of its
// instrument as a view does.
struct StubView {
  std::shared_ptr<fw::Event> event = std::make_shared<fw::Event>();
  std::shared_ptr<std::atomic<bool>> run = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<std::atomic<long long>> wakes = std::make_shared<std::atomic<long long>>(0);
  std::shared_ptr<fw::WorkerThread> thread = std::make_shared<fw::WorkerThread>();

  void Open(int slot) {
    thread->Start([ev = event, run = run, wakes = wakes](fw::WorkerControl&) {
      while (*run) {
        if (!ev->Wait(1000)) continue;
        ++*wakes;
        (void)MeasureFrame::Get().Measure(0)->GetLatestData();
      }
    });
    MeasureViewSlot entry;
    entry.threads.push_back(MeasureViewThread{QStringLiteral("Stub MeasureUpdateThread"), event, run, thread, true});
    MeasureViewSlots::Get().Register(slot, entry);
  }
  void Close() {
    *run = false;
    event->Set();
    thread->Join(5000);
  }
};

// The counter-word gaps the engine logged per instrument ("Eq<n>,
// Before(<a>) Now(<b>)"): updates missed between two reads, and reads that
// found no new update.
struct Gaps {
  std::array<long long, kInstruments> missed{};
  std::array<long long, kInstruments> repeated{};
};

Gaps LoggedGaps(const QString& folder) {
  Gaps g;
  const QRegularExpression line(QStringLiteral("Eq(\\d), Before\\((\\d+)\\) Now\\((\\d+)\\)"));
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    for (auto it = line.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const int k = m.captured(1).toInt() - 1;
      if (k < 0 || k >= kInstruments) continue;
      const int step = (m.captured(3).toInt() - m.captured(2).toInt() + kCounterWrap) % kCounterWrap;
      if (step == 0)
        ++g.repeated[std::size_t(k)];
      else
        g.missed[std::size_t(k)] += step - 1;
    }
  }
  return g;
}

// The kernel's run-queue wait (time ready to run without a processor) of
// every thread of this process and of the simulator's event loop, sampled
// in turn.
class RunQueueWaits {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RunQueueWaits(qint64 simPid) : simPid_(simPid) {}

  void Sample() {
    Row row{Clock::now(), {}, {}};
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      row.waits[tid.toLongLong()] = Read(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
    row.waits[-1] = Read(QStringLiteral("/proc/%1/schedstat").arg(simPid_));
    row.done = Clock::now();
    rows_.push_back(std::move(row));
  }
  // The longest wait of one thread of this process, and the simulator's,
  // between the samples around [from, to] (read wholly before from and
  // begun after to), in milliseconds.
  std::pair<double, double> Longest(Clock::time_point from, Clock::time_point to) const {
    const Row* a = nullptr;
    const Row* b = nullptr;
    for (const Row& r : rows_) {
      if (r.done <= from) a = &r;
      if (r.at >= to && !b) b = &r;
    }
    if (!a || !b) return {0, 0};
    double own = 0, sim = 0;
    for (const auto& [tid, wait] : b->waits) {
      const auto it = a->waits.find(tid);
      if (it == a->waits.end()) continue;
      const double ms = (wait - it->second) / 1e6;
      if (tid < 0)
        sim = ms;
      else
        own = std::max(own, ms);
    }
    return {own, sim};
  }

 private:
  // Read between at and done: a sampling thread held in the middle reads
  // counters of a later moment than it began at, so a row stands for the
  // moments before a stretch only by its end and after it only by its
  // start.
  struct Row {
    Clock::time_point at;
    Clock::time_point done;
    std::map<long long, double> waits;  // tid (-1: the simulator) -> ns
  };
  static double Read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().split(' ').value(1).toDouble();
  }
  qint64 simPid_;
  std::vector<Row> rows_;
};

// The state of a few threads, sampled every 2 ms: "R" running or ready to
// run, "S" asleep, "D" held in the kernel without a signal (a disk, a page
// fault, a file system's journal), with the kernel function a sleeping
// thread waits in, its major page faults, and the processor time the
// machine's host took from this virtual machine ("steal"). A miss whose
// threads slept in their usual waits was the other side's or the
// machine's; one of them held in "D", or running a whole period, is its
// own. Each sample also reads the thread's processor time and its time
// ready to run without a processor (the run-queue wait of schedstat), so
// that a stretch of time can be laid out on what the threads did in it.
class ThreadStates {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kMax = 4;

  ~ThreadStates() {
    Stop();
    for (int i = 0; i < count_; ++i)
      for (int fd : {stat_[std::size_t(i)], wchan_[std::size_t(i)], schedstat_[std::size_t(i)]}) ::close(fd);
    if (steal_ >= 0) ::close(steal_);
  }
  // A thread to sample; false when it cannot be read.
  bool Add(const QString& name, qint64 pid, qint64 tid) {
    if (count_ >= kMax) return false;
    const QByteArray base = QStringLiteral("/proc/%1/task/%2/").arg(pid).arg(tid).toLocal8Bit();
    const int stat = ::open((base + "stat").constData(), O_RDONLY | O_CLOEXEC);
    const int wchan = ::open((base + "wchan").constData(), O_RDONLY | O_CLOEXEC);
    const int schedstat = ::open((base + "schedstat").constData(), O_RDONLY | O_CLOEXEC);
    if (stat < 0 || wchan < 0 || schedstat < 0) {
      for (int fd : {stat, wchan, schedstat})
        if (fd >= 0) ::close(fd);
      return false;
    }
    names_[std::size_t(count_)] = name;
    stat_[std::size_t(count_)] = stat;
    wchan_[std::size_t(count_)] = wchan;
    schedstat_[std::size_t(count_)] = schedstat;
    ++count_;
    return true;
  }
  void Start() {
    steal_ = ::open("/proc/stat", O_RDONLY | O_CLOEXEC);
    thread_ = std::thread([this] {
      int round = 0;
      long long steal = Steal();
      while (!stop_.load()) {
        const timespec pause{0, 2000000};
        ::clock_nanosleep(CLOCK_MONOTONIC, 0, &pause, nullptr);
        Sample sample{Clock::now(), {}, {}, {}, {}, {}, {}, steal};
        for (int i = 0; i < count_; ++i) Read(i, &sample);
        sample.done = Clock::now();
        if (++round % 10 == 0) sample.steal = steal = Steal();
        std::lock_guard lock(lock_);
        samples_.push_back(sample);
      }
    });
  }
  void Stop() {
    if (!thread_.joinable()) return;
    cpuSeconds_ = CpuSeconds();
    stop_ = true;
    thread_.join();
  }
  // The processor time the sampling thread has taken so far, in seconds:
  // a benchmark's cost, not the program's.
  double CpuSeconds() {
    clockid_t clock{};
    timespec t{};
    if (!thread_.joinable() || ::pthread_getcpuclockid(thread_.native_handle(), &clock) != 0 ||
        ::clock_gettime(clock, &t) != 0)
      return cpuSeconds_;
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
  }
  int Count() const { return count_; }
  const QString& Name(int i) const { return names_[std::size_t(i)]; }
  // Thread i over [from, to]: the share of each state (with the kernel
  // function of a sleeping one), and its major page faults.
  QString Summary(int i, Clock::time_point from, Clock::time_point to) const {
    std::lock_guard lock(lock_);
    std::map<QString, int> shares;
    int n = 0;
    long long faults = -1, lastFaults = 0;
    for (const Sample& s : samples_) {
      if (s.at < from || s.at > to) continue;
      const std::size_t k = std::size_t(i);
      QString key = QString(QLatin1Char(s.state[k]));
      if (s.state[k] != 'R') key += QLatin1Char(' ') + wchans_.value(s.wchan[k]);
      ++shares[key];
      ++n;
      if (faults < 0) faults = s.majflt[k];
      lastFaults = s.majflt[k];
    }
    if (n == 0) return QStringLiteral("no samples");
    std::vector<std::pair<int, QString>> sorted;
    for (const auto& [key, count] : shares) sorted.push_back({count, key});
    std::sort(sorted.rbegin(), sorted.rend());
    QStringList parts;
    for (const auto& [count, key] : sorted) parts << QStringLiteral("%1 %2 %").arg(key).arg(100 * count / n);
    return parts.join(QStringLiteral(", ")) +
           QStringLiteral(" (%1 samples, %2 major faults)").arg(n).arg(faults < 0 ? 0 : lastFaults - faults);
  }
  // What thread i did over the samples around [from, to]: milliseconds
  // running and ready to run without a processor.
  struct Use {
    double runMs = 0;
    double waitMs = 0;
  };
  // What each thread did between the samples around [from, to]: the last
  // read wholly before from and the first begun after to (a sampler held
  // between its clock reading and its reads would otherwise stand for a
  // moment its counters are not of). The span between them in
  // milliseconds, at least to - from; false without samples on both sides.
  bool Uses(Clock::time_point from, Clock::time_point to, double* spanMs, std::array<Use, kMax>* uses) const {
    std::lock_guard lock(lock_);
    const Sample* a = nullptr;
    const Sample* b = nullptr;
    for (const Sample& s : samples_) {
      if (s.done <= from) a = &s;
      if (s.at >= to && !b) b = &s;
    }
    if (!a || !b) return false;
    *spanMs = std::chrono::duration<double, std::milli>(b->at - a->done).count();
    for (int i = 0; i < count_; ++i) {
      const std::size_t k = std::size_t(i);
      (*uses)[k].runMs = double(b->runNs[k] - a->runNs[k]) / 1e6;
      (*uses)[k].waitMs = double(b->waitNs[k] - a->waitNs[k]) / 1e6;
    }
    return true;
  }
  // The processor time the host took from this machine over [from, to],
  // in milliseconds of all its processors together.
  double StealMs(Clock::time_point from, Clock::time_point to) const {
    std::lock_guard lock(lock_);
    long long a = -1, b = -1;
    for (const Sample& s : samples_) {
      if (s.at <= from) a = s.steal;
      if (s.at >= to && b < 0) b = s.steal;
    }
    return a < 0 || b < 0 ? 0.0 : double(b - a) * 1000.0 / double(::sysconf(_SC_CLK_TCK));
  }

 private:
  struct Sample {
    Clock::time_point at;    // the reads began
    Clock::time_point done;  // and ended: a held sampler reads a later moment
    std::array<char, kMax> state;
    std::array<std::uint16_t, kMax> wchan;
    std::array<long long, kMax> majflt;
    std::array<long long, kMax> runNs;   // processor time so far
    std::array<long long, kMax> waitNs;  // ready to run without a processor so far
    long long steal;
  };
  void Read(int i, Sample* sample) {
    const std::size_t k = std::size_t(i);
    char buffer[1024];
    ssize_t n = ::pread(stat_[k], buffer, sizeof buffer - 1, 0);
    sample->state[k] = '?';
    if (n > 0) {
      buffer[n] = 0;
      // "tid (name) S ...": the fields after the name's closing bracket.
      if (const char* close = std::strrchr(buffer, ')'); close && close[1] == ' ') {
        sample->state[k] = close[2];
        const QList<QByteArray> fields = QByteArray(close + 2).split(' ');
        sample->majflt[k] = fields.value(9).toLongLong();  // the 12th field of the line
      }
    }
    // "run-ns wait-ns timeslices"
    n = ::pread(schedstat_[k], buffer, sizeof buffer - 1, 0);
    sample->runNs[k] = sample->waitNs[k] = 0;
    if (n > 0) {
      buffer[n] = 0;
      char* end = buffer;
      sample->runNs[k] = std::strtoll(end, &end, 10);
      sample->waitNs[k] = std::strtoll(end, &end, 10);
    }
    n = ::pread(wchan_[k], buffer, sizeof buffer - 1, 0);
    const QString wchan = n > 0 ? QString::fromLatin1(buffer, int(n)) : QString();
    std::lock_guard lock(lock_);
    auto it = wchanIds_.find(wchan);
    if (it == wchanIds_.end()) {
      it = wchanIds_.insert(wchan, std::uint16_t(wchans_.size()));
      wchans_.push_back(wchan);
    }
    sample->wchan[k] = it.value();
  }
  long long Steal() {
    char buffer[256];
    const ssize_t n = steal_ >= 0 ? ::pread(steal_, buffer, sizeof buffer - 1, 0) : 0;
    if (n <= 0) return 0;
    buffer[n] = 0;
    // "cpu  user nice system idle iowait irq softirq steal ..."
    const QList<QByteArray> fields = QByteArray(buffer).split('\n').value(0).simplified().split(' ');
    return fields.value(8).toLongLong();
  }

  int count_ = 0;
  std::array<QString, kMax> names_;
  std::array<int, kMax> stat_{};
  std::array<int, kMax> wchan_{};
  std::array<int, kMax> schedstat_{};
  int steal_ = -1;
  double cpuSeconds_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::vector<Sample> samples_;
  QHash<QString, std::uint16_t> wchanIds_;
  QStringList wchans_;
  std::thread thread_;
};

// The threads of process pid named `name`.
std::vector<qint64> ThreadsNamed(qint64 pid, const QString& name) {
  std::vector<qint64> tids;
  const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
  for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile f(tasks + QLatin1Char('/') + tid + QStringLiteral("/comm"));
    if (f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).trimmed() == name)
      tids.push_back(tid.toLongLong());
  }
  return tids;
}

// When each instrument's snapshots reached the store, in order.
struct Arrivals {
  struct Entry {
    long long word;
    std::chrono::steady_clock::time_point at;
    unsigned waitMs;  // the engine's wait for the update notice before the read
  };
  std::mutex lock;
  std::array<std::vector<Entry>, kInstruments> stored;
};

// The updates the counter words skipped, by the update's number relative
// to the reference tick, with the instruments that skipped it and the
// arrival of the snapshot that came next.
struct Miss {
  int instruments = 0;  // bit per instrument
  std::chrono::steady_clock::time_point next = std::chrono::steady_clock::time_point::max();
  unsigned waitMs = 0;
};

std::map<long long, Miss> MissedUpdates(Arrivals& arrivals, const bench::SimTicks& ticks) {
  std::map<long long, Miss> misses;
  std::lock_guard lock(arrivals.lock);
  for (int k = 0; k < kInstruments; ++k) {
    const auto& list = arrivals.stored[std::size_t(k)];
    for (std::size_t i = 1; i < list.size(); ++i) {
      const long long step = (list[i].word - list[i - 1].word + kCounterWrap) % kCounterWrap;
      for (long long s = 1; s < step; ++s) {
        const long long update =
            ticks.count + ((list[i - 1].word + s - ticks.count) % kCounterWrap + kCounterWrap) % kCounterWrap;
        Miss& m = misses[update];
        m.instruments |= 1 << k;
        if (list[i].at < m.next) {
          m.next = list[i].at;
          m.waitMs = list[i].waitMs;
        }
      }
    }
  }
  return misses;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;

  QProcess sim;
  const std::vector<int> ports = bench::StartSim(sim, {QStringLiteral("/EQ:QX7300,QX7300,QX7300,QX7300")});
  if (ports.size() < std::size_t(kInstruments)) {
    std::fprintf(stderr, "cannot start the simulator\n");
    return 1;
  }
  // $PE_BENCH_PLACEMENT ("one core" or "two cores") pins the program (every
  // thread it starts) and QXSim for the whole run (Placement.h); unset, the
  // scheduler places both, as on the operator's machine.
  std::unique_ptr<bench::Placed> placed;
  bench::Placement placement{};
  if (bench::PlacementFromEnvironment(&placement)) {
    placed = std::make_unique<bench::Placed>(placement, pid_t(sim.processId()));
    std::printf("[%s: the program on processor %d, QXSim on %d]\n", placement.name, placement.ownCpu,
                placement.peerCpu);
  }
  const std::string place = " [" + std::string(placed ? placement.name : "unpinned") + "]";
  QTemporaryDir dir;
  const QString logFolder = QDir(dir.path()).filePath(QStringLiteral("log"));
  QDir().mkpath(logFolder);
  // Warnings only: the engine logs each counter-word gap there.
  InitAppLog(LogWarning, logFolder);
  CConfigData cfg;
  cfg.InitFolders(QDir(dir.path()).filePath(QStringLiteral("PelmoraEfree")));
  AppServices::Get().SetConfig(&cfg);
  AppState::Get().SetSettingsFilePath(cfg.SettingsFilePath);
  RegisterQX7300Driver();
  for (int i = 0; i < kInstruments; ++i) {
    ConnectionSetting cs;
    cs.Enable = true;
    cs.ModelKind = 7;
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
    std::fprintf(stderr, "cannot connect the simulated instruments\n");
    return 1;
  }
  std::array<CEquipment*, kInstruments> eqs{};
  for (int i = 0; i < kInstruments; ++i) {
    EquipmentEntry e;
    cfg.GetEquipmentEntry(i, e);
    eqs[std::size_t(i)] = e.Equipment;
    QString reply;
    e.Equipment->Query(e.Equipment->DeviceId, QStringLiteral(":RATE 50.0E-03;:RATE?"), reply, false);
    e.Equipment->Load();
  }
  InstallMeasurementHooks(cfg);
  bench::SimTicks ticks;
  if (!ticks.Read(*eqs[0])) {
    std::fprintf(stderr, "the simulator does not tell its ticks\n");
    return 1;
  }
  Arrivals arrivals;
  for (auto& list : arrivals.stored) list.reserve(std::size_t(seconds * 1000 / kPeriodMs) + 1000);
  // The hook's own processor time, on the program's threads.
  std::atomic<long long> hookNs{0};
  CMeasure::SetArrivalHook([&arrivals, &hookNs](int equipment, bool wave, std::int64_t number) {
    if (wave || equipment < 0 || equipment >= kInstruments) return;
    const double hookStart = ThreadCpuSeconds();
    const auto now = std::chrono::steady_clock::now();
    // The store's lock is held here and may be taken again: the new
    // snapshot is the newest.
    CMeasureData newest;
    MeasureFrame::Get().Measure(equipment)->CopyData(-1, newest);
    {
      std::lock_guard lock(arrivals.lock);
      arrivals.stored[std::size_t(equipment)].push_back({number, now, newest.waitTime});
    }
    hookNs += static_cast<long long>((ThreadCpuSeconds() - hookStart) * 1e9);
  });
  bench::StallWatch stalls;
  RunQueueWaits runQueue(sim.processId());

  // The measure mode: its data thread and the views it wakes.
  std::array<StubView, 6> views;
  for (int slot = 0; slot < 6; ++slot) views[std::size_t(slot)].Open(slot);
  CMeasureDataThread dataThread;
  dataThread.Start();

  const long long simBefore = SimUpdates(*eqs[0]);
  const double cpuBefore = CpuSeconds();
  const double watchBefore = stalls.CpuSeconds();
  const double simCpuBefore = ProcessCpuSeconds(sim.processId());
  const auto start = std::chrono::steady_clock::now();
  CMeasure& first = *MeasureFrame::Get().Measure(0);
  MeasureFrame::Get().ClearMeasureData(0);
  // The display-rate settings as the measure mode reads them at the start
  // of a run (the settings file's [SYSTEM] keys, else their defaults).
  systemsettings::ReadDisplayRates(cfg.DisplayRateSetting, AppState::Get().SettingsFilePath());
  MeasureFrame::Get().ResetPacing(static_cast<unsigned>(std::max(0, cfg.DisplayRateSetting.MeasureMinDispRate)));
  first.StartMeasure(1);
  // The engine's thread, the data thread and the simulator's event loop,
  // sampled through the run.
  ThreadStates states;
  // Each worker names itself once it runs: on a busy machine that may come
  // after the run has begun.
  for (int tries = 0; tries < 200 && (ThreadsNamed(::getpid(), QStringLiteral("CMeasureThread")).empty() ||
                                      ThreadsNamed(::getpid(), QStringLiteral("CMeasureDataThr")).empty());
       ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  for (qint64 tid : ThreadsNamed(::getpid(), QStringLiteral("CMeasureThread")))
    states.Add(QStringLiteral("the engine's thread"), ::getpid(), tid);
  for (qint64 tid : ThreadsNamed(::getpid(), QStringLiteral("CMeasureDataThr")))
    states.Add(QStringLiteral("the data thread"), ::getpid(), tid);
  states.Add(QStringLiteral("the simulator"), sim.processId(), sim.processId());
  states.Start();
  // From here on the main thread runs this benchmark's loop.
  const double loopBefore = ThreadCpuSeconds();
  // The first snapshot the data thread stores: its update number and the
  // first instrument's counter word (the simulator's update count).
  int firstIndex = -1;
  long long firstWord = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(firstIndex < 0 ? 1 : 20));
    runQueue.Sample();
    if (firstIndex < 0 && first.GetDataCount() > 0) {
      const CMeasureData d = first.GetLatestData();
      firstIndex = d.updateIndex;
      firstWord = d.primeNo;
    }
  }
  states.Stop();
  first.StopMeasure(2);
  // The data thread takes in what the run left queued.
  const auto drainEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < drainEnd) {
    bool queued = false;
    for (int k = 0; k < kInstruments; ++k) queued = queued || MeasureFrame::Get().Measure(k)->NumericInputCount() > 0;
    if (!queued) break;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double elapsedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuBefore;
  const double loopCpu = ThreadCpuSeconds() - loopBefore;
  const double watchCpu = stalls.CpuSeconds() - watchBefore + states.CpuSeconds();
  const double hookCpu = double(hookNs.load()) / 1e9;
  const double simCpu = ProcessCpuSeconds(sim.processId()) - simCpuBefore;
  const long long simAfter = SimUpdates(*eqs[0]);
  dataThread.RequestStop();
  dataThread.WaitForEnd(60000);
  long long wakes = 0;
  for (StubView& v : views) {
    wakes += *v.wakes;
    v.Close();
  }
  MeasureViewSlots::Get().Clear();
  CMeasure::SetArrivalHook(nullptr);
  FinishAppLog();

  // The engine's updates, and per instrument the counter word of its last
  // read; with the logged gaps that places its first read.
  const CMeasureData last = first.GetLatestData();
  const long long reported = first.GetDataCount() > 0 ? last.updateIndex + 1 : 0;
  const Gaps gaps = LoggedGaps(logFolder);
  std::printf("measured %.1f s at %.0f ms: updates expected %.0f, reported %lld\n", elapsedMs / 1000.0, kPeriodMs,
              elapsedMs / kPeriodMs, reported);
  for (int k = 0; k < kInstruments; ++k) {
    const CMeasureData newest = MeasureFrame::Get().Measure(k)->GetLatestData();
    std::printf("instrument %d: last update %d, %lld updates missed by the counter word, %lld read twice\n", k + 1,
                newest.primeNo, gaps.missed[std::size_t(k)], gaps.repeated[std::size_t(k)]);
  }
  long long missed = -1, simWindow = 0;
  if (reported > 0 && firstIndex >= 0) {
    // The simulator's updates around the engine's reads: before the first
    // read (the set-up commands and the preliminary wait), from the first
    // read to the last, and after the last (the stop).
    const auto wrap = [](long long v) { return (v % kCounterWrap + kCounterWrap) % kCounterWrap; };
    const long long firstRead = wrap(firstWord - firstIndex);
    const long long lastRead = last.primeNo;
    const long long before = wrap(firstRead - 1 - simBefore);
    const long long after = wrap(simAfter - lastRead);
    const long long window = wrap(lastRead - firstRead) + 1;
    std::printf(
        "simulator updates %lld: %lld before the first read (set-up and the preliminary wait), "
        "%lld from the first read to the last, %lld after the last read (stop)%s\n",
        simAfter - simBefore, before, window, after,
        firstIndex > 0 ? " [first read placed from a later snapshot]" : "");
    std::printf("simulator minus engine updates from the first read to the last: %lld missed (target 0)\n",
                window - reported);
    missed = window - reported;
    simWindow = window;
  }
  const auto sinceStart = [&](std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(t - start).count();
  };
  // From a tick to the engine's reads of its update the way runs through
  // the simulator's event loop (woken at the tick, then by each block
  // query) and the engine's thread (woken by the notice, then by each
  // block), and on to the data thread that stores the snapshots: one of
  // them is always due to act. So the time from the tick to the next
  // snapshot is their processor time and their waits for a processor,
  // unless one of them slept while it was due (a wake-up armed late, a
  // wait with a bound, a lock, a stopped process): the time not accounted
  // for. The counters are read around that time, on a busy machine often
  // well before and after it (the sampler is held too): what the threads
  // did then counts as well, so the rest is a least figure.
  constexpr double kUnaccountedMs = 10.0;
  int onThePath = 0, notAccounted = 0;
  for (const auto& [update, miss] : MissedUpdates(arrivals, ticks)) {
    const auto tick = ticks.Of(update % kCounterWrap);
    const double late = std::chrono::duration<double, std::milli>(miss.next - tick).count();
    const double held = stalls.LongestWithin(tick - std::chrono::milliseconds(int(kPeriodMs)), miss.next);
    std::printf("missed update %lld (tick at %.3f s, instruments", update, sinceStart(tick));
    for (int k = 0; k < kInstruments; ++k)
      if (miss.instruments & (1 << k)) std::printf(" %d", k + 1);
    const auto [ownWait, simWait] = runQueue.Longest(tick - std::chrono::milliseconds(int(kPeriodMs)), miss.next);
    std::printf(
        "): next snapshot stored %.1f ms after its tick, its read waited %u ms for the update notice; "
        "this process stood still %.1f ms; waits for a processor: a thread of this process %.1f ms, "
        "the simulator %.1f ms\n",
        late, miss.waitMs, held, ownWait, simWait);
    const auto from = tick - std::chrono::milliseconds(int(kPeriodMs));
    for (int i = 0; i < states.Count(); ++i)
      std::printf("  %s: %s\n", qPrintable(states.Name(i)), qPrintable(states.Summary(i, from, miss.next)));
    double spanMs = 0;
    std::array<ThreadStates::Use, ThreadStates::kMax> uses{};
    if (states.Uses(tick, miss.next, &spanMs, &uses)) {
      QStringList parts;
      double accounted = 0;
      for (int i = 0; i < states.Count(); ++i) {
        const ThreadStates::Use& u = uses[std::size_t(i)];
        parts << QStringLiteral("%1 waited %2 ms for a processor and ran %3 ms")
                     .arg(states.Name(i))
                     .arg(u.waitMs, 0, 'f', 1)
                     .arg(u.runMs, 0, 'f', 1);
        accounted += u.waitMs + u.runMs;
      }
      const double rest = std::max(0.0, late - accounted);
      ++(rest > kUnaccountedMs ? notAccounted : onThePath);
      std::printf(
          "  from the tick to the next snapshot (%.1f ms; the samples around it %.1f ms apart): %s; not accounted "
          "for %.1f ms\n",
          late, spanMs, qPrintable(parts.join(QStringLiteral(", "))), rest);
    }
    std::printf("  the host took %.0f ms of the machine's processors\n", states.StealMs(from, miss.next));
  }
  if (onThePath + notAccounted > 0)
    std::printf(
        "missed updates whose time from the tick is the path's threads' waits for a processor and their run "
        "time: %d; with more than %.0f ms not accounted for (a thread of the path asleep while due): %d\n",
        onThePath, kUnaccountedMs, notAccounted);
  {
    // From each tick until the last instrument's snapshot of that update
    // reached the store: how the way holds up short of a miss.
    std::vector<double> late;
    {
      std::lock_guard lock(arrivals.lock);
      for (const Arrivals::Entry& e : arrivals.stored[kInstruments - 1])
        late.push_back(std::chrono::duration<double, std::milli>(e.at - ticks.Of(e.word)).count());
    }
    std::sort(late.begin(), late.end());
    const auto at = [&](double p) {
      return late.empty() ? 0.0 : late[std::min(late.size() - 1, std::size_t(p * double(late.size() - 1) + 0.5))];
    };
    const auto over = [&](double ms) { return late.end() - std::upper_bound(late.begin(), late.end(), ms); };
    std::printf(
        "tick to the last instrument's snapshot stored: median %.2f ms, p99 %.2f, p99.9 %.2f, longest %.1f; "
        "over 10 ms %td, over 25 ms %td, over 50 ms %td of %zu\n",
        at(0.5), at(0.99), at(0.999), late.empty() ? 0.0 : late.back(), over(10), over(25), over(50), late.size());
  }
  {
    const std::vector<bench::StallWatch::Stall> list = stalls.Stalls();
    int atLeastPeriod = 0;
    double longest = 0;
    for (const auto& st : list) {
      atLeastPeriod += st.Ms() >= kPeriodMs ? 1 : 0;
      longest = std::max(longest, st.Ms());
    }
    std::printf("this process held over 10 ms %zu times, %d of them %.0f ms or longer (longest %.1f ms)\n", list.size(),
                atLeastPeriod, kPeriodMs, longest);
  }
  const auto perUpdate = [&](double seconds) { return reported > 0 ? seconds * 1000.0 / double(reported) : 0.0; };
  const double benchCpu = loopCpu + watchCpu + hookCpu;
  std::printf("views woken %lld times; process CPU time per update: %.3f ms\n", wakes, perUpdate(cpu));
  std::printf(
      "  the program's: %.3f ms (%.1f %% of a core); this benchmark's own: %.3f ms (its watch threads %.3f, "
      "its main loop %.3f, its hook %.3f)\n",
      perUpdate(cpu - benchCpu), 100.0 * (cpu - benchCpu) / (elapsedMs / 1000.0), perUpdate(benchCpu),
      perUpdate(watchCpu), perUpdate(loopCpu), perUpdate(hookCpu));
  std::printf("  the simulator's (four instruments): %.3f ms (%.1f %% of a core)\n", perUpdate(simCpu),
              100.0 * simCpu / (elapsedMs / 1000.0));

  RemoveMeasurementHooks(cfg);
  cfg.ClearEquipments();
  AppServices::Get().SetConfig(nullptr);
  sim.terminate();
  sim.waitForFinished(5000);
  if (missed < 0) return 1;
  return bench::ReportFigure(("updates missed from the first read to the last" + place).c_str(), double(missed),
                             double(simWindow),
                             "0 (reference: the simulator's updates)", missed == 0);
}
