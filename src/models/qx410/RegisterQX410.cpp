/*
 * Ties the QX410 family to the program: which class is built for each kind, and the tables and
 * abilities that shared code looks up. RegisterQX410Driver is the full path: it registers the
 * kinds, then one builder for each of the ten kinds, then calls RegisterQX410Tables for layouts,
 * panels, abilities, manuals, filter boxes and demo models. The eight measuring kinds get
 * abilities worked out from the kind, while QX110 and QX130 share one fixed set.
 */
#include "models/qx410/RegisterQX410.h"

#include <memory>

#include "core/EquipmentManuals.h"
#include "instrument/DemoModels.h"
#include "instrument/ModelFilterBoxes.h"
#include "instrument/ModelAbilities.h"
#include "instrument/OptionWords.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/EquipmentFactory.h"
#include "models/common/AnalyzerAbilities.h"
#include "models/common/DataLayout.h"
#include "models/common/ModelRegistry.h"
#include "models/common/OrderCustomTables.h"
#include "models/common/NumericTrees.h"
#include "models/common/PanelOffers.h"
#include "models/qx410/CalculatorMenus.h"
#include "models/qx410/Editions.h"
#include "models/qx410/CEqQX110.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/FunctionTable.h"
#include "models/qx410/QX410Kinds.h"

namespace {

using Op = models::PrimeLayoutStep::Op;
using When = models::PrimeLayoutStep::When;
namespace L = models::layout;

// The function table the family's models answer (the base's index).
constexpr int kFunctionTable = CEquipment::kGeneralFunctionTable;

// The setting panels the QX410 family offers.
constexpr PanelOffer kQX410Panels =
    models::kAnalyzerPanels | Panels(SettingKey::Display400, SettingKey::DAOutput, SettingKey::Harmonics);
// The settings-only models (QX110, QX130) are offered every panel: what
// their model object fills decides (CEquipment::IsSettingPanelEnable).
constexpr PanelOffer kSettingsOnlyPanels = kEveryPanel;

// Builds a fresh layout on each call, since it ends up in the tables of one kind and is moved away
// with them. The update counter row applies just under When::Numbered and the three harmonic rows
// just under When::Harmonics. The last number, where a row gives one, is a single bit that no
// other row here uses.
models::PrimeLayout PrimeLayout() {
  return {
      {Op::Groups, When::Numbered, L::kUpdateCounter, 1, 1},
      {Op::Groups, When::Always, L::kVoltageRange, 1, 3},
      {Op::Groups, When::Always, L::kCurrentRange, 1, 3},
      {Op::Groups, When::Always, L::kElementValue, 3, 9, 0x1},
      {Op::Groups, When::Always, L::kSigmaValue, 1, 9, 0x8},
      {Op::NumericItems, When::Always, L::kNumericItem, 1, 0, 0x10},
      {Op::Groups, When::Harmonics, L::kHarmonic, 3, 4, 0x100},
      {Op::Groups, When::Harmonics, L::kHarmonicExtra, 1, 1, 0x800},
      {Op::HarmonicList, When::Harmonics, L::kHarmonicList, 1, models::kListItemWordsSmall, 0x1000},
  };
}

// What each model of the family can do: the ranges sit in the common
// column; the single-element QX410 of both editions guards its overcurrent
// range; the two- and three-element models split their wiring patterns; the
// QX410E has a picture of its own in the measure window's element panel;
// the first-edition QX422 and QX423, measured with other instruments at
// their fastest rate, may miss readings.
// The family's wave-acquisition times in the application settings file: one
// section for the single-element models, one for the others, with the same
// built-in times.
constexpr WaveReadSection WaveTimes(const char* section) {
  // Four lists of ten times each, kept as comma-separated text. Both sections take them from here,
  // so an edit changes the built-in times of all eight measuring models.
  return {section,
          {"85,85,85,85,85,85,85,85,85,85", "80,80,80,80,80,80,80,80,80,80", "74,74,74,74,74,74,74,74,74,74",
           "750,750,750,750,750,750,750,750,750,750"}};
}
// These two stand at namespace scope because WaveReadSectionOf hands out their addresses and the
// abilities keep them; a local object would leave a dangling pointer behind.
const WaveReadSection kWaveReadQX410 = WaveTimes("QX410");
const WaveReadSection kWaveReadQX420 = WaveTimes("QX420");

const WaveReadSection* WaveReadSectionOf(int kind) {
  using namespace modelkind;
  // Whatever is not one of these four kinds gets the QX420 section, so a new single-element kind
  // has to be added to this test.
  return kind == QX410 || kind == QX410HC || kind == QX410E || kind == QX410EH ? &kWaveReadQX410 : &kWaveReadQX420;
}

// The file pane's picture of each model of the family.
int FilePanePicture(int kind) {
  using namespace modelkind;
  // The default takes in whatever kind has no case, so a newly added kind shows picture 568 until
  // it is given one.
  switch (kind) {
    case QX410: return 563;
    case QX410E: return 564;
    case QX410EH: return 565;
    case QX410HC: return 566;
    case QX422:
    case QX423: return 567;
    default: return 568;  // QX422E, QX423E
  }
}

// Starts from the common analyzer abilities and overwrites what differs, so a field not set here
// follows later changes to kAnalyzerAbilities. For QX422 this gives an unguarded current range,
// file pane picture 567, the QX420 wave times and an element panel picture of -1.
ModelAbilities Abilities(int kind) {
  using namespace modelkind;
  // The QX410HC and QX410EH are not counted here, although they use the single-element wave times,
  // so their current range is not guarded.
  const bool single = kind == QX410 || kind == QX410E;
  const bool e = qx410::IsQX410EFamily(kind);
  ModelAbilities can = models::kAnalyzerAbilities;
  can.range.modes = RangeModes::RmsVmeanDc;
  can.range.moduleListsInLoad = false;
  can.range.moduleListsInCopy = false;
  can.range.rangesInCommonColumn = true;
  can.range.configurationToFirstElementOnly = true;
  can.range.fourDigitSensorRatio = true;
  can.range.fiveAmpRangeRows = false;
  can.range.commonColumnSettings = true;
  can.range.elementInput = ElementInput::Direct;
  can.range.guardedCurrentRange = single;
  can.scaling.fourDigitRatios = true;
  can.filter.commonColumn = true;
  can.display.treeRows = false;
  can.sync.detailLocksSource = e;
  can.sync.commonSource = true;
  can.integration.compactLayout = true;
  can.integration.realTimeModes = false;
  can.update.timeout = e;
  can.update.syncSource = e;
  can.views.vectors = false;
  // The address is kept, not a copy, so CalculatorMenus has to return a reference to menus that
  // outlive the registered abilities.
  can.views.functionMenus = &qx410::CalculatorMenus(kind);
  can.equipment.elementPanelPicture = kind == QX410E ? 440 : -1;
  can.equipment.refusesUnsupportedFirmware = e;
  can.equipment.filePanePicture = FilePanePicture(kind);
  can.equipment.waveReadSection = WaveReadSectionOf(kind);
  can.equipment.splitWiring = qx410::IsQX422OrQX423(kind);
  can.equipment.missesReadingsAtFastestRate = qx410::IsQX422OrQX423FirstEdition(kind);
  return can;
}

// The settings-only models measure nothing and set no ranges.
constexpr ModelAbilities kSettingsOnlyAbilities = {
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
              .presetInTree = false,
              .crestFactor = false,
              .rangeLinkage = false,
              .elementInput = ElementInput::FiftyAmp,
              .guardedCurrentRange = false,
              .configurationPerElement = false},
    .scaling = {.switchPerElement = false,
              .ctPresets = false,
              .fourDigitRatios = false,
              .utilityCrestFactor = true},
    .filter = {.details = false,
               .typedFrequencyFilter = false,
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

// Model needs a constructor taking the variant number. The builder ignores the int it is called
// with, so the variant fixed here is what tells two kinds of one class apart.
template <class Model>
void Register(int kind, int variant) {
  // The variant is captured by value because the builder is called after Register has returned.
  // Each call makes a new object and passes its ownership to the caller.
  RegisterModelDriver(kind, [variant](int) -> std::unique_ptr<CEquipment> { return std::make_unique<Model>(variant); });
}

}  // namespace

// Fills the registries keyed by kind, then those keyed by function table, then the menu, search
// and demo lists. It can also run without the drivers, because it registers the kinds itself.
void RegisterQX410Tables() {
  RegisterQX410Kinds();  // its kinds first: the rest registers by them
  RegisterOptionWords("QX410", CEqQX410::kOptionWords);
  using namespace modelkind;
  for (const int kind : {QX410, QX410HC, QX422, QX423, QX410E, QX410EH, QX422E, QX423E}) {
    // Made anew for each kind because the registration takes it by move; an object shared by the
    // loop could be empty from the second kind on.
    models::ModelTables tables;
    tables.primeLayout = PrimeLayout();
    models::RegisterModelTables(kind, std::move(tables));
    RegisterPanelOffer(kind, kQX410Panels);
    RegisterModelAbilities(kind, Abilities(kind));
  }
  for (const int kind : {QX110, QX130}) {
    RegisterPanelOffer(kind, kSettingsOnlyPanels);
    RegisterModelAbilities(kind, kSettingsOnlyAbilities);
  }
  // These three go by the function table index and not by kind, so they are registered once,
  // outside the loops, and serve whatever model answers that index.
  models::RegisterFunctionList(kFunctionTable, models::ToFunctionList(qx410::NumericFunctionList()));
  models::RegisterNumericTree(kFunctionTable, models::BaseNumericTree());
  models::RegisterOrderCustomTable(kFunctionTable, models::orders::Fifty(false));
  // The family's manuals in the help menu, a pop-up of their own.
  RegisterEquipmentManuals({"QX400E",
                            4,
                            {
                                {33109, "&Getting Started Guide", 876, "QX400E_Getting Started Guide.pdf"},
                                {33110, "&User's Manual", 871, "QX400E_Users Manual.pdf"},
                                {33111, "&Communication Interface", 873, "QX400E_Communication Interface.pdf"},
                            }});
  // Its boxes in the search windows' model filter: the three-element models
  // and the single-element ones, each edition apart; all of them answer
  // over RS-232. The settings-only models have none.
  RegisterModelFilterBox({.bit = 3, .controlId = 1507, .row = 0, .column = 3, .caption = "QX420",
                          .kinds = {QX422, QX423}, .overRs232 = true});
  RegisterModelFilterBox({.bit = 4, .controlId = 1508, .row = 0, .column = 4, .caption = "QX410",
                          .kinds = {QX410, QX410HC}, .overRs232 = true});
  // The E edition sits one row below the first, in the same columns 3 and 4. Each measuring kind
  // stands in exactly one of the four boxes, and bit and controlId differ in all four.
  RegisterModelFilterBox({.bit = 8, .controlId = 1530, .row = 1, .column = 3, .caption = "QX420E",
                          .kinds = {QX422E, QX423E}, .overRs232 = true});
  RegisterModelFilterBox({.bit = 9, .controlId = 1531, .row = 1, .column = 4, .caption = "QX410E",
                          .kinds = {QX410E, QX410EH}, .overRs232 = true});
  // The demo's models of the family, by the index a demo package stores.
  RegisterDemoModel(0, QX410);
  // Stored packages refer to these indices, so a number in use has to keep its model. They equal
  // the variant numbers that RegisterQX410Driver gives the same four kinds.
  RegisterDemoModel(1, QX410HC);
  RegisterDemoModel(2, QX422);
  RegisterDemoModel(3, QX423);
}

void RegisterQX410Driver() {
  // RegisterQX410Tables below registers the kinds once more, so this call has to bear being
  // repeated.
  RegisterQX410Kinds();
  using namespace modelkind;
  // The two settings-only classes are built without a variant number, so they do not go through
  // the Register template.
  RegisterModelDriver(QX110, [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<CEqQX110>(); });
  RegisterModelDriver(QX130, [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<CEqQX130>(); });
  // Each class serves two kinds, and the variant of the E kind is that of the other plus 4:
  // CEqQX410 gets 0 and 4, CEqQX423 gets 3 and 7.
  Register<CEqQX410>(QX410, 0);
  Register<CEqQX410>(QX410E, 4);
  Register<CEqQX410HC>(QX410HC, 1);
  Register<CEqQX410HC>(QX410EH, 5);
  Register<CEqQX422>(QX422, 2);
  Register<CEqQX422>(QX422E, 6);
  Register<CEqQX423>(QX423, 3);
  Register<CEqQX423>(QX423E, 7);
  RegisterQX410Tables();
}
