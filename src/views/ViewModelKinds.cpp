/*
 * Answers each question from the kind's registered tables or abilities; a kind without tables, or
 * with an empty prime layout, has no numeric view.
 */
#include "views/ViewModelKinds.h"

#include "instrument/ModelAbilities.h"
#include "models/common/ModelRegistry.h"

namespace viewkinds {

bool HasNumericView(int kind) {
  const std::shared_ptr<const models::ModelTables> tables = models::ModelTablesOf(kind);
  return tables && !tables->primeLayout.empty();
}

int VectorTraceCount(int kind) { return AbilitiesOf(kind).views.vectorTraces; }

bool HasDeltaFunctionGroups(int kind) { return AbilitiesOf(kind).views.deltaFunctionGroups; }

}  // namespace viewkinds
