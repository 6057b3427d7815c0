#include "models/qx410/RegisterQX410.h"

#include <memory>

#include "instrument/EquipmentFactory.h"
#include "models/qx410/CEqQX110.h"
#include "models/qx410/CEqQX410.h"

namespace {

template <class Model>
void Register(int kind, int variant) {
  RegisterModelDriver(kind, [variant](int) -> std::unique_ptr<CEquipment> { return std::make_unique<Model>(variant); });
}

}  // namespace

void RegisterQX410Drivers() {
  RegisterModelDriver(0, [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<CEqQX110>(); });
  RegisterModelDriver(1, [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<CEqQX130>(); });
  Register<CEqQX410>(2, 0);
  Register<CEqQX410>(9, 4);
  Register<CEqQX410HC>(3, 1);
  Register<CEqQX410HC>(10, 5);
  Register<CEqQX422>(4, 2);
  Register<CEqQX422>(11, 6);
  Register<CEqQX423>(5, 3);
  Register<CEqQX423>(12, 7);
}
