// RS-232 through a pseudo-terminal, USB-TMC through a fake sysfs tree, and
// the wires this system has no driver for.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <string>

#include <termios.h>
#include <unistd.h>

#include "Pty.h"
#include "brimlink/brimlink.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "support/UsbTmcTree.h"

namespace local_devices_test {

namespace {

// A failed receive gives an empty string, so a comparison with the expected reply fails without a
// separate check of the result code. The length comes from count, so the terminator stays in the
// text.
std::string Receive(int id) {
  char buf[8192];
  int count = 0;
  if (BlkReceive(id, buf, sizeof buf, &count) != BLK_OK) return {};
  return std::string(buf, static_cast<std::size_t>(count));
}

// Creates the parent directories first, because QFile does not. A failed ASSERT leaves only this
// helper; the calling test goes on.
void WriteText(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// The library's device roots point into the test's world: an empty /dev and
// /sys unless a test fills them.
class LocalDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    sys_ = testenv::makeDir(QStringLiteral("sys"));
    dev_ = testenv::makeDir(QStringLiteral("dev"));
    // The UTF-8 temporaries live until the end of this statement, so the two pointers are good
    // only for the duration of the call.
    BlkSetDeviceRoots(sys_.toUtf8().constData(), dev_.toUtf8().constData());
  }
  void TearDown() override {
    BlkSetDeviceRoots(nullptr, nullptr);
    // Takes back the mapping of COM 3 made by the first test. TearDown also runs after a failed
    // ASSERT, so later tests start without it.
    for (int com = 1; com <= 16; ++com) BlkSetSerialPort(com, nullptr);
  }

  QString sys_;
  QString dev_;
};

TEST_F(LocalDevices, SerialPortReachesTheInstrumentThroughItsComNumber) {
  testpty::Pty pty;
  ASSERT_TRUE(pty.ok());
  ASSERT_EQ(BLK_OK, BlkSetSerialPort(3, pty.slave().c_str()));
  int id = -1;
  // The first field is the COM number mapped above and the second the baud rate code, so "3,4,0,2"
  // opens COM 3 at code 4.
  ASSERT_EQ(BLK_OK, BlkInitializeEx(2, "3,4,0,2", &id, 50));
  BlkSetTerm(id, 2, 1);
  BlkSetTimeout(id, 10);
  ASSERT_EQ(BLK_OK, BlkSend(id, "*IDN?"));
  std::string line;
  ASSERT_TRUE(pty.ReadLine(line));
  EXPECT_EQ("*IDN?", line);
  ASSERT_TRUE(pty.Write("MAKER,QX410,S9,F2.00\n"));
  EXPECT_EQ("MAKER,QX410,S9,F2.00\n", Receive(id));
  // The line is set to the baud rate of code 4.
  termios t{};
  // Line settings belong to the terminal, not to a descriptor, so a second descriptor sees what
  // the library set. This has to happen while the link is still open. O_NOCTTY keeps the terminal
  // from becoming the controlling one of the test process.
  const int slave = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_EQ(0, ::tcgetattr(slave, &t));
  EXPECT_EQ(static_cast<speed_t>(B19200), ::cfgetospeed(&t));
  ::close(slave);
  // A COM number without a device is no device.
  int other = -1;
  EXPECT_EQ(BLK_ERR_NO_DEVICE, BlkInitializeEx(2, "4,3,0,2", &other, 10));
  EXPECT_EQ(BLK_OK, BlkFinish(id));
}

TEST_F(LocalDevices, SerialSearchListsComNumbersByTheRule) {
  testpty::Pty a, b;
  ASSERT_TRUE(a.ok() && b.ok());
  // Automatic numbering: a by-id entry takes the first free number; a pin
  // in the map file keeps its own.
  QDir().mkpath(dev_ + "/serial/by-id");
  ASSERT_TRUE(QFile::link(QString::fromStdString(a.slave()), dev_ + "/serial/by-id/usb-Maker_Adapter_A1-if00-port0"));
  const QString map = testenv::root() + "/serial-ports.ini";
  WriteText(map, QByteArray("[SERIAL]\nCOM1=") + QByteArray::fromStdString(b.slave()) + "\n");
  ::setenv("BRIMLINK_SERIAL_MAP", map.toUtf8().constData(), 1);
  // Record n starts at n * BLK_DEVICE_RECORD. The address text comes first, and for a serial port
  // the device path follows at byte 68.
  char records[10 * BLK_DEVICE_RECORD];
  int count = 0;
  ASSERT_EQ(BLK_OK, BlkSearchDevicesEx(2, records, 10, &count, 0));
  ASSERT_EQ(2, count);
  // The pin gives COM 1 to b, so the first free number for the by-id entry of a is 2.
  EXPECT_STREQ("1", records);
  EXPECT_STREQ(b.slave().c_str(), records + 68);
  EXPECT_STREQ("2", records + BLK_DEVICE_RECORD);
  int id = -1;
  // Opens by the number the search reported: the command has to come out at a, which shows that
  // searching and opening number the ports alike.
  ASSERT_EQ(BLK_OK, BlkInitializeEx(2, "2,3,0,2", &id, 10));
  BlkSetTimeout(id, 10);
  BlkSend(id, "*OPT?");
  std::string line;
  ASSERT_TRUE(a.ReadLine(line));
  EXPECT_EQ("*OPT?", line);
  BlkFinish(id);
  ::unsetenv("BRIMLINK_SERIAL_MAP");
}

TEST_F(LocalDevices, UsbTmcDevicesAreFoundThroughSysfsAndOpenedBySerialNumber) {
  testpty::Pty pty;
  ASSERT_TRUE(pty.ok());
  // Needed before any traffic: a terminal in its default mode would turn the command's LF into CR
  // LF and echo the instrument's reply back to the master side.
  pty.HoldSlaveRaw();
  testusb::AddUsbTmc(0, "91K000001", pty.slave());
  testusb::AddUsbTmc(1, "", pty.slave());  // no serial number
  testusb::AddUsbTmc(2, "91K000003", "");  // no device node
  char records[8 * BLK_DEVICE_RECORD];
  int count = 0;
  ASSERT_EQ(BLK_OK, BlkSearchDevicesEx(7, records, 8, &count, 0));
  // All three devices are listed, but only the first has both a serial number and a node. The
  // records of the other two begin with '?' in place of an address.
  ASSERT_EQ(3, count);
  EXPECT_STREQ("SN:91K000001", records);
  std::uint16_t vendor = 0, product = 0;
  // Vendor and product are 16-bit values in the machine's byte order at bytes 64 and 66. They are
  // copied out because a char array promises no alignment for them.
  std::memcpy(&vendor, records + 64, 2);
  std::memcpy(&product, records + 66, 2);
  EXPECT_EQ(0x0b21, vendor);
  EXPECT_EQ(0x0025, product);
  EXPECT_EQ('?', records[BLK_DEVICE_RECORD]);
  EXPECT_EQ('?', records[2 * BLK_DEVICE_RECORD]);
  char serial[256];
  ASSERT_EQ(BLK_OK, BlkDecodeSerialNumber(serial, sizeof serial, records));
  EXPECT_STREQ("91K000001", serial);

  int id = -1;
  // A record can be passed as the address as it stands, since its text is at the start and ends
  // with a NUL.
  ASSERT_EQ(BLK_OK, BlkInitializeEx(7, records, &id, 50));
  int wire = 0;
  EXPECT_EQ(BLK_OK, BlkGetWireInfo(id, &wire));
  EXPECT_EQ(7, wire);
  BlkSetTerm(id, 2, 1);
  BlkSetTimeout(id, 10);
  EXPECT_EQ(BLK_OK, BlkSetRen(id, 1));
  ASSERT_EQ(BLK_OK, BlkSend(id, "*IDN?"));
  std::string line;
  ASSERT_TRUE(pty.ReadLine(line));
  EXPECT_EQ("*IDN?", line);
  pty.Write("MAKER,QX7303,91K000001,F1.01\n");
  EXPECT_EQ("MAKER,QX7303,91K000001,F1.01\n", Receive(id));
  EXPECT_EQ(BLK_OK, BlkFinish(id));

  // An unknown serial number and a known one without a node both count as no device. Without the
  // "SN:" prefix the text is not an address at all, hence the parameter error.
  EXPECT_EQ(BLK_ERR_NO_DEVICE, BlkInitializeEx(7, "SN:NOSUCH", &id, 10));
  EXPECT_EQ(BLK_ERR_NO_DEVICE, BlkInitializeEx(7, "SN:91K000003", &id, 10));
  EXPECT_EQ(BLK_ERR_PARAM, BlkInitializeEx(7, "91K000001", &id, 10));
}

TEST_F(LocalDevices, GpibAndUsbByIdAreUnavailableAndTheLogSaysWhy) {
  testlog::Start();
  // Starts at a value other than -1, so the check below proves that the failed open wrote it. The
  // 9 in count serves the same end for the search.
  int id = 5;
  EXPECT_EQ(BLK_ERR_NOT_SUPPORTED, BlkInitializeEx(1, "5", &id, 50));
  EXPECT_EQ(-1, id);
  EXPECT_EQ(BLK_ERR_NOT_SUPPORTED, BlkInitializeEx(3, "2", &id, 50));
  char records[4 * BLK_DEVICE_RECORD];
  int count = 9;
  EXPECT_EQ(BLK_ERR_NOT_SUPPORTED, BlkSearchDevicesEx(1, records, 4, &count, 0));
  EXPECT_EQ(0, count);
  EXPECT_EQ(0, BlkGetLastError(-1) & 1);
  const QString log = testlog::Text();
  // Two calls ask for GP-IB, the open and the search, and each must leave its reason in the log.
  EXPECT_GE(log.count(QStringLiteral("no GP-IB interface driver exists on this system")), 2) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("USB by id number"))) << log.toStdString();
}

}  // namespace

}  // namespace local_devices_test
