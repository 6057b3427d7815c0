// The connect pane with the simulator on its fixed ports: connecting a
// simulator row.
#include <gtest/gtest.h>

#include "ConnectPaneSupport.h"
#include "support/SimProcess.h"

namespace connect_pane_simulator_test_names {

using namespace panetest;

// A simulator row (127.0.0.1 on a fixed port) connects with the registered
// driver and disconnects again.
TEST(ConnectPaneSimulator, ConnectsAndDisconnectsASimulatorRow) {
  testsim::SimProcess sim;
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:QX7300")})) << sim.errors().toStdString();
  PaneFixture f;
  ConnectionSetting row;
  row.Enable = true;
  row.ModelKind = 7;
  row.WireKind = 1;
  row.IP = kSimulatorIp;
  row.SimPort = 50001;
  row.Serial = QStringLiteral("Simulator");
  row.Model = QStringLiteral("QX7300");
  CAssistantConnect::NewConnectionRows = {row};
  CAssistantConnect& pane = f.Open();
  EXPECT_EQ(pane.List().GetItemText(0, 1), QStringLiteral("Simulator"));
  f.Click(1023);
  ASSERT_TRUE(f.WaitIdle());
  EXPECT_TRUE(pane.Online());
  EXPECT_EQ(pane.List().GetItemText(0, 2), QStringLiteral("Success"));
  const QStringList lines = pane.Graph().TextLines(pane.Graph().Item(0));
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[3], QStringLiteral("Version\tF2.41"));
  f.Click(1023);
  ASSERT_TRUE(f.WaitIdle());
  EXPECT_FALSE(pane.Online());
  EXPECT_EQ(f.cfg.GetEquipmentCount(), 0);
}

}  // namespace connect_pane_simulator_test_names
