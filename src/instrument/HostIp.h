#pragma once

#include <cstdint>
#include <functional>

// The host's own IPv4 address and subnet mask, as the searches need them:
// the automatic search sweeps the host's network when no network is set,
// the manual search skips the host's own address.

// The caller's address record. Only HostAddress and SubnetMask (host byte
// order, first octet most significant) are written; the first two fields
// belong to the caller.
struct HostIpInfo {
  std::uint32_t Field1 = 0;
  std::uint32_t Field2 = 0;
  std::uint32_t HostAddress = 0;
  std::uint32_t SubnetMask = 0;
};

// The first IPv4 interface that is up and not loopback, in the order the
// system lists its interfaces, with its mask. False (record untouched) when
// there is none. Any thread.
bool GetHostIpInfo(HostIpInfo& record);

// Tests replace the interface list with a source of their own; nullptr
// restores the system's.
using HostIpSource = std::function<bool(std::uint32_t& address, std::uint32_t& mask)>;
void SetHostIpSource(HostIpSource source);
