// The harmonics panel's pair (one harmonic group) and the harmonic-group
// panel's pair (two groups and the element assignment, option G6).
#include <QStringList>

#include "instrument/SettingRecords.h"
#include "models/common/PanelRows.h"
#include "models/common/ParamChoice.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/Editions.h"
#include "models/qx7300/ParamsFill.h"
#include "models/qx7300/Wiring.h"

namespace {

// The top of the MaxOrder list, which therefore has 500 entries, from 1 to 500.
constexpr int kHighestOrder = 500;

// The harmonics group's Save bits of group 1; group 2's are one bit higher.
constexpr int kPllBit = 2048;
// Each of these constants is four times the one before, which leaves the doubled value free for
// group 2: 8192 is group 1's lowest order and 16384 group 2's. A new bit has to keep that gap.
constexpr int kMinOrderBit = 8192;
constexpr int kMaxOrderBit = 32768;
constexpr int kThdBit = 131072;
// Used by the FFT rows of the harmonic-group panel only; AddGroup does not touch it.
constexpr int kFftBit = 524288;

using records::params::FillTexts;
using records::params::Has;

// The PLL sources of n elements: U1, I1, ... Un, In, then the external clock.
QStringList PllTexts(int n) { return records::params::ElementSources(n) << QStringLiteral("Ext Clk"); }

// Both ends are included, so (0, 1) gives the two texts 0 and 1.
QStringList OrderTexts(int first, int last) {
  QStringList texts;
  for (int k = first; k <= last; ++k) texts << QString::number(k);
  return texts;
}

// The settings of one harmonic group as both records show them.
struct GroupItems {
  // The pointers lead into the caller's record and own nothing. They are fetched anew at each use
  // of a row and should not be kept beyond it.
  ParamItem* pll;
  ParamItem* minOrder;
  ParamItem* maxOrder;
  ParamItem* thd;
};
// The two overloads give both records the same shape, so AddGroup can describe the rows once for
// either panel.
GroupItems ItemsOf(HarmonicsParam& r) { return {&r.PllSource, &r.MinOrder, &r.MaxOrder, &r.ThdFormula}; }
GroupItems ItemsOf(HarmGroupSettings& s) { return {&s.PllSource, &s.MinOrder, &s.MaxOrder, &s.ThdFormula}; }

// ---- Rows --------------------------------------------------------------------

// Both pairs' rows take the harmonic group (0 or 1) as their index and are
// saved with the harmonics group's Save, index + 1; the group's Save bits
// of group 2 are one bit above group 1's.
template <class R>
using Context = panel::Context<CEqQX7300, R>;
template <class R>
using HarmRow = panel::Row<Context<R>>;

template <class R>
panel::Pair<Context<R>> HarmonicsPair(const char* setName) {
  // The rows start out empty and the caller adds them before the pair is put to use.
  return {.className = CEqQX7300::kClassName,
          .setName = setName,
          .save = [](Context<R>& c, const HarmRow<R>& row, std::uint64_t bits) {
            // The row's index plus 1 is what Save gets: 1 or 2 for a harmonic group. The element
            // assignment rows use the element as index, so for them it is the element number, 1 to
            // 6.
            return c.eq.Harmonics.Save(c.eq, c.eq.DeviceId, row.index + 1, static_cast<int>(bits));
          }};
}

// This record shows a single group, so the index is ignored. The overload for the two-group record
// uses it to pick the group, which must be 0 or 1.
GroupItems Items(Context<HarmonicsParam>& c, int) { return ItemsOf(c.r); }
GroupItems Items(Context<HarmGroupParam>& c, int g) { return ItemsOf(c.r.Group[static_cast<std::size_t>(g)]); }

// The four settings of harmonic group g as fields pll, pll + step, ...;
// `fills`: the bits that select the Get's fill of each.
template <class R>
void AddGroup(std::vector<HarmRow<R>>& rows, int g, int pll, int step, std::uint64_t fills) {
  using C = Context<R>;
  // The lowest and highest order rows of a group both use this mark, so the two orders share one
  // read mark.
  constexpr auto OrderMark = [](C& c, int k) -> records::ReadMark& {
    return c.eq.Harmonics.OrderMark[static_cast<std::size_t>(k)];
  };
  using panel::Take;
  // Moves a group 1 bit to the group's own place: the PLL bit is 2048 for g = 0 and 4096 for g =
  // 1.
  auto bits = [g](int bit) { return static_cast<std::uint64_t>(bit) << g; };
  // Moves the fill bits along with the field. On the two-group panel fills is 3 at the PLL fields,
  // so for the orders two fields further on it is 3 shifted by two more, which again covers both
  // groups. With 0 the row gets no fill bits.
  auto selectAll = [&](int field) { return fills == 0 ? 0 : fills << (field - pll); };
  // The sources depend on the number of elements, so the list is made from the context each time
  // and not stored in the row.
  rows.push_back({.field = pll,
                  .take = Take::Placed,
                  .item = [](C& c, int k) -> ParamItem& { return *Items(c, k).pll; },
                  .i = [](C& c, int k) -> int& { return c.eq.Harmonics.PllSource[static_cast<std::size_t>(k)]; },
                  .list = [](const C& c) { return PllTexts(c.eq.GetElementNum(false)); },
                  .index = g,
                  .fills = selectAll(pll),
                  .bits = bits(kPllBit),
                  .name = "PllSource"});
  // The lowest order is 0 or 1. Its partner is the highest order of the same group, and it is the
  // row marked lowest of the two.
  rows.push_back({.field = pll + step,
                  .take = Take::Own,
                  .item = [](C& c, int k) -> ParamItem& { return *Items(c, k).minOrder; },
                  .i = [](C& c, int k) -> int& { return c.eq.Harmonics.OrderMin[static_cast<std::size_t>(k)]; },
                  .list = [](const C&) { return OrderTexts(0, 1); },
                  .index = g,
                  .fills = selectAll(pll + step),
                  .bits = bits(kMinOrderBit),
                  .name = "MinOrder",
                  .fill = panel::FillNumber<C>,
                  .own = panel::TakeNumber<C>,
                  .shown = panel::ShownText<C>,
                  .partner = [](C& c, int k) -> int& { return c.eq.Harmonics.OrderMax[static_cast<std::size_t>(k)]; },
                  .lowest = true,
                  .mark = OrderMark});
  // Here order 1 is at position 0 and order 500 at position 499, whereas in the lowest order's
  // list position and order are equal. Both rows therefore work with the number and not with the
  // position.
  rows.push_back({.field = pll + 2 * step,
                  .take = Take::Own,
                  .item = [](C& c, int k) -> ParamItem& { return *Items(c, k).maxOrder; },
                  .i = [](C& c, int k) -> int& { return c.eq.Harmonics.OrderMax[static_cast<std::size_t>(k)]; },
                  .list = [](const C&) { return OrderTexts(1, kHighestOrder); },
                  .index = g,
                  .fills = selectAll(pll + 2 * step),
                  .bits = bits(kMaxOrderBit),
                  .name = "MaxOrder",
                  .fill = panel::FillNumber<C>,
                  .own = panel::TakeNumber<C>,
                  .shown = panel::ShownText<C>,
                  .partner = [](C& c, int k) -> int& { return c.eq.Harmonics.OrderMin[static_cast<std::size_t>(k)]; },
                  .mark = OrderMark});
  rows.push_back({.field = pll + 3 * step,
                  .item = [](C& c, int k) -> ParamItem& { return *Items(c, k).thd; },
                  .i = [](C& c, int k) -> int& { return c.eq.Harmonics.Thd[static_cast<std::size_t>(k)]; },
                  .list =
                      [](const C&) {
                        return QStringList{QStringLiteral("1/Total"), QStringLiteral("1/Fundamental")};
                      },
                  .index = g,
                  .fills = selectAll(pll + 3 * step),
                  .bits = bits(kThdBit),
                  .name = "ThdFormula"});
}

const panel::Pair<Context<HarmonicsParam>>& HarmonicsRows() {
  static const auto pair = [] {
    auto p = HarmonicsPair<HarmonicsParam>("SetHarmonicsParam");
    // One group with a step of 1: PLL source is field 1, lowest order 2, highest order 3 and THD
    // formula 4. No extra fill bits are given.
    AddGroup(p.rows, 0, 1, 1, 0);
    return p;
  }();
  return pair;
}

// The harmonic-group panel: the element assignment (fields 2 to 7, any of
// them fills every element's), the two groups (PllSource1 + g, MinOrder1 +
// g, ...; either group's bit fills both), the FFT points of the ER edition
// (FftPoints1 + g).
using GroupContext = Context<HarmGroupParam>;
using GroupRow = HarmRow<HarmGroupParam>;
constexpr std::uint64_t kAssignmentFields = 0xFC;  // fields 2 to 7

bool IsER(const GroupContext& c) { return qx7300::IsQX7300ER(c.eq.GetEquipmentKind()); }
// Element E + 1 exists on the instrument.
template <int E>
bool ElementExists(const GroupContext& c) {
  // E counts from 0, so with three elements 0 to 2 exist and the rows of elements 4 to 6 are not
  // offered.
  return E < c.eq.GetElementNum(false);
}
// The check gets the context but no row index, so the element has to be part of the function's
// type. The table needs one entry for each of the six assignment rows built below.
constexpr bool (*kElementOffered[6])(const GroupContext&) = {ElementExists<0>, ElementExists<1>, ElementExists<2>,
                                                             ElementExists<3>, ElementExists<4>, ElementExists<5>};

const panel::Pair<GroupContext>& HarmGroupRows() {
  using C = GroupContext;
  static const auto pair = [] {
    auto p = HarmonicsPair<HarmGroupParam>("SetHarmGroupParam");
    // The index e does double duty: it picks the element in the record and in Config, and the
    // pair's save sends it as element e + 1.
    for (int e = 0; e < 6; ++e)
      p.rows.push_back({.field = panel::harmgroup::ElementGroup1 + e,
                        .item = [](C& c, int k) -> ParamItem& { return c.r.ElementGroup[static_cast<std::size_t>(k)]; },
                        .i = [](C& c, int k) -> int& { return c.eq.Harmonics.Config[static_cast<std::size_t>(k)]; },
                        .list =
                            [](const C&) {
                              return QStringList{QStringLiteral("1"), QStringLiteral("2")};
                            },
                        .index = e,
                        .fills = kAssignmentFields,
                        .name = "ElementGroup",
                        .offered = kElementOffered[e],
                        .fill =
                            [](C& c, const GroupRow& row) {
                              // Fills a list of numbers where the row's own list has texts. The
                              // stored value is used directly as the position, so 0 shows group 1
                              // and 1 shows group 2.
                              ParamItem& item = row.item(c, row.index);
                              item.kind = 2;
                              // Clearing first keeps a record that is filled twice from holding
                              // four entries.
                              item.Clear();
                              item.AddInt(1);
                              item.AddInt(2);
                              item.current = row.i(c, row.index);
                            }});
    // A step of 2 interleaves the groups: group 1 takes offsets 0, 2, 4 and 6 from PllSource1,
    // group 2 takes 1, 3, 5 and 7. The 3 sets the two neighbouring bits of one setting, so asking
    // for either fills both.
    for (int g = 0; g < 2; ++g) AddGroup(p.rows, g, panel::harmgroup::PllSource1 + g, 2, std::uint64_t{3} << panel::harmgroup::PllSource1);
    // The save bits are 524288 for group 1 and 1048576 for group 2. IsER keeps these rows from
    // being offered on other editions.
    for (int g = 0; g < 2; ++g)
      p.rows.push_back(
          {.field = panel::harmgroup::FftPoints1 + g,
           .item = [](C& c, int k) -> ParamItem& { return c.r.Group[static_cast<std::size_t>(k)].FftPoints; },
           .i = [](C& c, int k) -> int& { return c.eq.Harmonics.FftPoints[static_cast<std::size_t>(k)]; },
           .list =
               [](const C&) {
                 return QStringList{QStringLiteral("8192"), QStringLiteral("1024")};
               },
           .index = g,
           .fills = std::uint64_t{3} << panel::harmgroup::FftPoints1,
           .bits = static_cast<std::uint64_t>(kFftBit) << g,
           .name = "FftPoints",
           .offered = IsER});
    return p;
  }();
  return pair;
}

}  // namespace

int CEqQX7300::GetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  // All bits set: this panel has no field that depends on the instrument's options.
  r->Available = -1;
  Context<HarmonicsParam> c{*this, *r};
  panel::Get(c, panel::Mask(r->Mask), HarmonicsRows().rows);
  return 0;
}

int CEqQX7300::SetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  Context<HarmonicsParam> c{*this, *r};
  return panel::Set(HarmonicsRows(), c, panel::Mask(r->Mask));
}

int CEqQX7300::GetHarmGroupParam(HarmGroupParam* r, int, int, int) {
  // Set on every Get, whatever the mask selects, and from the automatic update rate's setting
  // alone.
  r->GroupLock = Rate.UpdateRateAutoOnOff != 0 ? 1 : 0;
  GroupContext c{*this, *r};
  panel::Get(c, panel::Mask(r->Mask), HarmGroupRows().rows);
  return 0;
}

int CEqQX7300::SetHarmGroupParam(HarmGroupParam* r, int element, int, int) {
  const int n = GetElementNum(false);
  const int mask = r->Mask;
  // An assignment the walk sends (a refused one ends the walk first).
  bool assigned = false;
  // Has to run before panel::Set, which stores the new assignments in Config; afterwards record
  // and stored value would agree and no change would be found. Element e is field e + 1, so
  // element 1 is bit 2. The limit of 6 is the number of assignment rows.
  for (int e = 1; e <= n && e <= 6; ++e)
    assigned |= Has(mask, e + 1) && r->ElementGroup[static_cast<std::size_t>(e - 1)].current !=
                                        Harmonics.Config[static_cast<std::size_t>(e - 1)];
  GroupContext c{*this, *r};
  // A refusal or failure returns here, and the other elements' assignments are then not read
  // again.
  if (const int result = panel::Set(HarmGroupRows(), c, panel::Mask(mask))) return result;
  // The instrument assigns a whole wiring unit to one group.
  if (assigned && Input.Independent == 0 && n >= 1) {
    // Reached only when an assignment changed and the elements are not set independently. Guarded
    // gets the class and operation name to go with the queries.
    return panel::Guarded(kClassName, "SetHarmGroupParam", [&] {
      const QString wiring = PresentWiring();
      // An element argument outside 1 to n, such as 0, gives unit -1, and the loop below then does
      // nothing.
      const int unit = element >= 1 && element <= n ? qx7300::GetSigmaOfElement(wiring, element - 1) : -1;
      // Reads back the assignment of the other elements in the same wiring unit, because the
      // instrument moves them too. If elements 1 and 2 form a unit and element 1 was set, element
      // 2 is queried; element 1 itself is skipped.
      for (int i = 1; i <= n && i <= 6 && unit != -1; ++i)
        if (i != element && qx7300::GetSigmaOfElement(wiring, i - 1) == unit) Harmonics.QueryConfig(*this, DeviceId, i);
      return 0;
    });
  }
  return 0;
}
