// The QX8500 driver's settings-file frame under files with sections dropped,
// duplicated, swapped and cut (FrameFuzz.h): the model stays in step.
#include "FrameFuzz.h"
#include "models/qx8500/CEqQX8500.h"

namespace replyfuzz {

using E = CEqQX8500;

void RunOne(const std::uint8_t* data, std::size_t size) {
  RunFrame<E>(
      [](E& e, std::uint8_t b) {
        e.ElementCount = 1 + b % E::kMaxElements;
        const bool on = (b & 0x80) == 0;
        e.OptionG5 = e.OptionG6 = e.OptionB5 = e.OptionDT = e.OptionFQ = e.OptionDA = on;
        e.OptionV1 = e.OptionC2 = e.OptionC7 = e.OptionCC = e.OptionFL = (b & 0x40) == 0;
      },
      8, data, size);
}

std::vector<std::string> QueryNames() { return {"FileToEquipment"}; }

}  // namespace replyfuzz
