// The pairs of the panels between the inputs and the computation: input
// filters, averaging, update rate, synchronization source and the utility
// settings (crest factor, initialization).
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "instrument/SettingRecords.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/PanelRows.h"
#include "models/common/ParamChoice.h"
#include "models/common/TrendItems.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/Editions.h"
#include "models/qx7300/NumericSetupLayout.h"
#include "models/qx7300/ParamsFill.h"
#include "models/qx7300/Wiring.h"

namespace {

// The input element group's Save parts and the computation group's.
constexpr int kPartFilters = 1;
// These part numbers select a section of the input element group's Save, as kPartFilters does;
// kPartAveraging goes to MeasureCalc.Save instead, so a part has a meaning only together with the
// group it is passed to.
constexpr int kPartSync = 4;
constexpr int kPartRateSettings = 5;
constexpr int kPartAveraging = 6;
// Position of "Auto" in RateTexts: the nine fixed rates take 0 to 8. Adding or removing a fixed
// rate means changing this number too.
constexpr int kAutoRateIndex = 9;
// The word stored in UpdateRateAutoOnOff when "Auto" is chosen. Readers here test the field for
// non-zero, not for this exact value.
constexpr int kAutoWord = 256;

using records::params::FillReal;
using records::params::FillTexts;
using records::params::Has;
using records::params::PanelElement;

// The position in this list is the rate code held in Rate.UpdateRate, so the order matters: "50ms"
// is 0, "1s" is 4 and "20s" is 8.
QStringList RateTexts(bool withAuto) {
  QStringList texts = {QStringLiteral("50ms"),  QStringLiteral("100ms"), QStringLiteral("200ms"),
                       QStringLiteral("500ms"), QStringLiteral("1s"),    QStringLiteral("2s"),
                       QStringLiteral("5s"),    QStringLiteral("10s"),   QStringLiteral("20s")};
  // Appended last, so that the fixed rates keep the same indexes whether or not the edition offers
  // the automatic rate.
  if (withAuto) texts << QStringLiteral("Auto");
  return texts;
}

// The index in this list is what Rate.UpdateRateTimeout holds, so "10s" is stored as 2.
const QStringList& TimeoutTexts() {
  static const QStringList texts = {QStringLiteral("1s"), QStringLiteral("5s"), QStringLiteral("10s"),
                                    QStringLiteral("20s")};
  return texts;
}

// The synchronization sources of n elements: U1, I1, ... Un, In, then the
// external clock and none.
QStringList SyncSourceTexts(int n) {
  // The index of the last two depends on n: with three elements the pairs fill 0 to 5, "Ext Clk"
  // is 6 and "None" is 7; with one element they are 2 and 3. A stored index therefore has to be
  // read with the right element count.
  return records::params::ElementSources(n) << QStringLiteral("Ext Clk") << QStringLiteral("None");
}

// A choice with its unit kept apart, so that the text alone can be compared or parsed as a number.
struct Labelled {
  const char* text;
  const char* label;
};
// The index in this table is the element's FreqFilter value: 0 is off, 1 is 100 Hz, 2 is 1 kHz.
constexpr Labelled kFreqFilters[] = {{"OFF", ""}, {"100", "Hz"}, {"1", "kHz"}};
// The index is the element's SyncSourceFilter value, so 5 means 1.6 kHz. The texts must stay
// distinct without their units, because LabelledTexts drops the units.
constexpr Labelled kSyncFilters[] = {{"OFF", ""},    {"100", "Hz"},  {"200", "Hz"},  {"400", "Hz"},   {"800", "Hz"},
                                     {"1.6", "kHz"}, {"3.2", "kHz"}, {"6.4", "kHz"}, {"12.8", "kHz"}, {"25.6", "kHz"}};

// Rebuilds the item from nothing: the text and its unit are set at the same index, and the
// selection is set after the choices exist. The current index is passed on unchecked, so it has to
// be a valid position in the table.
template <std::size_t N>
void FillLabelled(ParamItem& item, const Labelled (&choices)[N], int current) {
  item.kind = 2;
  item.Clear();
  for (const Labelled& c : choices) {
    const int i = item.AddText(QString::fromLatin1(c.text));
    item.SetText(QString::fromLatin1(c.label), i);
  }
  item.current = current;
}

// The texts without units, in table order, so an index here means the same as in an item filled by
// FillLabelled.
template <std::size_t N>
QStringList LabelledTexts(const Labelled (&choices)[N]) {
  QStringList texts;
  for (const Labelled& c : choices) texts << QString::fromLatin1(c.text);
  return texts;
}

// A line-filter choice's cut-off in kHz ("OFF" is 0).
double CutOffOf(const QString& text) {
  bool ok = false;
  // Text that does not parse as a number, "OFF" among it, leaves ok false and is read as 0.0, the
  // same value the element's choices use for off.
  const double value = text.toDouble(&ok);
  return ok ? value : 0.0;
}

// ---- Element rows ------------------------------------------------------------

// The per-element pairs' context: `arg` is the panel element (1 to the
// element count; 0 none, where the element rows are not offered).
template <class R>
using ElementContext = panel::Context<CEqQX7300, R>;
template <class R>
using ElementRow = panel::Row<ElementContext<R>>;

// The panel counts elements from 1 and the array from 0. The argument must not be 0: minus one,
// cast to an unsigned index, would point far outside the array. Callers check the argument first,
// or are reached through rows guarded by NamesElement.
template <class C>
qx7300::CInputElement& El(C& c) {
  return c.eq.Input.Elements[static_cast<std::size_t>(c.arg - 1)];
}
// The guard of the element rows: with argument 0 they are not offered, which keeps their accessors
// away from El.
template <class C>
bool NamesElement(const C& c) {
  return c.arg != 0;
}
// Gives a row access to a member of the chosen element by reference, so one accessor serves both
// reading and storing. The second parameter is the row's index, which is not needed here.
template <auto F, class C>
auto& Own(C& c, int) {
  return El(c).*F;
}

// The element group's Save of a row: the row's part (the Save's section).
template <class C>
int SaveElement(C& c, const panel::Row<C>& row, std::uint64_t bits) {
  return El(c).Save(c.eq, c.eq.DeviceId, row.part, static_cast<unsigned>(bits));
}

// The index doubles as the stored switch value, 0 for off and 1 for on; ShownLevel relies on 1
// meaning on.
template <class C>
QStringList OnOff(const C&) {
  return {QStringLiteral("OFF"), QStringLiteral("ON")};
}

// The synchronization-source rectifiers and levels of one element, shared
// by the update-rate and the synchronization-source records (fields 5, 8,
// 11 the switches; 6, 9, 12 the levels), in the order the instrument takes
// them: the switches, then the levels.
struct SyncDetail {
  int switchField, levelField;
  int qx7300::CInputElement::*rectifier;
  double qx7300::CInputElement::*level;
};
// The order voltage, current, sensor must match the item arrays in Rectifier and LevelItem, since
// one index k picks from all three. A different order would store one signal's setting in
// another's member.
const SyncDetail kSyncDetails[] = {
    {5, 6, &qx7300::CInputElement::VoltageSyncSource, &qx7300::CInputElement::SyncLevelVoltage},
    {8, 9, &qx7300::CInputElement::CurrentSyncSource, &qx7300::CInputElement::SyncLevelCurrent},
    {11, 12, &qx7300::CInputElement::SensorSyncSource, &qx7300::CInputElement::SyncLevelExtSensor}};

// Member pointers let the same rows serve UpdateRateParam and SyncSrcParam; a record type used
// here must have these three items under these names. The index runs from 0 to 2.
template <class R>
ParamItem& Rectifier(ElementContext<R>& c, int k) {
  ParamItem R::*items[3] = {&R::VoltageRectifier, &R::CurrentRectifier, &R::SensorRectifier};
  return c.r.*items[k];
}
template <class R>
ParamItem& LevelItem(ElementContext<R>& c, int k) {
  ParamItem R::*items[3] = {&R::VoltageLevel, &R::CurrentLevel, &R::SensorLevel};
  return c.r.*items[k];
}
// With its rectifier on a level is shown as its size, and compared so.
template <class C>
double ShownLevel(C& c, int k) {
  const qx7300::CInputElement& el = El(c);
  const SyncDetail& d = kSyncDetails[k];
  // A stored level of -20 is shown as 20 with the rectifier on and as -20 with it off; the stored
  // value itself keeps its sign.
  return el.*d.rectifier == 1 ? std::fabs(el.*d.level) : el.*d.level;
}
// Appends six rows to the pair. The part is given by the caller, since the same members are saved
// under kPartRateSettings from the update-rate record and under kPartSync from the
// synchronization-source record.
template <class R>
void AddSyncDetails(std::vector<ElementRow<R>>& rows, int part) {
  using C = ElementContext<R>;
  for (int k = 0; k < 3; ++k)
    rows.push_back({.field = kSyncDetails[k].switchField,
                    .item = Rectifier<R>,
                    .i = [](C& c, int at) -> int& { return El(c).*kSyncDetails[at].rectifier; },
                    .list = OnOff<C>,
                    .index = k,
                    .part = part,
                    .name = "Rectifier",
                    .offered = NamesElement<C>});
  // A second loop rather than one shared with the switches, so that the three switch rows stand
  // ahead of the three level rows. ShownLevel depends on the rectifier, so the order of the rows
  // also bears on how a level is compared.
  for (int k = 0; k < 3; ++k)
    rows.push_back({.field = kSyncDetails[k].levelField,
                    .take = panel::Take::Own,
                    .item = LevelItem<R>,
                    .index = k,
                    .part = part,
                    .name = "Level",
                    .offered = NamesElement<C>,
                    .fill =
                        [](C& c, const ElementRow<R>& row) {
                          FillReal(row.item(c, row.index), ShownLevel(c, row.index), -100.0, 100.0);
                        },
                    .own =
                        [](C& c, const ElementRow<R>& row) {
                          const double value = row.item(c, row.index).GetRealValue();
                          // Compared with the shown value, not the stored one: if -20 is stored
                          // and shown as 20 under the rectifier, getting 20 back counts as no
                          // change and the sign is kept.
                          if (value == ShownLevel(c, row.index)) return panel::Change::Same;
                          // A level beyond the instrument's percent (or no number) is not sent.
                          if (!(value >= -100.0 && value <= 100.0)) return panel::Change::Refused;
                          // Stored as entered, sign included, once the range test has passed. That
                          // test is written as a negated "within range" so that a NaN, for which
                          // both comparisons are false, is refused too.
                          El(c).*kSyncDetails[row.index].level = value;
                          return panel::Change::Stored;
                        }});
}

// The synchronization filter (the update rate is automatic): a labelled
// list of fixed choices.
template <class R>
ElementRow<R> SyncFilterRow(int field, int part, bool (*offered)(const ElementContext<R>&)) {
  using C = ElementContext<R>;
  // The field number, part and offering condition come from the caller; the value is the element's
  // SyncSourceFilter, an index into kSyncFilters, as in the filter record while the rate is
  // automatic.
  return {
      .field = field,
      .item = panel::Of<&R::FreqFilter, C>,
      .i = Own<&qx7300::CInputElement::SyncSourceFilter, C>,
      .list = [](const C&) { return LabelledTexts(kSyncFilters); },
      .part = part,
      .name = "FreqFilter",
      .offered = offered,
      .fill = [](C& c, const ElementRow<R>&) { FillLabelled(c.r.FreqFilter, kSyncFilters, El(c).SyncSourceFilter); }};
}

}  // namespace

// ---- Filter ------------------------------------------------------------------

namespace {
using FilterContext = ElementContext<FilterParam>;
using FilterRow = ElementRow<FilterParam>;

// The line filter: the selected cut-off among the element's own choices
// (a cut-off it lacks is refused); a cut-off on keeps its value in hertz.
void FillLineFilter(FilterContext& c, const FilterRow&) {
  const qx7300::CInputElement& el = El(c);
  ParamItem& item = c.r.LineFilter;
  item.kind = 3;
  item.Clear();
  for (const double value : el.LineFilterChoices) {
    // The element's choices are in kilohertz and 0.0 stands for off. The text carries one decimal
    // and no unit, for example "0.5", so that TakeLineFilter can turn it back into a number.
    const int i = item.AddText(value == 0.0 ? QStringLiteral("OFF") : QString::asprintf("%.1f", value));
    item.SetText(value == 0.0 ? QString() : QStringLiteral("kHz"), i);
  }
  // The selection has to be set before the next line, which takes the cut-off from the selected
  // text.
  item.current = el.LineFilter;
  FillReal(c.r.LineFilterLimits, CutOffOf(item.CurrentText()), 0.1, 100.0);
}
// Looks the selected text up by its value in the element's choices, so the position found does not
// depend on the item's own index. Nothing is stored until the checks have passed.
panel::Change TakeLineFilter(FilterContext& c, const FilterRow&) {
  qx7300::CInputElement& el = El(c);
  const double x = CutOffOf(c.r.LineFilter.CurrentText());
  int position = 0;
  bool found = false;
  for (const double value : el.LineFilterChoices) {
    if (value == x) {
      found = true;
      break;
    }
    ++position;
  }
  if (c.r.LineFilter.current < 0 || c.r.LineFilter.current >= c.r.LineFilter.Count()) return panel::Change::Refused;
  // A cut-off typed by the operator is appended after the element's own
  // choices; within the free range it is sent, and the read-back adds it to
  // the element's choices. Any other cut-off the element lacks is refused.
  const int own = static_cast<int>(el.LineFilterChoices.size());
  // With own choices OFF, 0.5 and 1.0, a typed 2.5 sits at index 3; own is 3 and 2.5 lies between
  // 0.1 and 100, so it is accepted. The same number at index 1 would be refused, since that place
  // belongs to an own choice.
  const bool typed = !found && c.r.LineFilter.current >= own && x >= 0.1 && x <= 100.0;
  if (!found && !typed) return panel::Change::Refused;
  if (found && position == el.LineFilter) return panel::Change::Same;
  // A typed cut-off takes its index in the item, which lies beyond the element's present choices
  // until the read-back extends them.
  el.LineFilter = found ? position : c.r.LineFilter.current;
  // Kilohertz to hertz: 2.5 is kept as 2500. Index 0 leaves the former value in place.
  if (el.LineFilter != 0) el.LineFilterValue = x * 1000.0;
  return panel::Change::Stored;
}

// The frequency filter, or the synchronization filter while the update
// rate is automatic.
bool AutoRate(const CEqQX7300& eq) { return eq.UpdateRateAuto != 0; }

// The FreqFilter row works on one of two members with different tables, chosen by AutoRate. Its
// accessor, list and fill must use the same test, or an index from the ten-entry table could end
// up in the member meant for the three-entry one.
const panel::Pair<FilterContext>& FilterRows() {
  using C = FilterContext;
  // Built on the first call and then shared by all instruments, so whatever depends on an
  // instrument has to be read from the context inside the lambdas, not captured while the table is
  // built.
  static const panel::Pair<C> pair{
      .className = CEqQX7300::kClassName,
      .setName = "SetFilterParam",
      .save = SaveElement<C>,
      .unchanged = -1,
      .rows = {
          {.field = panel::filter::LineFilter,
           .take = panel::Take::Own,
           .item = panel::Of<&FilterParam::LineFilter, C>,
           .part = kPartFilters,
           .name = "LineFilter",
           .offered = NamesElement<C>,
           .fill = FillLineFilter,
           .own = TakeLineFilter,
           .shown = [](C& c, const FilterRow&) { return c.r.LineFilter.CurrentText(); }},
          {.field = panel::filter::FreqFilter,
           .item = panel::Of<&FilterParam::FreqFilter, C>,
           .i = [](C& c, int) -> int& { return AutoRate(c.eq) ? El(c).SyncSourceFilter : El(c).FreqFilter; },
           .list =
               [](const C& c) { return AutoRate(c.eq) ? LabelledTexts(kSyncFilters) : LabelledTexts(kFreqFilters); },
           .part = kPartFilters,
           .name = "FreqFilter",
           .offered = NamesElement<C>,
           .fill =
               [](C& c, const FilterRow&) {
                 if (AutoRate(c.eq))
                   FillLabelled(c.r.FreqFilter, kSyncFilters, El(c).SyncSourceFilter);
                 else
                   FillLabelled(c.r.FreqFilter, kFreqFilters, El(c).FreqFilter);
               }}}};
  return pair;
}
}  // namespace

int CEqQX7300::GetFilterParam(FilterParam* r, int element, int, int) {
  r->TypedInputMask = -1;
  FilterContext c{*this, *r, PanelElement(*this, element)};
  panel::Get(c, panel::Mask(r->Mask), FilterRows().rows);
  return 0;
}

int CEqQX7300::SetFilterParam(FilterParam* r, int element, int, int) {
  FilterContext c{*this, *r, PanelElement(*this, element)};
  // Both rows need an element, so a write without one is answered with -1, whereas GetFilterParam
  // then returns 0 without offering the rows.
  if (c.arg == 0) return -1;
  return panel::Set(FilterRows(), c, panel::Mask(r->Mask));
}

// ---- Averaging -----------------------------------------------------------------

namespace {
using AveragingContext = panel::Context<CEqQX7300, AveragingParam>;
using AveragingRow = panel::Row<AveragingContext>;

// The averaging count: 2 to 64 (exponential) or 8 to 64 (linear), offered
// from the type's lowest.
int LowestCount(const CEqQX7300& eq) { return eq.MeasureCalc.AveType == 1 ? 8 : 2; }

const panel::Pair<AveragingContext>& AveragingRows() {
  using C = AveragingContext;
  namespace a = panel::averaging;
  using records::AveragingRecord;
  static const panel::Pair<C> pair{
      .className = CEqQX7300::kClassName,
      .setName = "SetAveragingParam",
      .save =
          [](C& c, const AveragingRow&, std::uint64_t bits) {
            return c.eq.MeasureCalc.Save(c.eq, c.eq.DeviceId, kPartAveraging, 0, static_cast<int>(bits));
          },
      .rows = {{.field = a::State,
                .take = panel::Take::Int,
                .item = panel::Of<&AveragingParam::AveragingState, C>,
                .i = [](C& c, int) -> int& { return c.eq.MeasureCalc.AveState; },
                .kind = 1,
                .lower = 0,
                .upper = 1},
               {.field = a::Type,
                .item = panel::Of<&AveragingParam::AveragingType, C>,
                .i = [](C& c, int) -> int& { return c.eq.MeasureCalc.AveType; },
                .list = [](const C&) { return models::AveragingTypeTexts(); },
                .name = "AveragingType"},
               {.field = a::Count,
                .take = panel::Take::Own,
                .item = panel::Of<&AveragingParam::AveragingCount, C>,
                .name = "AveragingCount",
                .fill =
                    [](C& c, const AveragingRow&) {
                      const int first = LowestCount(c.eq);
                      QStringList counts;
                      for (int n = first; n <= 64; ++n) counts << QString::number(n);
                      // The item holds an offset from the lowest count: 16 is index 14 for
                      // exponential and 8 for linear. A count below the type's lowest, such as 4
                      // with linear, would give -4 and is shown as the first choice.
                      FillTexts(c.r.AveragingCount, counts, std::max(0, c.eq.MeasureCalc.AveCount - first));
                    },
                .own =
                    [](C& c, const AveragingRow&) {
                      // The index is turned back with the lowest count of the type held at this
                      // moment, so index 8 means 16 for linear but 10 for exponential.
                      const int count = c.r.AveragingCount.current + LowestCount(c.eq);
                      if (count == c.eq.MeasureCalc.AveCount) return panel::Change::Same;
                      // The upper limit is tested on the count, not the index, because the last
                      // valid index differs by type: 62 for exponential and 56 for linear.
                      if (c.r.AveragingCount.current < 0 || count > 64) return panel::Change::Refused;
                      c.eq.MeasureCalc.AveCount = count;
                      return panel::Change::Stored;
                    },
                .shown =
                    [](C& c, const AveragingRow&) {
                      return QString::number(c.r.AveragingCount.current + LowestCount(c.eq));
                    }}}};
  return pair;
}
}  // namespace

int CEqQX7300::GetAveragingParam(AveragingParam* r, int, int, int) {
  AveragingContext c{*this, *r};
  panel::Get(c, panel::Mask(r->Mask), AveragingRows().rows);
  return 0;
}

// Averaging belongs to the computation as a whole, so the element argument is ignored and the
// context is built without one.
int CEqQX7300::SetAveragingParam(AveragingParam* r, int, int, int) {
  AveragingContext c{*this, *r};
  return panel::Set(AveragingRows(), c, panel::Mask(r->Mask));
}

// ---- Update rate ------------------------------------------------------------------

namespace {
using RateContext = ElementContext<UpdateRateParam>;
using RateRow = ElementRow<UpdateRateParam>;
// Differs from the element parts used in this pair, which lets the save function tell the two
// groups apart.
constexpr int kRateGroup = -2;  // a row of the rate group's own Save

// The rate list depends on the edition: "Auto" only where it exists; the
// automatic rate is its last choice.
QStringList OwnRates(const CEqQX7300& eq) { return RateTexts(qx7300::IsQX7300ER(eq.GetEquipmentKind())); }
// Folds the automatic switch and the rate code into one list index, the form in which the rate is
// shown and compared.
int PresentRate(const CEqQX7300& eq) { return eq.Rate.UpdateRateAutoOnOff != 0 ? kAutoRateIndex : eq.Rate.UpdateRate; }

const panel::Pair<RateContext>& UpdateRateRows() {
  using C = RateContext;
  static const panel::Pair<C> pair = [] {
    panel::Pair<C> p{.className = CEqQX7300::kClassName,
                     .setName = "SetUpdateRateParam",
                     .save = [](C& c, const RateRow& row, std::uint64_t bits) {
                       // The rate and timeout rows go to the rate group's Save, which needs no
                       // element. The remaining rows fall through to the element's Save and need a
                       // valid argument.
                       if (row.part == kRateGroup) return c.eq.Rate.Save(c.eq, c.eq.DeviceId, static_cast<int>(bits));
                       return SaveElement(c, row, bits);
                     }};
    p.rows.push_back(
        {.field = panel::averaging::State,
         .take = panel::Take::Own,
         .item = panel::Of<&UpdateRateParam::UpdateRate, C>,
         .part = kRateGroup,
         .bits = qx7300::CRate::kRateBit,
         .name = "UpdateRate",
         .fill = [](C& c, const RateRow&) { FillTexts(c.r.UpdateRate, OwnRates(c.eq), PresentRate(c.eq)); },
         .own =
             [](C& c, const RateRow&) {
               // Matched by text against this edition's own list, so "Auto" is refused where the
               // edition does not have it.
               const int value = models::FindChoiceByText(c.r.UpdateRate, OwnRates(c.eq));
               if (value < 0) return panel::Change::Refused;
               // Has to come before the two assignments, since PresentRate reads the members they
               // change.
               if (value == PresentRate(c.eq)) return panel::Change::Same;
               // The two members are set together to keep PresentRate consistent: "1s" stores 4
               // and 0, "Auto" stores 9 and 256. Leaving the switch untouched would make a fixed
               // rate still read as automatic.
               c.eq.Rate.UpdateRate = value;
               c.eq.Rate.UpdateRateAutoOnOff = value == kAutoRateIndex ? kAutoWord : 0;
               return panel::Change::Stored;
             },
         .shown = [](C& c, const RateRow&) { return c.r.UpdateRate.CurrentText(); }});
    p.rows.push_back({.field = panel::averaging::Type,
                      .item = panel::Of<&UpdateRateParam::Timeout, C>,
                      .i = [](C& c, int) -> int& { return c.eq.Rate.UpdateRateTimeout; },
                      .list = [](const C&) { return TimeoutTexts(); },
                      .part = kRateGroup,
                      .bits = qx7300::CRate::kTimeoutBit,
                      .name = "Timeout"});
    AddSyncDetails(p.rows, kPartRateSettings);
    // Offered when an element is named and the rate is automatic. The element test comes first, as
    // the row's accessors go through El.
    p.rows.push_back(
        SyncFilterRow<UpdateRateParam>(13, kPartRateSettings, [](const C& c) { return c.arg != 0 && AutoRate(c.eq); }));
    return p;
  }();
  return pair;
}
}  // namespace

int CEqQX7300::GetUpdateRateParam(UpdateRateParam* r, int element, int, int) {
  RateContext c{*this, *r, PanelElement(*this, element)};
  panel::Get(c, panel::Mask(r->Mask), UpdateRateRows().rows);
  // The terminal belongs to an element, so it is read when one is named. The rate and timeout rows
  // have no such condition and are filled either way.
  if (c.arg != 0) {
    r->SensorInput = El(c).Terminal;
    r->Reserved = 0;
  }
  return 0;
}

int CEqQX7300::SetUpdateRateParam(UpdateRateParam* r, int element, int, int) {
  RateContext c{*this, *r, PanelElement(*this, element)};
  // Argument 0 is not turned away here as in SetFilterParam, because the rate and the timeout can
  // be set without an element; the element rows are then not offered.
  return panel::Set(UpdateRateRows(), c, panel::Mask(r->Mask));
}

// ---- Synchronization source ------------------------------------------------------------

namespace {
using SyncContext = ElementContext<SyncSrcParam>;

// The sources depend on the element count: "Ext Clk" and "None" follow the
// last element's pair.
const panel::Pair<SyncContext>& SyncSrcRows() {
  using C = SyncContext;
  static const panel::Pair<C> pair = [] {
    panel::Pair<C> p{
        .className = CEqQX7300::kClassName, .setName = "SetSyncSrcParam", .save = SaveElement<C>, .unchanged = -1};
    // The list is made from the element count at the time of the call. The field constant must
    // stay equal to panel::syncsrc::SyncSource, which SetSyncSrcParam tests in the mask to decide
    // whether the other elements need rereading.
    p.rows.push_back({.field = panel::updaterate::UpdateRate,
                      .take = panel::Take::Placed,
                      .item = panel::Of<&SyncSrcParam::SyncSource, C>,
                      .i = Own<&qx7300::CInputElement::Synchronize, C>,
                      .list = [](const C& c) { return SyncSourceTexts(c.eq.GetElementNum(false)); },
                      .part = kPartSync,
                      .name = "SyncSource",
                      .offered = NamesElement<C>});
    AddSyncDetails(p.rows, kPartSync);
    return p;
  }();
  return pair;
}
}  // namespace

int CEqQX7300::GetSyncSrcParam(SyncSrcParam* r, int element, int, int) {
  SyncContext c{*this, *r, PanelElement(*this, element)};
  // Without an element the record is left untouched, flags included, and the answer is still 0.
  if (c.arg == 0) return 0;
  r->DetailFlag = Rate.UpdateRateAutoOnOff != 0 ? 1 : 0;
  r->SensorFlag = El(c).Terminal;
  panel::Get(c, panel::Mask(r->Mask), SyncSrcRows().rows);
  return 0;
}

int CEqQX7300::SetSyncSrcParam(SyncSrcParam* r, int element, int, int) {
  SyncContext c{*this, *r, PanelElement(*this, element)};
  const int a = c.arg;
  if (a == 0) return -1;
  const int n = GetElementNum(false);
  // A source the walk sends (a refused one ends the walk first).
  const bool sourceSent =
      Has(r->Mask, panel::syncsrc::SyncSource) && models::FindChoiceByText(r->SyncSource, SyncSourceTexts(n)) !=
                                                      Input.Elements[static_cast<std::size_t>(a - 1)].Synchronize;
  // Has to follow the computation of sourceSent: the walk stores the new source in Synchronize,
  // after which the comparison would find no difference.
  const int result = panel::Set(SyncSrcRows(), c, panel::Mask(r->Mask));
  // A positive result ends here without rereading. Zero and negative results go on, and the
  // negative one is handed back at the end if the reread succeeds.
  if (result > 0) return result;
  // The instrument shares the source within a wiring unit.
  if (sourceSent && n >= 1 && !(Rate.UpdateRateAutoOnOff == 0 && Input.Independent != 0)) {
    // Rereading is left out when the rate is fixed and the elements are independent. Otherwise the
    // other elements' copies of the source are fetched again, as they may have changed along with
    // this one.
    const int reread = panel::Guarded(kClassName, "SetSyncSrcParam", [&] {
      const QString wiring = PresentWiring();
      // The wiring helper counts elements from 0, hence the minus one here and in the loop. If
      // elements 1 and 2 form a unit and 1 was set, 2 is queried; a unit of -1 means the loop
      // queries nothing.
      const int unit = qx7300::GetSigmaOfElement(wiring, a - 1);
      for (int i = 1; i <= n && i <= 6 && unit != -1; ++i)
        if (i != a && qx7300::GetSigmaOfElement(wiring, i - 1) == unit)
          Input.Elements[static_cast<std::size_t>(i - 1)].QuerySynchronize(*this, DeviceId);
      return 0;
    });
    // A failed reread takes precedence over the result of the walk.
    if (reread != 0) return reread;
  }
  return result;
}

// ---- Utility ------------------------------------------------------------------------------

int CEqQX7300::GetUtilityParam(UtilityParam* r, int, int, int) {
  // Sets all field bits except the one for Math.
  r->Available = -1 & ~FieldBit(panel::utility::Math);
  r->CF6AEnabled = qx7300::IsQX7300ER(GetEquipmentKind()) ? 1 : 0;
  if (Has(r->Mask, panel::utility::CrestFactor)) {
    r->CrestFactor.kind = 2;
    r->CrestFactor.Clear();
    r->CrestFactor.AddInt(3);
    r->CrestFactor.AddInt(6);
    // Index 0 stands for 3 and index 1 for 6, the order in which they were added; a held factor
    // other than 6 is shown as 3.
    r->CrestFactor.current = Input.CrestFactor == 6 ? 1 : 0;
    r->CF6A = Input.ExpandMode;
  }
  return 0;
}

int CEqQX7300::SetUtilityParam(UtilityParam* r, int, int, int) {
  const int id = DeviceId;
  if (Has(r->Mask, panel::utility::CrestFactor)) {
    const int factor = r->CrestFactor.current != 0 ? 6 : 3;
    // The 6A expansion is a switch: any other value has no place here and
    // is not stored.
    if (r->CF6A > 1) return models::RefuseParameter(kClassName, "SetUtilityParam", "CF6A", QString::number(r->CF6A));
    // The factor and the expansion go out in one Save, so a change in either sends both; if
    // neither differs, nothing is sent.
    if (factor != Input.CrestFactor || r->CF6A != Input.ExpandMode) {
      Input.CrestFactor = factor;
      Input.ExpandMode = r->CF6A;
      // A failed Save returns at once, so the initialization does not run after it.
      if (const int result = Input.Save(*this, id, 0x2)) return result;
    }
  }
  if (!Has(r->Mask, panel::utility::Initialize)) return 0;

  // The reset clears the numeric display items the views ask for: keep
  // them, reload everything, and give them back (one setup block where the
  // instrument takes it, else item by item).
  const int limit = static_cast<int>(Numeric.NormalItems.size());
  // A NormalNumber of zero or less means the whole list. Otherwise it is capped at the list's
  // size, since begin plus count is used as an iterator below: 40 with 30 items gives 30.
  const int count = Numeric.NormalNumber <= 0 ? limit : std::min(Numeric.NormalNumber, limit);
  // Stays empty when the instrument has no setup block, which selects the item-by-item way.
  std::function<int(std::span<const models::ItemCode>)> block;
  if (HasSetupBlock()) {
    block = [this](std::span<const models::ItemCode> items) {
      if (items.empty()) return 0;
      // Zero-filled at the extended size, so the words of positions without an item are zero
      // whatever the number of items.
      std::vector<std::uint16_t> image(qx7300::kNumericSetupWordsExtended, 0);
      image[0] = static_cast<std::uint16_t>(items.size());
      for (std::size_t i = 0; i < items.size(); ++i) {
        // The layout helper gives the first of an item's three consecutive words: function,
        // element, order. The count in word 0 must agree with the number of items written.
        const std::size_t word = static_cast<std::size_t>(qx7300::NumericSetupItemWord(static_cast<int>(i)));
        image[word] = static_cast<std::uint16_t>(items[i].function);
        image[word + 1] = static_cast<std::uint16_t>(items[i].element);
        image[word + 2] = static_cast<std::uint16_t>(items[i].order);
      }
      return SetNumericSetup(image.data(), 0, static_cast<int>(items.size()));
    };
  }
  // The vector is a copy made before the call begins, so the kept items survive the clearing of
  // Numeric.NormalItems by the reset.
  return models::InitializeKeepingItems(
      *this, std::vector<models::ItemCode>(Numeric.NormalItems.begin(), Numeric.NormalItems.begin() + count),
      models::InitializeAnswer::ReloadEnds, block);
}
