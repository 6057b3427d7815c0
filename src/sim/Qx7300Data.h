#pragma once

#include <QtGlobal>

#include <vector>

namespace sim {
class CommandContext;
}

namespace sim::qx7300 {

class Model;

// The measured data of the QX7300 profiles: numeric, list and high-speed
// values, the prime block, hold and the waveform output, with the update
// counter stepping on the instrument clock.
void InstallDataGroups(Model& model);

}  // namespace sim::qx7300

namespace sim::qx7300 {

// The block emitter of the value blocks: 32-bit words as one definite-length
// block, least significant byte first with `lsbf`; the other profiles' value
// blocks send through it too.
void SendWords(CommandContext& c, const std::vector<quint32>& words, bool lsbf);

}  // namespace sim::qx7300
