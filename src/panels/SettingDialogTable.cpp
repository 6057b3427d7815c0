/*
 * Pairs a fixed table of panels with a map of factories that can change at run time, both looked
 * up by setting key, and decides whether a table row applies to an instrument. The table is
 * constant and needs no lock, while the map is reached only under one mutex. ScopedPanelFactory
 * swaps a factory through the same register and find functions. The availability check uses
 * neither store: it asks the model kind first, then the instrument's model object.
 */
#include "panels/SettingDialogTable.h"

#include <map>
#include <mutex>

#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKindTable.h"

// clang-format off
const SettingDialogInfo SettingDialogTable[kSettingDialogCount] = {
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

namespace {

// Guards factories(). It is not recursive, so code that holds it must not call the register or
// find functions.
std::mutex g_factoryMutex;
// The map is built on first use, so a registration made during static initialisation of another
// source file still finds it ready. Callers hold g_factoryMutex.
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
  // An empty factory tests false and removes the key; erasing a key that is not there does
  // nothing. A second registration replaces the first.
  if (factory)
    factories()[settingKey] = std::move(factory);
  else
    factories().erase(settingKey);
}

// Returns a copy made under the lock, so the caller can run it unlocked and keep it after the key
// is registered anew.
PanelFactory FindPanelFactory(int settingKey) {
  std::lock_guard lock(g_factoryMutex);
  auto it = factories().find(settingKey);
  return it == factories().end() ? PanelFactory() : it->second;
}

// The old factory must be fetched in the initialiser list, before the body overwrites it.
ScopedPanelFactory::ScopedPanelFactory(int settingKey, PanelFactory factory)
    : key_(settingKey), previous_(FindPanelFactory(settingKey)) {
  RegisterPanelFactory(settingKey, std::move(factory));
}

// If the key had no factory before, previous_ is empty and this call removes the key again.
ScopedPanelFactory::~ScopedPanelFactory() { RegisterPanelFactory(key_, std::move(previous_)); }

bool IsSettingDialogAvailable(const SettingDialogInfo& row, const EquipmentEntry& entry, int modelKind) {
  // What the kind offers (its kind row), then what the model fills, then
  // the instrument's options.
  if (!ModelOffersPanel(modelKind, row.settingKey)) return false;
  CEquipment* eq = entry.Equipment;
  // Must come before the switch and the panel check, which all go through this pointer.
  if (!eq) return false;
  if (!eq->IsSettingPanelEnable(row.settingKey)) return false;
  switch (row.settingKey) {
    case kSettingFrequency: return !eq->IsAddFrequencyEnable();
    // The two harmonics panels exclude each other: with dual harmonics on only kSettingHarmGroup
    // passes, otherwise kSettingHarmonics passes if harmonics are enabled.
    case kSettingHarmonics: return eq->IsHarmonicsEnable() && !eq->IsDualHarmonicsEnable();
    case kSettingHarmGroup: return eq->IsDualHarmonicsEnable();
    case kSettingDAOutput: return eq->IsDAOutputEnable();
    case kSettingDelta: return eq->IsDeltaEnable() && eq->IsWiringPanelEnable();
    case kSettingMotor:
    case kSettingMotorAux: return eq->IsMotorEnable();
    case kSettingAux: return eq->IsAuxEnable();
    // The kind's wiringPanelAlways replaces only the option test; the checks above still apply.
    case kSettingWiring: return eq->IsWiringPanelEnable() || AbilitiesOf(modelKind).equipment.wiringPanelAlways;
    default: return true;
  }
}
