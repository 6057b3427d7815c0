#pragma once

#include <cstdint>
#include <vector>

namespace brimlink {

// The addresses to probe: the range set with BlkSetEtherSearchRange, or the
// /24 networks (.1 to .254) of the host's IPv4 interfaces. Returns a library
// code: BLK_ERR_RANGE_REFUSED when the loopback guard is on and an address
// lies outside 127.0.0.0/8, or when the range is larger than kMaxProbes.
int EtherSearchCandidates(std::vector<std::uint32_t>& addresses);

constexpr std::size_t kMaxProbes = 4096;

// Probes port 5025 of every address concurrently: an address is listed when
// it accepts a connection and answers a raw "*IDN?" with a line within
// timeoutMs. Returns the answering addresses in ascending order.
std::vector<std::uint32_t> ProbeInstruments(const std::vector<std::uint32_t>& addresses, int timeoutMs);

}  // namespace brimlink
