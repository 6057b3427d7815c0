#include "base/AppLog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/ReplyWait.h"
#include "framework/CriticalSection.h"

namespace {

// The log's own lock. It is never destroyed, so a thread that logs while the
// process exits never meets a dead mutex.
fw::CriticalSection& LogLock() {
  static fw::CriticalSection* lock = new fw::CriticalSection;
  return *lock;
}

// The filter and the switch are read without the lock so that a suppressed
// entry costs nothing; everything else is guarded by LogLock().
std::atomic<int> g_level{2};
std::atomic<bool> g_enabled{false};
std::atomic<AppLogClock> g_clock{nullptr};

struct LogState {
  QString folder;
  QString prefix = QStringLiteral("Pelmora");
  qint64 maxSize = 10485760;
  int fd = -1;
  qint64 size = 0;
  QString path;
};

LogState& State() {
  static LogState* state = new LogState;
  return *state;
}

fw::SYSTEMTIME SystemLocalTime() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  fw::SYSTEMTIME st;
  st.wYear = static_cast<fw::WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<fw::WORD>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<fw::WORD>(tm.tm_wday);
  st.wDay = static_cast<fw::WORD>(tm.tm_mday);
  st.wHour = static_cast<fw::WORD>(tm.tm_hour);
  st.wMinute = static_cast<fw::WORD>(tm.tm_min);
  st.wSecond = static_cast<fw::WORD>(tm.tm_sec);
  st.wMilliseconds = static_cast<fw::WORD>(ms % 1000);
  return st;
}

fw::SYSTEMTIME LocalTime() {
  AppLogClock clock = g_clock.load();
  return clock ? clock() : SystemLocalTime();
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogInformation: return "Information";
    case LogWarning: return "Warning    ";
    case LogError: return "Error      ";
    case LogFatal: return "Fatal      ";
    case LogDebug: return "Debug      ";
  }
  return "Unknown    ";
}

void CloseLocked() {
  LogState& s = State();
  if (s.fd < 0) return;
  // Every entry is written straight through, so closing has nothing left to
  // flush; a failing close still counts as closed.
  ::close(s.fd);
  s.fd = -1;
  s.size = 0;
  s.path.clear();
}

// The file is named by `when` (the time of the entry that needs the file),
// or by the current time.
bool OpenLocked(const fw::SYSTEMTIME* when = nullptr) {
  LogState& s = State();
  if (s.fd >= 0) return true;
  const fw::SYSTEMTIME t = when ? *when : LocalTime();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d_%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond);
  const QString path =
      QDir(s.folder).filePath(s.prefix + QLatin1Char('_') + QString::fromLatin1(stamp) + QStringLiteral(".log"));
  // Append: a file of the same name (opened within the same second) is
  // continued, never replaced.
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st {};
  s.size = (::fstat(fd, &st) == 0) ? static_cast<qint64>(st.st_size) : 0;
  s.fd = fd;
  s.path = path;
  return true;
}

bool WriteAll(int fd, const char* data, qint64 length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(length));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    length -= n;
  }
  return true;
}

// The text's line ends become CR LF: a CR LF already present stays one CR LF,
// and a bare LF gains its CR.
void AppendLocked(const QByteArray& text, const fw::SYSTEMTIME* when = nullptr) {
  if (!g_enabled.load()) return;
  LogState& s = State();
  if (s.fd < 0 && !OpenLocked(when)) return;  // the entry is lost; the next one tries again
  QByteArray bytes = text;
  bytes.replace("\r\n", "\n");
  bytes.replace("\n", "\r\n");
  const bool ok = WriteAll(s.fd, bytes.constData(), bytes.size());
  if (ok) s.size += bytes.size();
  if (!ok) {
    CloseLocked();
    return;
  }
  if (s.size > s.maxSize) CloseLocked();  // the next entry opens a file named by its own time
}

void AppendNumber(QByteArray& out, const char* format, int a, int b, int c, int d, int e, int f, int g) {
  char text[48];
  const int n = std::snprintf(text, sizeof text, format, a, b, c, d, e, f, g);
  if (n > 0) out.append(text, qMin(n, static_cast<int>(sizeof text) - 1));
}

}  // namespace

void WriteAppLog(const QString& prefix, const QString& className, const QString& method,
                 const QString& description, const QString& details, LogLevel level) {
  // What fails on a thread whose waits the operator cancelled is that
  // cancel, which its wait logged once as Information: no warning and no
  // error of the work it ended (kept at the Debug level).
  if ((level == LogWarning || level == LogError) && ReplyWaitsCancelled()) level = LogDebug;
  // The filter comes first: a suppressed entry is neither formatted nor
  // written.
  const int configured = g_level.load(std::memory_order_relaxed);
  if (configured >= 5 || configured < level) return;
  if (!g_enabled.load(std::memory_order_relaxed)) return;
  try {
    fw::SingleLock lock(LogLock());
    const fw::SYSTEMTIME t = LocalTime();
    QByteArray entry;
    entry.reserve(64 + 3 * (prefix.size() + className.size() + method.size() + description.size() +
                            details.size()));
    AppendNumber(entry, "%04d/%02d/%02d %02d:%02d:%02d.%03d", t.wYear, t.wMonth, t.wDay, t.wHour,
                 t.wMinute, t.wSecond, t.wMilliseconds);
    entry.append('\t');
    entry.append(prefix.toUtf8());
    entry.append('[');
    entry.append(className.toUtf8());
    entry.append("::");
    entry.append(method.toUtf8());
    entry.append("]\t(");
    entry.append(LevelName(level));
    entry.append(")\t");
    entry.append(description.toUtf8());
    entry.append('\t');
    entry.append(details.toUtf8());
    entry.append("\r\n");
    AppendLocked(entry, &t);
  } catch (...) {
    // The log never raises anything to its caller.
  }
}

bool OpenAppLog() {
  try {
    fw::SingleLock lock(LogLock());
    return OpenLocked();
  } catch (...) {
    return false;
  }
}

void AppendAppLog(const QString& text) {
  try {
    fw::SingleLock lock(LogLock());
    AppendLocked(text.toUtf8());
  } catch (...) {
  }
}

void CloseAppLog() {
  try {
    fw::SingleLock lock(LogLock());
    CloseLocked();
  } catch (...) {
  }
}

void FinishAppLog() {
  try {
    fw::SingleLock lock(LogLock());
    // Every entry is already on disk: closing is all that is left (opening
    // a file here would leave an empty one after a roll-over).
    CloseLocked();
    g_enabled = false;
  } catch (...) {
  }
}

void InitAppLog(int level, const QString& folder, const QString& prefix, qint64 maxSize) {
  try {
    fw::SingleLock lock(LogLock());
    CloseLocked();
    g_enabled = false;
    g_level = level;
    LogState& s = State();
    s.folder = folder;
    s.prefix = prefix;
    s.maxSize = maxSize;
    if (level >= 5) return;
    // A folder that cannot be made or written leaves the log off, silently.
    if (folder.isEmpty() || !QDir().mkpath(folder)) return;
    if (OpenLocked()) g_enabled = true;
  } catch (...) {
    g_enabled = false;
  }
}

void SetAppLogLevel(int level) { g_level = level; }

int GetAppLogLevel() { return g_level.load(); }

bool IsAppLogEnabled() { return g_enabled.load(); }

bool AppLogPasses(LogLevel level) {
  const int configured = g_level.load(std::memory_order_relaxed);
  return configured < 5 && configured >= level && g_enabled.load(std::memory_order_relaxed);
}

QString CurrentAppLogPath() {
  try {
    fw::SingleLock lock(LogLock());
    return State().path;
  } catch (...) {
    return QString();
  }
}

void SetAppLogClock(AppLogClock clock) { g_clock = clock; }
