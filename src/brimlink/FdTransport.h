#pragma once

#include <sys/types.h>

#include <atomic>

#include "brimlink/Transport.h"

namespace brimlink {

// A transport over a non-blocking file descriptor (socket, terminal, device
// node): waits are poll() calls bounded by the time-out, and a second
// descriptor (an eventfd) lets Shutdown wake a waiting thread.
class FdTransport : public Transport {
 public:
  // Takes ownership of fd and makes it non-blocking.
  explicit FdTransport(int fd);
  ~FdTransport() override;
  FdTransport(const FdTransport&) = delete;
  FdTransport& operator=(const FdTransport&) = delete;

  int Write(const char* data, std::size_t size, int timeoutMs) override;
  int Read(std::string& out, std::size_t max, int timeoutMs) override;
  int ReadReply(std::string& out, std::size_t max, int timeoutMs) override;
  void DiscardInput() override;
  void Shutdown() override;

  int fd() const { return fd_; }

 protected:
  // One write attempt (sockets use send() so a dropped peer never raises
  // SIGPIPE in the program). Never waits.
  virtual ssize_t WriteSome(const char* data, std::size_t size);
  // One read attempt. Never waits.
  virtual ssize_t ReadSome(char* data, std::size_t size);
  // Takes n bytes read into chunk (n > 0), the end of the stream (0) or a
  // failed read (errno): BLK_OK when bytes were appended to out, else the
  // code to return; -1 when the read should wait and try again.
  int TakeRead(ssize_t n, const char* chunk, std::string& out);
  // Waits for events on the descriptor: BLK_OK when ready, BLK_ERR_TIMEOUT,
  // or BLK_ERR_CLOSED after Shutdown.
  int Wait(short events, int timeoutMs);
  // Maps a failed read or write (errno) to a library code.
  int FailureCode(int error);
  bool isShut() const { return shut_.load(); }
  void MarkPeerClosed() { peerClosed_ = true; }

 private:
  int fd_ = -1;
  int wakeFd_ = -1;
  std::atomic<bool> shut_{false};
  bool peerClosed_ = false;  // the other side ended the stream: nothing more goes out
};

}  // namespace brimlink
