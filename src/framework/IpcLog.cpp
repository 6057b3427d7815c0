/*
 * Passes log entries and exceptions to handlers that the application installs, with a built-in
 * fallback for each. An unhandled dispatch exception is turned into an error entry and goes
 * through IpcLog, so an installed sink receives it too.
 */
#include "framework/IpcLog.h"

#include <QtGlobal>

#include <atomic>

namespace fw {
namespace {
// Atomic, since installing and reporting may happen on different threads; each report loads the
// pointer once, so the one tested is the one called.
std::atomic<IpcLogSink> g_sink{nullptr};
std::atomic<DispatchExceptionHandler> g_dispatchHandler{nullptr};
}  // namespace

void SetIpcLogSink(IpcLogSink sink) { g_sink.store(sink); }

void IpcLog(const QString& className, const QString& method, const QString& description,
            const QString& details, int level) {
  try {
    if (IpcLogSink sink = g_sink.load()) {
      sink(QString(), className, method, description, details, level);
      return;
    }
    // Without a sink, other levels are dropped.
    if (level == IpcLogWarning || level == IpcLogError)
      qWarning("%s::%s %s %s", qUtf8Printable(className), qUtf8Printable(method),
               qUtf8Printable(description), qUtf8Printable(details));
  } catch (...) {
    // A report must never take its caller down.
  }
}

void SetDispatchExceptionHandler(DispatchExceptionHandler handler) {
  g_dispatchHandler.store(handler);
}

void ReportDispatchException(std::exception_ptr error, unsigned int message) {
  try {
    if (DispatchExceptionHandler handler = g_dispatchHandler.load()) {
      handler(error, message);
      return;
    }
    QString details;
    // Rethrowing is how the text is read out of an exception_ptr.
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      details = QString::fromUtf8(e.what());
    } catch (...) {
      details = QStringLiteral("unknown exception");
    }
    IpcLog(QStringLiteral("MessageTarget"), QStringLiteral("WindowProc"),
           QStringLiteral("Exception"),
           QString::asprintf("message %u: ", message) + details, IpcLogError);
  } catch (...) {
  }
}

}  // namespace fw
