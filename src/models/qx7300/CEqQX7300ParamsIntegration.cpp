// The computation panels' pairs: integration, measure, delta, efficiency
// and frequency.
#include <QStringList>

#include <algorithm>

#include "base/CQxException.h"
#include "instrument/SettingRecords.h"
#include "models/common/PanelRows.h"
#include "models/common/PanelTimes.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/ParamsFill.h"

using models::Duration;
using models::FillDuration;
using models::FillMoment;
using models::FindChoiceByText;

namespace qx7300::params {
namespace {

// These lists are passed as template arguments by reference to IntegList and MeasureList, which
// C++ allows just for objects with static storage, so they must stay at namespace scope.
const QStringList kIntegModes = {"Normal", "Continuous", "R-Normal", "R-Continuous"};
const QStringList kWPTypes = {"Charge", "Sold"};
// Serves two settings: the integration row QMode and the DeltaMode field of the delta pair. The
// delta pair stores the position in this list, so DC is stored as 2; reordering the entries would
// change what stored numbers mean, and adding one widens both settings.
const QStringList kQModes = {"RMS", "MEAN", "DC", "RMEAN", "AC"};
const QStringList kSFormulas = {"Urms*Irms", "Umean*Imean", "Udc*Idc", "Umean*Irms", "Urmean*Irmean"};
const QStringList kPhases = {"180 Lead/Lag", "360 degrees"};
const QStringList kPcIecs = {"IEC76-1(1976)", "IEC76-1(1993)"};
const QStringList kSamplings = {"Auto", "Clock A", "Clock B", "Clock C"};

// The delta modes: token, text, and the patterns (1P2W bit 0 .. 3V3A bit 4)
// a sum group of that pattern offers them for.
struct DeltaRow {
  // Doubles as the key by which DeltaRowOf finds the row again, so the texts must stay distinct.
  const char* text;
  int patterns;
};
// The position in this table is the number held in DeltaModeSigma, so the order is part of the
// stored data: Star->Delta is 3. DeltaRowOf and GetDeltaParam use the literal 5 as the row count
// and must change along with the table.
const DeltaRow kDeltaRows[] = {
    {"---", 0x1}, {"Difference", 0x6}, {"3P3W->3V3A", 0x6}, {"Star->Delta", 0x8}, {"Delta->Star", 0x10}};
// The position equals the bit number used in DeltaRow::patterns. GetDeltaParam compares these
// names with the wiring texts from SigmaNames, so the spelling has to match exactly.
const char* const kPatternNames[] = {"1P2W", "1P3W", "3P3W", "3P4W", "3V3A"};

// Keeps the table order but closes the gaps, so a position in the result is not a row number. For
// 3P3W the mask is 1 << 2 = 0x4, which meets 0x6 twice and gives Difference and 3P3W->3V3A: rows 1
// and 2 at positions 0 and 1.
QStringList DeltaChoices(int patternMask) {
  QStringList out;
  for (const DeltaRow& row : kDeltaRows)
    if ((row.patterns & patternMask) != 0) out << QLatin1String(row.text);
  return out;
}

// Turns a choice's text back into its row in kDeltaRows, which undoes the shift made by
// DeltaChoices. The comparison is exact, and -1 means that no row has this text.
int DeltaRowOf(const QString& text) {
  for (int i = 0; i < 5; ++i)
    if (text == QLatin1String(kDeltaRows[i].text)) return i;
  return -1;
}

// Keeps the order of the items, so a position in the result is also the position of the item in
// the source vector.
QStringList Texts(const std::vector<qx7300::CMeasureCalc::EfficiencyItem>& items) {
  QStringList out;
  for (const auto& item : items) out << item.Text;
  return out;
}

// Element 1 to n, or 0 (an element above the count acts as 0).
int ElementArgument(int element, int count) { return element >= 1 && element <= count ? element : 0; }

}  // namespace
}  // namespace qx7300::params

// The computation group's Save of a pair's section (5 measure, 2
// efficiency, 3 frequency); a row's part, where given, is the Save's index.
namespace qx7300::params {
namespace {
// The section is fixed at compile time, so one template yields a plain function for each pair's
// save slot. A negative part means the row names no index, and 0 is sent instead; the efficiency
// rows give 1 to 4 here.
template <int Section, class C>
int SaveCalc(C& c, const panel::Row<C>& row, std::uint64_t bits) {
  return c.eq.MeasureCalc.Save(c.eq, c.eq.DeviceId, Section, row.part < 0 ? 0 : row.part, static_cast<int>(bits));
}
}  // namespace
}  // namespace qx7300::params

// ---- Integration -----------------------------------------------------------------

namespace qx7300::params {
namespace {
using IntegContext = panel::Context<CEqQX7300, IntegrationParam>;
using IntegRow = panel::Row<IntegContext>;

// Which Save a row takes: the integration group's with index 0, the
// element, or the timer slot (the element while the elements integrate
// independently, else 1); the D/A output group's.
enum IntegPart { kWhole = -1, kElementIndex = 1, kSlotIndex = 2, kOutputGroup = 3 };

// The result counts from 1, and callers subtract 1 to index the record's arrays. With independent
// integration and no element it is 0, which would index before the first entry; the rows that use
// the slot therefore carry HasSlot as their offered test.
int SlotOf(const IntegContext& c) { return c.eq.Integrate.Independent != 0 ? c.arg : 1; }
bool HasElementArg(const IntegContext& c) { return c.arg != 0; }
// The timer and reservation exist for one slot: none for no element while
// the elements integrate independently.
bool HasSlot(const IntegContext& c) { return !(c.arg == 0 && c.eq.Integrate.Independent != 0); }

// Routes a row's bits to the group and index that its part names. The index matters as much as the
// mask: with independent integration and element 3, a timer goes out with index 3, while without
// it the same row uses index 1. Rows with no part fall to the default branch and index 0.
int SaveInteg(IntegContext& c, const IntegRow& row, std::uint64_t bits) {
  const int mask = static_cast<int>(bits);
  switch (row.part) {
    // The rated time lives in the D/A output group's record, so this row must be saved through
    // that group and not through the integration group.
    case kOutputGroup: return c.eq.Aoutput.Save(c.eq, c.eq.DeviceId, 0, mask);
    case kElementIndex: return c.eq.Integrate.Save(c.eq, c.eq.DeviceId, c.arg, mask);
    case kSlotIndex: return c.eq.Integrate.Save(c.eq, c.eq.DeviceId, SlotOf(c), mask);
    default: return c.eq.Integrate.Save(c.eq, c.eq.DeviceId, 0, mask);
  }
}

// Binds one of the fixed lists to the function shape a row's list slot takes, so the rows need no
// lambda for it.
template <const QStringList& L>
QStringList IntegList(const IntegContext& c) {
  return panel::Texts<L>(c);
}

// The reservation fields 5 to 8: start date, start time, end date, end
// time (index 0 to 3) of the present slot.
ParamItem& ReserveItem(IntegContext& c, int k) { return k < 2 ? c.r.ReserveStart : c.r.ReserveEnd; }
// Two fields share one SYSTEMTIME: k 0 and 1 reach the start moment, k 2 and 3 the end moment. The
// result refers into the record, so what is taken through it lands there directly. SlotOf must be
// at least 1 here.
fw::SYSTEMTIME& Reserved(IntegContext& c, int k) {
  auto& moments = k < 2 ? c.eq.Integrate.RealTimeStart : c.eq.Integrate.RealTimeEnd;
  return moments[static_cast<std::size_t>(SlotOf(c) - 1)];
}
// Relies on the four reservation fields being numbered consecutively from ReserveStartDate in the
// order start date, start time, end date, end time. The lambdas capture nothing and learn which
// field they serve from row.index.
void AddReservation(std::vector<IntegRow>& rows) {
  for (int k = 0; k < 4; ++k)
    rows.push_back({.field = panel::integration::ReserveStartDate + k,
                    .take = panel::Take::Own,
                    .item = ReserveItem,
                    .index = k,
                    .part = kSlotIndex,
                    .offered = HasSlot,
                    .fill =
                        [](IntegContext& c, const IntegRow& row) {
                          // An even index is a date and an odd one a time, so index 2 fills the
                          // end date with kind 8 and index 3 the end time with kind 9.
                          FillMoment(row.item(c, row.index), row.index % 2 == 0 ? 8 : 9, Reserved(c, row.index));
                        },
                    .own =
                        [](IntegContext& c, const IntegRow& row) {
                          // The last argument is true for the date fields, index 0 and 2, and
                          // tells TakeMoment which half of the shared moment this field concerns.
                          return models::TakeMoment(row.item(c, row.index), Reserved(c, row.index),
                                                    row.index % 2 == 0);
                        }});
}

// Returns a reference into the record so that the Timer row can read and change the entry in
// place. As with Reserved, the slot must be at least 1.
records::IntegrateRecord::Timer& SlotTimer(IntegContext& c) {
  return c.eq.Integrate.Timers[static_cast<std::size_t>(SlotOf(c) - 1)];
}

// One table drives both directions: GetIntegrationParam fills from these rows and
// SetIntegrationParam takes through them. The rows reach the instrument and the caller's struct
// through the context passed in, so the table holds no state of a particular call or device.
const panel::Pair<IntegContext>& IntegrationRows() {
  using C = IntegContext;
  using panel::Of;
  using panel::Take;
  using F = panel::integration::Field;
  // Built on the first call and shared from then on, also between instruments of this class. The
  // lambda is needed because the reservation rows are appended in a loop after the listed ones.
  static const auto pair = [] {
    panel::Pair<C> p{.className = "CEqQX7300", .setName = "SetIntegrationParam", .save = SaveInteg, .unchanged = -1};
    p.rows = {{.field = F::Independent,
               .take = Take::Int,
               .item = Of<&IntegrationParam::Independent, C>,
               .i = [](C& c, int) -> int& { return c.eq.Integrate.Independent; },
               .kind = 1,
               .lower = 0,
               .upper = 1,
               .mark = [](C& c, int) -> records::ReadMark& { return c.eq.Integrate.IndependentMark; }},
              {.field = F::Mode,
               .item = Of<&IntegrationParam::Mode, C>,
               .i = [](C& c, int) -> int& { return c.eq.Integrate.Mode; },
               .list = IntegList<kIntegModes>,
               .mark = [](C& c, int) -> records::ReadMark& { return c.eq.Integrate.ModeMark; }},
              {.field = F::AutoCal,
               .take = Take::Int,
               .item = Of<&IntegrationParam::AutoCal, C>,
               .i = [](C& c, int) -> int& { return c.eq.Integrate.AutoCal; },
               .kind = 1,
               .lower = 0,
               .upper = 1,
               .mark = [](C& c, int) -> records::ReadMark& { return c.eq.Integrate.AutoCalMark; }},
              // The rated time of the D/A output: filled always, sent only with
              // the D/A option.
              {.field = F::DaTimer,
               .take = Take::Own,
               .item = Of<&IntegrationParam::DaTimer, C>,
               .part = kOutputGroup,
               .applies = [](const C& c) { return c.eq.IsDAOutputEnable(); },
               .fill = [](C& c, const IntegRow&) { FillDuration(c.r.DaTimer, c.r.DaTimerLimits, c.eq.Aoutput.IrTime); },
               .own =
                   [](C& c, const IntegRow&) {
                     // The rated time is kept as one duration value, unlike the integration timer
                     // below, which is kept as hour, minute and second.
                     return models::TakeDuration(c.r.DaTimer, c.eq.Aoutput.IrTime);
                   },
               .mark = [](C& c, int) -> records::ReadMark& { return c.eq.Aoutput.IrTimeMark; }},
              // The instrument's clock is read when asked for; a failed read
              // leaves the record's clock as it was.
              {.field = F::Clock,
               .way = panel::Way::GetOnly,
               .fill =
                   [](C& c, const IntegRow&) {
                     try {
                       c.eq.System.QuerySystemTime(c.eq, c.eq.DeviceId);
                       // Reached only when the query succeeds. If it throws a CQxException, this
                       // copy is skipped and the caller's Clock keeps what it held before the
                       // call; the remaining fields can still be filled. Other exception types
                       // pass through.
                       c.r.Clock = c.eq.System.SystemTime;
                     } catch (const CQxException&) {
                     }
                   }},
              {.field = F::WPType,
               .item = Of<&IntegrationParam::WPType, C>,
               .i = [](C& c, int) -> int& { return c.eq.Integrate.WPType[static_cast<std::size_t>(c.arg - 1)]; },
               .list = IntegList<kWPTypes>,
               .part = kElementIndex,
               .offered = HasElementArg,
               .mark = [](C& c, int) -> records::ReadMark& {
                 // Elements count from 1 and the arrays from 0, so element 3 uses entry 2. An
                 // argument of 0 has no entry, which is why the row is offered through
                 // HasElementArg.
                 return c.eq.Integrate.WPTypeMark[static_cast<std::size_t>(c.arg - 1)];
               }},
              {.field = F::QMode,
               .item = Of<&IntegrationParam::QMode, C>,
               .i = [](C& c, int) -> int& { return c.eq.Integrate.QMode[static_cast<std::size_t>(c.arg - 1)]; },
               .list = IntegList<kQModes>,
               .part = kElementIndex,
               .offered = HasElementArg,
               .mark = [](C& c, int) -> records::ReadMark& {
                 return c.eq.Integrate.QModeMark[static_cast<std::size_t>(c.arg - 1)];
               }},
              {.field = F::Timer,
               .take = Take::Own,
               .item = Of<&IntegrationParam::Timer, C>,
               .part = kSlotIndex,
               .offered = HasSlot,
               .fill =
                   [](C& c, const IntegRow&) {
                     // The record holds the timer in three parts, which are joined into one
                     // duration for the caller's field; the own function below does the reverse
                     // through the same entry.
                     const auto& t = SlotTimer(c);
                     FillDuration(c.r.Timer, c.r.TimerLimits, Duration(t.Hour, t.Minute, t.Second));
                   },
               .own =
                   [](C& c, const IntegRow&) {
                     // Must be a reference: TakeDuration is handed the three parts to update, and
                     // with a copy the new time would not reach the record.
                     auto& t = SlotTimer(c);
                     return models::TakeDuration(c.r.Timer, t.Hour, t.Minute, t.Second);
                   },
               .mark = [](C& c, int) -> records::ReadMark& {
                 return c.eq.Integrate.TimerMark[static_cast<std::size_t>(SlotOf(c) - 1)];
               }}};
    // Appended last, so the reservation rows follow the timer row in the table.
    AddReservation(p.rows);
    return p;
  }();
  return pair;
}
}  // namespace
}  // namespace qx7300::params

// Writes the availability and the two state fields whatever the mask asks for, then lets the rows
// fill the fields selected by Mask. The return value is 0 in any case.
int CEqQX7300::GetIntegrationParam(IntegrationParam* r, int element, int, int) {
  // Starts from a word with every bit set except Bit(1). The -1 on the D/A side leaves that word
  // unchanged, while without the D/A option Bit(11) is cleared as well.
  r->Available = ~qx7300::params::Bit(1) & (IsDAOutputEnable() ? -1 : ~qx7300::params::Bit(11));
  r->IndependentOn = Integrate.Independent != 0 ? 1 : 0;
  // State reports whether the update rate is on automatic, reduced to 0 or 1.
  r->State = Rate.UpdateRateAutoOnOff != 0 ? 1 : 0;
  // The element is checked against the element count before any row uses it as an index. With four
  // elements, 4 stays 4, but 5 or -1 becomes 0, and the rows per element are then not offered.
  qx7300::params::IntegContext c{*this, *r, qx7300::params::ElementArgument(element, GetElementNum(false))};
  panel::Get(c, panel::Mask(r->Mask), qx7300::params::IntegrationRows().rows);
  return 0;
}

// Needs the same element argument as the Get, since it decides which element's WP type, Q mode and
// timer slot are changed. The result of the panel's Set is passed on as it is.
int CEqQX7300::SetIntegrationParam(IntegrationParam* r, int element, int, int) {
  qx7300::params::IntegContext c{*this, *r, qx7300::params::ElementArgument(element, GetElementNum(false))};
  return panel::Set(qx7300::params::IntegrationRows(), c, panel::Mask(r->Mask));
}

// ---- Measure ---------------------------------------------------------------------

namespace qx7300::params {
namespace {
// Type3 comes last so that the positions of the first two stay the same with and without
// harmonics.
QStringList SQFormulas(bool harmonics) {
  QStringList out = {"Type1", "Type2"};
  if (harmonics) out << QStringLiteral("Type3");
  return out;
}
}  // namespace
}  // namespace qx7300::params

namespace qx7300::params {
namespace {
using MeasureContext = panel::Context<CEqQX7300, MeasureParam>;
using MeasureRow = panel::Row<MeasureContext>;
namespace mf = panel::measure;

// Resolves a pointer to member at compile time and returns the field itself by reference, so a row
// can read and write it. The unused int is there to fit the accessor shape, which passes a row
// index.
template <auto F>
auto& Calc(MeasureContext& c, int) {
  return c.eq.MeasureCalc.*F;
}
// The measure counterpart of IntegList, needed because the context type differs.
template <const QStringList& L>
QStringList MeasureList(const MeasureContext& c) {
  return panel::Texts<L>(c);
}

// The rows name no part, so SaveCalc sends them under section 5. The SQFormula list is built from
// the instrument's harmonics option at the time of the call and not when the table is built; the
// other lists are fixed.
const panel::Pair<MeasureContext>& MeasureRows() {
  using panel::Of;
  using panel::Take;
  using C = MeasureContext;
  using qx7300::CMeasureCalc;
  static const panel::Pair<C> pair{.className = "CEqQX7300",
                                   .setName = "SetMeasureParam",
                                   .save = SaveCalc<5, C>,
                                   .rows = {
                                       {.field = mf::SFormula,
                                        .item = Of<&MeasureParam::SFormula, C>,
                                        .i = Calc<&CMeasureCalc::SFormula>,
                                        .list = MeasureList<kSFormulas>},
                                       // The third formula needs harmonics: taken by its text.
                                       {.field = mf::SQFormula,
                                        .take = Take::Listed,
                                        .item = Of<&MeasureParam::SQFormula, C>,
                                        .i = Calc<&CMeasureCalc::SQFormula>,
                                        .list = [](const C& c) { return SQFormulas(c.eq.IsHarmonicsEnable()); }},
                                       {.field = mf::Phase,
                                        .item = Of<&MeasureParam::Phase, C>,
                                        .i = Calc<&CMeasureCalc::Phase>,
                                        .list = MeasureList<kPhases>},
                                       {.field = mf::PcFormula,
                                        .item = Of<&MeasureParam::PcFormula, C>,
                                        .i = Calc<&CMeasureCalc::PcIec>,
                                        .list = MeasureList<kPcIecs>},
                                       {.field = mf::PcP1,
                                        .take = Take::Real,
                                        .item = Of<&MeasureParam::P1, C>,
                                        .d = [](C& c, int) -> double& { return c.eq.MeasureCalc.PcParam[0]; },
                                        .kind = 7,
                                        .lower = 0.0001,
                                        .upper = 9.9999},
                                       {.field = mf::PcP2,
                                        .take = Take::Real,
                                        .item = Of<&MeasureParam::P2, C>,
                                        .d = [](C& c, int) -> double& { return c.eq.MeasureCalc.PcParam[1]; },
                                        .kind = 7,
                                        .lower = 0.0001,
                                        .upper = 9.9999},
                                       {.field = mf::Sampling,
                                        .item = Of<&MeasureParam::SamplingFrequency, C>,
                                        .i = Calc<&CMeasureCalc::Sampling>,
                                        .list = MeasureList<kSamplings>},
                                       {.field = mf::MaxHold,
                                        .take = Take::Int,
                                        .item = Of<&MeasureParam::MaxHold, C>,
                                        .i = Calc<&CMeasureCalc::MaxHold>,
                                        .kind = 1,
                                        .lower = 0,
                                        .upper = 1},
                                   }};
  return pair;
}
}  // namespace
}  // namespace qx7300::params

int CEqQX7300::GetMeasureParam(MeasureParam* r, int, int, int) {
  // With every bit set, each field is reported as available; the harmonics option shows in the
  // SQFormula choices and not here.
  r->Available = -1;
  qx7300::params::MeasureContext c{*this, *r};
  panel::Get(c, panel::Mask(r->Mask), qx7300::params::MeasureRows().rows);
  return 0;
}

// Takes no element or other argument: the measure settings belong to the whole instrument, so the
// context is made without one.
int CEqQX7300::SetMeasureParam(MeasureParam* r, int, int, int) {
  qx7300::params::MeasureContext c{*this, *r};
  return panel::Set(qx7300::params::MeasureRows(), c, panel::Mask(r->Mask));
}

// ---- Delta -------------------------------------------------------------------------

int CEqQX7300::GetDeltaParam(DeltaParam* r, int, int, int) {
  // This pair is written out by hand because the choices of a mode depend on the wiring of its sum
  // group. Each group g takes two fields, the wiring name at 3 + 3g and the mode at 4 + 3g: 3 and
  // 4 for A, 6 and 7 for B, 9 and 10 for C. Field 11 is the common mode.
  const int mask = r->Mask;
  const int n = GetElementNum(false);
  int available = -1;
  // Group B needs a fourth element and group C a sixth, so their wiring fields 6 and 9 are taken
  // out below these counts.
  if (n < 4) available &= ~qx7300::params::Bit(6);
  if (n < 6) available &= ~qx7300::params::Bit(9);
  r->Available = available;
  r->ElementCount = n;
  r->WiringPattern = PresentWiring();
  const std::array<QString, 3> names = SigmaNames();
  QString* wiring[3] = {&r->WiringA, &r->WiringB, &r->WiringC};
  ParamItem* modes[3] = {&r->DeltaTypeA, &r->DeltaTypeB, &r->DeltaTypeC};
  // Done for the three groups before the mask is looked at, so a name that was not asked for reads
  // as --- instead of keeping old text.
  for (QString* w : wiring) *w = QStringLiteral("---");
  for (int g = 0; g < 3; ++g) {
    const int nameField = 3 + 3 * g;
    // The wiring is also worked out when just the mode is asked for, because the mode's choices
    // depend on it.
    if (!qx7300::params::Selected(mask, nameField) && !qx7300::params::Selected(mask, nameField + 1)) continue;
    const QString& name = names[static_cast<std::size_t>(g)];
    if (!name.isEmpty()) *wiring[g] = name;
    // A group without wiring still holds ---, which matches no pattern name, so the pattern stays
    // 0 and the mode is offered --- alone.
    int pattern = 0;
    for (int p = 0; p < 5; ++p)
      if (*wiring[g] == QLatin1String(qx7300::params::kPatternNames[p])) pattern = p;
    if (!qx7300::params::Selected(mask, nameField + 1)) continue;
    const QStringList choices = qx7300::params::DeltaChoices(1 << pattern);
    // The stored number is a row of kDeltaRows and has to be turned into a position in the
    // shortened list. Stored 2 with 3P3W wiring gives 3P3W->3V3A at position 1. If the stored row
    // is not offered for the present wiring, indexOf gives -1 and the max turns it into 0, the
    // first choice.
    int current = 0;
    const int stored = MeasureCalc.DeltaModeSigma[static_cast<std::size_t>(g)];
    if (!name.isEmpty() && stored >= 0 && stored < 5)
      current = std::max(0, static_cast<int>(choices.indexOf(QLatin1String(qx7300::params::kDeltaRows[stored].text))));
    records::params::FillTexts(*modes[g], choices, current);
  }
  // The common mode has a fixed list, so its stored number serves as the position without
  // conversion.
  if (qx7300::params::Selected(mask, 11))
    records::params::FillTexts(r->DeltaMode, qx7300::params::kQModes, MeasureCalc.DeltaMode);
  return 0;
}

int CEqQX7300::SetDeltaParam(DeltaParam* r, int, int, int) {
  // Fields go out one by one, and a failed Save ends the call at once with its code, leaving the
  // later fields untouched.
  constexpr const char* kOp = "SetDeltaParam";
  const int mask = r->Mask;
  const int n = GetElementNum(false);
  const ParamItem* modes[3] = {&r->DeltaTypeA, &r->DeltaTypeB, &r->DeltaTypeC};
  // The sum groups this element count has: A from 2, B from 4, C at 6.
  const int groups = std::clamp(n / 2, 0, 3);
  // A value with no place here is skipped (logged); the later fields still
  // go, and the pair answers 1.
  int refused = 0;
  // Groups beyond the element count are passed over silently and do not count as refused. Five
  // elements give 5 / 2 = 2 groups, so a selected mode for C is ignored.
  for (int g = 0; g < 3; ++g) {
    const int field = 4 + 3 * g;
    if (!qx7300::params::Selected(mask, field) || g >= groups) continue;
    // Looked up by text because the caller's position refers to the list offered for one wiring:
    // position 0 is Difference for 3P3W but Star->Delta for 3P4W.
    const int row = qx7300::params::DeltaRowOf(modes[g]->CurrentText());
    if (row < 0) {
      refused = qx7300::params::Refuse(kOp);
      continue;
    }
    int& stored = MeasureCalc.DeltaModeSigma[static_cast<std::size_t>(g)];
    // An unchanged mode causes no traffic to the instrument.
    if (row == stored) continue;
    // Save is given no value, just the section, index and bit, so the record must hold the new row
    // before the call.
    stored = row;
    if (const int failed = MeasureCalc.Save(*this, DeviceId, 1, 0, qx7300::params::Bit(field))) return failed;
  }
  // The comparison comes before the range check, so a value equal to the stored one is accepted
  // without either a check or a Save.
  if (qx7300::params::Selected(mask, 11) && r->DeltaMode.current != MeasureCalc.DeltaMode) {
    if (!qx7300::params::InRange(r->DeltaMode.current, qx7300::params::kQModes.size()))
      return qx7300::params::Refuse(kOp);
    // As with the group modes, the record is set first and Save is then told which bit to send.
    // The position is stored directly, since this list is not shortened.
    MeasureCalc.DeltaMode = r->DeltaMode.current;
    if (const int failed = MeasureCalc.Save(*this, DeviceId, 1, 0, qx7300::params::Bit(11))) return failed;
  }
  // Nonzero when a group mode had no matching row, even if the later fields were sent
  // successfully.
  return refused;
}

// ---- Efficiency --------------------------------------------------------------------

namespace qx7300::params {
namespace {
// The efficiency fields: field, formula index (η1 to η4, user-defined item
// 1 or 2), which list, position in the stored formula.
struct EfficiencyField {
  int field;
  int formula;
  // True for a term of a user-defined item, false for the numerator or denominator of an η
  // formula. It decides the caller's item, the stored array and the list of choices.
  bool term;
  // For an η formula 0 is the numerator and 1 the denominator; for a user-defined item it runs
  // from 0 to 3.
  int slot;
};
// A row refers to its entry by position, so the table must outlive the rows and keep its order
// once they are built. The entry {16, 1, true, 1} stands for field 16: the second term of
// user-defined item 1.
const EfficiencyField kEfficiencyFields[] = {{3, 1, false, 0}, {4, 1, false, 1},  {6, 2, false, 0},  {7, 2, false, 1},
                                             {9, 3, false, 0}, {10, 3, false, 1}, {12, 4, false, 0}, {13, 4, false, 1},
                                             {15, 1, true, 0}, {16, 1, true, 1},  {17, 1, true, 2},  {18, 1, true, 3},
                                             {20, 2, true, 0}, {21, 2, true, 1},  {22, 2, true, 2},  {23, 2, true, 3}};

// Finds the caller's item for an entry. Any formula other than 1 with term set leads to
// Udef2Items, so the table must use just 1 and 2 there.
ParamItem& EfficiencyItemOf(EfficiencyParam& r, const EfficiencyField& f) {
  if (f.term) return (f.formula == 1 ? r.Udef1Items : r.Udef2Items)[static_cast<std::size_t>(f.slot)];
  ParamItem* eta[4][2] = {{&r.Eta1Numerator, &r.Eta1Denominator},
                          {&r.Eta2Numerator, &r.Eta2Denominator},
                          {&r.Eta3Numerator, &r.Eta3Denominator},
                          {&r.Eta4Numerator, &r.Eta4Denominator}};
  // The local array holds pointers into the caller's struct, so the returned reference stays valid
  // after the array is gone. Formula 3 with slot 1 gives Eta3Denominator.
  return *eta[f.formula - 1][f.slot];
}

// The stored counterpart of EfficiencyItemOf; both must read an entry the same way, or a choice
// would be saved in another place than it was shown. Formulas count from 1 and the arrays from 0,
// so {13, 4, false, 1} is EfficiencyEta[3][1].
int& EfficiencyStored(qx7300::CMeasureCalc& m, const EfficiencyField& f) {
  const auto formula = static_cast<std::size_t>(f.formula - 1);
  const auto slot = static_cast<std::size_t>(f.slot);
  return f.term ? m.EfficiencyUdef[formula][slot] : m.EfficiencyEta[formula][slot];
}

// One row per entry of kEfficiencyFields (its index); the lists follow the
// element count and the motor option, so the choices are taken by text.
// The row's part is its formula, which the group's Save takes as index.
using EfficiencyContext = panel::Context<CEqQX7300, EfficiencyParam>;
const panel::Pair<EfficiencyContext>& EfficiencyRows() {
  using C = EfficiencyContext;
  static const panel::Pair<C> pair = [] {
    panel::Pair<C> p{.className = "CEqQX7300", .setName = "SetEfficiencyParam", .save = SaveCalc<2, C>};
    // The lambdas in the rows capture nothing; they are handed the row's index and look up the
    // entry again. The two kinds of field differ in their list, which is picked here from term.
    // Because part is the formula number, field 3 and field 15 are both saved with index 1.
    for (std::size_t k = 0; k < std::size(kEfficiencyFields); ++k) {
      const EfficiencyField& f = kEfficiencyFields[k];
      p.rows.push_back(
          {.field = f.field,
           .take = panel::Take::Listed,
           .item = [](C& c, int at) -> ParamItem& { return EfficiencyItemOf(c.r, kEfficiencyFields[at]); },
           .i = [](C& c, int at) -> int& { return EfficiencyStored(c.eq.MeasureCalc, kEfficiencyFields[at]); },
           .list = f.term ? [](const C& c) { return Texts(c.eq.MeasureCalc.UdefItemList); }
                          : [](const C& c) { return Texts(c.eq.MeasureCalc.EfficiencyItemList); },
           .index = static_cast<int>(k),
           .part = f.formula});
    }
    return p;
  }();
  return pair;
}
}  // namespace
}  // namespace qx7300::params

int CEqQX7300::GetEfficiencyParam(EfficiencyParam* r, int, int, int) {
  // Field 24, the compensation, is reported as not available, and no row covers it.
  r->Available = ~qx7300::params::Bit(24);
  r->Enabled = -1;
  r->ElementCount = GetElementNum(false);
  r->WiringPattern = PresentWiring();
  qx7300::params::EfficiencyContext c{*this, *r};
  panel::Get(c, panel::Mask(r->Mask), qx7300::params::EfficiencyRows().rows);
  // A caller that asks for the compensation anyway gets an emptied item of kind 0 and not what the
  // struct held before.
  if (qx7300::params::Selected(r->Mask, 24)) {
    r->Compensation.kind = 0;
    r->Compensation.Clear();
  }
  return 0;
}

int CEqQX7300::SetEfficiencyParam(EfficiencyParam* r, int, int, int) {
  qx7300::params::EfficiencyContext c{*this, *r};
  return panel::Set(qx7300::params::EfficiencyRows(), c, panel::Mask(r->Mask));
}

// ---- Frequency ---------------------------------------------------------------------

namespace qx7300::params {
namespace {
using FrequencyContext = panel::Context<CEqQX7300, FrequencyParam>;
// The three frequency items: inputs of the present element count, taken
// by text.
const panel::Pair<FrequencyContext>& FrequencyRows() {
  using C = FrequencyContext;
  // Depends on the three frequency fields being numbered consecutively from Frequency1. The row
  // index 0 to 2 picks both the caller's item and the entry in the stored Frequency array, so the
  // two stay paired.
  static const panel::Pair<C> pair = [] {
    panel::Pair<C> p{.className = "CEqQX7300", .setName = "SetFrequencyParam", .save = SaveCalc<3, C>};
    for (int k = 0; k < 3; ++k)
      p.rows.push_back(
          {.field = panel::frequency::Frequency1 + k,
           .take = panel::Take::Listed,
           .item = [](C& c, int at) -> ParamItem& {
             // The array is made anew for each call because the items belong to the caller's
             // struct, which differs from call to call while the rows are shared.
             ParamItem* items[3] = {&c.r.Frequency1, &c.r.Frequency2, &c.r.Frequency3};
             return *items[at];
           },
           .i = [](C& c, int at) -> int& { return c.eq.MeasureCalc.Frequency[static_cast<std::size_t>(at)]; },
           .list = [](const C& c) { return records::params::ElementSources(c.eq.GetElementNum(false)); },
           .index = k});
    return p;
  }();
  return pair;
}
}  // namespace
}  // namespace qx7300::params

int CEqQX7300::GetFrequencyParam(FrequencyParam* r, int, int, int) {
  // The flag is the reverse of the option: 0 when the added frequency option is present, 1 when it
  // is not. The item count stays 3 and the rows are filled in both cases.
  r->FrequencyDisabled = IsAddFrequencyEnable() ? 0 : 1;
  r->ItemCount = 3;
  qx7300::params::FrequencyContext c{*this, *r};
  panel::Get(c, panel::Mask(r->Mask), qx7300::params::FrequencyRows().rows);
  return 0;
}

int CEqQX7300::SetFrequencyParam(FrequencyParam* r, int, int, int) {
  qx7300::params::FrequencyContext c{*this, *r};
  return panel::Set(qx7300::params::FrequencyRows(), c, panel::Mask(r->Mask));
}
