#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <time.h>

#include "SimHarness.h"

using simtest::Client;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

// The process-wide update clock and the update faults a test injects.
namespace {

int counter(Client& c) { return c.query(":WAV:DAT?").toInt(); }
int readyBit(Client& c) { return c.query(":STAT:EESR?").toInt() & 1; }

// Instruments at one rate update at the same tick, however far apart their
// rates were set: sampled over a few periods, every instrument's counter word
// has moved on exactly as often as the first one's, and each update of the
// first is one update of every other (ready bit included).
TEST(SimUpdateClock, InstrumentsAtOneRateUpdateInTheSameTick) {
  testsim::SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX7304E", "/EQCOUNT:4", "/PORT:0", "/OPT:"}));
  Client c[4];
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(c[i].connectAndLogin(quint16(sim.simPort(i))));
  for (int i = 0; i < 4; ++i) {
    // Rates set one update (500 ms) apart: were each counted from its set,
    // the 200 ms phases would differ.
    c[i].send(":COMM:HEAD OFF;:RATE 200.0E-03");
    if (i < 3) c[3].query(":COMM:WAIT 1;:STAT:EESR?");
  }
  // The base counters are one sample with no tick in between (the first
  // counter read again after the others is unchanged).
  int base[4];
  QElapsedTimer sampling;
  sampling.start();
  do {
    for (int i = 0; i < 4; ++i) base[i] = counter(c[i]);
  } while (counter(c[0]) != base[0] && sampling.elapsed() < 10000);
  ASSERT_EQ(counter(c[0]), base[0]) << "no quiet sample of the base counters in 10 s";
  int quiet = 0, stepped = 0;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 1200 || (quiet < 20 && t.elapsed() < 10000)) {
    int now[4];
    for (int i = 0; i < 4; ++i) now[i] = counter(c[i]);
    // A tick during the sample proves nothing.
    if (counter(c[0]) != now[0]) continue;
    ++quiet;
    for (int i = 1; i < 4; ++i) ASSERT_EQ(now[i] - base[i], now[0] - base[0]) << "instrument " << i;
    stepped = now[0] - base[0];
  }
  EXPECT_GE(stepped, 3);
  // The update that instrument 0 reports ready is one update of each: the
  // ready bits cleared and the counters read with no tick in between.
  sampling.restart();
  for (;;) {
    const int before = counter(c[0]);
    c[0].query(":STAT:EESR?");
    for (int i = 1; i < 4; ++i) {
      c[i].query(":STAT:EESR?");
      base[i] = counter(c[i]);
    }
    if (counter(c[0]) == before) break;
    ASSERT_LT(sampling.elapsed(), 10000) << "no quiet moment to clear the ready bits in 10 s";
  }
  ASSERT_EQ(c[0].query(":COMM:WAIT 1;:STAT:EESR?", 10000).toInt() & 1, 1);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(readyBit(c[i]), 1) << "instrument " << i;
    EXPECT_GE(counter(c[i]), base[i] + 1) << "instrument " << i;
  }
}

// Update faults on the instrument's clock (a 20 s rate, moved on by the
// clock hook so that no real-time update comes between).
TEST(SimUpdateClock, InjectedUpdateFaults) {
  LoggedIn f("QX7304E", {"/OPT:"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":RATE 20;*CLS");
  struct Case {
    const char* inject;  // sent before the clock moves
    int seconds;         // how far the clock moves
    int steps;           // counter steps
    int eesr;            // the register then
  };
  const Case cases[] = {
      {"", 20, 1, 1},
      {":SIM:UPD:SKIP", 20, 1, 0},     // the update comes without its ready bit
      {"", 20, 1, 1},                  // one only
      {":SIM:UPD:SKIP 2", 60, 3, 1},   // the third of three sets it
      {":SIM:UPD:WITH 2", 40, 0, 0},   // withheld: neither counter nor bit
      {"", 20, 1, 1},
      {":SIM:UPD:WITH ON", 100, 0, 0},
      {":SIM:UPD:WITH OFF", 20, 1, 1},
      {":SIM:UPD:EVEN 32896", 20, 1, 0x8081},  // bits 0x8000 and 0x80 with the update
      {"", 20, 1, 1},
      {":SIM:UPD:EVEN 128,2", 40, 2, 0x81},
      {"", 20, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.inject);
    if (*k.inject) c.send(k.inject);
    const int before = counter(c);
    const int total = c.query(":SIM:UPD:COUN?").toInt();
    c.send(":SIM:CLOC:ADV " + QByteArray::number(k.seconds));
    EXPECT_EQ(counter(c), before + k.steps);
    EXPECT_EQ(c.query(":SIM:UPD:COUN?").toInt(), total + k.steps);
    EXPECT_EQ(c.query(":STAT:EESR?").toInt(), k.eesr);
  }
  EXPECT_EQ(c.query(":SIM:UPD:SKIP?;:SIM:UPD:WITH?;:SIM:UPD:EVEN?"), "0;0;0,0");
  c.send(":SIM:UPD:WITH ON");
  EXPECT_EQ(c.query(":SIM:UPD:WITH?"), "ON");
  c.send(":SIM:UPD:EVEN 70000");
  EXPECT_EQ(lastError(c), "-224,\"Illegal parameter value\"");
  EXPECT_EQ(lastError(c), kNoError);
}

}  // namespace

// The tick stamp a client times the way from an update with: on the
// machine's monotonic clock, before the reply that tells it, and one period
// apart per update for every later answer.
TEST(SimUpdateClock, TickStampsLieOnTheMachinesMonotonicClock) {
  LoggedIn f("QX7304E", {"/UPDATE:50"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  const auto monotonicNs = [] {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
  };
  const auto tick = [&](qint64* count, qint64* ns) {
    const QList<QByteArray> fields = c.query(":SIM:UPD:TICK?").split(',');
    ASSERT_EQ(fields.size(), 3);
    *count = fields[0].toLongLong();
    *ns = fields[1].toLongLong();
    EXPECT_EQ(fields[2].toInt(), 50);
  };
  c.query(":STAT:EESR?");
  c.query(":COMM:WAIT 1;:STAT:EESR?", 10000);
  qint64 count = 0, ns = 0;
  const qint64 before = monotonicNs();
  tick(&count, &ns);
  const qint64 after = monotonicNs();
  EXPECT_LE(ns, after);
  EXPECT_GT(ns, before - 50 * 1000000LL - 5 * 1000000000LL) << "not on this machine's monotonic clock";
  // A few updates later.
  for (int i = 0; i < 3; ++i) c.query(":STAT:EESR?;:COMM:WAIT 1;:STAT:EESR?", 10000);
  qint64 count2 = 0, ns2 = 0;
  tick(&count2, &ns2);
  EXPECT_GE(count2, count + 3);
  EXPECT_NEAR(double(ns2 - ns), double(count2 - count) * 50e6, 0.1e6);
}
