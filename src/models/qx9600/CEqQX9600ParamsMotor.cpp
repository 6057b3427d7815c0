// The Motor/AUX pair: one motor/AUX unit's motors, auxiliary channels and
// electrical angle, plus the units' configurations and angle states that
// every record carries.
#include <QStringList>

#include <array>
#include <cstdint>

#include "instrument/SettingRecords.h"
#include "models/common/SpecialValues.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"

using namespace qx9600::params;

namespace {

using MotorSettings = qx9600::CMotor::Settings;
using AuxChannel = qx9600::CAux::Channel;

const QStringList kMtrConfigs = {"Single(Pulse)", "Single(Analog)", "Double", "Auxiliary"};
const QStringList kOnOff = {"OFF", "ON"};
const QStringList kSenseTypes = {"Analog", "Pulse"};
const QStringList kRanges = {"1V", "2V", "5V", "10V", "20V"};
const QStringList kLineFilters = {"OFF", "100Hz", "500Hz", "1kHz"};
const QStringList kNoiseFilters = {"OFF", "10kHz", "100kHz", "1MHz"};
constexpr double kScaleLow = 0.0001, kScaleHigh = 99999.9999;
constexpr double kCalcBound = 1.0e12;
constexpr int kSingleAnalog = 1;  // MtrConfig row of a unit whose speed input is analog

const QStringList& Poles() { return NumberTexts(1, 99); }

bool Selected(std::uint64_t word, int bit) { return (word >> bit & 1u) != 0; }

// How a field's record value relates to the stored setting.
enum class Take {
  Fixed,   // a list of fixed texts: the position (+ offset) is the setting
  Listed,  // a list that follows the element count or options: matched by text
  Real,    // the first real entry (0 when none)
  Int,     // the first integer entry
  Text,    // a text, compared exactly
};

// The record item of motor m (0, 1) of the unit, and the motor's setting.
struct MotorField {
  int bit;
  Take take;
  ParamItem& (*item)(MotorAuxParam&, int m);
  QString& (*text)(MotorAuxParam&, int m);
  int& (*i)(MotorSettings&);
  double& (*d)(MotorSettings&);
  QString& (*s)(MotorSettings&);
  QStringList (*list)(CEqQX9600&);
  int kind = 0;
  double lower = 0.0, upper = 0.0;
  int offset = 0;
};

template <std::array<ParamItem, 2> MotorAuxParam::*F>
ParamItem& PerMotor(MotorAuxParam& r, int m) {
  return (r.*F)[static_cast<std::size_t>(m)];
}
template <std::array<QString, 2> MotorAuxParam::*F>
QString& PerMotorText(MotorAuxParam& r, int m) {
  return (r.*F)[static_cast<std::size_t>(m)];
}
// Sensor detail: block 0 the motor's speed, 1 its torque.
template <ParamItem MotorSensorDetail::*F, int Block>
ParamItem& Detail(MotorAuxParam& r, int m) {
  return r.SensorDetail[static_cast<std::size_t>(2 * m + Block)].*F;
}

template <const QStringList& L>
QStringList Fixed(CEqQX9600&) {
  return L;
}
QStringList PoleList(CEqQX9600&) { return Poles(); }
QStringList SourceList(CEqQX9600& eq) { return ElementSources(eq.GetElementNum(false)); }
QStringList SyncList(CEqQX9600& eq) { return SyncSourceTexts(eq); }

#define INT_OF(f) [](MotorSettings& s) -> int& { return s.f; }
#define REAL_OF(f) [](MotorSettings& s) -> double& { return s.f; }
#define TEXT_OF(f) [](MotorSettings& s) -> QString& { return s.f; }

MotorField ListField(int bit, ParamItem& (*item)(MotorAuxParam&, int), int& (*i)(MotorSettings&),
                     QStringList (*list)(CEqQX9600&), Take take = Take::Fixed, int offset = 0) {
  return {.bit = bit, .take = take, .item = item, .text = nullptr, .i = i, .d = nullptr, .s = nullptr, .list = list,
          .kind = 2, .offset = offset};
}
MotorField RealField(int bit, ParamItem& (*item)(MotorAuxParam&, int), double& (*d)(MotorSettings&), int kind, double lower,
                     double upper) {
  return {.bit = bit, .take = Take::Real, .item = item, .text = nullptr, .i = nullptr, .d = d, .s = nullptr,
          .list = nullptr, .kind = kind, .lower = lower, .upper = upper};
}
MotorField TextField(int bit, QString& (*text)(MotorAuxParam&, int), QString& (*s)(MotorSettings&)) {
  return {.bit = bit, .take = Take::Text, .item = nullptr, .text = text, .i = nullptr, .d = nullptr, .s = s,
          .list = nullptr};
}

// Fields of the linear scale of speed (bits 12 to 17) and torque (28 to 33).
using DetailItem = ParamItem MotorSensorDetail::*;
constexpr DetailItem kLinearItems[] = {&MotorSensorDetail::LinearA, &MotorSensorDetail::LinearB,
                                       &MotorSensorDetail::CalcP1X, &MotorSensorDetail::CalcP1Y,
                                       &MotorSensorDetail::CalcP2X, &MotorSensorDetail::CalcP2Y};

template <int J, int Block>
ParamItem& LinearItem(MotorAuxParam& r, int m) {
  return r.SensorDetail[static_cast<std::size_t>(2 * m + Block)].*kLinearItems[J];
}
template <int J, bool Torque>
double& LinearMember(MotorSettings& s) {
  if constexpr (J == 0) return Torque ? s.TorqueLscaleAvalue : s.SpeedLscaleAvalue;
  if constexpr (J == 1) return Torque ? s.TorqueLscaleBvalue : s.SpeedLscaleBvalue;
  if constexpr (J >= 2) return (Torque ? s.TorqueLscaleCalculate : s.SpeedLscaleCalculate)[J - 2];
}
template <int J, bool Torque>
MotorField Linear() {
  const double lower = J == 0 ? 0.001 : J == 1 ? -1000000.0 : -kCalcBound;
  const double upper = J <= 1 ? 1000000.0 : kCalcBound;
  return RealField((Torque ? 28 : 12) + J, LinearItem<J, Torque ? 1 : 0>, LinearMember<J, Torque>, 11, lower, upper);
}

// The motor fields in the order the Set applies them; each field is applied
// to the unit's first motor, then to its second. Speed line filter, pulse
// ranges and the electrical angle have steps of their own.
struct MotorTables {
  std::vector<MotorField> leading;   // scaling and units to sync and pulse count
  std::vector<MotorField> linear;    // speed then torque, per coefficient
  std::vector<MotorField> rates;     // torque rates
  std::vector<MotorField> pulse;     // the pulse ranges (Get only; the Set takes them as pairs)
};

const MotorTables& Tables() {
  static const MotorTables t = [] {
    MotorTables out;
    auto& a = out.leading;
    a.push_back(RealField(3, PerMotor<&MotorAuxParam::SpeedScaling>, REAL_OF(SpeedScaling), 7, kScaleLow, kScaleHigh));
    a.push_back(TextField(4, PerMotorText<&MotorAuxParam::SpeedUnit>, TEXT_OF(SpeedUnit)));
    a.push_back(RealField(21, PerMotor<&MotorAuxParam::TorqueScaling>, REAL_OF(TorqueScaling), 7, kScaleLow, kScaleHigh));
    a.push_back(TextField(22, PerMotorText<&MotorAuxParam::TorqueUnit>, TEXT_OF(TorqueUnit)));
    a.push_back(RealField(42, PerMotor<&MotorAuxParam::PmScaling>, REAL_OF(PmScaling), 7, kScaleLow, kScaleHigh));
    a.push_back(TextField(43, PerMotorText<&MotorAuxParam::PmUnit>, TEXT_OF(PmUnit)));
    a.push_back(ListField(5, PerMotor<&MotorAuxParam::SpeedSenseType>, INT_OF(SpeedType), Fixed<kSenseTypes>));
    a.push_back(ListField(23, PerMotor<&MotorAuxParam::TorqueSenseType>, INT_OF(TorqueType), Fixed<kSenseTypes>));
    a.push_back(ListField(6, PerMotor<&MotorAuxParam::SpeedAutoRange>, INT_OF(SpeedAuto), Fixed<kOnOff>));
    a.push_back(ListField(24, PerMotor<&MotorAuxParam::TorqueAutoRange>, INT_OF(TorqueAuto), Fixed<kOnOff>));
    a.push_back(ListField(7, PerMotor<&MotorAuxParam::SpeedRange>, INT_OF(SpeedRange), Fixed<kRanges>));
    a.push_back(ListField(25, PerMotor<&MotorAuxParam::TorqueRange>, INT_OF(TorqueRange), Fixed<kRanges>));
    a.push_back(ListField(8, PerMotor<&MotorAuxParam::SpeedLineFilter>, INT_OF(LineFilter), Fixed<kLineFilters>));
    a.push_back(ListField(26, PerMotor<&MotorAuxParam::TorqueLineFilter>, INT_OF(LineFilter), Fixed<kLineFilters>));
    a.push_back(ListField(9, PerMotor<&MotorAuxParam::SpeedNoiseFilter>, INT_OF(SpeedNoiseFilter), Fixed<kNoiseFilters>));
    a.push_back(ListField(27, PerMotor<&MotorAuxParam::TorqueNoiseFilter>, INT_OF(TorqueNoiseFilter), Fixed<kNoiseFilters>));
    a.push_back(ListField(44, PerMotor<&MotorAuxParam::SyncSource>, INT_OF(Synchronize), SyncList, Take::Listed));
    a.push_back(ListField(10, Detail<&MotorSensorDetail::Pole, 0>, INT_OF(Pole), PoleList, Take::Fixed, 1));
    a.push_back(ListField(11, Detail<&MotorSensorDetail::SyncSpeedSource, 0>, INT_OF(SyncSpeed), SourceList, Take::Listed));
    a.push_back({.bit = 34, .take = Take::Int, .item = Detail<&MotorSensorDetail::PulseCount, 0>, .text = nullptr,
                 .i = INT_OF(SpeedPulse), .d = nullptr, .s = nullptr, .list = nullptr, .kind = 6, .lower = 1,
                 .upper = 9999});
    auto& l = out.linear;
    l.push_back(Linear<0, false>()), l.push_back(Linear<0, true>());
    l.push_back(Linear<1, false>()), l.push_back(Linear<1, true>());
    l.push_back(Linear<2, false>()), l.push_back(Linear<2, true>());
    l.push_back(Linear<3, false>()), l.push_back(Linear<3, true>());
    l.push_back(Linear<4, false>()), l.push_back(Linear<4, true>());
    l.push_back(Linear<5, false>()), l.push_back(Linear<5, true>());
    auto& r = out.rates;
    r.push_back(RealField(35, Detail<&MotorSensorDetail::RatedUpper, 1>, REAL_OF(TorqueRateUpper), 7, -10000.0, 10000.0));
    r.push_back({.bit = 36, .take = Take::Int, .item = Detail<&MotorSensorDetail::RatedFreqUpper, 1>, .text = nullptr,
                 .i = nullptr, .d = REAL_OF(TorqueRateFreqUpper), .s = nullptr, .list = nullptr, .kind = 6, .lower = 1,
                 .upper = 100000000});
    r.push_back(RealField(37, Detail<&MotorSensorDetail::RatedLower, 1>, REAL_OF(TorqueRateLower), 7, -10000.0, 10000.0));
    r.push_back({.bit = 38, .take = Take::Int, .item = Detail<&MotorSensorDetail::RatedFreqLower, 1>, .text = nullptr,
                 .i = nullptr, .d = REAL_OF(TorqueRateFreqLower), .s = nullptr, .list = nullptr, .kind = 6, .lower = 1,
                 .upper = 100000000});
    auto& p = out.pulse;
    p.push_back(RealField(18, Detail<&MotorSensorDetail::PulseRangeUpper, 0>, [](MotorSettings& s) -> double& { return s.SpeedPulseRange[0]; },
                          7, -kScaleHigh, kScaleHigh));
    p.push_back(RealField(19, Detail<&MotorSensorDetail::PulseRangeLower, 0>, [](MotorSettings& s) -> double& { return s.SpeedPulseRange[1]; },
                          7, -kScaleHigh, kScaleHigh));
    p.push_back(RealField(39, Detail<&MotorSensorDetail::PulseRangeUpper, 1>, [](MotorSettings& s) -> double& { return s.TorquePulseRange[0]; },
                          7, -10000.0, 10000.0));
    p.push_back(RealField(40, Detail<&MotorSensorDetail::PulseRangeLower, 1>, [](MotorSettings& s) -> double& { return s.TorquePulseRange[1]; },
                          7, -10000.0, 10000.0));
    return out;
  }();
  return t;
}

void Fill(CEqQX9600& eq, const MotorField& f, MotorAuxParam& r, int m, MotorSettings& s) {
  switch (f.take) {
    case Take::Fixed:
    case Take::Listed: FillTexts(f.item(r, m), f.list(eq), f.i(s) - f.offset); break;
    case Take::Real: panel::FillReal(f.item(r, m), f.kind, f.d(s), f.lower, f.upper); break;
    case Take::Int: {
      const int value = f.d != nullptr ? models::TruncInt(f.d(s)) : f.i(s);
      panel::FillInt(f.item(r, m), f.kind, value, models::TruncInt(f.lower), models::TruncInt(f.upper));
      break;
    }
    case Take::Text: f.text(r, m) = f.s(s); break;
  }
}

// Takes the record's value into the setting: Same, Stored or Refused (a
// choice this instrument does not offer; the setting is kept).
panel::Change TakeValue(CEqQX9600& eq, const MotorField& f, MotorAuxParam& r, int m, MotorSettings& s) {
  using panel::Change;
  switch (f.take) {
    case Take::Fixed: {
      const int position = f.item(r, m).current;
      if (position + f.offset == f.i(s)) return Change::Same;
      if (position < 0 || position >= f.list(eq).size()) return Change::Refused;
      f.i(s) = position + f.offset;
      return Change::Stored;
    }
    case Take::Listed: {
      const int position = models::FindChoiceByText(f.item(r, m), f.list(eq), f.i(s));
      if (position == f.i(s)) return Change::Same;
      if (position < 0) return Change::Refused;
      f.i(s) = position;
      return Change::Stored;
    }
    case Take::Real: {
      const double value = f.item(r, m).GetRealValue();
      if (value == f.d(s)) return Change::Same;
      f.d(s) = value;
      return Change::Stored;
    }
    case Take::Int: {
      const int value = f.item(r, m).GetFirstChoice();
      if (f.d != nullptr) {
        if (static_cast<double>(value) == f.d(s)) return Change::Same;
        f.d(s) = value;
      } else {
        if (value == f.i(s)) return Change::Same;
        f.i(s) = value;
      }
      return Change::Stored;
    }
    case Take::Text:
      if (f.text(r, m) == f.s(s)) return Change::Same;
      f.s(s) = f.text(r, m);
      return Change::Stored;
  }
  return Change::Same;
}

// ---- Auxiliary channels -----------------------------------------------------------

struct AuxField {
  int bit;
  Take take;
  ParamItem& (*item)(MotorAuxParam&, int k);
  QString& (*text)(MotorAuxParam&, int k);
  int& (*i)(AuxChannel&);
  double& (*d)(AuxChannel&);
  QString& (*s)(AuxChannel&);
  const QStringList* list;
  int kind = 0;
  double lower = 0.0, upper = 0.0;
  bool firstTwo = false;  // channels 0 and 1 only
};

template <std::array<ParamItem, 4> MotorAuxParam::*F>
ParamItem& PerAux(MotorAuxParam& r, int k) {
  return (r.*F)[static_cast<std::size_t>(k)];
}
template <std::array<QString, 4> MotorAuxParam::*F>
QString& PerAuxText(MotorAuxParam& r, int k) {
  return (r.*F)[static_cast<std::size_t>(k)];
}
template <ParamItem AuxSensorDetail::*F>
ParamItem& AuxDetail(MotorAuxParam& r, int k) {
  return r.AuxDetail[static_cast<std::size_t>(k)].*F;
}
ParamItem& AuxLineFilterItem(MotorAuxParam& r, int k) { return r.AuxLineFilter[static_cast<std::size_t>(k)]; }

#define AUX_INT(f) [](AuxChannel& s) -> int& { return s.f; }
#define AUX_REAL(f) [](AuxChannel& s) -> double& { return s.f; }
#define AUX_TEXT(f) [](AuxChannel& s) -> QString& { return s.f; }

// In the order of the Set, the pulse range pair last (bits 16 and 17).
const std::vector<AuxField>& AuxFields() {
  static const std::vector<AuxField> fields = {
      {2, Take::Text, nullptr, PerAuxText<&MotorAuxParam::AuxName>, nullptr, nullptr, AUX_TEXT(Name), nullptr},
      {3, Take::Real, PerAux<&MotorAuxParam::AuxScaling>, nullptr, nullptr, AUX_REAL(Scaling), nullptr, nullptr, 7,
       kScaleLow, kScaleHigh},
      {4, Take::Text, nullptr, PerAuxText<&MotorAuxParam::AuxUnit>, nullptr, nullptr, AUX_TEXT(Unit), nullptr},
      {5, Take::Fixed, PerAux<&MotorAuxParam::AuxSenseType>, nullptr, AUX_INT(Type), nullptr, nullptr, &kSenseTypes},
      {6, Take::Fixed, PerAux<&MotorAuxParam::AuxAutoRange>, nullptr, AUX_INT(Auto), nullptr, nullptr, &kOnOff, 0, 0,
       0, true},
      {7, Take::Fixed, PerAux<&MotorAuxParam::AuxRange>, nullptr, AUX_INT(Range), nullptr, nullptr, &kRanges, 0, 0, 0,
       true},
      {8, Take::Fixed, AuxLineFilterItem, nullptr, AUX_INT(FilterLine), nullptr, nullptr, &kLineFilters, 0, 0, 0, true},
      {9, Take::Fixed, PerAux<&MotorAuxParam::AuxNoiseFilter>, nullptr, AUX_INT(FilterNoise), nullptr, nullptr,
       &kNoiseFilters},
      {10, Take::Real, AuxDetail<&AuxSensorDetail::LinearA>, nullptr, nullptr, AUX_REAL(Avalue), nullptr, nullptr, 11,
       -1000000.0, 1000000.0},
      {11, Take::Real, AuxDetail<&AuxSensorDetail::LinearB>, nullptr, nullptr, AUX_REAL(Bvalue), nullptr, nullptr, 11,
       -1000000.0, 1000000.0},
      {12, Take::Real, AuxDetail<&AuxSensorDetail::CalcP1X>, nullptr, nullptr,
       [](AuxChannel& s) -> double& { return s.Calculate[0]; }, nullptr, nullptr, 11, -kCalcBound, kCalcBound},
      {13, Take::Real, AuxDetail<&AuxSensorDetail::CalcP1Y>, nullptr, nullptr,
       [](AuxChannel& s) -> double& { return s.Calculate[1]; }, nullptr, nullptr, 11, -kCalcBound, kCalcBound},
      {14, Take::Real, AuxDetail<&AuxSensorDetail::CalcP2X>, nullptr, nullptr,
       [](AuxChannel& s) -> double& { return s.Calculate[2]; }, nullptr, nullptr, 11, -kCalcBound, kCalcBound},
      {15, Take::Real, AuxDetail<&AuxSensorDetail::CalcP2Y>, nullptr, nullptr,
       [](AuxChannel& s) -> double& { return s.Calculate[3]; }, nullptr, nullptr, 11, -kCalcBound, kCalcBound},
      {16, Take::Real, AuxDetail<&AuxSensorDetail::PulseRangeUpper>, nullptr, nullptr, AUX_REAL(PulseRangeUpper),
       nullptr, nullptr, 7, -10000000.0, 10000000.0},
      {17, Take::Real, AuxDetail<&AuxSensorDetail::PulseRangeLower>, nullptr, nullptr, AUX_REAL(PulseRangeLower),
       nullptr, nullptr, 7, -10000000.0, 10000000.0},
  };
  return fields;
}

// The harmonics trigger texts of the stored electrical-angle states.
QStringList TriggerTexts(const qx9600::CMotor& motor) {
  QStringList out;
  for (const groups::Token& t : motor.HarmonicsTriggerTokens())
    if (t.text != nullptr && *t.text != '\0') out << QString::fromUtf8(t.text);
  return out;
}

// A unit this instrument carries: 1 with the MTR1 option, 2 with MTR2.
bool HasUnit(const CEqQX9600& eq, int unit) {
  return unit == 1 ? eq.IsMotorEnable() : unit == 2 ? eq.IsMotorEnable2() : false;
}

}  // namespace

// ---- Get ---------------------------------------------------------------------------

int CEqQX9600::GetMotorAuxParam(MotorAuxParam* r, int unit, int, int) {
  r->MotorOption = IsMotorEnable();
  r->MotorOption2 = IsMotorEnable2();
  const std::uint64_t common = r->Mask[0];
  for (int u = 0; u < 2; ++u) {
    if (Selected(common, u == 0 ? 2 : 5)) FillTexts(r->MtrConfig[static_cast<std::size_t>(u)], kMtrConfigs, Input.MtrConfig[static_cast<std::size_t>(u)]);
    if (Selected(common, u == 0 ? 3 : 6))
      FillTexts(r->EAngleState[static_cast<std::size_t>(u)], kOnOff, Motor.Motors[u == 0 ? 0 : 2].EangleState);
  }
  // A unit this instrument lacks has no fields to show: its stored copy
  // holds no instrument's values.
  if (!HasUnit(*this, unit)) return 0;

  const MotorTables& t = Tables();
  for (int m = 0; m < 2; ++m) {
    const std::uint64_t word = r->Mask[static_cast<std::size_t>(1 + m)];
    MotorSettings& s = Motor.Motors[static_cast<std::size_t>(2 * (unit - 1) + m)];
    for (const auto* table : {&t.leading, &t.linear, &t.rates, &t.pulse})
      for (const MotorField& f : *table)
        if (Selected(word, f.bit)) Fill(*this, f, *r, m, s);
  }
  for (int k = 0; k < 4; ++k) {
    const std::uint64_t word = r->Mask[static_cast<std::size_t>(3 + k)];
    AuxChannel& ch = Aux.Channels[static_cast<std::size_t>(4 * (unit - 1) + k)];
    for (const AuxField& f : AuxFields()) {
      if (!Selected(word, f.bit) || (f.firstTwo && k >= 2)) continue;
      if (f.bit == 5 && k >= 2) {
        // Channels 2 and 3 count pulses only: a fixed "Pulse".
        FillTexts(r->AuxSenseType[static_cast<std::size_t>(k)], kSenseTypes, 1);
        r->AuxSenseType[static_cast<std::size_t>(k)].kind = 0;
        continue;
      }
      switch (f.take) {
        case Take::Text: f.text(*r, k) = f.s(ch); break;
        case Take::Real: panel::FillReal(f.item(*r, k), f.kind, f.d(ch), f.lower, f.upper); break;
        default: FillTexts(f.item(*r, k), *f.list, f.i(ch)); break;
      }
    }
  }

  // The electrical angle of the unit's first motor.
  const std::uint64_t either = r->Mask[1] | r->Mask[2];
  MotorSettings& angle = Motor.Motors[static_cast<std::size_t>(2 * (unit - 1))];
  if (Selected(either, 50)) FillTexts(r->EAngleEnterTarget, SourceList(*this), angle.EangleCorrAentTarget);
  if (Selected(either, 47)) panel::FillReal(r->EAngleCorrection, 7, angle.EangleCorrValue, -180.0, 180.0);
  if (Selected(r->Mask[1], 51)) {
    FillTexts(r->HarmTrigger, TriggerTexts(Motor), angle.HarmonicsTrigger);
    r->HarmTrigger.kind = 4;
    for (std::size_t e = 0; e < r->HarmGroupOfElement.size(); ++e) r->HarmGroupOfElement[e] = Harmonics.Config[e];
  }
  return 0;
}

// ---- Set ---------------------------------------------------------------------------

int CEqQX9600::SetMotorAuxParam(MotorAuxParam* r, int unit, int, int) {
  constexpr const char* kSet = "SetMotorAuxParam";
  const int id = DeviceId;
  int refused = 0;
  auto refuse = [&](const char* field, const QString& value) { refused = models::RefuseParameter(kClassName, kSet, field, value); };

  // The units' configurations and angle states; a unit this instrument
  // lacks keeps its stored copy (nothing could be sent for it).
  const std::uint64_t common = r->Mask[0];
  for (int u = 0; u < 2; ++u) {
    if (!Selected(common, u == 0 ? 2 : 5) || !HasUnit(*this, u + 1)) continue;
    const ParamItem& item = r->MtrConfig[static_cast<std::size_t>(u)];
    int& stored = Input.MtrConfig[static_cast<std::size_t>(u)];
    if (item.current == stored) continue;
    if (item.current < 0 || item.current >= kMtrConfigs.size()) {
      refuse("MtrConfig", QString::number(item.current));
      continue;
    }
    stored = item.current;
    if (const int failed = Input.Save(*this, id, 4, u == 0 ? 0x4 : 0x20)) return failed;
  }
  for (int u = 0; u < 2; ++u) {
    const int bit = u == 0 ? 3 : 6;
    if (!Selected(common, bit) || !HasUnit(*this, u + 1)) continue;
    const ParamItem& item = r->EAngleState[static_cast<std::size_t>(u)];
    int& stored = Motor.Motors[u == 0 ? 0 : 2].EangleState;
    if (item.current == stored) continue;
    if (item.current < 0 || item.current >= kOnOff.size()) {
      refuse("EAngleState", QString::number(item.current));
      continue;
    }
    stored = item.current;
    if (const int failed = Motor.Save(*this, id, u == 0 ? 1 : 3, 0, std::uint64_t{1} << bit, 0)) return failed;
  }
  if (!HasUnit(*this, unit)) return refused;

  const int first = 2 * (unit - 1) + 1;  // the unit's first motor number
  auto motorOf = [&](int m) -> MotorSettings& { return Motor.Motors[static_cast<std::size_t>(first - 1 + m)]; };
  auto apply = [&](const MotorField& f, int m, bool* sent = nullptr) -> int {
    if (!Selected(r->Mask[static_cast<std::size_t>(1 + m)], f.bit)) return 0;
    const panel::Change change = TakeValue(*this, f, *r, m, motorOf(m));
    if (change == panel::Change::Same) return 0;
    if (change == panel::Change::Refused) {
      refuse("Motor", f.item(*r, m).CurrentText());
      return 0;
    }
    if (sent != nullptr) *sent = true;
    return Motor.Save(*this, id, first + m, 0, 0, std::uint64_t{1} << f.bit);
  };

  const MotorTables& t = Tables();
  const bool speedAnalogUnit = Input.MtrConfig[static_cast<std::size_t>(unit - 1)] == kSingleAnalog;
  for (const MotorField& f : t.leading) {
    // The speed line filter exists only while the unit's speed input is
    // analog; the motor's one line filter is otherwise the torque's.
    if (f.bit == 8 && !speedAnalogUnit) continue;
    for (int m = 0; m < 2; ++m) {
      bool sent = false;
      if (const int failed = apply(f, m, &sent)) return failed;
      // An auto-range change moves the range: read it back.
      if (sent && f.bit == 6) Motor.QuerySpeedRange(*this, id, first + m);
      if (sent && f.bit == 24) Motor.QueryTorqueRange(*this, id, first + m);
    }
  }
  for (std::size_t j = 0; j < t.linear.size(); j += 2)
    for (int m = 0; m < 2; ++m)
      for (std::size_t b = 0; b < 2; ++b)
        if (const int failed = apply(t.linear[j + b], m)) return failed;

  // Pulse ranges: both values of a pair together, one save with both bits.
  for (int m = 0; m < 2; ++m) {
    for (int block = 0; block < 2; ++block) {
      const MotorField& upper = t.pulse[static_cast<std::size_t>(2 * block)];
      const MotorField& lower = t.pulse[static_cast<std::size_t>(2 * block + 1)];
      const std::uint64_t word = r->Mask[static_cast<std::size_t>(1 + m)];
      if (!Selected(word, upper.bit) && !Selected(word, lower.bit)) continue;
      MotorSettings& s = motorOf(m);
      const double u = upper.item(*r, m).GetRealValue(), l = lower.item(*r, m).GetRealValue();
      if (u == upper.d(s) && l == lower.d(s)) continue;
      upper.d(s) = u;
      lower.d(s) = l;
      const std::uint64_t bits = (std::uint64_t{1} << upper.bit) | (std::uint64_t{1} << lower.bit);
      if (const int failed = Motor.Save(*this, id, first + m, 0, 0, bits)) return failed;
    }
  }
  for (const MotorField& f : t.rates)
    for (int m = 0; m < 2; ++m)
      if (const int failed = apply(f, m)) return failed;

  // Auxiliary channels, each completely before the next.
  for (int k = 0; k < 4; ++k) {
    const std::uint64_t word = r->Mask[static_cast<std::size_t>(3 + k)];
    const int number = 4 * (unit - 1) + k + 1;
    AuxChannel& ch = Aux.Channels[static_cast<std::size_t>(number - 1)];
    for (const AuxField& f : AuxFields()) {
      if (f.firstTwo && k >= 2) continue;
      if (f.bit == 16 || f.bit == 17) continue;  // the pair below
      // Channels 2 and 3 show a fixed "Pulse" that is no choice: applying
      // it would change an instrument that reports otherwise.
      if (f.bit == 5 && k >= 2) continue;
      if (!Selected(word, f.bit)) continue;
      panel::Change change = panel::Change::Same;
      switch (f.take) {
        case Take::Text:
          if (f.text(*r, k) != f.s(ch)) f.s(ch) = f.text(*r, k), change = panel::Change::Stored;
          break;
        case Take::Real: {
          const double v = f.item(*r, k).GetRealValue();
          if (v != f.d(ch)) f.d(ch) = v, change = panel::Change::Stored;
          break;
        }
        default: {
          const int position = f.item(*r, k).current;
          if (position == f.i(ch)) break;
          if (position < 0 || position >= f.list->size()) {
            change = panel::Change::Refused;
            break;
          }
          f.i(ch) = position;
          change = panel::Change::Stored;
        }
      }
      if (change == panel::Change::Refused) refuse("Aux", QString::number(f.item(*r, k).current));
      if (change != panel::Change::Stored) continue;
      if (const int failed = Aux.Save(*this, id, number, std::uint64_t{1} << f.bit)) return failed;
    }
    if (Selected(word, 16) || Selected(word, 17)) {
      const double u = r->AuxDetail[static_cast<std::size_t>(k)].PulseRangeUpper.GetRealValue();
      const double l = r->AuxDetail[static_cast<std::size_t>(k)].PulseRangeLower.GetRealValue();
      if (u != ch.PulseRangeUpper || l != ch.PulseRangeLower) {
        ch.PulseRangeUpper = u;
        ch.PulseRangeLower = l;
        if (const int failed = Aux.Save(*this, id, number, 0x30000)) return failed;
      }
    }
  }

  // The electrical angle of the unit's first motor.
  MotorSettings& angle = motorOf(0);
  const std::uint64_t words[2] = {r->Mask[1], r->Mask[2]};
  for (const std::uint64_t word : words) {
    if (!Selected(word, 50)) continue;
    const int position = models::FindChoiceByText(r->EAngleEnterTarget, SourceList(*this), angle.EangleCorrAentTarget);
    if (position == angle.EangleCorrAentTarget) continue;
    if (position < 0) {
      refuse("EAngleEnterTarget", r->EAngleEnterTarget.CurrentText());
      continue;
    }
    angle.EangleCorrAentTarget = position;
    if (const int failed = Motor.Save(*this, id, first, 0, 0, std::uint64_t{1} << 50)) return failed;
  }
  for (const std::uint64_t word : words) {
    if (!Selected(word, 47)) continue;
    const double value = r->EAngleCorrection.GetRealValue();
    if (value == angle.EangleCorrValue) continue;
    angle.EangleCorrValue = value;
    if (const int failed = Motor.Save(*this, id, first, 0, 0, std::uint64_t{1} << 47)) return failed;
  }
  // The actions are sent whenever asked for; each reads the new correction
  // back, and a failure reaches the caller as an exception.
  for (const std::uint64_t word : words)
    if (Selected(word, 48)) Motor.SetEangleCorrClear(*this, id, first);
  for (const std::uint64_t word : words)
    if (Selected(word, 49)) Motor.SetEangleCorrAenterExecute(*this, id, first);

  if (Selected(r->Mask[1], 51)) {
    const int position = models::FindChoiceByText(r->HarmTrigger, TriggerTexts(Motor), angle.HarmonicsTrigger);
    if (position < 0) {
      refuse("HarmTrigger", r->HarmTrigger.CurrentText());
    } else if (position != angle.HarmonicsTrigger) {
      Motor.Motors[0].HarmonicsTrigger = Motor.Motors[2].HarmonicsTrigger = position;
      for (const int motor : {1, 3})
        if (const int failed = Motor.Save(*this, id, motor, 0, 0, std::uint64_t{1} << 51)) return failed;
    }
  }
  return refused;
}
