// The Motor/AUX pair: one motor/AUX unit's motors, auxiliary channels and
// electrical angle, plus the units' configurations and angle states that
// every record carries.
#include <QStringList>

#include <array>
#include <cstdint>

#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"

using panel::Take;
using panel::Way;

namespace qx9600::params {
namespace {

using MotorSettings = qx9600::CMotor::Settings;
using AuxChannel = qx9600::CAux::Channel;
namespace f = panel::motoraux;

// A text's position in these lists is the number kept in the settings, so the order must not
// change: kSingleAnalog relies on "Single(Analog)" being row 1, and AddChannel shows row 1 of
// kSenseTypes, "Pulse". Inserting or sorting entries would give stored numbers another meaning.
const QStringList kMtrConfigs = {"Single(Pulse)", "Single(Analog)", "Double", "Auxiliary"};
const QStringList kSenseTypes = {"Analog", "Pulse"};
const QStringList kRanges = {"1V", "2V", "5V", "10V", "20V"};
const QStringList kLineFilters = {"OFF", "100Hz", "500Hz", "1kHz"};
const QStringList kNoiseFilters = {"OFF", "10kHz", "100kHz", "1MHz"};
constexpr double kScaleLow = 0.0001, kScaleHigh = 99999.9999;
constexpr double kCalcBound = 1.0e12;
constexpr int kSingleAnalog = 1;  // MtrConfig row of a unit whose speed input is analog

// The harmonics trigger texts of the stored electrical-angle states.
QStringList TriggerTexts(const qx9600::CMotor& motor) {
  QStringList out;
  // Tokens with a null or empty text are left out, so a trigger's row number counts the kept texts
  // only. The Get fills its choices from this list and TakeTrigger searches the same one, which
  // keeps their positions in step.
  for (const groups::Token& t : motor.HarmonicsTriggerTokens())
    if (t.text != nullptr && *t.text != '\0') out << QString::fromUtf8(t.text);
  return out;
}

// A unit this instrument carries: 1 with the MTR1 option, 2 with MTR2.
bool HasUnit(const CEqQX9600& eq, int unit) {
  // A unit number other than 1 or 2 gives false. That matters because the accessors below compute
  // array positions straight from the unit: unit 0 would make FirstMotor -1 and the position in
  // Motors negative.
  return unit == 1 ? eq.IsMotorEnable() : unit == 2 ? eq.IsMotorEnable2() : false;
}

// The pair's context: the argument is the unit (1, 2). A motor row's index
// is the unit's motor (0, 1; mask word 1 + motor), an auxiliary row's the
// unit's channel (0 to 3; word 3 + channel), a common row's the unit.
using MA = Ctx<MotorAuxParam>;
using MotorRow = panel::Row<MA>;

bool UnitPresent(const MA& c) { return HasUnit(c.eq, c.arg); }
// The unit is a template argument since this kind of test receives the context alone, not the row.
// The configuration and angle-state rows need it because each belongs to a fixed unit, whichever
// unit c.arg names.
template <int U>
bool UnitCarried(const MA& c) {
  return HasUnit(c.eq, U);
}
// Motors are numbered from 1 across both units: unit 1 has motors 1 and 2, unit 2 has 3 and 4. The
// Save and Query calls take this number, while the Motors array counts from 0, hence the -1 in
// MotorOf: unit 2 with m = 1 is 3 - 1 + 1 = entry 3.
int FirstMotor(const MA& c) { return 2 * (c.arg - 1) + 1; }
MotorSettings& MotorOf(MA& c, int m) { return c.eq.Motor.Motors[static_cast<std::size_t>(FirstMotor(c) - 1 + m)]; }
// The second argument is ignored: whichever motor's word asked, the electrical angle and the
// harmonics trigger are read from the unit's first motor.
MotorSettings& AngleMotor(MA& c, int) { return MotorOf(c, 0); }
// Channels are numbered through in blocks of four per unit: unit 2, channel 1 is 4 * 1 + 1 = entry
// 5. SaveAux uses the same sum plus 1, because Aux.Save is given channel numbers from 1.
AuxChannel& ChannelOf(MA& c, int k) { return c.eq.Aux.Channels[static_cast<std::size_t>(4 * (c.arg - 1) + k)]; }

// ---- Motor rows ------------------------------------------------------------------

template <std::array<ParamItem, 2> MotorAuxParam::*F>
ParamItem& PerMotor(MA& c, int m) {
  return (c.r.*F)[static_cast<std::size_t>(m)];
}
template <std::array<QString, 2> MotorAuxParam::*F>
QString& PerMotorText(MA& c, int m) {
  return (c.r.*F)[static_cast<std::size_t>(m)];
}
// Sensor detail: block 0 the motor's speed, 1 its torque.
template <ParamItem MotorSensorDetail::*F, int Block>
ParamItem& Detail(MA& c, int m) {
  // SensorDetail alternates speed and torque: first motor's speed, its torque, second motor's
  // speed, its torque. The torque of the second motor is therefore 2 * 1 + 1 = entry 3.
  return c.r.SensorDetail[static_cast<std::size_t>(2 * m + Block)].*F;
}
template <auto F>
auto& Mot(MA& c, int m) {
  return MotorOf(c, m).*F;
}

template <const QStringList& L>
QStringList FixedList(const MA&) {
  return L;
}
QStringList PoleList(const MA&) { return NumberTexts(1, 99); }
QStringList SourceList(const MA& c) { return ElementSources(c.eq.GetElementNum(false)); }
QStringList SyncList(const MA& c) { return SyncSourceTexts(c.eq); }

// The default save of the pair, used by rows that bring none of their own. The motor number joins
// unit and row: unit 2 with index 0 saves as motor 3.
int SaveMotor(MA& c, const MotorRow& row, std::uint64_t bits) {
  return c.eq.Motor.Save(c.eq, c.eq.DeviceId, FirstMotor(c) + row.index, 0, 0, bits);
}
// An auto-range change moves the range: read it back.
template <bool Torque>
int SaveAutoRange(MA& c, const MotorRow& row, std::uint64_t bits) {
  // A failed save returns its code before the query, so the range is read back only after the new
  // auto switch has been sent.
  if (const int failed = SaveMotor(c, row, bits)) return failed;
  const int motor = FirstMotor(c) + row.index;
  if (Torque)
    c.eq.Motor.QueryTorqueRange(c.eq, c.eq.DeviceId, motor);
  else
    c.eq.Motor.QuerySpeedRange(c.eq, c.eq.DeviceId, motor);
  return 0;
}

// The speed line filter exists only while the unit's speed input is
// analog; the motor's one line filter is otherwise the torque's.
bool SpeedAnalog(const MA& c) { return c.eq.Input.MtrConfig[static_cast<std::size_t>(c.arg - 1)] == kSingleAnalog; }

MotorRow ListRow(int field, ParamItem& (*item)(MA&, int), int& (*i)(MA&, int), QStringList (*list)(const MA&),
                 Take take = Take::Fixed, int offset = 0) {
  return {.field = field, .take = take, .item = item, .i = i, .list = list, .offset = offset};
}
MotorRow RealRow(int field, ParamItem& (*item)(MA&, int), double& (*d)(MA&, int), int kind, double lower,
                 double upper) {
  return {.field = field, .take = Take::Real, .item = item, .d = d, .kind = kind, .lower = lower, .upper = upper};
}
MotorRow TextRow(int field, QString& (*text)(MA&, int), QString& (*s)(MA&, int)) {
  return {.field = field, .take = Take::Text, .text = text, .s = s};
}

// A motor field of the unit's first motor, then of its second.
void AddMotors(std::vector<MotorRow>& rows, MotorRow row) {
  // The row is copied for each motor, and offered, name and shown are overwritten here, while a
  // caller's save, applies, way and bounds survive. A row that needs another name has to be pushed
  // without this helper.
  row.offered = UnitPresent;
  row.name = "Motor";
  row.shown = panel::ShownText<MA>;
  for (int m = 0; m < 2; ++m) {
    row.index = m;
    row.word = 1 + m;
    rows.push_back(row);
  }
}

// The linear scale of speed (fields 12 to 17) and torque (28 to 33).
using DetailItem = ParamItem MotorSensorDetail::*;
// This order follows the field numbers: Linear adds J to the field of coefficient A, and
// LinearMember maps J = 2 to 5 onto entries 0 to 3 of the calculate array. J = 4 is CalcP2X, entry
// 2. Reordering one without the others would tie an item to another item's value.
constexpr DetailItem kLinearItems[] = {&MotorSensorDetail::LinearA, &MotorSensorDetail::LinearB,
                                       &MotorSensorDetail::CalcP1X, &MotorSensorDetail::CalcP1Y,
                                       &MotorSensorDetail::CalcP2X, &MotorSensorDetail::CalcP2Y};
template <int J, int Block>
ParamItem& LinearItem(MA& c, int m) {
  return c.r.SensorDetail[static_cast<std::size_t>(2 * m + Block)].*kLinearItems[J];
}
template <int J, bool Torque>
double& LinearMember(MA& c, int m) {
  MotorSettings& s = MotorOf(c, m);
  // Branches for another J are discarded at compile time, so the index J - 2 is instantiated only
  // from J = 2 on and cannot become negative.
  if constexpr (J == 0) return Torque ? s.TorqueLscaleAvalue : s.SpeedLscaleAvalue;
  if constexpr (J == 1) return Torque ? s.TorqueLscaleBvalue : s.SpeedLscaleBvalue;
  if constexpr (J >= 2) return (Torque ? s.TorqueLscaleCalculate : s.SpeedLscaleCalculate)[J - 2];
}
template <int J, bool Torque>
MotorRow Linear() {
  const double lower = J == 0 ? 0.001 : J == 1 ? -1000000.0 : -kCalcBound;
  const double upper = J <= 1 ? 1000000.0 : kCalcBound;
  return RealRow((Torque ? f::TorqueLinearA : f::SpeedLinearA) + J, LinearItem < J, Torque ? 1 : 0 >,
                 LinearMember<J, Torque>, 11, lower, upper);
}
// Coefficient J of speed and torque, of the first motor, then the second.
template <int J>
void AddLinear(std::vector<MotorRow>& rows) {
  std::vector<MotorRow> both;
  AddMotors(both, Linear<J, false>());
  AddMotors(both, Linear<J, true>());
  // AddMotors has laid out speed of motor 0, speed of motor 1, torque of motor 0, torque of motor
  // 1. Taking entries 0, 2, 1, 3 regroups them by motor, which is what the temporary vector is
  // for.
  rows.insert(rows.end(), {both[0], both[2], both[1], both[3]});
}

// clang-format off
// The pulse range of a motor's speed or torque: the Get fills both values,
// the Set takes them together and sends both.
template <bool Torque>
std::array<double, 2>& PulseRange(MA& c, int m) {
  return Torque ? MotorOf(c, m).TorquePulseRange : MotorOf(c, m).SpeedPulseRange;
}
// The pair is compared first, so unchanged values return Same without being tested against the
// bounds. After a change to either end both ends are checked before anything is stored, so a
// refusal leaves the settings untouched. For the torque, 10000 passes and 10000.5 is refused.
template <bool Torque>
panel::Change TakePulseRange(MA& c, const MotorRow& row) {
  const MotorSensorDetail& d = c.r.SensorDetail[static_cast<std::size_t>(2 * row.index + (Torque ? 1 : 0))];
  const std::array<double, 2> v = {d.PulseRangeUpper.GetRealValue(), d.PulseRangeLower.GetRealValue()};
  std::array<double, 2>& stored = PulseRange<Torque>(c, row.index);
  if (v == stored) return panel::Change::Same;
  // Either end beyond the instrument's range (or no number) is refused.
  const double bound = Torque ? 10000.0 : kScaleHigh;
  // The test negates "inside the bounds" so that a NaN, for which both comparisons are false, is
  // refused. Written as below -bound or above bound, it would let a NaN through.
  for (const double end : v)
    if (!(end >= -bound && end <= bound)) return panel::Change::Refused;
  stored = v;
  return panel::Change::Stored;
}
template <bool Torque>
void AddPulseFills(std::vector<MotorRow>& rows) {
  constexpr int block = Torque ? 1 : 0;
  const double bound = Torque ? 10000.0 : kScaleHigh;
  MotorRow upper = RealRow(
      Torque ? f::TorquePulseRangeUpper : f::SpeedPulseRangeUpper, Detail<&MotorSensorDetail::PulseRangeUpper, block>,
      [](MA& c, int m) -> double& { return PulseRange<Torque>(c, m)[0]; }, 7, -bound, bound);
  MotorRow lower = RealRow(
      Torque ? f::TorquePulseRangeLower : f::SpeedPulseRangeLower, Detail<&MotorSensorDetail::PulseRangeLower, block>,
      [](MA& c, int m) -> double& { return PulseRange<Torque>(c, m)[1]; }, 7, -bound, bound);
  // These two rows only fill the record; the Set goes through the PulsePair row. Without GetOnly,
  // a Set would also treat each end as a setting of its own.
  upper.way = lower.way = Way::GetOnly;
  AddMotors(rows, upper);
  AddMotors(rows, lower);
}
// The select mask names both ends, since a request for either one concerns the pair. The lower
// end's field number is taken as upper + 1, so the two field constants have to stay adjacent, for
// speed and for torque.
template <bool Torque>
MotorRow PulsePair() {
  const int upper = Torque ? f::TorquePulseRangeUpper : f::SpeedPulseRangeUpper;
  return {.field = upper, .take = Take::Own, .select = panel::MaskBit(upper) | panel::MaskBit(upper + 1),
          .way = Way::SetOnly, .own = TakePulseRange<Torque>};
}
// clang-format on

// ---- Auxiliary rows --------------------------------------------------------------

template <auto F>
auto& AuxRecordOf(MA& c, int k) {
  return (c.r.*F)[static_cast<std::size_t>(k)];
}
template <ParamItem AuxSensorDetail::*F>
ParamItem& AuxDetail(MA& c, int k) {
  return c.r.AuxDetail[static_cast<std::size_t>(k)].*F;
}
template <auto F>
auto& Channel(MA& c, int k) {
  return ChannelOf(c, k).*F;
}
template <int J>
double& Calculate(MA& c, int k) {
  return ChannelOf(c, k).Calculate[J];
}

int SaveAux(MA& c, const MotorRow& row, std::uint64_t bits) {
  return c.eq.Aux.Save(c.eq, c.eq.DeviceId, 4 * (c.arg - 1) + row.index + 1, bits);
}

// The pulse range of a channel: both values together.
panel::Change TakeAuxPulseRange(MA& c, const MotorRow& row) {
  const AuxSensorDetail& d = c.r.AuxDetail[static_cast<std::size_t>(row.index)];
  AuxChannel& ch = ChannelOf(c, row.index);
  const double u = d.PulseRangeUpper.GetRealValue(), l = d.PulseRangeLower.GetRealValue();
  // Same needs both ends to agree. A change in one end stores both, matching the row's select
  // mask, which names the bits of both.
  if (u == ch.PulseRangeUpper && l == ch.PulseRangeLower) return panel::Change::Same;
  ch.PulseRangeUpper = u;
  ch.PulseRangeLower = l;
  return panel::Change::Stored;
}

// clang-format off
// Channel k's fields in the order of the Set, the pulse range pair last.
// Auto range, range and line filter belong to channels 0 and 1 only;
// channels 2 and 3 count pulses only and show a fixed "Pulse" that is no
// choice (applying it would change an instrument that reports otherwise).
void AddChannel(std::vector<MotorRow>& rows, int k) {
  std::vector<MotorRow> channel = {
      TextRow(f::AuxName, AuxRecordOf<&MotorAuxParam::AuxName>, Channel<&AuxChannel::Name>),
      RealRow(f::AuxScaling, AuxRecordOf<&MotorAuxParam::AuxScaling>, Channel<&AuxChannel::Scaling>, 7, kScaleLow,
              kScaleHigh),
      TextRow(f::AuxUnit, AuxRecordOf<&MotorAuxParam::AuxUnit>, Channel<&AuxChannel::Unit>)};
  if (k < 2) {
    channel.push_back(ListRow(f::AuxSenseType, AuxRecordOf<&MotorAuxParam::AuxSenseType>, Channel<&AuxChannel::Type>,
                              FixedList<kSenseTypes>));
    channel.push_back(
        ListRow(f::AuxAutoRange, AuxRecordOf<&MotorAuxParam::AuxAutoRange>, Channel<&AuxChannel::Auto>, FixedList<kOnOff>));
    channel.push_back(
        ListRow(f::AuxRange, AuxRecordOf<&MotorAuxParam::AuxRange>, Channel<&AuxChannel::Range>, FixedList<kRanges>));
    channel.push_back(ListRow(f::AuxLineFilter, AuxRecordOf<&MotorAuxParam::AuxLineFilter>,
                              Channel<&AuxChannel::FilterLine>, FixedList<kLineFilters>));
  } else {
    channel.push_back({.field = f::AuxSenseType, .item = AuxRecordOf<&MotorAuxParam::AuxSenseType>, .way = Way::GetOnly,
                       .fill = [](MA& c, const MotorRow& row) {
                         ParamItem& item = row.item(c, row.index);
                         FillTexts(item, kSenseTypes, 1);
                         // The kind is cleared after FillTexts so that the 0 is what remains in
                         // the record; set before the call, it could be overwritten.
                         item.kind = 0;
                       }});
  }
  channel.push_back(ListRow(f::AuxNoiseFilter, AuxRecordOf<&MotorAuxParam::AuxNoiseFilter>,
                            Channel<&AuxChannel::FilterNoise>, FixedList<kNoiseFilters>));
  channel.push_back(RealRow(f::AuxLinearA, AuxDetail<&AuxSensorDetail::LinearA>, Channel<&AuxChannel::Avalue>, 11,
                            -1000000.0, 1000000.0));
  channel.push_back(RealRow(f::AuxLinearB, AuxDetail<&AuxSensorDetail::LinearB>, Channel<&AuxChannel::Bvalue>, 11,
                            -1000000.0, 1000000.0));
  channel.push_back(
      RealRow(f::AuxCalcP1X, AuxDetail<&AuxSensorDetail::CalcP1X>, Calculate<0>, 11, -kCalcBound, kCalcBound));
  channel.push_back(
      RealRow(f::AuxCalcP1Y, AuxDetail<&AuxSensorDetail::CalcP1Y>, Calculate<1>, 11, -kCalcBound, kCalcBound));
  channel.push_back(
      RealRow(f::AuxCalcP2X, AuxDetail<&AuxSensorDetail::CalcP2X>, Calculate<2>, 11, -kCalcBound, kCalcBound));
  channel.push_back(
      RealRow(f::AuxCalcP2Y, AuxDetail<&AuxSensorDetail::CalcP2Y>, Calculate<3>, 11, -kCalcBound, kCalcBound));
  for (const bool upper : {true, false}) {
    MotorRow row =
        RealRow(upper ? f::AuxPulseRangeUpper : f::AuxPulseRangeLower,
                upper ? AuxDetail<&AuxSensorDetail::PulseRangeUpper> : AuxDetail<&AuxSensorDetail::PulseRangeLower>,
                upper ? Channel<&AuxChannel::PulseRangeUpper> : Channel<&AuxChannel::PulseRangeLower>, 7, -10000000.0,
                10000000.0);
    row.way = Way::GetOnly;
    channel.push_back(row);
  }
  channel.push_back({.field = f::AuxPulseRangeUpper, .take = Take::Own,
                     .select = panel::MaskBit(f::AuxPulseRangeUpper) | panel::MaskBit(f::AuxPulseRangeLower),
                     .way = Way::SetOnly, .own = TakeAuxPulseRange});
  for (MotorRow& row : channel) {
    row.index = k;
    // Words 1 and 2 belong to the motors, so channel 0 uses word 3 and channel 3 uses word 6. The
    // unit plays no part here: the channels of unit 2 use the same words, and SaveAux adds the
    // offset of the unit.
    row.word = 3 + k;
    row.offered = UnitPresent;
    row.name = "Aux";
    row.save = SaveAux;
    rows.push_back(row);
  }
}

// ---- Electrical angle ---------------------------------------------------------------

// The harmonics trigger: the unit's first motor's, stored for motors 1 and
// 3 and sent to both.
panel::Change TakeTrigger(MA& c, const MotorRow& row) {
  const int position = models::FindChoiceByText(c.r.HarmTrigger, row.list(c), AngleMotor(c, 0).HarmonicsTrigger);
  if (position < 0) return panel::Change::Refused;
  if (position == AngleMotor(c, 0).HarmonicsTrigger) return panel::Change::Same;
  // Both units' first motors get the position, whichever unit the call names, so the two entries
  // agree after a change and the save row can send one value for both.
  c.eq.Motor.Motors[0].HarmonicsTrigger = c.eq.Motor.Motors[2].HarmonicsTrigger = position;
  return panel::Change::Stored;
}

// The rows in the order of the Set. The units' configurations and angle
// states come first and are taken only for a unit this instrument carries
// (nothing could be sent for another); the rest only for the unit named.
const panel::Pair<MA>& MotorAuxRows() {
  // The table is built once, at the first Get or Set, and then shared by later calls for every
  // instrument. Rows must therefore hold nothing that belongs to one call; they reach the
  // instrument, the record and the unit through the context.
  static const panel::Pair<MA> pair = [] {
    panel::Pair<MA> p{.className = kClassName, .setName = "SetMotorAuxParam", .save = SaveMotor};
    auto& rows = p.rows;
    // Here the index is the unit counted from 0, not a motor, and applies rather than offered ties
    // the row to that unit. A call that names unit 1 can thus also fill and set the configuration
    // of unit 2.
    for (const int u : {0, 1})
      rows.push_back(
          {.field = u == 0 ? f::MtrConfig1 : f::MtrConfig2,
           .item = [](MA& c, int k) -> ParamItem& { return c.r.MtrConfig[static_cast<std::size_t>(k)]; },
           .i = [](MA& c, int k) -> int& { return c.eq.Input.MtrConfig[static_cast<std::size_t>(k)]; },
           .list = FixedList<kMtrConfigs>, .index = u, .name = "MtrConfig",
           .applies = u == 0 ? UnitCarried<1> : UnitCarried<2>,
           .save = [](MA& c, const MotorRow&, std::uint64_t bits) {
             return c.eq.Input.Save(c.eq, c.eq.DeviceId, 4, static_cast<int>(bits));
           }});
    for (const int u : {0, 1})
      rows.push_back(
          {.field = u == 0 ? f::EAngleState1 : f::EAngleState2,
           .item = [](MA& c, int k) -> ParamItem& { return c.r.EAngleState[static_cast<std::size_t>(k)]; },
           .i = [](MA& c, int k) -> int& { return c.eq.Motor.Motors[static_cast<std::size_t>(2 * k)].EangleState; },
           .list = FixedList<kOnOff>, .index = u, .name = "EAngleState",
           .applies = u == 0 ? UnitCarried<1> : UnitCarried<2>,
           .save = [](MA& c, const MotorRow& row, std::uint64_t bits) {
             // The state is kept at each unit's first motor: index 1 reads Motors[2] and saves as
             // motor 2 * 1 + 1 = 3. Its bits go in the argument before the one that SaveMotor
             // uses, so the default save would not serve here.
             return c.eq.Motor.Save(c.eq, c.eq.DeviceId, 2 * row.index + 1, 0, bits, 0);
           }});

    using S = MotorSettings;
    using R = MotorAuxParam;
    AddMotors(rows,
              RealRow(f::SpeedScaling, PerMotor<&R::SpeedScaling>, Mot<&S::SpeedScaling>, 7, kScaleLow, kScaleHigh));
    AddMotors(rows, TextRow(f::SpeedUnit, PerMotorText<&R::SpeedUnit>, Mot<&S::SpeedUnit>));
    AddMotors(rows,
              RealRow(f::TorqueScaling, PerMotor<&R::TorqueScaling>, Mot<&S::TorqueScaling>, 7, kScaleLow, kScaleHigh));
    AddMotors(rows, TextRow(f::TorqueUnit, PerMotorText<&R::TorqueUnit>, Mot<&S::TorqueUnit>));
    AddMotors(rows, RealRow(f::PmScaling, PerMotor<&R::PmScaling>, Mot<&S::PmScaling>, 7, kScaleLow, kScaleHigh));
    AddMotors(rows, TextRow(f::PmUnit, PerMotorText<&R::PmUnit>, Mot<&S::PmUnit>));
    AddMotors(rows, ListRow(f::SpeedSenseType, PerMotor<&R::SpeedSenseType>, Mot<&S::SpeedType>, FixedList<kSenseTypes>));
    AddMotors(rows,
              ListRow(f::TorqueSenseType, PerMotor<&R::TorqueSenseType>, Mot<&S::TorqueType>, FixedList<kSenseTypes>));
    MotorRow autoRange = ListRow(f::SpeedAutoRange, PerMotor<&R::SpeedAutoRange>, Mot<&S::SpeedAuto>, FixedList<kOnOff>);
    autoRange.save = SaveAutoRange<false>;
    AddMotors(rows, autoRange);
    // The assignment replaces the whole row, the save included, so the torque's read-back save has
    // to be set again before AddMotors copies the row.
    autoRange = ListRow(f::TorqueAutoRange, PerMotor<&R::TorqueAutoRange>, Mot<&S::TorqueAuto>, FixedList<kOnOff>);
    autoRange.save = SaveAutoRange<true>;
    AddMotors(rows, autoRange);
    AddMotors(rows, ListRow(f::SpeedRange, PerMotor<&R::SpeedRange>, Mot<&S::SpeedRange>, FixedList<kRanges>));
    AddMotors(rows, ListRow(f::TorqueRange, PerMotor<&R::TorqueRange>, Mot<&S::TorqueRange>, FixedList<kRanges>));
    MotorRow speedFilter =
        ListRow(f::SpeedLineFilter, PerMotor<&R::SpeedLineFilter>, Mot<&S::LineFilter>, FixedList<kLineFilters>);
    // Both line filter rows bind the same member, LineFilter, so this test decides whether the
    // speed's item may touch it. It reads the stored configuration, which the MtrConfig rows
    // earlier in the table can change.
    speedFilter.applies = SpeedAnalog;
    AddMotors(rows, speedFilter);
    AddMotors(rows,
              ListRow(f::TorqueLineFilter, PerMotor<&R::TorqueLineFilter>, Mot<&S::LineFilter>, FixedList<kLineFilters>));
    AddMotors(rows, ListRow(f::SpeedNoiseFilter, PerMotor<&R::SpeedNoiseFilter>, Mot<&S::SpeedNoiseFilter>,
                            FixedList<kNoiseFilters>));
    AddMotors(rows, ListRow(f::TorqueNoiseFilter, PerMotor<&R::TorqueNoiseFilter>, Mot<&S::TorqueNoiseFilter>,
                            FixedList<kNoiseFilters>));
    AddMotors(rows, ListRow(f::SyncSource, PerMotor<&R::SyncSource>, Mot<&S::Synchronize>, SyncList, Take::Listed));
    // The list starts at 1 while its rows count from 0; the offset of 1 makes up the difference,
    // so pole number 4 is row 3.
    AddMotors(rows, ListRow(f::Pole, Detail<&MotorSensorDetail::Pole, 0>, Mot<&S::Pole>, PoleList, Take::Fixed, 1));
    AddMotors(rows, ListRow(f::SyncSpeedSource, Detail<&MotorSensorDetail::SyncSpeedSource, 0>, Mot<&S::SyncSpeed>,
                            SourceList, Take::Listed));
    AddMotors(rows, {.field = f::PulseCount, .take = Take::Int, .item = Detail<&MotorSensorDetail::PulseCount, 0>,
                     .i = Mot<&S::SpeedPulse>, .kind = 6, .lower = 1, .upper = 9999});
    AddLinear<0>(rows), AddLinear<1>(rows), AddLinear<2>(rows);
    AddLinear<3>(rows), AddLinear<4>(rows), AddLinear<5>(rows);
    AddPulseFills<false>(rows);
    AddPulseFills<true>(rows);
    // The pair rows do not pass through AddMotors, so index, word and offered are set here. They
    // come grouped by motor: speed and torque of the first, then speed and torque of the second.
    for (int m = 0; m < 2; ++m) {
      for (MotorRow row : {PulsePair<false>(), PulsePair<true>()}) {
        row.index = m;
        row.word = 1 + m;
        row.offered = UnitPresent;
        rows.push_back(row);
      }
    }
    AddMotors(rows, RealRow(f::RatedUpper, Detail<&MotorSensorDetail::RatedUpper, 1>, Mot<&S::TorqueRateUpper>, 7,
                            -10000.0, 10000.0));
    // The frequency is taken as a whole number although the stored member is a double, so the row
    // binds it through d, while PulseCount, an int, uses i.
    AddMotors(rows, {.field = f::RatedFreqUpper, .take = Take::Int,
                     .item = Detail<&MotorSensorDetail::RatedFreqUpper, 1>, .d = Mot<&S::TorqueRateFreqUpper>,
                     .kind = 6, .lower = 1, .upper = 100000000});
    AddMotors(rows, RealRow(f::RatedLower, Detail<&MotorSensorDetail::RatedLower, 1>, Mot<&S::TorqueRateLower>, 7,
                            -10000.0, 10000.0));
    AddMotors(rows, {.field = f::RatedFreqLower, .take = Take::Int,
                     .item = Detail<&MotorSensorDetail::RatedFreqLower, 1>, .d = Mot<&S::TorqueRateFreqLower>,
                     .kind = 6, .lower = 1, .upper = 100000000});

    // Auxiliary channels, each completely before the next.
    for (int k = 0; k < 4; ++k) AddChannel(rows, k);

    // The electrical angle of the unit's first motor, asked for by either
    // motor's word. The actions are sent whenever asked for; each reads the
    // new correction back, and a failure ends the walk as a failed save.
    std::vector<MotorRow> angle = {
        {.field = f::EAngleEnterTarget, .take = Take::Listed,
         .item = [](MA& c, int) -> ParamItem& { return c.r.EAngleEnterTarget; },
         .i = [](MA& c, int m) -> int& { return AngleMotor(c, m).EangleCorrAentTarget; }, .list = SourceList,
         .name = "EAngleEnterTarget"},
        {.field = f::EAngleCorrection, .take = Take::Real,
         .item = [](MA& c, int) -> ParamItem& { return c.r.EAngleCorrection; },
         .d = [](MA& c, int m) -> double& { return AngleMotor(c, m).EangleCorrValue; }, .kind = 7, .lower = -180.0,
         .upper = 180.0},
        {.field = f::EAngleCorrectionClear, .take = Take::Own, .way = Way::SetOnly,
         .own = [](MA& c, const MotorRow&) {
           // Same is returned although a command goes out: no stored setting was changed here, so
           // there is nothing left for a save to send.
           c.eq.Motor.SetEangleCorrClear(c.eq, c.eq.DeviceId, FirstMotor(c));
           return panel::Change::Same;
         }},
        {.field = f::EAngleAutoEnterExecute, .take = Take::Own, .way = Way::SetOnly, .own = [](MA& c, const MotorRow&) {
           c.eq.Motor.SetEangleCorrAenterExecute(c.eq, c.eq.DeviceId, FirstMotor(c));
           return panel::Change::Same;
         }}};
    // Each angle row is listed once for either motor's word, so its bit in word 1 or in word 2
    // reaches it. The index is left alone because the accessors go through AngleMotor.
    for (MotorRow& row : angle) {
      row.offered = UnitPresent;
      for (const int word : {1, 2}) {
        row.word = word;
        rows.push_back(row);
      }
    }
    rows.push_back({.field = f::HarmTrigger, .take = Take::Own,
                    .item = [](MA& c, int) -> ParamItem& { return c.r.HarmTrigger; },
                    .i = [](MA& c, int m) -> int& { return AngleMotor(c, m).HarmonicsTrigger; },
                    .list = [](const MA& c) { return TriggerTexts(c.eq.Motor); }, .name = "HarmTrigger",
                    .offered = UnitPresent,
                    .fill = [](MA& c, const MotorRow& row) {
                      FillTexts(c.r.HarmTrigger, row.list(c), row.i(c, 0));
                      c.r.HarmTrigger.kind = 4;
                      // The harmonics group of each element is filled together with the trigger
                      // texts. The loop runs over the record's array, so Harmonics.Config needs at
                      // least as many entries.
                      for (std::size_t e = 0; e < c.r.HarmGroupOfElement.size(); ++e)
                        c.r.HarmGroupOfElement[e] = c.eq.Harmonics.Config[e];
                    },
                    .own = TakeTrigger, .shown = panel::ShownText<MA>, .word = 1,
                    .save = [](MA& c, const MotorRow&, std::uint64_t bits) {
                      // Motors 1 and 3 are the first motors of the two units, matching the two
                      // entries TakeTrigger stores. The first failure ends the loop, so motor 3 is
                      // not sent when motor 1 failed.
                      for (const int motor : {1, 3})
                        if (const int failed = c.eq.Motor.Save(c.eq, c.eq.DeviceId, motor, 0, 0, bits))
                          return failed;
                      return 0;
                    }});
    return p;
  }();
  return pair;
}
// clang-format on

}  // namespace
}  // namespace qx9600::params

int CEqQX9600::GetMotorAuxParam(MotorAuxParam* r, int unit, int, int) {
  // The option flags are filled before the rows and whatever the unit number, so a caller naming a
  // unit the instrument lacks still learns which units it has.
  r->MotorOption = IsMotorEnable();
  r->MotorOption2 = IsMotorEnable2();
  qx9600::params::MA c{*this, *r, unit};
  panel::Get(c, r->Mask, qx9600::params::MotorAuxRows().rows);
  return 0;
}

int CEqQX9600::SetMotorAuxParam(MotorAuxParam* r, int unit, int, int) {
  qx9600::params::MA c{*this, *r, unit};
  return panel::Set(qx9600::params::MotorAuxRows(), c, r->Mask);
}
