// The numeric items the program keeps in a QX410-family instrument: the
// trend items, the time item and the harmonic list items.
#include <QString>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/CQxException.h"
#include "base/ConnectProgressProxy.h"
#include "core/CConfigData.h"
#include "models/common/FunctionTableQX410.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/GroupFrame.h"

namespace {

constexpr const char* kClass = "CEqQX410";
constexpr int kTrendItems = 16;

CConfigData* Config() { return AppServices::Get().Config(); }

void Progress(const char* text) {
  if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load()) bar->StepWithText(QString::fromLatin1(text));
}

void ProgressDone() {
  if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load()) bar->SetPos(100);
}

// The list items of the measure-side numeric-list view, at most 64 (the
// instrument's list slots; the rest is logged and left out).
std::vector<qx410::Item> MeasureListItems(const char* method) {
  std::vector<qx410::Item> items;
  CConfigData* cfg = Config();
  if (!cfg) return items;
  const int index = cfg->MeasureEquipmentIndex();
  if (index < 0 || index >= kViewEquipments) return items;
  for (const std::uint32_t key : cfg->MeasureViews.NumericList[index].HarmonicItemSet)
    items.push_back({int(key >> 16), int(key & 0xFFu), -1});
  if (items.size() > std::size_t(qx410::CNumeric::kListItems)) {
    WriteAppLog(QString(), QString::fromLatin1(kClass), QString::fromLatin1(method), QStringLiteral("List Items Dropped"),
                QString::number(items.size() - qx410::CNumeric::kListItems), LogWarning);
    items.resize(qx410::CNumeric::kListItems);
  }
  return items;
}

}  // namespace

int CEqQX410::InitializeSetting(int) {
  SettingInitialized = 1;
  Numeric.NormalCount = qx410::CNumeric::kNormalItems;
  Numeric.SetNormalNumber(*this, DeviceId);
  int result = 0;
  const int failed = qx410::Guard(kClass, "InitializeSetting", [&] {
    CConfigData* cfg = Config();
    TrendItemFirst = GetNumNormItemNum();
    for (int t = 0; t < kTrendItems; ++t) {
      Progress("Trend Item");
      const int n = TrendItemFirst + t;
      if (n < 1 || n > qx410::CNumeric::kNormalItems) continue;
      const int element = cfg ? GetElementIndexByCount(cfg->MeasureViews.Trend.Element[t]) : 0;
      Numeric.NormalItems[std::size_t(n - 1)] = {cfg ? cfg->MeasureViews.Trend.Function[t] : 0,
                                                 IsElementValid(element, true) ? element : 0,
                                                 cfg ? cfg->MeasureViews.Trend.Order[t] : 0};
      Numeric.SetNormItem(*this, DeviceId, n, qx410::CNumeric::kNormalKind);
      result = 0;
    }
    TimeItemNumber = TrendItemFirst + kTrendItems;
    const auto rows = models::FunctionTableQX410();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (GetTimeFunctionName() != QLatin1String(rows[r].token)) continue;
      if (TimeItemNumber >= 1 && TimeItemNumber <= qx410::CNumeric::kNormalItems) {
        Numeric.NormalItems[std::size_t(TimeItemNumber - 1)] = {int(r), 0, 0};
        Numeric.SetNormItem(*this, DeviceId, TimeItemNumber, qx410::CNumeric::kNormalKind);
      }
      break;
    }
    Progress("Numeric List Item");
    // This instrument's own harmonics option decides whether it takes list
    // items (not the option of whichever instrument the setting window shows).
    const std::vector<qx410::Item> items = MeasureListItems("InitializeSetting");
    for (std::size_t k = 0; k < items.size(); ++k) {
      Numeric.ListItems[k] = items[k];
      if (IsHarmonicsEnable()) Numeric.SetListItem(*this, DeviceId, int(k) + 1);
    }
    Numeric.ListCount = int(items.size());
    Numeric.SetListNumber(*this, DeviceId);
    ProgressDone();
  });
  return failed != 0 ? failed : result;
}

int CEqQX410::ResetTrendParam(int trace, int function, int element, int order) {
  return qx410::Guard(kClass, "ResetTrendParam", [&] {
    const int n = TrendItemFirst + trace;
    if (n < 1 || n > qx410::CNumeric::kNormalItems)
      throw CQxException(QStringLiteral(":NUM:NORM:ITEM Number Error"));
    Numeric.NormalItems[std::size_t(n - 1)] = {function, GetElementIndexByCount(element), order};
    Numeric.SetNormItem(*this, DeviceId, n, qx410::CNumeric::kNormalKind);
  });
}

int CEqQX410::TrendToNumeric(int qxid) {
  return qx410::Guard(kClass, "TrendToNumeric", [&] {
    CConfigData* cfg = Config();
    if (!cfg) return;
    const TrendViewSetting& trend = cfg->MeasureViews.Trend;
    std::map<int, int> map;
    std::vector<int> available;
    GetAvailableFunctionList(map, available);
    const int first = GetNumNormItemNum();
    for (int t = 0; t < kTrendItems; ++t) {
      if (trend.QXID[t] != qxid) continue;
      const int n = first + t;
      if (n < 1 || n > qx410::CNumeric::kNormalItems) continue;
      const int f = trend.Function[t];
      const int element = GetElementIndexByCount(trend.Element[t]);
      Numeric.NormalItems[std::size_t(n - 1)] = {f >= 0 && f < int(available.size()) ? available[std::size_t(f)] : f,
                                                 IsElementValid(element, true) ? element : 0, trend.Order[t]};
      Numeric.SetNormItem(*this, DeviceId, n, qx410::CNumeric::kNormalKind);
    }
  });
}

int CEqQX410::SetNumericListParam() {
  return qx410::Guard(kClass, "SetNumericListParam", [&] {
    const std::vector<qx410::Item> items = MeasureListItems("SetNumericListParam");
    for (std::size_t k = 0; k < items.size(); ++k) {
      Numeric.ListItems[k] = items[k];
      Numeric.SetListItem(*this, DeviceId, int(k) + 1);
    }
    Numeric.ListCount = int(items.size());
    Numeric.SetListNumber(*this, DeviceId);
  });
}

void CEqQX410::GetAvailableFunctionList(std::map<int, int>& codeToIndex, std::vector<int>& ids) const {
  const auto rows = models::FunctionTableQX410();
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

void CEqQX410::ResetItem(int first) {
  const int last = std::min(GetNumNormItemMax(), qx410::CNumeric::kNormalItems);
  for (int n = std::max(first + 1, 1); n <= last; ++n) Numeric.NormalItems[std::size_t(n - 1)] = {};
}
