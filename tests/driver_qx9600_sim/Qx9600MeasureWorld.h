#pragma once

// The world of the QX9600's end-to-end engine tests: a configuration store
// with the QX9600 driver and the measurement hooks, one simulated QX9600
// connected through the program's registry as entry 0, and the reads of
// the engine's snapshots.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <cmath>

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
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/RegisterQX9600.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

constexpr int kNumeric = static_cast<int>(fw::WM_MEASURE_NUMERIC);

class MeasureAgainstSim : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start(LogWarning);
    ClearModelDrivers();
    RegisterQX9600Driver();
    cfg = std::make_unique<CConfigData>();
    cfg->InitFolders(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    cfg->DataFolder = testenv::makeDir(QStringLiteral("data"));
    AppServices::Get().SetConfig(cfg.get());
    AppState::Get().SetSettingsFilePath(cfg->SettingsFilePath);
    MeasureFrame::Get().Reset();
    ClearMeasureMessages();
    MeasureViewSlots::Get().Clear();
    InstallMeasurementHooks(*cfg);
  }
  void TearDown() override {
    if (CMeasure* m = MeasureFrame::Get().Measure(0)) m->StopMeasure(2);
    RemoveMeasurementHooks(*cfg);
    cfg->ClearEquipments();
    ClearMeasureMessages();
    MeasureViewSlots::Get().Clear();
    MeasureFrame::Get().Reset();
    AppServices::Get().SetConfig(nullptr);
    AppState::Get().SetSettingsFilePath(QString());
    ClearModelDrivers();
  }
  bool Connect(testsim::SimProcess& sim) {
    ConnectionSetting cs;
    cs.Enable = true;
    cs.ModelKind = CEqQX9600::kKind;
    cs.WireKind = 1;
    cs.IP = 0x7F000001;
    cs.SimPort = sim.simPort(0);
    cs.Serial = QStringLiteral("Simulator");
    if (!cfg->CreateEquipment(0, cs, false)) return false;
    return testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); });
  }
  CEqQX9600* Model() const {
    EquipmentEntry e;
    return cfg->GetEquipmentEntry(0, e) ? dynamic_cast<CEqQX9600*>(e.Equipment) : nullptr;
  }
  static CMeasure& Measure() { return *MeasureFrame::Get().Measure(0); }

  // Converts numeric reports as the data thread would until `done` holds
  // (bounded); the newest snapshot's values.
  std::vector<float> MeasureUntil(const std::function<bool(const std::vector<float>&)>& done) {
    std::vector<float> latest;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      for (CMeasureMessage& m : TakeMeasureMessages()) {
        if (m.code != kNumeric) continue;
        Measure().ConvertMeasureData(kNumeric, false);
        latest = Measure().GetLatestData().values;
      }
      if (!latest.empty() && done(latest)) break;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return latest;
  }
  static float At(const std::vector<float>& v, int position) {
    return position >= 0 && position < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(position)] : NAN;
  }
  static int IntAt(const std::vector<float>& v, int position) {
    const float f = At(v, position);
    std::int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
  }

  std::unique_ptr<CConfigData> cfg;
};
