/*
 * Keeps one table of answers per model kind and hands it out by kind number. Drivers put their
 * tables in through RegisterModelAbilities, and the rest of the program reads them through
 * AbilitiesOf, which falls back to the table of no model for an unknown kind. The power scope's
 * table is there from the start, without a registration. All access goes through one registry
 * whose mutex guards the map, but not the reading of a table after its reference was returned.
 * Registration therefore belongs before the tables are in use.
 */
#include "instrument/ModelAbilities.h"

#include <map>
#include <mutex>

#include "instrument/ModelKinds.h"

namespace {

// No model: nothing to set, measure or show. Every answer is no (or none)
// but the one a window without an instrument relies on, said where it
// stands.
const ModelAbilities kNoModel = {
    .range = {.configuration = false,
              .modes = RangeModes::None,
              .moduleListsInLoad = false,
              .moduleListsInCopy = false,
              .rangesInCommonColumn = false,
              .configurationToFirstElementOnly = false,
              .fourDigitSensorRatio = false,
              .fiveAmpRangeRows = false,
              .commonColumnSettings = false,
              .currentSensorModules = false,
              .sensorInputPreset = false,
              .presetListReadOnly = false,
              .presetCopiedToOtherInstruments = false,
              .presetInTree = false,
              .crestFactor = false,
              .rangeLinkage = false,
              .elementInput = ElementInput::FiftyAmp,
              .guardedCurrentRange = false,
              .configurationPerElement = false},
    .scaling = {.switchPerElement = false,
              .ctPresets = false,
              .fourDigitRatios = false,
              .utilityCrestFactor = false},
    .filter = {.details = false,
               .typedFrequencyFilter = false,
               .lineFilterForm = LineFilterForm::Listed,
               .lineCommitOnLeave = false,
               .commonColumn = false},
    .display = {.areaSelector = false,
                .treeRows = false,
                .treeRowsPerArea = false,
                .fixedVectorFormat = false,
                .waveTrigger = false},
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
    .update = {.modeLayout = false,
               .modeRows = false,
               .triggerRows = false,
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
              .matrixValues = false,
              .barValues = false,
              .trendValues = false,
              .autoUpdateState = false,
              .trigonometricMenu = false,
              .functionMenus = nullptr,
              .fifthTreeLevel = false,
              .userEventScaleShift = 0,
              .wideMotorScales = false,
              .sixElementVectorColours = false,
              .takesNumericItemsAsBlock = false},
    .equipment = {.elementPanelPicture = -1,
                  .numberedMeasureElements = false,
                  .numberedTargetElements = false,
                  .refusesUnsupportedFirmware = false,
                  .inputModulesInFile = false,
                  .moduleGroupsInFilePane = false,
                  .filePanePicture = -1,
                  .waveReadSection = nullptr,
                  .viewColumnsChangedIn = 0.0,
                  .splitWiring = false,
                  .repairedSettingsFlag = false,
                  .missesReadingsAtFastestRate = false},
};

// The power scope, this layer's own model (CEqRG2600): it measures and
// draws its values as a scope (its numeric matrix, bar graph and trend views
// show none of them), numbering its elements in the measure window.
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
              .matrixValues = false,
              .barValues = false,
              .trendValues = false,
              .autoUpdateState = false,
              .trigonometricMenu = false,
              .functionMenus = nullptr,
              .fifthTreeLevel = false,
              .userEventScaleShift = 0,
              .wideMotorScales = false,
              .sixElementVectorColours = false,
              .takesNumericItemsAsBlock = false},
    .equipment = {.elementPanelPicture = -1,
                  .numberedMeasureElements = true,
                  .numberedTargetElements = false,
                  .refusesUnsupportedFirmware = false,
                  .inputModulesInFile = false,
                  .moduleGroupsInFilePane = false,
                  .filePanePicture = -1,
                  .waveReadSection = nullptr,
                  .viewColumnsChangedIn = 0.0,
                  .splitWiring = false,
                  .repairedSettingsFlag = false,
                  .missesReadingsAtFastestRate = false},
};

// The mutex must be held for every use of byKind; each function below takes it for its whole body.
// The map stores copies, so a driver's own table need not outlive its registration.
struct Registry {
  std::mutex mutex;
  std::map<int, ModelAbilities> byKind{{int(modelkind::RG2600), kPowerScope}};
};

// Created at the first call, so a registration made during static initialization of another source
// file finds it constructed. The language makes this first construction thread-safe, before the
// mutex exists to help.
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

// A repeated registration assigns into the existing element, so references handed out earlier stay
// valid and show the new answers. Their readers hold no lock, so a kind must not be registered
// again while another thread may be reading it.
void RegisterModelAbilities(int kind, const ModelAbilities& abilities) {
  Registry& r = registry();
  const std::lock_guard<std::mutex> lock(r.mutex);
  r.byKind.insert_or_assign(kind, abilities);
}

// Tells a kind that is registered with every answer no from one that is not registered;
// AbilitiesOf gives both the same answers.
bool HasModelAbilities(int kind) {
  Registry& r = registry();
  const std::lock_guard<std::mutex> lock(r.mutex);
  return r.byKind.count(kind) != 0;
}

// The reference stays valid after the lock is released, until the kind is erased by
// ClearModelAbilities. A caller that must survive that has to copy the table.
const ModelAbilities& AbilitiesOf(int kind) {
  Registry& r = registry();
  const std::lock_guard<std::mutex> lock(r.mutex);
  // Looks up without inserting, so asking for an unknown kind leaves the map unchanged and
  // HasModelAbilities still says no. The index operator could not be used: it needs a
  // default-constructed table, which Answer rules out.
  const auto it = r.byKind.find(kind);
  // A map's elements stay where they are while others are added.
  return it == r.byKind.end() ? kNoModel : it->second;
}

// Ends the life of the erased kinds' tables, so no reference from AbilitiesOf to them may be used
// afterwards. Kinds that are not registered are passed over, and an empty span changes nothing.
// Erasing RG2600 also removes the built-in table, which returns only by registering it, as the
// registry is filled just once.
void ClearModelAbilities(std::span<const int> kinds) {
  Registry& r = registry();
  const std::lock_guard<std::mutex> lock(r.mutex);
  for (const int kind : kinds) r.byKind.erase(kind);
}
