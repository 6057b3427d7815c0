#pragma once

#include <functional>
#include <memory>

#include "panels/SettingKey.h"

class CEquipment;
class CSettingBase;
struct EquipmentEntry;

// Makes a new panel object (no window yet) for a registry row.
using PanelFactory = std::function<std::unique_ptr<CSettingBase>()>;

// One row of the panel registry: the group, the template the panel is made
// from, its class's name and the title (language group 3). Which kinds
// show it is their kind rows' offer (instrument/ModelKindTable.h).
struct SettingDialogInfo {
  int settingKey = 0;
  int dialogId = 0;
  const char* className = nullptr;
  int titleKey = 0;
};

// The 23 rows in the order the panels are stacked on the setting page.
constexpr int kSettingDialogCount = 23;
extern const SettingDialogInfo SettingDialogTable[kSettingDialogCount];

// The row of a key, or null (UDefEvent has none).
const SettingDialogInfo* FindSettingDialogInfo(int settingKey);

// The template of the update-rate panel while the target is a QX9600.
constexpr int kUpdateRateQX9600Template = 10103;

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
