// The panel pairs of the signal side: utility, synchronization source,
// frequency items, scaling, averaging and the update rate.
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#include "instrument/SettingRecords.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/ParamChoice.h"
#include "models/common/SettingLimits.h"
#include "models/common/TrendItems.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"

using panel::Take;

namespace qx9600::params {
namespace {

// The position in this list is the number Rate.UpdateRate holds, so 3 stands for 500ms. The
// update-rate fill appends "Auto" after the last entry when it is offered, and kAutoRate is
// handled as a position in that same list.
const QStringList kRates = {"50ms", "100ms", "200ms", "500ms", "1s", "2s", "5s", "10s", "20s"};
const QStringList kTimeouts = {"1s", "5s", "10s", "20s"};
const QStringList kUpdateModes = {"Constant", "Trigger"};
const QStringList kUpdateMethods = {"Sync Source Period", "Digital Filter"};
const QStringList kResponses = {"Fast(≧100Hz)", "Mid(≧10Hz)", "Slow(≧1Hz)", "VSlow(≧0.1Hz)"};
const QStringList kTriggerModes = {"Auto", "Normal"};
const QStringList kSlopes = {"Rise", "Fall", "Both"};
// The presets of an element without the current-sensor module; the last
// stands for any other sensor.
QStringList ScalingShuntPresets() {
  return {"KS65", "KS250", "KS1250", "KS1250A", "KS2500A", models::OtherSensorText()};
}
// The first five entries match ScalingShuntPresets position by position and the lists part at
// position 5, so a stored preset number only has a meaning together with the element's module.
const QStringList kSensorPresets = {"KS65", "KS250", "KS1250", "KS1250A", "KS2500A", "1Ω", "1.5Ω", "5Ω", "10Ω"};
// The automatic update's sync-source filter choices (text, unit label).
const std::pair<const char*, const char*> kAutoFilters[] = {
    {"OFF", ""},    {"100", "Hz"},  {"200", "Hz"},  {"400", "Hz"},   {"800", "Hz"},
    {"1.6", "kHz"}, {"3.2", "kHz"}, {"6.4", "kHz"}, {"12.8", "kHz"}, {"25.6", "kHz"}};
// The ratios' limits, the instrument's own.
constexpr double kScaleLow = models::limits::kRatioLow;
constexpr double kScaleHigh = models::limits::kRatioHigh;
// Written when the panel picks "Auto". The code here tests the stored flag against zero only, so
// any other nonzero value counts as automatic too.
constexpr int kAutoRateFlag = 0x100;

using CInputElement = qx9600::CInputElement;

// Elements count from 1 and the array from 0, so element 1 is entry 0. Nothing is checked here:
// element 0 would wrap to a huge index, so a caller must have settled the range first.
CInputElement& ElementOf(CEqQX9600& eq, int element) { return eq.Input.Element[static_cast<std::size_t>(element - 1)]; }

// The unit goes in a second call at the position AddText returned, which keeps number and unit
// together: position 5 reads "1.6" with "kHz". The current position is taken as given, without a
// range check.
void FillAutoFilters(ParamItem& item, int current) {
  item.kind = 2;
  item.Clear();
  for (const auto& [text, label] : kAutoFilters) {
    const int at = item.AddText(QString::fromUtf8(text));
    item.SetText(QString::fromUtf8(label), at);
  }
  item.current = current;
}

// The trigger sources of the element count: "U1", "I1", ... "In", "Ext Clk".
QStringList TriggerSources(int elements) { return ElementSources(elements) << QStringLiteral("Ext Clk"); }

// ---- Sync rectifiers and levels ----------------------------------------------------

template <class C>
int SaveRectifier(C& c, const panel::Row<C>&, std::uint64_t bits) {
  // The field bits go to the element unchanged, which works because both records that use these
  // rows give the rectifier fields the same numbers.
  return Element(c).Save(c.eq, c.eq.DeviceId, CInputElement::kRectifiers, static_cast<int>(bits), 0);
}

// clang-format off
// The element's sync rectifiers and levels, which the sync-source and
// update-rate records share (fields 5, 8, 11 and 6, 9, 12), sent with the
// element's rectifier part.
template <class C, class R, ParamItem R::*Switch, ParamItem R::*Level, int CInputElement::*On,
          double CInputElement::*Value>
void AddRectifier(std::vector<panel::Row<C>>& rows, int field) {
  // The stored switch is used directly as the position in the on/off texts. The row carries its
  // own save because the value belongs to the element, not to what the surrounding pair sends by
  // default.
  rows.push_back({.field = field, .item = panel::Of<Switch, C>, .i = [](C& c, int) -> int& { return Element(c).*On; },
                  .list = panel::Texts<kOnOff, C>, .name = "Rectifier", .save = SaveRectifier<C>});
  // A level is shown as its size while its rectifier is on.
  rows.push_back({.field = field + 1, .take = Take::Real, .item = panel::Of<Level, C>,
                  .d = [](C& c, int) -> double& { return Element(c).*Value; }, .kind = 7, .lower = -100.0,
                  .upper = 100.0, .name = "Level",
                  .fill = [](C& c, const panel::Row<C>& row) {
                    const CInputElement& e = Element(c);
                    // A stored -12.5 is shown as 12.5 while the rectifier is on and as -12.5 while
                    // it is off. Only the shown value changes; the element's member keeps its
                    // sign.
                    const double level = e.*On == 1 ? std::fabs(e.*Value) : e.*Value;
                    panel::FillReal(row.item(c, 0), row.kind, level, row.lower, row.upper);
                  },
                  .bounded = true, .save = SaveRectifier<C>});
}
// The three rectifiers in turn, then the three levels.
template <class C>
void AddRectifiers(std::vector<panel::Row<C>>& rows) {
  using E = CInputElement;
  using R = std::remove_reference_t<decltype(std::declval<C&>().r)>;
  namespace f = panel::syncsrc;
  // AddRectifier appends a switch and its level together, so the rows are gathered here first and
  // put in their final order below.
  std::vector<panel::Row<C>> added;
  AddRectifier<C, R, &R::VoltageRectifier, &R::VoltageLevel, &E::VoltageSyncSource, &E::VoltageSyncSourceLevel>(
      added, f::VoltageRectifier);
  AddRectifier<C, R, &R::CurrentRectifier, &R::CurrentLevel, &E::CurrentSyncSource, &E::CurrentSyncSourceLevel>(
      added, f::CurrentRectifier);
  AddRectifier<C, R, &R::SensorRectifier, &R::SensorLevel, &E::SensorSyncSource, &E::SensorSyncSourceLevel>(
      added, f::SensorRectifier);
  // The switches sit at the even positions and the levels at the odd ones, so the two loops give
  // fields 5, 8, 11 and then 6, 9, 12. A further row added by AddRectifier would break this step
  // of two.
  for (std::size_t k = 0; k < added.size(); k += 2) rows.push_back(added[k]);
  for (std::size_t k = 1; k < added.size(); k += 2) rows.push_back(added[k]);
}

// ---- Utility ------------------------------------------------------------------------

using UC = Ctx<UtilityParam>;

// The table is built on the first call and shared by later ones. It holds no record or instrument
// state; both reach its functions through the context. Its single row serves two record items,
// CrestFactor and CF6A, so it names no item and leaves filling and taking to helpers that get
// both.
const panel::Pair<UC>& UtilityPair() {
  static const panel::Pair<UC> pair{
      .className = kClassName, .setName = "SetUtilityParam",
      .save = [](UC& c, const panel::Row<UC>&, std::uint64_t) {
        return c.eq.Input.Save(c.eq, c.eq.DeviceId, 1, kCrestFactorSave);
      },
      .rows = {{.field = panel::utility::CrestFactor, .take = Take::Own,
                .fill = [](UC& c, const panel::Row<UC>&) { FillCrestFactor(c.r.CrestFactor, c.r.CF6A, c.eq.Input); },
                .own = [](UC& c, const panel::Row<UC>&) {
                  return TakeCrestFactor(c.r.CrestFactor, c.r.CF6A, c.eq.Input);
                }}}};
  return pair;
}

// ---- Synchronization source ---------------------------------------------------------

// The context notes a source the Set sent.
struct SC {
  // The shared row templates reach the instrument as c.eq and the record as c.r, and AddRectifiers
  // even derives the record type from r, so these names have to stay. The flag comes last with a
  // default, which lets callers initialize the other three members only.
  CEqQX9600& eq;
  SyncSrcParam& r;
  int arg;
  bool sourceSent = false;
};

const panel::Pair<SC>& SyncSrcPair() {
  static const panel::Pair<SC> pair = [] {
    // The pair is put together in a lambda because AddRectifiers appends to an existing row
    // vector; the static then keeps the finished table.
    panel::Pair<SC> p{.className = kClassName, .setName = "SetSyncSrcParam", .unchanged = -1};
    p.rows.push_back({.field = panel::syncsrc::SyncSource, .take = Take::Own,
                      .item = panel::Of<&SyncSrcParam::SyncSource, SC>,
                      .i = [](SC& c, int) -> int& { return Element(c).Synchronize; },
                      .list = [](const SC& c) { return SyncSourceTexts(c.eq); }, .name = "SyncSource",
                      .own = TakeByText<SC>, .shown = panel::ShownText<SC>,
                      .save = [](SC& c, const panel::Row<SC>&, std::uint64_t bits) {
                        // The note is made before the save, so it is also set when the save fails.
                        // SetSyncSrcParam therefore checks the outcome as well before it acts on
                        // it.
                        c.sourceSent = true;
                        return Element(c).Save(c.eq, c.eq.DeviceId, CInputElement::kSynchronize,
                                               static_cast<int>(bits), 0);
                      }});
    AddRectifiers(p.rows);
    return p;
  }();
  return pair;
}

// ---- Frequency items -------------------------------------------------------------------

using FC = Ctx<FrequencyParam>;

template <ParamItem FrequencyParam::*F, int K>
panel::Row<FC> FrequencyRow(int field) {
  // The record member and the index into MeasureCalc.Frequency are template arguments, so the
  // accessors need no captures and one function serves all three rows. The choices are listed anew
  // from the current element count.
  return {.field = field, .take = Take::Listed, .item = panel::Of<F, FC>,
          .i = [](FC& c, int) -> int& { return c.eq.MeasureCalc.Frequency[K]; },
          .list = [](const FC& c) { return ElementSources(c.eq.GetElementNum(false)); }, .name = "Frequency"};
}

// Every send carries the three items.
const panel::Pair<FC>& FrequencyPair() {
  namespace f = panel::frequency;
  static const panel::Pair<FC> pair{
      .className = kClassName, .setName = "SetFrequencyParam",
      .save = [](FC& c, const panel::Row<FC>&, std::uint64_t) {
        // The changed row's own bits are ignored; the mask is built from the three field bits
        // whichever item was altered.
        return c.eq.MeasureCalc.Save(c.eq, c.eq.DeviceId, 3, 0,
                                     FieldBit(f::Frequency1) | FieldBit(f::Frequency2) | FieldBit(f::Frequency3));
      },
      .rows = {FrequencyRow<&FrequencyParam::Frequency1, 0>(f::Frequency1),
               FrequencyRow<&FrequencyParam::Frequency2, 1>(f::Frequency2),
               FrequencyRow<&FrequencyParam::Frequency3, 2>(f::Frequency3)}};
  return pair;
}

// ---- Scaling ----------------------------------------------------------------------------

// The context notes a sensor preset the Set sent (the linked ranges move).
struct ScC {
  // The same shape as the sync-source context: the shared templates rely on the names eq and r,
  // and the flag stays false unless the preset row's save sets it.
  CEqQX9600& eq;
  ScalingParam& r;
  int arg;
  bool sensorPresetSent = false;
};
int SaveScaling(ScC& c, const panel::Row<ScC>&, std::uint64_t bits) {
  return Element(c).Save(c.eq, c.eq.DeviceId, CInputElement::kScaling, static_cast<int>(bits), 0);
}

template <ParamItem ScalingParam::*F, double CInputElement::*M>
panel::Row<ScC> Ratio(int field) {
  // The three ratios differ only in the two members given as template arguments and share one pair
  // of limits. The row has no save of its own and relies on the one given for the pair.
  return {.field = field, .take = Take::Real, .item = panel::Of<F, ScC>,
          .d = [](ScC& c, int) -> double& { return Element(c).*M; }, .kind = 7, .lower = kScaleLow,
          .upper = kScaleHigh};
}

// The preset list follows the element's module: taken by its text.
bool OnSensorModule(const CInputElement& e) { return e.IsCurrentSensorModule(); }
// Which member holds the preset depends on the module, by the same test that picks the text list.
// The two must agree: position 5 is "1Ω" on a sensor module but the other-sensor text without one.
// As a reference is returned, a taken choice lands in the member that was shown.
int& Preset(ScC& c, int) { return OnSensorModule(Element(c)) ? Element(c).SensorPreset : Element(c).CtPreset; }
QStringList ScalingPresetTexts(const ScC& c) {
  return OnSensorModule(ElementOf(c.eq, c.arg)) ? kSensorPresets : ScalingShuntPresets();
}

const panel::Pair<ScC>& ScalingPair() {
  namespace f = panel::scaling;
  using R = ScalingParam;
  // The on/off row and the ratios go out through SaveScaling. The preset row wraps that save only
  // to leave a note for SetScalingParam.
  static const panel::Pair<ScC> pair{.className = kClassName, .setName = "SetScalingParam", .save = SaveScaling,
                                     .unchanged = -1,
                                     .rows = {{.field = f::ScalingOn, .take = Take::Int,
                                               .item = panel::Of<&R::ScalingOn, ScC>,
                                               .i = [](ScC& c, int) -> int& { return Element(c).Scaling; }, .kind = 1,
                                               .lower = 0, .upper = 1, .name = "ScalingOn", .bounded = true},
                                              Ratio<&R::VTRatio, &CInputElement::PtRatio>(f::VTRatio),
                                              Ratio<&R::CTRatio, &CInputElement::CtRatio>(f::CTRatio),
                                              Ratio<&R::ScalingFactor, &CInputElement::ScalingFactor>(f::ScalingFactor),
                                              {.field = f::CTPreset, .take = Take::Own,
                                               .item = panel::Of<&R::CTPreset, ScC>, .i = Preset, .list = ScalingPresetTexts,
                                               .name = "CtPreset", .own = TakeByText<ScC>,
                                               .shown = panel::ShownText<ScC>,
                                               .save = [](ScC& c, const panel::Row<ScC>& row, std::uint64_t bits) {
                                                 // The note records the kind of module, not merely
                                                 // that a preset was sent: a preset on an element
                                                 // without the sensor module leaves it false, and no
                                                 // partner ranges are read again. It is set before
                                                 // the save, so a failed save may leave it true.
                                                 c.sensorPresetSent = OnSensorModule(Element(c));
                                                 return SaveScaling(c, row, bits);
                                               }}}};
  return pair;
}

// ---- Averaging ----------------------------------------------------------------------------

using AC = Ctx<AveragingParam>;

// The count choices start at 8 for linear averaging, else at 2.
int FirstCount(const CEqQX9600& eq) { return eq.MeasureCalc.AveType == 1 ? 8 : 2; }

const panel::Pair<AC>& AveragingPair() {
  namespace f = panel::averaging;
  using R = AveragingParam;
  // The count row works out its first choice from the AveType the instrument object holds at that
  // moment, not from the record. The type row stands ahead of it so that a type changed in the
  // same Set can already apply when the count position is decoded; keep that order.
  static const panel::Pair<AC> pair{
      .className = kClassName, .setName = "SetAveragingParam",
      .save = [](AC& c, const panel::Row<AC>&, std::uint64_t bits) {
        return c.eq.MeasureCalc.Save(c.eq, c.eq.DeviceId, 6, 0, static_cast<int>(bits));
      },
      .rows = {{.field = f::State, .take = Take::Int, .item = panel::Of<&R::AveragingState, AC>,
                .i = [](AC& c, int) -> int& { return c.eq.MeasureCalc.AveState; }, .kind = 1, .lower = 0, .upper = 1},
               {.field = f::Type, .item = panel::Of<&R::AveragingType, AC>,
                .i = [](AC& c, int) -> int& { return c.eq.MeasureCalc.AveType; },
                .list = [](const AC&) { return models::AveragingTypeTexts(); }, .name = "AveragingType"},
               {.field = f::Count, .take = Take::Own, .item = panel::Of<&R::AveragingCount, AC>,
                .i = [](AC& c, int) -> int& { return c.eq.MeasureCalc.AveCount; }, .lower = 2, .upper = 64,
                .name = "AveragingCount",
                .fill = [](AC& c, const panel::Row<AC>& row) {
                  const int first = FirstCount(c.eq);
                  // With linear averaging a count of 10 sits at position 2, otherwise at position
                  // 8. A count below the first choice, such as 4 under linear averaging, would
                  // give -4 and is shown at position 0 instead. Taking that position back yields
                  // 8, which then replaces the 4.
                  FillTexts(row.item(c, 0), NumberTexts(first, 64), std::max(0, row.i(c, 0) - first));
                },
                .own = [](AC& c, const panel::Row<AC>& row) {
                  // The count is the position after the type's first count.
                  const int count = row.item(c, 0).current + FirstCount(c.eq);
                  int& member = row.i(c, 0);
                  // Compared before the limits are tested, so an unchanged count is never refused,
                  // even if the instrument reported one outside them.
                  if (count == member) return panel::Change::Same;
                  // Position 57 under linear averaging gives 65 and is refused, as is position -1
                  // with another type, which gives 1. The member is written only after this test,
                  // so a refusal leaves the stored count alone.
                  if (count < row.lower || count > row.upper) return panel::Change::Refused;
                  member = count;
                  return panel::Change::Stored;
                },
                .shown = [](AC& c, const panel::Row<AC>& row) {
                  // The text is computed from the position rather than looked up in the item's
                  // list, so it also names a count for a position the list does not have.
                  return QString::number(row.item(c, 0).current + FirstCount(c.eq));
                }}}};
  return pair;
}
// clang-format on

// ---- Update rate --------------------------------------------------------------------------

using RateContext = Ctx<UpdateRateParam>;

// "Auto" is the automatic rate: the flag is kept and no rate is sent (the
// instrument already updates automatically).
panel::Change TakeRate(RateContext& c, const panel::Row<RateContext>&) {
  qx9600::CRate& rate = c.eq.Rate;
  // The flag outranks the stored rate, so while it is set the panel position to compare with is
  // kAutoRate, whatever UpdateRate holds.
  const int shown = rate.AutoRateFlag != 0 ? qx9600::CRate::kAutoRate : rate.UpdateRate;
  const int index = c.r.UpdateRate.current;
  if (index == shown) return panel::Change::Same;
  if (index == qx9600::CRate::kAutoRate) {
    // Answering Same is what keeps the rate from being sent. UpdateRate is left alone, so the last
    // fixed rate remains stored beneath the flag.
    rate.AutoRateFlag = kAutoRateFlag;
    return panel::Change::Same;
  }
  // Tested after the Auto case and before either member is written, so a refused position changes
  // neither the rate nor the flag.
  if (index < 0 || index >= qx9600::CRate::kRateCount) return panel::Change::Refused;
  rate.UpdateRate = index;
  // A fixed rate ends the automatic one. With the flag set and UpdateRate at 3, choosing 3 still
  // counts as stored and is sent, because the comparison above was made with kAutoRate and not
  // with 3.
  rate.AutoRateFlag = 0;
  return panel::Change::Stored;
}

// An update setting chosen from fixed texts. A stored setting that has no
// place in the list (-1) stays as it is while the record's entry lies
// outside the list too.
panel::Change TakeUpdateChoice(RateContext& c, const panel::Row<RateContext>& row) {
  int position = row.item(c, 0).current;
  int& member = row.i(c, 0);
  // Any position outside the list becomes -1 unless it equals the stored value. With two texts and
  // a stored -1, a record entry of 5 turns into -1 and counts as unchanged; with 0 stored, the
  // same 5 is refused. A stored mode of 2, which has no text in kUpdateModes, is kept while the
  // record also says 2.
  if (position != member && (position < 0 || position >= row.list(c).size())) position = -1;
  if (position == member) return panel::Change::Same;
  if (position < 0) return panel::Change::Refused;
  member = position;
  return panel::Change::Stored;
}

// clang-format off
template <ParamItem UpdateRateParam::*F, int qx9600::CUpdate::*M, const QStringList& L>
panel::Row<RateContext> UpdateChoice(int field) {
  // The list is a template argument bound by reference, so it has to be an object with static
  // storage, like the lists at the top. The rows made here name no save and rely on the pair's,
  // which sends the Update part.
  return {.field = field, .take = Take::Own, .item = panel::Of<F, RateContext>,
          .i = [](RateContext& c, int) -> int& { return c.eq.Update.*M; }, .list = panel::Texts<L, RateContext>, .name = "Update",
          .own = TakeUpdateChoice, .shown = panel::ShownText<RateContext>};
}

const panel::Pair<RateContext>& UpdateRatePair() {
  namespace f = panel::updaterate;
  using R = UpdateRateParam;
  using U = qx9600::CUpdate;
  static const panel::Pair<RateContext> pair = [] {
    panel::Pair<RateContext> p{.className = kClassName, .setName = "SetUpdateRateParam",
                      .save = [](RateContext& c, const panel::Row<RateContext>&, std::uint64_t bits) {
                        return c.eq.Update.Save(c.eq, c.eq.DeviceId, static_cast<int>(bits));
                      }};
    // The rate and its timeout live in Rate while the trigger and method settings live in Update,
    // so these two rows carry this save instead of the pair's.
    auto saveRate = [](RateContext& c, const panel::Row<RateContext>&, std::uint64_t bits) {
      return c.eq.Rate.Save(c.eq, c.eq.DeviceId, static_cast<int>(bits));
    };
    auto& rows = p.rows;
    // The row has no plain accessor because its position comes from two members, the flag and the
    // rate; the fill and TakeRate both combine them in the same way.
    rows.push_back({.field = f::UpdateRate, .take = Take::Own, .item = panel::Of<&R::UpdateRate, RateContext>,
                    .name = "UpdateRate",
                    .fill = [](RateContext& c, const panel::Row<RateContext>& row) {
                      QStringList rates = kRates;
                      // "Auto" is offered only under update mode 2 or the instrument's automatic
                      // update. The fixed list is copied first, so the addition does not carry
                      // over into the next fill.
                      if (c.eq.Update.UpdateMode == 2 || c.eq.AutoUpdateMode) rates << QStringLiteral("Auto");
                      FillTexts(row.item(c, 0), rates,
                                c.eq.Rate.AutoRateFlag != 0 ? qx9600::CRate::kAutoRate : c.eq.Rate.UpdateRate);
                    },
                    .own = TakeRate, .save = saveRate});
    rows.push_back({.field = f::Timeout, .item = panel::Of<&R::Timeout, RateContext>,
                    .i = [](RateContext& c, int) -> int& { return c.eq.Rate.UpdateRateTimeout; },
                    .list = panel::Texts<kTimeouts, RateContext>, .name = "Timeout", .save = saveRate});
    rows.push_back(UpdateChoice<&R::UpdateMode, &U::UpdateMode, kUpdateModes>(f::UpdateMode));
    rows.push_back(UpdateChoice<&R::MeasureMethod, &U::UpdateMethod, kUpdateMethods>(f::MeasureMethod));
    rows.push_back(UpdateChoice<&R::Response, &U::UpdateResponse, kResponses>(f::Response));
    rows.push_back(UpdateChoice<&R::TriggerMode, &U::WaveTriggerMode, kTriggerModes>(f::TriggerMode));
    // The trigger sources follow the element count.
    rows.push_back({.field = f::TriggerSource, .take = Take::Listed, .item = panel::Of<&R::TriggerSource, RateContext>,
                    .i = [](RateContext& c, int) -> int& { return c.eq.Update.WaveTriggerSource; },
                    .list = [](const RateContext& c) { return TriggerSources(c.eq.GetElementNum(false)); }, .name = "Update"});
    rows.push_back(UpdateChoice<&R::TriggerSlope, &U::WaveTriggerSlope, kSlopes>(f::TriggerSlope));
    rows.push_back({.field = f::TriggerLevel, .take = Take::Real, .item = panel::Of<&R::TriggerLevel, RateContext>,
                    .d = [](RateContext& c, int) -> double& { return c.eq.Update.WaveTriggerLevel; }, .kind = 7, .lower = -100.0,
                    .upper = 100.0});
    // The element's fields, when the argument names one.
    std::vector<panel::Row<RateContext>> element;
    // Gathered in a vector of their own so that the loop at the end can put one condition on all
    // the rows that need an element.
    AddRectifiers(element);
    // In automatic update the element's filter save sends the sync-source
    // filter; otherwise the field shows no choices.
    element.push_back({.field = f::FreqFilter, .item = panel::Of<&R::FreqFilter, RateContext>,
                       .i = [](RateContext& c, int) -> int& { return Element(c).SyncSourceFilter; },
                       .list = [](const RateContext&) {
                         // These are the bare numbers without units, in the same order as
                         // FillAutoFilters shows them, so a position means the same filter in
                         // both.
                         QStringList texts;
                         for (const auto& entry : kAutoFilters) texts << QString::fromUtf8(entry.first);
                         return texts;
                       },
                       .name = "FreqFilter", .applies = [](const RateContext& c) { return c.eq.AutoUpdateMode; },
                       .fill = [](RateContext& c, const panel::Row<RateContext>& row) {
                         ParamItem& item = row.item(c, 0);
                         if (c.eq.AutoUpdateMode) {
                           FillAutoFilters(item, row.i(c, 0));
                         } else {
                           item.kind = 2;
                           item.Clear();
                           // The stored position is still handed over although the list is empty,
                           // so the record keeps carrying the element's filter setting.
                           item.current = row.i(c, 0);
                         }
                       },
                       .save = [](RateContext& c, const panel::Row<RateContext>&, std::uint64_t) {
                         // The incoming bits number the fields of the update-rate record, but the
                         // element's filter part counts by the filter record. The row's bits are
                         // therefore dropped and the filter record's own bit is sent.
                         return Element(c).Save(c.eq, c.eq.DeviceId, CInputElement::kFilters,
                                                FieldBit(panel::filter::FreqFilter), 0);
                       }});
    for (panel::Row<RateContext>& row : element) {
      // The accessors of these rows index the element array without a check, and the argument may
      // name no element. This condition is what keeps them from being used then; a new element row
      // belongs in the same vector.
      row.offered = HasElement;
      rows.push_back(row);
    }
    return p;
  }();
  return pair;
}
// clang-format on

}  // namespace
}  // namespace qx9600::params

// ---- Utility ------------------------------------------------------------------------

int CEqQX9600::GetUtilityParam(UtilityParam* r, int, int, int) {
  // All field bits are set except the one for Math, so the panel is told that everything but Math
  // is available.
  r->Available = ~FieldBit(panel::utility::Math);
  r->CF6AEnabled = 1;
  return panel::Fill(*this, *r, qx9600::params::UtilityPair());
}

int CEqQX9600::SetUtilityParam(UtilityParam* r, int, int, int) {
  qx9600::params::UC c{*this, *r};
  // A failure while sending the crest factor returns here, before the reset is considered.
  if (const int failed = panel::Set(qx9600::params::UtilityPair(), c, panel::Mask(r->Mask))) return failed;
  if (!qx9600::params::Has(r->Mask, 2)) return 0;
  // Initialize: the instrument's reset clears the numeric items the
  // measurement relies on; they are written back after the reload.
  const int count = std::clamp(Numeric.NormalNumber, 0, static_cast<int>(CNumeric::kNormalItems));
  // The item codes are copied into a vector before the call, so the reset and the reload cannot
  // alter the list that is to be written back.
  return models::InitializeKeepingItems(
      *this, std::vector<models::ItemCode>(Numeric.NormalItems.begin(), Numeric.NormalItems.begin() + count),
      models::InitializeAnswer::ReloadEnds);
}

int CEqQX9600::GetSyncSrcParam(SyncSrcParam* r, int element, int, int) {
  // An element out of range answers 0 and leaves the record untouched. The test must stay ahead of
  // the lines below, which index the element array unchecked.
  if (element < 1 || element > GetElementNum(false)) return 0;
  r->DetailFlag = Rate.AutoRateFlag != 0 ? 1 : 0;
  r->SensorFlag = qx9600::params::ElementOf(*this, element).Terminal;
  qx9600::params::SC c{*this, *r, element};
  panel::Get(c, panel::Mask(r->Mask), qx9600::params::SyncSrcPair().rows);
  return 0;
}

int CEqQX9600::SetSyncSrcParam(SyncSrcParam* r, int element, int, int) {
  // PanelElement answers 0 when there is no usable element, and the Set then fails before anything
  // is sent. From here on e is the element to use, not the raw argument.
  const int e = qx9600::params::PanelElement(*this, element);
  if (e == 0) return -1;
  qx9600::params::SC c{*this, *r, e};
  // Walk is used rather than Apply because the context has to be at hand afterwards: the note left
  // by the source row's save is read below.
  const panel::Outcome out = panel::Walk(qx9600::params::SyncSrcPair(), c, panel::Mask(r->Mask));
  // Elements of one sum group share their source unless each element
  // keeps its own: the partners' sources are read back.
  if (!out.failed && c.sourceSent && (Rate.AutoRateFlag != 0 || Input.Independent == 0)) {
    // Sum groups are looked up by an index from 0, hence the e - 1, while the loop counts elements
    // from 1. With elements 1 to 3 in one group and the source set on 2, elements 1 and 3 are
    // queried. A negative group means no group, and the loop does not run.
    const int group = GetSumGroupOfElement(e - 1);
    for (int other = 1; group >= 0 && other <= GetElementNum(false); ++other)
      if (other != e && GetSumGroupOfElement(other - 1) == group)
        qx9600::params::ElementOf(*this, other).QuerySynchronize(*this, DeviceId);
  }
  // The result is that of the walk alone; reading the partners back has no influence on it.
  return out.result;
}

// ---- Frequency items -------------------------------------------------------------------------

int CEqQX9600::GetFrequencyParam(FrequencyParam* r, int, int, int) {
  r->FrequencyDisabled = 0;  // this model always measures the three items
  r->ItemCount = 3;
  return panel::Fill(*this, *r, qx9600::params::FrequencyPair());
}

int CEqQX9600::SetFrequencyParam(FrequencyParam* r, int, int, int) {
  return panel::Apply(*this, *r, qx9600::params::FrequencyPair());
}

// ---- Scaling ----------------------------------------------------------------------------------

int CEqQX9600::GetScalingParam(ScalingParam* r, int element, int, int) {
  if (element < 1 || element > GetElementNum(false)) {
    // Without a valid element only the preset item is touched, its kind set to 0. The other items
    // stay as the caller passed them, and the call still answers 0.
    r->CTPreset.kind = 0;
    return 0;
  }
  qx9600::params::ScC c{*this, *r, element};
  panel::Get(c, panel::Mask(r->Mask), qx9600::params::ScalingPair().rows);
  return 0;
}

int CEqQX9600::SetScalingParam(ScalingParam* r, int element, int, int) {
  const int e = qx9600::params::PanelElement(*this, element);
  if (e == 0) return -1;
  qx9600::params::ScC c{*this, *r, e};
  const panel::Outcome out = panel::Walk(qx9600::params::ScalingPair(), c, panel::Mask(r->Mask));
  // A sensor preset moves the ranges of the linked sum-group partners.
  if (!out.failed && c.sensorPresetSent && Input.RangeLinkage == 1) {
    const int group = GetSumGroupOfElement(e - 1);
    for (int other = 1; group >= 0 && other <= GetElementNum(false); ++other)
      if (other != e && GetSumGroupOfElement(other - 1) == group) RereadLinkedRanges(other);
  }
  return out.result;
}

// Brings the stored state of one partner back in line with the instrument by querying its
// terminal, ranges, enabled and jump settings and presets. The answers of the queries are not
// examined, so one that fails does not stop those after it. The element must be a valid number
// from 1.
void CEqQX9600::RereadLinkedRanges(int element) {
  CInputElement& p = qx9600::params::ElementOf(*this, element);
  const int id = DeviceId;
  p.QueryTerminal(*this, id);
  p.QueryVoltageRange(*this, id);
  p.QueryVoltageRangeAuto(*this, id);
  p.QueryCurrentRange(*this, id);
  p.QueryCurrentRangeAuto(*this, id);
  p.QueryVoltageEnable(*this, id);
  p.QueryVoltageJump(*this, id);
  p.QueryCurrentEnable(*this, id);
  p.QueryCurrentJump(*this, id);
  p.QueryExSensorEnable(*this, id);
  p.QueryExSensorJump(*this, id);
  p.QuerySensorPreset(*this, id);
  p.QuerySCTType(*this, id);
  p.QuerySensorProbPreset(*this, id);
  // Queried only for an element with the current-sensor module, the same distinction that decides
  // in the scaling rows which preset member is in use.
  if (p.IsCurrentSensorModule()) p.QueryCtRatio(*this, id);
}

// ---- Averaging --------------------------------------------------------------------------------

int CEqQX9600::GetAveragingParam(AveragingParam* r, int, int, int) {
  return panel::Fill(*this, *r, qx9600::params::AveragingPair());
}

int CEqQX9600::SetAveragingParam(AveragingParam* r, int, int, int) {
  return panel::Apply(*this, *r, qx9600::params::AveragingPair());
}

// ---- Update rate ------------------------------------------------------------------------------

int CEqQX9600::GetUpdateRateParam(UpdateRateParam* r, int element, int, int) {
  // The argument is stored without a check, since the general rate and trigger fields need no
  // element; the element rows are held back by HasElement.
  qx9600::params::RateContext c{*this, *r, element};
  panel::Get(c, panel::Mask(r->Mask), qx9600::params::UpdateRatePair().rows);
  // Returning here protects the lines below, which index the element array. Without an element
  // SensorInput and the two kinds keep what the caller passed.
  if (!qx9600::params::HasElement(c)) return 0;
  r->SensorInput = qx9600::params::ElementOf(*this, element).Terminal;
  // No row of the update-rate pair fills this item or SignalSelect, so their kind is set by hand.
  r->SyncSrc.kind = 0;
  r->SignalSelect.kind = 0;
  return 0;
}

int CEqQX9600::SetUpdateRateParam(UpdateRateParam* r, int element, int, int) {
  // Unlike the sync-source and scaling Sets, a missing element is not turned away at the start
  // here, because the general fields can be set without one.
  return panel::Apply(*this, *r, qx9600::params::UpdateRatePair(), element);
}
