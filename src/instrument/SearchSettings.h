#pragma once

#include <QString>

#include <functional>

class CEquipment;
struct ConnectionSetting;

// What the device searches read of the program's settings.
//
// The values the configuration store reads at start-up come from the store
// of the run (AppServices::Config); without one, from the application
// settings file (AppState::SettingsFilePath) with the store's rules. A
// source installed with SetSearchSettingsSource replaces both (tests). The
// keys the searches read themselves at every search ([DEBUG]
// EtherInitializeTimeout and QX8500Ip, [SYSTEM] MaskOption) are always read
// from the settings file.
struct SearchSettings {
  int SearchOption = 0;         // [SYSTEM] SearchOption; 3 while demo mode starts
  int IsAdmin = 0;              // the administrator rule of [SYSTEM] User
  int DemoActive = 0;           // the program runs in demo mode
  int PingCommandNumber = 1;    // [DEBUG] echo requests per address of the ping command
  int PingCommandTimeout = 150; // [DEBUG] milliseconds the sweep waits for one ping command
};

using SearchSettingsSource = std::function<SearchSettings()>;
void SetSearchSettingsSource(SearchSettingsSource source);
SearchSettings CurrentSearchSettings();

namespace searchsettings {

// [DEBUG] EtherInitializeTimeout (default 300, units of 100 ms; a value
// below 1 counts as 1).
int EtherInitializeTimeout();
// [DEBUG] QX8500Ip (at most 260 characters, default empty).
QString QX8500Ip();
// [SYSTEM] MaskOption (at most 260 characters, default empty).
QString MaskOption();

}  // namespace searchsettings

// Reading an instrument's own communication settings into its record (the
// automatic search with its read-settings flag): the reader the application
// installs (the connect registry's AccessCommSetting), or a test's; without
// one (nullptr) no record is read.
using CommSettingReader = std::function<bool(CEquipment& scratch, ConnectionSetting* record, bool read)>;
void SetCommSettingReader(CommSettingReader reader);
CommSettingReader CurrentCommSettingReader();
