// The Ethernet searches against networked instruments on loopback
// addresses: QXSim serving raw sockets and a QX8500 login socket, a
// scripted instrument that only speaks after the login, and a silent one.
#include <QDir>
#include <QFile>

#include <thread>

#include "../brimlink/ScriptedServer.h"
#include "SearchSupport.h"
#include "framework/ui/MessageBox.h"
#include "framework/UiConstants.h"

namespace ether_search_test_names {

using namespace searchtest;

namespace {

// An instrument of the QX8500 series that answers only after the socket
// wire's login (user "anonymous", empty password); without it, it stays
// silent.
testsrv::Session LoginOnlyInstrument(const std::string& ident) {
  // The session takes ident by value, so it outlives this call. Whatever arrives first counts as
  // the login: a client that opens with *IDN? has that line taken as the user name and gets no
  // answer to it.
  return [ident](testsrv::Conn& c) {
    std::string user, password, line;
    if (!c.ReadLine(user, 5000) || !c.ReadLine(password, 5000)) return;
    if (user != "anonymous" || !password.empty()) {
      // After a wrong login the connection stays open and its lines are read and dropped, so the
      // client meets silence rather than a closed socket.
      while (c.ReadLine(line, 5000)) {
      }
      return;
    }
    // The acknowledgement goes out before any query is read, so a client has to take this line
    // before the reply to *IDN?.
    c.Write("OK\n");
    while (c.ReadLine(line, 5000)) {
      if (line == "*IDN?") c.Write(ident + "\n");
      if (line == "*OPT?") c.Write("G5\n");
    }
  };
}

// Accepts connections and never says anything.
void Silent(testsrv::Conn& c) {
  std::string line;
  while (c.ReadLine(line, 5000)) {
  }
}

// The records' addresses, in list order.
std::string Addresses(const std::vector<ConnectionSetting>& list) {
  QStringList out;
  // The addresses are numbers with the first octet in the top byte: 0x7F16010A gives 127.22.1.10.
  for (const ConnectionSetting& r : list)
    out << QString::asprintf("%u.%u.%u.%u", r.IP >> 24, (r.IP >> 16) & 255, (r.IP >> 8) & 255, r.IP & 255);
  return out.join(QLatin1Char(' ')).toStdString();
}

class EtherSearch : public SearchFixture {};

TEST_F(EtherSearch, SweepOfTheNetworkFindsTheInstrumentsAndOnlyThem) {
  UseNetwork("127.22.1");
  Set("SYSTEM", "SearchOption", QStringLiteral("2"));
  // The three simulated instruments take consecutive addresses from the bound one: .10, .11 and
  // .12.
  testsim::SimProcess sim({"/EQ:QX7300,QX8500,QX9600", "/EQCOUNT:3", "/BIND:127.22.1.10"});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  testsrv::ScriptedServer login(LoginOnlyInstrument("PELMORA,QX8502E,LOGIN1,F6.20"), 5025, Ip(127, 22, 1, 20));
  // This one accepts the connection but never identifies itself, so .30 has to be missing from the
  // list although its port is open.
  testsrv::ScriptedServer silent(Silent, 5025, Ip(127, 22, 1, 30));
  ASSERT_TRUE(login.ok() && silent.ok());

  CEquipment eq;
  std::vector<ConnectionSetting> list;
  // As the wait dialog runs it: on a worker thread.
  bool found = false;
  // found is written by the worker and read only after the join, so it needs no lock.
  std::thread worker([&] { found = Search(eq, list, 1); });
  worker.join();
  ASSERT_TRUE(found);
  // The library's search first, in address order, then what the QX8500
  // search added.
  ASSERT_EQ("127.22.1.10 127.22.1.11 127.22.1.12 127.22.1.20", Addresses(list));
  // The rows follow the address order asserted above. That assertion also guarantees the four
  // entries that the loop indexes.
  const struct {
    const char* model;
    const char* serial;
    int kind;
  } expected[] = {{"QX7304", "NET0001", 7}, {"QX8504", "NET0002", 8}, {"QX9604", "NET0003", 17},
                  {"QX8502E", "LOGIN1", 15}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(QString::fromLatin1(expected[i].model), list[i].Model);
    EXPECT_EQ(QString::fromLatin1(expected[i].serial), list[i].Serial);
    EXPECT_EQ(expected[i].kind, list[i].ModelKind);
    EXPECT_EQ(1, list[i].WireKind);
    EXPECT_EQ(0, list[i].SimPort);
    EXPECT_TRUE(list[i].Enable);  // SearchOption 2 from the settings file
  }
  const QString log = testlog::Text();
  EXPECT_TRUE(log.contains(QStringLiteral("Reply Address   : 127.22.1.20")));
  EXPECT_TRUE(log.contains(QStringLiteral("(Maybe)QX Equipment[?] : 127.22.1.20")));
  // Known addresses are no candidates of the QX8500 search.
  EXPECT_FALSE(log.contains(QStringLiteral("(Maybe)QX Equipment[?] : 127.22.1.10\t")));
  // The QX8504 at .11 is opened a second time with wire 4. The manual search makes the same retry
  // only when the QX8500 is ticked.
  EXPECT_TRUE(log.contains(QStringLiteral("Retry BlkInitializeEx(4,127.22.1.11)")));
  EXPECT_FALSE(AppState::Get().SearchCancelRequested.load());

  // An instrument that another program marks as in use is not offered.
  const QString markers = testenv::makeDir(QStringLiteral("markers"));
  Set("DEBUG", "UsedQXPath", markers);
  // The marker is an empty file; its name carries the address, serial and model of the entry at
  // .12. The path is set only now, so the first search ran without markers.
  QFile marker(QDir(markers).filePath(QStringLiteral("127.22.1.12_NET0003_QX9604.otherhost")));
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  // The list still holds four entries from the first search. Three afterwards show that a search
  // replaces the list instead of appending to it.
  ASSERT_TRUE(Search(eq, list, 1));
  EXPECT_EQ("127.22.1.10 127.22.1.11 127.22.1.20", Addresses(list));
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("SearchEquipment : BlkInitialize Error")));
}

// Cancel ends the sweep, not the whole search: the simulator at .10 is still opened and
// identified, while the login instrument at .20, which only the sweep would reach, is neither
// listed nor tried.
TEST_F(EtherSearch, CancelDuringTheSweepStillIdentifiesTheLibraryEntries) {
  UseNetwork("127.22.5");
  testsim::SimProcess sim({"/EQ:QX7300", "/BIND:127.22.5.10"});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  testsrv::ScriptedServer login(LoginOnlyInstrument("PELMORA,QX8502E,LOGIN1,F6.20"), 5025, Ip(127, 22, 5, 20));
  ASSERT_TRUE(login.ok());
  // Abort pressed before the sweep's first echo.
  AppState::Get().SearchCancelRequested = true;
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  ASSERT_TRUE(Search(eq, list, 1));
  EXPECT_EQ("127.22.5.10", Addresses(list));
  // The search clears the request before it returns, whereas the sweep called on its own leaves it
  // set for its caller.
  EXPECT_FALSE(AppState::Get().SearchCancelRequested.load());
  const QString log = testlog::Text();
  EXPECT_FALSE(log.contains(QStringLiteral("Reply Address")));
  EXPECT_FALSE(log.contains(QStringLiteral("(Maybe)QX Equipment")));
  EXPECT_FALSE(log.contains(QStringLiteral("127.22.5.20,anonymous,")));
}

TEST_F(EtherSearch, ManualDirectValuesSkipEmptyAndOwnAddressesAndDuplicates) {
  testsim::SimProcess sim({"/EQ:QX7300,QX8500", "/EQCOUNT:2", "/BIND:127.22.2.10"});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  // The host's own address is the QX8500's.
  SetHostIpSource([](std::uint32_t& address, std::uint32_t& mask) {
    address = Ip(127, 22, 2, 11);
    mask = 0xFFFFFF00u;
    return true;
  });
  ManualSearchParams p;
  p.InterfaceMask = 2;
  // The mask includes the bits for the QX7300 (0x2) and the QX8500 (0x1), so the model choice is
  // not what keeps an address out.
  p.ModelMask = 0xFFF;
  p.Ether.Direct[0] = Ip(127, 22, 2, 10);
  // An address ending in .0 is treated like an empty field: it must not even show up in the log.
  p.Ether.Direct[1] = Ip(127, 22, 2, 0);
  p.Ether.Direct[2] = 0;
  // A simulated QX8500 really listens here, so its absence from the list comes from the
  // own-address rule and not from a missing answer.
  p.Ether.Direct[3] = Ip(127, 22, 2, 11);
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  ASSERT_TRUE(Manual(eq, list, 1, p));
  EXPECT_EQ("127.22.2.10", Addresses(list));
  QString log = testlog::Text();
  EXPECT_FALSE(log.contains(QStringLiteral("127.22.2.0")));
  EXPECT_FALSE(log.contains(QStringLiteral("BlkInitializeEx(8,127.22.2.11)")));
  EXPECT_FALSE(log.contains(QStringLiteral("Reply Address")));  // no sweep for direct values

  // The same instrument twice is listed once.
  p.Ether.Direct[1] = Ip(127, 22, 2, 10);
  // Clearing the host's address leaves the repeated .10 as the only special case in this second
  // search.
  p.Ether.Direct[3] = 0;
  ASSERT_TRUE(Manual(eq, list, 1, p));
  EXPECT_EQ("127.22.2.10", Addresses(list));
  log = testlog::Text();
  EXPECT_TRUE(log.contains(QStringLiteral("Duplicate IP=127.22.2.10 Serial=NET0001")));
  EXPECT_TRUE(log.contains(QStringLiteral("SearchEquipmentManual : Duplicate Equipment")));
}

TEST_F(EtherSearch, ManualSearchTriesTheLoginOnlyWhenTheQX8500IsTicked) {
  testsim::SimProcess sim({"/EQ:QX8500", "/BIND:127.22.4.20"});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  // With no host address known, .20 cannot be passed over as the host's own.
  SetHostIpSource([](std::uint32_t&, std::uint32_t&) { return false; });
  ManualSearchParams p;
  p.InterfaceMask = 2;
  p.ModelMask = 0x2;  // QX7300 only
  p.Ether.Direct[0] = Ip(127, 22, 4, 20);
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  // True with an empty list means that the search ran and found nothing. The log is checked before
  // the second search, whose retry would write the very line that must be absent here.
  ASSERT_TRUE(Manual(eq, list, 1, p));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(testlog::Text().contains(QStringLiteral("Retry BlkInitializeEx")));

  p.ModelMask = 0x1;  // QX8500
  ASSERT_TRUE(Manual(eq, list, 1, p));
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ(QStringLiteral("QX8504"), list[0].Model);
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("Retry BlkInitializeEx(4,127.22.4.20)")));
}

TEST_F(EtherSearch, ManualRangeFindsBothKindsWhenTheQX8500IsTicked) {
  testsim::SimProcess sim({"/EQ:QX7300,QX8500", "/EQCOUNT:2", "/BIND:127.22.6.10"});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  testsrv::ScriptedServer login(LoginOnlyInstrument("PELMORA,QX8502E,LOGIN1,F6.20"), 5025, Ip(127, 22, 6, 20));
  ASSERT_TRUE(login.ok());
  ManualSearchParams p;
  p.InterfaceMask = 2;
  p.ModelMask = 0x2;  // QX7300 only: no sweep, no login
  p.Mode[1] = 1;
  // The ends are given in reverse order. The sweep puts them right, as its log shows: 7F160601 is
  // .1 and 7F160628 is .40, since 0x28 is 40.
  p.Ether.From = Ip(127, 22, 6, 40);
  p.Ether.To = Ip(127, 22, 6, 1);
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  ASSERT_TRUE(Manual(eq, list, 1, p));
  EXPECT_EQ("127.22.6.10", Addresses(list));
  EXPECT_FALSE(testlog::Text().contains(QStringLiteral("Reply Address")));

  // The QX8500E bit alone is enough to start the sweep and the login, and it brings in the QX8500
  // at .11 as well.
  p.ModelMask = 0x2 | 0x20;  // and the QX8500E
  ASSERT_TRUE(Manual(eq, list, 1, p));
  EXPECT_EQ("127.22.6.10 127.22.6.11 127.22.6.20", Addresses(list));
  const QString log = testlog::Text();
  EXPECT_TRUE(log.contains(QStringLiteral("Start Addr = 7F160601, End Addr = 7F160628")));
  // Loopback would answer for .41 too, so the missing reply proves that the sweep stops at .40.
  EXPECT_FALSE(log.contains(QStringLiteral("Reply Address   : 127.22.6.41")));
}

TEST_F(EtherSearch, LargeQX8500RangeAsksFirstAndNoSkipsTheSweep) {
  std::vector<fw::MessageBoxRequest> asked;
  // The hook stands in for the user: it keeps each request for the checks below and answers No.
  fw::SetMessageBoxHook([&](const fw::MessageBoxRequest& r) {
    asked.push_back(r);
    return fw::IDNO;
  });
  ManualSearchParams p;
  p.InterfaceMask = 2;
  p.ModelMask = 0x21;
  p.Mode[1] = 1;
  p.Ether.From = Ip(127, 22, 200, 1);
  // 39 * 256 + 16 = 10000. The question quotes this difference, not the count of addresses, which
  // is one higher.
  p.Ether.To = Ip(127, 22, 239, 17);  // to - from = 10000
  ASSERT_EQ(10000u, p.Ether.To - p.Ether.From);
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  // The library refuses a range this large, and No leaves out the sweep:
  // nothing is searched at all.
  EXPECT_FALSE(Manual(eq, list, 1, p));
  fw::SetMessageBoxHook(nullptr);
  ASSERT_EQ(1u, asked.size());
  EXPECT_TRUE(asked[0].text.contains(QStringLiteral("10000")));
  EXPECT_EQ(fw::MB_YESNO | fw::MB_ICONQUESTION, asked[0].type & (fw::MB_YESNO | fw::MB_ICONQUESTION));
  EXPECT_FALSE(testlog::Text().contains(QStringLiteral("OnNoLaunch_EtherEquipment")));
}

TEST_F(EtherSearch, MaskTextComesFromTheSettingOrTheHostInterface) {
  CEquipment eq;
  Set("SYSTEM", "MaskOption", QStringLiteral("10.0.5"));
  EXPECT_EQ(QStringLiteral("10.0.5"), eq.createMaskOption());
  Set("SYSTEM", "MaskOption", QString());
  const struct {
    bool host;
    std::uint32_t address;
    std::uint32_t mask;
    const char* text;
  } cases[] = {
      {true, Ip(192, 168, 1, 20), 0xFFFFFF00u, "192.168.1"},
      {true, Ip(192, 168, 1, 20), 0xFFFF0000u, "192.168.255"},
      {true, Ip(10, 1, 2, 3), 0xFF000000u, "10.255.255"},
      {false, 0, 0, ""},
  };
  for (const auto& c : cases) {
    // The case is captured by value because the source stays installed after the loop variable is
    // gone, until it is replaced or TearDown resets it.
    SetHostIpSource([c](std::uint32_t& address, std::uint32_t& mask) {
      address = c.address;
      mask = c.mask;
      return c.host;
    });
    EXPECT_EQ(QString::fromLatin1(c.text), eq.createMaskOption());
  }
}

TEST(HostAddress, IsNeverTheLoopbackInterface) {
  HostIpInfo info;
  info.Field1 = 11;
  info.Field2 = 22;
  if (GetHostIpInfo(info)) {
    EXPECT_NE(127u, info.HostAddress >> 24);
    EXPECT_NE(0u, info.HostAddress);
  }
  EXPECT_EQ(11u, info.Field1);  // the caller's fields stay
  EXPECT_EQ(22u, info.Field2);
}

}  // namespace

}  // namespace ether_search_test_names
