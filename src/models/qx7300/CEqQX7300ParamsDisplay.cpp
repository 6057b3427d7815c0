// The display panels' pairs: display mode, numeric, waveform, trend, bar
// and vector pages, and the wave panel (time base and trigger).
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "base/CQxException.h"
#include "instrument/SettingRecords.h"
#include "models/common/PanelRows.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/ParamsFill.h"

using models::FindChoiceByText;
using qx7300::CDisplay;

namespace qx7300::params {
namespace {

// ---- Display mode ----------------------------------------------------------

struct Page {
  // FillPages puts text in the panel's list and page in the parallel number list. The page numbers
  // are the ones the mode table's upper and lower columns are compared with in SetDisplayParam.
  const char* text;
  int page;
};
constexpr Page kNone{"None", 0}, kNumeric{"Numeric", 1}, kWave{"Wave", 2}, kTrend{"Trend", 3}, kBar{"Bar", 4},
    kVector{"Vector", 5};

// The upper pages a lower page goes with, and the lower pages an upper
// page goes with. Bar and vector pages need harmonics.
std::vector<Page> UpperPages(int lower) {
  // A page is not offered beside itself: lower page 1 (numeric) leaves wave and trend above it.
  // Lower page 0 (none) takes the default branch, where all five pages can stand above.
  switch (lower) {
    case 1: return {kWave, kTrend};
    case 2: return {kNumeric, kTrend};
    case 3: return {kNumeric, kWave};
    case 4:
    case 5: return {kNumeric, kWave, kTrend};
    default: return {kNumeric, kWave, kTrend, kBar, kVector};
  }
}
// Bar (4) and vector (5) as upper page allow no lower page, so None is their single entry. None
// comes first for upper pages 1 to 5, so a lower page missing from the list falls back to it
// through FillPages' position 0.
std::vector<Page> LowerPages(int upper) {
  switch (upper) {
    case 1: return {kNone, kWave, kTrend, kBar, kVector};
    case 2: return {kNone, kNumeric, kTrend, kBar, kVector};
    case 3: return {kNone, kNumeric, kWave, kBar, kVector};
    case 4:
    case 5: return {kNone};
    default: return {kNumeric, kWave, kTrend, kBar, kVector};
  }
}

// Builds two lists in step: the entry at a position in texts and the one at the same position in
// numbers are the same page. SetDisplayParam relies on this, as it looks up the number at the
// position selected in the text list.
void FillPages(ParamItem& texts, ParamItem& numbers, const std::vector<Page>& pages, bool harmonics, int page) {
  texts.kind = 2;
  texts.Clear();
  numbers.kind = 2;
  numbers.Clear();
  // Position 0 stays selected when the present page is not among those offered.
  int current = 0;
  for (const Page& p : pages) {
    // Skipped pages take no position, so the selection counts offered entries alone. For example,
    // LowerPages(1) without harmonics becomes None, Wave, Trend, and page 3 is selected at
    // position 2.
    if (!harmonics && (p.page == 4 || p.page == 5)) continue;
    // The count before the entry is added is the position the entry is about to get, so this test
    // has to come before AddText.
    if (p.page == page) current = texts.Count();
    texts.AddText(models::ChoiceWord(QLatin1String(p.text)));
    numbers.AddInt(p.page);
  }
  texts.current = numbers.current = current;
}

// Checks the option a mode row asks for: H needs harmonics, S needs high speed, and a row with
// another value is open to every instrument. FillPages filters by harmonics only, so a pair that
// needs high speed is turned down here, at the Set.
bool ModeOffered(const records::display::ModeRow& row, const CEqQX7300& eq) {
  if (row.option == 'H') return eq.IsHarmonicsEnable();
  if (row.option == 'S') return eq.IsHighSpeedEnable();
  return true;
}

// ---- Numeric page ----------------------------------------------------------

const char* const kFormatTexts[] = {"VAL4", "VAL8", "VAL16", "Matrix", "All", "Single", "Dual", "Custom"};

// The token indexes of the formats offered (single and dual list pages
// need harmonics).
std::vector<int> OfferedFormats(bool harmonics) {
  // The values are indexes into kFormatTexts, not list positions. Without harmonics tokens 5 and 6
  // drop out and token 7 (Custom) moves to position 5, so callers must convert between position
  // and token.
  return harmonics ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7} : std::vector<int>{0, 1, 2, 3, 4, 7};
}
// Keeps the order of formats, so position i of the result belongs to formats[i]. Every value must
// be a valid index of kFormatTexts, as no bound is checked.
QStringList FormatTexts(const std::vector<int>& formats) {
  QStringList out;
  for (int f : formats) out << models::ChoiceWord(QLatin1String(kFormatTexts[f]));
  return out;
}

// The number of pages depends on the format passed in, so a caller that has just changed the
// format has to ask again with the new one.
int PageCount(const CEqQX7300& eq, int format) { return eq.Display.NumericPageCount(eq, format); }

// ---- Waveform --------------------------------------------------------------

struct TimeBase {
  double seconds;
  const char* text;
};
// The entries rise in time. TimeBaseTexts therefore keeps a leading run of them, and an offered
// time base has the same position in the shortened list as here, whatever the update rate. A new
// entry must keep the order.
const TimeBase kTimeBases[] = {{50.0e-6, "0.05ms"}, {100.0e-6, "0.1ms"}, {200.0e-6, "0.2ms"}, {500.0e-6, "0.5ms"},
                               {1.0e-3, "1ms"},     {2.0e-3, "2ms"},     {5.0e-3, "5ms"},     {10.0e-3, "10ms"},
                               {20.0e-3, "20ms"},   {50.0e-3, "50ms"},   {100.0e-3, "100ms"}, {200.0e-3, "200ms"},
                               {500.0e-3, "500ms"}, {1.0, "1s"},         {2.0, "2s"}};

// Either the setting or the instrument's own answer makes the rate count as automatic. The lock
// flags in the two wave Gets look at the setting alone.
bool RateAuto(const CEqQX7300& eq) { return eq.Rate.UpdateRateAutoOnOff != 0 || eq.IsUpdateRateAuto(); }

// The time bases the present update rate allows: at most a tenth of the
// rate, 5 ms while the rate is automatic.
QStringList TimeBaseTexts(const CEqQX7300& eq) {
  // An update rate of 1 s gives a limit of 0.1 s, so the list ends with 100ms (11 entries). An
  // automatic rate ends it at 5ms (7 entries), and UpdateRateSeconds is then not asked.
  const double limit = RateAuto(eq) ? 0.005 : eq.UpdateRateSeconds(eq.Rate.UpdateRate) / 10.0;
  QStringList out;
  // The comparison below allows one part in a billion over the limit, because dividing the rate by
  // ten can give a double slightly under the table's value and would drop the entry that equals
  // the limit.
  for (const TimeBase& t : kTimeBases)
    if (t.seconds <= limit * (1.0 + 1e-9)) out << QLatin1String(t.text);
  return out;
}

QStringList TriggerSources(const CEqQX7300& eq) {
  // The external clock is appended last, so its position moves with the number of elements and the
  // list has to be made for the instrument at hand.
  return records::params::ElementSources(eq.GetElementNum(false)) << QStringLiteral("Ext Clk");
}

// Fixed takes these lists as reference template arguments, which must name objects with static
// storage. A list built in place at the call could not be used there.
const QStringList kWaveFormats = {"Single", "Dual", "Triad", "Quad", "Hexa"};
const QStringList kTriggerModes = {"Auto", "Normal", "OFF"};
const QStringList kTriggerSlopes = {"Rise", "Fall", "Both"};
const QStringList kInterpolations = {"OFF", "Line"};
const QStringList kGraticules = {"Grid", "Frame", "Crosshair"};
const QStringList kTrendFormats = {"Single", "Dual", "Triad", "Quad"};
const QStringList kTrendTdivs = {"3sec",  "6sec",  "10sec", "30sec", "1min",  "3min",   "6min",
                                 "10min", "30min", "1hour", "3hour", "6hour", "12hour", "24hour"};
const QStringList kBarFormats = {"Single", "Dual", "Triad"};
const QStringList kVectorFormats = {"Single", "Dual"};

// Both ends are included. When to is below from the list is empty, which is what a page count of 0
// gives on the numeric page; its Set then passes over the page field.
QStringList Numbers(int from, int to) {
  QStringList out;
  for (int k = from; k <= to; ++k) out << QString::number(k);
  return out;
}

// The bar graph's order lists, made once: every read of the page hands out
// the same (shared) texts.
const QStringList& StartOrders() {
  // Holds 491 texts, and each number stands at the position equal to itself.
  static const QStringList orders = Numbers(0, 490);
  return orders;
}
const QStringList& EndOrders() {
  // Also 491 texts, but starting at 10: position 0 is order 10 and position 490 is order 500. The
  // EndOrder row's offset of 10 goes with this list, so the two must change together.
  static const QStringList orders = Numbers(10, 500);
  return orders;
}

// ---- Display rows ------------------------------------------------------------

// The display pairs' rows: each setting of a page is a member of the
// display group, sent with the page's part of the group's Save.
template <class R>
using DisplayContext = panel::Context<CEqQX7300, R>;
template <class R>
using DisplayRow = panel::Row<DisplayContext<R>>;

template <class R, int Part>
panel::Pair<DisplayContext<R>> DisplayPair(const char* setName, std::vector<DisplayRow<R>> rows) {
  // Part is a template argument, so the save function below can use it without capturing anything.
  // The rows are moved in and belong to the pair from then on.
  return {.className = "CEqQX7300",
          .setName = setName,
          .save =
              [](DisplayContext<R>& c, const DisplayRow<R>&, std::uint64_t bits) {
                // The row is ignored because every setting of a pair goes out with the same part;
                // the bits alone tell which settings are meant. Save's result goes back to the
                // walk unchanged.
                return c.eq.Display.Save(c.eq, c.eq.DeviceId, c.eq.Hspeed, Part, static_cast<int>(bits));
              },
          .rows = std::move(rows)};
}

template <auto F, class C>
auto& Disp(C& c, int) {
  // Turns a member pointer into the accessor form a row needs. The index is unused, as a display
  // setting exists once per instrument. A reference is returned, so the same accessor serves for
  // reading and for storing.
  return c.eq.Display.*F;
}

// A list of fixed texts.
template <class R, ParamItem R::*F, int CDisplay::*M, const QStringList& L>
DisplayRow<R> Fixed(int field) {
  // F names the item in the record, M the stored setting and L its texts, all bound at compile
  // time. The take is left at the row's default, whereas Listed asks for its own.
  return {.field = field,
          .item = panel::Of<F, DisplayContext<R>>,
          .i = Disp<M, DisplayContext<R>>,
          .list = panel::Texts<L, DisplayContext<R>>};
}
// A list that follows the instrument (the update rate, the elements).
template <class R, ParamItem R::*F, int CDisplay::*M>
DisplayRow<R> Listed(int field, QStringList (*list)(const DisplayContext<R>&)) {
  // The list is a function that gets the context, not a ready list. The rows are built once and
  // shared by all instruments of this class, so texts that depend on the instrument have to be
  // made when the row is used.
  return {.field = field,
          .take = panel::Take::Listed,
          .item = panel::Of<F, DisplayContext<R>>,
          .i = Disp<M, DisplayContext<R>>,
          .list = list};
}
template <class C>
QStringList TimeBases(const C& c) {
  return TimeBaseTexts(c.eq);
}
template <class C>
QStringList Triggers(const C& c) {
  return TriggerSources(c.eq);
}
template <class R, ParamItem R::*F>
DisplayRow<R> TriggerLevel(int field) {
  // The level is a real number, so the row binds its setting through d where the list rows use i.
  // The bounds of -100 and 100 apply on both the waveform page and the wave panel.
  return {.field = field,
          .take = panel::Take::Real,
          .item = panel::Of<F, DisplayContext<R>>,
          .d = Disp<&CDisplay::WaveTriggerLevel, DisplayContext<R>>,
          .kind = 7,
          .lower = -100.0,
          .upper = 100.0};
}

// The waveform page and the wave panel share the time base and trigger;
// the waveform and trend pages share the trace look.
template <class R>
void AddTrigger(std::vector<DisplayRow<R>>& rows, int first) {
  using C = DisplayContext<R>;
  // The four fields must be numbered consecutively from first: mode, source, slope, level. Both
  // record types have to use the same member names, since the template reaches them through R.
  rows.push_back(Fixed<R, &R::TriggerMode, &CDisplay::WaveTriggerMode, kTriggerModes>(first));
  rows.push_back(Listed<R, &R::TriggerSource, &CDisplay::WaveTriggerSource>(first + 1, Triggers<C>));
  rows.push_back(Fixed<R, &R::TriggerSlope, &CDisplay::WaveTriggerSlope, kTriggerSlopes>(first + 2));
  rows.push_back(TriggerLevel<R, &R::TriggerLevel>(first + 3));
}
template <class R>
void AddTraceLook(std::vector<DisplayRow<R>>& rows, int first) {
  // Expects four consecutive field numbers too. The settings are the waveform's own members, so a
  // change made on the trend page also shows in the waveform page's next Get; only the part it is
  // sent with differs.
  rows.push_back(Fixed<R, &R::Interpolate1, &CDisplay::WaveInterpolate, kInterpolations>(first));
  rows.push_back(Fixed<R, &R::Graticule1, &CDisplay::WaveGraticule, kGraticules>(first + 1));
  rows.push_back(Fixed<R, &R::ScaleValue1, &CDisplay::WaveScaleValue, kOnOff>(first + 2));
  rows.push_back(Fixed<R, &R::WaveLabel1, &CDisplay::WaveTraceLabel, kOnOff>(first + 3));
}

const panel::Pair<DisplayContext<DisplayWaveParam>>& DisplayWaveRows() {
  using R = DisplayWaveParam;
  namespace w = panel::displaywave;
  // The lambda runs at the first call only, and the language makes that initialization safe
  // between threads. Nothing about a particular instrument may be stored in the rows; it reaches
  // them through the context.
  static const auto pair = [] {
    std::vector<DisplayRow<R>> rows = {
        Fixed<R, &R::Format1, &CDisplay::WaveFormat, kWaveFormats>(w::Format),
        Listed<R, &R::TimeDiv1, &CDisplay::WaveTdiv>(w::TimeDiv, TimeBases<DisplayContext<R>>)};
    AddTrigger(rows, w::TriggerMode);
    AddTraceLook(rows, w::Interpolate);
    return DisplayPair<R, records::display::kWavePart>("SetDisplayWaveParam", std::move(rows));
  }();
  return pair;
}

const panel::Pair<DisplayContext<WaveParam>>& WaveRows() {
  using R = WaveParam;
  // Binds the same time base and trigger members as the waveform page but sends them with the wave
  // measure part. A field added to AddTrigger appears in both pairs.
  static const auto pair = [] {
    std::vector<DisplayRow<R>> rows = {
        Listed<R, &R::TimeDiv, &CDisplay::WaveTdiv>(panel::wave::TimeDiv, TimeBases<DisplayContext<R>>)};
    AddTrigger(rows, panel::wave::TriggerMode);
    return DisplayPair<R, records::display::kWaveMeasurePart>("SetWaveParam", std::move(rows));
  }();
  return pair;
}

const panel::Pair<DisplayContext<DisplayTrendParam>>& TrendRows() {
  using R = DisplayTrendParam;
  namespace t = panel::displaytrend;
  static const auto pair = [] {
    std::vector<DisplayRow<R>> rows = {Fixed<R, &R::Format1, &CDisplay::TrendFormat, kTrendFormats>(t::Format),
                                       Fixed<R, &R::TimeDiv1, &CDisplay::TrendTdiv, kTrendTdivs>(t::TimeDiv)};
    // back() is the time base row only as long as AddTraceLook has not yet added its rows, so this
    // line must stay ahead of that call. The mark ties the row to the trend time base's own read
    // mark.
    rows.back().mark = [](DisplayContext<R>& c, int) -> records::ReadMark& { return c.eq.Display.TrendTdivMark; };
    AddTraceLook(rows, t::Interpolate);
    return DisplayPair<R, records::display::kTrendPart>("SetDisplayTrendParam", std::move(rows));
  }();
  return pair;
}

// A bar order: offered as the numbers lowest to highest, taken back as the
// selected text read as a number.
panel::Change TakeOrder(DisplayContext<DisplayBarParam>& c, const DisplayRow<DisplayBarParam>& row) {
  // Position and number differ in the end order's list, where position 0 reads 10, so the number
  // is taken from the selected text and not from the position.
  const ParamItem& item = row.item(c, row.index);
  // Nothing selected (-1) or a position past the end is refused before the text is read.
  if (item.current < 0 || item.current >= item.Count()) return panel::Change::Refused;
  bool ok = false;
  const int v = item.CurrentText().toInt(&ok);
  // A text that is no number, or one outside the row's own bounds (0 to 490 for the start, 10 to
  // 500 for the end), is refused and leaves the stored order as it was.
  if (!ok || v < row.lower || v > row.upper) return panel::Change::Refused;
  // This is a reference into the display group, so the assignment below changes the setting
  // itself. The return value tells the walk whether there is something to save.
  int& stored = row.i(c, row.index);
  if (v == stored) return panel::Change::Same;
  stored = v;
  return panel::Change::Stored;
}

const panel::Pair<DisplayContext<DisplayBarParam>>& BarRows() {
  using R = DisplayBarParam;
  using C = DisplayContext<R>;
  namespace b = panel::displaybar;
  // Each order row names the other order as its partner, and the start row is the one marked
  // lowest. Both use TakeOrder, while the format is an ordinary fixed list.
  static const auto pair = DisplayPair<R, records::display::kBarPart>(
      "SetDisplayBarParam", {Fixed<R, &R::Format1, &CDisplay::BarFormat, kBarFormats>(b::Format),
                             {.field = b::StartOrder,
                              .take = panel::Take::Own,
                              .item = panel::Of<&R::StartOrder1, C>,
                              .i = Disp<&CDisplay::BarOrderStart, C>,
                              .list = [](const C&) { return StartOrders(); },
                              .lower = 0,
                              .upper = 490,
                              .own = TakeOrder,
                              .partner = Disp<&CDisplay::BarOrderEnd, C>,
                              .lowest = true},
                             {.field = b::EndOrder,
                              .take = panel::Take::Own,
                              .item = panel::Of<&R::EndOrder1, C>,
                              .i = Disp<&CDisplay::BarOrderEnd, C>,
                              .list = [](const C&) { return EndOrders(); },
                              .offset = 10,
                              .lower = 10,
                              .upper = 500,
                              .own = TakeOrder,
                              .partner = Disp<&CDisplay::BarOrderStart, C>}});
  return pair;
}

const panel::Pair<DisplayContext<DisplayVectorParam>>& VectorRows() {
  using R = DisplayVectorParam;
  static const auto pair = DisplayPair<R, records::display::kVectorPart>(
      "SetDisplayVectorParam",
      {Fixed<R, &R::Format1, &CDisplay::VectorFormat, kVectorFormats>(panel::displayvector::Format),
       Fixed<R, &R::Numeric1, &CDisplay::VectorNumeric, kOnOff>(panel::displayvector::Numeric)});
  return pair;
}

// Fills a display pair's record and answers 0.
template <class R>
int FillDisplayPair(CEqQX7300& eq, R& r, const panel::Pair<DisplayContext<R>>& pair) {
  // Reads the mask from the record itself, so the caller sets it before the Get. Fields such as
  // Available and the trigger locks lie outside the rows, and the Get methods set them before
  // coming here.
  DisplayContext<R> c{eq, r};
  panel::Get(c, panel::Mask(r.Mask), pair.rows);
  return 0;
}
template <class R>
int ApplyDisplayPair(CEqQX7300& eq, R& r, const panel::Pair<DisplayContext<R>>& pair) {
  DisplayContext<R> c{eq, r};
  // Unlike the fill, this passes the walk's result on, and SetDisplayTrendParam depends on it to
  // decide whether the trend may still be cleared.
  return panel::Set(pair, c, panel::Mask(r.Mask));
}

}  // namespace
}  // namespace qx7300::params

// ---- Display mode ----------------------------------------------------------------

int CEqQX7300::GetDisplayParam(DisplayParam* r, int, int, int) {
  const bool harmonics = IsHarmonicsEnable();
  // Written whatever the mask selects. With harmonics every bit is set; without them only the bar
  // and vector pages' bits are cleared.
  r->PageBits =
      harmonics
          ? -1
          : ~(panel::display::PageBit(panel::display::BarPage) | panel::display::PageBit(panel::display::VectorPage));
  r->ModeIconSet = 1;
  const auto modes = records::display::DisplayModeTable();
  // A stored mode outside the table is read as row 0, so an unexpected value cannot index past the
  // end. The table must therefore have at least one row.
  const records::display::ModeRow& mode = modes[static_cast<std::size_t>(
      Display.Mode >= 0 && Display.Mode < static_cast<int>(modes.size()) ? Display.Mode : 0)];
  // Each list is built from the other page of the present mode, so changing one list alone still
  // gives an allowed pair. With numeric above wave, the upper list is Numeric, Trend and the lower
  // one None, Wave, Trend, plus Bar and Vector when harmonics are there.
  if (qx7300::params::Selected(r->Mask, panel::display::Mode1))
    FillPages(r->Mode1, r->Mode1Kinds, qx7300::params::UpperPages(mode.lower), harmonics, mode.upper);
  if (qx7300::params::Selected(r->Mask, panel::display::Mode2))
    FillPages(r->Mode2, r->Mode2Kinds, qx7300::params::LowerPages(mode.upper), harmonics, mode.lower);
  return 0;
}

int CEqQX7300::SetDisplayParam(DisplayParam* r, int, int, int) {
  // One selected field is enough to go on, but both pages are read below, because a mode is one
  // table row that names the two together. The record must carry both lists even when only one
  // field is selected.
  if (!qx7300::params::Selected(r->Mask, panel::display::Mode1) &&
      !qx7300::params::Selected(r->Mask, panel::display::Mode2))
    return 0;
  // The selection comes from the text list and the value from the number list beside it, which
  // FillPages fills in the same order.
  const IntChoice* upper = r->Mode1Kinds.IntAt(r->Mode1.current);
  const IntChoice* lower = r->Mode2Kinds.IntAt(r->Mode2.current);
  if (upper == nullptr || lower == nullptr) return qx7300::params::Refuse("SetDisplayParam");
  const auto modes = records::display::DisplayModeTable();
  for (int row = 0; row < static_cast<int>(modes.size()); ++row) {
    const records::display::ModeRow& m = modes[static_cast<std::size_t>(row)];
    if (m.upper != upper->value || m.lower != lower->value) continue;
    // Comes before the option check, so choosing the present mode again answers 0 and sends
    // nothing.
    if (row == Display.Mode) return 0;
    if (!qx7300::params::ModeOffered(m, *this)) return qx7300::params::Refuse("SetDisplayParam");
    // Stored before Save is called, so the new mode stays stored even when Save reports a failure.
    Display.Mode = row;
    // Both fields' bits go out together, since one mode covers the upper and the lower page.
    return Display.Save(*this, DeviceId, Hspeed, records::display::kModePart,
                        qx7300::params::Bit(panel::display::Mode1) | qx7300::params::Bit(panel::display::Mode2));
  }
  // Reached when no table row has this pair of pages: nothing is stored or sent.
  return 0;
}

// ---- Numeric page ----------------------------------------------------------------

int CEqQX7300::GetDisplayNumericParam(DisplayNumericParam* r, int, int, int) {
  const std::vector<int> formats = qx7300::params::OfferedFormats(IsHarmonicsEnable());
  if (qx7300::params::Selected(r->Mask, panel::displaynumeric::Format)) {
    // Turns the stored token into its place in the offered list: token 7 is at position 5 without
    // harmonics. A token that is not offered, such as 5 without harmonics, shows as position 0.
    const auto at = std::find(formats.begin(), formats.end(), Display.NumericFormat);
    records::params::FillTexts(r->Format1, qx7300::params::FormatTexts(formats),
                               at == formats.end() ? 0 : static_cast<int>(at - formats.begin()));
  }
  // Pages count from 1 and list positions from 0, so page 3 is selected at position 2. The list's
  // length follows the stored format.
  if (qx7300::params::Selected(r->Mask, panel::displaynumeric::Page))
    records::params::FillTexts(r->PageNo1,
                               qx7300::params::Numbers(1, qx7300::params::PageCount(*this, Display.NumericFormat)),
                               Display.NumericPage - 1);
  return 0;
}

int CEqQX7300::SetDisplayNumericParam(DisplayNumericParam* r, int, int, int) {
  constexpr const char* kOp = "SetDisplayNumericParam";
  // A value with no place here is skipped (logged); the page still goes,
  // and the pair answers 1.
  int refused = 0;
  // The format goes first because the page check further down counts the pages of the format
  // stored by then.
  if (qx7300::params::Selected(r->Mask, panel::displaynumeric::Format)) {
    // The stored format is the token's index, which the offered list's
    // position equals only with harmonics.
    const std::vector<int> formats = qx7300::params::OfferedFormats(IsHarmonicsEnable());
    // Matching by text lets a record whose list was filled with other options still find its
    // format, even where the positions differ.
    const int position = FindChoiceByText(r->Format1, qx7300::params::FormatTexts(formats));
    // When the text has no match the stored format is kept, so the comparison below finds no
    // change and nothing is sent for it.
    const int format = position < 0 ? Display.NumericFormat : formats[static_cast<std::size_t>(position)];
    if (position < 0) refused = qx7300::params::Refuse(kOp);
    if (format != Display.NumericFormat) {
      Display.NumericFormat = format;
      // A failed save ends the Set here and the page is not sent.
      if (const int failed = Display.Save(*this, DeviceId, Hspeed, records::display::kNumericPart,
                                          qx7300::params::Bit(panel::displaynumeric::Format)))
        return failed;
    }
  }
  // An empty page list has nothing to choose from and is passed over, not refused.
  if (qx7300::params::Selected(r->Mask, panel::displaynumeric::Page) && r->PageNo1.Count() > 0) {
    if (r->PageNo1.current < 0 || r->PageNo1.current >= r->PageNo1.Count()) return qx7300::params::Refuse(kOp);
    // A text that is not a number reads as 0, which lies below the first page and fails the range
    // check when it differs from the stored page.
    const int page = r->PageNo1.CurrentText().toInt();
    if (page != Display.NumericPage) {
      // PageCount is asked with the format as it stands now, including one changed a few lines
      // above.
      if (page < 1 || page > qx7300::params::PageCount(*this, Display.NumericFormat))
        return qx7300::params::Refuse(kOp);
      Display.NumericPage = page;
      if (const int failed = Display.Save(*this, DeviceId, Hspeed, records::display::kNumericPart,
                                          qx7300::params::Bit(panel::displaynumeric::Page)))
        return failed;
    }
  }
  return refused;
}

// ---- Waveform page and wave panel -----------------------------------------------------

int CEqQX7300::GetDisplayWaveParam(DisplayWaveParam* r, int, int, int) {
  // Every field is reported available except the group. This and the lock are set on each Get,
  // whatever the mask.
  r->Available = ~qx7300::params::Bit(panel::displaywave::Group);
  r->TriggerLock = Rate.UpdateRateAutoOnOff != 0 ? 1 : 0;
  return qx7300::params::FillDisplayPair(*this, *r, qx7300::params::DisplayWaveRows());
}

int CEqQX7300::SetDisplayWaveParam(DisplayWaveParam* r, int, int, int) {
  return qx7300::params::ApplyDisplayPair(*this, *r, qx7300::params::DisplayWaveRows());
}

int CEqQX7300::GetWaveParam(WaveParam* r, int, int, int) {
  // The same flag as the waveform page's TriggerLock, under this record's own name, because both
  // views show the same trigger settings.
  r->TriggerLocked = Rate.UpdateRateAutoOnOff != 0 ? 1 : 0;
  return qx7300::params::FillDisplayPair(*this, *r, qx7300::params::WaveRows());
}

int CEqQX7300::SetWaveParam(WaveParam* r, int, int, int) {
  return qx7300::params::ApplyDisplayPair(*this, *r, qx7300::params::WaveRows());
}

// ---- Trend, bar and vector pages -----------------------------------------------------

int CEqQX7300::GetDisplayTrendParam(DisplayTrendParam* r, int, int, int) {
  r->Available = ~(qx7300::params::Bit(panel::displaytrend::Group) | qx7300::params::Bit(panel::displaytrend::Numeric));
  return qx7300::params::FillDisplayPair(*this, *r, qx7300::params::TrendRows());
}

int CEqQX7300::SetDisplayTrendParam(DisplayTrendParam* r, int, int, int) {
  // A refused or failed setting returns before the clear, so the trend data are kept in that case.
  if (const int result = qx7300::params::ApplyDisplayPair(*this, *r, qx7300::params::TrendRows())) return result;
  // Clearing the trend is an action; its failure reaches the caller.
  if (qx7300::params::Selected(r->Mask, panel::displaytrend::Clear) &&
      Set(DeviceId, QStringLiteral(":DISP:TREN:CLE")) != 0)
    throw CQxException(QStringLiteral("SetTrendClear::Error"));
  return 0;
}

int CEqQX7300::GetDisplayBarParam(DisplayBarParam* r, int, int, int) {
  r->Available = ~qx7300::params::Bit(panel::displaybar::Group);
  return qx7300::params::FillDisplayPair(*this, *r, qx7300::params::BarRows());
}

int CEqQX7300::SetDisplayBarParam(DisplayBarParam* r, int, int, int) {
  return qx7300::params::ApplyDisplayPair(*this, *r, qx7300::params::BarRows());
}

int CEqQX7300::GetDisplayVectorParam(DisplayVectorParam* r, int, int, int) {
  r->Available = ~qx7300::params::Bit(panel::displayvector::Group);
  return qx7300::params::FillDisplayPair(*this, *r, qx7300::params::VectorRows());
}

int CEqQX7300::SetDisplayVectorParam(DisplayVectorParam* r, int, int, int) {
  return qx7300::params::ApplyDisplayPair(*this, *r, qx7300::params::VectorRows());
}
