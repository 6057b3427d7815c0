/*
 * Resolves the key set through a thread-local pointer that scopes swap and restore, and gives an
 * empty set without a configuration or a valid index.
 */
#include "models/common/MeasureListKeys.h"

#include "base/AppServices.h"
#include "core/CConfigData.h"

namespace models {

namespace {

thread_local const ListKeys* handed = nullptr;

}  // namespace

ListKeys MeasureListKeys() {
  if (handed) return *handed;
  const CConfigData* config = AppServices::Get().Config();
  if (!config) return {};
  const int index = config->MeasureEquipmentIndex();
  if (index < 0 || index >= kViewEquipments) return {};
  return config->MeasureViews.NumericList[index].HarmonicItemSet;
}

// Only the address is kept, so `keys` must outlive the scope.
ListKeysScope::ListKeysScope(const ListKeys& keys) : outer_(handed) { handed = &keys; }

ListKeysScope::~ListKeysScope() { handed = outer_; }

}  // namespace models
