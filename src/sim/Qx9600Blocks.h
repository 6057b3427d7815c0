#pragma once

namespace sim::qx9600 {

class Model;

// The QX9600's measured-data settings: the value holds and the byte order
// of the binary blocks.
void InstallDataSettings(Model& model);

}  // namespace sim::qx9600
