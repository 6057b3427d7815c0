#pragma once

#include <functional>
#include <iterator>
#include <memory>

#include "panels/base/SettingKey.h"

class CEquipment;
class CSettingBase;
struct EquipmentEntry;

// Makes a new panel object (no window yet) for a registry row.
using PanelFactory = std::function<std::unique_ptr<CSettingBase>()>;

// One row of the panel registry: the group, the template the panel is made
// from, its class's name and the title (language group 3). Which kinds
// show it is what each kind's driver registered (RegisterPanelOffer,
// instrument/ModelKindTable.h).
struct SettingDialogInfo {
  int settingKey = 0;
  int dialogId = 0;
  const char* className = nullptr;
  int titleKey = 0;
};

// The rows in the order the panels are stacked on the setting page: every
// group but UDefEvent, which has no panel.
// clang-format off
inline constexpr SettingDialogInfo SettingDialogTable[] = {
  {kSettingWiring,       408,   "CSettingWiring",      71},
  {kSettingEfficiency,   1581,  "CSettingEfficiency",  332},
  {kSettingRange,        401,   "CSettingRange",       256},
  {kSettingScaling,      402,   "CSettingScaling",     128},
  {kSettingSyncSrc,      407,   "CSettingSyncSrc",     98},
  {kSettingFilter,       404,   "CSettingFilter",      107},
  {kSettingUpdateRate,   403,   "CSettingUpdateRate",  83},
  {kSettingAverag,       405,   "CSettingAveraging",   101},
  {kSettingIntegration,  1572,  "CSettingIntegration", 438},
  {kSettingDisplay,      1583,  "CSettingDisplay",     142},
  {kSettingDisplay400,   1613,  "CSettingDisplay400",  142},
  {kSettingMeasure,      1579,  "CSettingMeasure",     327},
  {kSettingFrequency,    1578,  "CSettingFrequency",   328},
  {kSettingUtility,      410,   "CSettingUtility",     198},
  {kSettingUDefFunction, 1574,  "CSettingUDef",        286},
  {kSettingDAOutput,     1575,  "CSettingDAOutput",    223},
  {kSettingWave,         1576,  "CSettingWave",        314},
  {kSettingHarmonics,    409,   "CSettingHarmonics",   202},
  {kSettingHarmGroup,    1573,  "CSettingHarmGroup",   202},
  {kSettingDelta,        1577,  "CSettingDelta",       321},
  {kSettingMotor,        1582,  "CSettingMotor",       346},
  {kSettingAux,          1595,  "CSettingAux",         393},
  {kSettingMotorAux,     10101, "CSettingMotorAux",    413},
};
// clang-format on
constexpr int kSettingDialogCount = static_cast<int>(std::size(SettingDialogTable));

// Every group has its one row, UDefEvent none.
constexpr bool OneRowPerPanelGroup() {
  for (int key = 0; key < kSettingKeyCount; ++key) {
    int rows = 0;
    for (const SettingDialogInfo& row : SettingDialogTable) rows += row.settingKey == key ? 1 : 0;
    if (rows != (key == kSettingUDefEvent ? 0 : 1)) return false;
  }
  return kSettingDialogCount == kSettingKeyCount - 1;
}
static_assert(OneRowPerPanelGroup(), "one registry row per setting group with a panel");

// The row of a key, or null (UDefEvent has none).
const SettingDialogInfo* FindSettingDialogInfo(int settingKey);

// The template of the update-rate panel laid out for the update mode,
// measuring method, response and trigger (a target whose model answers so).
constexpr int kUpdateRateModeTemplate = 10103;

// Panel classes register how they are made, by key (a panel library's
// start-up function; tests register stand-ins). A key without a factory
// gets no panel. Registering null removes the factory.
void RegisterPanelFactory(int settingKey, PanelFactory factory);
PanelFactory FindPanelFactory(int settingKey);

// A factory registration that lasts as long as the object (tests): the
// factory it replaced comes back when it goes.
class ScopedPanelFactory {
 public:
  ScopedPanelFactory(int settingKey, PanelFactory factory);
  ~ScopedPanelFactory();
  ScopedPanelFactory(const ScopedPanelFactory&) = delete;
  ScopedPanelFactory& operator=(const ScopedPanelFactory&) = delete;

 private:
  int key_;
  PanelFactory previous_;
};

// Whether the row's panel exists for an instrument of that model kind: the
// kind offers it, the model object fills it, and the instrument's options
// allow it.
bool IsSettingDialogAvailable(const SettingDialogInfo& row, const EquipmentEntry& entry, int modelKind);
