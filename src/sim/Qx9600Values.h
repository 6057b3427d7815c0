#pragma once

#include <functional>
#include <memory>

namespace sim::demo {
class Levels;
}

namespace sim::qx9600 {

class Model;

// The QX9600's measured data: ":NUM:NORM:VAL?", ":NUM:LIST:VAL?",
// ":NUM:PRIM?", ":WAV:SEND?" and ":WAV:DAT?", made of the signal at levels.
// Answers the function that takes the holds' new state (the hold settings
// call it after each set).
std::function<void(bool wave)> InstallDataValues(Model& model, std::shared_ptr<const demo::Levels> levels);

}  // namespace sim::qx9600
