// The harmonics, harmonic-group and D/A output pairs.
#include <QStringList>

#include <array>

#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/FunctionTable.h"
#include "models/qx9600/ParamsCommon.h"

using panel::Take;

namespace qx9600::params {
namespace {

// The position of a text is the stored number in these lists, for instance 0 for "8192" in
// kFftPoints, so their order must stay fixed.
const QStringList kThd = {"1/Total", "1/Fundamental"};
const QStringList kFftPoints = {"8192", "1024"};
const QStringList kMinOrders = {"0", "1"};
const QStringList kDaModes = {"Fixed", "Manual"};
constexpr double kRateBound = 9.999e12;

// The external clock comes last, so its position shifts with the number of elements. That is why
// the PLL source is taken by its text and not by the record's index.
QStringList PllSources(int elements) { return ElementSources(elements) << QStringLiteral("Ext Clk"); }

// ---- Harmonic groups --------------------------------------------------------------

// The rows of both pairs: a harmonic group's settings (the row's index is
// the group, 0 or 1), each sent with the harmonics group's Save for the
// group and the setting's bit of that group. The context notes an element
// the Set moved to another group.
template <class R>
struct HC {
  CEqQX9600& eq;
  R& r;
  int arg = 0;
  // Raised by the save of an element assignment and read by SetHarmGroupParam after the walk.
  bool moved = false;
};

// Tells the shared row code where a record keeps a group's items, so that AddGroup can be written
// once for both record types.
template <class R>
struct GroupItems;
template <>
struct GroupItems<HarmonicsParam> {
  // This record shows a single group and holds the items itself, so the group number is ignored.
  static HarmonicsParam& Of(HC<HarmonicsParam>& c, int) { return c.r; }
};
template <>
struct GroupItems<HarmGroupParam> {
  static HarmGroupSettings& Of(HC<HarmGroupParam>& c, int g) { return c.r.Group[static_cast<std::size_t>(g)]; }
};

template <class R, auto F>
ParamItem& GroupItem(HC<R>& c, int g) {
  return GroupItems<R>::Of(c, g).*F;
}
// The model keeps the two groups in separately named members instead of an array; this picks one
// at run time. Any index other than 0 gives the second.
template <int qx9600::CHarmonics::*First, int qx9600::CHarmonics::*Second, class C>
int& GroupMember(C& c, int g) {
  return c.eq.Harmonics.*(g == 0 ? First : Second);
}
using H = qx9600::CHarmonics;
// One mark per group, shared by its lowest and highest order rows.
template <class C>
records::ReadMark& OrderMark(C& c, int g) {
  return c.eq.Harmonics.OrderMark[static_cast<std::size_t>(g)];
}

// clang-format off
// Group g's five settings: each row's field and the group's Save bit of
// the setting, for the fields and bits `at` gives.
template <class R>
void AddGroup(std::vector<panel::Row<HC<R>>>& rows, int g, int (*field)(int setting, int g),
              int (*bit)(int setting, int g), std::uint64_t (*fills)(int setting), bool fft) {
  using C = HC<R>;
  using HS = std::conditional_t<std::is_same_v<R, HarmonicsParam>, HarmonicsParam, HarmGroupSettings>;
  // The parts common to both records. Field, index, fills and bits depend on the group and the
  // record, so the loop below sets them on a copy. The two order rows name each other's member as
  // partner, and `lowest` tells which end of the range a row holds.
  const panel::Row<C> settings[] = {{.take = Take::Own, .item = GroupItem<R, &HS::PllSource>,
                                     .i = GroupMember<&H::PllSource0, &H::PllSource1, C>,
                                     .list = [](const C& c) { return PllSources(c.eq.GetElementNum(false)); },
                                     .name = "PllSource", .own = TakeByText<C>, .shown = panel::ShownText<C>},
                                    {.take = Take::Own, .item = GroupItem<R, &HS::MinOrder>,
                                     .i = GroupMember<&H::Order00, &H::Order10, C>, .list = panel::Texts<kMinOrders, C>,
                                     .name = "Order", .fill = panel::FillNumber<C>, .own = panel::TakeNumber<C>,
                                     .shown = panel::ShownText<C>,
                                     .partner = GroupMember<&H::Order01, &H::Order11, C>, .lowest = true,
                                     .mark = OrderMark<C>},
                                    {.take = Take::Own, .item = GroupItem<R, &HS::MaxOrder>,
                                     .i = GroupMember<&H::Order01, &H::Order11, C>,
                                     .list = [](const C&) { return NumberTexts(1, 500); }, .name = "Order",
                                     .fill = panel::FillNumber<C>, .own = panel::TakeNumber<C>, .shown = panel::ShownText<C>,
                                     .partner = GroupMember<&H::Order00, &H::Order10, C>, .mark = OrderMark<C>},
                                    {.item = GroupItem<R, &HS::ThdFormula>, .i = GroupMember<&H::Thd0, &H::Thd1, C>,
                                     .list = panel::Texts<kThd, C>, .name = "Harmonics", .shown = panel::ShownText<C>}};
  // The bound must match the number of entries in `settings`, and s is also the setting number
  // that the three callbacks compute from. In the two-group view s = 2 and g = 1 give the field
  // and bit PllSource1 + 5.
  for (int s = 0; s < 4; ++s) {
    panel::Row<C> row = settings[s];
    row.field = field(s, g), row.index = g, row.fills = fills(s), row.bits = panel::MaskBit(bit(s, g));
    rows.push_back(row);
  }
  // The FFT points row is compiled for the two-group record only; as setting number 4 it continues
  // the numbering of the loop above.
  if constexpr (std::is_same_v<R, HarmGroupParam>) {
    if (fft)
      rows.push_back({.field = field(4, g), .item = GroupItem<R, &HS::FftPoints>,
                      .i = GroupMember<&H::FftPoints0, &H::FftPoints1, C>, .list = panel::Texts<kFftPoints, C>,
                      .index = g, .fills = fills(4), .bits = panel::MaskBit(bit(4, g)), .name = "Harmonics",
                      .shown = panel::ShownText<C>});
  }
}

template <class R>
panel::Pair<HC<R>> GroupPair() {
  return {.className = kClassName, .setName = "SetHarmonicsParam",
          .save = [](HC<R>& c, const panel::Row<HC<R>>& row, std::uint64_t bits) {
            // Rows count groups from 0 while Save counts from 1. Element assignments pass an
            // element number in this same argument, so they bring their own save.
            return c.eq.Harmonics.Save(c.eq, c.eq.DeviceId, row.index + 1, static_cast<int>(bits));
          }};
}

// The single-group view: fields 1 to 4 are group 1's settings.
const panel::Pair<HC<HarmonicsParam>>& HarmonicsPair() {
  static const auto pair = [] {
    auto p = GroupPair<HarmonicsParam>();
    // Fields of this record are consecutive, but the save bits are those of the two-group record,
    // where the groups alternate. Setting 2 therefore has field PllSource + 2 and bit PllSource1 +
    // 4. No further fields are filled along with it.
    AddGroup<HarmonicsParam>(
        p.rows, 0, [](int s, int) { return panel::harmonics::PllSource + s; },
        [](int s, int) { return panel::harmgroup::PllSource1 + 2 * s; }, [](int) { return std::uint64_t{0}; }, false);
    return p;
  }();
  return pair;
}

// The element assignment (elements the instrument lacks keep their place;
// any of their fields fills every element's), then each setting of group
// 1 and group 2 in turn (either group's field fills both).
using GC = HC<HarmGroupParam>;
template <int E>
bool ElementExists(const GC& c) {
  // Capping at kMaxElements keeps the test within the size of the assignment rows even if the
  // instrument reports more elements.
  return E <= std::min(c.eq.GetElementNum(false), CEqQX9600::kMaxElements);
}

template <int E>
panel::Row<GC> Assignment() {
  namespace f = panel::harmgroup;
  // E counts from 1 and the arrays from 0. The fills mask is the difference of two single bits,
  // which leaves a run of ones: if the first field were bit 4 and there were three elements, 128 -
  // 16 = 112 would be bits 4, 5 and 6.
  return {.field = f::ElementGroup1 + E - 1, .item = [](GC& c, int) -> ParamItem& { return c.r.ElementGroup[E - 1]; },
          .i = [](GC& c, int) -> int& { return c.eq.Harmonics.Config[E - 1]; },
          .list = [](const GC&) {
            return QStringList{QStringLiteral("1"), QStringLiteral("2")};
          },
          .part = E,
          .fills = panel::MaskBit(f::ElementGroup1 + CEqQX9600::kMaxElements) - panel::MaskBit(f::ElementGroup1),
          .name = "Group", .offered = ElementExists<E>,
          .fill = [](GC& c, const panel::Row<GC>& row) {
            ParamItem& item = row.item(c, 0);
            item.kind = 2;
            item.Clear();
            item.AddInt(1);
            item.AddInt(2);
            // Config holds the position, not the group number shown: 0 selects "1" and 1 selects
            // "2".
            item.current = row.i(c, 0);
          },
          .save = [](GC& c, const panel::Row<GC>& row, std::uint64_t bits) {
            // Set before the send, so it stays true even when Save fails; SetHarmGroupParam tests
            // for failure separately.
            c.moved = true;
            return c.eq.Harmonics.Save(c.eq, c.eq.DeviceId, row.part, static_cast<int>(bits));
          },
          .setName = "SetHarmGroupParam"};
}
template <std::size_t... E>
void AddAssignments(std::vector<panel::Row<GC>>& rows, std::index_sequence<E...>) {
  (rows.push_back(Assignment<static_cast<int>(E) + 1>()), ...);
}
// clang-format on

const panel::Pair<GC>& HarmGroupPair() {
  static const auto pair = [] {
    auto p = GroupPair<HarmGroupParam>();
    AddAssignments(p.rows, std::make_index_sequence<CEqQX9600::kMaxElements>{});
    // The groups are built apart and then interleaved, giving PLL source of group 1, PLL source of
    // group 2, lowest order of group 1 and so on.
    std::vector<panel::Row<GC>> groups[2];
    for (int g = 0; g < 2; ++g)
      AddGroup<HarmGroupParam>(
          groups[g], g, [](int s, int g) { return panel::harmgroup::PllSource1 + 2 * s + g; },
          [](int s, int g) { return panel::harmgroup::PllSource1 + 2 * s + g; },
          [](int s) { return std::uint64_t{3} << (panel::harmgroup::PllSource1 + 2 * s); }, true);
    // Indexing both vectors with one counter relies on equal lengths, which holds because both
    // calls ask for the FFT row.
    for (std::size_t s = 0; s < groups[0].size(); ++s) p.rows.insert(p.rows.end(), {groups[0][s], groups[1][s]});
    return p;
  }();
  return pair;
}

// ---- D/A output -------------------------------------------------------------------------

struct DaRow {
  QString name;
  // Whether the function takes an element, and below whether it takes an order as well; a function
  // with an order takes an element too.
  bool element;
  bool order;
};

// "None", then the function-table rows of the D/A list the options allow.
const std::vector<DaRow>& DaRows(const CEqQX9600& eq) {
  return PerOptions<std::vector<DaRow>>(eq, [&eq] {
    // "None" holds index 0, so the functions of the D/A list start at 1 in the stored Function
    // numbers.
    std::vector<DaRow> rows = {{QStringLiteral("None"), false, false}};
    const auto options = eq.ItemContextNow().options;
    const auto table = qx9600::FunctionTable();
    // The loop has no upper bound of its own; the first empty token ends it. The position counts
    // within the D/A list, not the function table, hence the search for the row by token.
    for (int position = 0;; ++position) {
      const QString token = qx9600::GetFunctionToken(position, qx9600::kDaItems, options);
      if (token.isEmpty()) break;
      for (const models::ModelFunctionRow& row : table) {
        if (token != QLatin1String(row.token)) continue;
        rows.push_back(
            {QString::fromUtf8(row.name), row.form != models::kFormNoElement, row.form == models::kFormElementOrder});
        break;
      }
    }
    return rows;
  });
}

// The element choices depend on the function: the five motor functions choose among motors, the
// others among elements and sigmas. Motor3 and Motor4 need both motor options, and without the
// first one the list for a motor function is empty.
QStringList DaElements(const CEqQX9600& eq, const QString& function) {
  static const QStringList motorFunctions = {"Speed", "Torque", "SyncSp", "Slip", "Pm"};
  if (!motorFunctions.contains(function)) return ElementSigmaTexts(eq.GetElementNum(false));
  QStringList out;
  if (eq.IsMotorEnable()) out << QStringLiteral("Motor1") << QStringLiteral("Motor2");
  if (eq.IsMotorEnable() && eq.IsMotorEnable2()) out << QStringLiteral("Motor3") << QStringLiteral("Motor4");
  return out;
}

// Two entries precede the numbers, so order n sits at index n + 1: "Total" is 0, "DC" is 1 and
// order 3 is 4. The Order row's range test counts on these two extra entries.
QStringList DaOrders(int maxOrder) { return QStringList{"Total", "DC"} + NumberTexts(1, maxOrder); }

// The pair's context: the function names the options allow (a record of
// another instrument is matched by text), the order choices, and the
// channels the walk covers (a Get fills all twenty). A row's index is the
// channel from 0.
struct DaOutputContext {
  CEqQX9600& eq;
  DAOutputParam& r;
  int arg;
  // Held by reference, so the list has to outlive the context.
  const std::vector<DaRow>& functions;
  QStringList orders;
  // First and last channel, both included and counted from 0.
  std::pair<int, int> channels;
};
using DaChannelRow = panel::Row<DaOutputContext>;

// In gives the channel in the caller's record and Out the same channel in the model; both take the
// index from 0.
DAChannelParam& In(DaOutputContext& c, int k) { return c.r.Channel[static_cast<std::size_t>(k)]; }
auto& Out(DaOutputContext& c, int k) { return c.eq.Aoutput.Channels[static_cast<std::size_t>(k)]; }
// An index outside the list gives an empty name instead of reading past the end, and DaElements
// then offers the ordinary elements.
QString FunctionName(const DaOutputContext& c, int function) {
  return function >= 0 && function < static_cast<int>(c.functions.size())
             ? c.functions[static_cast<std::size_t>(function)].name
             : QString();
}

// clang-format off
// A choice of channel k: the new value, the stored value's own when the
// record could not place it, -1 when refused.
template <class Value>
DaChannelRow Choice(int field, int& (*member)(DaOutputContext&, int), Value value) {
  // Channels count from 0 in the rows but are reported from 1.
  return {.field = field, .take = Take::Own, .i = member, .name = "Channel", .own = value,
          .shown = [](DaOutputContext&, const DaChannelRow& row) { return QString::number(row.index + 1); },
          .entries = [](const DaOutputContext& c) { return c.channels; }};
}
panel::Change Store(int& member, int value) {
  // Equality is tested before the sign, so a stored negative number sent back unchanged is
  // accepted rather than refused.
  if (value == member) return panel::Change::Same;
  if (value < 0) return panel::Change::Refused;
  member = value;
  return panel::Change::Stored;
}

const panel::Pair<DaOutputContext>& DaPair() {
  namespace f = panel::daoutput;
  static const panel::Pair<DaOutputContext> pair = [] {
    panel::Pair<DaOutputContext> p{.className = kClassName, .setName = "SetDAOutputParam",
                      .save = [](DaOutputContext& c, const DaChannelRow&, std::uint64_t bits) {
                        // Sends the channel argument as the caller gave it, where 0 stands for all
                        // channels, and not the row's index.
                        return c.eq.Aoutput.Save(c.eq, c.eq.DeviceId, c.arg, static_cast<int>(bits));
                      }};
    auto& rows = p.rows;
    // The function by its name in this instrument's own list.
    rows.push_back(Choice(
        f::Function, [](DaOutputContext& c, int k) -> int& { return Out(c, k).Function; },
        [](DaOutputContext& c, const DaChannelRow& row) {
          int& member = row.i(c, row.index);
          const int chosen = In(c, row.index).Function.current;
          // The selection is an index into the record's FunctionList, which may come from an
          // instrument with other options. It is therefore translated by name into this
          // instrument's list, and a name not found leaves -1, which Store refuses.
          const bool listed = chosen >= 0 && chosen < static_cast<int>(c.r.FunctionList.size());
          // Without a usable list entry there is no name to compare, so a selection equal to the
          // stored number passes as unchanged.
          if (chosen == member && !listed) return panel::Change::Same;
          int value = -1;
          for (std::size_t n = 0; listed && n < c.functions.size() && value < 0; ++n)
            if (c.functions[n].name == c.r.FunctionList[static_cast<std::size_t>(chosen)].Name)
              value = static_cast<int>(n);
          // `member` refers to the model, and Store overwrites it, so the old function has to be
          // kept first.
          const int before = member;
          const panel::Change change = Store(member, value);
          if (change == panel::Change::Stored) {
            int& element = Out(c, row.index).Element;
            // The stored element was chosen for the old function, so it is worked out again for
            // the new one. Indexing with `value` is valid here because Stored implies that the
            // name was found.
            element = records::aoutput::ElementForFunction(
                before, value, c.functions[static_cast<std::size_t>(value)].element, element);
          }
          return change;
        }));
    // No texts are added per channel; the names are in the record's common FunctionList.
    rows.back().fill = [](DaOutputContext& c, const DaChannelRow& row) {
      FillTexts(In(c, row.index).Function, {}, row.i(c, row.index));
    };
    // The element by its text among the function's elements; a record
    // without the texts (the channels share them) keeps the index.
    rows.push_back(Choice(
        f::Element, [](DaOutputContext& c, int k) -> int& { return Out(c, k).Element; },
        [](DaOutputContext& c, const DaChannelRow& row) {
          const ParamItem& item = In(c, row.index).Element;
          int& member = row.i(c, row.index);
          // The choices follow the function now in the model, which is why the Function row stands
          // before this one: when both change, the element must be matched against the new
          // function's list.
          const QStringList own = DaElements(c.eq, FunctionName(c, Out(c, row.index).Function));
          return Store(member, item.Count() == 0 ? item.current : models::FindChoiceByText(item, own, member));
        }));
    rows.back().fill = [](DaOutputContext& c, const DaChannelRow& row) {
      FillTexts(In(c, row.index).Element, DaElements(c.eq, FunctionName(c, Out(c, row.index).Function)),
                row.i(c, row.index));
    };
    rows.push_back(Choice(
        f::Order, [](DaOutputContext& c, int k) -> int& { return Out(c, k).Order; },
        [](DaOutputContext& c, const DaChannelRow& row) {
          const int chosen = In(c, row.index).Order.current;
          // The bound is computed from the highest order because a Set leaves the context's order
          // texts empty. With a maximum of 500 the indexes 0 to 501 are accepted.
          return Store(row.i(c, row.index), chosen >= 0 && chosen < c.eq.GetMaxHarmonicOrder() + 2 ? chosen : -1);
        }));
    rows.back().fill = [](DaOutputContext& c, const DaChannelRow& row) {
      // The texts go into the first channel only, since they are the same for the others; those
      // get just their selection.
      FillTexts(In(c, row.index).Order, row.index == 0 ? c.orders : QStringList{}, row.i(c, row.index));
    };
    rows.push_back(Choice(
        f::RangeMode, [](DaOutputContext& c, int k) -> int& { return Out(c, k).Mode; },
        [](DaOutputContext& c, const DaChannelRow& row) {
          const int chosen = In(c, row.index).RangeMode.current;
          return Store(row.i(c, row.index), chosen >= 0 && chosen < kDaModes.size() ? chosen : -1);
        }));
    rows.back().fill = [](DaOutputContext& c, const DaChannelRow& row) {
      FillTexts(In(c, row.index).RangeMode, row.index == 0 ? kDaModes : QStringList{}, row.i(c, row.index));
    };
    // Builds the Max row and then the Min row, which differ only in field, item and stored member.
    // Both are limited to plus or minus kRateBound.
    for (const bool max : {true, false})
      rows.push_back({.field = max ? f::Max : f::Min, .take = Take::Real,
                      .item = max ? [](DaOutputContext& c, int k) -> ParamItem& { return In(c, k).Max; }
                                  : [](DaOutputContext& c, int k) -> ParamItem& { return In(c, k).Min; },
                      .d = max    ? [](DaOutputContext& c, int k) -> double& { return Out(c, k).RateMax; }
                                  : [](DaOutputContext& c, int k) -> double& { return Out(c, k).RateMin; },
                      .kind = 11, .lower = -kRateBound, .upper = kRateBound,
                      .entries = [](const DaOutputContext& c) { return c.channels; }});
    return p;
  }();
  return pair;
}
// clang-format on

}  // namespace
}  // namespace qx9600::params

int CEqQX9600::GetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  r->Available = -1;
  qx9600::params::HC<HarmonicsParam> c{*this, *r};
  panel::Get(c, panel::Mask(r->Mask), qx9600::params::HarmonicsPair().rows);
  return 0;
}

int CEqQX9600::SetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  // No element is passed, as this view has no assignments; its rows work on group 1 alone.
  qx9600::params::HC<HarmonicsParam> c{*this, *r};
  return panel::Set(qx9600::params::HarmonicsPair(), c, panel::Mask(r->Mask));
}

int CEqQX9600::GetHarmGroupParam(HarmGroupParam* r, int, int, int) {
  r->GroupLock = Rate.UpdateRateAutoOnOff != 0 ? 1 : 0;
  qx9600::params::GC c{*this, *r};
  panel::Get(c, panel::Mask(r->Mask), qx9600::params::HarmGroupPair().rows);
  return 0;
}

int CEqQX9600::SetHarmGroupParam(HarmGroupParam* r, int element, int, int) {
  qx9600::params::GC c{*this, *r, element};
  // Walk leaves both the outcome and the context's `moved` flag for the partner check below.
  const panel::Outcome out = panel::Walk(qx9600::params::HarmGroupPair(), c, panel::Mask(r->Mask));
  // The sum-group partners of the element named follow its group unless
  // each element keeps its own.
  const int n = std::min(GetElementNum(false), kMaxElements);
  // Partners are read back only after a successful walk that sent an assignment, with dependent
  // elements and a valid element named. If elements 1 and 2 share a sum group, moving 1 queries
  // the group of 2.
  if (!out.failed && c.moved && Input.Independent == 0 && element >= 1 && element <= n) {
    const int group = GetSumGroupOfElement(element - 1);
    for (int other = 1; group >= 0 && other <= n; ++other)
      if (other != element && GetSumGroupOfElement(other - 1) == group) Harmonics.QueryConfig(*this, DeviceId, other);
  }
  return out.result;
}

int CEqQX9600::GetDAOutputParam(DAOutputParam* r, int, int, int) {
  r->Available = -1;
  r->ChannelCount = 20;
  const std::vector<qx9600::params::DaRow>& functions = qx9600::params::DaRows(*this);
  // The list is rebuilt only when the function field is asked for; otherwise the record keeps the
  // one it has.
  if (qx9600::params::Has(r->Mask, panel::daoutput::Function)) {
    r->FunctionList.clear();
    for (const qx9600::params::DaRow& row : functions) r->FunctionList.push_back({row.name, row.element, row.order});
  }
  // A Get covers the record's whole channel array, so the range comes from its size.
  qx9600::params::DaOutputContext c{*this,
                                    *r,
                                    0,
                                    functions,
                                    qx9600::params::DaOrders(GetMaxHarmonicOrder()),
                                    {0, static_cast<int>(r->Channel.size()) - 1}};
  panel::Get(c, panel::Mask(r->Mask), qx9600::params::DaPair().rows);
  return 0;
}

int CEqQX9600::SetDAOutputParam(DAOutputParam* r, int channel, int, int) {
  // Channel 0 means all twenty, so it passes this test; anything beyond 20 is refused before the
  // model is touched.
  if (channel < 0 || channel > 20)
    return models::RefuseParameter(kClassName, "SetDAOutputParam", "Channel", QString::number(channel));
  // Without the D/A outputs nothing could be sent: nothing is stored.
  if (!IsDAOutputEnable()) return 0;
  // Channel 0 becomes 1 to 20 and then indexes 0 to 19; channel 5 becomes the single index 4.
  const int first = channel == 0 ? 1 : channel, last = channel == 0 ? 20 : channel;
  qx9600::params::DaOutputContext c{*this, *r, channel, qx9600::params::DaRows(*this), {}, {first - 1, last - 1}};
  return panel::Set(qx9600::params::DaPair(), c, panel::Mask(r->Mask));
}
