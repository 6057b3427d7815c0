// The one place that links the model drivers into the program.
#include <memory>

#include "instrument/CEqRG2600.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx7300/RegisterQX7300.h"
#include "models/qx9600/RegisterQX9600.h"
// The QX410 family (kinds 2 to 5 and 9 to 12).
#include "models/qx410/RegisterQX410.h"

// The QX600 (kinds 6 and 13).
#include "models/qx600/RegisterQX600.h"

// The QX8500 (kinds 8 and 15).
#include "models/qx8500/RegisterQX8500.h"

void RegisterModelDrivers() {
  RegisterQX7300Driver();
  // The QX9600 (kind 17).
  RegisterQX9600Driver();
  // The QX410 family.
  RegisterQX410Drivers();
  // The QX600 (kinds 6 and 13).
  RegisterQX600Driver();
  // The QX8500 (kinds 8 and 15).
  RegisterQX8500Driver();
  // The power scope answers the model interface as the base does.
  RegisterModelDriver(int(modelkind::RG2600), [](int) -> std::unique_ptr<CEquipment> {
    return std::make_unique<CEqRG2600>();
  });
}
