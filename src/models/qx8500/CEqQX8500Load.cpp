#include <QString>

#include <exception>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/CQxException.h"
#include "base/ConnectProgressProxy.h"
#include "brimlink/brimlink.h"
#include "models/common/LoadSteps.h"
#include "models/qx8500/CEqQX8500.h"

namespace {

using E = CEqQX8500;

// One group of the whole-instrument load: its progress text and its Load.
// Every setting group of the model has its step, the display group first.

const groups::LoadStep<E> kLoadSteps[] = {
    {"Display Load", [](E& eq, int id) { return eq.Display.Load(eq, id); }},
    {"Input Load", [](E& eq, int id) { return eq.Input.Load(eq, id); }},
    {"Motor Load", [](E& eq, int id) { return eq.Motor.Load(eq, id); }},
    {"Rate Load", [](E& eq, int id) { return eq.Rate.Load(eq, id); }},
    {"System Load", [](E& eq, int id) { return eq.System.Load(eq, id); }},
    {"Acquisition Load", [](E& eq, int id) { return eq.Acquisition.Load(eq, id); }},
    {"Aoutput Load", [](E& eq, int id) { return eq.Aoutput.Load(eq, id); }},
    {"Cycle Load", [](E& eq, int id) { return eq.CBCycle.Load(eq, id); }},
    {"Communication Load", [](E& eq, int id) { return eq.Communicate.Load(eq, id); }},
    {"Cursor Load", [](E& eq, int id) { return eq.Cursor.Load(eq, id); }},
    {"Harmonics Load", [](E& eq, int id) { return eq.Harmonics.Load(eq, id); }},
    {"Integrate Load", [](E& eq, int id) { return eq.Integrate.Load(eq, id); }},
    // Measure-calculation group.
    {"Measure Load", [](E& eq, int id) { return eq.Measure.Load(eq, id); }},
    {"Numeric Load", [](E& eq, int id) { return eq.Numeric.Load(eq, id); }},
    {"Wave Load", [](E& eq, int id) { return eq.Wave.Load(eq, id); }},
};

}  // namespace

int CEqQX8500::Load() {
  Numeric.LoadGiven.Forget();
  // The first group that fails ends the load; it has logged and reported
  // its failure itself.
  return groups::RunLoadSteps<E>(kClassName, *this, DeviceId, kLoadSteps);
}

int CEqQX8500::Save() {
  WriteAppLog(QString(), QString::fromLatin1(kClassName), QStringLiteral("Save"), QStringLiteral("Start"), QString(),
              LogDebug);
  BlkSetTimeout(DeviceId, 10);  // in units of 100 ms: 1 s
  return 0;
}
