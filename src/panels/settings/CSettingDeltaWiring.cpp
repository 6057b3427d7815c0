/*
 * Links the wiring drawing and the lists of a panel to their dialog controls, and sets the
 * drawing's contents from a record and the current target's model.
 */
#include "panels/settings/CSettingDeltaWiring.h"

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/ui/DataExchange.h"
#include "instrument/ModelAbilities.h"
#include "panels/kit/PanelKit.h"

namespace deltawiring {

bool IsSplitWiringModel(int modelKind) { return AbilitiesOf(modelKind).equipment.splitWiring; }

void RefreshWiringPattern(CWiringPattern& pattern, int elementCount, const QString& wiring) {
  pattern.CreatePatternFont();
  pattern.elementCount = elementCount;
  pattern.pattern = wiring;
  EquipmentEntry entry;
  CConfigData* config = AppServices::Get().Config();
  // The model kind is read only from an entry that has an instrument.
  if (config && config->GetEquipmentEntry(panelkit::CurrentTarget().equipment, entry) && entry.Equipment)
    pattern.split = IsSplitWiringModel(entry.EqID);
  // Comes last, once the count, pattern and split flag are set.
  pattern.UpdatePatternText();
}

void ExchangeControls(fw::DataExchange* pDX, CWiringPattern& pattern, std::span<const panelkit::ListChoice> rows,
                      std::span<fw::ComboBox> combos, std::span<int> indexes) {
  fw::DDX_Control(pDX, kPatternHeader, pattern.headerStatic);
  fw::DDX_Control(pDX, kPatternWiring, pattern.wiringStatic);
  fw::DDX_Control(pDX, kPatternSum, pattern.sumStatic);
  // Row i goes with combos[i] and indexes[i], so both spans need at least as many elements as
  // rows.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    fw::DDX_Control(pDX, rows[i].control, combos[i]);
    fw::DDX_CBIndex(pDX, rows[i].control, indexes[i]);
  }
}

}  // namespace deltawiring
