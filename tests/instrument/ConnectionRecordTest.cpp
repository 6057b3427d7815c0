// Address texts of the connection records, the communication parameter
// holders, the IPv4 text functions, and wires without a driver.
#include <gtest/gtest.h>

#include <array>

#include <arpa/inet.h>

#include <algorithm>

#include "InstrumentTestSupport.h"
#include "instrument/CCommEther.h"
#include "instrument/CCommGpib.h"
#include "instrument/CCommRs232.h"
#include "instrument/CCommUsb.h"
#include "instrument/Ipv4Text.h"
#include "instrument/ModelKindTable.h"

namespace {

// Runs BuildAddress over a table of records. The interface number is 0 for USB, 1 for Ethernet, 2
// for GP-IB and 3 for RS-232; the expected wire number and address text follow from it, the model
// kind, the IP and the anyWire argument.
TEST(ConnectionRecord, AddressTextOfEveryInterface) {
  insttest::AppStateGuard guard;
  struct Case {
    int wireKind, modelKind, wireField;
    std::uint32_t ip;
    int baudIndex;
    bool anyWire;
    int wire;
    const char* address;
  };
  const std::uint32_t lan = insttest::Ip(192, 168, 0, 5);
  // The numbers show the conversions: GP-IB 5 becomes "6" and port 2 becomes a leading "3", both
  // one higher, while USB 2 stays "2". The slash in the serial number is escaped as %2F. Baud
  // indexes 1, 3 and 7 give 4, 6 and 3 as the second serial-line number.
  const Case cases[] = {
      {0, 7, 7, kSimulatorIp, 0, true, 4, "127.0.0.1,50002,anonymous,40617395"},  // any wire: the simulator
      {0, 7, 7, kSimulatorIp, 0, false, 7, "SN:91K%2F1"},                          // Remote: only Ethernet is
      {1, 7, 0, kSimulatorIp, 0, false, 4, "127.0.0.1,50002,anonymous,40617395"},
      {1, 8, 0, lan, 0, true, 4, "192.168.0.5,anonymous,"},
      {1, 15, 0, lan, 0, true, 4, "192.168.0.5,anonymous,"},
      {1, 7, 0, lan, 0, true, 8, "192.168.0.5"},
      {0, 8, 3, 0, 0, true, 3, "2"},
      {2, 7, 0, 0, 0, true, 1, "6"},
      {3, 7, 0, 0, 1, true, 2, "3,4,0,2"},
      {3, 7, 0, 0, 3, true, 2, "3,6,0,2"},
      {3, 7, 0, 0, 7, true, 2, "3,3,0,2"},
  };
  CEquipment eq;
  // The fields for every interface are filled in each time, so an address built from the wrong
  // field shows up as a wrong text.
  for (const Case& c : cases) {
    ConnectionSetting cs;
    cs.WireKind = c.wireKind;
    cs.ModelKind = c.modelKind;
    cs.Wire = c.wireField;
    cs.IP = c.ip;
    cs.SimPort = 50002;
    cs.Serial = QStringLiteral("91K/1");
    cs.USB = 2;
    cs.Gpib = 5;
    cs.Port = 2;
    // In these cases the baud choice comes from this application-wide value; the record's own
    // BaudRate is left unset.
    AppState::Get().SearchBaudIndex = c.baudIndex;
    int wire = 0;
    QByteArray address;
    ASSERT_EQ(0, eq.BuildAddress(cs, c.anyWire, false, wire, address)) << c.address;
    EXPECT_EQ(c.wire, wire) << c.address;
    EXPECT_EQ(QByteArray(c.address), address);
  }
  // Two failures are told apart: -1 for an interface number outside 0 to 3, and -2 for a USB
  // record whose serial number was never filled in.
  ConnectionSetting bad;
  bad.WireKind = 4;
  int wire = 0;
  QByteArray address;
  EXPECT_EQ(-1, eq.BuildAddress(bad, true, false, wire, address));
  bad.WireKind = 0;  // USB without a serial number
  EXPECT_EQ(-2, eq.BuildAddress(bad, true, false, wire, address));
}

// A family the program learns of later opens its Ethernet socket as its
// kind's row says: with the login, or the bare address.
TEST(ConnectionRecord, AnAddedFamilyOpensAsItsRowSays) {
  for (const bool login : {true, false}) {
    SCOPED_TRACE(login ? "login" : "bare");
    ModelKindRow row;
    // Takes the larger of the table's limit and the number after None, so the new kind neither
    // collides with a known one nor equals None.
    row.Kind = std::max(ModelKindLimit(), int(modelkind::None) + 1);  // the first number free
    row.Name = "QX300";
    row.EthernetLogin = login;
    ASSERT_TRUE(AddModelKind(row, {}));
    ConnectionSetting cs;
    cs.WireKind = 1;
    cs.ModelKind = row.Kind;
    cs.IP = insttest::Ip(192, 168, 0, 5);
    CEquipment eq;
    int wire = 0;
    QByteArray address;
    ASSERT_EQ(0, eq.BuildAddress(cs, true, false, wire, address));
    EXPECT_EQ(login ? 4 : 8, wire);
    EXPECT_EQ(QByteArray(login ? "192.168.0.5,anonymous," : "192.168.0.5"), address);
    // Added kinds outlive the test object, so each pass removes its own row before the next pass
    // or another test looks at the table.
    ClearAddedModelKinds(std::array{row.Kind});
  }
}

TEST(ConnectionRecord, WiresWithoutADriverFailToOpen) {
  testlog::Start();
  CEquipment eq;
  ConnectionSetting gpib;
  gpib.WireKind = 2;
  gpib.Gpib = 4;
  // The same failed open gives -1 from EqConnect but -9 from EqReconnect, so the two return values
  // cannot be treated alike.
  EXPECT_EQ(-1, eq.EqConnect(gpib, false));
  EXPECT_EQ(-9, eq.EqReconnect(gpib));  // GP-IB: "no answer"
  ConnectionSetting unknown;
  // 7 is no known interface, so connecting and going remote both stop with a kind error, each
  // logged under its own name.
  unknown.WireKind = 7;
  EXPECT_EQ(-1, eq.EqConnect(unknown, false));
  EXPECT_EQ(-1, eq.Remote(unknown, true));
  const QString log = testlog::Text();
  EXPECT_TRUE(log.contains(QStringLiteral("Connect : BlkInitialize Error")));
  EXPECT_TRUE(log.contains(QStringLiteral("Connect : Communication Kind Error")));
  EXPECT_TRUE(log.contains(QStringLiteral("Remote : Communication Kind Error")));
  EXPECT_TRUE(log.contains(QStringLiteral("no GP-IB interface driver")));
}

TEST(ConnectionRecord, HoldersKeepTheRecordAsRegistered) {
  ConnectionSetting cs;
  cs.ModelKind = 7;
  cs.WireKind = 1;
  cs.DHCP = true;
  cs.IP = insttest::Ip(10, 0, 0, 7);
  cs.SimPort = 50003;
  // The holder has to be created before the IP is cleared on the next line; the check on e->IP
  // then proves that it took a copy.
  auto ether = CCommBase::Create(2, cs);
  cs.IP = 0;  // a later change of the record does not reach the holder
  // The cast shows which class Create picked for the interface number. e only borrows the object,
  // which ether goes on owning.
  auto* e = dynamic_cast<CCommEther*>(ether.get());
  ASSERT_TRUE(e);
  EXPECT_EQ(2, e->RegistryKey);
  EXPECT_EQ(7, e->GetModelKind());
  EXPECT_EQ(1, e->GetWireKind());
  EXPECT_TRUE(e->DHCP);
  EXPECT_EQ(insttest::Ip(10, 0, 0, 7), e->IP);
  EXPECT_EQ(50003, e->SimPort);

  cs.WireKind = 0;
  // The temporary holder lives until the end of this statement, long enough for its type to be
  // tested; no pointer to it is kept.
  EXPECT_TRUE(dynamic_cast<CCommUsb*>(CCommBase::Create(0, cs).get()));
  cs.WireKind = 2;
  cs.Gpib = 29;
  auto gpib = CCommBase::Create(1, cs);
  ASSERT_TRUE(dynamic_cast<CCommGpib*>(gpib.get()));
  // The static_cast is valid because the dynamic_cast asserted just above has already established
  // the type.
  EXPECT_EQ(29, static_cast<CCommGpib*>(gpib.get())->Gpib);
  cs.WireKind = 3;
  cs.Port = 2;
  cs.BaudRate = 3;
  auto rs = CCommBase::Create(3, cs);
  ASSERT_TRUE(dynamic_cast<CCommRs232*>(rs.get()));
  EXPECT_EQ(2, static_cast<CCommRs232*>(rs.get())->Port);
  EXPECT_EQ(3, static_cast<CCommRs232*>(rs.get())->BaudRate);
  rs->SetModelKind(17);
  // Changes the stored number only: the object stays a CCommRs232 although 1 stands for Ethernet
  // when a holder is created.
  rs->SetWireKind(1);
  EXPECT_EQ(17, rs->GetModelKind());
  EXPECT_EQ(1, rs->GetWireKind());
  cs.WireKind = 4;
  // An interface number without a holder class gives an empty pointer, so callers must test the
  // result before using it.
  EXPECT_FALSE(CCommBase::Create(0, cs));
}

TEST(ConnectionRecord, Ipv4TextFunctions) {
  std::uint32_t address = 0xDEADBEEF;
  // The address is stored in network byte order: the first octet lies first in memory on any
  // machine, and ntohl is needed before comparing with the host-order value from Ip.
  ASSERT_EQ(1, TextToAddress("192.168.0.5", &address));
  const auto* octets = reinterpret_cast<const unsigned char*>(&address);
  EXPECT_EQ(192, octets[0]);
  EXPECT_EQ(5, octets[3]);
  EXPECT_EQ(insttest::Ip(192, 168, 0, 5), ntohl(address));
  for (const char* bad : {"", "not an address", "192.168.0", "300.1.1.1"}) {
    // A failed conversion returns 0 and leaves the output as it was, hence the marker 7.
    // TextToAddressValue has no separate status and reports failure as the value 0.
    std::uint32_t untouched = 7;
    EXPECT_EQ(0, TextToAddress(bad, &untouched)) << bad;
    EXPECT_EQ(7u, untouched);
    EXPECT_EQ(0u, TextToAddressValue(QByteArray(bad)));
  }
  // Cut at 65 characters, the rest of a long text is lost: invalid.
  EXPECT_EQ(0u, TextToAddressValue(QByteArray("192.168.0.5") + QByteArray(70, ' ')));
  // The text functions take a pointer to a network-order value. All bits set reads the same in
  // either order, and it also gives the longest text, 15 characters.
  const std::uint32_t broadcast = htonl(0xFFFFFFFFu);
  EXPECT_EQ(QStringLiteral("255.255.255.255"), AddressToString(&broadcast));
  const std::uint32_t value = TextToAddressValue("10.1.2.3");
  // The caller supplies the buffer. A dotted address needs at most 16 bytes with its terminator,
  // so 22 leaves room.
  char buffer[22];
  EXPECT_STREQ("10.1.2.3", AddressToText(&value, buffer));
}

}  // namespace
