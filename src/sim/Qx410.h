#pragma once

// The QX410-family profiles' setting commands, integration and memory
// panels: ModelProfile::install.
namespace sim {

class Instrument;

void InstallQx410(Instrument& instrument);

}  // namespace sim
