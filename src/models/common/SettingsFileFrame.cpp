#include "models/common/SettingsFileFrame.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/UiConstants.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/SettingRecordsGroups.h"

namespace models::settingsfile {

namespace {

constexpr int kTextResetIntegration = 603;

// Integration states of the integration group's list.
constexpr int kIntegReady = 1;
constexpr int kIntegStart = 2;
constexpr int kIntegStop = 3;

}  // namespace

bool IntegrationAllowsLoad(CEquipment& eq, const char* className) {
  IntegrateGroup states;
  states.Mask = 0x20;
  states.Element = -1;
  if (eq.GetIntegrate(&states) != 0) return false;
  std::array<std::uint8_t, 7> selection{};
  const int n = std::clamp(eq.GetElementNum(false), 0, static_cast<int>(selection.size()));
  for (int e = 1; e <= n; ++e) {
    IntegrateGroup one;
    one.Mask = 0x400;
    one.Element = e;
    if (eq.GetIntegrate(&one) != 0) return false;
    selection[static_cast<std::size_t>(e - 1)] = one.ElementSelect[static_cast<std::size_t>(e - 1)];
  }
  for (int e = 1; e <= n; ++e) {
    const int state = states.States[static_cast<std::size_t>(e - 1)];
    if (state == kIntegReady || state == kIntegStart) {
      WriteAppLog(QString(), QString::fromLatin1(className), QStringLiteral("FileToEquipment"),
                  QStringLiteral("Integration running"), QString::number(e), LogWarning);
      return false;
    }
  }
  for (int e = 1; e <= n; ++e) {
    if (states.States[static_cast<std::size_t>(e - 1)] != kIntegStop) continue;
    if (ShowMessageBoxById(kTextResetIntegration, fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES) return false;
    IntegrateGroup reset;
    reset.Mask = 0x410;
    reset.Element = e;
    reset.ElementSelect = selection;
    reset.ElementSelect[static_cast<std::size_t>(e - 1)] = 1;
    eq.SetIntegrate(&reset);
  }
  return true;
}

QString SettingsFile(const QString& file) {
  if (!file.isEmpty()) return file;
  CConfigData* cfg = AppServices::Get().Config();
  return cfg ? cfg->SettingsFilePath : QString();
}

bool RegistryEntry(int index, EquipmentEntry& entry) {
  CConfigData* cfg = AppServices::Get().Config();
  return cfg && cfg->GetEquipmentEntry(index, entry) && entry.Equipment;
}

void Message(bool interactive, int text, fw::UINT flags) {
  if (interactive) ShowMessageBoxById(text, flags);
}

}  // namespace models::settingsfile
