/*
 * Enters the family in the program's registries at start-up, so that other code reaches its
 * behaviour by model kind. RegisterQX7300Driver adds the kinds, ties the three of them to one
 * equipment class and then runs RegisterQX7300Tables. That function files what belongs to a kind
 * (record layout, setup image, panels, abilities) in a loop, and what the kinds share once, under
 * function table 1. The helpers before them build values and register nothing. Both functions add
 * the kinds first, as later entries are filed by kind.
 */
#include "models/qx7300/RegisterQX7300.h"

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
#include "models/qx7300/NumericItemTree.h"
#include "models/common/PanelOffers.h"
#include "models/qx7300/CalculatorMenus.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/FunctionLists.h"
#include "models/qx7300/QX7300Kinds.h"

namespace {

using Op = models::PrimeLayoutStep::Op;
using When = models::PrimeLayoutStep::When;
namespace L = models::layout;

// The function table the family's models answer (GetFunctionTableIndex).
constexpr int kFunctionTable = 1;

// The prime block of the family; the QX7300E and QX7300R add the
// high-speed status words at its end.
models::PrimeLayout PrimeLayout(bool highSpeed) {
  // GetDisplayValue counts on two of these sizes: it reads kElementStatus as seven words for an
  // element (an angle and six values) and kSigmaStatus as five for a wiring unit. The 7 and the 5
  // in those steps cannot change alone.
  models::PrimeLayout steps = {
      {Op::Groups, When::Numbered, L::kUpdateCounter, 1, 1},
      {Op::Groups, When::Always, L::kVoltageRange, 6, 3},
      {Op::Groups, When::Always, L::kCurrentRange, 6, 3},
      {Op::Groups, When::MotorAuxMotor, L::kMotor, 2, 3},
      {Op::Groups, When::MotorAuxAux, L::kAux, 2, 3},
      {Op::Reserved, When::MotorAuxNeither, 0, 0, 6},
      {Op::Groups, When::MotorAuxLayout, L::kElementWord, 6, 1},
      {Op::Groups, When::Always, L::kElementValue, 6, 17, 0x1},
      {Op::Groups, When::Always, L::kSigmaValue, 3, 17, 0x40},
      {Op::NumericItems, When::Always, L::kNumericItem, 1, 0, 0x400},
      {Op::Groups, When::Harmonics, L::kHarmonic, 6, 10, 0x1000},
      {Op::Groups, When::Harmonics, L::kHarmonicExtra, 1, 1, 0x40000},
      {Op::Groups, When::Harmonics, L::kHarmonicExtra + 1, 1, 1, 0x40000},
      {Op::Groups, When::Always, L::kElementStatus, 6, 7},
      {Op::Groups, When::Always, L::kSigmaStatus, 3, 5},
      {Op::Mask, When::Always, 0, 0, 0, 0x80000},
      {Op::HarmonicList, When::Harmonics, L::kHarmonicList, 1, models::kListItemWordsLarge, 0x100000},
  };
  // Appended last, so the steps before it are the same for the three kinds.
  if (highSpeed) steps.push_back({Op::Groups, When::Always, L::kHighSpeed, 1, 5});
  return steps;
}

// Answers a copy of the model's SystemSetup, or an empty image when the equipment is of another
// class.
std::vector<std::uint8_t> SetupImage(const CEquipment& eq) {
  const auto* model = dynamic_cast<const CEqQX7300*>(&eq);
  return model ? model->SystemSetup : std::vector<std::uint8_t>();
}

// The numeric functions (list 0); a row's options say its category.
models::FunctionList NumericFunctions() {
  models::FunctionList out;
  for (const qx7300::FunctionRow& row : qx7300::FunctionList(0)) {
    int category = 0;
    // The first option that hits decides, so the order of the tests is a ranking. A row with both
    // kOptMotor and kOptHarmonics gets 3, not 1; a row with none of the tested options stays 0.
    if (row.options & qx7300::kOptAux)
      category = 4;
    else if (row.options & qx7300::kOptMotor)
      category = 3;
    else if (row.options & qx7300::kOptDelta)
      category = 2;
    else if (row.options & (qx7300::kOptHarmonics | qx7300::kOptDualHarmonics))
      category = 1;
    // Rows are added in the order of the source list and none is skipped, so an index here is the
    // row number there.
    out.push_back({row.name, (row.flags & qx7300::kTakesElement) != 0, (row.flags & qx7300::kTakesOrder) != 0,
                   category});
  }
  return out;
}

// The setting panels the QX7300 family offers.
constexpr PanelOffer kQX7300Panels = models::kAnalyzerPanels | models::kComputationPanels |
                                     Panels(SettingKey::Frequency, SettingKey::DAOutput, SettingKey::Harmonics,
                                            SettingKey::HarmGroup, SettingKey::Motor, SettingKey::Aux);

// The family's wave-acquisition times in the application settings file.
const WaveReadSection kWaveRead = {
    "QX7300",
    {"30,35,55,65,65,65,65,65,65,30,30", "55,35,55,65,65,65,65,65,65,55,55", "55,35,55,65,65,65,65,65,65,55,55",
     "1300,1300,1300,1300,1300,1300,1400,1400,1400,1300,1300"}};

// What each edition can do, from the analyzers' shared row: the E and R
// editions report the update state of an automatic rate; the R edition keeps
// the calculator's trigonometric menu in every mode.
ModelAbilities Abilities(int kind) {
  const bool er = kind != modelkind::QX7300;
  // A copy of the shared row: an ability not set below keeps the analyzers' value, and the shared
  // row itself stays unchanged.
  ModelAbilities can = models::kAnalyzerAbilities;
  can.range.configurationPerElement = true;
  can.filter.lineFilterForm = LineFilterForm::KiloHertzOr300And1000;
  can.filter.lineCommitOnLeave = true;
  can.sync.detailOnPanel = er;
  can.sync.detailInTree = er;
  can.integration.wpTypeAndQMode = IntegrationColumn::PerElement;
  can.integration.lockedUnderAutoRate = er;
  can.update.timeout = er;
  can.update.syncGroup = er;
  can.update.autoRateStatusWords = er;
  can.harmonics.fftPoints1 = er;
  can.harmonics.fftPointsWhileLocked = er;
  can.views.autoUpdateState = er;
  can.views.trigonometricMenu = kind == modelkind::QX7300R;
  // Stored by address, as kWaveRead is below. Both objects live at namespace scope, so the
  // pointers stay valid after this function returns.
  can.views.functionMenus = &qx7300::kCalculatorMenus;
  can.views.fifthTreeLevel = true;
  can.views.userEventScaleShift = 2;
  can.views.wideMotorScales = true;
  can.views.sixElementVectorColours = true;
  // Here the R edition is the exception, so the kind is compared directly: er would group it with
  // the E.
  can.views.takesNumericItemsAsBlock = kind != modelkind::QX7300R;
  can.equipment.filePanePicture = kind == modelkind::QX7300 ? 570 : kind == modelkind::QX7300E ? 571 : 617;
  can.equipment.waveReadSection = &kWaveRead;
  can.equipment.repairedSettingsFlag = true;
  return can;
}

}  // namespace

void RegisterQX7300Tables() {
  RegisterQX7300Kinds();  // its kinds first: the rest registers by them
  RegisterOptionWords("QX7300", CEqQX7300::kOptionWords);
  for (const int kind : {int(modelkind::QX7300), int(modelkind::QX7300E), int(modelkind::QX7300R)}) {
    // A new object for each kind, since the move below gives its contents away.
    models::ModelTables tables;
    tables.primeLayout = PrimeLayout(kind != modelkind::QX7300);
    // Stores the function, not an image: the setup is read from the equipment at the time of the
    // call.
    tables.recordingSetupImage = SetupImage;
    models::RegisterModelTables(kind, std::move(tables));
    RegisterPanelOffer(kind, kQX7300Panels);
    RegisterModelAbilities(kind, Abilities(kind));
  }
  // The three kinds answer the same function table number, so its list, tree and order table are
  // filed once, outside the loop.
  models::RegisterFunctionList(kFunctionTable, NumericFunctions());
  models::RegisterNumericTree(kFunctionTable, qx7300::NumericItemTree());
  models::RegisterOrderCustomTable(kFunctionTable, models::orders::Hundreds(5));
  // The family's manuals in the help menu, a pop-up of their own.
  RegisterEquipmentManuals({"QX7300R",
                            2,
                            {
                                {33102, "&Getting Started Guide", 876, "QX7300R_Getting Started Guide.pdf"},
                                {33103, "&User's Manual", 874, "QX7300R_Users Manual.pdf"},
                                {33104, "Users Manual-&Features Guide", 875, "QX7300R_Users Manual-Features Guide.pdf"},
                                {33105, "&Communication Interface", 873, "QX7300R_Communication Interface.pdf"},
                            }});
  // Its boxes in the search windows' model filter, one per edition.
  RegisterModelFilterBox({.bit = 1, .controlId = 1505, .row = 0, .column = 1, .caption = "QX7300",
                          .kinds = {modelkind::QX7300}});
  RegisterModelFilterBox({.bit = 6, .controlId = 1528, .row = 1, .column = 1, .caption = "QX7300E",
                          .kinds = {modelkind::QX7300E}});
  RegisterModelFilterBox({.bit = 11, .controlId = 2027, .row = 1, .column = 5, .caption = "QX7300R",
                          .kinds = {modelkind::QX7300R}});
  // The demo's model of the family, by the index a demo package stores.
  RegisterDemoModel(5, modelkind::QX7300);
}

void RegisterQX7300Driver() {
  // RegisterQX7300Tables calls this again, so it can also run by itself; the rows are added on the
  // first call and the second changes nothing.
  RegisterQX7300Kinds();
  for (const int kind : {int(modelkind::QX7300), int(modelkind::QX7300E), int(modelkind::QX7300R)}) {
    // The kinds share one class, and the int argument goes unused, so the new object is not told
    // its kind here.
    RegisterModelDriver(kind, [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<CEqQX7300>(); });
  }
  RegisterQX7300Tables();
}
