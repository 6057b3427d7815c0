#pragma once

// The QX7300's computation settings (":MEAS": averaging, delta, efficiency,
// events, user-defined functions, frequency items, formulas, sampling,
// synchronization) and its motor evaluation settings (":MOT").
namespace sim::qx7300 {

class Model;

void InstallMeasureGroups(Model& model);

}  // namespace sim::qx7300
