/*
 * Turns measured values into display text. GetValueText picks a digit mode and scale flags from
 * one of four tables, lets GetValueFormat answer first for special values, and otherwise works out
 * the range the value belongs to, derives decimals and exponent from it and formats the number.
 * The ranges depend on the element settings, which the range helpers read through
 * ScalingOfElements. Calls on one object share a cache of function indexes, guarded by
 * valueTextLock_. The remaining methods are thin adapters that supply this model's state to shared
 * helpers.
 */
#include <cmath>

#include "models/common/DataLayout.h"
#include "models/common/SpecialValues.h"
#include "models/common/ValueText.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/Digits.h"
#include "models/qx7300/FunctionLists.h"
#include "models/qx7300/ValueFormat.h"
#include "models/qx7300/Wiring.h"

namespace {

constexpr int kScaleVoltage = 0x200000;
constexpr int kScaleCurrent = 0x400000;
// Power is the voltage and current bits together, so a test for power must compare the whole mask
// and come before the single-bit tests.
constexpr int kScalePower = 0x600000;
// Motor and AUX rows carry the option bits of their functions.
constexpr int kMotorRow = qx7300::kOptMotor;
constexpr int kAuxRow = qx7300::kOptAux;

// One row of a value-text table: digit mode and scale flags.
struct TextRow {
  // -1 marks a position without a row; GetValueText answers an empty string for it unless a
  // special text applies.
  int mode = -1;
  int flags = 0;
};

// The vector table (kind 0x10000), by position.
TextRow VectorRow(int p) {
  // The order must match the codes array in GetValueText, which maps the same nine positions to
  // main-list functions.
  static const TextRow rows[9] = {{0, kScaleVoltage}, {0, kScaleCurrent}, {10, kScalePower},
                                  {11, kScalePower},  {12, kScalePower},  {4, 0},
                                  {2, 0},             {5, 0},             {5, 0}};
  return p >= 0 && p < 9 ? rows[p] : TextRow{};
}

// The harmonic table (kind 0x40040), by position.
TextRow HarmonicRow(int p) {
  if (p < 0 || p > 16) return {};
  // The first five positions are the vector table's own, so a change to those rows changes the
  // harmonic texts too.
  if (p <= 4) return VectorRow(p);
  if (p == 5) return {4, 0};
  if (p <= 8) return {2, 0};
  if (p <= 13) return {21, 0};
  return {3, 0};
}

// The harmonic summary table (kind 0x820040), by position.
TextRow SummaryRow(int p) {
  if (p < 0 || p > 11) return {};
  if (p <= 8) return {3, 0};
  if (p == 9) return {0, 0};
  return {5, 0};
}

// The main table, by function of the numeric function list.
TextRow MainRow(int f) {
  // Both bounds are inclusive, and the tests together cover 0 to 120 without gaps; any other
  // function falls through to the empty row.
  auto in = [&](int lo, int hi) { return f >= lo && f <= hi; };
  if (in(0, 4)) return {0, kScaleVoltage};
  if (in(5, 9)) return {0, kScaleCurrent};
  if (in(10, 12)) return {f, kScalePower};  // P 10, S 11, Q 12
  if (f == 13) return {4, 0};
  if (f == 14) return {2, 0};
  if (in(15, 16)) return {5, 0};
  if (in(17, 18)) return {0, kScaleVoltage};
  if (in(19, 20)) return {0, kScaleCurrent};
  if (f == 21) return {3, kScaleVoltage};
  if (f == 22) return {3, kScaleCurrent};
  if (in(23, 25)) return {10, kScalePower};
  if (f == 26) return {9, 0};
  if (in(27, 34)) return {6, 0};
  if (in(35, 38)) return {3, 0};
  if (in(39, 58)) return {0, 0};
  if (in(59, 66)) return {20, 0};
  if (f == 67) return {0, kScaleVoltage};
  if (f == 68) return {0, kScaleCurrent};
  if (in(69, 71)) return {f - 59, kScalePower};  // P(k) 10, S(k) 11, Q(k) 12
  if (f == 72) return {4, 0};
  if (in(73, 75)) return {2, 0};
  if (in(76, 80)) return {21, 0};
  if (in(81, 92)) return {3, 0};
  if (f == 93) return {0, 0};
  if (in(94, 98)) return {2, 0};
  if (in(99, 100)) return {5, 0};
  if (in(101, 104)) return {16, kScaleVoltage};
  if (f == 105) return {17, kScaleCurrent};
  if (in(106, 109)) return {18, kScalePower};
  if (f == 110) return {13, kMotorRow};
  if (f == 111) return {14, kMotorRow};
  if (f == 112) return {0, 0};
  if (f == 113) return {3, 0};
  if (f == 114) return {15, 0};
  if (in(115, 116)) return {2, 0};
  if (f == 117) return {13, kAuxRow};
  if (f == 118) return {14, kAuxRow};
  if (f == 119) return {7, 0};
  if (f == 120) return {8, 0};
  return {};
}

// The value of a range token list entry, bounded to the list.
float TokenValue(std::initializer_list<float> values, int index) {
  // An index outside the list gives 1, so the caller's multiplication leaves its range as it was.
  if (index < 0 || index >= static_cast<int>(values.size())) return 1.0f;
  return values.begin()[index];
}

float MotorRangeTextValue(int index) { return TokenValue({1.0f, 2.0f, 5.0f, 10.0f, 20.0f}, index); }

float AuxRangeTextValue(int index) {
  return TokenValue({0.05f, 0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f}, index);
}

// Decimals for the current range values ("Irange"); single-precision
// thresholds, so 0.9 is 0.899999976.
models::DigitPair CurrentRangeDigits(float v, bool sensor) {
  // The bands are not monotonic: without a sensor 2.5 gives {2, 0}, 2.0 gives {1, 0}, 0.5 gives
  // {2, 0} and 0.2 gives {1, -3}. A NaN fails every comparison and ends at {1, -3} on either path.
  const float a = std::fabs(v);
  if (!sensor) {
    if (a >= 3.0f) return {1, 0};
    if (a > 2.0f) return {2, 0};
    if (a >= 0.9f) return {1, 0};
    if (a >= 0.4f) return {2, 0};
    return {a < 0.004f ? 2 : 1, -3};
  }
  if (a >= 3.0f) return {1, 0};
  if (a > 2.1f) return {2, 0};
  if (a >= 1.9f) return {1, 0};
  if (a >= 1.2f) return {3, 0};
  if (a >= 0.9f) return {1, 0};
  return {1, -3};
}

// Compares bits because a NaN is unequal even to itself; only this one pattern counts as the
// marker.
bool IsNaNMarker(float v) { return models::FloatBits(v) == models::kNaNBits; }

}  // namespace

ElementScaling CEqQX7300::ElementScalingOf(int element) const {
  ElementScaling s;
  // An element outside 0 to 5 gets the default scaling instead of reading past the array.
  if (element < 0 || element >= 6) return s;
  const CInputElement& e = Input.Elements[element];
  s.scaling = e.Scaling != 0;
  s.vtRatio = static_cast<float>(e.PtRatio);
  s.ctRatio = static_cast<float>(e.CtRatio);
  s.scalingFactor = static_cast<float>(e.ScalingFactor);
  s.sensorRatio = static_cast<float>(e.CurrentSensorRatio);
  return s;
}

ScalingReader CEqQX7300::ScalingOfElements() const {
  // The lambda holds this, so the reader must not outlive the object; settings are read at each
  // call, not when the reader is made.
  return [this](int element) { return ElementScalingOf(element); };
}

QString CEqQX7300::GetValueFormat(float value, int function, int order) const {
  return qx7300::GetValueFormat(value, function, order, MeasureCalc, SigmaNames());
}

void CEqQX7300::GetOrderNameList(QStringList& out, bool withTotal) const {
  qx7300::GetOrderNameList(out, withTotal, GetMaxHarmonicOrder());
}

// Looks up an order name, not a function name, with the same highest order that bounds
// GetOrderNameList.
int CEqQX7300::GetFunctionIndex(const QString& name) const {
  return qx7300::GetOrderNamePosition(name, GetMaxHarmonicOrder());
}

QString CEqQX7300::GetValueText(float v, int f, ScaledRangeArgs a, int kind) {
  TextRow row;
  // g is the main-list function used for the special text, while f stays the position in the table
  // that kind selects.
  int g = f;
  switch (kind) {
    case 0x10000: {
      static const int codes[9] = {0, 5, 10, 11, 12, 13, 14, 15, 16};
      g = f >= 0 && f < 9 ? codes[f] : 0;
      row = VectorRow(f);
      break;
    }
    case 0x40040: {
      // The lock covers both the search and the insertion, since concurrent calls may fill the
      // map. An entry, once stored, is not refreshed here.
      std::lock_guard<std::mutex> guard(valueTextLock_);
      auto it = valueTextCache_.find(f);
      if (it == valueTextCache_.end()) {
        it = valueTextCache_
                 .emplace(f, GetFunctionIndexByName(GetBasicFunctionName(f) + QStringLiteral("(k)")))
                 .first;
      }
      g = it->second;
      row = HarmonicRow(f);
      break;
    }
    case 0x820040:
      g = GetFunctionIndexByName(GetHarmFunctionName(f));
      row = SummaryRow(f);
      break;
    default:
      row = MainRow(f);
      break;
  }
  // Asked before the row is checked, so a position without a row can still show a special text.
  const QString special = GetValueFormat(v, g, a.order);
  if (!special.isEmpty()) return special;
  if (row.mode < 0) return QString();

  int w = 0;
  // Must run before the range calls, which take a with the element replaced here. a is a copy, so
  // the caller's arguments stay unchanged. A nonzero w switches to the ranges of a wiring group.
  a.element = GetElementRange(a.element, &w);
  const ScalingReader scaling = ScalingOfElements();
  float voltage = GetScaledVoltageRange(a, scaling);
  float current = GetScaledCurrentRange(a, scaling);
  const float factor = GetScalingFactor(a, scaling);
  if (w != 0) {
    voltage = GetScaledVoltageRangeOfWiring(a, w, scaling);
    current = GetScaledCurrentRangeOfWiring(a, w, scaling);
  }

  const bool motor = (row.flags & kMotorRow) != 0;
  const bool aux = (row.flags & kAuxRow) != 0;
  // Rows without a scale flag or a motor or AUX range keep the value itself as range.
  float range = v;
  if ((row.flags & kScalePower) == kScalePower) {
    // For a single element, a current range of 5, a voltage range of 100 and a factor of 2 give
    // 1000.
    range = w != 0 ? GetScaledPowerRangeOfWiring(a, w, scaling) : current * voltage * factor;
  } else if (row.flags & kScaleVoltage) {
    range = voltage;
  } else if (row.flags & kScaleCurrent) {
    range = current;
  } else if (motor && f == 110) {
    range = qx7300::GetMotorRangeValue(0, true, Motor);
    // The range entry counts only for input type 0; SpeedRange 3, for example, multiplies by 10.
    if (Motor.SpeedType == 0) range *= MotorRangeTextValue(Motor.SpeedRange);
  } else if (motor && f == 111) {
    range = qx7300::GetMotorRangeValue(1, true, Motor);
    if (Motor.TorqueType == 0) range *= MotorRangeTextValue(Motor.TorqueRange);
  } else if (aux && (f == 117 || f == 118)) {
    // Functions 117 and 118 select entries 0 and 1. With Scaling 2, Avalue 3 and Range 6 (5.0) the
    // range becomes 30.
    const CAux::Entry& entry = Aux.Entries[f - 117];
    range = static_cast<float>(entry.Scaling * entry.Avalue) * AuxRangeTextValue(entry.Range);
  }

  models::DigitPair digits;
  namespace vf = models::valueformat;
  switch (row.mode) {
    case vf::kDecimals2:
    case vf::kDecimals3:
    // For these modes the mode number is itself the count of decimals.
    case vf::kDecimals4: digits = {row.mode, 0}; break;
    case vf::kFrequency:
      digits = models::WalkDigitTable(qx7300::DisplayDigitTable(0), v, models::DigitWalk::AtLeast);
      break;
    case vf::kIntegrated:
      // Walks by magnitude, so a negative integrated value gets the same digits as its positive
      // counterpart; the frequency case passes the signed value.
      digits = models::WalkDigitTable(qx7300::IntegrationDigitTable(), std::fabs(v),
                                      models::DigitWalk::Exceeds);
      break;
    case vf::kRange: digits = {std::fabs(v) < 10.0f ? 2 : 1, 0}; break;
    case vf::kCurrentRange: digits = CurrentRangeDigits(v, a.terminal != 0); break;
    case vf::kIntegrationTime: return FormatIntegTime(v);
    case vf::kSpeed:
    case vf::kTorque: {
      const int inputType = row.mode == vf::kSpeed ? Motor.SpeedType : Motor.TorqueType;
      // AUX rows and motor inputs of type 0 have a range to pick digits from; other motor inputs
      // go by the value alone.
      if (aux || (motor && inputType == 0)) {
        digits = qx7300::PickDigitsAlt(v, range);
      } else {
        // The marker gets fixed digits and skips the table lookup.
        digits = IsNaNMarker(v) ? models::DigitPair{0, 0} : qx7300::PickDigitsFromTable(0, v);
      }
      break;
    }
    case vf::kMotorPower: digits = IsNaNMarker(v) ? models::DigitPair{0, 0} : qx7300::PickDigitsFromTable(1, v); break;
    case vf::kDelta1:
    case vf::kDelta2:
    case vf::kDelta3: digits = qx7300::PickDigitsOfLarger(v, range); break;
    case vf::kEvent: return qx7300::GetEventValueText(v, f, MeasureCalc);
    case vf::kImpedance: digits = qx7300::PickDigitsFromTable(0, v); break;
    default:
      // Modes without a case of their own take their digits from the value and the range worked
      // out above.
      digits = qx7300::PickDigits(v, range);
      break;
  }
  return FormatPrefixedValue(v, digits.decimals, digits.exponent);
}

int CEqQX7300::GetDataOffset(int type, int index, int base) const {
  const models::DataLayout layout = models::DataLayoutOf(RegistryIndex);
  return models::DataOffset(layout, type, index, base);
}
