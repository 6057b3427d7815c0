#include "views/ViewModelKinds.h"

#include "instrument/EquipmentEntry.h"
#include "models/common/ModelRegistry.h"

namespace viewkinds {

bool HasNumericView(int kind) {
  const std::shared_ptr<const models::ModelTables> tables = models::ModelTablesOf(kind);
  return tables && !tables->primeLayout.empty();
}

bool IsPowerScope(int kind) { return kind == modelkind::RG2600; }

int VectorTraceCount(int kind) { return kind == modelkind::QX600 || kind == modelkind::QX600E ? 1 : 2; }

bool HasDeltaFunctionGroups(int kind) {
  return kind == modelkind::QX600 || kind == modelkind::QX600E || kind == modelkind::QX8500 ||
         kind == modelkind::QX8500E;
}

}  // namespace viewkinds
