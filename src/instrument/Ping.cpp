#include "instrument/Ping.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/AppLog.h"
#include "brimlink/AddressText.h"
#include "framework/Process.h"
#include "instrument/SearchSettings.h"

namespace {

// The command sweep's longest wait for one group (unless the configured wait
// is longer), and the step in which it looks for ended commands.
constexpr qint64 kCommandWaitMaxMs = 2000;
constexpr fw::DWORD kCommandPollMs = 10;

void LogPing(const char* description, const char* details) {
  WriteAppLog(QString(), QStringLiteral("CPing"), QStringLiteral("Ping"), QString::fromLatin1(description),
              QString::fromLatin1(details), LogDebug);
}

// The system's ping program: the usual places first, then the search path.
QString PingProgram() {
  for (const char* path : {"/usr/bin/ping", "/bin/ping", "/usr/sbin/ping", "/sbin/ping"}) {
    const QFileInfo info(QString::fromLatin1(path));
    if (info.isFile() && info.isExecutable()) return info.filePath();
  }
  return QStandardPaths::findExecutable(QStringLiteral("ping"));
}

QString DottedFromNetwork(std::uint32_t networkOrder) {
  return QString::fromStdString(brimlink::Ipv4Text(ntohl(networkOrder)));
}

std::vector<int> PingBySocket(const std::vector<PingRequest>& requests) {
  std::vector<int> results(requests.size(), 2);
  if (requests.empty()) return results;
  const int fd = requests.front().socket;
  // The kernel puts the socket's own identifier into every request and
  // delivers only the replies that carry it.
  sockaddr_in self{};
  socklen_t selfLen = sizeof self;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &selfLen) != 0) {
    results.assign(requests.size(), -1);
    return results;
  }
  const std::uint16_t identifier = ntohs(self.sin_port);
  std::unordered_map<std::uint16_t, std::size_t> bySequence;
  std::size_t pending = 0;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const auto sequence = static_cast<std::uint16_t>(requests[i].sequence);
    std::uint8_t packet[icmpecho::kRequestSize];
    icmpecho::BuildRequest(packet, identifier, sequence);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = requests[i].address;
    if (::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) !=
        static_cast<ssize_t>(sizeof packet)) {
      results[i] = -1;
      continue;
    }
    bySequence[sequence] = i;
    ++pending;
  }
  // The replies are waited for kReplyWaitMs after the last request went out,
  // and then for as long as they keep coming (none for kReplyQuietMs ends
  // the wait), but never beyond kReplyWaitMaxMs: a loaded host answers late
  // and slowly even on loopback. Replies already queued are always taken.
  QElapsedTimer clock;
  clock.start();
  qint64 until = icmpecho::kReplyWaitMs;
  while (pending > 0) {
    const qint64 left = std::max<qint64>(until - clock.elapsed(), 0);
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      for (const auto& [sequence, i] : bySequence) results[i] = -1;
      return results;
    }
    if (ready == 0) break;
    std::uint8_t buffer[1500];
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    const ssize_t got = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      for (const auto& [sequence, i] : bySequence) results[i] = -1;
      return results;
    }
    if (got < 8) continue;
    const auto sequence = static_cast<std::uint16_t>((buffer[6] << 8) | buffer[7]);
    const auto it = bySequence.find(sequence);
    // A reply to an earlier batch, or from an address this batch did not ask.
    if (it == bySequence.end() || from.sin_addr.s_addr != requests[it->second].address) continue;
    const bool ok = icmpecho::CheckReply(buffer, static_cast<std::size_t>(got), identifier, sequence) == 0;
    until =
        std::min<qint64>(std::max<qint64>(until, clock.elapsed() + icmpecho::kReplyQuietMs), icmpecho::kReplyWaitMaxMs);
    results[it->second] = ok ? 0 : 1;
    LogPing("socket", ok ? "end(ok)" : "end(error)");
    bySequence.erase(it);
    --pending;
  }
  for (std::size_t n = 0; n < pending; ++n) LogPing("socket", "end(timeout)");
  return results;
}

std::vector<int> PingByCommand(const std::vector<PingRequest>& requests) {
  const SearchSettings settings = CurrentSearchSettings();
  const int number = settings.PingCommandNumber < 1 ? 1 : settings.PingCommandNumber;
  const int waitMs = settings.PingCommandTimeout < 1 ? 1 : settings.PingCommandTimeout;
  // The command's own reply time-out is the wait times 100 ms; the sweep
  // waits as said below and then ends the process.
  const int replySeconds = (waitMs * 100 + 999) / 1000;
  const QString program = PingProgram();
  std::vector<int> results(requests.size(), 1);
  std::vector<std::unique_ptr<fw::Process>> processes(requests.size());
  QElapsedTimer clock;
  clock.start();
  for (std::size_t i = 0; i < requests.size(); ++i) {
    LogPing("command", "start");
    if (program.isEmpty()) {
      LogPing("command", "end(error)");
      continue;
    }
    auto process = std::make_unique<fw::Process>();
    // Its report is of no interest; capturing it keeps it out of the
    // program's own output.
    process->SetCaptureOutput(true);
    const QStringList arguments{QStringLiteral("-n"),
                                QStringLiteral("-q"),
                                QStringLiteral("-c"),
                                QString::number(number),
                                QStringLiteral("-W"),
                                QString::number(replySeconds),
                                DottedFromNetwork(requests[i].address)};
    if (!process->Start(program, arguments, QString(), 5000)) {
      LogPing("command", "end(error)");
      continue;
    }
    processes[i] = std::move(process);
  }
  // A command's own wait runs from its first output, the header line the
  // ping command writes as its request goes out; before that it is still
  // starting, which takes long on a loaded host. After its own wait the
  // group is waited for while commands keep ending (none for the wait ends
  // it), but never beyond the bound: on a loaded host the commands answer
  // and end late, and one after another. A command that never writes
  // before it ends is waited for up to the bound.
  std::vector<bool> waiting(requests.size(), false);
  std::vector<qint64> sent(requests.size(), -1);
  for (std::size_t i = 0; i < requests.size(); ++i) waiting[i] = processes[i] != nullptr;
  const qint64 waitStart = clock.elapsed();
  const qint64 bound = waitStart + std::max<qint64>(waitMs, kCommandWaitMaxMs);
  qint64 lastEnd = waitStart;
  for (;;) {
    const qint64 now = clock.elapsed();
    std::size_t oldest = requests.size();
    bool inOwnWait = false;
    for (std::size_t i = 0; i < requests.size(); ++i) {
      if (!waiting[i]) continue;
      fw::Process* process = processes[i].get();
      if (sent[i] < 0 && process->WaitForOutput(0)) sent[i] = now;
      if (process->Wait(0)) {
        // A command that ended answers with its exit code: 0 only when a
        // reply came.
        const bool replied = process->ExitCode() == 0;
        LogPing("command", replied ? "end(ok)" : "end(error)");
        results[i] = replied ? 0 : 1;
        waiting[i] = false;
        lastEnd = now;
        continue;
      }
      if (oldest == requests.size()) oldest = i;
      if (sent[i] < 0 || now < sent[i] + waitMs) inOwnWait = true;
    }
    if (oldest == requests.size()) break;
    if (now >= bound || (!inOwnWait && now >= lastEnd + waitMs)) break;
    processes[oldest]->Wait(kCommandPollMs);
  }
  for (std::size_t i = 0; i < requests.size(); ++i) {
    fw::Process* process = processes[i].get();
    if (!process) continue;
    if (waiting[i]) {
      process->Terminate(500);
      LogPing("command", "end(timeout)");
      results[i] = 2;
    }
    process->ReadOutput();
    process->ReadError();
  }
  return results;
}

}  // namespace

int CPing::Ping(const PingRequest& request) { return PingMany({request}).front(); }

std::vector<int> CPing::PingMany(const std::vector<PingRequest>& requests) {
  if (requests.empty()) return {};
  return requests.front().socket >= 0 ? PingBySocket(requests) : PingByCommand(requests);
}

namespace icmpecho {

std::uint16_t Checksum(const std::uint8_t* bytes, std::size_t length) {
  std::uint32_t sum = 0;
  std::size_t i = 0;
  for (; i + 1 < length; i += 2) sum += static_cast<std::uint32_t>((bytes[i] << 8) | bytes[i + 1]);
  if (i < length) sum += static_cast<std::uint32_t>(bytes[i] << 8);
  while (sum >> 16) sum = (sum & 0xFFFFu) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum & 0xFFFFu);
}

void BuildRequest(std::uint8_t (&out)[kRequestSize], std::uint16_t identifier, std::uint16_t sequence) {
  std::memset(out, 0, sizeof out);
  out[0] = 8;
  out[4] = static_cast<std::uint8_t>(identifier >> 8);
  out[5] = static_cast<std::uint8_t>(identifier & 255u);
  out[6] = static_cast<std::uint8_t>(sequence >> 8);
  out[7] = static_cast<std::uint8_t>(sequence & 255u);
  std::memset(out + 8, 'x', kDataSize);
  const std::uint16_t sum = Checksum(out, sizeof out);
  out[2] = static_cast<std::uint8_t>(sum >> 8);
  out[3] = static_cast<std::uint8_t>(sum & 255u);
}

int CheckReply(const std::uint8_t* message, std::size_t length, std::uint16_t identifier, std::uint16_t sequence) {
  if (length < 8 || length - 8 > static_cast<std::size_t>(kDataSize)) return 1;
  if (message[0] != 0) return 1;
  if (((message[4] << 8) | message[5]) != identifier || ((message[6] << 8) | message[7]) != sequence) return 1;
  // The checksum of a message that carries its checksum is 0 (the one's
  // complement sum folds to 0xFFFF).
  if (Checksum(message, length) != 0) return 1;
  for (std::size_t i = 8; i < length; ++i)
    if (message[i] != 'x') return 1;
  return 0;
}

int OpenSocket(int* error) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd < 0) {
    if (error) *error = errno;
    return -1;
  }
  // Binding gives the socket its identifier at once.
  sockaddr_in any{};
  any.sin_family = AF_INET;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
    if (error) *error = errno;
    ::close(fd);
    return -1;
  }
  return fd;
}

void CloseSocket(int socket) {
  if (socket >= 0) ::close(socket);
}

}  // namespace icmpecho
