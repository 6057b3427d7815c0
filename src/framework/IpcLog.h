#pragma once

#include <QString>

#include <exception>

// How the threads, handles and cross-process layer reports what goes wrong.
//
// The framework sits below the application log, so it cannot call it
// directly: the application installs a sink at start-up that forwards to its
// log writer (same arguments, the level as the log's level number). Without
// a sink, warnings and errors go to Qt's message handler.
namespace fw {

// Levels as the application log numbers them.
enum IpcLogLevel : int {
  IpcLogInformation = 0,
  IpcLogWarning = 1,
  IpcLogError = 2,
  IpcLogDebug = 4,
};

using IpcLogSink = void (*)(const QString& prefix, const QString& className, const QString& method,
                            const QString& description, const QString& details, int level);

// Installs the sink (nullptr restores the default). Thread-safe.
void SetIpcLogSink(IpcLogSink sink);

// Writes one entry through the sink. Never throws.
void IpcLog(const QString& className, const QString& method, const QString& description,
            const QString& details, int level);

// Called by the message dispatcher with an exception that a WindowProc let
// through, on the thread that ran the handler; the exception never reaches
// Qt's event loop. The application installs a handler that reports it the way
// it reports equipment exceptions; the default logs it. Thread-safe.
using DispatchExceptionHandler = void (*)(std::exception_ptr error, unsigned int message);
void SetDispatchExceptionHandler(DispatchExceptionHandler handler);
void ReportDispatchException(std::exception_ptr error, unsigned int message);

}  // namespace fw
