// The QX600's viewer items: the normal items above the display items that
// carry the trend traces, the time and the fundamental values, and the
// harmonic list items of the numeric-list view.

#include <QString>

#include <map>
#include <vector>

#include "base/AppServices.h"
#include "base/ConnectProgressProxy.h"
#include "core/CConfigData.h"
#include "instrument/EquipmentEntry.h"
#include "models/common/GroupOps.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/FunctionTable.h"

namespace {

constexpr const char* kClass = "CEqQX600";
constexpr int kListOrder = 50;
constexpr const char* kFundamentals[] = {"UK", "IK", "PK", "SK", "QK", "LAMBDAK"};
constexpr int kFirstHarmonic = 2;  // "1" in the order list "Total", "DC", "1", ...

using Item = models::ItemCode;

CConfigData* Config() { return AppServices::Get().Config(); }

CEquipment* RegisteredEquipment(int index) {
  EquipmentEntry entry;
  CConfigData* cfg = Config();
  return cfg && cfg->GetEquipmentEntry(index, entry) ? entry.Equipment : nullptr;
}

void Progress(const char* text) {
  if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load()) bar->StepWithText(QString::fromLatin1(text));
}

// The selected items of the measure-side numeric-list view, in key order.
std::vector<Item> MeasureListItems() {
  std::vector<Item> items;
  CConfigData* cfg = Config();
  if (!cfg) return items;
  const int index = cfg->MeasureEquipmentIndex();
  if (index < 0 || index >= kViewEquipments) return items;
  for (const std::uint32_t key : cfg->MeasureViews.NumericList[index].HarmonicItemSet)
    items.push_back(Item{int(key >> 16), int(key & 0xFFu), -1});
  // The model holds 64 list items: the rest are left out.
  if (items.size() > std::size_t(qx600::CNumeric::kListItems)) items.resize(qx600::CNumeric::kListItems);
  return items;
}

}  // namespace

int CEqQX600::SetNormalItem(int n, const models::ItemCode& item) {
  Numeric.NormalItems.at(std::size_t(n - 1)) = item;
  return Numeric.SetNumericItem(*this, DeviceId, n);
}

int CEqQX600::TrendElement(int element) const {
  const int e = GetElementIndexByCount(element);
  return IsElementValid(e, true) ? e : 0;
}

int CEqQX600::InitializeSetting(int preset) {
  if (ConnectMode == 0 && preset == 1) {
    if (const int result = PresetNumericItems()) return result;
  }
  CreateWiringTable();
  SettingInitialized = 1;
  int result = 0;
  const int failed = groups::Guard(kClass, "InitializeSetting", groups::Post::Yes, [&] {
    Numeric.NormalNumber = CNumeric::kNormalItems;
    Numeric.SetNumericNumber(*this, DeviceId);
    CConfigData* cfg = Config();
    CEquipment* shown = cfg ? RegisteredEquipment(cfg->MeasureEquipmentIndex()) : nullptr;
    int n = GetNumNormItemNum();
    TrendItemFirst = n;
    for (int t = 0; t < kTrendTraces; ++t) {
      Progress("Trend Item");
      const TrendViewSetting* trend = cfg ? &cfg->MeasureViews.Trend : nullptr;
      result = SetNormalItem(n++, Item{trend ? trend->Function[t] : 0, trend ? TrendElement(trend->Element[t]) : 0,
                                       trend ? trend->Order[t] : 0});
    }
    TimeItemNumber = n;
    if (const int time = qx600::FunctionRowByToken(GetTimeFunctionName()); time >= 0)
      result = SetNormalItem(n++, Item{time, 0, 0});
    VectorItemStart = n;
    for (int e = 0; e < ElementCount; ++e)
      for (const char* token : kFundamentals) {
        const int row = qx600::FunctionRowByToken(QLatin1String(token));
        result = SetNormalItem(n++, Item{row < 0 ? 0 : row, e, kFirstHarmonic});
      }
    VectorItemEnd = n;
    Progress("Numeric List Item");
    const bool harmonics = shown != nullptr && shown->IsHarmonicsEnable();
    Numeric.ListOrder = kListOrder;
    if (harmonics) result = Numeric.SetListOrder(*this, DeviceId);
    const std::vector<Item> items = MeasureListItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
      Numeric.ListItems[i] = items[i];
      if (harmonics) result = Numeric.SetListItem(*this, DeviceId, int(i) + 1);
    }
    Numeric.ListNumber = int(items.size());
    if (harmonics) result = Numeric.SetListNumber(*this, DeviceId);
    if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load()) bar->SetPos(100);
  });
  return failed != 0 ? failed : result;
}

int CEqQX600::ResetTrendParam(int trace, int function, int element, int order) {
  int result = 0;
  const int failed = groups::Guard(kClass, "ResetTrendParam", groups::Post::No, [&] {
    result = SetNormalItem(TrendItemFirst + trace, Item{function, GetElementIndexByCount(element), order});
  });
  return failed != 0 ? failed : result;
}

int CEqQX600::TrendToNumeric(int equipment) {
  int result = 0;
  const int failed = groups::Guard(kClass, "TrendToNumeric", groups::Post::No, [&] {
    CConfigData* cfg = Config();
    if (!cfg) return;
    const TrendViewSetting& trend = cfg->MeasureViews.Trend;
    std::map<int, int> indexMap;
    std::vector<int> available;
    GetAvailableFunctionList(indexMap, available);
    for (int t = 0; t < kTrendTraces; ++t) {
      if (trend.QXID[t] != equipment) continue;
      const int f = trend.Function[t];
      const int function = f >= 0 && f < int(available.size()) ? available[std::size_t(f)] : f;
      result = SetNormalItem(TrendItemFirst + t, Item{function, TrendElement(trend.Element[t]), trend.Order[t]});
    }
  });
  return failed != 0 ? failed : result;
}

int CEqQX600::ResetNumericListParam(int index, int function, int element) {
  int result = 0;
  const int failed = groups::Guard(kClass, "ResetNumericListParam", groups::Post::No, [&] {
    Numeric.ListItems.at(std::size_t(index)) = Item{function, element, -1};
    result = Numeric.SetListItem(*this, DeviceId, index + 1);
  });
  return failed != 0 ? failed : result;
}

int CEqQX600::SetNumericListParam() {
  int result = 0;
  const int failed = groups::Guard(kClass, "SetNumericListParam", groups::Post::No, [&] {
    const std::vector<Item> items = MeasureListItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
      Numeric.ListItems[i] = items[i];
      result = Numeric.SetListItem(*this, DeviceId, int(i) + 1);
    }
    Numeric.ListNumber = int(items.size());
    result = Numeric.SetListNumber(*this, DeviceId);
  });
  return failed != 0 ? failed : result;
}

// The default numeric view items are not programmed by this driver yet:
// the instrument keeps its own.
int CEqQX600::PresetNumericItems() { return 0; }
