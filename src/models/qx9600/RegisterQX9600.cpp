#include "models/qx9600/RegisterQX9600.h"

#include <memory>

#include "instrument/EquipmentFactory.h"
#include "models/qx9600/CEqQX9600.h"

void RegisterQX9600Driver() {
  RegisterModelDriver(CEqQX9600::kKind, [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<CEqQX9600>(); });
}
