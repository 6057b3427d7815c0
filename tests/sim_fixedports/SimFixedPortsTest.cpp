#include <gtest/gtest.h>

#include "SimHarness.h"

using simtest::Client;
using testsim::SimProcess;

// The program looks for the simulator on 127.0.0.1 ports 50001 and up.
TEST(SimFixedPorts, InstrumentsListenOnPort50001AndUp) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7300", "/EQCOUNT:2"}));
  ASSERT_EQ(sim.listeners().size(), 2);
  EXPECT_EQ(sim.simPort(0), 50001);
  EXPECT_EQ(sim.simPort(1), 50002);
  Client second;
  ASSERT_TRUE(second.connectAndLogin(50002));
  EXPECT_EQ(second.query("*IDN?"), "PELMORA,QX7304,Simulator,F2.41");
}
