// The USB presence check library as the program loads it, over fake sysfs
// trees, and the udev rule made from the same instrument list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <sstream>

#include "app/CPelmoraApp.h"
#include "support/TestEnv.h"
#include "tools/usbcheck/UsbIds.h"

namespace {

// Creates the parent folders first, since QFile does not, so a caller can name a file of a device
// folder that does not exist yet.
void Write(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

class UsbCheck : public ::testing::Test {
 protected:
  // Puts a copy of the library and a one-entry id list into a folder of the test's own, where
  // tests can rewrite or remove the list without touching the build.
  void SetUp() override {
    program = testenv::makeDir(QStringLiteral("usbprogram"));
    sys = testenv::makeDir(QStringLiteral("usbsys"));
    const QString built = qEnvironmentVariable("PE_BIN_DIR") + QStringLiteral("/libCheckQDVUSB.so");
    ASSERT_TRUE(QFile::exists(built)) << built.toStdString();
    QFile::remove(program + QStringLiteral("/libCheckQDVUSB.so"));
    ASSERT_TRUE(QFile::copy(built, program + QStringLiteral("/libCheckQDVUSB.so")));
    Write(program + QStringLiteral("/CheckQDVUSB.ids"), "# listed\n0b21:0025\n");
    app.ConfigData.InitFolders(program + QStringLiteral("/PelmoraEfree"));
    setenv("BRIMLINK_SYSFS_ROOT", sys.toLocal8Bit().constData(), 1);
  }
  // The environment belongs to the whole process, so the variable must not outlive the test.
  void TearDown() override { unsetenv("BRIMLINK_SYSFS_ROOT"); }
  // An empty argument leaves that attribute file out, as for a device that does not report it.
  void Device(const QString& name, const QByteArray& vendor, const QByteArray& product, const QByteArray& text) {
    const QString dir = sys + QStringLiteral("/bus/usb/devices/") + name;
    if (!vendor.isEmpty()) Write(dir + QStringLiteral("/idVendor"), vendor + "\n");
    if (!product.isEmpty()) Write(dir + QStringLiteral("/idProduct"), product + "\n");
    if (!text.isEmpty()) Write(dir + QStringLiteral("/product"), text + "\n");
  }
  CPelmoraApp app;
  QString program, sys;
};

TEST_F(UsbCheck, AListedIdOrAnExactDescriptionIsAnInstrument) {
  EXPECT_FALSE(app.CheckUsbDevice());  // no USB devices at all
  Device("1-1", "1d6b", "0002", "EHCI Host Controller");
  // Product 0026 is not listed, so only the description could match, and that comparison is exact.
  Device("1-2", "0b21", "0026", "qx series usb device");  // letter case differs
  EXPECT_FALSE(app.CheckUsbDevice());
  Device("1-3", "", "", "TZ series");
  EXPECT_TRUE(app.CheckUsbDevice());
  // With the device gone the answer must turn false again, which ties the earlier true to 1-3
  // alone.
  QDir(sys + QStringLiteral("/bus/usb/devices/1-3")).removeRecursively();
  EXPECT_FALSE(app.CheckUsbDevice());
  // Ids match whatever their letter case: 0B21 here, 0b21 in the list.
  Device("1-4", "0B21", "0025", "");
  EXPECT_TRUE(app.CheckUsbDevice());
}

TEST_F(UsbCheck, TheListIsReadAtEveryCallAndUnreadableEntriesArePassedOver) {
  Device("2-1", "abcd", "0001", "");
  EXPECT_FALSE(app.CheckUsbDevice());
  // The same app object sees the new list without being set up again.
  Write(program + QStringLiteral("/CheckQDVUSB.ids"), "abcd:0001\n");
  EXPECT_TRUE(app.CheckUsbDevice());
  // Attributes that cannot be read as files (a folder in their place).
  QDir(sys + QStringLiteral("/bus/usb/devices/2-1")).removeRecursively();
  QDir().mkpath(sys + QStringLiteral("/bus/usb/devices/2-2/idVendor"));
  QDir().mkpath(sys + QStringLiteral("/bus/usb/devices/2-2/product"));
  Write(sys + QStringLiteral("/bus/usb/devices/2-3"), "a file, not a device folder");
  EXPECT_FALSE(app.CheckUsbDevice());
  // Without any list file the description alone still identifies an instrument.
  QFile::remove(program + QStringLiteral("/CheckQDVUSB.ids"));
  Device("2-4", "", "", "QX Series USB Device");
  EXPECT_TRUE(app.CheckUsbDevice());
}

TEST(UsbIds, TheUdevRuleOfATwoEntryListIsTheGoldenFile) {
  // Only 0b21:0025 and ABCD:00FF count. The comment, the blank line, the plain text and 12345:1,
  // which has four digits on neither side, are skipped without ending the parse.
  std::istringstream list("# two\n0b21:0025\n\nnot an id\nABCD:00FF\n12345:1\n");
  const std::vector<usbids::UsbId> ids = usbids::ParseIdList(list);
  ASSERT_EQ(ids.size(), 2u);
  QFile golden(QStringLiteral(PE_TEST_SOURCE_DIR "/golden/two-ids.rules"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  EXPECT_EQ(usbids::UdevRule(ids), golden.readAll().toStdString());
}

}  // namespace
