#include "models/qx600/RegisterQX600.h"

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
#include "models/qx600/NumericItemTree.h"
#include "models/common/PanelOffers.h"
#include "models/qx600/CalculatorMenus.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/FunctionTable.h"
#include "models/qx600/QX600Kinds.h"

namespace {

using Op = models::PrimeLayoutStep::Op;
using When = models::PrimeLayoutStep::When;
namespace L = models::layout;

// The function table the model answers (GetFunctionTableIndex).
constexpr int kFunctionTable = 2;

// The setting panels the QX600 offers.
constexpr PanelOffer kQX600Panels =
    models::kAnalyzerPanels | models::kComputationPanels | Panels(SettingKey::Frequency, SettingKey::Harmonics);

models::PrimeLayout PrimeLayout() {
  return {
      {Op::Groups, When::Numbered, L::kUpdateCounter, 1, 1},
      {Op::Groups, When::Always, L::kVoltageRange, 3, 3},
      {Op::Groups, When::Always, L::kCurrentRange, 3, 3},
      {Op::Groups, When::MotorAuxLayout, L::kElementWord, 3, 1},
      {Op::Groups, When::Always, L::kElementValue, 3, 17, 0x1},
      {Op::Groups, When::Always, L::kSigmaValue, 1, 17, 0x8},
      {Op::NumericItems, When::Always, L::kNumericItem, 1, 0, 0x10},
      {Op::Groups, When::Harmonics, L::kHarmonic, 3, 3, 0x100},
      {Op::Groups, When::Harmonics, L::kHarmonicExtra, 1, 1, 0x800},
      {Op::Groups, When::Always, L::kElementStatus, 3, 7},
      {Op::Groups, When::Always, L::kSigmaStatus, 1, 5},
      {Op::Mask, When::Always, 0, 0, 0, 0x1000},
      {Op::HarmonicList, When::Harmonics, L::kHarmonicList, 1, models::kListItemWordsSmall, 0x2000},
  };
}

}  // namespace

namespace {

// The family's wave-acquisition times in the application settings file (a
// time for each of its eight update rates).
const WaveReadSection kWaveRead = {
    "QX600",
    {"110,70,140,140,140,140,140,140", "110,70,140,140,140,140,140,140", "110,70,140,140,140,140,140,140",
     "1300,1300,1300,1300,1300,1300,1400,1400,1400,1400,1400"}};

// What each edition can do, from the analyzers' shared row: a range copy
// reads the module's current list on the first edition; the E edition takes
// the plain list.
ModelAbilities Abilities(int kind) {
  ModelAbilities can = models::kAnalyzerAbilities;
  can.range.configuration = false;
  can.range.moduleListsInCopy = kind == modelkind::QX600;
  can.integration.wpTypeAndQMode = kind == modelkind::QX600 ? IntegrationColumn::Common : IntegrationColumn::None;
  can.views.vectorTraces = 1;
  can.views.deltaFunctionGroups = true;
  can.views.functionMenus = &qx600::kCalculatorMenus;
  can.equipment.filePanePicture = 569;
  can.equipment.waveReadSection = &kWaveRead;
  return can;
}

}  // namespace

void RegisterQX600Tables() {
  RegisterQX600Kinds();  // its kinds first: the rest registers by them
  RegisterOptionWords("QX600", CEqQX600::kOptionWords);
  for (const int kind : {int(modelkind::QX600), int(modelkind::QX600E)}) {
    models::ModelTables tables;
    tables.primeLayout = PrimeLayout();
    models::RegisterModelTables(kind, std::move(tables));
    RegisterPanelOffer(kind, kQX600Panels);
    RegisterModelAbilities(kind, Abilities(kind));
  }
  models::RegisterFunctionList(kFunctionTable, models::ToFunctionList(qx600::NumericFunctionList()));
  models::RegisterNumericTree(kFunctionTable, qx600::NumericItemTree());
  models::RegisterOrderCustomTable(kFunctionTable, models::orders::Fifty(true));
  // The family's manuals in the help menu, a pop-up of their own.
  RegisterEquipmentManuals({"QX600",
                            3,
                            {
                                {33100, "&User's Manual", 871, "QX600_Users Manual.pdf"},
                                {33101, "&Communication Interface", 873, "QX600_Communication Interface.pdf"},
                            }});
  // Its boxes in the search windows' model filter, one per edition; the
  // manual search window does not offer the E edition's.
  RegisterModelFilterBox({.bit = 2, .controlId = 1506, .row = 0, .column = 2, .caption = "QX600",
                          .kinds = {modelkind::QX600}});
  RegisterModelFilterBox({.bit = 7, .controlId = 1529, .row = 1, .column = 2, .caption = "QX600E",
                          .kinds = {modelkind::QX600E}, .manualSearch = false});
  // The demo's model of the family, by the index a demo package stores.
  RegisterDemoModel(4, modelkind::QX600);
}

void RegisterQX600Driver() {
  RegisterQX600Kinds();
  for (const int kind : {int(modelkind::QX600), int(modelkind::QX600E)})
    RegisterModelDriver(kind, [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<CEqQX600>(); });
  RegisterQX600Tables();
}
