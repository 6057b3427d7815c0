// The registered instruments as the measurement side reads them.
#pragma once

#include <algorithm>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/EquipmentEntry.h"
#include "measurement/MeasureFrame.h"

// The registry entry of an index, when it holds a model object.
inline bool RegisteredEntryAt(int index, EquipmentEntry& entry) {
  CConfigData* config = AppServices::Get().Config();
  return config && config->GetEquipmentEntry(index, entry) && entry.Equipment;
}

// The registered instruments, at most one per measure controller.
inline int RegisteredMeasureCount() {
  CConfigData* config = AppServices::Get().Config();
  return config ? std::min(config->GetEquipmentCount(), MeasureFrame::kControllers) : 0;
}
