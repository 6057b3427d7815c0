#include "sim/Qx7300.h"

#include <memory>

#include "sim/Instrument.h"
#include "sim/Integration.h"
#include "sim/Qx7300AutoRange.h"
#include "sim/Qx7300Blocks.h"
#include "sim/Qx7300Data.h"
#include "sim/Qx7300Measure.h"
#include "sim/Qx7300Model.h"
#include "sim/Qx7300Output.h"
#include "sim/Qx7300Replay.h"
#include "sim/Qx7300Settings.h"
#include "sim/Qx7300ValuePins.h"

namespace sim {
namespace {

// The integration, update rate and clock on the QX7300's store and clock;
// only the E and R kinds have the automatic update rate.
void installIntegration(qx7300::Model& model) {
  qx7300::Model* m = &model;
  IntegrationHost h = qx7300::IntegrationHostOf(model);
  h.hasAutoRate = [m] { return m->kindER(); };
  h.rateAuto = [m] { return m->rateAuto(); };
  InstallIntegration(h);
}

}  // namespace

void InstallQx7300(Instrument& instrument) {
  // One model state per instrument; the handlers of every command group
  // share it, and the instrument keeps it alive through its reset hook.
  auto model = std::make_shared<qx7300::Model>(instrument);
  instrument.addResetHook([model] { model->reset(); });
  qx7300::InstallSettingGroups(*model);
  // After the setting groups: the sampling clock's reply under an AUTO rate
  // replaces the plain one.
  qx7300::InstallMeasureGroups(*model);
  qx7300::InstallOutputGroups(*model);
  installIntegration(*model);
  qx7300::InstallSetupBlocks(*model);
  qx7300::InstallDataGroups(*model);
  // Test levels of the signal, which the data blocks above consult.
  model->levels = demo::InstallLevels(instrument, [m = model.get()] { return m->elements(); });
  // Test pins of measured values, which the data blocks above consult.
  qx7300::InstallValuePins(*model);
  // Auto range: after the groups whose auto range switches it follows.
  qx7300::InstallAutoRange(*model);
  // Replay of a recording: wraps the data and setup-block commands above.
  qx7300::InstallReplay(*model);
  // Further QX7300 command groups install here, on the same model.
}

}  // namespace sim
