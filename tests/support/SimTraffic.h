#pragma once

// What the tests against QXSim share to reach a simulated instrument and to
// read back what it was sent: the connection record, its answers, the
// commands and queries the simulator's traffic log holds for it, and the
// check that an instrument's Load gets its connection's replies back.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// Queries with their replies.
using Exchanges = std::vector<std::pair<std::string, std::string>>;

// Every query instrument i (counted from 0) received, with its reply, as the
// traffic log `file` holds them from byte `from` on, in order.
inline Exchanges LoggedQueries(const QString& file, qint64 from, int i) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
  f.seek(from);
  const QByteArray tag = " [" + QByteArray::number(i + 1) + "] ";
  Exchanges out;
  bool asked = false;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const qsizetype at = line.indexOf(tag);
    if (at < 0) continue;
    const qsizetype gt = line.indexOf(" > ", at), lt = line.indexOf(" < ", at);
    if (gt >= 0 && (lt < 0 || gt < lt)) {
      const std::string command = line.mid(gt + 3).toStdString();
      asked = !command.empty() && command.back() == '?';
      if (asked) out.push_back({command, {}});
    } else if (lt >= 0 && asked) {
      out.back().second = line.mid(lt + 3).toStdString();
      asked = false;
    }
  }
  return out;
}

// The queries of one Load: from the first `first` to the next `last`, both
// included; empty when either is missing.
inline Exchanges OneLoad(const Exchanges& all, const std::string& first, const std::string& last) {
  const auto from = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.first == first; });
  const auto to = std::find_if(from, all.end(), [&](const auto& e) { return e.first == last; });
  return to == all.end() ? Exchanges{} : Exchanges(from, to + 1);
}

// Checks that `restore` (settings changed by command, then given back, as a
// settings file written before the change and applied after it) gives
// instrument i every reply of its connection's Load: the first Load in the
// traffic log `file`, from query `first` to `last`, against the Load run
// after `restore`. The numeric items and their counts (":NUM:" queries) are
// the program's own after the connection's Load, and the counts decide how
// many items a Load reads: those are compared with what the instrument held
// before `restore`.
inline void ExpectLoadGivesBack(CEquipment& eq, const QString& file, int i, const std::string& first,
                                const std::string& last, const std::function<void()>& restore) {
  const auto isItem = [](const std::string& command) { return command.rfind(":NUM:", 0) == 0; };
  Exchanges expected;
  std::map<std::string, std::string> programmed;
  const Exchanges connected = OneLoad(LoggedQueries(file, 0, i), first, last);
  ASSERT_FALSE(connected.empty());
  for (const auto& [command, reply] : connected) {
    if (!isItem(command)) {
      expected.push_back({command, reply});
      continue;
    }
    QString now;
    ASSERT_EQ(eq.Query(eq.DeviceId, QString::fromStdString(command), now), 0) << command;
    programmed[command] = now.trimmed().toStdString();
  }
  restore();
  EXPECT_EQ(Unknown(eq), "0");  // also: everything sent so far is logged
  const qint64 mark = QFile(file).size();
  EXPECT_EQ(eq.Load(), 0);
  EXPECT_EQ(Unknown(eq), "0");
  Exchanges after;
  for (const auto& [command, reply] : OneLoad(LoggedQueries(file, mark, i), first, last)) {
    if (!isItem(command)) {
      after.push_back({command, reply});
      continue;
    }
    ASSERT_EQ(programmed.count(command), 1u) << command;
    EXPECT_EQ(reply, programmed[command]) << command;
  }
  ASSERT_EQ(after.size(), expected.size());
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_EQ(after[k], expected[k]) << "query " << k;
}

}  // namespace testsim
