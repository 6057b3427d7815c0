/*
 * Runs the simulator as a separate process and logs in over TCP to check who gets in, what a
 * refused client sees and what the traffic log keeps. Each test starts its own process and asks it
 * for the port to connect to. The settings file has to be written before that start, and the log
 * is read only after the process has stopped.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "SimHarness.h"
#include "support/TestEnv.h"

using simtest::Client;
using testsim::SimProcess;

TEST(SimLogin, AcceptsTheSimulatorPasswordAndRefusesEverythingElse) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7300", "/PORT:0"}));
  struct Case {
    QByteArray user, password;
    bool accepted;
  };
  // Each refused row differs from the accepted pair in one field; "40617395x" would pass if only
  // the beginning were compared.
  const Case cases[] = {
      {"anonymous", "40617395", true},
      {"anonymous", "40617396", false},
      {"anonymous", "", false},
      {"admin", "40617395", false},
      {"anonymous", "40617395x", false},
  };
  for (const Case& c : cases) {
    Client client;
    ASSERT_TRUE(client.connectTo("127.0.0.1", sim.simPort()));
    EXPECT_EQ(client.login(c.user, c.password), c.accepted) << c.user.constData() << "/" << c.password.constData();
    if (c.accepted)
      EXPECT_TRUE(client.query("*IDN?").startsWith("PELMORA,QX7304,"));
    else
      EXPECT_TRUE(client.closedWithin(3000));
  }
}

TEST(SimLogin, CommandsBeforeLoginAreNeverCarriedOut) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7300", "/PORT:0"}));
  Client client;
  ASSERT_TRUE(client.connectTo("127.0.0.1", sim.simPort()));
  // These two lines arrive where the user name and password are expected, so they are used up as a
  // failed login.
  client.send("*IDN?");
  client.send("*IDN?");
  EXPECT_TRUE(client.closedWithin(3000));
  EXPECT_TRUE(client.socket.readAll().isEmpty());
}

TEST(SimLogin, PasswordComesFromTheSettingsFile) {
  QDir().mkpath(testenv::configDir() + "/QXSim");
  QFile ini(testenv::configDir() + "/QXSim/QXSim.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Login]\nPassword=secret77\n");
  // Closing writes out the buffered text before the simulator starts.
  ini.close();
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7300", "/PORT:0", "/LOG:" + testenv::root() + "/traffic.log"}));
  Client refused;
  ASSERT_TRUE(refused.connectTo("127.0.0.1", sim.simPort()));
  // The configured password replaces the default instead of adding a second one.
  EXPECT_FALSE(refused.login("anonymous", "40617395"));
  Client accepted;
  ASSERT_TRUE(accepted.connectTo("127.0.0.1", sim.simPort()));
  EXPECT_TRUE(accepted.login("anonymous", "secret77"));
  EXPECT_FALSE(accepted.query("*IDN?").isEmpty());
  // The appended query gives a reply to wait for, since the setting itself returns none.
  EXPECT_FALSE(accepted.query(":ETH:NETD:PASS \"hunter22\";*IDN?").isEmpty());
  EXPECT_EQ(sim.stop(), 0);
  QFile log(testenv::root() + "/traffic.log");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray text = log.readAll();
  EXPECT_TRUE(text.contains("login accepted"));
  EXPECT_TRUE(text.contains("login refused"));
  EXPECT_TRUE(text.contains("> *IDN?"));
  EXPECT_TRUE(text.contains("< PELMORA,QX7304,Simulator,F2.41"));
  EXPECT_FALSE(text.contains("secret77"));  // the password never reaches the log
  EXPECT_FALSE(text.contains("40617395"));
  EXPECT_TRUE(text.contains("> :ETH:NETD:PASS ****;*IDN?"));
  EXPECT_FALSE(text.contains("hunter22"));  // nor a password the program sends
}
