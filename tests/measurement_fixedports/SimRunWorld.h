#pragma once

// The world of the engine's tests against the simulator program: a
// configuration store with the QX7300 driver, the measurement hooks, and
// simulated QX7300 instruments connected through the program's registry,
// each with a control client of the test.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "SimHarness.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/Messages.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureHooks.h"
#include "measurement/MeasureMessageQueue.h"
#include "measurement/MeasureViewSlots.h"
#include "models/common/DataLayout.h"
#include "models/qx7300/RegisterQX7300.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

class SimRunWorld : public ::testing::Test {
 public:
  explicit SimRunWorld(int logLevel = LogWarning) : logLevel_(logLevel) {}

  void SetUp() override {
    testlog::Start(logLevel_);
    ClearModelDrivers();
    RegisterQX7300Driver();
    cfg.InitFolders(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    AppServices::Get().SetConfig(&cfg);
    AppState::Get().SetSettingsFilePath(cfg.SettingsFilePath);
    MeasureFrame::Get().Reset();
    ClearMeasureMessages();
    MeasureViewSlots::Get().Clear();
    InstallMeasurementHooks(cfg);
  }
  void TearDown() override {
    if (CMeasure* m = MeasureFrame::Get().Measure(0)) m->StopMeasure(2);
    RemoveMeasurementHooks(cfg);
    models::SetDataLayoutSource(nullptr);
    cfg.ClearEquipments();
    ClearMeasureMessages();
    MeasureFrame::Get().Reset();
    AppServices::Get().SetConfig(nullptr);
    AppState::Get().SetSettingsFilePath(QString());
    ClearModelDrivers();
  }

  // Starts the simulator with args, sets n instruments to header off and the
  // rate, registers each on its 127.0.0.1 port and connects them all;
  // `first` goes to the first instrument before the connection loads it.
  bool StartAndConnect(const QStringList& args, int n, const QByteArray& rate, const QList<QByteArray>& first = {}) {
    if (!sim.start(args)) return false;
    for (int i = 0; i < n; ++i) {
      clients.emplace_back(std::make_unique<simtest::Client>());
      if (!Control(i).connectAndLogin(quint16(sim.simPort(i)))) return false;
      Control(i).send(":COMM:HEAD OFF");
      Control(i).send(":RATE " + rate);
      if (i == 0)
        for (const QByteArray& command : first) Control(i).send(command);
      if (std::size_t(i) < before.size())
        for (const QByteArray& command : before[std::size_t(i)]) Control(i).send(command);
      // The reply comes after the commands before it took effect: the
      // program's connection must load the settings they made.
      if (Control(i).query(":RATE?").isEmpty()) return false;
      ConnectionSetting cs;
      cs.Enable = true;
      cs.ModelKind = std::size_t(i) < modelKinds.size() ? modelKinds[std::size_t(i)] : modelKind;
      cs.WireKind = 1;
      cs.IP = 0x7F000001;
      cs.SimPort = sim.simPort(i);
      cs.Serial = QStringLiteral("Simulator");
      if (!cfg.CreateEquipment(i, cs, false)) return false;
    }
    return testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); });
  }
  simtest::Client& Control(int i) { return *clients[std::size_t(i)]; }
  // How many commands of a header instrument i heard.
  int Heard(int i, const char* header) {
    return Control(i).query(QByteArray(":SIM:COUN? \"") + header + '"').toInt();
  }
  static CMeasure& Measure(int k) { return *MeasureFrame::Get().Measure(k); }
  // Serves the user-interface thread and collects the queue until done()
  // (bounded).
  bool Serve(const std::function<bool()>& done, int boundMs = 15000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    for (;;) {
      for (CMeasureMessage& m : TakeMeasureMessages()) messages.push_back(m);
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }
  int Count(fw::UINT code) const {
    int n = 0;
    for (const CMeasureMessage& m : messages) n += m.code == static_cast<int>(code);
    return n;
  }

  CConfigData cfg;
  int modelKind = 7;  // the kind the instruments are registered as
  std::vector<int> modelKinds;  // where given, instrument i's own kind
  // Where given, instrument i's commands before the connection loads it.
  std::vector<QList<QByteArray>> before;
  testsim::SimProcess sim;
  std::vector<std::unique_ptr<simtest::Client>> clients;
  std::vector<CMeasureMessage> messages;

 private:
  int logLevel_;
};
