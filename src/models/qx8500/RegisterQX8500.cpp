#include "models/qx8500/RegisterQX8500.h"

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
#include "models/qx8500/NumericItemTree.h"
#include "models/common/PanelOffers.h"
#include "models/qx8500/CalculatorMenus.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/FunctionTable.h"
#include "models/qx8500/QX8500Kinds.h"

namespace {

using Op = models::PrimeLayoutStep::Op;
using When = models::PrimeLayoutStep::When;
namespace L = models::layout;

// The function table the family's models answer (GetFunctionTableIndex).
constexpr int kFunctionTable = 0;

constexpr int kListItemWords = 102;
// The QX8500 sends its harmonic list only above this update interval.
constexpr unsigned kListMinIntervalMs = 250;

// The QX8500 numbers no updates in its block.
models::PrimeLayout PrimeLayout() {
  return {
      {Op::Groups, When::Always, L::kVoltageRange, 4, 3},
      {Op::Groups, When::Always, L::kCurrentRange, 4, 3},
      {Op::Groups, When::Always, L::kElementValue, 4, 19, 0x1},
      {Op::Groups, When::Always, L::kSigmaValue, 2, 19, 0x10},
      {Op::NumericItems, When::Always, L::kNumericItem, 1, 0, 0x40},
      {Op::Groups, When::Harmonics, L::kHarmonic, 4, 9, 0x100},
      {Op::Groups, When::Harmonics, L::kHarmonicExtra, 1, 1, 0x1000},
      {Op::HarmonicList, When::Harmonics, L::kHarmonicList, 1, kListItemWords, 0x4000, kListMinIntervalMs},
  };
}

// The setting panels the QX8500 offers.
constexpr PanelOffer kQX8500Panels =
    models::kAnalyzerPanels | models::kComputationPanels |
    Panels(SettingKey::Frequency, SettingKey::DAOutput, SettingKey::Harmonics, SettingKey::Motor);

}  // namespace

namespace {

// What each edition can do, from the analyzers' shared row: the measure
// window numbers the elements of the first edition only; the setting window
// numbers both editions'.
ModelAbilities Abilities(int kind) {
  ModelAbilities can = models::kAnalyzerAbilities;
  can.range.configuration = false;
  can.range.modes = RangeModes::RmsMeanDcRmean;
  can.views.deltaFunctionGroups = true;
  can.views.functionMenus = &qx8500::kCalculatorMenus;
  can.equipment.numberedMeasureElements = kind == modelkind::QX8500;
  can.equipment.numberedTargetElements = true;
  can.equipment.filePanePicture = kind == modelkind::QX8500 ? 572 : 573;
  return can;
}

}  // namespace

void RegisterQX8500Tables() {
  RegisterQX8500Kinds();  // its kinds first: the rest registers by them
  RegisterOptionWords("QX8500", CEqQX8500::kOptionWords);
  for (const int kind : {int(modelkind::QX8500), int(modelkind::QX8500E)}) {
    models::ModelTables tables;
    tables.primeLayout = PrimeLayout();
    models::RegisterModelTables(kind, std::move(tables));
    RegisterPanelOffer(kind, kQX8500Panels);
    RegisterModelAbilities(kind, Abilities(kind));
  }
  models::RegisterFunctionList(kFunctionTable, models::ToFunctionList(qx8500::NumericFunctionList()));
  models::RegisterNumericTree(kFunctionTable, qx8500::NumericItemTree());
  models::RegisterOrderCustomTable(kFunctionTable, models::orders::Hundreds(1));
  // The family's manuals in the help menu, a pop-up of their own.
  RegisterEquipmentManuals({"QX8500E",
                            1,
                            {
                                {33106, "&User's Manual", 871, "QX8500E_Users Manual.pdf"},
                                {33107, "&Expansion Function", 872, "QX8500E_Expansion Function.pdf"},
                                {33108, "&Communication Interface", 873, "QX8500E_Communication Interface.pdf"},
                            }});
  // Its boxes in the search windows' model filter: the manual search looks
  // for its instruments by their numbers as well, and over RS-232.
  RegisterModelFilterBox({.bit = 0, .controlId = 1504, .row = 0, .column = 0, .caption = "QX8500",
                          .kinds = {modelkind::QX8500}, .road = ManualSearchRoad::ByNumber, .overRs232 = true});
  RegisterModelFilterBox({.bit = 5, .controlId = 1527, .row = 1, .column = 0, .caption = "QX8500E",
                          .kinds = {modelkind::QX8500E}, .road = ManualSearchRoad::ByNumber, .overRs232 = true});
  // The demo's model of the family, by the index a demo package stores.
  RegisterDemoModel(6, modelkind::QX8500);
}

void RegisterQX8500Driver() {
  RegisterQX8500Kinds();
  for (const int kind : {int(modelkind::QX8500), int(modelkind::QX8500E)})
    RegisterModelDriver(kind, [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<CEqQX8500>(); });
  RegisterQX8500Tables();
}
