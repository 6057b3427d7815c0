// The QX410 family driver's settings-file frame under files with sections dropped,
// duplicated, swapped and cut (FrameFuzz.h): the model stays in step.
#include "FrameFuzz.h"
#include "models/qx410/CEqQX410.h"

namespace replyfuzz {

using E = CEqQX410;

void RunOne(const std::uint8_t* data, std::size_t size) {
  RunFrame<E>(
      [](E& e, std::uint8_t b) {
        e.Variant = b % 8;
        e.ElementCount = 1 + (b >> 3) % 3;
        e.OptionG5 = (b & 0x80) == 0;
        e.DAChannelCount = (b & 0x40) != 0 ? 12 : 4;
        e.OptionEX = (b >> 5) % 3;
        e.OptionText = QStringLiteral("C1,C2,C7");
      },
      2, data, size);
}

std::vector<std::string> QueryNames() { return {"FileToEquipment"}; }

}  // namespace replyfuzz
