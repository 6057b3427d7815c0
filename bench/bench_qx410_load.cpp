// How close the whole-instrument Load of a QX423E comes to the bare round
// trips it is made of: the Load of a QX423E with options G5, DA12 and EX1
// against QXSim is timed against as many consecutive exchanges of
// ":INP:MODE?", run alternately with it through the same library path.
// Target: at most 1.5. Run from the build folder: bench/bench_qx410_load.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include "BenchSim.h"
#include "models/qx410/CEqQX410.h"
#include "BenchTarget.h"

namespace {

// QXSim serving the QX423E: its port, 0 when it did not come up.
int StartSim(QProcess& sim, const QStringList& extra) {
  const std::vector<int> ports = bench::StartSim(sim, QStringList{"/EQ:QX423E", "/OPT:G5,DA12,EX1"} + extra);
  return ports.empty() ? 0 : ports.front();
}

// Connected and initialised as the connect step leaves it.
bool Connect(CEqQX423& eq, int port) { return bench::ConnectSim(eq, 12, port, 1); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The exchanges of one Load, counted in the traffic log of a simulator of
  // its own (logging slows it, so nothing is timed there).
  QTemporaryDir dir;
  int exchanges = 0;
  {
    const QString log = dir.filePath(QStringLiteral("traffic.log"));
    QProcess sim;
    CEqQX423 eq(7);
    const int port = StartSim(sim, {QStringLiteral("/LOG:%1").arg(log)});
    if (port == 0 || !Connect(eq, port)) {
      std::fprintf(stderr, "cannot reach QXSim\n");
      return 1;
    }
    const int before = bench::LoggedCommands(log);
    eq.Load();
    eq.EqDisconnect(false);
    sim.terminate();
    sim.waitForFinished(5000);
    exchanges = bench::LoggedCommands(log) - before;
  }

  QProcess sim;
  CEqQX423 eq(7);
  const int port = StartSim(sim, {});
  if (port == 0 || !Connect(eq, port)) {
    std::fprintf(stderr, "cannot reach QXSim\n");
    return 1;
  }
  const QString reference = QStringLiteral(":INP:MODE?");
  const bench::LoadFigure f = bench::TimeLoad(eq, reference, exchanges, [&] { eq.Load(); }, sim.processId());
  bench::PrintLoad("CEqQX410::Load", f, reference);
  const double ratio = f.Ratio();
  eq.EqDisconnect(false);
  sim.terminate();
  sim.waitForFinished(5000);
  return bench::ReportTarget("CEqQX410::Load", ratio <= 1.5);
}
