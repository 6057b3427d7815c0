/*
 * Answers how a setting key's panel is made and whether an instrument shows it. Rows come from a
 * constant table, while factories sit in a map filled at run time under a mutex. The availability
 * check does not consult that map, so an available row can still have no factory.
 */
#include "panels/base/SettingDialogTable.h"

#include <map>
#include <mutex>

#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelKindTable.h"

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
  // The caller gets a copy and runs it after the lock is released, unaffected by later
  // replacements.
  return it == factories().end() ? PanelFactory() : it->second;
}

// previous_ is read before the body overwrites the entry. Nested scopes for one key must end in
// reverse order, or the wrong factory comes back.
ScopedPanelFactory::ScopedPanelFactory(int settingKey, PanelFactory factory)
    : key_(settingKey), previous_(FindPanelFactory(settingKey)) {
  RegisterPanelFactory(settingKey, std::move(factory));
}

// An empty previous_ erases the entry, so a key that had no factory has none again.
ScopedPanelFactory::~ScopedPanelFactory() { RegisterPanelFactory(key_, std::move(previous_)); }

bool IsSettingDialogAvailable(const SettingDialogInfo& row, const EquipmentEntry& entry, int modelKind) {
  // What the kind's driver registered for it, then what the model fills,
  // then the instrument's options.
  if (!ModelOffersPanel(modelKind, row.settingKey)) return false;
  CEquipment* eq = entry.Equipment;
  if (!eq) return false;
  if (!eq->IsSettingPanelEnable(row.settingKey)) return false;
  switch (row.settingKey) {
    case kSettingFrequency: return !eq->IsAddFrequencyEnable();
    // With both harmonics options on, only kSettingHarmGroup passes, so the two panels exclude
    // each other.
    case kSettingHarmonics: return eq->IsHarmonicsEnable() && !eq->IsDualHarmonicsEnable();
    case kSettingHarmGroup: return eq->IsDualHarmonicsEnable();
    case kSettingDAOutput: return eq->IsDAOutputEnable();
    case kSettingDelta: return eq->IsDeltaEnable() && eq->IsDeltaWiringEnable();
    case kSettingMotor:
    case kSettingMotorAux: return eq->IsMotorEnable();
    case kSettingAux: return eq->IsAuxEnable();
    case kSettingWiring: return eq->IsWiringPanelEnable();
    default: return true;
  }
}
