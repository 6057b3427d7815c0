/*
 * Finds the host's IPv4 address and mask, from a replaceable source if one is set and otherwise
 * from the system's interface list, and logs each step. The source is shared between threads under
 * a mutex.
 */
#include "instrument/HostIp.h"

#include <QString>

#include <mutex>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "base/AppLog.h"
#include "brimlink/AddressText.h"

namespace {

std::mutex g_sourceMutex;
HostIpSource g_hostIpSource;

void LogHostIp(const QString& description) {
  WriteAppLog(QString(), QStringLiteral("CPelmoraApp"), QStringLiteral("GetHostIpInfo"), description, QString(),
              LogDebug);
}

QString Dotted(std::uint32_t v) { return QString::fromStdString(brimlink::Ipv4Text(v)); }

// The interfaces themselves, not the resolution of the host name: a host
// name often resolves to a loopback address (127.0.1.1 on many systems),
// which would make the program sweep its own loopback network.
bool FromInterfaces(std::uint32_t& address, std::uint32_t& mask) {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  int count = 0;
  bool found = false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // getifaddrs may list an interface without an address, so the pointer is tested before the
    // family.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    ++count;
    const std::uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr);
    LogHostIp(QStringLiteral("Local IP address: %1").arg(Dotted(ip)));
    // The loop goes on after the first match so that the remaining IPv4 addresses are still logged
    // and counted.
    if (found || (a->ifa_flags & IFF_UP) == 0 || (a->ifa_flags & IFF_LOOPBACK) != 0 || ip == 0) continue;
    address = ip;
    // An interface without a netmask gives the mask 0.
    mask = a->ifa_netmask ? ntohl(reinterpret_cast<const sockaddr_in*>(a->ifa_netmask)->sin_addr.s_addr) : 0;
    found = true;
  }
  ::freeifaddrs(list);
  LogHostIp(QString::asprintf("Netowork Interface num: %d", count));
  return found;
}

}  // namespace

void SetHostIpSource(HostIpSource source) {
  std::lock_guard lock(g_sourceMutex);
  g_hostIpSource = std::move(source);
}

bool GetHostIpInfo(HostIpInfo& record) {
  LogHostIp(QStringLiteral("Start"));
  HostIpSource source;
  {
    std::lock_guard lock(g_sourceMutex);
    // Copied so that the source runs without the lock held; it may take long or call
    // SetHostIpSource itself.
    source = g_hostIpSource;
  }
  LogHostIp(QStringLiteral("Get OwnIP Address Start"));
  std::uint32_t address = 0;
  std::uint32_t mask = 0;
  // Results go to locals first, so a failure leaves the record untouched even if the source wrote
  // something.
  const bool ok = source ? source(address, mask) : FromInterfaces(address, mask);
  if (ok) {
    record.HostAddress = address;
    record.SubnetMask = mask;
    LogHostIp(QStringLiteral("Host IP address: %1").arg(Dotted(address)));
    LogHostIp(QStringLiteral("Host Sub Net Mask: %1").arg(Dotted(mask)));
  }
  LogHostIp(QStringLiteral("End"));
  return ok;
}
