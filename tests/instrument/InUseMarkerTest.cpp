// In-use marker files: created when an instrument is connected, removed when
// this connection closes, and used to hide addresses from searches.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>

#include <unistd.h>

#include "InstrumentTestSupport.h"
#include "support/SimProcess.h"

namespace in_use_marker_test {

namespace {

// An application settings file whose [DEBUG] UsedQXPath names a folder of
// the test (or nothing).
class InUseMarkers : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testenv::makeDir(QStringLiteral("shared/markers"));
    UseFolder(folder_);
  }
  // Replaces the whole settings file, so the latest folder is the one in force. The file is closed
  // before its path is handed to AppState, which puts the text on disk first. An empty folder
  // leaves the key present without a value.
  void UseFolder(const QString& folder) {
    const QString ini = testenv::root() + QStringLiteral("/PelmoraEfree.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[DEBUG]\r\nUsedQXPath=" + folder.toUtf8() + "\r\n");
    f.close();
    AppState::Get().SetSettingsFilePath(ini);
  }
  // Looks in folder_ itself, not in the configured folder, so a test can point the setting
  // elsewhere and still see whether anything was written here.
  QStringList Files() const { return QDir(folder_).entryList(QDir::Files, QDir::Name); }
  static QString Host() {
    // Zero filling and the length of one less than the array keep the name terminated even if it
    // is cut short.
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return QString::fromLocal8Bit(name);
  }

  insttest::AppStateGuard guard_;
  QString folder_;
};

using Table = char[127][64];

// Clearing the whole table makes every unused record an empty string. Each address must fit in 63
// characters plus the terminator.
void Fill(Table& t, std::initializer_list<const char*> addresses) {
  std::memset(t, 0, sizeof t);
  int i = 0;
  for (const char* a : addresses) std::strcpy(t[i++], a);
}

TEST_F(InUseMarkers, ConnectionLeavesItsMarkerAndItsDisconnectRemovesOnlyIt) {
  std::uint32_t first = 0;
  // The loopback address comes from the process id, so test processes running side by side seldom
  // share one. Process id 1234 gives 127.21.35.71. The same expressions must be used for first
  // below, or the connections would go to another address.
  testsim::SimProcess sim({QStringLiteral("/EQ:QX7303E"), QStringLiteral("/EQCOUNT:2"),
                           QStringLiteral("/BIND:127.21.%1.%2").arg(1 + ::getpid() % 200).arg(1 + ::getpid() % 97)});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  first = insttest::Ip(127, 21, 1 + ::getpid() % 200, 1 + ::getpid() % 97);
  auto network = [&](int i) {
    ConnectionSetting cs;
    cs.WireKind = 1;
    cs.ModelKind = 14;
    // The second instrument sits at the next address. The last octet is at most 97, so adding 1
    // never carries into the third.
    cs.IP = first + static_cast<std::uint32_t>(i);
    cs.Serial = QStringLiteral("NET000%1").arg(i + 1);
    return cs;
  };
  const QString host = Host();
  // The name is built from the parts the connection should use: the third and fourth octets are
  // unpacked from first, and the model is the series with its E, QX7300E, not the simulated
  // QX7303E.
  const QString nameA =
      CEquipment::InUseMarkerName(QStringLiteral("127.21.%1.%2").arg((first >> 8) & 255).arg(first & 255),
                                  QStringLiteral("NET0001"), QStringLiteral("QX7300E"), host);
  CEquipment a, b;
  ASSERT_EQ(0, a.EqConnect(network(0), false));
  ASSERT_EQ(0, b.EqConnect(network(1), false));
  ASSERT_EQ(2, Files().size());
  EXPECT_TRUE(Files().contains(nameA)) << Files().join(' ').toStdString();
  EXPECT_TRUE(nameA.startsWith(QStringLiteral("127.21.")));
  EXPECT_TRUE(nameA.contains(QStringLiteral("_NET0001_QX7300E.")));
  ASSERT_EQ(0, a.EqDisconnect(false));
  EXPECT_EQ(1, Files().size());
  EXPECT_FALSE(Files().contains(nameA));
  ASSERT_EQ(0, b.EqDisconnect(false));
  EXPECT_TRUE(Files().isEmpty());

  // Two simulated instruments carry the same address and serial, so the
  // same marker: it stays while either connection is open.
  CEquipment c, d;
  ASSERT_EQ(0, c.EqConnect(insttest::SimulatorRecord(sim.simPort(0), 14), false));
  ASSERT_EQ(0, d.EqConnect(insttest::SimulatorRecord(sim.simPort(1), 14), false));
  EXPECT_EQ(QStringList{CEquipment::InUseMarkerName(QStringLiteral("127.0.0.1"), QStringLiteral("Simulator"),
                                                    QStringLiteral("QX7300E"), host)},
            Files());
  ASSERT_EQ(0, c.EqDisconnect(false));
  EXPECT_EQ(1, Files().size());
  ASSERT_EQ(0, d.EqDisconnect(false));
  EXPECT_TRUE(Files().isEmpty());
  // The connections a, b, c and d account for the four entries, although c and d share one file
  // name.
  EXPECT_EQ(4, CEquipment::InUseMarkerList().size());  // every name created stays listed

  // Opening for the communication settings leaves no marker.
  auto settingsOnly = insttest::SimulatorRecord(sim.simPort(0), 14);
  settingsOnly.SettingsOnly = true;
  ASSERT_EQ(0, c.EqConnect(settingsOnly, false));
  EXPECT_TRUE(Files().isEmpty());
}

TEST_F(InUseMarkers, SerialAndHostNameCannotLeaveTheFolderOrForgeAnAddress) {
  const QString name = CEquipment::InUseMarkerName(QStringLiteral("192.168.0.10"), QStringLiteral("../../etc/x_y"),
                                                   QStringLiteral("QX7300"), QStringLiteral("lab/pc 1"));
  EXPECT_FALSE(name.contains(QLatin1Char('/')));
  // An underscore separates the fields, so one inside the serial is replaced like a slash or a
  // blank: x_y becomes x-y. Dots stay, which is harmless to the folder once no slash is left.
  EXPECT_EQ(QStringLiteral("192.168.0.10_..-..-etc-x-y_QX7300.lab-pc-1"), name);
  CEquipment eq;
  eq.CreateInUseMarker(QStringLiteral("192.168.0.10"), QStringLiteral("/tmp/../x"), QStringLiteral("QX7300"));
  ASSERT_EQ(1, Files().size());
  // Only the start is compared because CreateInUseMarker supplies the host part itself.
  EXPECT_TRUE(Files()[0].startsWith(QStringLiteral("192.168.0.10_-tmp-..-x_QX7300.")));
  eq.DeleteInUseMarker();
  EXPECT_TRUE(Files().isEmpty());
}

TEST_F(InUseMarkers, MarkedAddressesAreRemovedFromASearchTable) {
  // The temporary QFile closes at the end of the statement and leaves an empty file, so the name
  // alone has to carry the address.
  QFile(folder_ + QStringLiteral("/192.168.0.10_123_QX600.OTHERHOST")).open(QIODevice::WriteOnly);
  QFile(folder_ + QStringLiteral("/readme.txt")).open(QIODevice::WriteOnly);
  QFile(folder_ + QStringLiteral("/[192.168.0.11]_1_QX600.HOST")).open(QIODevice::WriteOnly);
  Table t;
  Fill(t, {"192.168.0.11", "192.168.0.10", "192.168.0.12"});
  // Three records go in and two remain. The later record moves up into the gap and the freed last
  // one is cleared, so the table has no hole.
  EXPECT_EQ(2, CEquipment::ListInUseMarkers(t, 3));
  EXPECT_STREQ("192.168.0.11", t[0]);
  EXPECT_STREQ("192.168.0.12", t[1]);
  EXPECT_EQ(0, t[2][0]);

  // A table with an empty record: the name without "_" removes nothing.
  Fill(t, {"192.168.0.13", "", "192.168.0.14"});
  // The empty record is counted too.
  EXPECT_EQ(3, CEquipment::ListInUseMarkers(t, 3));
}

TEST_F(InUseMarkers, WithoutAFolderNothingHappensAndAMissingFolderKeepsTheTable) {
  Table t;
  Fill(t, {"192.168.0.10"});
  UseFolder(folder_ + QStringLiteral("/missing"));
  // Zero here does not mean an emptied table: the record is still in place afterwards, unlike a
  // search where the result is the number of records left.
  EXPECT_EQ(0, CEquipment::ListInUseMarkers(t, 1));
  EXPECT_STREQ("192.168.0.10", t[0]);

  UseFolder(QString());
  // This marker names the very address in the table, so the record could only survive because an
  // empty setting turns the filtering off.
  QFile(folder_ + QStringLiteral("/192.168.0.10_1_QX600.H")).open(QIODevice::WriteOnly);
  EXPECT_EQ(1, CEquipment::ListInUseMarkers(t, 1));
  EXPECT_STREQ("192.168.0.10", t[0]);
  CEquipment eq;
  eq.CreateInUseMarker(QStringLiteral("192.168.0.20"), QStringLiteral("S"), QStringLiteral("QX600"));
  // The one file is the marker made by hand above; CreateInUseMarker added none.
  EXPECT_EQ(1, Files().size());
}

}  // namespace

}  // namespace in_use_marker_test
