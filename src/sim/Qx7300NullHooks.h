#pragma once

// Test hooks of the QX7300's NULL: the instrument reports through
// ":INP:NULL:COND:...?" whether NULL is in effect on an input, which no
// instrument command sets. ":SIM:NULL:COND:U<n> <0|1>" (and I<n>, SPE,
// TORQ, AUX<n>) sets what the matching condition query answers; the query
// form of a hook answers the same as the instrument's query.
namespace sim::qx7300 {

class Model;

void InstallNullConditionHooks(Model& model);

}  // namespace sim::qx7300
