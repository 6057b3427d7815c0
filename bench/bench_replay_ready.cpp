// How long QXSim takes to become ready on a 100 MB recording: from the
// start of the process to its "READY" line, with /DATA: naming a QX7300
// recording of prime blocks of the largest layout, a wave set every five
// updates and the setup image, and its ".ini". Reference, measured in the
// same run: QXSim ready without a recording. Target: under 1 s. Both are
// timed in each placement (Placement.h): this program and QXSim on one
// processor, and each on one of its own, QXSim pinned from its first
// instruction. Run from the build folder: bench/bench_replay_ready.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <sched.h>

#include <cstdio>
#include <string>

#include "BenchTarget.h"
#include "Placement.h"

namespace {

constexpr int kWords = 33460;      // the largest QX7300 prime block
constexpr int kWaveSamples = 1602;  // two periods of every trace
constexpr qint64 kTargetBytes = 100LL << 20;
constexpr int kRuns = 5;

void Word(QByteArray& out, quint32 w) {
  char b[4];
  qToLittleEndian(w, b);
  out.append(b, 4);
}

bool WriteRecording(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray numeric;
  Word(numeric, 0x11111111);
  Word(numeric, 0x1FFFFF);
  Word(numeric, kWords);
  for (int i = 0; i < kWords; ++i) Word(numeric, quint32(i));
  QByteArray waves;
  for (int slot = 0; slot < 22; ++slot) {
    Word(waves, 0x22222222);
    Word(waves, quint32(slot));
    const int n = slot % 7 == 3 ? 0 : kWaveSamples;
    Word(waves, quint32(n));
    for (int i = 0; i < n; ++i) Word(waves, 0x3F800000);
  }
  qint64 size = 0;
  for (int update = 0; size < kTargetBytes - 48640; ++update) {
    size += f.write(numeric);
    if (update % 5 == 4) size += f.write(waves);
  }
  f.write(QByteArray(48640, '\0'));
  QFile ini(path.left(path.size() - 4) + QStringLiteral(".ini"));
  if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  ini.write("[EQVERSION1]\r\nEqModel=QX7306E\r\nEqType=14\r\nFirmware=F2.41\r\nOption=G6,DT,FQ,DA,MTR,AUX,HS\r\n");
  return f.error() == QFile::NoError;
}

// Milliseconds from the start to "READY" of QXSim on processor `cpu`; -1
// when it does not come.
double Ready(const QString& program, const QStringList& args, int cpu) {
  QProcess p;
  p.setChildProcessModifier([cpu] {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    ::sched_setaffinity(0, sizeof set, &set);
  });
  QElapsedTimer timer;
  timer.start();
  p.start(program, args);
  QByteArray out;
  double ms = -1;
  while (p.waitForReadyRead(10000) || p.canReadLine()) {
    out += p.readAllStandardOutput();
    if (out.contains("READY\n")) {
      ms = double(timer.nsecsElapsed()) / 1e6;
      break;
    }
  }
  p.terminate();
  p.waitForFinished(5000);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/QXSim"));
  QTemporaryDir dir;
  const QString data = QDir(dir.path()).filePath(QStringLiteral("20260101000000.fdt"));
  if (!QFile::exists(program) || !WriteRecording(data)) {
    std::printf("FAILED: no QXSim at %s or the recording could not be written\n", qPrintable(program));
    return 1;
  }
  const QStringList plain = {QStringLiteral("/EQ:QX7300E"), QStringLiteral("/PORT:0")};
  std::printf("recording: %.1f MB\n", double(QFile(data).size()) / (1 << 20));
  bool met = true;
  for (const bench::Placement& p : bench::Placements()) {
    bench::Placed placed(p, 0);
    if (!placed.ok()) std::fprintf(stderr, "%s: could not pin this program; figures are unpinned\n", p.name);
    double worst = 0, best = -1, reference = -1;
    for (int r = 0; r < kRuns; ++r) {
      const double ms = Ready(program, plain + QStringList{QStringLiteral("/DATA:") + data}, p.peerCpu);
      const double ref = Ready(program, plain, p.peerCpu);
      if (ms < 0 || ref < 0) {
        std::printf("FAILED: QXSim did not become ready\n");
        return 1;
      }
      worst = qMax(worst, ms);
      best = best < 0 ? ms : qMin(best, ms);
      reference = reference < 0 ? ref : qMin(reference, ref);
    }
    std::printf("[%s: this program on processor %d, QXSim on %d]\n", p.name, p.ownCpu, p.peerCpu);
    std::printf("ready with the recording:    best %8.1f ms, worst %8.1f ms (%d runs)\n", best, worst, kRuns);
    std::printf("ready without a recording:   best %8.1f ms\n", reference);
    std::printf("ratio (best):                %8.2f\n", best / reference);
    const std::string what = std::string("ready on the recording, worst ms [") + p.name + "]";
    bench::ReportFigure(what.c_str(), worst, reference, "under 1 s", worst < 1000.0);
    met = met && worst < 1000.0;
  }
  return bench::ReportTarget("ready under 1 s in every placement", met);
}
