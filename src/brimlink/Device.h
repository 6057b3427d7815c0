#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "brimlink/Transport.h"

namespace brimlink {

// One open device: a transport plus the framing of the library (reply
// terminators, definite-length blocks) and its settings. The device's mutex
// serialises the calls made on it; the error fields are atomics so that
// BlkGetLastError never waits for a transfer.
class Device {
 public:
  Device(int wire, std::unique_ptr<Transport> transport, int timeoutUnits);

  std::mutex mutex;
  const int wire;
  std::atomic<int> lastError{0};
  std::atomic<int> detailError{0};

  int Send(const char* data, std::size_t size, bool withTerminator);
  int Receive(char* buffer, int size, int* count);
  int ReceiveBlockHeader(int* length);
  int ReceiveBlockData(void* buffer, int size, int* read, int* end);
  int SetTerm(int mode, int sendTerm);
  int SetTimeout(int units);
  int TimeoutUnits() const { return timeoutMs_ / 100; }
  int SetRemote(bool remote);
  int Clear();
  // The operating system's error number of the last failure of the link.
  int OsError() const { return link_->osError(); }
  // From any thread, without the mutex: wakes a blocked call.
  void Shutdown();

 private:
  std::size_t Avail() const { return in_.size() - pos_; }
  const char* Head() const { return in_.data() + pos_; }
  void Consume(std::size_t n);
  void DropAll();
  // Reads more input (at most max bytes) within the time-out.
  int Fill(std::size_t max);  // a failure puts the link out of step
  // Drops input up to and including the next terminator, if it is there.
  bool SkipToTerminator();

  // A reply was read to its end.
  void ReplyRead();
  // Drops what is waiting when the link may be out of step.
  void DrainIfNeeded(bool query);

  std::unique_ptr<Transport> link_;
  std::string message_;  // the message with its terminator, kept between sends
  std::string in_;       // received and not yet handed out, from pos_
  std::size_t pos_ = 0;
  int timeoutMs_;
  int termMode_ = 2;  // 0 none, 1 CR, 2 LF
  bool sendTerm_ = true;
  bool skipRest_ = false;     // the rest of a cut reply is still to be dropped
  long long blockLeft_ = -1;  // data and trailing bytes of the block being read; -1 none
  // Whether input can be waiting that answers no command still to be read.
  // In step, a send skips the drain (a read that would find nothing); a
  // time-out, a cut reply, a block error, a device clear or bytes left after
  // a reply put the link out of step, and the next send drains.
  bool outOfStep_ = false;
  bool replyOpen_ = false;     // a query went out and its reply is not read to its end
  bool nonQuerySent_ = false;  // a message without "?" went out: the next query drains
  bool justSent_ = false;      // nothing read since the last send: the first read waits first
};

}  // namespace brimlink
