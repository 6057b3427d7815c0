// The one place that links the model drivers into the program.
#include <memory>

#include "instrument/CEqRG2600.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx7300/RegisterQX7300.h"
// QX600 driver.
#include "models/qx600/RegisterQX600.h"

void RegisterModelDrivers() {
  RegisterQX7300Driver();
  // QX600 driver: kinds 6 and 13.
  RegisterQX600Driver();
  // The power scope answers the model interface as the base does.
  RegisterModelDriver(int(modelkind::RG2600), [](int) -> std::unique_ptr<CEquipment> {
    return std::make_unique<CEqRG2600>();
  });
}
