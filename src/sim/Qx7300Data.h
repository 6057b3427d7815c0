#pragma once

namespace sim::qx7300 {

class Model;

// The measured data of the QX7300 profiles: numeric, list and high-speed
// values, the prime block, hold and the waveform output, with the update
// counter stepping on the instrument clock.
void InstallDataGroups(Model& model);

}  // namespace sim::qx7300
