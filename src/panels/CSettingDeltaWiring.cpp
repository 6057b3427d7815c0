/*
 * Refills a wiring drawing from the given element count and wiring text, looks up the current
 * target's model kind in the configuration to choose the split flag, and rebuilds the drawing's
 * text last, once these values are set.
 */
#include "panels/CSettingDeltaWiring.h"

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "panels/PanelKit.h"

namespace deltawiring {

bool IsSplitWiringModel(int modelKind) {
  return modelKind == 4 || modelKind == 5 || modelKind == 11 || modelKind == 12;
}

void RefreshWiringPattern(CWiringPattern& pattern, int elementCount, const QString& wiring) {
  pattern.CreatePatternFont();
  pattern.elementCount = elementCount;
  pattern.pattern = wiring;
  EquipmentEntry entry;
  CConfigData* config = AppServices::Get().Config();
  if (config && config->GetEquipmentEntry(panelkit::CurrentTarget().equipment, entry) && entry.Equipment)
    pattern.split = IsSplitWiringModel(entry.EqID);
  pattern.UpdatePatternText();
}

}  // namespace deltawiring
