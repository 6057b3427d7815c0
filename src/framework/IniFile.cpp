#include "framework/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/WorkFile.h"

namespace fw::ini {

namespace {

std::atomic<bool> g_wholeSeconds{false};

FileStamp stampOf(const struct stat& st) {
  FileStamp s;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.ctimeNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  if (g_wholeSeconds) {
    s.mtimeNs -= s.mtimeNs % 1000000000;
    s.ctimeNs -= s.ctimeNs % 1000000000;
  }
  return s;
}

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

int retryOpen(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::atomic<bool> diskReadOnly{false};
std::atomic<qint64> diskBytesFree{-1};

bool writeAll(int fd, const char* data, qint64 size) {
  const qint64 room = diskBytesFree.load();
  const bool full = room >= 0 && size > room;
  if (full) size = room;
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= n;
  }
  if (full) errno = ENOSPC;
  return !full;
}

}  // namespace

ReadStatus ReadFile(const QString& path, QByteArray& bytes, FileStamp& stamp) {
  bytes.clear();
  stamp = FileStamp();
  const int fd = retryOpen(nativePath(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
  struct stat st;
  ReadStatus status = ReadStatus::Ok;
  if (::fstat(fd, &st) != 0) {
    status = ReadStatus::Failed;
  } else if (!S_ISREG(st.st_mode)) {
    status = ReadStatus::NotAFile;  // a folder, a pipe or a device never blocks or floods us
  } else if (st.st_size > kMaxFileSize) {
    status = ReadStatus::TooLarge;
  } else {
    bytes.resize(qsizetype(st.st_size));
    qint64 got = 0;
    // The file may grow while it is read: read on, bounded by the limit.
    for (;;) {
      if (got == bytes.size()) {
        if (bytes.size() > kMaxFileSize) {
          status = ReadStatus::TooLarge;
          break;
        }
        bytes.resize(bytes.size() + 4096);
      }
      const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
      if (n < 0) {
        if (errno == EINTR) continue;
        status = ReadStatus::Failed;
        break;
      }
      if (n == 0) break;
      got += n;
    }
    bytes.truncate(qsizetype(got));
    struct stat after;
    if (::fstat(fd, &after) == 0) st = after;
    stamp = stampOf(st);
  }
  ::close(fd);
  if (status != ReadStatus::Ok) bytes.clear();
  return status;
}

void SetWholeSecondTimestamps(bool on) { g_wholeSeconds = on; }

bool StatFile(const QString& path, FileStamp& stamp) {
  struct stat st;
  if (::stat(nativePath(path).constData(), &st) != 0) return false;
  stamp = stampOf(st);
  return true;
}

bool IsRecent(const FileStamp& stamp) {
  // Two seconds cover the coarsest timestamp granularity of the file
  // systems a settings file lives on.
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t nowNs = std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
  const std::int64_t newest = std::max(stamp.mtimeNs, stamp.ctimeNs);
  return nowNs - newest < std::int64_t(2) * 1000000000;
}

QString WriteTarget(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink()) {
    const QString target = info.canonicalFilePath();
    if (!target.isEmpty()) return target;
    // A dangling link: write where it points.
    return QFileInfo(info.absoluteDir(), info.symLinkTarget()).absoluteFilePath();
  }
  return QDir::cleanPath(info.absoluteFilePath());
}

FolderLock::FolderLock(const QString& folder, int timeoutMs) {
  fd_ = retryOpen(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (fd_ < 0) return;  // no folder: the write itself will fail and say so
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    const int err = errno;
    const bool busy = err == EWOULDBLOCK || err == EINTR;
    if (!busy || std::chrono::steady_clock::now() >= deadline) {
      ok_ = !busy;  // a file system without flock: go on unlocked
      ::close(fd_);
      fd_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
}

void SetDiskLimit(const DiskLimit& limit) {
  diskReadOnly = limit.readOnly;
  diskBytesFree = limit.bytesFree;
}

bool ReplaceFile(const QString& path, const QByteArray& bytes, bool sync, FileStamp* stamp) {
  static std::atomic<unsigned> counter{0};
  if (diskReadOnly) {
    errno = EROFS;
    return false;
  }
  const QFileInfo info(path);
  const QByteArray target = nativePath(path);
  struct stat old;
  const bool hadOld = ::stat(target.constData(), &old) == 0;

  // A work file of this process is private until its writer renames it over
  // its target: it is written in place. A work file of its own would only
  // leave one more file behind when the writer is killed, named after a work
  // file, which no later save would know as the target's. A write that fails
  // part-way removes the file, so that the save it belongs to fails at its
  // rename instead of putting an incomplete file in place.
  if (workfile::IsOwn(path)) {
    const int fd = retryOpen(target.constData(), O_WRONLY | O_TRUNC);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes.constData(), bytes.size());
    if (ok && sync) ok = ::fsync(fd) == 0;
    struct stat st;
    if (ok && stamp) *stamp = ::fstat(fd, &st) == 0 ? stampOf(st) : FileStamp();
    if (!ok) {
      const int error = errno;
      ::unlink(target.constData());
      errno = error;
    }
    ::close(fd);
    return ok;
  }

  // Work files that writers killed during their save left behind go first.
  workfile::RemoveStale(path);
  QByteArray temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = nativePath(workfile::Name(path, counter.fetch_add(1)));
    // Mode 0666 lets the umask decide, as for any new file.
    fd = retryOpen(temp.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = writeAll(fd, bytes.constData(), bytes.size());
  if (ok && hadOld) ok = ::fchmod(fd, old.st_mode & 07777) == 0 || errno == EPERM;
  if (ok && sync) ok = ::fsync(fd) == 0;
  if (ok) ok = ::rename(temp.constData(), target.constData()) == 0;
  if (!ok) {
    ::close(fd);
    ::unlink(temp.constData());
    return false;
  }
  if (stamp) {
    // The descriptor still names the renamed file: its stamp is the one a
    // reader will see, even if another writer has replaced the path since.
    struct stat st;
    *stamp = ::fstat(fd, &st) == 0 ? stampOf(st) : FileStamp();
  }
  ::close(fd);
  return true;
}

}  // namespace fw::ini
