#include "panels/SettingDialogTable.h"

#include <map>
#include <mutex>

#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"

// clang-format off
const SettingDialogInfo SettingDialogTable[kSettingDialogCount] = {
  {kSettingWiring,       408,   "CSettingWiring",      71,  0x6fffc},
  {kSettingEfficiency,   1581,  "CSettingEfficiency",  332, 0x6e1c0},
  {kSettingRange,        401,   "CSettingRange",       256, 0x6fffc},
  {kSettingScaling,      402,   "CSettingScaling",     128, 0x6fffc},
  {kSettingSyncSrc,      407,   "CSettingSyncSrc",     98,  0x6fffc},
  {kSettingFilter,       404,   "CSettingFilter",      107, 0x6fffc},
  {kSettingUpdateRate,   403,   "CSettingUpdateRate",  83,  0x6fffc},
  {kSettingAverag,       405,   "CSettingAveraging",   101, 0x6fffc},
  {kSettingIntegration,  1572,  "CSettingIntegration", 438, 0x6fffc},
  {kSettingDisplay,      1583,  "CSettingDisplay",     142, 0x6e1c0},
  {kSettingDisplay400,   1613,  "CSettingDisplay400",  142, 0x1e3c},
  {kSettingMeasure,      1579,  "CSettingMeasure",     327, 0x6fffc},
  {kSettingFrequency,    1578,  "CSettingFrequency",   328, 0x4e1c0},
  {kSettingUtility,      410,   "CSettingUtility",     198, 0x6fffc},
  {kSettingUDefFunction, 1574,  "CSettingUDef",        286, 0x6e1c0},
  {kSettingDAOutput,     1575,  "CSettingDAOutput",    223, 0x6dfbc},
  {kSettingWave,         1576,  "CSettingWave",        314, 0x6e1c0},
  {kSettingHarmonics,    409,   "CSettingHarmonics",   202, 0x4fffc},
  {kSettingHarmGroup,    1573,  "CSettingHarmGroup",   202, 0x64080},
  {kSettingDelta,        1577,  "CSettingDelta",       321, 0x6e1c0},
  {kSettingMotor,        1582,  "CSettingMotor",       346, 0x4c180},
  {kSettingAux,          1595,  "CSettingAux",         393, 0x44080},
  {kSettingMotorAux,     10101, "CSettingMotorAux",    413, 0x20000},
};
// clang-format on

namespace {

std::mutex g_factoryMutex;
std::map<int, PanelFactory>& factories() {
  static std::map<int, PanelFactory> map;
  return map;
}

}  // namespace

const SettingDialogInfo* FindSettingDialogInfo(int settingKey) {
  for (const SettingDialogInfo& row : SettingDialogTable)
    if (row.settingKey == settingKey) return &row;
  return nullptr;
}

void RegisterPanelFactory(int settingKey, PanelFactory factory) {
  std::lock_guard lock(g_factoryMutex);
  if (factory)
    factories()[settingKey] = std::move(factory);
  else
    factories().erase(settingKey);
}

PanelFactory FindPanelFactory(int settingKey) {
  std::lock_guard lock(g_factoryMutex);
  auto it = factories().find(settingKey);
  return it == factories().end() ? PanelFactory() : it->second;
}

ScopedPanelFactory::ScopedPanelFactory(int settingKey, PanelFactory factory)
    : key_(settingKey), previous_(FindPanelFactory(settingKey)) {
  RegisterPanelFactory(settingKey, std::move(factory));
}

ScopedPanelFactory::~ScopedPanelFactory() { RegisterPanelFactory(key_, std::move(previous_)); }

bool IsSettingDialogAvailable(const SettingDialogInfo& row, const EquipmentEntry& entry, int modelKind) {
  // The settings-only drivers (QX110 and the QX130, one driver) pass every
  // mask: what their model fills decides.
  const bool settingsOnly = modelkind::IsSettingsOnly(modelKind);
  if (!settingsOnly && !(row.modelMask & (1u << modelKind))) return false;
  CEquipment* eq = entry.Equipment;
  if (!eq) return false;
  if (!eq->IsSettingPanelEnable(row.settingKey)) return false;
  switch (row.settingKey) {
    case kSettingFrequency: return !eq->IsAddFrequencyEnable();
    case kSettingHarmonics: return eq->IsHarmonicsEnable() && !eq->IsDualHarmonicsEnable();
    case kSettingHarmGroup: return eq->IsDualHarmonicsEnable();
    case kSettingDAOutput: return eq->IsDAOutputEnable();
    case kSettingDelta: return eq->IsDeltaEnable() && eq->IsWiringPanelEnable();
    case kSettingMotor:
    case kSettingMotorAux: return eq->IsMotorEnable();
    case kSettingAux: return eq->IsAuxEnable();
    case kSettingWiring: return eq->IsWiringPanelEnable() || modelkind::IsQX8500Family(modelKind);
    default: return true;
  }
}
