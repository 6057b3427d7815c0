#pragma once

class CConfigData;
class QString;

// The setting tree's [SETTINGINFO] keys of a settings file (file empty: the
// application settings file): TreeItemNumber and TreeItemState0.. over the
// store's TreeExpandStates, TreeColumnNumber and TreeColumnWidth0.. over its
// TreeColumnWidths (a missing width reads 200 for the first column, 100 for
// the others).
void LoadSettingInfoKeys(CConfigData& cfg, const QString& file);
void SaveSettingInfoKeys(const CConfigData& cfg, const QString& file);

// Installs both as the AppServices hooks SaveSettingInfo and LoadSettingInfo
// over cfg (null: removes them). The setting panel host replaces them with
// its own when it exists.
void InstallSettingInfoHooks(CConfigData* cfg);
