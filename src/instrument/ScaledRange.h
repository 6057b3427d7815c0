#pragma once

#include <cstdint>
#include <functional>

// Full-scale values of ranges after the VT and CT ratios, the current sensor
// ratio and the power scaling factor, for one element or for a wiring unit.

// The record the value-text and scaled-range operations take by value: eight
// 32-bit words. The scaled-range operations read the element, the two range
// values and the terminal; the value-text operation also the function and
// the order.
struct ScaledRangeArgs {
  std::int32_t function = 0;     // word 0
  std::int32_t element = 0;      // word 1: element index from 0 (or a sigma index from the element count)
  std::int32_t order = 0;        // word 2: harmonic order
  float voltageRange = 0.0f;     // word 3: volts
  float currentRange = 0.0f;     // word 4: amperes, or volts of a sensor output
  std::int32_t reserved5 = 0;    // word 5
  std::int32_t reserved6 = 0;    // word 6
  std::int32_t terminal = 0;     // word 7: 1 = external current sensor
};

// One element's scaling settings as the model's scaling get reports them
// (ratios taken in single precision).
struct ElementScaling {
  bool scaling = false;          // scaling on
  float vtRatio = 1.0f;
  float ctRatio = 1.0f;
  float scalingFactor = 1.0f;
  float sensorRatio = 1.0f;      // external current sensor ratio (mV/A)
};

// Reads the scaling of the element with the given index (from 0). The model
// answers defaults (scaling off, ratios 1) for an index it does not have.
using ScalingReader = std::function<ElementScaling(int element)>;

// Voltage range x VT ratio when scaling is on.
float GetScaledVoltageRange(const ScaledRangeArgs& args, const ScalingReader& scaling);
// Current range / d x CT ratio (CT when scaling is on, else 1), where d is
// sensor ratio / 1000 on the sensor terminal and 1 otherwise.
float GetScaledCurrentRange(const ScaledRangeArgs& args, const ScalingReader& scaling);
// The scaling factor when scaling is on, else 1.
float GetScalingFactor(const ScaledRangeArgs& args, const ScalingReader& scaling);

// The largest value over the elements of the wiring unit that begins at the
// record's element: wiring kind 0 (one element) answers that element's value,
// kinds 3 and 4 take three elements, every other kind two. The running
// maximum starts at 0.
float GetScaledVoltageRangeOfWiring(const ScaledRangeArgs& args, int wiringKind,
                                    const ScalingReader& scaling);
float GetScaledCurrentRangeOfWiring(const ScaledRangeArgs& args, int wiringKind,
                                    const ScalingReader& scaling);
// Scaled voltage x scaled current x scaling factor, per element.
float GetScaledPowerRangeOfWiring(const ScaledRangeArgs& args, int wiringKind,
                                  const ScalingReader& scaling);

// Elements in a wiring unit of the given kind (0 "P1W2" 1, 1 "P1W3" and
// 2 "P3W3" 2, 3 "P3W4" and 4 "V3A3" 3) as the unit operations count them.
int WiringUnitElements(int wiringKind);
