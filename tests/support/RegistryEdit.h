#pragma once

// A test's changes of single fields of the configuration store's registry
// entries. The registry hands out copies only: the entry is copied out,
// changed and put back as it is (PutEquipmentEntry: objects the test puts
// stay the test's).

#include "core/CConfigData.h"

namespace registrytest {

// Changes the entry of index (a fresh one where there is none).
template <class Edit>
void EditEntry(CConfigData& cfg, int index, Edit&& edit) {
  EquipmentEntry e;
  cfg.GetEquipmentEntry(index, e);
  edit(e);
  cfg.PutEquipmentEntry(index, e);
}

// True when index has an entry.
inline bool HasEntry(const CConfigData& cfg, int index) {
  EquipmentEntry e;
  return cfg.GetEquipmentEntry(index, e);
}

}  // namespace registrytest
