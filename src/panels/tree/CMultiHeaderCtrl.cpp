/*
 * Gives the tree's column titles several lines once two instruments are configured, never without
 * configuration data.
 */
#include "panels/tree/CMultiHeaderCtrl.h"

#include "base/AppServices.h"
#include "core/CConfigData.h"

bool CMultiHeaderCtrl::MultiLineTitles() const {
  const CConfigData* config = AppServices::Get().Config();
  return config && config->GetEquipmentCount() >= 2;
}
