// The QX8500 driver's setting-panel pairs under hostile records and replies
// (PairFuzz.h): nothing thrown, every pair in bounded time.
#include "PairFuzz.h"
#include "models/qx8500/CEqQX8500.h"

namespace replyfuzz {

using E = CEqQX8500;

void RunOne(const std::uint8_t* data, std::size_t size) {
  RunPairs<E>(
      [](E& e, std::uint8_t b) {
        e.ElementCount = 1 + b % E::kMaxElements;
        const bool on = (b & 0x80) == 0;
        e.OptionG5 = e.OptionG6 = e.OptionB5 = e.OptionDT = e.OptionFQ = e.OptionDA = on;
        e.OptionV1 = e.OptionC2 = e.OptionC7 = e.OptionCC = e.OptionFL = (b & 0x40) == 0;
      },
      data, size);
}

std::vector<std::string> QueryNames() { return PairNames(); }

}  // namespace replyfuzz
