#pragma once

// What a simulated QX9600 does by itself with its motor and AUX inputs.
//
// Auto range: a test picks the range an input moves to while its auto range
// is on, with simulator commands (never counted as instrument commands):
//
//   :SIM:AUTO:MOT<n>:SPE <range>    speed input of motor n (1 to 4)
//   :SIM:AUTO:MOT<n>:TORQ <range>   torque input of motor n
//   :SIM:AUTO:AUX<n> <range>        AUX input n (1 to 8)
//
// "OFF" forgets the choice; the query answers it, or "OFF". While the
// input's auto range is on, and as soon as it is switched on, the input
// uses the chosen range: its range query and the range word of the prime
// block show it. Switching auto range off keeps the range the input moved
// to. "*RST" forgets every choice.
//
// Electrical-angle correction of motor 1 or 3: clearing sets the correction
// value to 0; the automatic entry measures the target's phase, which the
// simulated signals put at 12.50 degrees for U1 and 5 degrees more for each
// following input (I1, U2, I2, ...).
namespace sim::qx9600 {

class Model;

// Installs the commands; after the setting groups (it follows their auto
// range switches and correction actions).
void InstallMotorAuxBehaviour(Model& model);

}  // namespace sim::qx9600
