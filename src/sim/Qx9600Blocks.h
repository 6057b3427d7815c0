#pragma once

#include <functional>

namespace sim::qx9600 {

class Model;

// The QX9600's measured-data settings: the value holds and the byte order
// of the binary blocks. `holdChanged` runs after each hold set.
void InstallDataSettings(Model& model, std::function<void(bool wave)> holdChanged);

}  // namespace sim::qx9600
