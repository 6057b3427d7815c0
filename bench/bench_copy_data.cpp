// How close the copy of every setting group from one instrument to another
// comes to the bare round trips it is made of. Two simulated QX7306E with
// every option are served in this process (QXSim's instruments on a thread
// of their own, over 127.0.0.1); the source's settings are moved away from
// the defaults in every group, the target starts from "*RST". The copy
// CopyData(target, -1) is timed (median of a few, the target reset and
// reloaded before each, untimed) and set against its number of commands,
// counted in the traffic log of a first run, against as many consecutive
// exchanges of one stored-setting query in the same run through the same
// library path. Target: at most 1.5. Run from the build folder: bench/bench_copy_data.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "BenchSim.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/ConnectionSetting.h"
#include "models/qx7300/CEqQX7300.h"

namespace {

constexpr const char* kOptions = "G6,DT,FQ,DA,EX,AUX,HS,MTR,CC,EC,PD";
constexpr int kSource = 0;
constexpr int kTarget = 1;

// Settings away from the defaults, at least one in each group the copy
// carries (the E edition measures every frequency: it has no frequency
// items); sent to the source before it loads. The bench reports any the
// instrument refused.
constexpr const char* kSourceSettings[] = {
    ":INP:CFAC 6",
    ":INP:IND 1",
    ":INP:VOLT:AUTO:ELEM1 1",
    ":INP:CURR:AUTO:ELEM2 1",
    ":INP:SYNC:ELEM1 I1",
    ":INP:SYNC:ELEM3 U2",
    ":INP:SCAL:STAT:ELEM1 1",
    ":INP:SCAL:PT:ELEM1 2.0000",
    ":INP:SCAL:CT:ELEM2 3.0000",
    ":INP:SCAL:SFAC:ELEM3 1.5000",
    ":INP:FILT:FREQ:ELEM1 100.0E+00",
    ":MEAS:AVER:STAT 1",
    ":MEAS:AVER:TYPE LIN",
    ":MEAS:DM:MODE MEAN",
    ":MEAS:SFOR MEAN",
    ":MEAS:PHAS 360",
    ":MEAS:FUNC1:STAT 1",
    ":MEAS:FUNC1:NAME \"F1\"",
    ":MEAS:EVEN1:STAT 1",
    ":MEAS:EVEN1:NAME \"E1\"",
    ":MEAS:EFF:ETA1 P1,P2",
    ":INTEG:MODE CONT",
    ":INTEG:ACAL 1",
    ":HARM1:ORD 2,50",
    ":HARM1:THD FUND",
    ":HARM1:PLLS I1",
    ":AOUT:NORM:MODE1 MAN",
    ":AOUT:NORM:RATE1 1.000E+02,-1.000E+02",
    ":DISP:WAVE:GRAT FRAM",
    ":DISP:WAVE:INT LINE",
    ":DISP:WAVE:FORM DUAL",
    ":DISP:VECT:FORM DUAL",
    ":DISP:TREN:FORM DUAL",
    ":DISP:BAR:FORM DUAL",
    ":MOT:SPE:SCAL 2.0000",
    ":MOT:TORQ:SCAL 3.0000",
    ":MOT:POLE 4",
    ":MOT:EANG:STAT 1",
    ":AUX1:SCAL 2.5000",
    ":AUX2:AUTO 1",
    ":AUX1:NAME \"AX\"",
};

// Two instruments on free ports; trafficLog empty: no log.
bool StartSim(bench::InProcessSim& sim, const QString& trafficLog) {
  return sim.start({QStringLiteral("/EQ:QX7306E"), QStringLiteral("/EQCOUNT:2"),
                    QStringLiteral("/OPT:%1").arg(QLatin1String(kOptions))},
                   trafficLog, 2);
}

bool Connect(CEqQX7300& eq, int port) {
  ConnectionSetting record;
  record.ModelKind = 14;
  record.WireKind = 1;
  record.IP = kSimulatorIp;
  record.Serial = QStringLiteral("Simulator");
  record.SimPort = port;
  return eq.EqConnect(record, false) == 0 && eq.Initialize(0) == 0;
}

// The instrument's queued errors, printed; their number.
int ReportErrors(CEqQX7300& eq, const char* what) {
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
  CEqQX7300 source, target;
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
