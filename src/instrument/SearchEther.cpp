// The second path of the Ethernet search, for the QX8500 series: the
// network to sweep, the echo sweep, the QX8500 Ethernet search over its
// answers, and the probe of each candidate with the socket wire's login.
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>

#include "base/AppState.h"
#include "base/CQxException.h"
#include "brimlink/LibrarySettings.h"
#include "brimlink/brimlink.h"
#include "instrument/CEquipment.h"
#include "instrument/HostIp.h"
#include "instrument/Ping.h"
#include "instrument/SearchInternal.h"
#include "instrument/SearchQX8500Ether.h"
#include "instrument/SearchSettings.h"

namespace {

// Echo requests in flight at once: on the socket they are only packets; the
// ping command costs a process each.
constexpr std::size_t kSocketBatch = 64;
constexpr std::size_t kCommandBatch = 32;

class SocketHolder {
 public:
  explicit SocketHolder(int fd) : fd_(fd) {}
  ~SocketHolder() { icmpecho::CloseSocket(fd_); }
  SocketHolder(const SocketHolder&) = delete;
  SocketHolder& operator=(const SocketHolder&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool OutsideLoopback(std::uint32_t first, std::uint32_t last) { return (first >> 24) != 127 || (last >> 24) != 127; }

}  // namespace

QString CEquipment::createMaskOption() {
  const char* method = "createMaskOption";
  const QString option = searchsettings::MaskOption();
  if (!option.isEmpty()) {
    searchdetail::Log(method, QStringLiteral("Ini MaskOption"), option, LogDebug);
    return option;
  }
  QString text;
  HostIpInfo info;
  if (GetHostIpInfo(info)) {
    int value[3];
    for (int n = 1; n <= 3; ++n) {
      const int shift = 32 - 8 * n;
      const std::uint32_t a = (info.HostAddress >> shift) & 255u;
      const std::uint32_t m = (info.SubnetMask >> shift) & 255u;
      value[n - 1] = static_cast<int>((a & m) | (255u & ~m));
    }
    text = QString::asprintf("%d.%d.%d", value[0], value[1], value[2]);
  }
  searchdetail::Log(method, QStringLiteral("MaskOption"), text, LogDebug);
  return text;
}

int CEquipment::BlkSearchDevicesEther(char (*list)[64], int count, int capacity, int* added, std::uint32_t start,
                                      std::uint32_t end) {
  const char* method = "BlkSearchDevicesEther";
  searchdetail::Log(method, QStringLiteral("Start"), QString(), LogDebug);
  int n = 0;
  try {
    std::vector<std::uint32_t> known;
    for (int i = 0; i < count; ++i) {
      std::uint32_t ip = 0;
      if (searchdetail::ParseAddress(QByteArray(list[i], static_cast<qsizetype>(strnlen(list[i], searchdetail::kEntrySize - 1))), ip))
        known.push_back(htonl(ip));
    }
    QStringList candidates;
    OnNoLaunch_EtherEquipment(candidates, known, start, end);
    if (candidates.isEmpty()) throw CQxException(QStringLiteral("BlkSearchDevicesEther : Equipment None"));
    std::vector<searchdetail::ProbeCandidate> probes;
    for (const QString& candidate : candidates)
      probes.push_back({(candidate + QStringLiteral(",anonymous,")).toLatin1().left(80), candidate.toLatin1()});
    // The cancel request stays set: the calling search clears it.
    static const searchdetail::ProbeKind kind{method, BLK_WIRE_TCP_LOGIN, 10, 30, true, false, ""};
    ProbeCandidates(*this, kind, probes, list + count, capacity - count, &n);
  } catch (const CQxException&) {
    searchdetail::CloseScratch(*this);
  } catch (...) {
    searchdetail::CloseScratch(*this);
    searchdetail::Log(method, QStringLiteral("Exception"), QString(), LogError);
  }
  if (added) *added = n;
  return n == 0 ? 1 : 0;
}

bool CEquipment::OnNoLaunch_EtherEquipment(QStringList& candidates, const std::vector<std::uint32_t>& known,
                                           std::uint32_t start, std::uint32_t end) {
  const char* method = "OnNoLaunch_EtherEquipment";
  searchdetail::Log(method, QStringLiteral("Start"), QString::asprintf("Start Addr = %08X, End Addr = %08X", start, end), LogDebug);
  try {
    AppState& app = AppState::Get();
    int error = 0;
    SocketHolder socket(icmpecho::OpenSocket(&error));
    if (socket.get() < 0) {
      // The search goes on with the ping command. Where the kernel does not
      // give this process an ICMP datagram socket (net.ipv4.ping_group_range
      // leaves out its groups, or there are no such sockets) that is how
      // this machine is set up, not a failure of the search: told once per
      // run, at Information. Any other failure to open it is one.
      const bool refused = error == EACCES || error == EPERM || error == EPROTONOSUPPORT || error == EAFNOSUPPORT ||
                           error == ESOCKTNOSUPPORT;
      static std::atomic<bool> told{false};
      const bool first = !told.exchange(true);
      searchdetail::Log(method, QStringLiteral("socket Error"), QString::asprintf("Error Code = %d", error),
          refused ? LogDebug : LogError);
      searchdetail::Log(method, QStringLiteral("socket"),
          QStringLiteral("no ICMP datagram socket for this process (net.ipv4.ping_group_range); the ping command "
                         "answers instead"),
          first ? LogInformation : LogDebug);
    }
    const int tries = socket.get() >= 0 ? 2 : 1;
    std::vector<std::uint32_t> answered;
    if (start <= end && brimlink::LoopbackOnly() && OutsideLoopback(start, end)) {
      // The same guard as the library's own search: while it is on, nothing
      // outside 127.0.0.0/8 is ever sent a packet.
      searchdetail::Log(method, QStringLiteral("Sweep range refused"),
          QStringLiteral("outside 127.0.0.0/8 while the loopback guard is on"), LogError);
    } else if (start <= end) {
      CPing ping;
      const std::size_t batch = socket.get() >= 0 ? kSocketBatch : kCommandBatch;
      std::uint64_t next = start;
      while (next <= end && !app.SearchCancelRequested.load()) {
        std::vector<PingRequest> requests;
        for (; next <= end && requests.size() < batch; ++next) {
          PingRequest r;
          r.flag = 0;
          r.address = htonl(static_cast<std::uint32_t>(next));
          r.sequence = static_cast<std::int32_t>(next - start);
          r.socket = socket.get();
          requests.push_back(r);
        }
        std::vector<int> results = ping.PingMany(requests);
        // A damaged or wrong reply earns the address another try.
        for (int t = 1; t < tries; ++t) {
          std::vector<PingRequest> again;
          std::vector<std::size_t> where;
          for (std::size_t i = 0; i < requests.size(); ++i) {
            if (results[i] != 1) continue;
            again.push_back(requests[i]);
            where.push_back(i);
          }
          if (again.empty()) break;
          const std::vector<int> second = ping.PingMany(again);
          for (std::size_t k = 0; k < where.size(); ++k) results[where[k]] = second[k];
        }
        for (std::size_t i = 0; i < requests.size(); ++i) {
          const std::uint32_t ip = ntohl(requests[i].address);
          if (results[i] == 0) answered.push_back(ip);
          searchdetail::Log(method,
              (results[i] == 0 ? QStringLiteral("Reply Address   : %1") : QStringLiteral("NoReply Address : %1"))
                  .arg(searchdetail::DottedText(ip)),
              QString(), LogDebug);  // one line per address of the range: detail for the debug log
        }
      }
    }

    // The QX8500 Ethernet search lists what answered; addresses the
    // library's own search listed already are no candidates.
    searchqx8500ether::SetSweepAnswers(std::move(answered));
    constexpr int kRecords = 256;
    std::vector<char> records(static_cast<std::size_t>(kRecords) * searchdetail::kEntrySize, '\0');
    int found = 0;
    if (searchqx8500ether::BlkSearchDevices(BLK_WIRE_TCP_LOGIN, records.data(), kRecords, &found, 0) == 0) {
      for (int i = 0; i < found && i < kRecords; ++i) {
        const char* record = records.data() + static_cast<std::ptrdiff_t>(i) * searchdetail::kEntrySize;
        const QString text = QString::fromLatin1(record, static_cast<qsizetype>(strnlen(record, searchdetail::kEntrySize - 1)));
        bool isKnown = false;
        for (const std::uint32_t k : known) isKnown = isKnown || searchdetail::DottedText(ntohl(k)) == text;
        if (isKnown) continue;
        searchdetail::Log(method, QStringLiteral("(Maybe)QX Equipment[?] : %1").arg(text), QString(), LogDebug);
        candidates << text;
      }
    }
    searchqx8500ether::SetSweepAnswers({});
    searchdetail::Log(method, QStringLiteral("End"), QString(), LogDebug);
    return true;
  } catch (...) {
    searchdetail::Log(method, QStringLiteral("Error"), QString(), LogError);
    return false;
  }
}
