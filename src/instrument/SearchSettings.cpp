/*
 * Answers the searches' settings from an installed source or, without one, from the settings file,
 * read anew on each call. One mutex guards both installed callables, which are copied out under it
 * and run after its release.
 */
#include "instrument/SearchSettings.h"

#include <mutex>

#include "base/AppState.h"
#include "base/SystemSettings.h"
#include "framework/Profile.h"

namespace {

std::mutex g_mutex;
SearchSettingsSource g_settingsSource;
CommSettingReader g_reader;

QString SettingsFile() { return AppState::Get().SettingsFilePath(); }

QString ReadText(const char* section, const char* key) {
  QString value;
  // The size counts the terminating NUL, hence 260 characters at most.
  fw::GetPrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), QString(), value, 261,
                              SettingsFile());
  return value;
}

}  // namespace

void SetSearchSettingsSource(SearchSettingsSource source) {
  std::lock_guard lock(g_mutex);
  // An empty source brings back the settings file.
  g_settingsSource = std::move(source);
}

SearchSettings CurrentSearchSettings() {
  SearchSettingsSource source;
  {
    // Calling a copy after unlocking lets the source install another one without deadlock, and a
    // concurrent replacement cannot destroy it mid-call.
    std::lock_guard lock(g_mutex);
    source = g_settingsSource;
  }
  if (source) return source();
  // Without a source (the application installs the store of the run): the
  // settings file.
  SystemSettings system;
  DebugSettings debug;
  const QString file = SettingsFile();
  systemsettings::Read(system, file);
  systemsettings::ReadDebug(debug, file);
  SearchSettings s;
  s.SearchOption = system.SearchOption;
  s.IsAdmin = system.IsAdmin;
  s.DemoActive = system.DemoActive;
  s.PingCommandNumber = debug.PingCommandNumber;
  s.PingCommandTimeout = debug.PingCommandTimeout;
  return s;
}

void SetCommSettingReader(CommSettingReader reader) {
  std::lock_guard lock(g_mutex);
  g_reader = std::move(reader);
}

CommSettingReader CurrentCommSettingReader() {
  std::lock_guard lock(g_mutex);
  // The caller holds a copy, so a later SetCommSettingReader does not change it.
  if (g_reader) return g_reader;
  // Without a reader (the application installs the registry's) no record
  // can be read or written.
  return [](CEquipment&, ConnectionSetting*, bool) { return false; };
}

namespace searchsettings {

int EtherInitializeTimeout() {
  const int value =
      fw::GetPrivateProfileInt(QStringLiteral("DEBUG"), QStringLiteral("EtherInitializeTimeout"), 300, SettingsFile());
  // A stored 0 or -5 yields 1; a missing key yields 300.
  return value < 1 ? 1 : value;
}

QString QX8500Ip() { return ReadText("DEBUG", "QX8500Ip"); }

QString MaskOption() { return ReadText("SYSTEM", "MaskOption"); }

}  // namespace searchsettings
