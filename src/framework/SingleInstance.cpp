#include "framework/SingleInstance.h"

#include "framework/Folders.h"
#include "framework/IpcLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {
// The executable's name without folder or extension ("PelmoraEfree").
QString executableName() {
  const QString path = QCoreApplication::instance()
                           ? QCoreApplication::applicationFilePath()
                           : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  return QFileInfo(path).completeBaseName();
}
}  // namespace

SingleInstanceLock::~SingleInstanceLock() { Release(); }

bool SingleInstanceLock::Acquire(const QString& nameIn, const QString& folderIn) {
  if (IsHeld()) return true;
  heldElsewhere_ = false;
  QString name = nameIn.isEmpty() ? executableName() : nameIn;
  // The name is a file name in the folder, never a path.
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  const QString folder = folderIn.isEmpty() ? GetRuntimeFolder() : folderIn;
  if (folder.isEmpty() || (!folderIn.isEmpty() && !EnsurePrivateFolder(folder))) return false;
  path_ = QDir(folder).filePath(name + QStringLiteral(".lock"));
  const QByteArray native = QFile::encodeName(path_);
  const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    IpcLog(QStringLiteral("SingleInstanceLock"), QStringLiteral("Acquire"),
           QStringLiteral("cannot open"), path_ + ": " + QString::fromLocal8Bit(std::strerror(errno)),
           IpcLogWarning);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    heldElsewhere_ = errno == EWOULDBLOCK;
    ::close(fd);
    return false;
  }
  // The holder's process id, for whoever looks.
  const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.constData(), static_cast<size_t>(pid.size()), 0);
  }
  fd_ = fd;
  return true;
}

void SingleInstanceLock::Release() {
  if (fd_ < 0) return;
  // The file stays: removing it would let a third process lock a new file
  // while a second still waits on the old one.
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace fw
