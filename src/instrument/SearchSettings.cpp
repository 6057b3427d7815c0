#include "instrument/SearchSettings.h"

#include <mutex>

#include "core/AppState.h"
#include "core/SystemSettings.h"
#include "framework/Profile.h"

namespace {

std::mutex g_mutex;
SearchSettingsSource g_source;
CommSettingReader g_reader;

QString SettingsFile() { return AppState::Get().SettingsFilePath(); }

QString ReadText(const char* section, const char* key) {
  QString value;
  fw::GetPrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), QString(), value, 261,
                              SettingsFile());
  return value;
}

}  // namespace

void SetSearchSettingsSource(SearchSettingsSource source) {
  std::lock_guard lock(g_mutex);
  g_source = std::move(source);
}

SearchSettings CurrentSearchSettings() {
  SearchSettingsSource source;
  {
    std::lock_guard lock(g_mutex);
    source = g_source;
  }
  if (source) return source();
  const QString file = SettingsFile();
  SystemSettings system;
  systemsettings::Read(system, file);
  DebugSettings debug;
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
  return g_reader;
}

namespace searchsettings {

int EtherInitializeTimeout() {
  const int value = fw::GetPrivateProfileInt(QStringLiteral("DEBUG"), QStringLiteral("EtherInitializeTimeout"), 300,
                                             SettingsFile());
  return value < 1 ? 1 : value;
}

QString QX8500Ip() { return ReadText("DEBUG", "QX8500Ip"); }

QString MaskOption() { return ReadText("SYSTEM", "MaskOption"); }

}  // namespace searchsettings
