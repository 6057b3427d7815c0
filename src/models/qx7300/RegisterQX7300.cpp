#include "models/qx7300/RegisterQX7300.h"

#include "instrument/EquipmentEntry.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx7300/CEqQX7300.h"

void RegisterQX7300Driver() {
  for (const int kind : {int(modelkind::QX7300), int(modelkind::QX7300E), int(modelkind::QX7300R)}) {
    RegisterModelDriver(kind, [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<CEqQX7300>(); });
  }
}
