// The motor panel's pair: speed and torque inputs, Pm, poles, the
// synchronization sources, pulse counts, torque ratings and pulse ranges.
// Every value lives in the motor group, whose Save sends nothing without
// the motor option.
#include <QStringList>

#include <cstdint>

#include "instrument/SettingRecords.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/PanelPairs.h"

using namespace qx8500::pairs;
namespace mf = panel::motor;

namespace {

using Motor = qx8500::CMotor;

constexpr std::uint64_t Bit(int field) { return std::uint64_t{1} << field; }
bool Selected(std::uint64_t mask, int field) { return (mask & Bit(field)) != 0; }

constexpr double kTorqueLimit = 10000.0;
constexpr int kFrequencyMax = 100000000;

const QStringList& TypeTexts() {
  static const QStringList texts = {QStringLiteral("Analog"), QStringLiteral("Pulse")};
  return texts;
}
const QStringList& RangeTexts() {
  static const QStringList texts = {QStringLiteral("1V"), QStringLiteral("2V"), QStringLiteral("5V"),
                                    QStringLiteral("10V"), QStringLiteral("20V")};
  return texts;
}
const QStringList& FilterTexts() {
  static const QStringList texts = {QStringLiteral("OFF"), QStringLiteral("100Hz"), QStringLiteral("50kHz")};
  return texts;
}
QStringList PoleTexts() {
  QStringList texts;
  for (int k = 1; k <= 99; ++k) texts << QString::number(k);
  return texts;
}

// The fixed lists of fields 7 to 13, their members and texts.
struct ListField {
  int field;
  ParamItem MotorParam::*item;
  int Motor::*member;
  const QStringList& (*texts)();
  const char* name;
};
const ListField kLists[] = {
    {mf::SenseTypeSpeed, &MotorParam::SenseTypeSpeed, &Motor::SpeedType, TypeTexts, "SpeedType"},
    {mf::SenseTypeTorque, &MotorParam::SenseTypeTorque, &Motor::TorqueType, TypeTexts, "TorqueType"},
    {mf::AutoRangeSpeed, &MotorParam::AnalogAutoRangeSpeed, &Motor::SpeedAuto, OnOffTexts, "SpeedAuto"},
    {mf::AutoRangeTorque, &MotorParam::AnalogAutoRangeTorque, &Motor::TorqueAuto, OnOffTexts, "TorqueAuto"},
    {mf::RangeSpeed, &MotorParam::AnalogRangeSpeed, &Motor::SpeedRange, RangeTexts, "SpeedRange"},
    {mf::RangeTorque, &MotorParam::AnalogRangeTorque, &Motor::TorqueRange, RangeTexts, "TorqueRange"},
    {mf::LineFilter, &MotorParam::LineFilter, &Motor::LineFilter, FilterTexts, "LineFilter"},
};

// The scalings (fields 1, 3, 5) and units (2, 4, 6).
struct ScaledField {
  int scaling;
  ParamItem MotorParam::*item;
  double Motor::*value;
  QString MotorParam::*unit;
  QString Motor::*ownUnit;
};
const ScaledField kScaled[] = {
    {mf::SpeedScaling, &MotorParam::SpeedScaling, &Motor::SpeedScaling, &MotorParam::SpeedUnit, &Motor::SpeedUnit},
    {mf::TorqueScaling, &MotorParam::TorqueScaling, &Motor::TorqueScaling, &MotorParam::TorqueUnit, &Motor::TorqueUnit},
    {mf::PmScaling, &MotorParam::PMScaling, &Motor::PmScaling, &MotorParam::PMUnit, &Motor::PmUnit},
};

// The torque ratings (fields 32 to 35): a real rating and its frequency
// (an integer on the panel, a real in the group).
struct Rating {
  int field;
  ParamItem MotorPulseItems::*item;
  double Motor::*member;
  bool frequency;
};
const Rating kRatings[] = {
    {mf::RatedUpper, &MotorPulseItems::RatedUpper, &Motor::TorqueRateUpper, false},
    {mf::RatedFreqUpper, &MotorPulseItems::RatedFreqUpper, &Motor::TorqueRateFreqUpper, true},
    {mf::RatedLower, &MotorPulseItems::RatedLower, &Motor::TorqueRateLower, false},
    {mf::RatedFreqLower, &MotorPulseItems::RatedFreqLower, &Motor::TorqueRateFreqLower, true},
};

}  // namespace

int CEqQX8500::GetMotorParam(MotorParam* r, int, int, int) {
  r->MotorEnable = IsMotorEnable() ? 1 : 0;
  r->LinearScaleEnable = 0;
  r->EAngleEnable = 0;
  const std::uint64_t mask = r->Mask;
  const int n = GetElementNum(false);
  for (const ScaledField& s : kScaled) {
    if (Selected(mask, s.scaling)) FillRatio(r->*s.item, Motor.*s.value);
    if (Selected(mask, s.scaling + 1)) r->*s.unit = Motor.*s.ownUnit;
  }
  for (const ListField& l : kLists) {
    // Without the option the line filter shows its first choice.
    const int current = l.field == mf::LineFilter && !IsMotorEnable() ? 0 : Motor.*l.member;
    if (Selected(mask, l.field)) FillTexts(r->*l.item, l.texts(), current);
  }
  if (Selected(mask, mf::SyncSource)) FillTexts(r->SyncSource, SyncSourceTexts(n), Motor.Synchronize);
  MotorPulseItems& speed = r->PulseItems[0];
  MotorPulseItems& torque = r->PulseItems[1];
  if (Selected(mask, mf::Pole)) FillTexts(speed.Pole, PoleTexts(), Motor.Pole - 1);
  if (Selected(mask, mf::SyncSpeedSource)) FillTexts(speed.SyncSpeedSource, ElementSources(n), Motor.SyncSpeed);
  if (Selected(mask, mf::PulseNumber)) panel::FillInt(speed.PulseNumber, 6, Motor.SpeedPulse, 1, 9999);
  for (const Rating& rating : kRatings) {
    if (!Selected(mask, rating.field)) continue;
    if (rating.frequency)
      panel::FillInt(torque.*rating.item, 6, static_cast<int>(Motor.*rating.member), 1, kFrequencyMax);
    else
      records::params::FillReal(torque.*rating.item, Motor.*rating.member, -kTorqueLimit, kTorqueLimit);
  }
  const struct {
    MotorPulseItems* items;
    std::array<double, 2>* range;
    double low, high;
  } pulses[] = {{&speed, &Motor.SpeedPulseRange, 0.0, kRatioMax},
                {&torque, &Motor.TorquePulseRange, -kTorqueLimit, kTorqueLimit}};
  if ((mask & (Bit(mf::PulseRangeUpper) | Bit(mf::PulseRangeLower))) != 0)
    for (const auto& p : pulses) {
      records::params::FillReal(p.items->RangeUpper, (*p.range)[0], p.low, p.high);
      records::params::FillReal(p.items->RangeLower, (*p.range)[1], p.low, p.high);
    }
  return 0;
}

int CEqQX8500::SetMotorParam(MotorParam* r, int, int, int) {
  const std::uint64_t mask = r->Mask;
  const int n = GetElementNum(false);
  const int id = DeviceId;
  SetWalk walk("SetMotorParam");
  auto save = [&](std::uint64_t bits) {
    return [&, bits] { return Motor.Save(*this, id, 0, static_cast<std::int64_t>(bits)); };
  };
  for (const ScaledField& s : kScaled) {
    if (const int f = walk.Apply(Selected(mask, s.scaling), FirstReal(r->*s.item), Motor.*s.value,
                                 save(Bit(s.scaling))))
      return f;
    if (const int f = walk.Apply(Selected(mask, s.scaling + 1), r->*s.unit, Motor.*s.ownUnit, save(Bit(s.scaling + 1))))
      return f;
  }
  bool autoRange = false;
  for (const ListField& l : kLists) {
    const bool isAuto = l.field == mf::AutoRangeSpeed || l.field == mf::AutoRangeTorque;
    if (isAuto && Selected(mask, l.field) && (r->*l.item).current != Motor.*l.member) autoRange = true;
    if (const int f = walk.Choose(Selected(mask, l.field), (r->*l.item).current, static_cast<int>(l.texts().size()),
                                  Motor.*l.member, l.name, save(Bit(l.field))))
      return f;
  }
  if (const int f = walk.ChooseText(Selected(mask, mf::SyncSource), r->SyncSource, SyncSourceTexts(n),
                                    Motor.Synchronize, "Synchronize", save(Bit(mf::SyncSource))))
    return f;

  // The speed input: poles, sync-speed source, pulse count, pulse range.
  const MotorPulseItems& speed = r->PulseItems[0];
  const MotorPulseItems& torque = r->PulseItems[1];
  if (Selected(mask, mf::Pole) && speed.Pole.current + 1 != Motor.Pole) {
    const int position = speed.Pole.current;
    if (position < 0 || position >= 99)
      walk.Refuse("Pole", QString::number(position));
    else if (const int f = walk.Apply(true, position + 1, Motor.Pole, save(Bit(mf::Pole))))
      return f;
  }
  if (const int f = walk.ChooseText(Selected(mask, mf::SyncSpeedSource), speed.SyncSpeedSource, ElementSources(n),
                                    Motor.SyncSpeed, "SyncSpeed", save(Bit(mf::SyncSpeedSource))))
    return f;
  if (Selected(mask, mf::PulseNumber) && FirstInt(speed.PulseNumber) != Motor.SpeedPulse) {
    const int pulses = FirstInt(speed.PulseNumber);
    if (pulses < 1 || pulses > 9999)
      walk.Refuse("SpeedPulse", QString::number(pulses));
    else if (const int f = walk.Apply(true, pulses, Motor.SpeedPulse, save(Bit(mf::PulseNumber))))
      return f;
  }
  // A pulse range pair goes out once, with both values.
  const std::uint64_t pairBits = Bit(mf::PulseRangeUpper) | Bit(mf::PulseRangeLower);
  const auto pulseRange = [&](const MotorPulseItems& items, std::array<double, 2>& member) {
    if ((mask & pairBits) == 0) return 0;
    const std::array<double, 2> value{FirstReal(items.RangeUpper), FirstReal(items.RangeLower)};
    return walk.Apply(true, value, member, save(pairBits));
  };
  if (const int f = pulseRange(speed, Motor.SpeedPulseRange)) return f;
  // The torque input: ratings, then its pulse range.
  for (const Rating& rating : kRatings) {
    const double value = rating.frequency ? static_cast<double>(FirstInt(torque.*rating.item)) : FirstReal(torque.*rating.item);
    if (const int f = walk.Apply(Selected(mask, rating.field), value, Motor.*rating.member, save(Bit(rating.field))))
      return f;
  }
  if (const int f = pulseRange(torque, Motor.TorquePulseRange)) return f;

  // Auto ranging moves the ranges on the instrument.
  if (autoRange) {
    Motor.QuerySpeedRange(*this, id);
    Motor.QueryTorqueRange(*this, id);
  }
  return walk.Result(0);
}
