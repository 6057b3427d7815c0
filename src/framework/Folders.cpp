/*
 * Works out the folders the program uses and makes private ones on disk. The plain getters only
 * compute a path, whereas GetRuntimeFolder also creates its folder through EnsurePrivateFolder. It
 * prefers the session's runtime folder, falls back to one under the temp folder, and returns an
 * empty string when neither passes, which callers must test for.
 */
#include "framework/Folders.h"

#include "framework/IpcLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

// The fallback is taken relative to the home folder, so "Documents" under /home/u gives
// /home/u/Documents. The folder need not exist.
QString firstWritable(QStandardPaths::StandardLocation location, const char* homeRelative) {
  QString path = QStandardPaths::writableLocation(location);
  if (path.isEmpty()) path = QDir::home().filePath(QString::fromLatin1(homeRelative));
  return QDir::cleanPath(path);
}

}  // namespace

QString GetDocumentsFolder() {
  return firstWritable(QStandardPaths::DocumentsLocation, "Documents");
}

QString GetAppDataFolder() {
  return firstWritable(QStandardPaths::GenericConfigLocation, ".config");
}

QString GetLocalAppDataFolder() {
  return firstWritable(QStandardPaths::GenericDataLocation, ".local/share");
}

QString GetProgramFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  // Before the application object exists (the batch switches are read then).
  const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  return exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
}

QString GetTempFolder() { return QDir::cleanPath(QDir::tempPath()); }

bool EnsurePrivateFolder(const QString& path) {
  if (path.isEmpty()) return false;
  const QByteArray native = QFile::encodeName(path);
  // Makes one level only, so the parent must exist. A name already present is no failure here; the
  // checks below decide whether it will do.
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
    IpcLog(QStringLiteral("Folders"), QStringLiteral("EnsurePrivateFolder"),
           QStringLiteral("mkdir failed"), path + ": " + QString::fromLocal8Bit(std::strerror(errno)),
           IpcLogWarning);
    return false;
  }
  struct stat st {};
  // lstat does not follow links, so a symbolic link is refused even when it leads to a directory.
  if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    IpcLog(QStringLiteral("Folders"), QStringLiteral("EnsurePrivateFolder"),
           QStringLiteral("not a directory"), path, IpcLogWarning);
    return false;
  }
  if (st.st_uid != ::geteuid()) {
    IpcLog(QStringLiteral("Folders"), QStringLiteral("EnsurePrivateFolder"),
           QStringLiteral("owned by another user"), path, IpcLogWarning);
    return false;
  }
  // Any group or other bit triggers the chmod: 0755 & 077 leaves 055, while 0700 leaves 0 and is
  // not touched.
  if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
    IpcLog(QStringLiteral("Folders"), QStringLiteral("EnsurePrivateFolder"),
           QStringLiteral("cannot make private"), path, IpcLogWarning);
    return false;
  }
  return true;
}

QString GetRuntimeFolder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && *xdg) {
    const QString base = QFile::decodeName(xdg);
    struct stat st {};
    // The session's runtime folder is ours alone; anything else is not used.
    if (QDir::isAbsolutePath(base) && ::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) {
      const QString folder = QDir(base).filePath(QStringLiteral("pelmora"));
      if (EnsurePrivateFolder(folder)) return folder;
    }
  }
  // Reached when the variable is unset, its folder fails a test or the subfolder cannot be had.
  // The user id keeps users of a shared temp folder apart.
  const QString folder =
      QDir(GetTempFolder()).filePath(QStringLiteral("pelmora-%1").arg(::geteuid()));
  return EnsurePrivateFolder(folder) ? folder : QString();
}

// An absolute name wins and folder is ignored. Dots are resolved in the text alone, so "/a/b" with
// "../c" gives "/a/c", outside the folder.
QString JoinPath(const QString& folder, const QString& name) {
  if (QDir::isAbsolutePath(name)) return QDir::cleanPath(name);
  return QDir::cleanPath(QDir(folder).filePath(name));
}

}  // namespace fw
