#pragma once

// What a simulated QX9600 does by itself with its motors' electrical angle
// (where an input moves under auto range is Qx9600AutoRange.h's).
//
// Electrical-angle correction of motor 1 or 3: clearing sets the correction
// value to 0; the automatic entry measures the target's phase, which the
// simulated signals put at 12.50 degrees for U1 and 5 degrees more for each
// following input (I1, U2, I2, ...).
namespace sim::qx9600 {

class Model;

// Installs the behaviour; after the setting groups (it follows their
// correction actions).
void InstallMotorAuxBehaviour(Model& model);

}  // namespace sim::qx9600
