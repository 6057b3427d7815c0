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

bool IsStale(const QString& fileName, const QString& targetName) {
  const QString prefix = QLatin1Char('.') + targetName + QLatin1Char('.');
  if (!fileName.startsWith(prefix) || !fileName.endsWith(QLatin1String(".tmp"))) return false;
  // "<pid>.<n>" between the prefix and ".tmp", both plain decimal numbers.
  const QString middle = fileName.mid(prefix.size(), fileName.size() - prefix.size() - 4);
  const int dot = middle.indexOf(QLatin1Char('.'));
  if (dot <= 0 || dot != middle.lastIndexOf(QLatin1Char('.'))) return false;
  bool pidOk = false, nOk = false;
  const long pid = middle.left(dot).toLong(&pidOk);
  middle.mid(dot + 1).toUInt(&nOk);
  if (!pidOk || !nOk || middle.left(dot).startsWith(QLatin1Char('+')) || middle.mid(dot + 1).startsWith(QLatin1Char('+')))
    return false;
  return !Running(pid);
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
  const QStringList candidates =
      folder.entryList({QLatin1Char('.') + name + QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& file : candidates)
    if (IsStale(file, name) && QFile::remove(folder.filePath(file))) ++removed;
  return removed;
}

}  // namespace fw::workfile
