// The QX8500's viewer items: the views read the items the instrument sends
// with every update, so the model lays out the sixteen trend traces, the
// integration time and the vector items above the numeric view's 200
// items, and the numeric-list items of the list view.

#include <QString>

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/ConnectProgressProxy.h"
#include "core/CConfigData.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/MeasureListKeys.h"
#include "models/common/DefaultNumericView.h"
#include "models/common/GroupOps.h"
#include "models/common/LoadSteps.h"
#include "models/common/NumericRecord.h"
#include "models/common/TrendItems.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/FunctionTable.h"

namespace {

// InitializeSetting puts this into Numeric.ListOrder, and SetListOrder sends it only when the list
// itself is to be sent.
constexpr int kListOrder = 100;
constexpr int kFundamental = 2;  // "1" in the order list "Total", "DC", "1", ...
constexpr const char* kPhaseTokens[] = {"PHI_U1U2", "PHI_U1U3", "PHI_U1I1", "PHI_U1I2", "PHI_U1I3"};
constexpr const char* kVectorTokens[] = {"U", "I", "P", "S", "Q", "LAMB", "PHI"};

using Item = models::ItemCode;
using DisplayRow = models::DisplayTableRow;

// The numeric-display table: {display group, function row, element mode,
// order bits}, in the order the default view takes its items.
constexpr DisplayRow kDisplayRows[] = {
    {9, 0, 3, 0},         {9, 89, 1, 0},        {9, 13, 1, 0},        {10, 1, 3, 0},        {10, 90, 1, 0},
    {10, 14, 1, 0},       {11, 9, 1, 0},        {11, 10, 1, 0},       {11, 11, 1, 0},       {11, 12, 1, 0},
    {12, 2, 3, 0},        {12, 3, 3, 0},        {12, 4, 3, 0},        {12, 5, 3, 0},        {12, 6, 3, 0},
    {12, 15, 3, 0},       {13, 7, 1, 0},        {13, 8, 1, 0},        {14, 16, 1, 0},       {14, 17, 3, 0},
    {14, 18, 3, 0},       {14, 19, 3, 0},       {14, 20, 3, 0},       {14, 21, 3, 0},       {14, 22, 3, 0},
    {14, 23, 3, 0},       {14, 24, 3, 0},       {15, 25, 0, 0},       {15, 26, 0, 0},       {15, 27, 0, 0},
    {15, 28, 0, 0},       {20, 49, 3, 0xF0005}, {20, 50, 3, 0xF0005}, {20, 51, 3, 0xF0005}, {20, 52, 3, 0xF0005},
    {20, 53, 3, 0xF0005}, {20, 54, 3, 0xF0005}, {21, 55, 1, 0xD0001}, {21, 56, 1, 0x80000}, {21, 57, 1, 0x80000},
    {21, 58, 1, 0xE0000}, {21, 59, 1, 0xE0000}, {21, 60, 1, 0xE0000}, {22, 61, 1, 0xE0000}, {22, 62, 1, 0xE0000},
    {22, 63, 1, 0xE0000}, {22, 64, 1, 0xE0000}, {22, 65, 1, 0xE0000}, {23, 66, 1, 0},       {23, 67, 1, 0},
    {23, 68, 1, 0},       {23, 69, 1, 0},       {23, 70, 1, 0},       {24, 71, 1, 0},       {24, 72, 1, 0},
    {24, 73, 1, 0},       {24, 74, 1, 0},       {25, 75, 2, 0},       {25, 76, 2, 0},       {25, 77, 2, 0},
    {25, 78, 2, 0},       {25, 79, 2, 0},       {31, 84, 0, 0},       {31, 85, 0, 0},       {31, 86, 0, 0},
    {31, 87, 0, 0},       {31, 88, 0, 0},       {39, 80, 0, 0},       {39, 81, 0, 0},       {39, 82, 0, 0},
    {39, 83, 0, 0},       {43, 29, 0, 0},       {43, 30, 0, 0},       {43, 31, 0, 0},       {43, 32, 0, 0},
    {43, 33, 0, 0},       {43, 34, 0, 0},       {43, 35, 0, 0},       {43, 36, 0, 0},       {43, 37, 0, 0},
    {43, 38, 0, 0},       {44, 39, 0, 0},       {44, 40, 0, 0},       {44, 41, 0, 0},       {44, 42, 0, 0},
    {44, 43, 0, 0},       {44, 44, 0, 0},       {44, 45, 0, 0},       {44, 46, 0, 0},       {44, 47, 0, 0},
    {44, 48, 0, 0},
};
// Update this count whenever a row is added or removed. The assertion stops the build when the
// table and the number disagree.
static_assert(std::size(kDisplayRows) == 91);

CConfigData* Config() { return AppServices::Get().Config(); }

// The first function-table row whose token is `token`; -1 when none.
int RowOfToken(const QString& token) {
  const auto rows = qx8500::FunctionTable();
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (QString::fromUtf8(rows[r].token) == token) return int(r);
  return -1;
}
// A token the table lacks gives row 0 instead of -1, so its item still takes a slot. The vector
// items therefore keep their fixed pattern of five per sigma group and seven per element, whatever
// the function table holds.
int RowOrFirst(const char* token) { return std::max(RowOfToken(QLatin1String(token)), 0); }

// The registered instrument of the measure side; null without one.
CEquipment* MeasureEquipment() {
  CConfigData* cfg = Config();
  EquipmentEntry entry;
  // The config is tested first, and the entry is read only when the lookup succeeds. With no
  // config, or no entry at the measure index, the answer is null.
  return cfg && cfg->GetEquipmentEntry(cfg->MeasureEquipmentIndex(), entry) ? entry.Equipment : nullptr;
}

// The measure-side list view's selected pairs, in ascending order of
// function, then element.
std::vector<Item> MeasureListItems() {
  std::vector<Item> items;
  // A key packs the function in its upper 16 bits and the element in the lower 16: 0x00050002
  // becomes function 5, element 2. The order is -1, the same value ResetNumericListParam stores
  // for a list item.
  for (const std::uint32_t key : models::MeasureListKeys()) items.push_back(Item{int(key >> 16), int(key & 0xFFFFu), -1});
  return items;
}

}  // namespace

// ---- Layout after a load ------------------------------------------------------------

std::vector<models::ItemCode> CEqQX8500::DefaultNumericViewItems(int limit) {
  CConfigData* cfg = Config();
  if (!cfg) return {};
  return models::DefaultViewItems(*this, cfg->MeasureViews.Numeric, kDisplayRows, limit);
}

// Lays out all the numeric items in one pass: the default view if asked for, then trend, time and
// vector items from one running number, then the list. The other methods here rely on the
// positions it records. A return inside the lambda leaves only the lambda, and the last line then
// passes on result unless Guard reported a failure of its own.
int CEqQX8500::InitializeSetting(int defaultNumericView) {
  int result = 0;
  const int failed = groups::Guard(kClassName, "InitializeSetting", groups::Post::Yes, [&] {
    CConfigData* cfg = Config();
    if (ConnectMode == 0 && defaultNumericView != 0 && cfg != nullptr) {
      // The default view: every registered instrument shows each item in
      // turn; the map says which one a position shows.
      models::ResetDefaultView(cfg->MeasureViews.Numeric);
      ResetItem(0);
      // The count is read after the view has been reset, so it belongs to the view's reset state
      // and not to what the user had before.
      const int wanted = models::DefaultViewItemCount(cfg->MeasureViews.Numeric.Items);
      const std::vector<Item> items = DefaultNumericViewItems(wanted);
      int i = 0;
      const EquipmentRegistryMap registry = cfg->GetEquipmentEntries();
      for (std::size_t n = 0; n < items.size() && i < wanted; ++n) {
        // The registry is the inner loop, so one item fills neighbouring positions, one per
        // instrument. With two instruments and five positions wanted, item 0 takes positions 0 and
        // 1, item 1 takes 2 and 3, and item 2 takes 4 for the first instrument only, because i
        // reaches the limit in the middle of the round.
        for (auto it = registry.begin(); it != registry.end() && i < wanted; ++it, ++i) {
          NumericGroup r;
          r.Mask = 0x2;
          r.ItemIndex = i;
          r.Function = items[n].function;
          r.Element = items[n].element;
          r.Order = items[n].order;
          // A failed item ends the whole initialization here: the wiring table, the trend, vector
          // and list items below are not reached, and the caller gets this result.
          if ((result = SetNumeric(&r)) != 0) return;
          cfg->NumericItemMap[i] = it->first;
        }
      }
    }

    CreateWiringTable();
    SettingInitialized = 1;
    // The count is set before GiveNumericNumber, which is handed the group and not a number.
    Numeric.NormalNumber = CNumeric::kItems;
    records::numeric::GiveNumericNumber(*this, DeviceId, Numeric);
    CEquipment* shown = MeasureEquipment();

    // Item numbers start at 1 while the array starts at 0, hence the n - 1 in put. TrendToNumeric
    // starts from the same GetNumNormItemNum, so both address the same trend slots.
    int n = GetNumNormItemNum();
    // Every item from here on is the program's own.
    const auto put = [&](const Item& item) {
      Numeric.NumericItem[std::size_t(n - 1)] =
          records::numeric::ProgramItem(groups::Ctx(*this, DeviceId), item, records::numeric::kNormalKind, true);
      result = Numeric.SetNumericItem(*this, DeviceId, n);
      ++n;
    };
    // Kept for ResetTrendParam, which adds the trace's index to it to find the item to rewrite.
    TrendItemFirst = n;
    for (int t = 0; t < kTrendTraces; ++t) {
      groups::LoadProgress("Trend Item");
      const TrendViewSetting* trend = cfg ? &cfg->MeasureViews.Trend : nullptr;
      // The trend view stores an element count, not an index, so it is converted first. An index
      // that is not valid on this instrument falls back to element 0, so the trace still has an
      // item.
      int element = trend ? GetElementIndexByCount(trend->Element[t]) : 0;
      if (!IsElementValid(element, true)) element = 0;
      // Without a config the item is function 0, element 0, order 0. Every trace takes one slot
      // either way, so the time item's number is always TrendItemFirst plus kTrendTraces.
      put(Item{trend ? trend->Function[t] : 0, element, trend ? trend->Order[t] : 0});
    }
    // The number is recorded before the lookup. When the table has no row for the time function,
    // nothing is put and the vector items begin at this same number.
    TimeItemNumber = n;
    if (const int time = RowOfToken(GetTimeFunctionName()); time >= 0) put(Item{time, 0, 0});
    VectorItemStart = n;
    // Sigma groups are numbered after the elements: with three elements, group 0 is element index
    // 3.
    for (int g = 0; g < GetSigmaNum(); ++g)
      for (const char* token : kPhaseTokens) put(Item{RowOrFirst(token), ElementCount + g, 0});
    // The groups' phase items come first, then the elements' values at the fundamental. One sigma
    // group and three elements give 1 x 5 + 3 x 7 = 26 items.
    for (int e = 0; e < ElementCount; ++e)
      for (const char* token : kVectorTokens) put(Item{RowOrFirst(token), e, kFundamental});
    // One past the last vector item, so the range is half open, and an empty one has equal start
    // and end.
    VectorItemEnd = n;

    groups::LoadProgress("Numeric List Item");
    Numeric.ListOrder = kListOrder;
    // The list goes to this instrument, so its own harmonics option decides
    // whether the list commands exist.
    const bool send = shown != nullptr && IsHarmonicsEnable();
    // The list order goes out before the items that RefillList sends, and a failure here leaves
    // the list unfilled.
    if (send && (result = Numeric.SetListOrder(*this, DeviceId)) != 0) return;
    result = RefillList(send, "InitializeSetting").count;
    if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load()) bar->SetPos(100);
  });
  return failed != 0 ? failed : result;
}

// Lays the measure view's selection into the list slots from the first one on, and sends it if
// asked. It returns two results because its callers report different ones: InitializeSetting uses
// the count's, SetNumericListParam the last item's.
CEqQX8500::ListSends CEqQX8500::RefillList(bool send, const char* method) {
  ListSends sent;
  std::vector<Item> items = MeasureListItems();
  if (items.size() > std::size_t(CNumeric::kListItems)) {
    // The instrument holds 64 list items: the rest are not laid out.
    WriteAppLog(QString(), QString::fromLatin1(kClassName), QString::fromLatin1(method), QStringLiteral("List"),
                QStringLiteral("%1 list items beyond %2 left out")
                    .arg(items.size() - std::size_t(CNumeric::kListItems))
                    .arg(CNumeric::kListItems),
                LogWarning);
    items.resize(std::size_t(CNumeric::kListItems));
  }
  // The slots are filled even when nothing is sent, so the model still holds the list. The
  // instrument counts list items from 1, hence i + 1. An empty selection skips the loop and leaves
  // a list number of 0.
  for (std::size_t i = 0; i < items.size(); ++i) {
    Numeric.ListItem[i] =
        records::numeric::ProgramItem(groups::Ctx(*this, DeviceId), items[i], records::numeric::kListKind, false);
    if (send) sent.lastItem = Numeric.SetListItem(*this, DeviceId, int(i) + 1);
  }
  Numeric.ListNumber = int(items.size());
  // Without a send, count repeats lastItem, so both fields have a value. With one, the result of
  // sending the list's length replaces it, and ListNumber has to be set by then.
  sent.count = sent.lastItem;
  if (send) sent.count = records::numeric::SetListNumber(*this, DeviceId, Numeric);
  return sent;
}

// ---- The views' slots ---------------------------------------------------------------------

int CEqQX8500::ResetTrendParam(int trace, int function, int elementCount, int order) {
  int result = 0;
  const int failed = groups::Guard(kClassName, "ResetTrendParam", groups::Post::No, [&] {
    // Both the trace and the item number it leads to are checked, since TrendItemFirst comes from
    // an earlier InitializeSetting. The check stands before the array access, which uses n - 1.
    const int n = TrendItemFirst + trace;
    if (trace < 0 || trace >= kTrendTraces || n < 1 || n > CNumeric::kItems)
      groups::Throw("ResetTrendParam", "::Parameter Error");
    Numeric.NumericItem[std::size_t(n - 1)] = Item{function, GetElementIndexByCount(elementCount), order};
    result = Numeric.SetNumericItem(*this, DeviceId, n);
  });
  return failed != 0 ? failed : result;
}

int CEqQX8500::TrendToNumeric(int equipmentIndex) {
  return models::TrendToNumeric(*this, kClassName, equipmentIndex, kTrendTraces,
                                [&](int t, int function, const TrendViewSetting& trend) {
                                  // The same conversion and fallback to element 0 as in
                                  // InitializeSetting, so a trace gets the same element whichever
                                  // method lays it out.
                                  int element = GetElementIndexByCount(trend.Element[t]);
                                  if (!IsElementValid(element, true)) element = 0;
                                  const int n = GetNumNormItemNum() + t;
                                  Numeric.NumericItem[std::size_t(n - 1)] = records::numeric::ProgramItem(
                                      groups::Ctx(*this, DeviceId), Item{function, element, trend.Order[t]},
                                      records::numeric::kNormalKind, true);
                                  return Numeric.SetNumericItem(*this, DeviceId, n);
                                });
}

int CEqQX8500::ResetNumericListParam(int position, int function, int element) {
  int result = 0;
  const int failed = groups::Guard(kClassName, "ResetNumericListParam", groups::Post::No, [&] {
    // Positions run from 0 and list items from 1: position 63 is the last one accepted and is sent
    // as item 64.
    if (position < 0 || position >= CNumeric::kListItems) groups::Throw("ResetNumericListParam", "::Parameter Error");
    Numeric.ListItem[std::size_t(position)] = Item{function, element, -1};
    result = Numeric.SetListItem(*this, DeviceId, position + 1);
  });
  return failed != 0 ? failed : result;
}

int CEqQX8500::SetNumericListParam() {
  int result = 0;
  const int failed = groups::Guard(kClassName, "SetNumericListParam", groups::Post::No, [&] {
    // The same condition as in InitializeSetting: without a registered measure instrument or the
    // harmonics option the list is refilled in the model only.
    const bool send = MeasureEquipment() != nullptr && IsHarmonicsEnable();
    // The count's send is not what the caller learns: the last item's is.
    result = RefillList(send, "SetNumericListParam").lastItem;
  });
  return failed != 0 ? failed : result;
}
