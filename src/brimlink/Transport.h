#pragma once

#include <cstddef>
#include <string>

namespace brimlink {

// One open link to an instrument. The device layer above it owns framing
// (terminators, blocks); a transport only moves bytes. Every wait is bounded
// by the time-out handed in. Results are BLK_OK or BLK_ERR_* codes; the
// operating system's error number of the last failure is kept in osError().
class Transport {
 public:
  virtual ~Transport() = default;

  // Sends all bytes as one message; each wait for room is bounded by timeoutMs.
  virtual int Write(const char* data, std::size_t size, int timeoutMs) = 0;
  // Waits up to timeoutMs for bytes and appends at most max of them to out.
  // BLK_OK means at least one byte was appended.
  virtual int Read(std::string& out, std::size_t max, int timeoutMs) = 0;
  // As Read, for the first bytes of a reply to what was just sent: nothing
  // can be there yet, so a link may wait before it tries to read.
  virtual int ReadReply(std::string& out, std::size_t max, int timeoutMs) { return Read(out, max, timeoutMs); }
  // Drops whatever has arrived and not been read, without waiting.
  virtual void DiscardInput() = 0;
  // Device clear (the default drops pending input).
  virtual int Clear() {
    DiscardInput();
    return 0;
  }
  // Remote or local (links without such a line accept it and do nothing).
  virtual int SetRemote(bool) { return 0; }
  // The library time-out changed (links whose driver keeps its own time-out).
  virtual void SetTimeoutMs(int) {}
  // Wakes a call blocked in Read or Write from another thread; later calls
  // fail with BLK_ERR_CLOSED. Safe from any thread.
  virtual void Shutdown() = 0;

  int osError() const { return osError_; }

 protected:
  int osError_ = 0;
};

}  // namespace brimlink
