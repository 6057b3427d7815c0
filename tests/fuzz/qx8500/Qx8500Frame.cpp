// The QX8500 driver's settings-file frame under files with sections dropped,
// duplicated, swapped and cut (FrameFuzz.h): the model stays in step.
#include "FrameFuzz.h"
#include "models/qx8500/CEqQX8500.h"

namespace replyfuzz {

using E = CEqQX8500;

void RunOne(const std::uint8_t* data, std::size_t size) {
  RunFrame<E>({8, 15}, data, size);
}

std::vector<std::string> QueryNames() { return {"FileToEquipment"}; }

}  // namespace replyfuzz
