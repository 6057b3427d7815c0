#include <gtest/gtest.h>

#include "SimHarness.h"

using simtest::Client;
using testsim::SimProcess;

// Networked instruments on addresses of 127.20.0.0/16 (this folder's own).
TEST(SimNetwork, InstrumentsServePort5025OfTheirOwnAddress) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7300,QX8500", "/PORT:0", "/BIND:127.20.1.10"}));
  ASSERT_EQ(sim.listeners().size(), 4);
  EXPECT_EQ(sim.listeners()[2].address, "127.20.1.10");
  EXPECT_EQ(sim.listeners()[2].port, 5025);
  EXPECT_EQ(sim.listeners()[3].address, "127.20.1.11");

  // Wire 8: a raw socket, no login.
  Client raw;
  ASSERT_TRUE(raw.connectTo("127.20.1.10", 5025));
  EXPECT_EQ(raw.query("*IDN?"), "PELMORA,QX7304,NET0001,F2.41");

  // The QX8500: login with "anonymous" and an empty password.
  Client login;
  ASSERT_TRUE(login.connectTo("127.20.1.11", 5025));
  EXPECT_TRUE(login.login("anonymous", ""));
  EXPECT_EQ(login.query("*IDN?"), "PELMORA,531304,NET0002,F6.11AD");

  Client wrong;
  ASSERT_TRUE(wrong.connectTo("127.20.1.11", 5025));
  EXPECT_FALSE(wrong.login("anonymous", "40617395"));
  EXPECT_TRUE(wrong.closedWithin(3000));

  // A raw identification probe is answered there too (the search relies on it).
  Client probe;
  ASSERT_TRUE(probe.connectTo("127.20.1.11", 5025));
  EXPECT_EQ(probe.query("*IDN?"), "PELMORA,531304,NET0002,F6.11AD");

  // Both ways reach the same instrument state.
  login.send(":COMM:HEAD OFF;:RATE 50MS");
  Client sim8500;
  ASSERT_TRUE(sim8500.connectAndLogin(sim.simPort(1)));
  EXPECT_EQ(sim8500.query(":RATE?"), "50MS");
  EXPECT_EQ(sim8500.query("*IDN?"), "PELMORA,531304,Simulator,F6.11AD");
}

TEST(SimNetwork, RefusesAddressesOutsideLoopbackAndTheSimulatorAddress) {
  for (const QString& bind : {QString("/BIND:127.0.0.1"), QString("/BIND:10.0.0.1"), QString("/BIND:127.255.255.255"),
                              QString("/BIND:localhost")}) {
    SimProcess sim;
    EXPECT_FALSE(sim.start({"/EQ:QX7300", "/EQCOUNT:2", "/PORT:0", bind})) << bind.toStdString();
    EXPECT_EQ(sim.waitExit(), 2) << bind.toStdString();
    EXPECT_TRUE(sim.process().readAllStandardError().startsWith("ERROR ")) << bind.toStdString();
  }
}
