#pragma once

// What the benchmarks against the simulated instruments share: the commands
// a traffic log holds and the round trip of one query through the library.

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <cstdio>
#include <vector>

#include "instrument/CEquipment.h"
#include "sim/CommandLine.h"
#include "sim/EpollDispatcher.h"
#include "sim/SimServer.h"
#include "sim/SimSettings.h"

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
    QMetaObject::invokeMethod(anchor_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete anchor_;
  }
  int port(int i) const { return ports_.value(i); }

 private:
  QThread thread_;
  QObject* anchor_ = nullptr;
  sim::SimServer* server_ = nullptr;
  QList<int> ports_;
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

// The whole-instrument Load of a model against QXSim as a ratio to its
// exchanges times the round trip of ":RATE?" measured in the same run: the
// exchanges are counted in the traffic log of a simulator of their own
// (logging slows it, so nothing is timed there), then the best of five
// Loads is timed. `connect` connects and initialises a fresh model object
// on a port. Prints the figures; the exit code: 0 within `target`, 1 above
// it or when the simulator cannot be reached.
template <class Model, class Connect>
int LoadRatio(const char* name, const QStringList& simArgs, Connect connect, double target = 1.5) {
  const QString log = QDir::temp().filePath(QStringLiteral("pe-bench-load-%1.log").arg(QCoreApplication::applicationPid()));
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
  constexpr int kRepeats = 5;
  const double roundTrip = QueryRoundTrip(eq, QStringLiteral(":RATE?"), kRepeats, 500);
  std::printf("round trip of :RATE?: %.1f us\n", roundTrip / 1000.0);
  QElapsedTimer timer;
  qint64 best = -1;
  for (int r = 0; r < kRepeats; ++r) {
    timer.restart();
    eq.Load();
    const qint64 t = timer.nsecsElapsed();
    if (best < 0 || t < best) best = t;
  }
  const double ratio = double(best) / (exchanges * roundTrip);
  std::printf("%s::Load: %d exchanges, %.2f ms, ratio to exchanges x round trip %.2f (target <= %.1f)\n", name,
              exchanges, double(best) / 1e6, ratio, target);
  eq.EqDisconnect(false);
  sim.terminate();
  sim.waitForFinished(5000);
  return ratio > target ? 1 : 0;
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
