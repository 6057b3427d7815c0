#pragma once

// The auto-range hook of a simulated instrument, checked input by input: a
// range chosen by a simulator command waits while auto range is off, shows
// at once in the range query and in the prime blocks when it is switched
// on, and stays when it is switched off again.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtEndian>

#include <bit>

#include "SimHarness.h"

namespace simtest {

// The auto flag and the range of the record at `word` of a prime block.
struct RangeWords {
  float autoFlag = -1, range = -1;
};
inline RangeWords PrimeRange(Client& c, int mask, int word) {
  const QByteArray block = c.queryBlock(":NUM:PRIM? " + QByteArray::number(mask));
  if (block.size() < 4 * (word + 3)) return {};
  const auto at = [&](int w) { return std::bit_cast<float>(qFromBigEndian<quint32>(block.constData() + 4 * w)); };
  return {at(word), at(word + 2)};
}

struct AutoRangeInput {
  const char* name;
  QByteArray autoSwitch;  // the switch, without ON/OFF
  QByteArray choose;      // the simulator command, without its range
  QByteArray rangeQuery;
  QByteArray manual;  // a range set by hand (turns auto range off where it does)
  double chosen;
  int word;  // the input's record in the prime block
};

// One input through the hook on a logged-in client: a choice while auto
// range is off waits; switched on, the input moves at once, in the status
// block and in a block with element words alike; off again, the range stays
// where it moved. The hook is no instrument command.
inline void ExpectAutoRangeMoves(Client& c, const AutoRangeInput& k) {
  const QByteArray chosen = QByteArray::number(k.chosen);
  c.send(k.manual);
  const double manual = c.query(k.rangeQuery).toDouble();
  ASSERT_NE(manual, k.chosen);
  const QByteArray commands = c.query(":SIM:COUN?");

  c.send(k.choose + ' ' + chosen);
  EXPECT_EQ(c.query(k.choose + '?').toDouble(), k.chosen);
  EXPECT_EQ(c.query(k.rangeQuery).toDouble(), manual);
  c.send(k.autoSwitch + " ON");
  EXPECT_EQ(c.query(k.rangeQuery).toDouble(), k.chosen);
  for (int mask : {0, 0x1 | 0x400}) {
    const RangeWords w = PrimeRange(c, mask, k.word);
    EXPECT_EQ(w.autoFlag, 1.0f) << mask;
    EXPECT_EQ(w.range, float(k.chosen)) << mask;
  }
  c.send(k.autoSwitch + " OFF");
  c.send(k.choose + " OFF");
  EXPECT_EQ(c.query(k.choose + '?'), "OFF");
  EXPECT_EQ(c.query(k.rangeQuery).toDouble(), k.chosen);
  EXPECT_EQ(PrimeRange(c, 0, k.word).autoFlag, 0.0f);
  EXPECT_EQ(c.query(":SIM:COUN?").toLongLong(), commands.toLongLong() + 8);
  EXPECT_EQ(lastError(c), kNoError);
}

// Element 1's voltage without a choice: on auto range it moves up as far
// as its signal needs once the signal overflows its range, as the
// instrument's does; the signal keeps its level through every move. over:
// the over-range value as ":NUM:FORM ASC" writes it; word: the element's
// voltage record in the prime block.
inline void ExpectSignalMovesUp(Client& c, const QByteArray& over, int word) {
  c.send(":NUM:FORM ASC;:NUM:NORM:NUM 1;:NUM:NORM:ITEM1 URMS,1");
  c.send(":INP:VOLT:RANG:ELEM1 1000");
  const double level = c.query(":NUM:NORM:VAL?").toDouble();
  EXPECT_NEAR(level, 667, 10) << "two thirds of the range the signal started on";
  // Set by hand, a small range shows over range and stays.
  c.send(":INP:VOLT:RANG:ELEM1 30");
  EXPECT_EQ(c.query(":NUM:NORM:VAL?"), over);
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM1?").toDouble(), 30.0);
  // Auto range moves it to the smallest range that holds the peaks (about
  // 980 V: beyond three times 300 V).
  c.send(":INP:VOLT:AUTO:ELEM1 ON");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM1?").toDouble(), 600.0);
  EXPECT_EQ(PrimeRange(c, 0, word).range, 600.0f);
  EXPECT_NEAR(c.query(":NUM:NORM:VAL?").toDouble(), level, 0.02 * level);
  // A level a test raises moves it on, up to the largest range.
  c.send(":SIM:SIGN U1,1500");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM1?").toDouble(), 1000.0);
  EXPECT_NEAR(c.query(":NUM:NORM:VAL?").toDouble(), 1500, 1);
  c.send(":SIM:SIGN U1,2500");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM1?").toDouble(), 1000.0);
  EXPECT_EQ(c.query(":NUM:NORM:VAL?"), over);
  // With auto range off nothing moves.
  c.send(":INP:VOLT:AUTO:ELEM1 OFF;:INP:VOLT:RANG:ELEM1 30;:SIM:SIGN U1,1500");
  EXPECT_EQ(c.query(":INP:VOLT:RANG:ELEM1?").toDouble(), 30.0);
  EXPECT_EQ(lastError(c), kNoError);
}

}  // namespace simtest
