/*
 * Puts trend traces onto an instrument's numeric items, and resets an instrument while keeping the
 * items chosen before. The first walks the configured traces and hands each matching one to the
 * model's callback. The second runs reset, reload, give-back and InitializeSetting in that order,
 * with the answer mode deciding which failures stop it and which result is returned.
 */
#include "models/common/TrendItems.h"

#include <algorithm>
#include <map>
#include <vector>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/GroupOps.h"

namespace models {

int TrendToNumeric(CEquipment& eq, const char* className, int registryIndex, int traces,
                   const std::function<int(int trace, int function, const TrendViewSetting& trend)>& apply) {
  int result = 0;
  const int failed = groups::Guard(className, "TrendToNumeric", groups::Post::No, [&] {
    CConfigData* cfg = AppServices::Get().Config();
    if (!cfg) return;
    const TrendViewSetting& trend = cfg->MeasureViews.Trend;
    std::map<int, int> indexMap;
    std::vector<int> available;
    eq.GetAvailableFunctionList(indexMap, available);
    for (int t = 0; t < traces; ++t) {
      if (trend.QXID[t] != registryIndex) continue;
      // The setting holds a position, not a function code: with available {5, 9}, position 1
      // passes 9, while position 7 passes 7 unchanged.
      const int position = trend.Function[t];
      const bool listed = position >= 0 && position < static_cast<int>(available.size());
      result = apply(t, listed ? available[static_cast<std::size_t>(position)] : position, trend);
    }
  });
  return failed != 0 ? failed : result;
}

int InitializeKeepingItems(CEquipment& eq, std::vector<ItemCode> items, InitializeAnswer answer,
                           const std::function<int(std::span<const ItemCode>)>& giveBack) {
  if (const int failed = eq.SetInitialize()) return failed;
  // The program's own items and the count follow from InitializeSetting:
  // giving them back too would send each of them twice.
  items.resize(std::min(items.size(), static_cast<std::size_t>(std::max(0, eq.GetNumNormItemMax()))));
  // The items are a copy taken by value, so reading every group again cannot alter what is given
  // back afterwards.
  const int loaded = eq.Load();
  const bool runsOn = answer == InitializeAnswer::FirstFailure || answer == InitializeAnswer::ResetOnly;
  if (loaded != 0 && !runsOn) return loaded;
  int given = 0;
  if (giveBack) {
    given = giveBack(items);
  } else {
    for (std::size_t i = 0; i < items.size() && given == 0; ++i) {
      NumericGroup one;
      one.Mask = 0x2;
      // The index counts from 0, so items[0] is item 1.
      one.ItemIndex = static_cast<int>(i);
      one.Function = items[i].function;
      one.Element = items[i].element;
      one.Order = items[i].order;
      given = eq.SetNumeric(&one);
    }
  }
  // In the other modes InitializeSetting still runs after a failed give-back, so the item count
  // goes out in any case.
  if (given != 0 && answer == InitializeAnswer::ReloadAndGiveBackEnd) return given;
  const int laidOut = eq.InitializeSetting(0);
  switch (answer) {
    // The earliest failure in step order wins: loaded 0, given 3 and laidOut 5 answer 3.
    case InitializeAnswer::FirstFailure: return loaded != 0 ? loaded : given != 0 ? given : laidOut;
    case InitializeAnswer::ResetOnly: return 0;
    default: return laidOut;
  }
}

}  // namespace models
