// How close the copy of every setting group from a QX9607 (both motor
// units, D/A outputs, mixed input modules) to a QX9604 (the first motor
// unit) comes to the bare round trips it is made of. Both simulated
// instruments are served in this process (QXSim's instruments on a thread
// of their own, over 127.0.0.1); the source's settings are moved away from
// the defaults in most groups, the target starts from "*RST". The copy
// CopyData(target, -1) is timed (median of a few, the target reset and
// reloaded before each, untimed) and set against its number of commands,
// counted in the traffic log of a first run, against as many consecutive
// exchanges of one stored-setting query in the same run through the same
// library path. Target: at most 1.5. Run from the build folder: bench/bench_qx9600_copy.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "BenchSim.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/ConnectionSetting.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

constexpr int kSource = 0;
constexpr int kTarget = 1;

// Settings away from the defaults, sent to the source before it loads. The
// bench reports any the instrument refused.
constexpr const char* kSourceSettings[] = {
    ":INP:WIR P1W3,P1W3,P1W2,P1W2,P1W2",
    ":INP:CFAC 6",
    ":INP:VOLT:AUTO:ELEM1 1",
    ":INP:CURR:AUTO:ELEM2 1",
    ":INP:SYNC:ELEM1 I1",
    ":INP:SCAL:STAT:ELEM1 1",
    ":INP:SCAL:PT:ELEM1 2.0000",
    ":INP:SCAL:CT:ELEM2 3.0000",
    ":INP:FILT:LINE:AAF:ELEM3 ON",
    ":MEAS:AVER:STAT 1",
    ":MEAS:AVER:TYPE LIN",
    ":MEAS:DM:MODE MEAN",
    ":MEAS:PHAS 360",
    ":MEAS:FUNC1:STAT 1",
    ":MEAS:FUNC1:NAME \"F1\"",
    ":MEAS:EVEN1:STAT 1",
    ":MEAS:EVEN1:NAME \"E1\"",
    ":INTEG:MODE CONT",
    ":INTEG:ACAL 1",
    ":HARM1:ORD 0,50",
    ":HARM1:THD FUND",
    ":UPD:MODE TRIG",
    ":DISP:CONF WAVE",
    ":DISP:BAR1:FORM DUAL",
    ":DISP:TREN1:FORM DUAL",
    ":MOT1:SPE:SCAL 2.0000",
    ":MOT1:TORQ:SCAL 3.0000",
    ":MOT1:POLE 4",
    ":AUX1:SCAL 2.5000",
    ":AUX1:NAME \"AX\"",
};

// Two instruments on free ports; trafficLog empty: no log.
bool StartSim(bench::InProcessSim& sim, const QString& trafficLog) {
  return sim.start({QStringLiteral("/EQ:QX9607,QX9604"), QStringLiteral("/OPT:G7,DA20,MTR1,MTR2|G7,MTR1"),
                    QStringLiteral("/MODULES:531901,531901,531902,531902,531901,531903,531903")},
                   trafficLog, 2);
}

bool Connect(CEqQX9600& eq, int port) {
  ConnectionSetting record;
  record.ModelKind = CEqQX9600::kKind;
  record.WireKind = 1;
  record.IP = kSimulatorIp;
  record.Serial = QStringLiteral("Simulator");
  record.SimPort = port;
  return eq.EqConnect(record, false) == 0 && eq.Initialize(0) == 0;
}

// The instrument's queued errors, printed; their number.
int ReportErrors(CEqQX9600& eq, const char* what) {
  int n = 0;
  QString reply;
  while (eq.Query(eq.DeviceId, QStringLiteral(":STAT:ERR?"), reply) == 0 && !reply.startsWith(QLatin1Char('0'))) {
    std::printf("%s: %s\n", what, qPrintable(reply));
    if (++n == 50) break;
  }
  return n;
}

// The two instruments, registered as entries 0 and 1, the target reset.
struct Pair {
  CEqQX9600 source, target;
  CConfigData cfg;

  bool open(const bench::InProcessSim& sim) {
    if (!Connect(source, sim.port(kSource)) || !Connect(target, sim.port(kTarget))) return false;
    for (const char* command : kSourceSettings) {
      source.Set(source.DeviceId, QString::fromLatin1(command));
      ReportErrors(source, command);
    }
    if (source.Load() != 0) return false;
    cfg.EquipmentRegistry[kSource].Equipment = &source;
    cfg.EquipmentRegistry[kTarget].Equipment = &target;
    AppServices::Get().SetConfig(&cfg);
    return resetTarget();
  }
  bool resetTarget() {
    target.Set(target.DeviceId, QStringLiteral("*RST"));
    return target.Load() == 0;
  }
  ~Pair() {
    AppServices::Get().SetConfig(nullptr);
    cfg.EquipmentRegistry.clear();  // the objects are this struct's
    source.EqDisconnect(false);
    target.EqDisconnect(false);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  constexpr int kRepeats = 5;

  // The commands of one copy, counted where the traffic is logged (logging
  // slows the simulator, so nothing is timed there).
  int commands = 0;
  {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("traffic.log"));
    bench::InProcessSim sim;
    Pair pair;
    if (!StartSim(sim, log) || !pair.open(sim)) {
      std::fprintf(stderr, "cannot reach the simulated instruments\n");
      return 1;
    }
    const int before = bench::LoggedCommands(log);
    const int result = pair.source.CopyData(kTarget, -1);
    commands = bench::LoggedCommands(log) - before;
    std::printf("CopyData(-1): result %d, %d commands\n", result, commands);
    ReportErrors(pair.target, "target refused a copied setting");
  }

  bench::InProcessSim sim;
  Pair pair;
  if (!StartSim(sim, QString()) || !pair.open(sim)) {
    std::fprintf(stderr, "cannot reach the simulated instruments\n");
    return 1;
  }
  QElapsedTimer timer;

  std::vector<double> copies;
  for (int r = 0; r < kRepeats; ++r) {
    if (!pair.resetTarget()) {
      std::fprintf(stderr, "the target did not reload\n");
      return 1;
    }
    timer.restart();
    pair.source.CopyData(kTarget, -1);
    copies.push_back(double(timer.nsecsElapsed()));
  }
  // The median copy against the median reference, as the loads are timed.
  const double copy = bench::Median(copies);
  if (commands == 0) {
    std::printf("CopyData(-1): %.2f ms and no command: no group was applied, no ratio\n", copy / 1e6);
    return 0;
  }
  // The reference: as many consecutive exchanges of one stored-setting
  // query, as the groups send them, in the same run.
  const QString query = QStringLiteral(":INP:CFAC?");
  const double reference = bench::ConsecutiveReference(pair.target, query, commands, kRepeats);
  const double ratio = copy / reference;
  std::printf("CopyData(-1): %d commands, %.2f ms; %d x %s %.2f ms; ratio %.2f (target <= 1.5)\n", commands,
              copy / 1e6, commands, qPrintable(query), reference / 1e6, ratio);
  return ratio > 1.5 ? 1 : 0;
}
