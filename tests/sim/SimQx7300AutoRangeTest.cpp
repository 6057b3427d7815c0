#include <gtest/gtest.h>

#include <QtEndian>

#include <bit>

#include "SimHarness.h"

using simtest::Client;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

// The ranges a simulated QX7300 moves to by itself while auto range is on:
// chosen by a simulator command, shown by the range queries and by the
// range words of every prime block.
namespace {

// The auto flag and the range of the record at `word` of a prime block.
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
  QByteArray manual;      // a range set by hand (turns auto range off where it does)
  double chosen;
  int word;  // the input's record in the status words
};

// QX7304 with motor and AUX: voltage records from word 1, current records
// from 19, motor from 37, AUX from 43.
const QList<Input> kInputs = {
    {"voltage of element 2", ":INP:VOLT:AUTO:ELEM2", ":SIM:AUTO:VOLT:ELEM2", ":INP:VOLT:RANG:ELEM2?",
     ":INP:VOLT:RANG:ELEM2 15", 300, 1 + 3},
    {"current of element 3", ":INP:CURR:AUTO:ELEM3", ":SIM:AUTO:CURR:ELEM3", ":INP:CURR:RANG:ELEM3?",
     ":INP:CURR:RANG:ELEM3 1", 5, 19 + 6},
    {"motor torque", ":MOT:TORQ:AUTO", ":SIM:AUTO:MOT:TORQ", ":MOT:TORQ:RANG?", ":MOT:TORQ:RANG 2", 10, 40},
    {"AUX 2", ":AUX2:AUTO", ":SIM:AUTO:AUX2", ":AUX2:RANG?", ":AUX2:RANG 200E-3", 2, 46},
};

}  // namespace

TEST(SimQx7300AutoRange, AnInputOnAutoRangeMovesToTheChosenRangeEverywhereItShows) {
  for (const Input& k : kInputs) {
    SCOPED_TRACE(k.name);
    LoggedIn f(QStringLiteral("QX7304"), {QStringLiteral("/OPT:MTR,AUX")});
    ASSERT_TRUE(f.started);
    Client& c = f.client;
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
    // Off again: the range stays where it moved; a new choice waits.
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

TEST(SimQx7300AutoRange, AChoiceWhileAutoIsOnMovesAtOnceAndResetForgetsIt) {
  LoggedIn f(QStringLiteral("QX7304"));
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":INP:VOLT:AUTO:ELEM2 ON;:SIM:AUTO:VOLT:ELEM2 60");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM2?").toDouble(), 60.0);
  EXPECT_EQ(Prime(c, 0, 1 + 3).range, 60.0f);
  c.send(":SIM:AUTO:VOLT:ELEM2 1000");
  EXPECT_EQ(Prime(c, 0, 1 + 3).range, 1000.0f);
  c.send("*RST");
  EXPECT_EQ(c.query(":SIM:AUTO:VOLT:ELEM2?"), "OFF");
  c.send(":INP:VOLT:AUTO:ELEM2 ON");
  EXPECT_NE(c.query(":INP:VOLT:RANG:ELEM2?").toDouble(), 1000.0);
  EXPECT_EQ(lastError(c), kNoError);
  // A range the input does not have and an element it lacks are refused.
  c.send(":SIM:AUTO:VOLT:ELEM2 7");
  EXPECT_TRUE(lastError(c).startsWith("-224"));
  c.send(":SIM:AUTO:VOLT:ELEM5 60");
  EXPECT_TRUE(lastError(c).startsWith("-114"));
}
