#include "views/ViewModelKinds.h"

#include "instrument/ModelKinds.h"
#include "models/common/ModelRegistry.h"

namespace viewkinds {

bool HasNumericView(int kind) {
  const std::shared_ptr<const models::ModelTables> tables = models::ModelTablesOf(kind);
  return tables && !tables->primeLayout.empty();
}

bool IsPowerScope(int kind) { return modelkind::IsRG2600(kind); }

int VectorTraceCount(int kind) { return modelkind::IsQX600Family(kind) ? 1 : 2; }

bool HasDeltaFunctionGroups(int kind) { return modelkind::IsQX600Family(kind) || modelkind::IsQX8500Family(kind); }

}  // namespace viewkinds
