// The option panels' pairs: motor evaluation, auxiliary inputs and D/A
// outputs.
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

#include "base/CQxException.h"
#include "instrument/SettingRecords.h"
#include "models/common/AoutputRecord.h"
#include "models/common/PanelRows.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/FunctionLists.h"
#include "models/qx7300/ParamsFill.h"

using models::FindChoiceByText;

namespace qx7300::params {
namespace {

// The order of the texts matters, because a stored range is a position in one of these lists. The
// same number means different things in the two range lists: position 4 is 20V in kMotorRanges but
// 1V in kAuxRanges.
const QStringList kSenseTypes = {"Analog", "Pulse"};
const QStringList kMotorRanges = {"1V", "2V", "5V", "10V", "20V"};
const QStringList kAuxRanges = {"50mV", "100mV", "200mV", "500mV", "1V", "2V", "5V", "10V", "20V"};
const QStringList kLineFilters = {"OFF", "100Hz", "1kHz"};
const QStringList kRateModes = {"Fixed", "Manual"};
constexpr double kScaleLow = 0.0001, kScaleHigh = 99999.9999;
constexpr double kRateBound = 9999000000000.0;

// The two fixed texts come after the element sources, so their positions move when the element
// count changes. That is why the row using this list takes the choice by its text rather than by
// its number.
QStringList MotorSyncSources(int elements) {
  return records::params::ElementSources(elements) << QStringLiteral("Ext Clk") << QStringLiteral("None");
}

// Position 0 holds the text 1 and position 98 the text 99, so a pole number is one more than its
// position; the Pole row carries an offset of 1 for this.
QStringList Poles() {
  QStringList out;
  for (int k = 1; k <= 99; ++k) out << QString::number(k);
  return out;
}

// The linear-scaling items of one block (fields 25 to 30) and their limits.
struct Linear {
  ParamItem MotorPulseItems::*item;
  double low, high;
};
// The order A, B, P1X, P1Y, P2X, P2Y is shared with LinearMembers, with the AUX accessors and with
// the field numbers counted up from LinearA. Moving an entry here alone would pair a value with
// another item's limits. The AUX rows read their limits from this table too.
const Linear kLinear[] = {
    {&MotorPulseItems::LinearScaleA, 0.001, 1000000.0},  {&MotorPulseItems::LinearScaleB, -1000000.0, 1000000.0},
    {&MotorPulseItems::LinearScaleP1X, -1.0e12, 1.0e12}, {&MotorPulseItems::LinearScaleP1Y, -1.0e12, 1.0e12},
    {&MotorPulseItems::LinearScaleP2X, -1.0e12, 1.0e12}, {&MotorPulseItems::LinearScaleP2Y, -1.0e12, 1.0e12}};

// Gives the addresses of the stored values in the order of kLinear. The returned array is a
// temporary, but its pointers lead into m, so a reference made from one of them stays good after
// the array is gone.
std::array<double*, 6> LinearMembers(qx7300::CMotor& m, bool speed) {
  if (speed)
    return {&m.SpeedLscaleAvalue,       &m.SpeedLscaleBvalue,       &m.SpeedLscaleCalculate[0],
            &m.SpeedLscaleCalculate[1], &m.SpeedLscaleCalculate[2], &m.SpeedLscaleCalculate[3]};
  return {&m.TorqueLscaleAvalue,       &m.TorqueLscaleBvalue,       &m.TorqueLscaleCalculate[0],
          &m.TorqueLscaleCalculate[1], &m.TorqueLscaleCalculate[2], &m.TorqueLscaleCalculate[3]};
}

// ---- Motor rows ----------------------------------------------------------------------

// The motor pair's context: the argument is the block, speed (1) or torque
// (2), whose linear scaling a Set applies.
using M = panel::Context<CEqQX7300, MotorParam>;
using MotorRow = panel::Row<M>;
using panel::Take;
using panel::Way;
namespace f = panel::motor;
// These are one less than the block argument: torque is entry 1 here but argument 2 in a Set.
// Mixing the two numberings would pick the wrong block.
constexpr int kSpeedBlock = 0, kTorqueBlock = 1;  // PulseItems entries

// The member is a template argument, so each instantiation is a plain function that a row can
// hold. The int is the row's index, which a single field has no use for.
template <ParamItem MotorParam::*F>
ParamItem& Item(M& c, int) {
  return c.r.*F;
}
template <QString MotorParam::*F>
QString& Text(M& c, int) {
  return c.r.*F;
}
template <ParamItem MotorPulseItems::*F, int B>
ParamItem& Pulse(M& c, int) {
  return c.r.PulseItems[B].*F;
}
template <auto F>
auto& Member(M& c, int) {
  return c.eq.Motor.*F;
}
template <const QStringList& L>
QStringList List(const M& c) {
  return panel::Texts<L>(c);
}

// The option is asked on each call and not when the rows are built, since the one static table
// serves every CEqQX7300 object.
bool HasMotor(const M& c) { return c.eq.IsMotorEnable(); }
bool LacksMotor(const M& c) { return !c.eq.IsMotorEnable(); }
QStringList SyncList(const M& c) { return MotorSyncSources(c.eq.GetElementNum(false)); }
QStringList SourceList(const M& c) { return records::params::ElementSources(c.eq.GetElementNum(false)); }
QStringList PoleList(const M&) { return Poles(); }
// Without the motor option the analog inputs are the AUX inputs.
template <int K>
int& AuxRange(M& c, int) {
  // Speed reads entry 0 and torque entry 1. The rows using this are marked GetOnly, so a Set of
  // the motor panel does not write the AUX record through it.
  return c.eq.Aux.Entries[K].Range;
}

// The six linear-scaling items of a block: entry 6 * block + j.
double& LinearMember(M& c, int k) { return *LinearMembers(c.eq.Motor, k < 6)[static_cast<std::size_t>(k % 6)]; }
// Dividing by 6 gives the block and the remainder gives the item. For k = 8 the block is 1,
// torque, and the remainder 2 picks LinearScaleP1X, which LinearMember matches with
// TorqueLscaleCalculate[0].
ParamItem& LinearItem(M& c, int k) { return c.r.PulseItems[static_cast<std::size_t>(k / 6)].*kLinear[k % 6].item; }
bool SpeedBlockNamed(const M& c) { return c.arg == qx7300::CMotor::kSpeed; }
bool TorqueBlockNamed(const M& c) { return c.arg == qx7300::CMotor::kTorque; }
// Both blocks add rows with the same six field numbers, so the mask alone cannot tell them apart
// in a Set. The applies test lets through those of the block the argument names; without it one
// block's request would also store the other block's items. The index keeps them apart for the
// accessors: torque item 3 gets 9.
void AddLinear(std::vector<MotorRow>& rows, int block) {
  for (int j = 0; j < 6; ++j)
    rows.push_back({.field = f::LinearA + j,
                    .take = Take::Real,
                    .item = LinearItem,
                    .d = LinearMember,
                    .kind = 11,
                    .lower = kLinear[j].low,
                    .upper = kLinear[j].high,
                    .index = 6 * block + j,
                    .applies = block == kSpeedBlock ? SpeedBlockNamed : TorqueBlockNamed});
}

// The pulse range of a block: both values together, which sends both
// inputs' ranges; the Get fills them one by one.
std::array<double, 2>& PulseRange(M& c, int block) {
  return block == kSpeedBlock ? c.eq.Motor.SpeedPulseRange : c.eq.Motor.TorquePulseRange;
}
// Takes the upper and lower value as one unit. If both equal the stored pair the answer is Same;
// if either differs both are stored. With 100 and 0 stored, a record of 200 and 0 replaces the
// pair and answers Stored.
panel::Change TakePulseRange(M& c, const MotorRow& row) {
  const MotorPulseItems& p = c.r.PulseItems[static_cast<std::size_t>(row.index)];
  const std::array<double, 2> v = {p.RangeUpper.GetRealValue(), p.RangeLower.GetRealValue()};
  std::array<double, 2>& stored = PulseRange(c, row.index);
  if (v == stored) return panel::Change::Same;
  stored = v;
  return panel::Change::Stored;
}
// Adds three rows for a block: two that fill the upper and lower field on a Get, and one that
// takes both on a Set. Unlike the linear scaling these rows have no applies test, so the block
// argument does not choose between speed and torque here. Speed runs from 0 to 99999.9999 and
// torque from -10000 to 10000.
void AddPulseRange(std::vector<MotorRow>& rows, int block) {
  const double low = block == kSpeedBlock ? 0.0 : -10000.0, high = block == kSpeedBlock ? kScaleHigh : 10000.0;
  const bool speed = block == kSpeedBlock;
  rows.push_back({.field = f::PulseRangeUpper,
                  .take = Take::Real,
                  .item = speed ? Pulse<&MotorPulseItems::RangeUpper, 0> : Pulse<&MotorPulseItems::RangeUpper, 1>,
                  .d = [](M& c, int b) -> double& { return PulseRange(c, b)[0]; },
                  .kind = 7,
                  .lower = low,
                  .upper = high,
                  .index = block,
                  .way = Way::GetOnly});
  rows.push_back({.field = f::PulseRangeLower,
                  .take = Take::Real,
                  .item = speed ? Pulse<&MotorPulseItems::RangeLower, 0> : Pulse<&MotorPulseItems::RangeLower, 1>,
                  .d = [](M& c, int b) -> double& { return PulseRange(c, b)[1]; },
                  .kind = 7,
                  .lower = low,
                  .upper = high,
                  .index = block,
                  .way = Way::GetOnly});
  // The select mask joins both bits, so that naming either field brings in this row, and
  // TakePulseRange then reads both values. A record must therefore hold both, even when just one
  // is meant to change.
  rows.push_back({.field = f::PulseRangeUpper,
                  .take = Take::Own,
                  .index = block,
                  .select = panel::MaskBit(f::PulseRangeUpper) | panel::MaskBit(f::PulseRangeLower),
                  .way = Way::SetOnly,
                  .own = TakePulseRange});
}

// The rows in the order the Set applies them. Every row but the electrical
// angle's is saved with the block argument as the group's channel.
const panel::Pair<M>& MotorRows() {
  // Built on the first call and then shared by all instruments, so a row may hold no instrument's
  // state; whatever depends on the instrument is reached through the context passed to its
  // functions.
  static const panel::Pair<M> pair = [] {
    panel::Pair<M> p{.className = "CEqQX7300",
                     .setName = "SetMotorParam",
                     .save = [](M& c, const MotorRow& row, std::uint64_t bits) {
                       // A negative part means the row names none of its own. In a Set for block 2
                       // a linear-scaling row is saved with 2, while an electrical angle row is
                       // saved with kBoth whatever the block.
                       return c.eq.Motor.Save(c.eq, c.eq.DeviceId, row.part < 0 ? c.arg : row.part, bits);
                     }};
    auto& rows = p.rows;
    using qx7300::CMotor;
    rows.push_back({.field = f::SpeedScaling,
                    .take = Take::Real,
                    .item = Item<&MotorParam::SpeedScaling>,
                    .d = Member<&CMotor::SpeedScaling>,
                    .kind = 7,
                    .lower = kScaleLow,
                    .upper = kScaleHigh});
    rows.push_back({.field = f::SpeedUnit,
                    .take = Take::Text,
                    .text = Text<&MotorParam::SpeedUnit>,
                    .s = Member<&CMotor::SpeedUnit>});
    rows.push_back({.field = f::TorqueScaling,
                    .take = Take::Real,
                    .item = Item<&MotorParam::TorqueScaling>,
                    .d = Member<&CMotor::TorqueScaling>,
                    .kind = 7,
                    .lower = kScaleLow,
                    .upper = kScaleHigh});
    rows.push_back({.field = f::TorqueUnit,
                    .take = Take::Text,
                    .text = Text<&MotorParam::TorqueUnit>,
                    .s = Member<&CMotor::TorqueUnit>});
    rows.push_back({.field = f::PmScaling,
                    .take = Take::Real,
                    .item = Item<&MotorParam::PMScaling>,
                    .d = Member<&CMotor::PmScaling>,
                    .kind = 7,
                    .lower = kScaleLow,
                    .upper = kScaleHigh});
    rows.push_back(
        {.field = f::PmUnit, .take = Take::Text, .text = Text<&MotorParam::PMUnit>, .s = Member<&CMotor::PmUnit>});
    rows.push_back({.field = f::SenseTypeSpeed,
                    .item = Item<&MotorParam::SenseTypeSpeed>,
                    .i = Member<&CMotor::SpeedType>,
                    .list = List<kSenseTypes>});
    rows.push_back({.field = f::SenseTypeTorque,
                    .item = Item<&MotorParam::SenseTypeTorque>,
                    .i = Member<&CMotor::TorqueType>,
                    .list = List<kSenseTypes>});
    rows.push_back({.field = f::AutoRangeSpeed,
                    .item = Item<&MotorParam::AnalogAutoRangeSpeed>,
                    .i = Member<&CMotor::SpeedAuto>,
                    .list = List<kOnOff>});
    rows.push_back({.field = f::AutoRangeTorque,
                    .item = Item<&MotorParam::AnalogAutoRangeTorque>,
                    .i = Member<&CMotor::TorqueAuto>,
                    .list = List<kOnOff>});
    // The motor ranges are taken by their text; without the option the
    // lists and values are the AUX inputs', and the member is only stored
    // (the group sends nothing).
    rows.push_back({.field = f::RangeSpeed,
                    .take = Take::Listed,
                    .item = Item<&MotorParam::AnalogRangeSpeed>,
                    .i = Member<&CMotor::SpeedRange>,
                    .list = List<kMotorRanges>,
                    .offered = HasMotor});
    rows.push_back({.field = f::RangeTorque,
                    .take = Take::Listed,
                    .item = Item<&MotorParam::AnalogRangeTorque>,
                    .i = Member<&CMotor::TorqueRange>,
                    .list = List<kMotorRanges>,
                    .offered = HasMotor});
    // Three rows share this field. HasMotor and LacksMotor exclude each other, and the two rows
    // for a missing option are split into SetOnly and GetOnly, so each direction meets exactly one
    // row for a given instrument.
    rows.push_back({.field = f::RangeSpeed,
                    .item = Item<&MotorParam::AnalogRangeSpeed>,
                    .i = Member<&CMotor::SpeedRange>,
                    .list = List<kAuxRanges>,
                    .way = Way::SetOnly,
                    .offered = LacksMotor});
    rows.push_back({.field = f::RangeTorque,
                    .item = Item<&MotorParam::AnalogRangeTorque>,
                    .i = Member<&CMotor::TorqueRange>,
                    .list = List<kAuxRanges>,
                    .way = Way::SetOnly,
                    .offered = LacksMotor});
    // The stored AUX position has to go with kAuxRanges: a 1V range is position 4 there, which
    // kMotorRanges would show as 20V.
    rows.push_back({.field = f::RangeSpeed,
                    .item = Item<&MotorParam::AnalogRangeSpeed>,
                    .i = AuxRange<0>,
                    .list = List<kAuxRanges>,
                    .way = Way::GetOnly,
                    .offered = LacksMotor});
    rows.push_back({.field = f::RangeTorque,
                    .item = Item<&MotorParam::AnalogRangeTorque>,
                    .i = AuxRange<1>,
                    .list = List<kAuxRanges>,
                    .way = Way::GetOnly,
                    .offered = LacksMotor});
    // The Set writes the motor's member, but the fill shows AUX entry 0 when the motor option is
    // missing. Entry 0 is also where the AUX pair keeps its one filter for both inputs.
    rows.push_back({.field = f::LineFilter,
                    .item = Item<&MotorParam::LineFilter>,
                    .i = Member<&CMotor::LineFilter>,
                    .list = List<kLineFilters>,
                    .fill = [](M& c, const MotorRow&) {
                      records::params::FillTexts(
                          c.r.LineFilter, kLineFilters,
                          c.eq.IsMotorEnable() ? c.eq.Motor.LineFilter : c.eq.Aux.Entries[0].FilterLine);
                    }});
    rows.push_back({.field = f::SyncSource,
                    .take = Take::Listed,
                    .item = Item<&MotorParam::SyncSource>,
                    .i = Member<&CMotor::Synchronize>,
                    .list = SyncList});

    // Speed block.
    AddLinear(rows, kSpeedBlock);
    rows.push_back({.field = f::Pole,
                    .item = Pulse<&MotorPulseItems::Pole, 0>,
                    .i = Member<&CMotor::Pole>,
                    .list = PoleList,
                    .offset = 1});
    rows.push_back({.field = f::SyncSpeedSource,
                    .take = Take::Listed,
                    .item = Pulse<&MotorPulseItems::SyncSpeedSource, 0>,
                    .i = Member<&CMotor::SyncSpeed>,
                    .list = SourceList});
    rows.push_back({.field = f::PulseNumber,
                    .take = Take::Int,
                    .item = Pulse<&MotorPulseItems::PulseNumber, 0>,
                    .i = Member<&CMotor::SpeedPulse>,
                    .kind = 6,
                    .lower = 1,
                    .upper = 9999});
    AddPulseRange(rows, kSpeedBlock);

    // Torque block.
    AddLinear(rows, kTorqueBlock);
    rows.push_back({.field = f::RatedUpper,
                    .take = Take::Real,
                    .item = Pulse<&MotorPulseItems::RatedUpper, 1>,
                    .d = Member<&CMotor::TorqueRateUpper>,
                    .kind = 7,
                    .lower = -10000.0,
                    .upper = 10000.0});
    // Taken as a whole number although the member is a double. Whole numbers up to the limit of
    // 100000000 are held exactly by a double, so nothing is lost in storing them.
    rows.push_back({.field = f::RatedFreqUpper,
                    .take = Take::Int,
                    .item = Pulse<&MotorPulseItems::RatedFreqUpper, 1>,
                    .d = Member<&CMotor::TorqueRateFreqUpper>,
                    .kind = 6,
                    .lower = 1,
                    .upper = 100000000});
    rows.push_back({.field = f::RatedLower,
                    .take = Take::Real,
                    .item = Pulse<&MotorPulseItems::RatedLower, 1>,
                    .d = Member<&CMotor::TorqueRateLower>,
                    .kind = 7,
                    .lower = -10000.0,
                    .upper = 10000.0});
    rows.push_back({.field = f::RatedFreqLower,
                    .take = Take::Int,
                    .item = Pulse<&MotorPulseItems::RatedFreqLower, 1>,
                    .d = Member<&CMotor::TorqueRateFreqLower>,
                    .kind = 6,
                    .lower = 1,
                    .upper = 100000000});
    AddPulseRange(rows, kTorqueBlock);

    // Electrical angle: channel 0.
    rows.push_back({.field = f::EAngleState,
                    .take = Take::Int,
                    .item = Item<&MotorParam::EAngleState>,
                    .i = Member<&CMotor::EangleState>,
                    .kind = 1,
                    .lower = 0,
                    .upper = 1,
                    .part = CMotor::kBoth});
    rows.push_back({.field = f::EAngleAutoEnterTarget,
                    .take = Take::Listed,
                    .item = Item<&MotorParam::EAngleAutoEnterTarget>,
                    .i = Member<&CMotor::EangleCorrAentTarget>,
                    .list = SourceList,
                    .part = CMotor::kBoth});
    rows.push_back({.field = f::EAngleCorrection,
                    .take = Take::Real,
                    .item = Item<&MotorParam::EAngleCorrectionValue>,
                    .d = Member<&CMotor::EangleCorrValue>,
                    .kind = 7,
                    .lower = -180.0,
                    .upper = 180.0,
                    .part = CMotor::kBoth});
    return p;
  }();
  return pair;
}

}  // namespace
}  // namespace qx7300::params

// ---- Motor ---------------------------------------------------------------------------

int CEqQX7300::GetMotorParam(MotorParam* r, int, int, int) {
  // These three flags are filled whatever the mask says. The block parameter is not used: the
  // context gets 0, which names neither block, and the accessors find the block from each row.
  const bool motor = IsMotorEnable();
  r->MotorEnable = r->LinearScaleEnable = motor ? 1 : 0;
  r->EAngleEnable = IsMotorHarmonicsEnable() ? 1 : 0;
  qx7300::params::M c{*this, *r, 0};
  panel::Get(c, r->Mask, qx7300::params::MotorRows().rows);
  return 0;
}

// Works in three stages: the rows store and send the settings, then the correction actions run,
// then the ranges are read back if auto ranging changed. A failure among the rows returns at once,
// so the later stages are skipped.
int CEqQX7300::SetMotorParam(MotorParam* r, int block, int, int) {
  const std::uint64_t mask = r->Mask;
  auto selected = [mask](int field) { return (mask & panel::MaskBit(field)) != 0; };
  CMotor& m = Motor;
  const int id = DeviceId;
  // An auto-range change is remembered before its send (the read-back
  // gives the instrument's answer).
  const bool autoSent = (selected(panel::motor::AutoRangeSpeed) && r->AnalogAutoRangeSpeed.current != m.SpeedAuto) ||
                        (selected(panel::motor::AutoRangeTorque) && r->AnalogAutoRangeTorque.current != m.TorqueAuto);
  qx7300::params::M c{*this, *r, block};
  // The comparison above has to come before this, because the rows store the record's values and
  // the two would then be equal.
  if (const int failed = panel::Set(qx7300::params::MotorRows(), c, mask)) return failed;

  return panel::Guarded(kClassName, "SetMotorParam", [&] {
    // The correction actions (the electrical angle is measured with the
    // harmonics, as its settings are); the new correction is read back.
    if (IsMotorHarmonicsEnable()) {
      // Clearing comes before auto-enter, so a record that selects both ends with the auto-entered
      // correction. Neither action takes a value from the record: the mask bit alone starts it.
      if (selected(panel::motor::EAngleCorrectionClear)) {
        if (Set(id, QStringLiteral(":MOT:EANG:CORR:CLE")) != 0)
          throw CQxException(QStringLiteral("SetEangleCorrClear::SendData Error"));
        m.QueryEangleCorrValue(*this, id);
      }
      if (selected(panel::motor::EAngleAutoEnterExecute)) {
        if (Set(id, QStringLiteral(":MOT:EANG:CORR:AENT:EXEC")) != 0)
          throw CQxException(QStringLiteral("SetEangleCorrAenterExecute::SendData Error"));
        m.QueryEangleCorrValue(*this, id);
      }
    }
    // An auto-range change moves the instrument's ranges.
    if (autoSent && IsMotorEnable()) {
      // Both ranges are asked for even if one auto switch changed. Without the motor option the
      // queries are skipped, as the ranges shown then come from the AUX inputs.
      m.QuerySpeedRange(*this, id);
      m.QueryTorqueRange(*this, id);
    }
    return 0;
  });
}

// ---- Auxiliary inputs ------------------------------------------------------------------

namespace qx7300::params {
namespace {

// The AUX pair's context: the argument is the channel (1 or 2) whose
// linear scaling a Set applies; every row is saved with it.
using A = panel::Context<CEqQX7300, AuxParam>;
using AuxRow = panel::Row<A>;
namespace x = panel::aux;

records::AuxRecord::Entry& Entry(A& c, int k) { return c.eq.Aux.Entries[static_cast<std::size_t>(k)]; }
template <const QStringList& L>
QStringList AuxList(const A& c) {
  return panel::Texts<L>(c);
}

// The linear-scaling items of a channel: entry 6 * channel + j.
ParamItem& AuxLinearItem(A& c, int k) {
  // For k = 7 the channel is 1, which is AUX2, and the remainder 1 picks item B. The order of the
  // array has to match AuxLinearMember and kLinear.
  AuxChannelParam& ch = c.r.Channel[static_cast<std::size_t>(k / 6)];
  ParamItem* items[6] = {&ch.A, &ch.B, &ch.P1X, &ch.P1Y, &ch.P2X, &ch.P2Y};
  return *items[k % 6];
}
double& AuxLinearMember(A& c, int k) {
  records::AuxRecord::Entry& e = Entry(c, k / 6);
  double* members[6] = {&e.Avalue, &e.Bvalue, &e.Calculate[0], &e.Calculate[1], &e.Calculate[2], &e.Calculate[3]};
  return *members[k % 6];
}

// The rows in the order the Set applies them: each setting of AUX1, then
// of AUX2; the line filter for both; the linear scaling of the named channel.
const panel::Pair<A>& AuxRows() {
  static const panel::Pair<A> pair = [] {
    panel::Pair<A> p{
        .className = "CEqQX7300", .setName = "SetAuxParam", .save = [](A& c, const AuxRow&, std::uint64_t bits) {
          return c.eq.Aux.Save(c.eq, c.eq.DeviceId, c.arg, static_cast<int>(bits));
        }};
    // Name1 + k relies on the field numbers of the two inputs being consecutive, as do the other
    // pairs below. The index k goes to both accessors, so AUX2's row reads Name[1] and writes
    // entry 1.
    for (int k = 0; k < 2; ++k)
      p.rows.push_back({.field = x::Name1 + k,
                        .take = Take::Text,
                        .text = [](A& c, int i) -> QString& { return c.r.Name[static_cast<std::size_t>(i)]; },
                        .s = [](A& c, int i) -> QString& { return Entry(c, i).Name; },
                        .index = k});
    for (int k = 0; k < 2; ++k)
      p.rows.push_back({.field = x::Scaling1 + k,
                        .take = Take::Real,
                        .item = [](A& c, int i) -> ParamItem& { return c.r.Scaling[static_cast<std::size_t>(i)]; },
                        .d = [](A& c, int i) -> double& { return Entry(c, i).Scaling; },
                        .kind = 7,
                        .lower = kScaleLow,
                        .upper = kScaleHigh,
                        .index = k});
    for (int k = 0; k < 2; ++k)
      p.rows.push_back({.field = x::Unit1 + k,
                        .take = Take::Text,
                        .text = [](A& c, int i) -> QString& { return c.r.Unit[static_cast<std::size_t>(i)]; },
                        .s = [](A& c, int i) -> QString& { return Entry(c, i).Unit; },
                        .index = k});
    for (int k = 0; k < 2; ++k)
      p.rows.push_back({.field = x::AutoRange1 + k,
                        .item = [](A& c, int i) -> ParamItem& { return c.r.AutoRange[static_cast<std::size_t>(i)]; },
                        .i = [](A& c, int i) -> int& { return Entry(c, i).Auto; },
                        .list = AuxList<kOnOff>,
                        .index = k});
    for (int k = 0; k < 2; ++k)
      p.rows.push_back({.field = x::Range1 + k,
                        .item = [](A& c, int i) -> ParamItem& { return c.r.Range[static_cast<std::size_t>(i)]; },
                        .i = [](A& c, int i) -> int& { return Entry(c, i).Range; },
                        .list = AuxList<kAuxRanges>,
                        .index = k});
    // There is one filter field for both inputs, so the row has no index and its value lives in
    // entry 0; entry 1's FilterLine is not used here.
    p.rows.push_back({.field = x::LineFilter,
                      .item = [](A& c, int) -> ParamItem& { return c.r.LineFilter; },
                      .i = [](A& c, int) -> int& { return Entry(c, 0).FilterLine; },
                      .list = AuxList<kLineFilters>});
    // Twelve rows share six field numbers, and the applies test picks the input. With argument 2
    // the rows of index 6 to 11 apply; with an argument other than 1 or 2 none of the twelve does.
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 6; ++j)
        p.rows.push_back(
            {.field = x::LinearA + j,
             .take = Take::Real,
             .item = AuxLinearItem,
             .d = AuxLinearMember,
             .kind = 11,
             .lower = kLinear[j].low,
             .upper = kLinear[j].high,
             .index = 6 * k + j,
             .applies = k == 0 ? [](const A& c) { return c.arg == 1; } : [](const A& c) { return c.arg == 2; }});
    return p;
  }();
  return pair;
}

}  // namespace
}  // namespace qx7300::params

int CEqQX7300::GetAuxParam(AuxParam* r, int, int, int) {
  qx7300::params::A c{*this, *r, 0};
  panel::Get(c, panel::Mask(r->Mask), qx7300::params::AuxRows().rows);
  return 0;
}

// Stores and sends the chosen settings, then reads both ranges back if an auto switch changed. The
// auto comparison is made first because the rows overwrite the stored switches.
int CEqQX7300::SetAuxParam(AuxParam* r, int aux, int, int) {
  const int mask = r->Mask;
  auto selected = [mask](int field) { return (mask & qx7300::params::Bit(field)) != 0; };
  const bool autoSent = (selected(panel::aux::AutoRange1) && r->AutoRange[0].current != Aux.Entries[0].Auto) ||
                        (selected(panel::aux::AutoRange2) && r->AutoRange[1].current != Aux.Entries[1].Auto);
  qx7300::params::A c{*this, *r, aux};
  if (const int failed = panel::Set(qx7300::params::AuxRows(), c, panel::Mask(mask))) return failed;
  // An auto-range change moves the instrument's ranges.
  if (!autoSent) return 0;
  return panel::Guarded(kClassName, "SetAuxParam", [&] {
    records::aux::QueryRange(*this, DeviceId, Aux, 1);
    records::aux::QueryRange(*this, DeviceId, Aux, 2);
    return 0;
  });
}

// ---- D/A outputs --------------------------------------------------------------------------

namespace qx7300::params {
namespace {

// The D/A pair's context: the function names the options allow (a record of
// another instrument is matched by text) and whether each takes an element,
// the element and order choices, and the channels the walk covers (a Get
// fills all twenty). A row's index is the channel from 0.
struct DaOutContext {
  CEqQX7300& eq;
  DAOutputParam& r;
  int arg;
  QStringList functions;
  // Runs parallel to functions: entry i tells whether functions[i] takes an element. The two must
  // grow together, or TakeDaFunction reads the flag of another function.
  std::vector<bool> takesElement;
  QStringList elements;
  QStringList orders;
  std::pair<int, int> channels;
};
using DaOutRow = panel::Row<DaOutContext>;

DAChannelParam& DaIn(DaOutContext& c, int k) { return c.r.Channel[static_cast<std::size_t>(k)]; }
records::AoutputRecord::Channel& DaOut(DaOutContext& c, int k) {
  return c.eq.Aoutput.Channels[static_cast<std::size_t>(k)];
}
std::pair<int, int> DaOutChannels(const DaOutContext& c) { return c.channels; }

// A list whose texts only channel 1's field holds.
template <QStringList (*Texts)(const DaOutContext&)>
void FillOnFirstChannel(DaOutContext& c, const DaOutRow& row) {
  // The channels share the same choices, so the texts are put into index 0 and the others get an
  // empty list. The present value is still passed for each channel.
  records::params::FillTexts(row.item(c, row.index), row.index == 0 ? Texts(c) : QStringList{}, row.i(c, row.index));
}
QStringList DaOrders(const DaOutContext& c) { return c.orders; }
QStringList DaModes(const DaOutContext&) { return kRateModes; }

// The function by its name in this instrument's own list; a new function
// moves the element where the function takes another kind.
panel::Change TakeDaFunction(DaOutContext& c, const DaOutRow& row) {
  int& stored = row.i(c, row.index);
  const int f = DaIn(c, row.index).Function.current;
  // The position in the record's list is turned into a name and the name into a position in this
  // instrument's list. If position 5 of the record names a function that stands third here, at
  // position 2, the result is 2. A position outside the record's list gives -1, and indexOf gives
  // the same for a name it does not find.
  const int value = f < 0 || f >= static_cast<int>(c.r.FunctionList.size())
                        ? -1
                        : static_cast<int>(c.functions.indexOf(c.r.FunctionList[static_cast<std::size_t>(f)].Name));
  if (value == stored) return panel::Change::Same;
  // Refusing here leaves the stored function and element as they were, and it keeps -1 from being
  // used as an index into takesElement.
  if (value < 0) return panel::Change::Refused;
  int& element = DaOut(c, row.index).Element;
  // This has to come before the new function is stored: ElementForFunction is given the old
  // function as well as the new one, and assigning value first would pass it the same number
  // twice.
  element =
      records::aoutput::ElementForFunction(stored, value, c.takesElement[static_cast<std::size_t>(value)], element);
  stored = value;
  return panel::Change::Stored;
}

// The order of the rows counts: taking a new function may move the element, and the Element row
// that follows then applies the record's own choice on top of it.
const panel::Pair<DaOutContext>& DaOutRows() {
  static const panel::Pair<DaOutContext> pair = [] {
    namespace f = panel::daoutput;
    panel::Pair<DaOutContext> p{.className = CEqQX7300::kClassName,
                                .setName = "SetDAOutputParam",
                                .save = [](DaOutContext& c, const DaOutRow&, std::uint64_t bits) {
                                  return c.eq.Aoutput.Save(c.eq, c.eq.DeviceId, c.arg, static_cast<int>(bits));
                                }};
    auto& rows = p.rows;
    // The fill passes no texts, because the function names travel in the record's FunctionList,
    // which GetDAOutputParam fills.
    rows.push_back({.field = f::Function,
                    .take = Take::Own,
                    .item = [](DaOutContext& c, int k) -> ParamItem& { return DaIn(c, k).Function; },
                    .i = [](DaOutContext& c, int k) -> int& { return DaOut(c, k).Function; },
                    .fill =
                        [](DaOutContext& c, const DaOutRow& row) {
                          records::params::FillTexts(row.item(c, row.index), {}, row.i(c, row.index));
                        },
                    .own = TakeDaFunction,
                    .entries = DaOutChannels});
    // The element list follows the element count: taken by its text.
    rows.push_back({.field = f::Element,
                    .take = Take::Listed,
                    .item = [](DaOutContext& c, int k) -> ParamItem& { return DaIn(c, k).Element; },
                    .i = [](DaOutContext& c, int k) -> int& { return DaOut(c, k).Element; },
                    .list = [](const DaOutContext& c) { return c.elements; },
                    .entries = DaOutChannels});
    // A plain position is enough here, since the list starts with Total and DC and then runs
    // upwards from 1; the same position means the same order whatever the highest order is.
    rows.push_back({.field = f::Order,
                    .item = [](DaOutContext& c, int k) -> ParamItem& { return DaIn(c, k).Order; },
                    .i = [](DaOutContext& c, int k) -> int& { return DaOut(c, k).Order; },
                    .list = DaOrders,
                    .fill = FillOnFirstChannel<DaOrders>,
                    .entries = DaOutChannels});
    rows.push_back({.field = f::RangeMode,
                    .item = [](DaOutContext& c, int k) -> ParamItem& { return DaIn(c, k).RangeMode; },
                    .i = [](DaOutContext& c, int k) -> int& { return DaOut(c, k).Mode; },
                    .list = DaModes,
                    .fill = FillOnFirstChannel<DaModes>,
                    .entries = DaOutChannels});
    for (const bool max : {true, false})
      rows.push_back({.field = max ? f::Max : f::Min,
                      .take = Take::Real,
                      .item = max ? [](DaOutContext& c, int k) -> ParamItem& { return DaIn(c, k).Max; }
                                  : [](DaOutContext& c, int k) -> ParamItem& { return DaIn(c, k).Min; },
                      .d = max    ? [](DaOutContext& c, int k) -> double& { return DaOut(c, k).RateMax; }
                                  : [](DaOutContext& c, int k) -> double& { return DaOut(c, k).RateMin; },
                      .kind = 11,
                      .lower = -kRateBound,
                      .upper = kRateBound,
                      .entries = DaOutChannels});
    return p;
  }();
  return pair;
}

// The context of a walk over `channels`; the function and element lists
// follow the options and the element count.
DaOutContext MakeDaOutContext(CEqQX7300& eq, DAOutputParam& r, int channel, std::pair<int, int> channels) {
  // None heads the function list with a false flag beside it, so position 0 is no function and the
  // first available row becomes position 1. The braces follow the order in which DaOutContext
  // declares its members.
  DaOutContext c{eq,
                 r,
                 channel,
                 {QStringLiteral("None")},
                 {false},
                 records::params::ElementSigmaTexts(eq.GetElementNum(false)),
                 {"Total", "DC"},
                 channels};
  const qx7300::Options options = eq.FunctionOptions();
  // Rows whose options this instrument lacks leave no gap, so a function's position depends on the
  // options. GetDAOutputParam filters in the same way, which keeps its FunctionList in step with
  // the stored positions.
  for (const qx7300::FunctionRow& row : qx7300::FunctionList(4))
    if (qx7300::IsAvailable(row.options, options)) {
      c.functions << row.name;
      c.takesElement.push_back((row.flags & 0xFF) != 0);
    }
  // Order k lands at position k + 1 after Total and DC: order 5 is at position 6.
  for (int k = 1; k <= eq.GetMaxHarmonicOrder(); ++k) c.orders << QString::number(k);
  return c;
}

}  // namespace
}  // namespace qx7300::params

// Available and ChannelCount are filled whatever the mask says; the function list is rebuilt when
// the Function field is chosen and otherwise left as the caller passed it.
int CEqQX7300::GetDAOutputParam(DAOutputParam* r, int, int, int) {
  r->Available = -1;
  r->ChannelCount = 20;
  if (records::params::Has(r->Mask, panel::daoutput::Function)) {
    r->FunctionList.clear();
    r->FunctionList.push_back(DAFunctionEntry{QStringLiteral("None"), false, false});
    const qx7300::Options options = FunctionOptions();
    for (const qx7300::FunctionRow& row : qx7300::FunctionList(4))
      if (qx7300::IsAvailable(row.options, options))
        r->FunctionList.push_back(DAFunctionEntry{row.name, (row.flags & 0xFF) != 0, (row.flags & 0xFF00) != 0});
  }
  qx7300::params::DaOutContext c =
      qx7300::params::MakeDaOutContext(*this, *r, 0, {0, static_cast<int>(r->Channel.size()) - 1});
  panel::Get(c, panel::Mask(r->Mask), qx7300::params::DaOutRows().rows);
  return 0;
}

// Channel 0 means all outputs and 1 to 20 a single one. Channel 5 gives the walk {4, 4}, while 0
// gives {0, 19}; the number itself is what Save receives. Other numbers are refused before the
// context is built.
int CEqQX7300::SetDAOutputParam(DAOutputParam* r, int channel, int, int) {
  if (channel < 0 || channel > 20) return qx7300::params::Refuse("SetDAOutputParam");
  qx7300::params::DaOutContext c = qx7300::params::MakeDaOutContext(
      *this, *r, channel, channel == 0 ? std::pair{0, 19} : std::pair{channel - 1, channel - 1});
  return panel::Set(qx7300::params::DaOutRows(), c, panel::Mask(r->Mask));
}
