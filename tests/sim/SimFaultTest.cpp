/*
 * Starts a simulated instrument, arms faults in it and checks over client connections what then
 * arrives: no reply, a late one, a block whose header and data disagree, or a closed link. Each
 * test runs its own simulator, so an armed fault does not reach the next test. A fault is armed by
 * a :SIM:FAUL command or by a /FAULT: switch at the start, and has to be in place before the
 * command it is meant to hit. Where it has a count, the commands or connections it applies to use
 * that up; the same header as a query shows what is still armed, NONE when nothing is.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "SimHarness.h"

namespace sim_fault_test {

using simtest::Client;
using testsim::SimProcess;

namespace {

// One QX9600, logged in, header off.
struct Fixture : simtest::LoggedIn {
  // An ASSERT returns from its function and so cannot stand in a constructor: each test checks
  // started itself before it uses the client.
  explicit Fixture(const QStringList& extra = {}) : LoggedIn("QX9600", extra) {}
};

}  // namespace

TEST(SimFaults, FailedCommandIsNeitherCarriedOutNorAnswered) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":SIMulator:FAULt FAIL,2");
  // Asking for the fault does not use it up: the count still reads 2 and runs down with the two
  // sets below.
  EXPECT_EQ(c.query(":SIM:FAUL?"), "FAIL,2");
  c.send(":COMM:OVER 7");  // 1st
  c.send(":COMM:OVER 9");  // 2nd: fails
  EXPECT_EQ(c.query(":COMM:OVER?"), "7");
  c.send(":SIM:FAUL FAIL;*IDN?");  // the next command fails: a query without reply
  // Had *IDN? been answered, its reply would be read here in place of the error.
  EXPECT_EQ(c.query(":STAT:ERR?"), "-300,\"Device-specific error\"");
  EXPECT_EQ(c.query(":STAT:ERR?"), "-300,\"Device-specific error\"");
  EXPECT_EQ(c.query(":SIM:FAUL?"), "NONE");
}

TEST(SimFaults, DelayedRepliesArriveLateAndInOrder) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":SIM:FAUL DELAY,1500,1");
  QElapsedTimer t;
  t.start();
  c.send("*OPC?");
  c.send("*TST?");  // held behind the delayed reply
  EXPECT_EQ(c.readLine(), "1");
  // Leaves 20 ms of leeway below the 1500 asked for.
  EXPECT_GE(t.elapsed(), 1480);
  EXPECT_EQ(c.readLine(), "0");
  t.restart();
  EXPECT_EQ(c.query("*OPC?"), "1");
  EXPECT_LT(t.elapsed(), 1000);  // the count is used up
}

// A test that gives up on a late reply goes on in a new session: the late
// reply is never read as the reply to its next query.
TEST(SimFaults, ALateReplyGivenUpOnStaysWithItsSession) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":SIM:FAUL DELAY,1500,1");
  bool timedOut = false;
  // The wait of 100 ms ends long before the delay of 1500. This query uses up the one delay, so
  // the same query in the new session gets its block.
  EXPECT_TRUE(c.queryBlock(":SIM:STAT?", 100, &timedOut).isEmpty());
  EXPECT_TRUE(timedOut);
  ASSERT_TRUE(c.reconnect());
  EXPECT_EQ(c.query(":SIM:ERR:COUN?", 10000), "0");
  EXPECT_FALSE(c.queryBlock(":SIM:STAT?", 10000, &timedOut).isEmpty());
  EXPECT_FALSE(timedOut);
}

TEST(SimFaults, BlockFaultsChangeWhatTheBlockCarries) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":SIM:BLOC? 100");
  // The header #3100 takes 5 bytes, then come 100 of data and the LF, 106 in all. The data counts
  // up from 0, so its last byte holds 99.
  QByteArray good = c.readAtLeast(5 + 100 + 1);
  ASSERT_EQ(good.size(), 5 + 100 + 1);
  EXPECT_TRUE(good.startsWith("#3100"));
  EXPECT_EQ(good[5 + 99], char(99));
  EXPECT_TRUE(good.endsWith('\n'));

  // SHORT leaves the header at 100 but sends 90 bytes of data: a reader that goes by the header
  // takes the LF for data and waits for 9 more.
  c.send(":SIM:FAUL SHORT,10");
  c.send(":SIM:BLOC? 100");
  const QByteArray shortBlock = c.readAtLeast(5 + 90 + 1);
  EXPECT_TRUE(shortBlock.startsWith("#3100"));
  EXPECT_EQ(shortBlock.size(), 5 + 90 + 1);

  // TRUNC lowers the header along with the data: #290 is 4 bytes long, so a well-formed block of
  // 95 bytes arrives.
  c.send(":SIM:FAUL TRUNC,10");
  c.send(":SIM:BLOC? 100");
  EXPECT_EQ(c.readAtLeast(4 + 90 + 1), QByteArray("#290") + good.mid(5, 90) + '\n');

  // OVERSIZE changes the header alone: its 8 digits announce 50000000 bytes, and the same 100
  // follow.
  c.send(":SIM:FAUL OVERSIZE,50000000");
  c.send(":SIM:BLOC? 100");
  const QByteArray big = c.readAtLeast(10 + 100 + 1);
  EXPECT_TRUE(big.startsWith("#850000000"));
  EXPECT_EQ(big.size(), 10 + 100 + 1);

  c.send(":SIM:BLOC? 4");  // one shot each
  // The length is passed because the data starts with a zero byte, where the literal would
  // otherwise end: 3 bytes of header, 4 of data and the LF.
  EXPECT_EQ(c.readAtLeast(8), QByteArray("#14\x00\x01\x02\x03\n", 8));
}

TEST(SimFaults, DroppedLinkClosesOnlyThatConnection) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":SIM:FAUL DROP,2");
  EXPECT_EQ(c.query("*OPC?"), "1");
  c.send("*IDN?");
  EXPECT_TRUE(c.closedWithin(3000));
  EXPECT_TRUE(c.socket.readAll().isEmpty());
  Client again;
  ASSERT_TRUE(again.connectAndLogin(f.sim.simPort()));
  EXPECT_TRUE(again.query("*IDN?").startsWith("PELMORA,QX9600,"));
}

TEST(SimFaults, FaultsArmedOnTheCommandLineHitEveryInstrument) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7300", "/EQCOUNT:2", "/PORT:0", "/FAULT:FAIL,1", "/FAULT:DELAY,200"}));
  // Each instrument keeps its own count: FAIL,1 used up on the first still hits the second.
  for (int i = 0; i < 2; ++i) {
    Client c;
    ASSERT_TRUE(c.connectAndLogin(sim.simPort(i)));
    c.send("*IDN?");  // the first command fails
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(c.query("*OPC?"), "1");
    EXPECT_GE(t.elapsed(), 180);
    // FAIL is used up and no longer listed; the last 0 marks a delay without a count, which stays
    // armed.
    EXPECT_EQ(c.query(":SIM:FAUL?"), "DELAY,200,0");
  }
}

TEST(SimFaults, MalformedFaultSpecsAreRefused) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  for (const char* spec : {"BOOM", "FAIL,0", "FAIL,x", "DELAY", "SHORT,0", "NONE,1", "DELAY,1,2,3"}) {
    c.send(QByteArray(":SIM:FAUL ") + spec);
    // Read in every round, so that the error found belongs to this spec.
    EXPECT_EQ(c.query(":STAT:ERR?"), "-224,\"Illegal parameter value\"") << spec;
  }
  EXPECT_EQ(c.query(":SIM:FAUL?"), "NONE");
}

TEST(SimFaults, TheCommandCountNamesTheHeadersHeard) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  // The total need not start at 0, so it is compared with its value here: two sets and one query
  // add 3.
  const int before = c.query(":SIM:COUN?").toInt();
  c.send(":COMM:OVER 7");
  c.send(":COMMunicate:OVERlap 9");
  EXPECT_EQ(c.query(":COMM:OVER?"), "9");
  EXPECT_EQ(c.query(":SIM:COUN? \"COMM:OVER\""), "2");  // both spellings, sets only
  EXPECT_EQ(c.query(":SIM:COUN? \"comm:over?\""), "1");
  EXPECT_EQ(c.query(":SIM:COUN? \"SYST:SET?\""), "0");
  EXPECT_EQ(c.query(":SIM:COUN?").toInt(), before + 3);  // the simulator's own commands do not count
}

// ---- Away and drop after login ----

TEST(SimFaults, AnInstrumentAwayDropsItsConnectionsAndRefusesNewOnesForItsTime) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client other;
  ASSERT_TRUE(other.connectAndLogin(f.sim.simPort()));
  // Started before the fault is sent, so the first login that succeeds must come at least 1500 ms
  // later.
  QElapsedTimer t;
  t.start();
  f.client.send(":SIM:FAUL AWAY,1500");
  EXPECT_TRUE(f.client.closedWithin(3000));
  EXPECT_TRUE(other.closedWithin(3000));
  bool refused = false;
  for (;;) {
    Client c;
    const bool in = c.connectAndLogin(f.sim.simPort());
    if (!in) {
      refused = true;
      ASSERT_LT(t.elapsed(), 10000) << "still away";
      continue;
    }
    EXPECT_GE(t.elapsed(), 1500);
    EXPECT_EQ(c.query(":SIM:FAUL?"), "NONE");
    EXPECT_TRUE(c.query("*IDN?").startsWith("PELMORA,QX9600,"));
    break;
  }
  EXPECT_TRUE(refused);
}

TEST(SimFaults, AfterLoginDropsEveryNewConnectionAtItsFirstCommand) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":SIM:FAUL LOGINDROP,2");
  EXPECT_EQ(c.query(":SIM:FAUL?"), "LOGINDROP,2");
  EXPECT_EQ(c.query("*OPC?"), "1") << "a connection made before stays";
  for (int i = 0; i < 2; ++i) {
    Client fresh;
    ASSERT_TRUE(fresh.connectAndLogin(f.sim.simPort())) << "the login itself succeeds";
    // Answered without using up the fault: the *IDN? after it is the command that closes the link.
    EXPECT_EQ(fresh.query(":SIM:COUN?").isEmpty(), false) << "simulator commands aside";
    fresh.send("*IDN?");
    EXPECT_TRUE(fresh.closedWithin(3000)) << i;
    EXPECT_TRUE(fresh.socket.readAll().isEmpty());
  }
  EXPECT_EQ(c.query(":SIM:FAUL?"), "NONE");
  Client last;
  ASSERT_TRUE(last.connectAndLogin(f.sim.simPort()));
  EXPECT_TRUE(last.query("*IDN?").startsWith("PELMORA,QX9600,"));
  // Without a count until cleared.
  c.send(":SIM:FAUL LOGINDROP");
  EXPECT_EQ(c.query(":SIM:FAUL?"), "LOGINDROP,0");
  c.send(":SIM:FAUL NONE");
  Client cleared;
  ASSERT_TRUE(cleared.connectAndLogin(f.sim.simPort()));
  EXPECT_EQ(cleared.query("*OPC?"), "1");
}

TEST(SimFaults, MalformedAwayAndLoginDropSpecsAreRefused) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  // AWAY takes one number, its time, and no count, unlike DELAY.
  for (const char* fault : {"AWAY", "AWAY,0", "AWAY,600001", "AWAY,100,1", "LOGINDROP,1,2", "LOGINDROP,x"}) {
    c.send(QByteArray(":SIM:FAUL ") + fault);
    EXPECT_EQ(c.query(":STAT:ERR?"), "-224,\"Illegal parameter value\"") << fault;
  }
  EXPECT_EQ(c.query(":SIM:FAUL?"), "NONE");
}

}  // namespace sim_fault_test
