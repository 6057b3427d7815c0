#include "sim/Qx7300.h"

#include <memory>

#include "sim/Instrument.h"
#include "sim/Qx7300Model.h"
#include "sim/Qx7300Settings.h"

namespace sim {

void InstallQx7300(Instrument& instrument) {
  // One model state per instrument; the handlers of every command group
  // share it, and the instrument keeps it alive through its reset hook.
  auto model = std::make_shared<qx7300::Model>(instrument);
  instrument.addResetHook([model] { model->reset(); });
  qx7300::InstallSettingGroups(*model);
  // Further QX7300 command groups install here, on the same model.
}

}  // namespace sim
