/*
 * Finds instruments on the network in two steps: one builds a sorted, duplicate-free list of IPv4
 * addresses, the other connects to them in groups and keeps those that answer an identification
 * query with a line of text. Addresses are held in host byte order and converted only at the
 * socket structures. A group runs on the calling thread, with non-blocking sockets driven by one
 * poll loop. The time-out applies to each group, so 4096 addresses make 16 groups of 256 and can
 * take up to 16 time-outs.
 */
#include "brimlink/EtherSearch.h"
#include "brimlink/Deadline.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <set>
#include <string>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "brimlink/AddressText.h"
#include "brimlink/LibrarySettings.h"
#include "brimlink/brimlink.h"

namespace brimlink {
namespace {

// Sockets open at once during a probe.
constexpr std::size_t kBatch = 256;

bool IsLoopback(std::uint32_t ip) { return (ip >> 24) == 127; }

// One address being probed. The descriptor is open exactly while the probe is unfinished, so the
// poll loop uses fd >= 0 as its test for work left; Finish closes it and records the outcome
// together.
struct Probe {
  std::uint32_t ip = 0;
  int fd = -1;
  enum State { Connecting, Waiting, Answered, Failed } state = Connecting;
  std::string reply;
};

void Finish(Probe& p, Probe::State state) {
  if (p.fd >= 0) ::close(p.fd);
  p.fd = -1;
  p.state = state;
}

void ProbeBatch(std::vector<Probe>& probes, int timeoutMs) {
  for (Probe& p : probes) {
    // The connection is begun here and finished by the poll loop below.
    p.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (p.fd < 0) {
      p.state = Probe::Failed;
      continue;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(kInstrumentPort);
    sa.sin_addr.s_addr = htonl(p.ip);
    if (::connect(p.fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) < 0 && errno != EINPROGRESS)
      Finish(p, Probe::Failed);
  }
  // The clock starts once every connection of the batch has been begun, so all of them share one
  // deadline.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Rebuilt every round, because a probe changes from waiting to write to waiting to read, or
    // drops out. The pointers stay valid as the vector of probes is not resized here.
    std::vector<pollfd> fds;
    std::vector<Probe*> owners;
    for (Probe& p : probes) {
      if (p.fd < 0) continue;
      fds.push_back({p.fd, static_cast<short>(p.state == Probe::Connecting ? POLLOUT : POLLIN), 0});
      owners.push_back(&p);
    }
    if (fds.empty()) return;
    const int wait = RemainingMs(deadline);
    if (wait == 0) break;
    const int n = ::poll(fds.data(), fds.size(), wait);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      Probe& p = *owners[i];
      if (p.state == Probe::Connecting) {
        // Writable only means that the connection attempt is over; SO_ERROR tells whether it
        // succeeded.
        int error = 0;
        socklen_t len = sizeof error;
        ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &len);
        static const char kIdn[] = "*IDN?\n";
        // Sends 6 bytes, without the string's closing NUL. A partial send counts as a failure.
        if (error != 0 || ::send(p.fd, kIdn, sizeof kIdn - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof kIdn - 1)) {
          Finish(p, Probe::Failed);
          continue;
        }
        p.state = Probe::Waiting;
      } else {
        char buf[512];
        const ssize_t got = ::recv(p.fd, buf, sizeof buf, 0);
        if (got <= 0) {
          if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
          Finish(p, Probe::Failed);
          continue;
        }
        // The answer may arrive in pieces, so they are gathered until a line feed turns up. A bare
        // "\r\n" leaves an empty line and fails.
        p.reply.append(buf, static_cast<std::size_t>(got));
        const std::size_t lf = p.reply.find('\n');
        if (lf != std::string::npos) {
          std::string line = p.reply.substr(0, lf);
          if (!line.empty() && line.back() == '\r') line.pop_back();
          Finish(p, line.empty() ? Probe::Failed : Probe::Answered);
        } else if (p.reply.size() > 4096) {
          Finish(p, Probe::Failed);
        }
      }
    }
  }
  for (Probe& p : probes)
    if (p.fd >= 0) Finish(p, Probe::Failed);
}

}  // namespace

int EtherSearchCandidates(std::vector<std::uint32_t>& addresses) {
  addresses.clear();
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  EtherSearchRange(first, last);
  std::set<std::uint32_t> set;
  if (first == 0 && last == 0) {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
      for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        if ((a->ifa_flags & IFF_UP) == 0 || (a->ifa_flags & IFF_LOOPBACK) != 0) continue;
        const std::uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr);
        for (std::uint32_t host = 1; host <= 254; ++host) set.insert((ip & 0xFFFFFF00u) | host);
      }
      ::freeifaddrs(list);
    }
  } else {
    // The order is tested first, as the unsigned difference would wrap. A difference of 4095 is
    // 4096 addresses, the most accepted.
    if (first > last || last - first >= kMaxProbes) return BLK_ERR_RANGE_REFUSED;
    for (std::uint64_t ip = first; ip <= last; ++ip) set.insert(static_cast<std::uint32_t>(ip));
  }
  if (set.size() > kMaxProbes) return BLK_ERR_RANGE_REFUSED;
  if (LoopbackOnly())
    for (std::uint32_t ip : set)
      if (!IsLoopback(ip)) return BLK_ERR_RANGE_REFUSED;
  addresses.assign(set.begin(), set.end());
  return BLK_OK;
}

std::vector<std::uint32_t> ProbeInstruments(const std::vector<std::uint32_t>& addresses, int timeoutMs) {
  std::vector<std::uint32_t> found;
  for (std::size_t start = 0; start < addresses.size(); start += kBatch) {
    std::vector<Probe> batch;
    for (std::size_t i = start; i < std::min(addresses.size(), start + kBatch); ++i) {
      Probe p;
      p.ip = addresses[i];
      batch.push_back(p);
    }
    ProbeBatch(batch, timeoutMs);
    for (const Probe& p : batch)
      if (p.state == Probe::Answered) found.push_back(p.ip);
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace brimlink
