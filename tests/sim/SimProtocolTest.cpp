#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "SimHarness.h"

using simtest::Client;
using testsim::SimProcess;

namespace {

// One QX7300, logged in, header off.
struct Fixture : simtest::LoggedIn {
  explicit Fixture(const QStringList& extra = {}) : LoggedIn("QX7300", extra) {}
};

}  // namespace

TEST(SimProtocol, SettingsAreAnsweredWithTheLastValueSet) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  struct Case {
    QByteArray set, query, reply;
  };
  const Case cases[] = {
      {":COMM:OVER 96", ":COMM:OVER?", "96"},
      {":COMMunicate:OVERlap 0", ":comm:over?", "0"},
      // A model setting answers in its own reply form.
      {":INPut:VOLTage:RANGe:ELEMent2 300", ":INP:VOLT:RANG:ELEM2?", "300.0E+00"},
      {":STOR:RATE 100ms", ":STOR:RATE?", "100MS"},  // a header no table defines
      {":DISP:MODE num", ":DISPLAY:MODE?", "NUM"},
      {":ETH:NETD:LOG \"us\"\"er\"", ":ETH:NETD:LOG?", "\"us\"\"er\""},
      {":STAT:FILT2 BOTH", ":STAT:FILT2?", "BOTH"},
      {":STAT:EESE 32899", ":STAT:EESE?", "32899"},
      {":STAT:QMES OFF", ":STAT:QMES?", "0"},
  };
  for (const Case& k : cases) {
    c.send(k.set);
    EXPECT_EQ(c.query(k.query), k.reply) << k.set.constData();
  }
  EXPECT_EQ(c.query(":STAT:ERR?"), "0");  // QMES off: code only
  // An unknown query in normal mode: a default, no error.
  EXPECT_EQ(c.query(":NEVER:SET:BEFORE?"), "0");
  // Several queries in one line: one reply line.
  EXPECT_EQ(c.query(":STAT:FILT1 FALL;FILT1?;FILT2?;*OPC?"), "FALL;BOTH;1");
  // *RST forgets settings but keeps the communication settings.
  c.send("*RST");
  EXPECT_EQ(c.query(":STOR:RATE?;:COMM:HEAD?"), "0;0");
}

TEST(SimProtocol, RepliesCarryTheHeaderInShortOrLongForm) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":STAT:FILT8 RISE;:COMM:HEAD ON;VERB OFF");
  EXPECT_EQ(c.query(":STAT:FILT8?"), ":STAT:FILT8 RISE");
  EXPECT_EQ(c.query("*OPC?"), "1");  // common commands never carry one
  c.send(":COMM:VERB ON");
  EXPECT_EQ(c.query(":STATUS:FILTER8?"), ":STATUS:FILTER8 RISE");
  EXPECT_EQ(c.query(":COMM:OVER?"), ":COMMUNICATE:OVERLAP 0");
}

TEST(SimProtocol, UpdateBitIsSetOncePerPeriodAndClearedOnRead) {
  Fixture f({"/UPDATE:200"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  QThread::msleep(300);
  // Both reads in one message, so that no update can fall between them.
  const QList<QByteArray> reads = c.query(":STAT:EESR?;:STAT:EESR?").split(';');
  ASSERT_EQ(reads.size(), 2) << reads.join(';').toStdString();
  EXPECT_EQ(reads[0].toInt() & 1, 1);
  EXPECT_EQ(reads[1].toInt() & 1, 0);  // read and cleared
  // Polled fast, the bit comes again and again, but no more often than one
  // period allows (a late timer may bring two close together once).
  int seen = 0;
  QElapsedTimer t;
  t.start();
  while (seen < 4 && t.elapsed() < 20000) {
    seen += c.query(":STAT:EESR?").toInt() & 1;
    QThread::msleep(10);
  }
  EXPECT_EQ(seen, 4);
  EXPECT_LE(seen, t.elapsed() / 200 + 2) << t.elapsed() << " ms";
  // ":COMM:WAIT 1" holds the next command until the update.
  c.query(":STAT:EESR?");
  EXPECT_EQ(c.query(":COMM:WAIT 1;:STAT:EESR?").toInt() & 1, 1);
  // A filter of NEV never registers the update.
  c.send(":STAT:FILT1 NEV");
  c.query(":STAT:EESR?");
  QThread::msleep(450);
  EXPECT_EQ(c.query(":STAT:EESR?").toInt() & 1, 0);
  c.send("*CLS");
}

TEST(SimProtocol, ErrorQueueStatusAndClearCommands) {
  Fixture f({"/UPDATE:100"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":STAT:FILT1 SIDEWAYS");
  c.send(":A::B 1");
  EXPECT_EQ(c.query(":STAT:ERR?"), "-224,\"Illegal parameter value\"");
  EXPECT_EQ(c.query(":STAT:ERR?"), "-102,\"Syntax error\"");
  EXPECT_EQ(c.query(":STAT:ERR?"), "0,\"No error\"");
  for (int i = 0; i < 40; ++i) c.send(":STAT:FILT99 RISE");
  EXPECT_EQ(c.query("*STB?").toInt() & 4, 4);
  for (int i = 0; i < 29; ++i) c.query(":STAT:ERR?");
  EXPECT_EQ(c.query(":STAT:ERR?"), "-350,\"Queue overflow\"");
  c.send(":STAT:FILT99 RISE");
  c.send(":SYST:ECL");
  EXPECT_EQ(c.query(":STAT:ERR?"), "0,\"No error\"");
  c.send(":STAT:FILT99 RISE");
  QThread::msleep(200);
  // In one message: no update can come between the clear and the queries.
  EXPECT_EQ(c.query("*CLS;:STAT:ERR?;:STAT:EESR?"), "0,\"No error\";0");
}

TEST(SimProtocol, StrictModeReportsUnknownCommands) {
  Fixture f({"/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":FOO:BAR?");  // unknown: no reply
  c.send(":FOO:BAR 3");
  EXPECT_EQ(c.query(":STAT:ERR?"), "-113,\"Undefined header\"");
  EXPECT_EQ(c.query(":STAT:ERR?"), "-113,\"Undefined header\"");
  EXPECT_EQ(c.query(":SIMulator:UNKNown?"), "2,\":FOO:BAR?\"");
  EXPECT_EQ(c.query(":COMM:OVER?"), "0");  // known commands still work
  c.send(":SIM:STR OFF");
  c.send(":FOO:BAR 3");
  EXPECT_EQ(c.query(":FOO:BAR?"), "3");
  c.send(":SIM:STR ON");
  EXPECT_EQ(c.query(":FOO:BAR?"), "3");  // set before: known now
  EXPECT_EQ(f.sim.stop(), 4);            // the run says it saw unknown commands
  EXPECT_TRUE(f.sim.process().readAllStandardError().contains("UNKNOWN 1 :FOO:BAR?"));
}

TEST(SimProtocol, OversizedAndMalformedInputNeverBreaksTheSession) {
  Fixture f;
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.sendRaw(QByteArray(3 << 20, 'x') + "\n");                    // a 3 MiB line
  c.sendRaw(QByteArray("\x00\xff\x01;;;::\n", 9));             // garbage
  c.sendRaw(":SYST:SET #817825792" + QByteArray(17825792, 'z'));  // a 17 MiB block: too big
  c.sendRaw("\n:UNKNOWN:BLOCK #15a\nb;c\n");                    // a block holding LF and ";"
  EXPECT_TRUE(c.query("*IDN?").startsWith("PELMORA,"));
  EXPECT_EQ(c.query(":STAT:ERR?"), "-223,\"Too much data\"");
  // A second client works while the first one goes away abruptly.
  Client other;
  ASSERT_TRUE(other.connectAndLogin(f.sim.simPort()));
  c.send(":COMM:WAIT 1");
  c.socket.abort();
  EXPECT_TRUE(other.query("*IDN?").startsWith("PELMORA,"));
}
