#pragma once

#include <QString>

// The single-instance lock: an exclusive lock (flock) on a file named after
// the executable in the runtime folder. The first holder keeps it until
// Release or the end of the process (also a crash: the system drops the lock
// with the process); any other holder fails at once.
namespace fw {

class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
  ~SingleInstanceLock();

  // Takes the lock "<name>.lock" in folder. An empty name means the
  // executable's name without extension, an empty folder the runtime folder. True when
  // this object now holds it; false at once when another holder has it or
  // the file cannot be made.
  bool Acquire(const QString& name = QString(), const QString& folder = QString());
  void Release();
  bool IsHeld() const { return fd_ >= 0; }
  // True after an Acquire that failed because another holder has the lock
  // (not because the file could not be made).
  bool HeldElsewhere() const { return heldElsewhere_; }
  // The lock file's path once Acquire has run.
  QString Path() const { return path_; }

 private:
  int fd_ = -1;
  bool heldElsewhere_ = false;
  QString path_;
};

}  // namespace fw
