#pragma once

// The trend view's traces as numeric items of the instrument they show: a
// model puts each trace that names it onto its trend item, after a settings
// file or the trend view changed them.

#include <functional>
#include <span>
#include <vector>

#include "core/TrendViewSetting.h"
#include "instrument/CEquipment.h"
#include "models/common/ItemCodec.h"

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

// What answers for the utility's initialization once the reset went out (a
// failed reset always ends it, with its result).
enum class InitializeAnswer {
  ReloadEnds,            // a failed reload ends it; else InitializeSetting's result
  ReloadAndGiveBackEnd,  // a failed reload or give-back ends it; else InitializeSetting's
  FirstFailure,          // every step runs; the first failure among them answers
  ResetOnly,             // every step runs; 0
};

// The utility's "Initialize Settings": the instrument's reset, which also
// forgets the numeric display items the operator chose. `items` are the
// model's numeric items as they stand before it (item 1 first). In order:
// the reset; every group read again (`Load`); the display items among
// `items` (those below the program's first own item, GetNumNormItemMax() of
// them at most) given back, by `giveBack` when given, else one by one with
// SetNumeric's item bit, stopping at the first failure; InitializeSetting(0),
// which sends the item count and makes the program's own items (trend, time,
// vector, list) again. The count and the program's items are therefore sent
// once, by InitializeSetting only.
int InitializeKeepingItems(CEquipment& eq, std::vector<ItemCode> items, InitializeAnswer answer,
                           const std::function<int(std::span<const ItemCode>)>& giveBack = {});

}  // namespace models
