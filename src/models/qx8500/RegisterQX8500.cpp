#include "models/qx8500/RegisterQX8500.h"

#include "instrument/EquipmentEntry.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx8500/CEqQX8500.h"

void RegisterQX8500Driver() {
  for (const int kind : {int(modelkind::QX8500), int(modelkind::QX8500E)})
    RegisterModelDriver(kind, [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<CEqQX8500>(); });
}
