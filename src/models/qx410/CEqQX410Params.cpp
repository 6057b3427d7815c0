// The setting panels' get and set operations of the QX410 family. A get
// fills the record from the groups' copy of the instrument's settings and
// sends nothing; a set stores each selected field that changed and calls
// the owning group's Save with that field's bit. A record may come from
// another instrument of the family (the batch copy): lists that depend on
// the element count, the edition or the options are matched by the choice's
// text in this instrument's own list, and a value it does not offer is
// refused (logged, nothing sent, the set answers 1 once the other fields are
// applied). Most pairs are panel::Row tables walked by
// models/common/PanelRows.h; the display, D/A output, utility and range
// pairs are written out.

#include <QStringList>

#include <algorithm>
#include <vector>

#include "instrument/SettingRecords.h"
#include "models/common/AoutputRecord.h"
#include "models/common/PanelRows.h"
#include "models/common/PanelTimes.h"
#include "models/common/ParamChoice.h"
#include "models/common/TrendItems.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/CSetup.h"
#include "models/qx410/ItemTokens.h"
#include "models/qx410/RangeTables.h"

namespace {

// Moves settings between the panels' records and the setting groups inside CEqQX410. Most settings
// are described once, in a row table that panel::Fill walks for a get and panel::Apply for a set,
// so both directions share the same record item, stored member and choice list. In a row's lambdas
// c.eq is the instrument and c.r the record. The written-out sets check a value, put it in the
// group and then call Save, which is given field bits and not the value, so the store has to come
// first. Fields that decide how later ones are read, such as the display mode or the current
// terminal, are handled before them.
template <class R>
using Ctx = panel::Context<CEqQX410, R>;
template <class R>
using Row = panel::Row<Ctx<R>>;
template <class R>
using Pair = panel::Pair<Ctx<R>>;
using panel::Take;

// Takes a field number, not a bit. The display functions rely on this when they pass a function's
// field number plus one to ask for the element field beside it.
bool Selected(int mask, int field) { return (mask & FieldBit(field)) != 0; }

// ---- The display panel's tables ------------------------------------------------------------

struct DisplayFunction {
  const char* display;
  // A set finds the function by this token, so it has to be unique among the rows of one mode and
  // area; with two equal tokens the search would settle on the later one.
  const char* token;
  const char* unit;
};

// [mode][area] in the panel's order; the rows after the listed ones are blank.
const std::vector<DisplayFunction>& DisplayFunctions(int mode, int area) {
  // A row's position is the number kept in the area's function member, so reordering rows changes
  // what a stored number means. In mode 0, area 2, MATH is position 15.
  static const std::vector<DisplayFunction> table[2][4] = {
      {{{"U", "U", "V"}, {"I", "I", "A"}, {"P", "P", "W"}, {"S", "S", "VA"}, {"Q", "Q", "var"}, {"TIME", "TIME", ""}},
       {{"U", "U", "V"}, {"I", "I", "A"}, {"P", "P", "W"}, {"λ", "LAMB", ""}, {"φ", "PHI", "deg"}},
       {{"U", "U", "V"},
        {"I", "I", "A"},
        {"P", "P", "W"},
        {"U+peak", "UPP", "V"},
        {"U-peak", "UMP", "V"},
        {"I+peak", "IPP", "A"},
        {"I-peak", "IMP", "A"},
        {"P+peak", "PPP", "W"},
        {"P-peak", "PMP", "W"},
        {"WP", "WH", "Wh"},
        {"WP+", "WHP", "Wh"},
        {"WP-", "WHM", "Wh"},
        {"q", "AH", "Ah"},
        {"q+", "AHP", "Ah"},
        {"q-", "AHM", "Ah"},
        {"MATH", "MATH", ""}},
       {{"U", "U", "V"},
        {"I", "I", "A"},
        {"P", "P", "W"},
        {"λ", "LAMB", ""},
        {"FreqU", "FU", "Hz"},
        {"FreqI", "FI", "Hz"},
        {"Uthd", "UTHD", "%"},
        {"Ithd", "ITHD", "%"}}},
      {{{"U", "U", "V"}, {"I", "I", "A"}, {"P", "P", "W"}, {"Order", "ORD", ""}},
       {{"U", "U", "V"},
        {"I", "I", "A"},
        {"P", "P", "W"},
        {"Uhdf", "UHDF", "%"},
        {"Ihdf", "IHDF", "%"},
        {"Phdf", "PHDF", "%"},
        {"PhiU", "PHIU", "deg"},
        {"PhiI", "PHII", "deg"}},
       {{"U", "U", "V"}, {"I", "I", "A"}, {"P", "P", "W"}},
       {{"U", "U", "V"},
        {"I", "I", "A"},
        {"P", "P", "W"},
        {"λ", "LAMB", ""},
        {"FreqU", "FU", "Hz"},
        {"FreqI", "FI", "Hz"},
        {"Uthd", "UTHD", "%"},
        {"Ithd", "ITHD", "%"}}},
  };
  // Nothing is checked here: the callers reduce the mode to 0 or 1 and run the area from 0 to 3.
  // The table is static, so the returned reference stays valid.
  return table[mode][area];
}

// Marks a row that depends on the harmonics option. The get leaves such rows out and the set
// refuses them when the option is not enabled.
constexpr int kAttrHarmonicsOption = 0x40;

FunctionTableRow DisplayRow(int mode, int area, const DisplayFunction& f) {
  const QString token = QString::fromLatin1(f.token);
  FunctionTableRow row;
  row.display = QString::fromUtf8(f.display);
  row.token = token;
  row.unit = QString::fromLatin1(f.unit);
  // ORD gets 0x100, TIME and MATH get 0 and the other functions get 1.
  row.flags = token == QLatin1String("ORD")                                        ? 0x100
              : (token == QLatin1String("TIME") || token == QLatin1String("MATH")) ? 0
                                                                                   : 1;
  // TIME and ORD have no attribute. MATH keeps 0x20 although its flags are 0, so flags and
  // attribute cannot be derived from each other.
  row.attribute = (token == QLatin1String("TIME") || token == QLatin1String("ORD")) ? 0 : 0x20;
  // This holds for the last area of the normal mode alone. The same two tokens in the harmonic
  // mode keep 0x20 and are offered whatever the option says.
  if (mode == 0 && area == 3 && (token == QLatin1String("UTHD") || token == QLatin1String("ITHD")))
    row.attribute = kAttrHarmonicsOption;
  return row;
}

// The element rows of the display: [mode][element count - 1].
QStringList DisplayElements(int mode, int count) {
  QStringList rows;
  if (count == 1) rows = {QStringLiteral("1")};
  // The second element of a two-element instrument is called 3, so a position in this list is not
  // the element's number less one: "3" is at position 1 here and at position 2 in the
  // three-element list.
  if (count == 2) rows = {QStringLiteral("1"), QStringLiteral("3")};
  if (count == 3) rows = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
  // The sum row comes last, so the element rows keep their positions with or without it. The
  // harmonic mode has no sum, and a single element has nothing to add up.
  if (mode == 0 && count >= 2) rows << models::ChoiceWord(QStringLiteral("Sigma"));
  return rows;
}

// The stored element is a position among the three-element rows.
QStringList ThreeElementRows(int mode) { return DisplayElements(mode, 3); }

// Entry k holds the number k + 1, so a position in this list is the harmonic order less one, the
// form in which the groups keep it. A last of 0 gives an empty list.
QStringList Numbers(int last) {
  QStringList out;
  for (int k = 1; k <= last; ++k) out << QString::number(k);
  return out;
}

// A list of integer choices (the display mode, the resolution, the crest
// factor).
void FillInts(ParamItem& item, std::initializer_list<int> values, int current) {
  // AddInt appends, so a record that is filled a second time would show its choices twice without
  // this.
  item.Clear();
  item.kind = 2;
  for (int v : values) item.AddInt(v);
  // The current choice is a position among the values and not a value: for {3, 6} a crest factor
  // of 6 is passed as 1.
  item.current = current;
}

// A row's list of fixed texts, its words (models::ChoiceWords) in the
// language in use.
template <const QStringList& L, class C>
QStringList Fixed(const C&) {
  return models::ChoiceWords(L);
}

// A duration item (the integration timer, the D/A rated time): hours,
// minutes and seconds of a group's three members.
fw::SYSTEMTIME Hms(int h, int m, int s) { return models::Duration(h, m, s); }

// The choice the record selects, placed in this instrument's own list by
// its text; -1 when there is none.
int OwnChoice(const ParamItem& item, const QStringList& own) { return models::FindChoiceByText(item, own); }

// The position here is the number kept in Setup.Wiring. "3P3W" is position 1 with two and with
// three elements, while "3P4W" exists with three alone. A count outside 1 to 3 gives an empty
// list.
QStringList WiringNames(int count) {
  QStringList out;
  if (count == 1) out = {QStringLiteral("1P2W")};
  if (count == 2) out = {QStringLiteral("1P3W"), QStringLiteral("3P3W")};
  if (count == 3)
    out = {QStringLiteral("1P3W"), QStringLiteral("3P3W"), QStringLiteral("3P4W"), QStringLiteral("3V3A")};
  return out;
}
// The sum group's wiring as the panel shows it: a single element is "---".
QStringList ShownWiring(int count) {
  QStringList shown = WiringNames(count);
  // "1P2W" occurs in the single-element list alone, so the longer lists pass unchanged. A set
  // matches against these shown texts too, so both directions have to use this function and not
  // WiringNames.
  shown.replaceInStrings(QStringLiteral("1P2W"), QStringLiteral("---"));
  return shown;
}

QStringList SourceNames(int count) {
  QStringList out;
  for (int k = 0; k < qx410::kSourceCells; ++k) {
    const char* token = qx410::SourceToken(count, k);
    // The null test has to come before the dereference. Blank cells are skipped, so a position in
    // the result counts the named sources and not the table's cells.
    if (token != nullptr && *token != '\0') out << QLatin1String(token);
  }
  return out;
}

QStringList RateNames(bool eEdition) {
  QStringList out = {QStringLiteral("100ms"), QStringLiteral("250ms"), QStringLiteral("500ms"),
                     QStringLiteral("1s"),    QStringLiteral("2s"),    QStringLiteral("5s")};
  // Appended last so that positions 0 to 5 mean the same rate in both editions. A record that
  // carries "20s" finds no such text in the shorter list of an instrument without the E edition
  // and is refused.
  if (eEdition) out << QStringLiteral("10s") << QStringLiteral("20s") << QStringLiteral("Auto");
  return out;
}

// The lists from here on give Fixed its template argument by reference, so they need static
// storage and cannot become locals. The groups store positions in them: 0 is "OFF" and 1 is "ON".
const QStringList kOffOn = {QStringLiteral("OFF"), QStringLiteral("ON")};
const QStringList kIntegModes = {QStringLiteral("Normal"), QStringLiteral("Continuous")};
const QStringList kThd = {QStringLiteral("1/Total"), QStringLiteral("1/Fundamental")};
const QStringList kAverageCounts = {QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("32"),
                                    QStringLiteral("64")};
const QStringList kAutoTimeoutTexts = {QStringLiteral("1s"), QStringLiteral("5s"), QStringLiteral("10s"),
                                       QStringLiteral("20s")};
// Used by two panels, the synchronization source and the update rate, which both write
// Setup.Synchronize.
const QStringList kSyncSources = {QStringLiteral("Voltage"), QStringLiteral("Current"), QStringLiteral("OFF")};

// ---- Rows ---------------------------------------------------------------------------------------

// clang-format off
// A pair of the setup group, whose Save takes the part too.
template <class R, int Part>
Pair<R> SetupPair(const char* setName, std::vector<Row<R>> rows) {
  // Part is a template argument, so the save lambda has nothing to capture. The tables use parts
  // 1, 3, 4 and 5; the written-out sets call Setup.Save directly with 2 for the input mode and 6
  // for the math function.
  return {.className = CEqQX410::kClassName, .setName = setName,
          .save = [](Ctx<R>& c, const Row<R>&, std::uint64_t bits) {
            return c.eq.Setup.Save(c.eq, c.eq.DeviceId, Part, static_cast<int>(bits));
          },
          .rows = std::move(rows)};
}

// The table is built on the first call and kept, so the get and the set walk the same rows. The
// list lambda runs with the context at hand and so follows the element count of the instrument
// being served.
const Pair<WiringParam>& WiringRows() {
  using R = WiringParam;
  using C = Ctx<R>;
  static const auto pair = SetupPair<R, 1>("SetWiringParam", {
      {.field = panel::wiring::SigmaAPattern, .take = Take::Placed, .item = panel::Of<&R::SigmaAPattern, C>,
       .i = [](C& c, int) -> int& { return c.eq.Setup.Wiring; },
       .list = [](const C& c) { return ShownWiring(c.eq.GetElementNum(false)); }, .name = "Wiring"}});
  return pair;
}

const Pair<MeasureParam>& MeasureRows() {
  using R = MeasureParam;
  using C = Ctx<R>;
  static const auto pair = SetupPair<R, 5>("SetMeasureParam", {
      {.field = panel::measure::MaxHold, .take = Take::Int, .item = panel::Of<&R::MaxHold, C>,
       .i = [](C& c, int) -> int& { return c.eq.Setup.MaxHold; }, .kind = 1, .lower = 0, .upper = 1,
       .name = "MaxHold", .bounded = true}});
  return pair;
}

// The scaling switch is the instrument's; the ratios are the element's
// (the pair's argument, offered for an element the instrument has), held
// by its display slot.
bool NamesElement(const Ctx<ScalingParam>& c) { return c.arg >= 1 && c.arg <= c.eq.GetElementNum(false); }
// Turns the element number in the argument into the zero-based index of its display slot. It does
// no check of its own and needs an element that NamesElement accepts.
int Slot(const Ctx<ScalingParam>& c) { return c.eq.ElementToDisplay(c.arg) - 1; }
// Returns a reference, so reading and storing go through the same cell. K is the column: 0 for the
// VT ratio, 1 for the CT ratio and 2 for the scaling factor.
template <int K>
double& Ratio(Ctx<ScalingParam>& c, int) {
  return c.eq.Scaling.Values[std::size_t(Slot(c))][std::size_t(K)];
}
template <ParamItem ScalingParam::*F, int K>
Row<ScalingParam> RatioRow(int field) {
  using C = Ctx<ScalingParam>;
  // NamesElement is the row's offered test, which matters because Ratio indexes the values through
  // Slot and an argument of 0 names no element. The limits are the ones the range panel uses for
  // the sensor ratio.
  return {.field = field, .take = Take::Real, .item = panel::Of<F, C>, .d = Ratio<K>, .kind = 7,
          .lower = qx410::CScaling::kRatioLow, .upper = qx410::CScaling::kRatioHigh, .offered = NamesElement};
}

const Pair<ScalingParam>& ScalingRows() {
  using R = ScalingParam;
  using C = Ctx<R>;
  namespace f = panel::scaling;
  static const Pair<R> pair{
      .className = CEqQX410::kClassName, .setName = "SetScalingParam",
      .save = [](C& c, const Row<R>& row, std::uint64_t bits) {
        // The switch row has its fixed part 0. The ratio rows set no part, so they are saved under
        // the element's slot, the same index Ratio stored them at.
        return c.eq.Scaling.Save(c.eq, c.eq.DeviceId, row.part >= 0 ? row.part : Slot(c), static_cast<int>(bits));
      },
      .unchanged = -1,
      .rows = {{.field = f::ScalingOn, .take = Take::Int, .item = panel::Of<&R::ScalingOn, C>,
                .i = [](C& c, int) -> int& { return c.eq.Scaling.State; }, .kind = 1, .lower = 0, .upper = 1,
                .part = 0, .name = "Scaling", .bounded = true},
               RatioRow<&R::VTRatio, 0>(f::VTRatio), RatioRow<&R::CTRatio, 1>(f::CTRatio),
               RatioRow<&R::ScalingFactor, 2>(f::ScalingFactor)}};
  return pair;
}

const Pair<IntegrationParam>& IntegrationRows() {
  using R = IntegrationParam;
  using C = Ctx<R>;
  namespace f = panel::integration;
  static const Pair<R> pair{
      .className = CEqQX410::kClassName, .setName = "SetIntegrationParam",
      // The D/A output's rated time is the D/A output group's.
      .save = [](C& c, const Row<R>& row, std::uint64_t bits) {
        // Chosen by field because two groups take part in one record. The 0 stands where
        // SetDAOutputParam passes its channel, for which 0 means all channels.
        if (row.field == f::DaTimer) return c.eq.DAOutput.Save(c.eq, c.eq.DeviceId, 0, static_cast<int>(bits));
        return c.eq.Integrate.Save(c.eq, c.eq.DeviceId, static_cast<int>(bits));
      },
      .rows = {
          {.field = f::Mode, .item = panel::Of<&R::Mode, C>, .i = [](C& c, int) -> int& { return c.eq.Integrate.Mode; },
           .list = Fixed<kIntegModes, C>, .name = "Mode"},
          {.field = f::Timer, .take = Take::Own, .item = panel::Of<&R::Timer, C>,
           .fill = [](C& c, const Row<R>&) {
             // A duration is spread over three members, so the row cannot hand out a single int
             // reference as the mode row does; hence its own fill and take.
             const auto& in = c.eq.Integrate;
             models::FillDuration(c.r.Timer, c.r.TimerLimits, Hms(in.TimerHour, in.TimerMinute, in.TimerSecond));
           },
           .own = [](C& c, const Row<R>&) {
             // Not const, unlike in the fill: the three members are handed over to receive the new
             // time, and the returned change tells the walk what happened to them.
             auto& in = c.eq.Integrate;
             return models::TakeDuration(c.r.Timer, in.TimerHour, in.TimerMinute, in.TimerSecond);
           }},
          {.field = f::DaTimer, .take = Take::Own, .item = panel::Of<&R::DaTimer, C>,
           .offered = [](const C& c) { return c.eq.IsDAOutputEnable(); },
           .fill = [](C& c, const Row<R>&) {
             const auto& da = c.eq.DAOutput;
             models::FillDuration(c.r.DaTimer, c.r.DaTimerLimits, Hms(da.IrHour, da.IrMinute, da.IrSecond));
           },
           .own = [](C& c, const Row<R>&) {
             auto& da = c.eq.DAOutput;
             return models::TakeDuration(c.r.DaTimer, da.IrHour, da.IrMinute, da.IrSecond);
           },
           .mark = [](C& c, int) -> records::ReadMark& { return c.eq.DAOutput.IrTimeMark; }}}};
  return pair;
}

const Pair<HarmonicsParam>& HarmonicsRows() {
  using R = HarmonicsParam;
  using C = Ctx<R>;
  namespace f = panel::harmonics;
  static const Pair<R> pair{
      .className = CEqQX410::kClassName, .setName = "SetHarmonicsParam", .save = panel::SaveTo<&CEqQX410::Harmonics, C>,
      .rows = {{.field = f::PllSource, .take = Take::Placed, .item = panel::Of<&R::PllSource, C>,
                .i = [](C& c, int) -> int& { return c.eq.Harmonics.PllSource; },
                .list = [](const C& c) { return SourceNames(c.eq.GetElementNum(false)); }, .name = "PllSource"},
               // The upper order is taken by its number (the group holds it
               // less one), up to the instrument's highest order.
               {.field = f::MaxOrder, .take = Take::Own, .item = panel::Of<&R::MaxOrder, C>, .name = "MaxOrder",
                .fill = [](C& c, const Row<R>&) {
                  const QStringList orders = Numbers(c.eq.GetMaxHarmonicOrder());
                  // The group holds the order less one: a stored 49 is looked up as "50" and found
                  // at position 49. A number the list lacks gives -1, which the next line turns
                  // into entry 0.
                  const int at = static_cast<int>(orders.indexOf(QString::number(c.eq.Harmonics.Order + 1)));
                  panel::FillList(c.r.MaxOrder, orders, std::max(0, at));
                },
                .own = [](C& c, const Row<R>&) {
                  // A stored order the list lacks was shown at entry 0: left
                  // as it is while that entry is.
                  const int highest = c.eq.GetMaxHarmonicOrder();
                  // With a highest order of 50 and a stored 80 the get showed entry 0, "1".
                  // Without this exit, applying the untouched panel would replace 80 with 0.
                  if (c.r.MaxOrder.current == 0 && (c.eq.Harmonics.Order < 0 || c.eq.Harmonics.Order >= highest))
                    return panel::Change::Same;
                  bool number = false;
                  // The text is read, not the position, since the record's list may come from an
                  // instrument with another highest order. Text that is no number leaves the flag
                  // false and is refused below.
                  const int upper = c.r.MaxOrder.CurrentText().toInt(&number);
                  if (!number || upper < 1 || upper > c.eq.GetMaxHarmonicOrder()) return panel::Change::Refused;
                  // Both sides are in the stored form, so "50" is compared as 49. An equal order
                  // is reported as unchanged and nothing is stored.
                  if (upper - 1 == c.eq.Harmonics.Order) return panel::Change::Same;
                  c.eq.Harmonics.Order = upper - 1;
                  return panel::Change::Stored;
                },
                .shown = panel::ShownText<C>,
                .mark = [](C& c, int) -> records::ReadMark& { return c.eq.Harmonics.OrderMark; }},
               {.field = f::ThdFormula, .item = panel::Of<&R::ThdFormula, C>,
                .i = [](C& c, int) -> int& { return c.eq.Harmonics.Thd; }, .list = Fixed<kThd, C>,
                .name = "ThdFormula"}}};
  return pair;
}

// The state is a plain 0 or 1, while type and count are positions in their lists: a stored count
// of 2 means the text "32", not two measurements.
const Pair<AveragingParam>& AveragingRows() {
  using R = AveragingParam;
  using C = Ctx<R>;
  namespace f = panel::averaging;
  static const Pair<R> pair{
      .className = CEqQX410::kClassName, .setName = "SetAveragingParam", .save = panel::SaveTo<&CEqQX410::Averaging, C>,
      .rows = {{.field = f::State, .take = Take::Int, .item = panel::Of<&R::AveragingState, C>,
                .i = [](C& c, int) -> int& { return c.eq.Averaging.State; }, .kind = 1, .lower = 0, .upper = 1,
                .name = "AverageState", .bounded = true},
               {.field = f::Type, .item = panel::Of<&R::AveragingType, C>,
                .i = [](C& c, int) -> int& { return c.eq.Averaging.Type; },
                .list = [](const C&) { return models::AveragingTypeTexts(); },
                .name = "AverageType"},
               {.field = f::Count, .item = panel::Of<&R::AveragingCount, C>,
                .i = [](C& c, int) -> int& { return c.eq.Averaging.Count; }, .list = Fixed<kAverageCounts, C>,
                .name = "AverageCount"}}};
  return pair;
}

// Both filters are stored as positions in kOffOn, so 0 is off and 1 is on.
const Pair<FilterParam>& FilterRows() {
  using R = FilterParam;
  using C = Ctx<R>;
  static const Pair<R> pair{
      .className = CEqQX410::kClassName, .setName = "SetFilterParam", .save = panel::SaveTo<&CEqQX410::Filter, C>,
      .rows = {{.field = panel::filter::LineFilter, .item = panel::Of<&R::LineFilter, C>,
                .i = [](C& c, int) -> int& { return c.eq.Filter.LineFilter; }, .list = Fixed<kOffOn, C>,
                .name = "LineFilter"},
               {.field = panel::filter::FreqFilter, .item = panel::Of<&R::FreqFilter, C>,
                .i = [](C& c, int) -> int& { return c.eq.Filter.FreqFilter; }, .list = Fixed<kOffOn, C>,
                .name = "FreqFilter"}}};
  return pair;
}

// The synchronization source is filled with every record (outside the
// walk) and applied when selected.
const Pair<UpdateRateParam>& UpdateRateRows() {
  using R = UpdateRateParam;
  using C = Ctx<R>;
  namespace f = panel::updaterate;
  // Two source settings meet here and must not be mixed up. SyncSrc is held in UpdateRateSync and
  // lists the sources for the element count. SignalSelect writes Synchronize, the member the
  // synchronization panel also uses, but saves it with part 4 instead of 3.
  static const auto pair = SetupPair<R, 4>("SetUpdateRateParam", {
      {.field = f::UpdateRate, .take = Take::Placed, .item = panel::Of<&R::UpdateRate, C>,
       .i = [](C& c, int) -> int& { return c.eq.Setup.UpdateRate; },
       .list = [](const C& c) { return RateNames(c.eq.IsEEdition()); }, .name = "UpdateRate"},
      {.field = f::Timeout, .take = Take::Placed, .item = panel::Of<&R::Timeout, C>,
       .i = [](C& c, int) -> int& { return c.eq.Setup.UpdateRateAutoTimeout; }, .list = Fixed<kAutoTimeoutTexts, C>,
       .name = "Timeout"},
      {.field = f::SyncSrc, .take = Take::Placed, .item = panel::Of<&R::SyncSrc, C>,
       .i = [](C& c, int) -> int& { return c.eq.Setup.UpdateRateSync; },
       .list = [](const C& c) { return SourceNames(c.eq.GetElementNum(false)); }, .name = "AutoSyncSource"},
      {.field = f::SignalSelect, .take = Take::Placed, .item = panel::Of<&R::SignalSelect, C>,
       .i = [](C& c, int) -> int& { return c.eq.Setup.Synchronize; }, .list = Fixed<kSyncSources, C>,
       .name = "SyncSource", .way = panel::Way::SetOnly}});
  return pair;
}

const Pair<SyncSrcParam>& SyncSrcRows() {
  using R = SyncSrcParam;
  using C = Ctx<R>;
  // Writes the same member as the update rate panel's SignalSelect, so a change made in one panel
  // shows in the other at its next get.
  static const auto pair = SetupPair<R, 3>("SetSyncSrcParam", {
      {.field = panel::syncsrc::SyncSource, .take = Take::Placed, .item = panel::Of<&R::SyncSource, C>,
       .i = [](C& c, int) -> int& { return c.eq.Setup.Synchronize; }, .list = Fixed<kSyncSources, C>,
       .name = "SyncSource"}});
  return pair;
}
// clang-format on

}  // namespace

// ---- Display (group 1) -------------------------------------------------------------------------

int CEqQX410::GetDisplay400Param(Display400Param* r, int, int, int) {
  namespace f = panel::display400;
  // Any stored mode other than 0 counts as 1, which keeps the index into the two-row function
  // table in range.
  const int mode = Display.MeasureMode != 0 ? 1 : 0;
  // Each mode keeps its own choices for the four areas, so switching the mode does not overwrite
  // those of the other.
  const auto& areas = mode != 0 ? Display.Harm : Display.Norm;
  if (Selected(r->Mask, f::DisplayMode)) {
    if (IsHarmonicsEnable())
      FillInts(r->DisplayMode, {0, 1}, mode);
    else
      FillInts(r->DisplayMode, {0}, mode);
  }
  // The arrays run in the same order, A to D, so one index picks the function, the element and the
  // field of an area.
  ParamItem* functions[] = {&r->FunctionA, &r->FunctionB, &r->FunctionC, &r->FunctionD};
  ParamItem* elements[] = {&r->ElementA, &r->ElementB, &r->ElementC, &r->ElementD};
  constexpr int kFunctionField[] = {f::FunctionA, f::FunctionB, f::FunctionC, f::FunctionD};
  // Two lists are needed: the first is what this instrument shows, the second is the one a stored
  // element is a position in.
  const QStringList own = DisplayElements(mode, GetElementCount());
  const QStringList three = ThreeElementRows(mode);
  for (int area = 0; area < 4; ++area) {
    if (Selected(r->Mask, kFunctionField[area])) {
      ParamItem& item = *functions[area];
      item.Clear();
      item.kind = 2;
      for (const DisplayFunction& fn : DisplayFunctions(mode, area)) {
        const FunctionTableRow row = DisplayRow(mode, area, fn);
        // The rows left out for lack of the option are the last two of their area, Uthd and Ithd
        // at 6 and 7. The rows before them keep their positions, so the stored function still
        // selects the right entry; an optional row in the middle would break this.
        if (row.display.isEmpty() || (row.attribute == kAttrHarmonicsOption && !IsHarmonicsEnable())) continue;
        item.AddFunction(row);
      }
      item.current = areas[area].function;
    }
    // Relies on the field numbering: the element field of an area follows directly after its
    // function field.
    if (Selected(r->Mask, kFunctionField[area] + 1)) {
      const int stored = areas[area].element;
      panel::FillList(*elements[area], own, 0);
      // Goes from stored position to text to shown position. On a two-element instrument a stored
      // 2 is "3", found at 1 in "1", "3" and the sum. A stored 3 is the sum in the normal mode,
      // but is beyond the harmonic mode's three rows and selects entry 0.
      elements[area]->current = stored >= 0 && stored < three.size() ? elements[area]->FindText(three[stored]) : 0;
    }
  }
  // The first area alone has an order. It is stored as a position, the order less one, so it needs
  // no conversion.
  if (Selected(r->Mask, f::OrderA)) panel::FillList(r->OrderA, Numbers(GetMaxHarmonicOrder()), areas[0].order);
  if (Selected(r->Mask, f::Resolution)) FillInts(r->Resolution, {0, 1}, Display.Resolution);
  // Comes last because it is handed the mask that the tests above read.
  panel::LeaveOutUnread(r->Mask, f::Resolution, Display.ResolutionMark);
  return 0;
}

// Written out: the functions are found by their token among the area's
// rows of the present mode, and every selected area field is sent, changed
// or not. A value with no place here is refused (logged) and the later
// fields still go; the first failed save ends the set.
int CEqQX410::SetDisplay400Param(Display400Param* r, int, int, int) {
  namespace f = panel::display400;
  constexpr const char* kOp = "SetDisplay400Param";
  // Kept until the end so that a refused value does not stop the later fields. A failed save
  // returns at once with its own result, even if something was refused before it.
  int refused = 0;
  const auto refuse = [&](const char* name, const QString& value) {
    refused = models::RefuseParameter(CEqQX410::kClassName, kOp, name, value);
  };
  // Sends one field per call, so a failure belongs to the field just stored and the later ones
  // have not been touched.
  const auto save = [&](int field) { return Display.Save(*this, DeviceId, FieldBit(field)); };
  if (Selected(r->Mask, f::DisplayMode) && r->DisplayMode.current != Display.MeasureMode) {
    if (r->DisplayMode.current < 0 || r->DisplayMode.current > (IsHarmonicsEnable() ? 1 : 0)) {
      refuse("DisplayMode", QString::number(r->DisplayMode.current));
    } else {
      Display.MeasureMode = r->DisplayMode.current;
      if (const int failed = save(f::DisplayMode)) return failed;
    }
  }
  // Taken after the mode change above. A record that turns the mode to 1 and picks ORD for the
  // first area finds it at position 3 of the harmonic rows; the normal rows have no such token.
  const int mode = Display.MeasureMode != 0 ? 1 : 0;
  auto& areas = mode != 0 ? Display.Harm : Display.Norm;
  const ParamItem* functions[] = {&r->FunctionA, &r->FunctionB, &r->FunctionC, &r->FunctionD};
  const ParamItem* elements[] = {&r->ElementA, &r->ElementB, &r->ElementC, &r->ElementD};
  constexpr int kFunctionField[] = {f::FunctionA, f::FunctionB, f::FunctionC, f::FunctionD};
  const QStringList three = ThreeElementRows(mode);
  for (int area = 0; area < 4; ++area) {
    const int field = kFunctionField[area];
    if (Selected(r->Mask, field)) {
      // The function's place among this area's rows, found by its token.
      const FunctionChoice* chosen = functions[area]->FunctionAt(functions[area]->current);
      const auto& rows = DisplayFunctions(mode, area);
      int position = -1;
      // With no chosen function the loop does not run and the position stays -1, which is refused
      // below. Without the harmonics option the optional tokens are passed over, so a record from
      // an instrument that has it cannot store them here.
      for (std::size_t k = 0; chosen != nullptr && k < rows.size(); ++k)
        if (chosen->row.token == QLatin1String(rows[k].token) &&
            (IsHarmonicsEnable() || DisplayRow(mode, area, rows[k]).attribute != kAttrHarmonicsOption))
          position = static_cast<int>(k);
      if (position < 0) {
        refuse("Function", QString::number(functions[area]->current));
      } else {
        // The place in the full table is stored, not the record's own position, which may come
        // from a different list.
        areas[area].function = position;
        if (const int failed = save(field)) return failed;
      }
    }
    // Handled inside the loop so that the first area's order is sent between its function and its
    // element.
    if (area == 0 && Selected(r->Mask, f::OrderA)) {
      const int order = r->OrderA.current;
      // The order is a position: with a highest order of 50 the values 0 to 49 are accepted.
      if (order < 0 || order >= GetMaxHarmonicOrder()) {
        refuse("Order", QString::number(order));
      } else {
        areas[0].order = order;
        if (const int failed = save(f::OrderA)) return failed;
      }
    }
    if (Selected(r->Mask, field + 1)) {
      const int row = three.indexOf(elements[area]->CurrentText());
      const QStringList own = DisplayElements(mode, GetElementCount());
      // Having a place among the three-element rows is not enough. "2" is found there at 1, but a
      // two-element instrument offers "1", "3" and the sum, so it is refused. "3" passes and is
      // stored as 2.
      if (row < 0 || !own.contains(three[row])) {
        refuse("Element", elements[area]->CurrentText());
      } else {
        areas[area].element = row;
        if (const int failed = save(field + 1)) return failed;
      }
    }
  }
  // A resolution given while the held one is unread is sent as given.
  if (Selected(r->Mask, f::Resolution) &&
      (r->Resolution.current != Display.Resolution || Display.ResolutionMark.Unread())) {
    if (r->Resolution.current != 0 && r->Resolution.current != 1) {
      refuse("Resolution", QString::number(r->Resolution.current));
    } else {
      Display.Resolution = r->Resolution.current;
      // The held value is now a given one, so the next set compares with it again instead of
      // sending whatever it gets.
      Display.ResolutionMark.MarkRead();
      if (const int failed = save(f::Resolution)) return failed;
    }
  }
  return refused;
}

// ---- Wiring (group 2) ---------------------------------------------------------------------------------

int CEqQX410::GetWiringParam(WiringParam* r, int, int, int) {
  namespace w = panel::wiring;
  const int count = GetElementNum(false);
  int available =
      -1 & ~(FieldBit(w::SigmaAElement) | FieldBit(w::ElementIndependent) | FieldBit(w::WiringCompensation));
  // Starts from all bits and takes away what the element count cannot fill. Three elements keep
  // pattern A and lose B and C; a single element loses all three patterns.
  if (count < 2) available &= ~(FieldBit(w::SigmaAPattern) | FieldBit(w::SigmaAElement));
  if (count < 4) available &= ~(FieldBit(w::SigmaBPattern) | FieldBit(w::SigmaBElement));
  if (count < 6) available &= ~(FieldBit(w::SigmaCPattern) | FieldBit(w::SigmaCElement));
  r->AvailableFields = available;
  r->ElementCount = count;
  const QString token = QString::fromLatin1(qx410::WiringToken(count, Setup.Wiring));
  r->PatternText = token.isEmpty() ? QStringLiteral("P1W2") : token;
  panel::Fill(*this, *r, WiringRows());
  // The row table covers pattern A alone, so B and C would keep whatever a reused record held
  // before.
  for (ParamItem* sigma : {&r->SigmaBPattern, &r->SigmaCPattern}) sigma->Clear(), sigma->current = 0;
  return 0;
}

int CEqQX410::SetWiringParam(WiringParam* r, int, int, int) { return panel::Apply(*this, *r, WiringRows()); }

// ---- D/A output (group 7) ------------------------------------------------------------------------------

namespace {
// "Element3" is at position 1 with two elements and at 2 with three, so elements are compared by
// text and not by position. A count other than 1 or 2 gets the three-element list.
QStringList DAElements(int count) {
  if (count == 1) return {QStringLiteral("Element1")};
  const QString sum = models::ChoiceWord(QStringLiteral("Sigma"));
  if (count == 2) return {QStringLiteral("Element1"), QStringLiteral("Element3"), sum};
  return {QStringLiteral("Element1"), QStringLiteral("Element2"), QStringLiteral("Element3"), sum};
}
// A channel's stored mode is a position in this list, and the set checks against its size for
// every channel.
const QStringList kDAModes = {QStringLiteral("Fixed"), QStringLiteral("Manual"), QStringLiteral("Compare")};
// Used with both signs, as the limit the get shows and as the bound the set checks, so the two
// have to stay the same value.
constexpr double kRateLimit = 9.999E+12;
}  // namespace

int CEqQX410::GetDAOutputParam(DAOutputParam* r, int, int, int) {
  // The number of outputs is capped by the group's array size, because the loop below indexes the
  // stored channels with it.
  const int n = std::min(GetDAOutputNum(), qx410::CDAOutput::kChannels);
  r->ChannelCount = n;
  r->Available = -1 & ~FieldBit(panel::daoutput::Order);
  if (Selected(r->Mask, panel::daoutput::Function)) {
    r->FunctionList.clear();
    r->FunctionList.push_back({QStringLiteral("None"), false, false});
    // "None" was pushed first, so function number k is name k - 1 here: 1 is "U" and 18 is
    // "Ipeak". The set's upper bound of 18 and its index into the item table rest on this order.
    static const char* const kNames[] = {"U",  "I",   "P",   "S", "Q",  "λ",  "φ",    "FreqU", "FreqI",
                                         "WP", "WP+", "WP-", "q", "q+", "q-", "MATH", "Upeak", "Ipeak"};
    for (const char* name : kNames)
      r->FunctionList.push_back({QString::fromUtf8(name), QLatin1String(name) != QLatin1String("MATH"), false});
  }
  const QStringList elements = DAElements(GetElementCount());
  for (int c = 0; c < n; ++c) {
    // Record and group count channels from 0, while the set's channel argument counts from 1 and
    // uses 0 for all.
    DAChannelParam& ch = r->Channel[std::size_t(c)];
    const auto& stored = DAOutput.Channels[std::size_t(c)];
    // The choices are in the record's shared FunctionList, so the channel's own item is emptied
    // and holds just the number.
    if (Selected(r->Mask, panel::daoutput::Function))
      ch.Function.Clear(), ch.Function.kind = 2, ch.Function.current = stored.function;
    // A negative stored element means none and is shown as no selection. Otherwise the stored
    // display slot is turned into an element number and then a list position; the set goes the
    // opposite way.
    if (Selected(r->Mask, panel::daoutput::Element))
      panel::FillList(ch.Element, elements, stored.element < 0 ? -1 : DisplayToElement(stored.element + 1) - 1);
    if (Selected(r->Mask, panel::daoutput::RangeMode))
      panel::FillList(ch.RangeMode, c == 0 ? kDAModes : QStringList(), stored.mode);
    if (Selected(r->Mask, panel::daoutput::Max)) panel::FillReal(ch.Max, 11, stored.rateMax, -kRateLimit, kRateLimit);
    if (Selected(r->Mask, panel::daoutput::Min)) panel::FillReal(ch.Min, 11, stored.rateMin, -kRateLimit, kRateLimit);
  }
  return 0;
}

// One save per field for all channels it changed. A value with no place
// here is refused (logged) and the rest still goes; the first failed save
// ends the set.
int CEqQX410::SetDAOutputParam(DAOutputParam* r, int channel, int, int) {
  namespace f = panel::daoutput;
  constexpr const char* kOp = "SetDAOutputParam";
  const int n = std::min(GetDAOutputNum(), qx410::CDAOutput::kChannels);
  // Stops before anything is stored or sent. Zero is accepted as all channels, and the check also
  // keeps channel - 1 inside the record's and the group's arrays.
  if (channel < 0 || channel > n)
    return models::RefuseParameter(CEqQX410::kClassName, kOp, "Channel", QString::number(channel));
  const int first = channel == 0 ? 1 : channel;
  const int last = channel == 0 ? n : channel;
  const QStringList elements = DAElements(GetElementCount());
  int refused = 0;
  const auto refuse = [&](const char* name, const QString& value) {
    // Logs and remembers the refusal, then reports false, so the caller counts the channel as
    // unchanged and does not send on its account.
    refused = models::RefuseParameter(CEqQX410::kClassName, kOp, name, value);
    return false;
  };
  // Function and element travel in one item command, so both are stored
  // before it is sent: an item sent with the old element of a new function
  // would be refused by the instrument and read back as none.
  const auto field = [&](int bits, auto&& value) {
    if ((r->Mask & bits) == 0) return 0;
    bool changed = false;
    // The value step runs for every channel in the span, even after one has changed; a
    // short-circuiting "or" here would leave the later channels without their new values.
    for (int c = first; c <= last; ++c)
      changed |= value(r->Channel[std::size_t(c - 1)], DAOutput.Channels[std::size_t(c - 1)]);
    // One save covers all changed channels. It gets the channel argument as given, so 0 still
    // means all, and just those of the two bits that were selected.
    return changed ? DAOutput.Save(*this, DeviceId, channel, r->Mask & bits) : 0;
  };
  const auto function = [&](const DAChannelParam& p, auto& s) {
    const int fn = p.Function.current;
    // Besides refusing unknown functions, this keeps fn - 1 inside the item table below; 0 is
    // "None" and has no row there.
    if (fn < 0 || fn > 18) return refuse("Function", QString::number(fn));
    if (fn == s.function) return false;
    const bool takesElement = fn > 0 && (qx410::DAOutputItems()[std::size_t(fn - 1)].flags & 1) != 0;
    // Has to run before the function is overwritten, because it is given the old function and the
    // old element along with the new one.
    s.element = records::aoutput::ElementForFunction(s.function, fn, takesElement, s.element);
    s.function = fn;
    return true;
  };
  const auto element = [&](const DAChannelParam& p, auto& s) {
    // No choice selected: a function without an element.
    const int pos = p.Element.current < 0 ? -1 : OwnChoice(p.Element, elements);
    // A selected text with no match is refused, unlike no selection at all: "Element2" from a
    // three-element instrument has no place with two elements.
    if (p.Element.current >= 0 && pos < 0) return refuse("Element", p.Element.CurrentText());
    const int e = pos < 0 ? -1 : ElementToDisplay(pos + 1) - 1;
    return e != s.element ? (s.element = e, true) : false;
  };
  if (const int failed = field(FieldBit(f::Function) | FieldBit(f::Element), [&](const DAChannelParam& p, auto& s) {
        // The function goes first because it can set the element itself; an element selected in
        // the same record is then applied on top and has the last word.
        bool changed = Selected(r->Mask, f::Function) && function(p, s);
        changed |= Selected(r->Mask, f::Element) && element(p, s);
        return changed;
      }))
    return failed;
  if (const int failed = field(FieldBit(f::RangeMode), [&](const DAChannelParam& p, auto& s) {
        // Only the first channel's list carries the mode names.
        const int m = p.RangeMode.current;
        // The bound is the full list of modes and not the channel's own list, which the get leaves
        // empty from the second channel on.
        if (m < 0 || m >= kDAModes.size()) return refuse("Mode", QString::number(m));
        return m != s.mode ? (s.mode = m, true) : false;
      }))
    return failed;
  // A rated value within the instrument's bound is stored; one beyond it
  // (or not a number) is refused and the channel keeps its own.
  const auto rate = [&](const char* name, const ParamItem& item, double& stored) {
    const double v = item.GetRealValue();
    const panel::Change change = panel::TakeWithin(v, stored, -kRateLimit, kRateLimit);
    if (change == panel::Change::Refused) return refuse(name, QString::number(v));
    return change == panel::Change::Stored;
  };
  if (const int failed = field(FieldBit(f::Max), [&](const DAChannelParam& p, auto& s) {
        return rate("Max", p.Max, s.rateMax);
      }))
    return failed;
  if (const int failed = field(FieldBit(f::Min), [&](const DAChannelParam& p, auto& s) {
        return rate("Min", p.Min, s.rateMin);
      }))
    return failed;
  return refused;
}

// ---- Measure, scaling, integration, harmonics (groups 8, 12, 13, 22) -----------------------------------

int CEqQX410::GetMeasureParam(MeasureParam* r, int, int, int) {
  r->Available = FieldBit(panel::measure::MaxHold);
  return panel::Fill(*this, *r, MeasureRows());
}
int CEqQX410::SetMeasureParam(MeasureParam* r, int, int, int) { return panel::Apply(*this, *r, MeasureRows()); }

// The element number becomes the argument the ratio rows work with. With 0 NamesElement is false
// for the three ratios, while the switch row has no such test.
int CEqQX410::GetScalingParam(ScalingParam* r, int element, int, int) {
  return panel::Fill(*this, *r, ScalingRows(), element);
}
int CEqQX410::SetScalingParam(ScalingParam* r, int element, int, int) {
  return panel::Apply(*this, *r, ScalingRows(), element);
}

int CEqQX410::GetIntegrationParam(IntegrationParam* r, int, int, int) {
  namespace f = panel::integration;
  // Uses the same option test as the rated time's row, so what is announced as available and what
  // the walk offers agree.
  r->Available = FieldBit(f::Mode) | FieldBit(f::Timer) | (IsDAOutputEnable() ? FieldBit(f::DaTimer) : 0);
  r->IndependentOn = 0;
  r->State = 0;
  return panel::Fill(*this, *r, IntegrationRows());
}
int CEqQX410::SetIntegrationParam(IntegrationParam* r, int, int, int) {
  return panel::Apply(*this, *r, IntegrationRows());
}

int CEqQX410::GetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  r->Available = -1 & ~FieldBit(panel::harmonics::MinOrder);
  panel::Fill(*this, *r, HarmonicsRows());
  // The row table has no lowest order, so the walk would leave an old value standing in a reused
  // record.
  r->MinOrder.Reset();
  return 0;
}
int CEqQX410::SetHarmonicsParam(HarmonicsParam* r, int, int, int) { return panel::Apply(*this, *r, HarmonicsRows()); }

// ---- Averaging, filter (groups 23, 24) ------------------------------------------------------------------------------

int CEqQX410::GetAveragingParam(AveragingParam* r, int, int, int) { return panel::Fill(*this, *r, AveragingRows()); }
int CEqQX410::SetAveragingParam(AveragingParam* r, int, int, int) { return panel::Apply(*this, *r, AveragingRows()); }

int CEqQX410::GetFilterParam(FilterParam* r, int, int, int) { return panel::Fill(*this, *r, FilterRows()); }
int CEqQX410::SetFilterParam(FilterParam* r, int, int, int) { return panel::Apply(*this, *r, FilterRows()); }

// ---- Update rate, synchronization source (groups 25, 26) ------------------------------------------------------------

int CEqQX410::GetUpdateRateParam(UpdateRateParam* r, int, int, int) {
  panel::Fill(*this, *r, UpdateRateRows());
  // The row is marked SetOnly, so the walk passes it over. Its choices and current position are
  // put in here, whatever the mask selects.
  panel::FillList(r->SignalSelect, models::ChoiceWords(kSyncSources), Setup.Synchronize);
  for (ParamItem* unused : {&r->VoltageRectifier, &r->CurrentRectifier, &r->SensorRectifier, &r->FreqFilter,
                            &r->UpdateMode, &r->MeasureMethod, &r->Response})
    unused->Reset();
  r->Reserved = 0;
  return 0;
}
int CEqQX410::SetUpdateRateParam(UpdateRateParam* r, int, int, int) {
  return panel::Apply(*this, *r, UpdateRateRows());
}

int CEqQX410::GetSyncSrcParam(SyncSrcParam* r, int, int, int) {
  // Both conditions are needed: the rate has to stand at auto, and that choice is listed for the E
  // edition alone.
  r->DetailFlag = IsEEdition() && Setup.UpdateRate == qx410::kRateAuto ? 1 : 0;
  return panel::Fill(*this, *r, SyncSrcRows());
}
int CEqQX410::SetSyncSrcParam(SyncSrcParam* r, int, int, int) { return panel::Apply(*this, *r, SyncSrcRows()); }

// ---- Utility (group 27)
// ----------------------------------------------------------------------------------------------

QStringList CEqQX410::MathNames() const {
  // Rows this instrument lacks are left out, not blanked as in GetRangeNameList, so a position
  // here is not a math table row. Users of the list have to match by text.
  QStringList out;
  const qx410::MathRow* rows = qx410::MathTable();
  for (int k = 0; k < qx410::kMathRows; ++k) {
    const qx410::MathRow& row = rows[k];
    if (QLatin1String(row.token) == QLatin1String("EFF") && Variant != 6 && Variant != 7) continue;
    // Elements count from 1 in the table and from 0 in the test: a row of element 2 asks about
    // index 1. Rows below 1 belong to no element and pass.
    if (row.element >= 1 && !IsElementValid(row.element - 1, true)) continue;
    if (row.element == 4 && ElementCount < 2) continue;
    out << models::ChoiceWord(QString::fromUtf8(row.name));
  }
  return out;
}

int CEqQX410::GetUtilityParam(UtilityParam* r, int, int, int) {
  r->Available = -1;
  r->CF6AEnabled = IsEEdition() ? 1 : 0;
  if (Selected(r->Mask, panel::utility::CrestFactor)) {
    // Position 0 stands for crest factor 3 and position 1 for 6; the set turns it back the same
    // way.
    FillInts(r->CrestFactor, {3, 6}, Utility.CrestFactor == 3 ? 0 : 1);
    r->CF6A = Utility.ExpandMode ? 1 : 0;
  }
  // The held name comes from the whole math table, so a stored function that MathNames leaves out
  // still has a text to show.
  if (Selected(r->Mask, panel::utility::Math)) panel::FillHeld(r->Math, MathNames(), HeldMathName());
  return 0;
}

// The display text of the math row the instrument holds; empty when the
// stored row is none of the table's.
QString CEqQX410::HeldMathName() const {
  const int stored = Setup.MathType;
  return stored >= 0 && stored < qx410::kMathRows ? models::ChoiceWord(QString::fromUtf8(qx410::MathTable()[stored].name))
                                                 : QString();
}

int CEqQX410::SetUtilityParam(UtilityParam* r, int, int, int) {
  int refused = 0;
  const int id = DeviceId;
  if (Selected(r->Mask, panel::utility::CrestFactor)) {
    const int crest = r->CrestFactor.current == 0 ? 3 : 6;
    // The CF6A switch counts with crest factor 6 alone; together with 3 it is ignored and not
    // refused.
    const bool expand = crest == 6 && r->CF6A != 0;
    if (expand && !IsEEdition()) {
      refused = models::RefuseParameter(CEqQX410::kClassName, "SetUtilityParam", "CrestFactor", QStringLiteral("A6"));
    } else if (crest != Utility.CrestFactor || expand != Utility.ExpandMode) {
      Utility.CrestFactor = crest;
      Utility.ExpandMode = expand;
      if (const int failed = Utility.Save(*this, id)) return failed;
    }
  }
  if (Selected(r->Mask, panel::utility::Initialize)) {
    // A reset loses the instrument's item list: it is kept aside and sent
    // back once every group is loaded again.
    const int count = std::clamp(Numeric.NormalCount, 0, qx410::CNumeric::kNormalItems);
    std::vector<models::ItemCode> items;
    for (int k = 0; k < count; ++k) {
      // The index stays inside the array because the count was clamped to its size; a negative
      // count gives an empty list.
      const qx410::Item& item = Numeric.NormalItems[std::size_t(k)];
      items.push_back({item.function, item.element, item.order});
    }
    if (const int failed = models::InitializeKeepingItems(*this, std::move(items), models::InitializeAnswer::ReloadEnds))
      return failed;
  }
  // Handled after the reset, so the wanted function is compared with the settings as they stand
  // after it, and a function sent earlier would not survive it.
  if (Selected(r->Mask, panel::utility::Math)) {
    const QString text = r->Math.CurrentText();
    int row = -1;
    // Searches the whole table because Setup.MathType holds a table row, which the position in the
    // shortened list does not give.
    for (int k = 0; k < qx410::kMathRows; ++k)
      if (text == models::ChoiceWord(QString::fromUtf8(qx410::MathTable()[k].name))) row = k;
    const panel::HeldChoice choice =
        panel::TakeHeld(r->Math, MathNames(), HeldMathName(), CEqQX410::kClassName, "SetUtilityParam", "Math");
    // A text this table does not know leaves the row at -1. Storing that would make the held row
    // invalid, so it counts as refused.
    if (choice == panel::HeldChoice::Refused || row < 0) {
      refused = 1;
    } else if (row != Setup.MathType) {
      Setup.MathType = row;
      if (const int failed = Setup.Save(*this, id, 6, FieldBit(panel::utility::Math))) return failed;
    }
  }
  return refused;
}

// ---- Range (group 28)
// ------------------------------------------------------------------------------------------------

namespace {
const QStringList kModeNames = {QStringLiteral("RMS"), QStringLiteral("VMEAN"), QStringLiteral("DC")};

// A row of the family's range table that this model offers with its crest
// factor on the given input (sensor bits 0: the direct input).
bool Offered(std::span<const RangeEntry> table, int row, int modelBit, int crestFactor, int sensor) {
  // The row comes as a plain number from a record, so it is checked before it is used as an index;
  // a negative one must be caught before the cast to an unsigned type.
  if (row < 0 || static_cast<std::size_t>(row) >= table.size()) return false;
  // All four conditions must hold. The sensor bits have to be equal, not just overlap, so the
  // direct input's 0 shuts out every sensor row. Auto rows are shut out too, because auto ranging
  // is a field of its own.
  const RangeEntry& r = table[std::size_t(row)];
  return (r.enableMask & modelBit) != 0 && (r.groupFlags & qx410::CrestFactorGroup(crestFactor)) != 0 &&
         (r.groupFlags & qx410::kGroupAuto) == 0 && (r.groupFlags & qx410::kGroupSensors) == sensor;
}
}  // namespace

int CEqQX410::GetRangeParam(RangeParam* r, int element, int, int) {
  namespace f = panel::range;
  if (element >= 0 && element < static_cast<int>(r->ModuleCode.size()))
    r->ModuleCode[std::size_t(element)] = element == 0 ? 50 : 0;
  r->ExpandModeAvailable = 0;
  const auto current = qx410::CurrentRangeTable();
  const auto voltage = qx410::VoltageRangeTable();
  if (Selected(r->Mask, f::CurrentAuto)) r->CurrentAuto = Range.CurrentAuto;
  if (Selected(r->Mask, f::Terminal)) r->Terminal = Range.CurrentExternal;
  // A stored row outside the table leaves the record's range, label and unit as they were, so the
  // caller sees no new range.
  if (Selected(r->Mask, f::CurrentRange) && Range.CurrentRange >= 0 &&
      std::size_t(Range.CurrentRange) < current.size()) {
    r->CurrentRange = Range.CurrentRange;
    r->CurrentRangeLabel = current[std::size_t(Range.CurrentRange)].label;
    r->CurrentRangeUnit = current[std::size_t(Range.CurrentRange)].unitCode;
  }
  if (Selected(r->Mask, f::VoltageAuto)) r->VoltageAuto = Range.VoltageAuto;
  if (Selected(r->Mask, f::VoltageRange) && Range.VoltageRange >= 0 &&
      std::size_t(Range.VoltageRange) < voltage.size()) {
    r->VoltageRange = Range.VoltageRange;
    r->VoltageRangeLabel = voltage[std::size_t(Range.VoltageRange)].label;
    r->VoltageRangeUnit = voltage[std::size_t(Range.VoltageRange)].unitCode;
  }
  // The jump range and its list of enabled ranges share one field bit and are read and set
  // together.
  if (Selected(r->Mask, f::CurrentJump)) r->CurrentJump = Input.CurrentJump, r->CurrentEnable = Input.CurrentEnable;
  if (Selected(r->Mask, f::ExSensorJump))
    r->ExSensorJump = Input.ExSensorJump, r->ExSensorEnable = Input.ExSensorEnable;
  if (Selected(r->Mask, f::VoltageJump)) r->VoltageJump = Input.VoltageJump, r->VoltageEnable = Input.VoltageEnable;
  // Current and voltage mode show the same stored input mode, so both lists stand on the same
  // entry after a get.
  if (Selected(r->Mask, f::CurrentMode))
    panel::FillList(r->CurrentModeList, kModeNames, Setup.InputMode), r->CurrentMode = Setup.InputMode;
  if (Selected(r->Mask, f::VoltageMode))
    panel::FillList(r->VoltageModeList, kModeNames, Setup.InputMode), r->VoltageMode = Setup.InputMode;
  // The element counts from 1 here. With 0 or a number beyond the instrument's elements the ratio
  // item is left alone.
  if (Selected(r->Mask, f::CurrentSensorRatio) && element >= 1 && element <= GetElementNum(false))
    panel::FillReal(r->CurrentSensorRatio, 7,
                    Scaling.Values[std::size_t(ElementToDisplay(element) - 1)][qx410::CScaling::kSensor],
                    qx410::CScaling::kRatioLow, qx410::CScaling::kRatioHigh);
  return 0;
}

// Written out: the range fields are plain numbers of the record. A value
// with no place here is refused (logged) and the later fields still go; a
// failed save ends the set, except the voltage range's, after which the
// later fields still go. The first failure is what the set answers.
int CEqQX410::SetRangeParam(RangeParam* r, int element, int, int) {
  namespace f = panel::range;
  constexpr const char* kOp = "SetRangeParam";
  const int id = DeviceId;
  int failure = 0;
  int refused = 0;
  bool sent = false;
  // A save's result, kept when it is the first failure; false on failure.
  const auto saved = [&](int result) {
    sent = true;
    // A later failure does not replace an earlier one, which matters after a failed voltage range,
    // when the set goes on.
    if (result != 0 && failure == 0) failure = result;
    return result == 0;
  };
  const auto refuse = [&](const char* name, int value) {
    refused = models::RefuseParameter(CEqQX410::kClassName, kOp, name, QString::number(value));
  };
  const auto answer = [&](int nothingSent) {
    // A failed save outranks a refusal, and a refusal outranks success. With nothing refused, the
    // answer is 0 if something was sent and the passed value, -1, if every selected field already
    // matched.
    return failure != 0 ? failure : refused != 0 ? refused : sent ? 0 : nothingSent;
  };
  const auto twoState = [&](int value, const char* name) {
    if (value == 0 || value == 1) return true;
    refuse(name, value);
    return false;
  };
  // The mask is tested first, so a field that was not selected is neither checked nor logged. Auto
  // ranging comes before the ranges because their tests below read the stored switch.
  if (Selected(r->Mask, f::CurrentAuto) && twoState(r->CurrentAuto, "CurrentAuto") &&
      r->CurrentAuto != Range.CurrentAuto) {
    Range.CurrentAuto = r->CurrentAuto;
    if (!saved(Range.Save(*this, id, FieldBit(f::CurrentAuto)))) return answer(-1);
  }
  if (Selected(r->Mask, f::VoltageAuto) && twoState(r->VoltageAuto, "VoltageAuto") &&
      r->VoltageAuto != Range.VoltageAuto) {
    Range.VoltageAuto = r->VoltageAuto;
    if (!saved(Range.Save(*this, id, FieldBit(f::VoltageAuto)))) return answer(-1);
  }
  if (Selected(r->Mask, f::Terminal)) {
    // Without the option the direct input is the one terminal there is, so the wish is turned into
    // 0 instead of being refused. This also changes the caller's record.
    if (!IsOptionEX()) r->Terminal = 0;
    if (twoState(r->Terminal, "Terminal") && r->Terminal != Range.CurrentExternal) {
      Range.CurrentExternal = r->Terminal;
      if (!saved(Range.Save(*this, id, FieldBit(f::Terminal)))) return answer(-1);
    }
  }
  // A range is sent again while auto ranging is on (a fixed range ends it),
  // but not when this very record switches that auto ranging on.
  const bool currentAutoNow = Selected(r->Mask, f::CurrentAuto) && r->CurrentAuto == 1;
  const bool voltageAutoNow = Selected(r->Mask, f::VoltageAuto) && r->VoltageAuto == 1;
  if (Selected(r->Mask, f::CurrentRange) && !currentAutoNow &&
      (r->CurrentRange != Range.CurrentRange || Range.CurrentAuto != 0)) {
    // Read after the terminal was stored above, so a record that switches to the sensor input and
    // picks a range has that range checked against sensor rows. An OptionEX of 1 uses the EX1
    // rows, another value the EX2 rows.
    const int sensor = Range.CurrentExternal == 0 ? 0 : OptionEX == 1 ? qx410::kGroupSensorEX1 : qx410::kGroupSensorEX2;
    if (!Offered(qx410::CurrentRangeTable(), r->CurrentRange, ModelBit(), GetCrestFactor(), sensor)) {
      refuse("CurrentRange", r->CurrentRange);
    } else {
      Range.CurrentRange = r->CurrentRange;
      if (!saved(Range.Save(*this, id, FieldBit(f::CurrentRange)))) return answer(-1);
    }
  }
  if (Selected(r->Mask, f::VoltageRange) && !voltageAutoNow &&
      (r->VoltageRange != Range.VoltageRange || Range.VoltageAuto != 0)) {
    // Voltage has no sensor input, so the range must carry no sensor bits. The crest factor
    // decides as well: a range of the other crest factor group is refused.
    if (!Offered(qx410::VoltageRangeTable(), r->VoltageRange, ModelBit(), GetCrestFactor(), 0)) {
      refuse("VoltageRange", r->VoltageRange);
    } else {
      Range.VoltageRange = r->VoltageRange;
      // A failed voltage range does not stop the later fields; the first
      // failure is still what the set answers.
      saved(Range.Save(*this, id, FieldBit(f::VoltageRange)));
    }
  }
  // Ties the record's members to the group's for the three jump settings, so that one loop treats
  // them alike and in this order.
  const struct {
    int field;
    int RangeParam::*jump;
    QStringList RangeParam::*list;
    int* storedJump;
    QStringList* storedList;
  } configs[] = {
      {f::CurrentJump, &RangeParam::CurrentJump, &RangeParam::CurrentEnable, &Input.CurrentJump, &Input.CurrentEnable},
      {f::ExSensorJump, &RangeParam::ExSensorJump, &RangeParam::ExSensorEnable, &Input.ExSensorJump,
       &Input.ExSensorEnable},
      {f::VoltageJump, &RangeParam::VoltageJump, &RangeParam::VoltageEnable, &Input.VoltageJump, &Input.VoltageEnable}};
  for (const auto& c : configs) {
    if (!Selected(r->Mask, c.field)) continue;
    // Skipped when both halves match; a change in the list alone still sends the pair.
    if (r->*c.jump == *c.storedJump && r->*c.list == *c.storedList) continue;
    *c.storedJump = r->*c.jump;
    *c.storedList = r->*c.list;
    if (!saved(Input.Save(*this, id, FieldBit(c.field)))) return answer(-1);
  }
  const std::pair<int, int RangeParam::*> modes[] = {{f::CurrentMode, &RangeParam::CurrentMode},
                                                     {f::VoltageMode, &RangeParam::VoltageMode}};
  // Both fields write the one stored input mode. If the record selects both with the same new
  // value, the first pass sends it and the second finds it unchanged; if they differ, the voltage
  // mode comes last and stays.
  for (int k = 0; k < 2; ++k) {
    const int field = modes[k].first;
    if (!Selected(r->Mask, field)) continue;
    // The record's field is the choice: the panel and the tree write it, and
    // the choice lists are only the texts the Get filled for them.
    const int value = r->*modes[k].second;
    // The value is a position in kModeNames, so 0 to 2 are accepted. A refused current mode does
    // not keep the voltage mode from being tried.
    if (value < 0 || value >= kModeNames.size()) {
      refuse("Mode", value);
      continue;
    }
    if (value == Setup.InputMode) continue;
    Setup.InputMode = value;
    if (!saved(Setup.Save(*this, id, 2, FieldBit(field)))) return answer(-1);
  }
  // An element outside the instrument's range is passed over without a refusal, so a set that
  // selects nothing else answers -1.
  if (Selected(r->Mask, f::CurrentSensorRatio) && element >= 1 && element <= GetElementNum(false)) {
    const int slot = ElementToDisplay(element) - 1;
    // The ratio belongs to the scaling group, not the range group, and is held by display slot.
    // The reference lets the take below write the accepted value in place before the save sends
    // it.
    double& stored = Scaling.Values[std::size_t(slot)][qx410::CScaling::kSensor];
    const double value = r->CurrentSensorRatio.GetRealValue();
    const panel::Change change =
        panel::TakeWithOption(IsOptionEX(), value, stored, qx410::CScaling::kRatioLow, qx410::CScaling::kRatioHigh);
    if (change == panel::Change::Refused)
      refused = models::RefuseParameter(CEqQX410::kClassName, kOp, "CurrentSensorRatio", QString::number(value));
    else if (change == panel::Change::Stored)
      saved(Scaling.Save(*this, id, slot, FieldBit(f::CurrentSensorRatio)));
  }
  // Reached with a failure as well, when the voltage range or the sensor ratio failed to save, so
  // the common answer is used and not a plain 0.
  return answer(-1);
}
