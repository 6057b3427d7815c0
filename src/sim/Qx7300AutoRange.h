#pragma once

// The ranges a simulated QX7300 moves to by itself while an input's auto
// range is on. A test picks them with simulator commands (never counted as
// instrument commands):
//
//   :SIM:AUTO:VOLT:ELEM<n> <range>   voltage range of element n
//   :SIM:AUTO:CURR:ELEM<n> <range>   current range of element n (in the
//                                    group of the element's terminal)
//   :SIM:AUTO:MOT:SPE <range>        motor speed input
//   :SIM:AUTO:MOT:TORQ <range>       motor torque input
//   :SIM:AUTO:AUX<n> <range>         auxiliary input n
//
// "OFF" forgets the choice; the query answers it, or "OFF". While the
// input's auto range is on, and as soon as it is switched on, the input
// uses the chosen range: the range queries, the status words of every prime
// block and its range words all show it. Switching auto range off keeps the
// range the input moved to. "*RST" forgets every choice.
namespace sim::qx7300 {

class Model;

// Installs the commands; after the setting groups (it follows their auto
// range switches).
void InstallAutoRange(Model& model);

}  // namespace sim::qx7300
