#pragma once

// The QX8500 and QX8500E profiles' setting commands, integration and clock:
// ModelProfile::install.
namespace sim {

class Instrument;

void InstallQx8500(Instrument& instrument);

}  // namespace sim
