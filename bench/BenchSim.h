#pragma once

// What the benchmarks against the simulated instruments share: the commands
// a traffic log holds and the round trip of one query through the library.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

#include "instrument/CEquipment.h"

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

}  // namespace bench
