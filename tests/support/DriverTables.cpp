// Linked into the test programs of the layers above the drivers: they see
// the drivers' tables (layouts, function lists, recording images, the
// panels each kind offers) as the program does once RegisterModelDrivers
// has run, without the drivers' factory entries.
#include "models/qx410/RegisterQX410.h"
#include "models/qx600/RegisterQX600.h"
#include "models/qx7300/RegisterQX7300.h"
#include "models/qx8500/RegisterQX8500.h"
#include "models/qx9600/RegisterQX9600.h"

namespace {
[[maybe_unused]] const bool registered = (RegisterQX7300Tables(), RegisterQX9600Tables(), RegisterQX410Tables(),
                                          RegisterQX600Tables(), RegisterQX8500Tables(), true);
}  // namespace
