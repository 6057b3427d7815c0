/*
 * Answers the controls' questions about interface language, caption font and instruments from the
 * application's configuration. The configuration is fetched anew on each call, so callers see its
 * current state. Without one the answers are false, null or 0, and the caption font keeps its
 * stock face.
 */
#include "controls/ControlContext.h"

#include "base/AppServices.h"
#include "core/CConfigData.h"

bool RussianInterface() {
  const CConfigData* cfg = AppServices::Get().Config();
  if (!cfg) return false;
  // find adds no entry for an unknown language number; such a number counts as not Russian.
  const auto it = cfg->Languages.find(unsigned(cfg->Settings.SelectedLanguage));
  return it != cfg->Languages.end() && it->second.Language == QLatin1String("Russian");
}

fw::LOGFONT CaptionLogFont(int height, int weight, bool stockFace) {
  fw::LOGFONT lf = fw::GetStockFont(fw::DEFAULT_GUI_FONT)->logFont();
  lf.lfHeight = height;
  lf.lfWidth = 0;
  lf.lfWeight = weight;
  if (!stockFace && RussianInterface()) lf.lfFaceName = QStringLiteral("MS Shell Dlg 2");
  return lf;
}

CEquipment* RegisteredModel(int index) {
  const CConfigData* cfg = AppServices::Get().Config();
  return cfg ? cfg->GetEquipmentModel(index) : nullptr;
}

CEquipment* MeasureModel() {
  const CConfigData* cfg = AppServices::Get().Config();
  return cfg ? RegisteredModel(cfg->MeasureEquipmentIndex()) : nullptr;
}

int RegisteredCount() {
  const CConfigData* cfg = AppServices::Get().Config();
  return cfg ? cfg->GetEquipmentCount() : 0;
}
