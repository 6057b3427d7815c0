#pragma once

// The application log of a test: written into the test's own folder at the
// Debug level, read back as one text.

#include <QDir>
#include <QFile>
#include <QString>

#include "support/TestEnv.h"
#include "base/AppLog.h"

namespace testlog {

inline QString Folder() { return testenv::makeDir(QStringLiteral("log")); }

inline void Start(int level = LogDebug) { InitAppLog(level, Folder()); }

inline QString Text() {
  QString all;
  const QDir dir(Folder());
  for (const QString& name : dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(name));
    if (f.open(QIODevice::ReadOnly)) all += QString::fromUtf8(f.readAll());
  }
  return all;
}

inline int Count(const QString& needle) { return static_cast<int>(Text().count(needle)); }

}  // namespace testlog
