// Faults armed for a header: FAIL,"<header>" fails the next command with
// that header and DELAY,<ms>,"<header>" holds it, each once; short and long
// spellings, case and the default suffix meet.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "SimHarness.h"

namespace sim_header_fault_test {

using simtest::Client;

namespace {

struct Fixture : simtest::LoggedIn {
  Fixture() : LoggedIn("QX7300") {}
};

const QByteArray kFailed = "-300,\"Device-specific error\"";

}  // namespace

TEST(SimHeaderFaults, AFailForAHeaderHitsOnlyTheNextCommandWithThatHeader) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  struct Case {
    const char* armed;  // the header of the fault
    const char* other;  // a command with another header: carried out
    const char* hit;    // a command with the armed header: fails once
    const char* after;  // FILT1 and FILT2 once the hit went through
  };
  const Case cases[] = {
      {":STAT:FILT2", ":STAT:FILT1 RISE", ":STATus:FILTer2 RISE", "RISE;RISE"},  // short armed, long sent
      {":STATus:FILTer2", ":STAT:FILT2?", ":stat:filt2 RISE", "FALL;RISE"},      // long armed; its query differs
      {"stat:filt1", ":STAT:FILT2 RISE", ":STAT:FILT RISE", "RISE;RISE"},        // no suffix is suffix 1
      {":STAT:FILT1?", ":STAT:FILT1 RISE", ":STAT:FILT1?", "RISE;FALL"},         // a query: no reply
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.armed);
    c.send(":STAT:FILT1 FALL;:STAT:FILT2 FALL;*CLS");
    c.send(QByteArray(":SIM:FAUL FAIL,\"") + k.armed + '"');
    EXPECT_EQ(c.query(":SIM:FAUL?"), QByteArray("FAIL,\"") + k.armed + '"');
    const QByteArray other = k.other;
    if (other.endsWith('?')) {
      EXPECT_EQ(c.query(other), "FALL");
    } else {
      c.send(other);
    }
    c.send(k.hit);
    EXPECT_EQ(c.query(":STAT:ERR?"), kFailed);
    EXPECT_EQ(c.query(":STAT:ERR?"), "0,\"No error\"") << "one failure only";
    EXPECT_EQ(c.query(":SIM:FAUL?"), "NONE") << "one shot";
    // The same command now goes through.
    const QByteArray hit = k.hit;
    if (hit.endsWith('?')) {
      EXPECT_EQ(c.query(hit), "RISE");
    } else {
      c.send(hit);
    }
    EXPECT_EQ(c.query(":STAT:FILT1?;:STAT:FILT2?"), k.after);
  }
}

TEST(SimHeaderFaults, ADelayForAHeaderHoldsThatCommandOnceAlsoWithoutAReply) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  struct Case {
    const char* spec;
    const char* held;    // the command the fault holds
    const char* after;   // a query sent behind it, and its reply
    const char* reply;
  };
  const Case cases[] = {
      // *RST answers nothing; what follows it waits, then sees the reset.
      {"DELAY,300,\"*RST\"", "*RST", ":STOR:RATE?", "0"},
      {"DELAY,300,\":STATus:FILTer1\"", ":STAT:FILT1 RISE", ":STAT:FILT1?", "RISE"},
      {"DELAY,300,\"stat:filt1?\"", ":STAT:FILT1?", "*OPC?", "1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.spec);
    c.send(":STAT:FILT1 FALL;:STOR:RATE 100ms");
    c.send(QByteArray(":SIM:FAUL ") + k.spec);
    QElapsedTimer t;
    t.start();
    c.send(k.held);
    c.send(k.after);
    if (QByteArray(k.held).endsWith('?')) {
      EXPECT_EQ(c.readLine(), "FALL");
    }
    EXPECT_EQ(c.readLine(), k.reply);
    EXPECT_GE(t.elapsed(), 280);
    EXPECT_EQ(c.query(":SIM:FAUL?"), "NONE") << "one shot";
  }
  EXPECT_EQ(c.query(":STAT:ERR?"), "0,\"No error\"");
}

TEST(SimHeaderFaults, MalformedHeaderFaultsAreRefused) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  for (const char* spec : {"FAIL,\"\"", "FAIL,\":STAT:FILT1;*RST\"", "FAIL,\":STAT:FILT1 RISE\"", "FAIL,2,\"*RST\"",
                           "DELAY,\"*RST\"", "DELAY,0,\"*RST\"", "DELAY,600001,\"*RST\"", "SHORT,10,\"*RST\"",
                           "DROP,\"*RST\""}) {
    c.send(QByteArray(":SIM:FAUL ") + spec);
    EXPECT_EQ(c.query(":STAT:ERR?"), "-224,\"Illegal parameter value\"") << spec;
  }
  EXPECT_EQ(c.query(":SIM:FAUL?"), "NONE");
  // Several at once, kept in arming order, and NONE clears them all.
  c.send(":SIM:FAUL FAIL,\"*RST\";:SIM:FAUL DELAY,50,\"*OPC?\"");
  EXPECT_EQ(c.query(":SIM:FAUL?"), "FAIL,\"*RST\";DELAY,50,\"*OPC?\"");
  c.send(":SIM:FAUL NONE");
  EXPECT_EQ(c.query(":SIM:FAUL?"), "NONE");
}

}  // namespace sim_header_fault_test
