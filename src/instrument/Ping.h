#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Echo requests of the Ethernet sweep.
//
// Where the kernel lets this process open an unprivileged ICMP datagram
// socket (net.ipv4.ping_group_range holds one of its groups), the sweep sends
// its own echo requests on it; otherwise it runs the system's ping command,
// one process per address, with an argument list. Every process started is
// waited for or ended before the sweep goes on.

// The argument of one echo.
struct PingRequest {
  std::uint8_t flag = 0;      // always 0
  std::uint32_t address = 0;  // target, network byte order
  std::int32_t sequence = 0;  // number of addresses the sweep did before this one
  int socket = -1;            // the sweep's ICMP socket, -1 when there is none
};

class CPing {
 public:
  virtual ~CPing() = default;

  // One echo: 0 reply, 1 error (a wrong or damaged reply, or the command
  // failed or reported no reply), 2 time-out, -1 a socket call failed.
  int Ping(const PingRequest& request);

  // Several echoes at once, result i for request i (same meanings). On the
  // socket every request is sent first and the replies are collected for
  // 50 ms, and after that while they keep coming (at most 1 s in all);
  // without a socket one ping command per request runs at the same time,
  // each waited for [DEBUG] PingCommandTimeout from its first output (its
  // request going out), and after that while commands keep ending (at most
  // 2 s in all), and then ended. All requests use the same socket (or none).
  std::vector<int> PingMany(const std::vector<PingRequest>& requests);
};

namespace icmpecho {

constexpr int kRequestSize = 40;  // 8 header bytes and 32 data bytes
constexpr int kDataSize = 32;
constexpr int kReplyWaitMs = 50;       // after the last request
constexpr int kReplyQuietMs = 100;     // without a reply, after that, ends the wait
constexpr int kReplyWaitMaxMs = 1000;  // the whole wait at most

// The Internet checksum (RFC 1071) of the bytes.
std::uint16_t Checksum(const std::uint8_t* bytes, std::size_t length);
// An echo request: type 8, code 0, checksum, identifier and sequence in
// network byte order, 32 data bytes "x".
void BuildRequest(std::uint8_t (&out)[kRequestSize], std::uint16_t identifier, std::uint16_t sequence);
// 0 when the ICMP message (no IP header) is the echo reply to the request
// with this identifier and sequence: type 0, checksum over the message
// correct, data no longer than the data sent and equal to it; else 1.
int CheckReply(const std::uint8_t* message, std::size_t length, std::uint16_t identifier, std::uint16_t sequence);

// Opens the ICMP datagram socket of a sweep: the socket, or -1 with the
// reason's errno in *error.
int OpenSocket(int* error);
void CloseSocket(int socket);

}  // namespace icmpecho
