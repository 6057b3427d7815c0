// How close the command-path Load of the display and input groups comes to
// the bare round trips it is made of: each Load against QXSim (a QX7306E
// with every option, numeric display VAL16) is timed and divided by its
// number of exchanges times the round trip of one stored-setting query
// measured in the same run through the same library path (":INP:CFAC?" for
// the display and input groups, ":RATE?" for the measurement-side groups:
// rate, integration, numeric with 1000 items, wave, computation, motor).
// Target: at most 1.5. Run from the build folder: bench/bench_group_load.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <iterator>

#include "BenchSim.h"
#include "base/AppState.h"
#include "instrument/ConnectionSetting.h"
#include "models/qx7300/CEqQX7300.h"

namespace {

constexpr const char* kOptions = "G6,DT,FQ,DA,EX,AUX,HS,MTR,CC,EC,PD";

// QXSim on a free port; 0 when it did not come up.
int StartSim(QProcess& sim, const QStringList& extra) {
  const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("../bin/QXSim");
  sim.start(program, QStringList{"/EQ:QX7306E", "/PORT:0", QStringLiteral("/OPT:%1").arg(QLatin1String(kOptions))} + extra);
  int port = 0;
  QDeadlineTimer deadline(15000);
  while (port == 0 && !deadline.hasExpired() && sim.waitForReadyRead(1000)) {
    while (sim.canReadLine()) {
      const QByteArray line = sim.readLine().trimmed();
      if (line.startsWith("LISTEN 127.0.0.1:")) port = line.mid(17).toInt();
    }
  }
  return port;
}

bool Connect(CEqQX7300& eq, int port) {
  ConnectionSetting record;
  record.ModelKind = 14;
  record.WireKind = 1;
  record.IP = kSimulatorIp;
  record.Serial = QStringLiteral("Simulator");
  record.SimPort = port;
  if (eq.EqConnect(record, false) != 0) return false;
  eq.ElementCount = 6;
  eq.OptionG6 = eq.OptionDT = eq.OptionFQ = eq.OptionDA = eq.OptionEX = eq.OptionAUX = eq.OptionHS = 1;
  eq.OptionMTR = eq.OptionCC = eq.OptionEC = eq.OptionPD = 1;
  eq.NumericItemExtendFlag = 1;  // numeric items up to 1000
  eq.Set(eq.DeviceId, QStringLiteral(":COMM:HEAD OFF"));
  eq.Set(eq.DeviceId, QStringLiteral(":DISP:NUM:NORM:FORM VAL16"));
  return true;
}

struct Load {
  const char* name;
  std::function<int(CEqQX7300&)> run;
  const char* reference;  // the round trip it is measured against
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const Load loads[] = {
      {"CDisplay::Load", [](CEqQX7300& e) { return e.Display.Load(e, e.DeviceId, e.Hspeed); }, ":INP:CFAC?"},
      {"CInput::Load", [](CEqQX7300& e) { return e.Input.Load(e, e.DeviceId); }, ":INP:CFAC?"},
      {"measurement-side groups Load",
       [](CEqQX7300& e) {
         const int id = e.DeviceId;
         return e.Rate.Load(e, id) | e.Integrate.Load(e, id) | e.Numeric.Load(e, id) | e.Wave.Load(e, id) |
                e.MeasureCalc.Load(e, id) | e.Motor.Load(e, id);
       },
       ":RATE?"},
  };
  constexpr int kLoads = static_cast<int>(std::size(loads));

  // The exchanges of each Load, counted in the traffic log of a simulator of
  // their own (logging slows it, so nothing is timed there).
  QTemporaryDir dir;
  int exchanges[kLoads] = {};
  for (int k = 0; k < kLoads; ++k) {
    const QString log = dir.filePath(QStringLiteral("traffic%1.log").arg(k));
    QProcess sim;
    CEqQX7300 eq;
    const int port = StartSim(sim, {QStringLiteral("/LOG:%1").arg(log)});
    if (port == 0 || !Connect(eq, port)) {
      std::fprintf(stderr, "cannot reach QXSim\n");
      return 1;
    }
    const int before = bench::LoggedCommands(log);
    loads[k].run(eq);
    eq.EqDisconnect(false);
    sim.terminate();
    sim.waitForFinished(5000);
    exchanges[k] = bench::LoggedCommands(log) - before;
  }

  QProcess sim;
  CEqQX7300 eq;
  const int port = StartSim(sim, {});
  if (port == 0 || !Connect(eq, port)) {
    std::fprintf(stderr, "cannot reach QXSim\n");
    return 1;
  }
  constexpr int kRoundTrips = 500;
  constexpr int kRepeats = 5;
  QElapsedTimer timer;
  // The round trip of one query through the library, as the loads send it.
  auto roundTripOf = [&](const char* command) {
    // The best of a few batches, as for the loads.
    const double ns = bench::QueryRoundTrip(eq, QString::fromLatin1(command), kRepeats, kRoundTrips);
    std::printf("round trip of %s: %.1f us\n", command, ns / 1000.0);
    return ns;
  };
  int worst = 0;
  for (int k = 0; k < kLoads; ++k) {
    const double roundTrip = roundTripOf(loads[k].reference);
    qint64 best = -1;
    for (int r = 0; r < kRepeats; ++r) {
      timer.restart();
      loads[k].run(eq);
      const qint64 t = timer.nsecsElapsed();
      if (best < 0 || t < best) best = t;
    }
    const double ratio = double(best) / (exchanges[k] * roundTrip);
    std::printf("%s: %d exchanges, %.2f ms, ratio to exchanges x round trip %.2f (target <= 1.5)\n", loads[k].name,
                exchanges[k], double(best) / 1e6, ratio);
    worst = ratio > 1.5 ? 1 : worst;
  }
  eq.EqDisconnect(false);
  sim.terminate();
  sim.waitForFinished(5000);
  return worst;
}
