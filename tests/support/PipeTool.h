#pragma once

// A side tool's end of one of the viewer's pipe sockets: connect, send
// (in parts if asked), read whole messages.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "shell/CPelmoraPipe.h"

namespace pipetool {

class ToolEnd {
 public:
  explicit ToolEnd(const QString& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) Close();
  }
  ~ToolEnd() { Close(); }
  ToolEnd(const ToolEnd&) = delete;
  ToolEnd& operator=(const ToolEnd&) = delete;

  bool Connected() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool Send(const unsigned char* data, size_t size) {
    return ::send(fd_, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
  }
  bool SendCode(int code) {
    PipeMessage m;
    m.Code = code;
    const fw::LocalPipe::Message bytes = m.Encode();
    return Send(bytes.data(), bytes.size());
  }
  // Bytes sent that the viewer has not read yet.
  int Unread() const {
    int queued = -1;
    return ::ioctl(fd_, SIOCOUTQ, &queued) == 0 ? queued : -1;
  }
  // Takes what has arrived without waiting: true once a whole message is
  // there (in out). A closed socket sets Ended(). Meant for a wait that
  // serves the viewer's events meanwhile (uitest::pumpUntil).
  bool TryRead(fw::LocalPipe::Message& out) {
    while (got_ < buffer_.size()) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) return false;
      const ssize_t n = ::recv(fd_, buffer_.data() + got_, buffer_.size() - got_, 0);
      if (n <= 0) {
        ended_ = true;
        return false;
      }
      got_ += static_cast<size_t>(n);
    }
    out = buffer_;
    got_ = 0;
    return true;
  }
  bool Ended() const { return ended_; }

 private:
  int fd_ = -1;
  bool ended_ = false;
  fw::LocalPipe::Message buffer_{};
  size_t got_ = 0;
};

inline int CodeOf(const fw::LocalPipe::Message& m) { return PipeMessage::CodeOf(m.data()); }
inline int LanguageOf(const fw::LocalPipe::Message& m) {
  return static_cast<int>(m[12] | (m[13] << 8) | (m[14] << 16) | (static_cast<unsigned>(m[15]) << 24));
}

}  // namespace pipetool
