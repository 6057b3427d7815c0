// The one place that links the model drivers into the program.
#include <memory>

#include "instrument/CEqRG2600.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx7300/RegisterQX7300.h"
#include "models/qx410/RegisterQX410.h"
#include "models/qx600/RegisterQX600.h"
#include "models/qx8500/RegisterQX8500.h"
#include "models/qx9600/RegisterQX9600.h"

void RegisterModelDrivers() {
  // Each family's driver registers the kinds it serves (its kind names).
  RegisterQX7300Driver();
  RegisterQX9600Driver();
  RegisterQX410Drivers();
  RegisterQX600Driver();
  RegisterQX8500Driver();
  // The power scope answers the model interface as the base does.
  RegisterModelDriver(int(modelkind::RG2600), [](int) -> std::unique_ptr<CEquipment> {
    return std::make_unique<CEqRG2600>();
  });
}
