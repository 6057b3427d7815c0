// The connect pane's automatic search on entry in demo mode (search option
// 3): networked instruments of this test's prefix 127.23.1 (MaskOption and
// the host address point there) and the simulator's fixed ports; then the
// check-box rule on the rows found.
#include <gtest/gtest.h>

#include "ConnectPaneSupport.h"
#include "framework/Profile.h"
#include "instrument/HostIp.h"
#include "support/SimProcess.h"

namespace connect_pane_search_test_names {

using namespace panetest;

TEST(ConnectPaneSearch, SearchOnEntryListsSortedRowsWithOnlyTheFirstTicked) {
  testsim::SimProcess sim;
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:QX7300,QX600"), QStringLiteral("/BIND:127.23.1.10")}))
      << sim.errors().toStdString();
  PaneFixture f(3);
  SetHostIpSource([](std::uint32_t& address, std::uint32_t& mask) {
    address = 0x7F170164;  // 127.23.1.100
    mask = 0xFFFFFF00;
    return true;
  });
  fw::WritePrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("MaskOption"), QStringLiteral("127.23.1"),
                                f.cfg.SettingsFilePath);
  f.cfg.Settings.DemoActive = 1;
  // The instrument the main frame dropped when its connection was lost.
  ConnectionSetting lost = NetRow("QX7300", 7, 0x7F170163, "LOST0001");
  lost.Enable = true;
  ASSERT_TRUE(f.cfg.CreateEquipment(0, lost, false));
  AppState::Get().SimulatorStarted = false;
  f.app.ConnectionLostFlag = true;
  CAssistantConnect& pane = f.Open();
  EXPECT_FALSE(f.app.ConnectionLostFlag);
  EXPECT_EQ(f.Text(1023), QStringLiteral("Start Online Connection"));
  // The dropped instrument is kept for the same condition, unconnected.
  ASSERT_EQ(CAssistantConnect::SameConditionRows.size(), 1u);
  EXPECT_EQ(CAssistantConnect::SameConditionRows[0].Serial, QStringLiteral("LOST0001"));
  EXPECT_FALSE(CAssistantConnect::SameConditionRows[0].Connected);
  // In demo mode the search waits until the simulator reported its start.
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(pane.List().GetItemCount(), 0);
  EXPECT_TRUE(f.app.messages.empty());
  AppState::Get().SimulatorStarted = true;
  const bool found = PumpUntil([&] { return pane.List().GetItemCount() > 0; }, 120000);
  AppState::Get().SimulatorStarted = false;
  SetHostIpSource(nullptr);
  ASSERT_TRUE(found) << "boxes " << f.app.messages.size() << " interface " << pane.Interface();

  // USB and GP-IB find nothing; the Ethernet search lists the two networked
  // instruments and, in demo mode, the two simulator ports.
  ASSERT_EQ(pane.List().GetItemCount(), 4);
  QStringList models, serials;
  for (int i = 0; i < 4; ++i) {
    models << pane.List().GetItemText(i, 0);
    serials << pane.List().GetItemText(i, 1);
    EXPECT_EQ(pane.List().GetCheck(i), i == 0) << i;
    EXPECT_EQ(pane.Rows()[size_t(i)].Enable, i == 0) << i;
  }
  QStringList sorted = models;
  sorted.sort(Qt::CaseSensitive);
  EXPECT_EQ(models, sorted) << models.join(' ').toStdString();
  EXPECT_EQ(pane.SortStates()[0], 1);
  EXPECT_EQ(serials.count(QStringLiteral("Simulator")), 2) << serials.join(' ').toStdString();
  EXPECT_TRUE(serials.contains(QStringLiteral("NET0001[127.23.1.10]"))) << serials.join(' ').toStdString();
  EXPECT_TRUE(serials.contains(QStringLiteral("NET0002[127.23.1.11]"))) << serials.join(' ').toStdString();
  EXPECT_EQ(pane.Interface(), 1);
  EXPECT_EQ(CAssistantConnect::NewConnectionRows.size(), 4u);
  EXPECT_EQ(CAssistantConnect::SameConditionRows.size(), 1u);
  EXPECT_EQ(f.app.messages, std::vector<int>{20007}) << "only the question before the Ethernet search";
  EXPECT_TRUE(SaveScreenshot(f.host, QStringLiteral("connect-pane-after-search")));

  // One instrument at a time: a second tick is undone with message 511.
  ClickCheckBox(pane.List(), 2);
  EXPECT_FALSE(pane.List().GetCheck(2));
  EXPECT_EQ(f.app.messages.back(), 511);
  ClickCheckBox(pane.List(), 0);
  ClickCheckBox(pane.List(), 2);
  EXPECT_TRUE(pane.List().GetCheck(2));
  EXPECT_TRUE(pane.Rows()[2].Enable);
  EXPECT_FALSE(pane.Rows()[0].Enable);
}

}  // namespace connect_pane_search_test_names
