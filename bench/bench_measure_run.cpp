// A measurement over four simulated QX7300 at their fastest rate
// ("50.0E-03"): the engine's thread reads every update of every instrument
// and the controllers take them in. Prints the updates expected and
// reported, the updates missed (gaps in each instrument's counter word, and
// the simulator's updates minus the engine's) and the process's processor
// time per update.
//
//   build/bench/bench_measure_run [seconds]     (default 60)
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/Messages.h"
#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureHooks.h"
#include "measurement/MeasureMessageQueue.h"
#include "models/qx7300/RegisterQX7300.h"

namespace {

constexpr int kInstruments = 4;
constexpr double kPeriodMs = 50.0;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// QXSim as its own process on free ports; the ports of its listeners.
bool StartSim(QProcess& sim, std::vector<int>& ports) {
  const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/QXSim"));
  sim.start(program, {QStringLiteral("/EQ:QX7300,QX7300,QX7300,QX7300"), QStringLiteral("/PORT:0")});
  if (!sim.waitForStarted(10000)) return false;
  QByteArray out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < end) {
    sim.waitForReadyRead(100);
    out += sim.readAllStandardOutput();
    if (out.contains("READY")) break;
  }
  for (const QByteArray& line : out.split('\n'))
    if (line.startsWith("LISTEN 127.0.0.1:")) ports.push_back(line.mid(17).trimmed().toInt());
  return out.contains("READY") && ports.size() >= kInstruments;
}

long long SimUpdates(CEquipment& eq) {
  QString reply;
  eq.Query(eq.DeviceId, QStringLiteral(":SIM:UPD:COUN?"), reply, false);
  return reply.trimmed().toLongLong();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;

  QProcess sim;
  std::vector<int> ports;
  if (!StartSim(sim, ports)) {
    std::fprintf(stderr, "cannot start the simulator\n");
    return 1;
  }
  QTemporaryDir dir;
  CConfigData cfg;
  cfg.InitFolders(QDir(dir.path()).filePath(QStringLiteral("PelmoraEfree")));
  AppServices::Get().SetConfig(&cfg);
  AppState::Get().SetSettingsFilePath(cfg.SettingsFilePath);
  RegisterQX7300Driver();
  for (int i = 0; i < kInstruments; ++i) {
    ConnectionSetting cs;
    cs.Enable = true;
    cs.ModelKind = 7;
    cs.WireKind = 1;
    cs.IP = 0x7F000001;
    cs.SimPort = ports[std::size_t(i)];
    cs.Serial = QStringLiteral("Simulator");
    if (!cfg.CreateEquipment(i, cs, false)) return 1;
  }
  bool connected = false;
  std::thread worker([&] { connected = ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); });
  worker.join();
  if (!connected) {
    std::fprintf(stderr, "cannot connect the simulated instruments\n");
    return 1;
  }
  std::array<CEquipment*, kInstruments> eqs{};
  for (int i = 0; i < kInstruments; ++i) {
    EquipmentEntry e;
    cfg.GetEquipmentEntry(i, e);
    eqs[std::size_t(i)] = e.Equipment;
    QString reply;
    e.Equipment->Query(e.Equipment->DeviceId, QStringLiteral(":RATE 50.0E-03;:RATE?"), reply, false);
    e.Equipment->Load();
  }
  InstallMeasurementHooks(cfg);

  std::array<std::vector<int>, kInstruments> numbers;
  long long reported = 0;
  auto drain = [&] {
    for (const CMeasureMessage& m : TakeMeasureMessages()) {
      if (m.code != static_cast<int>(fw::WM_MEASURE_NUMERIC)) continue;
      ++reported;
      for (int k = 0; k < kInstruments; ++k) {
        CMeasure& c = *MeasureFrame::Get().Measure(k);
        while (c.NumericInputCount() > 0) {
          c.ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
          numbers[std::size_t(k)].push_back(c.GetLatestData().primeNo);
        }
      }
    }
  };

  const long long simBefore = SimUpdates(*eqs[0]);
  const double cpuBefore = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  CMeasure& first = *MeasureFrame::Get().Measure(0);
  first.StartMeasure(1);
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  first.StopMeasure(2);
  drain();
  const double elapsedMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuBefore;
  const long long simAfter = SimUpdates(*eqs[0]);

  std::printf("measured %.1f s at %.0f ms: updates expected %.0f, reported %lld\n", elapsedMs / 1000.0, kPeriodMs,
              elapsedMs / kPeriodMs, reported);
  for (int k = 0; k < kInstruments; ++k) {
    long long gaps = 0;
    const std::vector<int>& n = numbers[std::size_t(k)];
    for (std::size_t i = 1; i < n.size(); ++i) {
      const int step = (n[i] - n[i - 1] + 0x10000) % 0x10000;
      if (step > 1) gaps += step - 1;
    }
    std::printf("instrument %d: %zu snapshots, %lld updates missed by the counter word\n", k + 1, n.size(), gaps);
  }
  std::printf("simulator updates %lld, engine updates %lld, missed %lld (target 0)\n", simAfter - simBefore, reported,
              simAfter - simBefore - reported);
  std::printf("process CPU time per update: %.3f ms\n", reported > 0 ? cpu * 1000.0 / double(reported) : 0.0);

  RemoveMeasurementHooks(cfg);
  cfg.ClearEquipments();
  AppServices::Get().SetConfig(nullptr);
  sim.terminate();
  sim.waitForFinished(5000);
  return 0;
}
