#pragma once

// Settings files damaged as files are met in the field (every number of the
// instrument's sections turned into text, NaN, a value out of range, 20
// digits; a section cut short), and what the instrument holds, read back
// through its own queries: the queries an instrument was asked while the
// program loaded it, each asked again.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <map>

#include "instrument/CEquipment.h"
#include "support/SimTraffic.h"

namespace damagedfiles {

// The setting queries instrument i (from 0) was asked from byte `from` of
// the traffic log on: each header once, in order of first use, without the
// error queue, the status registers and the identity (asking them changes
// or tells nothing of the settings).
inline QStringList SettingQueries(const QString& traffic, qint64 from, int i) {
  QStringList out;
  static const QRegularExpression skipped(QStringLiteral("^(\\*|:STAT|:SYST:ERR|:COMM|:SYST:COMM:COMM)"),
                                          QRegularExpression::CaseInsensitiveOption);
  for (const QString& c : testsim::LoggedCommands(traffic, from, i)) {
    const QString command = c.section(QLatin1Char(';'), 0, 0).trimmed();
    if (!command.endsWith(QLatin1Char('?')) || command.contains(QLatin1Char(' ')) || skipped.match(command).hasMatch() ||
        out.contains(command))
      continue;
    out << command;
  }
  return out;
}

// What the instrument answers to each query.
using State = std::map<QString, QString>;
inline State Read(CEquipment& eq, const QStringList& queries) {
  State out;
  for (const QString& q : queries) {
    QString reply;
    eq.Query(eq.DeviceId, q, reply);
    out[q] = reply.trimmed();
  }
  return out;
}

// The settings whose answer differs between two read-outs, "query: before
// -> after" each.
inline QStringList Changed(const State& before, const State& after) {
  QStringList out;
  for (const auto& [query, value] : before) {
    const auto at = after.find(query);
    const QString now = at == after.end() ? QStringLiteral("(none)") : at->second;
    if (now != value) out << query + QStringLiteral(": ") + value + QStringLiteral(" -> ") + now;
  }
  return out;
}

// The instrument's error queue, read until it is empty: the errors it held
// (none: empty).
inline QStringList Errors(CEquipment& eq) {
  QStringList out;
  for (int k = 0; k < 50; ++k) {
    QString reply;
    eq.Query(eq.DeviceId, QStringLiteral(":STAT:ERR?"), reply);
    if (reply.trimmed().startsWith(QLatin1Char('0')) || reply.trimmed().isEmpty()) break;
    out << reply.trimmed();
  }
  return out;
}

// True for the instrument's sections of a settings file ("EQINPUT1"), not
// its identity ("EQVERSION1") or the program's own.
inline bool InstrumentSection(const QString& name) {
  return name.startsWith(QStringLiteral("EQ")) && !name.startsWith(QStringLiteral("EQVERSION"));
}

// A copy of settings file `from` at `to`: `edit` is given each key line
// ("Key=Value") of an instrument section with the section's name and
// answers the line to write (empty: left out).
template <class Edit>
void Rewrite(const QString& from, const QString& to, Edit edit) {
  QFile in(from);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly | QIODevice::Text)) << from.toStdString();
  QStringList out;
  QString section;
  for (const QString& raw : QString::fromLatin1(in.readAll()).split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
      out << raw;
      continue;
    }
    if (!InstrumentSection(section) || !line.contains(QLatin1Char('='))) {
      out << raw;
      continue;
    }
    const QString edited = edit(section, line);
    if (!edited.isEmpty()) out << edited;
  }
  QFile::remove(to);
  QFile o(to);
  ASSERT_TRUE(o.open(QIODevice::WriteOnly | QIODevice::Text)) << to.toStdString();
  o.write(out.join(QLatin1Char('\n')).toLatin1());
}

// Every number of the instrument's sections replaced by `text`.
inline void Damage(const QString& from, const QString& to, const QString& text) {
  Rewrite(from, to, [&](const QString&, const QString& line) {
    const QString key = line.section(QLatin1Char('='), 0, 0);
    bool number = false;
    line.section(QLatin1Char('='), 1).trimmed().toDouble(&number);
    return number ? key + QLatin1Char('=') + text : line;
  });
}

// Section `section` cut after its first `keep` keys.
inline void Cut(const QString& from, const QString& to, const QString& section, int keep) {
  int seen = 0;
  Rewrite(from, to, [&](const QString& name, const QString& line) {
    if (name != section) return line;
    return seen++ < keep ? line : QString();
  });
}

}  // namespace damagedfiles
