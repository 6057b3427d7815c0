#pragma once

// The QX7300 profiles (plain, E and R kinds): ModelProfile::install.
namespace sim {

class Instrument;

void InstallQx7300(Instrument& instrument);

}  // namespace sim
