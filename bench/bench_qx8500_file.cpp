// How close taking a settings file comes to the bare round trips it is made
// of: FileToEquipment of a QX8504 with options G6, DA, CC, FL and MTR
// against QXSim is timed against as many consecutive exchanges of
// ":COMM:HEAD?", run alternately with it through the same library path.
// Target: at most 1.5. Run from the build folder:
// bench/bench_qx8500_file.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <thread>

#include "BenchSim.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/EquipmentEntry.h"
#include "models/qx8500/CEqQX8500.h"
#include "BenchTarget.h"

namespace {

// QXSim serving the QX8504: its port, 0 when it did not come up.
int StartSim(QProcess& sim, const QStringList& extra) {
  const std::vector<int> ports = bench::StartSim(sim, QStringList{"/EQ:QX8504", "/OPT:G6,DA,CC,FL,MTR"} + extra);
  return ports.empty() ? 0 : ports.front();
}

// Connected, initialised and loaded as the connect step leaves it, and
// entry 0 of the registry.
bool Connect(CConfigData& cfg, CEqQX8500& eq, int port) {
  if (!bench::ConnectSim(eq, 8, port, 1) || eq.Load() != 0) return false;
  EquipmentEntry entry;
  entry.Enable = true;
  entry.EqID = 8;
  entry.Model = eq.Model;
  entry.Equipment = &eq;
  cfg.PutEquipmentEntry(0, entry);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  CConfigData cfg;
  cfg.InitFolders(dir.filePath(QStringLiteral("PelmoraEfree")));
  AppServices::Get().SetConfig(&cfg);
  const QString file = dir.filePath(QStringLiteral("qx8504.cfg"));
  // The commands of one transfer, counted in the traffic log of a simulator
  // of its own (logging slows it, so nothing is timed there).
  int commands = 0;
  {
    const QString log = dir.filePath(QStringLiteral("traffic.log"));
    QProcess sim;
    CEqQX8500 eq;
    const int port = StartSim(sim, {QStringLiteral("/LOG:%1").arg(log)});
    if (port == 0 || !Connect(cfg, eq, port)) {
      std::fprintf(stderr, "cannot reach QXSim\n");
      return 1;
    }
    eq.EquipmentToFile(0, file);
    const int before = bench::LoggedCommands(log);
    if (!eq.FileToEquipment(0, 0, file, false, 0)) {
      std::fprintf(stderr, "the file was refused\n");
      return 1;
    }
    commands = bench::LoggedCommands(log) - before;
    cfg.DropEquipmentEntries();
    eq.EqDisconnect(false);
    sim.terminate();
    sim.waitForFinished(5000);
  }
  // A file written within the last two seconds is read again in whole on
  // every key (it may be rewritten within its time stamp); the operator's
  // file is older.
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));

  QProcess sim;
  CEqQX8500 eq;
  const int port = StartSim(sim, {});
  if (port == 0 || !Connect(cfg, eq, port)) {
    std::fprintf(stderr, "cannot reach QXSim\n");
    return 1;
  }
  const QString reference = QStringLiteral(":COMM:HEAD?");
  const bench::LoadFigure f =
      bench::TimeLoad(eq, reference, commands, [&] { eq.FileToEquipment(0, 0, file, false, 0); }, sim.processId());
  bench::PrintLoad("CEqQX8500::FileToEquipment", f, reference);
  const double ratio = f.Ratio();
  cfg.DropEquipmentEntries();
  AppServices::Get().SetConfig(nullptr);
  eq.EqDisconnect(false);
  sim.terminate();
  sim.waitForFinished(5000);
  return bench::ReportTarget("CEqQX8500::FileToEquipment", ratio <= 1.5);
}
