#include "framework/SharedBlock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/Event.h"
#include "framework/Folders.h"
#include "framework/IpcLog.h"

namespace fw {
namespace {

const QString kSharedBlockClass = QStringLiteral("SharedBlock");

void warn(const QString& method, const QString& what, const QString& path) {
  IpcLog(kSharedBlockClass, method, what, path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)),
         IpcLogWarning);
}

// A block's name is a file name in the folder, never a path.
bool validName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
         name != QLatin1String("..");
}

QString folderOr(const QString& folder) {
  if (folder.isEmpty()) return GetRuntimeFolder();
  return EnsurePrivateFolder(folder) ? folder : QString();
}

// A regular file of this user that nobody else may read or write.
bool privateFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

sem_t* asSem(void* p) { return static_cast<sem_t*>(p); }

}  // namespace

// ---- SharedBlock -------------------------------------------------------------------------

SharedBlock::~SharedBlock() { Close(); }

bool SharedBlock::map(int fd, int size) {
  void* p = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (p == MAP_FAILED) {
    warn(QStringLiteral("map"), QStringLiteral("cannot map"), path_);
    return false;
  }
  data_ = static_cast<unsigned char*>(p);
  size_ = size;
  return true;
}

SharedBlock::CreateResult SharedBlock::Create(const QString& name, int size, const QString& folderIn) {
  Close();
  if (!validName(name) || size <= 0) return CreateResult::Failed;
  const QString folder = folderOr(folderIn);
  if (folder.isEmpty()) return CreateResult::Failed;
  // The lock decides who publishes: a live holder elsewhere keeps it.
  if (!lock_.Acquire(name, folder)) return CreateResult::OwnedElsewhere;
  path_ = QDir(folder).filePath(name);
  const QByteArray native = QFile::encodeName(path_);
  const bool existed = ::access(native.constData(), F_OK) == 0;
  const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    warn(QStringLiteral("Create"), QStringLiteral("cannot open"), path_);
    lock_.Release();
    return CreateResult::Failed;
  }
  struct stat st {};
  // A left-over file must still be ours; its mode is made private again.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || ::fchmod(fd, 0600) != 0 ||
      ::ftruncate(fd, size) != 0) {
    warn(QStringLiteral("Create"), QStringLiteral("cannot prepare"), path_);
    ::close(fd);
    lock_.Release();
    return CreateResult::Failed;
  }
  if (!map(fd, size)) {
    lock_.Release();
    return CreateResult::Failed;
  }
  return existed ? CreateResult::TakenOver : CreateResult::Created;
}

bool SharedBlock::Open(const QString& name, int size, const QString& folderIn) {
  Close();
  if (!validName(name) || size <= 0) return false;
  const QString folder = folderOr(folderIn);
  if (folder.isEmpty()) return false;
  path_ = QDir(folder).filePath(name);
  const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (!privateFile(fd) || ::fstat(fd, &st) != 0 || st.st_size < size) {
    ::close(fd);
    return false;
  }
  return map(fd, size);
}

void SharedBlock::Close() {
  if (data_) ::munmap(data_, static_cast<size_t>(size_));
  data_ = nullptr;
  size_ = 0;
  // The publisher takes its block with it (before it lets the lock go, so
  // that no new publisher's file is removed).
  if (lock_.IsHeld()) {
    ::unlink(QFile::encodeName(path_).constData());
    lock_.Release();
  }
}

long long SharedBlock::OwnerProcessId(const QString& name, const QString& folderIn) {
  if (!validName(name)) return 0;
  const QString folder = folderIn.isEmpty() ? GetRuntimeFolder() : folderIn;
  QFile f(QDir(folder).filePath(name + QStringLiteral(".lock")));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  return f.readLine(32).trimmed().toLongLong();
}

// ---- NamedSemaphore ----------------------------------------------------------------------

NamedSemaphore::~NamedSemaphore() { Close(); }

QString NamedSemaphore::SystemName(const QString& name) {
  QString clean = name;
  clean.replace(QLatin1Char('/'), QLatin1Char('_'));
  // The runtime folder stands for this user's session: two sessions (and
  // the tests' private worlds) never share a signal.
  const QByteArray folder =
      QCryptographicHash::hash(QFile::encodeName(GetRuntimeFolder()), QCryptographicHash::Sha1).toHex().left(12);
  return QStringLiteral("/pelmora.%1.%2.%3")
      .arg(static_cast<qulonglong>(::geteuid()))
      .arg(QString::fromLatin1(folder), clean);
}

bool NamedSemaphore::Open(const QString& name) {
  Close();
  const QByteArray sys = SystemName(name).toUtf8();
  sem_t* sem = ::sem_open(sys.constData(), O_CREAT, 0600, 0);
  if (sem == SEM_FAILED) {
    warn(QStringLiteral("Open"), QStringLiteral("cannot open semaphore"), QString::fromUtf8(sys));
    return false;
  }
  // Where the system shows its semaphores as files, one made by another
  // user under our name is refused.
  struct stat st {};
  const QByteArray file = "/dev/shm/sem." + sys.mid(1);
  if (::stat(file.constData(), &st) == 0 && st.st_uid != ::geteuid()) {
    IpcLog(kSharedBlockClass, QStringLiteral("Open"), QStringLiteral("semaphore of another user"),
           QString::fromUtf8(sys), IpcLogError);
    ::sem_close(sem);
    return false;
  }
  sem_ = sem;
  name_ = name;
  return true;
}

void NamedSemaphore::Close() {
  if (sem_) {
    ::sem_close(asSem(sem_));
    if (unlinkOnClose_) Unlink(name_);
  }
  sem_ = nullptr;
  unlinkOnClose_ = false;
}

void NamedSemaphore::Set() {
  if (!sem_) return;
  int value = 0;
  // Signalled once however often it is set (a race may leave it at 2;
  // Wait takes the rest).
  if (::sem_getvalue(asSem(sem_), &value) == 0 && value > 0) return;
  ::sem_post(asSem(sem_));
}

void NamedSemaphore::Reset() {
  if (!sem_) return;
  while (::sem_trywait(asSem(sem_)) == 0) {
  }
}

bool NamedSemaphore::Wait(DWORD ms) {
  if (!sem_) return false;
  if (ms == INFINITE) {
    int rc;
    do {
      rc = ::sem_wait(asSem(sem_));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return false;
    Reset();
    return true;
  }
  timespec until{};
  ::clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_sec += static_cast<time_t>(ms / 1000);
  until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (until.tv_nsec >= 1000000000L) {
    until.tv_sec += 1;
    until.tv_nsec -= 1000000000L;
  }
  int rc;
  do {
    rc = ::sem_clockwait(asSem(sem_), CLOCK_MONOTONIC, &until);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return false;
  Reset();
  return true;
}

void NamedSemaphore::Unlink(const QString& name) { ::sem_unlink(SystemName(name).toUtf8().constData()); }

}  // namespace fw
