#pragma once

#include <QString>

#include <cstddef>

// The network monitor's shared block: the file "PELMORASHARE" of 204804
// bytes in the runtime folder (mode 0600), mapped shared, and beside it its
// lock "PELMORAMUTEX" (a process-shared semaphore of value 1) and the events
// "PELMORAEVENTEXEC" and "PELMORAEVENTDONE" (process-shared semaphores of
// value 0), each a small file of its own. A block that exists already (the
// monitor's, or another viewer's) is opened, not made again. The viewer maps
// the block and otherwise leaves all four alone.
class MonitorShare {
 public:
  static constexpr std::size_t kBlockSize = 204804;

  MonitorShare() = default;
  MonitorShare(const MonitorShare&) = delete;
  MonitorShare& operator=(const MonitorShare&) = delete;
  ~MonitorShare() { Close(); }

  // Creates or opens the block, the lock and the events in the runtime
  // folder; an open block is closed first. False when the block could not
  // be mapped.
  bool Open();
  // Unmaps everything; the files stay for whoever still uses them.
  void Close();
  bool IsOpen() const { return view_ != nullptr; }
  // True when this viewer made the block file.
  bool CreatedHere() const { return createdHere_; }
  unsigned char* View() const { return static_cast<unsigned char*>(view_); }
  QString BlockPath() const { return blockPath_; }

 private:
  void* view_ = nullptr;
  bool createdHere_ = false;
  void* mutex_ = nullptr;
  void* exec_ = nullptr;
  void* done_ = nullptr;
  QString blockPath_;
};
