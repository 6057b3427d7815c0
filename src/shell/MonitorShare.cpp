#include "shell/MonitorShare.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/Folders.h"

namespace {

// Maps the file `name` of the folder with at least `size` bytes, making it
// (0600) when it does not exist; created tells which. Null on failure. Only
// a regular file of this user is used.
void* mapFile(const QString& folder, const char* name, std::size_t size, bool* created, QString* pathOut = nullptr) {
  const QString path = QDir(folder).filePath(QString::fromLatin1(name));
  if (pathOut) *pathOut = path;
  const QByteArray native = QFile::encodeName(path);
  int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  *created = fd >= 0;
  if (fd < 0) fd = ::open(native.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return nullptr;
  struct stat st {};
  void* view = nullptr;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
      (static_cast<std::size_t>(st.st_size) >= size || ::ftruncate(fd, static_cast<off_t>(size)) == 0)) {
    view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) view = nullptr;
  }
  ::close(fd);
  return view;
}

// A process-shared semaphore in a file of its own; a new one starts at value.
void* openSemaphore(const QString& folder, const char* name, unsigned value) {
  bool created = false;
  void* view = mapFile(folder, name, sizeof(sem_t), &created);
  if (view && created && ::sem_init(static_cast<sem_t*>(view), 1, value) != 0) {
    ::munmap(view, sizeof(sem_t));
    return nullptr;
  }
  return view;
}

void unmap(void*& view, std::size_t size) {
  if (view) ::munmap(view, size);
  view = nullptr;
}

}  // namespace

bool MonitorShare::Open() {
  Close();
  const QString folder = fw::GetRuntimeFolder();
  if (folder.isEmpty()) return false;
  view_ = mapFile(folder, "PELMORASHARE", kBlockSize, &createdHere_, &blockPath_);
  if (!view_) createdHere_ = false;
  mutex_ = openSemaphore(folder, "PELMORAMUTEX", 1);
  exec_ = openSemaphore(folder, "PELMORAEVENTEXEC", 0);
  done_ = openSemaphore(folder, "PELMORAEVENTDONE", 0);
  return view_ != nullptr;
}

void MonitorShare::Close() {
  unmap(view_, kBlockSize);
  unmap(mutex_, sizeof(sem_t));
  unmap(exec_, sizeof(sem_t));
  unmap(done_, sizeof(sem_t));
  createdHere_ = false;
}
