#include "sim/CommandLine.h"

#include <QHostAddress>

namespace sim {
namespace {

QString unquote(QString value) {
  if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
    value = value.mid(1, value.size() - 2);
  return value;
}

bool toInt(const QString& text, qint64 min, qint64 max, qint64* out) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  if (!ok || v < min || v > max) return false;
  *out = v;
  return true;
}

}  // namespace

bool ParseCommandLine(const QStringList& args, Options* options, QString* error) {
  QStringList models;
  qint64 count = 0;
  qint64 elements = 0;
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
  auto bad = [&](const QString& arg) {
    *error = QStringLiteral("bad command-line argument: %1").arg(arg);
    return false;
  };

  for (const QString& arg : args) {
    if (!arg.startsWith('/') && !arg.startsWith('-')) return bad(arg);
    const qsizetype colon = arg.indexOf(':');
    const QString name = arg.mid(1, colon < 0 ? -1 : colon - 1).toUpper();
    const bool hasValue = colon >= 0;
    const QString value = hasValue ? unquote(arg.mid(colon + 1)) : QString();
    qint64 n = 0;
    if (name == "DEBUG" && !hasValue) {
      options->debug = true;
    } else if (name == "STRICT" && !hasValue) {
      strict = true;
    } else if (!hasValue) {
      return bad(arg);
    } else if (name == "EQ") {
      models = value.split(',');
    } else if (name == "DATA") {
      options->dataFile = value;
    } else if (name == "EQCOUNT") {
      if (!toInt(value, 1, kMaxInstruments, &count)) return bad(arg);
    } else if (name == "HWD") {
      bool ok = false;
      const qulonglong h = value.toULongLong(&ok, 16);
      if (!ok || value.size() > 8 || h > 0xFFFFFFFFull) return bad(arg);
      options->hwnd = quint32(h);
    } else if (name == "PORT") {
      if (!toInt(value, 0, 65535, &n)) return bad(arg);
      options->server.firstPort = quint16(n);
    } else if (name == "NETPORT") {
      if (!toInt(value, 0, 65535, &n)) return bad(arg);
      options->server.netPort = quint16(n);
    } else if (name == "BIND") {
      bind = value;
    } else if (name == "LOG") {
      if (value.isEmpty()) return bad(arg);
      options->logFile = value;
    } else if (name == "FAULT") {
      Faults probe;
      if (!probe.arm(value.toLatin1(), 0)) return bad(arg);
      faults.append(value.toLatin1());
    } else if (name == "UPDATE") {
      if (!toInt(value, 10, 600000, &updateMs)) return bad(arg);
    } else if (name == "ELEMENTS") {
      if (!toInt(value, 1, 7, &elements)) return bad(arg);
    } else if (name == "OPT") {
      // Options are comma lists themselves: "|" separates the instruments.
      hasOptions = true;
      optionTexts = value.toLatin1().split('|');
    } else if (name == "MODULES") {
      modules.clear();
      for (const QString& code : value.split(',')) {
        if (!toInt(code, 0, 999999, &n)) return bad(arg);
        modules.append(int(n));
      }
    } else if (name == "SERIAL") {
      serials = value.toLatin1().split('|');
      for (const QByteArray& s : serials)
        if (s.contains(',') || s.contains('\n') || s.contains(';')) return bad(arg);
    } else if (name == "FIRMWARE") {
      firmwares = value.toLatin1().split('|');
      for (const QByteArray& f : firmwares)
        if (f.contains(',') || f.contains('\n') || f.contains(';')) return bad(arg);
    } else if (name == "EMULATE") {
      commandSet = value.toLatin1();
    } else {
      return bad(arg);
    }
  }

  if (models.isEmpty() || models.first().isEmpty()) {
    *error = QStringLiteral("missing /EQ:<model>");
    return false;
  }
  if (count == 0) count = qMin<qint64>(models.size(), kMaxInstruments);
  for (int i = 0; i < count; ++i) {
    const QString model = models.value(i, models.last()).trimmed();
    InstrumentConfig config;
    int fixed = 0;
    if (!ResolveModelName(model.toLatin1(), &config.profile, &fixed)) {
      *error = QStringLiteral("unknown model: %1").arg(model);
      return false;
    }
    config.elements = elements ? int(elements) : fixed;
    if (config.elements &&
        (config.elements < config.profile->minElements || config.elements > config.profile->maxElements)) {
      *error = QStringLiteral("%1 has %2 to %3 elements")
                   .arg(model)
                   .arg(config.profile->minElements)
                   .arg(config.profile->maxElements);
      return false;
    }
    config.hasOptions = hasOptions;
    if (hasOptions) config.options = optionTexts.value(i, optionTexts.last());
    config.modules = modules;
    if (!commandSet.isEmpty()) {
      bool found = false;
      for (const CommandSet& set : config.profile->commandSets)
        found = found || set.name.compare(commandSet, Qt::CaseInsensitive) == 0;
      if (!found) {
        *error = QStringLiteral("%1 has no command set %2").arg(model, QString::fromLatin1(commandSet));
        return false;
      }
    }
    config.commandSet = commandSet;
    config.updateMs = int(updateMs);
    config.strict = strict;
    config.faults = faults;
    config.serial = serials.value(i);
    config.firmware = firmwares.value(i);
    options->server.instruments.append(config);
  }
  if (options->server.firstPort && options->server.firstPort + count - 1 > 65535) {
    *error = QStringLiteral("/PORT: leaves no room for %1 instruments").arg(count);
    return false;
  }
  if (!bind.isEmpty()) {
    QHostAddress address;
    if (!address.setAddress(bind) || address.protocol() != QAbstractSocket::IPv4Protocol)
      return bad("/BIND:" + bind);
    const quint32 base = address.toIPv4Address();
    // Networked instruments stay on loopback, and 127.0.0.1 is the
    // simulator's own address in the program.
    for (quint32 i = 0; i < quint32(count); ++i) {
      const quint32 a = base + i;
      if ((a >> 24) != 127 || a == 0x7F000001u) {
        *error = QStringLiteral("/BIND: %1 + %2 is not a loopback address other than 127.0.0.1")
                     .arg(bind)
                     .arg(i);
        return false;
      }
    }
    options->server.network = true;
    options->server.networkBase = base;
  }
  return true;
}

}  // namespace sim
