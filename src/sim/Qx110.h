#pragma once

// The QX110 and QX130 profiles' setting commands and memory panels:
// ModelProfile::install.
namespace sim {

class Instrument;

void InstallQx110(Instrument& instrument);

}  // namespace sim
