#include <gtest/gtest.h>

#include <QtEndian>

#include <bit>

#include "SimHarness.h"

using simtest::Client;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

// The ranges a simulated QX9600 moves to by itself while auto range is on:
// chosen by a simulator command, shown by the range queries and by the
// range triples of every prime block.
namespace {

struct RangeWords {
  float autoFlag = -1, range = -1;
};
RangeWords Prime(Client& c, int mask, int word) {
  const QByteArray block = c.queryBlock(":NUM:PRIM? " + QByteArray::number(mask));
  if (block.size() < 4 * (word + 3)) return {};
  const auto at = [&](int w) { return std::bit_cast<float>(qFromBigEndian<quint32>(block.constData() + 4 * w)); };
  return {at(word), at(word + 2)};
}

struct Input {
  const char* name;
  QByteArray autoSwitch;  // the switch, without ON/OFF
  QByteArray choose;      // the simulator command, without its range
  QByteArray rangeQuery;
  QByteArray manual;      // a range set by hand
  double chosen;
  int word;  // the input's triple in the prime block
};

// QX9604 with both motor pairs, the second one as AUX channels 5 to 8:
// element k's voltage triple at word 3k, its current triple at 3(k + 7),
// the first pair's four triples from 45, the second's from 57.
const QList<Input> kInputs = {
    {"voltage of element 2", ":INP:VOLT:AUTO:ELEM2", ":SIM:AUTO:VOLT:ELEM2", ":INP:VOLT:RANG:ELEM2?",
     ":INP:VOLT:RANG:ELEM2 15", 300, 6},
    {"current of element 3", ":INP:CURR:AUTO:ELEM3", ":SIM:AUTO:CURR:ELEM3", ":INP:CURR:RANG:ELEM3?",
     ":INP:CURR:RANG:ELEM3 1", 5, 30},
    {"torque of motor 2", ":MOT2:TORQ:AUTO", ":SIM:AUTO:MOT2:TORQ", ":MOT2:TORQ:RANG?", ":MOT2:TORQ:RANG 2", 10, 54},
    {"AUX 6", ":AUX6:AUTO", ":SIM:AUTO:AUX6", ":AUX6:RANG?", ":AUX6:RANG 2", 5, 60},
};

const QStringList kQx9604 = {QStringLiteral("/OPT:MTR1,MTR2"), QStringLiteral("/MODULES:531901")};

}  // namespace

TEST(SimQx9600AutoRange, AnInputOnAutoRangeMovesToTheChosenRangeEverywhereItShows) {
  for (const Input& k : kInputs) {
    SCOPED_TRACE(k.name);
    LoggedIn f(QStringLiteral("QX9604"), kQx9604);
    ASSERT_TRUE(f.started);
    Client& c = f.client;
    c.send(":INP:MTR2:CONF AUX");
    const QByteArray chosen = QByteArray::number(k.chosen);
    c.send(k.manual);
    const double manual = c.query(k.rangeQuery).toDouble();
    ASSERT_NE(manual, k.chosen);
    const QByteArray commands = c.query(":SIM:COUN?");

    // Auto range off: the choice waits.
    c.send(k.choose + ' ' + chosen);
    EXPECT_EQ(c.query(k.choose + '?').toDouble(), k.chosen);
    EXPECT_EQ(c.query(k.rangeQuery).toDouble(), manual);
    // Switched on: the input moves at once, in the status block and in a
    // block with element words alike.
    c.send(k.autoSwitch + " ON");
    EXPECT_EQ(c.query(k.rangeQuery).toDouble(), k.chosen);
    for (int mask : {0, 0x1 | 0x400}) {
      const RangeWords w = Prime(c, mask, k.word);
      EXPECT_EQ(w.autoFlag, 1.0f) << mask;
      EXPECT_EQ(w.range, float(k.chosen)) << mask;
    }
    // Off again: the range stays where it moved.
    c.send(k.autoSwitch + " OFF");
    c.send(k.choose + " OFF");
    EXPECT_EQ(c.query(k.choose + '?'), "OFF");
    EXPECT_EQ(c.query(k.rangeQuery).toDouble(), k.chosen);
    EXPECT_EQ(Prime(c, 0, k.word).autoFlag, 0.0f);
    // The hook is no instrument command.
    EXPECT_EQ(c.query(":SIM:COUN?").toLongLong(), commands.toLongLong() + 8);
    EXPECT_EQ(lastError(c), kNoError);
  }
}

TEST(SimQx9600AutoRange, ResetForgetsTheChoicesAndInputsTheInstrumentLacksAreRefused) {
  LoggedIn f(QStringLiteral("QX9604"), {QStringLiteral("/OPT:MTR1"), QStringLiteral("/MODULES:531901")});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":INP:VOLT:AUTO:ELEM2 ON;:SIM:AUTO:VOLT:ELEM2 60");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM2?").toDouble(), 60.0);
  c.send(":SIM:AUTO:VOLT:ELEM2 1000");
  EXPECT_EQ(Prime(c, 0, 6).range, 1000.0f);
  // The crest factor moves the choice's group: 1000 V is no range at 6,
  // so the input stays where it is.
  c.send(":INP:CFAC 6;:INP:VOLT:AUTO:ELEM2 ON");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM2?").toDouble(), 500.0);
  c.send("*RST");
  EXPECT_EQ(c.query(":SIM:AUTO:VOLT:ELEM2?"), "OFF");
  c.send(":INP:VOLT:AUTO:ELEM2 ON");
  EXPECT_NE(c.query(":INP:VOLT:RANG:ELEM2?").toDouble(), 1000.0);
  EXPECT_EQ(lastError(c), kNoError);

  struct Refusal {
    QByteArray command;
    const char* error;
  };
  for (const Refusal& r : {Refusal{":SIM:AUTO:VOLT:ELEM2 7", "-224"}, Refusal{":SIM:AUTO:VOLT:ELEM5 60", "-114"},
                           Refusal{":SIM:AUTO:MOT2:SPE 3", "-224"}, Refusal{":SIM:AUTO:MOT3:SPE 5", "-114"},
                           Refusal{":SIM:AUTO:AUX5 5", "-114"}, Refusal{":SIM:AUTO:AUX1", "-109"}}) {
    c.send(r.command);
    EXPECT_TRUE(lastError(c).startsWith(r.error)) << r.command.constData();
  }
}
