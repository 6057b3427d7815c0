// The communication settings dialog over a USB search of two instruments on
// pseudo-terminals in the test's own USB-TMC tree, whose stored interface
// settings come from a scripted reader: list, tabs and pages in step, the
// pages' enabling rules, what OK registers; and the two ways the search
// ends the dialog.
#include <gtest/gtest.h>

#include <QFile>
#include <QTabBar>

#include "ConnectPaneSupport.h"
#include "framework/ui/ComboBox.h"
#include "panes/CCommSettDlg.h"
#include "search/SearchSupport.h"
#include "support/UsbTmcTree.h"

namespace comm_settings_test_names {

using namespace panetest;

namespace {

// The page is the one its tab control shows (the dialog itself is not on
// screen while the hook runs).
bool Shown(CCommSettTab& page) { return page.GetWidget() && !page.GetWidget()->isHidden(); }

struct ReaderReset {
  ~ReaderReset() { SetCommSettingReader(nullptr); }
};

}  // namespace

TEST(CommSettings, PagesFollowTheSearchAndOkRegistersTheEditedRecords) {
  PaneFixture f;
  ReaderReset reset;
  searchtest::PtyInstrument a("PELMORA,QX7304,ignored,F2.41", "G6");
  searchtest::PtyInstrument b("PELMORA,QX7304,ignored,F2.41", "G6");
  ASSERT_TRUE(a.ok() && b.ok());
  testusb::AddUsbTmc(0, "USB0001", a.slave());
  testusb::AddUsbTmc(1, "USB0002", b.slave());
  // What the instruments hold: the first has all three interfaces with DHCP
  // on, the second only Ethernet with a fixed address.
  SetCommSettingReader([](CEquipment&, ConnectionSetting* record, bool) {
    if (record->Serial == QStringLiteral("USB0001")) {
      record->InterfaceMask = 2 | 4 | 8;
      record->DHCP = true;
      record->Gpib = 6;
      record->BaudRate = 1;
    } else {
      record->InterfaceMask = 2;
      record->DHCP = false;
      record->IP = 0x7F170051;
    }
    return true;
  });
  f.cfg.Settings.ConnectMsg = 1;
  CCommSettDlg dialog;
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    auto& s = static_cast<CCommSettDlg&>(d);
    EXPECT_TRUE(PumpUntil([&] { return s.List().GetItemCount() == 2; }, 30000));
    EXPECT_EQ(s.Tabs().GetItemCount(), 2);
    EXPECT_EQ(s.Tabs().GetItemText(1), QStringLiteral("#2"));
    EXPECT_EQ(s.List().GetItemText(1, 1), QStringLiteral("USB0002"));
    EXPECT_EQ(s.List().GetItemText(1, 2), QStringLiteral("QX7304"));
    EXPECT_TRUE(s.GetDlgItem(1302)->IsWindowEnabled()) << "the warning is suppressed: it can be asked for again";
    // Page 1: every interface, the address field off while DHCP is on.
    CCommSettTab& first = s.Pages[0];
    EXPECT_TRUE(Shown(first));
    EXPECT_FALSE(first.GetDlgItem(1028)->IsWindowEnabled());
    EXPECT_TRUE(first.GetDlgItem(1026)->IsWindowEnabled());
    EXPECT_TRUE(first.GetDlgItem(1033)->IsWindowEnabled());
    EXPECT_TRUE(first.GetDlgItem(1038)->IsWindowEnabled());
    EXPECT_EQ(dynamic_cast<fw::ComboBox*>(first.GetDlgItem(1033))->GetCurSel(), 6);
    EXPECT_TRUE(SaveScreenshot(s, QStringLiteral("communication-settings")));

    // A click on row 2 shows page 2 and selects tab 2.
    ClickCell(s.List(), 1, 1);
    CCommSettTab& second = s.Pages[1];
    EXPECT_EQ(s.Tabs().GetCurSel(), 1);
    EXPECT_TRUE(Shown(second));
    EXPECT_FALSE(Shown(first));
    EXPECT_TRUE(second.GetDlgItem(1028)->IsWindowEnabled());
    EXPECT_FALSE(second.GetDlgItem(1033)->IsWindowEnabled());
    EXPECT_FALSE(second.GetDlgItem(1038)->IsWindowEnabled());
    // Turning DHCP on turns the address field off.
    dynamic_cast<fw::Button*>(second.GetDlgItem(1026))->Click();
    EXPECT_FALSE(second.GetDlgItem(1028)->IsWindowEnabled());

    // The user's choice of tab 1 selects row 1 and shows page 1.
    QTabBar* bar = s.Tabs().GetWidget()->findChild<QTabBar*>();
    EXPECT_NE(bar, nullptr);
    if (bar) {
      const QPointF at = bar->tabRect(0).center();
      QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(bar, &press);
    }
    EXPECT_EQ(s.List().GetNextItem(-1, fw::LVNI_SELECTED), 0);
    EXPECT_TRUE(Shown(first));
    EXPECT_FALSE(Shown(second));
    dynamic_cast<fw::ComboBox*>(first.GetDlgItem(1038))->SetCurSel(3);
    dynamic_cast<fw::Button*>(s.GetDlgItem(fw::IDOK))->Click();
    return std::nullopt;
  });
  EXPECT_EQ(dialog.DoModal(), fw::IDOK);
  EXPECT_TRUE(f.app.messages.empty());
  ASSERT_EQ(f.cfg.GetEquipmentCount(), 2);
  ConnectionSetting r0, r1;
  ASSERT_TRUE(f.cfg.GetEquipmentInfo(0, r0));
  ASSERT_TRUE(f.cfg.GetEquipmentInfo(1, r1));
  EXPECT_EQ(r0.Serial, QStringLiteral("USB0001"));
  EXPECT_EQ(r1.Serial, QStringLiteral("USB0002"));
  EXPECT_EQ(r0.Model, QStringLiteral("QX7304"));
  for (const ConnectionSetting* r : {&r0, &r1}) {
    EXPECT_EQ(r->WireKind, 0);
    EXPECT_FALSE(r->Enable);
    EXPECT_FALSE(r->Connected);
    EXPECT_TRUE(r->DHCP);
    EXPECT_EQ(r->SubnetMask, 0xFFFFFFFFu) << "DHCP on";
  }
  EXPECT_EQ(r0.Gpib, 6);
  EXPECT_EQ(r0.BaudRate, 3);
  EXPECT_EQ(r1.IP, 0x7F170051u);
}

// A failed USB search (20001) and one that finds nothing (509, search
// option 3 makes an empty interface no failure) end the dialog as
// cancelled with the registry as it was.
TEST(CommSettings, AnEmptyUsbSearchEndsTheDialog) {
  struct Case {
    int searchOption;
    int message;
  };
  for (const Case c : {Case{0, 20001}, Case{3, 509}}) {
    PaneFixture f(c.searchOption);
    ConnectionSetting kept = NetRow("QX7300", 7, 0x7F170052, "KEPT");
    ASSERT_TRUE(f.cfg.CreateEquipment(0, kept, false));
    CCommSettDlg dialog;
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      PumpUntil([&] { return !f.app.messages.empty(); }, 30000);
      (void)d;
      return std::nullopt;
    });
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL) << c.message;
    EXPECT_EQ(f.app.messages, std::vector<int>{c.message});
    ConnectionSetting r;
    ASSERT_TRUE(f.cfg.GetEquipmentInfo(0, r));
    EXPECT_EQ(r.Serial, QStringLiteral("KEPT"));
    EXPECT_EQ(f.cfg.GetEquipmentCount(), 1);
  }
}

}  // namespace comm_settings_test_names
