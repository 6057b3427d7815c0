// The QX9600 driver's settings-file frame under files with sections dropped,
// duplicated, swapped and cut (FrameFuzz.h): the model stays in step.
#include "FrameFuzz.h"
#include "models/qx9600/CEqQX9600.h"

namespace replyfuzz {

using E = CEqQX9600;

void RunOne(const std::uint8_t* data, std::size_t size) {
  RunFrame<E>({17}, data, size);
}

std::vector<std::string> QueryNames() { return {"FileToEquipment"}; }

}  // namespace replyfuzz
