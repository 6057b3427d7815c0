#pragma once

#include <QByteArray>
#include <QString>

// The simulator's own settings file: $XDG_CONFIG_HOME/QXSim/QXSim.ini.
namespace sim {

// The fixed password of the program's simulator address text.
inline constexpr const char* kDefaultPassword = "40617395";

QString SettingsFilePath();
// [Login] Password, or kDefaultPassword when the file or key is missing.
QByteArray SimulatorPassword();

}  // namespace sim
