#include "framework/WorkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <signal.h>

#include <fcntl.h>
#include <unistd.h>

namespace fw::workfile {

namespace {

std::atomic<unsigned> g_counter{0};

// Whether process `pid` still runs (one we may not signal runs as well).
bool Running(long pid) {
  if (pid <= 0 || pid > 0x3fffffff) return false;
  return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace

QString Name(const QString& target, unsigned n) {
  const QFileInfo info(target);
  return info.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + info.fileName() +
         QString::asprintf(".%d.%u.tmp", int(::getpid()), n);
}

QString Create(const QString& target) {
  RemoveStale(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString path = Name(target, g_counter.fetch_add(1));
    int fd;
    do {
      fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) return QString();
  }
  errno = EEXIST;
  return QString();
}

namespace {

// A plain decimal number: digits only, no sign or blank.
bool Decimal(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// The process id in `fileName` when it is a work file ".<inner>.<pid>.<n>.tmp"
// whose <inner> is `targetName` or (when `targetName` is empty) any name;
// with `nested`, <inner> may itself be such a work file of `targetName`, as
// writers of older versions left them (a work file of a work file). -1 when
// it is none.
long WriterOf(const QString& fileName, const QString& targetName, bool nested) {
  if (fileName.size() < 7 || !fileName.startsWith(QLatin1Char('.')) || !fileName.endsWith(QLatin1String(".tmp")))
    return -1;
  const QString body = fileName.mid(1, fileName.size() - 5);  // "<inner>.<pid>.<n>"
  const int lastDot = body.lastIndexOf(QLatin1Char('.'));
  if (lastDot <= 0) return -1;
  const int pidDot = body.lastIndexOf(QLatin1Char('.'), lastDot - 1);
  if (pidDot <= 0) return -1;
  const QString pidText = body.mid(pidDot + 1, lastDot - pidDot - 1);
  if (!Decimal(pidText) || !Decimal(body.mid(lastDot + 1))) return -1;
  bool ok = false;
  const long pid = pidText.toLong(&ok);
  if (!ok) return -1;
  const QString inner = body.left(pidDot);
  if (targetName.isEmpty() || inner == targetName) return pid;
  return nested && WriterOf(inner, targetName, true) >= 0 ? pid : -1;
}

}  // namespace

bool IsOwn(const QString& path) { return WriterOf(QFileInfo(path).fileName(), QString(), false) == long(::getpid()); }

bool IsStale(const QString& fileName, const QString& targetName) {
  if (targetName.isEmpty()) return false;
  const long pid = WriterOf(fileName, targetName, true);
  return pid >= 0 && !Running(pid);
}

int RemoveStale(const QString& target) {
  static std::mutex mutex;
  static QSet<QString> done;
  const QFileInfo info(target);
  const QString key = info.absoluteFilePath();
  {
    std::lock_guard lock(mutex);
    if (done.contains(key)) return 0;
    done.insert(key);
  }
  const QString name = info.fileName();
  const QDir folder = info.absoluteDir();
  int removed = 0;
  // Every hidden ".tmp" file is a candidate: a target's name may hold
  // characters a name filter would read as a pattern, and a nested work file
  // starts with more than one dot.
  const QStringList candidates =
      folder.entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& file : candidates)
    if (IsStale(file, name) && QFile::remove(folder.filePath(file))) ++removed;
  return removed;
}

}  // namespace fw::workfile
