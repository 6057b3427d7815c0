#pragma once

// The ranges a simulated QX9600 moves to by itself while an input's auto
// range is on. A test picks them with simulator commands (never counted as
// instrument commands):
//
//   :SIM:AUTO:VOLT:ELEM<n> <range>   voltage range of element n
//   :SIM:AUTO:CURR:ELEM<n> <range>   current range of element n, in the
//                                    group of the element's terminal
//   :SIM:AUTO:MOT<m>:SPE <range>     speed input of motor m (1 to 4)
//   :SIM:AUTO:MOT<m>:TORQ <range>    torque input of motor m
//   :SIM:AUTO:AUX<n> <range>         AUX channel n (1 to 8)
//
// "OFF" forgets the choice; the query answers it, or "OFF". While the
// input's auto range is on, and as soon as it is switched on, the input
// uses the chosen range: the range queries, the prime block's status
// triples and its range words all show it. Switching auto range off keeps
// the range the input moved to. "*RST" forgets every choice. An element,
// motor or channel the instrument does not have answers -114.
//
// Without a choice, an element's voltage or current on auto range moves up
// by itself when its signal overflows the range: to the smallest enabled
// range that holds it (the largest when none does), at once when auto range
// is switched on and when a test changes the signal's level. It never moves
// down.
#include <memory>

namespace sim::demo {
class Levels;
}

namespace sim::qx9600 {

class Model;

// Installs the commands; after the input and setting groups (it follows
// their auto range switches). levels: the signal's.
void InstallAutoRange(Model& model, std::shared_ptr<demo::Levels> levels);

}  // namespace sim::qx9600
