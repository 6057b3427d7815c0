// The display panels' pairs: display mode, numeric, waveform, trend, bar
// and vector pages, and the wave panel (time base and trigger). Every field
// is a member of the display group, sent with the page's part of its Save.
#include <QStringList>

#include <algorithm>

#include "base/CQxException.h"
#include "instrument/SettingRecords.h"
#include "models/common/PanelRows.h"
#include "models/common/ParamsFill.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/CRate.h"
#include "models/qx600/ParamsRows.h"

namespace qx600::params {
namespace {

using panel::Take;
using qx600::CDisplay;
// The display group's Save parts.
enum Part { kModePart = 1, kNumericPart, kWavePart, kTrendPart, kBarPart, kVectorPart, kWaveSettingsPart };

// The waveform and trend pages share these four formats, while the bar page has the three of
// kBarFormats.
const QStringList kQuadFormats = Labels({"Single", "Dual", "Triad", "Quad"});
const QStringList kBarFormats = Labels({"Single", "Dual", "Triad"});
const QStringList kTrendTdivs = Labels({"3sec", "6sec", "10sec", "30sec", "1min", "3min", "6min", "10min", "30min",
                                        "1hour", "3hour", "6hour", "12hour", "24hour"});
const QStringList kTriggerModes = Labels({"Auto", "Normal"});
const QStringList kSlopes = Labels({"Rise", "Fall", "Both"});
const QStringList kInterpolations = Labels({"OFF", "Line"});
const QStringList kGraticules = Labels({"Grid", "Frame", "Crosshair"});

// The seconds serve the comparison with the update period, and the label is the text offered in
// the list.
struct TimeBase {
  double seconds;
  const char* label;
};
// The rows ascend, so the limit in TimeBases cuts the list at one point and what remains is a
// leading run. A time base therefore keeps its position at every rate and just the length of the
// list changes. A new row has to be put in by size.
constexpr TimeBase kTimeBases[] = {{1e-3, "1ms"},     {2e-3, "2ms"},     {5e-3, "5ms"},
                                   {10e-3, "10ms"},   {20e-3, "20ms"},   {50e-3, "50ms"},
                                   {100e-3, "100ms"}, {200e-3, "200ms"}, {500e-3, "500ms"}};

// The time bases of at most a tenth of the update rate (100 ms: 1 ms to
// 10 ms).
QStringList TimeBases(const CEqQX600& eq) {
  // A tenth of the update period. A period of 50 ms gives a limit of 5 ms and the list 1ms, 2ms,
  // 5ms; a period of 5 s gives 500 ms and the whole table.
  const double limit = qx600::CRate::PeriodSeconds(eq.Rate.UpdateRate) / 10.0;
  QStringList out;
  // The small factor absorbs floating-point rounding. Without it a limit that should equal a table
  // value, such as 0.1 / 10 against 10e-3, could come out a hair lower and drop that time base.
  for (const TimeBase& t : kTimeBases)
    if (t.seconds <= limit * (1.0 + 1e-9)) out << QLatin1String(t.label);
  return out;
}
// Builds the trigger sources in pairs by element, with the external clock last. Two elements give
// U1, I1, U2, I2, Ext Clk, so the position of Ext Clk moves with the element count: 2, 4 or 6.
// That is why the rows using this list build it from the equipment instead of naming a fixed one.
QStringList TriggerSources(const CEqQX600& eq) {
  QStringList out;
  // The clamp keeps U1 and I1 in the list even when the element count is 0, and stops at three
  // elements.
  for (int e = 1; e <= std::clamp(eq.GetElementNum(false), 1, 3); ++e)
    out << QStringLiteral("U%1").arg(e) << QStringLiteral("I%1").arg(e);
  return out << QStringLiteral("Ext Clk");
}

// A mode's code counts from 1, while Display.Mode counts from 0, so the two are compared and
// converted with an offset of one. The harmonics flag marks modes that are offered when
// IsHarmonicsEnable is true.
struct Mode {
  const char* label;
  int code;
  bool harmonics;
};
constexpr Mode kModes[] = {
    {"Numeric", 1, false}, {"Wave", 2, false}, {"Trend", 3, false}, {"Bar", 4, true}, {"Vector", 5, true}};

// The two harmonic formats come last, so positions 0 to 4 mean the same with and without
// harmonics. The position is the value kept in Display.NumericFormat, and SetDisplayNumericParam
// uses the list's size as its upper bound: 7 with harmonics, 5 without.
QStringList NumericFormats(const CEqQX600& eq) {
  QStringList out = models::ChoiceWords(Labels({"VAL4", "VAL8", "VAL16", "Matrix", "All"}));
  if (eq.IsHarmonicsEnable()) out << QStringLiteral("Single") << QStringLiteral("Dual");
  return out;
}
// The pages of a numeric format (0 for the list formats).
int PageCount(const CEqQX600& eq, int format) {
  if (format >= 0 && format <= 3) return 9;
  // The "All" format has two more pages with harmonics, so a stored page of 6 or 7 has no entry
  // once they are off.
  if (format == 4) return eq.IsHarmonicsEnable() ? 7 : 5;
  return 0;
}

// Returns a reference to the display member named by the template argument, so one accessor can
// serve both reading and writing. The unnamed int is there to match the accessor's call form;
// these members are single values and need no index.
template <auto M, class C>
auto& Disp(C& c, int) {
  return c.eq.Display.*M;
}

// Ties a page's rows to one Save part. P is a template argument, so the save function needs no
// capture. The field bits are narrowed to int on the way to Save, so a bit above 31 would not
// reach it.
template <class R, int P>
panel::Pair<Ctx<R>> DisplayPair(const char* setName, std::vector<Row<R>> rows) {
  return {.className = CEqQX600::kClassName,
          .setName = setName,
          .save = [](Ctx<R>& c, const Row<R>&,
                     std::uint64_t bits) { return c.eq.Display.Save(c.eq, c.eq.DeviceId, P, static_cast<int>(bits)); },
          .rows = std::move(rows)};
}

// Builds a row whose list is the same for every equipment. The list is a template argument by
// reference, so it has to be a named object of static storage and not a temporary.
template <class R, ParamItem R::*F, int CDisplay::*M, const QStringList& L>
Row<R> FixedRow(int field) {
  return {.field = field, .item = panel::Of<F, Ctx<R>>, .i = Disp<M, Ctx<R>>, .list = Fixed<L, Ctx<R>>};
}
// Builds a row whose list depends on the equipment's current state. It holds a function instead of
// a list, so a change of update rate or element count shows up the next time the list is asked
// for.
template <class R, ParamItem R::*F, int CDisplay::*M>
Row<R> ListedRow(int field, QStringList (*list)(const Ctx<R>&)) {
  return {.field = field, .take = Take::Listed, .item = panel::Of<F, Ctx<R>>, .i = Disp<M, Ctx<R>>, .list = list};
}
template <class R>
QStringList TimeBaseList(const Ctx<R>& c) {
  return TimeBases(c.eq);
}
template <class R>
QStringList TriggerList(const Ctx<R>& c) {
  return TriggerSources(c.eq);
}

// Time base and trigger, shared by the waveform page and the wave panel
// (each names its own time base field).
template <class R, ParamItem R::*TimeDiv>
void AddTimeBaseAndTrigger(std::vector<Row<R>>& rows, int first) {
  // The five rows take consecutive field numbers from first: time base, trigger mode, source,
  // slope, level. A panel that calls this has to number its fields in the same order, or a row
  // would work on another field's item.
  rows.push_back(ListedRow<R, TimeDiv, &CDisplay::WaveTdiv>(first, TimeBaseList<R>));
  rows.push_back(FixedRow<R, &R::TriggerMode, &CDisplay::TriggerMode, kTriggerModes>(first + 1));
  rows.push_back(ListedRow<R, &R::TriggerSource, &CDisplay::TriggerSource>(first + 2, TriggerList<R>));
  rows.push_back(FixedRow<R, &R::TriggerSlope, &CDisplay::TriggerSlope, kSlopes>(first + 3));
  // The level is the one row here with a double member and no list; it is taken as a real number
  // with bounds of -100 and 100.
  rows.push_back({.field = first + 4,
                  .take = Take::Real,
                  .item = panel::Of<&R::TriggerLevel, Ctx<R>>,
                  .d = Disp<&CDisplay::TriggerLevel, Ctx<R>>,
                  .kind = 7,
                  .lower = -100.0,
                  .upper = 100.0});
}
// The waveform and trend pages both call this, and both bind to the same CDisplay members.
// Interpolation, graticule, scale values and trace labels are therefore one setting, and a change
// on one page is what the other page shows next. The fields must be numbered consecutively from
// first in this order.
template <class R>
void AddTraceLook(std::vector<Row<R>>& rows, int first) {
  rows.push_back(FixedRow<R, &R::Interpolate1, &CDisplay::WaveInterpolate, kInterpolations>(first));
  rows.push_back(FixedRow<R, &R::Graticule1, &CDisplay::WaveGraticule, kGraticules>(first + 1));
  rows.push_back(FixedRow<R, &R::ScaleValue1, &CDisplay::WaveScaleValue, kOnOff>(first + 2));
  rows.push_back(FixedRow<R, &R::WaveLabel1, &CDisplay::WaveTraceLabel, kOnOff>(first + 3));
}

const panel::Pair<Ctx<DisplayWaveParam>>& DisplayWavePair() {
  using R = DisplayWaveParam;
  namespace w = panel::displaywave;
  // The rows are collected in several steps, so a lambda builds them once, on the first call.
  // Later calls return the same object, and the reference stays valid until the program ends.
  static const auto pair = [] {
    std::vector<Row<R>> rows = {FixedRow<R, &R::Format1, &CDisplay::WaveFormat, kQuadFormats>(w::Format)};
    AddTimeBaseAndTrigger<R, &R::TimeDiv1>(rows, w::TimeDiv);
    AddTraceLook(rows, w::Interpolate);
    return DisplayPair<R, kWavePart>("SetDisplayWaveParam", std::move(rows));
  }();
  return pair;
}

// The wave panel edits the same CDisplay members as the time base and trigger part of the waveform
// page, but saves them through its own part, kWaveSettingsPart, and under its own field numbers.
const panel::Pair<Ctx<WaveParam>>& WavePair() {
  using R = WaveParam;
  namespace w = panel::wave;
  // AddTimeBaseAndTrigger numbers its rows by counting on from TimeDiv. A field inserted between
  // the two would shift the rows, and this stops the build in that case.
  static_assert(w::TriggerLevel == w::TimeDiv + 4, "the wave panel's trigger fields follow its time base");
  static const auto pair = [] {
    std::vector<Row<R>> rows;
    AddTimeBaseAndTrigger<R, &R::TimeDiv>(rows, w::TimeDiv);
    return DisplayPair<R, kWaveSettingsPart>("SetWaveParam", std::move(rows));
  }();
  return pair;
}

const panel::Pair<Ctx<DisplayTrendParam>>& TrendPair() {
  using R = DisplayTrendParam;
  namespace t = panel::displaytrend;
  static const auto pair = [] {
    std::vector<Row<R>> rows = {FixedRow<R, &R::Format1, &CDisplay::TrendFormat, kQuadFormats>(t::Format),
                                FixedRow<R, &R::TimeDiv1, &CDisplay::TrendTdiv, kTrendTdivs>(t::TimeDiv)};
    // back() is the time base row just listed, so the mark has to be attached before AddTraceLook
    // appends more rows. Afterwards it would land on the trace label row.
    rows.back().mark = [](Ctx<R>& c, int) -> records::ReadMark& { return c.eq.Display.TrendTdivMark; };
    AddTraceLook(rows, t::Interpolate);
    return DisplayPair<R, kTrendPart>("SetDisplayTrendParam", std::move(rows));
  }();
  return pair;
}

const panel::Pair<Ctx<DisplayBarParam>>& BarPair() {
  using R = DisplayBarParam;
  using C = Ctx<R>;
  namespace b = panel::displaybar;
  // Both order rows are taken by TakeNumber and carry their own bounds: 0 to 40 for the start, 10
  // to 50 for the end. The end row's offset equals the first number in its list, since position
  // and order differ there: order 25 stands at position 15. The start list begins at 0, so it
  // needs no offset.
  static const auto pair = DisplayPair<R, kBarPart>(
      "SetDisplayBarParam", {FixedRow<R, &R::Format1, &CDisplay::BarFormat, kBarFormats>(b::Format),
                             {.field = b::StartOrder,
                              .take = Take::Own,
                              .item = panel::Of<&R::StartOrder1, C>,
                              .i = Disp<&CDisplay::BarOrderFirst, C>,
                              .list = [](const C&) { return Numbers(0, 40); },
                              .lower = 0,
                              .upper = 40,
                              .own = TakeNumber<C>},
                             {.field = b::EndOrder,
                              .take = Take::Own,
                              .item = panel::Of<&R::EndOrder1, C>,
                              .i = Disp<&CDisplay::BarOrderLast, C>,
                              .list = [](const C&) { return Numbers(10, 50); },
                              .offset = 10,
                              .lower = 10,
                              .upper = 50,
                              .own = TakeNumber<C>}});
  return pair;
}

const panel::Pair<Ctx<DisplayVectorParam>>& VectorPair() {
  using R = DisplayVectorParam;
  // The vector page has a single setting, the on/off switch of its numeric values.
  static const auto pair = DisplayPair<R, kVectorPart>(
      "SetDisplayVectorParam",
      {FixedRow<R, &R::Numeric1, &CDisplay::VectorNumeric, kOnOff>(panel::displayvector::Numeric)});
  return pair;
}

}  // namespace
}  // namespace qx600::params

// ---- Display mode ----------------------------------------------------------------

int CEqQX600::GetDisplayParam(DisplayParam* r, int, int, int) {
  const bool harmonics = IsHarmonicsEnable();
  // Without harmonics the bits of the bar and vector pages are cleared and the rest stay set, in
  // step with the modes left out of the list below.
  r->PageBits =
      harmonics
          ? -1
          : ~(panel::display::PageBit(panel::display::BarPage) | panel::display::PageBit(panel::display::VectorPage));
  r->ModeIconSet = 3;
  // Texts and codes are filled as parallel lists: the same position in both belongs to the same
  // mode. SetDisplayParam relies on this when it takes the position from the texts and looks up
  // the code.
  if (records::params::Has(r->Mask, panel::display::Mode1)) {
    ParamItem& texts = r->Mode1;
    ParamItem& codes = r->Mode1Kinds;
    texts.kind = codes.kind = 2;
    texts.Clear();
    codes.Clear();
    // If the stored mode is one of those skipped below, for example Bar while harmonics are off,
    // no row matches and the selection stays on the first entry, Numeric.
    int current = 0;
    for (const qx600::params::Mode& m : qx600::params::kModes) {
      if (m.harmonics && !harmonics) continue;
      // This has to come before AddText, because the count at this moment is the position the mode
      // is about to get. Display.Mode 3 matches code 4, Bar, with three entries already in the
      // list, so current becomes 3.
      if (m.code == Display.Mode + 1) current = texts.Count();
      texts.AddText(models::ChoiceWord(QLatin1String(m.label)));
      codes.AddInt(m.code);
    }
    texts.current = codes.current = current;
  }
  // The second mode list is handed back empty with its selection at 0, so nothing from an earlier
  // fill remains in the record.
  if (records::params::Has(r->Mask, panel::display::Mode2)) {
    for (ParamItem* item : {&r->Mode2, &r->Mode2Kinds}) {
      item->kind = 2;
      item->current = 0;
      item->Clear();
    }
  }
  return 0;
}

int CEqQX600::SetDisplayParam(DisplayParam* r, int, int, int) {
  if (!records::params::Has(r->Mask, panel::display::Mode1)) return 0;
  // The selected position comes from the text list and the code from the list beside it. A
  // position with no code yields null and is refused.
  const IntChoice* code = r->Mode1Kinds.IntAt(r->Mode1.current);
  if (code == nullptr) return models::RefuseParameter(kClassName, "SetDisplayParam");
  for (const qx600::params::Mode& m : qx600::params::kModes) {
    if (m.code != code->value) continue;
    // Choosing the mode that is already stored sends nothing.
    if (m.code == Display.Mode + 1) return 0;
    // The caller's lists may have been filled while harmonics were on, so the condition is tested
    // again here, before the stored mode changes.
    if (m.harmonics && !IsHarmonicsEnable())
      return models::RefuseParameter(kClassName, "SetDisplayParam", "Mode", QLatin1String(m.label));
    // The member is set first because Save is given just the part and the field bit, not the
    // value.
    Display.Mode = m.code - 1;
    return Display.Save(*this, DeviceId, qx600::params::kModePart, FieldBit(panel::display::Mode1));
  }
  return 0;
}

// ---- Numeric page ----------------------------------------------------------------

int CEqQX600::GetDisplayNumericParam(DisplayNumericParam* r, int, int, int) {
  if (records::params::Has(r->Mask, panel::displaynumeric::Format))
    panel::FillList(r->Format1, qx600::params::NumericFormats(*this), Display.NumericFormat);
  if (records::params::Has(r->Mask, panel::displaynumeric::Page)) {
    // The page list follows the stored format, so a format change has to be stored before the
    // pages are filled again.
    const QStringList pages = qx600::params::Numbers(1, qx600::params::PageCount(*this, Display.NumericFormat));
    // A stored page that the format does not have gives -1, and the first page is shown instead.
    // Page 9 kept from VAL4 is missing from the five pages of "All" without harmonics, so position
    // 0 is selected; Display.NumericPage itself is not changed here.
    const int at = static_cast<int>(pages.indexOf(QString::number(Display.NumericPage)));
    panel::FillList(r->PageNo1, pages, std::max(at, 0));
  }
  return 0;
}

// The format is handled before the page because the valid pages depend on it. A refused format
// leaves the stored one in place, and the page is still checked and applied against that. The
// refusal is returned at the end, unless the page step returns a result of its own first. A failed
// Save ends the method at once.
int CEqQX600::SetDisplayNumericParam(DisplayNumericParam* r, int, int, int) {
  constexpr const char* kOp = "SetDisplayNumericParam";
  int refused = 0;
  if (records::params::Has(r->Mask, panel::displaynumeric::Format) && r->Format1.current != Display.NumericFormat) {
    const int format = r->Format1.current;
    // The bound is the list as it stands now. Without harmonics it has five entries, so position
    // 5, "Single", is refused.
    if (format < 0 || format >= qx600::params::NumericFormats(*this).size()) {
      refused = models::RefuseParameter(kClassName, kOp, "Format", QString::number(format));
    } else {
      Display.NumericFormat = format;
      if (const int failed =
              Display.Save(*this, DeviceId, qx600::params::kNumericPart, FieldBit(panel::displaynumeric::Format)))
        return failed;
    }
  }
  // A format with no pages (the list formats) takes no page.
  if (records::params::Has(r->Mask, panel::displaynumeric::Page) && r->PageNo1.Count() > 0 &&
      qx600::params::PageCount(*this, Display.NumericFormat) > 0) {
    bool ok = false;
    // The page is read from the selected text and not from its position, so text that is not a
    // number is refused along with numbers outside 1 to the page count.
    const int page = r->PageNo1.CurrentText().toInt(&ok);
    if (!ok || page < 1 || page > qx600::params::PageCount(*this, Display.NumericFormat))
      return models::RefuseParameter(kClassName, kOp, "Page", r->PageNo1.CurrentText());
    // An unchanged page is not sent again.
    if (page != Display.NumericPage) {
      Display.NumericPage = page;
      if (const int failed =
              Display.Save(*this, DeviceId, qx600::params::kNumericPart, FieldBit(panel::displaynumeric::Page)))
        return failed;
    }
  }
  return refused;
}

// ---- Waveform page and wave panel ---------------------------------------------------

int CEqQX600::GetDisplayWaveParam(DisplayWaveParam* r, int, int, int) {
  // Set bits mark the fields the panel may offer, so inverting the bit leaves everything but Group
  // available.
  r->Available = ~FieldBit(panel::displaywave::Group);
  r->TriggerLock = 0;
  return Fill(*this, *r, qx600::params::DisplayWavePair());
}
int CEqQX600::SetDisplayWaveParam(DisplayWaveParam* r, int, int, int) {
  return Apply(*this, *r, qx600::params::DisplayWavePair());
}

// Fills from the same stored time base and trigger as the waveform page; the two records differ in
// their fields.
int CEqQX600::GetWaveParam(WaveParam* r, int, int, int) {
  r->TriggerLocked = 0;
  return Fill(*this, *r, qx600::params::WavePair());
}
int CEqQX600::SetWaveParam(WaveParam* r, int, int, int) { return Apply(*this, *r, qx600::params::WavePair()); }

// ---- Trend, bar and vector pages ------------------------------------------------------

int CEqQX600::GetDisplayTrendParam(DisplayTrendParam* r, int, int, int) {
  r->Available = ~(FieldBit(panel::displaytrend::Group) | FieldBit(panel::displaytrend::Numeric));
  return Fill(*this, *r, qx600::params::TrendPair());
}

// The trend clear is an action: sent whenever it is selected, after the
// other fields; its failure reaches the caller.
int CEqQX600::SetDisplayTrendParam(DisplayTrendParam* r, int, int, int) {
  // A non-zero result returns here, before the clear command, so the trend is not cleared when one
  // of the page's fields has failed.
  if (const int result = Apply(*this, *r, qx600::params::TrendPair())) return result;
  if (records::params::Has(r->Mask, panel::displaytrend::Clear) && Set(DeviceId, QStringLiteral(":DISP:TREN:CLE")) != 0)
    throw CQxException(QStringLiteral("SetTrendClear::Error"));
  return 0;
}

int CEqQX600::GetDisplayBarParam(DisplayBarParam* r, int, int, int) {
  r->Available = ~FieldBit(panel::displaybar::Group);
  return Fill(*this, *r, qx600::params::BarPair());
}
int CEqQX600::SetDisplayBarParam(DisplayBarParam* r, int, int, int) {
  return Apply(*this, *r, qx600::params::BarPair());
}

int CEqQX600::GetDisplayVectorParam(DisplayVectorParam* r, int, int, int) {
  // Two fields are withheld here, Format and Group, which leaves the numeric switch as the one
  // field that VectorPair fills and applies.
  r->Available = ~(FieldBit(panel::displayvector::Format) | FieldBit(panel::displayvector::Group));
  return Fill(*this, *r, qx600::params::VectorPair());
}
int CEqQX600::SetDisplayVectorParam(DisplayVectorParam* r, int, int, int) {
  return Apply(*this, *r, qx600::params::VectorPair());
}
