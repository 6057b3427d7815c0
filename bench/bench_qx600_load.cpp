// How close the whole-instrument Load of a QX600 comes to the bare round
// trips it is made of: the Load of a QX603 with options G5, DT and EX1
// against QXSim is timed against as many consecutive exchanges of
// ":COMM:HEAD?", run alternately with it through the same library path.
// Target: at most 1.5. Run from the build folder:
// bench/bench_qx600_load.
#include <QCoreApplication>

#include "BenchSim.h"
#include "models/qx600/CEqQX600.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return bench::LoadRatio<CEqQX600>(
      "CEqQX600", {QStringLiteral("/EQ:QX603"), QStringLiteral("/OPT:G5,DT,EX1")},
      [](CEqQX600& eq, int port) { return bench::ConnectSim(eq, CEqQX600::kKindQX600, port, 1); });
}
