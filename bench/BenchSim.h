#pragma once

// What the benchmarks against the simulated instruments share: the commands
// a traffic log holds and the round trip of one query through the library.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include "instrument/CEquipment.h"

namespace bench {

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
