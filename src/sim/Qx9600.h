#pragma once

// The QX9600 profile's settings, integration and clock: ModelProfile::install.
namespace sim {

class Instrument;

void InstallQx9600(Instrument& instrument);

}  // namespace sim
