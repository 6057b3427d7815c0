// Linked into the test programs of the layers above the drivers: they see
// the drivers' tables (layouts, function lists, recording images) in the
// model registry as the program does once RegisterModelDrivers has run,
// without the drivers' factory entries.
#include "models/qx7300/RegisterQX7300.h"

namespace {
[[maybe_unused]] const bool registered = (RegisterQX7300Tables(), true);
}  // namespace
