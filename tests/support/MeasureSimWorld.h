#pragma once

// The world of the engine's tests against one simulated instrument: a
// configuration store in the test's folders with one model driver and the
// measurement hooks, the engine's frame, messages and view slots cleared,
// and the instrument connected through the program's registry as entry 0.

#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include <memory>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/EquipmentFactory.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureHooks.h"
#include "measurement/MeasureMessageQueue.h"
#include "measurement/MeasureViewSlots.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

namespace testsim {

class MeasureSimWorld : public ::testing::Test {
 protected:
  // registerDriver: registers the one model driver of the store.
  explicit MeasureSimWorld(void (*registerDriver)()) : registerDriver_(registerDriver) {}

  void SetUp() override {
    testlog::Start(LogWarning);
    ClearModelDrivers();
    registerDriver_();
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
    Disconnect();
    MeasureViewSlots::Get().Clear();
    ClearMeasureMessages();
    MeasureFrame::Get().Reset();
    AppServices::Get().SetConfig(nullptr);
    AppState::Get().SetSettingsFilePath(QString());
    ClearModelDrivers();
  }
  // The measurement stopped, the hooks removed, the instruments let go.
  void Disconnect() {
    if (CMeasure* m = MeasureFrame::Get().Measure(0)) m->StopMeasure(2);
    RemoveMeasurementHooks(*cfg);
    cfg->ClearEquipments();
    ClearMeasureMessages();
  }

  // The simulator's first instrument registered as entry 0, model `kind`,
  // and connected as the program's connect step does.
  bool Connect(SimProcess& sim, int kind) {
    ConnectionSetting cs = SimRecord(kind, sim.simPort(0));
    cs.Enable = true;
    if (!cfg->CreateEquipment(0, cs, false)) return false;
    return testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); });
  }
  // Entry 0's model object; nullptr when there is none of that model.
  template <class Model>
  Model* Entry0() const {
    EquipmentEntry e;
    return cfg->GetEquipmentEntry(0, e) ? dynamic_cast<Model*>(e.Equipment) : nullptr;
  }
  static CMeasure& Measure() { return *MeasureFrame::Get().Measure(0); }

  std::unique_ptr<CConfigData> cfg;

 private:
  void (*registerDriver_)();
};

}  // namespace testsim
