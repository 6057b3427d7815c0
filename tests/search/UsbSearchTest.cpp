// USB searches over a fake USB-TMC tree whose device nodes are
// pseudo-terminals playing the instruments.
#include <memory>

#include "SearchSupport.h"
#include "support/UsbTmcTree.h"

namespace usb_search_test_names {

using namespace searchtest;
using testusb::AddUsbTmc;

namespace {

class UsbSearch : public SearchFixture {};

TEST_F(UsbSearch, SerialAddressedDevicesAreListedAndUsbIdsFindNothing) {
  PtyInstrument power("PELMORA,QX7304,ignored,F2.41", "G6");
  PtyInstrument qx8500("PELMORA,531304,91M777,F6.11AD", "G5");
  ASSERT_TRUE(power.ok() && qx8500.ok());
  AddUsbTmc(0, "91K000001", power.slave());
  AddUsbTmc(1, "", power.slave());          // no serial number: not usable
  AddUsbTmc(2, "QX 8500", qx8500.slave());  // encoded "SN:QX%208500"
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  ASSERT_TRUE(Search(eq, list, 0));
  ASSERT_EQ(2u, list.size());

  const ConnectionSetting& a = list[0];
  EXPECT_EQ(0, a.WireKind);
  EXPECT_EQ(7, a.Wire);
  EXPECT_EQ(QStringLiteral("91K000001"), a.Serial);  // from the address, not the reply
  EXPECT_EQ(QStringLiteral("QX7304"), a.Model);
  EXPECT_EQ(0, a.USB);

  // A QX8500 is handled as addressed by id: its serial number is the
  // reply's; it keeps the wire it was found on.
  const ConnectionSetting& b = list[1];
  EXPECT_EQ(8, b.ModelKind);
  EXPECT_EQ(QStringLiteral("91M777"), b.Serial);
  EXPECT_EQ(7, b.Wire);

  const QString log = testlog::Text();
  EXPECT_TRUE(log.contains(QStringLiteral("BlkInitializeEx(7,SN:91K000001(91K000001))")));
  EXPECT_TRUE(log.contains(QStringLiteral("BlkInitializeEx(7,SN:QX%208500(QX 8500))")));
  EXPECT_TRUE(log.contains(QStringLiteral("wire=7, num=3")));
  EXPECT_TRUE(log.contains(QStringLiteral("USB instruments are reached by serial number on this system")));
}

TEST_F(UsbSearch, ManualSearchProbesOnlyWhatTheTickedModelsNeed) {
  PtyInstrument power("PELMORA,QX7304,ignored,F2.41");
  ASSERT_TRUE(power.ok());
  AddUsbTmc(0, "91K000001", power.slave());
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  ManualSearchParams p;
  p.InterfaceMask = 1;
  p.ModelMask = 0xFFF;
  // A first direct value of 0 searches nothing.
  p.Usb.Direct[1] = 5;
  ASSERT_TRUE(Manual(eq, list, 0, p));
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(power.Lines().empty());

  // Only QX8500 models: only USB id 5 is tried, no serial-addressed search.
  p.ModelMask = 0x21;
  p.Usb.Direct[0] = 5;
  Manual(eq, list, 0, p);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(power.Lines().empty());
  QString log = testlog::Text();
  EXPECT_TRUE(log.contains(QStringLiteral("BlkInitialize\t5")));
  EXPECT_FALSE(log.contains(QStringLiteral("wire=7")));

  // Other models: the serial-addressed devices, each logged with wire 3.
  p.ModelMask = 0x2;
  ASSERT_TRUE(Manual(eq, list, 0, p));
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ(QStringLiteral("91K000001"), list[0].Serial);
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("BlkInitializeEx(3,SN:91K000001)")));
}

// A USB search tries the USB ids, which this system does not reach, as a
// matter of course: that is said at Information, and with no device on the
// bus only the search's own failure (nothing found) is an error.
TEST_F(UsbSearch, TheUnreachableUsbIdsAreInformationInASearchWithNoDevice) {
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  Search(eq, list, 0);
  EXPECT_TRUE(list.empty());
  ManualSearchParams p;
  p.InterfaceMask = 1;
  p.ModelMask = 0xFFF;
  p.Usb.Direct[0] = 5;
  Manual(eq, list, 0, p);
  EXPECT_TRUE(list.empty());
  const QString log = testlog::Text();
  EXPECT_TRUE(log.contains(QStringLiteral("USB instruments are reached by serial number on this system")));
  int unavailable = 0;
  for (const QString& line : log.split(QLatin1Char('\n'))) {
    if (line.contains(QStringLiteral("unavailable\t"))) {
      ++unavailable;
      EXPECT_TRUE(line.contains(QStringLiteral("\t(Information)\t"))) << line.toStdString();
    }
    EXPECT_FALSE(line.contains(QStringLiteral("\t(Warning"))) << line.toStdString();
    if (line.contains(QStringLiteral("\t(Error"))) {
      EXPECT_TRUE(line.contains(QStringLiteral("\tException\tSearchEquipment")) &&
                  line.contains(QStringLiteral(" : BlkSearchDevices Error")))
          << line.toStdString();
    }
  }
  EXPECT_GE(unavailable, 2);
}

}  // namespace

}  // namespace usb_search_test_names
