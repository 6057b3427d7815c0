#pragma once

// A pseudo-terminal standing in for a serial instrument: the library opens
// the slave side (through the COM rule or a fake device node), the test
// plays the instrument on the master side.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "support/LineBuffer.h"

namespace testpty {

class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
      char name[128];
      if (::ptsname_r(master_, name, sizeof name) == 0) slave_ = name;
    }
  }
  ~Pty() {
    if (master_ >= 0) ::close(master_);
    if (slaveHold_ >= 0) ::close(slaveHold_);
  }
  bool ok() const { return master_ >= 0 && !slave_.empty(); }
  const std::string& slave() const { return slave_; }

  // Keeps the slave open in raw mode (for a device node that the library
  // does not configure as a terminal).
  void HoldSlaveRaw() {
    slaveHold_ = ::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    ::tcgetattr(slaveHold_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slaveHold_, TCSANOW, &t);
  }

  bool ReadLine(std::string& line, int timeoutMs = 5000) {
    while (!testlines::TakeLine(buf_, line)) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, timeoutMs) <= 0) return false;
      char chunk[4096];
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buf_.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
  }
  bool Write(const std::string& s) { return ::write(master_, s.data(), s.size()) == static_cast<ssize_t>(s.size()); }

 private:
  int master_ = -1;
  int slaveHold_ = -1;
  std::string slave_;
  std::string buf_;
};

}  // namespace testpty
