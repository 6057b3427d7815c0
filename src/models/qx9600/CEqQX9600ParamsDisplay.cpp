// The six display pairs: the screen split and the numeric, wave, trend,
// bar and vector pages of the two display parts.
#include <QStringList>

#include "base/CQxException.h"
#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"

using panel::Take;

namespace qx9600::params {
namespace {

using CDisplay = qx9600::CDisplay;

// A part's stored mode is the position here plus 1, since 0 stands for a part that shows nothing.
// "Trend", at position 2, is mode 3.
const QStringList kItems = {"Numeric", "Wave", "Trend", "Bar", "Vector"};
// The positions are the stored format, and NumericPages tests two of them by number: 3 for Matrix
// and 4 for All.
const QStringList kNumericFormats = {"VAL4", "VAL8", "VAL16", "Matrix", "All", "Single", "Dual"};
constexpr int kAllFormat = 4;
const QStringList kWaveFormats = {"Single", "Dual", "Triad", "Quad", "Hexa"};
const QStringList kTrendFormats = {"Single", "Dual", "Triad", "Quad"};
const QStringList kBarFormats = {"Single", "Dual", "Triad"};
const QStringList kVectorFormats = {"Single", "Dual"};
const QStringList kTrendTdivs = {"3sec",  "6sec",  "10sec", "30sec", "1min",  "3min",   "6min",
                                 "10min", "30min", "1hour", "3hour", "6hour", "12hour", "1day"};
const QStringList kInterpolations = {"OFF", "Line"};
const QStringList kGraticules = {"Grid", "Frame", "Crosshair"};
const QStringList kWindows = {"1", "2", "3", "4"};

const QStringList& Numbers(int from, int to) { return NumberTexts(from, to); }

// The pages of a part's numeric format; "7" is missing from ALL without
// either motor unit.
QStringList NumericPages(const CEqQX9600& eq, int format) {
  // Matrix has 9 pages, the formats up to All have 12, and Single and Dual have none, which gives
  // an empty list.
  const int count = format == 3 ? 9 : format <= kAllFormat ? 12 : 0;
  QStringList out = count > 0 ? Numbers(1, count) : QStringList{};
  // Removing "7" leaves a gap, so from there on position and page number differ in another way:
  // page 8 sits at position 6. This is why pages are matched by text.
  if (format == kAllFormat && !eq.IsMotorEnable() && !eq.IsMotorEnable2()) out.removeAll(QStringLiteral("7"));
  return out;
}

// The part (1, 2) a per-part Set names; 0 for another argument.
int PartOf(int element) { return element == 1 || element == 2 ? element : 0; }

// The part counts from 1 and is not checked. A part of 0 would wrap to a huge index, so callers
// must pass 1 or 2.
CDisplay::Window& WindowOf(CEqQX9600& eq, int part) { return eq.Display.Windows[static_cast<std::size_t>(part - 1)]; }
// Unlike the part, the window number is clamped, so a stored number outside 0 to 3 still reaches
// an existing page.
CDisplay::Page& PageOf(CEqQX9600& eq, int window) {
  return eq.Display.Pages[static_cast<std::size_t>(std::clamp(window, 0, 3))];
}

// ---- Page rows ------------------------------------------------------------------------

// The context of a per-part page pair: the argument is the part (1, 2) a
// Set names; the parts the walk covers (a Get fills both). A row's index is
// the part from 0.
template <class R>
struct PC {
  CEqQX9600& eq;
  R& r;
  int arg;
  // First and last row index, both included: {0, 1} covers both parts, and {1, 1} the second
  // alone.
  std::pair<int, int> parts;
};
template <class R>
using PageRow = panel::Row<PC<R>>;

template <class R>
std::pair<int, int> Parts(const PC<R>& c) {
  return c.parts;
}
template <class R>
CDisplay::Window& PageWindow(PC<R>& c, int k) {
  // Rows count parts from 0 and WindowOf from 1, hence the added 1 here and in ShownPage's
  // callers.
  return WindowOf(c.eq, k + 1);
}

// The record's field of part k.
template <class R, ParamItem R::*First, ParamItem R::*Second>
ParamItem& Of(PC<R>& c, int k) {
  return k == 0 ? c.r.*First : c.r.*Second;
}
// The page a part's window shows, and a setting of it.
template <int CDisplay::Window::*Group>
CDisplay::Page& ShownPage(CEqQX9600& eq, int part) {
  // Two steps: the part's window holds a page number, and the page holds the setting. When both
  // parts name the same page they share its settings, so a change made through one also shows in
  // the other.
  return PageOf(eq, WindowOf(eq, part).*Group);
}
template <class R, int CDisplay::Window::*Group, int CDisplay::Page::*M>
int& OnPage(PC<R>& c, int k) {
  // The reference points into the model itself, so writing through it changes the stored setting
  // directly.
  return ShownPage<Group>(c.eq, k + 1).*M;
}
template <class R, int CDisplay::Window::*M>
int& OnWindow(PC<R>& c, int k) {
  return PageWindow(c, k).*M;
}
template <class R, int CDisplay::*M>
int& OnDisplay(PC<R>& c, int) {
  // The row index is ignored because the setting exists once for the whole display. A Get gives
  // both parts the same value, and a Set through either part changes it for both.
  return c.eq.Display.*M;
}

// Where a row's send goes: the display group's target, the field's bit,
// and the window and page the target takes.
enum class At { Display, Part, WavePage, TrendPage, BarPage, VectorPage };
template <class R, int Target, At W>
int SavePage(PC<R>& c, const PageRow<R>&, std::uint64_t bits) {
  // Whatever the target does not need goes out as 0. Page numbers are stored from 0 and sent from
  // 1, so a stored wave group of 2 is sent as page 3.
  int window = 0, page = 0;
  // The argument is the part only during a Set. A Get makes its context with 0, which WindowOf
  // cannot take, so this function must run for a Set only.
  if constexpr (W == At::Part) window = c.arg;
  if constexpr (W == At::WavePage) page = WindowOf(c.eq, c.arg).WaveGroup + 1;
  if constexpr (W == At::TrendPage) page = WindowOf(c.eq, c.arg).TrendGroup + 1;
  if constexpr (W == At::BarPage) page = WindowOf(c.eq, c.arg).BarGroup + 1;
  if constexpr (W == At::VectorPage) page = WindowOf(c.eq, c.arg).VectorGroup + 1;
  return c.eq.Display.Save(c.eq, c.eq.DeviceId, Target, static_cast<int>(bits), window, page);
}

// clang-format off
// A setting chosen from fixed texts.
template <class R>
PageRow<R> FixedPageRow(int field, ParamItem& (*item)(PC<R>&, int), int& (*member)(PC<R>&, int),
                 QStringList (*list)(const PC<R>&), int (*save)(PC<R>&, const PageRow<R>&, std::uint64_t)) {
  return {.field = field, .item = item, .i = member, .list = list, .name = "Display", .shown = panel::ShownText<PC<R>>,
          .save = save, .entries = Parts<R>};
}

// The part's window of the page kind: a new window is stored, and sent as
// a configuration change while the part shows that page.
template <class R, int CDisplay::Window::*Group, int Kind>
PageRow<R> WindowRow(int field, ParamItem& (*item)(PC<R>&, int)) {
  using C = PC<R>;
  return {.field = field, .take = Take::Own, .item = item, .i = OnWindow<R, Group>, .list = panel::Texts<kWindows, C>,
          .name = "Window",
          .own = [](C& c, const PageRow<R>& row) {
            const ParamItem& chosen = row.item(c, row.index);
            int& member = row.i(c, row.index);
            // An item without entries offers no choice and counts as unchanged, as does the window
            // already stored.
            if (chosen.Count() == 0 || chosen.current == member) return panel::Change::Same;
            // The stored number later selects one of the pages, so a position outside the list is
            // refused before it is stored.
            if (chosen.current < 0 || chosen.current >= kWindows.size()) return panel::Change::Refused;
            member = chosen.current;
            return panel::Change::Stored;
          },
          .shown = panel::ShownText<C>,
          .save = [](C& c, const PageRow<R>&, std::uint64_t) {
            // While the part shows another kind of page nothing is sent and 0 reports success.
            // Choosing a trend window while part 1 shows numeric values changes only the model.
            if (c.eq.Display.Mode[static_cast<std::size_t>(c.arg - 1)] != Kind) return 0;
            // This uses target 1, the same one the screen split is sent with, and the bit follows
            // the part.
            return c.eq.Display.Save(c.eq, c.eq.DeviceId, 1, c.arg == 1 ? 0x4 : 0x8, 0, 0);
          },
          .entries = Parts<R>};
}
// clang-format on

// The waveform switches the wave and trend pages share, from `first`.
template <class R, int Target>
void AddShared(std::vector<PageRow<R>>& rows, int first) {
  using C = PC<R>;
  // These switches belong to the whole display, so they are sent without a window or page number.
  constexpr auto save = SavePage<R, Target, At::Display>;
  // The four rows take consecutive fields from the first one given, in this order, so both
  // records' field numbers must run the same way. The trend page stores into the same wave
  // members, and a change there also alters the wave page.
  rows.push_back(FixedPageRow<R>(first, Of<R, &R::Interpolate1, &R::Interpolate2>,
                                 OnDisplay<R, &CDisplay::WaveInterpolate>, panel::Texts<kInterpolations, C>, save));
  rows.push_back(FixedPageRow<R>(first + 1, Of<R, &R::Graticule1, &R::Graticule2>,
                                 OnDisplay<R, &CDisplay::WaveGraticule>, panel::Texts<kGraticules, C>, save));
  rows.push_back(FixedPageRow<R>(first + 2, Of<R, &R::ScaleValue1, &R::ScaleValue2>,
                                 OnDisplay<R, &CDisplay::WaveScaleValue>, panel::Texts<kOnOff, C>, save));
  rows.push_back(FixedPageRow<R>(first + 3, Of<R, &R::WaveLabel1, &R::WaveLabel2>,
                                 OnDisplay<R, &CDisplay::WaveTraceLabel>, panel::Texts<kOnOff, C>, save));
}

template <class R>
panel::Pair<PC<R>> PagePair(const char* setName, std::vector<PageRow<R>> rows) {
  // No save is given for the pair as a whole, so each row passed in has to bring its own.
  return {.className = kClassName, .setName = setName, .rows = std::move(rows)};
}

// A page pair's Get (both parts) and Set (the part named; another
// argument applies nothing).
template <class R>
int FillPage(CEqQX9600& eq, R& r, const panel::Pair<PC<R>>& pair) {
  // The walk covers both parts whatever the mask names, and the argument stays 0 because a Get
  // sends nothing for a part.
  PC<R> c{eq, r, 0, {0, 1}};
  panel::Get(c, panel::Mask(r.Mask), pair.rows);
  return 0;
}
template <class R>
int ApplyPage(CEqQX9600& eq, R& r, int element, const panel::Pair<PC<R>>& pair) {
  // An argument other than 1 or 2 ends here with success, before the record is looked at. That
  // also keeps a 0 from reaching WindowOf.
  const int part = PartOf(element);
  if (part == 0) return 0;
  // The walk is narrowed to the one part, so the record's fields for the other part are not
  // applied even if they are filled.
  PC<R> c{eq, r, part, {part - 1, part - 1}};
  return panel::Set(pair, c, panel::Mask(r.Mask));
}

// ---- Screen split ----------------------------------------------------------------------

using DisplayContext = Ctx<DisplayParam>;

// The items of a part: "Numeric" .. "Vector", "None" first for the second
// part, which may be absent.
template <bool Second>
void FillMode(DisplayContext& c, const panel::Row<DisplayContext>&) {
  ParamItem& texts = Second ? c.r.Mode2 : c.r.Mode1;
  ParamItem& kinds = Second ? c.r.Mode2Kinds : c.r.Mode1Kinds;
  const int stored = c.eq.Display.Mode[Second ? 1 : 0];
  QStringList list = models::ChoiceWords(kItems);
  if (Second) list.prepend(QStringLiteral("None"));
  // Only the second part's list begins with "None", so only there does the stored mode equal the
  // position. Mode 3 selects entry 2 for the first part and entry 3 for the second.
  FillTexts(texts, list, Second ? stored : stored - 1);
  kinds.kind = 2;
  kinds.Clear();
  // The numbers run parallel to the texts, from 1 for the first part and from 0 for the second,
  // which is why one position serves both lists.
  for (int k = Second ? 0 : 1; k <= 5; ++k) kinds.AddInt(k);
  kinds.current = texts.current;
}

// Both parts' items, sent together; the items by their texts.
std::pair<int, int> ChosenModes(DisplayContext& c) {
  namespace f = panel::display;
  const QStringList items = models::ChoiceWords(kItems);
  // An unknown text gives -1 + 1 = 0, which TakeModes refuses for the first part. A part the mask
  // leaves out keeps its stored mode, so the pair is complete either way.
  const int main =
      Has(c.r.Mask, f::Mode1) ? static_cast<int>(items.indexOf(c.r.Mode1.CurrentText())) + 1 : c.eq.Display.Mode[0];
  const QString second = c.r.Mode2.CurrentText();
  if (!Has(c.r.Mask, f::Mode2)) return {main, c.eq.Display.Mode[1]};
  // Both "None" and an unknown text end up as 0 here. TakeModes tells them apart by looking at the
  // text again.
  return {main, second == QLatin1String("None") ? 0 : static_cast<int>(items.indexOf(second)) + 1};
}
panel::Change TakeModes(DisplayContext& c, const panel::Row<DisplayContext>&) {
  const auto [main, second] = ChosenModes(c);
  // The first part must show something, so its range starts at 1, while the second may be 0. Both
  // are checked before either is stored, so a refusal leaves the split untouched.
  if (main < 1 || main > 5 || second < 0 || second > 5 ||
      (Has(c.r.Mask, panel::display::Mode2) && second == 0 && c.r.Mode2.CurrentText() != QLatin1String("None")))
    return panel::Change::Refused;
  // The split is unchanged only when both parts are. A change of either one stores and sends the
  // two together.
  if (main == c.eq.Display.Mode[0] && second == c.eq.Display.Mode[1]) return panel::Change::Same;
  c.eq.Display.Mode = {main, second};
  return panel::Change::Stored;
}

// clang-format off
const panel::Pair<DisplayContext>& DisplayPair() {
  namespace f = panel::display;
  // Reading uses one row for each part, but setting uses a single row that either mask bit
  // selects. The two choices have to be checked and sent as one.
  static const panel::Pair<DisplayContext> pair{
      .className = kClassName, .setName = "SetDisplayParam",
      .save = [](DisplayContext& c, const panel::Row<DisplayContext>&, std::uint64_t) {
        // Both parts' bits go out even when the record named one, because TakeModes has already
        // filled in the other from the model.
        return c.eq.Display.Save(c.eq, c.eq.DeviceId, 1, FieldBit(f::Mode1) | FieldBit(f::Mode2), 0, 0);
      },
      .rows = {{.field = f::Mode1, .take = Take::Own, .way = panel::Way::GetOnly, .fill = FillMode<false>},
               {.field = f::Mode2, .take = Take::Own, .way = panel::Way::GetOnly, .fill = FillMode<true>},
               {.field = f::Mode1, .take = Take::Own, .select = panel::MaskBit(f::Mode1) | panel::MaskBit(f::Mode2),
                .name = "Mode", .way = panel::Way::SetOnly, .own = TakeModes,
                .shown = [](DisplayContext& c, const panel::Row<DisplayContext>&) {
                  return c.r.Mode1.CurrentText() + "+" + c.r.Mode2.CurrentText();
                }}}};
  return pair;
}

// ---- Numeric --------------------------------------------------------------------------

using NR = DisplayNumericParam;

const panel::Pair<PC<NR>>& NumericPair() {
  namespace f = panel::displaynumeric;
  using C = PC<NR>;
  // The page row depends on the format of the same window: it sets both the list a Get shows and
  // the pages a Set accepts.
  static const auto pair = PagePair<NR>(
      "SetDisplayNumericParam",
      {FixedPageRow<NR>(f::Format, Of<NR, &NR::Format1, &NR::Format2>, OnWindow<NR, &CDisplay::Window::MathNumericFormat>,
                 panel::Texts<kNumericFormats, C>, SavePage<NR, 2, At::Part>),
       // The page by its number among the format's pages.
       {.field = f::Page, .take = Take::Own, .item = Of<NR, &NR::PageNo1, &NR::PageNo2>,
        .i = OnWindow<NR, &CDisplay::Window::MathNumericPage>, .name = "Page",
        .fill = [](C& c, const PageRow<NR>& row) {
          const QStringList pages = NumericPages(c.eq, PageWindow(c, row.index).MathNumericFormat);
          // A stored page the list lacks shows entry 0. With the All format and no motor unit, a
          // stored 7 is not found and "1" is shown, while a stored 8 is found at position 6.
          FillTexts(row.item(c, row.index), pages,
                    std::max(0, static_cast<int>(pages.indexOf(QString::number(row.i(c, row.index))))));
        },
        .own = [](C& c, const PageRow<NR>& row) {
          const QString text = row.item(c, row.index).CurrentText();
          int& member = row.i(c, row.index);
          // An empty text means no choice was made. The stored page is compared before the list is
          // consulted, so leaving it as it is can't be refused.
          if (text.isEmpty() || text.toInt() == member) return panel::Change::Same;
          if (!NumericPages(c.eq, PageWindow(c, row.index).MathNumericFormat).contains(text))
            return panel::Change::Refused;
          // The page number itself is stored, not its position, so it keeps its meaning when the
          // list loses an entry.
          member = text.toInt();
          return panel::Change::Stored;
        },
        .shown = panel::ShownText<C>, .save = SavePage<NR, 2, At::Part>, .entries = Parts<NR>}});
  return pair;
}

// ---- Wave -------------------------------------------------------------------------------

using WR = DisplayWaveParam;

const panel::Pair<PC<WR>>& WavePair() {
  namespace f = panel::displaywave;
  using C = PC<WR>;
  // The lambda runs once, at the first call, so the rows can be pushed one by one into a static
  // that does not change afterwards.
  static const auto pair = [] {
    std::vector<PageRow<WR>> rows;
    AddShared<WR, 3>(rows, f::Interpolate);
    rows.push_back(FixedPageRow<WR>(f::Format, Of<WR, &WR::Format1, &WR::Format2>,
                             OnPage<WR, &CDisplay::Window::WaveGroup, &CDisplay::Page::WaveFormat>,
                             panel::Texts<kWaveFormats, C>, SavePage<WR, 3, At::WavePage>));
    // The time/div choices follow the update rate: taken by text.
    rows.push_back({.field = f::TimeDiv, .take = Take::Own, .item = Of<WR, &WR::TimeDiv1, &WR::TimeDiv2>,
                    .i = OnDisplay<WR, &CDisplay::WaveTdiv>, .list = [](const C& c) { return WaveTdivTexts(c.eq); },
                    .name = "TimeDiv", .own = TakeByText<C>, .shown = panel::ShownText<C>,
                    .save = SavePage<WR, 3, At::Display>, .entries = Parts<WR>});
    // The kind given here is compared with the part's mode when the row is saved, so it must match
    // the page group named beside it.
    rows.push_back(
        WindowRow<WR, &CDisplay::Window::WaveGroup, CDisplay::kWave>(f::Group, Of<WR, &WR::Group1, &WR::Group2>));
    return PagePair<WR>("SetDisplayWaveParam", rows);
  }();
  return pair;
}
// clang-format on

// ---- Trend ------------------------------------------------------------------------------

using TR = DisplayTrendParam;

const panel::Pair<PC<TR>>& TrendPair() {
  namespace f = panel::displaytrend;
  using C = PC<TR>;
  static const auto pair = [] {
    std::vector<PageRow<TR>> rows;
    // The shared rows are the same as on the wave page except for the target, 4 instead of 3.
    AddShared<TR, 4>(rows, f::Interpolate);
    rows.push_back(FixedPageRow<TR>(f::Format, Of<TR, &TR::Format1, &TR::Format2>,
                                    OnPage<TR, &CDisplay::Window::TrendGroup, &CDisplay::Page::TrendFormat>,
                                    panel::Texts<kTrendFormats, C>, SavePage<TR, 4, At::TrendPage>));
    rows.push_back(FixedPageRow<TR>(f::TimeDiv, Of<TR, &TR::TimeDiv1, &TR::TimeDiv2>,
                                    OnDisplay<TR, &CDisplay::TrendTdiv>, panel::Texts<kTrendTdivs, C>,
                                    SavePage<TR, 4, At::Display>));
    // This applies to the row pushed last, the time/div row. A row pushed between the two
    // statements would receive the mark in its place.
    rows.back().mark = [](C& c, int) -> records::ReadMark& { return c.eq.Display.TrendTdivMark; };
    rows.push_back(
        WindowRow<TR, &CDisplay::Window::TrendGroup, CDisplay::kTrend>(f::Group, Of<TR, &TR::Group1, &TR::Group2>));
    // This switch is kept for each part's window and not on the page, so it is sent with the
    // part's number. Two parts showing the same trend page can differ in it.
    rows.push_back(FixedPageRow<TR>(f::Numeric, Of<TR, &TR::Numeric1, &TR::Numeric2>,
                                    OnWindow<TR, &CDisplay::Window::TrendValue>, panel::Texts<kOnOff, C>,
                                    SavePage<TR, 4, At::Part>));
    return PagePair<TR>("SetDisplayTrendParam", rows);
  }();
  return pair;
}

// ---- Bar -------------------------------------------------------------------------------

using BR = DisplayBarParam;

// clang-format off
// Order k (0 start, 1 end) of the part's page, by its text; a stored order
// the list lacks is shown at entry 0 and kept while that entry is left.
template <int K>
PageRow<BR> BarOrder(int field, ParamItem& (*item)(PC<BR>&, int)) {
  using C = PC<BR>;
  // The template argument picks the entry of the page's order pair. The start order offers 0 to
  // 490 and the end order 10 to 500.
  return {.field = field, .take = Take::Own, .item = item,
          .i = [](C& c, int k) -> int& { return ShownPage<&CDisplay::Window::BarGroup>(c.eq, k + 1).BarOrder[K]; },
          .list = [](const C&) { return K == 0 ? Numbers(0, 490) : Numbers(10, 500); }, .name = "Order",
          .fill = [](C& c, const PageRow<BR>& row) {
            const QStringList list = row.list(c);
            // A stored end order of 5 is not in 10 to 500, so indexOf gives -1 and entry 0, "10",
            // is shown.
            FillTexts(row.item(c, row.index), list,
                      std::max(0, static_cast<int>(list.indexOf(QString::number(row.i(c, row.index))))));
          },
          .own = [](C& c, const PageRow<BR>& row) {
            const ParamItem& chosen = row.item(c, row.index);
            const QStringList list = row.list(c);
            const QString text = chosen.CurrentText();
            int& member = row.i(c, row.index);
            if (text.isEmpty() || text.toInt() == member) return panel::Change::Same;
            // Continuing that example, the record comes back with entry 0 still selected. It is
            // taken as untouched and the stored 5 stays, where the next lines would have replaced
            // it with 10.
            if (!list.contains(QString::number(member)) && chosen.current == 0) return panel::Change::Same;
            // Both lists are checked by text, so a number outside the row's own range is refused
            // before it reaches the member.
            if (!list.contains(text)) return panel::Change::Refused;
            member = text.toInt();
            return panel::Change::Stored;
          },
          .shown = panel::ShownText<C>, .save = SavePage<BR, 5, At::BarPage>, .entries = Parts<BR>,
          .partner = [](C& c, int k) -> int& {
            // The partner is the other order of the same page: the end for the start row and the
            // start for the end row.
            return ShownPage<&CDisplay::Window::BarGroup>(c.eq, k + 1).BarOrder[1 - K];
          },
          .lowest = K == 0};
}
// clang-format on

const panel::Pair<PC<BR>>& BarPair() {
  namespace f = panel::displaybar;
  using C = PC<BR>;
  // The format and both orders lie on the page the part's window shows, so they are sent with that
  // page's number.
  static const auto pair = PagePair<BR>(
      "SetDisplayBarParam",
      {FixedPageRow<BR>(f::Format, Of<BR, &BR::Format1, &BR::Format2>,
                        OnPage<BR, &CDisplay::Window::BarGroup, &CDisplay::Page::BarFormat>,
                        panel::Texts<kBarFormats, C>, SavePage<BR, 5, At::BarPage>),
       BarOrder<0>(f::StartOrder, Of<BR, &BR::StartOrder1, &BR::StartOrder2>),
       BarOrder<1>(f::EndOrder, Of<BR, &BR::EndOrder1, &BR::EndOrder2>),
       WindowRow<BR, &CDisplay::Window::BarGroup, CDisplay::kBar>(f::Group, Of<BR, &BR::Group1, &BR::Group2>)});
  return pair;
}

// ---- Vector ----------------------------------------------------------------------------

using VR = DisplayVectorParam;

const panel::Pair<PC<VR>>& VectorPair() {
  namespace f = panel::displayvector;
  using C = PC<VR>;
  // Here the numeric switch belongs to the page, unlike the trend's, which belongs to the part.
  // Parts showing the same vector page therefore share it.
  static const auto pair = PagePair<VR>(
      "SetDisplayVectorParam",
      {FixedPageRow<VR>(f::Format, Of<VR, &VR::Format1, &VR::Format2>,
                        OnPage<VR, &CDisplay::Window::VectorGroup, &CDisplay::Page::VectorFormat>,
                        panel::Texts<kVectorFormats, C>, SavePage<VR, 6, At::VectorPage>),
       FixedPageRow<VR>(f::Numeric, Of<VR, &VR::Numeric1, &VR::Numeric2>,
                        OnPage<VR, &CDisplay::Window::VectorGroup, &CDisplay::Page::VectorNumeric>,
                        panel::Texts<kOnOff, C>, SavePage<VR, 6, At::VectorPage>),
       WindowRow<VR, &CDisplay::Window::VectorGroup, CDisplay::kVector>(f::Group, Of<VR, &VR::Group1, &VR::Group2>)});
  return pair;
}

}  // namespace
}  // namespace qx9600::params

int CEqQX9600::GetDisplayParam(DisplayParam* r, int, int, int) {
  r->PageBits = 0x1F;
  // The split is one setting for the whole screen, so it goes through the general fill and apply
  // calls and not through the per-part ones.
  return panel::Fill(*this, *r, qx9600::params::DisplayPair());
}

int CEqQX9600::SetDisplayParam(DisplayParam* r, int, int, int) {
  return panel::Apply(*this, *r, qx9600::params::DisplayPair());
}

int CEqQX9600::GetDisplayNumericParam(DisplayNumericParam* r, int, int, int) {
  // FillPage and ApplyPage are found without their namespace through the type of the pair
  // argument. Moving them out of the namespace that holds the pair's context type would break
  // these calls.
  return FillPage(*this, *r, qx9600::params::NumericPair());
}

int CEqQX9600::SetDisplayNumericParam(DisplayNumericParam* r, int element, int, int) {
  // The element argument names the display part here, 1 or 2, and not a measuring element.
  return ApplyPage(*this, *r, element, qx9600::params::NumericPair());
}

int CEqQX9600::GetDisplayWaveParam(DisplayWaveParam* r, int, int, int) {
  // With -1 every bit is set, so no field of the page is marked unavailable.
  r->Available = -1;
  // Any nonzero auto setting of the update rate is reduced to 1. The value comes from the rate
  // group in the model, not from the display group.
  r->TriggerLock = Rate.UpdateRateAutoOnOff != 0 ? 1 : 0;
  return FillPage(*this, *r, qx9600::params::WavePair());
}

int CEqQX9600::SetDisplayWaveParam(DisplayWaveParam* r, int element, int, int) {
  return ApplyPage(*this, *r, element, qx9600::params::WavePair());
}

int CEqQX9600::GetDisplayTrendParam(DisplayTrendParam* r, int, int, int) {
  r->Available = -1;
  return FillPage(*this, *r, qx9600::params::TrendPair());
}

int CEqQX9600::SetDisplayTrendParam(DisplayTrendParam* r, int element, int, int) {
  // Clearing the trend is an action: sent whenever asked for while a part
  // shows the trend.
  if (qx9600::params::Has(r->Mask, panel::displaytrend::Clear) &&
      (Display.Mode[0] == CDisplay::kTrend || Display.Mode[1] == CDisplay::kTrend))
    if (Set(DeviceId, QStringLiteral(":DISP:TREN:CLE")) != 0)
      throw CQxException(QStringLiteral("SetTrendClear::Error"));
  // A failed clear throws before this point, so none of the record's other trend settings are
  // applied then. The clear itself doesn't look at the element, so it is sent even when this call
  // then applies nothing.
  return ApplyPage(*this, *r, element, qx9600::params::TrendPair());
}

int CEqQX9600::GetDisplayBarParam(DisplayBarParam* r, int, int, int) {
  r->Available = -1;
  return FillPage(*this, *r, qx9600::params::BarPair());
}

int CEqQX9600::SetDisplayBarParam(DisplayBarParam* r, int element, int, int) {
  return ApplyPage(*this, *r, element, qx9600::params::BarPair());
}

int CEqQX9600::GetDisplayVectorParam(DisplayVectorParam* r, int, int, int) {
  r->Available = -1;
  return FillPage(*this, *r, qx9600::params::VectorPair());
}

int CEqQX9600::SetDisplayVectorParam(DisplayVectorParam* r, int element, int, int) {
  return ApplyPage(*this, *r, element, qx9600::params::VectorPair());
}
