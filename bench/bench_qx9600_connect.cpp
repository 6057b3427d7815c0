// How close the QX9600's connect steps come to the bare round trips they
// are made of, against QXSim (a QX9604 with MTR1 and DA20 on modules
// 531901, 531901, 531902, 531903): the identification with its known-state
// set-up, the whole Load and a settings file applied (FileToEquipment), each
// timed against as many consecutive exchanges of ":UPD:RATE?", run
// alternately with it through the same library path (target at most 1.5); and the time of writing the settings file
// (EquipmentToFile, target under 100 ms). Run from the build folder:
// bench/bench_qx9600_connect.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <iterator>

#include "BenchSim.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "instrument/EquipmentEntry.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

const QStringList kSimArgs = {QStringLiteral("/EQ:QX9604"), QStringLiteral("/OPT:MTR1,DA20"),
                              QStringLiteral("/MODULES:531901,531901,531902,531903")};

bool Connect(CEqQX9600& eq, int port) { return bench::ConnectSim(eq, CEqQX9600::kKind, port, 1) && eq.Load() == 0; }

struct Step {
  const char* name;
  std::function<void(CEqQX9600&)> run;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("settings.ini"));
  CConfigData cfg;
  AppServices::Get().SetConfig(&cfg);
  const auto registerAs = [&](CEqQX9600& eq) {
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = CEqQX9600::kKind;
    entry.Model = eq.Model;
    entry.Equipment = &eq;
    cfg.PutEquipmentEntry(0, entry);
  };
  const Step steps[] = {
      {"Initialize", [](CEqQX9600& e) { e.Initialize(1); }},
      {"Load", [](CEqQX9600& e) { e.Load(); }},
      {"FileToEquipment", [&](CEqQX9600& e) { e.FileToEquipment(0, 0, file, false, 0); }},
  };
  constexpr int kSteps = static_cast<int>(std::size(steps));

  // The exchanges of each step, counted in a traffic log of a simulator of
  // their own (logging slows it, so nothing is timed there).
  int exchanges[kSteps] = {};
  {
    const QString log = dir.filePath(QStringLiteral("traffic.log"));
    QProcess sim;
    CEqQX9600 eq;
    const std::vector<int> ports = bench::StartSim(sim, kSimArgs + QStringList{QStringLiteral("/LOG:%1").arg(log)});
    if (ports.empty() || !Connect(eq, ports[0])) {
      std::fprintf(stderr, "cannot reach QXSim\n");
      return 1;
    }
    registerAs(eq);
    eq.EquipmentToFile(0, file);
    for (int k = 0; k < kSteps; ++k) {
      const int before = bench::LoggedCommands(log);
      steps[k].run(eq);
      exchanges[k] = bench::LoggedCommands(log) - before;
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
  registerAs(eq);
  constexpr int kRepeats = 5;
  QElapsedTimer timer;
  bool met = true;
  const QString reference = QStringLiteral(":UPD:RATE?");
  for (int k = 0; k < kSteps; ++k) {
    const bench::LoadFigure f = bench::TimeLoad(eq, reference, exchanges[k], [&] { steps[k].run(eq); }, sim.processId(), kRepeats);
    bench::PrintLoad(steps[k].name, f, reference);
    met = met && f.Ratio() <= 1.5;
  }
  qint64 bestWrite = -1;
  for (int r = 0; r < kRepeats; ++r) {
    timer.restart();
    eq.EquipmentToFile(0, file);
    const qint64 t = timer.nsecsElapsed();
    if (bestWrite < 0 || t < bestWrite) bestWrite = t;
  }
  std::printf("EquipmentToFile: %.2f ms, target < 100 ms: %s\n", double(bestWrite) / 1e6,
              bestWrite < 100000000 ? "met" : "NOT MET");
  met = met && bestWrite < 100000000;
  eq.EqDisconnect(false);
  sim.terminate();
  sim.waitForFinished(5000);
  AppServices::Get().SetConfig(nullptr);
  cfg.DropEquipmentEntries();
  return bench::ReportTarget("QX9600 connect, Load and settings files", met);
}
