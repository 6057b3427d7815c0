#pragma once

// What the tests against QXSim share to reach a simulated instrument and to
// read back what it was sent: the connection record, its answers, and the
// commands the simulator's traffic log holds for it.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>

#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"

namespace testsim {

// The LAN record that reaches the simulated instrument of model kind `kind`
// on `port`.
inline ConnectionSetting SimRecord(int kind, int port) {
  ConnectionSetting record;
  record.ModelKind = kind;
  record.WireKind = 1;
  record.IP = kSimulatorIp;
  record.Serial = QStringLiteral("Simulator");
  record.SimPort = port;
  return record;
}

// The instrument's first unknown or refused command ("0" when none); its
// answer also means the simulator has logged every command sent before.
inline std::string Unknown(CEquipment& eq) {
  QString reply;
  eq.Query(eq.DeviceId, QStringLiteral(":SIMulator:UNKNown?"), reply);
  return reply.toStdString();
}

// The instrument's own answer to the query form of a setting command.
inline QString Ask(CEquipment& eq, const char* command) {
  QString reply;
  eq.Query(eq.DeviceId, QString::fromLatin1(command).section(QLatin1Char(' '), 0, 0) + QLatin1Char('?'), reply);
  return reply.trimmed();
}

// The commands instrument i (counted from 0) received, as the traffic log
// `file` holds them from byte `from` on, in order, without the simulator's
// own commands.
inline QStringList LoggedCommands(const QString& file, qint64 from, int i) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
  f.seek(from);
  static const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (.*)$"));
  QStringList out;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw));
    if (!m.hasMatch() || m.captured(1).toInt() != i + 1) continue;
    if (!m.captured(2).startsWith(QStringLiteral(":SIM"), Qt::CaseInsensitive)) out << m.captured(2);
  }
  return out;
}

// Only the setting commands of `commands` (no queries).
inline QStringList SettingCommands(const QStringList& commands) {
  QStringList out;
  for (const QString& c : commands)
    if (!c.section(QLatin1Char(' '), 0, 0).endsWith(QLatin1Char('?'))) out << c;
  return out;
}

}  // namespace testsim
