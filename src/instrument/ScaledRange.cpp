/*
 * Computes full-scale voltage, current and power from range settings and the ratios a
 * caller-supplied reader returns. The single-element functions read one element's scaling and
 * apply a formula; the wiring functions run the same formula over consecutive elements and keep
 * the largest result. Nothing is stored between calls, so a changed ratio takes effect at the next
 * call.
 */
#include "instrument/ScaledRange.h"

#include <algorithm>

namespace {

// An empty reader gives the defaults, scaling off and ratios 1, because calling an empty
// std::function would throw.
ElementScaling Read(const ScalingReader& scaling, int element) {
  return scaling ? scaling(element) : ElementScaling{};
}

float ScaledVoltage(float range, const ElementScaling& s) {
  return range * (s.scaling ? s.vtRatio : 1.0f);
}

float ScaledCurrent(float range, int terminal, const ElementScaling& s) {
  float d = 1.0f;
  const float ct = s.scaling ? s.ctRatio : 1.0f;
  // The sensor ratio applies even with scaling off: 0.05 V at 10 mV/A gives d = 0.01 and so 5 A.
  if (terminal == 1) d = s.sensorRatio / 1000.0f;
  return range / d * ct;
}

float Factor(const ElementScaling& s) { return s.scaling ? s.scalingFactor : 1.0f; }

template <typename PerElement>
float MaxOverUnit(const ScaledRangeArgs& args, int wiringKind, PerElement perElement) {
  const int count = WiringUnitElements(wiringKind);
  float result = 0.0f;
  for (int k = 0; k < count; ++k) result = std::max(result, perElement(args.element + k));
  return result;
}

}  // namespace

int WiringUnitElements(int wiringKind) {
  if (wiringKind == 0) return 1;
  if (wiringKind == 3 || wiringKind == 4) return 3;
  return 2;
}

float GetScaledVoltageRange(const ScaledRangeArgs& args, const ScalingReader& scaling) {
  return ScaledVoltage(args.voltageRange, Read(scaling, args.element));
}

float GetScaledCurrentRange(const ScaledRangeArgs& args, const ScalingReader& scaling) {
  return ScaledCurrent(args.currentRange, args.terminal, Read(scaling, args.element));
}

float GetScalingFactor(const ScaledRangeArgs& args, const ScalingReader& scaling) {
  return Factor(Read(scaling, args.element));
}

float GetScaledVoltageRangeOfWiring(const ScaledRangeArgs& args, int wiringKind,
                                    const ScalingReader& scaling) {
  // Kind 0 bypasses the running maximum, so its value is not held at 0 or above.
  if (wiringKind == 0) return GetScaledVoltageRange(args, scaling);
  return MaxOverUnit(args, wiringKind, [&](int e) {
    return ScaledVoltage(args.voltageRange, Read(scaling, e));
  });
}

float GetScaledCurrentRangeOfWiring(const ScaledRangeArgs& args, int wiringKind,
                                    const ScalingReader& scaling) {
  if (wiringKind == 0) return GetScaledCurrentRange(args, scaling);
  return MaxOverUnit(args, wiringKind, [&](int e) {
    return ScaledCurrent(args.currentRange, args.terminal, Read(scaling, e));
  });
}

float GetScaledPowerRangeOfWiring(const ScaledRangeArgs& args, int wiringKind,
                                  const ScalingReader& scaling) {
  // The product is formed per element before the maximum is taken. With 100 V, 5 A and ratios VT
  // 10, CT 1 and VT 1, CT 10, both elements give 5000, not the 50000 of the separate maxima.
  auto power = [&](int e) {
    const ElementScaling s = Read(scaling, e);
    return ScaledVoltage(args.voltageRange, s) * ScaledCurrent(args.currentRange, args.terminal, s) *
           Factor(s);
  };
  if (wiringKind == 0) return power(args.element);
  return MaxOverUnit(args, wiringKind, power);
}
