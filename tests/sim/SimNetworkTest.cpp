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
  login.send(":COMM:HEAD OFF;:RATE 50.0E-03");
  Client sim8500;
  ASSERT_TRUE(sim8500.connectAndLogin(sim.simPort(1)));
  EXPECT_EQ(sim8500.query(":RATE?"), "50.0E-03");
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

// Per instrument a chosen serial and firmware (the same serial may repeat at
// another address), more than four networked instruments, and the remote
// state that the library's TCP remote message sets.
TEST(SimNetwork, ChosenSerialFirmwareAndRemoteStatePerInstrument) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7300", "/EQCOUNT:6", "/PORT:0", "/BIND:127.20.2.1",
                         "/SERIAL:A11|B22||A11", "/FIRMWARE:F1.00|F9.99"}));
  ASSERT_EQ(sim.listeners().size(), 12);
  const struct {
    const char* address;
    const char* idn;
  } cases[] = {
      {"127.20.2.1", "PELMORA,QX7304,A11,F1.00"},
      {"127.20.2.2", "PELMORA,QX7304,B22,F9.99"},
      {"127.20.2.3", "PELMORA,QX7304,NET0003,F2.41"},
      {"127.20.2.4", "PELMORA,QX7304,A11,F2.41"},
      {"127.20.2.6", "PELMORA,QX7304,NET0006,F2.41"},
  };
  for (const auto& c : cases) {
    Client raw;
    ASSERT_TRUE(raw.connectTo(c.address, 5025)) << c.address;
    EXPECT_EQ(raw.query("*IDN?"), c.idn) << c.address;
  }
  Client simPort;
  ASSERT_TRUE(simPort.connectAndLogin(sim.simPort(0)));
  EXPECT_EQ(simPort.query("*IDN?"), "PELMORA,QX7304,Simulator,F1.00");

  Client a, b, other;
  ASSERT_TRUE(a.connectTo("127.20.2.2", 5025));
  ASSERT_TRUE(b.connectTo("127.20.2.2", 5025));
  ASSERT_TRUE(other.connectTo("127.20.2.3", 5025));
  EXPECT_EQ(b.query(":COMM:REM?"), "0");
  a.send(":COMMunicate:REMote ON");
  ASSERT_EQ(a.query("*OPC?"), "1");  // done before the other session asks
  EXPECT_EQ(b.query(":COMM:REM?"), "1");
  EXPECT_EQ(other.query(":COMM:REM?"), "0");
  a.send("*RST");
  ASSERT_EQ(a.query("*OPC?"), "1");  // done before the other session asks
  EXPECT_EQ(b.query(":COMM:REM?"), "1");
  a.send(":COMMunicate:REMote OFF");
  ASSERT_EQ(a.query("*OPC?"), "1");  // done before the other session asks
  EXPECT_EQ(b.query(":COMM:REM?"), "0");
}
