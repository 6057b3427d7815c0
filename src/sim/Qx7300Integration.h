#pragma once

// The QX7300's integration (":INTEG", with its running state per element),
// update rate (":RATE", which moves the instrument's update period) and clock
// (":SYST:DATE?", ":SYST:TIME?"), and the test hooks that drive them.
namespace sim::qx7300 {

class Model;

void InstallIntegrationGroups(Model& model);

}  // namespace sim::qx7300
