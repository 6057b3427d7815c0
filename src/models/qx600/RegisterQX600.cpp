#include "models/qx600/RegisterQX600.h"

#include "instrument/EquipmentEntry.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx600/CEqQX600.h"

void RegisterQX600Driver() {
  for (const int kind : {int(modelkind::QX600), int(modelkind::QX600E)})
    RegisterModelDriver(kind, [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<CEqQX600>(); });
}
