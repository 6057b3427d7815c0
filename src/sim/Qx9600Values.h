#pragma once

#include <functional>

namespace sim::qx9600 {

class Model;

// The QX9600's measured data: ":NUM:NORM:VAL?", ":NUM:LIST:VAL?",
// ":NUM:PRIM?", ":WAV:SEND?" and ":WAV:DAT?". Answers the function that
// takes the holds' new state (the hold settings call it after each set).
std::function<void(bool wave)> InstallDataValues(Model& model);

}  // namespace sim::qx9600
