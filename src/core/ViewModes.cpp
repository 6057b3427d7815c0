// The view manager's questions to the registered instruments and the
// resources of its template slots.
#include "core/ViewManager.h"

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"

namespace {

// Walks registry keys 0 to 3 up to the first missing one; `stop` answers
// whether the walk ends on a model object (the question's other answer).
// While a connect works on the models, they are not there to ask.
template <class Stop>
bool WalkModels(Stop stop) {
  const CConfigData* config = AppServices::Get().Config();
  if (!config) return true;
  const EquipmentRegistryMap registry = config->GetEquipmentEntries();
  for (int key = 0; key < 4; ++key) {
    const auto it = registry.find(key);
    if (it == registry.end()) break;
    if (it->second.Equipment && stop(*it->second.Equipment)) return false;
  }
  return true;
}

}  // namespace

int TemplateResourceId(int slot) {
  static const int kMeasureIds[ModeViewCount] = {200, 201, 202, 203, 204, 457, 205};
  if (slot >= TemplateMeasure0 && slot < TemplateMeasure0 + ModeViewCount) return kMeasureIds[slot - TemplateMeasure0];
  if (slot >= TemplateAnalyze0 && slot < TemplateAnalyze0 + ModeViewCount) return kMeasureIds[slot - TemplateAnalyze0];
  return 129;
}

bool AllEquipmentsSupportHarmonics() {
  return WalkModels([](const CEquipment& eq) { return !eq.IsHarmonicsEnable(); });
}

bool NoEquipmentSupportsVector() {
  return WalkModels([](const CEquipment& eq) { return eq.IsVectorViewEnable(); });
}

bool NoEquipmentSupportsWave() {
  return WalkModels([](const CEquipment& eq) { return eq.IsWaveViewEnable(); });
}

