#pragma once

// The instrument's limits, one table per family (tests/fixtures/limits/,
// README.md there): each row a setting, its set command, its range and
// the step one beyond an end. The simulator's and the program's edge tests
// take their ranges from here and nothing else.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cmath>
#include <cstdio>

#include "support/TestEnv.h"

namespace limitstable {

struct Row {
  QByteArray setting;
  QByteArray command;  // "{}" stands for the number
  bool ranged = false;
  double low = 0;
  double high = 0;
  double step = 0;
  QList<QByteArray> before;  // commands sent first
  QByteArray section;        // settings file: "EQMOTOR"; empty: none
  QByteArray key;            // a pattern of the key's name
  QByteArray profiles;       // "*" or names
  // A text setting ("chars 8" in the range column): the most characters it
  // takes; 0 for a number. Such a row is not `ranged`.
  int chars = 0;
  // Where the setting sits in a setup block: a 32-bit word (16-bit where
  // blockBytes is 2) holding the value times `blockScale`, or a double
  // (blockDouble); offset -1: not in a block.
  int blockOffset = -1;
  double blockScale = 1;
  bool blockDouble = false;
  int blockBytes = 4;

  // The field's form as the simulator's block hooks name it.
  QByteArray BlockForm() const { return blockDouble ? "F64" : blockBytes == 2 ? "I16" : "I32"; }
  // `value` as the field holds it: the word's whole number, or the double.
  QByteArray BlockWord(double value) const {
    char text[64];
    if (blockDouble)
      std::snprintf(text, sizeof text, "%.17g", value);
    else
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(std::llround(value * blockScale)));
    return text;
  }

  // The command with `value` in the place of "{}".
  QByteArray With(const QByteArray& value) const { return QByteArray(command).replace("{}", value); }
  // The setting's query: the command's header and "?".
  QByteArray Query() const { return command.left(command.indexOf(' ')) + '?'; }
  // The place of the number among the reply's parts.
  int Part() const {
    const QByteArray args = command.mid(command.indexOf(' ') + 1);
    return static_cast<int>(args.left(args.indexOf("{}")).count(','));
  }
  bool For(const QByteArray& profile) const { return profiles == "*" || profiles.split(' ').contains(profile); }
};

// A number as the tests send it: enough digits that one step beyond an end
// stays beyond it.
inline QByteArray Number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

// The edges of a ranged row: what the instrument takes and what it refuses.
inline QList<double> Legal(const Row& r) { return {r.low, r.high}; }
inline QList<double> Beyond(const Row& r) { return {r.low - r.step, r.high + r.step}; }

// The rows of tests/fixtures/limits/<family>.tsv; empty when it is missing.
inline QList<Row> Load(const char* family) {
  QList<Row> rows;
  QFile f(testenv::fixturesDir() + QStringLiteral("/limits/") + QLatin1String(family) + QStringLiteral(".tsv"));
  if (!f.open(QIODevice::ReadOnly)) return rows;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    if (raw.trimmed().isEmpty() || raw.startsWith('#')) continue;
    const QList<QByteArray> c = raw.split('\t');
    if (c.size() < 7) continue;
    Row r;
    r.setting = c[0];
    r.command = c[1];
    if (c[2].startsWith("chars ")) {
      r.chars = c[2].mid(6).toInt();
    } else if (c[2] != "none") {
      const qsizetype dots = c[2].indexOf("..");
      r.ranged = dots > 0;
      r.low = c[2].left(dots).toDouble();
      r.high = c[2].mid(dots + 2).toDouble();
    }
    r.step = c[3].toDouble();
    if (c[4] != "-")
      for (const QByteArray& b : c[4].split(';')) r.before << b.trimmed();
    if (c[5] != "-") {
      r.section = c[5].left(c[5].indexOf('/'));
      r.key = c[5].mid(c[5].indexOf('/') + 1);
    }
    r.profiles = c[6].trimmed();
    const QByteArray block = c.value(7).trimmed();
    if (!block.isEmpty() && block != "-") {
      const qsizetype at = block.indexOf('@');
      const QByteArray form = block.left(at);
      r.blockOffset = block.mid(at + 1).toInt();
      r.blockDouble = form == "F64";
      if (form.startsWith("I16")) r.blockBytes = 2;
      if (form.contains('*')) r.blockScale = form.mid(form.indexOf('*') + 1).toDouble();
    }
    rows << r;
  }
  return rows;
}

// A quoted text of n characters, as a text row's command takes it.
inline QByteArray Text(int n) { return '"' + QByteArray(n, 'W') + '"'; }

// The families with a table.
inline QList<const char*> Families() { return {"qx7300", "qx8500", "qx9600", "qx600", "qx410"}; }

}  // namespace limitstable
