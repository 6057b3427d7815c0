/*
 * Turns the argument list into Options in two steps. Each switch is first read on its own,
 * straight into options or into InstrumentSwitches when its use depends on other switches; only
 * then is one configuration per instrument built, so the switches may come in any order. A
 * repeated switch replaces the earlier value, except /FAULT, which adds to the list. On failure
 * options may already be partly filled, so it is meaningful only when ParseCommandLine returns
 * true.
 */
#include "sim/CommandLine.h"

#include <QHostAddress>

namespace sim {
namespace {

QString unquote(QString value) {
  // The size check keeps a lone quote from counting as both the opening and the closing one.
  if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
    value = value.mid(1, value.size() - 2);
  return value;
}

// Both bounds are inclusive, and out is left untouched on failure.
bool toInt(const QString& text, qint64 min, qint64 max, qint64* out) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  if (!ok || v < min || v > max) return false;
  *out = v;
  return true;
}

// Returns false so that a caller can report the error and fail in one statement.
bool badArgument(const QString& arg, QString* error) {
  *error = QStringLiteral("bad command-line argument: %1").arg(arg);
  return false;
}

// The switches the instruments' configurations are made of.
struct InstrumentSwitches {
  QStringList models;
  // 0 means not given, which works because takeSwitch refuses 0 as a value; elements follows the
  // same rule.
  qint64 count = 0;
  qint64 elements = 0;
  // Tells an empty /OPT: from a missing one. When set, optionTexts has at least one entry, since
  // splitting an empty text still gives one.
  bool hasOptions = false;
  QList<QByteArray> optionTexts;  // one "*OPT?" per instrument, the last repeats
  QList<int> modules;
  QByteArray commandSet;
  qint64 updateMs = 500;
  bool strict = false;
  QList<QByteArray> faults;
  QList<QByteArray> serials;    // per instrument, "|" separated; empty: default
  QList<QByteArray> firmwares;  // the same for the firmware field
  QString bind;
};

// Takes one switch into options or s; false for a switch QXSim does not
// take or a bad value.
bool takeSwitch(const QString& arg, Options* options, InstrumentSwitches& s) {
  if (!arg.startsWith('/') && !arg.startsWith('-')) return false;
  // Only the first colon separates name and value, so a file path after /DATA: keeps its own
  // colons.
  const qsizetype colon = arg.indexOf(':');
  // In "/EQCOUNT:4" the colon is at 8, so the seven characters from 1 are the name; without a
  // colon, -1 takes the rest.
  const QString name = arg.mid(1, colon < 0 ? -1 : colon - 1).toUpper();
  const bool hasValue = colon >= 0;
  const QString value = hasValue ? unquote(arg.mid(colon + 1)) : QString();
  qint64 n = 0;
  if (name == "DEBUG" && !hasValue) {
    options->debug = true;
  } else if (name == "STRICT" && !hasValue) {
    s.strict = true;
  } else if (!hasValue) {
    return false;
  } else if (name == "EQ") {
    s.models = value.split(',');
  } else if (name == "DATA") {
    options->dataFile = value;
  } else if (name == "EQCOUNT") {
    if (!toInt(value, 1, kMaxInstruments, &s.count)) return false;
  } else if (name == "HWD") {
    bool ok = false;
    const qulonglong h = value.toULongLong(&ok, 16);
    // Eight hex digits at most, so the value fits the 32-bit cast below.
    if (!ok || value.size() > 8 || h > 0xFFFFFFFFull) return false;
    options->hwnd = quint32(h);
  } else if (name == "PORT") {
    if (!toInt(value, 0, 65535, &n)) return false;
    options->server.firstPort = quint16(n);
  } else if (name == "NETPORT") {
    if (!toInt(value, 0, 65535, &n)) return false;
    options->server.netPort = quint16(n);
  } else if (name == "BIND") {
    s.bind = value;
  } else if (name == "LOG") {
    if (value.isEmpty()) return false;
    options->logFile = value;
  } else if (name == "FAULT") {
    // Armed on a throwaway object only to check the text; the text itself is kept and given to
    // every instrument.
    Faults probe;
    if (!probe.arm(value.toLatin1(), 0)) return false;
    s.faults.append(value.toLatin1());
  } else if (name == "UPDATE") {
    if (!toInt(value, 10, 600000, &s.updateMs)) return false;
  } else if (name == "ELEMENTS") {
    if (!toInt(value, 1, 7, &s.elements)) return false;
  } else if (name == "OPT") {
    // Options are comma lists themselves: "|" separates the instruments.
    s.hasOptions = true;
    s.optionTexts = value.toLatin1().split('|');
  } else if (name == "MODULES") {
    s.modules.clear();
    for (const QString& code : value.split(',')) {
      // An empty entry is no number, so "/MODULES:" and "1,,2" are refused.
      if (!toInt(code, 0, 999999, &n)) return false;
      s.modules.append(int(n));
    }
  } else if (name == "SERIAL") {
    s.serials = value.toLatin1().split('|');
    // A comma, semicolon or line feed inside the field would read as a separator in a reply.
    for (const QByteArray& serial : s.serials)
      if (serial.contains(',') || serial.contains('\n') || serial.contains(';')) return false;
  } else if (name == "FIRMWARE") {
    s.firmwares = value.toLatin1().split('|');
    for (const QByteArray& f : s.firmwares)
      if (f.contains(',') || f.contains('\n') || f.contains(';')) return false;
  } else if (name == "EMULATE") {
    s.commandSet = value.toLatin1();
  } else {
    return false;
  }
  return true;
}

// The configuration of each of the s.count instruments; false (and the
// error) for a model, element count or command set that does not fit.
bool configureInstruments(const InstrumentSwitches& s, Options* options, QString* error) {
  for (int i = 0; i < s.count; ++i) {
    // The last model repeats when fewer are named than instruments: A,B with a count of 3 gives A,
    // B, B. The list must not be empty here, which ParseCommandLine checks first.
    QString model = s.models.value(i, s.models.last()).trimmed();
    InstrumentConfig config;
    // A model with motor evaluation ends "-MV"; the identification's model
    // field carries the mark.
    if (model.endsWith(QLatin1String("-MV"), Qt::CaseInsensitive)) {
      config.modelSuffix = "-MV";
      model.chop(3);
    }
    int fixed = 0;
    if (!ResolveModelName(model.toLatin1(), &config.profile, &fixed)) {
      *error = QStringLiteral("unknown model: %1").arg(model);
      return false;
    }
    // A given element count wins over the one ResolveModelName reports; if both are 0, the range
    // check is skipped.
    config.elements = s.elements ? int(s.elements) : fixed;
    if (config.elements &&
        (config.elements < config.profile->minElements || config.elements > config.profile->maxElements)) {
      *error = QStringLiteral("%1 has %2 to %3 elements")
                   .arg(model)
                   .arg(config.profile->minElements)
                   .arg(config.profile->maxElements);
      return false;
    }
    config.hasOptions = s.hasOptions;
    if (s.hasOptions) config.options = s.optionTexts.value(i, s.optionTexts.last());
    config.modules = s.modules;
    if (!s.commandSet.isEmpty()) {
      bool found = false;
      // Checked against every instrument's own profile, so one model without the command set fails
      // the whole line.
      for (const CommandSet& set : config.profile->commandSets)
        found = found || set.name.compare(s.commandSet, Qt::CaseInsensitive) == 0;
      if (!found) {
        *error = QStringLiteral("%1 has no command set %2").arg(model, QString::fromLatin1(s.commandSet));
        return false;
      }
    }
    config.commandSet = s.commandSet;
    config.updateMs = int(s.updateMs);
    config.strict = s.strict;
    config.faults = s.faults;
    // Serials and firmwares do not repeat as models and options do: past the end of the list the
    // value is empty, which means the default.
    config.serial = s.serials.value(i);
    config.firmware = s.firmwares.value(i);
    options->server.instruments.append(config);
  }
  return true;
}

// Serves the instruments also as networked ones from address bind on.
bool bindNetwork(const QString& bind, qint64 count, Options* options, QString* error) {
  QHostAddress address;
  if (!address.setAddress(bind) || address.protocol() != QAbstractSocket::IPv4Protocol)
    return badArgument("/BIND:" + bind, error);
  const quint32 base = address.toIPv4Address();
  // Networked instruments stay on loopback, and 127.0.0.1 is the
  // simulator's own address in the program.
  for (quint32 i = 0; i < quint32(count); ++i) {
    const quint32 a = base + i;
    // Each address is tested, not just the first, because a run that starts on loopback can still
    // pass its end.
    if ((a >> 24) != 127 || a == 0x7F000001u) {
      *error = QStringLiteral("/BIND: %1 + %2 is not a loopback address other than 127.0.0.1").arg(bind).arg(i);
      return false;
    }
  }
  options->server.network = true;
  options->server.networkBase = base;
  return true;
}

}  // namespace

bool ParseCommandLine(const QStringList& args, Options* options, QString* error) {
  InstrumentSwitches s;
  for (const QString& arg : args)
    if (!takeSwitch(arg, options, s)) return badArgument(arg, error);

  // An empty first entry, as in "/EQ:,X", counts as missing too.
  if (s.models.isEmpty() || s.models.first().isEmpty()) {
    *error = QStringLiteral("missing /EQ:<model>");
    return false;
  }
  // Without /EQCOUNT each named model gives one instrument, so three names serve 3 and twenty
  // names serve 16.
  if (s.count == 0) s.count = qMin<qint64>(s.models.size(), kMaxInstruments);
  if (!configureInstruments(s, options, error)) return false;
  // The last port is firstPort + count - 1: 65530 with 6 instruments ends at 65535 and passes,
  // with 7 it fails. A first port of 0 skips the check.
  if (options->server.firstPort && options->server.firstPort + s.count - 1 > 65535) {
    *error = QStringLiteral("/PORT: leaves no room for %1 instruments").arg(s.count);
    return false;
  }
  // Comes last because the address run needs the final instrument count.
  return s.bind.isEmpty() || bindNetwork(s.bind, s.count, options, error);
}

}  // namespace sim
