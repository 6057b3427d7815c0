#pragma once

#include <QByteArray>

#include <functional>

// The measured data of the QX8500 profiles: hold, the numeric, list,
// waveform and cycle-by-cycle value blocks and the prime block, on the
// QX7300 profile's value rule and block emitter.
namespace sim {

namespace qx7300 {
class Model;
}

// What the blocks read of the profile's ranges: the present voltage and
// current range texts of an element (1 to 4).
struct Qx8500RangeTexts {
  std::function<QByteArray(int element)> voltage;
  std::function<QByteArray(int element)> current;
};

void InstallQx8500Blocks(qx7300::Model& model, Qx8500RangeTexts ranges);

}  // namespace sim
