// The least SETTINGINFO reader and writer, in place of the setting panel
// host's until it exists: the setting tree's item states and column widths
// of the configuration store, in a settings file's [SETTINGINFO] section.
#include "app/SettingInfo.h"

#include <QString>

#include "base/AppServices.h"
#include "base/CIniFileMap.h"
#include "core/CConfigData.h"
#include "framework/Profile.h"

namespace {

const QString kSection = QStringLiteral("SETTINGINFO");

}  // namespace

void LoadSettingInfoKeys(CConfigData& cfg, const QString& file) {
  const QString path = cfg.TargetFile(file);
  // A missing count reads as 0, so the list ends up empty: loading replaces the store's states and
  // does not merge with them.
  const int items = fw::GetPrivateProfileInt(kSection, QStringLiteral("TreeItemNumber"), 0, path);
  cfg.TreeExpandStates.clear();
  for (int i = 0; i < items; ++i)
    cfg.TreeExpandStates.push_back(
        fw::GetPrivateProfileInt(kSection, QStringLiteral("TreeItemState%1").arg(i), 0, path) != 0);
  const int columns = fw::GetPrivateProfileInt(kSection, QStringLiteral("TreeColumnNumber"), 0, path);
  cfg.TreeColumnWidths.clear();
  // The count decides how many widths are read, and gaps take the defaults: a count of 3 with only
  // TreeColumnWidth1=80 present gives 200, 80, 100.
  for (int c = 0; c < columns; ++c)
    cfg.TreeColumnWidths.push_back(
        fw::GetPrivateProfileInt(kSection, QStringLiteral("TreeColumnWidth%1").arg(c), c == 0 ? 200 : 100, path));
}

void SaveSettingInfoKeys(const CConfigData& cfg, const QString& file) {
  const QString path = cfg.TargetFile(file);
  CIniFileMap map;
  auto write = [&](const QString& key, int value) {
    map.WriteProfileString(kSection, key, QString::number(value), path);
  };
  // The count must match the states written below, because the loader stops at it. This function
  // deletes no keys: after a shrink from 5 items to 3, it writes states 0 to 2 and the count keeps
  // any older state 3 or 4 from being read.
  write(QStringLiteral("TreeItemNumber"), int(cfg.TreeExpandStates.size()));
  for (size_t i = 0; i < cfg.TreeExpandStates.size(); ++i)
    write(QStringLiteral("TreeItemState%1").arg(i), cfg.TreeExpandStates[i] ? 1 : 0);
  write(QStringLiteral("TreeColumnNumber"), int(cfg.TreeColumnWidths.size()));
  for (size_t c = 0; c < cfg.TreeColumnWidths.size(); ++c)
    write(QStringLiteral("TreeColumnWidth%1").arg(c), cfg.TreeColumnWidths[c]);
  map.Unload();
}

void InstallSettingInfoHooks(CConfigData* cfg) {
  AppServices& services = AppServices::Get();
  if (!cfg) {
    services.SetSaveSettingInfo(nullptr);
    services.SetLoadSettingInfo(nullptr);
    return;
  }
  // Both hooks hold the pointer, not a copy of the store, so cfg must outlive them or be removed
  // first by a call with null.
  services.SetSaveSettingInfo([cfg](const QString& file) { SaveSettingInfoKeys(*cfg, file); });
  services.SetLoadSettingInfo([cfg](const QString& file) { LoadSettingInfoKeys(*cfg, file); });
}
