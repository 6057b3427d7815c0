// The QX600 driver's settings-file frame under files with sections dropped,
// duplicated, swapped and cut (FrameFuzz.h): the model stays in step.
#include "FrameFuzz.h"
#include "models/qx600/CEqQX600.h"

namespace replyfuzz {

using E = CEqQX600;

void RunOne(const std::uint8_t* data, std::size_t size) {
  RunFrame<E>({6, 13}, data, size);
}

std::vector<std::string> QueryNames() { return {"FileToEquipment"}; }

}  // namespace replyfuzz
