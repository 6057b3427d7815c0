// How long a QX7306E with every option takes to load its settings and to
// take a settings file, by setup block and command by command, and to
// write its settings file. Each figure is the best of a few runs against
// QXSim on loopback; the block paths are also given as a ratio to the
// command path measured in the same run, the two in turn, a command path
// right before and right after each block path, judged against both (the
// median of the runs' ratios to each).
// Targets: block paths under 200 ms and at most a fifth of the command
// path; EquipmentToFile under 100 ms.
// Run from the build folder: bench/bench_qx7300_transfer.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "BenchSim.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/RegisterQX7300.h"
#include "BenchTarget.h"
#include "Placement.h"

namespace {

constexpr int kRepeats = 5;

// QXSim on a free port; 0 when it did not come up.
int StartSim(QProcess& sim) {
  const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("../bin/QXSim");
  sim.start(program, QStringList{"/EQ:QX7306E", "/PORT:0", "/OPT:G6,DT,FQ,DA,AUX,HS,MTR"});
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

// Runs fn on a worker while this thread serves posted events, as the
// program's panes do.
bool OnWorker(const std::function<bool()>& fn) {
  std::atomic<bool> done{false};
  bool result = false;
  std::thread worker([&] {
    result = fn();
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  worker.join();
  return result;
}

// The best of kRepeats runs of fn, in milliseconds.
double BestMs(const std::function<void()>& fn) {
  QElapsedTimer timer;
  double best = -1;
  for (int r = 0; r < kRepeats; ++r) {
    timer.restart();
    fn();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (best < 0 || ms < best) best = ms;
  }
  return best;
}

// A block path and its command path in turn, the command path first and
// last: the best of each in milliseconds, and the median ratios of each
// block run to the command run right before it and right after it.
struct Bracketed {
  double block = -1, commands = -1, ratioBefore = 0, ratioAfter = 0;
};
Bracketed InTurn(const std::function<void()>& block, const std::function<void()>& commands) {
  QElapsedTimer timer;
  const auto ms = [&](const std::function<void()>& fn) {
    timer.restart();
    fn();
    return double(timer.nsecsElapsed()) / 1e6;
  };
  std::vector<double> blocks, command{ms(commands)}, before, after;
  for (int r = 0; r < kRepeats; ++r) {
    blocks.push_back(ms(block));
    command.push_back(ms(commands));
    before.push_back(blocks.back() / command[command.size() - 2]);
    after.push_back(blocks.back() / command.back());
  }
  Bracketed b;
  b.block = *std::min_element(blocks.begin(), blocks.end());
  b.commands = *std::min_element(command.begin(), command.end());
  b.ratioBefore = bench::Median(before);
  b.ratioAfter = bench::Median(after);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  QProcess sim;
  const int port = StartSim(sim);
  if (port == 0) {
    std::fprintf(stderr, "cannot start QXSim\n");
    return 1;
  }
  CConfigData cfg;
  cfg.InitFolders(dir.filePath(QStringLiteral("PelmoraEfree")));
  AppServices::Get().SetConfig(&cfg);
  RegisterQX7300Driver();
  ConnectionSetting record = bench::SimRecord(14, port);
  record.Enable = true;
  if (!cfg.CreateEquipment(0, record, false) ||
      !OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); })) {
    std::fprintf(stderr, "cannot connect to QXSim\n");
    return 1;
  }
  auto* eq = dynamic_cast<CEqQX7300*>(cfg.GetEquipmentModel(0));
  const QString file = dir.filePath(QStringLiteral("qx7306e.cfg"));
  eq->EquipmentToFile(0, file);
  // A settings file the user loads was saved earlier: one written within
  // the last two seconds is read again in whole on every key, in case it
  // is rewritten within its timestamp's granularity.
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  // A setup block one byte short sends the next load or file down the
  // command path, as an instrument that cannot give its block would.
  auto blockFails = [&] { eq->Set(eq->DeviceId, QStringLiteral(":SIM:FAUL TRUNC,1")); };

  // Each path against the command path, both in every placement of this
  // program and QXSim.
  bool met = true;
  bench::ForEachPlacement(pid_t(sim.processId()), [&](const bench::Placement& p) {
    const Bracketed load = InTurn([&] { eq->Load(); },
                                  [&] {
                                    blockFails();
                                    eq->Load();
                                  });
    const Bracketed fromFile = InTurn([&] { eq->FileToEquipment(0, 0, file, false, 0); },
                                      [&] {
                                        blockFails();
                                        eq->FileToEquipment(0, 0, file, false, 0);
                                      });
    const double toFile = BestMs([&] { eq->EquipmentToFile(0, file); });

    auto report = [&](const char* name, const Bracketed& b) {
      const bool ok = b.block < 200 && b.ratioBefore <= 0.2 && b.ratioAfter <= 0.2;
      std::printf("[%s] %s: block %.1f ms, commands %.1f ms, block / commands %.3f to the run before, %.3f to the "
                  "run after (targets: < 200 ms, <= 0.2 against both): %s\n",
                  p.name, name, b.block, b.commands, b.ratioBefore, b.ratioAfter, ok ? "met" : "NOT MET");
      met = met && ok;
    };
    report("Load", load);
    report("FileToEquipment", fromFile);
    std::printf("[%s] EquipmentToFile: %.1f ms, %.3f of the block Load (target: < 100 ms): %s\n", p.name, toFile,
                toFile / load.block, toFile < 100 ? "met" : "NOT MET");
    met = met && toFile < 100;
  });

  cfg.ClearEquipments();
  AppServices::Get().SetConfig(nullptr);
  sim.terminate();
  sim.waitForFinished(5000);
  return bench::ReportTarget("block paths and EquipmentToFile", met);
}
