#pragma once

#include <memory>

#include "brimlink/AddressText.h"
#include "brimlink/FdTransport.h"

namespace brimlink {

// Ethernet: a TCP connection (wire 8 raw, wire 4 with the login).
//
// The socket itself blocks: every transfer but one passes MSG_DONTWAIT, and
// the first read of a reply is one recv() bounded by SO_RCVTIMEO, so a round
// trip costs a send and a recv. Shutdown shuts the socket down, which wakes
// that recv.
class TcpTransport : public FdTransport {
 public:
  explicit TcpTransport(int fd);

  // Connects (and logs in for wire 4) within timeoutMs in all. Returns
  // BLK_OK with the transport in out, or a failure code with the operating
  // system's error number in osError.
  static int Open(const TcpAddress& address, int timeoutMs, std::unique_ptr<Transport>& out, int& osError);

  int ReadReply(std::string& out, std::size_t max, int timeoutMs) override;
  // A TCP link has no remote line: remote and local travel as the program
  // message ":COMMunicate:REMote ON" or "OFF" (no reply), within the
  // device's time-out.
  int SetRemote(bool remote) override;
  void SetTimeoutMs(int timeoutMs) override { timeoutMs_ = timeoutMs; }
  void Shutdown() override;

 protected:
  ssize_t WriteSome(const char* data, std::size_t size) override;
  ssize_t ReadSome(char* data, std::size_t size) override;

 private:
  int receiveTimeoutMs_ = -1;  // SO_RCVTIMEO as set last
  int timeoutMs_ = 3000;       // the device's time-out
};

// Connects a non-blocking TCP socket to ip:port (host order) within
// timeoutMs; returns the socket or -1 with code set (BLK_ERR_NO_DEVICE,
// BLK_ERR_TIMEOUT, BLK_ERR_IO) and osError.
int ConnectTcp(std::uint32_t ip, std::uint16_t port, int timeoutMs, int& code, int& osError);

}  // namespace brimlink
