// The QX9600 driver's settings-file frame under files with sections dropped,
// duplicated, swapped and cut (FrameFuzz.h): the model stays in step.
#include "FrameFuzz.h"
#include "models/qx9600/CEqQX9600.h"

namespace replyfuzz {

using E = CEqQX9600;

void RunOne(const std::uint8_t* data, std::size_t size) {
  RunFrame<E>(
      [](E& e, std::uint8_t b) {
        e.ElementNum = 1 + b % 7;
        const bool on = (b & 0x80) == 0;
        e.OptG5 = e.OptDualHarmonics = e.OptDAOutput = e.OptEX = e.OptDelta = e.OptAddFrequency = on;
        e.OptHighSpeed = e.OptMotor = e.OptMotor2 = e.OptAux = e.OptAux2 = e.OptDS = (b & 0x40) == 0;
      },
      17, data, size);
}

std::vector<std::string> QueryNames() { return {"FileToEquipment"}; }

}  // namespace replyfuzz
