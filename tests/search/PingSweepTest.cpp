// Echo requests and the sweep that turns their answers into candidates of
// the QX8500 search. This test owns 127.22.3.0/24.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "SearchSupport.h"
#include "instrument/Ping.h"

namespace ping_sweep_test_names {

using namespace searchtest;

namespace {

TEST(EchoReply, OnlyTheUndamagedReplyToTheRequestIsAccepted) {
  std::uint8_t request[icmpecho::kRequestSize];
  icmpecho::BuildRequest(request, 0x1234, 7);
  EXPECT_EQ(8, request[0]);
  EXPECT_EQ(0, icmpecho::Checksum(request, sizeof request)) << "a request carries its checksum";
  EXPECT_EQ(0, std::memcmp(request + 8, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 32));

  // The reply: the request with type 0 and its checksum made anew.
  const auto reply = [&](auto change) {
    std::vector<std::uint8_t> r(request, request + sizeof request);
    r[0] = 0;
    change(r);
    r[2] = r[3] = 0;
    const std::uint16_t sum = icmpecho::Checksum(r.data(), r.size());
    r[2] = static_cast<std::uint8_t>(sum >> 8);
    r[3] = static_cast<std::uint8_t>(sum & 255);
    return r;
  };
  using Bytes = std::vector<std::uint8_t>;
  const struct {
    const char* what;
    Bytes bytes;
    int result;
  } cases[] = {
      {"echo reply", reply([](Bytes&) {}), 0},
      {"shorter data, all equal", reply([](Bytes& r) { r.resize(20); }), 0},
      {"another request", reply([](Bytes& r) { r[0] = 8; }), 1},
      {"wrong identifier", reply([](Bytes& r) { r[5] ^= 1; }), 1},
      {"wrong sequence", reply([](Bytes& r) { r[7] ^= 1; }), 1},
      {"changed data", reply([](Bytes& r) { r[30] = 'y'; }), 1},
      {"longer data", reply([](Bytes& r) { r.push_back('x'); }), 1},
      {"header only cut", reply([](Bytes& r) { r.resize(6); }), 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.result, icmpecho::CheckReply(c.bytes.data(), c.bytes.size(), 0x1234, 7)) << c.what;
  // A damaged checksum.
  Bytes damaged = cases[0].bytes;
  damaged[3] ^= 0x10;
  EXPECT_EQ(1, icmpecho::CheckReply(damaged.data(), damaged.size(), 0x1234, 7));
}

class PingSweep : public SearchFixture {
 protected:
  void SetUp() override {
    SearchFixture::SetUp();
    PingRequest r;
    r.address = htonl(Ip(127, 22, 3, 1));
    r.socket = icmpecho::OpenSocket(nullptr);
    echo_ = CPing().Ping(r) == 0;
    icmpecho::CloseSocket(r.socket);
  }
  bool echo_ = false;
};

TEST_F(PingSweep, EveryAnsweringAddressButTheKnownOnesBecomesACandidate) {
  if (!echo_) GTEST_SKIP() << "neither an ICMP socket nor the ping command answers on this machine";
  CEquipment eq;
  QStringList candidates;
  const std::vector<std::uint32_t> known{htonl(Ip(127, 22, 3, 7))};
  QElapsedTimer t;
  t.start();
  ASSERT_TRUE(eq.OnNoLaunch_EtherEquipment(candidates, known, Ip(127, 22, 3, 1), Ip(127, 22, 3, 255)));
  // Loopback answers every address; the echoes of a /24 run side by side.
  // The bound leaves room for a loaded machine (the ping command's starts
  // are slow there) yet catches a sweep that waits address by address.
  EXPECT_LT(t.elapsed(), 90000);
  EXPECT_EQ(254, candidates.size());
  EXPECT_EQ(QStringLiteral("127.22.3.1"), candidates.front());
  EXPECT_EQ(QStringLiteral("127.22.3.255"), candidates.back());
  EXPECT_FALSE(candidates.contains(QStringLiteral("127.22.3.7")));
  EXPECT_EQ(255, testlog::Count(QStringLiteral("Reply Address   : 127.22.3.")));
}

// A machine that gives this process no ICMP datagram socket is a normal
// set-up: the sweep says once, at Information, that the ping command answers
// instead, and nothing of it is a warning.
TEST_F(PingSweep, EachAddressIsDebugDetailAndAMissingSocketIsToldOnceAtInformation) {
  int error = 0;
  const int probe = icmpecho::OpenSocket(&error);
  icmpecho::CloseSocket(probe);
  CEquipment eq;
  QStringList candidates;
  for (int sweep = 0; sweep < 2; ++sweep)
    ASSERT_TRUE(eq.OnNoLaunch_EtherEquipment(candidates, {}, Ip(127, 22, 3, 1), Ip(127, 22, 3, 3)));
  int addresses = 0;
  int told = 0;
  for (const QString& line : testlog::Text().split(QStringLiteral("\r\n"))) {
    if (line.contains(QStringLiteral("Reply Address"))) {
      ++addresses;
      EXPECT_TRUE(line.contains(QStringLiteral("(Debug      )"))) << line.toStdString();
    }
    EXPECT_FALSE(line.contains(QStringLiteral("\t(Warning")) || line.contains(QStringLiteral("\t(Error")))
        << line.toStdString();
    told += line.contains(QStringLiteral("(Information)\tsocket\tno ICMP datagram socket"));
  }
  EXPECT_EQ(addresses, 6);
  // Once per run: an earlier sweep of this process may have told it.
  EXPECT_LE(told, probe >= 0 ? 0 : 1) << "errno " << error;
}

TEST_F(PingSweep, NothingIsSentForAnEmptyRangeOrAfterCancel) {
  CEquipment eq;
  QStringList candidates;
  // The end before the start.
  ASSERT_TRUE(eq.OnNoLaunch_EtherEquipment(candidates, {}, Ip(127, 22, 3, 9), Ip(127, 22, 3, 8)));
  EXPECT_TRUE(candidates.isEmpty());
  // Cancel: the sweep stops and leaves the request for the caller.
  AppState::Get().SearchCancelRequested = true;
  ASSERT_TRUE(eq.OnNoLaunch_EtherEquipment(candidates, {}, Ip(127, 22, 3, 1), Ip(127, 22, 3, 255)));
  EXPECT_TRUE(candidates.isEmpty());
  EXPECT_TRUE(AppState::Get().SearchCancelRequested.load());
  // The probe of the candidates does not start either.
  char list[4][64] = {};
  int added = 5;
  EXPECT_EQ(1, eq.BlkSearchDevicesEther(list, 0, 4, &added, Ip(127, 22, 3, 1), Ip(127, 22, 3, 255)));
  EXPECT_EQ(0, added);
  const QString log = testlog::Text();
  EXPECT_FALSE(log.contains(QStringLiteral("Reply Address")));
  EXPECT_TRUE(log.contains(QStringLiteral("Start Addr = 7F160309, End Addr = 7F160308")));
}

// Where the kernel lets a process have an ICMP datagram socket (the usual
// desktop set-up), the sweep sends its own echoes. This machine's settings
// may not allow it, so the test runs again in a network of its own (a new
// network namespace, where it may allow it and has only loopback), when the
// system lets it make one.
TEST(EchoSocket, AnswersComeBackOnThePrivateSocket) {
  const char* kChild = "PE_ECHO_SOCKET_CHILD";
  if (std::getenv(kChild)) {
    // The child, alone in its network: loopback up, every group may ping.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr{};
    std::strcpy(ifr.ifr_name, "lo");
    ASSERT_EQ(0, ::ioctl(fd, SIOCGIFFLAGS, &ifr));
    ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP);
    ASSERT_EQ(0, ::ioctl(fd, SIOCSIFFLAGS, &ifr));
    ::close(fd);
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"));
    ASSERT_TRUE(range.open(QIODevice::WriteOnly));
    range.write("0 2147483647\n");
    range.close();
    int error = 0;
    const int socket = icmpecho::OpenSocket(&error);
    ASSERT_GE(socket, 0) << "errno " << error;
    std::vector<PingRequest> requests;
    for (int i = 1; i <= 100; ++i) {
      PingRequest r;
      r.address = htonl(Ip(127, 0, 0, i));
      r.sequence = i;
      r.socket = socket;
      requests.push_back(r);
    }
    QElapsedTimer t;
    t.start();
    const std::vector<int> results = CPing().PingMany(requests);
    EXPECT_LT(t.elapsed(), 1000);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(0, results[static_cast<std::size_t>(i)]) << i;
    icmpecho::CloseSocket(socket);
    return;
  }
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kChild), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QStringLiteral("unshare"),
              {QStringLiteral("-n"), QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
               QStringLiteral("--gtest_filter=%1.%2")
                   .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()))});
  if (!child.waitForStarted(5000)) GTEST_SKIP() << "no unshare program";
  ASSERT_TRUE(child.waitForFinished(30000));
  const QString output = QString::fromLocal8Bit(child.readAll());
  if (child.exitCode() != 0 && output.contains(QStringLiteral("unshare failed")))
    GTEST_SKIP() << "no network namespace for this user: " << output.toStdString();
  EXPECT_EQ(0, child.exitCode()) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
}

}  // namespace

}  // namespace ping_sweep_test_names
