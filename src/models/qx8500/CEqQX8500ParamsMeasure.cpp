// The pairs of the measurement-side panels: computation, frequency items,
// delta computation, efficiency, user-defined functions, harmonics,
// integration and D/A output.
#include <QStringList>

#include <algorithm>
#include <vector>

#include "base/CQxException.h"
#include "instrument/SettingRecords.h"
#include "models/common/PanelTimes.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/ParamsRows.h"

using models::Duration;
using models::FillDuration;
using models::FillMoment;
using models::FirstTime;

namespace qx8500::params {
namespace {

using Calc = qx8500::CMeasureCalc;

// The computation group's Save parts.
constexpr int kPartDelta = 2;
constexpr int kPartEfficiency = 3;
constexpr int kPartFrequency = 4;
constexpr int kPartFunctions = 5;
constexpr int kPartMeasure = 6;

// The corrected-power parameters' limits.
constexpr double kPcMin = static_cast<double>(0.0001f);
// The lower limit is the float 0.0001 widened to double, about 9.9999997e-05, so both a float
// 0.0001 and a double 0.0001 lie within it. The upper limit is a plain double.
constexpr double kPcMax = 9.9999;

const QStringList kPhases = {QStringLiteral("180 Lead/Lag"), QStringLiteral("360 degrees")};
const QStringList kPcs = {QStringLiteral("IEC76-1(1976)"), QStringLiteral("IEC76-1(1993)")};
const QStringList kSamplings = {QStringLiteral("Auto"), QStringLiteral("Clock A"), QStringLiteral("Clock B"),
                                QStringLiteral("Clock C")};
// "Type3" comes last, so the first two texts keep their positions whether or not harmonics are
// enabled.
QStringList SQTexts(bool harmonics) {
  QStringList texts = {QStringLiteral("Type1"), QStringLiteral("Type2")};
  if (harmonics) texts << QStringLiteral("Type3");
  return texts;
}
const QStringList kIntegModes = {QStringLiteral("Normal"), QStringLiteral("Continuous"), QStringLiteral("R-Normal"),
                                 QStringLiteral("R-Continuous")};
const QStringList kThds = {QStringLiteral("1/Total"), QStringLiteral("1/Fundamental")};

// The delta modes: text and the wiring kinds (1P2W bit 0 .. 3V3A bit 4) of
// the sum groups that offer them, in the group's order.
struct DeltaRow {
  const char* text;
  // Bit k stands for entry k of kWiringNames; a row can set several bits.
  int kinds;
};
// A row's position here is the number kept in Measure.DeltaModeSigma, so reordering or inserting
// rows would change what a stored number means. The mask 0x6 sets bits 1 and 2, which offers its
// row to 1P3W and 3P3W groups; 0x8 is bit 3, 3P4W alone. Only "---" carries bit 0.
constexpr DeltaRow kDeltaRows[] = {
    {"---", 0x1}, {"Difference", 0x6}, {"3P3W->3V3A", 0x6}, {"Star->Delta", 0x8}, {"Delta->Star", 0x10}};
// The position is the wiring kind that DeltaTexts uses as a shift count, so this order has to
// agree with the bits in kDeltaRows.
const char* const kWiringNames[] = {"1P2W", "1P3W", "3P3W", "3P4W", "3V3A"};

// The wiring kind of a sum group's wiring text (0 for none or another text).
int KindOf(const QString& wiring) {
  for (int k = 0; k < 5; ++k)
    if (wiring == QLatin1String(kWiringNames[k])) return k;
  // An unknown text shares kind 0 with "1P2W", so DeltaTexts then offers only "---".
  return 0;
}
// Positions in the returned list are not table rows. For kind 2 (3P3W) the test bit is 4, which
// picks "Difference" and "3P3W->3V3A": these stand at 0 and 1 here but are rows 1 and 2 of the
// table. Callers therefore go through the text, with DeltaText and DeltaRowOf, to get from one
// numbering to the other.
QStringList DeltaTexts(int kind) {
  QStringList texts;
  for (const DeltaRow& row : kDeltaRows)
    if ((row.kinds & (1 << kind)) != 0) texts << QLatin1String(row.text);
  return texts;
}
// The text of a stored delta row; empty for none of the table's.
QString DeltaText(int row) { return row >= 0 && row < 5 ? QLatin1String(kDeltaRows[row].text) : QString(); }
// The inverse of DeltaText: it searches the whole table, not one group's offers, and gives -1 for
// a text that no row has. SetDeltaParam tests for that -1 before storing.
int DeltaRowOf(const QString& text) {
  for (int i = 0; i < 5; ++i)
    if (text == QLatin1String(kDeltaRows[i].text)) return i;
  return -1;
}

QStringList Texts(const qx8500::EfficiencyItems& items) {
  QStringList texts;
  for (const qx8500::EfficiencyItem& item : items) texts << QString::fromLatin1(item.Text);
  return texts;
}

// clang-format off
template <auto M, class C>
auto& Meas(C& c, int) {
  // Returns a reference into the live Measure group, so one accessor serves both reading and
  // storing. The int is the row index, which these single-member rows do not need.
  return c.eq.Measure.*M;
}
// The computation group's Save of part `Part`: the pair's argument, or the
// row's part where given, is the Save's index.
template <int Part, class C>
int SaveCalc(C& c, const panel::Row<C>& row, std::uint64_t bits) {
  // An efficiency row for the second numerator has part 2 and so saves with index 2, while a row
  // whose part is negative passes on c.arg. Part 0 counts as given, which the compensation row
  // relies on. The field bits are narrowed to int here.
  return c.eq.Measure.Save(c.eq, c.eq.DeviceId, Part, row.part >= 0 ? row.part : c.arg, static_cast<int>(bits));
}

// ---- Measure, frequency -------------------------------------------------------------------

const Pair<MeasureParam>& MeasureRows() {
  using R = MeasureParam;
  using C = Ctx<R>;
  namespace f = panel::measure;
  // Built once, on the first call, and shared by the get and the set. The formula list is a lambda
  // because its length depends on whether harmonics are enabled at the time it is asked for; the
  // phase, corrected-power formula and sampling lists are constant. The two corrected-power
  // parameters bind to PcParam[0] and PcParam[1] and share the same limits.
  static const Pair<R> pair{.className = kClassName, .setName = "SetMeasureParam", .save = SaveCalc<kPartMeasure, C>,
                            .rows = {{.field = f::SQFormula, .take = panel::Take::Listed,
                                      .item = panel::Of<&R::SQFormula, C>, .i = Meas<&Calc::SQFormula, C>,
                                      .list = [](const C& c) { return SQTexts(c.eq.IsHarmonicsEnable()); },
                                      .name = "SQFormula"},
                                     {.field = f::Phase, .item = panel::Of<&R::Phase, C>, .i = Meas<&Calc::Phase, C>,
                                      .list = Fixed<kPhases, C>, .name = "Phase"},
                                     {.field = f::PcFormula, .item = panel::Of<&R::PcFormula, C>,
                                      .i = Meas<&Calc::PcIec, C>, .list = Fixed<kPcs, C>, .name = "PcIec"},
                                     {.field = f::PcP1, .take = panel::Take::Real, .item = panel::Of<&R::P1, C>,
                                      .d = [](C& c, int) -> double& { return c.eq.Measure.PcParam[0]; }, .kind = 7,
                                      .lower = kPcMin, .upper = kPcMax},
                                     {.field = f::PcP2, .take = panel::Take::Real, .item = panel::Of<&R::P2, C>,
                                      .d = [](C& c, int) -> double& { return c.eq.Measure.PcParam[1]; }, .kind = 7,
                                      .lower = kPcMin, .upper = kPcMax},
                                     {.field = f::Sampling, .item = panel::Of<&R::SamplingFrequency, C>,
                                      .i = Meas<&Calc::Sampling, C>, .list = Fixed<kSamplings, C>, .name = "Sampling"},
                                     {.field = f::MaxHold, .take = panel::Take::Int, .item = panel::Of<&R::MaxHold, C>,
                                      .i = Meas<&Calc::MaxHold, C>, .kind = 1, .lower = 0, .upper = 1,
                                      .name = "MaxHold", .bounded = true}}};
  return pair;
}

// The two rows differ only in field, record item and the entry of Measure.Frequency they bind to;
// both report under the name "Frequency".
const Pair<FrequencyParam>& FrequencyRows() {
  using R = FrequencyParam;
  using C = Ctx<R>;
  // Asks for the element count whenever it runs, so the list follows the instrument rather than
  // the moment the rows were built. It captures nothing, which lets both rows use it.
  static const auto sources = [](const C& c) { return ElementSources(c.eq.GetElementNum(false)); };
  static const Pair<R> pair{.className = kClassName, .setName = "SetFrequencyParam", .save = SaveCalc<kPartFrequency, C>,
                            .rows = {{.field = panel::frequency::Frequency1, .take = panel::Take::Listed,
                                      .item = panel::Of<&R::Frequency1, C>,
                                      .i = [](C& c, int) -> int& { return c.eq.Measure.Frequency[0]; }, .list = sources,
                                      .name = "Frequency"},
                                     {.field = panel::frequency::Frequency2, .take = panel::Take::Listed,
                                      .item = panel::Of<&R::Frequency2, C>,
                                      .i = [](C& c, int) -> int& { return c.eq.Measure.Frequency[1]; }, .list = sources,
                                      .name = "Frequency"}}};
  return pair;
}

// ---- Efficiency -----------------------------------------------------------------------------

// The efficiency record's lists: field, formula or definition number, and
// which list and member.
enum EfficiencyList { kNumerators, kDenominators, kUdef };
struct EfficiencyField {
  int field;
  // Counted from 1: 1 to 4 for the formulas, 1 or 2 for the user-defined definitions. It also
  // serves as the row's part, and so as the index of its save.
  int number;
  EfficiencyList list;
  int term;  // the user-defined definition's term (0 to 3)
};
// The position in this vector is the index a row carries, and the row's accessors look their field
// up again through it. Positions 0 to 7 alternate numerator and denominator of the four formulas;
// 8 to 15 are the two definitions with four terms each.
const std::vector<EfficiencyField>& EfficiencyFields() {
  namespace f = panel::efficiency;
  static const std::vector<EfficiencyField> fields = [] {
    std::vector<EfficiencyField> out;
    for (int k = 0; k < 4; ++k) {
      // Field numbers of successive formulas lie three apart, so this depends on the numbering in
      // panel::efficiency. For k = 2 the numerator is Eta1Numerator + 6 with number 3.
      out.push_back({f::Eta1Numerator + 3 * k, k + 1, kNumerators, 0});
      out.push_back({f::Eta1Denominator + 3 * k, k + 1, kDenominators, 0});
    }
    // The four items of a definition have consecutive field numbers. With d = 1 and t = 2 the
    // entry is Udef2Item + 2, number 2, term 2, at position 8 + 4 + 2 = 14.
    for (int d = 0; d < 2; ++d)
      for (int t = 0; t < 4; ++t) out.push_back({(d == 0 ? f::Udef1Item : f::Udef2Item) + t, d + 1, kUdef, t});
    return out;
  }();
  return fields;
}
// Maps a field to its item in the caller's record. The pointer table is rebuilt on each call
// because it points into the record passed in.
ParamItem& EfficiencyItem(EfficiencyParam& r, const EfficiencyField& f) {
  ParamItem* etas[4][2] = {{&r.Eta1Numerator, &r.Eta1Denominator},
                           {&r.Eta2Numerator, &r.Eta2Denominator},
                           {&r.Eta3Numerator, &r.Eta3Denominator},
                           {&r.Eta4Numerator, &r.Eta4Denominator}};
  // Tested before the table is used, because for these fields the number counts definitions and
  // not formulas.
  if (f.list == kUdef) return (f.number == 1 ? r.Udef1Items : r.Udef2Items)[std::size_t(f.term)];
  return *etas[f.number - 1][f.list == kDenominators ? 1 : 0];
}
// The counterpart of EfficiencyItem on the instrument's side: the same field descriptor leads to
// the stored int, returned by reference so that it can be read or overwritten.
int& EfficiencyMember(Calc& m, const EfficiencyField& f) {
  // For a user-defined field this binds to entry 0 merely to have a valid reference; the last
  // return then ignores it.
  Calc::Eta& eta = m.EfficiencyEta[std::size_t(f.list == kUdef ? 0 : f.number - 1)];
  if (f.list == kNumerators) return eta.Numerator;
  if (f.list == kDenominators) return eta.Denominator;
  return m.EfficiencyUdef[std::size_t(f.number - 1)][std::size_t(f.term)];
}

const Pair<EfficiencyParam>& EfficiencyRows() {
  using R = EfficiencyParam;
  using C = Ctx<R>;
  // A lambda builds the pair because the rows come from a loop. It runs once, on the first call,
  // and the finished pair is then shared by the get and the set.
  static const auto pair = [] {
    Pair<R> p{.className = kClassName, .setName = "SetEfficiencyParam", .save = SaveCalc<kPartEfficiency, C>};
    // Each list follows the instrument's own efficiency items.
    QStringList (*const lists[])(const C&) = {[](const C& c) { return Texts(c.eq.Measure.EtaNumeratorList()); },
                                              [](const C& c) { return Texts(c.eq.Measure.EtaDenominatorList()); },
                                              [](const C& c) { return Texts(c.eq.Measure.UdefItemList()); }};
    const std::vector<EfficiencyField>& fields = EfficiencyFields();
    // The row's lambdas capture nothing, so k travels in the row's index and comes back as i. The
    // list is picked by the enum's value, so the order of the lists array must match
    // EfficiencyList: numerators 0, denominators 1, user-defined 2.
    for (std::size_t k = 0; k < fields.size(); ++k)
      p.rows.push_back(
          {.field = fields[k].field, .take = panel::Take::Listed,
           .item = [](C& c, int i) -> ParamItem& { return EfficiencyItem(c.r, EfficiencyFields()[std::size_t(i)]); },
           .i = [](C& c, int i) -> int& { return EfficiencyMember(c.eq.Measure, EfficiencyFields()[std::size_t(i)]); },
           .list = lists[fields[k].list], .index = static_cast<int>(k), .part = fields[k].number,
           .name = "Efficiency"});
    // Added after the loop, so the indexes of the rows above still equal their positions in
    // EfficiencyFields. Its part of 0 makes SaveCalc save with index 0, a number the formulas and
    // definitions do not use.
    p.rows.push_back({.field = panel::efficiency::Compensation, .take = panel::Take::Int,
                      .item = panel::Of<&R::Compensation, C>, .i = Meas<&Calc::CompEfficiency, C>, .kind = 1,
                      .lower = 0, .upper = 1, .part = 0, .name = "CompEfficiency", .bounded = true});
    return p;
  }();
  return pair;
}

// ---- Harmonics ---------------------------------------------------------------------------------

QStringList PllTexts(const CEqQX8500& eq) {
  // The optional "Samp Clk" comes after "Ext Clk", so turning it on or off leaves the positions of
  // the element sources and the external clock alone. Both the option and an Fband of 1 are
  // needed.
  QStringList texts = ElementSources(eq.GetElementNum(false)) << QStringLiteral("Ext Clk");
  if (eq.OptionG6 && eq.Harmonics.Fband == 1) texts << QStringLiteral("Samp Clk");
  return texts;
}

// The lowest and highest order are two entries of one Order array. Each of the two rows names the
// other's entry as its partner and both share OrderMark, so a change to one row's wiring has to be
// mirrored in the other. Their ranges meet at 1: the minimum takes 0 or 1, the maximum 1 to 100.
const Pair<HarmonicsParam>& HarmonicsRows() {
  using R = HarmonicsParam;
  using C = Ctx<R>;
  namespace f = panel::harmonics;
  static const Pair<R> pair{
      .className = kClassName, .setName = "SetHarmonicsParam", .save = panel::SaveTo<&CEqQX8500::Harmonics, C>,
      .rows = {{.field = f::PllSource, .take = panel::Take::Listed, .item = panel::Of<&R::PllSource, C>,
                .i = [](C& c, int) -> int& { return c.eq.Harmonics.PllSource; },
                .list = [](const C& c) { return PllTexts(c.eq); }, .name = "PllSource"},
               // The orders are taken by their number.
               {.field = f::MinOrder, .take = panel::Take::Own, .item = panel::Of<&R::MinOrder, C>,
                .i = [](C& c, int) -> int& { return c.eq.Harmonics.Order[0]; },
                .list = [](const C&) { return Numbers(0, 1); }, .lower = 0, .upper = 1, .name = "Order",
                .fill = panel::FillNumber<C>, .own = panel::TakeNumber<C>, .shown = panel::ShownText<C>,
                .partner = [](C& c, int) -> int& { return c.eq.Harmonics.Order[1]; }, .lowest = true,
                .mark = [](C& c, int) -> records::ReadMark& { return c.eq.Harmonics.OrderMark; }},
               {.field = f::MaxOrder, .take = panel::Take::Own, .item = panel::Of<&R::MaxOrder, C>,
                .i = [](C& c, int) -> int& { return c.eq.Harmonics.Order[1]; },
                .list = [](const C&) { return Numbers(1, 100); }, .lower = 1, .upper = 100, .name = "Order",
                .fill = panel::FillNumber<C>, .own = panel::TakeNumber<C>, .shown = panel::ShownText<C>,
                .partner = [](C& c, int) -> int& { return c.eq.Harmonics.Order[0]; },
                .mark = [](C& c, int) -> records::ReadMark& { return c.eq.Harmonics.OrderMark; }},
               {.field = f::ThdFormula, .item = panel::Of<&R::ThdFormula, C>,
                .i = [](C& c, int) -> int& { return c.eq.Harmonics.Thd; }, .list = Fixed<kThds, C>, .name = "Thd"}}};
  return pair;
}

// ---- Integration ---------------------------------------------------------------------------------

// The integration group's fields; the D/A output's rated time is the D/A
// output group's.
int SaveIntegration(Ctx<IntegrationParam>& c, const Row<IntegrationParam>& row, std::uint64_t bits) {
  // The rated time lives in Aoutput.IrTime, so saving the integration group would not cover it.
  // The index 0 is the one SetDAOutputParam passes when it means all channels.
  if (row.field == panel::integration::DaTimer)
    return c.eq.Aoutput.Save(c.eq, c.eq.DeviceId, 0, static_cast<int>(bits));
  return c.eq.Integrate.Save(c.eq, c.eq.DeviceId, static_cast<int>(bits));
}

// The reservation fields: start date, start time, end date, end time
// (index 0 to 3). The date and the time fill the one item: with both, it
// ends a time; each compares its half and stores the whole moment.
fw::SYSTEMTIME& Reserved(Ctx<IntegrationParam>& c, int k) {
  // The half of k selects the moment: 0 and 1 give the start, 2 and 3 the end. ReserveItem splits
  // the same way, so an item and its stored moment stay paired.
  return k < 2 ? c.eq.Integrate.RtimeStart : c.eq.Integrate.RtimeEnd;
}
ParamItem& ReserveItem(Ctx<IntegrationParam>& c, int k) { return k < 2 ? c.r.ReserveStart : c.r.ReserveEnd; }

// Most rows here bind to the Integrate group, but the rated time belongs to Aoutput and the clock
// to System. Durations and moments have their own fill and own functions because one record item
// covers several stored values.
const Pair<IntegrationParam>& IntegrationRows() {
  using R = IntegrationParam;
  using C = Ctx<R>;
  namespace f = panel::integration;
  static const auto pair = [] {
    Pair<R> p{.className = kClassName, .setName = "SetIntegrationParam", .save = SaveIntegration};
    // The elements do not integrate independently here: an empty switch.
    p.rows.push_back({.field = f::Independent, .way = panel::Way::GetOnly, .fill = [](C& c, const Row<R>&) {
                        // Kind and content are set on each get that asks for the field, so nothing
                        // from an earlier use of the record remains in it.
                        c.r.Independent.kind = 1;
                        c.r.Independent.Clear();
                      }});
    p.rows.push_back({.field = f::Mode, .item = panel::Of<&R::Mode, C>,
                      .i = [](C& c, int) -> int& { return c.eq.Integrate.Mode; }, .list = Fixed<kIntegModes, C>,
                      .name = "Mode"});
    p.rows.push_back({.field = f::AutoCal, .take = panel::Take::Int, .item = panel::Of<&R::AutoCal, C>,
                      .i = [](C& c, int) -> int& { return c.eq.Integrate.AutoCal; }, .kind = 1, .lower = 0, .upper = 1,
                      .name = "AutoCal", .bounded = true});
    p.rows.push_back({.field = f::Timer, .take = panel::Take::Own, .item = panel::Of<&R::Timer, C>,
                      .fill = [](C& c, const Row<R>&) {
                        // The stored duration is three separate numbers. They are joined for the
                        // record here and split again by TakeDuration on the way back.
                        const auto& in = c.eq.Integrate;
                        FillDuration(c.r.Timer, c.r.TimerLimits,
                                     Duration(in.TimerHour, in.TimerMinute, in.TimerSecond));
                      },
                      .own = [](C& c, const Row<R>&) {
                        auto& in = c.eq.Integrate;
                        return models::TakeDuration(c.r.Timer, in.TimerHour, in.TimerMinute, in.TimerSecond);
                      }});
    // The four field numbers must follow each other from ReserveStartDate in the order start date,
    // start time, end date, end time, since k is added to the first. The same k, kept as the row's
    // index, selects item, stored moment and half in the lambdas.
    for (int k = 0; k < 4; ++k)
      p.rows.push_back({.field = f::ReserveStartDate + k, .take = panel::Take::Own, .item = ReserveItem, .index = k,
                        .fill = [](C& c, const Row<R>& row) {
                          // An even index is a date and gets kind 8, an odd one a time and gets
                          // kind 9. Index 3, for example, fills ReserveEnd from RtimeEnd with kind
                          // 9.
                          FillMoment(ReserveItem(c, row.index), row.index % 2 == 0 ? 8 : 9, Reserved(c, row.index));
                        },
                        .own = [](C& c, const Row<R>& row) {
                          // The last argument is true for the date rows, 0 and 2, and tells
                          // TakeMoment which half to compare.
                          return models::TakeMoment(ReserveItem(c, row.index), Reserved(c, row.index),
                                                    row.index % 2 == 0);
                        }});
    p.rows.push_back(
        {.field = f::DaTimer, .take = panel::Take::Own, .item = panel::Of<&R::DaTimer, C>,
         .fill = [](C& c, const Row<R>&) { FillDuration(c.r.DaTimer, c.r.DaTimerLimits, c.eq.Aoutput.IrTime); },
         .own = [](C& c, const Row<R>&) {
           return models::TakeDuration(c.r.DaTimer, c.eq.Aoutput.IrTime);
         },
         .mark = [](C& c, int) -> records::ReadMark& { return c.eq.Aoutput.IrTimeMark; }});
    // The instrument's clock, read now; a failed read leaves it out.
    p.rows.push_back({.field = f::Clock, .way = panel::Way::GetOnly, .fill = [](C& c, const Row<R>&) {
                        // The clock is copied only when the query returns 0, and a CQxException
                        // ends here, so neither kind of failure stops the other integration fields
                        // from being delivered.
                        try {
                          if (c.eq.System.QuerySystemTime(c.eq, c.eq.DeviceId) == 0) c.r.Clock = c.eq.System.SystemTime;
                        } catch (const CQxException&) {
                        }
                      }});
    return p;
  }();
  return pair;
}
// clang-format on

}  // namespace
}  // namespace qx8500::params

// ---- Measure, frequency ----------------------------------------------------------------

int CEqQX8500::GetMeasureParam(MeasureParam* r, int, int, int) {
  // Every bit but the one for SFormula is set; this pair has no row for that field.
  r->Available = ~FieldBit(panel::measure::SFormula);
  return panel::Fill(*this, *r, qx8500::params::MeasureRows());
}
int CEqQX8500::SetMeasureParam(MeasureParam* r, int index, int, int) {
  return panel::Apply(*this, *r, qx8500::params::MeasureRows(), index);
}

int CEqQX8500::GetFrequencyParam(FrequencyParam* r, int, int, int) {
  // The flag is inverted: 1 means that the frequency items cannot be used. The count of 2 below
  // matches the two rows of FrequencyRows.
  r->FrequencyDisabled = IsAddFrequencyEnable() ? 0 : 1;
  r->ItemCount = 2;
  return panel::Fill(*this, *r, qx8500::params::FrequencyRows());
}
int CEqQX8500::SetFrequencyParam(FrequencyParam* r, int index, int, int) {
  return panel::Apply(*this, *r, qx8500::params::FrequencyRows(), index);
}

// ---- Delta computation ---------------------------------------------------------------------

int CEqQX8500::GetDeltaParam(DeltaParam* r, int element, int a3, int a4) {
  namespace f = panel::delta;
  const int n = GetElementNum(false);
  int available = -1;
  // A sum group is counted for every two elements. With n = 4, n / 2 is 2, so A and B stay
  // available and C is cleared; with n = 1 all three are cleared.
  if (n / 2 < 1) available &= ~FieldBit(f::WiringA);
  if (n / 2 < 2) available &= ~FieldBit(f::WiringB);
  if (n / 2 < 3) available &= ~FieldBit(f::WiringC);
  // DeltaMode is withheld whatever the element count; the modes are reported per group through
  // DeltaTypeA and DeltaTypeB.
  r->Available = available & ~FieldBit(f::DeltaMode);
  r->ElementCount = n;
  r->WiringPattern = PresentWiring();
  // The wiring get keeps the sum groups' wiring texts.
  WiringParam scratch;
  // A mask of -1 requests every field. The record itself is thrown away: the call is made for the
  // texts it leaves behind, so it has to come before SigmaWiringText.
  scratch.Mask = -1;
  GetWiringParam(&scratch, element, a3, a4);
  const std::array<QString, 3> wiring = SigmaWiringText();
  const std::array<int, 3> starts = GetSigmaStartElements();
  // Only groups A and B carry a text and a mode here, although the wiring and start arrays have
  // three entries. The order of this table matters, as g also indexes wiring, starts and
  // Measure.DeltaModeSigma.
  const struct {
    int textField, modeField;
    QString* text;
    ParamItem* mode;
  } groups[] = {{f::WiringA, f::DeltaTypeA, &r->WiringA, &r->DeltaTypeA},
                {f::WiringB, f::DeltaTypeB, &r->WiringB, &r->DeltaTypeB}};
  for (std::size_t g = 0; g < 2; ++g) {
    // A negative start element marks a sum group that the present wiring does not form.
    const bool exists = starts[g] >= 0;
    if (qx8500::params::Has(r->Mask, groups[g].textField))
      *groups[g].text = wiring[g].isEmpty() ? QStringLiteral("---") : wiring[g];
    if (!qx8500::params::Has(r->Mask, groups[g].modeField)) continue;
    // A missing group is treated as kind 0, which leaves "---" as its only mode.
    const QStringList modes = qx8500::params::DeltaTexts(exists ? qx8500::params::KindOf(wiring[g]) : 0);
    // The held mode is passed as text because its stored row is not a position in the offered
    // list. Row 2, "3P3W->3V3A", is at position 1 among the modes of a 3P3W group.
    if (exists)
      panel::FillHeld(*groups[g].mode, modes, qx8500::params::DeltaText(Measure.DeltaModeSigma[g]));
    else
      qx8500::params::FillTexts(*groups[g].mode, modes, 0);
  }
  return 0;
}

// A mode is taken by its text among every delta mode (the lists follow the
// sum group's wiring); a text that names none is passed over.
int CEqQX8500::SetDeltaParam(DeltaParam* r, int index, int a3, int a4) {
  namespace f = panel::delta;
  const std::array<int, 3> starts = GetSigmaStartElements();
  // The wiring get keeps the sum groups' wiring texts the offers follow.
  WiringParam scratch;
  scratch.Mask = -1;
  GetWiringParam(&scratch, index, a3, a4);
  const std::array<QString, 3> wiring = SigmaWiringText();
  const struct {
    int field;
    ParamItem* mode;
    const char* name;
  } groups[] = {{f::DeltaTypeA, &r->DeltaTypeA, "DeltaTypeA"}, {f::DeltaTypeB, &r->DeltaTypeB, "DeltaTypeB"}};
  // Kept to the end instead of returned at once, so a refused mode for group A does not keep group
  // B from being set.
  int refused = 0;
  for (std::size_t g = 0; g < 2; ++g) {
    // A sum group this instrument's wiring lacks keeps its mode.
    if (!qx8500::params::Has(r->Mask, groups[g].field) || starts[g] < 0) continue;
    // A mode this sum group's wiring does not offer is refused, unless it
    // is the one the instrument already holds.
    const panel::HeldChoice choice = panel::TakeHeld(
        *groups[g].mode, qx8500::params::DeltaTexts(qx8500::params::KindOf(wiring[g])),
        qx8500::params::DeltaText(Measure.DeltaModeSigma[g]), kClassName, "SetDeltaParam", groups[g].name);
    if (choice == panel::HeldChoice::Refused) refused = 1;
    // Anything but an offered choice leaves the group's mode as it is and sends nothing.
    if (choice != panel::HeldChoice::Offered) continue;
    const int row = qx8500::params::DeltaRowOf(groups[g].mode->CurrentText());
    // An unchanged mode causes no save.
    if (row < 0 || row == Measure.DeltaModeSigma[g]) continue;
    // Stored before the save, because Save is given the field's bit and not the new row. If the
    // save fails, its code is returned at once and the remaining group is not handled.
    Measure.DeltaModeSigma[g] = row;
    if (const int failed = Measure.Save(*this, DeviceId, qx8500::params::kPartDelta, index, FieldBit(groups[g].field)))
      return failed;
  }
  return refused;
}

// ---- Efficiency --------------------------------------------------------------------------------

int CEqQX8500::GetEfficiencyParam(EfficiencyParam* r, int, int, int) {
  r->Available = -1;
  // With option G6 and an Fband of 1 the compensation switch is reported as disabled, though it
  // remains available; otherwise every bit is enabled.
  r->Enabled = OptionG6 && Harmonics.Fband == 1 ? ~FieldBit(panel::efficiency::Compensation) : -1;
  r->ElementCount = GetElementNum(false);
  r->WiringPattern = PresentWiring();
  return panel::Fill(*this, *r, qx8500::params::EfficiencyRows());
}
// The index argument is not needed, since the efficiency rows carry their own part and SaveCalc
// prefers that to the pair's argument.
int CEqQX8500::SetEfficiencyParam(EfficiencyParam* r, int, int, int) {
  return panel::Apply(*this, *r, qx8500::params::EfficiencyRows());
}

// ---- User-defined functions ------------------------------------------------------------------------

int CEqQX8500::GetUDefParam(UDefParam* r, int, int, int) {
  namespace f = panel::udef;
  r->Available = FieldBit(f::State) | FieldBit(f::Expression) | FieldBit(f::Unit);
  // Name is not reported as available, yet asking for it alone still fills the items. When none of
  // the four fields is asked for, the record's list is left untouched.
  constexpr int kFields = FieldBit(f::State) | FieldBit(f::Expression) | FieldBit(f::Name) | FieldBit(f::Unit);
  if ((r->Mask & kFields) == 0) return 0;
  // Replaces whatever the caller's list held with default entries, so members not written in the
  // loop below, such as the name, do not keep old values. It also gives the list the length
  // SetUDefParam requires for function 0.
  r->Items.assign(qx8500::params::Calc::kFunctionCount, UDefItem{});
  for (int k = 0; k < qx8500::params::Calc::kFunctionCount; ++k) {
    const records::UserFunction& fn = Measure.Functions[std::size_t(k)];
    UDefItem& item = r->Items[std::size_t(k)];
    item.State = fn.FunctionState;
    // Functions are numbered from 1 for the caller and stored from 0.
    item.Number = QString::number(k + 1);
    item.Unit = fn.FunctionUnit;
    item.Expression = fn.FunctionExpression;
  }
  return 0;
}

// One setting over the functions named (function 0: all): every differing
// function stored, then one save sends them. A value with no place here is
// refused (logged) and the rest still goes.
int CEqQX8500::SetUDefParam(UDefParam* r, int function, int, int) {
  namespace f = panel::udef;
  constexpr const char* kOp = "SetUDefParam";
  // Function 0 spans 1 to the function count, while function 7 gives 7 to 7. The record's entry
  // for function 7 is still item 6, so even a single setting needs a list of at least that length.
  const int first = function == 0 ? 1 : function;
  const int last = function == 0 ? qx8500::params::Calc::kFunctionCount : function;
  // A function number outside 0 to 20, or a record without its entries,
  // names nothing here.
  if (function < 0 || function > qx8500::params::Calc::kFunctionCount || static_cast<int>(r->Items.size()) < last)
    return models::RefuseParameter(kClassName, kOp, "Function", QString::number(function));
  int refused = 0;
  // Runs one field over the chosen functions. The take callback compares, stores and reports
  // whether it changed something; a field outside the mask, or one without a change, returns 0 and
  // sends nothing.
  const auto each = [&](int field, auto&& take) {
    if (!qx8500::params::Has(static_cast<int>(r->Mask), field)) return 0;
    bool changed = false;
    // The call stands to the left of ||, so it runs for each function even after changed has
    // become true. The other way round, the functions after the first change would be skipped.
    for (int k = first; k <= last; ++k)
      changed = take(r->Items[std::size_t(k - 1)], Measure.Functions[std::size_t(k - 1)]) || changed;
    // Passes the caller's number and not k, so a setting for all functions goes out as one save
    // with index 0.
    return changed ? Measure.Save(*this, DeviceId, qx8500::params::kPartFunctions, function, FieldBit(field)) : 0;
  };
  if (const int failed = each(f::State, [&](const UDefItem& in, records::UserFunction& fn) {
        // Equality is tested before the range, so a value the instrument already holds is never
        // refused.
        if (in.State == fn.FunctionState) return false;
        if (in.State != 0 && in.State != 1) {
          // Records the refusal and leaves the stored state alone. A later refusal overwrites this
          // code, so the last one is what the caller gets.
          refused = models::RefuseParameter(kClassName, kOp, "FunctionState", QString::number(in.State));
          return false;
        }
        fn.FunctionState = in.State;
        return true;
      }))
    return failed;
  // Unit and expression are stored as given, with no check of their text here. State, unit and
  // expression are saved separately in this order, and a failed save ends the method before the
  // fields that follow.
  if (const int failed = each(f::Unit, [](const UDefItem& in, records::UserFunction& fn) {
        if (in.Unit == fn.FunctionUnit) return false;
        fn.FunctionUnit = in.Unit;
        return true;
      }))
    return failed;
  if (const int failed = each(f::Expression, [](const UDefItem& in, records::UserFunction& fn) {
        if (in.Expression == fn.FunctionExpression) return false;
        fn.FunctionExpression = in.Expression;
        return true;
      }))
    return failed;
  return refused;
}

// ---- Harmonics ---------------------------------------------------------------------------------

int CEqQX8500::GetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  r->Available = -1;
  return panel::Fill(*this, *r, qx8500::params::HarmonicsRows());
}
int CEqQX8500::SetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  return panel::Apply(*this, *r, qx8500::params::HarmonicsRows());
}

// ---- Integration ---------------------------------------------------------------------------------

int CEqQX8500::GetIntegrationParam(IntegrationParam* r, int, int, int) {
  namespace f = panel::integration;
  // Independent, WPType and QMode are not available here. The second mask withdraws the rated time
  // as well when the instrument has no D/A output.
  r->Available = ~(FieldBit(f::Independent) | FieldBit(f::WPType) | FieldBit(f::QMode)) &
                 (IsDAOutputEnable() ? -1 : ~FieldBit(f::DaTimer));
  r->IndependentOn = 0;
  r->State = 0;
  // These two items have no rows in IntegrationRows, so they are set by hand to empty lists at
  // position 0, whatever the mask asks for.
  for (ParamItem* empty : {&r->WPType, &r->QMode}) {
    empty->kind = 2;
    empty->Clear();
    empty->current = 0;
  }
  return panel::Fill(*this, *r, qx8500::params::IntegrationRows());
}
int CEqQX8500::SetIntegrationParam(IntegrationParam* r, int, int, int) {
  return panel::Apply(*this, *r, qx8500::params::IntegrationRows());
}

// ---- D/A output ------------------------------------------------------------------------------------

namespace qx8500::params {
namespace {
// "None", then the rows of the D/A item list the options allow (their
// position is the channel's function number).
std::vector<DAFunctionEntry> DaFunctions(const CEqQX8500& eq) {
  // "None" is always entered first, so function number 0 means no function under any set of
  // options.
  std::vector<DAFunctionEntry> list = {{QStringLiteral("None"), false, false}};
  qx8500::ItemOptions options;
  // Rows that need harmonics are admitted by either the harmonics function or option G6.
  options.harmonics = eq.IsHarmonicsEnable() || eq.OptionG6;
  options.delta = eq.IsDeltaEnable();
  options.motor = eq.IsMotorEnable();
  for (int row = 0; row < qx8500::DaRowCount(); ++row) {
    const qx8500::DaRow& r = qx8500::DaRowAt(row);
    // A skipped row moves the following ones up, so the same function can have different numbers
    // on instruments with different options. This is why SetDAOutputParam looks functions up by
    // name.
    if (!qx8500::RowAllowed(r.flags, options)) continue;
    // A form of 0 leaves both flags false, 257 sets both, and any other nonzero form sets only the
    // first.
    list.push_back({QString::fromLatin1(r.name), r.form != 0, r.form == 257});
  }
  return list;
}
QStringList DaElementTexts(int n) { return records::params::ElementSigmaTexts(n); }
// "Total" is position 0 and "DC" position 1, so the numbered orders begin at position 2. The size
// of this list is also the bound SetDAOutputParam checks an order against.
QStringList DaOrderTexts(int maxOrder) {
  return QStringList{QStringLiteral("Total"), QStringLiteral("DC")} << Numbers(1, maxOrder);
}
// SetDAOutputParam checks a mode against a literal count of 2, which has to change together with
// this list.
const QStringList& DaModeTexts() {
  static const QStringList texts = {QStringLiteral("Fixed"), QStringLiteral("Manual")};
  return texts;
}
// Used with both signs as the bounds of the rated maximum and minimum, in the get and in the set.
constexpr double kRateLimit = 9.999e30;
}  // namespace
}  // namespace qx8500::params

int CEqQX8500::GetDAOutputParam(DAOutputParam* r, int, int, int) {
  r->Available = -1;
  r->ChannelCount = CAoutput::kChannelCount;
  const int mask = r->Mask;
  namespace f = panel::daoutput;
  // The element and order lists do not depend on the channel, so they are built once before the
  // loop.
  const QStringList elements = qx8500::params::DaElementTexts(GetElementNum(false));
  const QStringList orders = qx8500::params::DaOrderTexts(GetMaxHarmonicOrder());
  // The function texts are stored once for the record and not per channel; each channel's Function
  // item is emptied and holds only a position in this list.
  if (qx8500::params::Has(mask, f::Function)) r->FunctionList = qx8500::params::DaFunctions(*this);
  for (int k = 0; k < CAoutput::kChannelCount; ++k) {
    DAChannelParam& ch = r->Channel[std::size_t(k)];
    const CAoutput::Channel& own = Aoutput.Channels[std::size_t(k)];
    if (qx8500::params::Has(mask, f::Function)) {
      ch.Function.kind = 2;
      ch.Function.Clear();
      ch.Function.current = own.Function;
    }
    if (qx8500::params::Has(mask, f::Element)) qx8500::params::FillTexts(ch.Element, elements, own.Element);
    // Only the first channel carries the order texts; the others get an empty list with their
    // current position. The range mode below is filled in the same way, whereas the element texts
    // go to every channel.
    if (qx8500::params::Has(mask, f::Order))
      qx8500::params::FillTexts(ch.Order, k == 0 ? orders : QStringList(), own.Order);
    if (qx8500::params::Has(mask, f::RangeMode))
      qx8500::params::FillTexts(ch.RangeMode, k == 0 ? qx8500::params::DaModeTexts() : QStringList(), own.Mode);
    if (qx8500::params::Has(mask, f::Max))
      panel::FillReal(ch.Max, 11, own.RateMax, -qx8500::params::kRateLimit, qx8500::params::kRateLimit);
    if (qx8500::params::Has(mask, f::Min))
      panel::FillReal(ch.Min, 11, own.RateMin, -qx8500::params::kRateLimit, qx8500::params::kRateLimit);
  }
  return 0;
}

// One setting over the channels named (channel 0: all): every differing
// channel stored, then one save for them all. A value with no place here is
// refused (logged) and the rest still goes.
int CEqQX8500::SetDAOutputParam(DAOutputParam* r, int channel, int, int) {
  namespace f = panel::daoutput;
  constexpr const char* kOp = "SetDAOutputParam";
  if (channel < 0 || channel > CAoutput::kChannelCount)
    return models::RefuseParameter(kClassName, kOp, "Channel", QString::number(channel));
  // Channels count from 1 for the caller, with 0 for all of them, and are stored from 0; the loop
  // below subtracts 1.
  const int first = channel == 0 ? 1 : channel;
  const int last = channel == 0 ? CAoutput::kChannelCount : channel;
  const int mask = r->Mask;
  // Built afresh from the instrument's present options, because the list in the record may have
  // been made under others.
  const std::vector<DAFunctionEntry> functions = qx8500::params::DaFunctions(*this);
  const int elements = static_cast<int>(qx8500::params::DaElementTexts(GetElementNum(false)).size());
  const int orders = static_cast<int>(qx8500::params::DaOrderTexts(GetMaxHarmonicOrder()).size());
  int refused = 0;
  // Keeps the code of the latest refusal, which the method returns at its end if no save has
  // failed.
  const auto refuse = [&](const char* name, int value) {
    refused = models::RefuseParameter(kClassName, kOp, name, QString::number(value));
  };
  // Works as in SetUDefParam: take runs for each chosen channel because it stands left of ||, and
  // one save follows if something changed, with the caller's channel number as index.
  const auto each = [&](int field, auto&& take) {
    if (!qx8500::params::Has(mask, field)) return 0;
    bool changed = false;
    for (int k = first; k <= last; ++k)
      changed = take(r->Channel[std::size_t(k - 1)], Aoutput.Channels[std::size_t(k - 1)]) || changed;
    return changed ? Aoutput.Save(*this, DeviceId, channel, FieldBit(field)) : 0;
  };
  // Stores a list position within 0 to count - 1. An equal value returns first, so a position the
  // channel already holds is accepted even when it lies outside the list.
  const auto position = [&](int value, int& member, int count, const char* name) {
    if (value == member) return false;
    if (value < 0 || value >= count) {
      refuse(name, value);
      return false;
    }
    member = value;
    return true;
  };
  if (const int failed = each(f::Function, [&](const DAChannelParam& in, CAoutput::Channel& own) {
        // The record's function is matched by its name in this
        // instrument's own list.
        const int at = in.Function.current;
        // Stays -1 until a name matches. The position is checked against the record's own list
        // first, since that list may be empty or shorter than the position suggests; the search
        // stops at the first match.
        int function = -1;
        if (at >= 0 && at < static_cast<int>(r->FunctionList.size()))
          for (std::size_t i = 0; i < functions.size() && function < 0; ++i)
            if (functions[i].Name == r->FunctionList[std::size_t(at)].Name) function = static_cast<int>(i);
        // Without a name match, a position equal to the stored one counts as unchanged and not as
        // an error. A record with an empty function list that repeats the channel's number 5, for
        // example, passes quietly.
        if (function < 0 && at == own.Function) return false;
        if (function < 0) {
          refuse("Function", at);
          return false;
        }
        // Saved first, because position overwrites own.Function and ElementForFunction needs the
        // old number as well as the new one.
        const int before = own.Function;
        if (!position(function, own.Function, static_cast<int>(functions.size()), "Function")) return false;
        // A new function can bring a different element with it. The element setting is handled
        // after this one, so an element requested in the same call is compared with the adjusted
        // value and has the last word.
        own.Element = records::aoutput::ElementForFunction(before, function,
                                                           functions[std::size_t(function)].HasElement, own.Element);
        return true;
      }))
    return failed;
  // Like position, but leaves the range test to TakesItemPart, the rule for the element and order
  // parts of an item.
  const auto itemPart = [&](int value, int& member, int count, const char* name) {
    if (value == member) return false;
    if (!records::aoutput::TakesItemPart(value, count)) {
      refuse(name, value);
      return false;
    }
    member = value;
    return true;
  };
  // Element and order are judged against the sizes of this instrument's own lists, not the texts
  // in the record.
  if (const int failed = each(f::Element, [&](const DAChannelParam& in, CAoutput::Channel& own) {
        return itemPart(in.Element.current, own.Element, elements, "Element");
      }))
    return failed;
  if (const int failed = each(f::Order, [&](const DAChannelParam& in, CAoutput::Channel& own) {
        return itemPart(in.Order.current, own.Order, orders, "Order");
      }))
    return failed;
  if (const int failed = each(f::RangeMode, [&](const DAChannelParam& in, CAoutput::Channel& own) {
        return position(in.RangeMode.current, own.Mode, 2, "Mode");
      }))
    return failed;
  // A rated value within the instrument's bound is stored; one beyond it
  // (or not a number) is refused and the channel keeps its own.
  const auto rate = [&](const ParamItem& item, double& member, const char* name) {
    const double value = item.GetRealValue();
    const panel::Change change =
        panel::TakeWithin(value, member, -qx8500::params::kRateLimit, qx8500::params::kRateLimit);
    if (change == panel::Change::Refused)
      refused = models::RefuseParameter(kClassName, kOp, name, QString::number(value));
    return change == panel::Change::Stored;
  };
  // Maximum and minimum are taken and saved one after the other, and neither is compared with the
  // other here.
  if (const int failed = each(f::Max, [&](const DAChannelParam& in, CAoutput::Channel& own) {
        return rate(in.Max, own.RateMax, "Max");
      }))
    return failed;
  if (const int failed = each(f::Min, [&](const DAChannelParam& in, CAoutput::Channel& own) {
        return rate(in.Min, own.RateMin, "Min");
      }))
    return failed;
  // Reached only if no save failed: 0 when everything was accepted, otherwise the code of the last
  // refusal, with the accepted values already stored and sent.
  return refused;
}
