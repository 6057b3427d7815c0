#pragma once

#include <cstdint>
#include <vector>

// The QX8500 Ethernet search. The instruments of that series are found on
// the local network by their answer to the sweep's echo requests: this
// search lists the addresses that answered the sweep that ran last on the
// calling thread, and the program then tries each one with the login of
// the socket wire. It keeps the call form of a library search.
namespace searchqx8500ether {

// Records the answering addresses (host byte order) of the calling thread's
// sweep; the next BlkSearchDevices on this thread lists them.
void SetSweepAnswers(std::vector<std::uint32_t> addresses);

// wire must be 4; records: capacity entries of 64 bytes, each receiving a
// NUL-terminated dotted address; *count = entries written. 0 on success,
// non-zero (and *count 0) for another wire or a bad argument. option is not
// used (0).
int BlkSearchDevices(int wire, char* records, int capacity, int* count, int option);

}  // namespace searchqx8500ether
