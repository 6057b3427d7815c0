// The one place that links the model drivers into the program.
#include "core/EquipmentFactory.h"

void RegisterModelDrivers() {
  // No model driver with its settings-file mapping is part of the program
  // yet: every kind gets no model object, so a registry entry connects to
  // nothing (a batch run ends with code 101).
}
