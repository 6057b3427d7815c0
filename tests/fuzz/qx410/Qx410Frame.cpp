// The QX410 family driver's settings-file frame under files with sections dropped,
// duplicated, swapped and cut (FrameFuzz.h): the model stays in step.
#include "FrameFuzz.h"
#include "models/qx410/CEqQX410.h"

namespace replyfuzz {

using E = CEqQX410;

void RunOne(const std::uint8_t* data, std::size_t size) {
  RunFrame<E>({2, 3, 4, 5, 9, 10, 11, 12}, data, size);
}

std::vector<std::string> QueryNames() { return {"FileToEquipment"}; }

}  // namespace replyfuzz
