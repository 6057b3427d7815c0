// The one place that links the model drivers into the program.
#include "instrument/EquipmentFactory.h"
#include "models/qx7300/RegisterQX7300.h"

void RegisterModelDrivers() {
  RegisterQX7300Driver();
}
