#include "instrument/ModelAbilities.h"

#include <map>
#include <mutex>

#include "instrument/ModelKinds.h"

namespace {

// No model: nothing to set, measure or show.
const ModelAbilities kNoModel = {
    .range = {.configuration = false,
              .modes = RangeModes::None,
              .moduleListsInLoad = false,
              .moduleListsInCopy = false,
              .rangesInCommonColumn = false,
              .configurationToFirstElementOnly = false,
              .fourDigitSensorRatio = false,
              .fiveAmpRangeRows = true,
              .commonColumnSettings = false,
              .currentSensorModules = false,
              .sensorInputPreset = true,
              .presetListReadOnly = false,
              .presetCopiedToOtherInstruments = true,
              .crestAndLinkage = false,
              .voltageGroupText = 275,
              .guardedCurrentRange = false,
              .configurationPerElement = false},
    .scaling = {.switchPerElement = false,
              .ctPresets = false,
              .fourDigitRatios = false,
              .utilityCrestFactor = true},
    .filter = {.advanced = false,
               .lineFilterForm = LineFilterForm::Listed,
               .lineCommitOnLeave = false,
               .commonColumn = false},
    .display = {.areaSelector = false,
                .treeRows = false,
                .treeRowsPerArea = false,
                .fixedVectorFormat = false,
                .waveTrigger = true},
    .sync = {.detailOnPanel = false,
             .detailInTree = false,
             .detailLocksSource = false,
             .commonSource = false},
    .integration = {.wpTypeAndQMode = IntegrationColumn::None,
                    .compactLayout = false,
                    .lockedUnderAutoRate = false,
                    // Offered where no model says otherwise (the integration
                    // dialog without an instrument offers them).
                    .realTimeModes = true},
    .update = {.ownPanel = false,
               .timeout = false,
               .syncSource = false,
               .syncGroup = false,
               .autoRateStatusWords = false},
    .harmonics = {.fftPoints1 = false,
                  .fftPoints2 = false,
                  .fftPointsWhileLocked = false},
    .views = {.measures = false,
              .harmonicLists = false,
              .vectors = false,
              .vectorTraces = 2,
              .deltaFunctionGroups = false,
              .scope = false,
              .autoUpdateState = false,
              .trigonometricMenu = false,
              .functionMenus = nullptr,
              .fifthTreeLevel = false,
              .userEventScaleShift = 0,
              .wideMotorScales = false,
              .sixElementVectorColours = false,
              .numericSetupBlock = false},
    .equipment = {.elementPanelPicture = -1,
                  .numberedMeasureElements = false,
                  .numberedTargetElements = false,
                  .versionCheckOnConnect = false,
                  .inputModulesInFile = false,
                  .filePanePicture = -1,
                  .waveReadSection = nullptr,
                  .viewColumnsSince = 0.0,
                  .splitWiring = false,
                  .repairedSettingsFlag = false,
                  .missesReadingsAtFastestRate = false},
};

// The power scope, this layer's own model (CEqRG2600): it measures and
// draws its values as a scope, numbering its elements in the measure window.
const ModelAbilities kPowerScope = {
    .range = kNoModel.range,
    .scaling = kNoModel.scaling,
    .filter = kNoModel.filter,
    .display = kNoModel.display,
    .sync = kNoModel.sync,
    .integration = kNoModel.integration,
    .update = kNoModel.update,
    .harmonics = kNoModel.harmonics,
    .views = {.measures = true,
              .harmonicLists = false,
              .vectors = false,
              .vectorTraces = 2,
              .deltaFunctionGroups = false,
              .scope = true,
              .autoUpdateState = false,
              .trigonometricMenu = false,
              .functionMenus = nullptr,
              .fifthTreeLevel = false,
              .userEventScaleShift = 0,
              .wideMotorScales = false,
              .sixElementVectorColours = false,
              .numericSetupBlock = false},
    .equipment = {.elementPanelPicture = -1,
                  .numberedMeasureElements = true,
                  .numberedTargetElements = false,
                  .versionCheckOnConnect = false,
                  .inputModulesInFile = false,
                  .filePanePicture = -1,
                  .waveReadSection = nullptr,
                  .viewColumnsSince = 0.0,
                  .splitWiring = false,
                  .repairedSettingsFlag = false,
                  .missesReadingsAtFastestRate = false},
};

struct Registry {
  std::mutex mutex;
  std::map<int, ModelAbilities> byKind{{int(modelkind::RG2600), kPowerScope}};
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void RegisterModelAbilities(int kind, const ModelAbilities& abilities) {
  Registry& r = registry();
  const std::lock_guard<std::mutex> lock(r.mutex);
  r.byKind.insert_or_assign(kind, abilities);
}

bool HasModelAbilities(int kind) {
  Registry& r = registry();
  const std::lock_guard<std::mutex> lock(r.mutex);
  return r.byKind.count(kind) != 0;
}

const ModelAbilities& AbilitiesOf(int kind) {
  Registry& r = registry();
  const std::lock_guard<std::mutex> lock(r.mutex);
  const auto it = r.byKind.find(kind);
  // A map's elements stay where they are while others are added.
  return it == r.byKind.end() ? kNoModel : it->second;
}

void ClearModelAbilities(std::span<const int> kinds) {
  Registry& r = registry();
  const std::lock_guard<std::mutex> lock(r.mutex);
  for (const int kind : kinds) r.byKind.erase(kind);
}
