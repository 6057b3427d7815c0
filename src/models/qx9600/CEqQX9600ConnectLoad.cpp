// Reading every setting group of a connected QX9600 (the connect step's
// load, with its progress texts), and the step before the instrument is let
// go.
#include <QString>

#include <iterator>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/CQxException.h"
#include "base/ConnectProgressProxy.h"
#include "brimlink/brimlink.h"
#include "models/common/LoadSteps.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

// The communication time-out kept while the instrument is let go, in the
// link's unit of 100 ms.
constexpr int kReleaseTimeout = 10;

using E = CEqQX9600;

// The groups of the whole-instrument load. A group that fails has logged
// and reported its failure itself; it ends the load.
const groups::LoadStep<E> kLoadSteps[] = {
    {"Display Load", [](E& eq, int id) { return eq.Display.Load(eq, id); }},
    {"Aoutput Load", [](E& eq, int id) { return eq.Aoutput.Load(eq, id); }},
    {"Aux Load", [](E& eq, int id) { return eq.Aux.Load(eq, id); }},
    {"Communication Load", [](E& eq, int id) { return eq.Communicate.Load(eq, id); }},
    {"Cursor Load", [](E& eq, int id) { return eq.Cursor.Load(eq, id); }},
    {"Harmonics Load", [](E& eq, int id) { return eq.Harmonics.Load(eq, id); }},
    {"Input Load", [](E& eq, int id) { return eq.LoadInputGroup(id); }},
    {"Integrate Load", [](E& eq, int id) { return eq.Integrate.Load(eq, id); }},
    {"Measure Load", [](E& eq, int id) { return eq.MeasureCalc.Load(eq, id); }},
    {"Motor Load", [](E& eq, int id) { return eq.Motor.Load(eq, id); }},
    {"Update Load", [](E& eq, int id) { return eq.Update.Load(eq, id); }},
    {"Rate Load", [](E& eq, int id) { return eq.Rate.Load(eq, id); }},
    {"System Load", [](E&, int) { return 0; }},  // the system group keeps no settings
    {"Wave Load", [](E& eq, int id) { return eq.Wave.Load(eq, id); }},
};

}  // namespace

QStringList CEqQX9600::LoadProgressTexts() {
  QStringList texts;
  for (const groups::LoadStep<E>& step : kLoadSteps) texts << QString::fromLatin1(step.text);
  return texts;
}

int CEqQX9600::Load() {
  SetLoadFlag(0);
  return groups::RunLoadSteps<E>(CEqQX9600::kClassName, *this, DeviceId, kLoadSteps);
}

int CEqQX9600::Save() {
  WriteAppLog(QString(), QString::fromLatin1(CEqQX9600::kClassName), QStringLiteral("Save"), QStringLiteral("Start"),
              QString(), LogDebug);
  BlkSetTimeout(DeviceId, kReleaseTimeout);
  return 0;
}

int CEqQX9600::LoadInputGroup(int id) { return Input.Load(*this, id); }
