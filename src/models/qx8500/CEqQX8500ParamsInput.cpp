// The pairs of the input panels: range, wiring, scaling, filter,
// synchronization source, update rate, averaging and utility.
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <vector>

#include "instrument/SettingRecords.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/ParamChoice.h"
#include "models/common/RangeLookup.h"
#include "models/common/TrendItems.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/ParamsRows.h"
#include "models/qx8500/RangeTables.h"
#include "models/qx8500/Wiring.h"

namespace qx8500::params {
namespace {

using Element = qx8500::CInputElement;

// The element a per-element pair works on: 1 to the element count, else 0.
int PanelElement(const CEqQX8500& eq, int element) { return records::params::PanelElement(eq, element); }

// The position in this list is the value kept in CurrentMode and VoltageMode, and SetRangeParam
// takes its upper limit from the list's size. Reordering the texts would therefore change what a
// stored mode means.
const QStringList kModes = {QStringLiteral("RMS"), QStringLiteral("MEAN"), QStringLiteral("DC"),
                            QStringLiteral("RMEAN")};

// The wiring choices of a sum group: "---" (a single-phase element), then
// the kinds 1P3W to 3V3A; the position is the wiring kind.
const QStringList kPatterns = {QStringLiteral("---"), QStringLiteral("1P3W"), QStringLiteral("3P3W"),
                               QStringLiteral("3P4W"), QStringLiteral("3V3A")};
// The list is cut only at its end, so a position still equals the wiring kind: one element leaves
// "---" alone, two give "---", "1P3W" and "3P3W", three or more give all five.
QStringList PatternTextsFor(int elements) { return kPatterns.mid(0, elements >= 3 ? 5 : elements >= 2 ? 3 : 1); }
const QString kNone = QStringLiteral("---");

// The position is the value kept in Measure.CompWiring, and the size of this list bounds what
// SetWiringParam accepts.
const QStringList kCompensations = {QStringLiteral("OFF"), QStringLiteral("U_I"), QStringLiteral("I_U")};

// The position is the value kept in Rate.UpdateRate, so the order must stay as it is.
const QStringList kRates = {QStringLiteral("50ms"),  QStringLiteral("100ms"), QStringLiteral("250ms"),
                            QStringLiteral("500ms"), QStringLiteral("1s"),    QStringLiteral("2s"),
                            QStringLiteral("5s"),    QStringLiteral("10s"),   QStringLiteral("20s")};

// The same count sits at a different position in each list: "16" is position 1 for type 1 and
// position 3 for the other types. A position therefore means something only together with the
// averaging type.
QStringList AverageCountTexts(int type) {
  if (type == 1)
    return {QStringLiteral("8"),  QStringLiteral("16"),  QStringLiteral("32"),
            QStringLiteral("64"), QStringLiteral("128"), QStringLiteral("256")};
  return {QStringLiteral("2"),  QStringLiteral("4"),  QStringLiteral("8"),
          QStringLiteral("16"), QStringLiteral("32"), QStringLiteral("64")};
}

// The wiring fields a record may ask for on an instrument of n elements:
// sum group A from two elements, B from four, C never (at most four
// elements), the independent setting from two.
int AvailableWiringFields(int n) {
  namespace w = panel::wiring;
  // This starts with every bit set and clears only the fields that are lacking, so fields
  // unrelated to wiring stay available.
  int available = -1;
  // The integer division counts whole pairs of elements. With n = 3 it gives 1, so group A stays
  // while B and C are cleared.
  if (n / 2 < 1) available &= ~(FieldBit(w::SigmaAPattern) | FieldBit(w::SigmaAElement));
  if (n / 2 < 2) available &= ~(FieldBit(w::SigmaBPattern) | FieldBit(w::SigmaBElement));
  if (n / 2 < 3) available &= ~(FieldBit(w::SigmaCPattern) | FieldBit(w::SigmaCElement));
  if (n < 2) available &= ~FieldBit(w::ElementIndependent);
  return available;
}

// ---- Per-element rows -------------------------------------------------------------

// clang-format off
// A per-element pair's context argument is the element (1 to the count);
// a row's part, where given, names another element (0-based).
template <auto M, class C>
auto& Elem(C& c, int) {
  // The argument must be at least 1 here, since 0 would wrap to a huge index. The filter and
  // synchronization pairs return before using their rows when there is no element, and the ratio
  // rows are not offered then.
  return c.eq.Input.Elements[std::size_t(c.arg - 1)].*M;
}
template <int Part, class C>
int SaveElement(C& c, const panel::Row<C>& row, std::uint64_t bits) {
  // The two sources count differently: part is 0-based and arg is 1-based. A row with part 2 saves
  // the third element whatever element the panel named, while a row without a part saves the
  // element in arg.
  Element& el = c.eq.Input.Elements[std::size_t(row.part >= 0 ? row.part : c.arg - 1)];
  return el.Save(c.eq, c.eq.DeviceId, Part, static_cast<int>(bits));
}

// The scaling switch of element K (0-based), which a Set applies while the
// instrument has that element.
template <int K>
bool HasElement(const Ctx<ScalingParam>& c) {
  // K is a template parameter, not a captured value, so that each instance is a plain function
  // whose address fits in the kHas table.
  return K < c.eq.GetElementNum(false);
}
template <ParamItem ScalingParam::*F, double Element::*M>
Row<ScalingParam> RatioRow(int field) {
  using C = Ctx<ScalingParam>;
  // The offered condition keeps Elem from being reached with argument 0, which ScalingRows can get
  // because its pair is also used when no element is named.
  return {.field = field, .take = panel::Take::Real, .item = panel::Of<F, C>, .d = Elem<M, C>, .kind = 7,
          .lower = kRatioMin, .upper = kRatioMax, .offered = [](const C& c) { return c.arg != 0; }};
}

const Pair<ScalingParam>& ScalingRows() {
  using R = ScalingParam;
  using C = Ctx<R>;
  namespace f = panel::scaling;
  // The rows are built by a lambda because some come from a loop. The static makes this happen
  // once, on the first call, and later calls share the same pair.
  static const auto pair = [] {
    Pair<R> p{
        .className = kClassName, .setName = "SetScalingParam", .save = SaveElement<Element::kScaling, C>, .unchanged = -1};
    // The switch shows the named element's (the first's for none), and is
    // set on every element at once.
    p.rows.push_back(
        {.field = f::ScalingOn, .take = panel::Take::Int, .item = panel::Of<&R::ScalingOn, C>,
         .i = [](C& c, int) -> int& { return c.eq.Input.Elements[std::size_t(std::max(c.arg, 1) - 1)].Scaling; },
         .kind = 1, .lower = 0, .upper = 1, .way = panel::Way::GetOnly});
    // A loop variable cannot be a template argument, so the instances are listed by hand and
    // picked by k below.
    constexpr bool (*kHas[])(const C&) = {HasElement<0>, HasElement<1>, HasElement<2>, HasElement<3>};
    // The loop below indexes kHas up to kMaxElements, so a change of that constant must come with
    // a matching change of the list; this stops the build otherwise.
    static_assert(std::size(kHas) == CEqQX8500::kMaxElements);
    // Each of these rows writes and saves its own element: part = k sends SaveElement to element
    // k, and kHas[k] leaves the row out on smaller instruments. With two elements, the rows for k
    // = 2 and k = 3 do not apply.
    for (int k = 0; k < CEqQX8500::kMaxElements; ++k)
      p.rows.push_back({.field = f::ScalingOn, .take = panel::Take::Int, .item = panel::Of<&R::ScalingOn, C>,
                        .i = [](C& c, int i) -> int& { return c.eq.Input.Elements[std::size_t(i)].Scaling; },
                        .lower = 0, .upper = 1, .index = k, .part = k, .name = "Scaling", .way = panel::Way::SetOnly,
                        .applies = kHas[k], .bounded = true});
    // Unlike the switch, the three ratios belong to the named element alone: they carry no part,
    // so both Elem and SaveElement use the context argument.
    p.rows.push_back(RatioRow<&R::VTRatio, &Element::PtRatio>(f::VTRatio));
    p.rows.push_back(RatioRow<&R::CTRatio, &Element::CtRatio>(f::CTRatio));
    p.rows.push_back(RatioRow<&R::ScalingFactor, &Element::ScalingFactor>(f::ScalingFactor));
    return p;
  }();
  return pair;
}

const Pair<FilterParam>& FilterRows() {
  using R = FilterParam;
  using C = Ctx<R>;
  namespace f = panel::filter;
  // The position is the value kept in LineFilter. The texts are bare numbers, so each needs the
  // unit at the same position in kUnits.
  static const QStringList kLines = {QStringLiteral("OFF"), QStringLiteral("500"), QStringLiteral("5.5"),
                                     QStringLiteral("50")};
  static const Pair<R> pair{.className = kClassName, .setName = "SetFilterParam", .save = SaveElement<Element::kFilters, C>,
                            .unchanged = -1,
                            .rows = {// The line filter's choices carry their units.
                                     {.field = f::LineFilter, .item = panel::Of<&R::LineFilter, C>,
                                      .i = Elem<&Element::LineFilter, C>, .list = [](const C&) { return kLines; },
                                      .name = "LineFilter",
                                      .fill = [](C& c, const Row<R>&) {
                                        // This runs parallel to kLines and must have an entry for
                                        // each of its texts, because the loop below goes by the
                                        // size of kLines.
                                        static const char* const kUnits[] = {"", "Hz", "kHz", "kHz"};
                                        // The list is filled first and the units are added to it
                                        // afterwards.
                                        panel::FillList(c.r.LineFilter, kLines,
                                                        Elem<&Element::LineFilter, C>(c, 0));
                                        // Position 1 pairs "500" with "Hz", position 2 pairs "5.5"
                                        // with "kHz", and position 0, "OFF", gets an empty unit.
                                        for (int k = 0; k < kLines.size(); ++k)
                                          c.r.LineFilter.SetText(QString::fromLatin1(kUnits[k]), k);
                                      }},
                                     {.field = f::FreqFilter, .item = panel::Of<&R::FreqFilter, C>,
                                      .i = Elem<&Element::FreqFilter, C>, .list = Fixed<kOnOff, C>,
                                      .name = "FreqFilter"}}};
  return pair;
}

const Pair<SyncSrcParam>& SyncSrcRows() {
  using R = SyncSrcParam;
  using C = Ctx<R>;
  // The source texts are asked for anew through a function, not fixed as the on/off texts are,
  // because they depend on how many elements the instrument has.
  static const Pair<R> pair{.className = kClassName, .setName = "SetSyncSrcParam", .save = SaveElement<Element::kSync, C>,
                            .unchanged = -1,
                            .rows = {{.field = panel::syncsrc::SyncSource, .take = panel::Take::Listed,
                                      .item = panel::Of<&R::SyncSource, C>, .i = Elem<&Element::Synchronize, C>,
                                      .list = [](const C& c) { return SyncSourceTexts(c.eq.GetElementNum(false)); },
                                      .name = "SyncSource"}}};
  return pair;
}

// ---- Rate and averaging rows ------------------------------------------------------------

const Pair<UpdateRateParam>& UpdateRateRows() {
  using R = UpdateRateParam;
  using C = Ctx<R>;
  // The rate belongs to the whole instrument, so the row reads and writes the Rate member directly
  // and needs no element in the context.
  static const Pair<R> pair{
      .className = kClassName, .setName = "SetUpdateRateParam", .save = panel::SaveTo<&CEqQX8500::Rate, C>,
      .rows = {{.field = panel::updaterate::UpdateRate, .take = panel::Take::Listed,
                .item = panel::Of<&R::UpdateRate, C>, .i = [](C& c, int) -> int& { return c.eq.Rate.UpdateRate; },
                .list = Fixed<kRates, C>, .name = "UpdateRate"}}};
  return pair;
}

const Pair<AveragingParam>& AveragingRows() {
  using R = AveragingParam;
  using C = Ctx<R>;
  namespace f = panel::averaging;
  // The count list is chosen from the AveType held at the moment it is asked for. Keep the type
  // row ahead of the count row: going from type 1 to type 0 with the count "16" moves its position
  // from 1 to 3, which can only be found once the new type is in place.
  static const Pair<R> pair{
      .className = kClassName, .setName = "SetAveragingParam",
      .save = [](C& c, const Row<R>&, std::uint64_t bits) {
        // Averaging is not tied to an element, so 0 goes where SetWiringParam passes the element
        // when it saves the compensation through the same Save.
        return c.eq.Measure.Save(c.eq, c.eq.DeviceId, 7, 0, static_cast<int>(bits));
      },
      .rows = {{.field = f::State, .take = panel::Take::Int, .item = panel::Of<&R::AveragingState, C>,
                .i = [](C& c, int) -> int& { return c.eq.Measure.AveState; }, .kind = 1, .lower = 0, .upper = 1,
                .name = "AveState", .bounded = true},
               {.field = f::Type, .item = panel::Of<&R::AveragingType, C>,
                .i = [](C& c, int) -> int& { return c.eq.Measure.AveType; },
                .list = [](const C&) { return models::AveragingTypeTexts(); },
                .name = "AveType"},
               // The count is matched by its text in the type's own row, so
               // that a count keeps its number when the type changes with it.
               {.field = f::Count, .take = panel::Take::Listed, .item = panel::Of<&R::AveragingCount, C>,
                .i = [](C& c, int) -> int& { return c.eq.Measure.AveCount; },
                .list = [](const C& c) { return AverageCountTexts(c.eq.Measure.AveType); }, .name = "AveCount"}}};
  return pair;
}
// clang-format on

}  // namespace
}  // namespace qx8500::params

// ---- Range ---------------------------------------------------------------------

int CEqQX8500::GetRangeParam(RangeParam* r, int element, int, int) {
  const int e = qx8500::params::PanelElement(*this, element);
  // Without a valid element the record is left untouched and the Get still reports 0, whereas
  // SetRangeParam answers -1 in that case.
  if (e == 0) return 0;
  const qx8500::params::Element& el = Input.Elements[std::size_t(e - 1)];
  r->ExpandMode = 0;
  r->ExpandModeAvailable = 0;
  const int mask = r->Mask;
  namespace f = panel::range;
  // Fields whose mask bit is not set keep whatever the record already held.
  if (qx8500::params::Has(mask, f::CurrentAuto)) r->CurrentAuto = el.CurrentRangeAuto;
  if (qx8500::params::Has(mask, f::Terminal)) r->Terminal = el.Terminal;
  if (qx8500::params::Has(mask, f::CurrentRange)) {
    // The element stores only the row number of its range; the label and the unit shown to the
    // panel are looked up in the range table from it.
    const RangeEntry& row = qx8500::CurrentRow(el.CurrentRange);
    r->CurrentRange = el.CurrentRange;
    r->CurrentRangeLabel = row.number;
    r->CurrentRangeUnit = row.unitCode;
  }
  if (qx8500::params::Has(mask, f::VoltageAuto)) r->VoltageAuto = el.VoltageRangeAuto;
  if (qx8500::params::Has(mask, f::VoltageRange)) {
    const RangeEntry& row = qx8500::VoltageRow(el.VoltageRange);
    r->VoltageRange = el.VoltageRange;
    r->VoltageRangeLabel = row.number;
    r->VoltageRangeUnit = row.unitCode;
  }
  if (qx8500::params::Has(mask, f::CurrentMode)) {
    r->CurrentMode = el.CurrentMode;
    qx8500::params::FillTexts(r->CurrentModeList, qx8500::params::kModes, el.CurrentMode);
  }
  if (qx8500::params::Has(mask, f::VoltageMode)) {
    r->VoltageMode = el.VoltageMode;
    qx8500::params::FillTexts(r->VoltageModeList, qx8500::params::kModes, el.VoltageMode);
  }
  // The limits handed to the panel are the same two that SetRangeParam checks the ratio against,
  // so they must be changed together.
  if (qx8500::params::Has(mask, f::CurrentSensorRatio))
    panel::FillReal(r->CurrentSensorRatio, 7, el.CurrentSensorRatio, qx8500::params::kRatioMin,
                    qx8500::params::kRatioMax);
  return 0;
}

// The range fields are plain numbers of the record (no lists): written out.
// A value with no place here is refused (logged) and the later fields still
// go; the first failed save ends the Set.
int CEqQX8500::SetRangeParam(RangeParam* r, int element, int, int) {
  const int e = qx8500::params::PanelElement(*this, element);
  if (e == 0) return -1;
  qx8500::params::Element& el = Input.Elements[std::size_t(e - 1)];
  const int id = DeviceId;
  const int mask = r->Mask;
  namespace f = panel::range;
  // This holds the code of the latest refusal: a second refused field overwrites the first, and
  // the Set goes on either way.
  int refused = 0;
  bool sent = false;
  // Every field goes out on its own, with a single field bit. The callers put the new value in the
  // element before they call this, and sent decides later whether the ranges are read again.
  const auto save = [&](int field) {
    sent = true;
    return el.Save(*this, id, qx8500::params::Element::kRanges, FieldBit(field));
  };
  const auto refuse = [&](const char* name, int value) {
    refused = models::RefuseParameter(kClassName, "SetRangeParam", name, QString::number(value));
  };
  // A position among `count` choices: refused outside them, sent when changed.
  const auto choose = [&](int field, int value, int count, int& member, const char* name) {
    // The result is 0 for a field that is not requested, unchanged or refused, so the caller
    // simply goes on; only a failed save gives another value. With count 2 and a stored 0, a 1 is
    // stored and sent, while a 5 is refused and the 0 stays.
    if (!qx8500::params::Has(mask, field) || value == member) return 0;
    if (value < 0 || value >= count) {
      refuse(name, value);
      return 0;
    }
    member = value;
    return save(field);
  };
  // The auto switches go before the fixed ranges, because the loop below tests the auto state left
  // by these calls. If auto is on at row 4 and the record asks for auto off and row 4, only the
  // switch is sent; a record with row 4 alone sends the row.
  if (const int failed = choose(f::CurrentAuto, r->CurrentAuto, 2, el.CurrentRangeAuto, "CurrentAuto")) return failed;
  if (const int failed = choose(f::VoltageAuto, r->VoltageAuto, 2, el.VoltageRangeAuto, "VoltageAuto")) return failed;
  if (const int failed = choose(f::Terminal, r->Terminal, 2, el.Terminal, "Terminal")) return failed;
  // A fixed range ends auto ranging, so it goes out even when unchanged
  // while auto ranging is on; but not while this same record turns auto
  // ranging on (a copied auto range would arrive fixed).
  struct Range {
    // The pointers to members let one loop serve both current and voltage: value and autoValue
    // point into the record, member and autoMember into the element.
    int field, autoField;
    int RangeParam::*value;
    int RangeParam::*autoValue;
    int qx8500::params::Element::*member;
    int qx8500::params::Element::*autoMember;
    int rows;
    const char* name;
  };
  const Range ranges[] = {
      {f::CurrentRange, f::CurrentAuto, &RangeParam::CurrentRange, &RangeParam::CurrentAuto,
       &qx8500::params::Element::CurrentRange, &qx8500::params::Element::CurrentRangeAuto, qx8500::kCurrentRows,
       "CurrentRange"},
      {f::VoltageRange, f::VoltageAuto, &RangeParam::VoltageRange, &RangeParam::VoltageAuto,
       &qx8500::params::Element::VoltageRange, &qx8500::params::Element::VoltageRangeAuto, qx8500::kVoltageRows,
       "VoltageRange"},
  };
  for (const Range& range : ranges) {
    // A range is passed over when it is not requested, or when the record itself asks for auto
    // ranging in the same quantity. Current and voltage are judged separately.
    if (!qx8500::params::Has(mask, range.field) ||
        (qx8500::params::Has(mask, range.autoField) && r->*range.autoValue != 0))
      continue;
    const int row = r->*range.value;
    // The row counts as unchanged only when auto ranging is off as well.
    if (row == el.*range.member && el.*range.autoMember == 0) continue;
    // A row the tables lack, or their AUTO rows, names no fixed range.
    const RangeEntry& entry = range.field == f::CurrentRange ? qx8500::CurrentRow(row) : qx8500::VoltageRow(row);
    // The row must lie within the table, its entry must have group flags, and those flags must not
    // include the auto bit. A refusal here skips this range only, so the other one is still tried.
    if (row < 0 || row >= range.rows || entry.groupFlags == 0 || (entry.groupFlags & models::kRangeAuto) != 0) {
      refuse(range.name, row);
      continue;
    }
    // Only the range is written here. The auto flag, which a fixed range ends on the instrument,
    // is left to the reread further down.
    el.*range.member = row;
    if (const int failed = save(range.field)) return failed;
  }
  // The count comes from kModes, so the check follows the list that GetRangeParam offers.
  const int modes = static_cast<int>(qx8500::params::kModes.size());
  if (const int failed = choose(f::CurrentMode, r->CurrentMode, modes, el.CurrentMode, "CurrentMode")) return failed;
  if (const int failed = choose(f::VoltageMode, r->VoltageMode, modes, el.VoltageMode, "VoltageMode")) return failed;
  if (qx8500::params::Has(mask, f::CurrentSensorRatio)) {
    const double ratio = r->CurrentSensorRatio.GetRealValue();
    // There are three outcomes: a refused ratio is logged, a stored one is sent, and any other
    // result sends nothing. The refusal does not go through the lambda above because that takes an
    // int and would cut 1.5 to 1.
    const panel::Change change =
        panel::TakeWithin(ratio, el.CurrentSensorRatio, qx8500::params::kRatioMin, qx8500::params::kRatioMax);
    if (change == panel::Change::Refused)
      refused = models::RefuseParameter(kClassName, "SetRangeParam", "CurrentSensorRatio", QString::number(ratio));
    else if (change == panel::Change::Stored)
      if (const int failed = save(f::CurrentSensorRatio)) return failed;
  }
  // When nothing went out, the instrument has nothing new to report and the reread is skipped. The
  // answer is then the refusal code, or -1 if no field was refused either.
  if (!sent) return refused != 0 ? refused : -1;

  // What the instrument changes on its own: the element's ranges, and with
  // linked elements everything the other elements of its wiring unit share.
  const int reread = panel::Guarded(kClassName, "SetRangeParam", [&] {
    el.RereadRanges(*this, id);
    // A zero here means the elements are linked, so a change on one can show up on the others.
    if (Input.Independent == 0) {
      // GetWiringUnit counts elements from 0, while e and i count from 1. A unit of -1 keeps the
      // loop from running at all.
      const int unit = GetWiringUnit(e - 1);
      for (int i = 1; i <= GetElementNum(false) && unit != -1; ++i) {
        // Element e has just been reread, and elements of other units are unaffected. With units
        // 0, 0, 1 and e = 1, only the second element is queried.
        if (i == e || GetWiringUnit(i - 1) != unit) continue;
        qx8500::params::Element& other = Input.Elements[std::size_t(i - 1)];
        other.QueryTerminal(*this, id);
        other.QueryVoltageRange(*this, id);
        other.QueryVoltageRangeAuto(*this, id);
        other.QueryVoltageMode(*this, id);
        other.GetCurrentType(*this);
        other.QueryCurrentRange(*this, id);
        other.QueryCurrentRangeAuto(*this, id);
        other.QueryCurrentMode(*this, id);
      }
    }
    return 0;
  });
  // A failed reread takes precedence over a refusal; 0 means that neither happened.
  return reread != 0 ? reread : refused;
}

// ---- Wiring ----------------------------------------------------------------------

int CEqQX8500::GetWiringParam(WiringParam* r, int element, int, int) {
  namespace w = panel::wiring;
  const int n = GetElementNum(false);
  r->AvailableFields = qx8500::params::AvailableWiringFields(n);
  r->ElementCount = n;
  // This must be set before FillWiringRecord below, which works out the groups from this text.
  r->PatternText = PresentWiring();
  const std::array<int, 3> starts = GetSigmaStartElements();
  QStringList elements;
  // The labels count from 1 while the list positions count from 0, so position 0 shows "Element1".
  for (int k = 1; k <= n; ++k) elements << QStringLiteral("Element%1").arg(k);
  struct Group {
    int patternField;
    ParamItem WiringParam::*pattern;
    ParamItem WiringParam::*first;
  };
  const Group groups[] = {{w::SigmaAPattern, &WiringParam::SigmaAPattern, &WiringParam::SigmaAElement},
                          {w::SigmaBPattern, &WiringParam::SigmaBPattern, &WiringParam::SigmaBElement}};
  // The sum groups of the present wiring (which also keeps their texts for
  // the delta panel).
  const qx8500::SigmaGroups present = FillWiringRecord(r->PatternText);
  for (std::size_t g = 0; g < 2; ++g) {
    const Group& group = groups[g];
    // A negative start marks a group that the present wiring does not have.
    const bool exists = starts[g] >= 0;
    if (qx8500::params::Has(r->Mask, group.patternField))
      qx8500::params::FillTexts(r->*group.pattern, qx8500::params::PatternTextsFor(n), present.kind[g]);
    // This relies on a group's element field number following directly after its pattern field
    // number.
    if (qx8500::params::Has(r->Mask, group.patternField + 1)) {
      // An existing group offers all elements with its first one selected; a missing group offers
      // only "---". The lower limit of 0 keeps the selection on a real entry.
      if (exists)
        qx8500::params::FillTexts(r->*group.first, elements, std::max(present.first[g], 0));
      else
        qx8500::params::FillTexts(r->*group.first, {qx8500::params::kNone}, 0);
    }
  }
  // Group C is emptied whether or not the mask asks for it, so nothing from an earlier use of the
  // record remains.
  r->SigmaCPattern.kind = 0;
  r->SigmaCPattern.Clear();
  r->SigmaCPattern.current = 0;
  if (qx8500::params::Has(r->Mask, w::ElementIndependent))
    qx8500::params::FillTexts(r->ElementIndependent, qx8500::params::kOnOff, Input.Independent);
  const int e = qx8500::params::PanelElement(*this, element);
  // CompWiring is indexed by the element number counted from 1, unlike Input.Elements, which is
  // indexed from 0.
  if (qx8500::params::Has(r->Mask, w::WiringCompensation) && e != 0)
    qx8500::params::FillTexts(r->WiringCompensation, qx8500::params::kCompensations,
                              Measure.CompWiring[std::size_t(e)]);
  return 0;
}

// The sum groups' fields compose one wiring of the table (written out: a
// table search). A value with no place here is refused (logged) and the
// later fields still go.
int CEqQX8500::SetWiringParam(WiringParam* r, int element, int, int) {
  namespace w = panel::wiring;
  const int n = GetElementNum(false);
  // A wiring field this instrument lacks (a record of a larger one) is not
  // part of the request.
  const int mask = r->Mask & qx8500::params::AvailableWiringFields(n);
  constexpr int kGroupBits = FieldBit(w::SigmaAPattern) | FieldBit(w::SigmaAElement) | FieldBit(w::SigmaBPattern) |
                             FieldBit(w::SigmaBElement) | FieldBit(w::SigmaCPattern) | FieldBit(w::SigmaCElement);
  int refused = 0;
  bool sent = false;
  const auto refuse = [&](const char* name, int value) {
    refused = models::RefuseParameter(kClassName, "SetWiringParam", name, QString::number(value));
  };
  int unchangedWiring = 0;
  if ((mask & kGroupBits) != 0) {
    qx8500::WiringChoice choice;
    choice.mask = mask & kGroupBits;
    // The row order A, B, C must match the group index g, which also selects the field bits below.
    const ParamItem* items[3][2] = {{&r->SigmaAPattern, &r->SigmaAElement},
                                    {&r->SigmaBPattern, &r->SigmaBElement},
                                    {&r->SigmaCPattern, &r->SigmaCElement}};
    bool known = true;
    const ParamItem* outside = nullptr;
    for (std::size_t g = 0; g < 3; ++g) {
      // The pattern is matched by its text, not by its position in the record's list. An empty
      // text counts as "---", and a text that kPatterns lacks clears known.
      const QString pattern = items[g][0]->CurrentText();
      const int kind = pattern.isEmpty() ? 0 : static_cast<int>(qx8500::params::kPatterns.indexOf(pattern));
      if (kind < 0) known = false;
      choice.kind[g] = std::max(kind, 0);
      choice.shown[g] = kind > 0;
      // A first element this instrument lacks has no place in any wiring:
      // the wiring is left as it is, the other fields still go.
      const int first = models::FirstElementOfChoice(*items[g][1], n);
      // The fields of neighbouring groups lie three numbers apart, so g = 1 gives the two bits of
      // group B.
      const int bits =
          FieldBit(w::SigmaAPattern + 3 * static_cast<int>(g)) | FieldBit(w::SigmaAElement + 3 * static_cast<int>(g));
      // A missing element matters only if the record asks for that group, and the first one found
      // is kept for the log.
      if (first == models::kNoSuchElement && (choice.mask & bits) != 0 && outside == nullptr) outside = items[g][1];
      choice.first[g] = first == models::kNoSuchElement ? n : first;
    }
    // A missing element is decided first; the 0 is then only a filler, since the next test looks
    // at outside. The table is searched only when every pattern text was known.
    const int index = outside != nullptr ? 0 : known ? FindWiringIndex(choice) : qx8500::kWiringNotFound;
    if (outside != nullptr) {
      refused = models::RefuseParameter(kClassName, "SetWiringParam", "SigmaElement", models::ShownChoice(*outside));
    } else if (index == qx8500::kWiringUnchanged) {
      // The wiring is set already: the other fields still go.
      unchangedWiring = -index;
    } else if (index < 0) {
      // Any other negative index ends the Set here, before the independent setting and the
      // compensation are looked at. The caller gets it with the sign turned.
      return -index;
    } else if (index != Input.Wiring) {
      // One wiring text carries every group: it goes out once, with the
      // first of the group bits the record sets.
      int bit = FieldBit(w::SigmaAPattern);
      while ((mask & bit) == 0) bit <<= 1;
      // The search for the bit ends because at least one group bit is set in the mask. If
      // SigmaBElement is the only one, the bit moves up four places from SigmaAPattern.
      Input.Wiring = index;
      sent = true;
      if (const int failed = Input.Save(*this, DeviceId, bit)) return failed;
    }
  }
  if (qx8500::params::Has(mask, w::ElementIndependent) && r->ElementIndependent.current != Input.Independent) {
    const int value = r->ElementIndependent.current;
    if (value != 0 && value != 1) {
      refuse("Independent", value);
    } else {
      // The old setting has to be copied before the next line overwrites it.
      Input.PreviousIndependent = Input.Independent;
      Input.Independent = value;
      sent = true;
      if (const int failed = Input.Save(*this, DeviceId, FieldBit(w::ElementIndependent))) return failed;
    }
  }
  const int e = qx8500::params::PanelElement(*this, element);
  if (qx8500::params::Has(mask, w::WiringCompensation) && e != 0) {
    int& compensation = Measure.CompWiring[std::size_t(e)];
    const int value = r->WiringCompensation.current;
    // The value is compared with the stored one in both branches, so an unchanged compensation is
    // neither refused nor sent.
    if (value != compensation && (value < 0 || value >= qx8500::params::kCompensations.size())) {
      refuse("WiringCompensation", value);
    } else if (value != compensation) {
      compensation = value;
      sent = true;
      if (const int failed = Measure.Save(*this, DeviceId, 1, e, FieldBit(w::WiringCompensation))) return failed;
    }
  }
  // A refusal outranks the code for an unchanged wiring, and that code is returned even if another
  // field was sent. Only without either does the result tell whether anything went out: 0 if so,
  // -1 if not.
  if (refused != 0) return refused;
  if (unchangedWiring != 0) return unchangedWiring;
  return sent ? 0 : -1;
}

// ---- Scaling, filter, synchronization source --------------------------------------------

int CEqQX8500::GetScalingParam(ScalingParam* r, int element, int, int) {
  // Element 0 is passed on here, unlike in the filter and synchronization pairs: the switch row
  // then shows the first element, and the ratio rows are not offered.
  return panel::Fill(*this, *r, qx8500::params::ScalingRows(), qx8500::params::PanelElement(*this, element));
}
int CEqQX8500::SetScalingParam(ScalingParam* r, int element, int, int) {
  // Without a named element the switch can still be set, because its rows carry their own element.
  return panel::Apply(*this, *r, qx8500::params::ScalingRows(), qx8500::params::PanelElement(*this, element));
}

int CEqQX8500::GetFilterParam(FilterParam* r, int element, int, int) {
  // This is written ahead of the element check, so the record gets it even when no element is
  // named.
  r->TypedInputMask = -3;
  const int e = qx8500::params::PanelElement(*this, element);
  return e == 0 ? 0 : panel::Fill(*this, *r, qx8500::params::FilterRows(), e);
}
int CEqQX8500::SetFilterParam(FilterParam* r, int element, int, int) {
  const int e = qx8500::params::PanelElement(*this, element);
  return e == 0 ? -1 : panel::Apply(*this, *r, qx8500::params::FilterRows(), e);
}

int CEqQX8500::GetSyncSrcParam(SyncSrcParam* r, int element, int, int) {
  r->DetailFlag = 0;
  const int e = qx8500::params::PanelElement(*this, element);
  return e == 0 ? 0 : panel::Fill(*this, *r, qx8500::params::SyncSrcRows(), e);
}

int CEqQX8500::SetSyncSrcParam(SyncSrcParam* r, int element, int, int) {
  const int e = qx8500::params::PanelElement(*this, element);
  if (e == 0) return -1;
  // ApplyWalk is used in place of Apply because the reread below needs to know whether something
  // was sent and whether it failed, not just the final code.
  const panel::Outcome out = panel::ApplyWalk(*this, *r, qx8500::params::SyncSrcRows(), e);
  // Nothing is reread after a failed save, when nothing was sent, or when the elements are set
  // independently.
  if (out.sent && !out.failed && Input.Independent == 0) {
    // The elements of a wiring unit share their source.
    const int reread = panel::Guarded(kClassName, "SetSyncSrcParam", [&] {
      const int unit = GetWiringUnit(e - 1);
      for (int i = 1; i <= GetElementNum(false) && unit != -1; ++i)
        if (i != e && GetWiringUnit(i - 1) == unit)
          Input.Elements[std::size_t(i - 1)].QuerySynchronize(*this, DeviceId);
      return 0;
    });
    // A failed reread replaces the result of the walk; otherwise a refusal recorded there still
    // reaches the caller.
    if (reread != 0) return reread;
  }
  return out.result;
}

// ---- Update rate, averaging ---------------------------------------------------------------

int CEqQX8500::GetUpdateRateParam(UpdateRateParam* r, int, int, int) {
  return panel::Fill(*this, *r, qx8500::params::UpdateRateRows());
}
int CEqQX8500::SetUpdateRateParam(UpdateRateParam* r, int, int, int) {
  return panel::Apply(*this, *r, qx8500::params::UpdateRateRows());
}

int CEqQX8500::GetAveragingParam(AveragingParam* r, int, int, int) {
  return panel::Fill(*this, *r, qx8500::params::AveragingRows());
}
int CEqQX8500::SetAveragingParam(AveragingParam* r, int, int, int) {
  return panel::Apply(*this, *r, qx8500::params::AveragingRows());
}

// ---- Utility ---------------------------------------------------------------------------------

int CEqQX8500::GetUtilityParam(UtilityParam* r, int, int, int) {
  // Every bit is set except bit 3.
  r->Available = static_cast<int>(0xFFFFFFF7u);
  r->CF6A = 0;
  r->CF6AEnabled = 0;
  if (qx8500::params::Has(r->Mask, panel::utility::CrestFactor)) {
    r->CrestFactor.kind = 2;
    // The list is emptied before the two factors are added, so a record that is filled twice does
    // not show them twice.
    r->CrestFactor.Clear();
    r->CrestFactor.AddInt(3);
    r->CrestFactor.AddInt(6);
    // Position 0 stands for factor 3 and position 1 for any other stored factor; SetUtilityParam
    // turns the position back the same way.
    r->CrestFactor.current = Input.CrestFactor == 3 ? 0 : 1;
  }
  return 0;
}

int CEqQX8500::SetUtilityParam(UtilityParam* r, int, int, int) {
  int result = 0;
  if (qx8500::params::Has(r->Mask, panel::utility::CrestFactor)) {
    const int factor = r->CrestFactor.current != 0 ? 6 : 3;
    // An unchanged factor leaves the result at 0, so this Set reports success where the range and
    // wiring Sets would answer -1.
    if (factor != Input.CrestFactor) {
      Input.CrestFactor = factor;
      result = Input.Save(*this, DeviceId, FieldBit(panel::utility::CrestFactor));
    }
  }
  // A failed crest factor ends the Set there: no initialization follows.
  if (result != 0 || !qx8500::params::Has(r->Mask, panel::utility::Initialize)) return result;

  // The reset clears the numeric items the views ask for: keep them, reload
  // everything, and give them back in their order.
  const int count = std::clamp(Numeric.NormalNumber, 0, CNumeric::kItems);
  // The items are copied into a vector of their own before the call, since the reset clears the
  // originals.
  return models::InitializeKeepingItems(
      *this, std::vector<models::ItemCode>(Numeric.NumericItem.begin(), Numeric.NumericItem.begin() + count),
      models::InitializeAnswer::ReloadEnds);
}
