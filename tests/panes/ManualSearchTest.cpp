// The manual search dialog: its input checks (MaskOption and the host
// address point into this test's own prefix 127.23.3), Return and Close.
#include <gtest/gtest.h>

#include "ConnectPaneSupport.h"
#include "framework/Profile.h"
#include "framework/ui/ComboBox.h"
#include "instrument/HostIp.h"
#include "panes/CEquipmentManualSearch.h"
#include "panes/CEquipmentSearchResult.h"
#include "panes/CWaitSearch.h"
#include "support/SimProcess.h"

namespace manual_search_test_names {

using namespace panetest;

namespace {

// The first octet sits in the top byte (0x7F = 127, 0x17 = 23, 0x03 = 3), so a host is added with
// a plain OR: kNet | 5 is 127.23.3.5.
constexpr std::uint32_t kNet = 0x7F170300;  // 127.23.3.0

class SerialApp : public PaneFixture {
 public:
  SerialApp() {
    SetHostIpSource([](std::uint32_t& address, std::uint32_t& mask) {
      address = kNet | 100;
      mask = 0xFFFFFF00;
      return true;
    });
    fw::WritePrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("MaskOption"), QStringLiteral("127.23.3"),
                                  cfg.SettingsFilePath);
  }
  // The address source is set through a free function and would outlast the fixture, so it is
  // taken back here.
  ~SerialApp() { SetHostIpSource(nullptr); }
};

// Parameters that pass the input checks, so that a case can break one value and know what was
// refused. In InterfaceMask bit 0 is USB, bit 1 Ethernet, bit 2 GP-IB and bit 3 RS-232; Mode uses
// the same order as its index.
ManualSearchParams Params(std::uint32_t interfaces, std::uint32_t models) {
  ManualSearchParams p;
  p.InterfaceMask = interfaces;
  p.ModelMask = models;
  p.Usb.Direct[0] = p.Usb.From = p.Usb.To = 1;
  p.Gpib.Direct[0] = p.Gpib.From = p.Gpib.To = 1;
  p.Ether.Direct[0] = kNet | 5;
  p.Ether.From = kNet | 1;
  p.Ether.To = kNet | 255;
  return p;
}

}  // namespace

TEST(ManualSearch, WrongInputShowsMessage20009) {
  struct Case {
    const char* name;
    ManualSearchParams params;
    bool swapComs;  // the RS-232 range selections are put the wrong way round
  };
  std::vector<Case> cases;
  // Starts from valid parameters and lets `change` spoil a copy, which keeps the cases independent
  // of each other.
  auto add = [&](const char* name, std::uint32_t interfaces, std::uint32_t models,
                 const std::function<void(ManualSearchParams&)>& change, bool swap = false) {
    ManualSearchParams p = Params(interfaces, models);
    change(p);
    cases.push_back({name, p, swap});
  };
  add("Ethernet direct address .0", 2, 2, [](ManualSearchParams& p) { p.Ether.Direct[0] = kNet; });
  add("USB range backwards (QX8500)", 1, 1, [](ManualSearchParams& p) {
    p.Mode[0] = 1;
    p.Usb.From = 5;
    p.Usb.To = 3;
  });
  add("Ethernet range from .0", 2, 2, [](ManualSearchParams& p) {
    p.Mode[1] = 1;
    p.Ether.From = kNet;
  });
  add("Ethernet range backwards", 2, 2, [](ManualSearchParams& p) {
    p.Mode[1] = 1;
    p.Ether.From = kNet | 1;
    p.Ether.To = kNet - 255;
  });
  add("GP-IB range backwards", 4, 2, [](ManualSearchParams& p) {
    p.Mode[2] = 1;
    p.Gpib.From = 5;
    p.Gpib.To = 3;
  });
  // The RS-232 range is not spoiled through the parameters but in the combo boxes, once the dialog
  // is up.
  add("RS-232 range backwards", 8, 0x10, [](ManualSearchParams& p) { p.Mode[3] = 1; }, true);
  add("Ethernet range to .0", 2, 2, [](ManualSearchParams& p) {
    p.Mode[1] = 1;
    p.Ether.From = kNet | 1;
    p.Ether.To = kNet + 256;
  });

  for (const Case& c : cases) {
    // A new fixture for each case, so that the message list compared below holds this case's
    // messages alone.
    SerialApp f;
    // Two ports give the RS-232 boxes the entries 0 and 1, the fewest with which a range can run
    // backwards.
    f.app.ports = {1, 2};
    CEquipmentManualSearch dialog;
    dialog.Params = c.params;
    // -1 is no entry of these cases, so a hook that never reached the dialog cannot pass the order
    // check.
    int shownFirst = -1, shownSecond = -1;
    // A search runs no dialog here: any other dialog would be a fault.
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      if (d.GetTemplateId() != 396) return fw::IDCANCEL;
      auto* from = dynamic_cast<fw::ComboBox*>(d.GetDlgItem(1525));
      auto* to = dynamic_cast<fw::ComboBox*>(d.GetDlgItem(1526));
      // The swap has to precede the click on 1025, the search button, since the click checks the
      // input. The selections are read back after it and before IDOK, which closes the dialog.
      if (c.swapComs) {
        from->SetCurSel(1);
        to->SetCurSel(0);
      }
      EXPECT_TRUE(d.GetDlgItem(1025)->IsWindowEnabled()) << c.name;
      dynamic_cast<fw::Button*>(d.GetDlgItem(1025))->Click();
      shownFirst = from->GetCurSel();
      shownSecond = to->GetCurSel();
      dynamic_cast<fw::Button*>(d.GetDlgItem(fw::IDOK))->Click();
      return std::nullopt;
    });
    EXPECT_EQ(dialog.DoModal(), 8) << c.name;
    // Exactly one message: a second one, or a different number, fails the case too.
    EXPECT_EQ(f.app.messages, std::vector<int>{20009}) << c.name;
    if (c.swapComs) {
      EXPECT_EQ(shownFirst, 0) << "the selections are put in order";
      EXPECT_EQ(shownSecond, 1);
    }
  }
}

// Return neither searches nor closes; Close gives 8 with the parameters
// stored.
TEST(ManualSearch, ReturnIsIgnoredAndCloseReturns8) {
  SerialApp f;
  CEquipmentManualSearch dialog;
  dialog.Params = Params(4, 2);
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    if (d.GetTemplateId() != 396) return fw::IDCANCEL;
    fw::MSG msg;
    msg.message = fw::WM_KEYDOWN;
    msg.wParam = fw::VK_RETURN;
    // True means the key was consumed here and goes no further to a default button.
    EXPECT_TRUE(d.PreTranslateMessage(&msg));
    // Entry 6 comes back as address 7, as the entries count from 0 and the addresses from 1.
    // Params started with 1, so 7 can only come from the box.
    dynamic_cast<fw::ComboBox*>(d.GetDlgItem(1512))->SetCurSel(6);
    dynamic_cast<fw::Button*>(d.GetDlgItem(fw::IDOK))->Click();
    return std::nullopt;
  });
  EXPECT_EQ(dialog.DoModal(), 8);
  EXPECT_EQ(dialog.Params.Gpib.Direct[0], 7u);
  EXPECT_TRUE(f.app.messages.empty());
}

// A direct loopback address of the dialog finds the instrument there; the
// result dialog lists it and its tick comes back as the chosen row.
TEST(ManualSearch, ADirectAddressFindsItsInstrument) {
  // Bound to the same address that Params puts into Ether.Direct[0], and checked for readiness
  // before the dialog searches.
  testsim::SimProcess sim({QStringLiteral("/EQ:QX7300"), QStringLiteral("/BIND:127.23.3.5")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  SerialApp f;
  CEquipmentManualSearch dialog;
  // Ethernet alone, with the twelve low model bits set except bit 7 (0xF7F).
  dialog.Params = Params(2, 0xFFFu & ~0x80u);
  std::vector<int> shown;
  QStringList listed;
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    shown.push_back(d.GetTemplateId());
    if (d.GetTemplateId() == 396) {
      EXPECT_TRUE(SaveScreenshot(d, QStringLiteral("manual-search")));
      dynamic_cast<fw::Button*>(d.GetDlgItem(1025))->Click();
      return std::nullopt;
    }
    // No result is given for the wait dialog, so it runs by itself and the real search takes
    // place.
    if (d.GetTemplateId() != 395) return std::nullopt;  // the wait dialog
    auto& result = static_cast<CEquipmentSearchResult&>(d);
    for (int i = 0; i < result.List().GetItemCount(); ++i) listed << result.List().GetItemText(i, 1);
    // With an empty list the click is left out; the size checks after DoModal then report the
    // failure.
    if (result.List().GetItemCount() > 0) ClickCheckBox(result.List(), 0);
    result.OnOK();
    return std::nullopt;
  });
  EXPECT_EQ(dialog.DoModal(), fw::IDOK);
  EXPECT_EQ(shown, (std::vector<int>{396, 394, 395}));
  ASSERT_EQ(listed.size(), 1) << listed.join(' ').toStdString();
  EXPECT_TRUE(listed[0].startsWith(QStringLiteral("NET0001"))) << listed[0].toStdString();
  ASSERT_EQ(dialog.ResultRows.size(), 1u);
  EXPECT_TRUE(dialog.ResultRows[0].selected);
  EXPECT_EQ(dialog.ResultRows[0].setting.IP, kNet | 5);
  EXPECT_EQ(dialog.ResultRows[0].setting.Serial, QStringLiteral("NET0001"));
}

// Of what the search finds, the dialog lists only the ticked model
// families; the QX600E, whose box is never shown, only when the caller set
// bit 7. A family without a box (RG2600) never. The search is scripted: no
// device identifies itself as a QX600E.
TEST(ManualSearch, TheResultKeepsTheTickedModelsAndTheQX600EOnlyWithBit7) {
  struct Case {
    const char* name;
    std::uint32_t models;
    QStringList listed;  // serial numbers, in the search's order
  };
  const Case cases[] = {
      {"the default models", 0xFFFu & ~0x80u, {QStringLiteral("A7300"), QStringLiteral("A600")}},
      {"with bit 7", 0xFFFu, {QStringLiteral("A600E"), QStringLiteral("A7300"), QStringLiteral("A600")}},
      {"the QX7300 only", 0x2u, {QStringLiteral("A7300")}},
  };
  // The scripted search is static to CWaitSearch and refers to a local of this test, so it must
  // not stay set for later tests.
  struct SearchReset {
    ~SearchReset() { CWaitSearch::SetInterfaceSearch(nullptr); }
  } reset;
  std::vector<int> searched;
  CWaitSearch::SetInterfaceSearch([&](int interfaceNumber, const ManualSearchParams* manual,
                                      std::vector<ConnectionSetting>& found) {
    // A call without manual parameters is noted as -1, which makes it differ from the expected USB
    // search, number 0.
    searched.push_back(manual ? interfaceNumber : -1);
    static const std::pair<const char*, int> kFound[] = {{"QX600E", 13}, {"QX7300", 7}, {"RG2600", 16}, {"QX600", 6}};
    for (const auto& [model, kind] : kFound) {
      ConnectionSetting s = NetRow(model, kind, 0, "");
      s.WireKind = 0;
      // The serial is the model without its first two letters: "QX600E" gives "A600E". RG2600
      // would appear as "A2600", which no case expects.
      s.Serial = QStringLiteral("A") + QString::fromLatin1(model).mid(2);
      found.push_back(s);
    }
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The search hook is shared by the cases, so its record is emptied before each.
    searched.clear();
    SerialApp f;
    CEquipmentManualSearch dialog;
    dialog.Params = Params(1, c.models);
    QStringList listed;
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      if (d.GetTemplateId() == 396) {
        dynamic_cast<fw::Button*>(d.GetDlgItem(1025))->Click();
        return std::nullopt;
      }
      if (d.GetTemplateId() != 395) return std::nullopt;  // the wait dialog
      for (const SearchResultRow& row : static_cast<CEquipmentSearchResult&>(d).Rows) listed << row.setting.Serial;
      // Cancelling the result dialog ends the manual search dialog with IDCANCEL as well, not with
      // the 8 of its Close button.
      return fw::IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(searched, std::vector<int>{0}) << "the manual search of USB alone";
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(dialog.Params.ModelMask, c.models) << "bit 7 is kept as the caller gave it";
  }
}

}  // namespace manual_search_test_names
