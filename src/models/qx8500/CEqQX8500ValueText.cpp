// The QX8500's value texts: the marker decision and the digits a value is
// printed with, from the range of its element or wiring unit.

#include <QString>

#include <array>
#include <cmath>
#include <numbers>

#include "models/common/SpecialValues.h"
#include "models/common/ValueText.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/ValueText.h"

namespace {

// Function numbers, to be compared with the mapped f in GetValueText and not with the raw index,
// which may count in another table.
constexpr int kSpeed = 84;
constexpr int kTorque = 85;
constexpr int kUdefTerms = 4;

// The motor range tokens "1.0E+00" .. "20.0E+00" as numbers; a position
// outside the list scales by 1.
float MotorRangeNumber(int position) {
  // Positions follow the motor panel's range list, 1V to 20V.
  constexpr std::array<float, 5> kRanges = {1.0f, 2.0f, 5.0f, 10.0f, 20.0f};
  return position >= 0 && position < int(kRanges.size()) ? kRanges[std::size_t(position)] : 1.0f;
}

// Element 0 is the upper end of the range, as the motor panel stores it.
double FirstPulseRange(const std::array<double, 2>& range) { return range[0]; }

}  // namespace

// The reader captures this and looks the element up at each call, so it sees later changes of the
// settings and must not outlive the instrument. An element outside the table gives a default
// ElementScaling.
ScalingReader CEqQX8500::ScalingOfElements() const {
  return [this](int element) {
    ElementScaling s;
    if (element < 0 || element >= kMaxElements) return s;
    const CInputElement& e = Input.Elements[std::size_t(element)];
    s.scaling = e.Scaling != 0;
    s.vtRatio = float(e.PtRatio);
    s.ctRatio = float(e.CtRatio);
    s.scalingFactor = float(e.ScalingFactor);
    s.sensorRatio = float(e.CurrentSensorRatio);
    return s;
  };
}

// The factor of a motor channel: the analog scaling, or one end of the pulse range for a pulse
// input. Channel 4 has its Pm scaling only and ignores position; other channels give 1.
float CEqQX8500::GetMotorScaling(int channel, std::uint8_t position) const {
  // Flips the lowest bit: position 1 reads element 0, the upper end, and position 0 reads element
  // 1, the lower. Position 2 becomes 3, which lies outside the array and gives 1.
  const std::size_t pulse = std::size_t(position ^ 1u);
  const auto pulseRange = [&](const std::array<double, 2>& range) {
    return pulse < range.size() ? float(range[pulse]) : 1.0f;
  };
  switch (channel) {
    case 0: return Motor.SpeedType == 0 ? float(Motor.SpeedScaling) : pulseRange(Motor.SpeedPulseRange);
    case 1: return Motor.TorqueType == 0 ? float(Motor.TorqueScaling) : pulseRange(Motor.TorquePulseRange);
    case 4: return float(Motor.PmScaling);
    default: return 1.0f;
  }
}

// Hands the decision to SpecialValueText, with a callback that settles the efficiency case from
// the formula in force. GetValueText takes an empty result to mean that the value is to be printed
// as a number.
QString CEqQX8500::GetSpecialValueText(float value, int function, int markerMode) const {
  // An efficiency at the over-range value: no data when its formula names
  // nothing that exists, else an error.
  const auto efficiency = [this](int k) {
    const QString none = models::SpecialText(models::kTextNoData);
    // k counts from one: k = 1 reads the first formula, and 0 is not a valid argument.
    const CMeasureCalc::Eta eta = Measure.EfficiencyEta[std::size_t(k - 1)];
    const qx8500::EfficiencyItems numerators = Measure.EtaNumeratorList();
    const qx8500::EfficiencyItems denominators = Measure.EtaDenominatorList();
    const qx8500::EfficiencyItems udef = Measure.UdefItemList();
    // A position outside the list gives an empty text, which matches none of the names tested
    // below.
    const auto token = [](const qx8500::EfficiencyItems& list, int at) {
      return at >= 0 && at < int(list.size()) ? QString::fromLatin1(list[std::size_t(at)].Token) : QString();
    };
    const QString n = token(numerators, eta.Numerator);
    const QString d = token(denominators, eta.Denominator);
    // True only if all four terms are "NONE". A term whose position is outside the list has an
    // empty token and so counts as a term in use.
    const auto udefEmpty = [&](int u) {
      for (int t = 0; t < kUdefTerms; ++t)
        if (token(udef, Measure.EfficiencyUdef[std::size_t(u)][std::size_t(t)]) != QLatin1String("NONE")) return false;
      return true;
    };
    const auto names = [&](const char* term) { return n == QLatin1String(term) || d == QLatin1String(term); };
    if (names("OFF")) return none;
    if ((names("UDEF1") && udefEmpty(0)) || (names("UDEF2") && udefEmpty(1))) return none;
    // An empty text at position 0 or 1 is taken to mean that there is no such wiring unit, so a
    // formula naming PA or PB has no data.
    const std::array<QString, 3> sigma = SigmaWiringText();
    if (sigma[0].isEmpty() && names("PA")) return none;
    if (sigma[1].isEmpty() && names("PB")) return none;
    return models::SpecialText(models::kTextError);
  };
  return qx8500::SpecialValueText(value, function, markerMode, efficiency);
}

QString CEqQX8500::GetValueFormat(float value, int function, int markerMode) const {
  return GetSpecialValueText(value, function, markerMode);
}

// Finds the row for the index, translates the index to a function number, and lets a marker text
// win over any number. Otherwise it works out the range the row's flags ask for, turns value and
// range into a digit code by the row's kind, and formats with that. The arguments are taken by
// value because a.element is rewritten on the way.
QString CEqQX8500::GetValueText(float value, int index, ScaledRangeArgs a, int selector) {
  const unsigned table = unsigned(selector);
  const qx8500::TextRow row = qx8500::ValueTextRow(table, index);
  // An index without a row (a function outside 0 to 90, a position beyond
  // a short table) has no text, whatever the value.
  if (row.kind < 0) return {};
  int f = index;
  if (table == qx8500::kHarmonicTable) {
    // The lock covers both search and insertion, as the cache is shared between calls. The lookup
    // by name runs once for each index, and its result is kept whatever it is.
    std::lock_guard lock(harmonicIndexMutex_);
    auto it = HarmonicIndexCache.find(index);
    if (it == HarmonicIndexCache.end())
      it = HarmonicIndexCache.emplace(index, GetFunctionIndexByName(GetBasicFunctionName(index) + QStringLiteral("(k)")))
               .first;
    f = it->second;
  } else if (table == qx8500::kDistortionTable) {
    QString name = GetHarmFunctionName(index);
    // This name is looked up as FreqU, so FreqPLL takes the function number of FreqU.
    if (name == QLatin1String("FreqPLL")) name = QStringLiteral("FreqU");
    f = GetFunctionIndexByName(name);
  }
  const QString marker = GetSpecialValueText(value, f, a.order);
  if (!marker.isEmpty()) return marker;

  const ScalingReader scaling = ScalingOfElements();
  // The range of a unit: its first element's, or the unit's own for a
  // wiring unit of several elements.
  const auto unitRange = [&](int unit, bool current) {
    // Works on a copy, so asking for another unit's range leaves the caller's element in a
    // untouched.
    int pattern = 0;
    ScaledRangeArgs u = a;
    u.element = static_cast<std::int16_t>(GetElementRange(unit, &pattern));
    if (pattern != 0)
      return current ? GetScaledCurrentRangeOfWiring(u, pattern, scaling) : GetScaledVoltageRangeOfWiring(u, pattern, scaling);
    return current ? GetScaledCurrentRange(u, scaling) : GetScaledVoltageRange(u, scaling);
  };

  int pattern = 0;
  // Replaces the unit number in a by an element number, so it must run before the range calls
  // below. A pattern other than 0 marks a unit of several elements, whose wiring ranges then
  // replace u and i.
  a.element = static_cast<std::int16_t>(GetElementRange(a.element, &pattern));
  float u = GetScaledVoltageRange(a, scaling);
  float i = GetScaledCurrentRange(a, scaling);
  const float factor = GetScalingFactor(a, scaling);
  if (pattern != 0) {
    u = GetScaledVoltageRangeOfWiring(a, pattern, scaling);
    i = GetScaledCurrentRangeOfWiring(a, pattern, scaling);
  }
  // A row without a range flag keeps the value itself as its range.
  float range = value;
  // The comparison asks for every bit of kPowerRanged, where the tests below accept any bit of
  // theirs. It must stay first, or a row that also has a voltage or current bit would take that
  // range. For a single element with 300 V, 5 A and factor 1 the range is 1500.
  if ((row.flags & qx8500::kPowerRanged) == qx8500::kPowerRanged) {
    range = pattern != 0 ? GetScaledPowerRangeOfWiring(a, pattern, scaling) : u * i * factor;
  } else if (row.flags & qx8500::kVoltageRanged) {
    range = u;
  } else if (row.flags & qx8500::kCurrentRanged) {
    range = i;
  } else if ((row.flags & qx8500::kMotorChannel) && f == kSpeed) {
    // An analog speed with scaling 10 at range position 2 gives 10 * 5 = 50. For a pulse input,
    // position 1 selects the upper end of the pulse range, and no range number applies.
    range = GetMotorScaling(0, 1) * (Motor.SpeedType == 0 ? MotorRangeNumber(Motor.SpeedRange) : 1.0f);
  } else if ((row.flags & qx8500::kMotorChannel) && f == kTorque) {
    range = GetMotorScaling(1, 1) * (Motor.TorqueType == 0 ? MotorRangeNumber(Motor.TorqueRange) : 1.0f);
  }

  std::uint16_t code = 0;
  namespace vf = models::valueformat;
  switch (row.kind) {
    case vf::kDecimals2:
    case vf::kDecimals3:
    // For these kinds the kind's number is itself the digit code.
    case vf::kDecimals4: code = std::uint16_t(row.kind); break;
    case vf::kFrequency: code = qx8500::FrequencyDigits(value); break;
    case vf::kIntegrated: code = qx8500::SelectDigitsByValue(value); break;
    // 9.9 gets code 2, while 10 already gets code 1.
    case vf::kRange: code = value < 10.0f ? 2 : 1; break;
    case vf::kCurrentRange: code = qx8500::CurrentRangeDigits(value, a.terminal != 0); break;
    // Has its own format and leaves here, past the common formatting at the end.
    case vf::kIntegrationTime: return FormatIntegTime(value);
    case vf::kSpeed:
      code = Motor.SpeedType == 0 ? qx8500::SelectMotorDigits(value, range, 0) : qx8500::SelectDigitsByValue(value);
      break;
    case vf::kTorque:
      code = Motor.TorqueType == 0 ? qx8500::SelectMotorDigits(value, range, 0) : qx8500::SelectDigitsByValue(value);
      break;
    case vf::kMotorPower: {
      const auto input = [](int type, double scaling, int rangePosition, const std::array<double, 2>& pulse) {
        return type == 0 ? double(float(scaling) * MotorRangeNumber(rangePosition)) : FirstPulseRange(pulse) / 10000.0;
      };
      const double s = input(Motor.SpeedType, Motor.SpeedScaling, Motor.SpeedRange, Motor.SpeedPulseRange);
      const double t = input(Motor.TorqueType, Motor.TorqueScaling, Motor.TorqueRange, Motor.TorquePulseRange);
      // The full-scale power is torque times angular speed, with 2 * pi / 60 turning revolutions
      // per minute into radians per second. An analog speed of 100 * 20 = 2000, a torque of 1 * 10
      // = 10 and a Pm scaling of 1 give about 2094.
      code = qx8500::SelectMotorDigits(value, t * s * Motor.PmScaling * 2.0 * std::numbers::pi / 60.0, 1);
      break;
    }
    case vf::kDelta1:
    case vf::kDelta2:
    case vf::kDelta3:
    case vf::kDelta4: {
      const int sigmaA = Measure.DeltaModeSigma[0];
      const int sigmaB = Measure.DeltaModeSigma[1];
      const int n = GetElementNum(false);
      // Relies on the four delta kinds being numbered in sequence, so that k runs from 0 to 3.
      const int k = row.kind - vf::kDelta1;  // ⊿F1 .. ⊿F4
      float delta = 0.0f;
      const auto firstElement = [&] {
        ScaledRangeArgs e = a;
        e.element = 0;
        return GetScaledVoltageRange(e, scaling);
      };
      if (sigmaA == 3 || sigmaA == 4) {
        // Here all four values refer to the first wiring unit, whose number n follows that of the
        // last element. Only the fourth uses its current range; the other three use the voltage
        // range.
        delta = unitRange(n, k == 3);
      } else if (k <= 1) {
        // The first two values belong to unit n and the last two to unit n + 1, each pair taking
        // voltage first and then current. If the unit's mode is neither 1 nor 2, the voltage range
        // of element 0 stands in, even for a current.
        delta = sigmaA == 1 || sigmaA == 2 ? unitRange(n, k == 1) : firstElement();
      } else {
        delta = sigmaB == 1 || sigmaB == 2 ? unitRange(n + 1, k == 3) : firstElement();
      }
      code = qx8500::SelectDigitsByLarger(value, delta);
      break;
    }
    case vf::kImpedance: code = qx8500::SelectDigitsByValue(value); break;
    default: code = qx8500::SelectDigitsByRange(value, range); break;
  }
  return qx8500::FormatDigitCode(value, code);
}
