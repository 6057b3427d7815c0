// What the main frame's sources share: its log lines (whichever source does
// the work, they carry the frame's class name), the application's measure
// state and the Setup record's update-rate field.
#pragma once

#include <QString>

#include "base/AppLog.h"
#include "base/AppState.h"

inline void LogMainFrame(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QStringLiteral("CMainFrame"), QString::fromLatin1(method), description, details, level);
}

inline int CurrentMeasureState() { return AppState::Get().MeasureState.load(); }

// The update-rate field of the Setup record.
inline constexpr int kSetupUpdateRate = 0x4;
