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
#include "support/MeasureSimWorld.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

constexpr int kNumeric = static_cast<int>(fw::WM_MEASURE_NUMERIC);

class MeasureAgainstSim : public testsim::MeasureSimWorld {
 protected:
  MeasureAgainstSim() : MeasureSimWorld(RegisterQX9600Driver) {}
  bool Connect(testsim::SimProcess& sim) { return MeasureSimWorld::Connect(sim, CEqQX9600::kKind); }
  CEqQX9600* Model() const { return Entry0<CEqQX9600>(); }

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

};
