// The motor panel's pair: speed and torque inputs, Pm, poles, the
// synchronization sources, pulse counts, torque ratings and pulse ranges.
// Every value lives in the motor group, whose Save sends nothing without
// the motor option.
#include <QStringList>

#include <cstdint>
#include <vector>

#include "instrument/SettingRecords.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/ParamsRows.h"

namespace qx8500::params {
namespace {

using Motor = qx8500::CMotor;
using M = Ctx<MotorParam>;
using MotorRow = Row<MotorParam>;
using panel::Take;
using panel::Way;
namespace f = panel::motor;

// Bounds the torque ratings and both ends of the torque pulse range, from -10000 to +10000. The
// speed pulse range runs from 0 to kRatioMax instead.
constexpr double kTorqueLimit = 10000.0;
constexpr int kFrequencyMax = 100000000;
// These serve both as the template argument of Pulse and as the row index handed to PulseRange and
// TakePulseRange, so they must stay valid positions in PulseItems.
constexpr int kSpeedBlock = 0, kTorqueBlock = 1;  // PulseItems entries

// The position is the stored value: 0 is analog and 1 is pulse. The value text code tests
// SpeedType and TorqueType against 0, so the order must not change.
const QStringList kTypes = {QStringLiteral("Analog"), QStringLiteral("Pulse")};
// SpeedRange and TorqueRange hold positions in this list, and MotorRangeNumber in
// CEqQX8500ValueText.cpp turns the same positions into numbers. Position 3, for instance, is "10V"
// here and 10.0 there, so both lists must change together.
const QStringList kRanges = {QStringLiteral("1V"), QStringLiteral("2V"), QStringLiteral("5V"), QStringLiteral("10V"),
                             QStringLiteral("20V")};
const QStringList kFilters = {QStringLiteral("OFF"), QStringLiteral("100Hz"), QStringLiteral("50kHz")};
const QStringList kPoles = Numbers(1, 99);

// clang-format off
template <ParamItem MotorParam::*F>
ParamItem& MotorItem(M& c, int) {
  // The member pointer is a template argument, so each instantiation is a plain function with the
  // signature a row's item field takes. The unnamed int is the row index, which a single item does
  // not need.
  return c.r.*F;
}
template <QString MotorParam::*F>
QString& Text(M& c, int) {
  return c.r.*F;
}
// The block is fixed by B at compile time, and the row index passed in is ignored.
template <ParamItem MotorPulseItems::*F, int B>
ParamItem& Pulse(M& c, int) {
  return c.r.PulseItems[B].*F;
}
// The return type follows the member, so one template serves the int, double and QString members
// of the group. It returns a reference into the instrument's own Motor, so what a row writes
// through it changes the group directly.
template <auto F>
auto& Member(M& c, int) {
  return c.eq.Motor.*F;
}

// A scaling (a ratio) and its unit.
void AddScaled(std::vector<MotorRow>& rows, int field, ParamItem& (*item)(M&, int), double& (*value)(M&, int),
               QString& (*text)(M&, int), QString& (*unit)(M&, int)) {
  // The unit is addressed as field + 1, so each scaling's field number must be followed directly
  // by that of its unit. Renumbering one without the other would tie the unit to a wrong mask bit.
  rows.push_back({.field = field, .take = Take::Real, .item = item, .d = value, .kind = 7, .lower = kRatioMin,
                  .upper = kRatioMax});
  rows.push_back({.field = field + 1, .take = Take::Text, .text = text, .s = unit});
}

// A fixed list of fields 7 to 13.
MotorRow ListRow(int field, ParamItem& (*item)(M&, int), int& (*member)(M&, int), QStringList (*list)(const M&),
                 const char* name) {
  return {.field = field, .item = item, .i = member, .list = list, .name = name};
}

// The pulse range of a block: both values together, which the group sends
// at once; the Get fills both blocks' ranges for either bit.
std::array<double, 2>& PulseRange(M& c, int block) {
  // In both arrays element 0 is the upper end and element 1 the lower. Any block other than
  // kSpeedBlock gives the torque range.
  return block == kSpeedBlock ? c.eq.Motor.SpeedPulseRange : c.eq.Motor.TorquePulseRange;
}
// Takes both ends as one value: compares them with the group, checks each against the block's
// limits, and only then stores. If the torque block gets 500 and -10000.5, the second end fails
// and the valid 500 is not stored either.
panel::Change TakePulseRange(M& c, const MotorRow& row) {
  const MotorPulseItems& p = c.r.PulseItems[std::size_t(row.index)];
  const std::array<double, 2> value{p.RangeUpper.GetRealValue(), p.RangeLower.GetRealValue()};
  std::array<double, 2>& stored = PulseRange(c, row.index);
  // This comes before the limit check, so an unchanged pair gives Same and is never refused,
  // whatever the group holds.
  if (value == stored) return panel::Change::Same;
  // Either end beyond the block's range (or no number) is refused.
  const bool speed = row.index == kSpeedBlock;
  const double low = speed ? 0.0 : -kTorqueLimit, high = speed ? kRatioMax : kTorqueLimit;
  // The condition is written as a negated "inside" test because every comparison with NaN is
  // false. Testing for "below low or above high" would let NaN through.
  for (const double end : value)
    if (!(end >= low && end <= high)) return panel::Change::Refused;
  stored = value;
  return panel::Change::Stored;
}
// Adds three rows for a block: two that only show an end each, and one that only sets, since the
// set has to see both ends together. The limits computed here go to the Get rows; TakePulseRange
// works out the same ones for itself, so change them in both places.
void AddPulseRange(std::vector<MotorRow>& rows, int block) {
  const bool speed = block == kSpeedBlock;
  const double low = speed ? 0.0 : -kTorqueLimit, high = speed ? kRatioMax : kTorqueLimit;
  // The field numbers do not tell the blocks apart, so these two bits address the speed and the
  // torque range alike.
  const std::uint64_t both = panel::MaskBit(f::PulseRangeUpper) | panel::MaskBit(f::PulseRangeLower);
  // Pulse needs its block at compile time while block is a run-time argument, hence the choice
  // between two instantiations. The literals 0 and 1 must agree with kSpeedBlock and kTorqueBlock.
  rows.push_back({.field = f::PulseRangeUpper, .take = Take::Real,
                  .item = speed ? Pulse<&MotorPulseItems::RangeUpper, 0> : Pulse<&MotorPulseItems::RangeUpper, 1>,
                  .d = [](M& c, int b) -> double& { return PulseRange(c, b)[0]; }, .kind = 7, .lower = low,
                  .upper = high, .index = block, .fills = both, .way = Way::GetOnly});
  rows.push_back({.field = f::PulseRangeLower, .take = Take::Real,
                  .item = speed ? Pulse<&MotorPulseItems::RangeLower, 0> : Pulse<&MotorPulseItems::RangeLower, 1>,
                  .d = [](M& c, int b) -> double& { return PulseRange(c, b)[1]; }, .kind = 7, .lower = low,
                  .upper = high, .index = block, .fills = both, .way = Way::GetOnly});
  // Has no item, member or limits of its own: TakePulseRange finds the values through the row's
  // index and does the checking.
  rows.push_back({.field = f::PulseRangeUpper, .take = Take::Own, .index = block, .select = both, .way = Way::SetOnly,
                  .own = TakePulseRange});
}

// The rows in the order the Set applies them.
const Pair<MotorParam>& MotorRows() {
  // Built once, on the first call, and then shared by Get and Set. The table must hold nothing
  // belonging to one instrument; the row functions reach the instrument and the panel record
  // through the context they are given.
  static const Pair<MotorParam> pair = [] {
    Pair<MotorParam> p{
        .className = kClassName, .setName = "SetMotorParam", .save = [](M& c, const MotorRow&, std::uint64_t bits) {
          // Save takes a signed mask; the cast keeps the bits as they are.
          return c.eq.Motor.Save(c.eq, c.eq.DeviceId, 0, static_cast<std::int64_t>(bits));
        }};
    auto& rows = p.rows;
    AddScaled(rows, f::SpeedScaling, MotorItem<&MotorParam::SpeedScaling>, Member<&Motor::SpeedScaling>,
              Text<&MotorParam::SpeedUnit>, Member<&Motor::SpeedUnit>);
    AddScaled(rows, f::TorqueScaling, MotorItem<&MotorParam::TorqueScaling>, Member<&Motor::TorqueScaling>,
              Text<&MotorParam::TorqueUnit>, Member<&Motor::TorqueUnit>);
    AddScaled(rows, f::PmScaling, MotorItem<&MotorParam::PMScaling>, Member<&Motor::PmScaling>, Text<&MotorParam::PMUnit>,
              Member<&Motor::PmUnit>);
    rows.push_back(ListRow(f::SenseTypeSpeed, MotorItem<&MotorParam::SenseTypeSpeed>, Member<&Motor::SpeedType>,
                           Fixed<kTypes, M>, "SpeedType"));
    rows.push_back(ListRow(f::SenseTypeTorque, MotorItem<&MotorParam::SenseTypeTorque>, Member<&Motor::TorqueType>,
                           Fixed<kTypes, M>, "TorqueType"));
    rows.push_back(ListRow(f::AutoRangeSpeed, MotorItem<&MotorParam::AnalogAutoRangeSpeed>, Member<&Motor::SpeedAuto>,
                           Fixed<kOnOff, M>, "SpeedAuto"));
    // The auto switches stand before the fixed ranges, so a Set that selects both applies the
    // range after the switch.
    rows.push_back(ListRow(f::AutoRangeTorque, MotorItem<&MotorParam::AnalogAutoRangeTorque>, Member<&Motor::TorqueAuto>,
                           Fixed<kOnOff, M>, "TorqueAuto"));
    rows.push_back(ListRow(f::RangeSpeed, MotorItem<&MotorParam::AnalogRangeSpeed>, Member<&Motor::SpeedRange>,
                           Fixed<kRanges, M>, "SpeedRange"));
    rows.push_back(ListRow(f::RangeTorque, MotorItem<&MotorParam::AnalogRangeTorque>, Member<&Motor::TorqueRange>,
                           Fixed<kRanges, M>, "TorqueRange"));
    // Without the option the line filter shows its first choice.
    MotorRow filter = ListRow(f::LineFilter, MotorItem<&MotorParam::LineFilter>, Member<&Motor::LineFilter>,
                              Fixed<kFilters, M>, "LineFilter");
    // Only the display is replaced. The row keeps its member, so the stored filter is left as it
    // is while the panel shows OFF.
    filter.fill = [](M& c, const MotorRow&) {
      FillTexts(c.r.LineFilter, kFilters, c.eq.IsMotorEnable() ? c.eq.Motor.LineFilter : 0);
    };
    rows.push_back(filter);
    // The choices depend on the number of elements, so the list is built from the instrument in
    // the context and cannot be a Fixed one.
    rows.push_back({.field = f::SyncSource, .take = Take::Listed, .item = MotorItem<&MotorParam::SyncSource>,
                    .i = Member<&Motor::Synchronize>,
                    .list = [](const M& c) { return SyncSourceTexts(c.eq.GetElementNum(false)); },
                    .name = "Synchronize"});

    // The speed input: poles (counted from one), sync-speed source, pulse
    // count, pulse range.
    rows.push_back({.field = f::Pole, .item = Pulse<&MotorPulseItems::Pole, kSpeedBlock>, .i = Member<&Motor::Pole>,
                    .list = Fixed<kPoles, M>, .offset = 1, .name = "Pole",
                    .shown = [](M& c, const MotorRow&) { return QString::number(c.r.PulseItems[0].Pole.current); }});
    rows.push_back({.field = f::SyncSpeedSource, .take = Take::Listed,
                    .item = Pulse<&MotorPulseItems::SyncSpeedSource, kSpeedBlock>, .i = Member<&Motor::SyncSpeed>,
                    .list = [](const M& c) { return ElementSources(c.eq.GetElementNum(false)); }, .name = "SyncSpeed"});
    rows.push_back({.field = f::PulseNumber, .take = Take::Int,
                    .item = Pulse<&MotorPulseItems::PulseNumber, kSpeedBlock>, .i = Member<&Motor::SpeedPulse>,
                    .kind = 6, .lower = 1, .upper = 9999, .name = "SpeedPulse", .bounded = true});
    AddPulseRange(rows, kSpeedBlock);

    // The torque input: ratings (a real rating and its frequency, an
    // integer on the panel, a real in the group), then its pulse range.
    rows.push_back({.field = f::RatedUpper, .take = Take::Real,
                    .item = Pulse<&MotorPulseItems::RatedUpper, kTorqueBlock>, .d = Member<&Motor::TorqueRateUpper>,
                    .kind = 7, .lower = -kTorqueLimit, .upper = kTorqueLimit});
    // The group's member is a double, which holds every integer up to kFrequencyMax exactly, so
    // nothing is lost between panel and group.
    rows.push_back({.field = f::RatedFreqUpper, .take = Take::Int,
                    .item = Pulse<&MotorPulseItems::RatedFreqUpper, kTorqueBlock>,
                    .d = Member<&Motor::TorqueRateFreqUpper>, .kind = 6, .lower = 1, .upper = kFrequencyMax});
    rows.push_back({.field = f::RatedLower, .take = Take::Real,
                    .item = Pulse<&MotorPulseItems::RatedLower, kTorqueBlock>, .d = Member<&Motor::TorqueRateLower>,
                    .kind = 7, .lower = -kTorqueLimit, .upper = kTorqueLimit});
    rows.push_back({.field = f::RatedFreqLower, .take = Take::Int,
                    .item = Pulse<&MotorPulseItems::RatedFreqLower, kTorqueBlock>,
                    .d = Member<&Motor::TorqueRateFreqLower>, .kind = 6, .lower = 1, .upper = kFrequencyMax});
    AddPulseRange(rows, kTorqueBlock);
    return p;
  }();
  return pair;
}
// clang-format on

}  // namespace
}  // namespace qx8500::params

// Fills the caller's record from the motor group for the fields in r->Mask. The three enable flags
// are written whatever the mask selects, and the result is always 0.
int CEqQX8500::GetMotorParam(MotorParam* r, int, int, int) {
  r->MotorEnable = IsMotorEnable() ? 1 : 0;
  r->LinearScaleEnable = 0;
  r->EAngleEnable = 0;
  qx8500::params::M c{*this, *r, 0};
  panel::Get(c, r->Mask, qx8500::params::MotorRows().rows);
  return 0;
}

// Applies the selected fields through the row table, then rereads the ranges if an auto switch
// changed. A failed walk returns its result at once, without the reread; a failed reread replaces
// the walk's result.
int CEqQX8500::SetMotorParam(MotorParam* r, int, int, int) {
  const std::uint64_t mask = r->Mask;
  const auto selected = [mask](int field) { return (mask & panel::MaskBit(field)) != 0; };
  // An auto-range change is remembered before its send: auto ranging moves
  // the ranges on the instrument.
  const bool autoRange =
      (selected(panel::motor::AutoRangeSpeed) && r->AnalogAutoRangeSpeed.current != Motor.SpeedAuto) ||
      (selected(panel::motor::AutoRangeTorque) && r->AnalogAutoRangeTorque.current != Motor.TorqueAuto);
  qx8500::params::M c{*this, *r, 0};
  // The walk writes the panel's values into Motor, so the comparison above has to come first. With
  // the panel at 1 and the group at 0, autoRange is true; compared afterwards, both would be 1 and
  // the reread would be skipped.
  const panel::Outcome out = panel::Walk(qx8500::params::MotorRows(), c, mask);
  if (out.failed) return out.result;
  if (autoRange) {
    // Both ranges are queried even if only one switch changed, and turning a switch off counts as
    // a change too.
    const int reread = panel::Guarded(kClassName, "SetMotorParam", [&] {
      Motor.QuerySpeedRange(*this, DeviceId);
      Motor.QueryTorqueRange(*this, DeviceId);
      return 0;
    });
    if (reread != 0) return reread;
  }
  return out.result;
}
