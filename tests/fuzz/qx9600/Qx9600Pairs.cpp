// The QX9600 driver's setting-panel pairs under hostile records and replies
// (PairFuzz.h): nothing thrown, every pair in bounded time.
#include "PairFuzz.h"
#include "models/qx9600/CEqQX9600.h"

namespace replyfuzz {

using E = CEqQX9600;

void RunOne(const std::uint8_t* data, std::size_t size) {
  RunPairs<E>(
      [](E& e, std::uint8_t b) {
        e.ElementNum = 1 + b % 7;
        const bool on = (b & 0x80) == 0;
        e.OptG5 = e.OptDualHarmonics = e.OptDAOutput = e.OptEX = e.OptDelta = e.OptAddFrequency = on;
        e.OptHighSpeed = e.OptMotor = e.OptMotor2 = e.OptAux = e.OptAux2 = e.OptDS = (b & 0x40) == 0;
      },
      data, size);
}

std::vector<std::string> QueryNames() { return PairNames(); }

}  // namespace replyfuzz
