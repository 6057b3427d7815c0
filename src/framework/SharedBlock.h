#pragma once

#include <QString>

#include "framework/SingleInstance.h"
#include "framework/WinTypes.h"

// Small blocks of memory and signals shared by the processes of this user.
namespace fw {

// A block of `size` bytes that one process publishes and others read and
// write: the file `name` in the runtime folder (mode 0600, owned by this
// user), mapped shared. The publisher holds the lock "<name>.lock" beside it,
// which carries its process id; the system drops the lock when the
// publisher dies, so the next one to create the block takes it over instead
// of finding it "taken" for good. Other processes open the file as it is.
class SharedBlock {
 public:
  enum class CreateResult {
    Created,         // a new block, this process publishes it
    TakenOver,       // the file was left by a publisher that is gone
    OwnedElsewhere,  // a live process publishes it: nothing was touched
    Failed,          // no folder, or the file cannot be made, checked or mapped
  };

  SharedBlock() = default;
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;
  // Unmaps; a publisher also removes the file.
  ~SharedBlock();

  // Becomes the publisher of the block (folder empty: the runtime folder).
  // The contents are not cleared: the caller fills them.
  CreateResult Create(const QString& name, int size, const QString& folder = QString());
  // Maps the existing block of another process; false when there is none,
  // it is smaller than `size`, or it is not a private file of this user.
  bool Open(const QString& name, int size, const QString& folder = QString());
  void Close();

  bool IsOpen() const { return data_ != nullptr; }
  bool IsOwner() const { return lock_.IsHeld(); }
  unsigned char* Data() const { return data_; }
  int Size() const { return size_; }
  QString Path() const { return path_; }
  // The process id the publisher's lock file names; 0 when none can be read.
  static long long OwnerProcessId(const QString& name, const QString& folder = QString());

 private:
  bool map(int fd, int size);
  SingleInstanceLock lock_;
  unsigned char* data_ = nullptr;
  int size_ = 0;
  QString path_;
};

// A named signal between the processes of this user, used as an auto-reset
// event: Set leaves it signalled (once, however often it is set) and a
// successful Wait consumes it. A POSIX named semaphore, mode 0600, whose
// name is made from this user's id and runtime folder, so no other user's
// (or other session's) program meets it.
class NamedSemaphore {
 public:
  NamedSemaphore() = default;
  NamedSemaphore(const NamedSemaphore&) = delete;
  NamedSemaphore& operator=(const NamedSemaphore&) = delete;
  ~NamedSemaphore();

  // Opens the semaphore `name`, making it (not signalled) when missing.
  // False when it cannot be had, or it belongs to another user.
  bool Open(const QString& name);
  void Close();
  bool IsOpen() const { return sem_ != nullptr; }
  void Set();
  // Not signalled any more.
  void Reset();
  // True when it was signalled within ms (consumed); INFINITE waits until
  // it is signalled.
  bool Wait(DWORD ms);
  // The system's name of `name` for this user ("/pelmora.<uid>.<folder>.name").
  static QString SystemName(const QString& name);
  // Removes the name from the system (the publisher at its end); whoever
  // holds it open keeps it.
  static void Unlink(const QString& name);
  // Close (and the destructor) also removes the name: set by the process
  // that publishes it.
  void SetUnlinkOnClose(bool on) { unlinkOnClose_ = on; }

 private:
  void* sem_ = nullptr;
  QString name_;
  bool unlinkOnClose_ = false;
};

}  // namespace fw
