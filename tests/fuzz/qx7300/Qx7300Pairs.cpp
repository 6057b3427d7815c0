// The QX7300 driver's setting-panel pairs under hostile records and replies
// (PairFuzz.h): nothing thrown, every pair in bounded time.
#include "PairFuzz.h"
#include "models/qx7300/CEqQX7300.h"

namespace replyfuzz {

using E = CEqQX7300;

void RunOne(const std::uint8_t* data, std::size_t size) {
  RunPairs<E>(
      [](E& e, std::uint8_t b) {
        e.ElementCount = 1 + b % 6;
        const unsigned char on = (b & 0x80) ? 0 : 1;
        e.OptionG5 = e.OptionG6 = e.OptionDA = e.OptionAUX = e.OptionHS = e.OptionMTR = e.OptionEX = on;
        e.OptionDT = e.OptionFQ = e.OptionCC = e.OptionEC = e.OptionPD = e.OptionG7 = on;
      },
      data, size);
}

std::vector<std::string> QueryNames() { return PairNames(); }

}  // namespace replyfuzz
