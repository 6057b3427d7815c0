#include "RegisterQX300.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "CEqQX300.h"
#include "core/EquipmentManuals.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelFilterBoxes.h"
#include "instrument/ModelKindTable.h"
#include "models/common/ModelRegistry.h"
#include "models/common/NumericTrees.h"
#include "models/common/OrderCustomTables.h"

namespace {

// Its wave-acquisition times in the application settings file.
const WaveReadSection kWaveRead = {"QX300", {"41,42", "43,44", "45,46", "47,48"}};

// What the QX300 can do: it measures and lists its harmonics; it has no
// range configuration, vectors, scope views or advanced filters.
const ModelAbilities kAbilities = {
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
    .scaling = {.switchPerElement = false, .ctPresets = false, .fourDigitRatios = false, .utilityCrestFactor = true},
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
    .views = {.measures = true,
              .harmonicLists = true,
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
                  .filePanePicture = kQX300FilePicture,
                  .waveReadSection = &kWaveRead,
                  .viewColumnsChangedIn = 0.0,
                  .splitWiring = false,
                  .repairedSettingsFlag = false,
                  .missesReadingsAtFastestRate = false},
};

}  // namespace

unsigned QX300ManualCommand() {
  static const unsigned command = [] {
    unsigned next = kFirstEquipmentManualCommand;
    for (const EquipmentManualSet& set : EquipmentManualSets())
      for (const EquipmentManual& manual : set.manuals) next = std::max(next, manual.command + 1);
    return next;
  }();
  return command;
}

int QX300FilterBit() {
  static const int bit = [] {
    std::uint32_t held = 0;
    for (const ModelFilterBox& box : ModelFilterBoxes()) held |= 1u << box.bit;
    int free = 0;
    while (held & (1u << free)) ++free;
    return free;
  }();
  return bit;
}

int QX300FilterRow() {
  static const int row = [] {
    int below = 0;
    for (const ModelFilterBox& box : ModelFilterBoxes()) below = std::max(below, box.row + 1);
    return below;
  }();
  return row;
}

bool RegisterQX300Driver() {
  // The "*IDN?" model code, the name, the kind and the element count.
  static const ModelIdentRow kIdentification[] = {{"QX301", "QX301", CEqQX300::Kind(), 1}};
  ModelKindRow row;
  row.Kind = CEqQX300::Kind();
  row.Name = "QX300";
  row.Family = ModelFamily{"QX300"};
  // Searched for, over a plain socket, by its USB serial number, any firmware.
  row.Searched = true;
  row.EthernetLogin = false;
  row.UsbByNumber = false;
  row.RefusedFirmwareEndings = {};
  row.Pictures = kQX300Pictures;
  if (!AddModelKind(row, kIdentification)) return false;
  RegisterModelAbilities(CEqQX300::Kind(), kAbilities);
  // Its numeric functions and the numeric view's item page over them: the
  // element row and one set of three functions, "P" spelt "W" in its list.
  models::RegisterFunctionList(CEqQX300::Kind(), {{QStringLiteral("U"), true, false, 0},
                                                  {QStringLiteral("I"), true, false, 0},
                                                  {QStringLiteral("W"), true, false, 0}});
  namespace rk = models::rowkind;
  models::NumericTree tree;
  tree.rows = {models::tree::kEquipmentIds, models::tree::kElementParent, models::tree::Elements(1),
               models::tree::NormalFunctions(1), models::tree::Set(rk::NormalSet(1), 3)};
  models::tree::AddGroups(tree.functions, {{rk::NormalSet(1), {"U", "I", "P"}}});
  tree.listNames = {{QStringLiteral("P"), QStringLiteral("W")}};
  models::RegisterNumericTree(CEqQX300::Kind(), std::move(tree));
  // The harmonic orders the numeric list offers to pick: its own table, the
  // total and the orders 1 to 20 in two rows of ten, labelled by the rows
  // themselves (no language text).
  models::OrderCustomTable orders;
  orders.rows = {{0, 0, 0, QStringLiteral("Total"), false},
                 {1, 0, 0, QStringLiteral("1~20"), true},
                 {2, 1, 0, QStringLiteral("1~10"), false},
                 {3, 1, 0, QStringLiteral("11~20"), false}};
  orders.subItems.push_back({0, QStringLiteral("Total")});
  for (int order = 1; order <= 20; ++order) orders.subItems.push_back({order <= 10 ? 2 : 3, QString::number(order)});
  models::RegisterOrderCustomTable(CEqQX300::Kind(), std::move(orders));
  // Its manual in the help menu, after the program's families'.
  RegisterEquipmentManuals({"QX300", 100, {{QX300ManualCommand(), "&User's Manual", 871, "QX300_Users Manual.pdf"}}});
  // Its box in the search windows' model filter; the library's own device
  // searches find it.
  RegisterModelFilterBox({.bit = QX300FilterBit(), .controlId = kQX300FilterBox, .row = QX300FilterRow(), .column = 0,
                          .caption = "QX300", .kinds = {CEqQX300::Kind()}});
  // The panels it offers: its two.
  RegisterPanelOffer(CEqQX300::Kind(), Panels(SettingKey::UpdateRate, SettingKey::Averag));
  return RegisterModelDriver(CEqQX300::Kind(),
                             [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<CEqQX300>(); });
}
