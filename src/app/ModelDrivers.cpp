// The one place that links the model drivers into the program.
#include <memory>

#include "instrument/CEqRG2600.h"
#include "instrument/DemoModels.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/EquipmentFactory.h"
#include "app/ModelDriverList.h"

void RegisterModelDrivers() {
  // Each family's driver registers the kinds it serves (its kind names).
  RegisterDriverFolders();
  // The power scope answers the model interface as the base does.
  RegisterModelDriver(int(modelkind::RG2600), [](int) -> std::unique_ptr<CEquipment> {
    return std::make_unique<CEqRG2600>();
  });
  // The demo simulates it too (the device search never finds it, so the
  // demo list does not offer its packages).
  RegisterDemoModel(7, int(modelkind::RG2600));
}
