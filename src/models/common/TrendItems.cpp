#include "models/common/TrendItems.h"

#include <map>
#include <vector>

#include "base/AppServices.h"
#include "core/CConfigData.h"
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
      const int position = trend.Function[t];
      const bool listed = position >= 0 && position < static_cast<int>(available.size());
      result = apply(t, listed ? available[static_cast<std::size_t>(position)] : position, trend);
    }
  });
  return failed != 0 ? failed : result;
}

}  // namespace models
