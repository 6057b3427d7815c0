#include "RegisterQX300.h"

#include <memory>

#include "CEqQX300.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKindTable.h"

namespace {

// What the QX300 can do: it measures and lists its harmonics; it has no
// range configuration, vectors, scope views or advanced filters.
const ModelAbilities kAbilities = {
    .range = {.configuration = false,
              .modes = RangeModes::None,
              .moduleListsInLoad = false,
              .moduleListsInCopy = false,
              .commonColumnRanges = false,
              .commonColumnSettings = false,
              .sensorModules = false,
              .crestAndLinkage = false,
              .voltageGroupText = 275,
              .guardedCurrentRange = false,
              .configurationPerElement = false},
    .scaling = {.switchPerElement = false, .ctPresets = false, .fourDigitRatios = false, .utilityCrestFactor = true},
    .filter = {.advanced = false,
               .typedLineFilter = false,
               .lineFilterForm = LineFilterForm::Listed,
               .lineCommitOnLeave = false,
               .commonColumn = false},
    .display = {.areas = false,
                .treeRows = false,
                .waveTrigger = true},
    .sync = {.detailOnPanel = false,
             .detailInTree = false,
             .detailLocksSource = false,
             .commonSource = false},
    .integration = {.wpTypeAndQMode = IntegrationColumn::None,
                    .compactLayout = false,
                    .lockedUnderAutoRate = false,
                    .realTimeModes = true},
    .update = {.ownPanel = false,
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
                  .ownUpdateStatusBits = false,
                  .inputModulesInFile = false,
                  .viewColumnsSince = 0.0,
                  .wiringPanelAlways = false,
                  .splitWiring = false,
                  .repairedSettingsFlag = false,
                  .missesReadingsAtFastestRate = false},
};

}  // namespace

bool RegisterQX300Driver() {
  // The "*IDN?" model code, the name, the kind and the element count.
  static const ModelIdentRow kIdentification[] = {{"QX301", "QX301", CEqQX300::Kind(), 1}};
  ModelKindRow row;
  row.Kind = CEqQX300::Kind();
  row.Name = "QX300";
  row.Family = ModelFamily::Added;
  row.FilterIndex = -1;  // no box of its own in the search windows' filter
  // Searched for, over a plain socket, by its USB serial number, any firmware.
  row.Searched = true;
  row.EthernetLogin = false;
  row.UsbByNumber = false;
  row.RefusedFirmwareEndings = {};
  row.Pictures = kQX300Pictures;
  if (!AddModelKind(row, kIdentification)) return false;
  RegisterModelAbilities(CEqQX300::Kind(), kAbilities);
  // The panels it offers: its two.
  RegisterPanelOffer(CEqQX300::Kind(), Panels(SettingKey::UpdateRate, SettingKey::Averag));
  return RegisterModelDriver(CEqQX300::Kind(),
                             [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<CEqQX300>(); });
}
