// The pairs of the display panels: display mode, numeric, waveform, trend,
// bar and vector screens, and the waveform trigger panel. Every value lives
// in the display group, whose Save sends it by part and mask.
#include <QStringList>

#include <utility>
#include <vector>

#include "base/CQxException.h"
#include "instrument/SettingRecords.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/ParamsRows.h"

namespace qx8500::params {
namespace {

using Display = qx8500::CDisplay;

// The views a display mode shows: 0 none, 1 numeric, 2 wave, 3 bar,
// 4 vector, 5 trend, 6 math, 7 FFT, 8 IEC, 9 harmonics, 10 cycle by cycle,
// 11 flicker. Rows in the display group's mode order.
struct ModeViews {
  // A lower view of 0 means that the upper view has the screen to itself.
  int upper, lower;
  bool harmonics;  // needs the harmonics option
};
// The row number is the value kept in Display.Mode, so rows must not be reordered. SetDisplayParam
// finds a mode by its pair of views, which works because no pair appears twice. The flag is set on
// exactly those rows that show a bar or vector view.
constexpr ModeViews kModeViews[Display::kModes] = {
    {1, 0, false}, {2, 0, false}, {3, 0, true},  {4, 0, true},   {5, 0, false}, {1, 2, false}, {1, 3, true},
    {1, 5, false}, {2, 3, true},  {2, 5, false}, {3, 5, true},   {6, 0, false}, {1, 6, false}, {7, 0, false},
    {1, 7, false}, {2, 7, false}, {8, 9, false}, {10, 0, false}, {11, 0, false}};

// One choice of a view list: the word shown, the view's code as in kModeViews, and whether it is
// left out without the harmonics option.
struct View {
  const char* text;
  int code;
  bool harmonics;
};
using ViewList = std::vector<View>;

// The upper views a mode's lower view allows, and the lower views its upper
// view allows.
const ViewList& UpperViews(int lower) {
  // Each list holds just the upper views that form a mode with the given lower view. With wave
  // below, for example, only numeric may stand above, since {1, 2} is the only such row in
  // kModeViews. A new mode row therefore needs its entry here and in LowerViews.
  static const ViewList lists[4] = {
      {{"Numeric", 1, false}, {"Wave", 2, false}, {"Trend", 5, false}, {"Bar", 3, true}, {"Vector", 4, true}},
      {{"Numeric", 1, false}},
      {{"Numeric", 1, false}, {"Wave", 2, false}},
      {{"Numeric", 1, false}, {"Wave", 2, false}, {"Bar", 3, true}}};
  // A lower view without a list of its own, such as 6 or 9, gets the list for no lower view.
  return lists[lower == 2 ? 1 : lower == 3 ? 2 : lower == 5 ? 3 : 0];
}
const ViewList& LowerViews(int upper) {
  // The counterpart of UpperViews: bar allows only trend below it, and trend and vector allow
  // nothing. The views shown alone come first in every list as "None", so a single view can always
  // be chosen.
  static const ViewList lists[5] = {{{"None", 0, false}, {"Wave", 2, false}, {"Trend", 5, false}, {"Bar", 3, true}},
                                    {{"None", 0, false}, {"Trend", 5, false}, {"Bar", 3, true}},
                                    {{"None", 0, false}, {"Trend", 5, false}},
                                    {{"None", 0, false}},
                                    {{"None", 0, false}}};
  // Upper views without a list of their own get the numeric view's list. A choice from it need not
  // form a mode with them; SetDisplayParam then finds no row and sends nothing.
  return lists[upper == 2 ? 1 : upper == 3 ? 2 : upper == 5 ? 3 : upper == 4 ? 4 : 0];
}

// Fills two parallel items, the words to show and the codes behind them. They must stay in step,
// because SetDisplayParam looks up the code at the position selected among the words.
void FillViews(ParamItem& texts, ParamItem& codes, const ViewList& views, bool harmonics, int current) {
  texts.kind = 2;
  texts.Clear();
  codes.kind = 2;
  codes.Clear();
  texts.current = codes.current = 0;
  for (const View& v : views) {
    if (v.harmonics && !harmonics) continue;
    // Taken before the entry is added, so the count is the position it is about to get. Skipped
    // views leave no gap: without harmonics, trend is at position 2 in the first upper list, after
    // numeric and wave. A current view that is not offered leaves the selection at 0.
    if (v.code == current) texts.current = codes.current = texts.Count();
    texts.AddText(models::ChoiceWord(QString::fromLatin1(v.text)));
    codes.AddInt(v.code);
  }
}

// These lists are passed to FixedRow as template arguments by reference, so they have to be
// objects at namespace scope and not locals.
const QStringList kSplits = {QStringLiteral("Single"), QStringLiteral("Dual"), QStringLiteral("Triad"),
                             QStringLiteral("Quad")};
// Built from kSplits, so it must stay below it: objects in one source file are initialized in the
// order of their definitions. It holds Single, Dual and Triad, without Quad.
const QStringList kBarSplits = kSplits.mid(0, 3);
const QStringList kInterpolations = {QStringLiteral("OFF"), QStringLiteral("Line")};
const QStringList kGraticules = {QStringLiteral("Grid"), QStringLiteral("Frame"), QStringLiteral("Crosshair")};
const QStringList kSlopes = {QStringLiteral("Rise"), QStringLiteral("Fall"), QStringLiteral("Both")};
const QStringList kTrendTdivs = {QStringLiteral("3sec"),   QStringLiteral("6sec"),  QStringLiteral("10sec"),
                                 QStringLiteral("30sec"),  QStringLiteral("1min"),  QStringLiteral("3min"),
                                 QStringLiteral("6min"),   QStringLiteral("10min"), QStringLiteral("30min"),
                                 QStringLiteral("1hour"),  QStringLiteral("3hour"), QStringLiteral("6hour"),
                                 QStringLiteral("12hour"), QStringLiteral("1day")};

// The time bases the update rate allows: at most a tenth of the rate.
QStringList TdivTexts(int updateRate) {
  static const char* const kShown[] = {"0.5ms", "1ms",   "2ms",   "5ms",   "10ms", "20ms",
                                       "50ms",  "100ms", "200ms", "500ms", "1s",   "2s"};
  static const double kRates[] = {50.0e-3, 100.0e-3, 250.0e-3, 500.0e-3, 1.0, 2.0, 5.0, 10.0, 20.0};
  // An update rate outside the table counts as 50 ms, which gives the shortest list of time bases.
  const double rate = updateRate >= 0 && updateRate < 9 ? kRates[updateRate] : kRates[0];
  QStringList texts;
  // The labels ascend, so the ones allowed are the first rows without gaps, and a position in the
  // list equals the row number that WaveTdivSeconds takes. At 250 ms the limit is 25 ms and the
  // list ends with 20ms.
  for (int row = 0; row < 12; ++row)
    // Compared with a margin: a tenth of 50 ms is 5 ms exactly.
    if (Display::WaveTdivSeconds(row) <= rate / 10.0 * (1.0 + 1e-9)) texts << QString::fromLatin1(kShown[row]);
  return texts;
}

QStringList TriggerModeTexts(const CEqQX8500& eq) {
  QStringList texts = {QStringLiteral("Auto"), models::ChoiceWord(QStringLiteral("Normal"))};
  // OFF is appended at the end, so Auto and Normal have the same positions on instruments with and
  // without it.
  if (eq.GetEquipmentKind() == CEqQX8500::kKindQX8500E || eq.IsAdFirmware()) texts << QStringLiteral("OFF");
  return texts;
}
// The external clock follows the element sources, so its position depends on how many of them
// there are for n elements.
QStringList TriggerSourceTexts(int n) { return ElementSources(n) << QStringLiteral("Ext Clk"); }

// The numeric formats offered (VAL4, VAL8, VAL16, All; Single and Dual
// with harmonics) and the pages of a format.
QStringList NumericFormatTexts(bool harmonics) {
  QStringList texts = {QStringLiteral("VAL4"), QStringLiteral("VAL8"), QStringLiteral("VAL16"),
                       models::ChoiceWord(QStringLiteral("All"))};
  // The two harmonics formats come last, at positions 4 and 5, so the first four formats keep
  // their positions when the option is absent.
  if (harmonics) texts << QStringLiteral("Single") << QStringLiteral("Dual");
  return texts;
}
// Format 3 is "All", the only one whose page count depends on the harmonics option. The harmonics
// formats and unknown values have 0 pages, which NumericRows reads as having no page to choose.
int PageCount(int format, bool harmonics) {
  if (format >= 0 && format <= 2) return 9;
  if (format == 3) return harmonics ? 9 : 5;
  return 0;
}
// Reads the format held in the display group at the time of the call, so the page range follows a
// format that has just been stored.
int PageCount(const CEqQX8500& eq) { return PageCount(eq.Display.MathNumericFormat, eq.IsHarmonicsEnable()); }

// ---- Display rows ----------------------------------------------------------------------

// clang-format off
// Every value of a display pair is a member of the display group, sent with
// the page's part of the group's Save and the field's bit.
template <class R, int Part>
Pair<R> DisplayPair(const char* setName, std::vector<Row<R>> rows) {
  // Part is a template argument, so the lambda can use it without capturing anything. One Save per
  // page covers the fields named by the bits.
  return {
      .className = kClassName, .setName = setName,
      .save = [](Ctx<R>& c, const Row<R>&, std::uint64_t bits) {
        return c.eq.Display.Save(c.eq, c.eq.DeviceId, Part, static_cast<int>(bits));
      },
      .rows = std::move(rows)};
}

// Returns a reference to the member, so a row can both read and store through it. The return type
// follows the member, which lets the same helper serve the int fields and the trigger level's
// double. The index is ignored because these members are single values.
template <auto M, class C>
auto& Disp(C& c, int) {
  return c.eq.Display.*M;
}

// A list of fixed texts.
template <class R, ParamItem R::*F, int Display::*M, const QStringList& L>
Row<R> FixedRow(int field, const char* name) {
  // The row's panel item, its group member and its list are all fixed at compile time, so a row
  // needs only its field number and its name.
  return {.field = field, .item = panel::Of<F, Ctx<R>>, .i = Disp<M, Ctx<R>>, .list = Fixed<L, Ctx<R>>, .name = name};
}

// The waveform time base and trigger, which the waveform page and the wave
// panel both edit, from the time base's field on.
template <class C>
QStringList TimeBases(const C& c) {
  // The choices come from the rate group and are worked out at each call, so a changed update rate
  // changes the list that is offered.
  return TdivTexts(c.eq.Rate.UpdateRate);
}
template <class C>
QStringList TriggerModes(const C& c) {
  return TriggerModeTexts(c.eq);
}
template <class C>
QStringList TriggerSources(const C& c) {
  return TriggerSourceTexts(c.eq.GetElementNum(false));
}
// Adds five rows numbered from first on: time base, mode, source, slope and level. The panel's
// field constants must run in that order without gaps. The time base's item is a template argument
// because the two panels name it differently, TimeDiv1 and TimeDiv; the other four names are the
// same in both.
template <class R, ParamItem R::*TimeDiv>
void AddTrigger(std::vector<Row<R>>& rows, int first) {
  using C = Ctx<R>;
  rows.push_back({.field = first, .take = panel::Take::Listed, .item = panel::Of<TimeDiv, C>,
                  .i = Disp<&Display::WaveTdiv, C>, .list = TimeBases<C>, .name = "WaveTdiv"});
  rows.push_back({.field = first + 1, .take = panel::Take::Listed, .item = panel::Of<&R::TriggerMode, C>,
                  .i = Disp<&Display::WaveTriggerMode, C>, .list = TriggerModes<C>, .name = "WaveTriggerMode"});
  rows.push_back({.field = first + 2, .take = panel::Take::Listed, .item = panel::Of<&R::TriggerSource, C>,
                  .i = Disp<&Display::WaveTriggerSource, C>, .list = TriggerSources<C>, .name = "WaveTriggerSource"});
  rows.push_back(FixedRow<R, &R::TriggerSlope, &Display::WaveTriggerSlope, kSlopes>(first + 3, "WaveTriggerSlope"));
  // The level is the only real number among the five, so it uses the double accessor and has
  // limits of -100 and 100 in place of a list.
  rows.push_back({.field = first + 4, .take = panel::Take::Real, .item = panel::Of<&R::TriggerLevel, C>,
                  .d = Disp<&Display::WaveTriggerLevel, C>, .kind = 7, .lower = -100.0, .upper = 100.0,
                  .name = "WaveTriggerLevel", .bounded = true});
}
// The trace look the waveform and trend pages share.
template <class R>
void AddTraceLook(std::vector<Row<R>>& rows, int first) {
  // Takes four consecutive fields from first on. Both pages edit the same wave members, so a look
  // changed on the trend page is also what the waveform page shows; only the part of the Save
  // differs.
  rows.push_back(FixedRow<R, &R::Interpolate1, &Display::WaveInterpolate, kInterpolations>(first, "WaveInterpolate"));
  rows.push_back(FixedRow<R, &R::Graticule1, &Display::WaveGraticule, kGraticules>(first + 1, "WaveGraticule"));
  rows.push_back(FixedRow<R, &R::ScaleValue1, &Display::WaveScaleValue, kOnOff>(first + 2, "WaveSValue"));
  rows.push_back(FixedRow<R, &R::WaveLabel1, &Display::WaveTraceLabel, kOnOff>(first + 3, "WaveLabel"));
}

const Pair<DisplayNumericParam>& NumericRows() {
  using R = DisplayNumericParam;
  using C = Ctx<R>;
  namespace n = panel::displaynumeric;
  // The pair is built on the first call and shared by the Get and the Set, so both work from the
  // same rows. The page row has its own fill and take, since its range depends on the format.
  static const auto pair = DisplayPair<R, Display::kNumericPart>(
      "SetDisplayNumericParam", {{.field = n::Format, .take = panel::Take::Listed, .item = panel::Of<&R::Format1, C>,
                                  .i = Disp<&Display::MathNumericFormat, C>,
                                  .list = [](const C& c) { return NumericFormatTexts(c.eq.IsHarmonicsEnable()); },
                                  .name = "MathNumericFormat"},
                                 // The pages of the format now stored, taken by their number.
                                 {.field = n::Page, .take = panel::Take::Own, .item = panel::Of<&R::PageNo1, C>,
                                  .i = Disp<&Display::MathNumericPage, C>, .name = "MathNumericPage",
                                  .applies = [](const C& c) { return PageCount(c.eq) > 0; },
                                  .fill = [](C& c, const Row<R>&) {
                                    const int pages = PageCount(c.eq);
                                    const int page = c.eq.Display.MathNumericPage;
                                    // Pages count from 1 and list positions from 0: page 3 selects
                                    // position 2. A stored page outside the format's range selects
                                    // the first entry, and the stored value is left alone.
                                    FillTexts(c.r.PageNo1, Numbers(1, pages),
                                              page >= 1 && page <= pages ? page - 1 : 0);
                                  },
                                  .own = [](C& c, const Row<R>& row) {
                                    bool number = false;
                                    // The page is read from the selected text and not from its
                                    // position. With format "All" and no harmonics option there
                                    // are 5 pages, so "7" is refused and so is a text that is no
                                    // number.
                                    const int page = c.r.PageNo1.CurrentText().toInt(&number);
                                    if (!number || page < 1 || page > PageCount(c.eq))
                                      return panel::Change::Refused;
                                    int& stored = row.i(c, row.index);
                                    // Reported as the same, so that choosing the page already
                                    // stored counts as no change.
                                    if (page == stored) return panel::Change::Same;
                                    stored = page;
                                    return panel::Change::Stored;
                                  },
                                  .shown = panel::ShownText<C>}});
  return pair;
}

const Pair<DisplayWaveParam>& WaveRows() {
  using R = DisplayWaveParam;
  namespace w = panel::displaywave;
  static const auto pair = [] {
    // Format comes first, then the five trigger rows and the four of the trace look, each block
    // starting at its own field constant.
    std::vector<Row<R>> rows = {FixedRow<R, &R::Format1, &Display::WaveFormat, kSplits>(w::Format, "WaveFormat")};
    AddTrigger<R, &R::TimeDiv1>(rows, w::TimeDiv);
    AddTraceLook(rows, w::Interpolate);
    return DisplayPair<R, Display::kWavePart>("SetDisplayWaveParam", std::move(rows));
  }();
  return pair;
}

const Pair<WaveParam>& TriggerRows() {
  using R = WaveParam;
  static const auto pair = [] {
    std::vector<Row<R>> rows;
    // The same five rows as on the waveform page, over the same members, but sent with the wave
    // panel's own part of the Save.
    AddTrigger<R, &R::TimeDiv>(rows, panel::wave::TimeDiv);
    return DisplayPair<R, Display::kWaveMeasurePart>("SetWaveParam", std::move(rows));
  }();
  return pair;
}

const Pair<DisplayTrendParam>& TrendRows() {
  using R = DisplayTrendParam;
  namespace t = panel::displaytrend;
  static const auto pair = [] {
    std::vector<Row<R>> rows = {FixedRow<R, &R::Format1, &Display::TrendFormat, kSplits>(t::Format, "TrendFormat"),
                                FixedRow<R, &R::TimeDiv1, &Display::TrendTdiv, kTrendTdivs>(t::TimeDiv, "TrendTdiv")};
    // The mark belongs to the time base, which is the last row only at this point. It has to be
    // set before AddTraceLook appends further rows.
    rows.back().mark = [](Ctx<R>& c, int) -> records::ReadMark& { return c.eq.Display.TrendTdivMark; };
    AddTraceLook(rows, t::Interpolate);
    return DisplayPair<R, Display::kTrendPart>("SetDisplayTrendParam", std::move(rows));
  }();
  return pair;
}

// A bar order: offered as the numbers lowest to highest (the list's first
// number is the row's offset), taken back as the selected text's number.
// The position the Get gave the order is no change, even when the
// instrument's order lies outside the list.
panel::Change TakeOrder(Ctx<DisplayBarParam>& c, const Row<DisplayBarParam>& row) {
  const ParamItem& item = row.item(c, row.index);
  int& stored = row.i(c, row.index);
  // The end order's list starts at 10, so a stored 50 was shown at position 40, and finding 40
  // again means that nothing was selected anew.
  if (item.current == stored - row.offset) return panel::Change::Same;
  bool number = false;
  const int order = item.CurrentText().toInt(&number);
  // The limits are the row's own, 0 to 90 for the start and 10 to 100 for the end. A refused order
  // leaves the stored one as it was.
  if (!number || order < row.lower || order > row.upper) return panel::Change::Refused;
  if (order == stored) return panel::Change::Same;
  stored = order;
  return panel::Change::Stored;
}

const Pair<DisplayBarParam>& BarRows() {
  using R = DisplayBarParam;
  using C = Ctx<R>;
  namespace b = panel::displaybar;
  // Both orders sit in one array, start at index 0 and end at index 1, and each row names the
  // other as its partner. The start list begins at 0 and needs no offset; the end list begins at
  // 10, so its offset is 10. Keep offset and lower in step with the first number of the list,
  // since TakeOrder relies on both.
  static const auto pair = DisplayPair<R, Display::kBarPart>(
      "SetDisplayBarParam", {FixedRow<R, &R::Format1, &Display::BarFormat, kBarSplits>(b::Format, "BarFormat"),
                             {.field = b::StartOrder, .take = panel::Take::Own, .item = panel::Of<&R::StartOrder1, C>,
                              .i = [](C& c, int) -> int& { return c.eq.Display.BarOrder[0]; },
                              .list = [](const C&) { return Numbers(0, 90); }, .lower = 0, .upper = 90,
                              .name = "BarOrder", .own = TakeOrder, .shown = panel::ShownText<C>,
                              .partner = [](C& c, int) -> int& { return c.eq.Display.BarOrder[1]; }, .lowest = true},
                             {.field = b::EndOrder, .take = panel::Take::Own, .item = panel::Of<&R::EndOrder1, C>,
                              .i = [](C& c, int) -> int& { return c.eq.Display.BarOrder[1]; },
                              .list = [](const C&) { return Numbers(10, 100); }, .offset = 10, .lower = 10,
                              .upper = 100, .name = "BarOrder", .own = TakeOrder, .shown = panel::ShownText<C>,
                              .partner = [](C& c, int) -> int& { return c.eq.Display.BarOrder[0]; }}});
  return pair;
}

const Pair<DisplayVectorParam>& VectorRows() {
  using R = DisplayVectorParam;
  // The vector page has a single setting here, the on/off choice of its numeric values.
  static const auto pair = DisplayPair<R, Display::kVectorPart>(
      "SetDisplayVectorParam",
      {FixedRow<R, &R::Numeric1, &Display::VectorNumeric, kOnOff>(panel::displayvector::Numeric, "VectorNumeric")});
  return pair;
}
// clang-format on

}  // namespace
}  // namespace qx8500::params

// ---- Display mode ------------------------------------------------------------

int CEqQX8500::GetDisplayParam(DisplayParam* r, int, int, int) {
  const bool harmonics = IsHarmonicsEnable();
  // All bits set means every page. Without the harmonics option the bar and vector bits are
  // cleared, in line with the view lists, which leave out the same two views.
  r->PageBits =
      harmonics
          ? -1
          : ~(panel::display::PageBit(panel::display::BarPage) | panel::display::PageBit(panel::display::VectorPage));
  r->ModeIconSet = 2;
  // A mode outside the table becomes a pair of zeros. The lists are then the full ones, with the
  // first entry selected in each.
  const qx8500::params::ModeViews mode = Display.Mode >= 0 && Display.Mode < qx8500::CDisplay::kModes
                                             ? qx8500::params::kModeViews[Display.Mode]
                                             : qx8500::params::ModeViews{};
  // Each list depends on the other view now shown. In mode 8, wave over bar, the upper list is
  // Numeric and Wave with position 1 selected, and the lower one is None, Trend and Bar with
  // position 2 selected.
  if (qx8500::params::Has(r->Mask, panel::display::Mode1))
    FillViews(r->Mode1, r->Mode1Kinds, qx8500::params::UpperViews(mode.lower), harmonics, mode.upper);
  if (qx8500::params::Has(r->Mask, panel::display::Mode2))
    FillViews(r->Mode2, r->Mode2Kinds, qx8500::params::LowerViews(mode.upper), harmonics, mode.lower);
  return 0;
}

// The two views name one mode of the group's table: found, it is sent once
// with both bits.
int CEqQX8500::SetDisplayParam(DisplayParam* r, int, int, int) {
  constexpr int kBits = FieldBit(panel::display::Mode1) | FieldBit(panel::display::Mode2);
  // One changed view is enough to go on, but both selections are read, because only the pair names
  // a mode.
  if ((r->Mask & kBits) == 0) return 0;
  // The position comes from the words and the code from the parallel item that FillViews filled. A
  // position without a code gives null and is refused below.
  const IntChoice* upper = r->Mode1Kinds.IntAt(r->Mode1.current);
  const IntChoice* lower = r->Mode2Kinds.IntAt(r->Mode2.current);
  if (upper == nullptr || lower == nullptr)
    return models::RefuseParameter(kClassName, "SetDisplayParam", "Mode", QString());
  for (int row = 0; row < qx8500::CDisplay::kModes; ++row) {
    const qx8500::params::ModeViews& m = qx8500::params::kModeViews[row];
    // Numeric over trend, codes 1 and 5, stops at row 7, which becomes the new mode.
    if (m.upper != upper->value || m.lower != lower->value) continue;
    // Checked before anything is stored, so a refused mode leaves Display.Mode unchanged.
    if (m.harmonics && !IsHarmonicsEnable())
      return models::RefuseParameter(kClassName, "SetDisplayParam", "Mode", QString::number(row));
    // The mode already in place is not sent again.
    if (row == Display.Mode) return 0;
    Display.Mode = row;
    return Display.Save(*this, DeviceId, qx8500::CDisplay::kModePart, kBits);
  }
  // Reached when the two views form no mode: the stored mode stays, nothing is sent and the answer
  // is 0.
  return 0;
}

// ---- Numeric, waveform, trend, bar and vector pages, wave panel -------------------------

int CEqQX8500::GetDisplayNumericParam(DisplayNumericParam* r, int, int, int) {
  return panel::Fill(*this, *r, qx8500::params::NumericRows());
}
int CEqQX8500::SetDisplayNumericParam(DisplayNumericParam* r, int, int, int) {
  return panel::Apply(*this, *r, qx8500::params::NumericRows());
}

int CEqQX8500::GetDisplayWaveParam(DisplayWaveParam* r, int, int, int) {
  r->TriggerLock = 0;
  // Clears the bit of the one field this page does not have here and leaves the others set. The
  // trend, bar and vector pages do the same with theirs.
  r->Available = ~FieldBit(panel::displaywave::Group);
  return panel::Fill(*this, *r, qx8500::params::WaveRows());
}
int CEqQX8500::SetDisplayWaveParam(DisplayWaveParam* r, int, int, int) {
  return panel::Apply(*this, *r, qx8500::params::WaveRows());
}

int CEqQX8500::GetWaveParam(WaveParam* r, int, int, int) {
  r->TriggerLocked = 0;
  return panel::Fill(*this, *r, qx8500::params::TriggerRows());
}
int CEqQX8500::SetWaveParam(WaveParam* r, int, int, int) {
  return panel::Apply(*this, *r, qx8500::params::TriggerRows());
}

int CEqQX8500::GetDisplayTrendParam(DisplayTrendParam* r, int, int, int) {
  r->Available = ~(FieldBit(panel::displaytrend::Group) | FieldBit(panel::displaytrend::Numeric));
  return panel::Fill(*this, *r, qx8500::params::TrendRows());
}

int CEqQX8500::SetDisplayTrendParam(DisplayTrendParam* r, int, int, int) {
  // ApplyWalk is used instead of Apply because the outcome is needed before going on: a failed
  // walk returns at once, and the trend is not cleared.
  const panel::Outcome out = panel::ApplyWalk(*this, *r, qx8500::params::TrendRows());
  if (out.failed) return out.result;
  // Clearing the trend is an action; its failure reaches the caller.
  if (qx8500::params::Has(r->Mask, panel::displaytrend::Clear) && Set(DeviceId, QStringLiteral(":DISP:TREN:CLE")) != 0)
    throw CQxException(QStringLiteral("SetTrendClear::Error"));
  // The settings' own result. The clear adds nothing to it, since a failed clear has already left
  // by the exception.
  return out.result;
}

int CEqQX8500::GetDisplayBarParam(DisplayBarParam* r, int, int, int) {
  r->Available = ~FieldBit(panel::displaybar::Group);
  return panel::Fill(*this, *r, qx8500::params::BarRows());
}
int CEqQX8500::SetDisplayBarParam(DisplayBarParam* r, int, int, int) {
  return panel::Apply(*this, *r, qx8500::params::BarRows());
}

int CEqQX8500::GetDisplayVectorParam(DisplayVectorParam* r, int, int, int) {
  // The vector page lacks two fields, the format and the group, which matches VectorRows with its
  // single row.
  r->Available = ~(FieldBit(panel::displayvector::Format) | FieldBit(panel::displayvector::Group));
  return panel::Fill(*this, *r, qx8500::params::VectorRows());
}
int CEqQX8500::SetDisplayVectorParam(DisplayVectorParam* r, int, int, int) {
  return panel::Apply(*this, *r, qx8500::params::VectorRows());
}
