// The QX410 family driver's setting-panel pairs under hostile records and replies
// (PairFuzz.h): nothing thrown, every pair in bounded time.
#include "PairFuzz.h"
#include "models/qx410/CEqQX410.h"

namespace replyfuzz {

using E = CEqQX410;

void RunOne(const std::uint8_t* data, std::size_t size) {
  RunPairs<E>(
      [](E& e, std::uint8_t b) {
        e.Variant = b % 8;
        e.ElementCount = 1 + (b >> 3) % 3;
        e.OptionG5 = (b & 0x80) == 0;
        e.DAChannelCount = (b & 0x40) != 0 ? 12 : 4;
        e.OptionEX = (b >> 5) % 3;
        e.OptionText = QStringLiteral("C1,C2,C7");
      },
      data, size);
}

std::vector<std::string> QueryNames() { return PairNames(); }

}  // namespace replyfuzz
