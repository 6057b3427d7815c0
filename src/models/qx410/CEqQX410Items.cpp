// The numeric items the program keeps in a QX410-family instrument: the
// trend items, the time item and the harmonic list items.
#include <QString>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/CQxException.h"
#include "base/ConnectProgressProxy.h"
#include "core/CConfigData.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/MeasureListKeys.h"
#include "models/common/DefaultNumericView.h"
#include "models/common/LoadSteps.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/FunctionTable.h"
#include "models/qx410/GroupFrame.h"

namespace {

// Fills the instrument's normal and list items with what the program wants to read.
// InitializeSetting lays them out: optional default items first, then 16 trend items, the time
// item right behind them, and the list items. Later calls rewrite single traces or the list in the
// same slots. Numeric holds the items and each is stored there before it is sent, because the send
// gets only its number. Numbers count from 1, array indexes from 0.
constexpr int kTrendItems = 16;

CConfigData* Config() { return AppServices::Get().Config(); }

void ProgressDone() {
  if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load()) bar->SetPos(100);
}

// The list items of the measure-side numeric-list view, at most 64 (the
// instrument's list slots; the rest is logged and left out).
std::vector<qx410::Item> MeasureListItems(const char* method) {
  std::vector<qx410::Item> items;
  // A key packs the function above bit 16 and the element into the low 8 bits: 0x00050002 is
  // function 5, element 2. List items carry no order, hence -1.
  for (const std::uint32_t key : models::MeasureListKeys()) items.push_back({int(key >> 16), int(key & 0xFFu), -1});
  if (items.size() > std::size_t(qx410::CNumeric::kListItems)) {
    WriteAppLog(QString(), QString::fromLatin1(CEqQX410::kClassName), QString::fromLatin1(method),
                QStringLiteral("List Items Dropped"), QString::number(items.size() - qx410::CNumeric::kListItems),
                LogWarning);
    // Cut only after the log entry, which needs the original size: 70 items log 6 as dropped.
    items.resize(qx410::CNumeric::kListItems);
  }
  return items;
}

}  // namespace

int CEqQX410::InitializeSetting(int flag) {
  // The defaults have to come first, since PresetNumericItems clears the stored normal items and
  // would wipe trend and time items set before it. If it fails, SettingInitialized is not touched.
  if (ConnectMode == 0 && flag == 1) {
    if (const int result = PresetNumericItems()) return result;
  }
  SettingInitialized = 1;
  Numeric.NormalCount = qx410::CNumeric::kNormalItems;
  Numeric.GiveNormalNumber(*this, DeviceId);
  int result = 0;
  const int failed = qx410::Guard(CEqQX410::kClassName, "InitializeSetting", [&] {
    CConfigData* cfg = Config();
    // Kept as a member because ResetTrendParam later finds its trace from it.
    TrendItemFirst = GetNumNormItemNum();
    for (int t = 0; t < kTrendItems; ++t) {
      groups::LoadProgress("Trend Item");
      const int n = TrendItemFirst + t;
      // A trend item that would fall outside the instrument's slots is skipped, so the remaining
      // traces are still set.
      if (n < 1 || n > qx410::CNumeric::kNormalItems) continue;
      const int element = cfg ? GetElementIndexByCount(cfg->MeasureViews.Trend.Element[t]) : 0;
      // Without a configuration, function, element and order are all 0; an element this instrument
      // does not have becomes 0 as well.
      Numeric.NormalItems[std::size_t(n - 1)] = {cfg ? cfg->MeasureViews.Trend.Function[t] : 0,
                                                 IsElementValid(element, true) ? element : 0,
                                                 cfg ? cfg->MeasureViews.Trend.Order[t] : 0};
      Numeric.SetNormItem(*this, DeviceId, n, qx410::CNumeric::kNormalKind);
      result = 0;
    }
    TimeItemNumber = TrendItemFirst + kTrendItems;
    const auto rows = qx410::FunctionTable();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // The function code is the row's position in the table, so the time function is looked up by
      // its token. If no row matches, no time item is sent.
      if (GetTimeFunctionName() != QLatin1String(rows[r].token)) continue;
      if (TimeItemNumber >= 1 && TimeItemNumber <= qx410::CNumeric::kNormalItems) {
        Numeric.NormalItems[std::size_t(TimeItemNumber - 1)] = {int(r), 0, 0};
        Numeric.SetNormItem(*this, DeviceId, TimeItemNumber, qx410::CNumeric::kNormalKind);
      }
      break;
    }
    groups::LoadProgress("Numeric List Item");
    // This instrument's own harmonics option decides whether it takes list
    // items (not the option of whichever instrument the setting window shows).
    const std::vector<qx410::Item> items = MeasureListItems("InitializeSetting");
    for (std::size_t k = 0; k < items.size(); ++k) {
      Numeric.ListItems[k] = items[k];
      // The items are stored in any case but sent only with the harmonics option; the list count
      // below is sent either way.
      if (IsHarmonicsEnable()) Numeric.SetListItem(*this, DeviceId, int(k) + 1);
    }
    Numeric.ListCount = qx410::CNumeric::ClampList(int(items.size()));
    Numeric.SetListNumber(*this, DeviceId);
    ProgressDone();
  });
  return failed != 0 ? failed : result;
}

// The trace counts from 0: with the trend items starting at 185, trace 3 is item 188 in array
// entry 187. InitializeSetting must have set TrendItemFirst before. Unlike there, a number out of
// range is an error.
int CEqQX410::ResetTrendParam(int trace, int function, int element, int order) {
  return qx410::Guard(CEqQX410::kClassName, "ResetTrendParam", [&] {
    const int n = TrendItemFirst + trace;
    if (n < 1 || n > qx410::CNumeric::kNormalItems) throw CQxException(QStringLiteral(":NUM:NORM:ITEM Number Error"));
    Numeric.NormalItems[std::size_t(n - 1)] = {function, GetElementIndexByCount(element), order};
    Numeric.SetNormItem(*this, DeviceId, n, qx410::CNumeric::kNormalKind);
  });
}

int CEqQX410::TrendToNumeric(int qxid) {
  return qx410::Guard(CEqQX410::kClassName, "TrendToNumeric", [&] {
    CConfigData* cfg = Config();
    if (!cfg) return;
    const TrendViewSetting& trend = cfg->MeasureViews.Trend;
    std::map<int, int> map;
    std::vector<int> available;
    GetAvailableFunctionList(map, available);
    const int first = GetNumNormItemNum();
    for (int t = 0; t < kTrendItems; ++t) {
      // A trend view can mix traces of several instruments; only those assigned to this one are
      // sent. The others still keep their slot, because the number follows from the trace index.
      if (trend.QXID[t] != qxid) continue;
      const int n = first + t;
      if (n < 1 || n > qx410::CNumeric::kNormalItems) continue;
      const int f = trend.Function[t];
      const int element = GetElementIndexByCount(trend.Element[t]);
      // The setting is taken as a position among the available functions and turned into a table
      // row. If row 4 is not available, position 4 means row 5. A value outside the list is used
      // as it is.
      Numeric.NormalItems[std::size_t(n - 1)] = {f >= 0 && f < int(available.size()) ? available[std::size_t(f)] : f,
                                                 IsElementValid(element, true) ? element : 0, trend.Order[t]};
      Numeric.SetNormItem(*this, DeviceId, n, qx410::CNumeric::kNormalKind);
    }
  });
}

int CEqQX410::SetNumericListParam() {
  return qx410::Guard(CEqQX410::kClassName, "SetNumericListParam", [&] {
    const std::vector<qx410::Item> items = MeasureListItems("SetNumericListParam");
    for (std::size_t k = 0; k < items.size(); ++k) {
      Numeric.ListItems[k] = items[k];
      Numeric.SetListItem(*this, DeviceId, int(k) + 1);
    }
    // The count follows the items, so that it does not announce slots whose content has not been
    // sent yet.
    Numeric.ListCount = qx410::CNumeric::ClampList(int(items.size()));
    Numeric.SetListNumber(*this, DeviceId);
  });
}

// Builds both directions at once: codeToIndex from table row to position, ids from position to
// row. If row 1 of three is not available, ids is {0, 2} and row 2 maps to 1. Positions start at 0
// and ids is only appended to, so it must be passed in empty.
void CEqQX410::GetAvailableFunctionList(std::map<int, int>& codeToIndex, std::vector<int>& ids) const {
  const auto rows = qx410::FunctionTable();
  int position = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::uint32_t flags = rows[r].flags;
    if ((flags & 0x40) && !IsHarmonicsEnable()) continue;
    if ((flags & 0x80) && !IsDeltaEnable()) continue;
    if ((flags & (1u << 25)) && !IsMotorEnable()) continue;
    codeToIndex[int(r)] = position++;
    ids.push_back(int(r));
  }
}

// Clears stored items only, from the one after first up to the smaller of the two limits, and
// sends nothing. With first 16, item 17 is the first cleared.
void CEqQX410::ResetItem(int first) {
  const int last = std::min(GetNumNormItemMax(), qx410::CNumeric::kNormalItems);
  for (int n = std::max(first + 1, 1); n <= last; ++n) Numeric.NormalItems[std::size_t(n - 1)] = {};
}

// ---- Default numeric items -------------------------------------------------------------

namespace {

// In elementFlags, 1 admits single elements, 2 sigma groups, and 0 means the function has no
// element. In orderFlags, bits 16 to 19 admit orders 0, 1, 2 and 3 or higher for elements, bits 0
// to 3 the same for sigmas; 0 means no order.
struct PresetRow {
  int group;
  int code;
  int elementFlags;
  int orderFlags;
};

// The row order is the order of the default items, and a small view size cuts it off from the end.
// 0x20000 allows order 1 only, 0xC0000 orders 2 and up.
constexpr PresetRow kPreset[] = {
    {9, 0, 3, 0},         {9, 1, 3, 0},         {9, 2, 3, 0},         {9, 3, 3, 0},         {9, 4, 3, 0},
    {9, 5, 3, 0},         {9, 6, 0, 0},         {10, 7, 3, 0},        {10, 8, 3, 0},        {10, 9, 3, 0},
    {10, 10, 3, 0},       {10, 11, 3, 0},       {10, 12, 3, 0},       {10, 13, 0, 0},       {11, 14, 3, 0},
    {11, 15, 3, 0},       {11, 16, 3, 0},       {11, 17, 3, 0},       {11, 18, 3, 0},       {11, 19, 3, 0},
    {11, 20, 3, 0},       {12, 21, 3, 0},       {12, 22, 3, 0},       {12, 23, 3, 0},       {12, 24, 3, 0},
    {12, 25, 3, 0},       {12, 26, 3, 0},       {12, 27, 0, 0},       {13, 28, 0, 0},       {13, 29, 3, 0},
    {13, 30, 3, 0},       {13, 31, 3, 0},       {13, 32, 3, 0},       {13, 33, 3, 0},       {13, 34, 3, 0},
    {20, 35, 1, 0xF0000}, {20, 36, 1, 0xF0000}, {20, 37, 1, 0xF0000}, {20, 38, 1, 0x20000}, {20, 39, 1, 0x20000},
    {21, 40, 1, 0xC0000}, {21, 41, 1, 0xC0000}, {21, 42, 1, 0xF0000}, {21, 43, 1, 0xF0000}, {21, 44, 1, 0xF0000},
    {22, 45, 3, 0},       {22, 46, 3, 0},
};
static_assert(std::size(kPreset) == 47);
constexpr int kPresetSizes[] = {12, 24, 48, 200};

}  // namespace

// Nests function, element, order and instrument, so the instrument changes fastest. Without a
// configuration there is nothing to preset and 0 is returned.
int CEqQX410::PresetNumericItems() {
  CConfigData* cfg = Config();
  if (!cfg) return 0;
  NumericViewSetting& view = cfg->MeasureViews.Numeric;
  models::ResetDefaultView(view);
  ResetItem(0);
  const int elements = GetElementNum(false);
  QStringList names;
  GetElementSigmaNameList(names, true);
  QStringList orders;
  GetOrderNameList(orders, true);
  const int wanted = kPresetSizes[std::clamp(view.Items, 0, 3)];
  const int instruments = cfg->GetEquipmentCount();
  int next = 0;
  for (const PresetRow& row : kPreset) {
    if (next >= wanted) break;
    if (row.group >= 20 && row.group <= 29 && !IsHarmonicsEnable()) continue;
    std::vector<int> chosen;
    if (row.elementFlags == 0) {
      chosen.push_back(-1);
    } else {
      for (int n = 0; n < int(names.size()); ++n) {
        const bool element = n < elements;
        // The names list single elements first, then the sigmas, and each part has its own mask.
        // With 3 elements, entry 4 is bit 1 of the sigma mask.
        const int bit = element ? n : n - elements;
        const int mask = element ? view.Element : view.Sigmat;
        if (((mask >> bit) & 1) && (row.elementFlags & (element ? 1 : 2))) chosen.push_back(n);
      }
    }
    for (const int element : chosen) {
      std::vector<int> orderChoices;
      if (row.orderFlags == 0) {
        orderChoices.push_back(-1);
      } else {
        const bool sigma = element >= elements;
        for (int o = std::max(view.StartOrder, 0); o <= view.EndOrder && o < int(orders.size()); ++o) {
          // Orders from 3 up share one bit: order 5 of an element tests bit 19.
          const int bit = (sigma ? 0 : 16) + std::min(o, 3);
          if ((row.orderFlags >> bit) & 1) orderChoices.push_back(o);
        }
      }
      for (const int order : orderChoices)
        for (int k = 0; k < instruments && next < wanted; ++k) {
          NumericGroup item;
          item.Mask = 0x2;
          item.ItemIndex = next;
          item.Function = row.code;
          // ElementToDisplay is fed and answers in numbers from 1, hence the shifts. The -1 of a
          // function without an element bypasses it.
          item.Element = element < 0 ? -1 : ElementToDisplay(element + 1) - 1;
          item.Order = order;
          // The first refused item ends the preset; the items before it stay set and mapped.
          if (const int result = SetNumeric(&item)) return result;
          cfg->NumericItemMap[next] = k;
          ++next;
        }
    }
  }
  return 0;
}
