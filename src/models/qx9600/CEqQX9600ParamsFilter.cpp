// The filter pair: an element's filters, whose choices are the values the
// element currently offers, the sync rectifiers and levels, and three
// model-wide filter settings.
#include <QStringList>

#include <set>

#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"

using panel::Take;

namespace qx9600::params {
namespace {

using CInputElement = qx9600::CInputElement;

// The position of a text here is the number held in LineFilterType, so reordering the list would
// change the meaning of stored settings.
const QStringList kFilterTypes = {"Butterworth", "Bessel"};
// Number text and unit of each fixed cut-off. FillAutoFilters and the automatic FreqFilter row
// both read this one table, so an index into SyncSourceFilter means the same entry in both.
const std::pair<const char*, const char*> kAutoFilters[] = {
    {"OFF", ""},    {"100", "Hz"},  {"200", "Hz"},  {"400", "Hz"},   {"800", "Hz"},
    {"1.6", "kHz"}, {"3.2", "kHz"}, {"6.4", "kHz"}, {"12.8", "kHz"}, {"25.6", "kHz"}};

// How a set of kilohertz values (or levels) is shown.
enum class Form { Line, Frequency, HighPass, Level };

// Turns a stored kilohertz value or a level into a number text and its unit; ValueOf is the way
// back, so a unit added here needs its scaling there. The comparisons are exact: a high-pass value
// must equal 0.01 to be shown as "10" with "Hz".
std::pair<QString, QString> TextOf(Form form, double value) {
  // Levels leave before the zero test, because a level of 0 is a real setting shown as "0.0" with
  // "%", whereas a zero frequency means the filter is off.
  if (form == Form::Level) return {QString::asprintf("%.1f", value), QStringLiteral("%")};
  if (value == 0.0) return {QStringLiteral("OFF"), QString()};
  if (form == Form::Line && value == 1000.0) return {QStringLiteral("1"), QStringLiteral("MHz")};
  if (form == Form::HighPass) {
    if (value == 0.0001) return {QStringLiteral("0.1"), QStringLiteral("Hz")};
    if (value == 0.001) return {QStringLiteral("1"), QStringLiteral("Hz")};
    if (value == 0.01) return {QStringLiteral("10"), QStringLiteral("Hz")};
  }
  return {QString::asprintf("%.1f", value), QStringLiteral("kHz")};
}

// A value list (kind 3, or 14 for levels) with its free-value triple.
void FillValues(ParamItem& item, ParamItem& limits, Form form, const std::set<double>& values, int current) {
  item.kind = form == Form::Level ? 14 : 3;
  item.Clear();
  // The set iterates in ascending order, so entry k of the item is the k-th smallest value.
  // PositionIn counts the same way, which is what lets the element's stored index serve directly
  // as the item's current entry.
  for (const double v : values) {
    const auto [text, label] = TextOf(form, v);
    // AddText runs first, as the argument, and its result tells SetText which entry gets the unit
    // label.
    item.SetText(label, item.AddText(text));
  }
  // The selection has to be set before the limits are filled, since the free value below is read
  // from the text of the current entry.
  item.current = current;
  // Levels may be negative and run from -100 to 100; frequencies start at 0.1, the smallest number
  // that one decimal can show above zero.
  const double low = form == Form::Level ? -100.0 : 0.1, high = 100.0;
  panel::FillReal(limits, 7, LeadingNumber(item.CurrentText()), low, high);
}

// The kilohertz value (or level) a selected entry names: its number,
// scaled by its unit label.
double ValueOf(const ParamItem& item, Form form) {
  // Undoes TextOf from the texts in the record: "1" with "MHz" on a line filter gives 1000, and
  // "10" with "Hz" on a high-pass filter gives 0.01. Other units leave the number as it stands.
  const double number = LeadingNumber(item.CurrentText());
  const QString label = item.GetChoiceLabel(item.current);
  if (form == Form::Line && label == QLatin1String("MHz")) return number * 1000.0;
  if (form == Form::HighPass && label == QLatin1String("Hz")) return number / 1000.0;
  return number;
}

// Returns the rank of the value in the ascending set, or -1 when it is absent. For {0, 0.5, 1} the
// value 1 gives 2. Equality is exact, with no tolerance for rounding.
int PositionIn(const std::set<double>& values, double value) {
  int k = 0;
  for (const double v : values) {
    if (v == value) return k;
    ++k;
  }
  return -1;
}

void FillAutoFilters(ParamItem& item, int current) {
  item.kind = 2;
  item.Clear();
  for (const auto& [text, label] : kAutoFilters)
    item.SetText(QString::fromUtf8(label), item.AddText(QString::fromUtf8(text)));
  item.current = current;
}

// The pair's context: the argument is the element.
using FC = Ctx<FilterParam>;
using FilterRow = panel::Row<FC>;

// Sends an element's changed settings through the element's own Save, in contrast to the pair's
// default save, which goes through Input for the model-wide settings.
int SaveElement(FC& c, const FilterRow&, std::uint64_t bits) {
  return Element(c).Save(c.eq, c.eq.DeviceId, CInputElement::kFilters, static_cast<int>(bits), 0);
}

// clang-format off
// One value filter of the element: its record field and free-value triple,
// the element's set of values, its stored index and value (hertz, or
// percent for levels). The selected entry's value is found in the
// element's own set; a value not in the set is sent as it is (the
// instrument takes free values and the read-back adds it to the set).
template <Form F, ParamItem FilterParam::*Item, ParamItem FilterParam::*Limits, std::set<double> CInputElement::*Values,
          int CInputElement::*Index, double CInputElement::*Stored>
FilterRow ValueFilter(int field) {
  // The element's members come in as template arguments, so the lambdas capture nothing and one
  // body serves line, frequency, high-pass and level filters alike.
  return {.field = field, .take = Take::Own, .item = panel::Of<Item, FC>,
          .i = [](FC& c, int) -> int& { return Element(c).*Index; }, .name = "Filter", .offered = HasElement,
          .fill = [](FC& c, const FilterRow&) {
            CInputElement& e = Element(c);
            FillValues(c.r.*Item, c.r.*Limits, F, e.*Values, e.*Index);
          },
          .own = [](FC& c, const FilterRow&) {
            const ParamItem& item = c.r.*Item;
            CInputElement& e = Element(c);
            // A selection outside the record's list cannot name a value. It still counts as
            // unchanged if it equals the stored index, which happens after a free value has left
            // that index at -1; otherwise it is refused.
            if (item.current < 0 || item.current >= item.Count())
              return item.current == e.*Index ? panel::Change::Same : panel::Change::Refused;
            // The value comes from the record's own texts and is then looked up in the element's
            // set, because the two lists may differ and an index from one need not fit the other.
            const double v = ValueOf(item, F);
            const int position = PositionIn(e.*Values, v);
            // Equal indexes prove equality only when the value was found. Two different free
            // values both give position -1, so without the second test a new free value would be
            // dropped as unchanged.
            if (position == e.*Index && position >= 0) return panel::Change::Same;
            e.*Index = position;
            // Sets and texts are in kilohertz but the stored value is in hertz: 0.5 becomes 500.
            // Levels stay in percent.
            e.*Stored = F == Form::Level ? v : v * 1000.0;
            // Off gets index 0 even when the element's set does not contain zero, so it is not
            // left at -1 like a free value.
            if (F != Form::Level && v == 0.0) e.*Index = 0;
            return panel::Change::Stored;
          },
          .save = SaveElement};
}

// In automatic update the frequency filter is the sync source's, chosen
// from the fixed cut-offs.
bool Automatic(const FC& c) { return HasElement(c) && c.eq.AutoUpdateMode; }
// The exact opposite of Automatic once an element is given, so one and only one of the two
// FreqFilter rows is offered for it.
bool ByValue(const FC& c) { return HasElement(c) && !c.eq.AutoUpdateMode; }

// One table of rows drives both directions: GetFilterParam fills the record from it and
// SetFilterParam walks it. It is built on the first call and shared from then on, so the rows must
// not hold anything belonging to one instrument; they reach it through the context.
const panel::Pair<FC>& FilterPair() {
  namespace f = panel::filter;
  using R = FilterParam;
  using E = CInputElement;
  static const panel::Pair<FC> pair = [] {
    panel::Pair<FC> p{
        .className = kClassName, .setName = "SetFilterParam",
        .save = [](FC& c, const FilterRow&, std::uint64_t bits) {
          // Serves rows that name no save of their own, such as LFType. Element rows bring
          // SaveElement instead.
          return c.eq.Input.Save(c.eq, c.eq.DeviceId, 5, static_cast<int>(bits));
        },
        .unchanged = -1};
    auto& rows = p.rows;
    rows.push_back(SwitchRow<FC>(
        f::LFAdvancedSet, panel::Of<&R::LFAdvancedSet, FC>,
        [](FC& c, int) -> int& { return c.eq.Input.LineFilterAdvance; }, "Filter"));
    rows.push_back({.field = f::LFType, .item = panel::Of<&R::LFType, FC>,
                    .i = [](FC& c, int) -> int& { return c.eq.Input.LineFilterType; },
                    .list = panel::Texts<kFilterTypes, FC>, .name = "Filter"});
    rows.push_back(SwitchRow<FC>(
        f::FFAdvancedSet, panel::Of<&R::FFAdvancedSet, FC>,
        [](FC& c, int) -> int& { return c.eq.Input.FreqFilterAdvance; }, "Filter"));

    rows.push_back(ValueFilter<Form::Line, &R::LineFilter, &R::LineFilterLimits, &E::LineFilterList, &E::LineFilter,
                               &E::LineFilterValue>(f::LineFilter));
    // Two rows share the FreqFilter field and item. This one stores a table position in
    // SyncSourceFilter; the one after it stores a value in the element's FreqFilter members. Their
    // offered tests decide which one applies.
    rows.push_back(
        {.field = f::FreqFilter, .item = panel::Of<&R::FreqFilter, FC>,
         .i = [](FC& c, int) -> int& { return Element(c).SyncSourceFilter; },
         .list = [](const FC&) {
           QStringList texts;
           for (const auto& entry : kAutoFilters) texts << QString::fromUtf8(entry.first);
           return texts;
         },
         .name = "FreqFilter", .offered = Automatic,
         .fill = [](FC& c, const FilterRow&) { FillAutoFilters(c.r.FreqFilter, Element(c).SyncSourceFilter); },
         .save = SaveElement});
    FilterRow frequency = ValueFilter<Form::Frequency, &R::FreqFilter, &R::FreqFilterLimits, &E::FreqFilterList,
                                      &E::FreqFilter, &E::FreqFilterValue>(f::FreqFilter);
    // ValueFilter offers its row for any element; narrowing it here keeps it from competing with
    // the automatic row for the same field.
    frequency.offered = ByValue;
    rows.push_back(frequency);
    // The anti-aliasing filter is taken as it is.
    rows.push_back({.field = f::LFAAFilter, .take = Take::Own, .item = panel::Of<&R::LFAAFilter, FC>,
                    .i = [](FC& c, int) -> int& { return Element(c).AAFilter; }, .list = panel::Texts<kOnOff, FC>,
                    .offered = HasElement,
                    .own = [](FC& c, const FilterRow& row) {
                      // There is no range test: any selection that differs from the stored one is
                      // stored and sent.
                      const int value = row.item(c, 0).current;
                      if (value == row.i(c, 0)) return panel::Change::Same;
                      row.i(c, 0) = value;
                      return panel::Change::Stored;
                    },
                    .save = SaveElement});
    // Mind the member names in these rows: the fifth argument is the index and the sixth the
    // value. DLFilterNorm, HPFilter and LevelVoltageFreq2 are values with a separate Index member,
    // while LineFilter, FreqFilter and LevelVoltage are themselves the index.
    rows.push_back(ValueFilter<Form::Frequency, &R::LFDLFNormal, &R::LFDLFNormalLimits, &E::DLFilterNormList,
                               &E::DLFilterNormIndex, &E::DLFilterNorm>(f::LFDLFNormal));
    rows.push_back(ValueFilter<Form::Frequency, &R::LFDLFHarmonics, &R::LFDLFHarmonicsLimits, &E::DLFilterHarmList,
                               &E::DLFilterHarmIndex, &E::DLFilterHarm>(f::LFDLFHarmonics));
    rows.push_back(ValueFilter<Form::HighPass, &R::FFHPFilter, &R::FFHPFilterLimits, &E::HPFilterList,
                               &E::HPFilterIndex, &E::HPFilter>(f::FFHPFilter));
    // The rectifier's on/off state lives in VoltageSyncSource, and CurrentSyncSource likewise
    // below; the matching levels are in the members ending in SyncSourceLevel.
    rows.push_back({.field = f::FFRectifierVol, .item = panel::Of<&R::FFRectifierVol, FC>,
                    .i = [](FC& c, int) -> int& { return Element(c).VoltageSyncSource; },
                    .list = panel::Texts<kOnOff, FC>, .name = "Rectifier", .offered = HasElement, .save = SaveElement});
    rows.push_back({.field = f::FFRectifierCur, .item = panel::Of<&R::FFRectifierCur, FC>,
                    .i = [](FC& c, int) -> int& { return Element(c).CurrentSyncSource; },
                    .list = panel::Texts<kOnOff, FC>, .name = "Rectifier", .offered = HasElement, .save = SaveElement});
    rows.push_back(ValueFilter<Form::Level, &R::FFLevelVol, &R::FFLevelVolLimits, &E::LevelVoltageList,
                               &E::LevelVoltage, &E::VoltageSyncSourceLevel>(f::FFLevelVol));
    rows.push_back(ValueFilter<Form::Level, &R::FFLevelCur, &R::FFLevelCurLimits, &E::LevelCurrentList,
                               &E::LevelCurrent, &E::CurrentSyncSourceLevel>(f::FFLevelCur));
    rows.push_back(ValueFilter<Form::HighPass, &R::FF2HPFilter, &R::FF2HPFilterLimits, &E::HPFilterFreq2List,
                               &E::HPFilterFreq2Index, &E::HPFilterFreq2>(f::FF2HPFilter));
    rows.push_back(ValueFilter<Form::Level, &R::FF2LevelVol, &R::FF2LevelVolLimits, &E::LevelVoltageFreq2List,
                               &E::LevelVoltageFreq2Index, &E::LevelVoltageFreq2>(f::FF2LevelVol));
    rows.push_back(ValueFilter<Form::Level, &R::FF2LevelCur, &R::FF2LevelCurLimits, &E::LevelCurrentFreq2List,
                               &E::LevelCurrentFreq2Index, &E::LevelCurrentFreq2>(f::FF2LevelCur));
    return p;
  }();
  return pair;
}
// clang-format on

}  // namespace
}  // namespace qx9600::params

int CEqQX9600::GetFilterParam(FilterParam* r, int element, int, int) {
  // -1 sets all bits of the mask.
  r->TypedInputMask = -1;
  r->FreqFilterListOnly = Rate.AutoRateFlag != 0 ? 1 : 0;
  return panel::Fill(*this, *r, qx9600::params::FilterPair(), element);
}

int CEqQX9600::SetFilterParam(FilterParam* r, int element, int, int) {
  qx9600::params::FC c{*this, *r, element};
  // Walk is used here because the code below needs to know whether the walk failed as well as its
  // result.
  const panel::Outcome out = panel::Walk(qx9600::params::FilterPair(), c, panel::Mask(r->Mask));
  // The filters of a sum group's partners follow: read back.
  const int e = qx9600::params::PanelElement(*this, element);
  // Elements count from 1 in the panel but from 0 in GetSumGroupOfElement. A group of -1, after a
  // failed walk or without a single element, keeps the loop below from running.
  const int group = out.failed || e == 0 ? -1 : GetSumGroupOfElement(e - 1);
  const int id = DeviceId;
  const int reread = panel::Guarded(kClassName, "SetFilterParam", [&] {
    for (int other = 1; group >= 0 && other <= GetElementNum(false); ++other) {
      // With elements 1 and 2 in one group and 3 in another, a Set on element 1 reads back element
      // 2 only.
      if (other == e || GetSumGroupOfElement(other - 1) != group) continue;
      CInputElement& p = Input.Element[static_cast<std::size_t>(other - 1)];
      // The queries cover the per-element settings that the rows can change. A new element row
      // needs its query here too, or the partners would keep showing the old value.
      p.QueryLineFilter(*this, id);
      p.QueryAAFilter(*this, id);
      p.QueryDLFilterHarm(*this, id);
      p.QueryDLFilterNorm(*this, id);
      p.QueryFreqFilter(*this, id);
      p.QueryHPFilter(*this, id);
      p.QueryLPFilter(*this, id);
      p.QuerySyncRectifierVoltage(*this, id);
      p.QuerySyncRectifierCurrent(*this, id);
      p.QuerySyncLevelVoltage(*this, id);
      p.QuerySyncLevelCurrent(*this, id);
      p.QueryHPFilterFreq2(*this, id);
      p.QueryLevelVoltageFreq2(*this, id);
      p.QueryLevelCurrentFreq2(*this, id);
    }
    return 0;
  });
  // A failed read-back takes precedence over the walk's own result.
  return reread != 0 ? reread : out.result;
}
