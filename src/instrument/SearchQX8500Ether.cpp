/*
 * Formats the addresses stored for the calling thread as dotted text records; listing does not
 * consume them, so they stay until the next store replaces them.
 */
#include "instrument/SearchQX8500Ether.h"

#include <cstdio>
#include <cstring>

namespace searchqx8500ether {
namespace {

// Per thread: two searches on two threads never see each other's sweep.
thread_local std::vector<std::uint32_t> t_answers;

}  // namespace

void SetSweepAnswers(std::vector<std::uint32_t> addresses) { t_answers = std::move(addresses); }

int BlkSearchDevices(int wire, char* records, int capacity, int* count, int option) {
  (void)option;
  if (count) *count = 0;
  if (wire != 4 || !records || !count || capacity < 0) return 1;
  int n = 0;
  for (const std::uint32_t ip : t_answers) {
    if (n >= capacity) break;
    char* record = records + static_cast<std::ptrdiff_t>(n) * 64;
    std::memset(record, 0, 64);
    std::snprintf(record, 64, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 255u, (ip >> 8) & 255u, ip & 255u);
    ++n;
  }
  *count = n;
  return 0;
}

}  // namespace searchqx8500ether
