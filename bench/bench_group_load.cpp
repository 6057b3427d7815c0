// How close the command-path Load of the display and input groups comes to
// the bare round trips it is made of: each Load against QXSim (a QX7306E
// with every option, numeric display VAL16) is timed against as many
// consecutive exchanges of one cheap query, run alternately with it in the
// same run through the same library path (":INP:CFAC?" for the display and
// input groups, ":COMM:HEAD?" for the measurement-side groups: rate,
// integration, numeric with 1000 items, wave, computation, motor).
// Target: at most 1.5. Run from the build folder: bench/bench_group_load.
#include <QCoreApplication>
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
  const std::vector<int> ports =
      bench::StartSim(sim, QStringList{"/EQ:QX7306E", QStringLiteral("/OPT:%1").arg(QLatin1String(kOptions))} + extra);
  return ports.empty() ? 0 : ports.front();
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
       ":COMM:HEAD?"},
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
  bool met = true;
  for (int k = 0; k < kLoads; ++k) {
    const QString reference = QString::fromLatin1(loads[k].reference);
    const bench::LoadFigure f = bench::TimeLoad(eq, reference, exchanges[k], [&] { loads[k].run(eq); }, sim.processId());
    bench::PrintLoad(loads[k].name, f, reference);
    met = met && f.Ratio() <= 1.5;
  }
  eq.EqDisconnect(false);
  sim.terminate();
  sim.waitForFinished(5000);
  return bench::ReportTarget("QX7300 group loads", met);
}
