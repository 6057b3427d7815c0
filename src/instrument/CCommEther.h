#pragma once

#include <cstdint>

#include "instrument/CCommBase.h"

class CCommEther : public CCommBase {
 public:
  CCommEther(int registryKey, int modelKind, bool dhcp, std::uint32_t ip, int simPort)
      : CCommBase(registryKey, modelKind, 1), DHCP(dhcp), IP(ip), SimPort(simPort) {}

  const bool DHCP;
  const std::uint32_t IP;  // host order, first octet most significant
  const int SimPort;       // 0 for a real instrument
};
