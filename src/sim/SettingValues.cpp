/*
 * Builds closures that check one command's parameters and write the canonical text a later query
 * returns. Each factory captures its limits or token list by value, so the closure can be kept in
 * a table and run repeatedly. Checks run first and the reply is assigned last, so a refused
 * command leaves the caller's reply untouched. Numbers are rendered afresh from the parsed value,
 * so the sender's spelling does not survive.
 */
#include "sim/SettingValues.h"

#include <QDate>

#include <cmath>
#include <cstdio>

#include "sim/Numbers.h"

namespace sim::values {
namespace {

bool real(const QByteArray& text, double* v) {
  bool ok = false;
  *v = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(*v);
}

// One unquoted parameter, upper case.
bool word(const ScpiCommand& cmd, QByteArray* out) {
  if (cmd.args.size() != 1 || cmd.argIsString[0]) return false;
  *out = cmd.args[0].trimmed().toUpper();
  return true;
}

}  // namespace

// fmt must consume exactly one double; the buffer keeps at most 63 characters of the result.
QByteArray FormatReal(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

QByteArray Quoted(const QByteArray& text) {
  QByteArray inner = text;
  inner.replace("\"", "\"\"");
  return '"' + inner + '"';
}

// The tolerance is relative: 100 and 100.00000001 match (1e-8 against 1e-7), while zero matches
// only zero.
bool SameNumber(const QByteArray& a, const QByteArray& b) {
  double x = 0, y = 0;
  if (!real(a, &x) || !real(b, &y)) return false;
  return std::fabs(x - y) <= 1e-9 * qMax(std::fabs(x), std::fabs(y));
}

int TokenPosition(const QList<QByteArray>& tokens, const QByteArray& value) {
  const QByteArray v = value.trimmed().toUpper();
  // Text is compared over the whole list first, so an exact spelling wins over an earlier token of
  // equal value.
  for (int i = 0; i < tokens.size(); ++i)
    if (v == tokens[i]) return i;
  for (int i = 0; i < tokens.size(); ++i)
    if (SameNumber(v, tokens[i])) return i;
  return -1;
}

// The parameter is upper-cased before the lookup, so a token listed with lower-case letters would
// never match.
Parse Tokens(QList<QByteArray> tokens) {
  return [tokens](const ScpiCommand& cmd, QByteArray* reply) {
    QByteArray w;
    if (!word(cmd, &w) || !tokens.contains(w)) return false;
    *reply = w;
    return true;
  };
}

Parse NumberTokens(QList<QByteArray> tokens) {
  return [tokens](const ScpiCommand& cmd, QByteArray* reply) {
    QByteArray w;
    if (!word(cmd, &w)) return false;
    const int p = TokenPosition(tokens, w);
    if (p < 0) return false;
    *reply = tokens[p];
    return true;
  };
}

Parse Boolean() {
  return [](const ScpiCommand& cmd, QByteArray* reply) {
    bool v = false;
    if (cmd.args.size() != 1 || !ParseBoolean(cmd.args[0], &v)) return false;
    *reply = v ? "1" : "0";
    return true;
  };
}

Parse Integers(int count, qint64 min, qint64 max) {
  return [=](const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != count) return false;
    QList<QByteArray> parts;
    for (const QByteArray& a : cmd.args) {
      qint64 v = 0;
      if (!ParseInteger(a, min, max, &v)) return false;
      parts.append(QByteArray::number(v));
    }
    *reply = parts.join(',');
    return true;
  };
}

// Only the pointer fmt is captured, so its text must outlive the parser, as a string literal does.
// Limits apply to the value before fmt rounds it.
Parse Reals(int count, const char* fmt, double min, double max) {
  return [=](const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != count) return false;
    QList<QByteArray> parts;
    for (const QByteArray& a : cmd.args) {
      double v = 0;
      if (!real(a, &v) || v < min || v > max) return false;
      parts.append(FormatReal(fmt, v));
    }
    *reply = parts.join(',');
    return true;
  };
}

Parse Reals(const char* fmt, QList<Limit> limits) {
  return [=](const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != limits.size()) return false;
    QList<QByteArray> parts;
    // The size check above keeps both lists in step, so index k is valid in each.
    for (qsizetype k = 0; k < limits.size(); ++k) {
      double v = 0;
      if (!real(cmd.args[k], &v) || v < limits[k].min || v > limits[k].max) return false;
      parts.append(FormatReal(fmt, v));
    }
    *reply = parts.join(',');
    return true;
  };
}

Parse Text(int maxLength) {
  return [=](const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() != 1 || !cmd.argIsString[0] || cmd.args[0].size() > maxLength) return false;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters.
    for (char ch : cmd.args[0])
      if (static_cast<unsigned char>(ch) < 0x20) return false;
    *reply = Quoted(cmd.args[0]);
    return true;
  };
}

Parse Time() {
  return [](const ScpiCommand& cmd, QByteArray* reply) {
    qint64 h = 0, m = 0, s = 0;
    // 0:00:00 to 10000:00:00.
    if (cmd.args.size() != 3 || !ParseInteger(cmd.args[0], 0, 10000, &h) || !ParseInteger(cmd.args[1], 0, 59, &m) ||
        !ParseInteger(cmd.args[2], 0, 59, &s) || (h == 10000 && (m != 0 || s != 0)))
      return false;
    *reply = QByteArray::number(h) + ',' + QByteArray::number(m) + ',' + QByteArray::number(s);
    return true;
  };
}

Parse DateTime(int firstYear, int lastYear) {
  return [=](const ScpiCommand& cmd, QByteArray* reply) {
    const qint64 low[6] = {firstYear, 1, 1, 0, 0, 0};
    const qint64 high[6] = {lastYear, 12, 31, 23, 59, 59};
    if (cmd.args.size() != 6) return false;
    qint64 v[6] = {};
    // Checking the ranges first keeps the later casts to int lossless; 2023,2,29 passes here and
    // fails the calendar check.
    for (int i = 0; i < 6; ++i)
      if (cmd.argIsString[i] || !ParseInteger(cmd.args[i], low[i], high[i], &v[i])) return false;
    // A day the month has (no 31st of April, a 29th of February in a leap year only).
    if (!QDate(int(v[0]), int(v[1]), int(v[2])).isValid()) return false;
    QList<QByteArray> parts;
    for (const qint64 x : v) parts.append(QByteArray::number(x));
    *reply = parts.join(',');
    return true;
  };
}

Parse OffOrReal(const char* fmt, double min, double max) {
  const Parse number = Reals(1, fmt, min, max);
  return [number](const ScpiCommand& cmd, QByteArray* reply) {
    QByteArray w;
    if (word(cmd, &w) && w == "OFF") {
      *reply = "OFF";
      return true;
    }
    // Anything but an unquoted OFF ends up here, so a wrong parameter count is refused by the
    // one-value parser.
    return number(cmd, reply);
  };
}

}  // namespace sim::values
