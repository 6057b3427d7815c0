/*
 * Works out where the simulator's ini file lies and reads the login password from it.
 */
#include "sim/SimSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace sim {

QString SettingsFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/QXSim/QXSim.ini");
}

QByteArray SimulatorPassword() {
  QSettings settings(SettingsFilePath(), QSettings::IniFormat);
  const QString value = settings.value(QStringLiteral("Login/Password")).toString();
  // An empty stored value falls back too, not just a missing one.
  return value.isEmpty() ? QByteArray(kDefaultPassword) : value.toLatin1();
}

}  // namespace sim
