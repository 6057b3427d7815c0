#pragma once

#include <QString>

#include "framework/WinTypes.h"

// The application log: one writer, called from every thread. Entries are
// tab-separated lines in text files of the log folder; a new file is begun
// whenever the current one passes the maximum size.

enum LogLevel : int {
  LogInformation = 0,
  LogWarning = 1,
  LogError = 2,
  LogFatal = 3,
  LogDebug = 4,
};

// Formats and appends one entry when the configured level lets it pass.
// Never throws.
void WriteAppLog(const QString& prefix, const QString& className, const QString& method,
                 const QString& description, const QString& details, LogLevel level);

// Opens a new file (named by the current local time) when none is open; true
// when a file is open afterwards.
bool OpenAppLog();
// Appends text to the open file (opening one when needed) and rolls over.
void AppendAppLog(const QString& text);
// Flushes and closes the open file, if any.
void CloseAppLog();
// Shutdown: appends an empty text, closes the file and disables the log.
void FinishAppLog();

// Set-up of the process-wide log state (called by the application's
// initialisation). The first file is opened only when the level is below 5;
// when that open fails the log stays disabled for the run.
void InitAppLog(int level, const QString& folder, const QString& prefix = QStringLiteral("Pelmora"),
                qint64 maxSize = 10485760);
// Changes only the filter (the shared parameter block does this at run time).
void SetAppLogLevel(int level);
int GetAppLogLevel();
bool IsAppLogEnabled();
// Whether an entry of `level` would be written now: code that builds an
// entry's text on every update asks first, so a filtered entry costs
// nothing. (Warnings and errors a cancelled wait demotes are written as
// debug entries; ask for those with their own level, as WriteAppLog does.)
bool AppLogPasses(LogLevel level);
// The path of the open log file, or empty.
QString CurrentAppLogPath();

// The clock that stamps entries and names files: local time. Tests replace it
// to name files deterministically; nullptr restores the system clock.
using AppLogClock = fw::SYSTEMTIME (*)();
void SetAppLogClock(AppLogClock clock);
