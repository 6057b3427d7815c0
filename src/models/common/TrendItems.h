#pragma once

// The trend view's traces as numeric items of the instrument they show: a
// model puts each trace that names it onto its trend item, after a settings
// file or the trend view changed them.

#include <functional>

#include "core/TrendViewSetting.h"
#include "instrument/CEquipment.h"

namespace models {

// For each of the first `traces` trend traces that shows the instrument of
// registry entry `registryIndex`: `apply(trace, function, trend)`, the
// trace's function position taken through the model's available-function
// list (a position outside the list stands as it is), answering the set's
// result. Runs under the model's guard (className, "TrendToNumeric"): the
// answer is the last applied result, or the guard's failure; 0 without a
// configuration.
int TrendToNumeric(CEquipment& eq, const char* className, int registryIndex, int traces,
                   const std::function<int(int trace, int function, const TrendViewSetting& trend)>& apply);

}  // namespace models
