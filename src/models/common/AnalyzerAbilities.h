#pragma once

// The row of answers the measuring analyzers share (ModelAbilities): a
// family starts from it and sets only the answers in which its kinds differ,
// so that its registration reads as what sets it apart. A family that sets
// none of its own still answers every question: the row names each one.

#include "instrument/ModelAbilities.h"

namespace models {

// A measuring analyzer: ranges set in the range configuration dialog, the
// current ranges of each input module, the display and wave settings in the
// setting tree with the wave trigger, the real-time integration modes, the
// harmonic lists and vectors in the views, its firmware checked on connect.
// Its own pictures and menus (the file pane's picture, the calculator's
// function menus, the wave-acquisition section) are the family's to name.
constexpr ModelAbilities kAnalyzerAbilities = {
    .range = {.configuration = true,
              .modes = RangeModes::None,
              .moduleListsInLoad = true,
              .moduleListsInCopy = true,
              .rangesInCommonColumn = false,
              .configurationToFirstElementOnly = false,
              .fourDigitSensorRatio = false,
              .fiveAmpRangeRows = true,
              .commonColumnSettings = false,
              .currentSensorModules = false,
              .sensorInputPreset = true,
              .presetListReadOnly = false,
              .presetCopiedToOtherInstruments = true,
              .presetInTree = false,
              .crestFactor = false,
              .rangeLinkage = false,
              .elementInput = ElementInput::FiftyAmp,
              .guardedCurrentRange = false,
              .configurationPerElement = false},
    .scaling = {.switchPerElement = false, .ctPresets = false, .fourDigitRatios = false, .utilityCrestFactor = true},
    .filter = {.details = false,
               .typedFrequencyFilter = false,
               .lineFilterForm = LineFilterForm::Listed,
               .lineCommitOnLeave = false,
               .commonColumn = false},
    .display = {.areaSelector = false,
                .treeRows = true,
                .treeRowsPerArea = false,
                .fixedVectorFormat = false,
                .waveTrigger = true},
    .sync = {.detailOnPanel = false, .detailInTree = false, .detailLocksSource = false, .commonSource = false},
    .integration = {.wpTypeAndQMode = IntegrationColumn::None,
                    .compactLayout = false,
                    .lockedUnderAutoRate = false,
                    .realTimeModes = true},
    .update = {.modeLayout = false,
               .modeRows = false,
               .triggerRows = false,
               .timeout = false, .syncSource = false,
               .syncGroup = false,
               .autoRateStatusWords = false},
    .harmonics = {.fftPoints1 = false, .fftPoints2 = false, .fftPointsWhileLocked = false},
    .views = {.measures = true,
              .harmonicLists = true,
              .vectors = true,
              .vectorTraces = 2,
              .deltaFunctionGroups = false,
              .matrixValues = true,
              .barValues = true,
              .trendValues = true,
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
                  .refusesUnsupportedFirmware = true,
                  .inputModulesInFile = false,
                  .moduleGroupsInFilePane = false,
                  .filePanePicture = -1,
                  .waveReadSection = nullptr,
                  .viewColumnsChangedIn = 0.0,
                  .splitWiring = false,
                  .repairedSettingsFlag = false,
                  .missesReadingsAtFastestRate = false},
};

}  // namespace models
