/*
 * Decides whether a measured value is shown as a number or as a fixed text such as dashes, error
 * or overflow, and supplies the order names, event texts and motor ranges that go with such
 * values. GetValueFormat first recognises marker bit patterns, then takes the function's row from
 * ValueFormatEntry and tests the value against that row's limit in a branch chosen by function
 * number. An empty result tells the caller to show the number. Nothing is kept between calls; the
 * setup it depends on comes in as arguments.
 */
#include "models/qx7300/ValueFormat.h"

#include <cmath>

#include "models/common/SpecialValues.h"
#include "models/common/ValueText.h"
#include "models/qx7300/FunctionLists.h"

namespace qx7300 {
namespace {

using models::SpecialText;
using models::kTextError;
using models::kTextNoData;
using models::kTextOverFlow;
using models::kTextOverLimit;

bool In(int f, int lo, int hi) { return f >= lo && f <= hi; }

QString Finite(float v) { return std::isfinite(v) ? QString() : SpecialText(kTextNoData); }

// An index outside the list gives an empty token, which matches none of the names the efficiency
// tests compare with.
QString ItemToken(const std::vector<CMeasureCalc::EfficiencyItem>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index].Token : QString();
}

// True when each item of the user-defined term is "NONE". A single other entry, even an index
// outside the list, makes the term count as used.
bool UdefUnused(const CMeasureCalc& calc, int u) {
  for (int item : calc.EfficiencyUdef[u]) {
    if (ItemToken(calc.UdefItemList, item) != QLatin1String("NONE")) return false;
  }
  return true;
}

// An efficiency term that names nothing measurable.
bool TermUndefined(const QString& token, const CMeasureCalc& calc,
                   const std::array<QString, 3>& sigmaTexts) {
  if (token == QLatin1String("OFF")) return true;
  if (token == QLatin1String("UDEF1")) return UdefUnused(calc, 0);
  if (token == QLatin1String("UDEF2")) return UdefUnused(calc, 1);
  if (token == QLatin1String("PA")) return sigmaTexts[0].isEmpty();
  if (token == QLatin1String("PB")) return sigmaTexts[1].isEmpty();
  return false;
}

}  // namespace

// The ranges cover 0 to 120 without a gap. The empty row's limit of 0 would make every ordinary
// number count as over the limit, so GetValueFormat returns for functions outside the table before
// it asks for a row.
ValueFormatRow ValueFormatEntry(int f) {
  const float kBig = 1e10f;
  if (In(f, 0, 10)) return {2, kBig};
  if (In(f, 11, 12)) return {3, kBig};
  if (f == 13) return {1, 10.0f};
  if (f == 14) return {1, 1000.0f};
  if (In(f, 15, 16)) return {1, kBig};
  if (In(f, 17, 20)) return {3, kBig};
  if (In(f, 21, 22)) return {1, 1000.0f};
  if (f == 23) return {1, kBig};
  if (In(f, 24, 25)) return {3, kBig};
  if (f == 26) return {3, 3.6e8f};
  if (In(f, 27, 34)) return {3, 999999078400.0f};  // bit pattern 0x5368D497
  if (In(f, 35, 38)) return {1, 1000.0f};
  if (In(f, 39, 58)) return {(f == 44 || f == 56) ? 3 : 1, kBig};  // F06 and F18
  if (In(f, 59, 66)) return {1, 10.0f};
  if (In(f, 67, 71)) return {2, kBig};
  if (f == 72) return {1, 10.0f};
  if (In(f, 73, 75)) return {1, 1000.0f};
  if (In(f, 76, 80)) return {1, kBig};
  if (In(f, 81, 83)) return {1, 1000.0f};
  if (In(f, 84, 92)) return {3, 1000.0f};
  if (f == 93) return {1, kBig};
  if (In(f, 94, 98)) return {1, 1000.0f};
  if (In(f, 99, 111)) return {1, kBig};
  if (f == 112) return {3, kBig};
  if (f == 113) return {3, 1000.0f};
  if (f == 114) return {2, kBig};
  if (In(f, 115, 116)) return {1, 1000.0f};
  if (In(f, 117, 120)) return {2, kBig};
  return {};
}

QString GetValueFormat(float v, int f, int order, const CMeasureCalc& calc,
                       const std::array<QString, 3>& sigmaTexts) {
  // The markers are compared as bits because a NaN is unequal even to itself.
  const std::uint32_t bits = models::FloatBits(v);
  if (bits == models::kNoDataBits || bits == models::kNaNBits || f < 0) {
    return SpecialText(kTextNoData);
  }
  if (bits == models::kErrorBitsA || bits == models::kErrorBitsB) return SpecialText(kTextError);
  // The meaning of this marker depends on the function. Functions not listed here, such as 0 or
  // 27, go on to the limit tests with the value as it stands.
  if (bits == models::kErrorBits) {
    if (In(f, 15, 22) || In(f, 72, 75)) return SpecialText(kTextError);
    if (In(f, 35, 38)) {
      const auto& eta = calc.EfficiencyEta[f - 35];
      // One undefined term is enough: if either is "UDEF1" and all its items are "NONE", the
      // result is the no-data text instead of an error.
      const bool undefined =
          TermUndefined(ItemToken(calc.EfficiencyItemList, eta[0]), calc, sigmaTexts) ||
          TermUndefined(ItemToken(calc.EfficiencyItemList, eta[1]), calc, sigmaTexts);
      return SpecialText(undefined ? kTextNoData : kTextError);
    }
    if (In(f, 39, 66)) return SpecialText(kTextError);
    if (In(f, 84, 88) || In(f, 91, 93)) return SpecialText(kTextNoData);
    if (In(f, 94, 100) || In(f, 110, 114)) return SpecialText(kTextError);
    if (f > 118) return SpecialText(kTextNoData);
  }
  if (f > 120) return QString();

  const ValueFormatRow row = ValueFormatEntry(f);
  const QString k = SpecialText(row.kind);
  const QString overflow = SpecialText(kTextOverFlow);
  const bool inf = std::isinf(v);
  const bool over = v <= -row.limit || v >= row.limit;
  // Huge starts just below the common limit of 1e10. For function 0, 9.9995e9 is not over and gets
  // the overflow text, while 1e10 is over and gets the row's own text.
  const bool huge = v >= 9.999e9 || v <= -9.999e9;

  if (f == 13 || f == 14 || f == 93 || In(f, 99, 111) || In(f, 114, 118)) {
    if (inf) return k;
    if (over) return overflow;
  } else if (f == 21 || f == 22 || f == 23 || f == 72 || f == 73) {
    if (over) return k;
    if (huge) return overflow;
  } else if (f == 26) {
    if (v >= 3.6e8f || v <= -1.0f) return overflow;
    return QString();
  } else if (In(f, 27, 34)) {
    // These functions return before the huge test because their limit lies near 1e12: 5e10 is
    // still shown as a number.
    if (over) return k;
    return Finite(v);
  } else if (In(f, 39, 58)) {
    if (over || huge) return overflow;
  } else if (In(f, 59, 66)) {
    if (inf) return v > 0 ? QStringLiteral("True") : QStringLiteral("False");
    if (over) return k;
  } else if (f == 67 || f == 68) {
    if (inf || over) return order >= 1 ? overflow : k;
  } else if (In(f, 69, 71)) {
    // Unlike 67 and 68, a finite value over the limit overflows at any order: 2e10 at order 0
    // gives the row's text for 67 but overflow for 70.
    if (inf) return order >= 1 ? overflow : k;
    if (over) return overflow;
  } else {
    if (inf || over) return k;
  }
  // The remaining rows fall through to the common end: the motor speed and
  // torque and the AUX inputs are never "huge".
  if (f == 110 || f == 111 || f == 117 || f == 118) return Finite(v);
  if (huge) return overflow;
  return Finite(v);
}

void GetOrderNameList(QStringList& out, bool withTotal, int maxHarmonicOrder) {
  models::AppendOrderNames(out, withTotal, maxHarmonicOrder);
}

int GetOrderNamePosition(const QString& name, int maxHarmonicOrder) {
  QStringList list;
  // The list includes "Total" and "DC", so "Total" is at 0, "DC" at 1 and order "1" at 2.
  GetOrderNameList(list, true, maxHarmonicOrder);
  return static_cast<int>(list.indexOf(name));
}

QString GetEventValueText(float v, int f, const CMeasureCalc& calc) {
  if (In(f, 59, 66)) {
    const CMeasureCalc::Event& event = calc.Events[f - 59];
    if (v == 0.0f) return event.Flabel;
    if (v == 1.0f) return event.Tlabel;
  }
  // 2 and 3 stand for the plain numbers 0 and 1, which would otherwise be replaced by the event's
  // labels.
  if (v == 2.0f || v == 3.0f) return FormatPrefixedValue(v - 2.0f, 3, 0);
  return FormatPrefixedValue(v, 3, 0);
}

float GetMotorRangeValue(int input, bool upper, const CMotor& motor) {
  switch (input) {
    case 0:
      // An analog input has one range, so `upper` matters only for a pulse input, where cell 0 is
      // the upper end and cell 1 the lower.
      if (motor.SpeedType == 0) return static_cast<float>(motor.SpeedLscaleAvalue * motor.SpeedScaling);
      return static_cast<float>(upper ? motor.SpeedPulseRange[0] : motor.SpeedPulseRange[1]);
    case 1:
      if (motor.TorqueType == 0) {
        return static_cast<float>(motor.TorqueLscaleAvalue * motor.TorqueScaling);
      }
      return static_cast<float>(upper ? motor.TorquePulseRange[0] : motor.TorquePulseRange[1]);
    case 4:
      return static_cast<float>(motor.PmScaling);
    default:
      return 1.0f;
  }
}

}  // namespace qx7300
