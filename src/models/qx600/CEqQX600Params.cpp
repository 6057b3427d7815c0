// The setting panels' pairs of the input, computation and integration
// panels: each Get fills a record from the groups' copy of the settings,
// each Set applies the selected fields through the owning group's Save.
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/CQxException.h"
#include "instrument/SettingRecords.h"
#include "models/common/PanelRows.h"
#include "models/common/PanelTimes.h"
#include "models/common/ParamChoice.h"
#include "models/common/ParamsFill.h"
#include "models/common/SettingLimits.h"
#include "models/common/SystemRecord.h"
#include "models/common/TrendItems.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/ParamsRows.h"
#include "models/qx600/RangeTables.h"
#include "models/qx600/Wiring.h"

namespace qx600::params {
namespace {

// Must stay equal to the first entry of kUnitLabels and kDeltaTypeLabels: the delta pair passes
// this text for a missing group, and OfferedDeltaTypes looks it up there.
constexpr const char* kNoneText = "---";
// WiringParamToIndex returns this and kAlreadySet negated, because 0 and up are valid rows of the
// wiring table. SetWiringParam turns them positive again for its caller.
constexpr int kNotInTable = 863;
constexpr int kAlreadySet = 8640;

using panel::Take;

// The result stays within 1 to 3 whatever the instrument reports, so the label lists below have at
// least one element and loops over it stay within three.
int PanelElementCount(const CEqQX600& eq) { return std::clamp(eq.GetElementNum(false), 1, 3); }

// The element a per-element pair works on: 1 to the element count, else 0.
int PanelElement(const CEqQX600& eq, int element) {
  return element >= 1 && element <= PanelElementCount(eq) ? element : 0;
}

// "U1", "I1", ... for the element count.
QStringList Sources(int elements) {
  QStringList out;
  for (int e = 1; e <= elements; ++e) out << QStringLiteral("U%1").arg(e) << QStringLiteral("I%1").arg(e);
  return out;
}

// A label's position is its wiring code, and the same number selects the bit tested in
// kDeltaTypeMasks. The order therefore ties the two tables together.
const QStringList kUnitLabels = Labels({"---", "1P3W", "3P3W", "3P4W", "3V3A"});
const QStringList kDeltaTypeLabels = Labels({"---", "Difference", "3P3W->3V3A", "Star->Delta", "Delta->Star"});
// One mask per entry of kDeltaTypeLabels, with bit c set when wiring code c offers that type. The
// value 6 has bits 1 and 2, so "Difference" is offered for 1P3W and 3P3W; 8 is bit 3, so
// "Star->Delta" is offered for 3P4W.
constexpr int kDeltaTypeMasks[] = {1, 6, 6, 8, 16};

// The delta types offered to sum group A with this wiring label ("---"
// when the group has none).
QStringList OfferedDeltaTypes(const QString& wiring) {
  // A label that is not in the table gives -1 from indexOf and is treated as code 0, which offers
  // just "---".
  const int code = std::max(0, static_cast<int>(kUnitLabels.indexOf(wiring)));
  QStringList offered;
  for (int k = 0; k < kDeltaTypeLabels.size(); ++k)
    if (kDeltaTypeMasks[k] & (1 << code)) offered << kDeltaTypeLabels[k];
  return offered;
}

// The delta type label of a stored row; empty for none of the table's.
QString DeltaTypeLabel(int stored) {
  return stored >= 0 && stored < kDeltaTypeLabels.size() ? kDeltaTypeLabels[stored] : QString();
}
// Positions are stored in MeasureCalc.DeltaMode and, through kQModes, in Integrate.QMode. Changing
// the order here changes the meaning of both settings.
const QStringList kDeltaModes = Labels({"RMS", "MEAN", "DC", "RMEAN", "AC"});
const QStringList kSFormulas = Labels({"Urms*Irms", "Umean*Imean", "Udc*Idc", "Umean*Irms", "Urmean*Irmean"});
const QStringList kPhases = Labels({"180 Lead/Lag", "360 degrees"});
const QStringList kIntegrationModes = Labels({"Normal", "Continuous", "R-Normal", "R-Continuous"});
const QStringList kWPTypes = Labels({"Charge", "Sold"});
const QStringList kQModes = kDeltaModes;
const QStringList kThdFormulas = Labels({"1/Total", "1/Fundamental"});
const QStringList kUpdateRates = Labels({"100ms", "200ms", "500ms", "1s", "2s", "5s"});
const QStringList kLineFilters = Labels({"OFF", "500", "5.5"});
// Runs parallel to kLineFilters: position 1 pairs "500" with "Hz" and position 2 pairs "5.5" with
// "kHz". An entry added to one list needs its partner in the other.
const QStringList kLineFilterUnits = Labels({"", "Hz", "kHz"});

// The same position means different things for different element counts: index 2 is Udef1 with one
// element and P2 with two or three. A stored position can therefore be read only together with the
// element count.
QStringList EfficiencyLabels(int elements) {
  switch (elements) {
    case 1: return Labels({"OFF", "P1", "Udef1", "Udef2"});
    case 2: return Labels({"OFF", "P1", "P2", "PsigmaA", "Udef1", "Udef2"});
    default: return Labels({"OFF", "P1", "P2", "P3", "PsigmaA", "Udef1", "Udef2"});
  }
}
// Taken from the numerator list so that both share their positions; just the first entry differs,
// with "1" in place of "OFF".
QStringList DenominatorLabels(int elements) {
  QStringList out = EfficiencyLabels(elements);
  out[0] = QStringLiteral("1");
  return out;
}
// Position 0 is no term and position e is element e's power. PsigmaA follows the last element, at
// index 3 with two elements and index 4 with three, and is left out for a single element.
QStringList TermLabels(int elements) {
  QStringList out = Labels({"None"});
  for (int e = 1; e <= elements; ++e) out << QStringLiteral("P%1").arg(e);
  if (elements >= 2) out << QStringLiteral("PsigmaA");
  return out;
}
// "Ext Clk" comes after the element sources, so its position moves with the element count: 2, 4 or
// 6 for one, two or three elements.
QStringList WithExt(int elements) { return Sources(elements) << QStringLiteral("Ext Clk"); }
// "None" follows "Ext Clk", so the positions shared with the PLL source list stay the same.
QStringList SyncLabels(int elements) { return WithExt(elements) << QStringLiteral("None"); }

// ---- Rows over the groups ---------------------------------------------------------

template <auto M, class C>
auto& Calc(C& c, int) {
  // Returns a reference into the equipment's own settings group, so a row reads the stored value
  // and writes the new one through the same accessor. The unnamed int is the row's index, which
  // single members have no use for.
  return c.eq.MeasureCalc.*M;
}
template <auto M, class C>
auto& Integ(C& c, int) {
  return c.eq.Integrate.*M;
}
template <auto M, class C>
auto& Harm(C& c, int) {
  return c.eq.Harmonics.*M;
}
// A member of the element the pair was called for.
template <auto M, class C>
auto& Elem(C& c, int) {
  // c.arg is an element number counted from 1. Pairs built on this must be run with an element
  // that PanelElement accepted, since 0 would index before the array.
  return c.eq.Input.Elements[std::size_t(c.arg - 1)].*M;
}

// A pair's save: computation part `Part` with the changed fields.
template <int Part, class C>
int SaveCalc(C& c, const panel::Row<C>&, std::uint64_t bits) {
  // `bits` names the fields that changed, and Part tells the group which of its settings they
  // belong to, as field bits of different panels can have the same value.
  return c.eq.MeasureCalc.Save(c.eq, c.eq.DeviceId, Part, 0, int(bits));
}
// A per-element pair's save: part `Part` of the element it was called for.
template <int Part, class C>
int SaveElement(C& c, const panel::Row<C>&, std::uint64_t bits) {
  return c.eq.Input.Elements[std::size_t(c.arg - 1)].Save(c.eq, c.eq.DeviceId, Part, int(bits));
}

// ---- Pairs -----------------------------------------------------------------------------

const panel::Pair<Ctx<MeasureParam>>& MeasurePair() {
  using R = MeasureParam;
  using C = Ctx<R>;
  using M = qx600::CMeasureCalc;
  // The same table serves both directions: GetMeasureParam hands it to Fill and SetMeasureParam to
  // Apply. It is built once, on first use, so whatever depends on the instrument has to sit in
  // functions that receive the context, like the SQFormula list.
  static const panel::Pair<C> pair{
      .className = CEqQX600::kClassName,
      .setName = "SetMeasureParam",
      .save = SaveCalc<5, C>,
      .rows = {
          {.field = panel::measure::SFormula,
           .item = panel::Of<&R::SFormula, C>,
           .i = Calc<&M::SFormula, C>,
           .list = Fixed<kSFormulas, C>},
          {.field = panel::measure::SQFormula,
           .item = panel::Of<&R::SQFormula, C>,
           .i = Calc<&M::SQFormula, C>,
           .list =
               [](const C& c) {
                 // Type3 is offered only with the harmonics option. It stands last, so the
                 // positions of the other two do not depend on the option.
                 return c.eq.IsHarmonicsEnable() ? Labels({"Type1", "Type2", "Type3"}) : Labels({"Type1", "Type2"});
               }},
          {.field = panel::measure::Phase,
           .item = panel::Of<&R::Phase, C>,
           .i = Calc<&M::Phase, C>,
           .list = Fixed<kPhases, C>},
          {.field = panel::measure::MaxHold,
           .take = Take::Int,
           .item = panel::Of<&R::MaxHold, C>,
           .i = Calc<&M::MaxHold, C>,
           .kind = 1,
           .lower = 0,
           .upper = 1},
      }};
  return pair;
}

const panel::Pair<Ctx<FrequencyParam>>& FrequencyPair() {
  using R = FrequencyParam;
  using C = Ctx<R>;
  // Evaluated at each use rather than when the pair is built, because the pair is shared by
  // equipments that may have different element counts.
  static const auto items = [](const C& c) { return Sources(PanelElementCount(c.eq)); };
  static const panel::Pair<C> pair{.className = CEqQX600::kClassName,
                                   .setName = "SetFrequencyParam",
                                   .save = SaveCalc<3, C>,
                                   .rows = {
                                       {.field = panel::frequency::Frequency1,
                                        .take = Take::Listed,
                                        .item = panel::Of<&R::Frequency1, C>,
                                        .i = [](C& c, int) -> int& { return c.eq.MeasureCalc.FrequencyItem[0]; },
                                        .list = items},
                                       {.field = panel::frequency::Frequency2,
                                        .take = Take::Listed,
                                        .item = panel::Of<&R::Frequency2, C>,
                                        .i = [](C& c, int) -> int& { return c.eq.MeasureCalc.FrequencyItem[1]; },
                                        .list = items},
                                   }};
  return pair;
}

const panel::Pair<Ctx<EfficiencyParam>>& EfficiencyPair() {
  using R = EfficiencyParam;
  using C = Ctx<R>;
  // The table is assembled by a lambda that runs once, because the Udef rows come from a loop and
  // cannot be written as a plain initializer list.
  static const panel::Pair<C> pair = [] {
    panel::Pair<C> p{.className = CEqQX600::kClassName,
                     .setName = "SetEfficiencyParam",
                     .save = [](C& c, const Row<R>& row, std::uint64_t bits) {
                       // row.part says which of the two quantities the field belongs to, 1 or 2.
                       // An Eta row and a Udef row can share a part number; the field bits keep
                       // them apart.
                       return c.eq.MeasureCalc.Save(c.eq, c.eq.DeviceId, 2, row.part, int(bits));
                     }};
    const auto numerators = [](const C& c) { return EfficiencyLabels(PanelElementCount(c.eq)); };
    const auto denominators = [](const C& c) { return DenominatorLabels(PanelElementCount(c.eq)); };
    const auto terms = [](const C& c) { return TermLabels(PanelElementCount(c.eq)); };
    p.rows.push_back({.field = panel::efficiency::Eta1Numerator,
                      .take = Take::Listed,
                      .item = panel::Of<&R::Eta1Numerator, C>,
                      .i = [](C& c, int) -> int& { return c.eq.MeasureCalc.EfficiencyEta[0][0]; },
                      .list = numerators,
                      .part = 1});
    p.rows.push_back({.field = panel::efficiency::Eta1Denominator,
                      .take = Take::Listed,
                      .item = panel::Of<&R::Eta1Denominator, C>,
                      .i = [](C& c, int) -> int& { return c.eq.MeasureCalc.EfficiencyEta[0][1]; },
                      .list = denominators,
                      .part = 1});
    p.rows.push_back({.field = panel::efficiency::Eta2Numerator,
                      .take = Take::Listed,
                      .item = panel::Of<&R::Eta2Numerator, C>,
                      .i = [](C& c, int) -> int& { return c.eq.MeasureCalc.EfficiencyEta[1][0]; },
                      .list = numerators,
                      .part = 2});
    p.rows.push_back({.field = panel::efficiency::Eta2Denominator,
                      .take = Take::Listed,
                      .item = panel::Of<&R::Eta2Denominator, C>,
                      .i = [](C& c, int) -> int& { return c.eq.MeasureCalc.EfficiencyEta[1][1]; },
                      .list = denominators,
                      .part = 2});
    // Needs four consecutive field numbers from Udef1Item and from Udef2Item. The accessors
    // receive `index` as i: k = 2 in the first row links Udef1Items[2] with EfficiencyUdef[0][2].
    for (int k = 0; k < 4; ++k) {
      p.rows.push_back({.field = panel::efficiency::Udef1Item + k,
                        .take = Take::Listed,
                        .item = [](C& c, int i) -> ParamItem& { return c.r.Udef1Items[std::size_t(i)]; },
                        .i = [](C& c, int i) -> int& { return c.eq.MeasureCalc.EfficiencyUdef[0][std::size_t(i)]; },
                        .list = terms,
                        .index = k,
                        .part = 1});
      p.rows.push_back({.field = panel::efficiency::Udef2Item + k,
                        .take = Take::Listed,
                        .item = [](C& c, int i) -> ParamItem& { return c.r.Udef2Items[std::size_t(i)]; },
                        .i = [](C& c, int i) -> int& { return c.eq.MeasureCalc.EfficiencyUdef[1][std::size_t(i)]; },
                        .list = terms,
                        .index = k,
                        .part = 2});
    }
    return p;
  }();
  return pair;
}

const panel::Pair<Ctx<HarmonicsParam>>& HarmonicsPair() {
  using R = HarmonicsParam;
  using C = Ctx<R>;
  using H = qx600::CHarmonics;
  // MinOrder and MaxOrder describe the two ends of one order range, so each row names the other's
  // member as its partner and both use the same OrderMark. The lower end can be 0 or 1 and the
  // upper end 1 to 50.
  static const panel::Pair<C> pair{
      .className = CEqQX600::kClassName,
      .setName = "SetHarmonicsParam",
      .save = [](C& c, const Row<R>&,
                 std::uint64_t bits) { return c.eq.Harmonics.Save(c.eq, c.eq.DeviceId, int(bits)); },
      .rows = {
          {.field = panel::harmonics::PllSource,
           .take = Take::Listed,
           .item = panel::Of<&R::PllSource, C>,
           .i = Harm<&H::PllSource, C>,
           .list = [](const C& c) { return WithExt(PanelElementCount(c.eq)); }},
          {.field = panel::harmonics::MinOrder,
           .take = Take::Own,
           .item = panel::Of<&R::MinOrder, C>,
           .i = Harm<&H::OrderFirst, C>,
           .list = [](const C&) { return Numbers(0, 1); },
           .lower = 0,
           .upper = 1,
           .fill = FillNumber<C>,
           .own = TakeNumber<C>,
           .partner = Harm<&H::OrderLast, C>,
           .lowest = true,
           .mark = [](C& c, int) -> records::ReadMark& { return c.eq.Harmonics.OrderMark; }},
          {.field = panel::harmonics::MaxOrder,
           .take = Take::Own,
           .item = panel::Of<&R::MaxOrder, C>,
           .i = Harm<&H::OrderLast, C>,
           .list = [](const C&) { return Numbers(1, 50); },
           .lower = 1,
           .upper = 50,
           .fill = FillNumber<C>,
           .own = TakeNumber<C>,
           .partner = Harm<&H::OrderFirst, C>,
           .mark = [](C& c, int) -> records::ReadMark& { return c.eq.Harmonics.OrderMark; }},
          {.field = panel::harmonics::ThdFormula,
           .item = panel::Of<&R::ThdFormula, C>,
           .i = Harm<&H::Thd, C>,
           .list = Fixed<kThdFormulas, C>},
      }};
  return pair;
}

const panel::Pair<Ctx<AveragingParam>>& AveragingPair() {
  using R = AveragingParam;
  using C = Ctx<R>;
  using M = qx600::CMeasureCalc;
  // State, type and count are saved as one computation part. The type row stands before the count
  // row because the count's choices depend on the type.
  static const panel::Pair<C> pair{.className = CEqQX600::kClassName,
                                   .setName = "SetAveragingParam",
                                   .save = SaveCalc<6, C>,
                                   .rows = {
                                       {.field = panel::averaging::State,
                                        .take = Take::Int,
                                        .item = panel::Of<&R::AveragingState, C>,
                                        .i = Calc<&M::AverageState, C>,
                                        .kind = 1,
                                        .lower = 0,
                                        .upper = 1},
                                       {.field = panel::averaging::Type,
                                        .item = panel::Of<&R::AveragingType, C>,
                                        .i = Calc<&M::AverageType, C>,
                                        .list = [](const C&) { return models::AveragingTypeTexts(); }},
                                       // The counts of the type now stored: a count is taken by its text,
                                       // so a type changed just before keeps the chosen count.
                                       {.field = panel::averaging::Count,
                                        .take = Take::Listed,
                                        .item = panel::Of<&R::AveragingCount, C>,
                                        .i = Calc<&M::AverageCount, C>,
                                        .list =
                                            [](const C& c) {
                                              // The same position stands for different counts:
                                              // index 1 is 16 for type 1 and 4 for the other
                                              // types. Taking the count by position after a type
                                              // change would pick another number.
                                              return c.eq.MeasureCalc.AverageType == 1
                                                         ? Labels({"8", "16", "32", "64"})
                                                         : Labels({"2", "4", "8", "16", "32", "64"});
                                            }},
                                   }};
  return pair;
}

const panel::Pair<Ctx<UpdateRateParam>>& UpdateRatePair() {
  using R = UpdateRateParam;
  using C = Ctx<R>;
  static const panel::Pair<C> pair{.className = CEqQX600::kClassName,
                                   .setName = "SetUpdateRateParam",
                                   .save =
                                       [](C& c, const Row<R>&, std::uint64_t) {
                                         // The group holds a single setting, so its field bit is
                                         // passed directly and the changed bits are not needed.
                                         return c.eq.Rate.Save(c.eq, c.eq.DeviceId,
                                                               FieldBit(panel::updaterate::UpdateRate));
                                       },
                                   .rows = {{.field = panel::updaterate::UpdateRate,
                                             .item = panel::Of<&R::UpdateRate, C>,
                                             .i = [](C& c, int) -> int& { return c.eq.Rate.UpdateRate; },
                                             .list = Fixed<kUpdateRates, C>}}};
  return pair;
}

const panel::Pair<Ctx<FilterParam>>& FilterPair() {
  using R = FilterParam;
  using C = Ctx<R>;
  using E = qx600::CInputElement;
  // The pair works on one element, the one passed as the argument to Fill or Apply. `unchanged` is
  // -1, the same answer SetFilterParam gives for an element the instrument lacks.
  static const panel::Pair<C> pair{.className = CEqQX600::kClassName,
                                   .setName = "SetFilterParam",
                                   .save = SaveElement<1, C>,
                                   .unchanged = -1,
                                   .rows = {
                                       {.field = panel::filter::LineFilter,
                                        .item = panel::Of<&R::LineFilter, C>,
                                        .i = Elem<&E::LineFilter, C>,
                                        .list = Fixed<kLineFilters, C>,
                                        .fill =
                                            [](C& c, const Row<R>&) {
                                              panel::FillList(c.r.LineFilter, kLineFilters,
                                                              Elem<&E::LineFilter, C>(c, 0));
                                              // Each entry of the line filter list gets its unit
                                              // by position, so entry 1 shows "500" with "Hz". The
                                              // units stay apart from the list texts because the
                                              // frequency filter row compares the bare text "500".
                                              for (int k = 0; k < kLineFilterUnits.size(); ++k)
                                                c.r.LineFilter.SetText(kLineFilterUnits[k], k);
                                            }},
                                       // With the 500 Hz line filter the frequency filter is on and only
                                       // "ON" is offered.
                                       {.field = panel::filter::FreqFilter,
                                        .take = Take::Own,
                                        .item = panel::Of<&R::FreqFilter, C>,
                                        .i = Elem<&E::FreqFilter, C>,
                                        .fill =
                                            [](C& c, const Row<R>&) {
                                              // Looks at the record's line filter item, not at the
                                              // stored setting. The row above fills that item, so
                                              // the two rows must stay in this order.
                                              if (c.r.LineFilter.CurrentText() == QLatin1String("500"))
                                                panel::FillList(c.r.FreqFilter, Labels({"ON"}), 0);
                                              else
                                                panel::FillList(c.r.FreqFilter, kOnOff, Elem<&E::FreqFilter, C>(c, 0));
                                            },
                                        .own =
                                            [](C& c, const Row<R>&) {
                                              // Taken by its text because the position is
                                              // ambiguous: in the one-entry list "ON" is index 0,
                                              // while the stored value for on is 1.
                                              const QString text = c.r.FreqFilter.CurrentText();
                                              if (text != QLatin1String("ON") && text != QLatin1String("OFF"))
                                                return panel::Change::Refused;
                                              const int v = text == QLatin1String("ON") ? 1 : 0;
                                              int& stored = Elem<&E::FreqFilter, C>(c, 0);
                                              // An equal value is reported as the same, so the
                                              // pair has no change to save for it.
                                              if (v == stored) return panel::Change::Same;
                                              stored = v;
                                              return panel::Change::Stored;
                                            }},
                                   }};
  return pair;
}

const panel::Pair<Ctx<SyncSrcParam>>& SyncSrcPair() {
  using R = SyncSrcParam;
  using C = Ctx<R>;
  using E = qx600::CInputElement;
  // With two elements the choices are U1, I1, U2, I2 at 0 to 3, "Ext Clk" at 4 and "None" at 5. As
  // in the filter pair, the argument is the element and -1 stands for no change.
  static const panel::Pair<C> pair{.className = CEqQX600::kClassName,
                                   .setName = "SetSyncSrcParam",
                                   .save = SaveElement<4, C>,
                                   .unchanged = -1,
                                   .rows = {{.field = panel::syncsrc::SyncSource,
                                             .take = Take::Listed,
                                             .item = panel::Of<&R::SyncSource, C>,
                                             .i = Elem<&E::Synchronize, C>,
                                             .list = [](const C& c) { return SyncLabels(PanelElementCount(c.eq)); }}}};
  return pair;
}

// ---- Integration -------------------------------------------------------------------------

// The timer's hours as the word holds them: beyond 65535 the word's highest.
fw::SYSTEMTIME Duration(int h, int m, int s) { return models::Duration(std::clamp(h, 0, 65535), m, s); }
// A moment item starts at its first choice.
void FillMoment(ParamItem& item, int kind, const fw::SYSTEMTIME& value) {
  item.current = 0;
  models::FillMoment(item, kind, value);
}

// ---- Range re-reads ----------------------------------------------------------------------------

// After a range change the instrument applies it to the element's whole
// wiring unit unless the elements are independent: read those elements back.
void RereadRangeUnit(CEqQX600& eq, int element) {
  const int id = eq.DeviceId;
  auto& els = eq.Input.Elements;
  // With independent elements the range change concerned just this element, so its partners'
  // copies are still right.
  if (eq.Input.Independent != 0) {
    els[std::size_t(element - 1)].RereadRanges(eq, id, false);
    return;
  }
  // Elements are counted from 1 here and from 0 in GetElementWiringUnit. A unit of -1 means the
  // element belongs to none, and then no other element is read back.
  const int unit = eq.GetElementWiringUnit(element - 1);
  for (int e = 1; e <= PanelElementCount(eq); ++e) {
    if (e == element) {
      els[std::size_t(e - 1)].RereadRanges(eq, id, false);
    } else if (unit != -1 && eq.GetElementWiringUnit(e - 1) == unit) {
      // The partners' terminals are queried before their ranges. The named element skips this,
      // since SetRangeParam works on that element's terminal itself.
      els[std::size_t(e - 1)].QueryTerminal(eq, id);
      els[std::size_t(e - 1)].RereadRanges(eq, id, false);
    }
  }
}

}  // namespace
}  // namespace qx600::params

// ---- Wiring ---------------------------------------------------------------------------------

std::array<QString, 3> CEqQX600::SigmaLabels() const {
  // Returns a copy made under the lock, so the caller can go on using the labels while another
  // thread replaces them.
  std::lock_guard<std::mutex> lock(wiringMutex_);
  return sigmaLabels_;
}

// Reads the wiring pattern from left to right and keeps the position of the current unit's first
// element. It puts the first sigma group into the record and the labels of up to three groups into
// sigmaLabels_, from where the delta pair takes them. PatternText must be set before the call; an
// empty pattern clears the labels.
void CEqQX600::SetWiringSigmaFields(WiringParam& r) {
  std::array<QString, 3> labels;
  int position = 0;
  int group = 0;
  for (const QString& token : r.PatternText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int code = qx600::WiringCode(token);
    // A token without a known code is skipped and does not move the position.
    if (code < 0) continue;
    // Code 0 is a unit without a sigma group: it gets no label but still moves the position. The
    // limit of 3 is the size of the label array.
    if (code > 0 && group < 3) {
      // If a one-element unit precedes the first group, position is 1 here, so SigmaAElement
      // points at the second element.
      if (group == 0) {
        r.SigmaAPattern.current = code;
        r.SigmaAElement.current = position;
      }
      labels[std::size_t(group++)] = QString::fromLatin1(qx600::WiringLabel(code));
    }
    position += qx600::WiringElements(code);
  }
  // The lock is taken after the parsing and covers just the assignment, so readers see either the
  // old labels or the complete new set.
  std::lock_guard<std::mutex> lock(wiringMutex_);
  sigmaLabels_ = labels;
}

// Turns the choice of one sigma group and its first element into a row of the wiring table. It
// builds the pattern text the choice stands for and looks that text up. Both items of the record
// are read whichever of them was selected, so the caller must have filled both.
int CEqQX600::WiringParamToIndex(const WiringParam& r) {
  const int n = qx600::params::PanelElementCount(*this);
  const int code = r.SigmaAPattern.current;
  const int size = qx600::WiringElements(code);
  if (code < 0 || size == 0) return -qx600::params::kNotInTable;
  // The text "---" stands for no group and is read as first element 0.
  const int first =
      r.SigmaAElement.CurrentText() == QLatin1String(qx600::params::kNoneText) ? 0 : r.SigmaAElement.current;
  QStringList units;
  int p = 0;
  if (code != 0) {
    // The group must fit: on a three-element instrument a two-element group starting at index 2
    // would need 2 + 2 = 4 elements and is refused.
    if (first < 0 || first + size > n) return -qx600::params::kNotInTable;
    for (; p < first; ++p) units << QString::fromLatin1(qx600::WiringToken(0));
    units << QString::fromLatin1(qx600::WiringToken(code));
    p += size;
  }
  // Elements after the group become units of their own. For n = 3, a two-element group and first =
  // 1, the loops give one single unit, the group, and nothing more, as p is already 3. The order
  // and the comma must match the table's texts exactly.
  for (; p < n; ++p) units << QString::fromLatin1(qx600::WiringToken(0));
  PresentWiring();  // builds the table on first need
  const int found = static_cast<int>(WiringTable().indexOf(units.join(QLatin1Char(','))));
  if (found < 0) return -qx600::params::kNotInTable;
  // Telling the present wiring apart from a new one lets SetWiringParam leave out the command.
  return found == Input.Wiring ? -qx600::params::kAlreadySet : found;
}

// Describes the present wiring as one sigma group and its first element. Group B, group C and the
// compensation are marked unavailable, and their items are reset.
int CEqQX600::GetWiringParam(WiringParam* r, int, int, int) {
  const int n = qx600::params::PanelElementCount(*this);
  int available = ~FieldBit(panel::wiring::WiringCompensation) &
                  ~(FieldBit(panel::wiring::SigmaBPattern) | FieldBit(panel::wiring::SigmaBElement) |
                    FieldBit(panel::wiring::SigmaCPattern) | FieldBit(panel::wiring::SigmaCElement));
  // One element cannot form a group or differ from a partner, so the sigma fields and the
  // independent switch are withdrawn as well.
  if (n < 2)
    available &= ~(FieldBit(panel::wiring::SigmaAPattern) | FieldBit(panel::wiring::SigmaAElement) |
                   FieldBit(panel::wiring::ElementIndependent));
  r->AvailableFields = available;
  r->ElementCount = n;
  r->PatternText = PresentWiring();
  // Index of the first element of group A, counted from 0 and negative when the wiring has no
  // group.
  const int start = GetSigmaStartElements()[0];
  if (records::params::Has(r->Mask, panel::wiring::SigmaAPattern)) {
    // The list is cut at the end for smaller instruments, which keeps each label's position equal
    // to its wiring code: one element offers "---", two add 1P3W and 3P3W, three add 3P4W and
    // 3V3A.
    QStringList units = {qx600::params::kUnitLabels[0]};
    if (n >= 2) units << qx600::params::kUnitLabels[1] << qx600::params::kUnitLabels[2];
    if (n >= 3) units << qx600::params::kUnitLabels[3] << qx600::params::kUnitLabels[4];
    panel::FillList(r->SigmaAPattern, units, start >= 0 ? Input.ElementWiring[std::size_t(start)] : 0);
  }
  if (records::params::Has(r->Mask, panel::wiring::SigmaAElement)) {
    // Without a group there is no first element to choose. WiringParamToIndex recognizes this same
    // text on the way back.
    if (start < 0) {
      panel::FillList(r->SigmaAElement, {QString::fromLatin1(qx600::params::kNoneText)}, 0);
    } else {
      QStringList texts;
      for (int e = 1; e <= n; ++e) texts << QStringLiteral("Element%1").arg(e);
      panel::FillList(r->SigmaAElement, texts, start);
    }
  }
  // Has to follow the two lists above, because it sets their current positions from the pattern.
  // It also runs when neither was selected, which refreshes the labels used by the delta pair.
  SetWiringSigmaFields(*r);
  r->SigmaBPattern.Reset();
  r->SigmaCPattern.Reset();
  r->WiringCompensation.Reset();
  if (records::params::Has(r->Mask, panel::wiring::ElementIndependent))
    panel::FillList(r->ElementIndependent, qx600::params::kOnOff, Input.Independent);
  return 0;
}

// The wiring already set sends nothing and answers 8640, yet a selected
// independent setting still goes (its failure wins over the 8640).
int CEqQX600::SetWiringParam(WiringParam* r, int, int, int) {
  const int n = qx600::params::PanelElementCount(*this);
  // With one element these fields are dropped from the mask, so a record copied from a larger
  // instrument does not cause a refusal here.
  const int mask = n < 2 ? r->Mask & ~(FieldBit(panel::wiring::SigmaAPattern) | FieldBit(panel::wiring::SigmaAElement) |
                                       FieldBit(panel::wiring::ElementIndependent))
                         : r->Mask;
  const int id = DeviceId;
  int result = 0;
  // A first element this instrument lacks has no place in any wiring: the
  // wiring is left as it is, the independent setting still goes.
  if ((records::params::Has(mask, panel::wiring::SigmaAPattern) ||
       records::params::Has(mask, panel::wiring::SigmaAElement)) &&
      models::FirstElementOfChoice(r->SigmaAElement, n) == models::kNoSuchElement) {
    // The refusal is kept in `result` and the call goes on, unlike a failed Save, which returns at
    // once.
    result = models::RefuseParameter(kClassName, "SetWiringParam", "SigmaAElement",
                                     models::ShownChoice(r->SigmaAElement));
  } else if ((records::params::Has(mask, panel::wiring::SigmaAPattern) ||
              records::params::Has(mask, panel::wiring::SigmaAElement))) {
    const int index = WiringParamToIndex(*r);
    if (index == -qx600::params::kAlreadySet) {
      result = qx600::params::kAlreadySet;
    } else if (index < 0) {
      // A combination missing from the table ends the call with 863, before the independent
      // setting is looked at.
      return -index;
    } else {
      // Pattern and first element together make one wiring. The first selected field stores and
      // sends it; for the second, Input.Wiring normally equals index already and the field is
      // skipped, so one change is not sent twice.
      for (const int field : {panel::wiring::SigmaAPattern, panel::wiring::SigmaAElement}) {
        if (!records::params::Has(mask, field) || Input.Wiring == index) continue;
        Input.Wiring = index;
        if (const int failed = Input.Save(*this, id, FieldBit(field))) return failed;
      }
    }
  }
  if (records::params::Has(mask, panel::wiring::ElementIndependent) &&
      r->ElementIndependent.current != Input.Independent) {
    const int value = r->ElementIndependent.current;
    if (value != 0 && value != 1)
      return models::RefuseParameter(kClassName, "SetWiringParam", "ElementIndependent", QString::number(value));
    // The old value is kept first, so both the old and the new state are in place when Save runs.
    Input.PreviousIndependent = Input.Independent;
    Input.Independent = value;
    if (const int failed = Input.Save(*this, id, FieldBit(panel::wiring::ElementIndependent))) return failed;
  }
  return result;
}

// ---- Delta -------------------------------------------------------------------------------------

int CEqQX600::GetDeltaParam(DeltaParam* r, int, int, int) {
  // Only sum group A has a delta type here, so the fields of groups B and C are marked
  // unavailable.
  r->Available = ~(FieldBit(panel::delta::WiringB) | FieldBit(panel::delta::WiringC));
  r->ElementCount = qx600::params::PanelElementCount(*this);
  r->WiringPattern = PresentWiring();
  r->WiringA = QString::fromLatin1(qx600::params::kNoneText);
  if ((records::params::Has(r->Mask, panel::delta::WiringA) ||
       records::params::Has(r->Mask, panel::delta::DeltaTypeA))) {
    // The label is also needed when just the delta type was selected, because the offered types
    // depend on it. An empty label means no group and becomes "---".
    const QString name = SigmaLabels()[0];
    r->WiringA = name.isEmpty() ? QString::fromLatin1(qx600::params::kNoneText) : name;
    // The list holds a subset of the types, so the current one is passed by its label and not by
    // its stored row. For 3P4W only "Star->Delta" is offered, at position 0, while its stored row
    // is 3.
    if (records::params::Has(r->Mask, panel::delta::DeltaTypeA))
      panel::FillHeld(r->DeltaTypeA, qx600::params::OfferedDeltaTypes(r->WiringA),
                      qx600::params::DeltaTypeLabel(MeasureCalc.DeltaTypeA));
  }
  if (records::params::Has(r->Mask, panel::delta::DeltaMode))
    panel::FillList(r->DeltaMode, qx600::params::kDeltaModes, MeasureCalc.DeltaMode);
  return 0;
}

// A refused field is remembered in `refused` and the other field is still handled. A failed Save
// ends the call at once with its own answer.
int CEqQX600::SetDeltaParam(DeltaParam* r, int, int, int) {
  const int id = DeviceId;
  int refused = 0;
  if (records::params::Has(r->Mask, panel::delta::DeltaTypeA)) {
    const QString name = SigmaLabels()[0];
    const QStringList offered =
        qx600::params::OfferedDeltaTypes(name.isEmpty() ? QString::fromLatin1(qx600::params::kNoneText) : name);
    // Looks the chosen text up in the full table, since the position within the offered list is
    // not the row that is stored.
    const int row = static_cast<int>(qx600::params::kDeltaTypeLabels.indexOf(r->DeltaTypeA.CurrentText()));
    // A type this wiring does not offer is refused, unless it is the one
    // the instrument already holds.
    const panel::HeldChoice choice = panel::TakeHeld(r->DeltaTypeA, offered,
                                                     qx600::params::DeltaTypeLabel(MeasureCalc.DeltaTypeA),
                                                     kClassName, "SetDeltaParam", "DeltaTypeA");
    if (choice == panel::HeldChoice::Refused || row < 0) {
      refused = 1;
    } else if (row != MeasureCalc.DeltaTypeA) {
      MeasureCalc.DeltaTypeA = row;
      if (const int failed = MeasureCalc.Save(*this, id, 1, 0, FieldBit(panel::delta::DeltaTypeA))) return failed;
    }
  }
  if (records::params::Has(r->Mask, panel::delta::DeltaMode)) {
    // The mode list is the same for every wiring, so the position can be stored directly once it
    // lies within the table.
    const int mode = r->DeltaMode.current;
    if (mode < 0 || mode >= qx600::params::kDeltaModes.size()) {
      refused = models::RefuseParameter(kClassName, "SetDeltaParam", "DeltaMode", QString::number(mode));
    } else if (mode != MeasureCalc.DeltaMode) {
      MeasureCalc.DeltaMode = mode;
      if (const int failed = MeasureCalc.Save(*this, id, 1, 0, FieldBit(panel::delta::DeltaMode))) return failed;
    }
  }
  return refused;
}

// ---- Efficiency, measure, frequency, harmonics, averaging, update rate --------------------------

int CEqQX600::GetEfficiencyParam(EfficiencyParam* r, int, int, int) {
  r->Available = ~(FieldBit(panel::efficiency::Eta3Numerator) | FieldBit(panel::efficiency::Eta3Denominator) |
                   FieldBit(panel::efficiency::Eta4Numerator) | FieldBit(panel::efficiency::Eta4Denominator) |
                   FieldBit(panel::efficiency::Compensation));
  r->Enabled = -1;
  r->ElementCount = qx600::params::PanelElementCount(*this);
  r->WiringPattern = PresentWiring();
  // These items have no counterpart among the pair's rows, so Fill would leave old contents in
  // them; they are cleared here.
  for (ParamItem* item :
       {&r->Eta3Numerator, &r->Eta3Denominator, &r->Eta4Numerator, &r->Eta4Denominator, &r->Compensation})
    item->Reset();
  // Fill copies the stored settings into the record, and Apply below takes them back, both through
  // the same pair. The two directions therefore cannot disagree about lists or positions.
  return Fill(*this, *r, qx600::params::EfficiencyPair());
}
int CEqQX600::SetEfficiencyParam(EfficiencyParam* r, int, int, int) {
  return Apply(*this, *r, qx600::params::EfficiencyPair());
}

int CEqQX600::GetMeasureParam(MeasureParam* r, int, int, int) {
  // Formula fields without a row in the pair are taken out of the mask; the remaining bits stay
  // set.
  r->Available = ~(FieldBit(panel::measure::PcFormula) | FieldBit(panel::measure::PcP1) |
                   FieldBit(panel::measure::PcP2) | FieldBit(panel::measure::Sampling));
  return Fill(*this, *r, qx600::params::MeasurePair());
}
int CEqQX600::SetMeasureParam(MeasureParam* r, int, int, int) { return Apply(*this, *r, qx600::params::MeasurePair()); }

int CEqQX600::GetFrequencyParam(FrequencyParam* r, int, int, int) {
  // The flag is the inverse of the option: 1 tells the panel that the frequency choice is not
  // open. The two items are filled in either case.
  r->FrequencyDisabled = IsAddFrequencyEnable() ? 0 : 1;
  r->ItemCount = 2;
  return Fill(*this, *r, qx600::params::FrequencyPair());
}
int CEqQX600::SetFrequencyParam(FrequencyParam* r, int, int, int) {
  return Apply(*this, *r, qx600::params::FrequencyPair());
}

int CEqQX600::GetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  r->Available = -1;
  return Fill(*this, *r, qx600::params::HarmonicsPair());
}
int CEqQX600::SetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  return Apply(*this, *r, qx600::params::HarmonicsPair());
}

int CEqQX600::GetAveragingParam(AveragingParam* r, int, int, int) {
  return Fill(*this, *r, qx600::params::AveragingPair());
}
int CEqQX600::SetAveragingParam(AveragingParam* r, int, int, int) {
  return Apply(*this, *r, qx600::params::AveragingPair());
}

int CEqQX600::GetUpdateRateParam(UpdateRateParam* r, int, int, int) {
  return Fill(*this, *r, qx600::params::UpdateRatePair());
}
int CEqQX600::SetUpdateRateParam(UpdateRateParam* r, int, int, int) {
  return Apply(*this, *r, qx600::params::UpdateRatePair());
}

// ---- Per-element pairs: filter, synchronization source ---------------------------------------------

int CEqQX600::GetFilterParam(FilterParam* r, int element, int, int) {
  // Set before the element is checked, so the mask is valid even when the element is missing and
  // the items are left as they were.
  r->TypedInputMask = ~FieldBit(panel::filter::LineFilter);
  const int e = qx600::params::PanelElement(*this, element);
  // Reading an element the instrument lacks answers 0 and fills nothing, while the matching Set
  // answers -1.
  return e == 0 ? 0 : Fill(*this, *r, qx600::params::FilterPair(), e);
}
int CEqQX600::SetFilterParam(FilterParam* r, int element, int, int) {
  const int e = qx600::params::PanelElement(*this, element);
  return e == 0 ? -1 : Apply(*this, *r, qx600::params::FilterPair(), e);
}

int CEqQX600::GetSyncSrcParam(SyncSrcParam* r, int element, int, int) {
  r->DetailFlag = 0;
  const int e = qx600::params::PanelElement(*this, element);
  return e == 0 ? 0 : Fill(*this, *r, qx600::params::SyncSrcPair(), e);
}

// The instrument sets the source of a whole wiring unit unless the elements
// are independent: the unit's other elements read theirs back.
int CEqQX600::SetSyncSrcParam(SyncSrcParam* r, int element, int, int) {
  const int e = qx600::params::PanelElement(*this, element);
  if (e == 0) return -1;
  // Apply reports through this whether a command went out. Without one, no other element can have
  // changed and the reading back is left out.
  bool sent = false;
  const int result = Apply(*this, *r, qx600::params::SyncSrcPair(), e, &sent);
  if (result == 0 && sent && Input.Independent == 0) {
    return panel::Guarded(kClassName, "SetSyncSrcParam", [&] {
      // Unit -1 means the element is wired on its own; the loop condition then fails at once.
      // Otherwise the elements of the same unit are queried, without the one just set, whose copy
      // is already right.
      const int unit = GetElementWiringUnit(e - 1);
      for (int other = 1; unit != -1 && other <= qx600::params::PanelElementCount(*this); ++other)
        if (other != e && GetElementWiringUnit(other - 1) == unit)
          Input.Elements[std::size_t(other - 1)].QuerySynchronize(*this, DeviceId);
      return 0;
    });
  }
  return result;
}

// ---- User-defined functions ----------------------------------------------------------------------

int CEqQX600::GetUDefParam(UDefParam* r, int, int, int) {
  r->Available = FieldBit(panel::udef::State) | FieldBit(panel::udef::Expression) | FieldBit(panel::udef::Unit);
  // Selecting one of the three fields is enough to rebuild the whole list, because each item
  // carries state, unit and expression together.
  if (!(records::params::Has(static_cast<int>(r->Mask), panel::udef::State) ||
        records::params::Has(static_cast<int>(r->Mask), panel::udef::Expression) ||
        records::params::Has(static_cast<int>(r->Mask), panel::udef::Unit)))
    return 0;
  r->Items.clear();
  for (int k = 0; k < CMeasureCalc::kFunctions; ++k) {
    const CMeasureCalc::Function& f = MeasureCalc.Functions[std::size_t(k)];
    // Functions are numbered from 1 in the text and from 0 in the array, so Functions[0] is shown
    // as "1".
    r->Items.push_back({f.State, QString::number(k + 1), QString(), f.Unit, f.Expression});
  }
  return 0;
}

// `function` 0 means the whole set and 1 to kFunctions a single function; other values are refused
// before anything is stored. State, unit and expression are applied in that order, and the first
// failed save ends the call.
int CEqQX600::SetUDefParam(UDefParam* r, int function, int, int) {
  if (function < 0 || function > CMeasureCalc::kFunctions)
    return models::RefuseParameter(kClassName, "SetUDefParam", "Function", QString::number(function));
  // Function 3 gives first = last = 2, while 0 gives the full range from 0 to kFunctions - 1.
  const int first = function == 0 ? 0 : function - 1;
  const int last = function == 0 ? CMeasureCalc::kFunctions - 1 : function - 1;
  const int mask = static_cast<int>(r->Mask);
  // One save per field for every function it changed.
  const auto apply = [&](int field, auto changed) {
    if (!records::params::Has(mask, field)) return 0;
    bool any = false;
    // The record's items are matched by position, so changing function 3 needs at least three
    // items in the record; a shorter list changes nothing. `changed` stands left of the || because
    // it also stores the value: the other way round, the first change would keep the later
    // functions from being copied.
    for (int k = first; k <= last && k < static_cast<int>(r->Items.size()); ++k)
      any = changed(r->Items[std::size_t(k)], MeasureCalc.Functions[std::size_t(k)]) || any;
    // `function` goes on as given, so a save for the whole set passes 0. With no change nothing is
    // sent and the answer is 0.
    return any ? MeasureCalc.Save(*this, DeviceId, 4, function, FieldBit(field)) : 0;
  };
  if (const int failed = apply(panel::udef::State, [](const UDefItem& in, CMeasureCalc::Function& f) {
        // std::exchange stores the new state and hands back the old one, so the comparison tells
        // whether the value really changed.
        return std::exchange(f.State, in.State) != in.State;
      }))
    return failed;
  if (const int failed = apply(panel::udef::Unit, [](const UDefItem& in, CMeasureCalc::Function& f) {
        return std::exchange(f.Unit, in.Unit) != in.Unit;
      }))
    return failed;
  return apply(panel::udef::Expression, [](const UDefItem& in, CMeasureCalc::Function& f) {
    return std::exchange(f.Expression, in.Expression) != in.Expression;
  });
}

// ---- Scaling -------------------------------------------------------------------------------------

int CEqQX600::GetScalingParam(ScalingParam* r, int element, int, int) {
  const int e = qx600::params::PanelElement(*this, element);
  // The scaling switch is common to the elements, so element 1 answers for it when the requested
  // element is missing. The ratios belong to one element and are left out in that case.
  const CInputElement& el = Input.Elements[std::size_t(e == 0 ? 0 : e - 1)];
  if (records::params::Has(r->Mask, panel::scaling::ScalingOn)) panel::FillInt(r->ScalingOn, 1, el.Scaling, 0, 1);
  if (e == 0) return 0;
  constexpr double kLow = models::limits::kRatioLow, kHigh = models::limits::kRatioHigh;
  if (records::params::Has(r->Mask, panel::scaling::VTRatio)) panel::FillReal(r->VTRatio, 7, el.PtRatio, kLow, kHigh);
  if (records::params::Has(r->Mask, panel::scaling::CTRatio)) panel::FillReal(r->CTRatio, 7, el.CtRatio, kLow, kHigh);
  if (records::params::Has(r->Mask, panel::scaling::ScalingFactor))
    panel::FillReal(r->ScalingFactor, 7, el.ScalingFactor, kLow, kHigh);
  return 0;
}

// The on/off switch applies to every element, whichever element is named.
int CEqQX600::SetScalingParam(ScalingParam* r, int element, int, int) {
  // Answers 0 when something was sent and nothing refused, and -1 when nothing had to be sent. A
  // refusal does not stop the remaining fields; a failed Save does.
  const int id = DeviceId;
  bool sent = false;
  int refused = 0;
  // An item without a choice counts as 0, which is off.
  const int on = r->ScalingOn.Count() > 0 ? r->ScalingOn.GetFirstChoice() : 0;
  // A switch is 0 or 1: any other value has no place here and is not sent.
  if (records::params::Has(r->Mask, panel::scaling::ScalingOn) && on != 0 && on != 1)
    refused = models::RefuseParameter(kClassName, "SetScalingParam", "ScalingOn", QString::number(on));
  else if (records::params::Has(r->Mask, panel::scaling::ScalingOn)) {
    for (int e = 1; e <= qx600::params::PanelElementCount(*this); ++e) {
      CInputElement& el = Input.Elements[std::size_t(e - 1)];
      // Elements already in the wanted state are passed over, so a mixed setup sends commands for
      // the differing elements only.
      if (el.Scaling == on) continue;
      el.Scaling = on;
      sent = true;
      if (const int failed = el.Save(*this, id, 3, FieldBit(panel::scaling::ScalingOn))) return failed;
    }
  }
  const int e = qx600::params::PanelElement(*this, element);
  // The switch above needs no particular element, but the ratios do, so without a valid one the
  // call ends here.
  if (e == 0) return refused != 0 ? refused : -1;
  CInputElement& el = Input.Elements[std::size_t(e - 1)];
  // The three arrays run in parallel: entry k gives the field and the stored member, the record's
  // item and the name used in a refusal. They must keep the same order.
  const std::pair<int, double CInputElement::*> ratios[] = {
      {panel::scaling::VTRatio, &CInputElement::PtRatio},
      {panel::scaling::CTRatio, &CInputElement::CtRatio},
      {panel::scaling::ScalingFactor, &CInputElement::ScalingFactor}};
  const ParamItem* items[] = {&r->VTRatio, &r->CTRatio, &r->ScalingFactor};
  const char* names[] = {"VTRatio", "CTRatio", "ScalingFactor"};
  for (int k = 0; k < 3; ++k) {
    if (!records::params::Has(r->Mask, ratios[k].first)) continue;
    const double value = items[k]->Count() > 0 ? items[k]->GetRealValue() : 0.0;
    // TakeWithin does both the check and the storing: the member changes only when the answer is
    // Stored. An unchanged ratio is therefore not sent again.
    const panel::Change change =
        panel::TakeWithin(value, el.*ratios[k].second, models::limits::kRatioLow, models::limits::kRatioHigh);
    if (change == panel::Change::Refused)
      refused = models::RefuseParameter(kClassName, "SetScalingParam", names[k], QString::number(value));
    if (change != panel::Change::Stored) continue;
    sent = true;
    if (const int failed = el.Save(*this, id, 3, FieldBit(ratios[k].first))) return failed;
  }
  if (refused != 0) return refused;
  return sent ? 0 : -1;
}

// ---- Integration ---------------------------------------------------------------------------------

int CEqQX600::GetIntegrationParam(IntegrationParam* r, int, int, int) {
  r->Available = ~(FieldBit(panel::integration::Independent) | FieldBit(panel::integration::DaTimer));
  r->IndependentOn = 0;
  r->State = 0;
  const int m = r->Mask;
  if (records::params::Has(m, panel::integration::Mode))
    panel::FillList(r->Mode, models::ChoiceWords(qx600::params::kIntegrationModes), Integrate.Mode);
  if (records::params::Has(m, panel::integration::AutoCal)) panel::FillInt(r->AutoCal, 1, Integrate.AutoCal, 0, 1);
  if (records::params::Has(m, panel::integration::Timer)) {
    // The current position is set to the first entry before the timer's limits and value are
    // filled in.
    r->Timer.current = 0;
    models::FillDuration(
        r->Timer, r->TimerLimits,
        qx600::params::Duration(Integrate.Timers.Hour, Integrate.Timers.Minute, Integrate.Timers.Second));
  }
  // Date and time share one item, and the kind decides which it shows. If both are selected the
  // time's kind 9 is used, and 8 only when the date stands alone.
  if ((records::params::Has(m, panel::integration::ReserveStartDate) ||
       records::params::Has(m, panel::integration::ReserveStartTime)))
    qx600::params::FillMoment(r->ReserveStart, records::params::Has(m, panel::integration::ReserveStartTime) ? 9 : 8,
                              Integrate.RealTimeStart);
  if ((records::params::Has(m, panel::integration::ReserveEndDate) ||
       records::params::Has(m, panel::integration::ReserveEndTime)))
    qx600::params::FillMoment(r->ReserveEnd, records::params::Has(m, panel::integration::ReserveEndTime) ? 9 : 8,
                              Integrate.RealTimeEnd);
  if (records::params::Has(m, panel::integration::WPType))
    panel::FillList(r->WPType, qx600::params::kWPTypes, Integrate.WPType);
  if (records::params::Has(m, panel::integration::QMode))
    panel::FillList(r->QMode, qx600::params::kQModes, Integrate.QMode);
  // The instrument's clock, read now; a failed read leaves the record's.
  if (records::params::Has(m, panel::integration::Clock)) records::systemgroup::ReadClock(*this, DeviceId, r->Clock);
  return 0;
}

// Goes through the fields in a fixed order and saves each changed one by itself. A refused field
// is noted in `refused` and the rest still go; a failed save ends the call and its answer is
// returned.
int CEqQX600::SetIntegrationParam(IntegrationParam* r, int, int, int) {
  const int m = r->Mask;
  const int id = DeviceId;
  int refused = 0;
  const auto save = [&](int field) { return Integrate.Save(*this, id, FieldBit(field)); };
  // Shared by the fields stored as a list position. It answers 0 also for a refusal, which it
  // leaves in `refused`, so the caller stops only for a failed save.
  const auto choice = [&](int field, const ParamItem& item, int& stored, int count, const char* name) {
    // A position equal to the stored one is left alone before its range is checked, so writing
    // back an unchanged record causes no refusal here.
    if (!records::params::Has(m, field) || item.current == stored) return 0;
    if (item.current < 0 || item.current >= count) {
      refused = models::RefuseParameter(kClassName, "SetIntegrationParam", name, QString::number(item.current));
      return 0;
    }
    stored = item.current;
    return save(field);
  };
  if (const int failed =
          choice(panel::integration::Mode, r->Mode, Integrate.Mode, qx600::params::kIntegrationModes.size(), "Mode"))
    return failed;
  if (records::params::Has(m, panel::integration::AutoCal)) {
    const int on = r->AutoCal.Count() > 0 ? r->AutoCal.GetFirstChoice() : 0;
    const panel::Change change = panel::TakeWithin(on, Integrate.AutoCal, 0, 1);
    if (change == panel::Change::Refused)
      refused = models::RefuseParameter(kClassName, "SetIntegrationParam", "AutoCal", QString::number(on));
    else if (change == panel::Change::Stored)
      if (const int failed = save(panel::integration::AutoCal)) return failed;
  }
  if (records::params::Has(m, panel::integration::Timer)) {
    auto& timer = Integrate.Timers;
    // Hours, minutes and seconds are taken as one duration and saved with one field bit, so the
    // instrument is not sent a half-changed timer.
    const panel::Change change = models::TakeDuration(r->Timer, timer.Hour, timer.Minute, timer.Second);
    if (change == panel::Change::Refused) {
      const fw::SYSTEMTIME t = models::FirstTime(r->Timer);
      refused = models::RefuseParameter(kClassName, "SetIntegrationParam", "Timer",
                                        QString::asprintf("%d:%02d:%02d", t.wHour, t.wMinute, t.wSecond));
    } else if (change == panel::Change::Stored) {
      if (const int failed = save(panel::integration::Timer)) return failed;
    }
  }
  // A date row and a time row point at the same stored moment and the same record item; the `date`
  // flag says which half is taken. Changing the date alone thus leaves the time to its own row.
  // The references stay valid because the table lives no longer than the record and the group.
  const struct {
    int field;
    const ParamItem& item;
    fw::SYSTEMTIME& stored;
    bool date;
  } moments[] = {{panel::integration::ReserveStartDate, r->ReserveStart, Integrate.RealTimeStart, true},
                 {panel::integration::ReserveStartTime, r->ReserveStart, Integrate.RealTimeStart, false},
                 {panel::integration::ReserveEndDate, r->ReserveEnd, Integrate.RealTimeEnd, true},
                 {panel::integration::ReserveEndTime, r->ReserveEnd, Integrate.RealTimeEnd, false}};
  // The start moment comes before the end moment, and within each the date before the time, with a
  // save for each changed half.
  for (const auto& mo : moments) {
    if (!records::params::Has(m, mo.field)) continue;
    const panel::Change change = models::TakeMoment(mo.item, mo.stored, mo.date);
    if (change == panel::Change::Refused) {
      const fw::SYSTEMTIME t = mo.item.GetFirstRange();
      // The refusal text shows the half concerned: a date as 2024/03/05, a time as 7:05:09.
      refused = models::RefuseParameter(kClassName, "SetIntegrationParam", mo.date ? "ReserveDate" : "ReserveTime",
                                        mo.date ? QString::asprintf("%d/%02d/%02d", t.wYear, t.wMonth, t.wDay)
                                                : QString::asprintf("%d:%02d:%02d", t.wHour, t.wMinute, t.wSecond));
    } else if (change == panel::Change::Stored) {
      if (const int failed = save(mo.field)) return failed;
    }
  }
  if (const int failed =
          choice(panel::integration::WPType, r->WPType, Integrate.WPType, qx600::params::kWPTypes.size(), "WPType"))
    return failed;
  if (const int failed =
          choice(panel::integration::QMode, r->QMode, Integrate.QMode, qx600::params::kQModes.size(), "QMode"))
    return failed;
  return refused;
}

// ---- Utility -------------------------------------------------------------------------------------

int CEqQX600::GetUtilityParam(UtilityParam* r, int, int, int) {
  r->Available = ~FieldBit(panel::utility::Math);
  r->CF6A = 0;
  r->CF6AEnabled = 0;
  if (records::params::Has(r->Mask, panel::utility::CrestFactor)) {
    ParamItem& item = r->CrestFactor;
    item.kind = 2;
    item.Clear();
    // The two factors are listed as 3 and 6, so their positions are 0 and 1. SetUtilityParam
    // relies on that order when it turns the position back into a factor.
    item.AddInt(3);
    item.AddInt(6);
    // A stored value other than 3 is shown as 6.
    item.current = Input.CrestFactor == 3 ? 0 : 1;
  }
  return 0;
}

// The crest factor, then the initialization (never part of a copy).
int CEqQX600::SetUtilityParam(UtilityParam* r, int, int, int) {
  const int id = DeviceId;
  if (records::params::Has(r->Mask, panel::utility::CrestFactor)) {
    // Reverses the mapping of GetUtilityParam: position 0 is factor 3, and a different position is
    // taken as 6.
    const int factor = r->CrestFactor.current != 0 ? 6 : 3;
    if (factor != Input.CrestFactor) {
      Input.CrestFactor = factor;
      if (const int failed = Input.Save(*this, id, 0x2)) return failed;
    }
  }
  // Runs last, so a failed crest factor save returns before the instrument is initialized.
  return records::params::Has(r->Mask, panel::utility::Initialize) ? InitializeKeepingItems() : 0;
}

// The reset forgets the instrument's numeric display items: they are kept,
// every group is read again, and they go back. The first failure answers.
int CEqQX600::InitializeKeepingItems() {
  // The count is limited to the array before it is used for the end iterator below. A negative or
  // too large number would otherwise form an invalid range.
  const int count = std::clamp(Numeric.NormalNumber, 0, CNumeric::kNormalItems);
  return models::InitializeKeepingItems(
      *this, std::vector<models::ItemCode>(Numeric.NormalItems.begin(), Numeric.NormalItems.begin() + count),
      models::InitializeAnswer::ReloadAndGiveBackEnd);
}

// ---- Range ---------------------------------------------------------------------------------------

int CEqQX600::GetRangeParam(RangeParam* r, int element, int, int) {
  const int e = qx600::params::PanelElement(*this, element);
  // For a missing element the record is left untouched, and the answer is 0.
  if (e == 0) return 0;
  r->ExpandModeAvailable = 0;
  r->CurrentModeList.Reset();
  r->VoltageModeList.Reset();
  r->CurrentMode = 0;
  r->VoltageMode = 0;
  const CInputElement& el = Input.Elements[std::size_t(e - 1)];
  const int m = r->Mask;
  if (records::params::Has(m, panel::range::CurrentAuto)) r->CurrentAuto = el.CurrentRangeAuto;
  if (records::params::Has(m, panel::range::VoltageAuto)) r->VoltageAuto = el.VoltageRangeAuto;
  if (records::params::Has(m, panel::range::Terminal)) r->Terminal = el.Terminal;
  const auto& ct = qx600::CurrentRangeTable();
  const auto& vt = qx600::VoltageRangeTable();
  if (records::params::Has(m, panel::range::CurrentRange)) {
    // The row is clamped so that the label comes from inside the table even when the stored range
    // lies outside it. The range itself is handed out unclamped in the next line.
    const RangeEntry& row = ct[std::size_t(std::clamp(el.CurrentRange, 0, int(ct.size()) - 1))];
    r->CurrentRange = el.CurrentRange;
    r->CurrentRangeLabel = row.number;
    r->CurrentRangeUnit = row.unitCode;
  }
  if (records::params::Has(m, panel::range::VoltageRange)) {
    const RangeEntry& row = vt[std::size_t(std::clamp(el.VoltageRange, 0, int(vt.size()) - 1))];
    r->VoltageRange = el.VoltageRange;
    r->VoltageRangeLabel = row.number;
    r->VoltageRangeUnit = row.unitCode;
  }
  if (records::params::Has(m, panel::range::CurrentSensorRatio))
    panel::FillReal(r->CurrentSensorRatio, 7, el.CurrentSensorRatio, models::limits::kRatioLow,
                    models::limits::kRatioHigh);
  return 0;
}

// A fixed range is sent also when it equals the stored one while auto range
// is on (it switches auto range off), but not while the same record turns
// that auto range on: a copied auto-ranged element stays auto-ranged.
int CEqQX600::SetRangeParam(RangeParam* r, int element, int, int) {
  // Sends the switches first, then the ranges, then the sensor ratio, and finally reads the ranges
  // back. The answers are -1 when nothing was sent, a refusal's code when a field was refused, and
  // otherwise 0 or the failure that ended the call.
  const int e = qx600::params::PanelElement(*this, element);
  if (e == 0) return -1;
  CInputElement& el = Input.Elements[std::size_t(e - 1)];
  const int id = DeviceId;
  const int m = r->Mask;
  bool sent = false;
  int refused = 0;
  // Marks that a command goes out, even if it then fails; the reading back at the end depends on
  // this flag.
  const auto save = [&](int field) {
    sent = true;
    return el.Save(*this, id, 2, FieldBit(field));
  };
  // A switch is 0 or 1: any other value has no place here and is not stored.
  const auto plain = [&](int field, int value, int& stored) {
    if (!records::params::Has(m, field)) return 0;
    const panel::Change change = panel::TakeWithin(value, stored, 0, 1);
    if (change == panel::Change::Refused)
      refused = models::RefuseParameter(kClassName, "SetRangeParam", "Switch", QString::number(value));
    // Returns 0 for an unselected, unchanged or refused switch, so the caller goes on. A refusal
    // stays in `refused` until the end.
    return change == panel::Change::Stored ? save(field) : 0;
  };
  // The auto switches must come before the ranges, because the range step below looks at the
  // stored switch. If the record turns auto range off and names the stored range, the switch is
  // already 0 there and the range is not sent a second time.
  if (const int failed = plain(panel::range::CurrentAuto, r->CurrentAuto, el.CurrentRangeAuto)) return failed;
  if (const int failed = plain(panel::range::VoltageAuto, r->VoltageAuto, el.VoltageRangeAuto)) return failed;
  if (records::params::Has(m, panel::range::Terminal)) {
    if (IsOptionEX()) {
      if (const int failed = plain(panel::range::Terminal, r->Terminal, el.Terminal)) return failed;
    } else {
      // Without the option the terminal cannot be chosen: the record is set to 0 and nothing is
      // sent.
      r->Terminal = 0;
    }
  }
  // A range is a row of its table: a row the table lacks has no place here
  // and is not stored.
  const auto range = [&](int field, int value, int& stored, int autoOn, int autoField, int recordAuto, int rows) {
    if (!records::params::Has(m, field)) return 0;
    if (records::params::Has(m, autoField) && recordAuto != 0) return 0;
    // With row 4 stored, a request for row 4 is dropped while auto range is off and sent while it
    // is on.
    if (value == stored && autoOn == 0) return 0;
    if (value < 0 || value >= rows) {
      // The refused row leaves the stored range as it was, and the 0 returned below lets the
      // remaining fields go on.
      refused = models::RefuseParameter(kClassName, "SetRangeParam", "Range", QString::number(value));
      return 0;
    }
    stored = value;
    return save(field);
  };
  if (const int failed = range(panel::range::CurrentRange, r->CurrentRange, el.CurrentRange, el.CurrentRangeAuto,
                               panel::range::CurrentAuto, r->CurrentAuto, int(qx600::CurrentRangeTable().size())))
    return failed;
  if (const int failed = range(panel::range::VoltageRange, r->VoltageRange, el.VoltageRange, el.VoltageRangeAuto,
                               panel::range::VoltageAuto, r->VoltageAuto, int(qx600::VoltageRangeTable().size())))
    return failed;
  if (records::params::Has(m, panel::range::CurrentSensorRatio)) {
    const double ratio = r->CurrentSensorRatio.Count() > 0 ? r->CurrentSensorRatio.GetRealValue() : 0.0;
    // The option is passed along with the limits, so whether the ratio may be set at all is
    // decided in the same step as its range.
    const panel::Change change = panel::TakeWithOption(IsOptionEX(), ratio, el.CurrentSensorRatio,
                                                       models::limits::kRatioLow, models::limits::kRatioHigh);
    if (change == panel::Change::Refused)
      refused = models::RefuseParameter(kClassName, "SetRangeParam", "CurrentSensorRatio", QString::number(ratio));
    else if (change == panel::Change::Stored)
      if (const int failed = save(panel::range::CurrentSensorRatio)) return failed;
  }
  // Without a command the instrument's ranges cannot have moved, so the reading back is skipped.
  if (!sent) return refused != 0 ? refused : -1;
  const int reread = panel::Guarded(kClassName, "SetRangeParam", [&] {
    qx600::params::RereadRangeUnit(*this, e);
    return 0;
  });
  // A failure while reading back comes before a refused field, since the copy of the ranges may
  // then differ from the instrument.
  return reread != 0 ? reread : refused;
}
