// How close the load of every QX9600 setting group comes to the bare round
// trips it is made of: the groups' loads, in the model's load order, against
// QXSim serving a QX9607 with every option on mixed modules (about 1,500
// queries) are timed against as many consecutive exchanges of ":UPD:RATE?",
// run alternately with them through the same library path; each group's
// own ratio takes its share of that reference. Target: at most 1.5. Run from the build folder:
// bench/bench_qx9600_groups.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTemporaryDir>

#include <cstdio>
#include <iterator>
#include <vector>

#include "BenchSim.h"
#include "instrument/ConnectionSetting.h"
#include "models/qx9600/CEqQX9600.h"
#include "BenchTarget.h"

namespace {

const QStringList kSimArgs = {QStringLiteral("/EQ:QX9607"), QStringLiteral("/OPT:G7,DA20,MTR1,MTR2,DS"),
                              QStringLiteral("/MODULES:531901,531901,531901,531902,531902,531903,531903")};

bool Connect(CEqQX9600& eq, int port) {
  ConnectionSetting record;
  record.ModelKind = CEqQX9600::kKind;
  record.WireKind = 1;
  record.IP = kSimulatorIp;
  record.Serial = QStringLiteral("Simulator");
  record.SimPort = port;
  if (eq.EqConnect(record, false) != 0) return false;
  eq.ElementNum = 7;
  eq.OptG5 = eq.OptDualHarmonics = eq.OptEX = eq.OptDelta = eq.OptAddFrequency = true;
  eq.OptMotor = eq.OptMotor2 = eq.OptAux = eq.OptAux2 = eq.OptDAOutput = eq.OptDS = true;
  const int modules[] = {531901, 531901, 531901, 531902, 531902, 531903, 531903};
  for (int e = 0; e < 7; ++e) eq.Input.Element[static_cast<std::size_t>(e)].Module = modules[e];
  return true;
}

using E = CEqQX9600;
struct Group {
  const char* name;
  int (*load)(E& e, int id);
};
// Every group's load, in the model's load order.
const Group kGroups[] = {
    {"Display", [](E& e, int id) { return e.Display.Load(e, id); }},
    {"Aoutput", [](E& e, int id) { return e.Aoutput.Load(e, id); }},
    {"Aux", [](E& e, int id) { return e.Aux.Load(e, id); }},
    {"Communicate", [](E& e, int id) { return e.Communicate.Load(e, id); }},
    {"Cursor", [](E& e, int id) { return e.Cursor.Load(e, id); }},
    {"Harmonics", [](E& e, int id) { return e.Harmonics.Load(e, id); }},
    {"Input", [](E& e, int id) { return e.Input.Load(e, id); }},
    {"Integrate", [](E& e, int id) { return e.Integrate.Load(e, id); }},
    {"MeasureCalc", [](E& e, int id) { return e.MeasureCalc.Load(e, id); }},
    {"Motor", [](E& e, int id) { return e.Motor.Load(e, id); }},
    {"Update", [](E& e, int id) { return e.Update.Load(e, id); }},
    {"Rate", [](E& e, int id) { return e.Rate.Load(e, id); }},
    {"Wave", [](E& e, int id) { return e.Wave.Load(e, id); }},
};
constexpr int kGroupCount = static_cast<int>(std::size(kGroups));

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);

  // The exchanges of the load, counted in the traffic log of a simulator of
  // their own (logging slows it, so nothing is timed there).
  int exchanges = 0;
  int groupExchanges[kGroupCount] = {};
  {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("traffic.log"));
    QProcess sim;
    CEqQX9600 eq;
    const std::vector<int> ports = bench::StartSim(sim, kSimArgs + QStringList{QStringLiteral("/LOG:%1").arg(log)});
    if (ports.empty() || !Connect(eq, ports[0])) {
      std::fprintf(stderr, "cannot reach QXSim\n");
      return 1;
    }
    int before = bench::LoggedCommands(log);
    for (int g = 0; g < kGroupCount; ++g) {
      if (kGroups[g].load(eq, eq.DeviceId) != 0) std::fprintf(stderr, "%s: the load failed\n", kGroups[g].name);
      // A marker query, then the count once the log has stopped growing
      // (it is written beside the answers).
      QString reply;
      eq.Query(eq.DeviceId, QStringLiteral(":UPD:RATE?"), reply);
      int now = bench::LoggedCommands(log);
      for (int settle = 0; settle < 40; ++settle) {
        QThread::msleep(25);
        const int later = bench::LoggedCommands(log);
        if (later == now && now > before) break;
        now = later;
      }
      groupExchanges[g] = now - before - 1;
      exchanges += groupExchanges[g];
      before = now;
    }
    eq.EqDisconnect(false);
    sim.terminate();
    sim.waitForFinished(5000);
  }

  QProcess sim;
  CEqQX9600 eq;
  const std::vector<int> ports = bench::StartSim(sim, kSimArgs);
  if (ports.empty() || !Connect(eq, ports[0])) {
    std::fprintf(stderr, "cannot reach QXSim\n");
    return 1;
  }
  // Every group's time in each round, and the round's total as the load.
  std::vector<std::vector<double>> groupTimes(kGroupCount);
  QElapsedTimer timer;
  const QString reference = QStringLiteral(":UPD:RATE?");
  const bench::LoadFigure f = bench::TimeLoad(eq, reference, exchanges, [&] {
    for (int g = 0; g < kGroupCount; ++g) {
      timer.restart();
      kGroups[g].load(eq, eq.DeviceId);
      groupTimes[std::size_t(g)].push_back(double(timer.nsecsElapsed()));
    }
  }, sim.processId());
  for (int g = 0; g < kGroupCount; ++g) {
    const double t = bench::Median(groupTimes[std::size_t(g)]);
    std::printf("  %-12s %5d exchanges, %7.2f ms, ratio %.2f\n", kGroups[g].name, groupExchanges[g], t / 1e6,
                groupExchanges[g] > 0 ? t / (groupExchanges[g] * f.ExchangeNs()) : 0.0);
  }
  bench::PrintLoad("QX9607 all groups' Load", f, reference);
  const double ratio = f.Ratio();
  eq.EqDisconnect(false);
  sim.terminate();
  sim.waitForFinished(5000);
  return bench::ReportTarget("QX9607 all groups' Load", ratio <= 1.5);
}
