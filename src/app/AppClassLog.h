// The application object's log lines: whichever of its sources does the
// work, they carry the application class's name.
#pragma once

#include <QString>

#include "base/AppLog.h"

inline const QString kAppClass = QStringLiteral("CPelmoraApp");

inline void LogApp(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), kAppClass, QString::fromLatin1(method), description, details, level);
}
