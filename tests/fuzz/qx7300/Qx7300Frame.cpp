// The QX7300 driver's settings-file frame under files with sections dropped,
// duplicated, swapped and cut (FrameFuzz.h): the model stays in step.
#include "FrameFuzz.h"
#include "models/qx7300/CEqQX7300.h"

namespace replyfuzz {

using E = CEqQX7300;

void RunOne(const std::uint8_t* data, std::size_t size) {
  RunFrame<E>({7, 14, 18}, data, size);
}

std::vector<std::string> QueryNames() { return {"FileToEquipment"}; }

}  // namespace replyfuzz
