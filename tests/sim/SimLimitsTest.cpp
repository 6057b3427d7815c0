// What a client cannot do to a simulated instrument: hand it numbers that are
// no numbers, make a held session swallow unlimited input, or grow the
// settings store without end.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "SimHarness.h"
#include "sim/Instrument.h"
#include "sim/Session.h"

namespace sim_limits_test {

using simtest::Client;

namespace {

struct Fixture : simtest::LoggedIn {
  explicit Fixture(const QStringList& extra = {}) : LoggedIn("QX7300", extra) {}
};

// The kernel's largest TCP receive buffer: what the server's socket may hold
// besides what the simulator has read.
qint64 MaxReceiveBuffer() {
  QFile f(QStringLiteral("/proc/sys/net/ipv4/tcp_rmem"));
  if (!f.open(QIODevice::ReadOnly)) return 64 << 20;
  const QList<QByteArray> fields = f.readAll().simplified().split(' ');
  return fields.size() == 3 ? fields[2].toLongLong() : qint64(64) << 20;
}

// The simulator's resident memory in bytes.
qint64 ResidentBytes(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  return -1;
}

// A line of 65535 blanks and its LF: quick for a session to pass over.
std::string BlankLine() {
  std::string line(65536, ' ');
  line.back() = '\n';
  return line;
}

// A plain socket: the client must see when the server stops taking bytes,
// which a buffering socket class hides.
class RawClient {
 public:
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool open(quint16 port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int sndbuf = 128 << 10;
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return false;
    return sendAll("anonymous\n40617395\n") && readUntil("OK\n", 5000);
  }
  bool sendAll(const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += std::size_t(n);
    }
    return true;
  }
  // Sends bytes without waiting: how many the kernel took (0 when none,
  // -1 when the connection failed).
  qint64 sendSome(const std::string& bytes) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    return n > 0 ? n : 0;
  }
  // Goes away as a client whose process ends with bytes unsent: the
  // connection is reset, no end of input is sent.
  void reset() {
    const linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd_);
    fd_ = -1;
  }
  // Goes away with a plain close while its own send queue is full: the
  // end of input waits behind the unsent bytes.
  void closePlain() {
    ::close(fd_);
    fd_ = -1;
  }
  bool waitWritable(int timeoutMs) {
    pollfd p{fd_, POLLOUT, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
  }
  // Sends text over and over (from *at on) until the server has taken
  // nothing for a second or cap bytes went out; the bytes sent, -1 when the
  // connection failed.
  qint64 sendUntilHeldBack(const std::string& text, qint64 cap, std::size_t* at) {
    qint64 sent = 0;
    while (sent < cap) {
      const qint64 n = sendSome(text.substr(*at));
      if (n < 0) return -1;
      sent += n;
      *at = (*at + std::size_t(n)) % text.size();
      if (n == 0 && !waitWritable(1000)) break;
    }
    return sent;
  }
  // sendUntilHeldBack for several clients side by side, so that the second
  // without progress is waited once for all of them: until the server has
  // taken nothing from any of them for a second, or each sent cap bytes.
  // A pause before they sent `atLeast` bytes together is the server being
  // slow (a loaded machine), not its bound: they wait on, up to two minutes.
  // The bytes each one sent, -1 for one whose connection failed.
  static std::vector<qint64> sendUntilHeldBack(const std::vector<std::unique_ptr<RawClient>>& clients,
                                               const std::string& text, qint64 cap, qint64 atLeast = 0) {
    std::vector<qint64> sent(clients.size(), 0);
    std::vector<std::size_t> at(clients.size(), 0);
    QDeadlineTimer deadline(120000);
    for (;;) {
      std::vector<pollfd> full;
      bool took = false;
      for (std::size_t i = 0; i < clients.size(); ++i) {
        if (sent[i] < 0 || sent[i] >= cap) continue;
        const qint64 n = clients[i]->sendSome(text.substr(at[i]));
        if (n < 0) {
          sent[i] = -1;
          continue;
        }
        sent[i] += n;
        at[i] = (at[i] + std::size_t(n)) % text.size();
        took = took || n > 0;
        if (n == 0) full.push_back({clients[i]->fd_, POLLOUT, 0});
      }
      if (took) continue;
      if (full.empty()) break;
      if (::poll(full.data(), full.size(), 1000) > 0) continue;
      qint64 total = 0;
      for (const qint64 n : sent) total += std::max<qint64>(n, 0);
      if (total >= atLeast || deadline.hasExpired()) break;
    }
    return sent;
  }
  bool readUntil(const std::string& text, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (received_.find(text) == std::string::npos) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, int(deadline.remainingTime())) <= 0) return false;
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      received_.append(chunk, std::size_t(n));
    }
    received_.clear();
    return true;
  }

 private:
  int fd_ = -1;
  std::string received_;
};

}  // namespace

TEST(SimLimits, NonNumbersAndValuesOutOfRangeAreRefusedWithAnError) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send("*ESE 16;:COMM:OVER 5");
  for (const char* command : {"*ESE nan", "*ESE inf", "*ESE 255.6", ":COMM:HEAD nan", ":COMM:OVER -nan",
                              ":STAT:EESE 9e18", ":SIM:BLOC? nan", ":INP:MODU? inf"}) {
    c.send(command);
    EXPECT_EQ(c.query(":STAT:ERR?"), "-224,\"Illegal parameter value\"") << command;
  }
  EXPECT_EQ(c.query("*ESE?;:COMM:HEAD?;:COMM:OVER?"), "16;0;5");
  // Real numbers within the range are still rounded.
  c.send("*ESE 254.5;:STAT:QMES 0.25");
  EXPECT_EQ(c.query("*ESE?;:STAT:QMES?;:STAT:ERR?"), "255;1;0,\"No error\"");
}

TEST(SimLimits, AHeldSessionStopsTakingInputAtItsBound) {
  Fixture f({"/UPDATE:50"});
  ASSERT_TRUE(f.started);
  RawClient held;
  ASSERT_TRUE(held.open(quint16(f.sim.simPort())));
  // Held until bit 0, which the update no longer sets.
  ASSERT_TRUE(held.sendAll(":STAT:FILT1 NEV;*CLS;:COMM:WAIT 1\n"));
  const qint64 allowed = sim::Session::kMaxPendingInput + sim::Session::kReadChunk + MaxReceiveBuffer() +
                         (4 << 20);
  const qint64 cap = allowed + (16 << 20);
  const std::string line = BlankLine();  // blank lines: quick to handle later
  std::size_t at = 0;
  const qint64 sent = held.sendUntilHeldBack(line, cap, &at);
  EXPECT_LT(sent, allowed) << "the held session took " << sent << " bytes";
  // Released, it handles everything it was sent and goes on.
  Client other;
  ASSERT_TRUE(other.connectAndLogin(quint16(f.sim.simPort())));
  other.send(":STAT:FILT1 RISE");
  ASSERT_TRUE(held.sendAll(line.substr(at) + "*OPC?\n"));
  EXPECT_TRUE(held.readUntil("1\n", 60000));
}

TEST(SimLimits, AClientThatReadsNoRepliesIsHeldBackNotBufferedNorDropped) {
  Fixture f;
  ASSERT_TRUE(f.started);
  RawClient greedy;
  ASSERT_TRUE(greedy.open(quint16(f.sim.simPort())));
  // Each query asks for 1 MiB; none of it is read.
  const std::string query = ":SIM:BLOC? 1048576\n";
  std::string queries;
  while (queries.size() < (64u << 10)) queries += query;
  const qint64 allowed = sim::Session::kMaxPendingInput + sim::Session::kReadChunk + MaxReceiveBuffer() +
                         (4 << 20);
  std::size_t at = 0;
  const qint64 sent = greedy.sendUntilHeldBack(queries, allowed + (16 << 20), &at);
  EXPECT_GT(sent, 0) << "the connection was dropped";
  EXPECT_LT(sent, allowed);
  // The replies wait in the kernel, not in the simulator.
  EXPECT_LT(ResidentBytes(f.sim.process().processId()), qint64(256) << 20);
  // The session is still there and answers.
  ASSERT_TRUE(greedy.readUntil("#71048576", 10000));
  Client other;
  ASSERT_TRUE(other.connectAndLogin(quint16(f.sim.simPort())));
  EXPECT_TRUE(other.query("*IDN?").startsWith("PELMORA,"));
}

TEST(SimLimits, HeldSessionsReadABoundedAmountTogetherAndAreFreedWhenTheirClientsGo) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":STAT:FILT1 NEV;*CLS");  // every ":COMM:WAIT 1" holds for good
  const qint64 before = ResidentBytes(f.sim.process().processId());
  constexpr int kClients = 6;
  std::vector<std::unique_ptr<RawClient>> clients;
  const std::string line = BlankLine();
  const qint64 cap = sim::Session::kMaxPendingInput + sim::Session::kReadChunk + MaxReceiveBuffer() + (20 << 20);
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<RawClient>());
    ASSERT_TRUE(clients.back()->open(quint16(f.sim.simPort())));
    ASSERT_TRUE(clients.back()->sendAll(":COMM:WAIT 1\n"));
  }
  for (const qint64 sent : RawClient::sendUntilHeldBack(clients, line, cap)) EXPECT_GT(sent, 0);
  EXPECT_EQ(c.query(":SIM:SESS?"), QByteArray::number(kClients + 1));
  // Together they hold what the held sessions may, not each its own bound.
  const qint64 held = ResidentBytes(f.sim.process().processId()) - before;
  EXPECT_LT(held, sim::Session::kMaxHeldInput + sim::Session::kMaxPendingInput + (32 << 20))
      << "the held sessions keep " << held << " bytes";
  // Gone while held and reading nothing, each session is freed.
  for (auto& client : clients) client->reset();
  QDeadlineTimer deadline(20000);
  QByteArray sessions;
  while ((sessions = c.query(":SIM:SESS?")) != "1" && !deadline.hasExpired()) c.readFor(50);
  EXPECT_EQ(sessions, "1");
}

TEST(SimLimits, HeldSessionsWhoseClientsCloseWithAFullSendQueueAreFreed) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":STAT:FILT1 NEV;*CLS");  // every ":COMM:WAIT 1" holds until released
  const std::string line = BlankLine();
  const qint64 cap = sim::Session::kMaxPendingInput + sim::Session::kReadChunk + MaxReceiveBuffer() + (20 << 20);
  // Three clients fill their sessions' bound and then the process's; one
  // more stays, held back as well.
  constexpr int kClosing = 3;
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i <= kClosing; ++i) {
    clients.push_back(std::make_unique<RawClient>());
    ASSERT_TRUE(clients.back()->open(quint16(f.sim.simPort())));
    ASSERT_TRUE(clients.back()->sendAll(":COMM:WAIT 1\n"));
  }
  // Held back by the bound, they sent at least what the held sessions read
  // together; a pause before that is the server being slow.
  for (const qint64 sent : RawClient::sendUntilHeldBack(clients, line, cap, sim::Session::kMaxHeldInput))
    EXPECT_GT(sent, 0);
  ASSERT_EQ(c.query(":SIM:SESS?"), QByteArray::number(kClosing + 2));
  for (int i = 0; i < kClosing; ++i) clients[std::size_t(i)]->closePlain();
  // Their ends reach the sessions once the bounded hold at the input bound
  // is over and the sessions read on.
  QDeadlineTimer deadline(sim::Session::kMaxBlockedMs + 50000);
  QByteArray sessions;
  while ((sessions = c.query(":SIM:SESS?")) != "2" && !deadline.hasExpired()) c.readFor(100);
  EXPECT_EQ(sessions, "2");
  EXPECT_EQ(c.query(":STAT:ERR?"), "-223,\"Too much data\"");  // input was dropped
  // The client that stayed still has its session: released, it answers.
  RawClient& stayed = *clients.back();
  c.send(":STAT:FILT1 RISE");
  ASSERT_TRUE(stayed.sendAll("\n*OPC?\n"));
  EXPECT_TRUE(stayed.readUntil("1\n", 60000));
}

TEST(SimLimits, CommandCountsKeepABoundedNumberOfHeaders) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  // Headers without digits, so that no two share a count.
  const auto header = [](qsizetype i) {
    QByteArray h = ":QC";
    for (int k = 0; k < 4; ++k, i /= 26) h += char('A' + i % 26);
    return h;
  };
  const qsizetype n = sim::Instrument::kMaxCountedHeaders;
  QByteArray many;
  for (qsizetype i = 0; i <= n + 10; ++i) many += header(i) + " 1\n";
  const QByteArray longHeader = ":L" + QByteArray(sim::Instrument::kMaxCountedHeaderLength, 'X');
  many += longHeader + " 1\n";
  c.sendRaw(many);
  const auto count = [&](const QByteArray& h) { return c.query(":SIM:COUN? \"" + h.mid(1) + "\"", 30000); };
  EXPECT_EQ(count(header(0)), "1");
  EXPECT_EQ(count(header(n - 2)), "1");  // COMM:HEAD from the fixture holds one place
  EXPECT_EQ(count(header(n - 1)), "0");
  EXPECT_EQ(count(header(n + 10)), "0");
  EXPECT_EQ(count(longHeader), "0");
  EXPECT_EQ(c.query(longHeader + "?"), "1");  // only its count was left out
  // A header counted already goes on counting; "*RST" keeps the counts (they
  // belong to the instrument, as the total does).
  c.send(header(0) + " 2;*RST");
  EXPECT_EQ(count(header(0)), "2");
}

// How long a reply to a query after tens of MiB of input may take on a
// loaded machine.
constexpr int kSlowReplyMs = 90000;

TEST(SimLimits, TheStoreTakesABoundedNumberOfHeadersAndResetEmptiesIt) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  const qsizetype n = sim::Instrument::kMaxStoredHeaders;
  QByteArray many;
  for (qsizetype i = 0; i <= n; ++i) many += ":T:H" + QByteArray::number(i) + " 1\n";
  c.sendRaw(many);
  // The store's work takes its time on a loaded machine: the replies are
  // waited for long (a reply that came late would answer the next query).
  EXPECT_EQ(c.query(":STAT:ERR?", kSlowReplyMs), "-225,\"Out of memory\"");
  EXPECT_EQ(c.query(":STAT:ERR?"), "0,\"No error\"");
  const QByteArray last = ":T:H" + QByteArray::number(n);
  EXPECT_EQ(c.query(last + "?"), "0");  // refused
  c.send(":T:H0 5");  // a header held already takes new values
  EXPECT_EQ(c.query(":T:H0?;:STAT:ERR?"), "5;0,\"No error\"");
  c.send("*RST");
  c.send(last + " 7");
  EXPECT_EQ(c.query(last + "?;:T:H0?;:STAT:ERR?"), "7;0;0,\"No error\"");

  // The values' bytes are bounded as well.
  c.send("*RST");
  const qsizetype blockSize = 15 << 20;
  const QByteArray block = "#8" + QByteArray::number(blockSize) + QByteArray(blockSize, 'b');
  const qsizetype fit = sim::Instrument::kMaxStoredBytes / blockSize;
  for (qsizetype i = 0; i <= fit; ++i) c.sendRaw(":BIG:B" + QByteArray::number(i) + ' ' + block + '\n');
  ASSERT_EQ(c.query(":STAT:ERR?", kSlowReplyMs), "-225,\"Out of memory\"");
  EXPECT_EQ(c.query(":BIG:B" + QByteArray::number(fit) + "?", kSlowReplyMs), "0");
  EXPECT_EQ(c.query(":BIG:B0?", kSlowReplyMs).size(), blockSize);
}

}  // namespace sim_limits_test
