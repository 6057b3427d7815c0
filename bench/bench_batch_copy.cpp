// How much the batch copy dialog adds to the copy it runs: two simulated
// QX7304 (every option the QX7300 groups need) served by one QXSim process
// on 127.0.0.1, the source's settings moved away from the defaults in a few
// groups, the target reset ("*RST" and a reload, untimed) before each run.
// Timed, best of a few, in turn: the dialog's copy of its 22 groups, from
// the click on "Execute" until the dialog is idle again (the worker, its log
// lines and the reload it posts), and the reference CopyData(target, -1) of
// the same pair in the same run. Both are judged in processor time, this
// program's (every thread, the dialog's worker included) and QXSim's
// together: a busy machine stretches the wall time of every round trip
// with its waits for a processor, not the work either side does. Target:
// dialog / reference at most 1.3.
// Run from the build folder: bench/bench_batch_copy.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <memory>

#include "BenchSim.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "models/qx7300/CEqQX7300.h"
#include "panels/copy/CDialogBatchCopy.h"
#include "BenchTarget.h"
#include "Placement.h"
#include "ProcessorTime.h"

namespace {

constexpr int kQX7300Kind = 7;
constexpr int kRepeats = 15;

// A few settings away from the defaults, so that the copy sends something.
constexpr const char* kSourceSettings[] = {
    ":MEAS:AVER:STAT 1", ":INP:SCAL:STAT:ELEM1 1", ":INP:SCAL:PT:ELEM1 2.0000", ":INTEG:MODE CONT",
    ":AOUT:NORM:MODE1 MAN", ":DISP:WAVE:GRAT FRAM", ":MOT:POLE 4",       ":AUX1:SCAL 2.5000",
};

bool Connect(CEqQX7300& eq, int port) { return bench::ConnectSim(eq, kQX7300Kind, port, 0); }

bool ResetTarget(CEqQX7300& target) {
  target.Set(target.DeviceId, QStringLiteral("*RST"));
  return target.Load() == 0;
}

// One copy through the dialog, from the click on Execute until it is idle
// (`sim`: QXSim's process, whose processor time counts); wallNs -1 when it
// did not end within a minute or failed.
bench::Spent DialogCopy(pid_t sim) {
  CDialogBatchCopy dialog(1, 2, 2);
  if (!dialog.Create()) return {0, -1};
  auto* execute = dynamic_cast<fw::Button*>(dialog.GetDlgItem(CDialogBatchCopy::kExecute));
  QElapsedTimer timer;
  timer.start();
  const bench::SpentTimer spent(sim);
  execute->Click();
  while (dialog.IsRunning()) {
    if (timer.elapsed() > 60000) return {0, -1};
    // The user-interface thread sleeps until the dialog hears from its worker.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  const bench::Spent t = spent.elapsed();
  const bool failed = dialog.LogIsRed();
  dialog.DestroyWindow();
  return failed ? bench::Spent{0, -1} : t;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QProcess sim;
  const std::vector<int> ports =
      bench::StartSim(sim, {QStringLiteral("/EQ:QX7304"), QStringLiteral("/EQCOUNT:2"),
                            QStringLiteral("/OPT:G6,DT,FQ,DA,MTR,AUX")});
  if (ports.size() < 2) {
    std::fprintf(stderr, "QXSim did not start\n");
    return 1;
  }
  auto source = std::make_unique<CEqQX7300>();
  auto target = std::make_unique<CEqQX7300>();
  if (!Connect(*source, ports[0]) || !Connect(*target, ports[1])) {
    std::fprintf(stderr, "cannot reach the simulated instruments\n");
    return 1;
  }
  for (const char* command : kSourceSettings) source->Set(source->DeviceId, QString::fromLatin1(command));
  if (source->Load() != 0) return 1;
  CConfigData cfg;
  for (int i = 0; i < 2; ++i) {
    EquipmentEntry e;
    cfg.GetEquipmentEntry(i, e);
    e.Enable = true;
    e.EqID = kQX7300Kind;
    e.Equipment = i == 0 ? source.get() : target.get();
    cfg.PutEquipmentEntry(i, e);
  }
  AppServices::Get().SetConfig(&cfg);

  // The dialog's copy against the plain copy, both in every placement of
  // this program and QXSim (the dialog's worker threads start pinned with
  // this one).
  bool measured = true, met = true;
  bench::ForEachPlacement(pid_t(sim.processId()), [&](const bench::Placement& p) {
    const pid_t simPid = pid_t(sim.processId());
    // Best of the repeats, processor and wall time each.
    bench::Spent reference{-1, -1}, dialog{-1, -1};
    const auto keepBest = [](bench::Spent& best, const bench::Spent& t) {
      if (best.processorNs < 0 || t.processorNs < best.processorNs) best.processorNs = t.processorNs;
      if (best.wallNs < 0 || t.wallNs < best.wallNs) best.wallNs = t.wallNs;
    };
    for (int r = 0; r < kRepeats && measured; ++r) {
      if (!ResetTarget(*target)) {
        measured = false;
        break;
      }
      const bench::SpentTimer spent(simPid);
      source->CopyData(1, -1);
      keepBest(reference, spent.elapsed());

      const bench::Spent d = ResetTarget(*target) ? DialogCopy(simPid) : bench::Spent{0, -1};
      if (d.wallNs < 0) {
        std::fprintf(stderr, "the dialog's copy failed or did not end\n");
        measured = false;
        break;
      }
      keepBest(dialog, d);
    }
    if (!measured) return;
    const double ratio = reference.processorNs > 0 ? dialog.processorNs / reference.processorNs : 0;
    const bool within = ratio > 0 && ratio <= 1.3;
    std::printf("[%s] processor time (this program and QXSim): CopyData(-1) %.2f ms; batch copy dialog, 22 groups: "
                "%.2f ms; ratio %.2f, target <= 1.3: %s\n",
                p.name, reference.processorNs / 1e6, dialog.processorNs / 1e6, ratio, within ? "met" : "NOT MET");
    std::printf("  wall time: CopyData(-1) %.2f ms, the dialog %.2f ms (ratio %.2f)\n", reference.wallNs / 1e6,
                dialog.wallNs / 1e6, reference.wallNs > 0 ? dialog.wallNs / reference.wallNs : 0.0);
    met = met && within;
  });
  AppServices::Get().SetConfig(nullptr);
  cfg.DropEquipmentEntries();  // the objects are this program's
  source->EqDisconnect(false);
  target->EqDisconnect(false);
  sim.kill();
  sim.waitForFinished(5000);
  if (!measured) return 1;
  return bench::ReportTarget("batch copy dialog in every placement", met);
}
