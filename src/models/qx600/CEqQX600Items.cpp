// The QX600's viewer items: the normal items above the display items that
// carry the trend traces, the time and the fundamental values, and the
// harmonic list items of the numeric-list view.

#include <QString>

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

#include "base/AppServices.h"
#include "base/ConnectProgressProxy.h"
#include "core/CConfigData.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/MeasureListKeys.h"
#include "models/common/LoadSteps.h"
#include "models/common/NumericRecord.h"
#include "models/common/DefaultNumericView.h"
#include "models/common/GroupOps.h"
#include "models/common/TrendItems.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/FunctionTable.h"

namespace {

// InitializeSetting stores this as the list's order before the list items go out; it is sent under
// the same harmonics condition as the items and their number.
constexpr int kListOrder = 50;
// Each element gets these six values as consecutive normal items in this order. Element index 1
// with "IK" therefore sits at VectorItemStart + 1 * 6 + 1 = VectorItemStart + 7. Reordering or
// extending the table moves what each of those item numbers shows.
constexpr const char* kFundamentals[] = {"UK", "IK", "PK", "SK", "QK", "LAMBDAK"};
constexpr int kFirstHarmonic = 2;  // "1" in the order list "Total", "DC", "1", ...

using Item = models::ItemCode;

CConfigData* Config() { return AppServices::Get().Config(); }

// Null means either that there is no configuration or that nothing is registered under the index.
// PresetNumericItems relies on this: a null result never equals `this`, so such a place is passed
// over without a command.
CEquipment* RegisteredEquipment(int index) {
  EquipmentEntry entry;
  CConfigData* cfg = Config();
  return cfg && cfg->GetEquipmentEntry(index, entry) ? entry.Equipment : nullptr;
}

// The selected items of the measure-side numeric-list view, in key order.
std::vector<Item> MeasureListItems() {
  // A key packs the function in the bits from 16 up and the element in the low byte; bits 8 to 15
  // are dropped. Key 0x50002 gives function 5 and element 2. The order is stored as -1 because the
  // key carries none.
  std::vector<Item> items;
  for (const std::uint32_t key : models::MeasureListKeys()) items.push_back(Item{int(key >> 16), int(key & 0xFFu), -1});
  // The model holds 64 list items: the rest are left out.
  if (items.size() > std::size_t(qx600::CNumeric::kListItems)) items.resize(qx600::CNumeric::kListItems);
  return items;
}

// The first trend item of the layout. A connection that lays out no items
// (the batch mode) still programs the trend traces: they go where the
// layout would put them, never onto the display's own items.
int FirstTrendItem(const CEquipment& eq) { return eq.TrendItemFirst > 0 ? eq.TrendItemFirst : eq.GetNumNormItemNum(); }

}  // namespace

// Items that come from the view settings pass through here before they are stored. Items that a
// caller names outright, as in ResetTrendParam, ResetNumericListParam and SetNumeric, are stored
// as given.
models::ItemCode CEqQX600::OwnItem(const models::ItemCode& item, int list) {
  return records::numeric::ProgramItem(groups::Ctx(*this, DeviceId), item, list, true);
}

// Item numbers count from 1 and the array from 0. The copy is written before the send because
// SetNumericItem is handed only the number. An n of 0 or one past the table makes at() throw
// before anything is sent.
int CEqQX600::SetNormalItem(int n, const models::ItemCode& item) {
  Numeric.NormalItems.at(std::size_t(n - 1)) = item;
  return Numeric.SetNumericItem(*this, DeviceId, n);
}

// An element this instrument cannot use falls back to index 0, so a trace keeps an element to show
// instead of being dropped.
int CEqQX600::TrendElement(int element) const {
  const int e = GetElementIndexByCount(element);
  return IsElementValid(e, true) ? e : 0;
}

// The default items are programmed first, and a non-zero answer from them ends the call before the
// wiring table is built or SettingInitialized is set. What follows numbers the items from the
// display's end upwards: trend traces, time, fundamental values. A failure caught by the guard is
// returned in place of the answer of the last command sent.
int CEqQX600::InitializeSetting(int preset) {
  if (ConnectMode == 0 && preset == 1) {
    if (const int result = PresetNumericItems()) return result;
  }
  CreateWiringTable();
  SettingInitialized = 1;
  int result = 0;
  const int failed = groups::Guard(kClassName, "InitializeSetting", groups::Post::Yes, [&] {
    Numeric.NormalNumber = CNumeric::kNormalItems;
    Numeric.SetNumericNumber(*this, DeviceId);
    CConfigData* cfg = Config();
    CEquipment* shown = cfg ? RegisteredEquipment(cfg->MeasureEquipmentIndex()) : nullptr;
    // n is an item number counted from 1, so the item lands in slot n - 1 of NormalItems. It runs
    // on through the three blocks below, which makes the order of the blocks part of the layout.
    int n = GetNumNormItemNum();
    TrendItemFirst = n;
    for (int t = 0; t < kTrendTraces; ++t) {
      groups::LoadProgress("Trend Item");
      const TrendViewSetting* trend = cfg ? &cfg->MeasureViews.Trend : nullptr;
      // Without a configuration the trace still takes its item number, with function, element and
      // order 0, so the items after it keep their places.
      result = SetNormalItem(n++, OwnItem(Item{trend ? trend->Function[t] : 0,
                                               trend ? TrendElement(trend->Element[t]) : 0, trend ? trend->Order[t] : 0}));
    }
    TimeItemNumber = n;
    // When the time function has no row, no item is used up: TimeItemNumber then equals
    // VectorItemStart, and the first fundamental value stands at that number.
    if (const int time = qx600::FunctionRowByToken(GetTimeFunctionName()); time >= 0)
      result = SetNormalItem(n++, OwnItem(Item{time, 0, 0}));
    VectorItemStart = n;
    for (int e = 0; e < ElementCount; ++e)
      for (const char* token : kFundamentals) {
        // A token without a row is programmed as function row 0 rather than skipped, which keeps
        // six items per element and the positions of the later ones.
        const int row = qx600::FunctionRowByToken(QLatin1String(token));
        result = SetNormalItem(n++, OwnItem(Item{row < 0 ? 0 : row, e, kFirstHarmonic}));
      }
    // One past the last fundamental item: with 3 elements the block holds 18 items, from
    // VectorItemStart to VectorItemEnd - 1.
    VectorItemEnd = n;
    groups::LoadProgress("Numeric List Item");
    // The list goes to this instrument, so its own harmonics option decides
    // whether the list commands exist, whatever the shown one has.
    const bool harmonics = shown != nullptr && IsHarmonicsEnable();
    Numeric.ListOrder = kListOrder;
    if (harmonics) result = Numeric.SetListOrder(*this, DeviceId);
    const std::vector<Item> items = MeasureListItems();
    // The copy is filled even when the list commands are not sent, so GetNumeric can still answer
    // for the list.
    for (std::size_t i = 0; i < items.size(); ++i) {
      Numeric.ListItems[i] = OwnItem(items[i], qx600::kHarmonicList);
      if (harmonics) result = Numeric.SetListItem(*this, DeviceId, int(i) + 1);
    }
    Numeric.ListNumber = int(items.size());
    if (harmonics) result = Numeric.SetListNumber(*this, DeviceId);
    if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load()) bar->SetPos(100);
  });
  return failed != 0 ? failed : result;
}

// `trace` counts from 0 and is added to the first trend item's number. The element goes through
// GetElementIndexByCount without the fallback that TrendElement applies.
int CEqQX600::ResetTrendParam(int trace, int function, int element, int order) {
  int result = 0;
  const int failed = groups::Guard(kClassName, "ResetTrendParam", groups::Post::No, [&] {
    result = SetNormalItem(FirstTrendItem(*this) + trace, Item{function, GetElementIndexByCount(element), order});
  });
  return failed != 0 ? failed : result;
}

int CEqQX600::TrendToNumeric(int equipment) {
  // The models:: qualifier selects the shared routine; without it the name would find this method.
  // The lambda is handed a trace index and its function and adds the trace's own element and
  // order.
  return models::TrendToNumeric(
      *this, kClassName, equipment, kTrendTraces, [&](int t, int function, const TrendViewSetting& trend) {
        return SetNormalItem(FirstTrendItem(*this) + t,
                             OwnItem(Item{function, TrendElement(trend.Element[t]), trend.Order[t]}));
      });
}

// `index` counts from 0 while the instrument's list items count from 1, hence the + 1 in the send.
// An index outside the list makes at() throw before anything is sent.
int CEqQX600::ResetNumericListParam(int index, int function, int element) {
  int result = 0;
  const int failed = groups::Guard(kClassName, "ResetNumericListParam", groups::Post::No, [&] {
    Numeric.ListItems.at(std::size_t(index)) = Item{function, element, -1};
    result = Numeric.SetListItem(*this, DeviceId, index + 1);
  });
  return failed != 0 ? failed : result;
}

// Sends the whole list again after the selection changed. A shorter list leaves old entries in
// ListItems, but ListNumber is lowered with it and GetNumeric treats entries from that number on
// as absent.
int CEqQX600::SetNumericListParam() {
  int result = 0;
  const int failed = groups::Guard(kClassName, "SetNumericListParam", groups::Post::No, [&] {
    const std::vector<Item> items = MeasureListItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
      Numeric.ListItems[i] = OwnItem(items[i], qx600::kHarmonicList);
      result = Numeric.SetListItem(*this, DeviceId, int(i) + 1);
    }
    Numeric.ListNumber = int(items.size());
    result = Numeric.SetListNumber(*this, DeviceId);
  });
  return failed != 0 ? failed : result;
}

// ---- Default numeric items -----------------------------------------------------------

namespace {

// {item group, function row, element flags, order flags}: element flags
// bit 0 per element, bit 1 per sigma group (0 once without element); order
// flags bits 16 to 19 the order indexes 0, 1, 2, 3 and up for elements,
// bits 0 to 3 for sigma groups (0 once without order).
struct PresetRow {
  int group;
  int function;
  int elementFlags;
  int orderFlags;
};

// PresetNumericItems walks the rows from the top until the display is full, so the row order
// decides what a small display shows. As an example of the flags, 0xD0001 has bits 16, 18 and 19
// for elements, giving order indexes 0, 2 and 3 and up, and bit 0 for sigma groups, giving index
// 0.
constexpr PresetRow kPresetRows[] = {
    {9, 0, 3, 0},         {9, 1, 3, 0},         {9, 2, 3, 0},         {9, 3, 3, 0},         {9, 4, 3, 0},
    {9, 66, 1, 0},        {9, 21, 1, 0},        {10, 5, 3, 0},        {10, 6, 3, 0},        {10, 7, 3, 0},
    {10, 8, 3, 0},        {10, 9, 3, 0},        {10, 67, 1, 0},       {10, 22, 1, 0},       {11, 17, 1, 0},
    {11, 18, 1, 0},       {11, 19, 1, 0},       {11, 20, 1, 0},       {12, 10, 3, 0},       {12, 11, 3, 0},
    {12, 12, 3, 0},       {12, 13, 3, 0},       {12, 14, 3, 0},       {13, 15, 1, 0},       {13, 16, 1, 0},
    {14, 23, 1, 0},       {14, 24, 3, 0},       {14, 25, 3, 0},       {14, 26, 3, 0},       {14, 27, 3, 0},
    {14, 28, 3, 0},       {14, 29, 3, 0},       {14, 30, 3, 0},       {14, 31, 3, 0},       {15, 32, 0, 0},
    {15, 33, 0, 0},       {20, 42, 3, 0xF0005}, {20, 43, 3, 0xF0005}, {20, 44, 3, 0xF0005}, {20, 45, 3, 0xF0005},
    {20, 46, 3, 0xF0005}, {20, 47, 3, 0xF0005}, {21, 48, 1, 0xD0001}, {21, 49, 1, 0x80000}, {21, 50, 1, 0x80000},
    {21, 51, 1, 0xE0005}, {21, 52, 1, 0xE0005}, {21, 53, 1, 0xE0005}, {22, 54, 1, 0},       {22, 55, 1, 0},
    {22, 56, 1, 0},       {23, 57, 2, 0},       {23, 58, 2, 0},       {23, 59, 2, 0},       {23, 60, 2, 0},
    {23, 61, 2, 0},       {39, 62, 0, 0},       {39, 63, 0, 0},       {39, 64, 0, 0},       {39, 65, 0, 0},
    {43, 34, 0, 0},       {43, 35, 0, 0},       {43, 36, 0, 0},       {43, 37, 0, 0},       {43, 38, 0, 0},
    {43, 39, 0, 0},       {43, 40, 0, 0},       {43, 41, 0, 0},
};
// Function rows 0 to 67 stand here once each; a row added or lost by mistake stops the build.
static_assert(std::size(kPresetRows) == 68);

// A bit number outside 0 to 31 answers false before the shift, which would be undefined for it.
bool Bit(int mask, int bit) { return bit >= 0 && bit < 32 && (mask >> bit) & 1; }

}  // namespace

// Fills the display with default items by walking rows, then elements, then orders, and handing
// each combination to `give`. It stops when the view's item count is reached or at the first
// command that fails.
int CEqQX600::PresetNumericItems() {
  CConfigData* cfg = Config();
  if (cfg == nullptr) return 0;
  NumericViewSetting& view = cfg->MeasureViews.Numeric;
  models::ResetDefaultView(view);
  ResetItem(0);
  // Splits `names`: indexes below n are elements, those from n on are sigma groups. With n = 3,
  // index 3 is sigma group 0 and is tested against bit 0 of view.Sigmat.
  const int n = GetElementNum(false);
  QStringList names;
  GetElementSigmaNameList(names, true);
  QStringList orders;
  GetOrderNameList(orders, true);
  const int wanted = models::DefaultViewItemCount(view.Items);
  const int instruments = cfg->GetEquipmentCount();
  int i = 0;
  // Each instrument programs its own items: the map says which instrument
  // an item shows, and only this object's items are sent from here.
  const auto give = [&](const Item& item) {
    // One combination takes a place for each instrument. With two instruments the first
    // combination fills items 0 and 1, the second items 2 and 3. i also advances for the other
    // instruments' places, so their items are left free here.
    for (int k = 0; k < instruments && i < wanted; ++k, ++i) {
      cfg->NumericItemMap[i] = k;
      if (RegisteredEquipment(k) != this) continue;
      NumericGroup r;
      r.Mask = 0x2;
      r.ItemIndex = i;
      r.Function = item.function;
      r.Element = item.element;
      r.Order = item.order;
      if (const int result = SetNumeric(&r)) return result;
    }
    return 0;
  };
  for (const PresetRow& row : kPresetRows) {
    if (i >= wanted) break;
    // Rows of groups 20 to 29 need the harmonics option and rows of groups 39 to 41 the delta
    // option; without it they use up no display item.
    if (row.group >= 20 && row.group <= 29 && !IsHarmonicsEnable()) continue;
    if (row.group >= 39 && row.group <= 41 && !IsDeltaEnable()) continue;
    // A row without an element runs this loop once with e = 0; the item is then given element -1.
    for (int e = 0; e < (row.elementFlags == 0 ? 1 : int(names.size())) && i < wanted; ++e) {
      if (row.elementFlags != 0) {
        const bool sigma = e >= n;
        const bool chosen = view.ElementMode == 1 ? (sigma ? Bit(view.Sigmat, e - n) : Bit(view.Element, e))
                                                  : IsElementValid(e, true) != 0;
        if (!chosen || !Bit(row.elementFlags, sigma ? 1 : 0)) continue;
      }
      for (int j = 0; j < (row.orderFlags == 0 ? 1 : int(orders.size())) && i < wanted; ++j) {
        if (row.orderFlags != 0) {
          // StartOrder and EndOrder are compared with the index in the order list, not the
          // harmonic number, and both ends are included.
          if (view.OrderMode == 1 && (j < view.StartOrder || j > view.EndOrder)) continue;
          const bool sigma = e >= n;
          // Order indexes from 3 up share one flag. For 0xF0005 and a sigma group, j = 2 tests bit
          // 2 and passes, while j = 7 tests bit 3 and is skipped.
          if (!Bit(row.orderFlags, (sigma ? 0 : 16) + std::min(j, 3))) continue;
        }
        const Item item{row.function, row.elementFlags == 0 ? -1 : e, row.orderFlags == 0 ? -1 : j};
        if (const int result = give(item)) return result;
      }
    }
  }
  return 0;
}

// ---- Numeric exchange ------------------------------------------------------------------

int CEqQX600::GetNumeric(NumericGroup* r) {
  if (r == nullptr) return 0;
  const auto take = [r](const Item& item, bool inside) {
    r->Function = inside ? item.function : -1;
    r->Element = inside ? item.element : -1;
    r->Order = inside ? item.order : -1;
  };
  if (r->Mask & 0x1) r->ItemCount = Numeric.NormalNumber;
  if (r->Mask & 0x2) {
    // The count and the array size are both tested, so a count larger than the array cannot lead
    // to a read past its end.
    const bool inside =
        r->ItemIndex >= 0 && r->ItemIndex < Numeric.NormalNumber && r->ItemIndex < CNumeric::kNormalItems;
    take(inside ? Numeric.NormalItems[std::size_t(r->ItemIndex)] : Item{}, inside);
  }
  if (r->Mask & 0x4) r->ItemCount = Numeric.ListNumber;
  if (r->Mask & 0x8) {
    const bool inside = r->ItemIndex >= 0 && r->ItemIndex < Numeric.ListNumber && r->ItemIndex < CNumeric::kListItems;
    take(inside ? Numeric.ListItems[std::size_t(r->ItemIndex)] : Item{}, inside);
  }
  return 0;
}

// The only exchange that reports a failure to the main window.
int CEqQX600::SetNumeric(NumericGroup* r) {
  if (r == nullptr) return 0;
  int result = 0;
  const int failed = groups::Guard(kClassName, "SetNumeric", groups::Post::Yes, [&] {
    if (r->Mask & 0x1) {
      // The record's ItemCount is not used: the number goes back to the full table, which leaves
      // room for the trend, time and fundamental items.
      Numeric.NormalNumber = CNumeric::kNormalItems;
      result = Numeric.SetNumericNumber(*this, DeviceId);
    }
    if (r->Mask & 0x2) result = SetNormalItem(r->ItemIndex + 1, Item{r->Function, r->Element, r->Order});
    if (r->Mask & 0x4) result = Numeric.SetListNumber(*this, DeviceId);
    if (r->Mask & 0x8) {
      Numeric.ListItems.at(std::size_t(r->ItemIndex)) = Item{r->Function, r->Element, r->Order};
      result = Numeric.SetListItem(*this, DeviceId, r->ItemIndex + 1);
    }
  });
  return failed != 0 ? failed : result;
}
