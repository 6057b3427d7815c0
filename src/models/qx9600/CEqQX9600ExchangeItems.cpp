// The numeric item slotCount a QX9600 is programmed with after each load: the
// sixteen trend slotCount after the 900 numeric display items, the integration
// time after them, and the numeric-list items with their highest order.
#include <QString>

#include <map>
#include <vector>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/ConnectProgressProxy.h"
#include "core/CConfigData.h"
#include "core/ViewSettings.h"
#include "instrument/EquipmentEntry.h"
#include "models/common/MeasureListKeys.h"
#include "models/common/GroupOps.h"
#include "models/common/LoadSteps.h"
#include "models/common/NumericRecord.h"
#include "models/common/TrendItems.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/FunctionTable.h"

namespace {

// Trace indexes run from 0 to 15 and index the trend view's arrays directly.
constexpr int kTrendItems = 16;
constexpr int kListOrderMax = 500;
using Item = models::ItemCode;

// Null without a configuration or a registry entry, so callers must test the result before use.
CEquipment* RegisteredEquipment(CConfigData* cfg, int index) {
  EquipmentEntry entry;
  return cfg && cfg->GetEquipmentEntry(index, entry) ? entry.Equipment : nullptr;
}

// The measure-side numeric-list view's items in key order (function << 16 |
// element); those beyond the 64 list slots are logged and left out.
std::vector<Item> ListViewItems(const char* method) {
  std::vector<Item> items;
  // Key 0x20003 gives function 2 and element 3. The order is -1 because the key carries none.
  for (const std::uint32_t key : models::MeasureListKeys())
    items.push_back(Item{static_cast<int>(key >> 16), static_cast<int>(key & 0xFFu), -1});
  const std::size_t slotCount = CEqQX9600::CNumeric::kListItems;
  if (items.size() > slotCount) {
    WriteAppLog(QString(), QString::fromLatin1(CEqQX9600::kClassName), QString::fromLatin1(method),
                QStringLiteral("List Items Dropped"), QString::number(items.size() - slotCount), LogWarning);
    // Cutting from the end keeps the lowest keys: with 70 items the log reports 6 and the first 64
    // stay. Callers can then index ListItems by position without a check of their own.
    items.resize(slotCount);
  }
  return items;
}

int TimeFunctionRow(const QString& token) {
  const auto table = qx9600::FunctionTable();
  // The row index found here is used as the function number of an item. -1 means the model has no
  // such function, and the caller then leaves the item out.
  for (std::size_t i = 0; i < table.size(); ++i)
    if (token == QLatin1String(table[i].token)) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Trend slot `trace` as item number `item`: the trend view's element (0
// when the element count cannot take it) and order.
int CEqQX9600::SetTrendItem(int item, int trace, int function) {
  CConfigData* cfg = AppServices::Get().Config();
  const TrendViewSetting* trend = cfg ? &cfg->MeasureViews.Trend : nullptr;
  const int element = trend ? GetElementIndexByCount(trend->Element[trace]) : 0;
  // Item numbers count from 1 and the cache from 0. The cache entry is filled first since
  // SetNumericItem is given just the number. An item outside the table makes at() throw, and
  // without a configuration the element and order are 0.
  Numeric.NormalItems.at(static_cast<std::size_t>(item - 1)) = records::numeric::ProgramItem(
      groups::Ctx(*this, DeviceId),
      Item{function, IsElementValid(element, true) != 0 ? element : 0, trend ? trend->Order[trace] : 0},
      records::numeric::kNormalKind, true);
  return Numeric.SetNumericItem(*this, DeviceId, item);
}

int CEqQX9600::InitializeSetting(int flag) {
  // The default items are built only for this pair of mode and flag. If that fails, the function
  // returns before the wiring table is made or SettingInitialized is set.
  if (ConnectMode == 0 && flag == 1) {
    if (const int result = BuildDefaultNumericItems()) return result;
  }
  CreateWiringTable();
  SettingInitialized = 1;
  int result = 0;
  const int failed = groups::Guard(CEqQX9600::kClassName, "InitializeSetting", groups::Post::Yes, [&] {
    const int id = DeviceId;
    Numeric.NormalNumber = GetNumNormItemLimit();
    records::numeric::GiveNumericNumber(*this, id, Numeric);
    CConfigData* cfg = AppServices::Get().Config();
    // The item blocks follow each other through k. If the first trend item is 901, the traces take
    // 901 to 916, the integration time 917, and VectorItemStart is 918. Without a time function
    // nothing is added, and VectorItemStart equals TimeItemNumber, 917.
    TrendItemFirst = GetNumNormItemNum();
    int k = TrendItemFirst;
    for (int t = 0; t < kTrendItems; ++t, ++k) {
      groups::LoadProgress("Trend Item");
      result = SetTrendItem(k, t, cfg ? cfg->MeasureViews.Trend.Function[t] : 0);
    }
    TimeItemNumber = k;
    if (const int time = TimeFunctionRow(GetTimeFunctionName()); time >= 0) {
      Numeric.NormalItems[static_cast<std::size_t>(k - 1)] = Item{time, 0, 0};
      result = Numeric.SetNumericItem(*this, id, k);
      ++k;
    }
    VectorItemStart = k;
    groups::LoadProgress("Numeric List Item");
    CEquipment* measured = cfg ? RegisteredEquipment(cfg, cfg->MeasureEquipmentIndex()) : nullptr;
    // Asked of the equipment chosen for measuring, which need not be this object. Without
    // harmonics the list is still cached below, but its order, items and count are not sent.
    const bool harmonics = measured && measured->IsHarmonicsEnable();
    Numeric.ListOrder = kListOrderMax;
    if (harmonics) result = records::numeric::SetListOrder(*this, id, Numeric);
    const std::vector<Item> items = ListViewItems("InitializeSetting");
    for (std::size_t i = 0; i < items.size(); ++i) {
      Numeric.ListItems[i] =
          records::numeric::ProgramItem(groups::Ctx(*this, DeviceId), items[i], records::numeric::kListKind, false);
      if (harmonics) result = Numeric.SetListItem(*this, id, static_cast<int>(i) + 1);
    }
    Numeric.ListNumber = static_cast<int>(items.size());
    if (harmonics) records::numeric::SetListNumber(*this, id, Numeric);
    if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load()) bar->SetPos(100);
  });
  return failed != 0 ? failed : result;
}

int CEqQX9600::ResetTrendParam(int trace, int function, int element, int order) {
  int result = 0;
  const int failed = groups::Guard(CEqQX9600::kClassName, "ResetTrendParam", groups::Post::No, [&] {
    // Relies on TrendItemFirst, which InitializeSetting sets, so that must have run before. With a
    // first item of 901, trace 3 is item 904, kept in cache slot 903. The element is a count-style
    // number and is converted first.
    const int n = TrendItemFirst + trace;
    Numeric.NormalItems.at(static_cast<std::size_t>(n - 1)) = Item{function, GetElementIndexByCount(element), order};
    result = Numeric.SetNumericItem(*this, DeviceId, n);
  });
  return failed != 0 ? failed : result;
}

// The item number is worked out from GetNumNormItemNum, the same start InitializeSetting uses, so
// each trace lands on the item it was first given.
int CEqQX9600::TrendToNumeric(int registryIndex) {
  return models::TrendToNumeric(
      *this, CEqQX9600::kClassName, registryIndex, kTrendItems,
      [&](int t, int function, const TrendViewSetting&) { return SetTrendItem(GetNumNormItemNum() + t, t, function); });
}

int CEqQX9600::ResetNumericListParam(int index, int function, int element) {
  int result = 0;
  const int failed = groups::Guard(CEqQX9600::kClassName, "ResetNumericListParam", groups::Post::No, [&] {
    // The index counts from 0 in the cache and from 1 in the command: index 0 is list item 1. A
    // negative index or one past the table makes at() throw before anything is sent.
    Numeric.ListItems.at(static_cast<std::size_t>(index)) = Item{function, element, -1};
    result = Numeric.SetListItem(*this, DeviceId, index + 1);
  });
  return failed != 0 ? failed : result;
}

int CEqQX9600::SetNumericListParam() {
  int result = 0;
  const int failed = groups::Guard(CEqQX9600::kClassName, "SetNumericListParam", groups::Post::No, [&] {
    const std::vector<Item> items = ListViewItems("SetNumericListParam");
    for (std::size_t i = 0; i < items.size(); ++i) {
      Numeric.ListItems[i] =
          records::numeric::ProgramItem(groups::Ctx(*this, DeviceId), items[i], records::numeric::kListKind, false);
      result = Numeric.SetListItem(*this, DeviceId, static_cast<int>(i) + 1);
    }
    // The count is sent after the items. When the new list is shorter, the cache slots behind it
    // keep their old entries, and ListNumber tells how many are in use.
    Numeric.ListNumber = static_cast<int>(items.size());
    records::numeric::SetListNumber(*this, DeviceId, Numeric);
  });
  return failed != 0 ? failed : result;
}
