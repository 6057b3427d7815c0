/*
 * Registers one instrument model with the application's registries: its driver, prime-block
 * layout, setting panels, abilities, numeric functions, manuals, filter box and demo index.
 * RegisterQX9600Driver is the start-up entry; it registers the kinds, then the factory for
 * CEqQX9600, then calls RegisterQX9600Tables for the rest. PrimeLayout, Abilities and the
 * file-local constants only supply the data for these calls. Model data is keyed by
 * CEqQX9600::kKind, while the function list, the numeric tree and the order table are keyed by
 * kFunctionTable, which has to equal the index the model answers.
 */
#include "models/qx9600/RegisterQX9600.h"

#include <memory>

#include "core/EquipmentManuals.h"
#include "instrument/DemoModels.h"
#include "instrument/ModelFilterBoxes.h"
#include "instrument/ModelAbilities.h"
#include "instrument/OptionWords.h"
#include "instrument/EquipmentFactory.h"
#include "models/common/AnalyzerAbilities.h"
#include "models/common/DataLayout.h"
#include "models/common/ModelRegistry.h"
#include "models/common/OrderCustomTables.h"
#include "models/qx9600/NumericItemTree.h"
#include "models/common/PanelOffers.h"
#include "models/qx9600/CalculatorMenus.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/FunctionTable.h"
#include "models/qx9600/QX9600Kinds.h"

namespace {

using Op = models::PrimeLayoutStep::Op;
using When = models::PrimeLayoutStep::When;
namespace L = models::layout;

// The function table the model answers (GetFunctionTableIndex).
constexpr int kFunctionTable = 4;

// The steps describe the block in order, so inserting, dropping or moving one shifts what follows
// it. A step with a condition other than When::Always counts only in the matching case.
models::PrimeLayout PrimeLayout() {
  // The motor steps and the Reserved steps go together: 4 groups of 3 make 12, the size a Reserved
  // step gives, so the data behind them starts at the same place with or without a motor. The
  // second motor's groups begin at L::kMotor + 4, right after the first's four.
  return {
      {Op::Groups, When::Numbered, L::kUpdateCounter, 1, 1},
      {Op::Groups, When::Always, L::kModuleStatus, 1, 2},
      {Op::Groups, When::Always, L::kVoltageRange, 7, 3},
      {Op::Groups, When::Always, L::kCurrentRange, 7, 3},
      {Op::MotorAsAux, When::MotorAuxMotor, L::kMotor, 4, 3},
      {Op::MotorAsAux, When::MotorAuxMotor2, L::kMotor + 4, 4, 3},
      {Op::Reserved, When::MotorAuxNoMotor, 0, 0, 12},
      {Op::Reserved, When::MotorAuxNoMotor2, 0, 0, 12},
      {Op::Groups, When::MotorAuxLayout, L::kElementWord, 7, 1},
      {Op::Groups, When::Always, L::kElementValue, 7, 17, 0x1},
      {Op::Groups, When::Always, L::kSigmaValue, 3, 17, 0x80},
      {Op::NumericItems, When::Always, L::kNumericItem, 1, 0, 0x400},
      {Op::Groups, When::Harmonics, L::kHarmonic, 7, 10, 0x1000},
      {Op::Groups, When::Harmonics, L::kHarmonicExtra, 1, 1, 0x80000},
      {Op::Groups, When::Harmonics, L::kHarmonicExtra + 1, 1, 1, 0x80000},
      {Op::Groups, When::Always, L::kElementStatus, 7, 7},
      {Op::Groups, When::Always, L::kSigmaStatus, 3, 5},
      {Op::Mask, When::Always, 0, 0, 0, 0x100000},
      {Op::HarmonicList, When::Harmonics, L::kHarmonicList, 1, models::kListItemWordsLarge, 0x400000},
      {Op::Groups, When::Always, L::kHighSpeed, 1, 5},
  };
}

// The setting panels the QX9600 offers.
constexpr PanelOffer kQX9600Panels = models::kAnalyzerPanels | models::kComputationPanels |
                                     Panels(SettingKey::DAOutput, SettingKey::HarmGroup, SettingKey::MotorAux);

}  // namespace

namespace {

// The model's wave-acquisition times in the application settings file.
constexpr WaveReadSection kWaveRead = {
    "QX9600",
    {"55,20,25,25,25,25,25,25,25,25,25", "55,20,25,25,25,25,25,25,25,25,25", "55,55,50,40,40,40,40,40,40,40,40",
     "1300,1300,1300,1300,1300,1300,1400,1400,1400,1300,1300"}};

// What the QX9600 can do, from the analyzers' shared row. Its settings files
// before application version 1.51 hold the view columns of the earlier
// layout.
ModelAbilities Abilities() {
  // Starts as a copy of the shared row, so an ability not named below keeps its value from
  // models::kAnalyzerAbilities and follows any change made there.
  ModelAbilities can = models::kAnalyzerAbilities;
  can.range.commonColumnSettings = true;
  can.range.currentSensorModules = true;
  can.range.sensorInputPreset = false;
  can.range.presetListReadOnly = true;
  can.range.presetCopiedToOtherInstruments = false;
  can.range.presetInTree = true;
  can.range.crestFactor = true;
  can.range.rangeLinkage = true;
  // This ElementInput is another type than the struct qx9600::ElementInput of the range lookups,
  // whose default module is also the 30 A one.
  can.range.elementInput = ElementInput::ThirtyAmp;
  can.range.configurationPerElement = true;
  can.scaling.switchPerElement = true;
  can.scaling.ctPresets = true;
  can.scaling.utilityCrestFactor = false;
  can.filter.details = true;
  can.filter.typedFrequencyFilter = true;
  can.filter.lineFilterForm = LineFilterForm::KiloHertzUpToOneMegahertz;
  can.display.areaSelector = true;
  can.display.treeRowsPerArea = true;
  can.display.fixedVectorFormat = true;
  can.display.waveTrigger = false;
  can.sync.detailOnPanel = true;
  can.integration.wpTypeAndQMode = IntegrationColumn::PerElement;
  can.integration.lockedUnderAutoRate = true;
  can.update.modeLayout = true;
  can.update.modeRows = true;
  can.update.triggerRows = true;
  can.update.syncGroup = true;
  can.harmonics.fftPoints1 = true;
  can.harmonics.fftPoints2 = true;
  can.views.autoUpdateState = true;
  can.views.trigonometricMenu = true;
  // Stores a pointer, not a copy, so the menu table must live as long as the registered abilities;
  // the same holds for kWaveRead below, a namespace-scope constant that lasts for the whole run.
  can.views.functionMenus = &qx9600::kCalculatorMenus;
  can.views.fifthTreeLevel = true;
  can.views.userEventScaleShift = 2;
  can.views.wideMotorScales = true;
  can.views.sixElementVectorColours = true;
  can.equipment.inputModulesInFile = true;
  can.equipment.moduleGroupsInFilePane = true;
  can.equipment.filePanePicture = 10105;
  can.equipment.waveReadSection = &kWaveRead;
  can.equipment.viewColumnsChangedIn = 1.51;
  can.equipment.repairedSettingsFlag = true;
  return can;
}

}  // namespace

void RegisterQX9600Tables() {
  RegisterQX9600Kinds();  // its kinds first: the rest registers by them
  RegisterOptionWords("QX9600", CEqQX9600::kOptionWords);
  // Only the prime layout is set here; anything else in ModelTables keeps its default.
  models::ModelTables tables;
  tables.primeLayout = PrimeLayout();
  // `tables` is moved from here and must not be read afterwards.
  models::RegisterModelTables(CEqQX9600::kKind, std::move(tables));
  RegisterPanelOffer(CEqQX9600::kKind, kQX9600Panels);
  RegisterModelAbilities(CEqQX9600::kKind, Abilities());
  // From here to the order table the key is kFunctionTable (4), not the kind, so a model that
  // answers the same index shares these lists.
  models::RegisterFunctionList(kFunctionTable, models::ToFunctionList(qx9600::NumericFunctionList()));
  models::RegisterNumericTree(kFunctionTable, qx9600::NumericItemTree());
  models::RegisterOrderCustomTable(kFunctionTable, models::orders::Hundreds(5));
  // The family's manuals in the help menu, a pop-up of their own.
  RegisterEquipmentManuals({"QX9600",
                            0,
                            {
                                {33112, "&Getting Started Guide", 876, "QX9600_Getting Started Guide.pdf"},
                                {33113, "&User's Manual", 874, "QX9600_Users Manual.pdf"},
                                {33114, "Users Manual-&Features Guide", 875, "QX9600_Users Manual-Features Guide.pdf"},
                                {33115, "&Communication Interface", 873, "QX9600_Communication Interface.pdf"},
                            }});
  // Its box in the search windows' model filter.
  RegisterModelFilterBox({.bit = 10, .controlId = 1540, .row = 0, .column = 5, .caption = "QX9600",
                          .kinds = {CEqQX9600::kKind}});
  // The demo's model of the family, by the index a demo package stores.
  RegisterDemoModel(8, CEqQX9600::kKind);
}

void RegisterQX9600Driver() {
  RegisterQX9600Kinds();
  // The factory ignores its integer argument and makes a new CEqQX9600 on each call; the caller
  // owns it through the returned pointer.
  RegisterModelDriver(CEqQX9600::kKind, [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<CEqQX9600>(); });
  // Registers the kinds a second time, so RegisterQX9600Kinds has to accept being repeated.
  RegisterQX9600Tables();
}
