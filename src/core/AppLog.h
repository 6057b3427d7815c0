#pragma once

#include <QString>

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

bool OpenAppLog();
void AppendAppLog(const QString& text);
void CloseAppLog();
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
// The path of the open log file, or empty.
QString CurrentAppLogPath();
