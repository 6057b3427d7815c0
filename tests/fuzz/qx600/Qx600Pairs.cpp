// The QX600 driver's setting-panel pairs under hostile records and replies
// (PairFuzz.h): nothing thrown, every pair in bounded time.
#include "PairFuzz.h"
#include "models/qx600/CEqQX600.h"

namespace replyfuzz {

using E = CEqQX600;

void RunOne(const std::uint8_t* data, std::size_t size) {
  RunPairs<E>(
      [](E& e, std::uint8_t b) {
        e.ElementCount = 1 + b % E::kMaxElements;
        const bool on = (b & 0x80) == 0;
        e.OptionG5 = e.OptionDT = e.OptionFQ = e.OptionV1 = e.OptionC1 = e.OptionC7 = on;
        e.OptionEX = (b >> 4) % 4;
      },
      data, size);
}

std::vector<std::string> QueryNames() { return PairNames(); }

}  // namespace replyfuzz
